#pragma once

#include <QMap>
#include <QMutex>
#include <QObject>

class QAuthenticator;
class QNetworkAccessManager;
class QNetworkProxy;
class QNetworkReply;
class QThread;
class THttpRequest;
class VHttpRequestAuthenticationHandler;
class VHttpRequestHelper;

// Creates the back-ends of THttpRequest and keeps one QNetworkAccessManager
// per thread, forgotten when the thread object is destroyed. Credential
// prompts of every network access manager are answered on its own thread,
// from the stored credentials or the application's handler.
class THttpRequestManager : public QObject {
    Q_OBJECT

public:
    THttpRequestManager();
    ~THttpRequestManager() override;

    // Back-end types: 1 the HTTP-client back-end, 8 the network back-end; 2
    // and 4 name types without one.
    void Initialize();
    int GetLibType();
    bool CheckLibType(int mask);
    void DisableLib(int type);
    // For tests: the back-end type created from now on, also after a new
    // Initialize; 0 returns to the manager's own choice.
    void UseLibForTests(int type);
    // Null for a type without a back-end.
    VHttpRequestHelper* CreateHttpHelper(THttpRequest* request);
    QNetworkAccessManager* GetNam();
    void Shutdown();

    void SetAuthenticationHandler(VHttpRequestAuthenticationHandler* handler);
    VHttpRequestAuthenticationHandler* AuthenticationHandler() const;

public slots:
    void OnAuthenticationRequired(QNetworkReply* reply, QAuthenticator* authenticator);
    void OnProxyAuthenticationRequired(const QNetworkProxy& proxy, QAuthenticator* authenticator);
    void OnThreadDestroyed(QObject* object);

private:
    void InitializeLocked();
    // Runs on a finishing worker thread: its manager ends there.
    void DropNam(QThread* thread);
    void Answer(const QString& host, bool proxy, QAuthenticator* authenticator);

    int fLibType = 0;
    int fTestLibType = 0;
    int fAvailableLibs = 0;
    mutable QMutex fLock;
    VHttpRequestAuthenticationHandler* fHandler = nullptr;
    QMap<QThread*, QNetworkAccessManager*> fNetworkAccessManagers;
};

extern THttpRequestManager gHttpRequestManager;

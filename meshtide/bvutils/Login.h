#pragma once

#include "meshtide/bvutils/WebAddress.h"

#include <QObject>
#include <QString>
#include <QUrl>

class THttpRequest;

// The client of the conference server's log-in and log-out services: an
// Authenticate for a nonce, a second one to notice a caching proxy (equal
// answers switch cache avoidance on for the process), then Login with the
// digest of user, password and nonce. The Login answer is the session prefix
// that Logout is addressed under. Lives on the thread that made it.
class TLogin : public QObject {
    Q_OBJECT

public:
    explicit TLogin(QObject* parent = nullptr);
    ~TLogin() override;

    bool Initialize(const QUrl& url, const TWebAddress& proxy);
    // False, sending nothing, unless initialised, idle and given both texts.
    bool Login(const QString& userName, const QString& password);
    bool Logout();
    void Shutdown();

    int State() const { return fState; }
    QString SessionPrefix() const { return fSessionPrefix; }

signals:
    // 0 logged in; 1 a request could not be sent; else an HTTP status or the
    // back-end's error code.
    void sigLoggedIn(int errorCode);
    void sigLoggedOut(int errorCode);

private slots:
    void OnRequestDone(bool error);

private:
    enum EState { eIdle, eAuthenticating, eCheckingCache, eLoggingIn, eLoggedIn, eLoggingOut };

    // GETs the base URL with that path (and extra query items); false when
    // it could not be sent.
    bool Send(EState state, const QString& path, const QList<QPair<QString, QString>>& items = {});
    bool SendAuthenticate(EState state);
    bool SendLogin();
    void FailLogin(int code);
    void FailLogout(int code);
    QString ReplyText();

    int fState = eIdle;
    THttpRequest* fRequest = nullptr;
    QString fUserName;
    QString fPassword;
    QString fNonce;
    QString fSessionPrefix;
    QUrl fBaseUrl;
    bool fInitialized = false;
};

#pragma once

#include "meshtide/bvutils/WebAddress.h"
#include "meshtide/bvutils/qhttp.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSslError>
#include <QString>
#include <QUrl>

#include <memory>
#include <vector>

class QDateTime;
class VHttpRequestAuthenticationHandler;
class VHttpRequestHelper;
class VSecureCredentialStore;
struct TSecureCredentialKey;

// The library's one way to make an HTTP or HTTPS request. A caller creates it
// as a child, initialises it with the proxy to use (or none), prepares a
// request, submits it and learns the outcome through the signals, emitted on
// the caller's thread; the same object then serves the next request. The work
// is done by a reference-counted back-end from gHttpRequestManager, deleted
// through the event loop, so a caller may shut the request down from a slot of
// its own signals. Without a back-end every operation is a harmless default.
class THttpRequest : public QObject {
    Q_OBJECT

public:
    enum EHttpRequestType { eGet = 0, eHead = 1, ePost = 2, ePut = 3, eDelete = 4 };

    explicit THttpRequest(QObject* parent = nullptr);
    ~THttpRequest() override;

    // False when a back-end is attached already or none could be made.
    bool Initialize(const TWebAddress& proxy);
    // Drops the back-end; nothing of a running request reaches the owner.
    void Shutdown();

    // Refuses invalid, relative and empty URLs, schemes other than http(s),
    // and a busy request. Empties the body; headers set before are dropped.
    bool SetUrl(const QUrl& url, EHttpRequestType type);
    void SetHeader(const QString& name, const QString& value);
    // An existing value gets the separator, one blank and the new value.
    void AppendHeader(const QString& name, const QString& value, QChar separator);
    void RemoveHeader(const QString& name);
    void SetAuthParams(const QString& user, const QString& password, bool proxy);

    void ResetRequestData();
    bool AddRequestDataFromFile(const QString& path);
    bool ReadRequestDataFromFile(const QString& path);
    void AddRequestData(const QByteArray& data);
    void SetRequestData(const QByteArray& data);

    // An empty file name keeps the body for GetResponseData; otherwise it is
    // a conditional download into that file.
    bool SubmitRequest(const QString& responseFile);
    // The request still ends with sigDone(true).
    void CancelRequest();
    bool IsBusy() const;

    QHttpResponseHeader GetResponseHeaders() const;
    QByteArray GetResponseData();
    QString GetResponseFileName() const;
    // The announced body length, kUnknownLength when none was (or no
    // back-end answers); 0 only for a body announced empty.
    static constexpr qint64 kUnknownLength = -1;
    qint64 GetResponseTotalLength() const;
    qint64 GetResponseBytesReceived() const;
    // The back-end's error code of the last request; 500 without a back-end.
    int GetResponseError() const;
    bool GetResponseSslErrors(QList<QSslError>& errors) const;
    bool WasCancelled() const;
    void SetProxyCacheAvoidance(bool enable);
    QUrl GetUrl() const;
    TWebAddress GetProxyAddress() const;

    // The one handler of the process; null removes it. It may be called on
    // any thread that makes requests.
    static void SetAuthenticationHandler(VHttpRequestAuthenticationHandler* handler);
    static void DisableLib(int type);
    static int GetLibType();
    static void ShutdownLib();

    static bool fgEnablePCA;
    static bool fgIgnoreCertErrors;

signals:
    void sigStopTimeoutForUserPrompt();
    void sigResponseHeaderReceived(const QHttpResponseHeader& resp);
    void sigReadyRead(const QHttpResponseHeader& resp);
    void sigDone(bool error);
    void sigDataSendProgress(int done, int total);
    // total is kUnknownLength while no length is announced.
    void sigDataReadProgress(qint64 done, qint64 total);

private:
    VHttpRequestHelper* fHelper = nullptr;

public:
    // Credentials that worked or were entered for a host and realm, so later
    // prompts of servers and proxies are answered without asking again. The
    // embedding application keeps the list between runs through GetList and
    // SetList; the passwords go to the secure store, never into that text.
    // Every operation may be called from any thread.
    class TAuthParamList {
    public:
        struct TAPLItem {
            QString fHost;
            QString fRealm;
            QByteArray fCredentials;  // Base64 of the UTF-8 text "user:password"
            bool fProxy = false;
        };

        // Without a store the passwords go to the platform's Secret Service.
        explicit TAuthParamList(std::shared_ptr<VSecureCredentialStore> store = nullptr);
        ~TAuthParamList();
        TAuthParamList(const TAuthParamList&) = delete;
        TAuthParamList& operator=(const TAuthParamList&) = delete;

        void SetSecureStore(std::shared_ptr<VSecureCredentialStore> store);

        static QByteArray EncodeUserNamePassword(const QString& user, const QString& password);
        // False, leaving user and password alone, when the text has no ":".
        static bool DecodeUserNamePassword(const QByteArray& credentials, QString& user,
                                           QString& password);

        // Appends, even when the host and realm have an item already (the
        // first one keeps answering). False for an empty host or credentials.
        bool Add(const QString& host, const QString& realm, const QByteArray& credentials,
                 bool proxy);
        bool Add(const QString& host, const QString& realm, const QString& user,
                 const QString& password, bool proxy);

        // The first item whose host (and realm) equal the given ones without
        // regard to case; proxy is only an output.
        bool Find(const QString& host, const QString& realm, QByteArray& credentials,
                  bool& proxy) const;
        bool Find(const QString& host, QByteArray& credentials, bool& proxy) const;
        bool Find(const QString& host, const QString& realm, QString& user, QString& password,
                  bool& proxy) const;
        bool Find(const QString& host, QString& user, QString& password, bool& proxy) const;

        // "host&realm&Base64(user:)&proxy~" per item; each password is filed
        // in the secure store first.
        QString GetList() const;
        // Replaces the list with the items of an exported text, their passwords
        // from the secure store; an item of the older form brings its own.
        // Stops at the first entry that does not read, keeping those before.
        bool SetList(const QString& text);

    private:
        bool FindItem(const QString& host, const QString* realm, QByteArray& credentials,
                      bool& proxy) const;
        std::shared_ptr<VSecureCredentialStore> Store() const;
        std::vector<TAPLItem> Items() const;

        mutable QMutex fLock;
        std::vector<std::unique_ptr<TAPLItem>> fItems;
        std::shared_ptr<VSecureCredentialStore> fStore;
    };

    static TAuthParamList fgAuthParamList;

    // RFC 1123 form in GMT ("Sun, 06 Nov 1994 08:49:37 GMT"); empty text for
    // an invalid time.
    static QString FormatHttpDate(const QDateTime& time);
    // Reads the RFC 1123, RFC 850 and asctime forms and an ISO-like one, all
    // taken as UTC (zone texts are ignored). Leaves result alone on failure.
    static bool ParseHttpDate(const QString& text, QDateTime& result);
};

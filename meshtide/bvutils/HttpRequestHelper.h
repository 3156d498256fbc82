#pragma once

#include "meshtide/bvutils/HttpRequest.h"

#include <QAtomicInt>
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslError>
#include <QString>
#include <QUrl>

class QDateTime;

// The back-end of one THttpRequest: it does the network work and emits its
// owner's signals. Reference-counted; the last Release deletes it through its
// thread's event loop, never at once, so it may be released from inside one
// of its own signals. Notifications start off, are switched on by Initialize
// and off for good by StopNotifications; while off no signal reaches the owner.
class VHttpRequestHelper : public QObject {
    Q_OBJECT

public:
    VHttpRequestHelper(THttpRequest* owner, QObject* parent = nullptr);
    ~VHttpRequestHelper() override;

    virtual bool Initialize(const TWebAddress& proxy);
    // Checks and stores the URL and type, adding the cache-avoidance item;
    // back-ends call it first and build their request only when it succeeds.
    virtual bool SetUrl(const QUrl& url, THttpRequest::EHttpRequestType type);
    // The request's header fields, kept here until a back-end builds its
    // request: an empty name or value is not set, an appended value follows
    // the one there after the separator and a space. SetUrl starts afresh.
    void SetHeader(const QString& name, const QString& value);
    void AppendHeader(const QString& name, const QString& value, QChar separator);
    void RemoveHeader(const QString& name);
    // By default credentials reach a back-end only through its prompts.
    virtual void SetAuthParams(const QString& user, const QString& password, bool proxy);
    virtual bool SubmitRequest(QString responseFile) = 0;
    virtual void CancelRequest() = 0;
    virtual QHttpResponseHeader GetResponseHeaders() = 0;
    virtual QByteArray GetResponseData() = 0;
    // THttpRequest::kUnknownLength when no length was announced.
    virtual qint64 GetResponseTotalLength() const = 0;
    virtual qint64 GetResponseBytesReceived() const = 0;
    QString GetResponseFileName() const { return fResponseFileName; }
    virtual int GetResponseError() const = 0;
    virtual bool IsBusy() const = 0;

    void AddRef();
    void Release();
    void StopNotifications();

    // Sets the response file's modification time (access time: now).
    void StampResponseFile(const QDateTime& time);
    void ResetRequestData();
    bool AddRequestDataFromFile(const QString& path);
    bool ReadRequestDataFromFile(const QString& path);
    void AddRequestData(const QByteArray& data);
    void SetRequestData(const QByteArray& data);

    const QUrl& Url() const { return fUrl; }
    const TWebAddress& ProxyAddress() const { return fProxy; }
    const QList<QSslError>& SslErrors() const { return fSslErrors; }
    bool WasCancelled() const { return fCancelled; }
    void SetProxyCacheAvoidance(bool enable) { fProxyCacheAvoidance = enable; }

    // The 22-character value of a fresh "pCa" query item.
    static QString MakeCacheAvoidanceValue();

protected:
    // The response file of a request, shared by both back-ends. Prepare
    // keeps the name and opens the download file: for an existing writable
    // file with a valid time that is "<file>.tmp", and ifModifiedSince gets
    // the file's time for "If-Modified-Since" (empty otherwise); a new file's
    // folder is made. False on any failure.
    bool PrepareResponseFile(const QString& responseFile, QString& ifModifiedSince);
    // Closes the download and puts it in place after a status 200 (a
    // conditional download keeps the old file on any other status), stamped
    // with the lastModified text when it reads; a failed request leaves no
    // partial file. False when the request failed or the file could not be
    // put in place.
    bool CompleteResponseFile(bool failed, int status, const QString& lastModified);

    using HeaderField = QPair<QString, QString>;
    const QList<HeaderField>& Headers() const { return fHeaders; }

    bool Notifying() const { return fNotifications; }
    THttpRequest* Owner() const { return fOwner; }

    QAtomicInt fRefCount;
    THttpRequest* fOwner;
    QUrl fUrl;
    THttpRequest::EHttpRequestType fRequestType = THttpRequest::eGet;
    TWebAddress fProxy;
    QByteArray fRequestData;
    QFile fRequestDataFile;
    QFile fResponseFile;
    QString fResponseFileName;
    QList<QSslError> fSslErrors;
    QList<HeaderField> fHeaders;
    QString fAuthHost;
    QString fAuthRealm;
    QString fAuthUser;
    QString fAuthPassword;
    bool fAuthProxy = false;
    bool fCancelled = false;
    bool fProxyCacheAvoidance = false;
    bool fNotifications = false;
};

#pragma once

// The HTTP client's internals, all kept out of libmeshtide's exported
// symbols (see qringbuffer_p.h).

#include "meshtide/bvutils/qhttp.h"
#include "meshtide/bvutils/qringbuffer_p.h"

#include <QByteArray>
#include <QList>
#include <QNetworkProxy>
#include <QPointer>
#include <QTimer>

class QIODevice;
class QTcpSocket;

// A length field's value: decimal digits only, at most 2^63 - 1.
MESHTIDE_INTERNAL bool readHttpLength(const QByteArray& text, qint64& length);

// One queued operation of the client.
class MESHTIDE_INTERNAL QHttpRequest {
public:
    QHttpRequest();
    virtual ~QHttpRequest();

    virtual void start(QHttp* http) = 0;
    virtual bool hasRequestHeader() const;
    virtual QHttpRequestHeader requestHeader() const;
    virtual QIODevice* sourceDevice() const = 0;
    virtual QIODevice* destinationDevice() const = 0;

    int id;
    bool finished = false;
};

// A request that goes on the wire: its head, its body (bytes it owns or a
// device it does not) and where the response body goes.
class MESHTIDE_INTERNAL QHttpNormalRequest : public QHttpRequest {
public:
    QHttpNormalRequest(const QHttpRequestHeader& header, QIODevice* data, QIODevice* to);
    QHttpNormalRequest(const QHttpRequestHeader& header, const QByteArray& data, QIODevice* to);

    void start(QHttp* http) override;
    bool hasRequestHeader() const override;
    QHttpRequestHeader requestHeader() const override;
    QIODevice* sourceDevice() const override;
    QIODevice* destinationDevice() const override;

protected:
    QHttpRequestHeader fHeader;

private:
    QByteArray fBodyBytes;
    QIODevice* fBodyDevice = nullptr;
    bool fBodyIsBytes;
    QIODevice* fTo;
};

// GET, POST and HEAD: a normal request that names its host.
class MESHTIDE_INTERNAL QHttpPGHRequest : public QHttpNormalRequest {
public:
    using QHttpNormalRequest::QHttpNormalRequest;
    void start(QHttp* http) override;
};

// The settings requests: each applies its value and finishes at once.
class MESHTIDE_INTERNAL QHttpSettingRequest : public QHttpRequest {
public:
    QIODevice* sourceDevice() const override { return nullptr; }
    QIODevice* destinationDevice() const override { return nullptr; }
};

class MESHTIDE_INTERNAL QHttpSetHostRequest : public QHttpSettingRequest {
public:
    QHttpSetHostRequest(const QString& hostName, quint16 port, QHttp::ConnectionMode mode);
    void start(QHttp* http) override;

private:
    QString fHostName;
    quint16 fPort;
    QHttp::ConnectionMode fMode;
};

class MESHTIDE_INTERNAL QHttpSetUserRequest : public QHttpSettingRequest {
public:
    QHttpSetUserRequest(const QString& userName, const QString& password);
    void start(QHttp* http) override;

private:
    QString fUser;
    QString fPassword;
};

class MESHTIDE_INTERNAL QHttpSetProxyRequest : public QHttpSettingRequest {
public:
    explicit QHttpSetProxyRequest(const QNetworkProxy& proxy);
    void start(QHttp* http) override;

private:
    QNetworkProxy fProxy;
};

class MESHTIDE_INTERNAL QHttpSetSocketRequest : public QHttpSettingRequest {
public:
    explicit QHttpSetSocketRequest(QTcpSocket* socket);
    void start(QHttp* http) override;

private:
    QTcpSocket* fSocket;
};

class MESHTIDE_INTERNAL QHttpCloseRequest : public QHttpSettingRequest {
public:
    void start(QHttp* http) override;
};

class MESHTIDE_INTERNAL QHttpPrivate {
public:
    explicit QHttpPrivate(QHttp* owner);
    ~QHttpPrivate();
    QHttpPrivate(const QHttpPrivate&) = delete;
    QHttpPrivate& operator=(const QHttpPrivate&) = delete;

    static QHttpPrivate* of(QHttp* http) { return http->d; }

    int addRequest(QHttpRequest* request);
    QHttpRequest* current() const { return fPending.isEmpty() ? nullptr : fPending.first(); }

    void finishedWithSuccess();
    void finishedWithError(const QString& text, QHttp::Error code);
    void closeConn();
    void setSock(QTcpSocket* socket);
    void setState(QHttp::State state);
    void postMoreData();
    // Sends the current request once more, its body from the start.
    void sendAgain();
    void rewindBody();
    void queueDoFinished();
    // Ends the request when the connection closed inside a body of known
    // length, or inside a chunked one; true when it did.
    bool failTruncatedBody();
    void queueCall(const char* slot);

    // The steps behind the client's private slots.
    void startNextRequest();
    void slotReadyRead();
    void slotConnected();
    void slotError(QAbstractSocket::SocketError error);
    void slotClosed();
    void slotBytesWritten(qint64 numBytes);
    void slotEncryptedBytesWritten(qint64 numBytes);
    void slotDoFinished();
    void slotSendRequest();
    void continuePost();

    // Reading (qhttpreading.cpp).
    // Each answers false when the slot must return: it waits for more bytes,
    // or the request has ended.
    bool readHeads(QHttp::State stateAtEntry);
    // Fixes how the body of the final head just read is framed; false (the
    // request failed) when its length fields are unusable.
    bool takeFraming();
    bool answerChallenge();
    bool readBody(QByteArray& collected, bool& everythingRead);
    bool readChunked(QByteArray& collected, bool& everythingRead);
    bool deliver(const QByteArray& collected);
    void failChunked();
    void failDroppedBody();
    void failAuthentication(bool proxy);
    // Ends the request with an error and drops the connection, which is never
    // used again once its framing is in doubt.
    void failAndClose(const QString& text, QHttp::Error code);
    // Every response read starts over from its head.
    void beginResponse();
    // Restarts the connect or inactivity wait for the current state.
    void watchActivity();
    void activityTimedOut();

    // A socket given with setSocket belongs to the caller, who may delete it.
    QPointer<QTcpSocket> fSocket;
    int fReconnectAttempts = 2;
    bool fDeleteSocket = false;
    QList<QHttpRequest*> fPending;
    QHttp::State fState = QHttp::Unconnected;
    QHttp::Error fError = QHttp::NoError;
    QString fErrorString;
    QString fHostName;
    quint16 fPort = 0;
    // The host the socket last connected to: the server or the proxy.
    QString fConnectTarget;
    QHttp::ConnectionMode fMode = QHttp::ConnectionModeHttp;
    QByteArray fBuffer;
    QIODevice* fToDevice = nullptr;
    QIODevice* fPostDevice = nullptr;
    qint64 fBytesDone = 0;
    qint64 fBytesTotal = 0;
    qint64 fChunkedSize = -1;
    // The body length of the response being read, -1 when no Content-Length
    // frames it; a response that must not be followed on its connection.
    qint64 fContentLength = -1;
    bool fCloseAfterResponse = false;
    int fHeadFields = 0;
    int fInterimResponses = 0;
    int fTrailerFields = 0;
    // Stale Digest nonces answered for the current request.
    int fStaleAnswers = 0;
    QHttpRequestHeader fHeader;
    bool fReadHeader = true;
    QString fHeaderStr;
    QHttpResponseHeader fResponse;
    QRingBuffer fReceiveBuffer{4096};
    QNetworkProxy fProxy{QNetworkProxy::DefaultProxy};
    QHttpAuthenticator fProxyAuthenticator;
    QHttpAuthenticator fAuthenticator;
    bool fRepost = false;
    bool fHasFinishedWithError = false;
    bool fPendingPost = false;
    QTimer* fPost100ContinueTimer;  // a child of the client, so it moves with it
    // The connect time-out, then the longest silence while a request runs.
    QTimer* fActivityTimer;
    int fConnectTimeout;
    int fIdleTimeout;
    // A challenge's body is read only to be dropped; beyond this it is not.
    qint64 fDroppedBodyLimit;
    QHttp* q;

    // The request each queued completion step was queued for: a step that
    // outlived its request must not finish the next one.
    QList<int> fCompletionsFor;
};

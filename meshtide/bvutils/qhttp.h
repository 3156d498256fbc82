#pragma once

#include <QAbstractSocket>
#include <QAuthenticator>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QNetworkProxy>
#include <QObject>
#include <QPair>
#include <QSslError>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QHttpHeaderPrivate;
class QHttpResponseHeaderPrivate;
class QHttpRequestHeaderPrivate;
class QHttpAuthenticatorPrivate;
class QHttpPrivate;
class QIODevice;
class QTcpSocket;

// The head of an HTTP/1.1 message: an ordered list of fields and a first line
// the subclasses own. Values, not handles: every header owns its private part,
// so a change made through one header is never seen through another. Keys
// keep the case they were given and match without regard to case.
//
// A header that never got a first line reports 0 as its status code and
// versions.
class QHttpHeader {
public:
    using TFields = QList<QPair<QString, QString>>;

    QHttpHeader& operator=(const QHttpHeader& other);
    virtual ~QHttpHeader();
    // The fields as "key: value" lines, each ending in CR LF; empty text when
    // the header is invalid.
    virtual QString toString() const;
    virtual int majorVersion() const = 0;
    virtual int minorVersion() const = 0;

    // Null text when no field matches; lookups walk the list from its start.
    QString value(const QString& key) const;
    QStringList allValues(const QString& key) const;
    // One key per distinct key, written as it first appears.
    QStringList keys() const;
    bool hasKey(const QString& key) const;
    TFields values() const;

    void addValue(const QString& key, const QString& value);
    // Replaces the first match, whose key keeps its case; appends otherwise.
    void setValue(const QString& key, const QString& value);
    void setValues(const TFields& values);
    void removeValue(const QString& key);
    void removeAllValues(const QString& key);

    bool hasContentLength() const;
    // -1 (unknown) when absent or not an unsigned decimal number that fits
    // 63 bits; 0 only for a body announced empty.
    qint64 contentLength() const;
    void setContentLength(qint64 length);
    bool hasContentType() const;
    // The media type before any ";" parameters; null text when absent or empty.
    QString contentType() const;
    void setContentType(const QString& type);

    bool isValid() const;
    void setValid(bool valid);

    // Reads a block of lines into the fields and the first line. Never clears
    // the fields and never makes the header valid; the first line that fails
    // makes it invalid and ends the parse, keeping what came before.
    bool parse(const QString& text);

protected:
    // Parses text with the field rule for every line.
    explicit QHttpHeader(const QString& text = QString());
    // Takes the subclass's private part; parses text only when it is not empty,
    // so the subclass parses afterwards with its own first-line rule.
    QHttpHeader(QHttpHeaderPrivate* privatePart, const QString& text);
    QHttpHeader(const QHttpHeader& other) = delete;

    virtual bool parseLine(const QString& line, int number);

    std::unique_ptr<QHttpHeaderPrivate> d;
};

class QHttpResponseHeader : public QHttpHeader {
public:
    QHttpResponseHeader();
    explicit QHttpResponseHeader(const QString& text);
    QHttpResponseHeader(int code, const QString& reasonPhrase = QString(), int majorVersion = 1,
                        int minorVersion = 1);
    QHttpResponseHeader(const QHttpResponseHeader& other);
    QHttpResponseHeader& operator=(const QHttpResponseHeader& other);
    ~QHttpResponseHeader() override;

    // "HTTP/major.minor code reason" CR LF, the fields, CR LF; the status line
    // and the closing blank line are written even for an invalid header.
    QString toString() const override;
    int majorVersion() const override;
    int minorVersion() const override;

    void setStatusLine(int code, const QString& reasonPhrase = QString(), int majorVersion = 1,
                       int minorVersion = 1);
    int statusCode() const;
    QString reasonPhrase() const;

protected:
    bool parseLine(const QString& line, int number) override;

private:
    QHttpResponseHeaderPrivate* fields();
    const QHttpResponseHeaderPrivate* fields() const;
};

class QHttpRequestHeader : public QHttpHeader {
public:
    QHttpRequestHeader();
    explicit QHttpRequestHeader(const QString& text);
    QHttpRequestHeader(const QString& method, const QString& path, int majorVersion = 1,
                       int minorVersion = 1);
    QHttpRequestHeader(const QHttpRequestHeader& other);
    QHttpRequestHeader& operator=(const QHttpRequestHeader& other);
    ~QHttpRequestHeader() override;

    // "method path HTTP/major.minor" CR LF, the fields, CR LF. The path is
    // written as given, percent signs included.
    QString toString() const override;
    int majorVersion() const override;
    int minorVersion() const override;

    void setRequest(const QString& method, const QString& path, int majorVersion = 1,
                    int minorVersion = 1);
    QString method() const;
    QString path() const;

protected:
    bool parseLine(const QString& line, int number) override;

private:
    QHttpRequestHeaderPrivate* fields();
    const QHttpRequestHeaderPrivate* fields() const;
};

// The credentials and challenge state of one party, the server or the proxy,
// of the HTTP client. An implicitly shared value: copies share one record
// until either side changes it, and every change returns the record to its
// start phase. The record itself (qhttpauthenticator_p.h) reads challenges
// and computes the Authorization values.
class QHttpAuthenticator {
public:
    // A null authenticator, without a record.
    QHttpAuthenticator();
    QHttpAuthenticator(const QHttpAuthenticator& other);
    QHttpAuthenticator& operator=(const QHttpAuthenticator& other);
    ~QHttpAuthenticator();

    // Same record, or equal user, password, realm, method and options. A null
    // authenticator equals only another null one.
    bool operator==(const QHttpAuthenticator& other) const;
    bool operator!=(const QHttpAuthenticator& other) const { return !(*this == other); }

    // Takes user, password and options; keeps realm, method and challenge.
    QHttpAuthenticator& operator=(const QAuthenticator& other);
    // Empty for a null authenticator.
    QAuthenticator toQAuthenticator() const;

    QString user() const;
    void setUser(const QString& user);
    QString password() const;
    void setPassword(const QString& password);
    QString realm() const;

    QVariant option(const QString& key) const;
    QHash<QString, QVariant> options() const;
    void setOption(const QString& key, const QVariant& value);

    bool isNull() const;
    // Makes the record this authenticator's own (creating one when null) and
    // returns it to the start phase.
    void detach();

private:
    friend class QHttpAuthenticatorPrivate;
    QHttpAuthenticatorPrivate* d;
};

// The library's own HTTP/1.1 client. It runs its operations strictly one after
// another from a queue, over at most one socket to one server, and reports
// everything through signals; each queueing operation returns the id that
// requestStarted and requestFinished carry. Ids grow across every client of
// the process. A client belongs to its thread and takes no locks.
class QHttp : public QObject {
    Q_OBJECT

public:
    enum ConnectionMode { ConnectionModeHttp, ConnectionModeHttps };
    enum State { Unconnected, HostLookup, Connecting, Sending, Reading, Connected, Closing };
    enum Error {
        NoError,
        UnknownError,
        HostNotFound,
        ConnectionRefused,
        UnexpectedClose,
        InvalidResponseHeader,
        WrongContentLength,
        Aborted,
        AuthenticationRequiredError,
        ProxyAuthenticationRequiredError
    };

    explicit QHttp(QObject* parent = nullptr);
    QHttp(const QString& hostName, quint16 port = 80, QObject* parent = nullptr);
    // A port of 0 becomes 443 for TLS and 80 otherwise.
    QHttp(const QString& hostName, ConnectionMode mode, quint16 port = 0,
          QObject* parent = nullptr);
    // Aborts first, so queued requests end with their abort signals.
    ~QHttp() override;

    // Queueing operations; each returns the request's id.
    int setHost(const QString& hostName, quint16 port = 80);
    int setHost(const QString& hostName, ConnectionMode mode, quint16 port = 0);
    // The client uses the socket from then on and never deletes it.
    int setSocket(QTcpSocket* socket);
    int setUser(const QString& userName, const QString& password = QString());
    int setProxy(const QString& host, int port, const QString& userName = QString(),
                 const QString& password = QString());
    int setProxy(const QNetworkProxy& proxy);
    // GET, POST and HEAD get a Host field; the response body goes to `to`,
    // or to the receive buffer when none is given.
    int get(const QString& path, QIODevice* to = nullptr);
    int post(const QString& path, QIODevice* data, QIODevice* to = nullptr);
    int post(const QString& path, const QByteArray& data, QIODevice* to = nullptr);
    int head(const QString& path);
    // Sends the header as it is.
    int request(const QHttpRequestHeader& header, QIODevice* device = nullptr,
                QIODevice* to = nullptr);
    int request(const QHttpRequestHeader& header, const QByteArray& data, QIODevice* to = nullptr);
    int close();
    int closeConnection();

    // The receive buffer.
    qint64 bytesAvailable() const;
    qint64 read(char* data, qint64 maxlen);
    QByteArray readAll();

    int currentId() const;
    QIODevice* currentSourceDevice() const;
    QIODevice* currentDestinationDevice() const;
    QHttpRequestHeader currentRequest() const;
    QHttpResponseHeader lastResponse() const;
    // The running request does not count.
    bool hasPendingRequests() const;
    // Drops every request but the running one, without signals.
    void clearPendingRequests();

    State state() const;
    Error error() const;
    QString errorString() const;

public slots:
    void abort();
    void ignoreSslErrors();

signals:
    void stateChanged(int state);
    void responseHeaderReceived(const QHttpResponseHeader& resp);
    void readyRead(const QHttpResponseHeader& resp);
    void dataSendProgress(int done, int total);
    // total is the announced length, -1 while it is unknown.
    void dataReadProgress(qint64 done, qint64 total);
    void requestStarted(int id);
    void requestFinished(int id, bool error);
    void done(bool error);
    void proxyAuthenticationRequired(const QNetworkProxy& proxy, QAuthenticator* authenticator);
    void authenticationRequired(const QString& hostname, quint16 port,
                                QAuthenticator* authenticator);
    void sslErrors(const QList<QSslError>& errors);

private slots:
    void _q_startNextRequest();
    void _q_slotReadyRead();
    void _q_slotConnected();
    void _q_slotError(QAbstractSocket::SocketError error);
    void _q_slotClosed();
    void _q_slotBytesWritten(qint64 numBytes);
    void _q_slotEncryptedBytesWritten(qint64 numBytes);
    void _q_slotDoFinished();
    void _q_slotSendRequest();
    void _q_continuePost();

private:
    friend class QHttpPrivate;
    QHttpPrivate* d;
};

Q_DECLARE_METATYPE(QHttpResponseHeader)

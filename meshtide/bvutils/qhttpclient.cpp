// The HTTP client's queue, its connection and the sending side.

#include "meshtide/bvutils/Settings.h"
#include "meshtide/bvutils/Timing.h"
#include "meshtide/bvutils/qhttp_p.h"
#include "meshtide/bvutils/qhttpauthenticator_p.h"
#include "trust/ca_list.h"

#include <QAtomicInt>
#include <QMessageLogger>
#include <QSslSocket>
#include <QTcpSocket>
#include <QUrl>

namespace {

const char* const kSource = "qhttp";

// How long a body announced with "Expect: 100-continue" waits for the 100.
const TTiming::TInterval kContinueWait("QHttp/ContinueWait", 2000);

// The client's limits when the settings give none.
constexpr int kDefaultConnectTimeout = 30000;
constexpr int kDefaultIdleTimeout = 60000;
constexpr qint64 kDefaultDroppedBodyLimit = 1024 * 1024;

// Request ids grow across every client of the process.
QAtomicInt gIdCounter(1);

QString httpText(const char* text) { return QHttp::tr(text); }

}  // namespace

#define QHTTP_WARNING() QMessageLogger(kSource, __LINE__, Q_FUNC_INFO).warning().noquote().nospace()

// ---------------------------------------------------------------- requests

QHttpRequest::QHttpRequest() : id(gIdCounter.fetchAndAddRelaxed(1)) {}

QHttpRequest::~QHttpRequest() = default;

bool QHttpRequest::hasRequestHeader() const { return false; }

QHttpRequestHeader QHttpRequest::requestHeader() const { return QHttpRequestHeader(); }

QHttpNormalRequest::QHttpNormalRequest(const QHttpRequestHeader& header, QIODevice* data,
                                       QIODevice* to)
    : fHeader(header), fBodyDevice(data), fBodyIsBytes(false), fTo(to) {}

QHttpNormalRequest::QHttpNormalRequest(const QHttpRequestHeader& header, const QByteArray& data,
                                       QIODevice* to)
    : fHeader(header), fBodyBytes(data), fBodyIsBytes(true), fTo(to) {}

void QHttpNormalRequest::start(QHttp* http) {
    QHttpPrivate* d = QHttpPrivate::of(http);
    if (!d->fSocket) d->setSock(nullptr);
    d->fHeader = fHeader;

    if (fBodyIsBytes) {
        d->fBuffer = fBodyBytes;
        d->fHeader.setContentLength(fBodyBytes.size());
        d->fPostDevice = nullptr;
    } else {
        d->fBuffer.clear();
        if (fBodyDevice && (fBodyDevice->isOpen() || fBodyDevice->open(QIODevice::ReadOnly))) {
            d->fPostDevice = fBodyDevice;
            if (fBodyDevice->size() >= 0) d->fHeader.setContentLength(fBodyDevice->size());
        } else {
            d->fPostDevice = nullptr;
        }
    }

    if (fTo && (fTo->isOpen() || fTo->open(QIODevice::WriteOnly))) {
        d->fToDevice = fTo;
    } else {
        d->fToDevice = nullptr;
    }

    d->fReconnectAttempts = 2;
    d->fStaleAnswers = 0;
    d->slotSendRequest();
}

bool QHttpNormalRequest::hasRequestHeader() const { return true; }

QHttpRequestHeader QHttpNormalRequest::requestHeader() const { return fHeader; }

QIODevice* QHttpNormalRequest::sourceDevice() const {
    return fBodyIsBytes ? nullptr : fBodyDevice;
}

QIODevice* QHttpNormalRequest::destinationDevice() const { return fTo; }

void QHttpPGHRequest::start(QHttp* http) {
    const QHttpPrivate* d = QHttpPrivate::of(http);
    if (d->fPort && d->fPort != 80) {
        fHeader.setValue(QStringLiteral("Host"),
                         d->fHostName + QLatin1Char(':') + QString::number(d->fPort));
    } else {
        fHeader.setValue(QStringLiteral("Host"), d->fHostName);
    }
    QHttpNormalRequest::start(http);
}

QHttpSetHostRequest::QHttpSetHostRequest(const QString& hostName, quint16 port,
                                         QHttp::ConnectionMode mode)
    : fHostName(hostName), fPort(port), fMode(mode) {}

void QHttpSetHostRequest::start(QHttp* http) {
    QHttpPrivate* d = QHttpPrivate::of(http);
    d->fHostName = fHostName;
    d->fPort = fPort;
    d->fMode = fMode;
    d->finishedWithSuccess();
}

QHttpSetUserRequest::QHttpSetUserRequest(const QString& userName, const QString& password)
    : fUser(userName), fPassword(password) {}

void QHttpSetUserRequest::start(QHttp* http) {
    QHttpPrivate* d = QHttpPrivate::of(http);
    d->fAuthenticator.setUser(fUser);
    d->fAuthenticator.setPassword(fPassword);
    d->finishedWithSuccess();
}

QHttpSetProxyRequest::QHttpSetProxyRequest(const QNetworkProxy& proxy) : fProxy(proxy) {}

void QHttpSetProxyRequest::start(QHttp* http) {
    QHttpPrivate* d = QHttpPrivate::of(http);
    d->fProxy = fProxy;
    if (!fProxy.user().isEmpty()) d->fProxyAuthenticator.setUser(fProxy.user());
    if (!fProxy.password().isEmpty()) d->fProxyAuthenticator.setPassword(fProxy.password());
    d->finishedWithSuccess();
}

QHttpSetSocketRequest::QHttpSetSocketRequest(QTcpSocket* socket) : fSocket(socket) {}

void QHttpSetSocketRequest::start(QHttp* http) {
    QHttpPrivate* d = QHttpPrivate::of(http);
    d->setSock(fSocket);
    d->finishedWithSuccess();
}

void QHttpCloseRequest::start(QHttp* http) {
    QHttpPrivate* d = QHttpPrivate::of(http);
    // Without a connection there is nothing to wait for; while closing, the
    // completion step already on its way finishes this request.
    if (d->fState == QHttp::Unconnected) {
        d->finishedWithSuccess();
    } else {
        d->closeConn();
    }
}

// ---------------------------------------------------------------- private part

QHttpPrivate::QHttpPrivate(QHttp* owner)
    : fErrorString(httpText("Unknown error")),
      fPost100ContinueTimer(new QTimer(owner)),
      fActivityTimer(new QTimer(owner)),
      q(owner) {
    fPost100ContinueTimer->setSingleShot(true);
    fPost100ContinueTimer->setInterval(kContinueWait.Interval());
    QObject::connect(fPost100ContinueTimer, &QTimer::timeout, q, &QHttp::_q_continuePost);

    TSettings settings;
    settings.BeginGroup(TSettings::ksNetwork);
    settings.BeginGroup(TSettings::ksHTTP);
    fConnectTimeout = qMax(1, settings.GetValue(TSettings::ksConnectTimeout, kDefaultConnectTimeout).toInt());
    fIdleTimeout = qMax(1, settings.GetValue(TSettings::ksIdleTimeout, kDefaultIdleTimeout).toInt());
    fDroppedBodyLimit =
        qMax<qint64>(0, settings.GetValue(TSettings::ksDroppedBodyLimit, kDefaultDroppedBodyLimit).toLongLong());
    fActivityTimer->setSingleShot(true);
    QObject::connect(fActivityTimer, &QTimer::timeout, q, [this] { activityTimedOut(); });
}

QHttpPrivate::~QHttpPrivate() {
    qDeleteAll(fPending);
    fPending.clear();
    if (fSocket) {
        QObject::disconnect(fSocket, nullptr, q, nullptr);
        if (fDeleteSocket) delete fSocket.data();
    }
}

int QHttpPrivate::addRequest(QHttpRequest* request) {
    fPending.append(request);
    if (fPending.size() == 1) queueCall("_q_startNextRequest");
    return request->id;
}

void QHttpPrivate::queueCall(const char* slot) {
    QMetaObject::invokeMethod(q, slot, Qt::QueuedConnection);
}

void QHttpPrivate::queueDoFinished() {
    fCompletionsFor.append(q->currentId());
    queueCall("_q_slotDoFinished");
}

void QHttpPrivate::setState(QHttp::State state) {
    fState = state;
    watchActivity();
    emit q->stateChanged(state);
}

void QHttpPrivate::watchActivity() {
    switch (fState) {
    case QHttp::Connecting:
        fActivityTimer->start(fConnectTimeout);
        break;
    case QHttp::Sending:
    case QHttp::Reading:
        fActivityTimer->start(fIdleTimeout);
        break;
    default:
        fActivityTimer->stop();
        break;
    }
}

void QHttpPrivate::activityTimedOut() {
    if (fState == QHttp::Connecting) {
        failAndClose(httpText("Connection refused (or timed out)"), QHttp::ConnectionRefused);
    } else if (fState == QHttp::Sending || fState == QHttp::Reading) {
        failAndClose(httpText("HTTP request failed"), QHttp::UnknownError);
    }
}

void QHttpPrivate::failAndClose(const QString& text, QHttp::Error code) {
    finishedWithError(text, code);
    closeConn();
}

void QHttpPrivate::finishedWithSuccess() {
    QHttpRequest* request = current();
    if (!request || request->finished) return;
    request->finished = true;
    fHasFinishedWithError = false;
    emit q->requestFinished(request->id, false);
    // A slot that ended the request with an error has already emptied the
    // queue and emitted done.
    if (fHasFinishedWithError) return;
    fPending.removeOne(request);
    delete request;
    if (fPending.isEmpty()) {
        emit q->done(false);
    } else {
        startNextRequest();
    }
}

void QHttpPrivate::finishedWithError(const QString& text, QHttp::Error code) {
    QHttpRequest* request = current();
    if (!request) return;
    fHasFinishedWithError = true;
    fError = code;
    fErrorString = text;
    if (!request->finished) {
        request->finished = true;
        emit q->requestFinished(request->id, true);
        // A slot that aborted meanwhile has done the rest.
        if (fPending.isEmpty()) return;
    }
    qDeleteAll(fPending);
    fPending.clear();
    emit q->done(true);
}

void QHttpPrivate::closeConn() {
    if (fState == QHttp::Closing || fState == QHttp::Unconnected) return;
    fPostDevice = nullptr;
    setState(QHttp::Closing);
    if (!fSocket || !fSocket->isOpen()) {
        queueDoFinished();
    } else {
        fSocket->close();
    }
}

void QHttpPrivate::setSock(QTcpSocket* socket) {
    if (fSocket) {
        fSocket->disconnect();
        if (fDeleteSocket) delete fSocket.data();
        fSocket = nullptr;
    }
    fDeleteSocket = socket == nullptr;
    if (!socket) {
        socket = QSslSocket::supportsSsl() ? new QSslSocket(q) : new QTcpSocket(q);
    }
    fSocket = socket;

    QObject::connect(socket, &QAbstractSocket::connected, q, &QHttp::_q_slotConnected);
    QObject::connect(socket, &QAbstractSocket::disconnected, q, &QHttp::_q_slotClosed);
    QObject::connect(socket, &QIODevice::readyRead, q, &QHttp::_q_slotReadyRead);
    QObject::connect(socket, &QAbstractSocket::errorOccurred, q, &QHttp::_q_slotError);
    QObject::connect(socket, &QIODevice::bytesWritten, q, &QHttp::_q_slotBytesWritten);
    QObject::connect(socket, &QAbstractSocket::proxyAuthenticationRequired, q,
                     &QHttp::proxyAuthenticationRequired);
    if (auto* sslSocket = qobject_cast<QSslSocket*>(socket)) {
        // The receivers may ask the user; that wait is not the server's.
        const auto sslErrors = QOverload<const QList<QSslError>&>::of(&QSslSocket::sslErrors);
        QObject::connect(sslSocket, sslErrors, q, [this] { fActivityTimer->stop(); });
        QObject::connect(sslSocket, sslErrors, q, &QHttp::sslErrors);
        QObject::connect(sslSocket, sslErrors, q, [this] { watchActivity(); });
        QObject::connect(sslSocket, &QSslSocket::encryptedBytesWritten, q,
                         &QHttp::_q_slotEncryptedBytesWritten);
    }
}

void QHttpPrivate::startNextRequest() {
    QHttpRequest* request = current();
    if (!request) return;
    fError = QHttp::NoError;
    fErrorString = httpText("Unknown error");
    if (!fReceiveBuffer.isEmpty()) fReceiveBuffer.clear();
    emit q->requestStarted(request->id);
    if (current() != request) return;  // a slot aborted the client
    request->start(q);
}

void QHttpPrivate::rewindBody() {
    // A device body that went out whole is given again; the connected step
    // rewinds it.
    if (!fPostDevice) {
        QHttpRequest* request = current();
        QIODevice* source = request ? request->sourceDevice() : nullptr;
        if (source && source->isReadable()) fPostDevice = source;
    }
}

void QHttpPrivate::sendAgain() {
    rewindBody();
    slotSendRequest();
}

void QHttpPrivate::slotSendRequest() {
    if (fHostName.isNull()) {
        finishedWithError(httpText("No server set to connect to"), QHttp::UnknownError);
        return;
    }

    QString connectionHost = fHostName;
    quint16 connectionPort = fPort;
    auto* sslSocket = qobject_cast<QSslSocket*>(fSocket);
    const bool sslInUse =
        fMode == QHttp::ConnectionModeHttps || (sslSocket && sslSocket->isEncrypted());

    // Qt 5 answers the application proxy from the application's proxy
    // factory (with http_proxy set, the system's proxy): a client given no
    // proxy of its own goes direct rather than through that.
    if (fProxy.type() == QNetworkProxy::DefaultProxy) fProxy.setType(QNetworkProxy::NoProxy);

    bool tunnel = false;
    if (fProxy.type() == QNetworkProxy::HttpCachingProxy) {
        if (fProxy.hostName().isEmpty()) fProxy.setType(QNetworkProxy::NoProxy);
    } else if (fProxy.type() == QNetworkProxy::HttpProxy) {
        if (fProxy.hostName().isEmpty()) {
            fProxy.setType(QNetworkProxy::NoProxy);
        } else if (sslInUse) {
            tunnel = true;
        } else {
            fProxy.setType(QNetworkProxy::HttpCachingProxy);
        }
    }

    if (tunnel) {
        fSocket->setProxy(fProxy);
    } else {
        if (fProxy.type() == QNetworkProxy::HttpCachingProxy) {
            QUrl base;
            base.setScheme(QStringLiteral("http"));
            base.setHost(fHostName);
            if (fPort && fPort != 80) base.setPort(fPort);
            const QUrl target =
                base.resolved(QUrl::fromEncoded(fHeader.path().toLatin1(), QUrl::TolerantMode));
            fHeader.setRequest(fHeader.method(), QString::fromLatin1(target.toEncoded()),
                               fHeader.majorVersion(), fHeader.minorVersion());
            fHeader.setValue(QStringLiteral("Proxy-Connection"), QStringLiteral("keep-alive"));
            QHttpAuthenticatorPrivate* proxyAuth =
                QHttpAuthenticatorPrivate::getPrivate(fProxyAuthenticator);
            if (proxyAuth && proxyAuth->fMethod != QHttpAuthenticatorPrivate::MethodNone) {
                fHeader.setValue(QStringLiteral("Proxy-Authorization"),
                                 QString::fromLatin1(proxyAuth->calculateResponse(
                                     fHeader.method().toLatin1(), fHeader.path().toLatin1())));
            }
            connectionHost = fProxy.hostName();
            connectionPort = fProxy.port();
        }
        // Direct, or to a proxy we speak to ourselves: never let Qt's own
        // proxy lookup route the socket through a second proxy.
        if (sslInUse && fProxy.type() != QNetworkProxy::HttpCachingProxy) {
            fSocket->setProxy(fProxy);
        } else {
            fSocket->setProxy(QNetworkProxy::NoProxy);
        }
    }

    QHttpAuthenticatorPrivate* auth = QHttpAuthenticatorPrivate::getPrivate(fAuthenticator);
    if (auth && auth->fMethod != QHttpAuthenticatorPrivate::MethodNone) {
        fHeader.setValue(QStringLiteral("Authorization"),
                         QString::fromLatin1(auth->calculateResponse(fHeader.method().toLatin1(),
                                                                     fHeader.path().toLatin1())));
    }

    const bool encryptionMatches =
        !sslSocket || sslSocket->isEncrypted() == (fMode == QHttp::ConnectionModeHttps);
    if (fSocket->peerName() == connectionHost && fSocket->peerPort() == connectionPort &&
        fSocket->state() == QTcpSocket::ConnectedState && encryptionMatches) {
        slotConnected();
        return;
    }

    fSocket->blockSignals(true);
    fSocket->abort();
    fSocket->blockSignals(false);
    setState(QHttp::Connecting);
    fConnectTarget = connectionHost;
    if (sslSocket && fMode == QHttp::ConnectionModeHttps) {
        Trust::CaList::prepareHandshake(*sslSocket);
        sslSocket->connectToHostEncrypted(fHostName, fPort);
    } else {
        fSocket->connectToHost(connectionHost, connectionPort);
    }
}

void QHttpPrivate::slotConnected() {
    beginResponse();
    if (fState != QHttp::Sending) {
        fBytesDone = 0;
        setState(QHttp::Sending);
    }

    const QString head = fHeader.toString();
    fBytesTotal = head.length();
    fSocket->write(head.toLatin1());

    if (fPostDevice) {
        fPostDevice->seek(0);
        fBytesTotal += fPostDevice->size();
        if (fHeader.value(QStringLiteral("expect"))
                .contains(QLatin1String("100-continue"), Qt::CaseInsensitive)) {
            fPendingPost = true;
            fPost100ContinueTimer->start(kContinueWait.Interval());
        }
    } else {
        fBytesTotal += fBuffer.size();
        fSocket->write(fBuffer);
    }
}

void QHttpPrivate::postMoreData() {
    if (fPendingPost || !fPostDevice) return;

    auto* sslSocket = qobject_cast<QSslSocket*>(fSocket);
    const qint64 unwritten = sslSocket
                                 ? sslSocket->bytesToWrite() + sslSocket->encryptedBytesToWrite()
                                 : fSocket->bytesToWrite();
    if (unwritten > 0) return;

    const qint64 pieceSize = qMin<qint64>(4096, fPostDevice->size() - fPostDevice->pos());
    QByteArray piece(int(qMax<qint64>(pieceSize, 0)), Qt::Uninitialized);
    const qint64 read = fPostDevice->read(piece.data(), piece.size());
    if (read != piece.size()) {
        QHTTP_WARNING() << "Could not read enough bytes from the device";
        closeConn();
        return;
    }
    if (fPostDevice->atEnd()) fPostDevice = nullptr;
    fSocket->write(piece);
}

void QHttpPrivate::slotBytesWritten(qint64 numBytes) {
    watchActivity();
    fBytesDone += numBytes;
    emit q->dataSendProgress(int(fBytesDone), int(fBytesTotal));
    postMoreData();
}

void QHttpPrivate::slotEncryptedBytesWritten(qint64) { postMoreData(); }

void QHttpPrivate::continuePost() {
    if (!fPendingPost) return;
    fPendingPost = false;
    setState(QHttp::Sending);
    emit q->dataSendProgress(int(fBytesDone), int(fBytesTotal));
    postMoreData();
}

bool QHttpPrivate::failTruncatedBody() {
    if (fState != QHttp::Reading || fReadHeader) return false;
    if (fContentLength >= 0 && fChunkedSize == -1 &&
        fBytesDone + fReceiveBuffer.size() != fContentLength) {
        finishedWithError(httpText("Wrong content length"), QHttp::WrongContentLength);
        return true;
    }
    if (fChunkedSize != -1) {
        finishedWithError(httpText("Invalid HTTP chunked body"), QHttp::WrongContentLength);
        return true;
    }
    return false;
}

void QHttpPrivate::slotClosed() {
    if (!failTruncatedBody() && (fState == QHttp::Connecting || fState == QHttp::Sending)) {
        finishedWithError(httpText("Server closed connection unexpectedly"),
                          QHttp::UnexpectedClose);
    }
    fPostDevice = nullptr;
    if (fState != QHttp::Closing) setState(QHttp::Closing);
    queueDoFinished();
}

void QHttpPrivate::slotDoFinished() {
    const int queuedFor = fCompletionsFor.isEmpty() ? q->currentId() : fCompletionsFor.takeFirst();
    if (queuedFor != q->currentId()) return;
    if (fState == QHttp::Connected) {
        finishedWithSuccess();
    } else if (fState != QHttp::Unconnected) {
        setState(QHttp::Unconnected);
        finishedWithSuccess();
    }
}

void QHttpPrivate::slotError(QAbstractSocket::SocketError error) {
    const bool active = fState == QHttp::Connecting || fState == QHttp::Sending ||
                        fState == QHttp::Reading;
    if (active) {
        switch (error) {
        case QAbstractSocket::ConnectionRefusedError:
            finishedWithError(httpText("Connection refused (or timed out)"),
                              QHttp::ConnectionRefused);
            break;
        case QAbstractSocket::HostNotFoundError:
            // Qt forgets the peer name of a failed lookup.
            finishedWithError(httpText("Host %1 not found")
                                  .arg(fSocket->peerName().isEmpty() ? fConnectTarget
                                                                     : fSocket->peerName()),
                              QHttp::HostNotFound);
            break;
        case QAbstractSocket::RemoteHostClosedError:
            if (fState == QHttp::Sending && fReconnectAttempts-- > 0) {
                setState(QHttp::Closing);
                setState(QHttp::Unconnected);
                fSocket->blockSignals(true);
                fSocket->abort();
                fSocket->blockSignals(false);
                rewindBody();
                queueCall("_q_slotSendRequest");
                return;
            }
            // A body the server broke off is no complete answer: this report
            // comes before the disconnection, which finds the state closing.
            if (failTruncatedBody()) break;
            // Both re-sends are used up: the request never got an answer.
            if (fState == QHttp::Sending || fState == QHttp::Connecting) {
                finishedWithError(httpText("Server closed connection unexpectedly"),
                                  QHttp::UnexpectedClose);
            }
            break;
        case QAbstractSocket::ProxyAuthenticationRequiredError:
            finishedWithError(fSocket->errorString(), QHttp::ProxyAuthenticationRequiredError);
            break;
        default:
            finishedWithError(httpText("HTTP request failed"), QHttp::UnknownError);
            break;
        }
    }
    fPostDevice = nullptr;
    closeConn();
}

// ---------------------------------------------------------------- QHttp

QHttp::QHttp(QObject* parent) : QObject(parent), d(new QHttpPrivate(this)) {
    d->queueDoFinished();
}

QHttp::QHttp(const QString& hostName, quint16 port, QObject* parent) : QHttp(parent) {
    d->fHostName = hostName;
    d->fPort = port;
}

QHttp::QHttp(const QString& hostName, ConnectionMode mode, quint16 port, QObject* parent)
    : QHttp(parent) {
    d->fHostName = hostName;
    d->fMode = mode;
    d->fPort = port != 0 ? port : (mode == ConnectionModeHttps ? 443 : 80);
}

QHttp::~QHttp() {
    abort();
    delete d;
}

int QHttp::setHost(const QString& hostName, quint16 port) {
    return d->addRequest(new QHttpSetHostRequest(hostName, port, ConnectionModeHttp));
}

int QHttp::setHost(const QString& hostName, ConnectionMode mode, quint16 port) {
    if (port == 0) port = mode == ConnectionModeHttps ? 443 : 80;
    return d->addRequest(new QHttpSetHostRequest(hostName, port, mode));
}

int QHttp::setSocket(QTcpSocket* socket) {
    return d->addRequest(new QHttpSetSocketRequest(socket));
}

int QHttp::setUser(const QString& userName, const QString& password) {
    return d->addRequest(new QHttpSetUserRequest(userName, password));
}

int QHttp::setProxy(const QString& host, int port, const QString& userName,
                    const QString& password) {
    return setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, host, quint16(port), userName,
                                  password));
}

int QHttp::setProxy(const QNetworkProxy& proxy) {
    return d->addRequest(new QHttpSetProxyRequest(proxy));
}

namespace {

QHttpRequestHeader keepAliveHeader(const QString& method, const QString& path) {
    QHttpRequestHeader header(method, path);
    header.setValue(QStringLiteral("Connection"), QStringLiteral("Keep-Alive"));
    return header;
}

// An empty path is no valid request target.
QHttpRequestHeader withPath(QHttpRequestHeader header) {
    if (header.path().isEmpty()) {
        QHTTP_WARNING() << "QHttp: empty path requested is invalid -- using '/'";
        header.setRequest(header.method(), QStringLiteral("/"), header.majorVersion(),
                          header.minorVersion());
    }
    return header;
}

}  // namespace

int QHttp::get(const QString& path, QIODevice* to) {
    return d->addRequest(new QHttpPGHRequest(
        withPath(keepAliveHeader(QStringLiteral("GET"), path)), static_cast<QIODevice*>(nullptr),
        to));
}

int QHttp::post(const QString& path, QIODevice* data, QIODevice* to) {
    return d->addRequest(
        new QHttpPGHRequest(withPath(keepAliveHeader(QStringLiteral("POST"), path)), data, to));
}

int QHttp::post(const QString& path, const QByteArray& data, QIODevice* to) {
    return d->addRequest(
        new QHttpPGHRequest(withPath(keepAliveHeader(QStringLiteral("POST"), path)), data, to));
}

int QHttp::head(const QString& path) {
    return d->addRequest(new QHttpPGHRequest(withPath(keepAliveHeader(QStringLiteral("HEAD"), path)),
                                             static_cast<QIODevice*>(nullptr), nullptr));
}

int QHttp::request(const QHttpRequestHeader& header, QIODevice* device, QIODevice* to) {
    return d->addRequest(new QHttpNormalRequest(withPath(header), device, to));
}

int QHttp::request(const QHttpRequestHeader& header, const QByteArray& data, QIODevice* to) {
    return d->addRequest(new QHttpNormalRequest(withPath(header), data, to));
}

int QHttp::close() { return d->addRequest(new QHttpCloseRequest()); }

int QHttp::closeConnection() { return close(); }

int QHttp::currentId() const {
    const QHttpRequest* request = d->current();
    return request ? request->id : 0;
}

QIODevice* QHttp::currentSourceDevice() const {
    const QHttpRequest* request = d->current();
    return request ? request->sourceDevice() : nullptr;
}

QIODevice* QHttp::currentDestinationDevice() const {
    const QHttpRequest* request = d->current();
    return request ? request->destinationDevice() : nullptr;
}

QHttpRequestHeader QHttp::currentRequest() const {
    const QHttpRequest* request = d->current();
    if (request && request->hasRequestHeader()) return request->requestHeader();
    return QHttpRequestHeader();
}

QHttpResponseHeader QHttp::lastResponse() const { return d->fResponse; }

bool QHttp::hasPendingRequests() const { return d->fPending.size() > 1; }

void QHttp::clearPendingRequests() {
    while (d->fPending.size() > 1) delete d->fPending.takeLast();
}

QHttp::State QHttp::state() const { return d->fState; }

QHttp::Error QHttp::error() const { return d->fError; }

QString QHttp::errorString() const { return d->fErrorString; }

void QHttp::abort() {
    if (d->fPending.isEmpty()) return;
    d->finishedWithError(tr("Request aborted"), Aborted);
    if (d->fSocket) d->fSocket->abort();
    d->closeConn();
}

void QHttp::ignoreSslErrors() {
    if (auto* sslSocket = qobject_cast<QSslSocket*>(d->fSocket)) sslSocket->ignoreSslErrors();
}

void QHttp::_q_startNextRequest() { d->startNextRequest(); }
void QHttp::_q_slotReadyRead() { d->slotReadyRead(); }
void QHttp::_q_slotConnected() { d->slotConnected(); }
void QHttp::_q_slotError(QAbstractSocket::SocketError error) { d->slotError(error); }
void QHttp::_q_slotClosed() { d->slotClosed(); }
void QHttp::_q_slotBytesWritten(qint64 numBytes) { d->slotBytesWritten(numBytes); }
void QHttp::_q_slotEncryptedBytesWritten(qint64 numBytes) { d->slotEncryptedBytesWritten(numBytes); }
void QHttp::_q_slotDoFinished() { d->slotDoFinished(); }
void QHttp::_q_slotSendRequest() { d->slotSendRequest(); }
void QHttp::_q_continuePost() { d->continuePost(); }

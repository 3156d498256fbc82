#include "ovra/net/qt/tcp_socket.h"

#include <algorithm>

#include <QByteArray>
#include <QMetaEnum>
#include <QSslCertificate>
#include <QSslSocket>
#include <QStringList>

#include "ovra/core/log.h"
#include "ovra/core/logger/trace_scope.h"
#include "ovra/core/memory.h"
#include "trust/ca_list.h"

OVRA_LOG_SOURCE("ovra/net/qt/tcp_socket")

namespace Ovra {
namespace Net {
namespace Tcp {

namespace {

// Qt throttles a fast peer at this instead of filling memory while reading
// is off or the consumer is slow.
constexpr qint64 kReadBufferSize = 2048;
// The most one copy out of Qt's read buffer takes (see readAll).
constexpr qint64 kCopyPiece = 2048;

const char* modeName(QSslSocket::SslMode mode) {
    switch (mode) {
        case QSslSocket::UnencryptedMode:
            return "unencrypted";
        case QSslSocket::SslClientMode:
            return "client";
        case QSslSocket::SslServerMode:
            return "server";
    }
    return "unknown";
}

// RFC 6125 6.4: whole labels without letter case, a wildcard only as the
// whole left-most label of the presented name.
bool nameMatches(const QString& presented, const QString& wanted) {
    const QString p = presented.toLower();
    const QString w = wanted.toLower();
    if (!p.startsWith(QLatin1String("*."))) return p == w;
    const int dot = w.indexOf(QLatin1Char('.'));
    return dot > 0 && w.mid(dot) == p.mid(1);
}

bool onlyHostNameMismatch(const QList<QSslError>& errors) {
    if (errors.isEmpty()) return false;
    for (const QSslError& e : errors)
        if (e.error() != QSslError::HostNameMismatch) return false;
    return true;
}

bool certificateNames(const QSslCertificate& certificate, const QString& name) {
    for (const QString& dns : certificate.subjectAlternativeNames().values(QSsl::DnsEntry))
        if (nameMatches(dns, name)) return true;
    return false;
}

}  // namespace

SocketPtr::SocketPtr(bool tls)
    : m_Status(0), m_Socket(nullptr), m_Reading(false), m_Tls(tls), m_IgnoreSslErrors(false) {
    m_ConnectTimer.setSingleShot(true);
    m_ConnectTimer.setInterval(tls ? kTlsConnectTimeoutMs : kTcpConnectTimeoutMs);
    connect(&m_ConnectTimer, &QTimer::timeout, this, &SocketPtr::timeout);
}

SocketPtr::~SocketPtr() {
    Core::Logging::CTraceScope scope("~SocketPtr", ovraLogFile, __LINE__);
    m_ConnectTimer.stop();
    if (m_Socket) {
        // No signal from here on; Qt aborts an open connection when it
        // deletes the socket on its next turn.
        QObject::disconnect(m_Socket, nullptr, this, nullptr);
        m_Socket->deleteLater();
        m_Socket = nullptr;
    }
}

void SocketPtr::wire(bool outgoing) {
    m_Socket->setReadBufferSize(kReadBufferSize);
    // A TLS socket reports itself connected only once the handshake is done.
    if (!m_Tls || !outgoing) connect(m_Socket, &QSslSocket::connected, this, &SocketPtr::connected);
    connect(m_Socket, &QSslSocket::disconnected, this, &SocketPtr::disconnected);
    connect(m_Socket, &QSslSocket::errorOccurred, this, &SocketPtr::error);
    connect(m_Socket, &QSslSocket::readyRead, this, &SocketPtr::readyRead);
    connect(m_Socket, &QSslSocket::bytesWritten, this, &SocketPtr::bytesWritten);
    if (!outgoing) return;
    connect(m_Socket, &QSslSocket::encrypted, this, &SocketPtr::connected);
    connect(m_Socket, QOverload<const QList<QSslError>&>::of(&QSslSocket::sslErrors), this,
            &SocketPtr::sslErrors);
    connect(m_Socket, &QSslSocket::stateChanged, this, &SocketPtr::stateChanged);
}

bool SocketPtr::Initialize() {
    if (m_Socket) return false;
    m_Socket = new QSslSocket;
    wire(true);
    return true;
}

bool SocketPtr::InitializeConnected(QTcpSocket* accepted) {
    if (m_Socket) return false;
    auto* socket = qobject_cast<QSslSocket*>(accepted);
    OVRA_ASSERT(socket, "An accepted socket must be a QSslSocket");
    if (!socket) return false;
    m_Socket = socket;
    m_Status = 3;
    wire(false);
    return true;
}

void SocketPtr::setReadBufferSize(int64_t bytes) {
    if (m_Socket) m_Socket->setReadBufferSize(static_cast<qint64>(bytes));
}

void SocketPtr::enableReading(bool on) {
    if (!m_Socket || on == m_Reading) return;
    m_Reading = on;
    if (on) readAll();
}

void SocketPtr::readyRead() {
    if (m_Socket && m_Reading) readAll();
}

void SocketPtr::readAll() {
    // Alive to the end of the loop, even when a handler drops the last
    // other reference.
    Ptr self(this);
    // A handler may switch reading off; nothing is delivered after that.
    while (m_Reading && m_Socket && m_Socket->bytesAvailable() > 0) {
        // Read straight into the piece's own block: no copy on the way.
        const qint64 available = m_Socket->bytesAvailable();
        auto* storage = static_cast<char*>(ovra_malloc(static_cast<size_t>(available) + 1));
        if (!storage) break;
        // Taken in small reads: a large copy goes through the processor's
        // string move, which some processors run many times slower when
        // the two blocks lie a few bytes apart modulo a page, as Qt's
        // buffer and this block do when allocated one after the other.
        qint64 got = 0;
        while (got < available) {
            const qint64 n = m_Socket->read(storage + got, std::min(kCopyPiece, available - got));
            if (n <= 0) break;
            got += n;
        }
        if (got <= 0) {
            ovra_free(storage);
            break;
        }
        storage[got] = '\0';
        sigDataReceived(self, Ovra::Bytes::Adopt(storage, static_cast<int>(got)), 0);
    }
}

bool SocketPtr::Connect(const Address& to) {
    if (!m_Socket || m_Status != 0) return false;
    // Qt may report a failure before connectToHost returns, and a handler
    // may drop the last reference then.
    Ptr self(this);
    m_Status = 1;
    OVRA_DEBUG << "Connecting: " << to.getHost() << " / " << to.IP();
    if (m_Tls) {
        const Ovra::Bytes ip = to.IP();
        const Ovra::Bytes host = to.getHost();
        // The numeric text is connected to as is; the host text is the name
        // the server certificate must carry.
        Trust::CaList::prepareHandshake(*m_Socket);
        m_Socket->connectToHostEncrypted(
            QString::fromUtf8(ip.Ptr(), static_cast<int>(ip.Length())), to.getPort(),
            QString::fromUtf8(host.Ptr(), static_cast<int>(host.Length())), QIODevice::ReadWrite,
            QAbstractSocket::AnyIPProtocol);
    } else {
        m_Socket->connectToHost(static_cast<QHostAddress>(to), to.getPort(), QIODevice::ReadWrite);
    }
    // Connecting may already have failed (and reported it) synchronously.
    if (m_Status == 1) m_ConnectTimer.start();
    return true;
}

bool SocketPtr::Send(const Ovra::Bytes& data) {
    if (data.isEmpty()) {
        OVRA_ERROR << "No request?";
        return false;
    }
    if (m_Socket && m_Status == 3) {
        const qint64 written = m_Socket->write(data.Ptr(), static_cast<qint64>(data.Length()));
        m_Socket->flush();
        return written != -1;
    }
    OVRA_ERROR << "Cannot send " << static_cast<const QObject*>(m_Socket);
    OVRA_INFO << "Status: " << m_Status;
    return false;
}

bool SocketPtr::Close() {
    if (!m_Socket || m_Status != 3) return false;
    // Status first: Qt's report of the end then finds nothing to announce.
    m_Status = 0;
    m_Socket->disconnectFromHost();
    return true;
}

int64_t SocketPtr::bytesToWrite() const {
    return m_Socket ? m_Socket->bytesToWrite() : 0;
}

void SocketPtr::bytesWritten(qint64 count) {
    if (!m_Socket) return;
    sigBytesWritten(Ptr(this), static_cast<int64_t>(count), 0);
}

Address SocketPtr::remoteAddress() const {
    if (!m_Socket) return Address();
    return Address(m_Socket->peerAddress(), m_Socket->peerPort());
}

Address SocketPtr::localAddress() const {
    if (!m_Socket) return Address();
    return Address(m_Socket->localAddress(), m_Socket->localPort());
}

void SocketPtr::connected() {
    if (!m_Socket || m_Status != 1) return;
    m_ConnectTimer.stop();
    OVRA_DEBUG << "Socket connected";
    m_Status = 3;
    sigConnected(Ptr(this), 0);
}

void SocketPtr::error(QAbstractSocket::SocketError e) {
    if (!m_Socket) return;
    Ptr self(this);
    m_ConnectTimer.stop();
    if (m_Status == 1) {
        m_Status = 0;
        m_Socket->disconnectFromHost();
        sigConnectFailed(self, 0);
    }
    sigError(self, static_cast<int>(e), 0);
}

void SocketPtr::timeout() {
    m_ConnectTimer.stop();
    if (m_Status == 1) error(QAbstractSocket::SocketTimeoutError);
}

void SocketPtr::disconnected() {
    Core::Logging::CTraceScope scope("disconnected", ovraLogFile, __LINE__);
    if (!m_Socket || m_Status != 3) return;
    m_ConnectTimer.stop();
    m_Status = 0;
    sigDisconnected(Ptr(this), 0);
}

void SocketPtr::sslErrors(QList<QSslError> errors) {
    if (m_Socket && !m_AlternativePeerName.isEmpty() && onlyHostNameMismatch(errors)) {
        const QString name = QString::fromUtf8(m_AlternativePeerName.Ptr(),
                                               static_cast<int>(m_AlternativePeerName.Length()));
        if (certificateNames(m_Socket->peerCertificate(), name)) {
            OVRA_DEBUG << "Server certificate names " << name;
            m_Socket->ignoreSslErrors(errors);
            return;
        }
    }
    QStringList texts;
    for (const QSslError& e : errors) texts << e.errorString();
    OVRA_INFO << "SSL socket error(s): " << texts.join(QStringLiteral(", "));
    if (!m_IgnoreSslErrors || !m_Socket) return;
    OVRA_WARN << "Ignoring certificate errors of " << m_Socket->peerVerifyName()
              << " as asked; the peer is not verified";
    m_Socket->ignoreSslErrors();
}

void SocketPtr::stateChanged(QAbstractSocket::SocketState state) {
    const char* name = QMetaEnum::fromType<QAbstractSocket::SocketState>().valueToKey(state);
    OVRA_INFO << "Socket state: " << (name ? name : "unknown")
              << ", TLS mode: " << (m_Socket ? modeName(m_Socket->mode()) : "none");
}

}  // namespace Tcp
}  // namespace Net
}  // namespace Ovra

#include "ovra/net/qt/udp_socket.h"

#include <QByteArray>
#include <QUdpSocket>

#include "ovra/core/log.h"

OVRA_LOG_SOURCE("ovra/net/qt/udp_socket")

namespace Ovra {
namespace Net {
namespace Udp {

namespace {
constexpr int kReceiveBuffer = 1 << 20;
}  // namespace

using Core::Refcounting::SmartPtr;

SocketPtr::SocketPtr() : m_Status(0), m_Socket(nullptr), m_Reading(false) {}

SocketPtr::~SocketPtr() {
    if (m_Socket) {
        OVRA_DEBUG << "Deleting Udp socket " << this;
        dropSocket();
    }
}

void SocketPtr::dropSocket() {
    QObject::disconnect(m_Socket, nullptr, this, nullptr);
    m_Socket->close();
    m_Socket->deleteLater();
    m_Socket = nullptr;
}

bool SocketPtr::Bind(const Address& local) {
    if (m_Status == 1) return false;
    m_Socket = new QUdpSocket;
    if (!m_Socket->bind(static_cast<QHostAddress>(local), local.getPort(),
                        QAbstractSocket::DefaultForPlatform)) {
        OVRA_ERROR << "Unable to bind";
        delete m_Socket;
        m_Socket = nullptr;
        return false;
    }
    OVRA_DEBUG << "Socket bound: " << this;
    // A burst of datagrams waits in the kernel while the loop is busy; the
    // default buffer drops a SIP flood's requests and draws retransmissions.
    m_Socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, kReceiveBuffer);
    connect(m_Socket, &QUdpSocket::readyRead, this, &SocketPtr::readyRead);
    m_Status = 1;
    return true;
}

Address SocketPtr::localAddress() const {
    if (!m_Socket) return Address();
    return Address(m_Socket->localAddress(), m_Socket->localPort());
}

void SocketPtr::enableReading(bool on) {
    if (on == m_Reading || m_Status != 1) return;
    m_Reading = on;
    if (on) readAll();
}

void SocketPtr::readyRead() {
    if (m_Reading) readAll();
}

qint64 SocketPtr::readDatagram(QByteArray& buffer, QHostAddress& sender, quint16& senderPort) {
    return m_Socket->readDatagram(buffer.data(), buffer.size(), &sender, &senderPort);
}

void SocketPtr::readAll() {
    QUdpSocket* const socket = m_Socket;
    while (socket && socket->hasPendingDatagrams()) {
        const qint64 size = socket->pendingDatagramSize();
        QByteArray buffer(static_cast<int>(qMax<qint64>(size, 0)), Qt::Uninitialized);
        QHostAddress sender;
        quint16 senderPort = 0;
        const qint64 n = readDatagram(buffer, sender, senderPort);
        // A failed read leaves the datagram where it is; trying again would
        // spin here for ever.
        if (n < 0) return;
        // An empty datagram arrives as empty, not null, bytes.
        Ovra::Bytes data;
        data.Append(buffer.constData(), static_cast<unsigned long>(n));
        bool lastHolder;
        {
            SmartPtr<SocketPtr> self(this);
            sigPacketReceived(self, Address(sender, senderPort), data, 0);
            lastHolder = self.Raw()->ReferenceCount() == 1;
        }
        // The handler released the socket (now deleted) or closed it.
        if (lastHolder || m_Socket != socket) return;
    }
}

bool SocketPtr::Send(const Address& to, const Ovra::Bytes& data) {
    if (m_Status != 1 || data.isEmpty() || to.getPort() == 0) return false;
    return m_Socket->writeDatagram(data.Ptr(), static_cast<qint64>(data.Length()),
                                   static_cast<QHostAddress>(to), to.getPort()) != -1;
}

bool SocketPtr::Close() {
    if (m_Status != 1) return false;
    // Closed at once, so the port is free for a new bind right away.
    dropSocket();
    m_Status = 0;
    return true;
}

}  // namespace Udp
}  // namespace Net
}  // namespace Ovra

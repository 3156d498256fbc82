#include "ovra/net/qt/factory.h"

#include <QUdpSocket>
#include <new>

#include "ovra/core/log.h"
#include "ovra/net/qt/tcp_listener.h"
#include "ovra/net/qt/tcp_socket.h"
#include "ovra/net/qt/udp_socket.h"

OVRA_LOG_SOURCE("ovra/net/qt/factory")

namespace Ovra {
namespace Net {

using Core::Refcounting::SmartPtr;

bool Initialize() {
    OVRA_DEBUG << "QOvra networking layer initialized";
    return true;
}

bool Shutdown() {
    OVRA_DEBUG << "QOvra networking layer shut down";
    return true;
}

SmartPtr<FactoryPtr> createFactory() { return SmartPtr<FactoryPtr>(new (std::nothrow) FactoryPtr); }

SmartPtr<Udp::SocketPtr> FactoryPtr::createUdpSocket(const Address& local) {
    // Held from the start, so a failed step releases and deletes it.
    SmartPtr<Udp::SocketPtr> socket(new (std::nothrow) Udp::SocketPtr);
    if (!socket.Raw() || !socket->Initialize() || !socket->Bind(local)) return nullptr;
    return socket;
}

SmartPtr<Tcp::SocketPtr> FactoryPtr::createTcpSocket() {
    SmartPtr<Tcp::SocketPtr> socket(new (std::nothrow) Tcp::SocketPtr(false));
    if (!socket.Raw() || !socket->Initialize()) return nullptr;
    return socket;
}

SmartPtr<Tls::SocketPtr> FactoryPtr::createTlsSocket() {
    SmartPtr<Tls::SocketPtr> socket(new (std::nothrow) Tls::SocketPtr);
    if (!socket.Raw() || !socket->Initialize()) return nullptr;
    return socket;
}

SmartPtr<Tcp::ListenerPtr> FactoryPtr::createTcpListener(const Address& local) {
    SmartPtr<Tcp::ListenerPtr> listener(new (std::nothrow) Tcp::ListenerPtr);
    if (!listener.Raw() || !listener->Initialize() || !listener->startListening(local))
        return nullptr;
    return listener;
}

Address FactoryPtr::determineLocalIP(const Address& target) const {
    // Connecting a UDP socket sends nothing; it only makes the system pick
    // the outgoing interface. The target's own port plays no part. Without
    // an ip Qt would take the empty text for a name to look up.
    const QHostAddress ip = target;
    if (ip.isNull()) return Address(ip, 0);
    const Clock::time_point now = Clock::now();
    // This target's expired answer, else the oldest one, gives way.
    LocalIpAnswer* slot = nullptr;
    for (LocalIpAnswer& answer : m_LocalIpAnswers) {
        if (answer.target == ip) {
            if (now - answer.at < kLocalIpLifetime) return answer.local;
            slot = &answer;
            break;
        }
        if (!slot || answer.at < slot->at) slot = &answer;
    }
    QUdpSocket probe;
    probe.connectToHost(ip, 5060, QIODevice::ReadWrite);
    const Address local(probe.localAddress(), probe.localPort());
    if (m_LocalIpAnswers.size() < kLocalIpAnswers && (!slot || !(slot->target == ip)))
        m_LocalIpAnswers.push_back(LocalIpAnswer{ip, local, now});
    else
        *slot = LocalIpAnswer{ip, local, now};
    return local;
}

}  // namespace Net
}  // namespace Ovra

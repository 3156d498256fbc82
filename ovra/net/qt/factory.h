#pragma once

#include <chrono>
#include <vector>

#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/net/qt/address.h"

namespace Ovra {
namespace Net {

namespace Udp {
class SocketPtr;
}
namespace Tcp {
class SocketPtr;
class ListenerPtr;
}  // namespace Tcp
namespace Tls {
class SocketPtr;
}

// Start and end markers of the socket layer; they only log.
bool Initialize();
bool Shutdown();

// Creates every socket of the library; the library's user makes one and
// hands it to the stacks, which hold it. It keeps only the system's last
// answers to determineLocalIP.
class FactoryPtr : public Ovra::Events::Object, public Ovra::Core::RefCountable {
public:
    FactoryPtr() = default;

    // Bound to local; null when the bind fails. Virtual so that tests can
    // record what a transport would send.
    virtual Core::Refcounting::SmartPtr<Udp::SocketPtr> createUdpSocket(const Address& local);
    virtual Core::Refcounting::SmartPtr<Tcp::SocketPtr> createTcpSocket();
    Core::Refcounting::SmartPtr<Tls::SocketPtr> createTlsSocket();
    // Listening on local; null when listening fails.
    virtual Core::Refcounting::SmartPtr<Tcp::ListenerPtr> createTcpListener(const Address& local);

    // The local end point the system would use towards target (only its ip
    // counts); numeric host text. A null ip when there is no route. An
    // answer is reused for a second: a busy stack asks for every message it
    // writes, and each answer costs a socket.
    Address determineLocalIP(const Address& target) const;

private:
    using Clock = std::chrono::steady_clock;
    struct LocalIpAnswer {
        QHostAddress target;
        Address local;
        Clock::time_point at;
    };
    static constexpr std::size_t kLocalIpAnswers = 8;
    static constexpr std::chrono::seconds kLocalIpLifetime{1};
    mutable std::vector<LocalIpAnswer> m_LocalIpAnswers;
};

Core::Refcounting::SmartPtr<FactoryPtr> createFactory();

}  // namespace Net
}  // namespace Ovra

#pragma once

#include <memory>
#include <vector>

#include "ovra/net/qt/factory.h"
#include "ovra/net/qt/udp_socket.h"

namespace Ovra {
namespace Test {

struct RecordedDatagram {
    Net::Address destination;
    Bytes payload;
};

// A network factory whose UDP sockets bind and receive for real but only
// record what they are asked to send, so a test sees where a datagram would
// have gone (any address, port 5060 included) without sending it.
class RecordingNetFactory : public Net::FactoryPtr {
public:
    using Log = std::vector<RecordedDatagram>;

    RecordingNetFactory() : m_Sent(std::make_shared<Log>()) {}

    Core::Refcounting::SmartPtr<Net::Udp::SocketPtr> createUdpSocket(
        const Net::Address& local) override;

    const Log& sent() const { return *m_Sent; }
    void clear() { m_Sent->clear(); }

private:
    std::shared_ptr<Log> m_Sent;
};

}  // namespace Test
}  // namespace Ovra

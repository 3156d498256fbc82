#pragma once

#include <memory>
#include <vector>

#include "ovra/net/qt/factory.h"
#include "ovra/net/qt/tcp_socket.h"
#include "ovra/net/qt/udp_socket.h"

namespace Ovra {
namespace Test {

struct RecordedDatagram {
    Net::Address destination;
    Bytes payload;
};

// A network factory whose UDP sockets bind and receive for real but only
// record what they are asked to send, so a test sees where a datagram would
// have gone (any address, port 5060 included) without sending it. Its TCP
// sockets are real ones whose writes the test can make fail.
class RecordingNetFactory : public Net::FactoryPtr {
public:
    using Log = std::vector<RecordedDatagram>;

    RecordingNetFactory()
        : m_Sent(std::make_shared<Log>()), m_RefuseTcpWrites(std::make_shared<bool>(false)) {}

    Core::Refcounting::SmartPtr<Net::Udp::SocketPtr> createUdpSocket(
        const Net::Address& local) override;
    Core::Refcounting::SmartPtr<Net::Tcp::SocketPtr> createTcpSocket() override;

    const Log& sent() const { return *m_Sent; }
    void clear() { m_Sent->clear(); }
    // From now on every TCP socket of this factory refuses what it is given.
    void refuseTcpWrites(bool refuse) { *m_RefuseTcpWrites = refuse; }

private:
    std::shared_ptr<Log> m_Sent;
    std::shared_ptr<bool> m_RefuseTcpWrites;
};

}  // namespace Test
}  // namespace Ovra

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
// sockets are real ones whose writes it counts and the test can make fail;
// its listeners record the address they were asked for and bind nothing.
class RecordingNetFactory : public Net::FactoryPtr {
public:
    using Log = std::vector<RecordedDatagram>;

    RecordingNetFactory()
        : m_Sent(std::make_shared<Log>()),
          m_RefuseTcpWrites(std::make_shared<bool>(false)),
          m_TcpWrites(std::make_shared<std::vector<size_t> >()) {}

    Core::Refcounting::SmartPtr<Net::Udp::SocketPtr> createUdpSocket(
        const Net::Address& local) override;
    Core::Refcounting::SmartPtr<Net::Tcp::SocketPtr> createTcpSocket() override;
    Core::Refcounting::SmartPtr<Net::Tcp::ListenerPtr> createTcpListener(
        const Net::Address& local) override;

    const Log& sent() const { return *m_Sent; }
    void clear() { m_Sent->clear(); }
    // From now on every TCP socket of this factory refuses what it is given.
    void refuseTcpWrites(bool refuse) { *m_RefuseTcpWrites = refuse; }
    // The length of every write handed to a TCP socket of this factory.
    const std::vector<size_t>& tcpWrites() const { return *m_TcpWrites; }
    const std::vector<Net::Address>& listenerAddresses() const { return m_ListenerAddresses; }

private:
    std::shared_ptr<Log> m_Sent;
    std::shared_ptr<bool> m_RefuseTcpWrites;
    std::shared_ptr<std::vector<size_t> > m_TcpWrites;
    std::vector<Net::Address> m_ListenerAddresses;
};

}  // namespace Test
}  // namespace Ovra

#include "tests/support/recording_net_factory.h"

#include <new>

#include "ovra/net/qt/tcp_listener.h"

namespace Ovra {
namespace Test {

namespace {

class RecordingUdpSocket : public Net::Udp::SocketPtr {
public:
    explicit RecordingUdpSocket(std::shared_ptr<RecordingNetFactory::Log> log)
        : m_Log(std::move(log)) {}

    bool Send(const Net::Address& to, const Bytes& data) override {
        m_Log->push_back({to, data});
        return true;
    }

private:
    std::shared_ptr<RecordingNetFactory::Log> m_Log;
};

class RefusingTcpSocket : public Net::Tcp::SocketPtr {
public:
    RefusingTcpSocket(std::shared_ptr<bool> refuse, std::shared_ptr<std::vector<size_t> > writes)
        : Net::Tcp::SocketPtr(false), m_Refuse(std::move(refuse)), m_Writes(std::move(writes)) {}

    bool Send(const Bytes& data) override {
        m_Writes->push_back(data.Length());
        return !*m_Refuse && Net::Tcp::SocketPtr::Send(data);
    }

private:
    std::shared_ptr<bool> m_Refuse;
    std::shared_ptr<std::vector<size_t> > m_Writes;
};

}  // namespace

Core::Refcounting::SmartPtr<Net::Tcp::SocketPtr> RecordingNetFactory::createTcpSocket() {
    Core::Refcounting::SmartPtr<Net::Tcp::SocketPtr> socket(
        new (std::nothrow) RefusingTcpSocket(m_RefuseTcpWrites, m_TcpWrites));
    if (!socket.Raw() || !socket->Initialize()) return nullptr;
    return socket;
}

Core::Refcounting::SmartPtr<Net::Tcp::ListenerPtr> RecordingNetFactory::createTcpListener(
    const Net::Address& local) {
    m_ListenerAddresses.push_back(local);
    return Core::Refcounting::SmartPtr<Net::Tcp::ListenerPtr>(new (std::nothrow)
                                                                  Net::Tcp::ListenerPtr);
}

Core::Refcounting::SmartPtr<Net::Udp::SocketPtr> RecordingNetFactory::createUdpSocket(
    const Net::Address& local) {
    Core::Refcounting::SmartPtr<Net::Udp::SocketPtr> socket(new (std::nothrow)
                                                                RecordingUdpSocket(m_Sent));
    if (!socket.Raw() || !socket->Initialize() || !socket->Bind(local)) return nullptr;
    return socket;
}

}  // namespace Test
}  // namespace Ovra

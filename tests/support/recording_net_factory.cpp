#include "tests/support/recording_net_factory.h"

#include <new>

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

}  // namespace

Core::Refcounting::SmartPtr<Net::Udp::SocketPtr> RecordingNetFactory::createUdpSocket(
    const Net::Address& local) {
    Core::Refcounting::SmartPtr<Net::Udp::SocketPtr> socket(new (std::nothrow)
                                                                RecordingUdpSocket(m_Sent));
    if (!socket.Raw() || !socket->Initialize() || !socket->Bind(local)) return nullptr;
    return socket;
}

}  // namespace Test
}  // namespace Ovra

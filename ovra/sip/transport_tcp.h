#pragma once

#include "ovra/sip/transport.h"

namespace Ovra {
namespace Sip {

// SIP over TCP or TLS connections on the SIP port. Completed with the
// TCP and TLS connections: for now it binds nothing, accepts every port and
// sends nothing, so the stack runs over UDP alone.
class TcpTransport : public Transport {
public:
    explicit TcpTransport(bool tls);
    ~TcpTransport() override;

    bool tryPort(TransportLayer* layer, unsigned short port) override;
    bool Initialize() override { return true; }
    bool startKeepalive(int interval, const Bytes& payload,
                        const Net::Address& destination) override;
    bool stopKeepalive() override;
    bool setReuseConnections(bool reuse) override;
    bool transmitRequest(SmartPtr<RequestPtr>& request, const Net::Address& destination) override;
    bool transmitResponse(SmartPtr<ResponsePtr>& response) override;
    Net::Address getLocalAddress(const Net::Address& remote) const override;
    Bytes getTypeString() const override;
    Net::Protocol::Type getType() const override;

private:
    bool m_Tls;
    bool m_Reuse;
};

}  // namespace Sip
}  // namespace Ovra

#include "ovra/sip/transport_tcp.h"

#include "ovra/core/log.h"
#include "ovra/sip/sipmes.h"

OVRA_LOG_SOURCE_CHANNEL("ovra/sip/transport_tcp", "SipLogger")

namespace Ovra {
namespace Sip {

TcpTransport::TcpTransport(bool tls) : m_Tls(tls), m_Reuse(true) {}

TcpTransport::~TcpTransport() = default;

bool TcpTransport::tryPort(TransportLayer* layer, unsigned short port) {
    m_Port = port;
    m_TransportLayer = layer;
    return layer != nullptr;
}

bool TcpTransport::startKeepalive(int interval, const Bytes& payload, const Net::Address&) {
    m_KeepaliveInterval = interval;
    m_KeepalivePayload = payload;
    return true;
}

bool TcpTransport::stopKeepalive() {
    m_KeepaliveInterval = 0;
    m_KeepalivePayload = Bytes();
    return true;
}

bool TcpTransport::setReuseConnections(bool reuse) {
    m_Reuse = reuse;
    return true;
}

bool TcpTransport::transmitRequest(SmartPtr<RequestPtr>& request, const Net::Address&) {
    if (request.isNull()) return false;
    OVRA_ERROR << "No " << getTypeString() << " connections yet: request not sent";
    return false;
}

bool TcpTransport::transmitResponse(SmartPtr<ResponsePtr>&) {
    OVRA_ERROR << "No " << getTypeString() << " connections yet: response not sent";
    return false;
}

Net::Address TcpTransport::getLocalAddress(const Net::Address&) const { return Net::Address(); }

Bytes TcpTransport::getTypeString() const { return Bytes(m_Tls ? "tls" : "tcp"); }

Net::Protocol::Type TcpTransport::getType() const {
    return m_Tls ? Net::Protocol::TLS : Net::Protocol::TCP;
}

}  // namespace Sip
}  // namespace Ovra

#include "ovra/sip/transport.h"

#include "ovra/core/assert.h"
#include "ovra/sip/sip_log.h"
#include "ovra/net/qt/factory.h"
#include "ovra/sip/sip_writer.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/transport_tcp.h"
#include "ovra/sip/transport_udp.h"

OVRA_LOG_SOURCE("ovra/sip/transport")

namespace Ovra {
namespace Sip {

using Core::Refcounting::SmartPtr;

Transport::~Transport() = default;

bool Transport::layerCanBind(TransportLayer* tl) {
    if (!tl) {
        OVRA_ASSERT(tl, "BUG");
        return false;
    }
    if (tl->NetFactory().isNull()) {
        OVRA_ASSERT(!tl->NetFactory().isNull(), "BUG");
        return false;
    }
    return true;
}

TransportLayer::TransportLayer()
    : m_Udp(nullptr), m_TcpOrTls(nullptr), m_DisableRport(false), m_Stack(nullptr) {}

TransportLayer::~TransportLayer() { deleteTransports(); }

void TransportLayer::deleteTransports() {
    delete m_Udp;
    m_Udp = nullptr;
    delete m_TcpOrTls;
    m_TcpOrTls = nullptr;
}

bool TransportLayer::Initialize(StackPtr* stack, SmartPtr<Net::FactoryPtr>& factory) {
    m_Stack = stack;
    m_NetFactory = factory;
    return m_Stack && !m_NetFactory.isNull();
}

bool TransportLayer::InitializeNetwork(unsigned short port, unsigned short count, bool tls) {
    OVRA_SIP_LOG(LevelInfo) << "Initializing network";
    OVRA_ASSERT(!m_Udp, "UDP transport already created!");
    OVRA_ASSERT(!m_TcpOrTls, "tcp/tls transport already created");
    deleteTransports();
    m_Udp = new UdpTransport;
    m_TcpOrTls = new TcpTransport(tls);

    bool found = false;
    unsigned short selected = port;
    for (unsigned int i = 0; i < count && !found; ++i) {
        selected = static_cast<unsigned short>(port + i);
        found = m_Udp->tryPort(this, selected) && m_TcpOrTls->tryPort(this, selected);
    }
    if (!found) {
        OVRA_ERROR << "Unable to find useful port";
        deleteTransports();
        return false;
    }
    OVRA_SIP_LOG(LevelInfo) << "Selected port " << selected << " as our SIP port UDP/TCP/TLS";
    if (!m_Udp->Initialize() || !m_TcpOrTls->Initialize()) {
        OVRA_ERROR << "Unable to initialize transports";
        deleteTransports();
        return false;
    }
    Events::Connect(m_Udp->requestReceived, this, &TransportLayer::recRequest);
    Events::Connect(m_Udp->responseReceived, this, &TransportLayer::recResponse);
    Events::Connect(m_TcpOrTls->requestReceived, this, &TransportLayer::recRequest);
    Events::Connect(m_TcpOrTls->responseReceived, this, &TransportLayer::recResponse);
    Events::Connect(m_TcpOrTls->socketFailed, this, &TransportLayer::socketError);
    return true;
}

namespace {

// Service routes go on every request that may start or use a dialog beside
// registration, except a re-INVITE and the requests bound to a transaction.
bool takesServiceRoutes(const RequestPtr& request) {
    const Bytes& method = request.getMethod();
    if (method == "REGISTER" || method == "BYE" || method == "CANCEL" || method == "ACK")
        return false;
    if (method == "INVITE" && !request.getTo().isNull() && !request.getTo()->Tag().isEmpty())
        return false;
    return true;
}

void addViaParams(Headers::ViaPtr& via, bool rport) {
    via.Params().Set(Bytes("alias"));
    if (rport) via.Params().Set(Bytes("rport"));
}

template <class Message>
void markContacts(Message& message, const Bytes& transport) {
    for (const SmartPtr<UriHeaderPtr>& contact : message.getContacts())
        if (!contact.isNull() && !contact->getUri().isNull())
            contact->getUri()->Params().Set(Bytes("transport"), transport, false);
}

}  // namespace

void TransportLayer::completeTopVia(RequestPtr& request) const {
    if (request.getVias().isEmpty()) {
        SmartPtr<Headers::ViaPtr> via(new Headers::ViaPtr);
        via->generateBranch();
        addViaParams(*via.Raw(), !m_DisableRport);
        request.AppendVia(via);
        return;
    }
    const SmartPtr<Headers::ViaPtr>& top = *request.getVias().begin();
    if (!top.isNull()) addViaParams(*top.Raw(), !m_DisableRport);
}

Transport* TransportLayer::streamTransportFor(Net::Protocol::Type protocol) const {
    if (!m_TcpOrTls || m_TcpOrTls->getType() != protocol) {
        OVRA_ASSERT(m_TcpOrTls, "no reliable transport, unable to transmit");
        OVRA_ERROR << "protocol does not match to transport: " << static_cast<int>(protocol);
        return nullptr;
    }
    return m_TcpOrTls;
}

bool TransportLayer::transmitRequest(SmartPtr<RequestPtr>& request,
                                     const Net::Address& destination, bool& reliable) {
    reliable = false;
    if (!m_Stack) {
        OVRA_ERROR << "Sending SIP request but stack not set";
        return false;
    }
    if (request.isNull()) return false;
    RequestPtr& r = *request.Raw();

    if (!r.getFrom().isNull() && r.getFrom()->Tag().isEmpty()) r.getFrom()->generateTag();

    if (takesServiceRoutes(r) && r.getRoutes().isEmpty()) r.setRoutes(m_Stack->m_ServiceRoutes);

    if (!r.getRoutes().isEmpty()) {
        auto first = r.getRoutes().begin();
        const SmartPtr<UriHeaderPtr> route = *first;
        if (!route.isNull() && !route->getUri().isNull() &&
            !route->getUri()->Params().containsKey(Bytes("lr"))) {
            OVRA_SIP_LOG(LevelInfo) << "First proxy uses strict routing";
            r.setRequestUri(route->getUri());
            first.Remove();
        }
    }

    completeTopVia(r);
    const Net::Protocol::Type protocol = (*r.getVias().begin())->Protocol();

    Transport* chosen = nullptr;
    switch (protocol) {
    case Net::Protocol::Undecided: {
        OVRA_ASSERT(m_Udp && m_TcpOrTls, "no transports");
        // Measured before the transport adds its sent-by.
        const unsigned long length = Writer(request).write(false).Length();
        const unsigned int threshold = m_Stack->m_ServerSettings.getUdpSizeLimit();
        OVRA_TRACE << "Prefix: " << (r.getUri().isNull() ? Bytes() : r.getUri()->Prefix())
                   << " Tcp threshold: " << threshold;
        if (m_TcpOrTls &&
            (m_TcpOrTls->getType() == Net::Protocol::TLS || length > threshold))
            chosen = m_TcpOrTls;
        else
            chosen = m_Udp;
        break;
    }
    case Net::Protocol::UDP:
        OVRA_ASSERT(m_Udp, "no udp transport, unable to transmit");
        chosen = m_Udp;
        break;
    case Net::Protocol::TCP:
    case Net::Protocol::TLS:
        chosen = streamTransportFor(protocol);
        break;
    }
    if (!chosen) return false;
    if (chosen == m_TcpOrTls) {
        markContacts(r, m_TcpOrTls->getTypeString());
        reliable = true;
    }
    return chosen->transmitRequest(request, destination);
}

bool TransportLayer::transmitRequest(SmartPtr<RequestPtr>& request,
                                     const Net::Address& destination) {
    bool reliable = false;
    return transmitRequest(request, destination, reliable);
}

bool TransportLayer::transmitResponse(SmartPtr<ResponsePtr>& response) { return sendResponse(response, nullptr); }

bool TransportLayer::transmitResponse(SmartPtr<ResponsePtr>& response, SentDatagram& sent) {
    return sendResponse(response, &sent);
}

bool TransportLayer::sendResponse(SmartPtr<ResponsePtr>& response, SentDatagram* sent) {
    if (response.isNull()) return false;
    ResponsePtr& r = *response.Raw();
    // The To is the request's own object, so the request, every later
    // response and each retransmission carry this tag too.
    if (!r.getTo().isNull() && r.getTo()->Tag().isEmpty()) r.getTo()->generateTag();
    if (r.getVias().Count() == 0) {
        OVRA_ASSERT(r.getVias().Count() > 0, "No vias");
        return false;
    }
    const Net::Protocol::Type protocol = (*r.getVias().begin())->Protocol();
    switch (protocol) {
    case Net::Protocol::Undecided:
        OVRA_ERROR << "Protocol undecided in response";
        return false;
    case Net::Protocol::UDP:
        if (!m_Udp) return false;
        return sent ? m_Udp->transmitResponse(response, *sent) : m_Udp->transmitResponse(response);
    case Net::Protocol::TCP:
    case Net::Protocol::TLS: {
        Transport* stream = streamTransportFor(protocol);
        if (!stream) return false;
        markContacts(r, stream->getTypeString());
        return stream->transmitResponse(response);
    }
    }
    return false;
}

bool TransportLayer::sentDatagramOf(const SmartPtr<ResponsePtr>& response,
                                    SentDatagram& sent) const {
    if (!m_Udp || response.isNull() || response->getVias().isEmpty() ||
        (*response->getVias().begin())->Protocol() != Net::Protocol::UDP)
        return false;
    const Writer writer(response);
    // Kept for timer J: a block of the datagram's own length, not the
    // writer's room to grow.
    const Bytes wire = writer.write(false);
    sent.wire = Bytes::Copy(wire.Ptr(), static_cast<int>(wire.Length()));
    if (sipLogGate.allows(Core::Logging::LevelInfo)) sent.logForm = writer.write(true);
    sent.destination = UdpTransport::responseDestination(*response.Raw());
    return !sent.wire.isEmpty();
}

bool TransportLayer::retransmitDatagram(const SentDatagram& sent) {
    return m_Udp && m_Udp->transmitDatagram(sent);
}

Net::Address TransportLayer::listeningAddress(const Net::Address& remote) const {
    Net::Address local;
    if (m_TcpOrTls && m_TcpOrTls->IsRegistrationSent())
        local = m_TcpOrTls->getLocalAddress(remote);
    else if (m_Udp && m_Udp->IsRegistrationSent())
        local = m_Udp->getLocalAddress(remote);
    else if (!m_NetFactory.isNull())
        local = m_NetFactory->determineLocalIP(remote);
    if (!local.IP().isEmpty() && m_Udp) local.setPort(m_Udp->getPort());
    OVRA_SIP_LOG(LevelInfo) << "local: " << local.IP() << ":" << local.getPort()
                            << " remote: " << remote.IP() << ":" << remote.getPort();
    return local;
}

void TransportLayer::setDisableRport(bool disable) {
    OVRA_TRACE << "rport in Request Via " << (disable ? "disabled" : "enabled");
    m_DisableRport = disable;
}

void TransportLayer::setReuseTCPConnections(bool reuse) {
    if (m_TcpOrTls && m_TcpOrTls->getType() == Net::Protocol::TCP)
        m_TcpOrTls->setReuseConnections(reuse);
}

void TransportLayer::startTCPKeepalive(int interval, const Bytes& payload) {
    if (m_TcpOrTls && m_TcpOrTls->getType() == Net::Protocol::TCP)
        m_TcpOrTls->startKeepalive(interval, payload, Net::Address());
}

void TransportLayer::startUDPKeepalive(int interval, const Bytes& payload,
                                       const Net::Address& destination) {
    if (m_Udp) m_Udp->startKeepalive(interval, payload, destination);
}

void TransportLayer::stopTCPKeepalive() {
    if (m_TcpOrTls && m_TcpOrTls->getType() == Net::Protocol::TCP) m_TcpOrTls->stopKeepalive();
}

void TransportLayer::stopUDPKeepalive() {
    if (m_Udp) m_Udp->stopKeepalive();
}

void TransportLayer::recRequest(SmartPtr<RequestPtr> request) {
    if (m_Released) return;
    OVRA_SIP_LOG(LevelInfo) << "New request received.";
    ++m_Delivering;
    requestReceived(request, Events::CallDirect);
    --m_Delivering;
}

void TransportLayer::recResponse(SmartPtr<ResponsePtr> response) {
    if (m_Released) return;
    ++m_Delivering;
    responseReceived(response, Events::CallDirect);
    --m_Delivering;
}

void TransportLayer::Release(TransportLayer* layer) {
    if (!layer || layer->m_Released) return;
    if (!layer->m_Delivering) {
        delete layer;
        return;
    }
    // The transport whose callback runs returns into itself: it goes on a
    // later turn of the loop, with nothing more handed up meanwhile.
    layer->m_Released = true;
    layer->m_Stack = nullptr;
    layer->stopTCPKeepalive();
    layer->stopUDPKeepalive();
    Events::Connect(layer->m_ReleaseLater, layer, &TransportLayer::cbReleased);
    layer->m_ReleaseLater(Events::CallQueued);
}

void TransportLayer::cbReleased() { delete this; }

void TransportLayer::socketError(int code, Transport* transport) {
    if (m_Released) return;
    const bool stream = transport && transport == m_TcpOrTls;
    OVRA_INFO << "error (" << code << ") on our transport: " << (stream ? "true" : "false");
    if (stream) transportError(code, Events::CallDirect);
}

}  // namespace Sip
}  // namespace Ovra

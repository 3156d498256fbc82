#include "ovra/sip/transport_udp.h"

#include <utility>

#include "ovra/core/assert.h"
#include "ovra/sip/received_checks.h"
#include "ovra/sip/sip_log.h"
#include "ovra/net/qt/factory.h"
#include "ovra/net/qt/udp_socket.h"
#include "ovra/sip/sip_writer.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"

OVRA_LOG_SOURCE("ovra/sip/transport_udp")

namespace Ovra {
namespace Sip {

using Core::Refcounting::SmartPtr;

namespace {

// Shorter datagrams (a CRLF answer to a keep-alive, say) are no message.
constexpr unsigned long kMinimumDatagram = 10;
constexpr unsigned short kDefaultSipPort = 5060;

}  // namespace

UdpTransport::KeepAlivePtr::KeepAlivePtr(const Net::Address& destination, unsigned int interval,
                                         const Bytes& payload)
    : m_Destination(destination), m_Timeout(interval * 1000u), m_Payload(payload) {
    Events::Connect(m_Timer.TimeoutSignal(), this, &KeepAlivePtr::cbTimeout);
}

UdpTransport::KeepAlivePtr::~KeepAlivePtr() = default;

bool UdpTransport::KeepAlivePtr::Start() {
    m_Timer.Stop(true);
    m_Timer.SetTimeout(m_Timeout);
    return m_Timer.Start();
}

bool UdpTransport::KeepAlivePtr::Stop() {
    m_Timer.Stop(true);
    return true;
}

void UdpTransport::KeepAlivePtr::cbTimeout() {
    keepAliveDue(SmartPtr<KeepAlivePtr>(this), Events::CallQueued);
}

UdpTransport::UdpTransport() : m_Parser(false) {}

UdpTransport::~UdpTransport() { stopKeepalive(); }

bool UdpTransport::tryPort(TransportLayer* layer, unsigned short port) {
    if (!layerCanBind(layer)) return false;
    TransportLayer* tl = layer;
    if (!tl->getStack()) return false;
    Net::Address local = tl->getStack()->listeningAddress();
    local.setPort(port);
    m_Port = port;
    m_TransportLayer = layer;
    m_Socket = tl->NetFactory()->createUdpSocket(local);
    if (m_Socket.isNull()) {
        m_TransportLayer = nullptr;
        return false;
    }
    return true;
}

bool UdpTransport::Initialize() {
    if (m_Socket.isNull()) {
        OVRA_ASSERT(!m_Socket.isNull(), "no socket!");
        return true;
    }
    Events::Connect(m_Socket->sigPacketReceived, this, &UdpTransport::PacketReceived);
    Events::Connect(m_Parser.requestParsed, this, &UdpTransport::recRequest);
    Events::Connect(m_Parser.responseParsed, this, &UdpTransport::recResponse);
    Events::Connect(m_Parser.requestNotValid, this, &UdpTransport::illegalRequest);
    Events::Connect(m_Parser.responseNotValid, this, &UdpTransport::illegalResponse);
    m_Socket->enableReading(true);
    return true;
}

Net::Address UdpTransport::getLocalAddress(const Net::Address&) const {
    return m_Socket.isNull() ? Net::Address() : m_Socket->localAddress();
}

void UdpTransport::PacketReceived(SmartPtr<Net::Udp::SocketPtr>, Net::Address source, Bytes data) {
    m_CurrentSource = source;
    if (data.Length() < kMinimumDatagram) return;
    if (!m_Parser.ConsumeDatagram(data)) {
        OVRA_ERROR << "Parser could not handle this:";
        OVRA_INFO << Writer::filter(data);
    }
    m_Parser.Reset();
    resetKeepalive(source);
}

void UdpTransport::recRequest(SmartPtr<RequestPtr> request) {
    if (request.isNull() || request->getVias().isEmpty()) {
        OVRA_ERROR << "There should be at least 1 Via in a request";
        return;
    }
    OVRA_SIP_LOG(LevelInfo) << "Received request\n" << Writer(request);
    Headers::ViaPtr& via = *request->getVias().begin()->Raw();
    if (via.Protocol() == Net::Protocol::UDP) {
        // Always the real source, whatever the request asked for.
        stampSource(via, m_CurrentSource);
        requestReceived(request, Events::CallDirect);
        return;
    }
    OVRA_ERROR << "Protocol mismatch, received over Udp, Via says otherwise";
    Bytes error("Received over UDP from ");
    error << m_CurrentSource.IP() << ':' << m_CurrentSource.getPort() << " but Via says TCP";
    transmitItem(Writer(viaMismatchAnswer(request, error)), m_CurrentSource);
}

void UdpTransport::recResponse(SmartPtr<ResponsePtr> response) {
    if (response.isNull() || !hasExactlyOneVia(*response.Raw(), ".")) return;
    OVRA_SIP_LOG(LevelInfo) << "Received response\n" << Writer(response);
    responseReceived(response, Events::CallDirect);
}

// Answered here, before any transaction sees it.
void UdpTransport::illegalRequest(SmartPtr<RequestPtr> request, Bytes text) {
    OVRA_SIP_LOG(LevelInfo) << "Illegal request: " << Writer::filter(text);
    refuse(request, text);
}

// Dropped: no transaction may act on a response it cannot trust.
void UdpTransport::illegalResponse(SmartPtr<ResponsePtr>, Bytes text) {
    OVRA_SIP_LOG(LevelInfo) << "Illegal response: " << Writer::filter(text);
}

void UdpTransport::refuse(const SmartPtr<RequestPtr>& request, const Bytes& note) {
    SmartPtr<ResponsePtr> answer = refusal(request, note);
    if (!answer.isNull()) transmitItem(Writer(answer), m_CurrentSource);
}

bool UdpTransport::transmitRequest(SmartPtr<RequestPtr>& request,
                                   const Net::Address& destination) {
    if (request.isNull()) return false;
    if (request->getMethod() == "REGISTER") m_RegistrationSent = true;
    if (request->getVias().isEmpty()) return false;
    Headers::ViaPtr& via = *request->getVias().begin()->Raw();
    via.setProtocol(Net::Protocol::UDP);
    via.getUri()->setDomain(getLocalAddress(destination));
    via.getUri()->setPort(m_Port);
    return transmitItem(Writer(request), destination);
}

Net::Address UdpTransport::responseDestination(const ResponsePtr& response) {
    if (response.getVias().isEmpty()) return Net::Address();
    const ParamList& params = (*response.getVias().begin())->Params();
    bool numeric = false;
    const long long port = params.Get(Bytes("rport")).Value().toNumber(0, 10, &numeric);
    const bool usable = numeric && port > 0 && port <= 65535;
    return Net::Address(params.Get(Bytes("received")).Value(),
                        usable ? static_cast<unsigned short>(port) : kDefaultSipPort);
}

bool UdpTransport::transmitResponse(SmartPtr<ResponsePtr>& response) {
    if (response.isNull() || response->getVias().isEmpty()) return false;
    return transmitItem(Writer(response), responseDestination(*response.Raw()));
}

bool UdpTransport::transmitResponse(SmartPtr<ResponsePtr>& response, SentDatagram& sent) {
    if (response.isNull() || response->getVias().isEmpty()) return false;
    const Writer writer(response);
    SentDatagram out{Bytes(), Bytes(), responseDestination(*response.Raw())};
    if (!sendWritten(writer, out.destination, out.wire)) return false;
    if (sipLogGate.allows(Core::Logging::LevelInfo)) out.logForm = writer.write(true);
    sent = std::move(out);
    return true;
}

bool UdpTransport::transmitItem(const Writer& writer, const Net::Address& destination) {
    Bytes wire;
    return sendWritten(writer, destination, wire);
}

bool UdpTransport::sendWritten(const Writer& writer, const Net::Address& destination, Bytes& wire) {
    if (!m_TransportLayer || m_Socket.isNull()) return false;
    OVRA_SIP_LOG(LevelInfo) << "Writing " << writer;
    wire = writer.write(false);
    return sendDatagram(destination, wire);
}

bool UdpTransport::transmitDatagram(const SentDatagram& sent) {
    if (!m_TransportLayer || m_Socket.isNull()) return false;
    // Logging switched on after the first send: the received-text filter
    // masks what the log form would.
    OVRA_SIP_LOG(LevelInfo) << "Writing "
                            << (sent.logForm.isEmpty() ? Writer::filter(sent.wire) : sent.logForm);
    return sendDatagram(sent.destination, sent.wire);
}

bool UdpTransport::sendDatagram(const Net::Address& destination, const Bytes& wire) {
    if (!m_Socket->Send(destination, wire)) return false;
    resetKeepalive(destination);
    return true;
}

bool UdpTransport::startKeepalive(int interval, const Bytes& payload,
                                  const Net::Address& destination) {
    SmartPtr<KeepAlivePtr> entry(
        new KeepAlivePtr(destination, static_cast<unsigned int>(interval), payload));
    Events::Connect(entry->keepAliveDue, this, &UdpTransport::cbSendKeepAlive);
    m_KeepAlives.Append(entry);
    resetKeepalive(destination);
    return true;
}

bool UdpTransport::stopKeepalive() {
    for (const SmartPtr<KeepAlivePtr>& entry : m_KeepAlives) {
        entry->Stop();
        Events::Disconnect(entry->keepAliveDue, this, &UdpTransport::cbSendKeepAlive);
    }
    m_KeepAlives.Clear();
    return true;
}

void UdpTransport::resetKeepalive(const Net::Address& address) {
    for (const SmartPtr<KeepAlivePtr>& entry : m_KeepAlives) {
        if (entry->Address() == address) {
            entry->Start();
            return;
        }
    }
}

void UdpTransport::cbSendKeepAlive(SmartPtr<KeepAlivePtr> entry) {
    // A timeout queued before stopKeepalive must not send after it.
    if (entry.isNull() || !m_KeepAlives.Contains(entry)) return;
    if (m_Socket.isNull()) {
        OVRA_ASSERT(!m_Socket.isNull(), "no socket!");
    } else {
        m_Socket->Send(entry->Address(), entry->Payload());
    }
    resetKeepalive(entry->Address());
}

}  // namespace Sip
}  // namespace Ovra

#include "ovra/sip/transport_tcp.h"

#include "ovra/core/assert.h"
#include "ovra/net/qt/factory.h"
#include "ovra/net/qt/tcp_listener.h"
#include "ovra/net/qt/tcp_socket.h"
#include "ovra/sip/received_checks.h"
#include "ovra/sip/sip_log.h"
#include "ovra/sip/sip_writer.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"

OVRA_LOG_SOURCE("ovra/sip/transport_tcp")

namespace Ovra {
namespace Sip {

using Core::Refcounting::SmartPtr;

namespace {

constexpr unsigned int kDefaultSipPort = 5060;

// "rport" or the sent-by port as a port number; fallback when it is none.
unsigned int portOf(const Bytes& text, unsigned int fallback) {
    bool numeric = false;
    const long long port = text.toNumber(0, 10, &numeric);
    return numeric && port > 0 && port <= 65535 ? static_cast<unsigned int>(port) : fallback;
}

}  // namespace

// ---- connection -----------------------------------------------------------

TcpConnectionPtr::TcpConnectionPtr(unsigned int keepaliveSeconds, const Bytes& keepalivePayload)
    : m_Parser(false),
      m_Queue(nullptr),
      m_IdleTimeout(kDefaultIdleTimeoutMs),
      m_Connected(false),
      m_Tls(false),
      m_KeepaliveInterval(keepaliveSeconds * 1000u),
      m_KeepalivePayload(keepalivePayload) {
    Events::Connect(m_Parser.requestParsed, this, &TcpConnectionPtr::recRequest);
    Events::Connect(m_Parser.responseParsed, this, &TcpConnectionPtr::recResponse);
    Events::Connect(m_Parser.requestNotValid, this, &TcpConnectionPtr::illegalRequest);
    Events::Connect(m_Parser.responseNotValid, this, &TcpConnectionPtr::illegalResponse);
    Events::Connect(m_IdleTimer.TimeoutSignal(), this, &TcpConnectionPtr::cbIdleTimeout);
    Events::Connect(m_KeepaliveTimer.TimeoutSignal(), this, &TcpConnectionPtr::cbKeepaliveTimeout);
}

TcpConnectionPtr::~TcpConnectionPtr() {
    OVRA_SIP_LOG(LevelInfo) << "TCP connection closing...";
    while (m_Queue) {
        TransmissionQueue* next = m_Queue->m_Next;
        delete m_Queue;
        m_Queue = next;
    }
}

void TcpConnectionPtr::connectSocketSignals(bool outgoing) {
    Net::Tcp::SocketPtr& s = *m_Socket.Raw();
    if (outgoing) {
        Events::Connect(s.sigConnected, this, &TcpConnectionPtr::Connected);
        Events::Connect(s.sigConnectFailed, this, &TcpConnectionPtr::ConnectFailed);
    }
    Events::Connect(s.sigDataReceived, this, &TcpConnectionPtr::DataReceived);
    Events::Connect(s.sigDisconnected, this, &TcpConnectionPtr::Disconnected);
    Events::Connect(s.sigError, this, &TcpConnectionPtr::Error);
}

bool TcpConnectionPtr::Initialize(const SmartPtr<Net::Tcp::SocketPtr>& socket) {
    if (socket.isNull()) {
        OVRA_ASSERT(!socket.isNull(), "no socket!");
        return false;
    }
    m_Socket = socket;
    const Net::Address remote = m_Socket->remoteAddress();
    OVRA_SIP_LOG(LevelInfo) << "Connection from " << remote.IP() << ":" << remote.getPort();
    connectSocketSignals(false);
    // Delivers at once what the socket holds already.
    m_Socket->enableReading(true);
    touch();
    m_Connected = true;
    return true;
}

bool TcpConnectionPtr::Initialize(const Net::Address& address,
                                  const SmartPtr<Net::FactoryPtr>& factory, bool tls,
                                  bool ignoreSslErrors, const Bytes& alternativePeerName) {
    m_Tls = tls;
    if (factory.isNull()) return false;
    if (tls)
        m_Socket = factory->createTlsSocket().Raw();
    else
        m_Socket = factory->createTcpSocket();
    if (m_Socket.isNull()) return false;
    m_Socket->setIgnoreSslErrors(ignoreSslErrors);
    m_Socket->setAlternativePeerName(alternativePeerName);
    connectSocketSignals(true);
    return m_Socket->Connect(address);
}

bool TcpConnectionPtr::transmitRequest(SmartPtr<RequestPtr>& request) {
    return transmitMessage(SmartPtr<MessagePtr>(request.Raw()));
}

bool TcpConnectionPtr::transmitResponse(SmartPtr<ResponsePtr>& response) {
    return transmitMessage(SmartPtr<MessagePtr>(response.Raw()));
}

bool TcpConnectionPtr::transmitMessage(SmartPtr<MessagePtr> message) {
    if (message.isNull()) return false;
    auto* entry = new TransmissionQueue;
    if (message->isResponse())
        entry->m_Response = static_cast<ResponsePtr*>(message.Raw());
    else
        entry->m_Request = static_cast<RequestPtr*>(message.Raw());
    const MessagePtr* r = message.Raw();
    OVRA_ASSERT(r->getVias().Count() > 0, "Via error!");
    if (m_Queue) {
        TransmissionQueue* tail = m_Queue;
        while (tail->m_Next) tail = tail->m_Next;
        tail->m_Next = entry;
        return true;
    }
    m_Queue = entry;
    if (m_Connected) handleNext();
    return true;
}

bool TcpConnectionPtr::handleNext() {
    if (m_Socket.isNull()) OVRA_ASSERT(!m_Socket.isNull(), "No socket");
    if (!m_Queue || m_Socket.isNull()) return false;
    bool sent = false;
    while (m_Queue) {
        TransmissionQueue* entry = m_Queue;
        if (!entry->m_Request.isNull()) {
            RequestPtr* r = entry->m_Request.Raw();
            OVRA_ASSERT(r->getVias().Count() > 0, "Via error!");
            if (r->getVias().Count() > 0) {
                // The sent-by names this connection's own end, not the SIP port.
                const Net::Address local = m_Socket->localAddress();
                UriPtr& sentBy = *(*r->getVias().begin())->getUri().Raw();
                sentBy.setDomain(local);
                sentBy.setPort(local.getPort());
            }
        }
        const Writer writer(entry);
        OVRA_SIP_LOG(LevelInfo) << "Writing " << (entry->m_Response.isNull() ? "request" : "response")
                                << ":\n" << writer;
        sent = m_Socket->Send(writer.write(false));
        if (sent) touch();
        m_Queue = entry->m_Next;
        delete entry;
    }
    return sent;
}

void TcpConnectionPtr::Connected(SmartPtr<Net::Tcp::SocketPtr>) {
    OVRA_SIP_LOG(LevelInfo) << "Connected";
    m_Connected = true;
    m_Socket->enableReading(true);
    touch();
    if (m_Queue) handleNext();
}

void TcpConnectionPtr::askCleanup() {
    cleanupNeeded(SmartPtr<TcpConnectionPtr>(this), Events::CallQueued);
}

void TcpConnectionPtr::ConnectFailed(SmartPtr<Net::Tcp::SocketPtr>) {
    OVRA_SIP_LOG(LevelInfo) << "Connect failed";
    askCleanup();
}

void TcpConnectionPtr::Disconnected(SmartPtr<Net::Tcp::SocketPtr>) {
    OVRA_SIP_LOG(LevelInfo) << "Socket closed";
    askCleanup();
}

void TcpConnectionPtr::Error(SmartPtr<Net::Tcp::SocketPtr> socket, int code) {
    if (socket.Raw() == m_Socket.Raw()) errorReported(code, Events::CallDirect);
}

void TcpConnectionPtr::DataReceived(SmartPtr<Net::Tcp::SocketPtr>, Bytes data) {
    OVRA_TRACE << "Received " << Writer::filter(data);
    // Held: a handler above may have the owner drop this connection.
    const SmartPtr<TcpConnectionPtr> self(this);
    if (m_Parser.Consume(data)) {
        touch();
        return;
    }
    OVRA_ERROR << "Parser could not handle message:";
    OVRA_INFO << Writer::filter(data);
    if (!m_Socket.isNull()) m_Socket->Close();
    askCleanup();
}

void TcpConnectionPtr::recRequest(SmartPtr<RequestPtr> request) {
    if (request.isNull() || request->getVias().isEmpty()) {
        OVRA_ERROR << "There should be at least 1 Via in a request";
        return;
    }
    OVRA_SIP_LOG(LevelInfo) << "Received request\n" << Writer(request);
    Headers::ViaPtr& via = *request->getVias().begin()->Raw();
    const Net::Protocol::Type expected = m_Tls ? Net::Protocol::TLS : Net::Protocol::TCP;
    const Net::Address remote = getRemoteAddress();
    if (via.Protocol() == expected) {
        stampSource(via, remote);
        requestReceived(request, Events::CallDirect);
        return;
    }
    OVRA_ERROR << "Protocol mismatch Via says otherwise";
    Bytes error("Received over TCP from ");
    error << remote.IP() << ':' << remote.getPort() << " but Via says UDP";
    SmartPtr<ResponsePtr> response = viaMismatchAnswer(request, error);
    transmitResponse(response);
}

// Answered here, before any transaction sees it.
void TcpConnectionPtr::illegalRequest(SmartPtr<RequestPtr> request, Bytes note) {
    OVRA_SIP_LOG(LevelInfo) << "Illegal request: " << note;
    SmartPtr<ResponsePtr> refused = refusal(request, note);
    if (!refused.isNull()) transmitResponse(refused);
}

void TcpConnectionPtr::illegalResponse(SmartPtr<ResponsePtr>, Bytes note) {
    OVRA_SIP_LOG(LevelInfo) << "Illegal response: " << note;
}

void TcpConnectionPtr::recResponse(SmartPtr<ResponsePtr> response) {
    if (response.isNull() || !hasExactlyOneVia(*response.Raw(), "")) return;
    OVRA_SIP_LOG(LevelInfo) << "Received response\n" << Writer(response);
    responseReceived(SmartPtr<TcpConnectionPtr>(this), response, Events::CallDirect);
}

void TcpConnectionPtr::cbIdleTimeout() {
    OVRA_SIP_LOG(LevelInfo) << "Closing idle TCP connection";
    askCleanup();
}

void TcpConnectionPtr::cbKeepaliveTimeout() {
    if (m_Socket.isNull()) {
        OVRA_ASSERT(!m_Socket.isNull(), "no socket");
        return;
    }
    m_Socket->Send(m_KeepalivePayload);
    touch();
}

void TcpConnectionPtr::Disconnect() {
    if (m_Socket.isNull()) return;
    m_Socket->Close();
    askCleanup();
}

bool TcpConnectionPtr::Match(const Net::Address& address) const {
    if (m_Socket.isNull()) {
        OVRA_ASSERT(!m_Socket.isNull(), "No socket");
        return false;
    }
    const Net::Address remote = m_Socket->remoteAddress();
    if (remote.IP() == address.IP()) return true;
    return remote.getHost() == address.getHost();
}

bool TcpConnectionPtr::Match(const Bytes& ip, unsigned int port) const {
    if (m_Socket.isNull()) {
        OVRA_ASSERT(!m_Socket.isNull(), "No socket");
        return false;
    }
    const Net::Address remote = m_Socket->remoteAddress();
    OVRA_TRACE << remote.IP() << " - " << ip;
    OVRA_TRACE << remote.getPort() << " - " << port;
    return !remote.IP().isEmpty() && remote.IP() == ip && remote.getPort() == port;
}

Net::Address TcpConnectionPtr::getLocalAddress() const {
    if (m_Socket.isNull()) {
        OVRA_ASSERT(!m_Socket.isNull(), "no socket!");
        return Net::Address();
    }
    return m_Socket->localAddress();
}

Net::Address TcpConnectionPtr::getRemoteAddress() const {
    if (m_Socket.isNull()) {
        OVRA_ASSERT(!m_Socket.isNull(), "no socket!");
        return Net::Address();
    }
    return m_Socket->remoteAddress();
}

void TcpConnectionPtr::restart(Events::Timer& timer, unsigned int ms) {
    timer.Stop(true);
    timer.SetTimeout(ms);
    timer.Start();
}

void TcpConnectionPtr::touch() {
    restart(m_IdleTimer, m_IdleTimeout);
    if (m_KeepaliveInterval != 0) restart(m_KeepaliveTimer, m_KeepaliveInterval);
}

void TcpConnectionPtr::setIdleTimeout(unsigned int milliseconds) {
    m_IdleTimeout = milliseconds;
    touch();
}

void TcpConnectionPtr::stopKeepalive() {
    m_KeepaliveTimer.Stop(true);
    m_KeepaliveInterval = 0;
}

// ---- transport ------------------------------------------------------------

TcpTransport::TcpTransport(bool tls) : m_ReuseConnections(true), m_Tls(tls) {}

TcpTransport::~TcpTransport() = default;

bool TcpTransport::tryPort(TransportLayer* layer, unsigned short port) {
    if (!layerCanBind(layer)) return false;
    TransportLayer* tl = layer;
    m_TransportLayer = layer;
    m_Port = port;
    const bool v6 = tl->getStack() && tl->getStack()->listeningAddress().Type() == 1;
    // The any-address of the stack's family; "::" is the IPv6 one.
    m_Listener = tl->NetFactory()->createTcpListener(
        Net::Address(Bytes(v6 ? "::" : "0.0.0.0"), port));
    if (m_Listener.isNull()) {
        m_TransportLayer = nullptr;
        return false;
    }
    return true;
}

bool TcpTransport::Initialize() {
    if (!m_Listener.isNull())
        Events::Connect(m_Listener->sigNewConnection, this, &TcpTransport::incomingConnection);
    return true;
}

void TcpTransport::incomingConnection(SmartPtr<Net::Tcp::ListenerPtr>,
                                      SmartPtr<Net::Tcp::SocketPtr> socket) {
    OVRA_SIP_LOG(LevelInfo) << "Incoming TCP connection";
    SmartPtr<TcpConnectionPtr> connection(new TcpConnectionPtr(0, Bytes()));
    Events::Connect(connection->requestReceived, this, &TcpTransport::recRequest);
    Events::Connect(connection->responseReceived, this, &TcpTransport::recResponse);
    Events::Connect(connection->cleanupNeeded, this, &TcpTransport::cbConnectionCleanup);
    connection->Initialize(socket);
    connection->setIdleTimeout(kAcceptedIdleMs);
    m_Connections.Append(connection);
}

SmartPtr<TcpConnectionPtr> TcpTransport::findConnection(const Bytes& ip, unsigned int port) const {
    for (const SmartPtr<TcpConnectionPtr>& c : m_Connections)
        if (c->Match(ip, port)) return c;
    return SmartPtr<TcpConnectionPtr>();
}

SmartPtr<TcpConnectionPtr> TcpTransport::openConnection(const Net::Address& destination,
                                                        unsigned int idleMs) {
    const ServerSettings& settings = m_TransportLayer->getStack()->m_ServerSettings;
    SmartPtr<TcpConnectionPtr> connection(new TcpConnectionPtr(
        static_cast<unsigned int>(m_KeepaliveInterval > 0 ? m_KeepaliveInterval : 0),
        m_KeepalivePayload));
    // A TLS server may show a certificate for the SIP domain instead of the
    // address we reach it at.
    if (!connection->Initialize(destination, m_TransportLayer->NetFactory(), m_Tls,
                                settings.ignoreSslErrors(), settings.getSipDomain()))
        return SmartPtr<TcpConnectionPtr>();
    Events::Connect(connection->requestReceived, this, &TcpTransport::recRequest);
    Events::Connect(connection->responseReceived, this, &TcpTransport::recResponse);
    Events::Connect(connection->cleanupNeeded, this, &TcpTransport::cbConnectionCleanup);
    Events::Connect(connection->errorReported, this, &TcpTransport::cbError);
    connection->setIdleTimeout(idleMs);
    m_Connections.Append(connection);
    return connection;
}

bool TcpTransport::transmitRequest(SmartPtr<RequestPtr>& request, const Net::Address& destination) {
    if (!m_TransportLayer) {
        OVRA_ASSERT(m_TransportLayer, "BUG");
        return false;
    }
    if (request.isNull() || request->getVias().isEmpty()) return false;
    (*request->getVias().begin())->setProtocol(m_Tls ? Net::Protocol::TLS : Net::Protocol::TCP);
    SmartPtr<TcpConnectionPtr> connection;
    if (m_ReuseConnections) connection = findConnection(destination.IP(), destination.getPort());
    if (connection.isNull())
        connection = openConnection(destination, m_ReuseConnections ? kReusedIdleMs : kSingleUseIdleMs);
    if (connection.isNull()) return false;
    if (request->getMethod() == "REGISTER") m_RegistrationSent = true;
    return connection->transmitRequest(request);
}

bool TcpTransport::transmitResponse(SmartPtr<ResponsePtr>& response) {
    if (!m_TransportLayer) {
        OVRA_ASSERT(m_TransportLayer, "BUG");
        return false;
    }
    if (response.isNull() || response->getVias().isEmpty()) return false;
    const Headers::ViaPtr& via = *response->getVias().begin()->Raw();
    const Bytes received = via.Params().Get(Bytes("received")).Value();
    SmartPtr<TcpConnectionPtr> connection =
        findConnection(received, portOf(via.Params().Get(Bytes("rport")).Value(), kDefaultSipPort));
    const int sentByPort = via.getUri().isNull() ? -1 : via.getUri()->Port();
    const unsigned int port = sentByPort > 0 ? static_cast<unsigned int>(sentByPort) : kDefaultSipPort;
    if (connection.isNull()) connection = findConnection(received, port);
    if (connection.isNull()) {
        OVRA_ERROR << "Socket does not exist anymore for reply, trying to open new";
        connection = openConnection(Net::Address(received, static_cast<unsigned short>(port)),
                                    kReusedIdleMs);
        if (connection.isNull()) {
            OVRA_ERROR << "Could not initialize new TCP socket";
            return false;
        }
    }
    return connection->transmitResponse(response);
}

void TcpTransport::recRequest(SmartPtr<RequestPtr> request) {
    requestReceived(request, Events::CallDirect);
}

void TcpTransport::recResponse(SmartPtr<TcpConnectionPtr> connection,
                               SmartPtr<ResponsePtr> response) {
    responseReceived(response, Events::CallDirect);
    // Without reuse a connection ends with the first response on it.
    if (!m_ReuseConnections && !connection.isNull()) connection->Disconnect();
}

void TcpTransport::cbConnectionCleanup(SmartPtr<TcpConnectionPtr> connection) {
    OVRA_SIP_LOG(LevelInfo) << "Removing TCP socket!";
    m_Connections.Remove(connection);
}

void TcpTransport::cbError(int code) { socketFailed(code, this, Events::CallDirect); }

bool TcpTransport::startKeepalive(int interval, const Bytes& payload, const Net::Address&) {
    m_KeepaliveInterval = interval;
    m_KeepalivePayload = payload;
    return true;
}

bool TcpTransport::stopKeepalive() {
    m_KeepaliveInterval = 0;
    m_KeepalivePayload = Bytes();
    for (const SmartPtr<TcpConnectionPtr>& c : m_Connections) c->stopKeepalive();
    return true;
}

bool TcpTransport::setReuseConnections(bool reuse) {
    m_ReuseConnections = reuse;
    return true;
}

Net::Address TcpTransport::getLocalAddress(const Net::Address& remote) const {
    for (const SmartPtr<TcpConnectionPtr>& c : m_Connections)
        if (c->Match(remote)) return c->getLocalAddress();
    return Net::Address();
}

Bytes TcpTransport::getTypeString() const { return Bytes(m_Tls ? "tls" : "tcp"); }

Net::Protocol::Type TcpTransport::getType() const {
    return m_Tls ? Net::Protocol::TLS : Net::Protocol::TCP;
}

}  // namespace Sip
}  // namespace Ovra

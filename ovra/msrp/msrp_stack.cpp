#include "ovra/msrp/msrp_stack.h"

#include "ovra/core/log.h"
#include "ovra/msrp/msrp_connection.h"
#include "ovra/msrp/msrp_in.h"
#include "ovra/msrp/msrp_out.h"
#include "ovra/msrp/msrp_processor.h"
#include "ovra/msrp/msrp_session.h"
#include "ovra/msrp/msrp_uri.h"
#include "ovra/net/qt/factory.h"
#include "ovra/net/qt/tcp_listener.h"
#include "ovra/net/qt/tcp_socket.h"

OVRA_LOG_SOURCE("ovra/msrp/msrp_stack")

namespace Ovra {
namespace Msrp {

using Core::Refcounting::SmartPtr;

namespace {

constexpr int kNoSuchSession = 481;
constexpr int kSessionInUse = 506;

// A request the stack cannot give to a session: its content is dropped and
// each chunk is answered with the code (unless the sender asked for no
// reports), straight on the connection's processor, from the frame's own
// paths since no session has any.
class RefusedMessage : public Incoming::MessagePtr {
public:
    void chunkReceived(const Bytes& transactionId) override {
        if (m_FailureReport == ReportNo || m_Processor.isNull()) return;
        SmartPtr<Outgoing::StatusPtr> status(new Outgoing::StatusPtr);
        status->m_FromPath = m_ToPath;
        status->m_ToPath = m_FromPath;
        status->m_StatusCode = m_ResponseCode;
        status->m_Comment = Bytes::Use("Not acceptable");
        status->m_TransactionId = transactionId;
        m_Processor->scheduleStatus(status);
        m_Processor->sendNext();
    }
};

Bytes render(const SmartPtr<UriPtr>& path) {
    return path.isNull() ? Bytes::Use("") : path->Render();
}

SmartPtr<Incoming::MessagePtr> refused(const SmartPtr<ConnectionPtr>& connection, int code) {
    SmartPtr<Incoming::MessagePtr> message(new RefusedMessage);
    message->Initialize(connection->processor(), SmartPtr<SessionPtr>());
    message->reject(code);
    return message;
}

}  // namespace

StackPtr::StackPtr() : m_Port(kDefaultPort), m_MaxChatMessageSize(0) {}

StackPtr::~StackPtr() = default;

bool StackPtr::Initialize(const Core::Refcounting::SmartPtr<Net::FactoryPtr>& factory, int port,
                          int defaultChunkSize, int maxChunkSize, bool cpimForAllChats,
                          const Bytes& connectionPolicy, int maxChatMessageSize) {
    m_Factory = factory;
    if (port >= 1 && port <= 65535) m_Port = static_cast<uint16_t>(port);
    m_Settings.defaultChunkSize = static_cast<int64_t>(defaultChunkSize);
    m_Settings.maxChunkSize = static_cast<int64_t>(maxChunkSize);
    m_Settings.cpimForAllChats = cpimForAllChats;
    if (connectionPolicy == Bytes::Use("use_sdp_c")) {
        m_Settings.connectionPolicy = ConnectionSettings::UseSdpC;
    } else if (connectionPolicy == Bytes::Use("use_msrp_path")) {
        m_Settings.connectionPolicy = ConnectionSettings::UseMsrpPath;
    } else if (connectionPolicy == Bytes::Use("use_p2p")) {
        m_Settings.connectionPolicy = ConnectionSettings::UseP2p;
    } else {
        OVRA_ERROR << "Unknown MSRP connection policy '" << connectionPolicy
                   << "', falling back to use_sdp_c";
        m_Settings.connectionPolicy = ConnectionSettings::UseSdpC;
    }
    m_MaxChatMessageSize = static_cast<int64_t>(maxChatMessageSize);
    if (m_MaxChatMessageSize != 0)
        OVRA_INFO << "Maximum MSRP chat message size: " << m_MaxChatMessageSize;
    else
        OVRA_INFO << "No maximum message size for MSRP chat messages";
    OVRA_INFO << "  Default chunk size is " << m_Settings.defaultChunkSize << " bytes";
    if (m_Settings.maxChunkSize != 0)
        OVRA_INFO << "  Maximum chunk size is " << m_Settings.maxChunkSize << " bytes";
    else
        OVRA_INFO << "  No maximum chunk size in force";
    listen();
    return true;
}

void StackPtr::listen() {
    if (m_Factory.isNull() || !m_Listener.isNull()) return;
    // The any-address, as the SIP stack's stream transport listens.
    m_Listener = m_Factory->createTcpListener(Net::Address(Bytes::Use("0.0.0.0"), m_Port));
    if (m_Listener.isNull()) {
        OVRA_ERROR << "Cannot listen for MSRP connections on port " << m_Port;
        return;
    }
    Events::Connect(m_Listener->sigNewConnection, this, &StackPtr::cbNewConnection);
    OVRA_INFO << "Listening for MSRP connections on port " << m_Port;
}

void StackPtr::cbNewConnection(SmartPtr<Net::Tcp::ListenerPtr>,
                               SmartPtr<Net::Tcp::SocketPtr> socket) {
    OVRA_INFO << "Incoming MSRP connection";
    const ConnectionRef connection = newConnection();
    // Held only when it could be set up: the socket goes with it otherwise.
    if (connection->Initialize(socket)) m_Connections.Append(connection);
}

StackPtr::ConnectionRef StackPtr::newConnection() {
    ConnectionRef connection(new ConnectionPtr);
    connection->setConnectionSettings(m_Settings);
    Events::Connect(connection->sigActive, this, &StackPtr::cbActive);
    Events::Connect(connection->sigFailed, this, &StackPtr::cbFailed);
    Events::Connect(connection->sigClosed, this, &StackPtr::cbClosed);
    Events::Connect(connection->sigUnknownMessage, this, &StackPtr::cbUnknownMessage);
    return connection;
}

bool StackPtr::connectSession(const SessionRef& session, const Net::Address& address) {
    const ConnectionRef connection = newConnection();
    const SmartPtr<Net::Tcp::SocketPtr> socket =
        m_Factory.isNull() ? SmartPtr<Net::Tcp::SocketPtr>() : m_Factory->createTcpSocket();
    m_Connections.Append(connection);
    if (!connection->Initialize(socket, address)) {
        OVRA_INFO << "Unable to connect";
        return false;
    }
    connection->attachSession(session);
    return true;
}

bool StackPtr::acceptSession(const SessionRef& session) {
    m_WaitingSessions.Append(session);
    return true;
}

bool StackPtr::cancelAcceptSession(const SessionRef& session) {
    m_WaitingSessions.Remove(session);
    return true;
}

void StackPtr::cbActive(ConnectionRef connection) {
    OVRA_INFO << "Connection active!";
    connection->activateAllSessions();
}

void StackPtr::cbFailed(ConnectionRef connection) {
    OVRA_INFO << "Connection failed!";
    connection->failAllSessions();
    m_Connections.Remove(connection);
}

void StackPtr::cbClosed(ConnectionRef connection) {
    OVRA_INFO << "Connection closed!";
    connection->closeAllSessions();
    m_Connections.Remove(connection);
}

void StackPtr::cbUnknownMessage(ConnectionRef connection, UriRef fromPath, UriRef toPath,
                                Bytes messageId, IncomingRef& message) {
    // A copy: attaching may end up changing the list.
    const Container::List<SessionRef> waiting = m_WaitingSessions;
    for (const SessionRef& session : waiting) {
        if (!session->matchesSession(fromPath, toPath)) continue;
        if (!session->m_Connection.isNull()) {
            OVRA_INFO << "This session is already associated with a connection!";
            message = refused(connection, kSessionInUse);
            return;
        }
        connection->attachSession(session);
        connection->activateAllSessions();
        message = session->createMessage(messageId);
        return;
    }
    OVRA_INFO << "Message did not fit any existing or expected sessions, dropping";
    OVRA_INFO << "From " << render(fromPath);
    OVRA_INFO << "To " << render(toPath);
    OVRA_INFO << "ID " << messageId;
    message = refused(connection, kNoSuchSession);
}

}  // namespace Msrp
}  // namespace Ovra

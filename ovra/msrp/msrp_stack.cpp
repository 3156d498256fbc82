#include "ovra/msrp/msrp_stack.h"

#include "ovra/core/log.h"
#include "ovra/msrp/msrp_connection.h"
#include "ovra/msrp/msrp_in.h"
#include "ovra/msrp/msrp_session.h"
#include "ovra/msrp/msrp_uri.h"
#include "ovra/net/qt/factory.h"
#include "ovra/net/qt/tcp_socket.h"

OVRA_LOG_SOURCE("ovra/msrp/msrp_stack")

namespace Ovra {
namespace Msrp {

StackPtr::StackPtr() : m_Port(kDefaultPort), m_MaxChatMessageSize(0) {}

StackPtr::~StackPtr() = default;

bool StackPtr::Initialize(const Core::Refcounting::SmartPtr<Net::FactoryPtr>& factory, int,
                          int defaultChunkSize, int maxChunkSize, bool cpimForAllChats,
                          const Bytes& connectionPolicy, int maxChatMessageSize) {
    m_Factory = factory;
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
    return true;
}

StackPtr::ConnectionRef StackPtr::newConnection() {
    ConnectionRef connection(new ConnectionPtr);
    connection->setConnectionSettings(m_Settings);
    Events::Connect(connection->sigActive, this, &StackPtr::cbActive);
    Events::Connect(connection->sigFailed, this, &StackPtr::cbFailed);
    Events::Connect(connection->sigClosed, this, &StackPtr::cbClosed);
    return connection;
}

bool StackPtr::connectSession(const SessionRef& session, const Net::Address& address) {
    const ConnectionRef connection = newConnection();
    const Core::Refcounting::SmartPtr<Net::Tcp::SocketPtr> socket =
        m_Factory.isNull() ? Core::Refcounting::SmartPtr<Net::Tcp::SocketPtr>()
                           : m_Factory->createTcpSocket();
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

}  // namespace Msrp
}  // namespace Ovra

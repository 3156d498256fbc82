#pragma once

#include <cstdint>

#include "ovra/container/list.h"
#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/msrp/connection_settings.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Net {
class Address;
class FactoryPtr;
}  // namespace Net

namespace Msrp {

class ConnectionPtr;
class SessionPtr;
class UriPtr;
namespace Incoming {
class MessagePtr;
}

// The MSRP transport root: the settings every connection copies, one new
// connection per actively connecting session, and the sessions that wait
// for the peer's first frame.
class StackPtr : public Events::Object, public Core::RefCountable {
public:
    using ConnectionRef = Core::Refcounting::SmartPtr<ConnectionPtr>;
    using SessionRef = Core::Refcounting::SmartPtr<SessionPtr>;
    using UriRef = Core::Refcounting::SmartPtr<UriPtr>;
    using IncomingRef = Core::Refcounting::SmartPtr<Incoming::MessagePtr>;

    static constexpr uint16_t kDefaultPort = 8500;

    StackPtr();
    ~StackPtr() override;

    // Stores and logs the settings; always true.
    bool Initialize(const Core::Refcounting::SmartPtr<Net::FactoryPtr>& factory, int port,
                    int defaultChunkSize, int maxChunkSize, bool cpimForAllChats,
                    const Bytes& connectionPolicy, int maxChatMessageSize);

    // A new connection to address with the session attached at once.
    bool connectSession(const SessionRef& session, const Net::Address& address);
    bool acceptSession(const SessionRef& session);
    // Every entry of the session leaves the waiting list.
    bool cancelAcceptSession(const SessionRef& session);

    void cbActive(ConnectionRef connection);
    void cbFailed(ConnectionRef connection);
    void cbClosed(ConnectionRef connection);

    Container::List<ConnectionRef> m_Connections;
    Container::List<SessionRef> m_WaitingSessions;
    Core::Refcounting::SmartPtr<Net::FactoryPtr> m_Factory;
    uint16_t m_Port;
    int64_t m_MaxChatMessageSize;
    ConnectionSettings m_Settings;

private:
    // The stack's settings and its four slots, for every new connection.
    ConnectionRef newConnection();
};

}  // namespace Msrp
}  // namespace Ovra

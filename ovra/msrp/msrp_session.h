#pragma once

#include "ovra/container/list.h"
#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/events/signal.h"
#include "ovra/events/timer.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Net {
class Address;
}

namespace Msrp {

class ConnectionPtr;
class MessageBasePtr;
class StackPtr;
class UriPtr;
namespace Incoming {
class MessagePtr;
}
namespace Outgoing {
class MessagePtr;
}

// One MSRP session: the pair of paths that names it, the connection that
// carries it and the messages sent and received in it. It connects through
// the stack or waits until a frame for it arrives on some connection.
//
// States: 0 created, 1 connecting actively, 2 waiting to be attached,
// 3 active after connecting (the binding message went out), 5 ended.
class SessionPtr : public Events::Object, public Core::RefCountable {
public:
    using SessionRef = Core::Refcounting::SmartPtr<SessionPtr>;
    using UriRef = Core::Refcounting::SmartPtr<UriPtr>;
    using ConnectionRef = Core::Refcounting::SmartPtr<ConnectionPtr>;
    using IncomingRef = Core::Refcounting::SmartPtr<Incoming::MessagePtr>;
    using OutgoingRef = Core::Refcounting::SmartPtr<Outgoing::MessagePtr>;

    enum State { Created = 0, Connecting = 1, Waiting = 2, Active = 3, Ended = 5 };

    SessionPtr();
    ~SessionPtr() override;

    bool Initialize(const Core::Refcounting::SmartPtr<StackPtr>& stack);
    void setFromPath(const UriRef& path);
    void setToPath(const UriRef& path);

    // A new connection of the stack to address, attached at once.
    bool Connect(const Net::Address& address);
    // Registers with the stack until a frame attaches the session or the
    // attach time ends.
    bool waitForIncoming();
    // Leaves the connection and ends the session.
    bool Disconnect();

    // The frame belongs to the session: its To-Path id is our From-Path id
    // and its From-Path id our To-Path id.
    bool matchesSession(const UriRef& fromPath, const UriRef& toPath) const;
    bool matchesSession(const IncomingRef& message) const;

    IncomingRef getMessage(const Bytes& messageId) const;
    // A new incoming message bound to the connection's processor.
    IncomingRef createMessage(const Bytes& messageId);
    // Announced only when it has a content type (not the binding SEND).
    void announceIncomingMessage(const IncomingRef& message);
    // A response to one of our chunks.
    void incomingStatus(const Bytes& transactionId, int code, const Bytes& comment);

    // False while unattached; else binds the message to the connection.
    bool setupOutgoingMessage(OutgoingRef& message);
    // The message's paths become the session's.
    bool prepareOutgoingMessage(OutgoingRef& message);
    // Queues a started message on the connection.
    bool sendOutgoingMessage(const OutgoingRef& message);

    void attachedToConnection(const ConnectionRef& connection);
    void detachedFromConnection(const ConnectionRef& connection);
    // The connection became active, or another session joined it.
    void Activate();
    // The connection failed or closed.
    void Fail();
    void Close();

    void cbTimeout();
    void cbSendStatus(Bytes transactionId, int code, Bytes comment);
    void cbSendSuccessReport(const IncomingRef& message, int code, Bytes comment);
    void cbTerminateIncomingMessage(Core::Refcounting::SmartPtr<MessageBasePtr> message);
    void cbTerminateOutgoingMessage(Core::Refcounting::SmartPtr<MessageBasePtr> message);

    int m_State;
    Core::Refcounting::SmartPtr<StackPtr> m_Stack;
    ConnectionRef m_Connection;
    UriRef m_FromPath;
    UriRef m_ToPath;
    Container::List<IncomingRef> m_Incoming;
    Container::List<OutgoingRef> m_Outgoing;
    Events::Timer m_AttachTimer;

    Events::Signal2<SessionRef, IncomingRef> sigIncomingMessage;
    Events::Signal1<SessionRef> sigSessionOpened;
    Events::Signal1<SessionRef> sigSessionClosed;

private:
    // "Fail" or "Close": ended, its messages settled, sigSessionClosed.
    void end(const char* how);
    // Fails what is still being sent and terminates what is being received.
    void settleMessages();
    void sendBindingMessage();
};

}  // namespace Msrp
}  // namespace Ovra

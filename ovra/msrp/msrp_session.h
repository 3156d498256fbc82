#pragma once

#include "ovra/container/list.h"
#include "ovra/core/refcount.h"
#include "ovra/events/object.h"

namespace Ovra {
namespace Msrp {

class MessageBasePtr;
class UriPtr;
namespace Outgoing {
class MessagePtr;
}

// One MSRP session: its two paths and the messages sent in it.
// Least form, completed with the session and its connection: it has no
// connection yet, so it sends a started message straight on the processor
// the message was bound to.
class SessionPtr : public Events::Object, public Core::RefCountable {
public:
    using OutgoingRef = Core::Refcounting::SmartPtr<Outgoing::MessagePtr>;

    SessionPtr();
    ~SessionPtr() override;

    void setFromPath(const Core::Refcounting::SmartPtr<UriPtr>& path);
    void setToPath(const Core::Refcounting::SmartPtr<UriPtr>& path);

    // False: a session without a connection has no processor to bind to.
    bool setupOutgoingMessage(OutgoingRef& message);
    // The message's paths become the session's.
    bool prepareOutgoingMessage(OutgoingRef& message);
    // Queues a started message on its processor and has it written; false
    // when the message has no processor.
    bool sendOutgoingMessage(const OutgoingRef& message);

    void cbTerminateOutgoingMessage(Core::Refcounting::SmartPtr<MessageBasePtr> message);

    Core::Refcounting::SmartPtr<UriPtr> m_FromPath;
    Core::Refcounting::SmartPtr<UriPtr> m_ToPath;
    Container::List<OutgoingRef> m_Outgoing;
};

}  // namespace Msrp
}  // namespace Ovra

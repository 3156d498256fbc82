#pragma once

#include "ovra/container/map.h"
#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/events/signal.h"
#include "ovra/sip/services/mwi/mwi_parser.h"
#include "ovra/sip/utils/sip_subscription.h"

namespace Ovra {
namespace Sip {

class RequestPtr;
class StackPtr;
namespace Transactions {
class NistPtr;
}

namespace Service {

// Message waiting (RFC 3842): counts per message class and whether any
// message waits, from the NOTIFYs of a "message-summary" subscription or,
// in unsolicited mode, from NOTIFYs the server sends without one.
class MwiPtr : public Events::Object, public Core::RefCountable {
public:
    template <class T>
    using SmartPtr = Core::Refcounting::SmartPtr<T>;
    using Summary = Container::Map<MwiMessageType, MwiMessagesInfo>;

    // Also the mode of Initialize: Active subscribes, Unsolicited takes
    // NOTIFYs outside any subscription.
    enum state_t { Idle = 0, Pending = 1, Active = 2, Unsolicited = 3 };

    MwiPtr();
    ~MwiPtr() override;

    bool Initialize(const SmartPtr<StackPtr>& stack, state_t mode);
    virtual bool Start();
    virtual bool Stop();

    void cbStateChange(SmartPtr<Utils::SubscriptionPtr> subscription,
                       Utils::SubscriptionPtr::NotifyState state);
    void cbEventReceived(SmartPtr<Utils::SubscriptionPtr> subscription,
                         SmartPtr<RequestPtr> notify);
    void handleEvent(const SmartPtr<RequestPtr>& notify);
    void newNIST(SmartPtr<Transactions::NistPtr> nist);

    state_t m_State;
    SmartPtr<StackPtr> m_Stack;
    SmartPtr<Utils::SubscriptionPtr> m_Subscription;
    Events::Signal1<SmartPtr<MwiPtr>> sigPending;
    Events::Signal1<SmartPtr<MwiPtr>> sigActive;
    Events::Signal2<SmartPtr<MwiPtr>, bool> sigInactive;
    Events::Signal3<SmartPtr<MwiPtr>, Summary, bool> sigSummary;
};

}  // namespace Service
}  // namespace Sip
}  // namespace Ovra

#pragma once

#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/events/signal.h"
#include "ovra/sip/utils/sip_subscription.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {

class RequestPtr;
class StackPtr;

namespace Service {

// Call information of a line shared by several devices: a "call-info"
// subscription at the user's own address, whose NOTIFYs tell whether some
// appearance is busy and which conference each appearance belongs to.
class CallInfoPtr : public Events::Object, public Core::RefCountable {
public:
    template <class T>
    using SmartPtr = Core::Refcounting::SmartPtr<T>;

    CallInfoPtr();
    ~CallInfoPtr() override;

    bool Initialize(const SmartPtr<StackPtr>& stack);
    // The application id the next Start sends as the From URI's "appid".
    void setAppID(const Bytes& id);
    virtual bool Start();
    virtual bool Stop();
    bool checkBusyState();

    void cbStateChange(SmartPtr<Utils::SubscriptionPtr> subscription,
                       Utils::SubscriptionPtr::NotifyState state);
    void cbEventReceived(SmartPtr<Utils::SubscriptionPtr> subscription,
                         SmartPtr<RequestPtr> notify);

    int m_State;
    SmartPtr<Utils::SubscriptionPtr> m_Subscription;
    SmartPtr<StackPtr> m_Stack;
    bool m_Busy;
    bool m_FirstEvent;
    Bytes m_AppId;
    Events::Signal1<SmartPtr<CallInfoPtr>> sigPending;
    Events::Signal1<SmartPtr<CallInfoPtr>> sigActive;
    Events::Signal2<SmartPtr<CallInfoPtr>, bool> sigInactive;
    Events::Signal2<SmartPtr<CallInfoPtr>, bool> sigBusyState;
    Events::Signal1<SmartPtr<CallInfoPtr>> sigForcedLogout;
};

}  // namespace Service
}  // namespace Sip
}  // namespace Ovra

#pragma once

#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/events/signal.h"
#include "ovra/sip/utils/sip_subscription.h"

namespace Ovra {
namespace Sip {

class RequestPtr;
class StackPtr;
class UriPtr;

namespace Service {

// A one-shot presence fetch of one address from the anonymous identity,
// with privacy asked for. The owner learns when a NOTIFY came for the
// address and when the fetch ended; the document itself is only logged.
class AnonymousSubscriptionPtr : public Events::Object, public Core::RefCountable {
public:
    template <class T>
    using SmartPtr = Core::Refcounting::SmartPtr<T>;

    AnonymousSubscriptionPtr();
    ~AnonymousSubscriptionPtr() override;

    bool Initialize(const SmartPtr<StackPtr>& stack);
    virtual bool Start(const SmartPtr<UriPtr>& target);
    virtual bool Stop();

    void cbStateChange(SmartPtr<Utils::SubscriptionPtr> subscription,
                       Utils::SubscriptionPtr::NotifyState state);
    void cbEventReceived(SmartPtr<Utils::SubscriptionPtr> subscription,
                         SmartPtr<RequestPtr> notify);

    int m_State;
    SmartPtr<StackPtr> m_Stack;
    SmartPtr<Utils::SubscriptionPtr> m_Subscription;
    Events::Signal1<SmartPtr<AnonymousSubscriptionPtr>> sigPending;
    Events::Signal1<SmartPtr<AnonymousSubscriptionPtr>> sigActive;
    Events::Signal2<SmartPtr<AnonymousSubscriptionPtr>, bool> sigInactive;
    Events::Signal2<SmartPtr<AnonymousSubscriptionPtr>, SmartPtr<UriPtr>> sigEnded;
    Events::Signal2<SmartPtr<AnonymousSubscriptionPtr>, SmartPtr<UriPtr>> sigEventReceived;
};

}  // namespace Service
}  // namespace Sip
}  // namespace Ovra

#include "ovra/sip/services/anonsubscribe/anonsubscribe.h"

#include "ovra/core/log.h"
#include "ovra/sip/services/event_service_lifecycle.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/uriheader.h"

OVRA_LOG_SOURCE("ovra/sip/services/anonsubscribe/anonsubscribe")

namespace Ovra {
namespace Sip {
namespace Service {

using Core::Refcounting::SmartPtr;

AnonymousSubscriptionPtr::AnonymousSubscriptionPtr() : m_State(ServiceIdle) {}

AnonymousSubscriptionPtr::~AnonymousSubscriptionPtr() = default;

bool AnonymousSubscriptionPtr::Initialize(const SmartPtr<StackPtr>& stack) {
    m_Stack = stack;
    SmartPtr<Utils::SubscriptionPtr> subscription(new Utils::SubscriptionPtr);
    if (!subscription->Initialize(stack)) return false;
    m_Subscription = subscription;
    Events::Connect(m_Subscription->stateChanged, this, &AnonymousSubscriptionPtr::cbStateChange);
    Events::Connect(m_Subscription->eventReceived, this,
                    &AnonymousSubscriptionPtr::cbEventReceived);
    return true;
}

bool AnonymousSubscriptionPtr::Start(const SmartPtr<UriPtr>& target) {
    if (m_Subscription.isNull() || !Lifecycle::mayStart(m_State)) return false;
    m_Subscription->getAnonymous(target);
    const bool sent = m_Subscription->Subscribe();
    return Lifecycle::apply(this, m_State, Lifecycle::started(m_State, sent));
}

bool AnonymousSubscriptionPtr::Stop() {
    if (!Lifecycle::mayStop(m_State)) return false;
    const bool sent = m_Subscription->Unsubscribe();
    return Lifecycle::apply(this, m_State, Lifecycle::stopped(m_State, sent));
}

void AnonymousSubscriptionPtr::cbStateChange(SmartPtr<Utils::SubscriptionPtr>,
                                             Utils::SubscriptionPtr::NotifyState state) {
    OVRA_INFO << "notf_state_t: " << static_cast<int>(state);
    if (state == Utils::SubscriptionPtr::NotifyPending) return;
    if (state != Utils::SubscriptionPtr::NotifyActive)
        sigEnded(SmartPtr<AnonymousSubscriptionPtr>(this), m_Subscription->getDestination(),
                 Events::CallQueued);
    Lifecycle::apply(this, m_State, Lifecycle::notified(m_State, static_cast<int>(state)));
}

void AnonymousSubscriptionPtr::cbEventReceived(SmartPtr<Utils::SubscriptionPtr>,
                                               SmartPtr<RequestPtr> notify) {
    OVRA_INFO << notify->getBody();
    sigEventReceived(SmartPtr<AnonymousSubscriptionPtr>(this), m_Subscription->getDestination(),
                     Events::CallQueued);
}

}  // namespace Service
}  // namespace Sip
}  // namespace Ovra

#include "ovra/sip/services/asfeatureevents/asfeatureevents.h"

#include "ovra/core/log.h"
#include "ovra/sip/services/event_service_lifecycle.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"

OVRA_LOG_SOURCE("ovra/sip/services/asfeatureevents/asfeatureevents")

namespace Ovra {
namespace Sip {
namespace Service {

using Core::Refcounting::SmartPtr;

AsFeatureEventsPtr::AsFeatureEventsPtr() : m_State(ServiceIdle) {}

AsFeatureEventsPtr::~AsFeatureEventsPtr() = default;

bool AsFeatureEventsPtr::Initialize(const SmartPtr<StackPtr>& stack) {
    m_Stack = stack;
    SmartPtr<Utils::SubscriptionPtr> subscription(new Utils::SubscriptionPtr);
    if (!subscription->Initialize(stack)) return false;
    m_Subscription = subscription;
    ParamHeader contentType;
    contentType.setValue(Bytes("application/x-as-feature-event+xml"));
    m_Subscription->setContentType(contentType);
    m_Subscription->setEvent(Bytes("as-feature-event"), ParamList());
    Events::Connect(m_Subscription->stateChanged, this, &AsFeatureEventsPtr::cbStateChange);
    Events::Connect(m_Subscription->eventReceived, this, &AsFeatureEventsPtr::cbEventReceived);
    return true;
}

bool AsFeatureEventsPtr::Start() {
    if (m_Subscription.isNull() || !Lifecycle::mayStart(m_State)) return false;
    const SmartPtr<UriPtr>& useful = m_Stack->getIdentity().getUsefulUri();
    if (useful.isNull()) return false;
    m_Subscription->setDestination(SmartPtr<UriPtr>(useful->Clone()));
    m_Subscription->Reset();
    const bool sent = m_Subscription->Subscribe();
    return Lifecycle::apply(this, m_State, Lifecycle::started(m_State, sent));
}

bool AsFeatureEventsPtr::Stop() {
    if (!Lifecycle::mayStop(m_State)) return false;
    const bool sent = m_Subscription->Unsubscribe();
    return Lifecycle::apply(this, m_State, Lifecycle::stopped(m_State, sent));
}

void AsFeatureEventsPtr::OverrideLevel(const Bytes& body) {
    if (!m_Subscription.isNull()) m_Subscription->UpdateSubscription(body);
}

void AsFeatureEventsPtr::cbStateChange(SmartPtr<Utils::SubscriptionPtr>,
                                       Utils::SubscriptionPtr::NotifyState state) {
    OVRA_INFO << "State changed: " << static_cast<int>(state);
    Lifecycle::apply(this, m_State, Lifecycle::notified(m_State, static_cast<int>(state)));
}

void AsFeatureEventsPtr::cbEventReceived(SmartPtr<Utils::SubscriptionPtr>,
                                         SmartPtr<RequestPtr> notify) {
    sigEventReceived(SmartPtr<AsFeatureEventsPtr>(this), notify, Events::CallQueued);
}

}  // namespace Service
}  // namespace Sip
}  // namespace Ovra

#include "platform/corlen/sip_service/presence_watch.h"

#include "ovra/sip/params.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/uriparser.h"
#include "platform/corlen/sip_service/back_off.h"

namespace Corlen {
namespace SipService {

using Ovra::Bytes;

PresenceWatch::PresenceWatch(const SmartPtr<Ovra::Sip::StackPtr>& stack, std::string uri,
                             int expiresSeconds, int retryFirstMs, int retryCapMs,
                             std::function<void(Availability)> changed)
    : m_Stack(stack),
      m_Uri(std::move(uri)),
      m_Expires(expiresSeconds),
      m_Changed(std::move(changed)),
      m_BackOff(new BackOff(retryFirstMs, retryCapMs, [this] { renew(); })) {}

PresenceWatch::~PresenceWatch() {
    m_Stopped = true;
    delete m_BackOff;
}

bool PresenceWatch::prepare(const SmartPtr<SubscriptionPtr>& subscription,
                            const SmartPtr<Ovra::Sip::StackPtr>& stack) {
    if (!subscription->Initialize(stack)) return false;
    subscription->setEvent(Bytes("presence"), Ovra::Sip::ParamList());
    subscription->setAccept(Bytes("application/pidf+xml"));
    return true;
}

bool PresenceWatch::start() {
    m_Stopped = false;
    const auto destination =
        Ovra::Sip::parseUri(Bytes::Copy(m_Uri.data(), static_cast<int>(m_Uri.size())));
    if (destination.isNull()) return false;
    m_Subscription = SmartPtr<SubscriptionPtr>(new SubscriptionPtr);
    Ovra::Events::Connect(m_Subscription->stateChanged, this, &PresenceWatch::onState);
    Ovra::Events::Connect(m_Subscription->eventReceived, this, &PresenceWatch::onEvent);
    if (!prepare(m_Subscription, m_Stack)) return false;
    m_Subscription->setExpires(m_Expires);
    m_Subscription->setDestination(destination);
    return m_Subscription->Subscribe();
}

void PresenceWatch::renew() {
    if (m_Stopped) return;
    if (!start()) m_BackOff->schedule();
}

void PresenceWatch::stop() {
    m_Stopped = true;
    m_BackOff->reset();
    if (!m_Subscription.isNull()) m_Subscription->Unsubscribe();
}

void PresenceWatch::onState(SmartPtr<SubscriptionPtr> subscription,
                            SubscriptionPtr::NotifyState state) {
    if (subscription.Raw() != m_Subscription.Raw() || m_Stopped) return;
    if (state == SubscriptionPtr::NotifyActive) m_BackOff->reset();
    if (state != SubscriptionPtr::NotifyTerminated && state != SubscriptionPtr::NotifyFailed) return;
    m_Subscription = nullptr;
    m_BackOff->schedule();
}

void PresenceWatch::onEvent(SmartPtr<SubscriptionPtr> subscription,
                            SmartPtr<Ovra::Sip::RequestPtr> notify) {
    if (subscription.Raw() != m_Subscription.Raw() || m_Stopped || notify.isNull()) return;
    const Availability availability = PresenceDocument::read(notify->getBody());
    if (availability != Availability::Unknown) m_Changed(availability);
}

}  // namespace SipService
}  // namespace Corlen

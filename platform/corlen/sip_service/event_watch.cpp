#include "platform/corlen/sip_service/event_watch.h"

#include "ovra/sip/params.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/uriparser.h"
#include "ovra/core/log.h"
#include "platform/corlen/service_support/back_off.h"

OVRA_LOG_SOURCE("corlen/sip_service/event_watch")

namespace Corlen {
namespace SipService {

using Ovra::Bytes;

EventWatch::EventWatch(const SmartPtr<Ovra::Sip::StackPtr>& stack, std::string uri, Package package,
                       int expiresSeconds, int retryFirstMs, int retryCapMs, Notified notified)
    : m_Stack(stack),
      m_Uri(std::move(uri)),
      m_Package(package),
      m_Expires(expiresSeconds),
      m_Notified(std::move(notified)),
      m_BackOff(new BackOff(retryFirstMs, retryCapMs, [this] { renew(); })) {}

EventWatch::~EventWatch() {
    m_Stopped = true;
    delete m_BackOff;
}

bool EventWatch::prepare(const SmartPtr<SubscriptionPtr>& subscription, const SmartPtr<Ovra::Sip::StackPtr>& stack,
                         Package package) {
    if (!subscription->Initialize(stack)) return false;
    subscription->setEvent(Bytes(package.event), Ovra::Sip::ParamList());
    subscription->setAccept(Bytes(package.accept));
    return true;
}

bool EventWatch::start() {
    m_Stopped = false;
    m_WasActive = false;
    m_Refused = false;
    const auto destination = Ovra::Sip::parseUri(Bytes::Copy(m_Uri.data(), static_cast<int>(m_Uri.size())));
    if (destination.isNull()) return false;
    m_Subscription = SmartPtr<SubscriptionPtr>(new SubscriptionPtr);
    Ovra::Events::Connect(m_Subscription->stateChanged, this, &EventWatch::onState);
    Ovra::Events::Connect(m_Subscription->eventReceived, this, &EventWatch::onEvent);
    if (!prepare(m_Subscription, m_Stack, m_Package)) return false;
    m_Subscription->setExpires(m_Expires);
    m_Subscription->setDestination(destination);
    return m_Subscription->Subscribe();
}

void EventWatch::renew() {
    if (m_Stopped) return;
    if (!start()) m_BackOff->schedule();
}

void EventWatch::stop() {
    m_Stopped = true;
    m_BackOff->reset();
    if (!m_Subscription.isNull()) m_Subscription->Unsubscribe();
}

void EventWatch::onState(SmartPtr<SubscriptionPtr> subscription, SubscriptionPtr::NotifyState state) {
    if (subscription.Raw() != m_Subscription.Raw() || m_Stopped) return;
    if (state == SubscriptionPtr::NotifyActive) {
        m_BackOff->reset();
        m_WasActive = true;
        if (m_Active) m_Active();
    }
    if (state != SubscriptionPtr::NotifyTerminated && state != SubscriptionPtr::NotifyFailed) return;
    m_Subscription = nullptr;
    if (m_Lost) m_Lost();
    // A first SUBSCRIBE refused by a final answer (challenges the account
    // cannot answer included) is refused again: asking once a minute for
    // ever only loads the server.
    if (state == SubscriptionPtr::NotifyFailed && !m_WasActive) {
        m_Refused = true;
        m_BackOff->reset();
        OVRA_WARN << "The " << m_Package.event << " subscription to " << m_Uri.c_str()
                  << " was refused; it is not made again";
        return;
    }
    m_BackOff->schedule();
}

void EventWatch::onEvent(SmartPtr<SubscriptionPtr> subscription, SmartPtr<Ovra::Sip::RequestPtr> notify) {
    if (subscription.Raw() != m_Subscription.Raw() || m_Stopped || notify.isNull()) return;
    m_Notified(notify);
}

}  // namespace SipService
}  // namespace Corlen

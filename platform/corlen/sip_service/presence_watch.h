#pragma once

#include <functional>
#include <string>

#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/sip/utils/sip_subscription.h"
#include "platform/corlen/sip_service/presence_document.h"

namespace Corlen {
namespace SipService {

class BackOff;

// Follows one contact's presence with a presence SUBSCRIBE: every NOTIFY's
// document is reported; a subscription that ends is made again with
// back-off until stop().
class PresenceWatch : public Ovra::Events::Object {
public:
    using SubscriptionPtr = Ovra::Sip::Utils::SubscriptionPtr;
    template <class T>
    using SmartPtr = Ovra::Core::Refcounting::SmartPtr<T>;

    PresenceWatch(const SmartPtr<Ovra::Sip::StackPtr>& stack, std::string uri,
                  int expiresSeconds, int retryFirstMs, int retryCapMs,
                  std::function<void(Availability)> changed);
    ~PresenceWatch() override;

    bool start();
    // Unsubscribes; nothing is reported afterwards.
    void stop();
    const std::string& uri() const { return m_Uri; }

    void onState(SmartPtr<SubscriptionPtr> subscription, SubscriptionPtr::NotifyState state);
    void onEvent(SmartPtr<SubscriptionPtr> subscription, SmartPtr<Ovra::Sip::RequestPtr> notify);

    // A presence subscription's event and accepted type, shared with the
    // tests' driver.
    static bool prepare(const SmartPtr<SubscriptionPtr>& subscription,
                        const SmartPtr<Ovra::Sip::StackPtr>& stack);

private:
    void renew();

    SmartPtr<Ovra::Sip::StackPtr> m_Stack;
    std::string m_Uri;
    int m_Expires;
    std::function<void(Availability)> m_Changed;
    SmartPtr<SubscriptionPtr> m_Subscription;
    BackOff* m_BackOff;
    bool m_Stopped = false;
};

}  // namespace SipService
}  // namespace Corlen

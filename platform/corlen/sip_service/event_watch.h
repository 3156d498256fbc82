#pragma once

#include <functional>
#include <string>

#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
// The subscription's header needs the URI classes whole.
#include "ovra/sip/uriheader.h"
#include "ovra/sip/utils/sip_subscription.h"

namespace Corlen {
namespace ServiceSupport {
class BackOff;
}
namespace SipService {

using ServiceSupport::BackOff;

// Follows one resource's event package with a SUBSCRIBE: every NOTIFY is
// reported; a subscription that ends is reported and made again with
// back-off until stop(). A first SUBSCRIBE that is refused outright is
// reported, logged once and not made again until the next start().
class EventWatch : public Ovra::Events::Object {
public:
    using SubscriptionPtr = Ovra::Sip::Utils::SubscriptionPtr;
    template <class T>
    using SmartPtr = Ovra::Core::Refcounting::SmartPtr<T>;
    using Notified = std::function<void(const SmartPtr<Ovra::Sip::RequestPtr>& notify)>;

    struct Package {
        const char* event;
        const char* accept;
    };

    EventWatch(const SmartPtr<Ovra::Sip::StackPtr>& stack, std::string uri, Package package, int expiresSeconds,
               int retryFirstMs, int retryCapMs, Notified notified);
    ~EventWatch() override;

    bool start();
    // Unsubscribes; nothing is reported afterwards.
    void stop();
    const std::string& uri() const { return m_Uri; }
    // Whether the server refused the subscription (no retry follows).
    bool refused() const { return m_Refused; }
    // Called when the subscription ended or failed, before it is made again.
    void setLost(std::function<void()> lost) { m_Lost = std::move(lost); }
    // Called whenever a NOTIFY says the subscription is active, before its
    // body (if any) is reported.
    void setActive(std::function<void()> active) { m_Active = std::move(active); }

    void onState(SmartPtr<SubscriptionPtr> subscription, SubscriptionPtr::NotifyState state);
    void onEvent(SmartPtr<SubscriptionPtr> subscription, SmartPtr<Ovra::Sip::RequestPtr> notify);

    // A subscription's event and accepted type.
    static bool prepare(const SmartPtr<SubscriptionPtr>& subscription, const SmartPtr<Ovra::Sip::StackPtr>& stack,
                        Package package);

private:
    void renew();

    SmartPtr<Ovra::Sip::StackPtr> m_Stack;
    std::string m_Uri;
    Package m_Package;
    int m_Expires;
    Notified m_Notified;
    std::function<void()> m_Lost;
    std::function<void()> m_Active;
    SmartPtr<SubscriptionPtr> m_Subscription;
    BackOff* m_BackOff;
    bool m_Stopped = false;
    // Whether the current subscription was ever active.
    bool m_WasActive = false;
    bool m_Refused = false;
};

}  // namespace SipService
}  // namespace Corlen

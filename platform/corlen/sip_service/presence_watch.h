#pragma once

#include <functional>
#include <string>

#include "platform/corlen/service_support/presence_document.h"
#include "platform/corlen/sip_service/event_watch.h"

namespace Corlen {
namespace SipService {

using ServiceSupport::Availability;

// Follows one contact's presence with a presence SUBSCRIBE: every NOTIFY's
// document is reported; a subscription that ends is made again with
// back-off until stop().
class PresenceWatch : public EventWatch {
public:
    PresenceWatch(const SmartPtr<Ovra::Sip::StackPtr>& stack, std::string uri,
                  int expiresSeconds, int retryFirstMs, int retryCapMs,
                  std::function<void(Availability)> changed);

    // A presence subscription's event and accepted type, shared with the
    // tests' driver.
    static bool prepare(const SmartPtr<SubscriptionPtr>& subscription,
                        const SmartPtr<Ovra::Sip::StackPtr>& stack);

    static const Package kPackage;
};

}  // namespace SipService
}  // namespace Corlen

#include "platform/corlen/sip_service/presence_watch.h"

#include "ovra/sip/sipmes.h"

namespace Corlen {
namespace SipService {

const EventWatch::Package PresenceWatch::kPackage = {"presence", "application/pidf+xml"};

PresenceWatch::PresenceWatch(const SmartPtr<Ovra::Sip::StackPtr>& stack, std::string uri,
                             int expiresSeconds, int retryFirstMs, int retryCapMs,
                             std::function<void(Availability)> changed)
    : EventWatch(stack, std::move(uri), kPackage, expiresSeconds, retryFirstMs, retryCapMs,
                 [changed](const SmartPtr<Ovra::Sip::RequestPtr>& notify) {
                     const Availability availability = ServiceSupport::PresenceDocument::read(notify->getBody());
                     if (availability != Availability::Unknown) changed(availability);
                 }) {}

bool PresenceWatch::prepare(const SmartPtr<SubscriptionPtr>& subscription,
                            const SmartPtr<Ovra::Sip::StackPtr>& stack) {
    return EventWatch::prepare(subscription, stack, kPackage);
}

}  // namespace SipService
}  // namespace Corlen

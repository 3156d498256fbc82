#pragma once

#include <functional>
#include <string>

#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/sip/services/publisher/rcs_publisher.h"
#include "platform/corlen/service_support/presence_document.h"

namespace Corlen {
namespace SipService {

using ServiceSupport::Availability;

// Publishes the user's availability with PUBLISH; the publication refreshes
// itself. A change while a request is out goes out once it is answered, so
// the last choice always wins.
class PresencePublisher : public Ovra::Events::Object {
public:
    using PublisherPtr = Ovra::Sip::Service::PublisherPtr;
    template <class T>
    using SmartPtr = Ovra::Core::Refcounting::SmartPtr<T>;

    PresencePublisher(const SmartPtr<Ovra::Sip::StackPtr>& stack, std::string addressOfRecord);
    ~PresencePublisher() override;

    void publish(Availability availability);
    // Publishes the last availability afresh (after a new registration).
    void republish();
    // Removes the document; done() once the server answered or nothing was
    // published.
    void withdraw(std::function<void()> done);
    Availability published() const { return m_Published; }

    void onPublished(SmartPtr<PublisherPtr> publisher, Ovra::Bytes etag);
    void onInactive(SmartPtr<PublisherPtr> publisher, bool own);

    // The document and the publisher's start, shared with the tests' driver.
    static bool begin(const SmartPtr<Ovra::Sip::Service::Rcs::PublisherPtr>& publisher,
                      const SmartPtr<Ovra::Sip::StackPtr>& stack);

private:
    void send();
    void renew();
    void finishWithdrawal();

    SmartPtr<Ovra::Sip::StackPtr> m_Stack;
    std::string m_Aor;
    SmartPtr<Ovra::Sip::Service::Rcs::PublisherPtr> m_Publisher;
    Availability m_Wanted = Availability::Unknown;
    Availability m_InFlight = Availability::Unknown;
    Availability m_Published = Availability::Unknown;
    bool m_Withdrawing = false;
    std::function<void()> m_Done;
};

}  // namespace SipService
}  // namespace Corlen

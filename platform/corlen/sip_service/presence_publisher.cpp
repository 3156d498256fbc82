#include "platform/corlen/sip_service/presence_publisher.h"

namespace Corlen {
namespace SipService {

PresencePublisher::PresencePublisher(const SmartPtr<Ovra::Sip::StackPtr>& stack,
                                     std::string addressOfRecord)
    : m_Stack(stack), m_Aor(std::move(addressOfRecord)) {}

PresencePublisher::~PresencePublisher() {
    if (!m_Publisher.isNull() && !m_Publisher->m_Publication.isNull())
        m_Publisher->m_Publication->Close(false);
}

bool PresencePublisher::begin(const SmartPtr<Ovra::Sip::Service::Rcs::PublisherPtr>& publisher,
                              const SmartPtr<Ovra::Sip::StackPtr>& stack) {
    return publisher->Initialize(stack);
}

void PresencePublisher::renew() {
    if (!m_Publisher.isNull() && !m_Publisher->m_Publication.isNull())
        m_Publisher->m_Publication->Close(false);
    m_Publisher = SmartPtr<Ovra::Sip::Service::Rcs::PublisherPtr>(
        new Ovra::Sip::Service::Rcs::PublisherPtr);
    begin(m_Publisher, m_Stack);
    Ovra::Events::Connect(m_Publisher->sigPublished, this, &PresencePublisher::onPublished);
    Ovra::Events::Connect(m_Publisher->sigInactive, this, &PresencePublisher::onInactive);
}

void PresencePublisher::publish(Availability availability) {
    m_Wanted = availability;
    if (m_Withdrawing) return;
    send();
}

void PresencePublisher::republish() {
    if (m_Wanted == Availability::Unknown || m_Withdrawing) return;
    renew();
    send();
}

void PresencePublisher::send() {
    if (m_Publisher.isNull() || m_Publisher->m_State == PublisherPtr::Failed) renew();
    // One request at a time; the answer sends what was chosen meanwhile.
    if (m_Publisher->m_State == PublisherPtr::Pending) return;
    if (m_Wanted == m_Published && m_Publisher->m_State == PublisherPtr::Active) return;
    if (m_Publisher->Publish(ServiceSupport::PresenceDocument::write(m_Aor, m_Wanted), Ovra::Bytes()))
        m_InFlight = m_Wanted;
}

void PresencePublisher::onPublished(SmartPtr<PublisherPtr> publisher, Ovra::Bytes) {
    if (publisher.Raw() != m_Publisher.Raw()) return;
    m_Published = m_InFlight;
    if (m_Withdrawing) {
        if (!m_Publisher->Unpublish()) finishWithdrawal();
        return;
    }
    if (m_Wanted != m_Published) send();
}

void PresencePublisher::onInactive(SmartPtr<PublisherPtr> publisher, bool own) {
    if (publisher.Raw() != m_Publisher.Raw()) return;
    m_Published = Availability::Unknown;
    if (m_Withdrawing && own) finishWithdrawal();
}

void PresencePublisher::withdraw(std::function<void()> done) {
    m_Withdrawing = true;
    m_Done = std::move(done);
    // A request still out is withdrawn once it is answered.
    if (!m_Publisher.isNull() && m_Publisher->m_State == PublisherPtr::Pending) return;
    if (m_Publisher.isNull() || !m_Publisher->Unpublish()) finishWithdrawal();
}

void PresencePublisher::finishWithdrawal() {
    std::function<void()> done;
    done.swap(m_Done);
    if (done) done();
}

}  // namespace SipService
}  // namespace Corlen

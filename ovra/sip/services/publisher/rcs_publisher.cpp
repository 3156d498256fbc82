#include "ovra/sip/services/publisher/rcs_publisher.h"

#include "ovra/sip/stack.h"

namespace Ovra {
namespace Sip {
namespace Service {
namespace Rcs {

PublisherPtr::PublisherPtr() = default;
PublisherPtr::~PublisherPtr() = default;

bool PublisherPtr::Initialize(const SmartPtr<StackPtr>& stack) {
    m_Stack = stack;
    m_Publication = SmartPtr<Util::PublicationPtr>(new Util::PublicationPtr);
    const bool ok = m_Publication->Initialize(stack);
    Events::Connect(m_Publication->sigStateChanged, this, &PublisherPtr::cbStateChange);
    return ok;
}

void PublisherPtr::prepare(const Bytes& event, const Bytes& etag, const Bytes& document,
                           const Bytes& contentType) {
    m_Publication->setEvent(event);
    if (!etag.isEmpty()) m_Publication->setInitialEtag(etag);
    m_Publication->setDocument(document);
    m_Publication->setContentType(contentType);
}

void PublisherPtr::becomePending() {
    m_State = Pending;
    sigPending(SmartPtr<Service::PublisherPtr>(this), Events::CallQueued);
}

bool PublisherPtr::send(bool fresh, const Bytes& etag) {
    const bool sent = fresh ? m_Publication->Start() : m_Publication->Update(!etag.isEmpty());
    if (!sent) return false;
    becomePending();
    return true;
}

bool PublisherPtr::Publish(const Bytes& document, const Bytes& etag) {
    if (m_Publication.isNull() || m_State == Pending) return false;
    prepare(Bytes("presence"), etag, document, Bytes("application/pidf+xml"));
    return send(m_State == Idle, etag);
}

bool PublisherPtr::Unpublish() {
    if (m_Publication.isNull()) return false;
    if (m_State == Idle || m_State == Failed) {
        sigInactive(SmartPtr<Service::PublisherPtr>(this), true, Events::CallQueued);
        return true;
    }
    if (!m_Publication->Close(true)) return false;
    becomePending();
    return true;
}

bool PublisherPtr::Close() {
    if (m_Publication.isNull() || !m_Publication->Close(unpublishOnClose())) return false;
    becomePending();
    return true;
}

void PublisherPtr::cbStateChange(SmartPtr<Util::PublicationPtr> publication,
                                 Util::PublicationPtr::state_t state) {
    const SmartPtr<Service::PublisherPtr> self(this);
    switch (state) {
    case Util::PublicationPtr::Failed:
        sigInactive(self, false, Events::CallQueued);
        m_State = Failed;
        break;
    case Util::PublicationPtr::Published:
        m_State = Active;
        sigPublished(self, publication.isNull() ? Bytes() : publication->m_Etag, Events::CallQueued);
        break;
    case Util::PublicationPtr::Idle:
        sigInactive(self, m_State == Pending, Events::CallQueued);
        m_State = Idle;
        break;
    default:
        break;
    }
}

}  // namespace Rcs
}  // namespace Service
}  // namespace Sip
}  // namespace Ovra

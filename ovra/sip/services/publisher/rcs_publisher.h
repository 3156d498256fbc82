#pragma once

#include "ovra/sip/services/publisher/publisher.h"
#include "ovra/sip/util/publication.h"

namespace Ovra {
namespace Sip {
namespace Service {
namespace Rcs {

// Publishes the user's presence document (PIDF, made by the caller) at the
// user's own address.
class PublisherPtr : public Service::PublisherPtr {
public:
    PublisherPtr();
    ~PublisherPtr() override;

    bool Initialize(const SmartPtr<StackPtr>& stack) override;
    bool Publish(const Bytes& document, const Bytes& etag) override;
    bool unpublishOnClose() override { return false; }
    bool Unpublish() override;
    bool Close() override;

    void cbStateChange(SmartPtr<Util::PublicationPtr> publication,
                       Util::PublicationPtr::state_t state);

    SmartPtr<Util::PublicationPtr> m_Publication;

protected:
    // The four settings of every request: event, tag, document, type.
    void prepare(const Bytes& event, const Bytes& etag, const Bytes& document,
                 const Bytes& contentType);
    // Start in Idle, else Update; Pending and sigPending when it goes.
    bool send(bool fresh, const Bytes& etag);
    void becomePending();
};

}  // namespace Rcs
}  // namespace Service
}  // namespace Sip
}  // namespace Ovra

#pragma once

#include "ovra/sip/services/publisher/rcs_publisher.h"

namespace Ovra {
namespace Sip {
namespace Service {
namespace Rtcp {

// Publishes voice-quality reports (RFC 6035, made by the caller) to a
// report collector. It never withdraws a report.
class PublisherPtr : public Rcs::PublisherPtr {
public:
    explicit PublisherPtr(const Bytes& collectorUri);
    ~PublisherPtr() override;

    bool Publish(const Bytes& report, const Bytes& etag) override;
    bool Unpublish() override;
    bool Close() override;

    Bytes m_CollectorUri;
};

}  // namespace Rtcp
}  // namespace Service
}  // namespace Sip
}  // namespace Ovra

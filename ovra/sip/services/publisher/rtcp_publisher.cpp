#include "ovra/sip/services/publisher/rtcp_publisher.h"

#include "ovra/random/random.h"

namespace Ovra {
namespace Sip {
namespace Service {
namespace Rtcp {

PublisherPtr::PublisherPtr(const Bytes& collectorUri) : m_CollectorUri(collectorUri) {}

PublisherPtr::~PublisherPtr() = default;

bool PublisherPtr::Publish(const Bytes& report, const Bytes& etag) {
    if (m_Publication.isNull() || m_State == Pending) return false;
    const Bytes event("vq-rtcpxr");
    const Bytes type("application/vq-rtcpxr");
    if (m_State != Idle) {
        // Later reports go out as given, under the first one's Call-ID.
        prepare(event, etag, report, type);
        return send(false, etag);
    }
    // The first report names the dialog by this publication's own Call-ID.
    m_Publication->m_CallId = Random::hexString(32);
    Bytes dialogId("DialogID:");
    dialogId << m_Publication->m_CallId;
    Bytes document = report;
    document.Replace(Bytes("DialogID:XXX"), dialogId, case_sensitive, 0, true);
    prepare(event, etag, document, type);
    m_Publication->setServiceUri(m_CollectorUri);
    return send(true, etag);
}

bool PublisherPtr::Close() {
    if (!m_Publication.isNull()) m_Publication->Close(false);
    return false;
}

bool PublisherPtr::Unpublish() { return Close(); }

}  // namespace Rtcp
}  // namespace Service
}  // namespace Sip
}  // namespace Ovra

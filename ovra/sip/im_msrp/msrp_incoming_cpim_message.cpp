#include "ovra/sip/im_msrp/msrp_incoming_cpim_message.h"

#include "ovra/core/log.h"
#include "ovra/cpim/cpim.h"
#include "ovra/mime/message.h"
#include "ovra/msrp/msrp_in.h"

OVRA_LOG_SOURCE("ovra/sip/im_msrp/msrp_incoming_cpim_message")

namespace Ovra {
namespace Sip {
namespace Msrp {

IncomingCpimMessagePtr::IncomingCpimMessagePtr() = default;

IncomingCpimMessagePtr::~IncomingCpimMessagePtr() {
    OVRA_INFO << "~IncomingCpimMessagePtr()";
}

bool IncomingCpimMessagePtr::Initialize(const MsrpIncomingRef& message) {
    if (!IncomingMessagePtr::Initialize(message)) return false;
    Events::Connect(m_Message->sigTerminated, this, &IncomingCpimMessagePtr::cbTerminated);
    m_Self = this;
    return true;
}

bool IncomingCpimMessagePtr::unwrap() {
    CPIM::Message envelope;
    if (!envelope.Parse(m_Content)) return false;
    m_Sender = envelope.From;
    m_DateTime = envelope.DateTime;
    m_DispositionNotifications = envelope.DispositionNotification;
    Mime::Body entity;
    if (!entity.Parse(envelope.Content)) return false;
    m_ContentType = entity.getHeader(Bytes::Use("Content-Type")).getValue();
    m_ContentDisposition = entity.getHeader(Bytes::Use("Content-Disposition")).getValue();
    m_Hash = entity.getHeader(Bytes::Use("Message-Hash")).getValue();
    m_CpimContent = entity.getBody();
    m_Id = m_Message->m_MessageId;
    return true;
}

void IncomingCpimMessagePtr::cbCompleted(MsrpMessageRef) {
    if (m_Self.isNull()) return;
    if (unwrap())
        sigCpimMessageComplete(IM::IncomingMessagePtr::MessageRef(this), Events::CallQueued);
    release();
}

void IncomingCpimMessagePtr::cbFailed(MsrpMessageRef) {
    release();
}

void IncomingCpimMessagePtr::cbTerminated(MsrpMessageRef) {
    release();
}

void IncomingCpimMessagePtr::release() {
    // May be the last reference: nothing touches the object after this.
    const Core::Refcounting::SmartPtr<IncomingCpimMessagePtr> self = m_Self;
    m_Self = Core::Refcounting::SmartPtr<IncomingCpimMessagePtr>();
}

}  // namespace Msrp
}  // namespace Sip
}  // namespace Ovra

#include "ovra/sip/im_msrp/msrp_incoming_message.h"

#include "ovra/core/log.h"
#include "ovra/msrp/msrp_in.h"

OVRA_LOG_SOURCE("ovra/sip/im_msrp/msrp_incoming_message")

namespace Ovra {
namespace Sip {
namespace Msrp {

IncomingMessagePtr::IncomingMessagePtr() {
    m_Timestamp.now(true);
    OVRA_INFO << "IncomingMessagePtr()";
}

IncomingMessagePtr::~IncomingMessagePtr() {
    OVRA_INFO << "~IncomingMessagePtr()";
}

bool IncomingMessagePtr::Initialize(const MsrpIncomingRef& message) {
    m_Message = message;
    if (m_Message.isNull()) return false;
    Events::Connect(m_Message->sigDataReceived, this, &IncomingMessagePtr::cbDataReceived);
    Events::Connect(m_Message->sigSuccess, this, &IncomingMessagePtr::cbCompleted);
    Events::Connect(m_Message->sigFailure, this, &IncomingMessagePtr::cbFailed);
    Events::Connect(m_Message->sigProgress, this, &IncomingMessagePtr::cbProgress);
    return true;
}

Bytes IncomingMessagePtr::getContentType() const {
    return m_Message.isNull() ? Bytes() : m_Message->m_ContentType;
}

void IncomingMessagePtr::cbDataReceived(int64_t, Bytes chunk) {
    // Pieces queued before the refusal still arrive.
    if (m_Refused) return;
    if (m_SizeLimit > 0 &&
        static_cast<int64_t>(m_Content.Length()) + static_cast<int64_t>(chunk.Length()) > m_SizeLimit) {
        OVRA_INFO << "Message passes the size limit of " << m_SizeLimit << ", refused";
        m_Refused = true;
        m_Content = Bytes();
        const MsrpMessageRef message(m_Message.Raw());
        if (!m_Message.isNull()) m_Message->reject(413);
        cbFailed(message);
        return;
    }
    m_Content << chunk;
}

void IncomingMessagePtr::cbCompleted(MsrpMessageRef) {
    // The last piece may pass the limit after the transfer was done.
    if (m_Refused) return;
    sigCompleted(MessageRef(this), Events::CallQueued);
}

void IncomingMessagePtr::cbFailed(MsrpMessageRef) {
    sigFailed(MessageRef(this), Events::CallQueued);
}

void IncomingMessagePtr::cbProgress(MsrpMessageRef, int percent) {
    sigProgress(MessageRef(this), percent, Events::CallQueued);
}

}  // namespace Msrp
}  // namespace Sip
}  // namespace Ovra

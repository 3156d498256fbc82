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
    m_Content << chunk;
}

void IncomingMessagePtr::cbCompleted(MsrpMessageRef) {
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

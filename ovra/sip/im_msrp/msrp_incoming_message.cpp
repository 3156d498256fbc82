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
    Events::Connect(m_Message->sigSuccess, this, &IncomingMessagePtr::cbLastChunk);
    Events::Connect(m_Message->sigFailure, this, &IncomingMessagePtr::cbFailed);
    Events::Connect(m_Message->sigProgress, this, &IncomingMessagePtr::cbProgress);
    if (m_Message->getTotalSize() > 0) m_Received.setTotal(m_Message->getTotalSize());
    return true;
}

Bytes IncomingMessagePtr::getContentType() const {
    return m_Message.isNull() ? Bytes() : m_Message->m_ContentType;
}

void IncomingMessagePtr::cbDataReceived(int64_t position, Bytes chunk) {
    // Pieces queued before the refusal still arrive; repeats after the
    // message was whole change nothing.
    if (m_Refused || m_Whole) return;
    const int64_t length = static_cast<int64_t>(chunk.Length());
    if (m_SizeLimit > 0 && (position > m_SizeLimit || length > m_SizeLimit - position + 1)) {
        OVRA_INFO << "Message passes the size limit of " << m_SizeLimit << ", refused";
        refuse(413);
        return;
    }
    if (!m_Received.place(position, chunk)) {
        OVRA_INFO << "Chunk of " << length << " bytes at byte " << position
                  << " lies outside its message, refused";
        refuse(400);
        return;
    }
    m_LastByte = position - 1 + length;
    completeWhenWhole();
}

void IncomingMessagePtr::cbLastChunk(MsrpMessageRef) {
    // The last piece may pass the limit after the transfer was done.
    if (m_Refused) return;
    m_LastChunkSeen = true;
    if (m_Received.total() == 0) m_Received.setTotal(m_LastByte);
    completeWhenWhole();
}

void IncomingMessagePtr::completeWhenWhole() {
    if (m_Whole || !m_LastChunkSeen || !m_Received.complete()) return;
    m_Whole = true;
    m_Content = m_Received.joined();
    cbCompleted(MsrpMessageRef(m_Message.Raw()));
}

void IncomingMessagePtr::refuse(int code) {
    m_Refused = true;
    m_Content = Bytes();
    const MsrpMessageRef message(m_Message.Raw());
    if (!m_Message.isNull()) m_Message->reject(code);
    cbFailed(message);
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

/*
 * Sends one chat message over an MSRP session and reports its outcome. Initialize binds an MSRP
 * message to the session and must succeed first, because Send returns false without one. The
 * setters only store values; Send reads them once, through payload and msrpContentType, so a later
 * change does not reach the message on its way. The MSRP message's signals come back to the three
 * callbacks, which pass them on queued, and either final outcome ends in finish.
 */
#include "ovra/sip/im_msrp/msrp_outgoing_message.h"

#include "ovra/core/log.h"
#include "ovra/cpim/cpim.h"
#include "ovra/mime/message.h"
#include "ovra/msrp/identifiers.h"
#include "ovra/msrp/msrp_out.h"
#include "ovra/msrp/msrp_session.h"

OVRA_LOG_SOURCE("ovra/sip/im_msrp/msrp_outgoing_message")

namespace Ovra {
namespace Sip {
namespace Msrp {

using Core::Refcounting::SmartPtr;
namespace Outgoing = Ovra::Msrp::Outgoing;

Mime::Header mimeHeader(const char* name, const Bytes& value) {
    Mime::Header h;
    h.setName(Bytes::Use(name));
    h.setValue(value);
    return h;
}

// The entity is rendered with its own headers first and the result becomes the envelope's content,
// so the text carries two header layers: the CPIM one outside and the MIME one inside.
Bytes cpimText(const Mime::Body& entity, const SmartPtr<Sip::UriPtr>& from,
               const SmartPtr<Sip::UriPtr>& to, const Date& dateTime, const Bytes& messageId,
               const Container::List<Bytes>& notifications) {
    Bytes content("", -1);
    entity.Render(content);
    CPIM::Message envelope;
    envelope.From = from;
    envelope.To = to;
    envelope.DateTime = dateTime;
    envelope.MessageId = messageId;
    envelope.DispositionNotification = notifications;
    envelope.Content = content;
    return envelope.toString();
}

OutgoingMessagePtr::OutgoingMessagePtr() : m_WrapInCpim(false) {
    m_Timestamp.now(true);
    OVRA_INFO << "OutgoingMessage()";
}

OutgoingMessagePtr::~OutgoingMessagePtr() {
    OVRA_INFO << "~OutgoingMessage()";
}

bool OutgoingMessagePtr::Initialize(const SessionRef& session, bool wrapInCpim) {
    m_Session = session;
    m_WrapInCpim = wrapInCpim;
    m_Message = new Outgoing::MessagePtr;
    // On failure the new message is dropped again, so a non-null m_Message means one that is bound
    // to a session.
    if (m_Session.isNull() || !m_Session->setupOutgoingMessage(m_Message)) {
        m_Message = SmartPtr<Outgoing::MessagePtr>();
        return false;
    }
    m_Message->m_MessageId = Ovra::Msrp::generateMessageId();
    // One id serves both layers: getId and the CPIM Message-ID give the same value as the MSRP
    // message, so a notification naming it can be matched to this object.
    m_MessageId = m_Message->m_MessageId;
    m_Message->m_FailureReport = Ovra::Msrp::MessageBasePtr::ReportYes;
    m_Message->m_SuccessReport = Ovra::Msrp::MessageBasePtr::ReportNo;
    return true;
}

void OutgoingMessagePtr::setBody(const Bytes& body) {
    OVRA_INFO << "Setting body of length " << body.Length();
    m_Body = body;
}

Bytes OutgoingMessagePtr::payload() const {
    // Without the envelope only the body goes out; addresses, hash, timestamp and notification
    // requests have no place in it.
    if (!m_WrapInCpim) return m_Body;
    Mime::Body entity;
    entity.setBody(m_Body);
    // Byte for byte: only our own IMDN documents are notifications.
    if (m_ContentType == Bytes::Use("message/imdn+xml"))
        entity.getHeaders().Append(mimeHeader("Content-Disposition", Bytes::Use("notification")));
    if (!m_Hash.isEmpty()) entity.getHeaders().Append(mimeHeader("Message-Hash", m_Hash));
    entity.getHeaders().Append(mimeHeader("Content-Type", m_ContentType));
    return cpimText(entity, m_From, m_To, m_Timestamp, m_MessageId, m_DispositionNotifications);
}

Bytes OutgoingMessagePtr::msrpContentType() const {
    return m_WrapInCpim ? Bytes::Use("Message/CPIM") : m_ContentType;
}

bool OutgoingMessagePtr::Send() {
    if (m_Message.isNull()) return false;
    m_Message->m_Source = new Outgoing::BytesSource(payload());
    m_Message->m_ContentType = msrpContentType();
    Events::Connect(m_Message->sigSuccess, this, &OutgoingMessagePtr::cbSuccess);
    Events::Connect(m_Message->sigFailure, this, &OutgoingMessagePtr::cbFailed);
    Events::Connect(m_Message->sigProgress, this, &OutgoingMessagePtr::cbProgress);
    if (!m_Message->Start()) return false;
    // Taken only after a successful Start, so after a false return the callers' references alone
    // decide how long the object lives.
    m_Self = this;
    return true;
}

void OutgoingMessagePtr::cbSuccess(MsrpMessageRef) {
    OVRA_INFO << " .. success!";
    sigSuccess(MessageRef(this), Events::CallQueued);
    finish();
}

void OutgoingMessagePtr::cbFailed(MsrpMessageRef) {
    OVRA_INFO << " .. failed!";
    sigFailed(MessageRef(this), Events::CallQueued);
    finish();
}

void OutgoingMessagePtr::cbProgress(MsrpMessageRef, int percent) {
    sigProgress(MessageRef(this), percent, Events::CallQueued);
}

void OutgoingMessagePtr::finish() {
    m_Message = SmartPtr<Outgoing::MessagePtr>();
    // May be the last reference: nothing touches the object after this.
    const SmartPtr<OutgoingMessagePtr> self = m_Self;
    // The local copy keeps the object alive while m_Self is being cleared; the release then
    // happens as the local goes out of scope, not in the middle of assigning a member of the
    // object itself.
    m_Self = SmartPtr<OutgoingMessagePtr>();
}

}  // namespace Msrp
}  // namespace Sip
}  // namespace Ovra

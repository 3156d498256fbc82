/*
 * Sends and receives a call's SIP INFO requests: session information, picture refreshes and DTMF
 * tones. Outgoing requests come from the media session's createInfo, get their handlers connected
 * before Start, and hold a member slot until an outcome handler clears it. Tones have their own
 * slot and queue, so a tone and another INFO can be under way together. An answer below 300 lets
 * the next tone go, while a refusal, failure or timeout empties the queue. Incoming requests are
 * sorted by content type first, then by custom headers, and are passed on as signals.
 */
#include "ovra/core/log.h"
#include "ovra/sip/call/call.h"
#include "ovra/sip/call/dtmf_relay.h"
#include "ovra/sip/managed_nict.h"
#include "ovra/sip/params.h"
#include "ovra/sip/sessions/call/ss_call.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/sipmes.h"

// INFO requests of a call and its session information.

OVRA_LOG_SOURCE("ovra/sip/call/call")

namespace Ovra {
namespace Sip {
namespace Call {

namespace {

const char kMediaControl[] = "application/media_control+xml";
const char kPictureFastUpdate[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\" ?><media_control><vc_primitive><to_encoder>"
    "<picture_fast_update /></to_encoder></vc_primitive></media_control>";
const char kClientInfo[] = "x-vantrel-client-session-info";
const char kPlatformInfo[] = "vorq-session-info";

void setContentType(RequestPtr& request, const char* type) {
    ParamHeader contentType;
    contentType.setValue(Bytes(type));
    request.setContentType(contentType);
}

}  // namespace

// A non-null m_InfoTransaction means an INFO is still waiting for its outcome, and a second one is
// refused rather than queued. Each early exit after createInfo must therefore clear the slot, or
// the call could send no further INFO of this kind.
bool CallPtr::SendInfo(Ovra::Call::info_type_t type) {
    if (m_Call.isNull() || m_Call->m_MediaSession.isNull() || !m_InfoTransaction.isNull()) return false;
    m_InfoTransaction = m_Call->m_MediaSession->createInfo();
    if (m_InfoTransaction.isNull() || m_InfoTransaction->m_Request.isNull()) {
        m_InfoTransaction = nullptr;
        return false;
    }
    RequestPtr& request = *m_InfoTransaction->m_Request.Raw();
    if (type == Ovra::Call::SessionInfo) {
        Bytes body;
        const char* separator = "";
        // The separator is empty for the first entry only, so entries "a" and "b" give "a, b". The
        // joined text serves as the value of both headers and as the body.
        for (const Bytes& entry : sessionExtraInfo()) {
            body << separator << entry;
            separator = ", ";
        }
        if (body.isEmpty()) {
            m_InfoTransaction = nullptr;
            return false;
        }
        if (m_Call->hasXVantrelSessionInfo()) request.addCustomHeader(Bytes("Info-Package"), Bytes(kClientInfo));
        request.addCustomHeader(Bytes("X-Vantrel-Client-Session-Info"), body);
        request.addCustomHeader(Bytes("VORQ-Session-Info"), body);
        request.setBody(body);
        setContentType(request, "application/vorq-session-info");
    } else if (type == Ovra::Call::PictureFastUpdate) {
        request.setBody(Bytes(kPictureFastUpdate));
        setContentType(request, kMediaControl);
    }
    // The local reference keeps the transaction usable below even if a handler clears the member
    // while Start runs.
    const SmartPtr<ManagedNICTPtr> transaction = m_InfoTransaction;
    Events::Connect(transaction->failed, this, &CallPtr::cbInfoTrFail);
    Events::Connect(transaction->timeout, this, &CallPtr::cbInfoTrFail);
    Events::Connect(transaction->finalResponse, this, &CallPtr::cbInfoTrOk);
    if (transaction->Start()) return true;
    // Not sent, and maybe no outcome will come: the call is free again.
    OVRA_INFO << "INFO transaction failed";
    // cbInfoTrFail and cbInfoTrOk clear the slot without checking which transaction reports, so a
    // late outcome of this one could release a successor if it stayed connected.
    Events::Disconnect(transaction->failed, this, &CallPtr::cbInfoTrFail);
    Events::Disconnect(transaction->timeout, this, &CallPtr::cbInfoTrFail);
    Events::Disconnect(transaction->finalResponse, this, &CallPtr::cbInfoTrOk);
    m_InfoTransaction = nullptr;
    return false;
}

// True only when the stored list was replaced, which cbInfoReceived uses to signal real changes
// alone. Order counts: stored "a", "b" against new "b", "a" differs at index 0. Without a media
// session nothing is stored and the result is false.
bool CallPtr::setSessionExtraInfo(const TextList& info) {
    if (m_Call.isNull() || m_Call->m_MediaSession.isNull()) return false;
    const TextList stored = m_Call->m_MediaSession->getSessionExtraInfo();
    bool differ = stored.Count() != info.Count();
    for (unsigned int i = 0; !differ && i < info.Count(); ++i) differ = stored[i] != info[i];
    if (differ) m_Call->m_MediaSession->setSessionExtraInfo(info);
    return differ;
}

CallPtr::TextList CallPtr::sessionExtraInfo() const {
    if (m_Call.isNull() || m_Call->m_MediaSession.isNull()) return TextList();
    return m_Call->m_MediaSession->getSessionExtraInfo();
}

void CallPtr::cbInfoReceived(PartRef, SmartPtr<RequestPtr> request) {
    if (request.isNull()) return;
    const CallRef self(this);
    // Outside Active a media control request is not consumed here and falls through to the header
    // checks below.
    if (request->getContentType().Value() == kMediaControl && m_State == Ovra::Call::Active) {
        sigPictureFastUpdate(self, Events::CallQueued);
        return;
    }
    const bool relay = request->getContentType().Value().caseInsensitiveAsciiCompare(Bytes(DtmfRelay::kContentType));
    if (relay || request->getContentType().Value().caseInsensitiveAsciiCompare(Bytes(DtmfRelay::kPlainContentType))) {
        const int tone = relay ? DtmfRelay::read(request->getBody()) : DtmfRelay::readPlain(request->getBody());
        // A negative tone means the body held no readable one. Either way the request ends here,
        // so its headers are not examined.
        if (tone >= 0 && m_State != Ovra::Call::Closed) sigDtmfInfoReceived(self, tone, Events::CallQueued);
        else OVRA_INFO << "A DTMF INFO without a tone";
        return;
    }
    const CustomHeaderMap& headers = request->getCustomHeaders();
    const Bytes client(kClientInfo);
    const Bytes platform(kPlatformInfo);
    if (headers.Contains(client) || headers.Contains(platform)) {
        // The client header wins; the platform header is read only when the first yields no
        // values.
        TextList values = request->getCustomHeaderValue(client);
        if (values.isEmpty()) values = request->getCustomHeaderValue(platform);
        if (setSessionExtraInfo(values)) sigSessionInfoChanged(self, Events::CallQueued);
        return;
    }
    const TextList packages = request->getCustomHeaderValue(Bytes("info-package"));
    // Only the first value is examined. The name may stand anywhere in it and in any case, and the
    // whole value goes out with the signal.
    if (!packages.isEmpty() && packages[0].Find("x-vantrel-security-class", 0, case_insensitive) >= 0) {
        sigSecurityClass(self, packages[0], Events::CallQueued);
    }
}

void CallPtr::cbInfoTrFail(SmartPtr<ManagedNICTPtr>) {
    OVRA_INFO << "INFO transaction failed";
    m_InfoTransaction = nullptr;
}

void CallPtr::cbInfoTrOk(SmartPtr<ManagedNICTPtr>, SmartPtr<ResponsePtr>) {
    OVRA_INFO << "INFO transaction completed";
    m_InfoTransaction = nullptr;
}

bool CallPtr::SendDtmfInfo(int tone) {
    // Writing the tone with length 0 is just a validity test: an empty result means the tone
    // number has no relay form.
    if (m_Call.isNull() || m_Call->m_MediaSession.isNull() || DtmfRelay::write(tone, 0).isEmpty()) return false;
    if (m_State != Ovra::Call::Active && m_State != Ovra::Call::Held && m_State != Ovra::Call::HeldByRemote)
        return false;
    // The tone under way has already left the list, so with a limit of 32 up to 33 tones can be
    // outstanding.
    if (m_WaitingTones.Count() >= kMaxWaitingTones) {
        OVRA_WARN << "Too many tones waiting; dropped";
        return false;
    }
    m_WaitingTones.Append(tone);
    // True means started or queued, not delivered: a queued tone is still dropped if an earlier
    // one fails.
    return !m_DtmfTransaction.isNull() || sendNextTone();
}

// Takes tones off the front until one starts. A tone whose Start fails is not retried; the loop
// moves on to the next, whereas a missing transaction or request gives up at once and empties the
// queue.
bool CallPtr::sendNextTone() {
    while (!m_WaitingTones.isEmpty() && !m_Call.isNull() && !m_Call->m_MediaSession.isNull()) {
        const int tone = m_WaitingTones[0];
        Container::List<int> rest;
        for (unsigned int i = 1; i < m_WaitingTones.Count(); ++i) rest.Append(m_WaitingTones[i]);
        m_WaitingTones = rest;
        const SmartPtr<ManagedNICTPtr> transaction = m_Call->m_MediaSession->createInfo();
        if (transaction.isNull() || transaction->m_Request.isNull()) break;
        // 250 ms, the length of a tone the dial pad plays.
        transaction->m_Request->setBody(DtmfRelay::write(tone, 250));
        setContentType(*transaction->m_Request.Raw(), DtmfRelay::kContentType);
        Events::Connect(transaction->failed, this, &CallPtr::cbDtmfDone);
        Events::Connect(transaction->timeout, this, &CallPtr::cbDtmfDone);
        Events::Connect(transaction->finalResponse, this, &CallPtr::cbDtmfAnswered);
        // Set before Start because the handlers ignore any transaction that is not the current
        // one, including an outcome reported while Start still runs.
        m_DtmfTransaction = transaction;
        if (transaction->Start()) return true;
        Events::Disconnect(transaction->failed, this, &CallPtr::cbDtmfDone);
        Events::Disconnect(transaction->timeout, this, &CallPtr::cbDtmfDone);
        Events::Disconnect(transaction->finalResponse, this, &CallPtr::cbDtmfAnswered);
        m_DtmfTransaction = nullptr;
    }
    OVRA_INFO << "The tone's INFO was not sent";
    m_WaitingTones = Container::List<int>();
    return false;
}

void CallPtr::cbDtmfDone(SmartPtr<ManagedNICTPtr> transaction) {
    // An outcome of an earlier transaction must not clear the slot or the queue of the current
    // one.
    if (transaction.Raw() != m_DtmfTransaction.Raw()) return;
    OVRA_INFO << "The tone's INFO got no answer";
    m_DtmfTransaction = nullptr;
    // The peer does not hear them: the rest go too.
    m_WaitingTones = Container::List<int>();
}

void CallPtr::cbDtmfAnswered(SmartPtr<ManagedNICTPtr> transaction, SmartPtr<ResponsePtr> response) {
    if (transaction.Raw() != m_DtmfTransaction.Raw()) return;
    m_DtmfTransaction = nullptr;
    // With tones 2 and 3 waiting, a 200 sends tone 2 next, while a 415 discards both. A null
    // response counts as accepted.
    if (!response.isNull() && response->StatusCode() >= 300) {
        OVRA_INFO << "The tone's INFO was refused with " << static_cast<unsigned int>(response->StatusCode());
        m_WaitingTones = Container::List<int>();
        return;
    }
    OVRA_INFO << "Tone sent by INFO";
    if (!m_WaitingTones.isEmpty()) sendNextTone();
}

}  // namespace Call
}  // namespace Sip
}  // namespace Ovra

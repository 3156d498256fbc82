// The outgoing side of the media session: first INVITE, re-INVITE, cancel,
// the answers to our offers and the accessors of the dialog; with the
// readers of identities and headers that the answers share with the
// incoming side.
#include "ovra/core/assert.h"
#include "ovra/core/log.h"
#include "ovra/date/date.h"
#include "ovra/filetransfers/ft_interfaces.h"
#include "ovra/mime/message.h"
#include "ovra/random/random.h"
#include "ovra/sip/managed_nict.h"
#include "ovra/sip/sessions/call/ss_call.h"
#include "ovra/sip/sessions/incoming_refer.h"
#include "ovra/sip/sessions/chat/ss_chat.h"
#include "ovra/sip/sessions/ft/ss_filetransfer.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/sessions/ss_sip_media_part.h"
#include "ovra/sip/sessions/ss_sip_session.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/uriheader.h"
#include "ovra/sip/uriparser.h"
#include "ovra/sip/utils/sip_refer.h"
#include "ovra/sip/utils/sip_subscription.h"

OVRA_LOG_SOURCE("ovra/sip/sessions/ss_sip_media")

namespace Ovra {
namespace Sip {
namespace Dialogs {

using Core::Refcounting::SmartPtr;
using PartList = Container::List<SmartPtr<MediaPartPtr>>;

namespace {

// RFC 3323's From of an anonymous request.
const char kAnonymousUri[] = "sip:anonymous@anonymous.invalid";

// The type goes in first and the disposition, when given, second. StartSession passes a
// disposition for the resource list alone, so the SDP and CPIM parts carry just a Content-Type.
Mime::Body bodyPart(const char* type, const Bytes& content, const char* disposition = nullptr) {
    Mime::Body part;
    Mime::Header header;
    header.setName(Bytes("Content-Type"));
    header.setValue(Bytes(type));
    part.getHeaders().Append(header);
    if (disposition) {
        Mime::Header second;
        second.setName(Bytes("Content-Disposition"));
        second.setValue(Bytes(disposition));
        part.getHeaders().Append(second);
    }
    part.setBody(content);
    return part;
}

// Wraps the whole value in a ParamHeader as it stands, parameters included, so a caller that needs
// a boundary must have written it into the value already.
void setContentType(const SmartPtr<RequestPtr>& request, const Bytes& value) {
    ParamHeader type;
    type.setValue(value);
    request->setContentType(type);
}

// Our description as the body of the request.
void setSdpBody(const SmartPtr<RequestPtr>& request, const Sdp::MessageSmartPtr& sdp) {
    // A null description still yields an application/sdp request, with an empty body.
    setContentType(request, Bytes("application/sdp"));
    request->setBody(sdp.isNull() ? Bytes() : sdp->toString());
}

// A multipart/mixed body of the parts, with its boundary quoted.
void setMultipartBody(const SmartPtr<RequestPtr>& request, Mime::Message& body) {
    // The boundary has to exist before the header is written and the body rendered, since both
    // must name the same one. A boundary of abc gives multipart/mixed;boundary="abc".
    const Bytes& boundary = body.generateBoundary();
    Bytes type("multipart/mixed;boundary=\"");
    type << boundary << '"';
    setContentType(request, type);
    request->setBody(body.Render());
}

// In SDP a port of 0 marks a stream as refused or switched off. Audio on port 0 with video on port
// 5004 is still active; a null description, one without media, or one with all ports at 0 is not.
bool hasActivePort(const Sdp::MessageSmartPtr& sdp) {
    if (sdp.isNull()) return false;
    for (const Sdp::Types::Media& media : sdp->Medias())
        if (media.Port() != 0) return true;
    return false;
}

}  // namespace

bool MediaSessionPtr::Initialize(const SmartPtr<StackPtr>& stack, const SmartPtr<UriPtr>& uri) {
    OVRA_ASSERT(!stack.isNull(), "Stack is 0");
    OVRA_ASSERT(!uri.isNull(), "URI is 0");
    m_Stack = stack;
    m_Session = new SessionPtr(true);
    if (m_Session.isNull()) return false;
    if (!m_Session->Initialize(stack)) return false;
    m_SessionId = Random::number(0, 9999998);
    resetOurSdp();
    m_RemoteParty = new UriHeaderPtr(uri);
    // The dialled URI is the sole known remote identity until updateIdentities replaces the list
    // with what the network asserts.
    m_RemoteUris.Append(uri);
    return true;
}

// Sends the offer of one part, as a first INVITE or a re-INVITE depending on the state. The part
// is recorded in m_UpdatingPart once the request has gone out, and cbAccepted or cbRejected later
// hands it the outcome. A failed send leaves the previous value in place.
bool MediaSessionPtr::doUpdate(const SmartPtr<MediaPartPtr>& part) {
    switch (m_MediaState) {
    case MediaState::Begin:
        if (!StartSession(false)) return false;
        m_UpdatingPart = part;
        return true;
    case MediaState::EvalUpdate:
    case MediaState::Active:
    case MediaState::WaitUpdate: {
        // Handlers of the parts may drop references to this session or change m_Parts, so a
        // reference is held and a copy of the list is walked. The callbacks below do the same.
        SmartPtr<MediaSessionPtr> self(this);
        const PartList parts = m_Parts;
        // The other parts are told before UpdateSession reads m_OurSdp, so whatever a handler
        // changes in the description still goes into this offer.
        for (const SmartPtr<MediaPartPtr>& other : parts)
            if (other.Raw() != part.Raw()) other->handleSessionWillBeUpdated();
        if (!UpdateSession()) return false;
        m_UpdatingPart = part;
        return true;
    }
    case MediaState::WaitForActive:
        OVRA_INFO << "Media waiting to be active, deferred update";
        // No new offer can go out while the last exchange is still settling. The wish is noted and
        // false returned, since nothing was sent. One part is remembered, so a later request in
        // this state replaces an earlier one.
        m_DeferredUpdate = true;
        m_DeferredPart = part;
        return false;
    default:
        return false;
    }
}

void MediaSessionPtr::setPreferredIdentity(const SmartPtr<UriPtr>& identity) { m_PreferredIdentity = identity; }

bool MediaSessionPtr::StartSession(bool) {
    // Only a session in Begin may send the first INVITE; once it is out the state is WaitInitial
    // and a further call returns false without sending.
    if (m_MediaState != MediaState::Begin || m_Session.isNull() || m_Stack.isNull()) return false;
    SmartPtr<RequestPtr> request = InviteTemplate(false);
    if (request.isNull()) return false;
    const SmartPtr<UriPtr>& useful = m_Stack->getIdentity().getUsefulUri();
    const SmartPtr<UriPtr> remote = m_RemoteParty.isNull() ? SmartPtr<UriPtr>() : m_RemoteParty->getUri();

    switch (m_Type) {
    case MediaType::GroupChat:
    case MediaType::ConferenceCall:
        // Without a resource list the INVITE carries plain SDP. With one, the body becomes
        // multipart: our description first, then the list of people to invite, marked by its
        // recipient-list disposition.
        if (m_ConferenceResourceList.isEmpty()) {
            setSdpBody(request, m_OurSdp);
        } else {
            Mime::Message body;
            body.getParts().Append(
                bodyPart("application/sdp", m_OurSdp.isNull() ? Bytes() : m_OurSdp->toString()));
            body.getParts().Append(
                bodyPart("application/resource-lists+xml", m_ConferenceResourceList, "recipient-list"));
            setMultipartBody(request, body);
            // The option tag makes a server that does not support such lists refuse the INVITE,
            // where it might otherwise set up the session and overlook the invitees.
            request->addCustomHeader(Bytes("require"), Bytes("recipient-list-invite"));
        }
        break;
    case MediaType::TwoPartyCall:
    case MediaType::FileTransfer:
        setSdpBody(request, m_OurSdp);
        break;
    case MediaType::OneToOneChat:
        // With CPIM the first chat message travels inside the INVITE, ahead of the SDP. Its
        // MessageId comes from setInviteId, which must therefore run before this.
        if (!m_SendCpim) {
            setSdpBody(request, m_OurSdp);
        } else {
            m_CpimMessage.To = remote;
            m_CpimMessage.From = useful;
            m_CpimMessage.DateTime.now(true);
            // m_CpimMessage outlives this call and a failed send leaves the state at Begin, so a
            // second attempt would list each notification twice without the clearing.
            m_CpimMessage.DispositionNotification.Clear();
            for (const char* notification : {"positive-delivery", "negative-delivery", "processing", "display"})
                m_CpimMessage.DispositionNotification.Append(Bytes(notification));
            Mime::Message body;
            body.getParts().Append(bodyPart("Message/CPIM", m_CpimMessage.toString()));
            body.getParts().Append(
                bodyPart("application/sdp", m_OurSdp.isNull() ? Bytes() : m_OurSdp->toString()));
            setMultipartBody(request, body);
        }
        break;
    }

    // A header of our own for To, so that the dialog's changes stay there.
    request->setTo(SmartPtr<UriHeaderPtr>(new UriHeaderPtr(remote)));
    // An anonymous caller shows the fixed URI in From; otherwise the identity's own URI is used.
    // The tag is generated in both cases, because it identifies our end of the dialog.
    SmartPtr<UriHeaderPtr> from(new UriHeaderPtr(m_Anonymous ? parseUri(Bytes(kAnonymousUri)) : useful));
    from->generateTag();
    request->setFrom(from);
    // Asks the network to keep the asserted identity from the other side, which the anonymous From
    // alone would not do.
    if (m_Anonymous) request->addCustomHeader(Bytes("Privacy"), Bytes("id"));
    if (!m_Replaces.isEmpty()) request->addCustomHeader(Bytes("Replaces"), m_Replaces);
    // As a header of its own, which an authenticated retry keeps (a clone
    // leaves the message's Referred-By out).
    if (!m_ReferredBy.isNull()) request->addCustomHeader(Bytes("Referred-By"), Bytes(*m_ReferredBy.Raw()));
    // Sent for anonymous sessions too: the provider's proxy learns which identity is calling,
    // while From stays anonymous. An identity given through setPreferredIdentity wins over the
    // stack's own.
    const SmartPtr<UriPtr>& preferred = m_PreferredIdentity.isNull() ? useful : m_PreferredIdentity;
    if (!preferred.isNull()) request->addCustomHeader(Bytes("P-Preferred-Identity"), preferred->toString(true));
    if (!m_SessionExtraInfo.isEmpty()) {
        // Entries arrive bracketed from setSessionExtraInfo, so <a> and <b> become "<a>, <b>".
        // Both headers carry this same value.
        Bytes joined;
        for (const Bytes& value : m_SessionExtraInfo) {
            if (!joined.isEmpty()) joined << ", ";
            joined << value;
        }
        request->addCustomHeader(Bytes("VORQ-Session-Info"), joined);
        request->addCustomHeader(Bytes("X-Vantrel-Client-Session-Info"), joined);
    }
    request->setRequestUri(remote);

    // The state moves only after the session has taken the request. On failure it stays at Begin,
    // and doUpdate can try again.
    if (!m_Session->StartSession(request)) return false;
    connectSession();
    setState(MediaState::WaitInitial);
    return true;
}

// Gets a request from the session, telling it which kinds of content are under way. A bare
// template passes every flag as false. A chat or file transfer counts only between its begin and
// end states, so one that has not started, or is over, is left out.
SmartPtr<RequestPtr> MediaSessionPtr::InviteTemplate(bool bare) {
    if (m_Session.isNull()) return SmartPtr<RequestPtr>();
    if (bare) return m_Session->InviteTemplate(false, false, false, false, false);
    const uint32_t callState = m_Call.isNull() ? 0 : static_cast<uint32_t>(m_Call->m_CallState);
    // A missing call reads as state 0, so both 0 and 8 mean that no call is flagged.
    const bool call = !m_Call.isNull() && callState != 0 && callState != 8;
    const bool chat = !m_Chat.isNull() && m_Chat->m_MsrpState != ChatState::sBegin &&
                      m_Chat->m_MsrpState != ChatState::sEnd;
    const bool fileTransfer = !m_Filetransfer.isNull() && m_Filetransfer->m_MsrpState != FTState::sBegin &&
                              m_Filetransfer->m_MsrpState != FTState::sEnd;
    const bool render = !m_Filetransfer.isNull() && !m_Filetransfer->m_Descriptor.isNull() &&
                        m_Filetransfer->m_Descriptor->render;
    return m_Session->InviteTemplate(call, chat, fileTransfer, false, render);
}

bool MediaSessionPtr::UpdateSession() {
    // A description without a live stream is not offered to the other side. The session moves to
    // End, no re-INVITE is sent, and the caller sees false.
    if (!hasActivePort(m_OurSdp)) {
        setState(MediaState::End);
        return false;
    }
    if (m_Session.isNull()) return false;
    SmartPtr<RequestPtr> request = m_Session->InviteTemplate(false, false, false, false, false);
    if (request.isNull()) return false;
    // The other side tells a changed description from a repeated one by the version in its origin
    // line, so it must rise before the body is rendered: version 3 goes out as 4.
    m_OurSdp->setSessionVersion(m_OurSdp->SessionVersion() + 1);
    setSdpBody(request, m_OurSdp);
    if (!m_Session->sendReInvite(request)) return false;
    setState(MediaState::WaitUpdate);
    return true;
}

// Works only while an offer of ours is unanswered, be it the first INVITE or a re-INVITE. True
// means that the state allowed it; the state itself is not changed here.
bool MediaSessionPtr::doCancel() {
    if (m_MediaState != MediaState::WaitInitial && m_MediaState != MediaState::WaitUpdate) return false;
    if (!m_Session.isNull()) m_Session->cancelUpdate();
    return true;
}

void MediaSessionPtr::cbProvisional(SmartPtr<SessionPtr>, SmartPtr<ResponsePtr> response) {
    if (response.isNull()) return;
    SmartPtr<MediaSessionPtr> self(this);
    // Keeps the latest provisional response that had a body, for cbAccepted. A later one without a
    // body, such as a plain 180 after a 183 with SDP, does not displace it.
    if (response->getContentLength() != 0) m_EarlyResponse = response;
    updateIdentities(response->getPAssertedIdentities());
    const PartList parts = m_Parts;
    // Every part is called, but _Provisional lets through only those in Updating, whose offer is
    // pending.
    for (const SmartPtr<MediaPartPtr>& part : parts) part->_Provisional(SmartPtr<MessagePtr>(response));
}

void MediaSessionPtr::cbAccepted(SmartPtr<SessionPtr>, SmartPtr<ResponsePtr> response) {
    // Once the first 2xx has moved the state to WaitForActive, a repeated one stops here and
    // cannot run the parts' handlers again.
    if (m_MediaState != MediaState::WaitInitial && m_MediaState != MediaState::WaitUpdate) return;
    if (response.isNull()) return;
    SmartPtr<MediaSessionPtr> self(this);
    OVRA_INFO << "cbAccepted";
    updateIdentities(response->getPAssertedIdentities());
    if (!m_Call.isNull()) {
        // The index must be stored before subscribeConferenceUri, which reads it back from the
        // call to choose a URI.
        m_Call->setAppearanceIndex(parseAppearanceIndex(response->getCustomHeaderValue(Bytes("call-info"))));
        m_Call->setXVantrelSessionInfo(hasXVantrelSessionInfo(response->getCustomHeaders()));
        subscribeConferenceUri();
    }
    // A 2xx without body confirms the answer of the last provisional one.
    SmartPtr<ResponsePtr> answer = response;
    // For example, after a 183 with SDP and a 200 with Content-Length 0, the 183 is the answer
    // that is read and handed to the part.
    if (response->getContentLength() == 0 && !m_EarlyResponse.isNull()) answer = m_EarlyResponse;
    if (extractTheirContent(SmartPtr<MessagePtr>(answer), false)) {
        // The state moves before any handler runs, so a part that asks for another update from its
        // handler has it deferred by doUpdate while this state holds.
        setState(MediaState::WaitForActive);
        applyOurSdp(true);
        // A local copy keeps the part alive and the comparison below steady, even if a handler
        // changes m_UpdatingPart. The part that made the offer gets _Accept, the others learn of
        // the new description through _NewSdp.
        const SmartPtr<MediaPartPtr> updating = m_UpdatingPart;
        if (!updating.isNull()) updating->_Accept(answer);
        const PartList parts = m_Parts;
        for (const SmartPtr<MediaPartPtr>& part : parts)
            if (part.Raw() != updating.Raw()) part->_NewSdp(false);
        m_UpdatingPart = nullptr;
        sessionAccepted(self, answer, Events::CallQueued);
    } else {
        // An accepted offer without a description we can use leaves no media to run, so the
        // session is closed.
        Close();
    }
    // Dropped on both paths, so that the next offer is not answered from an old provisional
    // response.
    m_EarlyResponse = nullptr;
}

// Handles a description that arrives in the ACK. All parts are told with true, which sets this
// apart from the false of cbAccepted. Our own description is applied in any case, even when the
// ACK brought nothing usable, and here after the parts have run.
void MediaSessionPtr::cbSdpReceivedWithACK(SmartPtr<SessionPtr>, SmartPtr<MessagePtr> message) {
    SmartPtr<MediaSessionPtr> self(this);
    OVRA_INFO << "state: " << static_cast<unsigned int>(m_MediaState) << "  " << StateName(m_MediaState);
    if (extractTheirContent(message, false)) {
        const PartList parts = m_Parts;
        for (const SmartPtr<MediaPartPtr>& part : parts) part->_NewSdp(true);
    }
    applyOurSdp(true);
}

// Deals with a refused re-INVITE only; in other states the code is ignored. The dialog itself goes
// on, so our description is reset, the state returns to WaitForActive and the part that asked is
// told the code.
void MediaSessionPtr::cbRejected(SmartPtr<SessionPtr>, int code) {
    if (m_MediaState != MediaState::WaitUpdate) return;
    SmartPtr<MediaSessionPtr> self(this);
    resetOurSdp();
    setState(MediaState::WaitForActive);
    if (!m_UpdatingPart.isNull()) m_UpdatingPart->_Reject(code);
}

// Accessors.

void MediaSessionPtr::setIndexUriMap(const Container::Map<int, Bytes>& map) { m_IndexUriMap = map; }

void MediaSessionPtr::setInviteId(const Bytes& id) { m_CpimMessage.MessageId = id; }

// The subject lives in the session, so it can be set only after Initialize has created that.
void MediaSessionPtr::setSubject(const Bytes& subject) {
    OVRA_ASSERT(!m_Session.isNull(), "No session");
    if (!m_Session.isNull()) m_Session->m_Subject = subject;
}

Bytes MediaSessionPtr::getSubject() const { return m_Session.isNull() ? Bytes() : m_Session->m_Subject; }

Bytes MediaSessionPtr::getCallId() const { return m_Session.isNull() ? Bytes() : m_Session->m_CallId; }

// Read from the session's remote party, as getFromTag reads from the local one. Empty while there
// is no session or the party is not yet known.
Bytes MediaSessionPtr::getToTag() const {
    if (m_Session.isNull() || m_Session->m_RemoteParty.isNull()) return Bytes();
    return m_Session->m_RemoteParty->Tag();
}

Bytes MediaSessionPtr::getFromTag() const {
    if (m_Session.isNull() || m_Session->m_LocalParty.isNull()) return Bytes();
    return m_Session->m_LocalParty->Tag();
}

MediaSessionPtr::BytesList MediaSessionPtr::getSupported() const {
    return m_Session.isNull() ? BytesList() : m_Session->getSupported();
}

int MediaSessionPtr::getNextCSeq() {
    return m_Session.isNull() ? 0 : static_cast<int>(m_Session->getNextCSeq());
}

SmartPtr<Utils::ReferPtr> MediaSessionPtr::createRefer() {
    return m_Session.isNull() ? SmartPtr<Utils::ReferPtr>() : m_Session->createRefer();
}

SmartPtr<Utils::SubscriptionPtr> MediaSessionPtr::createSubscription() {
    return m_Session.isNull() ? SmartPtr<Utils::SubscriptionPtr>() : m_Session->createSubscription();
}

SmartPtr<ManagedNICTPtr> MediaSessionPtr::createInfo() {
    return m_Session.isNull() ? SmartPtr<ManagedNICTPtr>() : m_Session->createInfo();
}

// Readers shared with the incoming side.

void MediaSessionPtr::setSessionExtraInfo(const BytesList& values) {
    m_SessionExtraInfo.Clear();
    for (const Bytes& value : values) {
        // Trimming works on a copy, as the caller's value is not ours to change.
        Bytes trimmed = Bytes::Copy(value.Ptr(), static_cast<int>(value.Length()));
        trimmed.trimWhiteSpace();
        Bytes entry;
        if (!trimmed.startsWith("<")) entry << '<';
        entry << trimmed;
        if (!trimmed.endsWith(Bytes(">"))) entry << '>';
        m_SessionExtraInfo.Append(entry);
    }
}

// Takes the first value that names an appearance-index and has an equals sign; "appearance-index=
// 2" leaves " 2", trimmed to "2" before conversion. Values without either are passed over, and -1
// says that none was found.
int MediaSessionPtr::parseAppearanceIndex(const BytesList& values) {
    for (const Bytes& value : values) {
        if (value.isEmpty() || value.Find("appearance-index") < 0) continue;
        const int equals = value.Find('=');
        if (equals < 0) continue;
        Bytes number = value.subString(static_cast<unsigned long>(equals) + 1);
        number.trimWhiteSpace();
        return static_cast<int>(number.toNumber(0, 0));
    }
    return -1;
}

bool MediaSessionPtr::hasXVantrelSessionInfo(const Container::Map<Bytes, BytesList>& headers) const {
    const Bytes name("recv-info");
    if (!headers.Contains(name)) return false;
    // The name may stand anywhere in the value and in any case, so a longer list of packages
    // matches too.
    for (const Bytes& value : headers.Value(name))
        if (value.Find("x-vantrel-client-session-info", 0, case_insensitive) >= 0) return true;
    return false;
}

void MediaSessionPtr::updateIdentities(Container::List<SmartPtr<UriHeaderPtr>> identities) {
    // A response without asserted identities says nothing new, so the URIs already held stay.
    if (identities.isEmpty()) return;
    m_RemoteUris.Clear();
    for (const SmartPtr<UriHeaderPtr>& header : identities) {
        if (header.isNull() || header->getUri().isNull()) continue;
        const SmartPtr<UriPtr>& uri = header->getUri();
        bool known = false;
        // Two URIs count as the same when neither orders before the other. Identities A, B, A thus
        // leave A, B, in the order received.
        for (const SmartPtr<UriPtr>& held : m_RemoteUris)
            if (!(held < uri) && !(uri < held)) known = true;
        if (!known) m_RemoteUris.Append(uri);
    }
    if (!m_Call.isNull()) m_Call->identitiesUpdated();
}

void MediaSessionPtr::subscribeConferenceUri() {
    if (m_Call.isNull() || m_IndexUriMap.isEmpty()) return;
    const int index = m_Call->AppearanceIndex();
    // An index missing from the map, as -1 from parseAppearanceIndex normally is, leaves the
    // call's subscription URI alone.
    if (m_IndexUriMap.Contains(index)) m_Call->setConferenceSubscriptionsUri(m_IndexUriMap.Value(index));
}

void MediaSessionPtr::cbInfoReceived(SmartPtr<SessionPtr>, SmartPtr<RequestPtr> request) {
    SmartPtr<MediaSessionPtr> self(this);
    const PartList parts = m_Parts;
    for (const SmartPtr<MediaPartPtr>& part : parts) part->_Info(request);
}

void MediaSessionPtr::cbReferReceived(SmartPtr<SessionPtr>, SmartPtr<IncomingReferPtr> refer) {
    SmartPtr<MediaSessionPtr> self(this);
    // A REFER concerns the call alone; in a session without one, nothing is done with it here.
    if (!m_Call.isNull()) m_Call->handleRefer(refer);
}

void MediaSessionPtr::cbRemoteEventReceived(const Bytes& event) {
    SmartPtr<MediaSessionPtr> self(this);
    const PartList parts = m_Parts;
    for (const SmartPtr<MediaPartPtr>& part : parts) part->_RemoteEvent(event);
}

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra

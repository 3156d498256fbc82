// The incoming side of the media session: the INVITE and re-INVITE, the
// parts' votes and every answer the session sends.
#include "ovra/call/call_interfaces.h"
#include "ovra/core/assert.h"
#include "ovra/core/log.h"
#include "ovra/net/qt/address.h"
#include "ovra/random/random.h"
#include "ovra/sdp/media_helper.h"
#include "ovra/sip/ist.h"
#include "ovra/sip/sessions/call/ss_call.h"
#include "ovra/sip/sessions/chat/ss_chat.h"
#include "ovra/sip/sessions/ft/ss_filetransfer.h"
#include "ovra/sip/received_checks.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/sessions/ss_sip_media_part.h"
#include "ovra/sip/sessions/ss_sip_session.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/uriheader.h"

OVRA_LOG_SOURCE("ovra/sip/sessions/ss_sip_media")

namespace Ovra {
namespace Sip {
namespace Dialogs {

using Core::Refcounting::SmartPtr;

namespace {

using PartList = Container::List<SmartPtr<MediaPartPtr>>;

enum class PartKind { None, Call, Chat, FileTransfer };

// The part that a line of an incoming offer asks for.
PartKind partFor(const Sdp::Types::Media& media) {
    if (media.Port() == 0) return PartKind::None;
    const Bytes& type = media.Type();
    if (type == "audio" || type == "video") return PartKind::Call;
    if (type != "message") return PartKind::None;
    for (const Sdp::Types::Attribute& attribute : media.Attributes())
        if (attribute.Field() == "file-selector") return PartKind::FileTransfer;
    return PartKind::Chat;
}

bool asksForAPart(const Sdp::MessageSmartPtr& offer) {
    if (offer.isNull()) return false;
    for (const Sdp::Types::Media& media : offer->Medias())
        if (partFor(media) != PartKind::None) return true;
    return false;
}

bool hasUsableLine(const Sdp::MessageSmartPtr& sdp) {
    if (sdp.isNull()) return false;
    for (const Sdp::Types::Media& media : sdp->Medias())
        if (media.Port() != 0) return true;
    return false;
}

// Our version goes up by one whenever a changed description goes out.
void raiseVersion(const Sdp::MessageSmartPtr& sdp) {
    if (!sdp.isNull()) sdp->setSessionVersion(sdp->SessionVersion() + 1);
}

bool hasLine(const Sdp::MessageSmartPtr& sdp, const char* type) {
    if (sdp.isNull()) return false;
    for (const Sdp::Types::Media& media : sdp->Medias())
        if (media.Type() == type) return true;
    return false;
}

Sdp::Types::Direction directionOf(const Sdp::MessageSmartPtr& sdp, Sdp::Types::AV kind) {
    if (!hasLine(sdp, kind == Sdp::Types::AV_Audio ? "audio" : "video")) return Sdp::Types::None;
    return Sdp::Helpers::AVMedia(sdp, kind, -1).getDirection();
}

// The store-and-forward service's identity, and only when the INVITE came
// from our own server: anyone can write the header (RFC 3325).
bool fromStoreAndForward(const ServerSettings& settings, const UriPtr& identity,
                         const RequestPtr& invite) {
    const Bytes& host = settings.getStoreAndForwardHost();
    if (host.isEmpty() || !(identity.Username() == "standfw") || !(identity.Domain() == host))
        return false;
    const Bytes received = receivedFrom(invite);
    const Bytes server = settings.getAddress().IP();
    if (received.isEmpty() || !(received == server)) {
        OVRA_INFO << "Store-and-forward identity from " << received << ", not from our server "
                  << server;
        return false;
    }
    return true;
}

// The session-info headers, only when one of the two is there; the
// client's own header wins.
void readSessionInfo(MediaSessionPtr& session, const MessagePtr& message) {
    const Bytes client("x-vantrel-client-session-info");
    const Bytes platform("vorq-session-info");
    const CustomHeaderMap& headers = message.getCustomHeaders();
    if (!headers.Contains(client) && !headers.Contains(platform)) return;
    Container::List<Bytes> values = message.getCustomHeaderValue(client);
    if (values.isEmpty()) values = message.getCustomHeaderValue(platform);
    session.setSessionExtraInfo(values);
}

// Over a copy taken by the caller: a part may close the session meanwhile.
void rollBackAndClose(const PartList& parts) {
    for (const SmartPtr<MediaPartPtr>& part : parts) {
        part->_Rollback();
        part->_Close(SmartPtr<MessagePtr>());
    }
}

}  // namespace

bool MediaSessionPtr::Initialize(const SmartPtr<StackPtr>& stack, const SmartPtr<IST>& transaction) {
    m_Stack = stack;
    OVRA_ASSERT(!m_Stack.isNull(), "Stack is 0");
    if (transaction.isNull() || transaction->m_Request.isNull()) return false;
    SmartPtr<RequestPtr> invite = transaction->m_Request;
    SmartPtr<MediaSessionPtr> self(this);
    // An INVITE that we cannot take is refused before the INVITE session
    // holds itself on its transaction: the manager answers it.
    const bool withBody = invite->getContentLength() != 0;
    if (withBody) {
        if (!extractTheirContent(SmartPtr<MessagePtr>(invite), true)) {
            OVRA_ERROR << "Could not read the INVITE's body";
            return false;
        }
        if (!asksForAPart(m_TheirSdp)) {
            OVRA_ERROR << "The INVITE offers no media that we take";
            return false;
        }
    }
    m_Session = new SessionPtr(false);
    if (!m_Session->Initialize(stack, transaction)) return false;
    m_RemoteParty = new UriHeaderPtr(invite->getUri());

    const UriHeaderList identities = invite->getPAssertedIdentities();
    for (const SmartPtr<UriHeaderPtr>& identity : identities) {
        if (identity.isNull()) continue;
        m_RemoteUris.Append(identity->getUri());
        if (m_Stack.isNull() || identity->getUri().isNull()) continue;
        if (!fromStoreAndForward(m_Stack->m_ServerSettings, *identity->getUri().Raw(), *invite.Raw()))
            continue;
        OVRA_INFO << "INVITE from the store-and-forward service: answered at once";
        SmartPtr<ResponsePtr> ok = invite->generateResponse();
        ok->setStatusCode(200);
        ok->setReasonPhrase(Bytes("OK"));
        m_Session->sendReply(ok);
    }

    m_SessionId = Random::number(0, 9999998);
    resetOurSdp();
    readSessionInfo(*this, *invite.Raw());
    if (withBody) {
        initializeHandlers(invite);
    } else {
        createCall();
        newMedia(self, invite, Events::CallQueued);
    }

    bool chatInvite = false;
    bool callInvite = false;
    if (!m_TheirSdp.isNull()) {
        for (const Sdp::Types::Media& media : m_TheirSdp->Medias()) {
            if (media.Type() == "message") {
                chatInvite = true;
                break;
            }
            if (media.Type() == "audio" || media.Type() == "video") {
                callInvite = true;
                break;
            }
        }
    } else {
        m_NoOffer = true;
    }

    SmartPtr<UriPtr> focus = extractConferenceId(invite->getContacts());
    if (!focus.isNull()) {
        SmartPtr<UriPtr> initiator;
        if (!invite->getReferredBy().isNull())
            initiator = invite->getReferredBy()->getUri();
        else if (!identities.isEmpty() && !(*identities.begin()).isNull())
            initiator = (*identities.begin())->getUri();
        const Bytes by = initiator.isNull() ? Bytes() : initiator->toString(false);
        if (chatInvite && !m_Chat.isNull()) {
            OVRA_INFO << "Group chat INVITE from " << focus->toString(false) << ", initiator " << by;
            m_Chat->setGroupChat(true);
            m_Chat->setGroupChatId(focus);
            if (!initiator.isNull()) m_Chat->setGroupChatInitiator(initiator);
        } else if (callInvite && !m_Call.isNull()) {
            OVRA_INFO << "Conference INVITE from " << focus->toString(false) << ", initiator " << by;
            m_Call->setConference(true);
            m_Call->setConferenceId(focus);
            if (!initiator.isNull()) m_Call->setConferenceInitiator(initiator);
        }
    }

    if (!m_Call.isNull()) {
        m_Call->setAppearanceIndex(parseAppearanceIndex(invite->getCustomHeaderValue(Bytes("call-info"))));
        m_Call->setXVantrelSessionInfo(hasXVantrelSessionInfo(invite->getCustomHeaders()));
    }

    connectSession();
    setState(MediaState::EvalInit);
    resetVotes();
    const PartList parts = m_Parts;
    for (const SmartPtr<MediaPartPtr>& part : parts) part->_Incoming();
    return true;
}

void MediaSessionPtr::initializeHandlers(SmartPtr<RequestPtr> invite) {
    if (m_TheirSdp.isNull()) return;
    bool created = false;
    for (const Sdp::Types::Media& media : m_TheirSdp->Medias()) {
        switch (partFor(media)) {
        case PartKind::Call:
            if (m_Call.isNull()) {
                createCall();
                created = true;
            }
            break;
        case PartKind::FileTransfer:
            if (m_Filetransfer.isNull()) {
                createFiletransfer();
                created = true;
            }
            break;
        case PartKind::Chat:
            if (m_Chat.isNull()) {
                createChat();
                created = true;
            }
            break;
        case PartKind::None:
            break;
        }
    }
    if (created) newMedia(SmartPtr<MediaSessionPtr>(this), invite, Events::CallQueued);
}

SmartPtr<UriPtr> MediaSessionPtr::extractConferenceId(const ContactsList& contacts) {
    for (const SmartPtr<UriHeaderPtr>& contact : contacts)
        if (!contact.isNull() && contact->Params().containsKey(Bytes("isfocus"))) return contact->getUri();
    return SmartPtr<UriPtr>();
}

SmartPtr<UriPtr> MediaSessionPtr::laterConferenceId(const SmartPtr<UriPtr>& known,
                                                    const ContactsList& contacts) {
    const SmartPtr<UriPtr> named = extractConferenceId(contacts);
    return named.isNull() ? known : named;
}

void MediaSessionPtr::cbIncomingInvite(SmartPtr<SessionPtr>, SmartPtr<RequestPtr> request) {
    if (m_MediaState != MediaState::Active || request.isNull()) return;
    SmartPtr<MediaSessionPtr> self(this);
    readSessionInfo(*this, *request.Raw());
    updateIdentities(request->getPAssertedIdentities());
    if (!m_Call.isNull()) m_Call->joinFocus(extractConferenceId(request->getContacts()));
    const PartList parts = m_Parts;
    if (request->getContentLength() == 0) {
        // The remote party asks for our offer.
        raiseVersion(m_OurSdp);
        const Sdp::Types::Direction audio = directionOf(m_OurSdp, Sdp::Types::AV_Audio);
        const Sdp::Types::Direction video = directionOf(m_OurSdp, Sdp::Types::AV_Video);
        for (const SmartPtr<MediaPartPtr>& part : parts) part->createSdpOffer(audio, video, true);
        sendResponse(200, Bytes("OK"), true);
        setState(MediaState::WaitForActive);
        return;
    }
    if (!extractTheirContent(SmartPtr<MessagePtr>(request), true)) {
        OVRA_ERROR << "Could not read the re-INVITE's body: closing";
        Close();
        return;
    }
    if (compareSDPs(m_TheirAppliedSdp, m_TheirSdp)) {
        OVRA_INFO << "Re-INVITE repeats the agreed offer";
        m_OurSdp = Sdp::CloneMessage(m_OurAppliedSdp);
        sendResponse(200, Bytes("OK"), true);
        return;
    }
    const Call::PropertyProvider* provider = m_Call.isNull() ? nullptr : m_Call->GetPropertyProvider();
    if (provider && !provider->checkOfferedCodecs(m_TheirSdp) &&
        !provider->checkOfferedCodecsFallback(m_TheirSdp)) {
        sendResponse(488, Bytes("No Common Codecs Found"), true);
        return;
    }
    setState(MediaState::EvalUpdate);
    initializeHandlers(request);
    resetVotes();
    const PartList deciding = m_Parts;
    for (const SmartPtr<MediaPartPtr>& part : deciding) part->_Incoming();
}

void MediaSessionPtr::cbIncomingInviteAborted(SmartPtr<SessionPtr>) {
    if (m_MediaState != MediaState::EvalUpdate) return;
    SmartPtr<MediaSessionPtr> self(this);
    setState(MediaState::WaitForActive);
    resetTheirSdp();
    const PartList parts = m_Parts;
    for (const SmartPtr<MediaPartPtr>& part : parts) part->_Rollback();
}

// Votes and answers.

void MediaSessionPtr::Vote(bool yes) {
    const bool initial = m_MediaState == MediaState::EvalInit;
    if (!initial && m_MediaState != MediaState::EvalUpdate) {
        OVRA_INFO << "Vote dropped in state " << StateName(m_MediaState);
        return;
    }
    SmartPtr<MediaSessionPtr> self(this);
    if (yes)
        ++m_YesVotes;
    else
        ++m_NoVotes;
    if (m_YesVotes + m_NoVotes != static_cast<int>(m_Parts.Count())) return;
    const PartList parts = m_Parts;
    if (!initial) {
        if (m_NoVotes > 0) {
            resetOurSdp();
            for (const SmartPtr<MediaPartPtr>& part : parts) part->_Rollback();
            sendResponse(488, Bytes("Not Acceptable Here"), false);
        } else {
            raiseVersion(m_OurSdp);
            applyTheirSdp();
            applyOurSdp(true);
            sendResponse(200, Bytes("OK"), false);
        }
        setState(MediaState::WaitForActive);
        return;
    }
    if (m_NoVotes > 0) {
        rollBackAndClose(parts);
        if (m_NotAcceptable)
            sendResponse(488, Bytes("Not Acceptable Here"), false);
        else
            sendResponse(603, Bytes("Declined"), false);
        setState(MediaState::End);
        return;
    }
    if (!m_NoOffer) {
        applyTheirSdp();
        applyOurSdp(true);
        if (!hasUsableLine(m_OurSdp)) {
            sendResponse(603, Bytes("Declined"), false);
            setState(MediaState::End);
            return;
        }
    }
    sendResponse(200, Bytes("OK"), false);
    setState(MediaState::WaitForActive);
}

void MediaSessionPtr::voteNotAcceptable() {
    m_NotAcceptable = true;
    Vote(false);
}

void MediaSessionPtr::Ignore() {
    if (m_MediaState != MediaState::EvalInit) return;
    SmartPtr<MediaSessionPtr> self(this);
    const PartList parts = m_Parts;
    rollBackAndClose(parts);
    sendResponse(486, Bytes("Busy Here"), false);
    setState(MediaState::End);
}

void MediaSessionPtr::Deflect(const SmartPtr<UriPtr>& target) {
    if (m_MediaState != MediaState::EvalInit) return;
    SmartPtr<MediaSessionPtr> self(this);
    const PartList parts = m_Parts;
    rollBackAndClose(parts);
    SmartPtr<ResponsePtr> response = createResponse(302, Bytes("Moved Temporarily"), false);
    if (!response.isNull()) {
        response->getContacts().Clear();
        response->getContacts().Append(SmartPtr<UriHeaderPtr>(new UriHeaderPtr(target)));
        m_Session->sendReply(response);
    }
    setState(MediaState::End);
}

SmartPtr<ResponsePtr> MediaSessionPtr::createResponse(int code, const Bytes& reason, bool force) {
    if (!force && m_MediaState != MediaState::EvalInit && m_MediaState != MediaState::EvalUpdate)
        return SmartPtr<ResponsePtr>();
    if (m_Session.isNull()) return SmartPtr<ResponsePtr>();
    SmartPtr<ResponsePtr> response = m_Session->ResponseTemplate();
    if (response.isNull()) return response;
    response->setStatusCode(static_cast<unsigned short>(code));
    response->setReasonPhrase(reason);
    if (m_Anonymous) {
        OVRA_INFO << "Sending an anonymous response";
        response->addCustomHeader(Bytes("Privacy"), Bytes("id"));
    }
    if (code <= 299 && !m_OurSdp.isNull()) {
        response->getContentType().setValue(Bytes("application/sdp"));
        response->setBody(m_OurSdp->toString());
    }
    return response;
}

bool MediaSessionPtr::sendResponse(int code, const Bytes& reason, bool force) {
    SmartPtr<ResponsePtr> response = createResponse(code, reason, force);
    if (response.isNull()) return false;
    m_Session->sendReply(response);
    return true;
}

bool MediaSessionPtr::sendProvisional(int code, const Bytes& reason, const Bytes& body) {
    if (m_MediaState != MediaState::EvalInit && m_MediaState != MediaState::EvalUpdate) return false;
    SmartPtr<ResponsePtr> response = m_Session.isNull() ? SmartPtr<ResponsePtr>() : m_Session->ResponseTemplate();
    if (response.isNull()) {
        OVRA_ERROR << "Creating response failed!";
        return false;
    }
    response->setStatusCode(static_cast<unsigned short>(code));
    response->setReasonPhrase(reason);
    response->getContentType().setValue(Bytes("application/sdp"));
    if (!body.isEmpty()) response->setBody(body);
    if (m_CommunicationWaiting) {
        response->addCustomHeader(Bytes("Alert-Info"), Bytes("<urn:alert:service:call-waiting>"));
        m_CommunicationWaiting = false;
    }
    if (!m_Stack.isNull() && m_Stack->m_ServerSettings.remoteControllingEnabled())
        response->addCustomHeader(Bytes("Allow-Events"), Bytes("hold, talk"));
    m_Session->sendReply(response);
    return true;
}

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra

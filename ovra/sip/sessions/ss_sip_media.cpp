#include "ovra/sip/sessions/ss_sip_media.h"

#include "ovra/call/call_interfaces.h"
#include "ovra/core/log.h"
#include "ovra/mime/message.h"
#include "ovra/net/qt/address.h"
#include "ovra/sip/nist.h"
#include "ovra/sip/sessions/call/ss_call.h"
#include "ovra/sip/sessions/chat/ss_chat.h"
#include "ovra/sip/sessions/ft/ss_filetransfer.h"
#include "ovra/sip/sessions/ss_sip_media_part.h"
#include "ovra/sip/sessions/ss_sip_session.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/uriheader.h"
#include "ovra/string/encodings/encodings.h"
#include "ovra/xml/parser.h"

OVRA_LOG_SOURCE("ovra/sip/sessions/ss_sip_media")

namespace Ovra {
namespace Sip {
namespace Dialogs {

using Core::Refcounting::SmartPtr;
using PartList = Container::List<SmartPtr<MediaPartPtr>>;

MediaSessionPtr::MediaSessionPtr()
    : m_MediaState(MediaState::Begin),
      m_Type(MediaType::OneToOneChat),
      m_SessionId(0),
      m_SendCpim(false),
      m_YesVotes(0),
      m_NoVotes(0),
      m_Anonymous(false),
      m_CommunicationWaiting(false),
      m_NoOffer(false),
      m_NotAcceptable(false),
      m_DeferredUpdate(false) {
    OVRA_INFO << "New media session " << static_cast<const void*>(this);
}

MediaSessionPtr::~MediaSessionPtr() {
    OVRA_INFO << "Media session deleted " << static_cast<const void*>(this);
}

const char* MediaSessionPtr::StateName(MediaState state) {
    static const char* const kNames[] = {"Begin",  "EvalInit",    "EvalUpdate", "WaitForActive",
                                         "Active", "WaitInitial", "WaitUpdate", "End"};
    const unsigned int index = static_cast<unsigned int>(state);
    return index < sizeof kNames / sizeof kNames[0] ? kNames[index] : "UNKNOWN";
}

void MediaSessionPtr::setState(MediaState next) {
    const MediaState previous = m_MediaState;
    OVRA_INFO << "MediaSession: state from " << StateName(previous) << " to " << StateName(next);
    // The parts may hold the last references to us.
    SmartPtr<MediaSessionPtr> self(this);
    if (next == MediaState::End && previous == MediaState::Begin) {
        sessionClosed(self, Events::CallQueued);
        Reset();
        return;
    }
    if (next == MediaState::Active && previous == MediaState::WaitForActive) {
        const PartList parts = m_Parts;
        for (const SmartPtr<MediaPartPtr>& part : parts) part->_Commit();
        // A part that closed the session meanwhile: nothing leaves End.
        if (m_MediaState == MediaState::End) return;
    }
    m_MediaState = next;
    if (next == MediaState::WaitForActive && !m_Session.isNull() && m_Session->m_State == Active) {
        setState(MediaState::Active);
        return;
    }
    if (next == MediaState::End) {
        sessionClosed(self, Events::CallQueued);
        Reset();
        // Dropped before its Close, which reports Finished back to us.
        SmartPtr<SessionPtr> session = m_Session;
        m_Session = nullptr;
        if (!session.isNull()) session->Close();
    }
    if (next == MediaState::Active) {
        if (!m_ReplacedSession.isNull()) m_ReplacedSession->Close();
        if (m_DeferredUpdate) {
            OVRA_INFO << "Deferred update session";
            m_DeferredUpdate = false;
            const PartList parts = m_Parts;
            for (const SmartPtr<MediaPartPtr>& part : parts)
                if (part.Raw() != m_DeferredPart.Raw()) part->handleSessionWillBeUpdated();
            if (UpdateSession()) {
                m_UpdatingPart = m_DeferredPart;
                m_DeferredPart = nullptr;
            }
        }
    }
}

void MediaSessionPtr::Reset() {
    SmartPtr<MediaSessionPtr> self(this);
    m_UpdatingPart = nullptr;
    const PartList parts = m_Parts;
    for (const SmartPtr<MediaPartPtr>& part : parts) part->_Close(SmartPtr<MessagePtr>());
    m_Parts.Clear();
    m_Call = nullptr;
    m_Chat = nullptr;
    m_Filetransfer = nullptr;
}

void MediaSessionPtr::Close() { setState(MediaState::End); }

void MediaSessionPtr::resetVotes() {
    m_YesVotes = 0;
    m_NoVotes = 0;
    m_NotAcceptable = false;
}

void MediaSessionPtr::addPart(const SmartPtr<MediaPartPtr>& part) {
    part->Initialize(SmartPtr<MediaSessionPtr>(this));
    m_Parts.Append(part);
}

SmartPtr<CallPtr>& MediaSessionPtr::createCall() {
    if (m_Call.isNull()) {
        m_Call = new CallPtr(false);
        addPart(m_Call);
    }
    return m_Call;
}

SmartPtr<ChatPtr>& MediaSessionPtr::createChat() {
    if (m_Chat.isNull()) {
        m_Chat = new ChatPtr();
        addPart(m_Chat);
    }
    return m_Chat;
}

SmartPtr<FTPtr>& MediaSessionPtr::createFiletransfer() {
    if (m_Filetransfer.isNull()) {
        m_Filetransfer = new FTPtr();
        addPart(m_Filetransfer);
    }
    return m_Filetransfer;
}

// Descriptions.

void MediaSessionPtr::resetOurSdp() {
    if (!m_OurSdp.isNull()) {
        m_OurSdp = Sdp::CloneMessage(m_OurAppliedSdp);
        return;
    }
    Sdp::MessageSmartPtr sdp(Sdp::MessagePtr::Initialize());
    Bytes ip;
    bool ipv6 = false;
    if (!m_Stack.isNull()) {
        const SmartPtr<UriPtr>& own = m_Stack->getIdentity().m_Uri;
        if (!own.isNull()) sdp->setUsername(own->Username());
        const Net::Address address = m_Stack->listeningAddress();
        ip = address.IP();
        ipv6 = address.Type() == 1;
    }
    const Sdp::AddrType::Type type = ipv6 ? Sdp::AddrType::IP6 : Sdp::AddrType::IP4;
    sdp->setSessionId(m_SessionId);
    sdp->setSessionVersion(0);
    sdp->setNetworkType(Sdp::NetType::IN);
    sdp->setAddressType(type);
    sdp->setSessionAddress(ip);
    sdp->setSessionName(Bytes("-"));
    Sdp::Types::ConnectionInfo connection;
    connection.setNetworkType(Sdp::NetType::IN);
    connection.setAddressType(type);
    connection.setNetworkAddress(ip);
    sdp->setConnectionInfo(connection);
    sdp->Timing().Append(Sdp::Types::Timing());
    m_OurSdp = sdp;
}

void MediaSessionPtr::resetTheirSdp() { m_TheirSdp = Sdp::CloneMessage(m_TheirAppliedSdp); }

namespace {

// Port 0 on each section of target whose counterpart (by position) in
// model has port 0; nothing when the counts differ.
void matchRefusals(const Sdp::MessageSmartPtr& target, const Sdp::MessageSmartPtr& model) {
    if (target.isNull() || model.isNull()) return;
    if (target->Medias().Count() != model->Medias().Count()) return;
    Container::List<Sdp::Types::Media>& medias = target->Medias();
    medias.Detach();
    const Container::List<Sdp::Types::Media>& models = model->Medias();
    auto other = models.begin();
    for (auto it = medias.begin(); it != medias.end(); ++it, ++other)
        if ((*other).Port() == 0) (*it).setPort(0);
}

}  // namespace

void MediaSessionPtr::applyTheirSdp() {
    matchRefusals(m_TheirSdp, m_OurSdp);
    m_TheirAppliedSdp = Sdp::CloneMessage(m_TheirSdp);
}

void MediaSessionPtr::applyOurSdp(bool match) {
    if (match) matchRefusals(m_OurSdp, m_TheirAppliedSdp);
    m_OurAppliedSdp = Sdp::CloneMessage(m_OurSdp);
}

// Bodies.

bool MediaSessionPtr::extractTheirContent(SmartPtr<MessagePtr> message, bool offer) {
    if (message.isNull()) return false;
    const ParamHeader& contentType = message->getContentType();
    if (contentType.Value().toLower() == "application/sdp") {
        Sdp::MessageSmartPtr sdp = Sdp::ParseMessage(message->getBody());
        if (sdp.isNull()) return false;
        if (offer) {
            m_TheirSdp = sdp;
        } else {
            m_TheirAppliedSdp = sdp;
            m_TheirSdp = sdp;
        }
        return true;
    }
    // Anything else is taken for a multipart body.
    const Bytes boundary = contentType.Params().Get(Bytes("boundary")).Value();
    if (boundary.isEmpty()) return false;
    Mime::Message multipart;
    multipart.setBoundary(boundary);
    if (!multipart.Parse(message->getBody())) return false;
    for (const Mime::Body& part : multipart.getParts()) {
        const Mime::Header header = part.getHeader(Bytes("content-type"));
        const Bytes& type = header.getValue();
        if (type.isEmpty()) continue;
        if (type == "application/sdp") {
            Sdp::MessageSmartPtr sdp = Sdp::ParseMessage(part.getBody());
            if (sdp.isNull()) return false;
            if (offer)
                m_TheirSdp = sdp;
            else
                m_TheirAppliedSdp = sdp;
        } else if (type == "application/vnd.3gpp.cw+xml") {
            Xml::Parser parser;
            const Xml::Element root = parser.parse(part.getBody(), Strings::Encodings::Utf8);
            if (root.isNull()) return false;
            if (!root.getChild(Bytes("communication-waiting-indication"), Bytes("urn:3gpp:ns:cw:1.0"))
                     .isNull())
                m_CommunicationWaiting = true;
        } else if (type.caseInsensitiveAsciiCompare(Bytes("message/cpim"))) {
            m_CpimMessage.Parse(part.getBody());
        }
    }
    return true;
}

// The INVITE session's events.

void MediaSessionPtr::connectSession() {
    SessionPtr* s = m_Session.Raw();
    Events::Connect(s->incomingInvite, this, &MediaSessionPtr::cbIncomingInvite);
    Events::Connect(s->incomingUpdate, this, &MediaSessionPtr::cbIncomingUpdate);
    Events::Connect(s->incomingInviteAborted, this, &MediaSessionPtr::cbIncomingInviteAborted);
    Events::Connect(s->rejected, this, &MediaSessionPtr::cbRejected);
    Events::Connect(s->accepted, this, &MediaSessionPtr::cbAccepted);
    Events::Connect(s->closed, this, &MediaSessionPtr::cbClosed);
    Events::Connect(s->stateChange, this, &MediaSessionPtr::cbStateChange);
    Events::Connect(s->provisional, this, &MediaSessionPtr::cbProvisional);
    Events::Connect(s->sdpReceivedWithACK, this, &MediaSessionPtr::cbSdpReceivedWithACK);
    Events::Connect(s->infoReceived, this, &MediaSessionPtr::cbInfoReceived);
    Events::Connect(s->remoteEventReceived, this, &MediaSessionPtr::cbRemoteEventReceived);
    Events::Connect(s->referReceived, this, &MediaSessionPtr::cbReferReceived);
}

void MediaSessionPtr::cbIncomingUpdate(SmartPtr<SessionPtr> session, SmartPtr<NIST> transaction) {
    SmartPtr<MediaSessionPtr> self(this);
    if (session.isNull() || transaction.isNull()) return;
    SmartPtr<RequestPtr> request = transaction->m_Request;
    if (!extractTheirContent(SmartPtr<MessagePtr>(request), true)) {
        session->sendUpdateReply(transaction, 488, Bytes("Failed to extract sdp"), Bytes());
        return;
    }
    const Call::PropertyProvider* provider = m_Call.isNull() ? nullptr : m_Call->GetPropertyProvider();
    if (!provider) {
        OVRA_ERROR << "Should not happen: call null or no provider.";
        session->sendUpdateReply(transaction, 488, Bytes("Internal fail"), Bytes());
        return;
    }
    if (!provider->checkOfferedCodecs(m_TheirSdp) && !provider->checkOfferedCodecsFallback(m_TheirSdp)) {
        OVRA_INFO << "Should not happen..";
        session->sendUpdateReply(transaction, 488, Bytes("No Common Codecs Found"), Bytes());
        return;
    }
    applyTheirSdp();
    applyOurSdp(true);
    // Read before the answer, which moves the INVITE session on.
    const bool early = session->m_State == ProcessingPredialogUpdate;
    session->sendUpdateReply(transaction, 200, Bytes("OK"),
                             m_OurSdp.isNull() ? Bytes() : m_OurSdp->toString());
    const PartList parts = m_Parts;
    for (const SmartPtr<MediaPartPtr>& part : parts) {
        if (early)
            part->_Provisional(SmartPtr<MessagePtr>(request));
        else
            part->_NewSdp(false);
    }
}

void MediaSessionPtr::cbClosed(SmartPtr<SessionPtr>, SmartPtr<MessagePtr> message) {
    if (m_MediaState == MediaState::Begin || m_MediaState == MediaState::WaitUpdate) return;
    SmartPtr<MediaSessionPtr> self(this);
    const PartList parts = m_Parts;
    for (const SmartPtr<MediaPartPtr>& part : parts) part->_Close(message);
    setState(MediaState::End);
}

void MediaSessionPtr::cbStateChange(SmartPtr<SessionPtr>, SessionState state) {
    if (state == Cancelled || state == Finished) {
        setState(MediaState::End);
    } else if (state == Active) {
        if (m_MediaState == MediaState::WaitForActive || m_MediaState == MediaState::WaitUpdate)
            setState(MediaState::Active);
    }
}

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra

bool compareSDPs(const Ovra::Sdp::MessageSmartPtr& a, const Ovra::Sdp::MessageSmartPtr& b) {
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    if (a->SessionVersion() == b->SessionVersion() && a->SessionId() == b->SessionId()) return true;
    if (a->Medias().Count() != b->Medias().Count()) return false;
    Ovra::Sdp::MessageSmartPtr copy = Ovra::Sdp::CloneMessage(b);
    copy->setSessionVersion(a->SessionVersion());
    Ovra::Bytes left = a->toString();
    Ovra::Bytes right = copy->toString();
    left.Replace("a=sendrecv\r\n", "", Ovra::case_sensitive, 0, true);
    right.Replace("a=sendrecv\r\n", "", Ovra::case_sensitive, 0, true);
    return left == right;
}

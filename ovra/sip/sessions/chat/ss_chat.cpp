#include "ovra/sip/sessions/chat/ss_chat.h"

#include "ovra/core/assert.h"
#include "ovra/core/log.h"
#include "ovra/msrp/msrp_in.h"
#include "ovra/msrp/msrp_session.h"
#include "ovra/msrp/msrp_stack.h"
#include "ovra/msrp/msrp_uri.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/uriheader.h"

OVRA_LOG_SOURCE("ovra/sip/sessions/chat/ss_chat")

namespace Ovra {
namespace Sip {
namespace Dialogs {

using Sdp::Types::Attribute;
using Sdp::Types::Media;

namespace {

// "max-size" with our limit, when there is one.
void addMaxSize(Media& section, int64_t maxSize) {
    if (maxSize == 0) return;
    Bytes size;
    size << static_cast<long long>(maxSize);
    section.Attributes().Append(Attribute("max-size", size));
}

}  // namespace

ChatPtr::ChatPtr() : MsrpPartPtr(false, "Chat"), m_GroupChat(false) {}

ChatPtr::~ChatPtr() = default;

bool ChatPtr::readPeer(const Sdp::MessageSmartPtr& description, MsrpMedia::PeerSection& peer) {
    const Media* section = peerSection(description);
    if (!section) {
        OVRA_INFO << "No valid media found for chat";
        return false;
    }
    peer = MsrpMedia::readPeer(*description.Raw(), *section, m_MsrpSession, m_Settings.connectionPolicy);
    if (!peer.maxSize.isNull()) {
        const long long size = peer.maxSize.toNumber(0, 10);
        m_Settings.peerMaxMessageSize = size;
        OVRA_INFO << "Maximum size set to " << size;
    }
    return true;
}

void ChatPtr::reportOpened() { sigOpened(ChatRef(this), Events::CallQueued); }

void ChatPtr::reportClosed() { sigClosed(ChatRef(this), SmartPtr<MessagePtr>(), Events::CallQueued); }

void ChatPtr::setGroupChatId(const SmartPtr<UriPtr>& id) {
    if (m_GroupChat) m_GroupChatId = id;
}

void ChatPtr::setGroupChatInitiator(const SmartPtr<UriPtr>& initiator) {
    if (m_GroupChat) m_GroupChatInitiator = initiator;
}

// A copy: the caller may change it without changing the chat's.
ChatPtr::SmartPtr<UriPtr> ChatPtr::getGroupChatId() const {
    return m_GroupChatId.isNull() ? SmartPtr<UriPtr>() : SmartPtr<UriPtr>(m_GroupChatId->Clone());
}

bool ChatPtr::Start() {
    m_Outgoing = true;
    if (m_MediaSession.isNull() || m_MsrpSession.isNull()) {
        OVRA_ASSERT(false, "Chat without media session or MSRP stack");
        return true;
    }
    Media section = MsrpMedia::newSection(m_MsrpStack);
    MsrpMedia::addPaths(section, m_MsrpSession, m_Settings.connectionPolicy);
    section.setDirection(Sdp::Types::SendRecv);
    section.Attributes().Append(Attribute("setup", "actpass"));
    section.Attributes().Append(Attribute("accept-types", "text/plain *"));
    if (m_GroupChat) section.Attributes().Append(Attribute("accept-types", "message/cpim"));
    addMaxSize(section, m_Settings.maxMessageSize);
    MsrpMedia::placeSection(m_MediaSession->m_OurSdp, section, false);
    setState(ChatState::sInviting);
    doUpdate();
    MsrpMedia::logPolicy(m_Settings.connectionPolicy);
    return true;
}

bool ChatPtr::Accept() {
    if (m_MsrpState != ChatState::sInvited) return true;
    const ChatRef self(this);
    m_Outgoing = false;
    if (m_MediaSession.isNull() || m_MsrpSession.isNull()) {
        OVRA_ASSERT(false, "Chat without media session or MSRP stack");
        return true;
    }
    const SmartPtr<MediaSessionPtr> session = m_MediaSession;
    Media answer = MsrpMedia::newSection(m_MsrpStack);
    MsrpMedia::addPaths(answer, m_MsrpSession, m_Settings.connectionPolicy);
    answer.setDirection(Sdp::Types::SendRecv);
    answer.Attributes().Append(Attribute("accept-types", "text/plain *"));
    addMaxSize(answer, m_Settings.maxMessageSize);

    // Closing the media session closes this part too: its handleClose
    // reports the end.
    MsrpMedia::PeerSection peer;
    if (!readPeer(session->m_TheirSdp, peer) ||
        takeAnswererRole(peer, answer) == MsrpMedia::Role::Unknown) {
        session->Close();
        setState(ChatState::sEnd);
        return true;
    }
    MsrpMedia::placeSection(session->m_OurSdp, answer, false);
    voteYes();
    return true;
}

void ChatPtr::handleAccept(SmartPtr<ResponsePtr> response) {
    if (m_MsrpState != ChatState::sInviting || m_MediaSession.isNull()) return;
    const ChatRef self(this);
    const SmartPtr<MediaSessionPtr> session = m_MediaSession;
    if (m_GroupChat && !response.isNull())
        m_GroupChatId = session->laterConferenceId(m_GroupChatId, response->getContacts());

    MsrpMedia::PeerSection peer;
    if (!readPeer(session->m_TheirAppliedSdp, peer) ||
        takeOffererRole(peer) == MsrpMedia::Role::Unknown) {
        session->Close();
        setState(ChatState::sEnd);
    }
}

void ChatPtr::handleIncoming() {
    if (m_MediaSession.isNull()) return;
    const ChatRef self(this);
    const SmartPtr<MediaSessionPtr> session = m_MediaSession;
    if (session->m_TheirSdp.isNull()) {
        voteNo();
        return;
    }
    const Media* offered = peerSection(session->m_TheirSdp);
    if (!offered) {
        voteYes();
        return;
    }
    decideOffer(*offered, peerSection(session->m_TheirAppliedSdp));
}

void ChatPtr::handleClose(SmartPtr<MessagePtr> message) {
    OVRA_INFO << "Chat closed!";
    if (m_MsrpState == ChatState::sBegin || m_MsrpState == ChatState::sEnd) return;
    if (!m_MsrpSession.isNull()) m_MsrpSession->Disconnect();
    sigClosed(ChatRef(this), message, Events::CallQueued);
    setState(ChatState::sEnd);
}

void ChatPtr::handleProvisional(SmartPtr<MessagePtr> message) {
    if (m_MsrpState == ChatState::sInviting && m_GroupChat && !message.isNull() &&
        !m_MediaSession.isNull())
        m_GroupChatId = m_MediaSession->laterConferenceId(m_GroupChatId, message->getContacts());
}

void ChatPtr::cbIncomingMessage(MsrpSessionRef, IncomingRef message) {
    sigIncomingMessage(ChatRef(this), message, Events::CallDirect);
}

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra

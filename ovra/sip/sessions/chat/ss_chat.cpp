#include "ovra/sip/sessions/chat/ss_chat.h"

#include "ovra/core/assert.h"
#include "ovra/core/log.h"
#include "ovra/msrp/msrp_in.h"
#include "ovra/msrp/msrp_session.h"
#include "ovra/msrp/msrp_stack.h"
#include "ovra/msrp/msrp_uri.h"
#include "ovra/sip/sessions/msrp_media.h"
#include "ovra/sip/sessions/msrp_part.h"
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

const Sdp::MessagePtr* raw(const Sdp::MessageSmartPtr& description) {
    return description.isNull() ? nullptr : description.Raw();
}

// Reads the peer's chat section; false (logged) when their description has
// none.
bool readPeerChat(ChatPtr& chat, const Sdp::MessageSmartPtr& description,
                  MsrpMedia::PeerSection& peer) {
    const Media* section = MsrpMedia::findSection(raw(description), false);
    if (!section) {
        OVRA_INFO << "No valid media found for chat";
        return false;
    }
    peer = MsrpMedia::readPeer(*description.Raw(), *section, chat.m_MsrpSession,
                               chat.m_Settings.connectionPolicy);
    if (!peer.maxSize.isNull()) {
        const long long size = peer.maxSize.toNumber(0, 10);
        chat.m_Settings.peerMaxMessageSize = size;
        OVRA_INFO << "Maximum size set to " << size;
    }
    return true;
}

// "max-size" with our limit, when there is one.
void addMaxSize(Media& section, int64_t maxSize) {
    if (maxSize == 0) return;
    Bytes size;
    size << static_cast<long long>(maxSize);
    section.Attributes().Append(Attribute("max-size", size));
}

}  // namespace

ChatPtr::ChatPtr()
    : MediaPartPtr(false), m_ChatState(ChatState::sBegin), m_GroupChat(false), m_Outgoing(true) {}

ChatPtr::~ChatPtr() = default;

bool ChatPtr::createSdpOffer(Sdp::Types::Direction, Sdp::Types::Direction, bool) { return true; }

const char* ChatPtr::StateName(ChatState state) { return MsrpMedia::stateName(state); }

void ChatPtr::setState(ChatState state) {
    OVRA_INFO << "Chat state from " << StateName(m_ChatState) << " to " << StateName(state);
    m_ChatState = state;
}

void ChatPtr::reportOpened() { sigOpened(ChatRef(this), Events::CallQueued); }

void ChatPtr::reportClosed() { sigClosed(ChatRef(this), SmartPtr<MessagePtr>(), Events::CallQueued); }

void ChatPtr::setMsrpStack(const SmartPtr<Ovra::Msrp::StackPtr>& stack) {
    MsrpMedia::bindStack(*this, stack);
}

void ChatPtr::setConnectionSettings(const Ovra::Msrp::ConnectionSettings& settings) {
    m_Settings = settings;
}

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

Media* ChatPtr::ourMedia() {
    return m_MediaSession.isNull() ? nullptr : MsrpMedia::findSection(m_MediaSession->m_OurSdp, false);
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
    if (m_ChatState != ChatState::sInvited) return true;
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
    if (!readPeerChat(*this, session->m_TheirSdp, peer) ||
        MsrpMedia::takeAnswererRole(*this, peer, answer) == MsrpMedia::Role::Unknown) {
        session->Close();
        setState(ChatState::sEnd);
        return true;
    }
    MsrpMedia::placeSection(session->m_OurSdp, answer, false);
    voteYes();
    return true;
}

bool ChatPtr::Reject() {
    if (m_ChatState == ChatState::sInvited) voteNo();
    return true;
}

bool ChatPtr::Ignore() {
    if (m_ChatState == ChatState::sInvited) ignore();
    return true;
}

bool ChatPtr::Close() {
    MsrpMedia::closeByState(*this);
    return true;
}

void ChatPtr::updateExistingConnectionAttr(bool reoffer) {
    MsrpMedia::keepConnection(ourMedia(), m_Outgoing, reoffer);
}

void ChatPtr::handleAccept(SmartPtr<ResponsePtr> response) {
    if (m_ChatState != ChatState::sInviting || m_MediaSession.isNull()) return;
    const ChatRef self(this);
    const SmartPtr<MediaSessionPtr> session = m_MediaSession;
    if (m_GroupChat && !response.isNull())
        m_GroupChatId = session->laterConferenceId(m_GroupChatId, response->getContacts());

    MsrpMedia::PeerSection peer;
    if (!readPeerChat(*this, session->m_TheirAppliedSdp, peer) ||
        MsrpMedia::takeOffererRole(*this, peer) == MsrpMedia::Role::Unknown) {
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
    const Media* offered = MsrpMedia::findSection(raw(session->m_TheirSdp), false);
    if (!offered) {
        voteYes();
        return;
    }
    MsrpMedia::decideOffer(*this, *offered,
                           MsrpMedia::findSection(raw(session->m_TheirAppliedSdp), false));
}

void ChatPtr::handleCommit() { MsrpMedia::commit(*this); }

void ChatPtr::handleClose(SmartPtr<MessagePtr> message) {
    OVRA_INFO << "Chat closed!";
    if (m_ChatState == ChatState::sBegin || m_ChatState == ChatState::sEnd) return;
    if (!m_MsrpSession.isNull()) m_MsrpSession->Disconnect();
    sigClosed(ChatRef(this), message, Events::CallQueued);
    setState(ChatState::sEnd);
}

void ChatPtr::handleStopAsking() { MsrpMedia::stopAsking(*this); }

void ChatPtr::handleReject(int) { MsrpMedia::rejected(*this); }

void ChatPtr::handleProvisional(SmartPtr<MessagePtr> message) {
    if (m_ChatState == ChatState::sInviting && m_GroupChat && !message.isNull() &&
        !m_MediaSession.isNull())
        m_GroupChatId = m_MediaSession->laterConferenceId(m_GroupChatId, message->getContacts());
}

void ChatPtr::handleSessionWillBeUpdated() { updateExistingConnectionAttr(true); }

void ChatPtr::handleNewSdp(bool) {}

void ChatPtr::handleRollback() {}

void ChatPtr::cbSessionOpened(MsrpSessionRef) { MsrpMedia::sessionOpened(*this); }

void ChatPtr::cbSessionClosed(MsrpSessionRef) {
    const ChatRef self(this);
    MsrpMedia::sessionClosed(*this);
}

void ChatPtr::cbIncomingMessage(MsrpSessionRef, IncomingRef message) {
    sigIncomingMessage(ChatRef(this), message, Events::CallDirect);
}

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra

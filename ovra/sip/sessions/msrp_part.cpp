#include "ovra/sip/sessions/msrp_part.h"

#include "ovra/core/assert.h"
#include "ovra/core/log.h"
#include "ovra/msrp/msrp_in.h"
#include "ovra/msrp/msrp_session.h"
#include "ovra/msrp/msrp_stack.h"
#include "ovra/sip/sessions/ss_sip_media.h"

OVRA_LOG_SOURCE("ovra/sip/sessions/msrp_part")

namespace Ovra {
namespace Sip {
namespace Dialogs {

using MsrpMedia::Role;
using Sdp::Types::Media;

namespace {

bool live(MsrpPartState state) {
    return state == MsrpPartState::sConnecting || state == MsrpPartState::sAccepting ||
           state == MsrpPartState::sActive;
}

}  // namespace

MsrpPartPtr::MsrpPartPtr(bool fileTransfer, const char* logName)
    : MediaPartPtr(false),
      m_MsrpState(MsrpPartState::sBegin),
      m_Outgoing(true),
      m_FileTransfer(fileTransfer),
      m_LogName(logName) {}

MsrpPartPtr::~MsrpPartPtr() = default;

bool MsrpPartPtr::createSdpOffer(Sdp::Types::Direction, Sdp::Types::Direction, bool) { return true; }

const char* MsrpPartPtr::StateName(MsrpPartState state) {
    static const char* const kNames[] = {"sBegin",     "sInvited", "sInviting", "sConnecting",
                                         "sAccepting", "sActive",  "sEnd"};
    const unsigned int index = static_cast<unsigned int>(state);
    if (index < sizeof kNames / sizeof kNames[0]) return kNames[index];
    OVRA_ASSERT(false, "Unhandled state");
    return "UNKNOWN";
}

void MsrpPartPtr::setState(MsrpPartState state) {
    OVRA_INFO << m_LogName << " state from " << StateName(m_MsrpState) << " to " << StateName(state);
    m_MsrpState = state;
}

void MsrpPartPtr::setMsrpStack(const SmartPtr<Ovra::Msrp::StackPtr>& stack) {
    m_MsrpStack = stack;
    m_MsrpSession = MsrpMedia::createSession(stack, m_MediaSession);
    Events::Connect(m_MsrpSession->sigSessionOpened, this, &MsrpPartPtr::cbSessionOpened);
    Events::Connect(m_MsrpSession->sigSessionClosed, this, &MsrpPartPtr::cbSessionClosed);
    Events::Connect(m_MsrpSession->sigIncomingMessage, this, &MsrpPartPtr::cbIncomingMessage);
}

void MsrpPartPtr::setConnectionSettings(const Ovra::Msrp::ConnectionSettings& settings) {
    m_Settings = settings;
}

Media* MsrpPartPtr::ourMedia() {
    return m_MediaSession.isNull() ? nullptr
                                   : MsrpMedia::findSection(m_MediaSession->m_OurSdp, m_FileTransfer);
}

const Media* MsrpPartPtr::peerSection(const Sdp::MessageSmartPtr& description) const {
    return MsrpMedia::findSection(description.isNull() ? nullptr : description.Raw(), m_FileTransfer);
}

bool MsrpPartPtr::Reject() {
    if (m_MsrpState == MsrpPartState::sInvited) voteNo();
    return true;
}

bool MsrpPartPtr::Ignore() {
    if (m_MsrpState == MsrpPartState::sInvited) ignore();
    return true;
}

bool MsrpPartPtr::Close() {
    switch (m_MsrpState) {
    case MsrpPartState::sBegin:
    case MsrpPartState::sEnd:
        break;
    case MsrpPartState::sInvited:
        voteNo();
        break;
    case MsrpPartState::sInviting:
        if (!m_MediaSession.isNull()) m_MediaSession->doCancel();
        break;
    case MsrpPartState::sConnecting:
    case MsrpPartState::sAccepting:
    case MsrpPartState::sActive:
        if (Media* section = ourMedia()) {
            section->setPort(0);
            doUpdate();
        }
        break;
    default:
        OVRA_ASSERT(false, "Unhandled state");
        break;
    }
    return true;
}

void MsrpPartPtr::updateExistingConnectionAttr(bool reoffer) {
    MsrpMedia::keepConnection(ourMedia(), m_Outgoing, reoffer);
}

Role MsrpPartPtr::takeRole(Role role, const MsrpMedia::PeerSection& peer, Media* answer) {
    if (role == Role::Unknown) {
        OVRA_INFO << "Unknown a:setup type!";
        return role;
    }
    const bool wait = role == Role::Wait;
    setState(wait ? MsrpPartState::sAccepting : MsrpPartState::sConnecting);
    if (answer) answer->Attributes().Append(Sdp::Types::Attribute("setup", wait ? "passive" : "active"));
    if (m_MsrpSession.isNull()) return role;
    const Net::Address address = MsrpMedia::connectAddress(peer, m_MsrpSession, m_Settings.connectionPolicy);
    if (wait) {
        m_MsrpSession->waitForIncoming();
    } else if (answer) {
        m_Connector.setMsrpSession(m_MsrpSession);
        m_Connector.setAddress(address);
        m_Connector.setEnabled(true);
    } else {
        m_MsrpSession->Connect(address);
    }
    return role;
}

Role MsrpPartPtr::takeAnswererRole(const MsrpMedia::PeerSection& peer, Media& answer) {
    return takeRole(MsrpMedia::answererRole(peer.setup), peer, &answer);
}

Role MsrpPartPtr::takeOffererRole(const MsrpMedia::PeerSection& peer) {
    return takeRole(MsrpMedia::offererRole(peer.setup), peer, nullptr);
}

void MsrpPartPtr::handleCommit() {
    if ((m_MsrpState == MsrpPartState::sInvited || m_MsrpState == MsrpPartState::sConnecting) &&
        m_Connector.isEnabled())
        m_Connector.Connect();
}

void MsrpPartPtr::endIfBegun() {
    if (m_MsrpState == MsrpPartState::sBegin || m_MsrpState == MsrpPartState::sEnd) return;
    if (!m_MsrpSession.isNull()) m_MsrpSession->Disconnect();
    reportClosed();
    setState(MsrpPartState::sEnd);
}

// The offer the user was asked about was withdrawn.
void MsrpPartPtr::handleStopAsking() {
    if (m_MsrpState != MsrpPartState::sInvited) return;
    reportClosed();
    setState(MsrpPartState::sEnd);
}

// Our offer got a failure response.
void MsrpPartPtr::handleReject(int) {
    if (m_MsrpState != MsrpPartState::sInviting) return;
    if (!m_MsrpSession.isNull()) m_MsrpSession->Disconnect();
    reportClosed();
    setState(MsrpPartState::sEnd);
}

void MsrpPartPtr::handleSessionWillBeUpdated() { updateExistingConnectionAttr(true); }

void MsrpPartPtr::handleNewSdp(bool) {}

void MsrpPartPtr::handleRollback() {}

void MsrpPartPtr::cbSessionOpened(MsrpSessionRef) {
    if (m_MsrpState != MsrpPartState::sConnecting && m_MsrpState != MsrpPartState::sAccepting) return;
    OVRA_INFO << "Session opened!";
    reportOpened();
    setState(MsrpPartState::sActive);
}

// The MSRP session ended: the side that offered also removes the stream.
void MsrpPartPtr::cbSessionClosed(MsrpSessionRef) {
    if (!live(m_MsrpState)) return;
    const SmartPtr<MsrpPartPtr> self(this);
    OVRA_INFO << "Session closed!";
    if (m_Outgoing) Close();
    reportClosed();
    setState(MsrpPartState::sEnd);
}

void MsrpPartPtr::decideOffer(const Media& offered, const Media* applied) {
    if (applied && (*applied == offered || !offered.updateRequired())) {
        updateExistingConnectionAttr(false);
        voteYes();
        return;
    }
    if (offered.Port() != 0 && (!applied || applied->Port() == 0)) {
        setAskingUser();
        setState(MsrpPartState::sInvited);
        return;
    }
    voteYes();
    if (offered.Port() != 0) return;
    reportClosed();
    setState(MsrpPartState::sEnd);
}

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra

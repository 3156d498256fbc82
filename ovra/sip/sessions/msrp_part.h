#pragma once

// The steps the chat and file-transfer media parts take alike, written once
// for both. A part gives its state (msrpState), its setState, its MSRP
// session, stack, settings, connector and m_Outgoing, ourMedia(), and how
// it reports its opened and closed signals (reportOpened, reportClosed).

#include "ovra/msrp/msrp_session.h"
#include "ovra/sip/sessions/chat/ss_chat.h"
#include "ovra/sip/sessions/msrp_media.h"
#include "ovra/sip/sessions/ss_sip_media.h"

namespace Ovra {
namespace Sip {
namespace Dialogs {
namespace MsrpMedia {

const char* stateName(ChatState state);
// The shared steps' log lines and assertion.
void logLine(const char* text);
void unhandledState();

inline bool live(ChatState state) {
    return state == ChatState::sConnecting || state == ChatState::sAccepting ||
           state == ChatState::sActive;
}

template <class Part>
void bindStack(Part& part, const Core::Refcounting::SmartPtr<Ovra::Msrp::StackPtr>& stack) {
    part.m_MsrpStack = stack;
    part.m_MsrpSession = createSession(stack, part.m_MediaSession);
    Events::Connect(part.m_MsrpSession->sigSessionOpened, &part, &Part::cbSessionOpened);
    Events::Connect(part.m_MsrpSession->sigSessionClosed, &part, &Part::cbSessionClosed);
    Events::Connect(part.m_MsrpSession->sigIncomingMessage, &part, &Part::cbIncomingMessage);
}

// Takes the role the setup gives: the waiting side registers at once, the
// connecting side connects at once (offerer) or arms the connector for the
// commit (answerer). Our answer, when there is one, gets our setup last.
template <class Part>
Role takeRole(Part& part, Role role, const PeerSection& peer, Sdp::Types::Media* answer) {
    if (role == Role::Unknown) {
        logLine("Unknown a:setup type!");
        return role;
    }
    const bool wait = role == Role::Wait;
    part.setState(wait ? ChatState::sAccepting : ChatState::sConnecting);
    if (answer) answer->Attributes().Append(Sdp::Types::Attribute("setup", wait ? "passive" : "active"));
    if (part.m_MsrpSession.isNull()) return role;
    const Net::Address address =
        connectAddress(peer, part.m_MsrpSession, part.m_Settings.connectionPolicy);
    if (wait) {
        part.m_MsrpSession->waitForIncoming();
    } else if (answer) {
        part.m_Connector.setMsrpSession(part.m_MsrpSession);
        part.m_Connector.setAddress(address);
        part.m_Connector.setEnabled(true);
    } else {
        part.m_MsrpSession->Connect(address);
    }
    return role;
}

// Answering an offer.
template <class Part>
Role takeAnswererRole(Part& part, const PeerSection& peer, Sdp::Types::Media& answer) {
    return takeRole(part, answererRole(peer.setup), peer, &answer);
}

// The answer to our offer.
template <class Part>
Role takeOffererRole(Part& part, const PeerSection& peer) {
    return takeRole(part, offererRole(peer.setup), peer, nullptr);
}

// Close: a waiting offer is declined, our pending one cancelled, and a
// negotiated stream removed by an update with port 0.
template <class Part>
void closeByState(Part& part) {
    switch (part.msrpState()) {
    case ChatState::sBegin:
    case ChatState::sEnd:
        break;
    case ChatState::sInvited:
        part.voteNo();
        break;
    case ChatState::sInviting:
        if (!part.m_MediaSession.isNull()) part.m_MediaSession->doCancel();
        break;
    case ChatState::sConnecting:
    case ChatState::sAccepting:
    case ChatState::sActive:
        if (Sdp::Types::Media* section = part.ourMedia()) {
            section->setPort(0);
            part.doUpdate();
        }
        break;
    default:
        unhandledState();
        break;
    }
}

template <class Part>
void commit(Part& part) {
    const ChatState state = part.msrpState();
    if ((state == ChatState::sInvited || state == ChatState::sConnecting) &&
        part.m_Connector.isEnabled())
        part.m_Connector.Connect();
}

// The end of the media session reaches a part that has begun.
template <class Part>
void endIfBegun(Part& part) {
    if (part.msrpState() == ChatState::sBegin || part.msrpState() == ChatState::sEnd) return;
    if (!part.m_MsrpSession.isNull()) part.m_MsrpSession->Disconnect();
    part.reportClosed();
    part.setState(ChatState::sEnd);
}

// The offer the user was asked about was withdrawn.
template <class Part>
void stopAsking(Part& part) {
    if (part.msrpState() != ChatState::sInvited) return;
    part.reportClosed();
    part.setState(ChatState::sEnd);
}

// Our offer got a failure response.
template <class Part>
void rejected(Part& part) {
    if (part.msrpState() != ChatState::sInviting) return;
    if (!part.m_MsrpSession.isNull()) part.m_MsrpSession->Disconnect();
    part.reportClosed();
    part.setState(ChatState::sEnd);
}

template <class Part>
void sessionOpened(Part& part) {
    const ChatState state = part.msrpState();
    if (state != ChatState::sConnecting && state != ChatState::sAccepting) return;
    logLine("Session opened!");
    part.reportOpened();
    part.setState(ChatState::sActive);
}

// The MSRP session ended: the side that offered also removes the stream.
template <class Part>
void sessionClosed(Part& part) {
    if (!live(part.msrpState())) return;
    logLine("Session closed!");
    if (part.m_Outgoing) part.Close();
    part.reportClosed();
    part.setState(ChatState::sEnd);
}

// An offer for a part that has its section in it: kept as it is on the
// existing connection, asked of the user when new, ended on port 0.
template <class Part>
void decideOffer(Part& part, const Sdp::Types::Media& offered, const Sdp::Types::Media* applied) {
    if (applied && (*applied == offered || !offered.updateRequired())) {
        part.updateExistingConnectionAttr(false);
        part.voteYes();
        return;
    }
    if (offered.Port() != 0 && (!applied || applied->Port() == 0)) {
        part.setAskingUser();
        part.setState(ChatState::sInvited);
        return;
    }
    part.voteYes();
    if (offered.Port() != 0) return;
    part.reportClosed();
    part.setState(ChatState::sEnd);
}

}  // namespace MsrpMedia
}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra

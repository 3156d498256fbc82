/*
 * Guards the life of one media part with a small state machine between the media session and the
 * part's own handlers. The session calls the underscore entry points, which check the state, move
 * it where needed and run a virtual handler; an event that does not fit the state is mostly
 * dropped without a sound. In the other direction, votes and updates go from the part to the
 * session. An incoming offer takes a part from Active to Deciding, perhaps WaitingForFeedback,
 * then Pending, and commit or rollback brings it back to Active. An offer of its own runs through
 * Updating instead.
 */
#include "ovra/sip/sessions/ss_sip_media_part.h"

#include "ovra/core/log.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/uriheader.h"

OVRA_LOG_SOURCE("ovra/sip/sessions/ss_sip_media_part")

namespace Ovra {
namespace Sip {
namespace Dialogs {

MediaPartPtr::MediaPartPtr(bool trace) : m_State(MediaPartState::Active) { setTrace(trace); }

MediaPartPtr::~MediaPartPtr() = default;

// The handlers do nothing by default, so a subclass overrides only those it cares about;
// createSdpOffer is the one it must supply.
void MediaPartPtr::handleClose(SmartPtr<MessagePtr>) {}
void MediaPartPtr::handleNewSdp(bool) {}
void MediaPartPtr::handleRollback() {}
void MediaPartPtr::handleCommit() {}
void MediaPartPtr::handleStopAsking() {}
void MediaPartPtr::handleAccept(SmartPtr<ResponsePtr>) {}
void MediaPartPtr::handleReject(int) {}
void MediaPartPtr::handleIncoming() {}
void MediaPartPtr::handleProvisional(SmartPtr<MessagePtr>) {}
void MediaPartPtr::handleSessionWillBeUpdated() {}
void MediaPartPtr::handleInfo(SmartPtr<RequestPtr>) {}
void MediaPartPtr::handleRemoteEvent(const Bytes&) {}

// Must come before any vote, since the voting calls return at once while no session is set.
bool MediaPartPtr::Initialize(const SmartPtr<MediaSessionPtr>& session) {
    m_MediaSession = session;
    return true;
}

const char* MediaPartPtr::StateName(MediaPartState state) {
    // The names stand in the order of the enum's values, so a new state needs its name at the same
    // place. Value 4 gives "Pending"; anything past the table gives "UNKNOWN".
    static const char* const kNames[] = {"Active",  "Deciding", "Updating", "WaitingForFeedback",
                                         "Pending", "End"};
    const unsigned int index = static_cast<unsigned int>(state);
    return index < sizeof kNames / sizeof kNames[0] ? kNames[index] : "UNKNOWN";
}

void MediaPartPtr::setState(MediaPartState state) {
    OVRA_INFO << "MediaPart: state from " << StateName(m_State) << " to " << StateName(state);
    m_State = state;
}

void MediaPartPtr::Event(const char* handler) { OVRA_INFO << "MediaPart event: " << handler; }

bool MediaPartPtr::deciding() const {
    return m_State == MediaPartState::Deciding || m_State == MediaPartState::WaitingForFeedback;
}

// Entry points. The state moves before the handler runs, except on close.

void MediaPartPtr::_Close(SmartPtr<MessagePtr> message) {
    Event("handleClose");
    // The handler still sees the state in which the part was interrupted; End is set after it
    // returns.
    handleClose(message);
    setState(MediaPartState::End);
}

void MediaPartPtr::_NewSdp(bool withAck) {
    Event("handleNewSdp");
    // No state is checked or moved: a new description can reach a part at any time.
    handleNewSdp(withAck);
}

void MediaPartPtr::_Rollback() {
    switch (m_State) {
    // The user is being asked at this point, so the question is withdrawn before the rollback
    // itself. A part in Deciding or Pending has no open question and goes straight to the
    // rollback.
    case MediaPartState::WaitingForFeedback:
        setState(MediaPartState::Active);
        Event("handleStopAsking");
        handleStopAsking();
        Event("handleRollback");
        handleRollback();
        break;
    case MediaPartState::Deciding:
    case MediaPartState::Pending:
        setState(MediaPartState::Active);
        Event("handleRollback");
        handleRollback();
        break;
    // A part in Updating keeps its state, because its own offer is settled by _Accept or _Reject.
    default:
        break;
    }
}

void MediaPartPtr::_Commit() {
    // Active is let through as well, so a part that had nothing to decide still hears of the
    // commit. One that is still deciding does not.
    if (m_State != MediaPartState::Active && m_State != MediaPartState::Pending) return;
    setState(MediaPartState::Active);
    Event("handleCommit");
    handleCommit();
}

void MediaPartPtr::_Reject(int code) {
    if (m_State != MediaPartState::Updating) return;
    setState(MediaPartState::Active);
    Event("handleReject");
    handleReject(code);
}

void MediaPartPtr::_Provisional(SmartPtr<MessagePtr> message) {
    // The state stays at Updating, since several provisional responses may precede the final one.
    if (m_State != MediaPartState::Updating) return;
    Event("handleProvisional");
    handleProvisional(message);
}

void MediaPartPtr::_Accept(SmartPtr<ResponsePtr> response) {
    OVRA_INFO << "State is " << StateName(m_State);
    if (m_State != MediaPartState::Updating) return;
    setState(MediaPartState::Active);
    Event("handleAccept");
    handleAccept(response);
}

void MediaPartPtr::_Incoming() {
    // Only a part at rest takes up an offer; a second call while it is deciding has no effect.
    if (m_State != MediaPartState::Active) return;
    setState(MediaPartState::Deciding);
    Event("handleIncoming");
    handleIncoming();
}

void MediaPartPtr::_Info(SmartPtr<RequestPtr> request) {
    if (m_State == MediaPartState::End) return;
    Event("handleInfo");
    handleInfo(request);
}

void MediaPartPtr::_RemoteEvent(const Bytes& event) {
    if (m_State != MediaPartState::Active && m_State != MediaPartState::WaitingForFeedback) return;
    Event("handleRemoteEvent");
    handleRemoteEvent(event);
}

// Votes: Pending first, since the session may roll back or close every
// part inside the call.

void MediaPartPtr::voteYes() {
    // The vote itself ends the deciding states, so a second voteYes or voteNo for the same offer
    // finds Pending and goes no further.
    if (!deciding() || m_MediaSession.isNull()) return;
    setState(MediaPartState::Pending);
    m_MediaSession->Vote(true);
}

void MediaPartPtr::voteNo() {
    if (!deciding() || m_MediaSession.isNull()) return;
    setState(MediaPartState::Pending);
    m_MediaSession->Vote(false);
}

void MediaPartPtr::voteNotAcceptable() {
    if (!deciding() || m_MediaSession.isNull()) return;
    m_MediaSession->voteNotAcceptable();
}

void MediaPartPtr::ignore() {
    if (!deciding() || m_MediaSession.isNull()) return;
    setState(MediaPartState::Pending);
    m_MediaSession->Ignore();
}

void MediaPartPtr::deflect(const SmartPtr<UriPtr>& target) {
    if (!deciding() || m_MediaSession.isNull()) return;
    setState(MediaPartState::Pending);
    m_MediaSession->Deflect(target);
}

void MediaPartPtr::setAskingUser() {
    // Allowed from Deciding alone. As the part then waits for feedback, a repeated call does not
    // send a second 180 for the same offer.
    if (m_State != MediaPartState::Deciding || m_MediaSession.isNull()) return;
    m_MediaSession->sendProvisional(180, Bytes("Ringing"), Bytes());
    setState(MediaPartState::WaitingForFeedback);
}

// A part closed before or during the session's call stays closed: nothing
// leaves End.

void MediaPartPtr::doUpdate() {
    // Holds a reference to the part, as the session's call may release others and the state is
    // still read afterwards.
    SmartPtr<MediaPartPtr> self(this);
    if (!m_MediaSession.isNull()) m_MediaSession->doUpdate(self);
    // Updating is the state that lets the session's later _Provisional, _Accept and _Reject
    // through to the handlers.
    if (m_State != MediaPartState::End) setState(MediaPartState::Updating);
}

void MediaPartPtr::doCancel() {
    SmartPtr<MediaPartPtr> self(this);
    if (!m_MediaSession.isNull()) m_MediaSession->doCancel();
    if (m_State != MediaPartState::End) setState(MediaPartState::Updating);
}

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra

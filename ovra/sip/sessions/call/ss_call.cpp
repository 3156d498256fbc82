/*
 * Turns the media session's callbacks and the call object's control operations into one call
 * state, and reports the results through signals. A control operation typically has a short-lived
 * CallSdp helper write our description, changes the state and calls doUpdate() to send it. The
 * session answers through the handle functions, which vote on remote offers or move the state on.
 * Closing goes through setState(), which also lets go of the conference part; other states are set
 * with enterState(). A conference adds m_ConferenceCall and the m_ConferenceInfo service, which
 * must be set up before the conference call subscribes.
 */
#include "ovra/sip/sessions/call/ss_call.h"

#include "ovra/core/log.h"
#include "ovra/sip/mesparser.h"
#include "ovra/sip/sessions/call/ss_call_refer.h"
#include "ovra/sip/sessions/call/ss_call_sdp.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/uriheader.h"
#include "ovra/sip/uriparser.h"
#include "ovra/sip/utils/sip_refer.h"

OVRA_LOG_SOURCE("ovra/sip/sessions/call/ss_call")

namespace Ovra {
namespace Sip {
namespace Dialogs {

CallPtr::CallPtr(bool trace)
    : MediaPartPtr(trace),
      m_CallState(CallState::sClosed),
      m_Participants(new Ovra::Call::ParticipantsPtr),
      m_XVantrelSessionInfo(false),
      m_PropertyProvider(nullptr),
      m_AudioDirection(Sdp::Types::None),
      m_VideoDirection(Sdp::Types::None),
      m_AppearanceIndex(-1),
      m_SubscribeConferenceInfo(false) {
    OVRA_INFO << "Dialogs::CallPtr() " << static_cast<const void*>(this);
}

CallPtr::~CallPtr() { OVRA_INFO << "Dialogs::~CallPtr() " << static_cast<const void*>(this); }

CallSdp CallPtr::sdp() {
    // Static, so this null description outlives the returned helper, however the helper keeps it.
    static const Sdp::MessageSmartPtr none;
    if (m_MediaSession.isNull())
        return CallSdp(m_PropertyProvider, false, none, none, none, m_AudioDirection, m_VideoDirection);
    const MediaSessionPtr& session = *m_MediaSession.Raw();
    const bool mediaSecurity =
        !session.m_Stack.isNull() && session.m_Stack->m_ServerSettings.useMediasec();
    return CallSdp(m_PropertyProvider, mediaSecurity, session.m_OurSdp, session.m_TheirSdp,
                   session.m_TheirAppliedSdp, m_AudioDirection, m_VideoDirection);
}

namespace {

using Sdp::Helpers::AVMedia;
using Sdp::Helpers::FindNonZeroMedia;
using Sdp::Types::AV_Audio;
using Sdp::Types::AV_Video;

// A scoped enum has no implicit conversion to a number, which the error log needs.
int number(CallState state) { return static_cast<int>(state); }

// The first non-zero line of the kind with the protocol, else of any.
int activeLine(const Sdp::MessageSmartPtr& description, Sdp::Types::AV kind, Sdp::Types::SdpProto wanted) {
    // The result -1 means no match. With Proto_SAVP wanted and only an RTP/AVP audio line offered,
    // the second search still finds that line, so a change of profile is not mistaken for a stream
    // that went away.
    const int index = FindNonZeroMedia(description, kind, wanted);
    return index != -1 ? index : FindNonZeroMedia(description, kind, Sdp::Types::Proto_Any);
}

}  // namespace

// On sClosed the conference part is let go before the state is announced, so isConference() is
// already false by then. A conference call is dropped by releasing our reference; an info service
// without a conference call is stopped explicitly. For other states this equals enterState().
void CallPtr::setState(CallState state) {
    if (state == CallState::sClosed) {
        if (!m_ConferenceCall.isNull())
            m_ConferenceCall = nullptr;
        else if (!m_ConferenceInfo.isNull())
            m_ConferenceInfo->Stop();
    }
    enterState(state);
}

// The state travels as an argument, so a listener that runs later gets the state that was
// announced, even if m_CallState has moved on since.
void CallPtr::enterState(CallState state) {
    m_CallState = state;
    sigStateChanged(PartRef(this), state, Events::CallQueued);
}

bool CallPtr::createSdpOffer(Direction audio, Direction video, bool useStored) {
    return sdp().createSdpOffer(audio, video, useStored);
}

bool CallPtr::Start(Ovra::Call::call_type_t type, SmartPtr<Ovra::Call::ParticipantsPtr> participants,
                    bool conference, SmartPtr<Ovra::Call::CallPtr> callToMerge) {
    m_Participants = participants;
    // Must be set before createConferenceCall(), which hands it to the conference call's
    // constructor.
    m_CallToMerge = callToMerge;
    // Two participants make a conference even when the flag is false; one participant without the
    // flag stays a plain call.
    if (conference || (!participants.isNull() && participants->participants.Count() > 1))
        createConferenceCall();
    // The offer below takes its directions from the arguments; the stored ones are kept for later
    // offers, such as the one ReInvite() makes.
    m_AudioDirection = Sdp::Types::SendRecv;
    m_VideoDirection = type == Ovra::Call::Video ? Sdp::Types::SendRecv : Sdp::Types::None;
    if (!createSdpOffer(Sdp::Types::SendRecv, m_VideoDirection, false)) {
        // Going through setState() also drops a conference call created a few lines above.
        setState(CallState::sClosed);
        return false;
    }
    // Entered before doUpdate(), because handleAccept(), handleReject() and handleProvisional()
    // test for sOutgoing; a reply met under the old state would not advance the call.
    enterState(CallState::sOutgoing);
    doUpdate();
    return true;
}

// Compares the remote description just received with the one applied last, line by line, and picks
// one outcome. Identical media is accepted at once, an added stream is put to the user, and other
// changes are applied and voted on without asking. The votes go to the media session, which sends
// the reply.
void CallPtr::handleIncoming() {
    if (m_MediaSession.isNull()) return;
    const Sdp::MessageSmartPtr offer = m_MediaSession->m_TheirSdp;
    if (offer.isNull()) {
        // No offer: ours goes in the answer once the user accepts.
        enterState(CallState::sIncoming);
        setAskingUser();
        return;
    }
    const Sdp::MessageSmartPtr current = m_MediaSession->m_TheirAppliedSdp;
    // The provider is tested first, so a call without one prefers the plain profile and skips the
    // protocol check.
    const Sdp::Types::SdpProto wanted = m_PropertyProvider && checkSdpProtocol(Bytes("RTP/SAVP"))
                                            ? Sdp::Types::Proto_SAVP
                                            : Sdp::Types::Proto_AVP;
    const int currentAudio = activeLine(current, AV_Audio, wanted);
    const int currentVideo = activeLine(current, AV_Video, wanted);
    OVRA_INFO << "Active medialine audio: " << currentAudio << "  video: " << currentVideo;
    const int offeredAudio = activeLine(offer, AV_Audio, wanted);
    const int offeredVideo = activeLine(offer, AV_Video, wanted);
    OVRA_INFO << "Active offer audio: " << offeredAudio << "  video: " << offeredVideo;
    const AVMedia oldAudio(current, AV_Audio, currentAudio);
    const AVMedia oldVideo(current, AV_Video, currentVideo);
    const AVMedia newAudio(offer, AV_Audio, offeredAudio);
    const AVMedia newVideo(offer, AV_Video, offeredVideo);
    const int oldAudioPort = oldAudio.getPort(), newAudioPort = newAudio.getPort();
    const int oldVideoPort = oldVideo.getPort(), newVideoPort = newVideo.getPort();
    OVRA_INFO << "a:" << oldAudioPort << " -> " << newAudioPort << "   , v:" << oldVideoPort << " -> "
              << newVideoPort;

    // A re-INVITE that repeats both lines, as a session refresh does, is accepted with no change
    // of state and no sigUpdate.
    if (oldAudio == newAudio && oldVideo == newVideo) {
        voteYes();
        return;
    }
    // A stream counts as added when its port goes from none to positive. Audio 4000 to 4000 with
    // video 0 to 5000 sets videoAdded; audio moving from 4000 to 4002 is no addition and goes on
    // to be applied below.
    const bool audioAdded = oldAudioPort <= 0 && newAudioPort > 0;
    const bool videoAdded = oldVideoPort <= 0 && newVideoPort > 0;
    if (audioAdded || videoAdded) {
        setAskingUser();
        // Audio present before and after means that the addition can only be video, so the running
        // call is kept and just the video is offered. Any other addition, such as a first INVITE
        // with audio, is treated as an incoming call.
        if (oldAudioPort > 0 && newAudioPort > 0) {
            OVRA_INFO << "video added to audio call";
            enterState(CallState::sVideoOffered);
            sigAddVideo(PartRef(this), offer, Events::CallQueued);
        } else {
            enterState(CallState::sIncoming);
        }
        return;
    }
    // No stream was added, so the user is not asked and the answer's directions are derived from
    // the offered ones. The answer has to be in place before the vote that releases it.
    if (!applyOfferedSdp(DirectionAccordingOffer(newAudio.getDirection()),
                         DirectionAccordingOffer(newVideo.getDirection()), true)) {
        OVRA_INFO << "Unable to apply sdp, voting no";
        voteNo();
        return;
    }
    // Audio 4000 to 4002 passes, and so does 0 to 0, a call that had no audio before. Audio 4000
    // to 0 fails the test and ends in voteNotAcceptable().
    if (newAudioPort > 0 || oldAudioPort <= 0) {
        OVRA_INFO << "updating sdp";
        voteYes();
        // Video 5000 to 0 with the audio kept closes the video alone: sigVideoClosed goes out
        // first, then the sigUpdate that follows an applied change.
        if (newVideoPort <= 0 && oldVideoPort > 0) {
            OVRA_INFO << "video port went away? double checking..";
            if (FindNonZeroMedia(offer, AV_Video, Sdp::Types::Proto_Any) == -1) {
                OVRA_INFO << "video port(s) really went 0, closing video";
                sigVideoClosed(PartRef(this), Events::CallQueued);
            }
        }
        sigUpdate(PartRef(this), offer, Events::CallQueued);
        return;
    }
    OVRA_INFO << "audio port went away, voting not acceptable";
    voteNotAcceptable();
}

// On success the state stays as it is; handleCommit() moves it to sActive when the session
// commits. The result is true even after a no vote, so callers learn of that failure from the
// state change to sClosed.
bool CallPtr::Accept(Direction audio, Direction video) {
    const bool noOffer = !m_MediaSession.isNull() && m_MediaSession->m_NoOffer;
    if (sdp().Accept(audio, video, noOffer)) {
        voteYes();
    } else {
        voteNo();
        setState(CallState::sClosed);
    }
    return true;
}

// The way out depends on how far the call got: an unanswered incoming call is voted down, with
// decline choosing the kind of refusal, an outgoing one is cancelled, and otherwise the dialog is
// ended through closeCall().
bool CallPtr::Close(bool decline) {
    if (m_CallState == CallState::sIncoming) {
        if (decline)
            voteNo();
        else
            voteNotAcceptable();
        setState(CallState::sClosed);
    } else if (m_CallState == CallState::sOutgoing) {
        // The state follows the INVITE's end.
        if (!m_MediaSession.isNull()) m_MediaSession->doCancel();
    } else if (!m_ConferenceCall.isNull()) {
        // The conference's subscription ends first.
        Events::Connect(m_ConferenceCall->sigConferenceInfoUnsubscribed, this, &CallPtr::closeCall);
        // Called after the connect, so that an end reported from within this call still reaches
        // closeCall().
        m_ConferenceCall->unsubscribeInDialogConferenceInfo();
    } else {
        closeCall();
    }
    return true;
}

// Leaves m_CallState alone; handleClose() sets sClosed when the session reports the end.
void CallPtr::closeCall() {
    sdp().closeCall();
    doUpdate();
}

// Valid only while an offer waits for the user. In any other state it returns false and changes
// nothing; Deflect() has the same precondition.
bool CallPtr::Ignore() {
    if (!inState(CallState::sIncoming, CallState::sVideoOffered)) return false;
    ignore();
    setState(CallState::sClosed);
    return true;
}

bool CallPtr::Deflect(SmartPtr<UriPtr> target) {
    if (!inState(CallState::sIncoming, CallState::sVideoOffered)) return false;
    deflect(target);
    setState(CallState::sClosed);
    return true;
}

bool CallPtr::ReInvite() {
    // With useStored true the two None arguments are not used: the offer repeats the stored
    // directions.
    if (!createSdpOffer(Sdp::Types::None, Sdp::Types::None, true)) {
        setState(CallState::sClosed);
        return false;
    }
    enterState(CallState::sUpdating);
    doUpdate();
    return true;
}

bool CallPtr::PutOnHold(bool hold) {
    sdp().PutOnHold(hold);
    // sUpdating marks a re-offer of ours in flight. Both handleCommit() and handleReject() lead
    // back to sActive, the latter with sigUpdateFailed.
    enterState(CallState::sUpdating);
    doUpdate();
    return true;
}

bool CallPtr::SetVideo(Direction video) {
    sdp().SetVideo(video);
    doUpdate();
    enterState(CallState::sUpdating);
    // True says only that the change was passed on; the outcome arrives later through
    // handleCommit() or handleReject().
    return true;
}

// Cancels the INVITE we have pending, hence the two states in which one is. The state is left for
// the session's callbacks to change, and true is returned even without a media session.
bool CallPtr::CancelVideo() {
    if (!inState(CallState::sOutgoing, CallState::sUpdating)) return false;
    if (!m_MediaSession.isNull()) m_MediaSession->doCancel();
    return true;
}

bool CallPtr::SetRecordPref(const Bytes& recordPref) {
    sdp().SetRecordPref(recordPref);
    enterState(CallState::sUpdating);
    doUpdate();
    return true;
}

// Completes an answered call or an update. sOutgoing is left out because handleAccept() takes our
// own INVITE to sActive.
void CallPtr::handleCommit() {
    if (!inState(CallState::sIncoming, CallState::sVideoOffered) &&
        !inState(CallState::sActive, CallState::sUpdating))
        return;
    // An incoming conference call subscribes here, once it is answered; an outgoing one does so in
    // handleAccept().
    if (m_CallState == CallState::sIncoming && !m_ConferenceCall.isNull()) {
        m_ConferenceCall->setConferenceInfo(m_ConferenceInfo);
        m_ConferenceCall->subscribeConferenceInfo(m_SubscribeConferenceInfo);
    }
    // Emitted before enterState(), so a listener called directly still reads the old m_CallState,
    // for example sUpdating after a hold.
    sigOpened(PartRef(this), Events::CallDirect);
    enterState(CallState::sActive);
}

void CallPtr::handleAccept(SmartPtr<ResponsePtr> response) {
    OVRA_INFO << "Final response!";
    // The answer to a re-INVITE also stops here, in sUpdating; its state change belongs to
    // handleCommit().
    if (m_CallState != CallState::sOutgoing) return;
    // The diversion header is tried only when remote-party-id has no non-empty value.
    if (!response.isNull() && !setTransferIdTag(response->getCustomHeaderValue(Bytes("remote-party-id"))))
        setTransferIdTag(response->getCustomHeaderValue(Bytes("diversion")));
    // The id is refreshed from the response's contacts first, then the info service is set, then
    // the subscription is made; joinFocus() keeps the same order. The participants given to
    // Start() are added last, once the conference has answered.
    if (!m_ConferenceCall.isNull()) {
        if (!response.isNull() && !m_MediaSession.isNull())
            m_ConferenceCall->setConferenceId(m_MediaSession->laterConferenceId(
                m_ConferenceCall->getConferenceId(), response->getContacts()));
        m_ConferenceCall->setConferenceInfo(m_ConferenceInfo);
        m_ConferenceCall->subscribeConferenceInfo(m_SubscribeConferenceInfo);
        m_ConferenceCall->addParticipants(m_Participants);
    }
    enterState(CallState::sActive);
}

// A refused update costs only the update: a 488 to a hold request puts the call back in sActive
// and emits sigUpdateFailed with 488. A refused first INVITE closes the call, and sigClosed then
// carries a null message, which listeners must expect.
void CallPtr::handleReject(int code) {
    if (m_CallState == CallState::sUpdating) {
        enterState(CallState::sActive);
        sigUpdateFailed(PartRef(this), code, Events::CallQueued);
    } else if (m_CallState == CallState::sOutgoing) {
        sigClosed(PartRef(this), SmartPtr<MessagePtr>(), Events::CallQueued);
        setState(CallState::sClosed);
    }
}

void CallPtr::handleProvisional(SmartPtr<MessagePtr> message) {
    OVRA_INFO << "Provisional response";
    if (!inState(CallState::sOutgoing, CallState::sUpdating)) {
        OVRA_ERROR << "No provisional responses allowed in state: " << number(m_CallState);
        return;
    }
    // The contacts of a provisional response may already name the conference; handleAccept()
    // repeats this with the final response.
    if (m_CallState == CallState::sOutgoing && !m_ConferenceCall.isNull() && !message.isNull() &&
        !m_MediaSession.isNull())
        m_ConferenceCall->setConferenceId(m_MediaSession->laterConferenceId(
            m_ConferenceCall->getConferenceId(), message->getContacts()));
    sigProvisional(PartRef(this), message, Events::CallDirect);
}

void CallPtr::handleStopAsking() {
    if (!inState(CallState::sIncoming, CallState::sVideoOffered)) return;
    const Sdp::MessageSmartPtr current =
        m_MediaSession.isNull() ? Sdp::MessageSmartPtr() : m_MediaSession->m_TheirAppliedSdp;
    // An applied description tells a re-offer from a first INVITE. When it is null there is no
    // earlier call to fall back to, and the call closes.
    if (!current.isNull()) {
        // A withdrawn re-offer: the session keeps the media agreed before.
        enterState(CallState::sActive);
        sigUpdate(PartRef(this), current, Events::CallQueued);
        return;
    }
    sigClosed(PartRef(this), SmartPtr<MessagePtr>(), Events::CallQueued);
    setState(CallState::sClosed);
}

void CallPtr::handleClose(SmartPtr<MessagePtr> message) {
    OVRA_INFO << "Call closed!";
    // Keeps sigClosed from going out a second time when the call was already closed here, for
    // example by handleReject() or Ignore().
    if (m_CallState == CallState::sClosed) return;
    // Must come before setState(), which releases the conference call; a listener called directly
    // can still query it.
    sigClosed(PartRef(this), message, Events::CallDirect);
    setState(CallState::sClosed);
}

void CallPtr::handleNewSdp(bool withAck) {
    if (m_MediaSession.isNull() || m_MediaSession->m_TheirAppliedSdp.isNull()) return;
    // Taken before the helper runs, so sigUpdate carries the description in force on entry even if
    // the session's pointer is replaced meanwhile.
    const Sdp::MessageSmartPtr current = m_MediaSession->m_TheirAppliedSdp;
    sdp().handleNewSdp(withAck);
    sigUpdate(PartRef(this), current, Events::CallQueued);
}

// A rollback leaves the call state as it is; handleReject() and handleStopAsking() are what return
// it to sActive.
void CallPtr::handleRollback() {}

void CallPtr::handleInfo(SmartPtr<RequestPtr> request) {
    sigInfoReceived(PartRef(this), request, Events::CallQueued);
}

void CallPtr::handleRefer(const SmartPtr<IncomingReferPtr>& refer) {
    if (refer.isNull() || !inState(CallState::sActive, CallState::sUpdating)) return;
    // Marked before the signal, so listeners get a REFER that already counts as followed. In other
    // states it stays unmarked and unreported.
    refer->setFollowed();
    sigReferReceived(PartRef(this), refer, Events::CallQueued);
}

void CallPtr::handleRemoteEvent(const Bytes& event) {
    sigRemoteEventReceived(PartRef(this), event, Events::CallQueued);
}

// This and the forwards below hold no state of their own: each call builds a new helper around the
// session's current descriptions.
bool CallPtr::addAudioMediaLines(Direction direction) { return sdp().addAudioMediaLines(direction); }

bool CallPtr::addVideoMediaLines(Direction direction) { return sdp().addVideoMediaLines(direction); }

void CallPtr::addMediaLine(SmartPtr<Sdp::MessagePtr> description, AV kind, int index,
                           Direction direction, bool secure) {
    sdp().addMediaLine(description, kind, index, direction, secure);
}

void CallPtr::addCrypto(AV kind, Sdp::Helpers::AVMedia& line, int tag, bool keyFlag) {
    sdp().addCrypto(kind, line, tag, keyFlag);
}

void CallPtr::addCrypto(AV kind, Sdp::Helpers::AVMedia& line, Sdp::Attributes::crypto& offered,
                        bool keyFlag) {
    sdp().addCrypto(kind, line, offered, keyFlag);
}

bool CallPtr::checkSdpProtocol(const Bytes& protocol) { return sdp().checkSdpProtocol(protocol); }

bool CallPtr::applyOfferedSdp(Direction audio, Direction video, bool keyFlag) {
    return sdp().applyOfferedSdp(audio, video, keyFlag);
}

CallPtr::Direction CallPtr::DirectionAccordingOffer(Direction offered) const {
    return CallSdp::DirectionAccordingOffer(offered);
}

// Uses the first non-empty value and skips the rest. The result tells whether a value was there,
// not whether it parsed: one that does not parse leaves an empty tag and still returns true.
bool CallPtr::setTransferIdTag(const Container::List<Bytes>& values) {
    for (const Bytes& value : values) {
        if (value.isEmpty()) continue;
        setTransferIdTag(value);
        return true;
    }
    return false;
}

void CallPtr::setTransferIdTag(const Bytes& value) {
    OVRA_INFO << "Orig: " << value;
    const SmartPtr<UriHeaderPtr> header = parseUriHeader(value);
    // Empty rather than null, so the log shows nothing after the label.
    m_TransferIdTag =
        header.isNull() || header->getUri().isNull() ? Bytes("") : header->getUri()->toString(true);
    OVRA_INFO << "Trans tag: " << m_TransferIdTag;
}

CallPtr::SmartPtr<Events::StatusCookiePtr> CallPtr::sendRefer(const SmartPtr<UriPtr>& target,
                                                     const SmartPtr<UriPtr>& transferTarget,
                                                     SmartPtr<Ovra::Call::CallPtr> callToReplace) {
    if (m_MediaSession.isNull() || target.isNull() || transferTarget.isNull())
        return SmartPtr<Events::StatusCookiePtr>();
    const SmartPtr<Utils::ReferPtr> refer = m_MediaSession->createRefer();
    if (refer.isNull()) return SmartPtr<Events::StatusCookiePtr>();

    // With callToReplace this is an attended transfer, and the REFER names that call's dialog as
    // the one to replace. Without it the value is empty, Replaces is left out and the transfer is
    // blind.
    const Bytes replaces = callToReplace.isNull() ? Bytes() : Utils::replacesValue(*callToReplace.Raw());
    OVRA_INFO << "Replaces: " << replaces;

    Container::List<SmartPtr<UriPtr>> targets;
    targets.Append(transferTarget);
    refer->setReferTo(targets);
    refer->setMethod(Bytes("INVITE"));
    if (!replaces.isEmpty()) refer->setReplaces(replaces);
    refer->setSessionExtraInfo(m_MediaSession->getSessionExtraInfo());
    // Connected before Start(), so that a result reported while starting is not lost.
    Events::Connect(refer->succeeded, this, &CallPtr::referDone);
    Events::Connect(refer->failed, this, &CallPtr::referFailed);
    if (!refer->Start(target)) return SmartPtr<Events::StatusCookiePtr>();
    // The REFER was started above, so the cookie gets no URI; its own Start() needs one only for a
    // REFER not yet started.
    return SmartPtr<Events::StatusCookiePtr>(new Utils::ReferStatusPtr(refer, SmartPtr<UriPtr>()));
}

// Passes on the code alone. The status cookie returned by sendRefer() listens to the same signals
// and reports separately.
void CallPtr::referDone(SmartPtr<Utils::ReferPtr>, unsigned short code) {
    sigReferDone(code, Events::CallQueued);
}

void CallPtr::referFailed(SmartPtr<Utils::ReferPtr>, unsigned short code) {
    sigReferFailed(code, Events::CallQueued);
}

bool CallPtr::SetPropertyProvider(const Call::PropertyProvider* provider) {
    // Not owned: the provider must outlive its use here. Null is allowed and is the initial value.
    m_PropertyProvider = provider;
    return true;
}

// Empty without a media session, as are the tags; replacesValue() leaves out empty parts.
Bytes CallPtr::getCallId() const {
    return m_MediaSession.isNull() ? Bytes() : m_MediaSession->getCallId();
}

Bytes CallPtr::getToTag() const { return m_MediaSession.isNull() ? Bytes() : m_MediaSession->getToTag(); }

Bytes CallPtr::getFromTag() const {
    return m_MediaSession.isNull() ? Bytes() : m_MediaSession->getFromTag();
}

Container::List<Bytes> CallPtr::getSupported() const {
    return m_MediaSession.isNull() ? Container::List<Bytes>() : m_MediaSession->getSupported();
}

void CallPtr::identitiesUpdated() { sigIdentitiesUpdated(Events::CallQueued); }

void CallPtr::setAnonymousCall() {
    // The flag lives in the session, so the call has no effect until one is attached.
    if (!m_MediaSession.isNull()) m_MediaSession->m_Anonymous = true;
}

void CallPtr::setConference(bool conference) {
    if (conference) createConferenceCall();
}

void CallPtr::setConferenceInitiator(const SmartPtr<UriPtr>& initiator) {
    // This and the functions below need the conference call to exist already, through
    // setConference(true), Start() or joinFocus(); otherwise the value is dropped.
    if (!m_ConferenceCall.isNull()) m_ConferenceCall->setConferenceInitiator(initiator);
}

void CallPtr::setConferenceId(const SmartPtr<UriPtr>& focus) {
    if (!m_ConferenceCall.isNull()) m_ConferenceCall->setConferenceId(focus);
}

CallPtr::SmartPtr<UriPtr> CallPtr::getConferenceInitiator() const {
    return m_ConferenceCall.isNull() ? SmartPtr<UriPtr>() : m_ConferenceCall->getConferenceInitiator();
}

CallPtr::SmartPtr<UriPtr> CallPtr::getConferenceId() const {
    return m_ConferenceCall.isNull() ? SmartPtr<UriPtr>() : m_ConferenceCall->getConferenceId();
}

void CallPtr::addParticipants(SmartPtr<Ovra::Call::ParticipantsPtr> participants) {
    if (!m_ConferenceCall.isNull()) m_ConferenceCall->addParticipants(participants);
}

void CallPtr::removeParticipants(SmartPtr<Ovra::Call::ParticipantsPtr> participants) {
    if (!m_ConferenceCall.isNull()) m_ConferenceCall->removeParticipants(participants);
}

bool CallPtr::isConference() const { return !m_ConferenceCall.isNull(); }

void CallPtr::createConferenceCall() {
    m_ConferenceCall = new ConferenceCallPtr(PartRef(this), m_CallToMerge);
    // A service already created by setConferenceSubscriptionsUri() is kept together with its
    // subscription.
    if (!m_ConferenceInfo.isNull()) return;
    createConferenceInfo();
    const SmartPtr<StackPtr> stack = m_MediaSession.isNull() ? SmartPtr<StackPtr>() : m_MediaSession->m_Stack;
    SmartPtr<Utils::SubscriptionPtr> subscription;
    // Without m_SubscribeConferenceInfo the service gets a subscription made by the media session.
    // With it the service gets none, and setConferenceSubscriptionsUri() starts it toward a URI
    // instead.
    if (!m_SubscribeConferenceInfo && !m_MediaSession.isNull())
        subscription = m_MediaSession->createSubscription();
    m_ConferenceInfo->Initialize(stack, subscription);
}

void CallPtr::createConferenceInfo() {
    // Returning early keeps the three signals connected once per service. Initialize() is left to
    // the caller, which chooses the subscription.
    if (!m_ConferenceInfo.isNull()) return;
    m_ConferenceInfo = new Service::ConferenceInfoPtr;
    Events::Connect(m_ConferenceInfo->sigParticipantsChanged, this, &CallPtr::cbParticipantsChanged);
    Events::Connect(m_ConferenceInfo->sigDescriptionsReceived, this, &CallPtr::cbDescriptionsReceived);
    Events::Connect(m_ConferenceInfo->sigInactive, this, &CallPtr::cbConferenceInfoInactive);
}

void CallPtr::setConferenceSubscriptionsUri(const Bytes& uri) {
    m_ConferenceSubscriptionsUri = uri;
    if (!m_SubscribeConferenceInfo) return;
    if (m_ConferenceInfo.isNull()) {
        createConferenceInfo();
        m_ConferenceInfo->Initialize(m_MediaSession.isNull() ? SmartPtr<StackPtr>() : m_MediaSession->m_Stack,
                                     SmartPtr<Utils::SubscriptionPtr>());
    }
    // Starts only from Idle: a URI that arrives while the service is running is stored but starts
    // no second subscription.
    if (m_ConferenceInfo->m_State == Service::ConferenceInfoPtr::Idle)
        m_ConferenceInfo->Start(parseUri(uri), true);
}

void CallPtr::joinFocus(const SmartPtr<UriPtr>& focus) {
    // The first focus wins; a call that already has a conference call ignores later ones.
    if (focus.isNull() || !m_ConferenceCall.isNull()) return;
    OVRA_INFO << "The call joined the conference at " << focus->toString(false);
    // Also makes sure that m_ConferenceInfo exists, which the lines below hand over.
    createConferenceCall();
    m_ConferenceCall->setConferenceId(focus);
    m_ConferenceCall->setConferenceInfo(m_ConferenceInfo);
    m_ConferenceCall->subscribeConferenceInfo(true);
}

bool CallPtr::hasConferenceInfoForSubscription() const {
    return !m_ConferenceInfo.isNull() && !m_ConferenceSubscriptionsUri.isEmpty();
}

// The call keeps a single info service, so this callback and the next two drop the service
// argument.
void CallPtr::cbParticipantsChanged(SmartPtr<Service::ConferenceInfoPtr>,
                                    SmartPtr<Ovra::Call::ParticipantsPtr> participants) {
    sigParticipantsChanged(participants, Events::CallQueued);
}

void CallPtr::cbDescriptionsReceived(SmartPtr<Service::ConferenceInfoPtr>,
                                     Ovra::Call::ConferenceDescriptions descriptions) {
    sigDescriptionsReceived(descriptions, Events::CallQueued);
}

void CallPtr::cbConferenceInfoInactive(SmartPtr<Service::ConferenceInfoPtr>, bool) {
    sigCallInfoSubscriptionEnded(Events::CallQueued);
}

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra

#include "ovra/sip/call/call.h"

#include "ovra/core/assert.h"
#include "ovra/core/log.h"
#include "ovra/random/random.h"
#include "ovra/sdp/a_crypto.h"
#include "ovra/sdp/media_helper.h"
#include "ovra/sip/call/caller.h"
#include "ovra/sip/display_name.h"
#include "ovra/sip/managed_nict.h"
#include "ovra/sip/mesparser.h"
#include "ovra/sip/sessions/call/ss_call.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/sipmes.h"

OVRA_LOG_SOURCE("ovra/sip/call/call")

namespace Ovra {
namespace Sip {
namespace Call {

using Core::Refcounting::SmartPtr;

using Ovra::Call::call_state_t;
using Ovra::Call::Accepting;
using Ovra::Call::Active;
using Ovra::Call::Closed;
using Ovra::Call::Held;
using Ovra::Call::HeldByRemote;
using Ovra::Call::HoldRequested;
using Ovra::Call::IncomingOffered;
using Ovra::Call::Outgoing;
using Ovra::Call::RemoteAlerting;
using Ovra::Call::ResumeRequested;
using Ovra::Call::VideoChangeRequested;

namespace {

// Every connection between the call and its part, for connecting and for
// letting go of a part alike.
template <class Link>
void eachLink(Dialogs::CallPtr& part, Link&& link) {
    link(part.sigStateChanged, &CallPtr::cbProgress);
    link(part.sigOpened, &CallPtr::cbOpened);
    link(part.sigClosed, &CallPtr::cbClosed);
    link(part.sigProvisional, &CallPtr::cbProvisional);
    link(part.sigUpdate, &CallPtr::cbUpdate);
    link(part.sigAddVideo, &CallPtr::cbAddVideo);
    link(part.sigUpdateFailed, &CallPtr::cbUpdateFailed);
    link(part.sigVideoClosed, &CallPtr::cbVideoClosed);
    link(part.sigInfoReceived, &CallPtr::cbInfoReceived);
    link(part.sigReferDone, &CallPtr::cbReferDone);
    link(part.sigReferFailed, &CallPtr::cbReferFailed);
    link(part.sigIdentitiesUpdated, &CallPtr::cbIdentitiesUpdated);
    link(part.sigRemoteEventReceived, &CallPtr::cbRemoteEventReceived);
    link(part.sigReferReceived, &CallPtr::cbReferReceived);
    link(part.sigParticipantsChanged, &CallPtr::cbParticipantsChanged);
    link(part.sigCallInfoSubscriptionEnded, &CallPtr::cbCallInfoSubscriptionEnded);
    link(part.sigDescriptionsReceived, &CallPtr::cbDescriptionsReceived);
}

// The states our own re-offer puts the call in.
bool awaitingReoffer(call_state_t state) {
    return state == HoldRequested || state == ResumeRequested || state == VideoChangeRequested ||
           state == RemoteAlerting;
}

// Equal when both hold the same URIs, compared by URI order.
bool sameUris(const Container::List<Core::Refcounting::SmartPtr<UriPtr>>& a,
              const Container::List<Core::Refcounting::SmartPtr<UriPtr>>& b) {
    if (a.Count() != b.Count()) return false;
    for (const Core::Refcounting::SmartPtr<UriPtr>& wanted : b) {
        bool found = false;
        for (const Core::Refcounting::SmartPtr<UriPtr>& held : a)
            if (!(held < wanted) && !(wanted < held)) found = true;
        if (!found) return false;
    }
    return true;
}

}  // namespace

// PendingData -----------------------------------------------------------------

CallPtr::PendingData::PendingData(call_state_t action, Direction direction)
    : m_Action(action), m_Direction(direction) {}

CallPtr::PendingData::~PendingData() = default;

bool CallPtr::PendingData::start(bool ownsCallId) {
    // RFC 3261 14.1: the owner of the Call-ID waits longer.
    const uint32_t steps = ownsCallId ? Random::number(210, 400) : Random::number(0, 200);
    const unsigned int ms = steps * 10;
    OVRA_INFO << m_Action << " " << ms;
    return m_Timer.SetTimeout(ms) && m_Timer.Start();
}

bool CallPtr::PendingData::acceptState(call_state_t state) const {
    OVRA_INFO << state << " " << m_Action;
    switch (m_Action) {
    case ResumeRequested:
        return state == Held;
    case VideoChangeRequested:
        return state == Active || (state == IncomingOffered && m_Direction == Sdp::Types::SendRecv);
    default:
        return state == Active;
    }
}

// Life cycle ------------------------------------------------------------------

CallPtr::CallPtr()
    : m_Outgoing(false), m_Anonymous(false), m_SubscribeConferenceInfo(false), m_ReofferFrom(Closed) {
    OVRA_INFO << "Call::CallPtr() " << static_cast<const void*>(this);
}

CallPtr::~CallPtr() { OVRA_INFO << "Call::~CallPtr() " << static_cast<const void*>(this); }

bool CallPtr::Initialize(const CallerRef& caller, const UriRef& remote) {
    m_Outgoing = true;
    m_RemoteUri = remote;
    m_Context = caller;
    return !caller.isNull();
}

bool CallPtr::Initialize(const CallerRef& caller, PartRef part, const UriRef& remote,
                         const SmartPtr<RequestPtr>& invite) {
    if (caller.isNull()) return false;
    m_Outgoing = false;
    m_Call = part;
    m_RemoteUri = remote;
    m_Context = caller;
    const Container::List<SmartPtr<UriHeaderPtr>> asserted =
        invite.isNull() ? Container::List<SmartPtr<UriHeaderPtr>>() : invite->getPAssertedIdentities();
    m_AssertedIdentities = DisplayName::headerUris(asserted);
    caller->setDisplaynameForUri(
        m_RemoteUri, asserted,
        invite.isNull() ? TextList() : invite->getCustomHeaderValue(Bytes("p-preferred-identity")));
    if (!part.isNull() && part->isConference()) {
        if (!part->m_Participants.isNull())
            for (const SmartPtr<Ovra::Call::ParticipantPtr>& participant : part->m_Participants->participants)
                m_Participants->addParticipant(participant);
    } else {
        SmartPtr<Ovra::Call::ParticipantPtr> participant(new Ovra::Call::ParticipantPtr);
        participant->uri = m_RemoteUri;
        participant->identities = m_AssertedIdentities;
        m_Participants->addParticipant(participant);
        checkForDiversionHeader(invite);
    }
    connectSignals();
    if (m_Anonymous && !part.isNull()) part->setAnonymousCall();
    setState(IncomingOffered);
    return true;
}

void CallPtr::connectSignals() {
    if (m_Call.isNull()) return;
    eachLink(*m_Call.Raw(), [this](auto& signal, auto method) { Events::Connect(signal, this, method); });
}

void CallPtr::releasePart() {
    if (m_Call.isNull()) return;
    eachLink(*m_Call.Raw(), [this](auto& signal, auto method) { Events::Disconnect(signal, this, method); });
    m_Call = nullptr;
}

SmartPtr<Sdp::MessagePtr> CallPtr::theirCurrentSdp() const {
    if (m_Call.isNull() || m_Call->m_MediaSession.isNull()) return SmartPtr<Sdp::MessagePtr>();
    return m_Call->m_MediaSession->m_TheirAppliedSdp;
}

SmartPtr<Sdp::MessagePtr> CallPtr::ourCurrentSdp() const {
    if (m_Call.isNull() || m_Call->m_MediaSession.isNull()) return SmartPtr<Sdp::MessagePtr>();
    return m_Call->m_MediaSession->m_OurAppliedSdp;
}

// States ----------------------------------------------------------------------

void CallPtr::setState(call_state_t state) {
    OVRA_INFO << "old : " << m_State << "  new : " << state;
    // A refresh re-INVITE enters Active again, and says so.
    if (state == m_State && state != Active) return;
    const CallRef self(this);
    if (state == Closed) m_ReofferFrom = Closed;
    if (state == Closed && !m_Call.isNull() && m_Call->hasConferenceInfoForSubscription()) {
        for (const SmartPtr<Ovra::Call::ParticipantPtr>& participant : m_Participants->participants) {
            if (participant.isNull()) continue;
            participant->status = Ovra::Call::ParticipantDisconnected;
            participant->sigStateChanged(participant, Events::CallQueued);
        }
        sigParticipantsChanged(self, m_Participants, Events::CallQueued);
    }
    const SmartPtr<Sdp::MessagePtr> theirs = theirCurrentSdp();
    const SmartPtr<Sdp::MessagePtr> ours = ourCurrentSdp();
    const call_state_t old = m_State;
    m_State = state;
    sigStateChanged(self, state, old, theirs, ours, Events::CallDirect);
}

void CallPtr::decideState(const SmartPtr<Sdp::MessagePtr>& remote) {
    // The answer to our own re-offer, or the remote side's new offer: ours
    // is over either way.
    m_ReofferFrom = Closed;
    if (m_State == HoldRequested) {
        setState(Held);
        return;
    }
    const Sdp::Helpers::AVMedia audio(remote, Sdp::Types::AV_Audio, -1);
    const Direction direction = audio.getDirection();
    OVRA_INFO << "m_State: " << m_State << "  direction:" << static_cast<int>(direction);
    switch (direction) {
    case Sdp::Types::None:
    case Sdp::Types::SendRecv:
        setState(Active);
        break;
    case Sdp::Types::SendOnly:
        setState(HeldByRemote);
        break;
    case Sdp::Types::Inactive:
        if (m_State != Held) setState(HeldByRemote);
        break;
    default:
        break;
    }
}

// Operations ------------------------------------------------------------------

bool CallPtr::SetPropertyProvider(const Ovra::Call::PropertyProvider* provider) {
    m_PropertyProvider = provider;
    if (!m_Call.isNull()) m_Call->SetPropertyProvider(provider);
    return false;
}

bool CallPtr::isPropertyProvider(const Ovra::Call::PropertyProvider* provider) const {
    return provider == m_PropertyProvider;
}

bool CallPtr::Open(Ovra::Call::call_type_t type, const ParticipantsRef& participants, bool conference,
                   CallRef callToMerge, const TextList& sessionInfo) {
    if (m_Context.isNull()) {
        OVRA_ASSERT(!m_Context.isNull(), "BUG");
        return false;
    }
    if (m_State != Closed) return false;
    const Container::List<SmartPtr<Ovra::Call::ParticipantPtr>> old = m_Participants->participants;
    for (const SmartPtr<Ovra::Call::ParticipantPtr>& participant : old) m_Participants->removeParticipant(participant);
    unsigned int given = 0;
    if (!participants.isNull()) {
        for (const SmartPtr<Ovra::Call::ParticipantPtr>& participant : participants->participants)
            m_Participants->addParticipant(participant);
        given = participants->participants.Count();
    }
    const SmartPtr<Dialogs::MediaSessionPtr> session = m_Context->initializeSession(m_RemoteUri);
    if (session.isNull()) return false;
    session->setSessionExtraInfo(sessionInfo);
    session->setReplacing(m_Replaces, m_ReferredBy);
    session->setPreferredIdentity(m_PreferredIdentity);
    session->setType(given > 1 || conference ? Dialogs::MediaType::ConferenceCall : Dialogs::MediaType::TwoPartyCall);
    // A call opened again leaves its old part behind.
    releasePart();
    m_Call = session->createCall();
    m_Call->setSubscribeConferenceInfo(m_SubscribeConferenceInfo);
    m_Call->SetPropertyProvider(m_PropertyProvider);
    if (m_Anonymous) m_Call->setAnonymousCall();
    connectSignals();
    const CallRef self(this);
    if (!m_Call->Start(type, participants, conference, callToMerge)) {
        releasePart();
        return false;
    }
    setState(Outgoing);
    return true;
}

bool CallPtr::Close(bool decline) {
    if (m_State == Closed) return false;
    const CallRef self(this);
    setState(Closed);
    return m_Call.isNull() ? false : m_Call->Close(decline);
}

bool CallPtr::Accept(Direction audio, Direction video) {
    if (m_State != IncomingOffered) return false;
    const CallRef self(this);
    setState(Accepting);
    // A no from the part closes the call, which comes as sigClosed.
    if (!m_Call.isNull()) m_Call->Accept(audio, video);
    return true;
}

bool CallPtr::Ignore() {
    if (m_State == Closed) return false;
    const CallRef self(this);
    setState(Closed);
    return m_Call.isNull() ? false : m_Call->Ignore();
}

bool CallPtr::Deflect(const UriRef& target) {
    if (m_State == Closed) return false;
    const CallRef self(this);
    setState(Closed);
    return m_Call.isNull() ? false : m_Call->Deflect(target);
}

bool CallPtr::ReInvite() {
    if (m_State != Active) {
        OVRA_ERROR << "Trying to reinvite in wrong state: " << m_State;
        return false;
    }
    if (m_Call.isNull()) return false;
    const call_state_t from = m_State;
    const bool sent = m_Call->ReInvite();
    if (sent) m_ReofferFrom = from;
    return sent;
}

bool CallPtr::ToggleHold() { return SetHold(m_State != Held); }

bool CallPtr::SetHold(bool hold) {
    if (m_State != Active && m_State != Held && m_State != HeldByRemote) {
        OVRA_ERROR << "Trying to hold in wrong state: " << m_State << " holding: " << hold;
        return false;
    }
    if (m_Call.isNull() || !m_Call->PutOnHold(hold)) return false;
    const call_state_t requested = hold ? HoldRequested : ResumeRequested;
    m_ReofferFrom = m_State;
    m_PendingUpdate = new PendingData(requested, Sdp::Types::Inactive);
    setState(requested);
    return true;
}

bool CallPtr::SetVideo(Direction video) {
    if (m_State != Active) return false;
    if (m_Call.isNull() || !m_Call->SetVideo(video)) return false;
    m_ReofferFrom = m_State;
    m_PendingUpdate = new PendingData(VideoChangeRequested, video);
    setState(VideoChangeRequested);
    return true;
}

bool CallPtr::isOutgoing() const { return m_Outgoing; }

bool CallPtr::CancelVideo() {
    if (m_State != RemoteAlerting || m_Call.isNull()) return false;
    return m_Call->CancelVideo();
}

bool CallPtr::SetRecordPref(const Bytes& recordPref) {
    if (m_State != Active) {
        OVRA_ERROR << "Trying to reinvite (recordpref) in wrong state: " << m_State;
        return false;
    }
    if (m_Call.isNull()) return false;
    const call_state_t from = m_State;
    const bool sent = m_Call->SetRecordPref(recordPref);
    if (sent) m_ReofferFrom = from;
    return sent;
}

SmartPtr<Events::StatusCookiePtr> CallPtr::SendRefer(const UriRef& target, CallRef otherCall) {
    if (m_Call.isNull() || m_Call->m_MediaSession.isNull()) return SmartPtr<Events::StatusCookiePtr>();
    return m_Call->sendRefer(getUri(), target, otherCall);
}

const CallPtr::UriList& CallPtr::getAssertedIdentities() const { return m_AssertedIdentities; }

CallPtr::TextList CallPtr::getSupported() const {
    return m_Call.isNull() ? TextList() : m_Call->getSupported();
}

Bytes CallPtr::getCallId() const { return m_Call.isNull() ? Bytes() : m_Call->getCallId(); }
Bytes CallPtr::getToTag() const { return m_Call.isNull() ? Bytes() : m_Call->getToTag(); }
Bytes CallPtr::getFromTag() const { return m_Call.isNull() ? Bytes() : m_Call->getFromTag(); }

void CallPtr::setSubscribeConferenceInfo(bool subscribe) {
    m_SubscribeConferenceInfo = subscribe;
    if (!m_Call.isNull()) m_Call->setSubscribeConferenceInfo(subscribe);
}

Bytes CallPtr::getTransferIdTag() const {
    return m_Call.isNull() ? m_TransferIdTag : m_Call->getTransferIdTag();
}

Bytes CallPtr::getTheirKeyForSRTP(const Sdp::Helpers::AVMedia& line) const {
    Sdp::Attributes::crypto crypto;
    if (!line.getCrypto(crypto)) return Bytes();
    for (const Sdp::Types::Attribute& key : crypto.KeyParams())
        if (key.Field() == "inline") return key.Value();
    return Bytes();
}

void CallPtr::setAnonymousCall() {
    m_Anonymous = true;
    if (!m_Call.isNull()) m_Call->setAnonymousCall();
}

void CallPtr::setPreferredIdentity(const SmartPtr<UriPtr>& identity) { m_PreferredIdentity = identity; }

void CallPtr::setReplacing(const Bytes& replaces, const SmartPtr<UriHeaderPtr>& referredBy) {
    m_Replaces = replaces;
    m_ReferredBy = referredBy;
}

bool CallPtr::isConference() const { return !m_Call.isNull() && m_Call->isConference(); }

CallPtr::UriRef CallPtr::getConferenceInitiator() const {
    return m_Call.isNull() ? UriRef() : m_Call->getConferenceInitiator();
}

CallPtr::UriRef CallPtr::getConferenceId() const {
    return m_Call.isNull() ? UriRef() : m_Call->getConferenceId();
}

void CallPtr::addParticipants(const ParticipantsRef& participants) {
    if (!m_Call.isNull()) m_Call->addParticipants(participants);
}

void CallPtr::removeParticipants(const ParticipantsRef& participants) {
    if (!m_Call.isNull()) m_Call->removeParticipants(participants);
}

CallPtr::UriRef CallPtr::getUri() const {
    // Invited into a conference: the focus names the call.
    if (!m_Call.isNull() && m_Call->isConference() && !isOutgoing()) return m_Call->getConferenceId();
    return m_RemoteUri;
}

void CallPtr::setTransferIdTag(const Bytes& tag) {
    if (!m_Call.isNull()) {
        OVRA_INFO << "Setting m_Call transfer tag!";
        m_Call->setTransferIdTag(tag);
        return;
    }
    OVRA_INFO << "Orig: " << tag;
    const SmartPtr<UriHeaderPtr> header = parseUriHeader(tag);
    m_TransferIdTag = header.isNull() || header->getUri().isNull() ? Bytes() : header->getUri()->toString(true);
    OVRA_INFO << "Trans tag: " << m_TransferIdTag;
}

// Identities, transfer, diversion ---------------------------------------------

void CallPtr::updateAssertedIds() {
    if (m_Call.isNull() || m_Call->m_MediaSession.isNull()) return;
    m_AssertedIdentities = m_Call->m_MediaSession->m_RemoteUris;
}

void CallPtr::checkForTransfer() {
    const UriRef uri = getUri();
    OVRA_INFO << (uri.isNull() ? Bytes() : uri->toMaskedString(true));
    if (sameUris(m_AssertedIdentities, m_TransferredIdentities)) return;
    bool transferred = !m_TransferredIdentities.isEmpty();
    if (!transferred) {
        // The first identities: a number written another way (a country
        // code in front) is still the party we called.
        const Bytes ours = uri.isNull() ? Bytes() : uri->Username();
        for (const UriRef& identity : m_AssertedIdentities) {
            if (identity.isNull()) continue;
            const Bytes& theirs = identity->Username();
            if (theirs.isEmpty()) continue;
            if (!ours.endsWith(theirs) && !theirs.endsWith(ours)) {
                transferred = true;
                break;
            }
            OVRA_TRACE << "P-Asserted-Id: " << theirs << " not considered as transferred uri";
        }
    }
    if (!transferred) return;
    const UriRef first = m_AssertedIdentities.isEmpty() ? UriRef() : *m_AssertedIdentities.begin();
    setTransferIdTag(first.isNull() ? Bytes() : first->toString(true));
    m_TransferredIdentities = m_AssertedIdentities;
    OVRA_INFO << "Call transferred to: " << getTransferIdTag();
    sigTransferred(CallRef(this), Events::CallQueued);
}

void CallPtr::checkForDiversionHeader(const SmartPtr<RequestPtr>& invite) {
    if (invite.isNull()) return;
    for (const Bytes& value : invite->getCustomHeaderValue(Bytes("diversion"))) {
        if (value.Find("reason=follow-me", 0, case_insensitive) < 0) continue;
        const SmartPtr<UriHeaderPtr> header = parseUriHeader(value);
        if (!header.isNull() && !header->getUri().isNull()) m_DiversionUri = header->getUri();
        return;
    }
}

// The 491 retry ---------------------------------------------------------------

void CallPtr::onPendingUpdate() {
    const CallRef self(this);
    const SmartPtr<PendingData> pending = m_PendingUpdate;
    OVRA_INFO << (pending.isNull() ? -1 : static_cast<int>(pending->getAction())) << " " << m_State;
    // Dropped before the signal: a receiver that sends the change again
    // records a new one, which must stay.
    m_PendingUpdate = nullptr;
    if (!pending.isNull() && pending->acceptState(m_State))
        sigPendingUpdate(self, pending->getAction(), pending->getDirection(), Events::CallDirect);
}

// The part's signals ----------------------------------------------------------

void CallPtr::cbProgress(PartRef, Dialogs::CallState) {}

void CallPtr::cbOpened(PartRef) {
    const CallRef self(this);
    OVRA_INFO << "Opened with m_State : " << m_State;
    updateAssertedIds();
    checkForTransfer();
    // A refused re-offer of ours: the part commits the media agreed before
    // and only then reports the failure, which gives the state back.
    if (m_ReofferFrom != Closed && awaitingReoffer(m_State) &&
        m_Call->m_CallState != Dialogs::CallState::sUpdating) {
        OVRA_INFO << "Re-offer not taken, media unchanged";
        return;
    }
    decideState(theirCurrentSdp());
}

void CallPtr::cbClosed(PartRef, SmartPtr<MessagePtr> message) {
    const CallRef self(this);
    sigClosed(self, message, Events::CallDirect);
    setState(Closed);
}

void CallPtr::cbProvisional(PartRef, SmartPtr<MessagePtr> message) {
    const CallRef self(this);
    switch (m_State) {
    case RemoteAlerting:
        updateAssertedIds();
        checkForTransfer();
        if (!message.isNull() && !m_Context.isNull())
            m_Context->setDisplaynameForUri(m_RemoteUri, message->getPAssertedIdentities(),
                                            message->getCustomHeaderValue(Bytes("p-preferred-identity")));
        break;
    case HoldRequested:
    case ResumeRequested:
        break;
    default:
        setState(RemoteAlerting);
        break;
    }
    sigProvisional(self, message, Events::CallDirect);
}

void CallPtr::cbUpdate(PartRef, SmartPtr<Sdp::MessagePtr>) {
    const CallRef self(this);
    OVRA_INFO << "Updated with m_State : " << m_State;
    decideState(theirCurrentSdp());
}

void CallPtr::cbAddVideo(PartRef, SmartPtr<Sdp::MessagePtr> offer) {
    const CallRef self(this);
    setState(IncomingOffered);
    sigAddVideo(self, offer, Events::CallQueued);
}

void CallPtr::cbUpdateFailed(PartRef, int code) {
    const CallRef self(this);
    // Our refused re-offer gives back the state it was sent from, so that
    // the change can be asked for again.
    const call_state_t from = m_ReofferFrom;
    m_ReofferFrom = Closed;
    if (from != Closed && awaitingReoffer(m_State)) setState(from);
    if (code == 491 && !m_PendingUpdate.isNull()) {
        m_PendingUpdate->start(m_Outgoing);
        Events::Connect(m_PendingUpdate->getTimer().TimeoutSignal(), this, &CallPtr::onPendingUpdate);
    }
    sigUpdateFailed(self, Events::CallDirect);
}

void CallPtr::cbVideoClosed(PartRef) { sigVideoClosed(CallRef(this), Events::CallQueued); }

void CallPtr::cbParticipantsChanged(ParticipantsRef participants) {
    const CallRef self(this);
    if (!participants.isNull()) {
        const Container::List<SmartPtr<Ovra::Call::ParticipantPtr>> received = participants->participants;
        for (const SmartPtr<Ovra::Call::ParticipantPtr>& participant : received) {
            if (participant.isNull()) continue;
            const SmartPtr<Ovra::Call::ParticipantPtr> known = m_Participants->getParticipant(participant->uri);
            if (known.isNull()) {
                if (participant->status != Ovra::Call::ParticipantDisconnected &&
                    participant->status != Ovra::Call::ParticipantDisconnecting)
                    m_Participants->addParticipant(participant);
                continue;
            }
            known->status = participant->status;
            known->sigStateChanged(known, Events::CallQueued);
        }
    }
    sigParticipantsChanged(self, participants, Events::CallQueued);
}

void CallPtr::cbCallInfoSubscriptionEnded() { sigCallInfoSubscriptionEnded(Events::CallQueued); }

void CallPtr::cbDescriptionsReceived(Ovra::Call::ConferenceDescriptions descriptions) {
    sigDescriptionsReceived(CallRef(this), descriptions, Events::CallQueued);
}

void CallPtr::cbReferDone(unsigned short code) { sigReferDone(CallRef(this), code, Events::CallQueued); }

void CallPtr::cbReferFailed(unsigned short code) { sigReferFailed(CallRef(this), code, Events::CallQueued); }

void CallPtr::cbIdentitiesUpdated() {
    const CallRef self(this);
    updateAssertedIds();
    checkForTransfer();
}

void CallPtr::cbReferReceived(PartRef, SmartPtr<Dialogs::IncomingReferPtr> refer) {
    sigTransferRequested(CallRef(this), refer, Events::CallDirect);
}

void CallPtr::cbRemoteEventReceived(PartRef, const Bytes& event) {
    sigRemoteEventReceived(CallRef(this), event, Events::CallQueued);
}

}  // namespace Call
}  // namespace Sip
}  // namespace Ovra

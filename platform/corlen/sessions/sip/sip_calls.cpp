/*
 * Takes in, places and keeps the user's SIP calls, and groups them into conferences. Offered calls
 * enter through Listener::incoming(), outgoing ones through placeTo(); both have add() create the
 * SipCall, list its handle in m_Calls and connect its signals, and both announce it with
 * callAdded. Those signals lead back here: a transfer or a redirection places a further call, and
 * closing takes the call off the list. Placing a call by hand, picking one up or confirming an
 * answer first puts the active calls on hold, a conference as one unit. The calls use the audio
 * and video engines created here, so the destructor releases them before its members go.
 */
#include "platform/corlen/sessions/sip/sip_calls.h"

#include <QRegularExpression>
#include <QTimer>

#include "ovra/core/log.h"
#include "ovra/sip/call/caller.h"
#include "ovra/sip/sessions/incoming_refer.h"
#include "ovra/sip/sessions/ss_sip_session.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/uriheader.h"
#include "ovra/sip/uriparser.h"
#include "platform/corlen/media_engine/audio/audio_engine.h"
#include "platform/corlen/media_engine/video/video_engine.h"
#include "platform/corlen/sessions/sip/incoming_call_rules.h"
#include "platform/corlen/sessions/sip/sip_conference.h"
#include "platform/corlen/sessions/sip/transfer_follower.h"
#include "platform/corlen/utils/string_conversion.h"

OVRA_LOG_SOURCE("corlen/sessions/sip/calls")

namespace Corlen {
namespace Sessions {
namespace Sip {

using Ovra::Core::Refcounting::SmartPtr;

namespace {

// placeCall(), pickUp() and addToConference() test the result for null before they hold, place or
// group anything.
SmartPtr<Ovra::Sip::UriPtr> uriOf(const QString& address) {
    return Ovra::Sip::parseUri(QSTB(address));
}

}  // namespace

class SipCalls::Listener : public Ovra::Events::Object {
public:
    explicit Listener(SipCalls& calls) : m_Calls(calls) {}
    void incoming(SmartPtr<Ovra::Call::CallPtr> call, SmartPtr<Ovra::Sdp::MessagePtr> offer,
                  SmartPtr<Ovra::Sip::MessagePtr> invite) {
        // Replacements are sorted out before the rules are asked: the rules are told that a call
        // is running, which is always so for a replacement, and could turn it away as a second
        // call.
        if (m_Calls.takeReplacement(call, invite)) return;
        // Decided before add() lists the new call, so the isEmpty() test speaks of the other calls
        // only.
        const IncomingCallRules::Decision decision = IncomingCallRules::decide(
            m_Calls.m_Settings ? m_Calls.m_Settings() : nullptr, !m_Calls.m_Calls.isEmpty(),
            [this](const QString& typed) { return m_Calls.addressFor(typed); },
            m_Calls.m_Availability ? m_Calls.m_Availability() : IncomingCallRules::AvailabilityRule());
        // Forward deflects the call and any other kind but Ring refuses it. No SipCall is made for
        // either, so callAdded stays silent and callTurnedAway is the one signal that tells of the
        // caller.
        if (decision.kind != IncomingCallRules::Decision::Ring) {
            const SmartPtr<Ovra::Sip::UriPtr> caller = SipCall::remoteOf(call);
            const bool forwarded = decision.kind == IncomingCallRules::Decision::Forward;
            if (forwarded) {
                OVRA_INFO << "Forwarding an incoming call";
                call->Deflect(uriOf(decision.target));
            } else {
                OVRA_INFO << "An incoming call refused busy";
                call->Ignore();
            }
            // The display name wins, then the user part: "Reception" <sip:200@host> gives
            // Reception, the same address without a display name gives 200. A caller the INVITE
            // does not name gives an empty string.
            const QString name = caller.isNull()                      ? QString()
                                 : caller->DisplayName().Length() > 0 ? BTQS(caller->DisplayName())
                                                                      : BTQS(caller->Username());
            emit m_Calls.callTurnedAway(UTQS(caller, false), name, forwarded);
            return;
        }
        // What is set on the call from here on must be in place before callAdded, since a receiver
        // may show or answer the call right inside that signal.
        SipCall* taken = m_Calls.add(true);
        taken->setRingingForbidden(decision.silent);
        // Only an executive the user assists makes the call an executive call.
        const SmartPtr<Ovra::Sip::UriPtr> executive = SipCall::executiveOf(call);
        if (!executive.isNull() && m_Calls.m_Assists && m_Calls.m_Assists(*executive.Raw()))
            taken->setExecutive(executive);
        taken->take(call, offer);
        taken->setConfirmationNeeded([this, taken] { return m_Calls.activeCallBesides(taken) != nullptr; });
        QObject::connect(taken, &SipCall::answerConfirmed, &m_Calls, [this, taken] { m_Calls.holdActiveCalls(taken); });
        OVRA_INFO << "Incoming call from " << taken->getNumber();
        // The timer is not stopped when the call is answered or turned down; the state test makes
        // it do nothing then. With the call as its context it also dies with the call. Qt's
        // default coarse timer may be 5% off, a full second for a 20 second wait, hence the
        // precise one.
        if (!decision.noAnswerTarget.isEmpty()) {
            const SmartPtr<Ovra::Sip::UriPtr> target = uriOf(decision.noAnswerTarget);
            QPointer<SipCall> unanswered(taken);
            QTimer::singleShot(decision.noAnswerSeconds * 1000, Qt::PreciseTimer, taken, [unanswered, target] {
                if (unanswered && unanswered->getCallState() == SipCall::Incoming) {
                    OVRA_INFO << "Forwarding an unanswered call";
                    unanswered->deflect(target);
                }
            });
        }
        emit m_Calls.callAdded(taken, true);
    }

private:
    SipCalls& m_Calls;
};

SipCalls::SipCalls(const SmartPtr<Ovra::Sip::StackPtr>& stack, const QString& domain, QObject* parent)
    : QObject(parent),
      m_Domain(domain),
      m_Audio(new MediaEngine::Audio::AudioEngine),
      m_Video(new MediaEngine::Video::VideoEngine),
      m_Caller(new Ovra::Sip::Call::CallerPtr),
      m_Listener(new Listener(*this)) {
    // A failure is only logged: the object is still built, and placeTo() goes on to use this
    // caller.
    if (!m_Caller->Initialize(stack)) OVRA_WARN << "No caller on the stack";
    Ovra::Events::Connect(m_Caller->sigIncomingCall, m_Listener.get(), &Listener::incoming);
}

SipCalls::~SipCalls() {
    // The listener goes before everything else because incoming() works on the lists that are
    // emptied below.
    m_Listener.reset();
    // The conferences go first: their legs end with the stack.
    for (const QPointer<SipConference>& conference : qAsConst(m_Conferences)) delete conference.data();
    m_Conferences.clear();
    // A window may still hold a handle: the calls' SIP side and audio end
    // now, with the stack.
    for (const MediaEngine::Call& call : qAsConst(m_Calls)) {
        static_cast<SipCall*>(call.data())->release();
    }
    m_Calls.clear();
    // The transfers that follow() kept are given up while the caller still exists; it is dropped
    // last.
    for (const SipCall::IncomingRefer& refer : qAsConst(m_Refers)) refer->Abandon();
    m_Refers.clear();
    m_Caller = nullptr;
}

QString SipCalls::addressFor(const QString& typed) const {
    QString address = typed.trimmed();
    if (address.isEmpty()) return QString();
    if (address.startsWith(QLatin1String("sip:"), Qt::CaseInsensitive) ||
        address.startsWith(QLatin1String("sips:"), Qt::CaseInsensitive))
        return address;
    if (address.contains('@')) return QStringLiteral("sip:") + address;
    // A dialled number loses the spaces, dashes and brackets it was
    // written with.
    static const QRegularExpression separators(QStringLiteral("[\\s\\-().]"));
    address.remove(separators);
    static const QRegularExpression user(QStringLiteral("^[A-Za-z0-9+*#_.!~]+\\z"));
    if (!user.match(address).hasMatch()) return QString();
    return QStringLiteral("sip:") + address + '@' + m_Domain;
}

SipCall* SipCalls::placeCall(const QString& typed, bool video, const QString& onBehalfOf) {
    const QString address = addressFor(typed);
    const SmartPtr<Ovra::Sip::UriPtr> remote = address.isEmpty() ? SmartPtr<Ovra::Sip::UriPtr>() : uriOf(address);
    // Tested before anything is held, so a mistyped number leaves the running call alone.
    if (remote.isNull()) {
        OVRA_WARN << "Not a callable address";
        return nullptr;
    }
    // The user talks in one call at a time: the running one waits on hold.
    holdActiveCalls(nullptr);
    // An empty onBehalfOf stays empty through addressFor(), which setPreferredIdentity() takes as
    // the user's own identity.
    return placeTo(remote, 0, Replacing(), video, addressFor(onBehalfOf));
}

// The common end of all ways to place a call. It holds no other call; callers that want that do it
// first. The identity and the dialog to replace are set before place(), as the INVITE sent there
// carries them. The result of place() is not looked at: when libovra refuses, the call is
// announced and returned already ended.
SipCall* SipCalls::placeTo(const SmartPtr<Ovra::Sip::UriPtr>& remote, int redirects, const Replacing& replacing,
                           bool video, const QString& onBehalfOf) {
    SipCall* call = add(false);
    call->setPreferredIdentity(onBehalfOf);
    // Calls that were not redirected get no entry; redirect() reads a missing one as 0.
    if (redirects) m_Redirects.insert(call, redirects);
    if (!replacing.replaces.isEmpty() || !replacing.referredBy.isNull())
        call->setReplacing(replacing.replaces, replacing.referredBy);
    const Services::CallSettingsHandler* settings = m_Settings ? m_Settings() : nullptr;
    call->place(SmartPtr<Ovra::Call::CallerPtr>(m_Caller.Raw()), remote,
                IncomingCallRules::hidesNumber(settings), video);
    emit callAdded(call, false);
    return call;
}

// Takes over a call ringing elsewhere by calling its caller with an INVITE that replaces that
// dialog. Without a Replaces value it would be just another call to the caller, so nothing is
// placed.
SipCall* SipCalls::pickUp(const QString& caller, const QByteArray& replaces) {
    const SmartPtr<Ovra::Sip::UriPtr> remote = uriOf(caller);
    if (remote.isNull() || replaces.isEmpty()) return nullptr;
    Replacing replacing;
    replacing.replaces = replaces;
    holdActiveCalls(nullptr);
    return placeTo(remote, 0, replacing);
}

void SipCalls::follow(SipCall* transferred, const SipCall::IncomingRefer& refer) {
    OVRA_INFO << "Transferred to " << refer->getTarget()->toMaskedString(true);
    m_Refers.append(refer);
    Replacing replacing;
    // Copies the bytes by length, so the value lives on independently of the REFER. An empty one
    // leaves the new call an ordinary one.
    replacing.replaces = QByteArray(refer->getReplaces().Ptr(), static_cast<int>(refer->getReplaces().Length()));
    // The transferor refers us; without its own Referred-By, the party
    // whose call is transferred is the one.
    replacing.referredBy = refer->getReferredBy();
    if (replacing.referredBy.isNull() && !transferred->getRemoteUri().isNull())
        replacing.referredBy = new Ovra::Sip::UriHeaderPtr(transferred->getRemoteUri());
    // placeTo() runs as an argument, so the new call is already placed and announced when the
    // follower is constructed.
    new TransferFollower(refer, transferred, placeTo(refer->getTarget(), 0, replacing), this);
}

// Returns true when the call was taken here, which ends incoming(). The search runs before add(),
// so the new call is never compared with itself.
bool SipCalls::takeReplacement(const SipCall::OvraCall& call, const SmartPtr<Ovra::Sip::MessagePtr>& invite) {
    SipCall* replaced = nullptr;
    for (SipCall* ours : calls())
        if (SipCall::offerReplaces(call, ours)) replaced = ours;
    // Not one of ours: an ordinary offered call, judged by the rules.
    if (!replaced) return false;
    SipCall* taken = add(true);
    taken->take(call);
    if (!invite.isNull() && !invite->getReferredBy().isNull() && !invite->getReferredBy()->getUri().isNull())
        taken->setReferredBy(BTQS(invite->getReferredBy()->getUri()->toString(false)));
    OVRA_INFO << "An incoming call takes the place of call " << replaced->getCallId();
    // Announced before it is answered, so receivers know the call by the time its state changes.
    emit callAdded(taken, true);
    // The user is in that call already: the new one is answered at once,
    // and libovra ends the replaced one when it is up.
    taken->acceptReplacement();
    return true;
}

void SipCalls::redirect(SipCall* redirected, const SmartPtr<Ovra::Sip::UriPtr>& target) {
    // A loop of forwardings ends here.
    static const int kMaxRedirects = 5;
    // The count travels from call to call: the first redirection finds no entry and gives 1, which
    // placeTo() stores for the new call. The fifth is still followed; the sixth gives 6 and places
    // nothing.
    const int hops = m_Redirects.value(redirected) + 1;
    if (hops > kMaxRedirects) {
        OVRA_WARN << "Too many redirections; the call ends";
        return;
    }
    OVRA_INFO << "Following the redirection to " << target->toMaskedString(true);
    placeTo(target, hops);
}

// The handle in m_Calls keeps the call alive. The plain pointer returned, which the other methods
// pass around, does not.
SipCall* SipCalls::add(bool incoming) {
    auto* call = new SipCall(m_NextId++, *m_Audio, m_Media);
    call->useVideo(*m_Video);
    call->setIncoming(incoming);
    const MediaEngine::Call handle(call);
    m_Calls.append(handle);
    connect(call, &SipCall::transferRequested, this,
            [this, call](const SipCall::IncomingRefer& refer) { follow(call, refer); });
    connect(call, &SipCall::redirected, this,
            [this, call](const SmartPtr<Ovra::Sip::UriPtr>& target) { redirect(call, target); });
    connect(call, &SipCall::closed, this, [this, call] {
        // The key is a plain pointer: a stale count would pass to a later call created at the same
        // address.
        m_Redirects.remove(call);
        // Fetched before the removal, as the listed handle may be the last one and dropping it
        // would delete the call.
        const MediaEngine::Call ended = handleOf(call);
        m_Calls.removeAll(ended);
        // Let go on a later turn: the call is still emitting.
        QTimer::singleShot(0, this, [ended] {});
    });
    return call;
}

// Calls that ring or are on hold do not count. Null for call leaves none out.
SipCall* SipCalls::activeCallBesides(const SipCall* call) const {
    for (SipCall* other : calls())
        if (other != call && other->getCallState() == SipCall::Active) return other;
    return nullptr;
}

void SipCalls::holdActiveCalls(const SipCall* besides) {
    // Remembers the conferences already dealt with. With two legs in one conference, the second
    // leg must not toggle it again, which could resume it.
    QList<SipConference*> held;
    for (SipCall* other : calls()) {
        if (other == besides || other->getCallState() != SipCall::Active) continue;
        // A conference is held as a whole, all its legs at once.
        SipConference* conference = conferenceOf(other);
        if (!conference)
            other->toggleHold();
        else if (!held.contains(conference) && conference->getCallState() == SipCall::Active)
            conference->toggleHold();
        if (conference) held << conference;
    }
}

SipConference* SipCalls::conferenceOf(const SipCall* call) const {
    // A conference may have ended, or been deleted, and still be listed; both are passed over.
    for (const QPointer<SipConference>& conference : m_Conferences)
        if (conference && conference->getCallState() != SipCall::Ended && conference->contains(call))
            return conference;
    return nullptr;
}

// Finds the call's conference or makes one with it as the first leg. A new one is listed only
// after add() succeeds, and before conferenceMade, so receivers already find it through
// conferenceOf().
SipConference* SipCalls::conferenceFor(SipCall* call) {
    if (!call || call->getCallState() == SipCall::Ended) return nullptr;
    if (SipConference* conference = conferenceOf(call)) return conference;
    auto* conference = new SipConference(this);
    if (!conference->add(call)) {
        delete conference;
        return nullptr;
    }
    m_Conferences << conference;
    connect(conference, &SipConference::dissolved, this, [this, conference] {
        m_Conferences.removeAll(conference);
        // Deleted later because the conference is still emitting dissolved.
        conference->deleteLater();
    });
    emit conferenceMade(conference, call);
    return conference;
}

// The address is checked first, so a mistyped number does not turn the call into a conference. The
// placed call is returned even when it cannot join, and then goes on by itself.
SipCall* SipCalls::addToConference(SipCall* call, const QString& typed) {
    const QString address = addressFor(typed);
    const SmartPtr<Ovra::Sip::UriPtr> remote = address.isEmpty() ? SmartPtr<Ovra::Sip::UriPtr>() : uriOf(address);
    if (remote.isNull()) return nullptr;
    SipConference* conference = conferenceFor(call);
    if (!conference || conference->isFull()) return nullptr;
    // The others talk on while the new party's phone rings.
    SipCall* added = placeTo(remote);
    if (!conference->add(added)) OVRA_WARN << "The placed call cannot join the conference";
    return added;
}

SipConference* SipCalls::merge(SipCall* call, SipCall* other) {
    // Only call may already be in a conference, which other then joins; conferenceFor() tests call
    // itself for null and ended.
    if (!other || other == call || other->getCallState() == SipCall::Ended || conferenceOf(other)) return nullptr;
    SipConference* conference = conferenceFor(call);
    if (!conference || !conference->add(other)) return nullptr;
    // The call waiting on hold for the other comes back.
    if (heldByUs(*other)) other->toggleHold();
    if (heldByUs(*call)) call->toggleHold();
    return conference;
}

// Returns a fresh list, so loops over it may hold or close calls while m_Calls changes. The cast
// holds because add() lists nothing but SipCall objects.
QList<SipCall*> SipCalls::calls() const {
    QList<SipCall*> running;
    for (const MediaEngine::Call& call : m_Calls) running << static_cast<SipCall*>(call.data());
    return running;
}

MediaEngine::Call SipCalls::handleOf(const SipCall* call) const {
    for (const MediaEngine::Call& handle : m_Calls)
        if (handle.data() == call) return handle;
    return MediaEngine::Call();
}

}  // namespace Sip
}  // namespace Sessions
}  // namespace Corlen

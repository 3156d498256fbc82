#include "platform/corlen/sessions/sip/sip_conference.h"

#include <QStringList>

#include "ovra/core/log.h"
#include "platform/corlen/media_engine/audio/audio_stream.h"
#include "platform/corlen/media_engine/audio/conference_mix.h"
#include "platform/corlen/sessions/sip/sip_call.h"
#include "platform/corlen/utils/string_conversion.h"

OVRA_LOG_SOURCE("corlen/sessions/sip")

namespace Corlen {
namespace Sessions {
namespace Sip {
namespace {

using MediaEngine::CallBasePtr;

bool running(const SipCall& call) {
    switch (call.getCallState()) {
    case CallBasePtr::Active:
    case CallBasePtr::Established:
    case CallBasePtr::HeldLocal:
    case CallBasePtr::HeldRemote:
    case CallBasePtr::HeldBoth:
    case CallBasePtr::Resuming:
        return true;
    default:
        return false;
    }
}

}  // namespace

SipConference::SipConference(QObject* parent)
    : CallBasePtr(parent), m_Mix(std::make_shared<MediaEngine::Audio::ConferenceMix>()) {
    setType(AudioConference);
    setCallState(Calling);
    connect(this, &CallBasePtr::microphoneMutedChanged, this, [this] { m_Mix->setHostMuted(isMicrophoneMuted()); });
}

SipConference::~SipConference() {
    // Calls still running go on by themselves.
    for (const QPointer<SipCall>& leg : m_Legs)
        if (leg) {
            disconnect(leg, nullptr, this, nullptr);
            leg->audioStream()->setMix(nullptr, 0);
        }
}

bool SipConference::add(SipCall* call) {
    if (!call || m_Dissolved || m_Closing || call->getCallState() == Ended || contains(call) || isFull())
        return false;
    follow(call);
    if (running(*call))
        join(call);
    else
        m_Waiting << call;
    return true;
}

QList<SipCall*> SipConference::legs() const {
    QList<SipCall*> joined;
    for (const QPointer<SipCall>& leg : m_Legs)
        if (leg) joined << leg;
    return joined;
}

bool SipConference::contains(const SipCall* call) const {
    const auto in = [call](const QList<QPointer<SipCall>>& calls) {
        for (const QPointer<SipCall>& c : calls)
            if (c == call) return true;
        return false;
    };
    return call && (in(m_Legs) || in(m_Waiting));
}

bool SipConference::isFull() const { return parties() >= kMaxParties; }

int SipConference::parties() const { return 1 + m_Legs.size() + m_Waiting.size(); }

void SipConference::follow(SipCall* call) {
    connect(call, &CallBasePtr::stateChanged, this, [this, call] {
        if (m_Waiting.contains(call)) {
            if (running(*call)) {
                m_Waiting.removeAll(call);
                join(call);
                // The others waited on hold while the call was set up.
                resumeLegs();
            } else if (call->getCallState() == Ended) {
                m_Waiting.removeAll(call);
                OVRA_INFO << "A call did not join the conference";
                emit legFailed(call);
                resumeLegs();
                if (m_Legs.size() <= 1 && m_Waiting.isEmpty()) dissolve();
            }
        } else if (m_Legs.contains(call)) {
            if (call->getCallState() == Ended)
                leave(call);
            else
                converge(call);
        }
    });
    connect(call, &CallBasePtr::timerChanged, this, [this, call] {
        if (!m_Legs.isEmpty() && m_Legs.first() == call) setTimer(call->getTimer());
    });
    connect(call, &CallBasePtr::callerChanged, this, &SipConference::showLegs);
}

void SipConference::join(SipCall* call) {
    m_Legs << call;
    m_Mix->addLeg(call->getCallId());
    // The engine mixes audio alone: a video call goes on as audio.
    if (call->isVideo() && !call->setVideo(false)) OVRA_INFO << "The call's video stays until it can change";
    // The user's mute is the conference's, which the mix applies.
    call->audioStream()->setMuted(false);
    mixLeg(call);
    if (m_Legs.size() == 1) {
        setCallId(call->getCallId());
        setTimer(call->getTimer());
    }
    showLegs();
    emit legJoined(call);
}

void SipConference::mixLeg(SipCall* call) { call->audioStream()->setMix(m_Mix, call->getCallId()); }

void SipConference::leave(SipCall* call) {
    m_Mix->removeLeg(call->getCallId());
    m_Legs.removeAll(call);
    disconnect(call, nullptr, this, nullptr);
    call->audioStream()->setMix(nullptr, 0);
    emit legLeft(call);
    if (m_Closing ? m_Legs.isEmpty() && m_Waiting.isEmpty() : m_Legs.size() <= 1 && m_Waiting.isEmpty()) {
        dissolve();
        return;
    }
    if (!m_Legs.isEmpty() && m_Legs.first()) setTimer(m_Legs.first()->getTimer());
    showLegs();
}

void SipConference::dissolve() {
    if (m_Dissolved) return;
    m_Dissolved = true;
    SipCall* remaining = m_Legs.isEmpty() ? nullptr : m_Legs.first().data();
    m_Legs.clear();
    if (remaining) {
        disconnect(remaining, nullptr, this, nullptr);
        m_Mix->removeLeg(remaining->getCallId());
        remaining->audioStream()->setMix(nullptr, 0);
        // The user's mute carries over to the call.
        if (remaining->isMicrophoneMuted() != isMicrophoneMuted()) {
            if (isMicrophoneMuted())
                remaining->muteMicrophone();
            else
                remaining->unmuteMicrophone();
        } else {
            remaining->audioStream()->setMuted(isMicrophoneMuted());
        }
    }
    if (remaining) remaining->serveConference({});
    setCallState(Ended);
    emit dissolved(remaining);
}

void SipConference::resumeLegs() {
    m_Held = false;
    for (SipCall* leg : legs()) converge(leg);
    showLegs();
}

void SipConference::converge(SipCall* leg) {
    // Only a settled leg is toggled: one whose hold or resume is still on
    // its way comes back here when it settles.
    const CallState state = leg->getCallState();
    if (m_Held ? state == Active || state == HeldRemote : heldByUs(*leg)) leg->toggleHold();
}

void SipConference::showLegs() {
    if (m_Dissolved) return;
    QStringList names;
    for (SipCall* leg : legs()) names << leg->getCallerName();
    setDisplayName(names.join(QStringLiteral(", ")));
    if (!m_Legs.isEmpty()) setCallState(m_Held ? HeldLocal : Active);
    tellLegs();
}

void SipConference::tellLegs() {
    const QList<SipCall*> joined = legs();
    if (joined.size() < 2) return;
    for (SipCall* leg : joined) {
        QList<ConferenceParty> others;
        for (SipCall* other : joined) {
            if (other == leg) continue;
            const QString address = UTQS(other->getRemoteUri(), false);
            // A name that only repeats the address tells nothing.
            const QString name = other->getCallerName();
            others << ConferenceParty{address, name == address ? QString() : name};
        }
        leg->serveConference(others);
    }
}

void SipConference::close(int) {
    if (m_Dissolved) return;
    m_Closing = true;
    const QList<QPointer<SipCall>> all = m_Legs + m_Waiting;
    for (const QPointer<SipCall>& leg : all)
        if (leg) leg->close();
    if (m_Legs.isEmpty() && m_Waiting.isEmpty()) dissolve();
}

void SipConference::toggleHold() {
    if (m_Legs.isEmpty()) return;
    m_Held = !m_Held;
    for (SipCall* leg : legs()) converge(leg);
    showLegs();
}

void SipConference::sendDTMF(int tone) {
    for (SipCall* leg : legs()) leg->sendDTMF(tone);
}

void SipConference::transfer(const QString&) { OVRA_INFO << "A conference is not transferred"; }

}  // namespace Sip
}  // namespace Sessions
}  // namespace Corlen

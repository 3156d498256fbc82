#include "platform/corlen/sessions/sip/sip_call.h"

#include <QHostAddress>
#include <QPointer>
#include <QTimer>

#include "ovra/core/log.h"
#include "ovra/sip/call/call.h"
#include "ovra/sip/sessions/call/ss_call.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/sessions/ss_sip_session.h"
#include "ovra/sip/uriparser.h"
#include "platform/corlen/media_engine/audio/audio_engine.h"
#include "platform/corlen/media_engine/audio/audio_stream.h"
#include "platform/corlen/media_engine/audio/sdp_agreement.h"
#include "platform/corlen/media_engine/video/video_engine.h"
#include "platform/corlen/sessions/sip/call_media_properties.h"
#include "platform/corlen/sessions/sip/call_video.h"
#include "platform/corlen/utils/string_conversion.h"

OVRA_LOG_SOURCE("corlen/sessions/sip/call")

namespace Corlen {
namespace Sessions {
namespace Sip {

using Ovra::Core::Refcounting::SmartPtr;
using namespace MediaEngine::Audio;
using SdpRef = SmartPtr<Ovra::Sdp::MessagePtr>;
using MessageRef = SmartPtr<Ovra::Sip::MessagePtr>;

namespace {

QString text(const Ovra::Bytes& bytes) {
    return bytes.isEmpty() ? QString() : QString::fromUtf8(bytes.Ptr(), static_cast<int>(bytes.Length()));
}

QList<CodecEntry> offeredCodecs(const QList<QByteArray>& wanted) {
    const QList<CodecEntry> all = AudioEngine::codecs();
    if (wanted.isEmpty()) return all;
    QList<CodecEntry> picked;
    for (const QByteArray& name : wanted)
        for (const CodecEntry& entry : all)
            if (entry.name.compare(name, Qt::CaseInsensitive) == 0) picked << entry;
    return picked;
}

Ovra::Sip::Dialogs::CallPtr* partOf(const SmartPtr<Ovra::Call::CallPtr>& call) {
    auto* sip = dynamic_cast<Ovra::Sip::Call::CallPtr*>(call.Raw());
    return sip ? sip->m_Call.Raw() : nullptr;
}

Ovra::Sip::Dialogs::MediaSessionPtr* mediaSessionOf(const SmartPtr<Ovra::Call::CallPtr>& call) {
    Ovra::Sip::Dialogs::CallPtr* part = partOf(call);
    return part ? part->m_MediaSession.Raw() : nullptr;
}

// The part's whole media session goes, so that nothing holds the call.
void releaseMedia(const SmartPtr<Ovra::Call::CallPtr>& call) {
    if (Ovra::Sip::Dialogs::MediaSessionPtr* session = mediaSessionOf(call)) session->Reset();
}

// Holds a closing conference call until its part has closed, then lets its
// media session go: the conference's subscription ends before the BYE, and
// the dialog is needed until then, though the call's window may be gone.
class MediaReleaser : public Ovra::Events::Object {
public:
    static bool takeClosing(const SmartPtr<Ovra::Call::CallPtr>& call) {
        Ovra::Sip::Dialogs::CallPtr* part = partOf(call);
        if (!part || !part->isConference() || part->m_CallState == Ovra::Sip::Dialogs::CallState::sClosed)
            return false;
        auto* releaser = new MediaReleaser(call);
        Ovra::Events::Connect(part->sigStateChanged, releaser, &MediaReleaser::partState);
        return true;
    }
    void partState(SmartPtr<Ovra::Sip::Dialogs::CallPtr>, Ovra::Sip::Dialogs::CallState state) {
        if (state != Ovra::Sip::Dialogs::CallState::sClosed || m_Call.isNull()) return;
        const SmartPtr<Ovra::Call::CallPtr> call = m_Call;
        m_Call = nullptr;
        releaseMedia(call);
        QTimer::singleShot(0, [this] { delete this; });
    }

private:
    explicit MediaReleaser(const SmartPtr<Ovra::Call::CallPtr>& call) : m_Call(call) {}
    SmartPtr<Ovra::Call::CallPtr> m_Call;
};

// "mm:ss", with the hours in front once there are any.
QString runningTimeText(qint64 milliseconds) {
    const qint64 seconds = milliseconds / 1000;
    const QString minutesAndSeconds = QStringLiteral("%1:%2")
                                          .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
                                          .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return seconds < 3600 ? minutesAndSeconds
                          : QStringLiteral("%1:%2").arg(seconds / 3600).arg(minutesAndSeconds);
}

}  // namespace

// Hears the call object for the call; libovra's signals need one of its
// objects.
class SipCall::Listener : public Ovra::Events::Object {
public:
    using CallRef = SmartPtr<Ovra::Call::CallPtr>;
    explicit Listener(SipCall& call) : m_Call(call) {}
    void state(CallRef, Ovra::Call::call_state_t now, Ovra::Call::call_state_t, SdpRef theirs, SdpRef ours) {
        m_Call.onState(now, theirs, ours);
    }
    void closed(CallRef, MessageRef message) { m_Call.onClosed(message); }
    void referDone(CallRef, unsigned short status) { emit m_Call.transferFinished(true, status); }
    void referFailed(CallRef, unsigned short status) { emit m_Call.transferFinished(false, status); }
    void transferRequested(CallRef, IncomingRefer refer) { emit m_Call.transferRequested(refer); }
    void dtmfInfo(CallRef, int tone) {
        m_Call.m_Stream->playTone(tone);
        emit m_Call.dtmfReceived(tone);
    }
    void videoOffered(CallRef, SdpRef) { m_Call.onVideoOffered(); }
    void participants(CallRef, SmartPtr<Ovra::Call::ParticipantsPtr> list) { m_Call.onConferenceParties(list); }

private:
    SipCall& m_Call;
};

SipCall::SipCall(int id, AudioEngine& engine, const MediaSettings& media, QObject* parent)
    : CallBasePtr(parent), m_Stream(new AudioStream(engine, QHostAddress::AnyIPv4)), m_Listener(new Listener(*this)) {
    setCallId(id);
    setType(AudioCall);
    m_RunningTick.setInterval(1000);
    connect(&m_RunningTick, &QTimer::timeout, this, &SipCall::showRunningTime);
    const int port = m_Stream->isBound() ? m_Stream->localRtpPort() : 0;
    if (!m_Stream->isBound()) OVRA_WARN << "No audio port for the call: " << m_Stream->bindError();
    m_Properties.reset(new CallMediaProperties(media.srtpMode, offeredCodecs(media.codecs),
                                               CodecCatalogue::telephoneEventsAvailable(), port));
    connect(m_Stream.get(), &AudioStream::dtmfReceived, this, &SipCall::dtmfReceived);
    // Said while the call runs; a call that connected did not fail.
    connect(m_Stream.get(), &AudioStream::failed, this, [this](const QString& why) {
        OVRA_WARN << "Call audio failed: " << why;
        setAudioFailed(true);
    });
    connect(m_Stream.get(), &AudioStream::deviceFailed, this, [this](const QString& why) {
        OVRA_WARN << "Call audio device failed, silence in its place: " << why;
        setAudioFailed(true);
    });
    connect(m_Stream.get(), &AudioStream::started, this, [this] { setAudioFailed(false); });
    connect(this, &CallBasePtr::microphoneMutedChanged, this, [this] { m_Stream->setMuted(isMicrophoneMuted()); });
}

void SipCall::setAudioFailed(bool failed) {
    if (failed == m_AudioFailed) return;
    m_AudioFailed = failed;
    emit audioFailedChanged();
}

SipCall::~SipCall() {
    release();
    m_Listener.reset();
    m_Video.reset();
    m_Stream.reset();
}

void SipCall::useVideo(MediaEngine::Video::VideoEngine& engine) {
    m_Video.reset(new CallVideo(engine, *this));
    if (m_Video->isAvailable()) m_Properties->setVideo(MediaEngine::Video::VideoEngine::codecs(), m_Video->port());
}

bool SipCall::setVideo(bool on) {
    if (m_Call.isNull() || !m_Video || !m_Video->isAvailable() || getCallState() != Active) return false;
    OVRA_INFO << (on ? "Adding video to the call" : "Removing the call's video");
    return m_Call->SetVideo(on ? Ovra::Sdp::Types::SendRecv : Ovra::Sdp::Types::None);
}

void SipCall::onVideoOffered() {
    if (!m_Opened) return;
    m_VideoOffered = true;
    setVideoState(UpdatingVideo);
    emit videoRequested();
}

void SipCall::release() {
    if (m_Call.isNull()) return;
    if (m_ReleasedOnceClosed) {
        m_Call = nullptr;
        m_Stream->stop();
        if (m_Video) m_Video->stop();
        return;
    }
    if (m_Call->m_State != Ovra::Call::Closed) m_Call->Close(false);
    releaseMedia(m_Call);
    m_Call = nullptr;
    m_Stream->stop();
    if (m_Video) m_Video->stop();
}

void SipCall::setReplacing(const QByteArray& replaces, const SmartPtr<Ovra::Sip::UriHeaderPtr>& referredBy) {
    m_Replaces = replaces;
    m_ReplacingReferrer = referredBy;
}

bool SipCall::offerReplaces(const OvraCall& offered, const SipCall* other) {
    const Ovra::Sip::Dialogs::MediaSessionPtr* ours = mediaSessionOf(offered);
    const Ovra::Sip::Dialogs::MediaSessionPtr* theirs = other ? mediaSessionOf(other->m_Call) : nullptr;
    return ours && theirs && ours->m_ReplacedSession.Raw() == theirs;
}

SmartPtr<Ovra::Sip::Dialogs::SessionPtr> SipCall::dialog() const { return dialogOf(m_Call); }

SmartPtr<Ovra::Sip::Dialogs::SessionPtr> SipCall::dialogOf(const OvraCall& call) {
    auto* sip = dynamic_cast<Ovra::Sip::Call::CallPtr*>(call.Raw());
    if (!sip || sip->m_Call.isNull() || sip->m_Call->m_MediaSession.isNull()) return nullptr;
    return sip->m_Call->m_MediaSession->m_Session;
}

void SipCall::listen() {
    using Ovra::Events::Connect;
    m_Call->SetPropertyProvider(m_Properties.get());
    Connect(m_Call->sigStateChanged, m_Listener.get(), &Listener::state);
    Connect(m_Call->sigClosed, m_Listener.get(), &Listener::closed);
    Connect(m_Call->sigReferDone, m_Listener.get(), &Listener::referDone);
    Connect(m_Call->sigReferFailed, m_Listener.get(), &Listener::referFailed);
    Connect(m_Call->sigTransferRequested, m_Listener.get(), &Listener::transferRequested);
    if (auto* sip = dynamic_cast<Ovra::Sip::Call::CallPtr*>(m_Call.Raw()))
        Connect(sip->sigDtmfInfoReceived, m_Listener.get(), &Listener::dtmfInfo);
    Connect(m_Call->sigAddVideo, m_Listener.get(), &Listener::videoOffered);
    Connect(m_Call->sigParticipantsChanged, m_Listener.get(), &Listener::participants);
}

void SipCall::serveConference(const QList<ConferenceParty>& others) {
    const SmartPtr<Ovra::Sip::Dialogs::SessionPtr> session = dialog();
    if (session.isNull()) return;
    if (session->servesConference() ? others == m_ServedParties : others.isEmpty()) return;
    m_ServedParties = others;
    Ovra::Sip::Dialogs::ConferenceNotifierPtr::Users users;
    for (const ConferenceParty& party : others)
        users.push_back({QSTB(party.address), QSTB(party.name), Ovra::Call::ParticipantConnected});
    m_FocusUnannounced = m_FocusUnannounced || !session->servesConference();
    session->serveConference(users);
    announceFocus();
}

void SipCall::announceFocus() {
    if (!m_FocusUnannounced || m_Call.isNull() || m_Call->m_State != Ovra::Call::Active) return;
    if (m_Call->ReInvite()) m_FocusUnannounced = false;
}

void SipCall::onConferenceParties(const SmartPtr<Ovra::Call::ParticipantsPtr>& parties) {
    QList<ConferenceParty> present;
    for (const SmartPtr<Ovra::Call::ParticipantPtr>& party :
         parties.isNull() ? Ovra::Container::List<SmartPtr<Ovra::Call::ParticipantPtr>>() : parties->participants) {
        if (party.isNull() || party->uri.isNull() || party->status == Ovra::Call::ParticipantDisconnected ||
            party->status == Ovra::Call::ParticipantDisconnecting)
            continue;
        present << ConferenceParty{text(party->uri->toString(false)), text(party->displayText)};
    }
    m_ConferenceParties = present;
    emit conferencePartiesChanged();
}

bool SipCall::place(const SmartPtr<Ovra::Call::CallerPtr>& caller, const SmartPtr<Ovra::Sip::UriPtr>& remote,
                    bool anonymous, bool video) {
    setIncoming(false);
    setRemoteUri(remote);
    setCaller(text(remote->DisplayName()).isEmpty() ? text(remote->Username()) : text(remote->DisplayName()),
              text(remote->Username()));
    m_Call = caller->initializeCall(remote);
    if (m_Call.isNull()) {
        end();
        return false;
    }
    listen();
    if (anonymous) m_Call->setAnonymousCall();
    // A blind transfer's call names its referrer too (RFC 3892).
    if (!m_Replaces.isEmpty() || !m_ReplacingReferrer.isNull())
        if (auto* sip = dynamic_cast<Ovra::Sip::Call::CallPtr*>(m_Call.Raw()))
            sip->setReplacing(Ovra::Bytes(m_Replaces.constData(), m_Replaces.size()), m_ReplacingReferrer);
    if (!m_PreferredIdentity.isEmpty())
        if (auto* sip = dynamic_cast<Ovra::Sip::Call::CallPtr*>(m_Call.Raw()))
            sip->setPreferredIdentity(Ovra::Sip::parseUri(Ovra::Bytes(m_PreferredIdentity.toUtf8().constData())));
    SmartPtr<Ovra::Call::ParticipantsPtr> participants(new Ovra::Call::ParticipantsPtr);
    SmartPtr<Ovra::Call::ParticipantPtr> participant(new Ovra::Call::ParticipantPtr);
    participant->uri = remote;
    participants->addParticipant(participant);
    setCallState(Calling);
    const bool withVideo = video && m_Video && m_Video->isAvailable();
    if (withVideo) {
        setType(VideoCall);
        setVideoState(Calling);
    }
    OVRA_INFO << "Calling " << remote->toMaskedString(true) << (withVideo ? " with video" : "");
    if (!m_Call->Open(withVideo ? Ovra::Call::Video : Ovra::Call::Audio, participants, false, OvraCall(), Ovra::Container::List<Ovra::Bytes>())) {
        OVRA_WARN << "The call did not start";
        setErrorText(tr("The call could not be placed"));
        end();
        return false;
    }
    return true;
}

void SipCall::take(const OvraCall& offered, const SdpRef& offer) {
    m_Call = offered;
    setIncoming(true);
    if (m_Video && m_Video->isAvailable() && CallVideo::offersVideo(offer)) {
        setType(VideoCall);
        setVideoState(Incoming);
    }
    listen();
    onRemoteNamed();
    setCallState(Incoming);
}

// The name the caller computed from the identities and the settings'
// order; the user part when there is none.
void SipCall::onRemoteNamed() {
    const SmartPtr<Ovra::Sip::UriPtr> remote = remoteOf(m_Call);
    if (remote.isNull()) return;
    setRemoteUri(remote);
    // The identity the server asserts (RFC 3325) names the caller where it
    // differs from the From: an assistant's call on an executive's behalf
    // shows the executive.
    if (auto* sip = dynamic_cast<Ovra::Sip::Call::CallPtr*>(m_Call.Raw()))
        for (const SmartPtr<Ovra::Sip::UriPtr>& asserted : sip->m_AssertedIdentities)
            if (!asserted.isNull() && asserted->Username().Length() > 0 &&
                text(asserted->Username()) != text(remote->Username())) {
                setCaller(text(asserted->Username()), text(asserted->Username()), executiveName());
                return;
            }
    const QString number = text(remote->Username());
    const QString name = text(remote->DisplayName());
    setCaller(name.isEmpty() ? number : name, number, executiveName());
}

QString SipCall::executiveName() const {
    const SmartPtr<Ovra::Sip::UriPtr> executive = getExecutiveUri();
    if (!isExecutiveCall() || executive.isNull()) return QString();
    const QString name = text(executive->DisplayName());
    return name.isEmpty() ? text(executive->Username()) : name;
}

SmartPtr<Ovra::Sip::UriPtr> SipCall::executiveOf(const OvraCall& call) {
    return call.isNull() ? SmartPtr<Ovra::Sip::UriPtr>() : call->m_DiversionUri;
}

SmartPtr<Ovra::Sip::UriPtr> SipCall::remoteOf(const OvraCall& call) {
    if (call.isNull()) return SmartPtr<Ovra::Sip::UriPtr>();
    auto* sip = dynamic_cast<Ovra::Sip::Call::CallPtr*>(call.Raw());
    return sip ? sip->m_RemoteUri : call->getUri();
}

void SipCall::onState(Ovra::Call::call_state_t state, const SdpRef& theirs, const SdpRef& ours) {
    switch (state) {
    case Ovra::Call::Outgoing: setCallState(Calling); break;
    case Ovra::Call::RemoteAlerting: setCallState(Ringing); break;
    case Ovra::Call::IncomingOffered:
        // A re-offer of a running call (video) keeps its state.
        if (!m_Opened) setCallState(Incoming);
        break;
    case Ovra::Call::ResumeRequested: setCallState(Resuming); break;
    case Ovra::Call::Active:
    case Ovra::Call::Held:
    case Ovra::Call::HeldByRemote:
        if (!isIncoming()) onRemoteNamed();
    {
        startMedia(theirs, ours);
        m_Stream->setHeld(state != Ovra::Call::Active);
        const CallState now = state == Ovra::Call::Active ? Active : state == Ovra::Call::Held ? HeldLocal : HeldRemote;
        m_VideoOffered = false;
        if (m_Video) m_Video->follow(ours, theirs, now);
        setCallState(now);
        if (!m_Opened) {
            m_Opened = true;
            startRunningTime();
            announceOpened();
        }
        announceFocus();
        break;
    }
    case Ovra::Call::Closed: end(); break;
    default: break;
    }
}

void SipCall::startMedia(const SdpRef& theirs, const SdpRef& ours) {
    if (theirs.isNull() || ours.isNull()) return;
    QString error;
    const std::optional<StreamDescription> agreed = MediaEngine::Audio::agreedAudio(ours, theirs, &error);
    if (!agreed) {
        OVRA_WARN << "No call audio: " << error;
        return;
    }
    m_Agreed = agreed;
    m_Stream->start(*agreed);
}

void SipCall::onClosed(const MessageRef& message) {
    if (!isIncoming() && !message.isNull() && message->isResponse() && message->StatusCode() >= 300 &&
        message->StatusCode() < 400 && !message->getContacts().isEmpty() &&
        !(*message->getContacts().begin()).isNull()) {
        const SmartPtr<Ovra::Sip::UriPtr> target = (*message->getContacts().begin())->getUri();
        if (!target.isNull()) {
            OVRA_INFO << "Call redirected with " << static_cast<int>(message->StatusCode());
            end();
            emit redirected(target);
            return;
        }
    }
    if (!message.isNull() && message->isResponse() && message->StatusCode() >= 300) {
        m_EndStatus = message->StatusCode();
        m_EndReason = text(message->ReasonPhrase());
        OVRA_INFO << "Call ended with " << static_cast<int>(m_EndStatus);
        // A cancelled call ended as the user wanted.
        if (m_EndStatus != 487) {
            setErrorText(m_EndReason.isEmpty() ? tr("The call failed (%1)").arg(m_EndStatus)
                                               : tr("%1 (%2)").arg(m_EndReason).arg(m_EndStatus));
        }
    }
    end();
}

void SipCall::end() {
    if (m_Ended) return;
    m_Ended = true;
    m_RunningTick.stop();
    m_Stream->stop();
    if (m_Video) m_Video->stop();
    setCallState(Ended);
    QPointer<SipCall> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        if (!self->m_Call.isNull()) self->releaseMediaOnceClosed();
        self->announceClosed();
    });
}

void SipCall::releaseMediaOnceClosed() {
    if (MediaReleaser::takeClosing(m_Call))
        m_ReleasedOnceClosed = true;
    else
        releaseMedia(m_Call);
}

void SipCall::startRunningTime() {
    m_Running.start();
    showRunningTime();
    m_RunningTick.start();
}

void SipCall::showRunningTime() { setTimer(runningTimeText(m_Running.elapsed())); }

void SipCall::close(int) {
    if (m_Ended || m_Call.isNull()) return;
    // Closed while it rings, the call is refused as declining refuses it:
    // the caller is told no, not that the offer failed.
    if (getCallState() == Incoming && !m_VideoOffered) {
        decline();
        return;
    }
    if (!m_Call->Close(false)) end();
}

void SipCall::accept() {
    answer(isVideo() || m_VideoOffered);
}

void SipCall::acceptAudioOnly() {
    answer(false);
}

void SipCall::answer(bool withVideo) {
    if (m_Call.isNull()) return;
    m_AnswerWithVideo = withVideo && m_Video && m_Video->isAvailable();
    if (m_VideoOffered) {
        acceptOffer();
        return;
    }
    if (getCallState() != Incoming) return;
    if (m_ConfirmationNeeded && m_ConfirmationNeeded()) {
        emit answerWaitsForConfirmation();
        return;
    }
    acceptOffer();
}

void SipCall::acceptOffer() {
    if (!m_AnswerWithVideo && isVideo() && !m_Opened) {
        setType(AudioCall);
        setVideoState(NotInCall);
    }
    m_Call->Accept(Ovra::Sdp::Types::SendRecv, m_AnswerWithVideo ? Ovra::Sdp::Types::SendRecv : Ovra::Sdp::Types::None);
}

void SipCall::acceptReplacement() {
    if (m_Call.isNull() || getCallState() != Incoming) return;
    m_Call->Accept(Ovra::Sdp::Types::SendRecv, Ovra::Sdp::Types::None);
}

void SipCall::confirmCall() {
    if (m_Call.isNull() || getCallState() != Incoming) return;
    emit answerConfirmed();
    acceptOffer();
}

void SipCall::decline() {
    // Declining added video keeps the call as it was.
    if (m_VideoOffered) {
        answer(false);
        return;
    }
    if (m_Call.isNull() || getCallState() != Incoming) return;
    m_Declined = true;
    if (!m_Call->Close(true)) end();
}

void SipCall::deflect(const SmartPtr<Ovra::Sip::UriPtr>& target) {
    if (m_Call.isNull() || target.isNull() || getCallState() != Incoming) return;
    m_Deflected = true;
    if (!m_Call->Deflect(target)) end();
}

void SipCall::toggleHold() {
    if (m_Call.isNull() || !m_Call->ToggleHold()) OVRA_INFO << "Hold not possible now";
}

void SipCall::sendDTMF(int tone) {
    if (m_Stream->isRunning() && m_Stream->sendDtmf(tone)) return;
    // No telephone events agreed, or no stream to carry them (it failed as
    // a whole; a failed device only gives way to silence): INFO.
    auto* sip = dynamic_cast<Ovra::Sip::Call::CallPtr*>(m_Call.Raw());
    if (!sip || !sip->SendDtmfInfo(tone)) OVRA_INFO << "The tone could not be sent";
}

void SipCall::transferTo(SipCall* other) {
    const SmartPtr<Ovra::Sip::UriPtr> target = other ? other->getRemoteUri() : SmartPtr<Ovra::Sip::UriPtr>();
    if (m_Call.isNull() || target.isNull() || other->m_Call.isNull() ||
        m_Call->SendRefer(target, other->m_Call).isNull()) {
        OVRA_WARN << "The attended transfer was not sent";
        emit transferFinished(false, 0);
    }
}

void SipCall::pushToExecutive() { OVRA_INFO << "No executive to hand the call to"; }

void SipCall::transfer(const QString& target) {
    const SmartPtr<Ovra::Sip::UriPtr> to = Ovra::Sip::parseUri(QSTB(target));
    if (m_Call.isNull() || to.isNull() || m_Call->SendRefer(to, OvraCall()).isNull()) {
        OVRA_WARN << "The transfer was not sent";
        emit transferFinished(false, 0);
    }
}

}  // namespace Sip
}  // namespace Sessions
}  // namespace Corlen

#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

#include "ovra/call/call_interfaces.h"
#include "platform/corlen/media_engine/audio/stream_description.h"
#include "platform/corlen/media_engine/call_base.h"

namespace Ovra {
namespace Sip {
namespace Dialogs {
class IncomingReferPtr;
class MediaSessionPtr;
class SessionPtr;
}
class UriHeaderPtr;
}  // namespace Sip
}  // namespace Ovra

namespace Corlen {
namespace MediaEngine {
namespace Audio {
class AudioEngine;
class AudioStream;
}  // namespace Audio
namespace Video {
class VideoEngine;
}
}  // namespace MediaEngine
namespace Sessions {
namespace Sip {

class CallMediaProperties;
class CallVideo;

// A party of a conference, as its focus names it.
struct ConferenceParty {
    QString address;
    QString name;
    bool operator==(const ConferenceParty& other) const { return address == other.address && name == other.name; }
};

// One call through the SIP server: libovra's call object under the call the
// windows drive, and the media engine's streams of its audio and, once
// given a video engine, its video. The call's states follow the call
// object's; the streams start when offer and answer agree and follow every
// new agreement (hold, resume, video added or removed).
class SipCall : public MediaEngine::CallBasePtr {
    Q_OBJECT
    // The call's audio could not start (no microphone or speaker, a device
    // that will not open); the call itself goes on.
    Q_PROPERTY(bool audioFailed READ audioFailed NOTIFY audioFailedChanged)
public:
    using OvraCall = Ovra::Core::Refcounting::SmartPtr<Ovra::Call::CallPtr>;
    using IncomingRefer = Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::Dialogs::IncomingReferPtr>;

    struct MediaSettings {
        int srtpMode = 0;  // as the property provider's getSrtpMode
        QList<QByteArray> codecs;  // the encodings offered, in order; empty: all
    };

    SipCall(int id, MediaEngine::Audio::AudioEngine& engine, const MediaSettings& media,
            QObject* parent = nullptr);
    ~SipCall() override;

    // Places the call (an INVITE with our offer); false, with the call
    // ended, when libovra refuses. An anonymous call hides who calls (an
    // anonymous From and a Privacy header).
    // The identity a call placed next asks to be made on behalf of (an
    // executive's address, RFC 3325); empty: the user's own.
    void setPreferredIdentity(const QString& identity) { m_PreferredIdentity = identity; }
    bool place(const Ovra::Core::Refcounting::SmartPtr<Ovra::Call::CallerPtr>& caller,
               const Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriPtr>& remote, bool anonymous = false,
               bool video = false);
    // The executive an offered call is for, as the server marked it (RFC
    // 5806 follow-me diversion from the executive's address); null when
    // the call is the user's own.
    static Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriPtr> executiveOf(const OvraCall& call);
    // Takes an offered call, which waits for accept() or decline(); an
    // offer with video makes it a video call.
    void take(const OvraCall& offered,
              const Ovra::Core::Refcounting::SmartPtr<Ovra::Sdp::MessagePtr>& offer = {});
    // Calls carry video from now on, through engine.
    void useVideo(MediaEngine::Video::VideoEngine& engine);
    // Adds video to a running call, or removes it (a re-INVITE); false
    // when the call cannot change now.
    bool setVideo(bool on);

    using CallBasePtr::close;
    void close(int reason) override;
    void accept() override;
    void acceptAudioOnly() override;
    void decline() override;
    void toggleHold() override;
    void sendDTMF(int tone) override;
    void transfer(const QString& target) override;
    // The SIP server's calls are handed to their executive by the
    // communication's transfer (CommsSessionController::pushCallToExecutive);
    // this is the desk phone's way, which they have not.
    void pushToExecutive() override;
    // Attended transfer: hands the far end of this call to the far end of
    // other, whose call the new one replaces (REFER with Replaces).
    void transferTo(SipCall* other);
    // The call to place takes a dialog's place: its INVITE names that
    // dialog (Replaces value) and who referred us (may be null).
    void setReplacing(const QByteArray& replaces,
                      const Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriHeaderPtr>& referredBy);
    // Whether the offered call takes the place of other (an INVITE with
    // Replaces naming other's dialog).
    static bool offerReplaces(const OvraCall& offered, const SipCall* other);
    // Answers an offered call that replaces one the user is in.
    void acceptReplacement();
    // Answers once the user confirms: the other calls go on hold.
    void confirmCall() override;
    // Whether an answer waits for the user's confirmation (another call is
    // active); none: it never does.
    void setConfirmationNeeded(std::function<bool()> needed) { m_ConfirmationNeeded = std::move(needed); }
    // Sends the caller of an offered call on to target (302).
    void deflect(const Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriPtr>& target);

    // Ends the SIP side and the audio at once (the stack goes); the object
    // may live on in a window's handle.
    void release();

    // The call's audio, which a conference mixes; null once released.
    MediaEngine::Audio::AudioStream* audioStream() const { return m_Stream.get(); }
    // The call's video; null without a video engine.
    CallVideo* video() const { return m_Video.get(); }
    // The stream's agreement in force; none before the answer.
    std::optional<MediaEngine::Audio::StreamDescription> agreedAudio() const { return m_Agreed; }
    // The final status that ended the call (0: none, or a BYE).
    int endStatus() const { return m_EndStatus; }
    // That status's reason phrase.
    QString endReason() const { return m_EndReason; }
    // Whether the user turned the offered call down, or it was sent on
    // (deflect()).
    bool wasDeclined() const { return m_Declined; }
    bool wasDeflected() const { return m_Deflected; }
    // The far end of an offered call object, as its INVITE names it; null
    // when it names none.
    static Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriPtr> remoteOf(const OvraCall& call);
    // Who referred the far end to us (an offered call's Referred-By, RFC
    // 3892); empty when no one did.
    QString referredBy() const { return m_ReferredBy; }
    void setReferredBy(const QString& referrer) { m_ReferredBy = referrer; }
    // The INVITE dialog under the call, which outlives it until its closing
    // timer; null before the call is placed or taken.
    Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::Dialogs::SessionPtr> dialog() const;
    // The same of a call object not (or not yet) taken.
    static Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::Dialogs::SessionPtr> dialogOf(const OvraCall& call);

    bool audioFailed() const { return m_AudioFailed; }

    // This call is a leg of a conference the user hosts with others (none:
    // the conference is over): the far end is told we are its focus and
    // may subscribe to them.
    void serveConference(const QList<ConferenceParty>& others);
    // The conference the far end hosts and this call is in: its parties
    // other than the user, the host first, as last notified; empty when
    // the call is no conference.
    QList<ConferenceParty> conferenceParties() const { return m_ConferenceParties; }

signals:
    void audioFailedChanged();
    // A tone from the far end (an RFC 4733 event, or an INFO when no
    // telephone events were agreed), numbered as sendDTMF's tones; the
    // call's speaker plays it.
    void dtmfReceived(int tone);
    // The far end's answer to a transfer: success or failure with its status.
    void transferFinished(bool succeeded, int status);
    // The far end transfers us: it asks for a call to the REFER's target,
    // whose progress goes back through the REFER.
    void transferRequested(const IncomingRefer& refer);
    // Our call was answered 3xx: the far end sends us on to target (its
    // first Contact), which the call ended without an error for.
    void redirected(const Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriPtr>& target);
    // The user answered while another call is active: the answer waits
    // for confirmCall().
    void answerWaitsForConfirmation();
    // The answer is confirmed: the other calls are to go on hold.
    void answerConfirmed();
    // The far end asks to add video to the running call; accept() takes
    // it, acceptAudioOnly() or decline() keeps the call without.
    void videoRequested();
    void conferencePartiesChanged();

private:
    class Listener;
    friend class Listener;
    void listen();
    void setAudioFailed(bool failed);
    // Accepts an offered call, or asks for the confirmation first.
    void answer(bool withVideo);
    void acceptOffer();
    void onVideoOffered();
    void onState(Ovra::Call::call_state_t state, const Ovra::Core::Refcounting::SmartPtr<Ovra::Sdp::MessagePtr>& theirs,
                 const Ovra::Core::Refcounting::SmartPtr<Ovra::Sdp::MessagePtr>& ours);
    void onClosed(const Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::MessagePtr>& message);
    void onRemoteNamed();
    // The executive's name for an executive call; empty for any other.
    QString executiveName() const;
    void onConferenceParties(const Ovra::Core::Refcounting::SmartPtr<Ovra::Call::ParticipantsPtr>& parties);
    // The focus is named in a re-INVITE once the call is settled.
    void announceFocus();
    void startMedia(const Ovra::Core::Refcounting::SmartPtr<Ovra::Sdp::MessagePtr>& theirs,
                    const Ovra::Core::Refcounting::SmartPtr<Ovra::Sdp::MessagePtr>& ours);
    void end();
    void releaseMediaOnceClosed();
    // The window's running time, from the answer on, once a second.
    void startRunningTime();
    void showRunningTime();

    std::unique_ptr<MediaEngine::Audio::AudioStream> m_Stream;
    std::unique_ptr<CallMediaProperties> m_Properties;
    std::unique_ptr<CallVideo> m_Video;
    std::unique_ptr<Listener> m_Listener;
    OvraCall m_Call;
    std::optional<MediaEngine::Audio::StreamDescription> m_Agreed;
    int m_EndStatus = 0;
    QString m_EndReason;
    QString m_ReferredBy;
    QByteArray m_Replaces;
    QString m_PreferredIdentity;
    Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriHeaderPtr> m_ReplacingReferrer;
    bool m_Ended = false;
    bool m_Opened = false;
    bool m_Declined = false;
    bool m_AudioFailed = false;
    bool m_Deflected = false;
    // The far end's re-offer with video waits for the user.
    bool m_VideoOffered = false;
    bool m_AnswerWithVideo = false;
    bool m_FocusUnannounced = false;
    // The media session goes once the closing call's part has closed.
    bool m_ReleasedOnceClosed = false;
    QList<ConferenceParty> m_ConferenceParties;
    QList<ConferenceParty> m_ServedParties;
    QElapsedTimer m_Running;
    QTimer m_RunningTick;
    std::function<bool()> m_ConfirmationNeeded;
};

// Held by this end (whatever the other end does).
inline bool heldByUs(const SipCall& call) {
    return call.getCallState() == SipCall::HeldLocal || call.getCallState() == SipCall::HeldBoth;
}

}  // namespace Sip
}  // namespace Sessions
}  // namespace Corlen

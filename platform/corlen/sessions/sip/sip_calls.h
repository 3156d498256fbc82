#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

#include "ovra/core/refcount.h"
#include "platform/corlen/media_engine/call_controller.h"
#include "platform/corlen/sessions/sip/incoming_call_rules.h"
#include "platform/corlen/sessions/sip/sip_call.h"

namespace Ovra {
namespace Sip {
class MessagePtr;
class StackPtr;
class UriHeaderPtr;
class UriPtr;
namespace Call {
class CallerPtr;
}
namespace Dialogs {
class SessionPtr;
}
}  // namespace Sip
}  // namespace Ovra

namespace Corlen {
namespace Services {
class CallSettingsHandler;
}
namespace MediaEngine {
namespace Audio {
class AudioEngine;
}
namespace Video {
class VideoEngine;
}
}  // namespace MediaEngine
namespace Sessions {
namespace Sip {

class SipConference;

// The signed-in user's calls through the SIP server: it places calls to an
// address or a number of the user's domain, turns every INVITE for the user
// into an offered call, and runs their audio on one media engine.
class SipCalls : public QObject {
    Q_OBJECT
public:
    SipCalls(const Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::StackPtr>& stack, const QString& domain,
             QObject* parent = nullptr);
    ~SipCalls() override;

    // A call to a SIP address ("sip:bob@example.org", "bob@example.org") or
    // to a number or user name of the user's domain; null when the text
    // names no one. The call may end at once (see its errorText). A video
    // call offers video beside the audio.
    // onBehalfOf: the executive's address the call is placed for (empty:
    // the user's own).
    SipCall* placeCall(const QString& address, bool video = false, const QString& onBehalfOf = QString());
    // Takes a call that rings elsewhere: a call to caller that replaces the
    // ringing dialog (the Replaces value); null when caller names no one.
    SipCall* pickUp(const QString& caller, const QByteArray& replaces);
    QList<SipCall*> calls() const;
    // A running call other than call that is active (not on hold); null
    // when there is none.
    SipCall* activeCallBesides(const SipCall* call) const;
    // The shared handle the windows keep of a running call; null for a call
    // that ended.
    MediaEngine::Call handleOf(const SipCall* call) const;
    MediaEngine::Audio::AudioEngine& audioEngine() { return *m_Audio; }
    MediaEngine::Video::VideoEngine& videoEngine() { return *m_Video; }
    // The conference the user hosts with the call in it (joined or about
    // to join); null when there is none.
    SipConference* conferenceOf(const SipCall* call) const;
    // Brings the typed address into the conference of call, made for it
    // when there is none: a new call, joined once answered (the others
    // talk on meanwhile). Null when the text names no one, the
    // conference is full or call does not run.
    SipCall* addToConference(SipCall* call, const QString& typed);
    // Joins two running calls of the user into one conference (call's, or
    // a new one); null when they cannot be joined.
    SipConference* merge(SipCall* call, SipCall* other);

    // "sip:USER@DOMAIN" for what the user typed; empty when it names no one.
    QString addressFor(const QString& typed) const;

    // How calls made from now on encrypt their media (the property
    // provider's SRTP modes) and which encodings they offer, in order
    // (empty: every one the engine has).
    void setMediaSettings(const SipCall::MediaSettings& settings) { m_Media = settings; }
    SipCall::MediaSettings mediaSettings() const { return m_Media; }

    // Where the user's call settings stand at the moment a call comes in
    // (null: none), so that a change takes effect at once.
    using SettingsSource = std::function<const Services::CallSettingsHandler*()>;
    void setSettingsSource(SettingsSource source) { m_Settings = std::move(source); }
    // The availability rule of the user's state as a call arrives.
    using AvailabilitySource = std::function<IncomingCallRules::AvailabilityRule()>;
    void setAvailabilitySource(AvailabilitySource source) { m_Availability = std::move(source); }
    // Whether the user assists the executive of that address, whose calls
    // the server offers her too.
    using AssistsCheck = std::function<bool(const Ovra::Sip::UriPtr& executive)>;
    void setAssistsCheck(AssistsCheck check) { m_Assists = std::move(check); }

signals:
    void callAdded(Corlen::Sessions::Sip::SipCall* call, bool incoming);
    // An offered call the user's settings answered without ringing: refused
    // busy, or sent on (forwarded). address and name are the caller's.
    void callTurnedAway(const QString& address, const QString& name, bool forwarded);
    // A conference was made for call; it joins calls from now on.
    void conferenceMade(Corlen::Sessions::Sip::SipConference* conference, Corlen::Sessions::Sip::SipCall* call);

private:
    class Listener;
    SipCall* add(bool incoming);
    // What a call placed for a transfer carries: the dialog it replaces
    // and who referred us.
    struct Replacing {
        QByteArray replaces;
        Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriHeaderPtr> referredBy;
    };
    SipCall* placeTo(const Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriPtr>& remote, int redirects = 0,
                     const Replacing& replacing = Replacing(), bool video = false,
                     const QString& onBehalfOf = QString());
    // An offered call that takes the place of one of ours (attended
    // transfer, pick-up) is answered at once; false for any other call.
    bool takeReplacement(const SipCall::OvraCall& call,
                         const Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::MessagePtr>& invite);
    // A call of ours transferred by the far end: a new call to the target.
    void follow(SipCall* transferred, const SipCall::IncomingRefer& refer);
    // A call of ours answered 3xx: a new call to the target, as far as
    // the hops allow.
    void redirect(SipCall* redirected, const Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriPtr>& target);
    // Every call but besides that runs active goes on hold.
    void holdActiveCalls(const SipCall* besides);
    // The conference of call, made for it when there is none; null when
    // call does not run or is full.
    SipConference* conferenceFor(SipCall* call);

    QString m_Domain;
    std::unique_ptr<MediaEngine::Audio::AudioEngine> m_Audio;
    std::unique_ptr<MediaEngine::Video::VideoEngine> m_Video;
    Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::Call::CallerPtr> m_Caller;
    std::unique_ptr<Listener> m_Listener;
    SipCall::MediaSettings m_Media;
    SettingsSource m_Settings;
    AvailabilitySource m_Availability;
    AssistsCheck m_Assists;
    QList<MediaEngine::Call> m_Calls;
    // The REFERs our calls followed, whose last NOTIFY may still be on its
    // way as the stack goes.
    QList<SipCall::IncomingRefer> m_Refers;
    // How often each running call of ours was redirected to get there.
    QHash<const SipCall*, int> m_Redirects;
    QList<QPointer<SipConference>> m_Conferences;
    int m_NextId = 1;
};

}  // namespace Sip
}  // namespace Sessions
}  // namespace Corlen

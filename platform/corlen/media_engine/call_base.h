#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include "ovra/core/refcount.h"
#include "ovra/sip/uriheader.h"

namespace Corlen {
namespace MediaEngine {

// One call as the communication windows drive it: its states, its
// microphone and hold, its end.
class CallBasePtr : public QObject {
    Q_OBJECT
    Q_PROPERTY(CallType type READ getType NOTIFY typeChanged)
    Q_PROPERTY(CallState videoState READ getVideoState NOTIFY videoStateChanged)
    Q_PROPERTY(CallState state READ getCallState NOTIFY stateChanged)
    // The milliseconds left until the call is answered by itself; -1 when
    // it is not answered automatically.
    Q_PROPERTY(int answerAfterRemainingTime READ getAnswerAfterRemainingTime NOTIFY
                   answerAfterRemainingTimeChanged)
    Q_PROPERTY(QString callerName READ getCallerName NOTIFY callerChanged)
    Q_PROPERTY(QString number READ getNumber NOTIFY callerChanged)
    // The executive a call of the executive-and-assistant service is for.
    Q_PROPERTY(QString executiveName READ getExecutiveName NOTIFY callerChanged)
    Q_PROPERTY(bool executiveCall READ isExecutiveCall NOTIFY callerChanged)
    Q_PROPERTY(bool microphoneMuted READ isMicrophoneMuted NOTIFY microphoneMutedChanged)
    Q_PROPERTY(bool isExecutive READ isExecutiveCall NOTIFY callerChanged)
    // Why the call ended, for the window; empty while it runs or when it
    // ended normally.
    Q_PROPERTY(QString errorText READ getErrorText NOTIFY errorTextChanged)
    // The running call time as the windows show it, e.g. "01:05".
    Q_PROPERTY(QString timer READ getTimer NOTIFY timerChanged)
    Q_PROPERTY(RecordingState callRecordingState READ getCallRecordingState NOTIFY
                   callRecordingStateChanged)
    // The call's security classification and whether the call follows the
    // service's classifications at all.
    Q_PROPERTY(QString inCallSecurityClassification READ getInCallSecurityClassification NOTIFY
                   securityClassificationChanged)
    Q_PROPERTY(bool securityClassificationSubscribed READ isSecurityClassificationSubscribed NOTIFY
                   securityClassificationChanged)
    // Whether the window may switch the call's microphone and speaker.
    Q_PROPERTY(bool enableSoundControls READ soundControlsEnabled NOTIFY enableSoundControlsChanged)
public:
    // The call's state; applied to video it is the video's state. The
    // numbers are the core's: 1 and 11 calling, 2 and 12 incoming, 3 and 5
    // active, 7 to 10 on hold.
    enum CallState {
        NotInCall = 0,
        Calling = 1,
        Incoming = 2,
        Active = 3,
        Ended = 4,
        Established = 5,
        UpdatingVideo = 6,
        HeldLocal = 7,
        HeldRemote = 8,
        HeldBoth = 9,
        Resuming = 10,
        // The far end rings; an incoming call while another one runs.
        Ringing = 11,
        IncomingWaiting = 12,
        Disconnecting = 13,
    };
    Q_ENUM(CallState)
    // The desk-phone calls (2 and 5) run on another of the user's phones,
    // controlled through the service platform.
    enum CallType {
        AudioCall = 0,
        VideoCall = 1,
        TeqaCall = 2,
        AudioConference = 3,
        VideoConference = 4,
        TeqaConference = 5,
        VideoShareSending = 6,
        VideoShareReceiving = 7,
    };
    Q_ENUM(CallType)
    enum RecordingState { NotRecording = 0, Recording = 1, RecordingPaused = 2 };
    Q_ENUM(RecordingState)

    explicit CallBasePtr(QObject* parent = nullptr) : QObject(parent) {}

    CallState getCallState() const { return m_State; }
    CallState getVideoState() const { return m_VideoState; }
    RecordingState getCallRecordingState() const { return m_Recording; }
    CallType getType() const { return m_Type; }
    bool isVideo() const { return m_Type == VideoCall || m_Type == VideoConference; }
    bool isMicrophoneMuted() const { return m_Muted; }
    bool isSessionLost() const { return m_SessionLost; }
    // Whether this call keeps another call's window from starting a new
    // conference.
    bool isExclusive() const { return m_Exclusive; }
    // A call the user handles on behalf of an executive, and that
    // executive's address.
    bool isExecutiveCall() const { return m_ExecutiveCall; }
    Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriPtr> getExecutiveUri() const {
        return m_Executive;
    }
    bool isIncoming() const { return m_Incoming; }
    // The core's number of the call.
    int getCallId() const { return m_CallId; }
    int getAnswerAfterRemainingTime() const { return m_AnswerAfter; }
    QString getCallerName() const { return m_CallerName; }
    QString getNumber() const { return m_Number; }
    QString getExecutiveName() const { return m_ExecutiveName; }
    QString getErrorText() const { return m_ErrorText; }
    // The other party, and the party the call was transferred from.
    Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriPtr> getRemoteUri() const { return m_Remote; }
    Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriPtr> getTransferredUri() const {
        return m_Transferred;
    }
    // The media handler the call runs on (a WebRTC::MediaHandler for the
    // WebRTC engine), or null.
    QObject* getMediaHandler() const { return m_MediaHandler; }
    void setMediaHandler(QObject* handler) { m_MediaHandler = handler; }
    // The video outputs: a QObject* renderer, or an invalid value for none.
    void setLocalRenderer(const QVariant& renderer) {
        m_LocalRenderer = renderer;
        emit renderersChanged();
    }
    void setRemoteRenderer(const QVariant& renderer) {
        m_RemoteRenderer = renderer;
        emit renderersChanged();
    }

    // What the service behind the call sets, and the windows follow.
    void setCallId(int id) { m_CallId = id; }
    void setCallState(CallState state) {
        if (state == m_State) return;
        m_State = state;
        emit stateChanged();
    }
    void setVideoState(CallState state) {
        if (state == m_VideoState) return;
        m_VideoState = state;
        emit videoStateChanged();
    }
    void setCallRecordingState(RecordingState state) {
        if (state == m_Recording) return;
        m_Recording = state;
        emit callRecordingStateChanged();
    }
    QString getTimer() const { return m_Timer; }
    void setTimer(const QString& text) {
        if (text == m_Timer) return;
        m_Timer = text;
        emit timerChanged();
    }
    QString getInCallSecurityClassification() const { return m_Classification; }
    bool isSecurityClassificationSubscribed() const { return m_ClassificationSubscribed; }
    void setSecurityClassification(bool subscribed, const QString& classification) {
        m_ClassificationSubscribed = subscribed;
        m_Classification = classification;
        emit securityClassificationChanged();
    }

    void setType(CallType type) {
        if (type == m_Type) return;
        m_Type = type;
        emit typeChanged();
    }
    void setAnswerAfterRemainingTime(int milliseconds) {
        m_AnswerAfter = milliseconds;
        emit answerAfterRemainingTimeChanged();
    }
    void setCaller(const QString& name, const QString& number,
                   const QString& executiveName = QString()) {
        m_CallerName = name;
        m_Number = number;
        m_ExecutiveName = executiveName;
        emit callerChanged();
    }
    void setSessionLost(bool lost);
    void setExclusive(bool exclusive) { m_Exclusive = exclusive; }
    void setExecutive(const Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriPtr>& executive) {
        m_ExecutiveCall = true;
        m_Executive = executive;
    }
    void setIncoming(bool incoming) { m_Incoming = incoming; }
    void setExecutiveCall(bool executive) {
        m_ExecutiveCall = executive;
        emit callerChanged();
    }
    void setErrorText(const QString& text) {
        if (text == m_ErrorText) return;
        m_ErrorText = text;
        emit errorTextChanged();
    }
    void setRemoteUri(const Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriPtr>& remote) {
        m_Remote = remote;
    }
    void setTransferredUri(const Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriPtr>& from) {
        m_Transferred = from;
    }
    QVariant localRenderer() const { return m_LocalRenderer; }
    QVariant remoteRenderer() const { return m_RemoteRenderer; }

    // The call's media, as the core's media query reports it.
    enum MediaType { AudioMedia = 0, VideoMedia = 1 };
    int getMediaType() const { return isVideo() ? VideoMedia : AudioMedia; }
    // A call of the conference kinds.
    bool isConferenceCall() const {
        return m_Type == AudioConference || m_Type == VideoConference || m_Type == TeqaConference;
    }
    // The conference's address, for a conference call.
    QString getConferenceAddress() const { return m_ConferenceAddress; }
    // The caller hid the identity (not merely a name reading "anonymous").
    bool isRealAnonymous() const { return m_RealAnonymous; }
    // A call that alerts without a ringer (an auto-answered one).
    bool isRingingForbidden() const { return m_RingingForbidden; }
    // Further addresses of the other party, as the signalling gave them.
    QStringList getFurtherIdentities() const { return m_FurtherIdentities; }
    // The name the windows show for the other party.
    void setDisplayName(const QString& name) {
        if (name == m_CallerName) return;
        m_CallerName = name;
        emit callerChanged();
    }
    // Lets the core go on with an incoming call answered while another
    // call runs (that one goes on hold).
    virtual void confirmCall() = 0;

    void setConferenceAddress(const QString& address) { m_ConferenceAddress = address; }
    void setRealAnonymous(bool anonymous) { m_RealAnonymous = anonymous; }
    void setRingingForbidden(bool forbidden) { m_RingingForbidden = forbidden; }
    void setFurtherIdentities(const QStringList& identities) { m_FurtherIdentities = identities; }
    void announceOpened() { emit opened(); }

public slots:
    void muteMicrophone() { setMuted(true); }
    void unmuteMicrophone() { setMuted(false); }
    virtual void toggleHold() = 0;
    virtual void close(int reason) = 0;
    void close() { close(0); }
    virtual void accept() = 0;
    virtual void acceptAudioOnly() = 0;
    virtual void decline() = 0;
    // A tone: 0 to 9, 10 for "*", 11 for "#".
    virtual void sendDTMF(int tone) = 0;
    // Tones as the user typed or pasted them ("0"-"9", "*", "#"), in order;
    // a pause (",") and any other character send nothing.
    virtual void appendDTMFSequence(const QString& sequence);
    // Hands the call to another party (a blind transfer).
    virtual void transfer(const QString& target) = 0;
    // Hands the call back to the executive it was taken for.
    virtual void pushToExecutive() = 0;

    // The call is over and its objects go.
    void announceClosed() { emit closed(); }
    bool soundControlsEnabled() const { return m_SoundControls; }
    void setSoundControlsEnabled(bool enabled) {
        if (enabled == m_SoundControls) return;
        m_SoundControls = enabled;
        emit enableSoundControlsChanged();
    }
    // The user's yes to answering while another call runs.
    void cbCallConfirmed() { confirmCall(); }

signals:
    void closed();
    void stateChanged();
    void videoStateChanged();
    void typeChanged();
    void answerAfterRemainingTimeChanged();
    void callerChanged();
    void microphoneMutedChanged();
    void sessionLostChanged();
    void errorTextChanged();
    void enableSoundControlsChanged();
    // The call was answered and its media run.
    void opened();
    void timerChanged();
    void callRecordingStateChanged();
    void securityClassificationChanged();
    // A video output was set or cleared: the engine draws into the new one.
    void renderersChanged();

private:
    void setMuted(bool muted);

    CallState m_State = NotInCall;
    CallState m_VideoState = NotInCall;
    RecordingState m_Recording = NotRecording;
    QString m_Timer;
    CallType m_Type = AudioCall;
    bool m_Muted = false;
    bool m_SoundControls = true;
    bool m_SessionLost = false;
    bool m_Exclusive = false;
    bool m_ExecutiveCall = false;
    bool m_Incoming = false;
    int m_CallId = -1;
    int m_AnswerAfter = -1;
    QPointer<QObject> m_MediaHandler;
    QString m_CallerName;
    QString m_Number;
    QString m_ExecutiveName;
    QString m_ErrorText;
    Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriPtr> m_Executive;
    Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriPtr> m_Remote;
    Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriPtr> m_Transferred;
    QVariant m_LocalRenderer;
    QVariant m_RemoteRenderer;
    QString m_ConferenceAddress;
    QStringList m_FurtherIdentities;
    bool m_RealAnonymous = false;
    bool m_RingingForbidden = false;
    QString m_Classification;
    bool m_ClassificationSubscribed = false;
};

inline void CallBasePtr::setSessionLost(bool lost) {
    if (lost == m_SessionLost) return;
    m_SessionLost = lost;
    emit sessionLostChanged();
}

inline void CallBasePtr::appendDTMFSequence(const QString& sequence) {
    for (const QChar c : sequence) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) sendDTMF(c.unicode() - '0');
        else if (c == QLatin1Char('*')) sendDTMF(10);
        else if (c == QLatin1Char('#')) sendDTMF(11);
    }
}

inline void CallBasePtr::setMuted(bool muted) {
    if (muted == m_Muted) return;
    m_Muted = muted;
    emit microphoneMutedChanged();
}

}  // namespace MediaEngine
}  // namespace Corlen

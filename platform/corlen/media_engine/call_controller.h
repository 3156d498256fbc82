#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>

#include "platform/corlen/media_engine/media_handlers.h"
#include "platform/corlen/teqa/teqa_callback.h"

namespace Corlen {
namespace MediaEngine {

class CallBasePtr;
class IMediaHandlerAudio;
class IMediaHandlerVideo;

// The core's shared handle of a call: copies share the one CallBasePtr,
// which goes with the last of them. Null when no call is meant.
class Call : public QSharedPointer<CallBasePtr> {
public:
    Call() = default;
    using QSharedPointer<CallBasePtr>::QSharedPointer;
};

// The session's calls and the media handlers they run on.
class CallControllerBase : public QObject {
    Q_OBJECT
    // The call in progress, a CallBasePtr; null while there is none.
    Q_PROPERTY(QObject* inCallCallObject READ getInCallCallObject NOTIFY inCallCallObjectChanged)
public:
    explicit CallControllerBase(QObject* parent = nullptr);
    ~CallControllerBase() override;

    IMediaHandlerAudio* GetMediaHandlerAudio() const { return m_Audio; }
    IMediaHandlerVideo* GetMediaHandlerVideo() const { return m_Video; }
    QObject* getInCallCallObject() const;

    // Set by the call service: a call starts (or, with null, the last one ends).
    void setInCallCallObject(CallBasePtr* call);
    // Seam: the engine runs without audio.
    void dropMediaHandlerAudio();
    // Seam: other media handlers in place of the library's own, taken over
    // (the call service gives the library's own its engines).
    void useMediaHandlers(IMediaHandlerAudio* audio, IMediaHandlerVideo* video);
    // Set by the call service: calls became active or none is left.
    void reportActiveCalls(bool active) { emit activeCalls(active); }

    // The calls the engine holds, oldest first.
    QList<Call> getCalls() const { return m_Calls; }
    // Set by the call service: the engine takes up a call or lets it go.
    void addCall(const Call& call) { m_Calls.append(call); }
    void removeCall(const Call& call) { m_Calls.removeAll(call); }

public slots:
    // Mutes or unmutes the microphone of the call in progress.
    void setInCallCallMute(bool mute);

signals:
    void inCallCallObjectChanged();
    // True while calls are active.
    void activeCalls(bool active);
    // The user answered incoming while active runs; the call waits for
    // its cbCallConfirmed().
    void confirmIncomingCall(Corlen::MediaEngine::Call incoming, Corlen::MediaEngine::Call active);
    void incomingCall(Corlen::MediaEngine::Call call);
    void failedToStartVideo();
    // A participant's call could not join the conference (SIP code, user).
    void addingParticipantCallToConferenceFailed(int errorCode, QString userdata);
    void audioDeviceError(Corlen::MediaEngine::IMediaHandlerAudio::AvailableAudioDevices availableDevices);
    void requestTeqaCallErrorDialog(Corlen::Teqa::TeqaCallback::Error error);
    void outgoingCall(Corlen::MediaEngine::Call call);

private:
    IMediaHandlerAudio* m_Audio;
    IMediaHandlerVideo* m_Video;
    QPointer<CallBasePtr> m_InCall;
    QList<Call> m_Calls;
};

}  // namespace MediaEngine
}  // namespace Corlen

Q_DECLARE_METATYPE(Corlen::MediaEngine::Call)

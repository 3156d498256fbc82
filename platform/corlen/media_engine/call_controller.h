#pragma once

#include <QMetaType>
#include <QObject>
#include <QPointer>

namespace Corlen {
namespace MediaEngine {

class CallBasePtr;
class IMediaHandlerAudio;
class IMediaHandlerVideo;

// A call of the media engine, by id.
class Call {
public:
    explicit Call(int id = -1, bool video = false) : m_Id(id), m_Video(video) {}
    int id() const { return m_Id; }
    // Whether the call carries video.
    bool isVideo() const { return m_Video; }
    // The call's state by the core's numbers; 3 is an active call.
    int getCallState() const { return m_State; }
    // Control face.
    void setCallState(int state) { m_State = state; }

private:
    int m_Id;
    bool m_Video;
    int m_State = 0;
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

    // Control face: a call starts (or, with null, the last one ends).
    void setInCallCallObject(CallBasePtr* call);
    // Control face: the engine runs without audio.
    void dropMediaHandlerAudio();
    // Control face: calls became active or none is left.
    void reportActiveCalls(bool active) { emit activeCalls(active); }

public slots:
    // Mutes or unmutes the microphone of the call in progress.
    void setInCallCallMute(bool mute);

signals:
    void inCallCallObjectChanged();
    // True while calls are active.
    void activeCalls(bool active);
    void outgoingCall(Corlen::MediaEngine::Call call);
    void incomingCall(Corlen::MediaEngine::Call call);

private:
    IMediaHandlerAudio* m_Audio;
    IMediaHandlerVideo* m_Video;
    QPointer<CallBasePtr> m_InCall;
};

}  // namespace MediaEngine
}  // namespace Corlen

Q_DECLARE_METATYPE(Corlen::MediaEngine::Call)

#pragma once

#include <QMetaType>
#include <QObject>

namespace Corlen {
namespace MediaEngine {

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
public:
    explicit CallControllerBase(QObject* parent = nullptr);
    ~CallControllerBase() override;

    IMediaHandlerAudio* GetMediaHandlerAudio() const { return m_Audio; }
    IMediaHandlerVideo* GetMediaHandlerVideo() const { return m_Video; }

    // Control face.
    void reportActiveCalls(bool active) { emit activeCalls(active); }

signals:
    // True while calls are active.
    void activeCalls(bool active);

private:
    IMediaHandlerAudio* m_Audio;
    IMediaHandlerVideo* m_Video;
};

}  // namespace MediaEngine
}  // namespace Corlen

Q_DECLARE_METATYPE(Corlen::MediaEngine::Call)

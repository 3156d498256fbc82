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
    explicit Call(int id = -1) : m_Id(id) {}
    int id() const { return m_Id; }

private:
    int m_Id;
};

// The session's calls and the media handlers they run on.
class CallControllerBase : public QObject {
    Q_OBJECT
public:
    explicit CallControllerBase(QObject* parent = nullptr);
    ~CallControllerBase() override;

    IMediaHandlerAudio* GetMediaHandlerAudio() const { return m_Audio; }
    IMediaHandlerVideo* GetMediaHandlerVideo() const { return m_Video; }

private:
    IMediaHandlerAudio* m_Audio;
    IMediaHandlerVideo* m_Video;
};

}  // namespace MediaEngine
}  // namespace Corlen

Q_DECLARE_METATYPE(Corlen::MediaEngine::Call)

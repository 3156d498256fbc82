#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

#include "ovra/sdp/sdp_types.h"

namespace Corlen {
namespace MediaEngine {
class CallBasePtr;
class IVideoRenderer;
namespace Video {
class VideoEngine;
class VideoStream;
}  // namespace Video
}  // namespace MediaEngine
namespace Sessions {
namespace Sip {

// The video of one SIP call: the media engine's stream, started and moved
// with every agreement that has a video line and stopped by one without,
// its pictures drawn into the renderers the call's windows hand over, and
// the call's type and video state kept to what runs.
class CallVideo : public QObject {
    Q_OBJECT
public:
    CallVideo(MediaEngine::Video::VideoEngine& engine, MediaEngine::CallBasePtr& call);
    ~CallVideo() override;

    // The local RTP port for the call's video lines; 0 when none is bound.
    int port() const;
    // Whether the engine can send or show video at all.
    bool isAvailable() const;
    // Whether a description offers video (a video line with a port).
    static bool offersVideo(const Ovra::Sdp::MessageSmartPtr& description);

    // A new agreement of offer and answer, in the call's state now
    // (active, or held by either side).
    void follow(const Ovra::Sdp::MessageSmartPtr& ours, const Ovra::Sdp::MessageSmartPtr& theirs, int state);
    void stop();

    // The stream that sends and shows the video; null while none runs.
    MediaEngine::Video::VideoStream* stream() const { return m_Stream.get(); }

signals:
    // Video was agreed but the call shows only the peer (no camera, or it
    // is busy); once a call.
    void noCamera();

private:
    void takeRenderers();

    MediaEngine::CallBasePtr& m_Call;
    std::unique_ptr<MediaEngine::Video::VideoStream> m_Stream;
    QPointer<MediaEngine::IVideoRenderer> m_Local;
    QPointer<MediaEngine::IVideoRenderer> m_Remote;
    bool m_CameraMissed = false;
};

}  // namespace Sip
}  // namespace Sessions
}  // namespace Corlen

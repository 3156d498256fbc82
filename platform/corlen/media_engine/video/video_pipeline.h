#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

#include "platform/corlen/media_engine/audio/pipeline_life.h"
#include "platform/corlen/media_engine/audio/rtp_transport.h"
#include "platform/corlen/media_engine/video/video_description.h"

typedef struct _GstElement GstElement;
typedef struct _GstPad GstPad;

namespace Corlen {
namespace MediaEngine {
namespace Audio {
class RtpSockets;
}  // namespace Audio
namespace Video {

class CameraSource;
class FrameMailbox;

// What a video stream counts, readable from any thread.
struct VideoCounters {
    Audio::StreamCounters transport;
    std::atomic<qint64> framesDecoded{0};
    std::atomic<qint64> framesCaptured{0};
    // RTCP picture loss indications and full intra requests.
    std::atomic<qint64> keyFrameRequestsSent{0};
    std::atomic<qint64> keyFrameRequestsReceived{0};
};

// Where a pipeline's pictures go: the peer's and our own camera's.
struct FrameOutputs {
    std::shared_ptr<FrameMailbox> remote;
    std::shared_ptr<FrameMailbox> local;
};

// One video stream's GStreamer pipeline, on the media thread: the send
// branch (camera, scaling to the limits, a preview, encoder, payloader,
// SRTP, UDP) and the receive branch (UDP, SRTP, jitter buffer, one decoder
// for the agreed format, the picture), RTCP both ways with key-frame
// requests where agreed. Without a camera the call goes on receiving. Hold
// and directions close valves; a new agreement builds a new pipeline on
// the same sockets.
class VideoPipeline : public Audio::PipelineLife {
    Q_OBJECT
public:
    VideoPipeline(int id, std::shared_ptr<Audio::RtpSockets> sockets, std::shared_ptr<VideoCounters> counters,
                  FrameOutputs outputs);
    ~VideoPipeline() override;

    // camera may be null: nothing is sent.
    void start(const VideoDescription& description, std::shared_ptr<CameraSource> camera, const VideoLimits& limits);
    // Builds again with the new camera or limits when running.
    void setCamera(std::shared_ptr<CameraSource> camera, const VideoLimits& limits);
    void stop();
    void setHeld(bool held);

signals:
    void started(bool withCamera);

private:
    struct Graph;

    bool build(QString* error) override;
    void releaseGraph() override;
    void applyFlow();

    std::shared_ptr<Audio::RtpSockets> m_Sockets;
    std::shared_ptr<VideoCounters> m_Counters;
    FrameOutputs m_Outputs;
    std::shared_ptr<CameraSource> m_Camera;
    VideoLimits m_Limits;
    VideoDescription m_Description;
    std::unique_ptr<Graph> m_Graph;
    bool m_Held = false;
};

}  // namespace Video
}  // namespace MediaEngine
}  // namespace Corlen

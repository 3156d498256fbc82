#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

#include "platform/corlen/media_engine/audio/pipeline_life.h"
#include "platform/corlen/media_engine/audio/rtp_transport.h"
#include "platform/corlen/media_engine/audio/stream_description.h"
#include "platform/corlen/media_engine/audio/tone_player.h"
#include "platform/corlen/media_engine/audio/tone_sequence.h"

typedef struct _GstElement GstElement;
typedef struct _GstPad GstPad;

namespace Corlen {
namespace MediaEngine {
namespace Audio {

class Endpoints;
class MixTap;
class RtpSockets;
class SilenceFallback;

// How the engine builds pipelines.
struct PipelineOptions {
    bool echoCancellation = true;
    int jitterBufferMs = 60;
};

// One stream's GStreamer pipeline, on the media thread: the send branch
// (microphone, encoder, payloader, telephone events, SRTP, UDP) and the
// receive branch (UDP, SRTP, jitter buffer, one decoder per arriving
// source, speaker), RTCP both ways; on each way a point where a
// conference the stream is a leg of mixes in. Hold and directions close valves; a
// new agreement of codec, address or keys builds a new pipeline on the
// same sockets. A microphone or speaker that fails is replaced by silence
// (deviceFailed()), so the network side goes on.
class StreamPipeline : public PipelineLife {
    Q_OBJECT
public:
    StreamPipeline(int id, std::shared_ptr<RtpSockets> sockets, std::shared_ptr<StreamCounters> counters,
                   std::shared_ptr<MixTap> tap);
    ~StreamPipeline() override;

    void start(const StreamDescription& description, std::shared_ptr<Endpoints> endpoints,
               const PipelineOptions& options);
    // Builds again with new endpoints when running.
    void setEndpoints(std::shared_ptr<Endpoints> endpoints);
    void stop();
    void setHeld(bool held);
    void setMuted(bool muted);
    void sendDtmf(int tone);
    // A tone of the peer's, played on the speaker unless held or not
    // receiving.
    void playTone(int tone);

signals:
    void started();
    // The stream runs on with silence in place of a device; reason says why.
    void deviceFailed(const QString& reason);
    void dtmfReceived(int tone);

private:
    struct Graph;
    enum class Side { Network, Source, Sink };

    bool build(QString* error) override;
    void releaseGraph() override;
    void applyFlow();
    // Devices anew for other endpoints; the same endpoints keep what failed.
    void useEndpoints(std::shared_ptr<Endpoints> endpoints);
    // Built again: started, then the device lost if one is.
    void rebuildAndReport();
    void loseDevice(Side side, const QString& reason);

    std::shared_ptr<RtpSockets> m_Sockets;
    std::shared_ptr<StreamCounters> m_Counters;
    std::shared_ptr<MixTap> m_Tap;
    std::shared_ptr<Endpoints> m_Endpoints;
    std::shared_ptr<SilenceFallback> m_Devices;
    StreamDescription m_Description;
    PipelineOptions m_Options;
    std::unique_ptr<Graph> m_Graph;
    bool m_Held = false;
    bool m_Muted = false;
    ToneSequence m_SentTones;
    TonePlayer m_HeardTones;
};

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen

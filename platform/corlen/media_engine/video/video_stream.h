#pragma once

#include <QHostAddress>
#include <QImage>
#include <QObject>
#include <QString>

#include <memory>

#include "platform/corlen/media_engine/video/video_description.h"

namespace Corlen {
namespace MediaEngine {
namespace Audio {
class RtpSockets;
}
namespace Video {

class FrameMailbox;
class VideoEngine;
class VideoPipeline;
struct VideoCounters;

// One call's video. Made with the call, so the local port can go into its
// descriptions; started when offer and answer agree on a video line.
// Every operation returns at once: the pipeline runs on the engine's media
// thread, and its pictures and reports come back as signals on the
// stream's thread. A failure ends the stream's media (failed()), never the
// program; a call without a camera goes on showing the peer.
class VideoStream : public QObject {
    Q_OBJECT
public:
    // Binds RTP to address:port and RTCP to the next port; port 0 takes
    // any free pair.
    VideoStream(VideoEngine& engine, const QHostAddress& address, quint16 port = 0, QObject* parent = nullptr);
    ~VideoStream() override;

    bool isBound() const;
    QString bindError() const;
    quint16 localRtpPort() const;

    // Starts, or moves a running stream to a new agreement.
    void start(const VideoDescription& description);
    void stop();
    bool isRunning() const { return m_Running; }
    // Hold stops sending and showing; resume brings both back.
    void setHeld(bool held);
    bool isHeld() const { return m_Held; }

    struct Statistics {
        qint64 packetsSent = 0;
        qint64 packetsReceived = 0;
        qint64 framesDecoded = 0;
        qint64 framesCaptured = 0;
        // RTCP picture loss indications and full intra requests.
        qint64 keyFrameRequestsSent = 0;
        qint64 keyFrameRequestsReceived = 0;
    };
    Statistics statistics() const;

signals:
    // withCamera false: the call sends no picture (no camera, or it is
    // busy).
    void started(bool withCamera);
    void failed(const QString& reason);
    // The newest picture of the peer and of our own camera.
    void remoteFrame(const QImage& frame);
    void localFrame(const QImage& frame);

private:
    friend class VideoEngine;
    void rebuild();
    void detachFromEngine();
    template <class F>
    void onMediaThread(F&& work);

    VideoEngine* m_Engine;
    std::shared_ptr<Audio::RtpSockets> m_Sockets;
    std::shared_ptr<VideoCounters> m_Counters;
    std::shared_ptr<FrameMailbox> m_Remote;
    std::shared_ptr<FrameMailbox> m_Local;
    VideoPipeline* m_Pipeline;
    bool m_Running = false;
    bool m_Held = false;
};

}  // namespace Video
}  // namespace MediaEngine
}  // namespace Corlen

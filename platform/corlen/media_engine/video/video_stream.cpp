#include "platform/corlen/media_engine/video/video_stream.h"

#include <QMetaObject>

#include <atomic>

#include "platform/corlen/media_engine/audio/rtp_sockets.h"
#include "platform/corlen/media_engine/video/frame_mailbox.h"
#include "platform/corlen/media_engine/video/video_engine.h"
#include "platform/corlen/media_engine/video/video_pipeline.h"

namespace Corlen {
namespace MediaEngine {
namespace Video {
namespace {

int nextStreamId() {
    static std::atomic<int> last{0};
    return ++last;
}

}  // namespace

VideoStream::VideoStream(VideoEngine& engine, const QHostAddress& address, quint16 port, QObject* parent)
    : QObject(parent),
      m_Engine(&engine),
      m_Sockets(std::make_shared<Audio::RtpSockets>(address, port)),
      m_Counters(std::make_shared<VideoCounters>()),
      m_Remote(std::make_shared<FrameMailbox>(this, [this](const QImage& frame) { emit remoteFrame(frame); })),
      m_Local(std::make_shared<FrameMailbox>(this, [this](const QImage& frame) { emit localFrame(frame); })),
      m_Pipeline(new VideoPipeline(nextStreamId(), m_Sockets, m_Counters, FrameOutputs{m_Remote, m_Local})) {
    m_Pipeline->moveToThread(engine.mediaThread());
    connect(m_Pipeline, &VideoPipeline::started, this, &VideoStream::started);
    connect(m_Pipeline, &VideoPipeline::failed, this, [this](const QString& reason) {
        m_Running = false;
        emit failed(reason);
    });
    engine.add(this);
}

VideoStream::~VideoStream() {
    m_Remote->close();
    m_Local->close();
    if (m_Engine) m_Engine->remove(this);
    // Torn down on the media thread, where it runs; its connections to this
    // go first, or this object's own end would still reach a pipeline the
    // media thread may be deleting.
    if (m_Pipeline) {
        m_Pipeline->disconnect(this);
        m_Pipeline->deleteLater();
    }
}

template <class F>
void VideoStream::onMediaThread(F&& work) {
    if (m_Pipeline) QMetaObject::invokeMethod(m_Pipeline, std::forward<F>(work), Qt::QueuedConnection);
}

bool VideoStream::isBound() const { return m_Sockets->isBound(); }

QString VideoStream::bindError() const { return m_Sockets->error(); }

quint16 VideoStream::localRtpPort() const { return m_Sockets->rtpPort(); }

void VideoStream::start(const VideoDescription& description) {
    if (!m_Engine) return;
    m_Running = true;
    VideoPipeline* pipeline = m_Pipeline;
    onMediaThread([pipeline, description, camera = m_Engine->camera(), limits = m_Engine->limits()] {
        pipeline->start(description, camera, limits);
    });
}

void VideoStream::stop() {
    m_Running = false;
    VideoPipeline* pipeline = m_Pipeline;
    onMediaThread([pipeline] { pipeline->stop(); });
}

void VideoStream::setHeld(bool held) {
    m_Held = held;
    VideoPipeline* pipeline = m_Pipeline;
    onMediaThread([pipeline, held] { pipeline->setHeld(held); });
}

VideoStream::Statistics VideoStream::statistics() const {
    Statistics statistics;
    statistics.packetsSent = m_Counters->transport.sent;
    statistics.packetsReceived = m_Counters->transport.received;
    statistics.framesDecoded = m_Counters->framesDecoded;
    statistics.framesCaptured = m_Counters->framesCaptured;
    statistics.keyFrameRequestsSent = m_Counters->keyFrameRequestsSent;
    statistics.keyFrameRequestsReceived = m_Counters->keyFrameRequestsReceived;
    return statistics;
}

void VideoStream::rebuild() {
    if (!m_Running || !m_Engine) return;
    VideoPipeline* pipeline = m_Pipeline;
    onMediaThread([pipeline, camera = m_Engine->camera(), limits = m_Engine->limits()] {
        pipeline->setCamera(camera, limits);
    });
}

void VideoStream::detachFromEngine() {
    VideoPipeline* pipeline = m_Pipeline;
    m_Pipeline = nullptr;
    m_Engine = nullptr;
    m_Running = false;
    if (pipeline) QMetaObject::invokeMethod(pipeline, [pipeline] { delete pipeline; }, Qt::BlockingQueuedConnection);
}

}  // namespace Video
}  // namespace MediaEngine
}  // namespace Corlen

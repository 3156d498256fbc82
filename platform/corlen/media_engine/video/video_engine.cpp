#include "platform/corlen/media_engine/video/video_engine.h"

#include <QThread>

#include "ovra/core/log.h"
#include "platform/corlen/media_engine/audio/device_list.h"
#include "platform/corlen/media_engine/audio/gst_runtime.h"
#include "platform/corlen/media_engine/video/camera_source.h"
#include "platform/corlen/media_engine/video/video_stream.h"

OVRA_LOG_SOURCE("corlen/media_engine/video")

namespace Corlen {
namespace MediaEngine {
namespace Video {

VideoEngine::VideoEngine(QObject* parent) : QObject(parent), m_Thread(new QThread(this)) {
    QString why;
    if (!isAvailable(&why)) OVRA_WARN << "Calls carry no video: " << why;
    const QByteArray pattern = qgetenv(kTestCameraVariable);
    if (!pattern.isEmpty()) {
        OVRA_INFO << "The camera is a test pattern: " << pattern.constData();
        m_Override = std::make_shared<TestPatternCamera>(pattern);
    }
    m_Thread->setObjectName(QStringLiteral("video"));
    m_Thread->start();
}

VideoEngine::~VideoEngine() {
    for (VideoStream* stream : QList<VideoStream*>(m_Streams)) stream->detachFromEngine();
    m_Thread->quit();
    m_Thread->wait();
}

bool VideoEngine::isAvailable(QString* why) {
    if (!Audio::GstRuntime::ensure(why)) return false;
    if (!codecs().isEmpty() &&
        Audio::elementsInstalled({"rtpbin", "udpsrc", "udpsink", "valve", "tee", "appsink", "videoconvert",
                                  "videoscale", "videorate", "videotestsrc"}))
        return true;
    if (why) *why = QStringLiteral("GStreamer's video plug-ins are missing");
    return false;
}

Audio::DeviceList& VideoEngine::cameras() {
    if (!m_Cameras) {
        m_Cameras = std::make_shared<Audio::DeviceList>("Video/Source", nullptr);
        m_Cameras->start();
    }
    return *m_Cameras;
}

void VideoEngine::selectCamera(const QByteArray& name) {
    if (name == m_Selected) return;
    m_Selected = name;
    if (!m_Override) moveStreams();
}

void VideoEngine::setCameraSource(std::shared_ptr<CameraSource> camera) {
    m_Override = std::move(camera);
    moveStreams();
}

bool VideoEngine::hasCamera() { return m_Override || !cameras().inputs().isEmpty(); }

void VideoEngine::setLimits(const VideoLimits& limits) {
    if (limits == m_Limits) return;
    m_Limits = limits;
    moveStreams();
}

void VideoEngine::add(VideoStream* stream) { m_Streams << stream; }

void VideoEngine::remove(VideoStream* stream) { m_Streams.removeAll(stream); }

std::shared_ptr<CameraSource> VideoEngine::camera() {
    if (m_Override) return m_Override;
    if (cameras().inputs().isEmpty()) return nullptr;
    return std::make_shared<DeviceCamera>(m_Cameras, m_Selected);
}

void VideoEngine::moveStreams() {
    for (VideoStream* stream : m_Streams) stream->rebuild();
}

}  // namespace Video
}  // namespace MediaEngine
}  // namespace Corlen

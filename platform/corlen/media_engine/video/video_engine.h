#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

#include <memory>

#include "platform/corlen/media_engine/video/video_codecs.h"
#include "platform/corlen/media_engine/video/video_description.h"

class QThread;

namespace Corlen {
namespace MediaEngine {
namespace Audio {
class DeviceList;
}
namespace Video {

class CameraSource;
class VideoStream;

// The media engine's video: the media thread every stream's pipeline is
// steered on, the encodings, the cameras and the limits of what is sent.
// It outlives its streams.
class VideoEngine : public QObject {
    Q_OBJECT
public:
    // The environment variable that names a test pattern as the camera
    // (see TestPatternCamera), for machines without one.
    static constexpr const char* kTestCameraVariable = "PONDREL_TEST_CAMERA";

    explicit VideoEngine(QObject* parent = nullptr);
    ~VideoEngine() override;

    // False, with the reason, when GStreamer does not run or no video
    // encoding is installed.
    static bool isAvailable(QString* why = nullptr);
    static QList<VideoCodecEntry> codecs() { return VideoCodecCatalogue::available(); }

    // The system's cameras, watched from the first call on.
    Audio::DeviceList& cameras();
    // The camera by the name the settings keep (empty: the first one);
    // running streams move to it.
    void selectCamera(const QByteArray& name);
    // Seam: a camera in place of the system's (null: theirs again);
    // running streams move to it.
    void setCameraSource(std::shared_ptr<CameraSource> camera);
    // Whether calls have a camera to send from.
    bool hasCamera();
    void setLimits(const VideoLimits& limits);
    VideoLimits limits() const { return m_Limits; }

    QThread* mediaThread() const { return m_Thread; }

private:
    friend class VideoStream;
    void add(VideoStream* stream);
    void remove(VideoStream* stream);
    // What streams send from; null when there is no camera.
    std::shared_ptr<CameraSource> camera();
    void moveStreams();

    QThread* m_Thread;
    std::shared_ptr<Audio::DeviceList> m_Cameras;
    std::shared_ptr<CameraSource> m_Override;
    QByteArray m_Selected;
    VideoLimits m_Limits;
    QList<VideoStream*> m_Streams;
};

}  // namespace Video
}  // namespace MediaEngine
}  // namespace Corlen

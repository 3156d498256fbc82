#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

#include <memory>

typedef struct _GstElement GstElement;

namespace Corlen {
namespace MediaEngine {
namespace Audio {
class DeviceList;
}
namespace Video {

// Where a stream's picture comes from. Called on the media thread for
// every pipeline a stream builds, so implementations are safe to call from
// any thread. An element comes floating, as GStreamer makes it; null with
// the reason when none can be made (no camera, or the camera went).
class CameraSource {
public:
    virtual ~CameraSource() = default;
    virtual GstElement* createSource(QString* error) = 0;
};

// A system camera by the name the settings keep; the first camera the
// system has for an empty or vanished name.
class DeviceCamera : public CameraSource {
public:
    DeviceCamera(std::shared_ptr<Audio::DeviceList> cameras, const QByteArray& name);
    GstElement* createSource(QString* error) override;

private:
    std::shared_ptr<Audio::DeviceList> m_Cameras;
    QByteArray m_Name;
};

// GStreamer's test source as a camera, for machines and tests without
// one: a plain colour ("red", "#2040c0") or one of videotestsrc's patterns
// ("ball", "smpte").
class TestPatternCamera : public CameraSource {
public:
    explicit TestPatternCamera(const QByteArray& pattern);
    GstElement* createSource(QString* error) override;
    // The colour the camera shows; invalid for a moving pattern.
    QColor colour() const { return m_Colour; }

private:
    QByteArray m_Pattern;
    QColor m_Colour;
};

}  // namespace Video
}  // namespace MediaEngine
}  // namespace Corlen

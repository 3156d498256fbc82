#include "platform/corlen/media_engine/video/camera_source.h"

#include <gst/gst.h>

#include "platform/corlen/media_engine/audio/device_list.h"

namespace Corlen {
namespace MediaEngine {
namespace Video {

DeviceCamera::DeviceCamera(std::shared_ptr<Audio::DeviceList> cameras, const QByteArray& name)
    : m_Cameras(std::move(cameras)), m_Name(name) {}

GstElement* DeviceCamera::createSource(QString* error) {
    GstElement* camera = nullptr;
    if (m_Cameras) {
        camera = m_Cameras->createInput(m_Name);
        const QList<Audio::AudioDevice> present = m_Cameras->inputs();
        if (!camera && !present.isEmpty()) camera = m_Cameras->createInput(present.first().name);
    }
    if (!camera && error) *error = QStringLiteral("no camera");
    return camera;
}

TestPatternCamera::TestPatternCamera(const QByteArray& pattern) : m_Pattern(pattern) {
    const QColor colour(QString::fromLatin1(pattern));
    if (colour.isValid()) m_Colour = colour;
}

GstElement* TestPatternCamera::createSource(QString* error) {
    GstElement* source = gst_element_factory_make("videotestsrc", nullptr);
    if (!source) {
        if (error) *error = QStringLiteral("GStreamer's videotestsrc is missing");
        return nullptr;
    }
    g_object_set(source, "is-live", TRUE, nullptr);
    if (m_Colour.isValid()) {
        gst_util_set_object_arg(G_OBJECT(source), "pattern", "solid-color");
        g_object_set(source, "foreground-color", guint(m_Colour.rgba()), nullptr);
    } else if (!m_Pattern.isEmpty()) {
        gst_util_set_object_arg(G_OBJECT(source), "pattern", m_Pattern.constData());
    }
    return source;
}

}  // namespace Video
}  // namespace MediaEngine
}  // namespace Corlen

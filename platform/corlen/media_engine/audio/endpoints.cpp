#include "platform/corlen/media_engine/audio/endpoints.h"

#include <gst/gst.h>

#include "platform/corlen/media_engine/audio/device_list.h"

namespace Corlen {
namespace MediaEngine {
namespace Audio {
namespace {

// The chosen device, else the system's default through the auto elements
// (PulseAudio where it runs, ALSA otherwise).
GstElement* deviceOrDefault(GstElement* device, const char* fallback, QString* error) {
    if (device) return device;
    GstElement* element = gst_element_factory_make(fallback, nullptr);
    if (!element && error) *error = QStringLiteral("GStreamer's %1 is missing").arg(QLatin1String(fallback));
    return element;
}

void askLatency(GstElement* element, gpointer us) {
    if (!g_object_class_find_property(G_OBJECT_GET_CLASS(element), "latency-time")) return;
    // As text, which GStreamer converts to the property's integer type.
    gst_util_set_object_arg(G_OBJECT(element), "latency-time", QByteArray::number(GPOINTER_TO_INT(us)).constData());
}

}  // namespace

void Endpoints::askForBuffersOf(GstElement* source, int ms) const {
    if (!source || ms <= 0) return;
    const gpointer us = GINT_TO_POINTER(ms * 1000);
    askLatency(source, us);
    if (GST_IS_BIN(source))
        g_signal_connect(source, "deep-element-added",
                         G_CALLBACK(+[](GstBin*, GstBin*, GstElement* element, gpointer data) { askLatency(element, data); }),
                         us);
}

DeviceEndpoints::DeviceEndpoints(std::shared_ptr<DeviceList> devices, const QByteArray& input,
                                 const QByteArray& output)
    : m_Devices(std::move(devices)), m_Input(input), m_Output(output) {}

GstElement* DeviceEndpoints::createSource(QString* error) {
    return deviceOrDefault(m_Devices ? m_Devices->createInput(m_Input) : nullptr, "autoaudiosrc", error);
}

GstElement* DeviceEndpoints::createSink(QString* error) {
    return deviceOrDefault(m_Devices ? m_Devices->createOutput(m_Output) : nullptr, "autoaudiosink", error);
}

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen

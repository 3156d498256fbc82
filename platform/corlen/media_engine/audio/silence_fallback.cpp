#include "platform/corlen/media_engine/audio/silence_fallback.h"

#include <gst/gst.h>

namespace Corlen {
namespace MediaEngine {
namespace Audio {
namespace {

GstElement* made(const char* factory, QString* error) {
    GstElement* element = gst_element_factory_make(factory, nullptr);
    if (!element && error) *error = QStringLiteral("GStreamer's %1 is missing").arg(QLatin1String(factory));
    return element;
}

}  // namespace

SilenceFallback::SilenceFallback(std::shared_ptr<Endpoints> devices) : m_Devices(std::move(devices)) {}

GstElement* SilenceFallback::createSource(QString* error) {
    if (!m_SourceLost && m_Devices) {
        QString why;
        if (GstElement* device = m_Devices->createSource(&why)) return device;
        loseSource(why);
    }
    GstElement* silence = made("audiotestsrc", error);
    if (silence) {
        gst_util_set_object_arg(G_OBJECT(silence), "wave", "silence");
        g_object_set(silence, "is-live", TRUE, nullptr);
    }
    return silence;
}

void SilenceFallback::askForBuffersOf(GstElement* source, int ms) const {
    if (m_Devices && !m_SourceLost) m_Devices->askForBuffersOf(source, ms);
}

GstElement* SilenceFallback::createSink(QString* error) {
    if (!m_SinkLost && m_Devices) {
        QString why;
        if (GstElement* device = m_Devices->createSink(&why)) return device;
        loseSink(why);
    }
    // Paced by the clock, as a speaker takes what plays.
    GstElement* nothing = made("fakesink", error);
    if (nothing) g_object_set(nothing, "sync", TRUE, "async", FALSE, nullptr);
    return nothing;
}

void SilenceFallback::loseSource(const QString& reason) { lose(m_SourceLost, reason); }

void SilenceFallback::loseSink(const QString& reason) { lose(m_SinkLost, reason); }

void SilenceFallback::lose(bool& side, const QString& reason) {
    if (!lostAny()) m_Reason = reason.isEmpty() ? QStringLiteral("the audio device failed") : reason;
    side = true;
}

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen

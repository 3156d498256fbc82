#include "platform/corlen/media_engine/audio/pipeline_life.h"

#include <gst/gst.h>

#include "ovra/core/log.h"

OVRA_LOG_SOURCE("corlen/media_engine/pipeline")

namespace Corlen {
namespace MediaEngine {
namespace Audio {

PipelineLife::PipelineLife(const char* kind, int id) : m_Id(id), m_Kind(kind) {}

PipelineLife::~PipelineLife() = default;

bool PipelineLife::rebuild() {
    teardown();
    QString error;
    if (build(&error)) return true;
    fail(error);
    return false;
}

void PipelineLife::teardown() {
    if (m_Relay) m_Relay->detach();
    // What the old pipeline's threads queued is not for the next one.
    ++m_Generation;
    releaseGraph();
    m_Relay.reset();
}

void PipelineLife::fail(const QString& reason) {
    OVRA_WARN << m_Kind << " stream " << m_Id << " failed: " << reason;
    teardown();
    emit failed(reason);
}

void PipelineLife::relayBus(GstElement* pipeline, BusRelay::Translate translate) {
    GstBus* bus = gst_pipeline_get_bus(GST_PIPELINE(pipeline));
    m_Relay = std::make_unique<BusRelay>(bus, this, std::move(translate));
    gst_object_unref(bus);
}

QString PipelineLife::errorOf(GstMessage* message) {
    if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_ERROR) return QString();
    GError* problem = nullptr;
    gst_message_parse_error(message, &problem, nullptr);
    const QString text = QString::fromUtf8(problem && problem->message ? problem->message : "unknown error");
    if (problem) g_error_free(problem);
    return text;
}

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen

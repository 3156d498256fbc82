#include "platform/corlen/media_engine/audio/pipeline_graph.h"

#include <QByteArray>

#include <gst/gst.h>

namespace Corlen {
namespace MediaEngine {
namespace Audio {

PipelineGraph::~PipelineGraph() {
    if (!pipeline) return;
    halt();
    gst_object_unref(pipeline);
}

void PipelineGraph::halt() {
    if (pipeline) gst_element_set_state(pipeline, GST_STATE_NULL);
}

GstElement* PipelineGraph::add(const char* factory, const char* name) {
    GstElement* element = gst_element_factory_make(factory, name);
    if (!element) {
        if (error.isEmpty()) error = QStringLiteral("GStreamer's %1 is missing").arg(QLatin1String(factory));
        return nullptr;
    }
    gst_bin_add(GST_BIN(pipeline), element);
    return element;
}

GstElement* PipelineGraph::addCaps(GstCaps* caps) {
    GstElement* filter = add("capsfilter");
    if (filter) g_object_set(filter, "caps", caps, nullptr);
    gst_caps_unref(caps);
    return filter;
}

bool PipelineGraph::chain(std::initializer_list<GstElement*> elements) {
    return chain(std::vector<GstElement*>(elements));
}

bool PipelineGraph::chain(const std::vector<GstElement*>& elements) {
    GstElement* previous = nullptr;
    for (GstElement* element : elements) {
        if (!element) return false;
        if (previous && !gst_element_link(previous, element)) {
            if (error.isEmpty())
                error = QStringLiteral("%1 does not link to %2")
                            .arg(QString::fromUtf8(GST_ELEMENT_NAME(previous)),
                                 QString::fromUtf8(GST_ELEMENT_NAME(element)));
            return false;
        }
        previous = element;
    }
    return true;
}

void PipelineGraph::discard(GstPad* pad) {
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (!sink) return;
    g_object_set(sink, "sync", FALSE, "async", FALSE, nullptr);
    gst_bin_add(GST_BIN(pipeline), sink);
    gst_element_sync_state_with_parent(sink);
    GstPad* input = gst_element_get_static_pad(sink, "sink");
    gst_pad_link(pad, input);
    gst_object_unref(input);
}

int PipelineGraph::payloadTypeOf(GstPad* pad) {
    gchar* name = gst_pad_get_name(pad);
    const QByteArray padName(name);
    g_free(name);
    if (!padName.startsWith("recv_rtp_src_")) return -1;
    bool ok = false;
    const int payloadType = padName.mid(padName.lastIndexOf('_') + 1).toInt(&ok);
    return ok ? payloadType : -1;
}

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen

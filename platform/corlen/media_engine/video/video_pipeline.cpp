#include "platform/corlen/media_engine/video/video_pipeline.h"

#include <QImage>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/rtp/gstrtcpbuffer.h>

#include "ovra/core/log.h"
#include "platform/corlen/media_engine/audio/bus_relay.h"
#include "platform/corlen/media_engine/audio/pipeline_graph.h"
#include "platform/corlen/media_engine/audio/rtp_sockets.h"
#include "platform/corlen/media_engine/video/camera_source.h"
#include "platform/corlen/media_engine/video/frame_mailbox.h"
#include "platform/corlen/media_engine/video/video_codecs.h"

OVRA_LOG_SOURCE("corlen/media_engine/video")

namespace Corlen {
namespace MediaEngine {
namespace Video {
namespace {

const guint kJitterBufferMs = 100;
const guint kPayloadMtu = 1200;
// The peer's source, and the new one it may start with a new pipeline.
const int kMaxSources = 4;
// A key frame at least every two seconds, for peers that ask for none.
const int kKeyFrameDistance = 60;

bool hasProperty(GstElement* element, const char* property) {
    return g_object_class_find_property(G_OBJECT_GET_CLASS(element), property) != nullptr;
}

void setArg(GstElement* element, const char* property, const QByteArray& value) {
    if (hasProperty(element, property)) gst_util_set_object_arg(G_OBJECT(element), property, value.constData());
}

void configureEncoder(GstElement* encoder, const VideoCodecEntry& codec, const VideoLimits& limits) {
    const QByteArray kilobits = QByteArray::number(limits.kilobitsPerSecond);
    if (codec.name == "VP8") {
        // Real time, constant rate, no frames held back for look-ahead.
        setArg(encoder, "deadline", "1");
        setArg(encoder, "cpu-used", "8");
        setArg(encoder, "end-usage", "cbr");
        setArg(encoder, "lag-in-frames", "0");
        setArg(encoder, "error-resilient", "default");
        setArg(encoder, "keyframe-max-dist", QByteArray::number(kKeyFrameDistance));
        setArg(encoder, "target-bitrate", QByteArray::number(limits.kilobitsPerSecond * 1000));
        setArg(encoder, "threads", "2");
    } else {
        setArg(encoder, "tune", "zerolatency");
        setArg(encoder, "speed-preset", "ultrafast");
        setArg(encoder, "key-int-max", QByteArray::number(kKeyFrameDistance));
        setArg(encoder, "bitrate", kilobits);
    }
}

// The session sends only the key-frame requests these caps name.
GstCaps* rtpCaps(const VideoDescription& d) {
    GstCaps* caps = gst_caps_new_simple("application/x-rtp", "media", G_TYPE_STRING, "video", "clock-rate", G_TYPE_INT,
                                        d.codec.clockRate, "encoding-name", G_TYPE_STRING,
                                        d.codec.name.toUpper().constData(), "payload", G_TYPE_INT,
                                        d.codec.receivePayloadType, nullptr);
    if (d.keyFrameRequests) gst_caps_set_simple(caps, "rtcp-fb-nack-pli", G_TYPE_BOOLEAN, TRUE, nullptr);
    if (d.fullIntraRequests) gst_caps_set_simple(caps, "rtcp-fb-ccm-fir", G_TYPE_BOOLEAN, TRUE, nullptr);
    return caps;
}

// Counts the key-frame requests among the RTCP packets that pass.
GstPadProbeReturn countKeyFrameRequests(GstPad*, GstPadProbeInfo* info, gpointer counter) {
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    GstRTCPBuffer rtcp = GST_RTCP_BUFFER_INIT;
    if (!buffer || !gst_rtcp_buffer_validate_reduced(buffer) || !gst_rtcp_buffer_map(buffer, GST_MAP_READ, &rtcp))
        return GST_PAD_PROBE_OK;
    GstRTCPPacket packet;
    for (gboolean more = gst_rtcp_buffer_get_first_packet(&rtcp, &packet); more;
         more = gst_rtcp_packet_move_to_next(&packet)) {
        if (gst_rtcp_packet_get_type(&packet) != GST_RTCP_TYPE_PSFB) continue;
        const GstRTCPFBType type = gst_rtcp_packet_fb_get_type(&packet);
        if (type == GST_RTCP_PSFB_TYPE_PLI || type == GST_RTCP_PSFB_TYPE_FIR)
            static_cast<std::atomic<qint64>*>(counter)->fetch_add(1);
    }
    gst_rtcp_buffer_unmap(&rtcp);
    return GST_PAD_PROBE_OK;
}

void countKeyFrameRequestsOn(GstElement* element, const char* padName, std::atomic<qint64>& counter) {
    GstPad* pad = gst_element_get_static_pad(element, padName);
    if (!pad) return;
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, countKeyFrameRequests, &counter, nullptr);
    gst_object_unref(pad);
}

GstCaps* pictureCaps() { return gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", nullptr); }

// The picture of a BGRx sample as a QImage of its own.
QImage imageOf(GstSample* sample) {
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    const GstStructure* s = caps ? gst_caps_get_structure(caps, 0) : nullptr;
    gint width = 0;
    gint height = 0;
    if (!s || !buffer || !gst_structure_get_int(s, "width", &width) || !gst_structure_get_int(s, "height", &height) ||
        width <= 0 || height <= 0)
        return QImage();
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return QImage();
    const qsizetype stride = qsizetype(width) * 4;
    QImage image;
    if (map.size >= gsize(stride * height))
        image = QImage(map.data, width, height, static_cast<int>(stride), QImage::Format_RGB32).copy();
    gst_buffer_unmap(buffer, &map);
    return image;
}

// What an appsink hands on: the mailbox, the counter, and whether
// pictures are shown now.
struct SinkTarget {
    std::shared_ptr<FrameMailbox> mailbox;
    std::atomic<qint64>* counter;
    const std::atomic<bool>* showing;
};

GstFlowReturn onSample(GstAppSink* sink, gpointer data) {
    const auto* target = static_cast<const SinkTarget*>(data);
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample) return GST_FLOW_OK;
    target->counter->fetch_add(1);
    if (target->mailbox && target->showing->load()) {
        const QImage image = imageOf(sample);
        if (!image.isNull()) target->mailbox->post(image);
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

// An appsink that keeps no more than one picture and never waits on the
// clock.
GstElement* newPictureSink(SinkTarget* target) {
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    if (!sink) return nullptr;
    GstCaps* caps = pictureCaps();
    g_object_set(sink, "caps", caps, "sync", FALSE, "async", FALSE, "max-buffers", 1u, "drop", TRUE, nullptr);
    gst_caps_unref(caps);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = onSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, target, nullptr);
    return sink;
}

}  // namespace

// The elements a running pipeline is steered through, and what the
// streaming threads read while it runs.
struct VideoPipeline::Graph : Audio::PipelineGraph {
    // Pads may still come on streaming threads until the pipeline stops.
    ~Graph() override { halt(); }

    GstElement* rtpbin = nullptr;
    GstElement* sendValve = nullptr;
    GstElement* camera = nullptr;
    VideoDescription description;
    const VideoCodecEntry* codec = nullptr;
    std::atomic<bool> showing{true};
    std::atomic<bool> decoding{false};
    SinkTarget remote;
    SinkTarget local;

    void onPadAdded(GstPad* pad);
    bool decodeInto(GstPad* pad);
};

void VideoPipeline::Graph::onPadAdded(GstPad* pad) {
    const int payloadType = payloadTypeOf(pad);
    if (payloadType < 0) return;
    // One picture per call: a second source of the format is not decoded.
    if (payloadType == description.codec.receivePayloadType && !decoding.exchange(true) && decodeInto(pad)) return;
    discard(pad);
}

bool VideoPipeline::Graph::decodeInto(GstPad* pad) {
    GstElement* depay = gst_element_factory_make(codec->depayloader, nullptr);
    GstElement* decoder = gst_element_factory_make(codec->decoder(), nullptr);
    GstElement* convert = gst_element_factory_make("videoconvert", nullptr);
    GstElement* sink = newPictureSink(&remote);
    if (!depay || !decoder || !convert || !sink) {
        for (GstElement* e : {depay, decoder, convert, sink})
            if (e) gst_object_unref(e);
        return false;
    }
    if (hasProperty(depay, "wait-for-keyframe")) g_object_set(depay, "wait-for-keyframe", TRUE, nullptr);
    if (description.asksForKeyFrames() && hasProperty(depay, "request-keyframe"))
        g_object_set(depay, "request-keyframe", TRUE, nullptr);
    gst_bin_add_many(GST_BIN(pipeline), depay, decoder, convert, sink, nullptr);
    const bool linked = gst_element_link_many(depay, decoder, convert, sink, nullptr);
    for (GstElement* e : {sink, convert, decoder, depay}) gst_element_sync_state_with_parent(e);
    GstPad* input = gst_element_get_static_pad(depay, "sink");
    const bool fed = linked && gst_pad_link(pad, input) == GST_PAD_LINK_OK;
    gst_object_unref(input);
    return fed;
}

VideoPipeline::VideoPipeline(int id, std::shared_ptr<Audio::RtpSockets> sockets,
                             std::shared_ptr<VideoCounters> counters, FrameOutputs outputs)
    : Audio::PipelineLife("Video", id), m_Sockets(std::move(sockets)), m_Counters(std::move(counters)), m_Outputs(std::move(outputs)) {}

VideoPipeline::~VideoPipeline() { teardown(); }

void VideoPipeline::start(const VideoDescription& description, std::shared_ptr<CameraSource> camera,
                          const VideoLimits& limits) {
    const bool anew = !m_Graph || m_Description.needsNewPipeline(description) || camera != m_Camera ||
                         !(limits == m_Limits);
    m_Description = description;
    m_Camera = std::move(camera);
    m_Limits = limits;
    if (!anew) {
        applyFlow();
        return;
    }
    if (!rebuild()) return;
    OVRA_INFO << "Video stream " << m_Id << " started: " << m_Description.codec.name << " to "
              << m_Description.remoteAddress.toString() << ":" << m_Description.remoteRtpPort
              << (m_Description.isSecure() ? " over SRTP" : "") << (m_Graph->camera ? "" : " without a camera");
    emit started(m_Graph->camera != nullptr);
}

void VideoPipeline::setCamera(std::shared_ptr<CameraSource> camera, const VideoLimits& limits) {
    if (!m_Graph) {
        m_Camera = std::move(camera);
        m_Limits = limits;
        return;
    }
    start(m_Description, std::move(camera), limits);
}

void VideoPipeline::stop() { teardown(); }

void VideoPipeline::setHeld(bool held) {
    m_Held = held;
    applyFlow();
}

void VideoPipeline::applyFlow() {
    if (!m_Graph) return;
    const bool sending = m_Description.sending && !m_Held && m_Graph->camera;
    g_object_set(m_Graph->sendValve, "drop", !sending, nullptr);
    m_Graph->showing = m_Description.receiving && !m_Held;
}

void VideoPipeline::releaseGraph() { m_Graph.reset(); }

bool VideoPipeline::build(QString* error) {
    const auto refuse = [error](const QString& why) {
        *error = why.isEmpty() ? QStringLiteral("the pipeline cannot be built") : why;
        return false;
    };
    const VideoDescription& d = m_Description;
    const VideoCodecEntry* codec = VideoCodecCatalogue::find(d.codec.name, d.codec.clockRate);
    if (!codec) return refuse(QStringLiteral("the engine cannot do %1").arg(QString::fromLatin1(d.codec.name)));
    if (!m_Sockets->isBound()) return refuse(QStringLiteral("no local port: ") + m_Sockets->error());
    auto graph = std::make_unique<Graph>();
    Graph& g = *graph;
    g.description = d;
    g.codec = codec;
    g.remote = SinkTarget{m_Outputs.remote, &m_Counters->framesDecoded, &g.showing};
    g.local = SinkTarget{m_Outputs.local, &m_Counters->framesCaptured, &g.showing};
    g.pipeline = gst_pipeline_new(QByteArray("video-stream-" + QByteArray::number(m_Id)).constData());
    g.rtpbin = g.add("rtpbin");
    if (!g.rtpbin) return refuse(g.error);
    g_object_set(g.rtpbin, "latency", kJitterBufferMs, "drop-on-latency", TRUE, nullptr);
    // A flood of made-up sources gets no jitter buffer of its own each.
    setArg(g.rtpbin, "max-streams", QByteArray::number(kMaxSources));
    // Early feedback (RFC 4585) lets a lost picture be asked for at once.
    if (d.asksForKeyFrames()) setArg(g.rtpbin, "rtp-profile", d.isSecure() ? "savpf" : "avpf");
    g_signal_connect(g.rtpbin, "request-pt-map",
                     G_CALLBACK(+[](GstElement*, guint, guint pt, gpointer data) -> GstCaps* {
                         const VideoDescription& d = static_cast<Graph*>(data)->description;
                         return int(pt) == d.codec.receivePayloadType ? rtpCaps(d) : nullptr;
                     }),
                     &g);
    g_signal_connect(g.rtpbin, "pad-added",
                     G_CALLBACK(+[](GstElement*, GstPad* pad, gpointer data) { static_cast<Graph*>(data)->onPadAdded(pad); }),
                     &g);

    // Send: camera, scaled to the limits, a preview beside the encoder.
    QString cameraError;
    GstElement* source = m_Camera ? m_Camera->createSource(&cameraError) : nullptr;
    if (source) {
        g.camera = source;
    } else {
        // A still source keeps the session's send side; its valve stays shut.
        if (m_Camera) OVRA_WARN << "Video stream " << m_Id << " has no camera: " << cameraError;
        source = gst_element_factory_make("videotestsrc", nullptr);
        if (!source) return refuse(QStringLiteral("GStreamer's videotestsrc is missing"));
        g_object_set(source, "is-live", TRUE, nullptr);
        gst_util_set_object_arg(G_OBJECT(source), "pattern", "black");
    }
    gst_bin_add(GST_BIN(g.pipeline), source);
    GstElement* rawCaps = g.addCaps(gst_caps_new_simple(
        "video/x-raw", "format", G_TYPE_STRING, "I420", "width", G_TYPE_INT, m_Limits.size.width(), "height",
        G_TYPE_INT, m_Limits.size.height(), "framerate", GST_TYPE_FRACTION, m_Limits.framesPerSecond, 1, nullptr));
    GstElement* tee = g.add("tee");
    GstElement* sendQueue = g.add("queue");
    g.sendValve = g.add("valve");
    GstElement* encoder = g.add(codec->encoder);
    GstElement* payloader = g.add(codec->payloader);
    if (!encoder || !payloader || !sendQueue || !g.sendValve) return refuse(g.error);
    configureEncoder(encoder, *codec, m_Limits);
    g_object_set(payloader, "pt", guint(d.codec.sendPayloadType), "mtu", kPayloadMtu, nullptr);
    if (hasProperty(payloader, "config-interval")) g_object_set(payloader, "config-interval", -1, nullptr);
    // A picture that waits for the encoder is dropped, never queued up.
    g_object_set(sendQueue, "max-size-buffers", 2u, "max-size-bytes", 0u, "max-size-time", guint64(0), nullptr);
    gst_util_set_object_arg(G_OBJECT(sendQueue), "leaky", "downstream");
    bool linked = g.chain({source, g.add("videoconvert"), g.add("videoscale"), g.add("videorate"), rawCaps, tee}) &&
                  g.chain({tee, sendQueue, g.sendValve, encoder, payloader}) &&
                  gst_element_link_pads(payloader, "src", g.rtpbin, "send_rtp_sink_0");
    if (linked && g.camera) {
        GstElement* previewQueue = g.add("queue");
        GstElement* preview = newPictureSink(&g.local);
        if (preview) gst_bin_add(GST_BIN(g.pipeline), preview);
        if (previewQueue) {
            g_object_set(previewQueue, "max-size-buffers", 2u, "max-size-bytes", 0u, "max-size-time", guint64(0),
                         nullptr);
            gst_util_set_object_arg(G_OBJECT(previewQueue), "leaky", "downstream");
        }
        linked = preview && g.chain({tee, previewQueue, g.add("videoconvert"), preview});
    }
    if (!linked) return refuse(g.error.isEmpty() ? QStringLiteral("the send branch does not link") : g.error);
    QString transportError;
    if (!Audio::linkRtpTransport(g.pipeline, g.rtpbin, *m_Sockets, g.description, m_Counters->transport,
                                 &transportError))
        return refuse(transportError);
    // Plain RTCP on the session's side of SRTP.
    countKeyFrameRequestsOn(g.rtpbin, "send_rtcp_src_0", m_Counters->keyFrameRequestsSent);
    countKeyFrameRequestsOn(g.rtpbin, "recv_rtcp_sink_0", m_Counters->keyFrameRequestsReceived);

    GstElement* camera = g.camera;
    relayBus(g.pipeline, [this, generation = generation(), camera](GstMessage* message) -> std::function<void()> {
        const QString text = errorOf(message);
        if (text.isEmpty()) return {};
        // A camera that fails (busy, unplugged) leaves the call receiving.
        const bool fromCamera = camera && GST_MESSAGE_SRC(message) &&
                                (GST_MESSAGE_SRC(message) == GST_OBJECT(camera) ||
                                 gst_object_has_as_ancestor(GST_MESSAGE_SRC(message), GST_OBJECT(camera)));
        return [this, generation, text, fromCamera] {
            if (!isCurrent(generation)) return;
            if (!fromCamera) return fail(text);
            OVRA_WARN << "Video stream " << m_Id << " lost its camera: " << text;
            start(m_Description, nullptr, m_Limits);
        };
    });
    m_Graph = std::move(graph);
    applyFlow();
    if (gst_element_set_state(m_Graph->pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        const bool withCamera = m_Graph->camera != nullptr;
        teardown();
        if (!withCamera) return refuse(QStringLiteral("the pipeline does not start"));
        OVRA_WARN << "Video stream " << m_Id << " cannot open its camera";
        m_Camera.reset();
        return build(error);
    }
    return true;
}

}  // namespace Video
}  // namespace MediaEngine
}  // namespace Corlen

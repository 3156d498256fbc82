#include "platform/corlen/media_engine/audio/stream_pipeline.h"

#include <QTimer>

#include <gst/gst.h>

#include "ovra/core/log.h"
#include "platform/corlen/media_engine/audio/bus_relay.h"
#include "platform/corlen/media_engine/audio/codec_catalogue.h"
#include "platform/corlen/media_engine/audio/endpoints.h"
#include "platform/corlen/media_engine/audio/gst_runtime.h"
#include "platform/corlen/media_engine/audio/rtp_sockets.h"

OVRA_LOG_SOURCE("corlen/media_engine/audio")

namespace Corlen {
namespace MediaEngine {
namespace Audio {
namespace {

// An RFC 4733 event lasts this long, with a pause before the next one.
const int kToneMs = 120;
const int kToneGapMs = 60;
const int kToneVolume = 10;  // -10 dBm0

const char kSrtpCipher[] = "aes-128-icm";

const char* authOf(SrtpSuite suite) {
    return suite == SrtpSuite::AesCm128HmacSha1_32 ? "hmac-sha1-32" : "hmac-sha1-80";
}

void setIfPresent(GstElement* element, const char* property, gint64 value) {
    GParamSpec* declared = g_object_class_find_property(G_OBJECT_GET_CLASS(element), property);
    if (!declared) return;
    GValue v = G_VALUE_INIT;
    g_value_init(&v, G_TYPE_INT64);
    g_value_set_int64(&v, value);
    GValue converted = G_VALUE_INIT;
    g_value_init(&converted, declared->value_type);
    if (g_value_transform(&v, &converted)) g_object_set_property(G_OBJECT(element), property, &converted);
    g_value_unset(&converted);
    g_value_unset(&v);
}

GstBuffer* keyBuffer(const SrtpKey& key) {
    return gst_buffer_new_memdup(key.master.constData(), static_cast<gsize>(key.master.size()));
}

GstCaps* srtpKeyCaps(const SrtpKey& key) {
    GstBuffer* buffer = keyBuffer(key);
    // SRTCP keeps the 80-bit tag whatever the suite (RFC 4568, 6.2).
    GstCaps* caps = gst_caps_new_simple("application/x-srtp", "srtp-key", GST_TYPE_BUFFER, buffer, "srtp-cipher",
                                        G_TYPE_STRING, kSrtpCipher, "srtp-auth", G_TYPE_STRING, authOf(key.suite),
                                        "srtcp-cipher", G_TYPE_STRING, kSrtpCipher, "srtcp-auth", G_TYPE_STRING,
                                        "hmac-sha1-80", nullptr);
    gst_buffer_unref(buffer);
    return caps;
}

GstCaps* rtpCaps(const AgreedFormat& format, const char* encodingName) {
    return gst_caps_new_simple("application/x-rtp", "media", G_TYPE_STRING, "audio", "clock-rate", G_TYPE_INT,
                               format.clockRate, "encoding-name", G_TYPE_STRING, encodingName, "payload", G_TYPE_INT,
                               format.receivePayloadType, nullptr);
}

GstPadProbeReturn countBuffers(GstPad*, GstPadProbeInfo* info, gpointer counter) {
    qint64 n = 1;
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER_LIST)
        n = gst_buffer_list_length(GST_PAD_PROBE_INFO_BUFFER_LIST(info));
    static_cast<std::atomic<qint64>*>(counter)->fetch_add(n);
    return GST_PAD_PROBE_OK;
}

void count(GstElement* element, const char* padName, std::atomic<qint64>& counter) {
    GstPad* pad = gst_element_get_static_pad(element, padName);
    if (!pad) return;
    gst_pad_add_probe(pad, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST), countBuffers,
                      &counter, nullptr);
    gst_object_unref(pad);
}

bool linkPads(GstElement* from, const char* fromPad, GstElement* to, const char* toPad) {
    return gst_element_link_pads(from, fromPad, to, toPad);
}

}  // namespace

// The elements a running pipeline is steered through, and what the
// streaming threads read while it runs.
struct StreamPipeline::Graph {
    GstElement* pipeline = nullptr;
    GstElement* rtpbin = nullptr;
    GstElement* sendValve = nullptr;
    GstElement* playValve = nullptr;
    GstElement* mute = nullptr;
    GstElement* dtmfSource = nullptr;
    GstElement* funnel = nullptr;
    StreamDescription description;
    QString error;

    ~Graph() {
        if (!pipeline) return;
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
    }

    // Made, named and added to the pipeline; null, with the error kept,
    // when the element is not installed.
    GstElement* add(const char* factory, const char* name = nullptr) {
        GstElement* element = gst_element_factory_make(factory, name);
        if (!element) {
            if (error.isEmpty()) error = QStringLiteral("GStreamer's %1 is missing").arg(QLatin1String(factory));
            return nullptr;
        }
        gst_bin_add(GST_BIN(pipeline), element);
        return element;
    }
    // A capsfilter to 16-bit mono at rate.
    GstElement* addRawFormat(int rate) {
        GstElement* filter = add("capsfilter");
        if (!filter) return nullptr;
        GstCaps* raw = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "rate", G_TYPE_INT, rate,
                                           "channels", G_TYPE_INT, 1, nullptr);
        g_object_set(filter, "caps", raw, nullptr);
        gst_caps_unref(raw);
        return filter;
    }
    bool chain(std::initializer_list<GstElement*> elements) {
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

    void onPadAdded(GstPad* pad);
    bool decodeInto(GstPad* pad, const CodecEntry& codec);
    void discard(GstPad* pad);
};

void StreamPipeline::Graph::onPadAdded(GstPad* pad) {
    gchar* name = gst_pad_get_name(pad);
    const QByteArray padName(name);
    g_free(name);
    // recv_rtp_src_<session>_<ssrc>_<payload type>
    if (!padName.startsWith("recv_rtp_src_")) return;
    const int payloadType = padName.mid(padName.lastIndexOf('_') + 1).toInt();
    if (payloadType == description.codec.receivePayloadType) {
        const CodecEntry* codec = CodecCatalogue::find(description.codec.name, description.codec.clockRate);
        if (codec && decodeInto(pad, *codec)) return;
    } else if (description.telephoneEvent.isSet() && payloadType == description.telephoneEvent.receivePayloadType) {
        // The depayloader announces each event on the bus; its tone is
        // not played.
        GstElement* depay = gst_element_factory_make("rtpdtmfdepay", nullptr);
        GstElement* sink = gst_element_factory_make("fakesink", nullptr);
        if (depay && sink) {
            g_object_set(sink, "sync", FALSE, "async", FALSE, nullptr);
            gst_bin_add_many(GST_BIN(pipeline), depay, sink, nullptr);
            gst_element_link(depay, sink);
            gst_element_sync_state_with_parent(sink);
            gst_element_sync_state_with_parent(depay);
            GstPad* input = gst_element_get_static_pad(depay, "sink");
            gst_pad_link(pad, input);
            gst_object_unref(input);
            return;
        }
        if (depay) gst_object_unref(depay);
        if (sink) gst_object_unref(sink);
    }
    discard(pad);
}

bool StreamPipeline::Graph::decodeInto(GstPad* pad, const CodecEntry& codec) {
    GstElement* depay = gst_element_factory_make(codec.depayloader, nullptr);
    GstElement* decoder = gst_element_factory_make(codec.decoder, nullptr);
    GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
    GstElement* resample = gst_element_factory_make("audioresample", nullptr);
    if (!depay || !decoder || !convert || !resample) {
        for (GstElement* e : {depay, decoder, convert, resample})
            if (e) gst_object_unref(e);
        return false;
    }
    gst_bin_add_many(GST_BIN(pipeline), depay, decoder, convert, resample, nullptr);
    GstPad* funnelInput = gst_element_request_pad_simple(funnel, "sink_%u");
    GstPad* output = gst_element_get_static_pad(resample, "src");
    const bool linked = gst_element_link_many(depay, decoder, convert, resample, nullptr) &&
                        gst_pad_link(output, funnelInput) == GST_PAD_LINK_OK;
    gst_object_unref(output);
    gst_object_unref(funnelInput);
    for (GstElement* e : {resample, convert, decoder, depay}) gst_element_sync_state_with_parent(e);
    GstPad* input = gst_element_get_static_pad(depay, "sink");
    const bool fed = linked && gst_pad_link(pad, input) == GST_PAD_LINK_OK;
    gst_object_unref(input);
    return fed;
}

void StreamPipeline::Graph::discard(GstPad* pad) {
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (!sink) return;
    g_object_set(sink, "sync", FALSE, "async", FALSE, nullptr);
    gst_bin_add(GST_BIN(pipeline), sink);
    gst_element_sync_state_with_parent(sink);
    GstPad* input = gst_element_get_static_pad(sink, "sink");
    gst_pad_link(pad, input);
    gst_object_unref(input);
}

StreamPipeline::StreamPipeline(int id, std::shared_ptr<RtpSockets> sockets, std::shared_ptr<StreamCounters> counters)
    : m_Id(id), m_Sockets(std::move(sockets)), m_Counters(std::move(counters)) {}

StreamPipeline::~StreamPipeline() { teardown(); }

void StreamPipeline::start(const StreamDescription& description, std::shared_ptr<Endpoints> endpoints,
                           const PipelineOptions& options) {
    const bool rebuild = !m_Graph || m_Description.needsNewPipeline(description);
    m_Description = description;
    m_Endpoints = std::move(endpoints);
    m_Options = options;
    if (!rebuild) {
        applyFlow();
        return;
    }
    teardown();
    QString error;
    if (!build(&error)) {
        fail(error);
        return;
    }
    OVRA_INFO << "Audio stream " << m_Id << " started: " << m_Description.codec.name << "/"
              << m_Description.codec.clockRate << " to " << m_Description.remoteAddress.toString() << ":"
              << m_Description.remoteRtpPort << (m_Description.isSecure() ? " over SRTP" : "");
    emit started();
}

void StreamPipeline::setEndpoints(std::shared_ptr<Endpoints> endpoints) {
    m_Endpoints = std::move(endpoints);
    if (!m_Graph) return;
    teardown();
    QString error;
    if (!build(&error)) fail(error);
}

void StreamPipeline::stop() {
    teardown();
    m_Tones.clear();
}

void StreamPipeline::setHeld(bool held) {
    m_Held = held;
    applyFlow();
}

void StreamPipeline::setMuted(bool muted) {
    m_Muted = muted;
    applyFlow();
}

void StreamPipeline::sendDtmf(int tone) {
    m_Tones.enqueue(tone);
    if (!m_TonePlaying) nextTone();
}

void StreamPipeline::nextTone() {
    if (m_Tones.isEmpty() || !m_Graph || !m_Graph->dtmfSource) {
        m_TonePlaying = false;
        return;
    }
    m_TonePlaying = true;
    const int tone = m_Tones.dequeue();
    const auto event = [this](int number, bool start) {
        GstStructure* s = gst_structure_new("dtmf-event", "type", G_TYPE_INT, 1, "number", G_TYPE_INT, number,
                                            "volume", G_TYPE_INT, kToneVolume, "start", G_TYPE_BOOLEAN, start,
                                            nullptr);
        GstPad* pad = m_Graph && m_Graph->dtmfSource ? gst_element_get_static_pad(m_Graph->dtmfSource, "src") : nullptr;
        if (!pad) {
            gst_structure_free(s);
            return;
        }
        // As if from downstream: the source takes events on its own pad.
        gst_pad_send_event(pad, gst_event_new_custom(GST_EVENT_CUSTOM_UPSTREAM, s));
        gst_object_unref(pad);
    };
    event(tone, true);
    QTimer::singleShot(kToneMs, this, [this, event, tone] {
        event(tone, false);
        QTimer::singleShot(kToneGapMs, this, [this] { nextTone(); });
    });
}

void StreamPipeline::applyFlow() {
    if (!m_Graph) return;
    const bool sending = m_Description.sending && !m_Held;
    const bool playing = m_Description.receiving && !m_Held;
    g_object_set(m_Graph->sendValve, "drop", !sending, nullptr);
    g_object_set(m_Graph->playValve, "drop", !playing, nullptr);
    g_object_set(m_Graph->mute, "mute", m_Muted, nullptr);
}

void StreamPipeline::fail(const QString& reason) {
    OVRA_WARN << "Audio stream " << m_Id << " failed: " << reason;
    teardown();
    emit failed(reason);
}

void StreamPipeline::teardown() {
    if (m_Relay) m_Relay->detach();
    // What the old pipeline's threads queued is not for the next one.
    ++m_Generation;
    m_Graph.reset();
    m_Relay.reset();
    m_Counters->echoCanceller = false;
}

bool StreamPipeline::build(QString* error) {
    const auto refuse = [error](const QString& why) {
        *error = why.isEmpty() ? QStringLiteral("the pipeline cannot be built") : why;
        return false;
    };
    const StreamDescription& d = m_Description;
    const CodecEntry* codec = CodecCatalogue::find(d.codec.name, d.codec.clockRate);
    if (!codec)
        return refuse(QStringLiteral("the engine cannot do %1/%2").arg(QString::fromLatin1(d.codec.name)).arg(d.codec.clockRate));
    if (!m_Sockets->isBound()) return refuse(QStringLiteral("no local port: ") + m_Sockets->error());
    if (!m_Endpoints) return refuse(QStringLiteral("no microphone or speaker"));
    auto graph = std::make_unique<Graph>();
    Graph& g = *graph;
    g.description = d;
    g.pipeline = gst_pipeline_new(QByteArray("audio-stream-" + QByteArray::number(m_Id)).constData());
    g.rtpbin = g.add("rtpbin");
    if (!g.rtpbin) return refuse(g.error);
    g_object_set(g.rtpbin, "latency", guint(m_Options.jitterBufferMs), "drop-on-latency", TRUE, nullptr);
    g_signal_connect(g.rtpbin, "request-pt-map",
                     G_CALLBACK(+[](GstElement*, guint, guint pt, gpointer data) -> GstCaps* {
                         const StreamDescription& d = static_cast<Graph*>(data)->description;
                         if (int(pt) == d.codec.receivePayloadType)
                             return rtpCaps(d.codec, d.codec.name.toUpper().constData());
                         if (d.telephoneEvent.isSet() && int(pt) == d.telephoneEvent.receivePayloadType)
                             return rtpCaps(d.telephoneEvent, "TELEPHONE-EVENT");
                         return nullptr;
                     }),
                     &g);
    g_signal_connect(g.rtpbin, "pad-added",
                     G_CALLBACK(+[](GstElement*, GstPad* pad, gpointer data) { static_cast<Graph*>(data)->onPadAdded(pad); }),
                     &g);

    // Send: microphone, encoder, payloader, events, valve, session, SRTP, UDP.
    QString endpointError;
    GstElement* source = m_Endpoints->createSource(&endpointError);
    if (!source) return refuse(endpointError);
    gst_bin_add(GST_BIN(g.pipeline), source);
    GstElement* caps = g.addRawFormat(d.codec.clockRate);
    GstElement* echo = nullptr;
    const bool cancelEcho = m_Options.echoCancellation && echoCancellationInstalled();
    const QByteArray probeName = "echo-probe-" + QByteArray::number(m_Id);
    if (cancelEcho) {
        echo = g.add("webrtcdsp");
        if (echo) g_object_set(echo, "probe", probeName.constData(), nullptr);
    }
    g.mute = g.add("volume");
    GstElement* encoder = g.add(codec->encoder);
    GstElement* payloader = g.add(codec->payloader);
    if (!encoder || !payloader) return refuse(g.error);
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(encoder), "frame-size") && (d.ptimeMs == 10 || d.ptimeMs == 20 || d.ptimeMs == 40 || d.ptimeMs == 60))
        gst_util_set_object_arg(G_OBJECT(encoder), "frame-size", QByteArray::number(d.ptimeMs).constData());
    g_object_set(payloader, "pt", guint(d.codec.sendPayloadType), nullptr);
    setIfPresent(payloader, "min-ptime", gint64(d.ptimeMs) * GST_MSECOND);
    setIfPresent(payloader, "max-ptime", gint64(d.ptimeMs) * GST_MSECOND);
    GstElement* mux = g.add("rtpdtmfmux");
    g.sendValve = g.add("valve");
    bool linked = echo ? g.chain({source, g.add("audioconvert"), g.add("audioresample"), caps, echo, g.mute, encoder, payloader})
                       : g.chain({source, g.add("audioconvert"), g.add("audioresample"), caps, g.mute, encoder, payloader});
    linked = linked && mux && g.sendValve && linkPads(payloader, "src", mux, "sink_%u") && g.chain({mux, g.sendValve}) &&
             linkPads(g.sendValve, "src", g.rtpbin, "send_rtp_sink_0");
    if (linked && d.telephoneEvent.isSet()) {
        g.dtmfSource = g.add("rtpdtmfsrc");
        if (g.dtmfSource) {
            g_object_set(g.dtmfSource, "pt", guint(d.telephoneEvent.sendPayloadType), "clock-rate",
                         guint(d.telephoneEvent.clockRate), nullptr);
            linked = linkPads(g.dtmfSource, "src", mux, "priority_sink_%u");
        }
    }
    GstElement* rtpOut = g.add("udpsink");
    GstElement* rtcpOut = g.add("udpsink");
    if (!linked || !rtpOut || !rtcpOut) return refuse(g.error.isEmpty() ? QStringLiteral("the send branch does not link") : g.error);
    const QByteArray host = d.remoteAddress.toString().toLatin1();
    g_object_set(rtpOut, "socket", m_Sockets->rtp(), "close-socket", FALSE, "host", host.constData(), "port",
                 gint(d.remoteRtpPort), "sync", FALSE, "async", FALSE, nullptr);
    g_object_set(rtcpOut, "socket", m_Sockets->rtcp(), "close-socket", FALSE, "host", host.constData(), "port",
                 gint(d.remoteRtcpPort), "sync", FALSE, "async", FALSE, nullptr);
    count(rtpOut, "sink", m_Counters->sent);
    if (d.isSecure()) {
        GstElement* encrypt = g.add("srtpenc");
        if (!encrypt) return refuse(g.error);
        GstBuffer* key = keyBuffer(*d.sendKey);
        gst_util_set_object_arg(G_OBJECT(encrypt), "rtp-cipher", kSrtpCipher);
        gst_util_set_object_arg(G_OBJECT(encrypt), "rtcp-cipher", kSrtpCipher);
        gst_util_set_object_arg(G_OBJECT(encrypt), "rtp-auth", authOf(d.sendKey->suite));
        gst_util_set_object_arg(G_OBJECT(encrypt), "rtcp-auth", "hmac-sha1-80");
        g_object_set(encrypt, "key", key, nullptr);
        gst_buffer_unref(key);
        linked = linkPads(g.rtpbin, "send_rtp_src_0", encrypt, "rtp_sink_0") &&
                 linkPads(encrypt, "rtp_src_0", rtpOut, "sink") &&
                 linkPads(g.rtpbin, "send_rtcp_src_0", encrypt, "rtcp_sink_0") &&
                 linkPads(encrypt, "rtcp_src_0", rtcpOut, "sink");
    } else {
        linked = linkPads(g.rtpbin, "send_rtp_src_0", rtpOut, "sink") &&
                 linkPads(g.rtpbin, "send_rtcp_src_0", rtcpOut, "sink");
    }
    if (!linked) return refuse(QStringLiteral("the RTP session's send side does not link"));

    // Receive: UDP, SRTP, session and jitter buffer; decoders join as
    // sources arrive, all into the speaker.
    GstElement* rtpIn = g.add("udpsrc");
    GstElement* rtcpIn = g.add("udpsrc");
    if (!rtpIn || !rtcpIn) return refuse(g.error);
    GstCaps* rtpInCaps = gst_caps_new_empty_simple(d.isSecure() ? "application/x-srtp" : "application/x-rtp");
    GstCaps* rtcpInCaps = gst_caps_new_empty_simple(d.isSecure() ? "application/x-srtcp" : "application/x-rtcp");
    g_object_set(rtpIn, "socket", m_Sockets->rtp(), "close-socket", FALSE, "caps", rtpInCaps, nullptr);
    g_object_set(rtcpIn, "socket", m_Sockets->rtcp(), "close-socket", FALSE, "caps", rtcpInCaps, nullptr);
    gst_caps_unref(rtpInCaps);
    gst_caps_unref(rtcpInCaps);
    if (d.isSecure()) {
        GstElement* decrypt = g.add("srtpdec");
        if (!decrypt) return refuse(g.error);
        g_signal_connect(decrypt, "request-key",
                         G_CALLBACK(+[](GstElement*, guint, gpointer data) -> GstCaps* {
                             return srtpKeyCaps(*static_cast<Graph*>(data)->description.receiveKey);
                         }),
                         &g);
        linked = linkPads(rtpIn, "src", decrypt, "rtp_sink") && linkPads(decrypt, "rtp_src", g.rtpbin, "recv_rtp_sink_0") &&
                 linkPads(rtcpIn, "src", decrypt, "rtcp_sink") && linkPads(decrypt, "rtcp_src", g.rtpbin, "recv_rtcp_sink_0");
        count(decrypt, "rtp_sink", m_Counters->srtpIn);
        count(decrypt, "rtp_src", m_Counters->srtpOut);
        count(decrypt, "rtp_src", m_Counters->received);
    } else {
        linked = linkPads(rtpIn, "src", g.rtpbin, "recv_rtp_sink_0") && linkPads(rtcpIn, "src", g.rtpbin, "recv_rtcp_sink_0");
        count(rtpIn, "src", m_Counters->received);
    }
    if (!linked) return refuse(QStringLiteral("the RTP session's receive side does not link"));

    g.funnel = g.add("funnel");
    g.playValve = g.add("valve");
    QString sinkError;
    GstElement* sink = m_Endpoints->createSink(&sinkError);
    if (!sink) return refuse(sinkError);
    gst_bin_add(GST_BIN(g.pipeline), sink);
    GstElement* probe = nullptr;
    if (cancelEcho) probe = g.add("webrtcechoprobe", probeName.constData());
    // The probe takes what plays at the canceller's own rate.
    linked = probe ? g.chain({g.funnel, g.playValve, g.add("audioconvert"), g.add("audioresample"),
                              g.addRawFormat(d.codec.clockRate), probe, g.add("audioconvert"),
                              g.add("audioresample"), sink})
                   : g.chain({g.funnel, g.playValve, g.add("audioconvert"), g.add("audioresample"), sink});
    if (!linked) return refuse(g.error);
    m_Counters->echoCanceller = echo && probe;

    GstBus* bus = gst_pipeline_get_bus(GST_PIPELINE(g.pipeline));
    m_Relay = std::make_unique<BusRelay>(
        bus, this, [this, generation = m_Generation](GstMessage* message) -> std::function<void()> {
            if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
                GError* problem = nullptr;
                gst_message_parse_error(message, &problem, nullptr);
                const QString text = QString::fromUtf8(problem ? problem->message : "unknown error");
                if (problem) g_error_free(problem);
                return [this, generation, text] {
                    if (generation == m_Generation) fail(text);
                };
            }
            const GstStructure* s = gst_message_get_structure(message);
            if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ELEMENT && s && gst_structure_has_name(s, "dtmf-event")) {
                gint number = -1;
                gboolean start = TRUE;
                gst_structure_get_int(s, "number", &number);
                if (gst_structure_has_field(s, "start")) gst_structure_get_boolean(s, "start", &start);
                if (number >= 0 && start)
                    return [this, generation, number] {
                        if (generation == m_Generation) emit dtmfReceived(number);
                    };
            }
            return {};
        });
    gst_object_unref(bus);
    m_Graph = std::move(graph);
    applyFlow();
    if (gst_element_set_state(m_Graph->pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        *error = QStringLiteral("the pipeline does not start (no usable audio device?)");
        teardown();
        return false;
    }
    return true;
}

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen

/*
 * Turns an agreed stream description into a running GStreamer pipeline and steers it. start(), a
 * change of endpoints and the loss of a device lead through rebuildAndReport() to build(), which
 * assembles the send branch, the transport, the play branch and the bus relay in a local Graph and
 * keeps it only when complete. Decoder branches are added later, from streaming threads, as rtpbin
 * announces pads. Hold, mute and directions live in members and are written to valves and volume
 * by applyFlow(), so they outlast a rebuild. Results of the bus relay carry a generation and are
 * ignored once it is no longer current.
 */
#include "platform/corlen/media_engine/audio/stream_pipeline.h"

#include <gst/gst.h>

#include "ovra/core/log.h"
#include "platform/corlen/media_engine/audio/bus_relay.h"
#include "platform/corlen/media_engine/audio/codec_catalogue.h"
#include "platform/corlen/media_engine/audio/conference_mix.h"
#include "platform/corlen/media_engine/audio/endpoints.h"
#include "platform/corlen/media_engine/audio/gst_runtime.h"
#include "platform/corlen/media_engine/audio/pipeline_graph.h"
#include "platform/corlen/media_engine/audio/rtp_sockets.h"
#include "platform/corlen/media_engine/audio/rtp_transport.h"
#include "platform/corlen/media_engine/audio/silence_fallback.h"

OVRA_LOG_SOURCE("corlen/media_engine/audio")

namespace Corlen {
namespace MediaEngine {
namespace Audio {
namespace {

// Does nothing when the element's class lacks the property, so the same call serves payloaders
// that differ in what they offer.
void setIfPresent(GstElement* element, const char* property, gint64 value) {
    if (!g_object_class_find_property(G_OBJECT_GET_CLASS(element), property)) return;
    // As text, which GStreamer converts to the integer type the element
    // declares, without reading GLib's declaration here.
    gst_util_set_object_arg(G_OBJECT(element), property, QByteArray::number(qlonglong(value)).constData());
}

// The payload number is the receiving one, because these caps describe packets that come from the
// peer. The caller owns the result.
GstCaps* rtpCaps(const AgreedFormat& format, const char* encodingName) {
    return gst_caps_new_simple("application/x-rtp", "media", G_TYPE_STRING, "audio", "clock-rate", G_TYPE_INT,
                               format.clockRate, "encoding-name", G_TYPE_STRING, encodingName, "payload", G_TYPE_INT,
                               format.receivePayloadType, nullptr);
}

bool linkPads(GstElement* from, const char* fromPad, GstElement* to, const char* toPad) {
    return gst_element_link_pads(from, fromPad, to, toPad);
}

// Whether the message comes from the element or from inside it (a device
// bin's own device). The element is only compared, never read.
bool comesFrom(GstMessage* message, GstElement* element) {
    GstObject* origin = GST_MESSAGE_SRC(message);
    GstObject* candidate = reinterpret_cast<GstObject*>(element);
    // A message without an origin matches neither device, so build()'s relay counts it as
    // Side::Network.
    return origin && element && (origin == candidate || gst_object_has_as_ancestor(origin, candidate));
}

}  // namespace

// The elements a running pipeline is steered through, and what the
// streaming threads read while it runs.
struct StreamPipeline::Graph : PipelineGraph {
    // Pads may still come on streaming threads until the pipeline stops.
    ~Graph() override { halt(); }

    GstElement* rtpbin = nullptr;
    GstElement* source = nullptr;
    GstElement* sink = nullptr;
    GstElement* sendValve = nullptr;
    GstElement* playValve = nullptr;
    GstElement* mute = nullptr;
    // Stays null when no telephone events are agreed or rtpdtmfsrc cannot be made; sent tones then
    // have no source.
    GstElement* dtmfSource = nullptr;
    GstElement* funnel = nullptr;
    // A copy of its own for the streaming threads: start() may overwrite m_Description on the
    // media thread while they read this one. Only the directions can differ then, and the
    // callbacks do not read those.
    StreamDescription description;

    // A capsfilter to 16-bit mono at rate.
    GstElement* addRawFormat(int rate) {
        return addCaps(gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "rate", G_TYPE_INT, rate,
                                           "channels", G_TYPE_INT, 1, nullptr));
    }

    void onPadAdded(GstPad* pad);
    bool decodeInto(GstPad* pad, const CodecEntry& codec);
};

// Runs when rtpbin adds a pad, and picks the branch by payload type: the codec goes to
// decodeInto(), telephone events to a depayloader, the rest to discard().
void StreamPipeline::Graph::onPadAdded(GstPad* pad) {
    const int payloadType = payloadTypeOf(pad);
    if (payloadType < 0) return;
    if (payloadType == description.codec.receivePayloadType) {
        const CodecEntry* codec = CodecCatalogue::find(description.codec.name, description.codec.clockRate);
        if (codec && decodeInto(pad, *codec)) return;
    } else if (description.telephoneEvent.isSet() && payloadType == description.telephoneEvent.receivePayloadType) {
        // The depayloader announces each event on the bus, where the tone
        // player takes it, as it takes the tones of INFO requests.
        GstElement* depay = gst_element_factory_make("rtpdtmfdepay", nullptr);
        GstElement* sink = gst_element_factory_make("fakesink", nullptr);
        if (depay && sink) {
            // With "async" off the pipeline does not wait for a first buffer here, which may never
            // come if the peer presses no key.
            g_object_set(sink, "sync", FALSE, "async", FALSE, nullptr);
            gst_bin_add_many(GST_BIN(pipeline), depay, sink, nullptr);
            gst_element_link(depay, sink);
            // Sink before depayloader, and the pad linked last: what is downstream must be ready
            // before packets arrive.
            gst_element_sync_state_with_parent(sink);
            gst_element_sync_state_with_parent(depay);
            GstPad* input = gst_element_get_static_pad(depay, "sink");
            gst_pad_link(pad, input);
            gst_object_unref(input);
            return;
        }
        // No bin has taken these yet, so whichever one was made is released by hand.
        if (depay) gst_object_unref(depay);
        if (sink) gst_object_unref(sink);
    }
    // Reached for an unknown payload type and also when the matching branch could not be made.
    discard(pad);
}

// Adds one depayloader and decoder for one arriving source and joins them to the shared play
// branch. On false the pad is still unlinked, so onPadAdded() can go on to discard it.
bool StreamPipeline::Graph::decodeInto(GstPad* pad, const CodecEntry& codec) {
    // Every source decodes the agreed codec to the same format, and what
    // leaves the funnel is converted for the speaker anyway.
    GstElement* depay = gst_element_factory_make(codec.depayloader, nullptr);
    GstElement* decoder = gst_element_factory_make(codec.decoder, nullptr);
    if (!depay || !decoder) {
        for (GstElement* e : {depay, decoder})
            if (e) gst_object_unref(e);
        return false;
    }
    gst_bin_add_many(GST_BIN(pipeline), depay, decoder, nullptr);
    // One funnel input per source. The funnel passes buffers on as they come and does not mix
    // them.
    GstPad* funnelInput = gst_element_request_pad_simple(funnel, "sink_%u");
    GstPad* output = gst_element_get_static_pad(decoder, "src");
    const bool linked = gst_element_link(depay, decoder) && gst_pad_link(output, funnelInput) == GST_PAD_LINK_OK;
    // These drop only our references; the elements keep their pads.
    gst_object_unref(output);
    gst_object_unref(funnelInput);
    // The new elements leave the null state before the pad is linked below; an element still in it
    // would refuse the first packets.
    for (GstElement* e : {decoder, depay}) gst_element_sync_state_with_parent(e);
    GstPad* input = gst_element_get_static_pad(depay, "sink");
    const bool fed = linked && gst_pad_link(pad, input) == GST_PAD_LINK_OK;
    gst_object_unref(input);
    return fed;
}

StreamPipeline::StreamPipeline(int id, std::shared_ptr<RtpSockets> sockets, std::shared_ptr<StreamCounters> counters,
                               std::shared_ptr<MixTap> tap)
    : PipelineLife("Audio", id),
      m_Sockets(std::move(sockets)),
      m_Counters(std::move(counters)),
      m_Tap(std::move(tap)),
      m_SentTones(this),
      m_HeardTones(this) {}

// Has to happen in this destructor: once the base class's runs, virtual calls no longer reach this
// releaseGraph() and the members it uses are gone.
StreamPipeline::~StreamPipeline() { teardown(); }

void StreamPipeline::start(const StreamDescription& description, std::shared_ptr<Endpoints> endpoints,
                           const PipelineOptions& options) {
    // Compared before m_Description is overwritten on the next line. If only sending goes from
    // true to false, applyFlow() is enough; if the remote RTP port goes from 4000 to 4002, the
    // pipeline is built again.
    const bool anew = !m_Graph || m_Description.needsNewPipeline(description);
    m_Description = description;
    useEndpoints(std::move(endpoints));
    // When the pipeline is kept, new options wait for the next build.
    m_Options = options;
    if (!anew) {
        applyFlow();
        return;
    }
    rebuildAndReport();
}

void StreamPipeline::setEndpoints(std::shared_ptr<Endpoints> endpoints) {
    // Without this, useEndpoints() would return early for the same endpoints and keep their lost
    // devices on silence. Dropping the fallback gives each device a new try.
    m_Devices.reset();
    useEndpoints(std::move(endpoints));
    m_HeardTones.stop();
    if (m_Graph) rebuildAndReport();
}

void StreamPipeline::useEndpoints(std::shared_ptr<Endpoints> endpoints) {
    if (m_Devices && endpoints == m_Endpoints) return;
    m_Endpoints = std::move(endpoints);
    // Null endpoints leave m_Devices null, which build() refuses.
    m_Devices = m_Endpoints ? std::make_shared<SilenceFallback>(m_Endpoints) : nullptr;
}

void StreamPipeline::rebuildAndReport() {
    if (!rebuild()) return;
    OVRA_INFO << "Audio stream " << m_Id << " started: " << m_Description.codec.name << "/"
              << m_Description.codec.clockRate << " to " << m_Description.remoteAddress.toString() << ":"
              << m_Description.remoteRtpPort << (m_Description.isSecure() ? " over SRTP" : "");
    emit started();
    // build() succeeded, so m_Devices is set. A device that stays lost is reported again after
    // each rebuild, after started().
    if (m_Devices->lostAny()) {
        OVRA_WARN << "Audio stream " << m_Id << " runs on silence: " << m_Devices->reason();
        emit deviceFailed(m_Devices->reason());
    }
}

// Each side can be replaced once. If the microphone fails, sourceLost() is still false, so silence
// takes its place and the speaker is kept; if that silence fails too, the stream fails. A network
// error has no replacement and fails at once.
void StreamPipeline::loseDevice(Side side, const QString& reason) {
    // Silence that fails is no device: nothing stands in for it.
    if (side == Side::Network || (side == Side::Source ? m_Devices->sourceLost() : m_Devices->sinkLost())) {
        fail(reason);
        return;
    }
    if (side == Side::Source)
        m_Devices->loseSource(reason);
    else
        m_Devices->loseSink(reason);
    // The tone player compares only the endpoints pointer, and m_Devices is still the same object.
    // Unless stopped, it would go on playing into the sink it made before the loss.
    m_HeardTones.stop();
    rebuildAndReport();
}

void StreamPipeline::stop() {
    teardown();
    // releaseGraph() only takes the source away from the sequence; a full stop also drops the
    // tones still queued.
    m_SentTones.clear();
    m_HeardTones.stop();
}

void StreamPipeline::setHeld(bool held) {
    m_Held = held;
    applyFlow();
}

void StreamPipeline::setMuted(bool muted) {
    m_Muted = muted;
    applyFlow();
}

void StreamPipeline::sendDtmf(int tone) { m_SentTones.enqueue(tone); }

void StreamPipeline::playTone(int tone) {
    if (m_Graph && m_Description.receiving && !m_Held) m_HeardTones.play(tone, m_Devices);
}

// Without a graph the flags simply wait in the members until build() calls this. Muting leaves the
// send valve open, so packets go on, whereas hold closes it behind the multiplexer and stops
// telephone events as well.
void StreamPipeline::applyFlow() {
    if (!m_Graph) return;
    const bool sending = m_Description.sending && !m_Held;
    const bool playing = m_Description.receiving && !m_Held;
    g_object_set(m_Graph->sendValve, "drop", !sending, nullptr);
    g_object_set(m_Graph->playValve, "drop", !playing, nullptr);
    g_object_set(m_Graph->mute, "mute", m_Muted, nullptr);
}

void StreamPipeline::releaseGraph() {
    // Before the graph goes: the sequence borrows its dtmfSource, and a tone timer may still fire
    // afterwards.
    m_SentTones.setSource(nullptr);
    m_Graph.reset();
    m_Counters->echoCanceller = false;
}

// Until the graph moves into m_Graph it is owned locally, so each refuse() after its creation also
// destroys the half-built pipeline. On false, error holds a text that is not empty.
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
    if (!m_Devices) return refuse(QStringLiteral("no microphone or speaker"));
    auto graph = std::make_unique<Graph>();
    Graph& g = *graph;
    // Set before the signals are connected, since their handlers read it.
    g.description = d;
    g.pipeline = gst_pipeline_new(QByteArray("audio-stream-" + QByteArray::number(m_Id)).constData());
    g.rtpbin = g.add("rtpbin");
    if (!g.rtpbin) return refuse(g.error);
    // With the default of 60 ms the buffer never holds more than that; older packets are dropped,
    // so a burst does not lengthen the delay for good.
    g_object_set(g.rtpbin, "latency", guint(m_Options.jitterBufferMs), "drop-on-latency", TRUE, nullptr);
    // Both handlers get the Graph's address. It stays valid when the unique_ptr moves into
    // m_Graph, because the object itself does not move.
    g_signal_connect(g.rtpbin, "request-pt-map",
                     G_CALLBACK(+[](GstElement*, guint, guint pt, gpointer data) -> GstCaps* {
                         const StreamDescription& d = static_cast<Graph*>(data)->description;
                         if (int(pt) == d.codec.receivePayloadType)
                             return rtpCaps(d.codec, d.codec.name.toUpper().constData());
                         if (d.telephoneEvent.isSet() && int(pt) == d.telephoneEvent.receivePayloadType)
                             return rtpCaps(d.telephoneEvent, "TELEPHONE-EVENT");
                         // A payload type outside the agreement gets no caps.
                         return nullptr;
                     }),
                     &g);
    g_signal_connect(g.rtpbin, "pad-added",
                     G_CALLBACK(+[](GstElement*, GstPad* pad, gpointer data) { static_cast<Graph*>(data)->onPadAdded(pad); }),
                     &g);

    // Send: microphone, encoder, payloader, events, valve, session, SRTP, UDP.
    QString endpointError;
    GstElement* source = m_Devices->createSource(&endpointError);
    if (!source) return refuse(endpointError);
    m_Devices->askForBuffersOf(source, d.ptimeMs);
    gst_bin_add(GST_BIN(g.pipeline), source);
    g.source = source;
    GstElement* caps = g.addRawFormat(d.codec.clockRate);
    GstElement* echo = nullptr;
    const bool cancelEcho = m_Options.echoCancellation && echoCancellationInstalled();
    // webrtcdsp looks up its probe by name across the whole process, so the stream's id keeps two
    // calls from sharing one.
    const QByteArray probeName = "echo-probe-" + QByteArray::number(m_Id);
    if (cancelEcho) {
        echo = g.add("webrtcdsp");
        if (echo) g_object_set(echo, "probe", probeName.constData(), nullptr);
    }
    g.mute = g.add("volume");
    GstElement* encoder = g.add(codec->encoder);
    GstElement* payloader = g.add(codec->payloader);
    if (!encoder || !payloader) return refuse(g.error);
    // A packet time of 30 ms, for instance, is not in this list, so the encoder keeps its own
    // frame length, as does one without the property.
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(encoder), "frame-size") && (d.ptimeMs == 10 || d.ptimeMs == 20 || d.ptimeMs == 40 || d.ptimeMs == 60))
        gst_util_set_object_arg(G_OBJECT(encoder), "frame-size", QByteArray::number(d.ptimeMs).constData());
    g_object_set(payloader, "pt", guint(d.codec.sendPayloadType), nullptr);
    // In nanoseconds: 20 ms becomes 20000000. Equal minimum and maximum ask for packets of exactly
    // that length.
    setIfPresent(payloader, "min-ptime", gint64(d.ptimeMs) * GST_MSECOND);
    setIfPresent(payloader, "max-ptime", gint64(d.ptimeMs) * GST_MSECOND);
    // Voice and events leave as one RTP stream; the priority pad lets an event displace the voice
    // while it lasts.
    GstElement* mux = g.add("rtpdtmfmux");
    g.sendValve = g.add("valve");
    // The conference's other voices join the user's after the echo
    // canceller and the mute, which are the user's own. From the
    // microphone's conversion on, everything is at the codec's rate.
    MixTap::tap(g.mute, m_Tap, true, d.codec.clockRate);
    std::vector<GstElement*> sent{source, g.add("audioconvert"), g.add("audioresample"), caps};
    if (echo) sent.push_back(echo);
    sent.insert(sent.end(), {g.mute, encoder, payloader});
    bool linked = g.chain(sent);
    linked = linked && mux && g.sendValve && linkPads(payloader, "src", mux, "sink_%u") && g.chain({mux, g.sendValve}) &&
             linkPads(g.sendValve, "src", g.rtpbin, "send_rtp_sink_0");
    if (linked && d.telephoneEvent.isSet()) {
        g.dtmfSource = g.add("rtpdtmfsrc");
        // A missing rtpdtmfsrc does not fail the build: the call runs on without sent tones.
        if (g.dtmfSource) {
            g_object_set(g.dtmfSource, "pt", guint(d.telephoneEvent.sendPayloadType), "clock-rate",
                         guint(d.telephoneEvent.clockRate), nullptr);
            linked = linkPads(g.dtmfSource, "src", mux, "priority_sink_%u");
        }
    }
    if (!linked) return refuse(g.error.isEmpty() ? QStringLiteral("the send branch does not link") : g.error);
    QString transportError;
    // Follows the linking of the send branch, because rtpbin makes session 0's send output only
    // once send_rtp_sink_0 has been requested.
    if (!linkRtpTransport(g.pipeline, g.rtpbin, *m_Sockets, g.description, *m_Counters, &transportError))
        return refuse(transportError);

    // Has no inputs yet; decodeInto() requests one for each source that arrives.
    g.funnel = g.add("funnel");
    g.playValve = g.add("valve");
    QString sinkError;
    GstElement* sink = m_Devices->createSink(&sinkError);
    if (!sink) return refuse(sinkError);
    gst_bin_add(GST_BIN(g.pipeline), sink);
    g.sink = sink;
    GstElement* probe = nullptr;
    if (cancelEcho) probe = g.add("webrtcechoprobe", probeName.constData());
    // The decoders give the codec's rate; the mix and the echo probe take
    // it as it is.
    GstElement* playedMix = g.addRawFormat(d.codec.clockRate);
    MixTap::tap(playedMix, m_Tap, false, d.codec.clockRate);
    // The probe comes after the valve and the conference mix, so the canceller's reference is what
    // the speaker really plays.
    std::vector<GstElement*> played{g.funnel, g.playValve, playedMix};
    if (probe) played.push_back(probe);
    played.insert(played.end(), {g.add("audioconvert"), g.add("audioresample"), sink});
    linked = g.chain(played);
    if (!linked) return refuse(g.error);
    // Cancelling takes both halves, the canceller in the send branch and the probe in the play
    // branch.
    m_Counters->echoCanceller = echo && probe;

    // This lambda only reads the message. The function it returns acts on the stream, and checks
    // the generation first, so a late error from an earlier pipeline cannot cost the current one
    // its device.
    relayBus(g.pipeline, [this, generation = generation(), source, sink](GstMessage* message) -> std::function<void()> {
        const QString error = errorOf(message);
        if (!error.isEmpty()) {
            const Side side = comesFrom(message, source) ? Side::Source
                              : comesFrom(message, sink) ? Side::Sink
                                                         : Side::Network;
            return [this, generation, error, side] {
                if (isCurrent(generation)) loseDevice(side, error);
            };
        }
        const GstStructure* s = gst_message_get_structure(message);
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ELEMENT && s && gst_structure_has_name(s, "dtmf-event")) {
            // A structure without "start" counts as a beginning. The end of an event is ignored,
            // as the tone player gives each tone a fixed length.
            gint number = -1;
            gboolean start = TRUE;
            gst_structure_get_int(s, "number", &number);
            if (gst_structure_has_field(s, "start")) gst_structure_get_boolean(s, "start", &start);
            if (number >= 0 && start)
                return [this, generation, number] {
                    if (!isCurrent(generation)) return;
                    // playTone() stays silent while held or not receiving; the signal is emitted
                    // either way.
                    playTone(number);
                    emit dtmfReceived(number);
                };
        }
        return {};
    });
    m_Graph = std::move(graph);
    m_SentTones.setSource(m_Graph->dtmfSource);
    // Before PLAYING, so that a stream built while held lets no first packets through.
    applyFlow();
    // Catches only a refusal given at once; later device errors come through the bus relay.
    if (gst_element_set_state(m_Graph->pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        const QString refused = QStringLiteral("the pipeline does not start (no usable audio device?)");
        teardown();
        // This check ends the recursion. A first refusal marks both devices lost and builds once
        // more on silence; a second one finds both lost and returns false.
        if (m_Devices->lostBoth()) {
            *error = refused;
            return false;
        }
        // Which device refused is not said here: silence for both.
        m_Devices->loseSource(refused);
        m_Devices->loseSink(refused);
        return build(error);
    }
    return true;
}

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen

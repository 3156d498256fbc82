#include "platform/corlen/media_engine/audio/rtp_transport.h"

#include <gst/gst.h>

#include "platform/corlen/media_engine/audio/rtp_sockets.h"
#include "platform/corlen/media_engine/audio/source_gate.h"
#include "platform/corlen/media_engine/audio/stream_description.h"

namespace Corlen {
namespace MediaEngine {
namespace Audio {
namespace {

const char kSrtpCipher[] = "aes-128-icm";

const char* authOf(SrtpSuite suite) {
    return suite == SrtpSuite::AesCm128HmacSha1_32 ? "hmac-sha1-32" : "hmac-sha1-80";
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

GstPadProbeReturn countBuffers(GstPad*, GstPadProbeInfo* info, gpointer counter) {
    qint64 n = 1;
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER_LIST)
        n = gst_buffer_list_length(GST_PAD_PROBE_INFO_BUFFER_LIST(info));
    static_cast<std::atomic<qint64>*>(counter)->fetch_add(n);
    return GST_PAD_PROBE_OK;
}

GstPadProbeReturn decryptIn(GstPad*, GstPadProbeInfo*, gpointer refusals) {
    static_cast<DecryptRefusals*>(refusals)->packetIn();
    return GST_PAD_PROBE_OK;
}

GstPadProbeReturn decryptOut(GstPad*, GstPadProbeInfo*, gpointer refusals) {
    static_cast<DecryptRefusals*>(refusals)->packetOut();
    return GST_PAD_PROBE_OK;
}

void addProbe(GstElement* element, const char* padName, GstPadProbeCallback probe, gpointer data) {
    GstPad* pad = gst_element_get_static_pad(element, padName);
    if (!pad) return;
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, probe, data, nullptr);
    gst_object_unref(pad);
}

// A source quiet this long makes room for a new one.
constexpr qint64 kSourceQuietMs = 2000;

GstPadProbeReturn gateSources(GstPad*, GstPadProbeInfo* info, gpointer gate) {
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    GstMapInfo map;
    if (!buffer || !gst_buffer_map(buffer, &map, GST_MAP_READ)) return GST_PAD_PROBE_OK;
    const bool admitted = static_cast<SourceGate*>(gate)->admitPacket(
        map.data, map.size, static_cast<qint64>(g_get_monotonic_time() / 1000));
    gst_buffer_unmap(buffer, &map);
    return admitted ? GST_PAD_PROBE_OK : GST_PAD_PROBE_DROP;
}

bool linkPads(GstElement* from, const char* fromPad, GstElement* to, const char* toPad) {
    return gst_element_link_pads(from, fromPad, to, toPad);
}

GstElement* added(GstElement* pipeline, const char* factory, QString* error) {
    GstElement* element = gst_element_factory_make(factory, nullptr);
    if (!element) {
        *error = QStringLiteral("GStreamer's %1 is missing").arg(QLatin1String(factory));
        return nullptr;
    }
    gst_bin_add(GST_BIN(pipeline), element);
    return element;
}

}  // namespace

void countBuffersOn(GstElement* element, const char* padName, std::atomic<qint64>& counter) {
    GstPad* pad = gst_element_get_static_pad(element, padName);
    if (!pad) return;
    gst_pad_add_probe(pad, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST), countBuffers,
                      &counter, nullptr);
    gst_object_unref(pad);
}

bool linkRtpTransport(GstElement* pipeline, GstElement* rtpbin, const RtpSockets& sockets,
                      const StreamDescription& d, StreamCounters& counters, QString* error) {
    // A peer sends from one source or two; a flood of new ones would each
    // get session state, a jitter buffer and a branch of their own. Sources
    // that fall silent go, so a peer that starts a new one is still heard.
    g_object_set(rtpbin, "max-streams", guint(kMaxReceivedSources), "autoremove", TRUE, nullptr);
    GstElement* rtpOut = added(pipeline, "udpsink", error);
    GstElement* rtcpOut = added(pipeline, "udpsink", error);
    if (!rtpOut || !rtcpOut) return false;
    const QByteArray host = d.remoteAddress.toString().toLatin1();
    g_object_set(rtpOut, "socket", sockets.rtp(), "close-socket", FALSE, "host", host.constData(), "port",
                 gint(d.remoteRtpPort), "sync", FALSE, "async", FALSE, nullptr);
    g_object_set(rtcpOut, "socket", sockets.rtcp(), "close-socket", FALSE, "host", host.constData(), "port",
                 gint(d.remoteRtcpPort), "sync", FALSE, "async", FALSE, nullptr);
    countBuffersOn(rtpOut, "sink", counters.sent);
    bool linked;
    if (d.isSecure()) {
        GstElement* encrypt = added(pipeline, "srtpenc", error);
        if (!encrypt) return false;
        GstBuffer* key = keyBuffer(*d.sendKey);
        gst_util_set_object_arg(G_OBJECT(encrypt), "rtp-cipher", kSrtpCipher);
        gst_util_set_object_arg(G_OBJECT(encrypt), "rtcp-cipher", kSrtpCipher);
        gst_util_set_object_arg(G_OBJECT(encrypt), "rtp-auth", authOf(d.sendKey->suite));
        gst_util_set_object_arg(G_OBJECT(encrypt), "rtcp-auth", "hmac-sha1-80");
        g_object_set(encrypt, "key", key, nullptr);
        gst_buffer_unref(key);
        linked = linkPads(rtpbin, "send_rtp_src_0", encrypt, "rtp_sink_0") &&
                 linkPads(encrypt, "rtp_src_0", rtpOut, "sink") &&
                 linkPads(rtpbin, "send_rtcp_src_0", encrypt, "rtcp_sink_0") &&
                 linkPads(encrypt, "rtcp_src_0", rtcpOut, "sink");
    } else {
        linked = linkPads(rtpbin, "send_rtp_src_0", rtpOut, "sink") &&
                 linkPads(rtpbin, "send_rtcp_src_0", rtcpOut, "sink");
    }
    if (!linked) {
        *error = QStringLiteral("the RTP session's send side does not link");
        return false;
    }

    GstElement* rtpIn = added(pipeline, "udpsrc", error);
    GstElement* rtcpIn = added(pipeline, "udpsrc", error);
    if (!rtpIn || !rtcpIn) return false;
    GstCaps* rtpInCaps = gst_caps_new_empty_simple(d.isSecure() ? "application/x-srtp" : "application/x-rtp");
    GstCaps* rtcpInCaps = gst_caps_new_empty_simple(d.isSecure() ? "application/x-srtcp" : "application/x-rtcp");
    // Nothing downstream reads a packet's sender, and its address object
    // would be made for every packet.
    g_object_set(rtpIn, "socket", sockets.rtp(), "close-socket", FALSE, "caps", rtpInCaps,
                 "retrieve-sender-address", FALSE, nullptr);
    g_object_set(rtcpIn, "socket", sockets.rtcp(), "close-socket", FALSE, "caps", rtcpInCaps,
                 "retrieve-sender-address", FALSE, nullptr);
    gst_caps_unref(rtpInCaps);
    gst_caps_unref(rtcpInCaps);
    // Before the decrypter too: SRTP keeps a context per source.
    if (GstPad* in = gst_element_get_static_pad(rtpIn, "src")) {
        gst_pad_add_probe(in, GST_PAD_PROBE_TYPE_BUFFER, gateSources, new SourceGate(kMaxReceivedSources, kSourceQuietMs),
                          [](gpointer gate) { delete static_cast<SourceGate*>(gate); });
        gst_object_unref(in);
    }
    if (d.isSecure()) {
        GstElement* decrypt = added(pipeline, "srtpdec", error);
        if (!decrypt) return false;
        g_signal_connect(decrypt, "request-key",
                         G_CALLBACK(+[](GstElement*, guint, gpointer data) -> GstCaps* {
                             return srtpKeyCaps(*static_cast<const StreamDescription*>(data)->receiveKey);
                         }),
                         const_cast<StreamDescription*>(&d));
        linked = linkPads(rtpIn, "src", decrypt, "rtp_sink") && linkPads(decrypt, "rtp_src", rtpbin, "recv_rtp_sink_0") &&
                 linkPads(rtcpIn, "src", decrypt, "rtcp_sink") && linkPads(decrypt, "rtcp_src", rtpbin, "recv_rtcp_sink_0");
        addProbe(decrypt, "rtp_sink", decryptIn, &counters.srtpRefused);
        addProbe(decrypt, "rtp_src", decryptOut, &counters.srtpRefused);
        countBuffersOn(decrypt, "rtp_src", counters.received);
    } else {
        linked = linkPads(rtpIn, "src", rtpbin, "recv_rtp_sink_0") && linkPads(rtcpIn, "src", rtpbin, "recv_rtcp_sink_0");
        countBuffersOn(rtpIn, "src", counters.received);
    }
    if (!linked) *error = QStringLiteral("the RTP session's receive side does not link");
    return linked;
}

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen

// The media engine's call video beside a plain GStreamer pipeline of the
// same codec: CPU per frame for VP8 and H.264 at 640x480 and 1280x720, 30
// frames a second from a moving test pattern.
// - ours: one stream sends to another on loopback (RTP, jitter buffer,
//   decoder, the picture handed to the receiver's thread), the sender's
//   preview shown too; the frames counted are those decoded;
// - plain: source, the same encoder settings, payloader, depayloader,
//   decoder and conversion to the same picture format in one pipeline,
//   frames counted at its end.
// Both run in this process one after the other; its CPU time over the
// run, per frame. The ratio is ours over plain.
// Then memory under a flood: a receiving VP8 stream (ours) and a plain
// udpsrc, jitter buffer, depayloader and decoder (plain) each take rounds
// of hostile packets (runts, giants, wrong payload types, a new source
// every 256) while a real sender keeps sending; the resident memory's rise
// from the end of the first round to the end of the last is printed, with
// the packets of those rounds. A bounded receiver rises by about nothing.
// The argument "flood" runs this part alone.
#include <QCoreApplication>
#include <QHostAddress>
#include <QUdpSocket>

#include <gst/gst.h>
#include <time.h>

#include <atomic>
#include <cstdio>
#include <memory>

#include "bench/support/resident_memory.h"
#include "platform/corlen/media_engine/video/camera_source.h"
#include "platform/corlen/media_engine/video/video_engine.h"
#include "platform/corlen/media_engine/video/video_stream.h"
#include "tests/support/event_loop_runner.h"

#if defined(__SANITIZE_ADDRESS__)
// The freed-memory quarantine fills with decoded pictures and would count as
// a rise under the flood; a small one is full before the first round ends.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }
#endif

namespace {

using namespace Corlen::MediaEngine;
using namespace Corlen::MediaEngine::Video;
using BenchSupport::residentMiB;
using TestSupport::spinFor;

constexpr int kSeconds = 5;

double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

struct NoCamera : CameraSource {
    GstElement* createSource(QString* error) override {
        *error = QStringLiteral("none");
        return nullptr;
    }
};

struct Run {
    double cpuMsPerFrame = 0;
    qint64 frames = 0;
};

VideoDescription towards(const VideoStream& to, const char* codec, int payloadType) {
    VideoDescription d;
    d.codec = Audio::AgreedFormat{codec, 90000, 1, payloadType, payloadType};
    d.remoteAddress = QHostAddress::LocalHost;
    d.remoteRtpPort = to.localRtpPort();
    d.remoteRtcpPort = static_cast<quint16>(to.localRtpPort() + 1);
    d.keyFrameRequests = true;
    return d;
}

Run ours(const char* codec, int payloadType, const QSize& size) {
    VideoEngine sending;
    VideoEngine receiving;
    sending.setCameraSource(std::make_shared<TestPatternCamera>("ball"));
    receiving.setCameraSource(std::make_shared<NoCamera>());
    const VideoLimits limits{size, 30, size.width() >= 1280 ? 2048 : 1024};
    sending.setLimits(limits);
    receiving.setLimits(limits);
    VideoStream a(sending, QHostAddress::LocalHost);
    VideoStream b(receiving, QHostAddress::LocalHost);
    a.start(towards(b, codec, payloadType));
    b.start(towards(a, codec, payloadType));
    spinFor(1500);
    const qint64 before = b.statistics().framesDecoded;
    const double cpu = cpuSeconds();
    spinFor(kSeconds * 1000);
    Run run;
    run.frames = b.statistics().framesDecoded - before;
    if (run.frames > 0) run.cpuMsPerFrame = (cpuSeconds() - cpu) * 1000 / double(run.frames);
    return run;
}

GstPadProbeReturn countFrame(GstPad*, GstPadProbeInfo*, gpointer counter) {
    static_cast<std::atomic<qint64>*>(counter)->fetch_add(1);
    return GST_PAD_PROBE_OK;
}

Run plain(const char* codec, const QSize& size) {
    const bool vp8 = QByteArray(codec) == "VP8";
    const int kilobits = size.width() >= 1280 ? 2048 : 1024;
    const QByteArray encode =
        vp8 ? QByteArray("vp8enc deadline=1 cpu-used=8 end-usage=cbr lag-in-frames=0 error-resilient=default "
                         "keyframe-max-dist=60 threads=2 target-bitrate=") +
                  QByteArray::number(kilobits * 1000) + " ! rtpvp8pay mtu=1200 ! rtpvp8depay ! vp8dec"
            : QByteArray("x264enc tune=zerolatency speed-preset=ultrafast key-int-max=60 bitrate=") +
                  QByteArray::number(kilobits) + " ! rtph264pay mtu=1200 config-interval=-1 ! rtph264depay ! " +
                  (gst_element_factory_find("avdec_h264") ? "avdec_h264" : "openh264dec");
    const QByteArray description =
        QByteArray("videotestsrc is-live=true pattern=ball ! videoconvert ! videoscale ! videorate ! "
                   "video/x-raw,format=I420,width=") +
        QByteArray::number(size.width()) + ",height=" + QByteArray::number(size.height()) +
        ",framerate=30/1 ! " + encode + " ! videoconvert ! video/x-raw,format=BGRx ! fakesink name=end sync=false";
    GError* problem = nullptr;
    GstElement* pipeline = gst_parse_launch(description.constData(), &problem);
    if (!pipeline) {
        std::fprintf(stderr, "plain pipeline: %s\n", problem ? problem->message : "?");
        return Run();
    }
    std::atomic<qint64> frames{0};
    GstElement* end = gst_bin_get_by_name(GST_BIN(pipeline), "end");
    GstPad* pad = gst_element_get_static_pad(end, "sink");
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, countFrame, &frames, nullptr);
    gst_object_unref(pad);
    gst_object_unref(end);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    spinFor(1500);
    const qint64 before = frames;
    const double cpu = cpuSeconds();
    spinFor(kSeconds * 1000);
    Run run;
    run.frames = frames - before;
    if (run.frames > 0) run.cpuMsPerFrame = (cpuSeconds() - cpu) * 1000 / double(run.frames);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return run;
}

constexpr int kFloodRounds = 6;
constexpr int kPacketsPerRound = 20000;

struct Flood {
    double growthMiB = 0;
    qint64 packets = 0;
};

// Rounds of hostile packets at the port; the resident memory's rise after
// the first round.
Flood flood(quint16 port) {
    QUdpSocket attacker;
    Flood result;
    double afterFirst = 0;
    for (int round = 0; round < kFloodRounds; ++round) {
        for (int i = 0; i < kPacketsPerRound; ++i) {
            QByteArray packet(i % 7 == 0 ? 1 : (i % 5 == 0 ? 1400 : 12 + i % 300), char(i));
            if (packet.size() >= 12) {
                packet[0] = char(0x80);
                packet[1] = char(i % 2 ? 96 : 0x7f & (i * 13));
                packet[8] = char((round * kPacketsPerRound + i) >> 8);
            }
            attacker.writeDatagram(packet, QHostAddress::LocalHost, port);
            if (i % 500 == 0) spinFor(1);
        }
        spinFor(300);
        if (round == 0)
            afterFirst = residentMiB();
        else
            result.packets += kPacketsPerRound;
    }
    result.growthMiB = residentMiB() - afterFirst;
    return result;
}

Flood oursFlooded() {
    VideoEngine sending;
    VideoEngine receiving;
    sending.setCameraSource(std::make_shared<TestPatternCamera>("ball"));
    receiving.setCameraSource(std::make_shared<NoCamera>());
    VideoStream a(sending, QHostAddress::LocalHost);
    VideoStream b(receiving, QHostAddress::LocalHost);
    a.start(towards(b, "VP8", 96));
    b.start(towards(a, "VP8", 96));
    spinFor(1500);
    return flood(b.localRtpPort());
}

Flood plainFlooded() {
    GError* problem = nullptr;
    GstElement* receiver = gst_parse_launch(
        "udpsrc name=in address=127.0.0.1 port=0 caps=\"application/x-rtp,media=video,clock-rate=90000,"
        "encoding-name=VP8,payload=96\" ! rtpjitterbuffer latency=100 ! rtpvp8depay ! vp8dec ! fakesink sync=false",
        &problem);
    if (!receiver) {
        std::fprintf(stderr, "plain receiver: %s\n", problem ? problem->message : "?");
        return Flood();
    }
    gst_element_set_state(receiver, GST_STATE_PLAYING);
    gst_element_get_state(receiver, nullptr, nullptr, GST_SECOND);
    GstElement* in = gst_bin_get_by_name(GST_BIN(receiver), "in");
    int port = 0;
    g_object_get(in, "port", &port, nullptr);
    gst_object_unref(in);
    const QByteArray sender = "videotestsrc is-live=true pattern=ball ! video/x-raw,width=320,height=240,framerate=15/1 ! "
                              "vp8enc deadline=1 cpu-used=8 ! rtpvp8pay pt=96 ! udpsink host=127.0.0.1 port=" +
                              QByteArray::number(port);
    GstElement* sending = gst_parse_launch(sender.constData(), &problem);
    if (sending) gst_element_set_state(sending, GST_STATE_PLAYING);
    spinFor(1500);
    const Flood result = flood(static_cast<quint16>(port));
    if (sending) {
        gst_element_set_state(sending, GST_STATE_NULL);
        gst_object_unref(sending);
    }
    gst_element_set_state(receiver, GST_STATE_NULL);
    gst_object_unref(receiver);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString why;
    if (!VideoEngine::isAvailable(&why)) {
        std::fprintf(stderr, "no video: %s\n", qPrintable(why));
        return 1;
    }
    struct Case {
        const char* codec;
        int payloadType;
        QSize size;
    };
    const Case cases[] = {{"VP8", 96, QSize(640, 480)}, {"VP8", 96, QSize(1280, 720)},
                          {"H264", 97, QSize(640, 480)}, {"H264", 97, QSize(1280, 720)}};
    // "flood" alone: only the memory under a flood.
    const bool cpu = !(argc > 1 && QByteArray(argv[1]) == "flood");
    if (cpu) std::printf("%-5s %-10s %16s %16s %8s\n", "codec", "size", "ours ms/frame", "plain ms/frame", "ratio");
    for (const Case& c : cases) {
        if (!cpu) break;
        const Run mine = ours(c.codec, c.payloadType, c.size);
        const Run theirs = plain(c.codec, c.size);
        const QByteArray size = QByteArray::number(c.size.width()) + "x" + QByteArray::number(c.size.height());
        std::printf("%-5s %-10s %9.2f (%4lld) %9.2f (%4lld) %8.2f\n", c.codec, size.constData(), mine.cpuMsPerFrame,
                    static_cast<long long>(mine.frames), theirs.cpuMsPerFrame, static_cast<long long>(theirs.frames),
                    theirs.cpuMsPerFrame > 0 ? mine.cpuMsPerFrame / theirs.cpuMsPerFrame : 0.0);
    }
    const Flood mine = oursFlooded();
    const Flood theirs = plainFlooded();
    std::printf("\nflood (VP8 receiver)   ours: %+.1f MiB over %lld packets   plain: %+.1f MiB over %lld packets\n",
                mine.growthMiB, static_cast<long long>(mine.packets), theirs.growthMiB,
                static_cast<long long>(theirs.packets));
    return 0;
}

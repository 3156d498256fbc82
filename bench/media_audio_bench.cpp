// The media engine's call audio beside baresip 1.0 on loopback, PCMU with
// the engine's 60 ms jitter buffer:
// - mouth-to-ear latency: from the moment a silent microphone sounds a
//   tone to the moment the far speaker first hears it, ours one way
//   (stream to stream), and ours through baresip and back (baresip's
//   audio bridge sends what it hears back into the call), whose excess
//   over ours one way is baresip's own ear-to-mouth path;
// - CPU per call: 1 and 8 calls from our stack to baresip, each encoded
//   and decoded at both ends for a few seconds; our process's CPU and
//   baresip's, per call.
// The calls are set up through the interop driver's stack, straight to
// baresip (no registrar), and the streams start from the descriptions
// they agreed.
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QHostAddress>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/sipp_figures.h"
#include "ovra/sip/sessions/call/ss_call.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "platform/corlen/media_engine/audio/audio_engine.h"
#include "platform/corlen/media_engine/audio/audio_stream.h"
#include "platform/corlen/media_engine/audio/sdp_agreement.h"
#include "tests/support/tone_endpoints.h"
#include "tests/interop/driver/call_role.h"
#include "tests/interop/driver/driver.h"
#include "tests/interop/support/peers.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/events_environment.h"
#include "tests/support/port_block.h"

namespace {

using namespace Corlen::MediaEngine::Audio;
using Clock = RecordedAudio::Clock;
using TestSupport::spinFor;
using TestSupport::spinUntil;

constexpr int kTrials = 10;
constexpr int kLoud = 3000;  // of 32767: the tone, not codec noise
constexpr int kCpuSeconds = 15;  // the peer's CPU comes in 10 ms ticks
// baresip's RTP, beyond the port blocks.
constexpr int kRtpFirst = 46000;
constexpr int kRtpLast = 46199;

struct Figure {
    double median = 0;
    double best = 0;
};

Figure figureOf(std::vector<double> values) {
    if (values.empty()) return Figure();
    std::sort(values.begin(), values.end());
    return Figure{values[values.size() / 2], values.front()};
}

// Our end of a call: its tone (silent until sounded), its recorder, its
// stream.
struct End {
    explicit End(double tone) : endpoints(std::make_shared<ToneEndpoints>(tone, true)) {
        engine.setEchoCancellation(false);
        engine.setEndpoints(endpoints);
        stream = std::make_unique<AudioStream>(engine, QHostAddress::LocalHost);
    }
    std::shared_ptr<ToneEndpoints> endpoints;
    AudioEngine engine;
    std::unique_ptr<AudioStream> stream;
};

// Milliseconds from each sounding of mouth until ear hears it.
std::vector<double> latencies(ToneEndpoints& mouth, const RecordedAudio& ear) {
    std::vector<double> ms;
    for (int trial = 0; trial < kTrials; ++trial) {
        mouth.silenceTone();
        spinFor(500);
        const Clock::time_point sounded = mouth.startTone();
        Clock::time_point heard;
        if (spinUntil([&] { return (heard = ear.firstLoudAfter(sounded, kLoud)) != Clock::time_point(); }, 3000))
            ms.push_back(std::chrono::duration<double, std::milli>(heard - sounded).count());
    }
    return ms;
}

StreamDescription pcmuTowards(quint16 port) {
    StreamDescription d;
    d.codec = AgreedFormat{"PCMU", 8000, 1, 0, 0};
    d.remoteAddress = QHostAddress::LocalHost;
    d.remoteRtpPort = port;
    d.remoteRtcpPort = static_cast<quint16>(port + 1);
    return d;
}

Figure oursOneWay() {
    End a(1000), b(440);
    a.stream->start(pcmuTowards(b.stream->localRtpPort()));
    b.stream->start(pcmuTowards(a.stream->localRtpPort()));
    spinFor(1000);
    return figureOf(latencies(*a.endpoints, *b.endpoints->recording()));
}

// baresip answering by itself on the block, its processes in one group.
struct Baresip {
    Baresip(const TestSupport::PortBlock& ports, bool reflect) : ua(reflect ? "baresip-reflect" : "baresip-calls") {
        port = ports.port(8);
        std::vector<std::string> arguments{Interop::interopSourceDir() + "/peers/baresip_console.py"};
        if (reflect) arguments.push_back("--reflect");
        arguments.insert(arguments.end(), {ua.folder().toStdString() + "/ua", std::to_string(port), "bob",
                                           std::to_string(kRtpFirst), std::to_string(kRtpLast)});
        if (!Interop::startProgram(ua, "python3", arguments, "python3", true) || !ua.waitForLog("ready", 30000)) {
            std::fprintf(stderr, "baresip did not start: %s\n", qPrintable(ua.report()));
            return;
        }
        const QString log = ua.log();
        const int at = log.indexOf("pid=");
        group = at < 0 ? 0 : log.mid(at + 4).section('\n', 0, 0).trimmed().toInt();
    }
    ~Baresip() { ua.stop(); }
    TestSupport::PeerProcess ua;
    unsigned short port = 0;
    int group = 0;
};

// Our stack calling baresip: calls of our ends, each started from what its
// descriptions agreed.
class Calls {
public:
    Calls(const TestSupport::PortBlock& ports, const Baresip& peer) : m_Peer(peer) {
        Interop::Description d;
        d.t1 = 500;
        d.t2 = 4000;
        d.t4 = 5000;
        d.password = "audio-benchmark";
        d.firstPort = ports.first();
        d.serverPort = peer.port;
        m_Driver.setRecording(false);
        m_Started = m_Driver.start(d);
    }
    ~Calls() {
        for (const auto& call : m_Calls)
            if (call->m_CallState != Ovra::Sip::Dialogs::CallState::sClosed) call->Close(false);
        spinFor(500);
        m_Ends.clear();
        m_Role.reset();
        m_Driver.stop();
    }
    bool add(double tone) {
        if (!m_Started) return false;
        auto end = std::make_unique<End>(tone);
        m_Driver.properties().setAudioPort(end->stream->localRtpPort());
        const auto call = m_Role->open("sip:bob@127.0.0.1:" + std::to_string(m_Peer.port), Ovra::Call::Audio);
        if (call.isNull() ||
            !spinUntil([&] { return call->m_CallState == Ovra::Sip::Dialogs::CallState::sActive; }, 10000))
            return false;
        QString error;
        const auto agreed =
            agreedAudio(call->m_MediaSession->m_OurAppliedSdp, call->m_MediaSession->m_TheirAppliedSdp, &error);
        if (!agreed) {
            std::fprintf(stderr, "no audio agreed: %s\n", qPrintable(error));
            return false;
        }
        end->stream->start(*agreed);
        m_Calls.push_back(call);
        m_Ends.push_back(std::move(end));
        return true;
    }
    End& end(size_t i) { return *m_Ends.at(i); }

private:
    const Baresip& m_Peer;
    Interop::Driver m_Driver;
    std::unique_ptr<Interop::CallRole> m_Role{new Interop::CallRole(m_Driver, nullptr)};
    std::vector<Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::Dialogs::CallPtr>> m_Calls;
    std::vector<std::unique_ptr<End>> m_Ends;
    bool m_Started = false;
};

Figure throughBaresip(const TestSupport::PortBlock& ports) {
    Baresip peer(ports, true);
    if (!peer.group) return Figure();
    Calls calls(ports, peer);
    if (!calls.add(1000)) {
        std::fprintf(stderr, "no call to baresip: %s\n", qPrintable(peer.ua.report()));
        return Figure();
    }
    spinFor(1500);
    End& ours = calls.end(0);
    return figureOf(latencies(*ours.endpoints, *ours.endpoints->recording()));
}

// Runs the event loop for ms without the test loop's few-millisecond
// wake-ups, so the CPU counted is the calls' own.
void waitQuietly(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Cpu {
    double ours = 0;     // % of one core per call
    double baresip = 0;
};

Cpu cpuPerCall(const TestSupport::PortBlock& ports, int count) {
    Cpu cpu;
    Baresip peer(ports, false);
    if (!peer.group) return cpu;
    Calls calls(ports, peer);
    for (int i = 0; i < count; ++i) {
        if (!calls.add(440)) {
            std::fprintf(stderr, "call %d to baresip not set up\n", i + 1);
            return cpu;
        }
        calls.end(static_cast<size_t>(i)).endpoints->startTone();
    }
    spinFor(1000);
    const double oursBefore = BenchSupport::cpuSecondsOfSelf();
    const double theirsBefore = BenchSupport::cpuSecondsOfGroup(peer.group);
    waitQuietly(kCpuSeconds * 1000);
    cpu.ours = 100 * (BenchSupport::cpuSecondsOfSelf() - oursBefore) / kCpuSeconds / count;
    cpu.baresip = 100 * (BenchSupport::cpuSecondsOfGroup(peer.group) - theirsBefore) / kCpuSeconds / count;
    return cpu;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("PONDREL_INTEROP_DIR", OVRA_BENCH_INTEROP_DIR, 0);
    QCoreApplication app(argc, argv);
    Ovra::Test::EventsEnvironment events;
    QTemporaryDir work;
    TestSupport::PortBlock ports;
    if (!work.isValid() || !QDir::setCurrent(work.path()) || ports.first() == 0 || !AudioEngine::isAvailable()) {
        std::fprintf(stderr, "no working folder, port block or GStreamer\n");
        return 1;
    }
    const Figure oneWay = oursOneWay();
    const Figure roundTrip = throughBaresip(ports);
    std::printf("mouth-to-ear latency on loopback, PCMU, 60 ms jitter buffer, %d trials: median (best) ms\n", kTrials);
    std::printf("  %-34s %8.1f (%6.1f)\n", "ours, one way", oneWay.median, oneWay.best);
    std::printf("  %-34s %8.1f (%6.1f)\n", "ours -> baresip -> ours", roundTrip.median, roundTrip.best);
    const double baresipPath = roundTrip.median - oneWay.median;
    std::printf("  %-34s %8.1f\n", "baresip's ear-to-mouth (difference)", baresipPath);
    if (baresipPath > 0 && oneWay.median > 0)
        std::printf("  ours/baresip latency ratio: %.2f (below 1: ours is quicker)\n", oneWay.median / baresipPath);

    std::printf("\nCPU per call, %% of one core over %d s (each call encoded and decoded at both ends)\n",
                kCpuSeconds);
    std::printf("  %-6s %10s %10s %14s\n", "calls", "ours", "baresip", "ours/baresip");
    for (int count : {1, 8}) {
        const Cpu cpu = cpuPerCall(ports, count);
        std::printf("  %-6d %10.2f %10.2f %14.2f\n", count, cpu.ours, cpu.baresip,
                    cpu.baresip > 0 ? cpu.ours / cpu.baresip : 0.0);
    }
    return oneWay.median > 0 && roundTrip.median > 0 ? 0 : 1;
}

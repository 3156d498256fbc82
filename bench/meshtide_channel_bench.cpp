// Screen-sharing data arrives as multi-part channel messages: 10,000
// four-part 64 KiB messages reassembled by the incoming dispatch and
// delivered to a sink on the shared dispatcher, beside copying the same
// parts into one preallocated buffer per message in one thread. The ratio
// reporter's ours/them column is our rate over the copy's (goal: 0.5).
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <cstring>
#include <vector>

#include "bench/support/ratio_reporter.h"
#include "meshtide/bvsession/SessionChannel.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvsession/SessionTransport.h"

namespace {

constexpr int kMessages = 10000;
constexpr int kParts = 4;
constexpr int kPart = 16384;
constexpr int kHeader = 28;

class CountingSink : public VChannelNotification {
public:
    void OnChannelResponse(QString, uchar, bool) override {}
    void OnDataFromChannel(uchar, QByteArray data) override {
        fBytes += data.size();
        ++fDelivered;
    }
    std::atomic<int> fDelivered{0};
    std::atomic<qint64> fBytes{0};
};

// The parts as they come from the wire: header, then 16 KiB of the message.
std::vector<TSessionMsg> parts() {
    std::vector<TSessionMsg> all;
    const QByteArray payload(kPart, '\x42');
    for (int counter = 0; counter < kMessages; ++counter) {
        for (int part = 0; part < kParts; ++part) {
            TSessionMsg m(TSessionMsg::kCmd_ChannelData, kHeader + kPart);
            m.AddParam(quint8(1));
            m.AddParam(quint32(0xC000400F));
            m.AddParam(quint32(12));
            m.AddParam(quint32(40));
            m.AddParam(quint16(counter));
            m.AddParam(quint16(part));
            m.AddParam(quint16(kParts));
            m.AddParam(quint32(1));
            m.AddParam(payload);
            all.push_back(m);
        }
    }
    return all;
}

void Reassembly_Ours(benchmark::State& state) {
    const std::vector<TSessionMsg> wire = parts();
    TSessionMgr manager;
    TSessionTransport transport(nullptr, &manager);
    transport.HandleIncomingMessage(TSessionMsg(QByteArray::fromHex("6c000007016500")));
    CountingSink sink;
    transport.AddChannel(&sink, true, "share", TSessionMsg::ePriority3, TSessionChannel::eNoSocket, kPart);
    TSessionMsg grant(TSessionMsg::kCmd_ChannelOpened, 128);
    grant.AddParam(quint8(1));
    grant.AddParam(quint16(kPart));
    grant.AddParam(QStringLiteral("share"));
    transport.HandleIncomingMessage(grant);
    for (auto _ : state) {
        const int before = sink.fDelivered;
        for (const TSessionMsg& m : wire) transport.HandleIncomingMessage(m);
        while (sink.fDelivered - before < kMessages) QThread::yieldCurrentThread();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kMessages);
}

void Reassembly_Copy(benchmark::State& state) {
    const std::vector<TSessionMsg> wire = parts();
    std::vector<QByteArray> bodies;
    for (const TSessionMsg& m : wire) bodies.push_back(m.GetBytes());
    qint64 total = 0;
    for (auto _ : state) {
        for (int message = 0; message < kMessages; ++message) {
            QByteArray buffer(kParts * kPart, Qt::Uninitialized);
            for (int part = 0; part < kParts; ++part) {
                const QByteArray& body = bodies[size_t(message * kParts + part)];
                std::memcpy(buffer.data() + part * kPart, body.constData() + kHeader, kPart);
            }
            total += buffer.size();
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(int64_t(state.iterations()) * kMessages);
}

BENCHMARK(Reassembly_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(Reassembly_Copy)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return BenchSupport::RunInterleaved(argc, argv);
}

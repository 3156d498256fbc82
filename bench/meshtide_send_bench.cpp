// The send path's bundling: 600-byte messages of mixed priorities queued and
// taken into 64 KiB bodies, 10,000 queued beside 1,000. The ratio
// reporter's "Ours" is the run with 10,000 and "Thousand" the run with
// 1,000, so its ours/them column is the rate with 10,000 over the rate with
// 1,000 (goal: 0.8 or more, the cost per message not growing with the
// queues). The time of one outgoing-data-size walk over 10,000 queued
// messages follows (no goal).
#include <benchmark/benchmark.h>

#include <QByteArray>

#include "bench/support/ratio_reporter.h"
#include "meshtide/bvsession/SendQueues.h"

namespace {

constexpr int kMessage = 600;
constexpr int kBundle = 65536;

TSessionMsg message(int command) {
    TSessionMsg m(TSessionMsg::ECommands(command), kMessage);
    m.AddParam(QByteArray(kMessage - TSessionMsg::kHeaderSize, '\x21'));
    return m;
}

void bundle(benchmark::State& state, int queued) {
    const TSessionMsg sample = message(64);
    int64_t messages = 0;
    for (auto _ : state) {
        TSendQueues queues;
        for (int i = 0; i < queued; ++i) queues.Append(sample, (i * 7) % TSendQueues::kPriorities);
        QByteArray body;
        TSessionMsg next;
        bool last = false;
        while (!queues.IsEmpty()) {
            body.resize(0);
            while (queues.NextForBundle(body.size(), kBundle, next, last)) {
                body.append(next.GetBytes());
                ++messages;
                if (last) break;
            }
            benchmark::DoNotOptimize(body.data());
        }
    }
    state.SetItemsProcessed(messages);
}

void Bundle_Ours(benchmark::State& state) { bundle(state, 10000); }
void Bundle_Thousand(benchmark::State& state) { bundle(state, 1000); }

void OutgoingDataSize(benchmark::State& state) {
    TSendQueues queues;
    const TSessionMsg sample = message(64);
    for (int i = 0; i < 10000; ++i) queues.Append(sample, i % TSendQueues::kPriorities);
    for (auto _ : state) benchmark::DoNotOptimize(queues.OutgoingDataSize());
}

BENCHMARK(Bundle_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(Bundle_Thousand)->Unit(benchmark::kMicrosecond);
BENCHMARK(OutgoingDataSize)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return BenchSupport::RunInterleaved(argc, argv); }

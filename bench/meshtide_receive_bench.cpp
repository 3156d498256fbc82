// The streaming receive's cutting: a stream of 1,400-byte messages arriving
// in 1,460-byte pieces, fed to the receive buffer and the incoming dispatch
// of a connected transport, as 10 MB and as 1 MB of stream. The ratio
// reporter's "Ours" is the 10 MB stream and "OneMB" the 1 MB one, so its
// ours/them column is the rate at 10 MB over the rate at 1 MB (goal: 0.8 or
// more, the cost per message not growing with the stream).
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QList>

#include "bench/support/ratio_reporter.h"
#include "meshtide/bvsession/ReceiveBuffer.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvsession/SessionTransport.h"

namespace {

constexpr int kMessage = 1400;
constexpr int kPiece = 1460;

// The stream repeats after lcm(1400, 1460) bytes, 70 pieces; the pieces
// are cycled, as a socket's fresh buffer would be in cache, so what is
// measured is the cutting and not the memory the input came from.
QList<QByteArray> cyclePieces() {
    QByteArray message(kMessage, '\x5a');
    message[0] = char(0x6C);
    message[1] = char(kMessage >> 16);
    message[2] = char(kMessage >> 8);
    message[3] = char(kMessage);
    message[4] = char(TSessionMsg::kCmd_KeepAlive);
    QByteArray cycle;
    while (cycle.size() % kPiece != 0 || cycle.isEmpty()) cycle += message;
    QList<QByteArray> pieces;
    for (int at = 0; at < cycle.size(); at += kPiece) pieces << cycle.mid(at, kPiece);
    return pieces;
}

void feed(benchmark::State& state, int megabytes) {
    TSessionMgr manager;
    TSessionTransport transport(nullptr, &manager);
    transport.HandleIncomingMessage(TSessionMsg(QByteArray::fromHex("6c000007010100")));
    const QList<QByteArray> pieces = cyclePieces();
    const int count = megabytes * 1000000 / kPiece;
    int64_t messages = 0;
    for (auto _ : state) {
        TReceiveBuffer buffer;
        TSessionMsg message;
        for (int i = 0; i < count; ++i) {
            buffer.Append(pieces.at(i % pieces.size()));
            while (buffer.Next(message) == TReceiveBuffer::eMessage) {
                transport.HandleIncomingMessage(message);
                ++messages;
            }
        }
        benchmark::DoNotOptimize(buffer.Size());
    }
    state.SetItemsProcessed(messages);
}

void Receive_Ours(benchmark::State& state) { feed(state, 10); }
void Receive_OneMB(benchmark::State& state) { feed(state, 1); }

BENCHMARK(Receive_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(Receive_OneMB)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return BenchSupport::RunInterleaved(argc, argv);
}

// Loopback TCP throughput in 1 KiB writes: libovra's stream socket (with its
// 2 KiB read buffer and one signal per piece) against a plain QTcpSocket pair
// whose reading side has the same read buffer (argument: its size), and, for
// reference, against one with Qt's unlimited buffer (argument 0).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

#include "bench/support/event_loops.h"
#include "bench/support/ratio_reporter.h"
#include "ovra/events/eventloop.h"
#include "ovra/events/signal.h"
#include "ovra/net/qt/factory.h"
#include "ovra/net/qt/tcp_listener.h"
#include "ovra/net/qt/tcp_socket.h"

namespace {

using Ovra::Bytes;
using Ovra::Net::Address;
using Ovra::Net::Tcp::ListenerPtr;
using Ovra::Net::Tcp::SocketPtr;

constexpr int kWrite = 1024;
constexpr int kWritesPerRound = 256;
constexpr qint64 kRoundBytes = static_cast<qint64>(kWrite) * kWritesPerRound;

void ensureApplication() {
    BenchSupport::ensureApplication("bench_ovra_net");
}

using BenchSupport::spin;

class Sink : public Ovra::Events::Object {
public:
    void onNew(ListenerPtr::Ptr, SocketPtr::Ptr s) {
        Ovra::Events::Connect(s->sigDataReceived, this, &Sink::onData);
        s->enableReading(true);
        accepted = s;
    }
    void onConnected(SocketPtr::Ptr) { connected = true; }
    void onData(SocketPtr::Ptr, Bytes data) { received += static_cast<qint64>(data.Length()); }

    SocketPtr::Ptr accepted;
    bool connected = false;
    qint64 received = 0;
};

void BM_TcpLoopback_Ours(benchmark::State& state) {
    ensureApplication();
    auto factory = Ovra::Net::createFactory();
    Sink sink;
    ListenerPtr::Ptr listener = factory->createTcpListener(Address(Bytes("127.0.0.1"), 0));
    Ovra::Events::Connect(listener->sigNewConnection, &sink, &Sink::onNew);
    SocketPtr::Ptr client = factory->createTcpSocket();
    Ovra::Events::Connect(client->sigConnected, &sink, &Sink::onConnected);
    client->Connect(Address(Bytes("127.0.0.1"), listener->serverPort()));
    if (!spin([&] { return sink.connected && sink.accepted.Raw(); })) {
        state.SkipWithError("no loopback connection");
        return;
    }
    const Bytes chunk = Bytes(QByteArray(kWrite, 'x').constData(), kWrite);
    qint64 expected = 0;
    for (auto _ : state) {
        for (int i = 0; i < kWritesPerRound; ++i) client->Send(chunk);
        expected += kRoundBytes;
        if (!spin([&] { return sink.received >= expected; })) {
            state.SkipWithError("data stopped");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * kRoundBytes);
    client->Close();
    sink.accepted = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
// The argument names the socket's own fixed read buffer, so the table pairs it.
BENCHMARK(BM_TcpLoopback_Ours)->Arg(2048)->Unit(benchmark::kMillisecond);

void BM_TcpLoopback_Qt(benchmark::State& state) {
    ensureApplication();
    QTcpServer server;
    QTcpSocket client;
    std::unique_ptr<QTcpSocket> accepted;
    if (!BenchSupport::connectLoopback(server, client, accepted)) {
        state.SkipWithError("no loopback connection");
        return;
    }
    if (state.range(0) > 0) accepted->setReadBufferSize(state.range(0));
    qint64 received = 0;
    QObject::connect(accepted.get(), &QTcpSocket::readyRead,
                     [&] { received += accepted->readAll().size(); });
    const QByteArray chunk(kWrite, 'x');
    qint64 expected = 0;
    for (auto _ : state) {
        for (int i = 0; i < kWritesPerRound; ++i) {
            client.write(chunk);
            client.flush();
        }
        expected += kRoundBytes;
        if (!spin([&] { return received >= expected; })) {
            state.SkipWithError("data stopped");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * kRoundBytes);
}
BENCHMARK(BM_TcpLoopback_Qt)->Arg(2048)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchSupport::RunInterleaved(argc, argv);
}

// One 256 MiB MSRP message from a stack of ours to another over loopback,
// alone on its connection, without a maximum chunk size (argument 0) and
// with chunks of at most 2,048 bytes; the receiver drops the content as it
// arrives. Beside it, on the same event loop, the same bytes copied from one
// QTcpSocket to another. The counter rss_growth_MiB is how far the sender's
// resident memory rose above its start during the transfer.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/support/event_loops.h"
#include "bench/support/ratio_reporter.h"
#include "ovra/events/eventloop.h"
#include "ovra/msrp/identifiers.h"
#include "ovra/msrp/msrp_out.h"
#include "ovra/msrp/msrp_session.h"
#include "ovra/msrp/msrp_stack.h"
#include "ovra/msrp/msrp_uri.h"
#include "ovra/net/qt/factory.h"

namespace {

using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Msrp::SessionPtr;
using Ovra::Msrp::StackPtr;

constexpr int64_t kMessageBytes = int64_t(256) << 20;
constexpr int kBlock = 1 << 16;

void ensureApplication() {
    BenchSupport::ensureApplication("bench_ovra_msrp_transfer");
}

using BenchSupport::spin;

const char* block() {
    static const std::string data = [] {
        std::string d(kBlock, '\0');
        for (int i = 0; i < kBlock; ++i) d[i] = static_cast<char>('a' + i % 26);
        return d;
    }();
    return data.data();
}

// Resident memory in MiB.
double residentMiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * 4096.0 / (1 << 20);
}

// The same block over and over, borrowed, never copied here; it samples the
// resident memory now and then.
class RepeatingSource : public Ovra::Msrp::Outgoing::Source {
public:
    explicit RepeatingSource(int64_t size) : m_Size(size) {}
    int64_t Size() const override { return m_Size; }
    int64_t dataRemaining() const override { return m_Size - m_Offset; }
    int64_t Offset() const override { return m_Offset; }
    Bytes getData(int64_t max) override {
        const int64_t inBlock = kBlock - m_Offset % kBlock;
        const int64_t n = std::min({max, dataRemaining(), inBlock});
        if (n <= 0) return Bytes();
        const Bytes piece = Bytes::Use(block() + m_Offset % kBlock, static_cast<int>(n));
        m_Offset += n;
        if (++m_Calls % 256 == 0) peakMiB = std::max(peakMiB, residentMiB());
        return piece;
    }
    double peakMiB = 0;

private:
    int64_t m_Size;
    int64_t m_Offset = 0;
    uint64_t m_Calls = 0;
};

class Outcome : public Ovra::Events::Object {
public:
    void opened(SmartPtr<SessionPtr>) { ++openings; }
    void success(Ovra::Msrp::MessageBasePtr::MessageRef) { done = succeeded = true; }
    void failure(Ovra::Msrp::MessageBasePtr::MessageRef) { done = true; }
    int openings = 0;
    bool done = false;
    bool succeeded = false;
};

unsigned short freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

SmartPtr<SessionPtr> session(const SmartPtr<StackPtr>& stack, const std::string& from,
                             const std::string& to) {
    SmartPtr<SessionPtr> s = new SessionPtr;
    s->Initialize(stack);
    s->setFromPath(Ovra::Msrp::parseUri(Bytes(from.c_str())));
    s->setToPath(Ovra::Msrp::parseUri(Bytes(to.c_str())));
    return s;
}

void BM_Transfer256MiB_Ours(benchmark::State& state) {
    ensureApplication();
    const int maxChunk = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const unsigned short receiverPort = freePort(), senderPort = freePort();
        SmartPtr<StackPtr> receiver = new StackPtr, sender = new StackPtr;
        receiver->Initialize(Ovra::Net::createFactory(), receiverPort, 2048, maxChunk, false,
                             Bytes("use_sdp_c"), 0);
        sender->Initialize(Ovra::Net::createFactory(), senderPort, 2048, maxChunk, false,
                           Bytes("use_sdp_c"), 0);
        const std::string r = "msrp://127.0.0.1:" + std::to_string(receiverPort) + "/recv1;tcp";
        const std::string s = "msrp://127.0.0.1:" + std::to_string(senderPort) + "/send1;tcp";
        SmartPtr<SessionPtr> waiting = session(receiver, r, s), sending = session(sender, s, r);
        Outcome outcome;
        Ovra::Events::Connect(waiting->sigSessionOpened, &outcome, &Outcome::opened);
        waiting->waitForIncoming();
        sending->Connect(Ovra::Net::Address(Bytes("127.0.0.1"), receiverPort));
        if (!spin([&] { return outcome.openings == 1; })) {
            state.SkipWithError("no MSRP connection");
            return;
        }
        SmartPtr<RepeatingSource> source = new RepeatingSource(kMessageBytes);
        SmartPtr<Ovra::Msrp::Outgoing::MessagePtr> message = new Ovra::Msrp::Outgoing::MessagePtr;
        sending->setupOutgoingMessage(message);
        message->m_MessageId = Ovra::Msrp::generateMessageId();
        message->m_ContentType = Bytes("application/octet-stream");
        message->m_Source = SmartPtr<Ovra::Msrp::Outgoing::Source>(source.Raw());
        Ovra::Events::Connect(message->sigSuccess, &outcome, &Outcome::success);
        Ovra::Events::Connect(message->sigFailure, &outcome, &Outcome::failure);
        const double start = residentMiB();
        source->peakMiB = start;
        message->Start();
        if (!spin([&] { return outcome.done; }) || !outcome.succeeded) {
            state.SkipWithError("the message failed");
            return;
        }
        state.counters["rss_growth_MiB"] = source->peakMiB - start;
        sending->Disconnect();
        waiting->Disconnect();
        spin([&] { return receiver->m_Connections.isEmpty() && sender->m_Connections.isEmpty(); });
    }
    state.SetBytesProcessed(state.iterations() * kMessageBytes);
}
BENCHMARK(BM_Transfer256MiB_Ours)
    ->Arg(0)
    ->Arg(2048)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The plain copy: writes of 64 KiB as the socket drains, the reader dropping
// what it reads. The argument only pairs it with each of ours.
void BM_Transfer256MiB_QtCopy(benchmark::State& state) {
    ensureApplication();
    for (auto _ : state) {
        QTcpServer server;
        QTcpSocket client;
        std::unique_ptr<QTcpSocket> accepted;
        if (!BenchSupport::connectLoopback(server, client, accepted)) {
            state.SkipWithError("no loopback connection");
            return;
        }
        int64_t received = 0, written = 0;
        QObject::connect(accepted.get(), &QTcpSocket::readyRead,
                         [&] { received += accepted->readAll().size(); });
        const auto more = [&] {
            while (written < kMessageBytes && client.bytesToWrite() < 256 * 1024) {
                client.write(block(), kBlock);
                written += kBlock;
            }
        };
        QObject::connect(&client, &QTcpSocket::bytesWritten, more);
        more();
        if (!spin([&] { return received >= kMessageBytes; })) {
            state.SkipWithError("data stopped");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * kMessageBytes);
}
BENCHMARK(BM_Transfer256MiB_QtCopy)
    ->Arg(0)
    ->Arg(2048)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchSupport::RunInterleaved(argc, argv);
}

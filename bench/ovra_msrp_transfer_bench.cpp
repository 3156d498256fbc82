// One 256 MiB MSRP message from a stack of ours to another over loopback,
// alone on its connection, without a maximum chunk size (argument 0) and
// with chunks of at most 2,048 bytes; the receiver drops the content as it
// arrives. Beside it, on the same event loop, the same bytes copied from one
// QTcpSocket to another. The counter rss_growth_MiB is how far the sender's
// resident memory rose above its start during the transfer.
//
// The file run: a 256 MiB file in the benchmark's temporary folder sent from
// one client of ours (SIP stack, MSRP stack, file-transfer controller) to
// another over loopback through the outgoing and incoming transfers, the
// sender's slot reading the file and the receiver writing sigData to a file
// of its own; beside it the same file copied through a Qt socket pair from
// file to file. Both check the copy against the file's SHA-1; the time runs
// from the start of the transfer (or the first write) to the last byte on
// disk. rss_growth_MiB: how far the process's resident memory (sender and
// receiver together) rose above its start.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/event_loops.h"
#include "bench/support/ratio_reporter.h"
#include "bench/support/resident_memory.h"
#include "ovra/events/eventloop.h"
#include "ovra/msrp/identifiers.h"
#include "ovra/msrp/msrp_out.h"
#include "ovra/msrp/msrp_session.h"
#include "ovra/msrp/msrp_stack.h"
#include "ovra/msrp/msrp_uri.h"
#include "ovra/net/qt/factory.h"
#include "ovra/sip/ft_msrp/msrp_ft_controller.h"
#include "ovra/sip/ft_msrp/msrp_ft_incoming.h"
#include "ovra/sip/ft_msrp/msrp_ft_outgoing.h"
#include "ovra/sip/identity.h"
#include "ovra/sip/server_settings.h"
#include "ovra/sip/sessions/ft/ss_filetransfer.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/uriparser.h"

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

using BenchSupport::residentMiB;
using BenchSupport::spin;

const char* block() {
    static const std::string data = [] {
        std::string d(kBlock, '\0');
        for (int i = 0; i < kBlock; ++i) d[i] = static_cast<char>('a' + i % 26);
        return d;
    }();
    return data.data();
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

// ---- the file run ----

constexpr int64_t kFileBytes = int64_t(256) << 20;

struct SourceFile {
    QTemporaryDir folder;
    QString path;
    QByteArray sha1;
};

// Made once: random-looking bytes, and their SHA-1.
const SourceFile& sourceFile() {
    static SourceFile* file = [] {
        auto* f = new SourceFile;
        f->path = f->folder.filePath("source.bin");
        QFile out(f->path);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QCryptographicHash hash(QCryptographicHash::Sha1);
        std::string data(kBlock, '\0');
        uint64_t x = 0x9E3779B97F4A7C15ull;
        for (int64_t at = 0; at < kFileBytes; at += kBlock) {
            for (int i = 0; i < kBlock; i += 8) {
                x ^= x << 13, x ^= x >> 7, x ^= x << 17;
                std::memcpy(&data[static_cast<size_t>(i)], &x, 8);
            }
            out.write(data.data(), kBlock);
            hash.addData(data.data(), kBlock);
        }
        f->sha1 = hash.result();
        return f;
    }();
    return *file;
}

QByteArray sha1Of(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(&file);
    return file.size() == kFileBytes ? hash.result() : QByteArray();
}

using IncomingRef = SmartPtr<Ovra::Filetransfers::IncomingTransferPtr>;
using OutgoingRef = SmartPtr<Ovra::Filetransfers::OutgoingTransferPtr>;

// One client of ours; the other client's SIP port is its server.
struct Client : public Ovra::Events::Object {
    bool start(const char* user, unsigned short sipPort, unsigned short msrpPort,
               unsigned short peerSipPort) {
        SmartPtr<Ovra::Net::FactoryPtr> factory = Ovra::Net::createFactory();
        sip = new Ovra::Sip::StackPtr;
        Ovra::Sip::ServerSettings server;
        server.setAddress(Ovra::Net::Address(Bytes("127.0.0.1"), peerSipPort));
        server.setSipDomain(Bytes("example.test"));
        server.setUri(Ovra::Sip::parseUri(Bytes("sip:example.test")));
        sip->setServerSettings(server);
        Ovra::Sip::Identity identity;
        identity.setUri(Ovra::Sip::parseUri(Bytes((std::string("sip:") + user + "@example.test").c_str())));
        identity.setFullName(Bytes(user));
        sip->setIdentity(identity);
        if (!sip->Initialize(factory, false, sipPort)) return false;
        msrp = new StackPtr;
        msrp->Initialize(factory, msrpPort, 2048, 0, false, Bytes("use_sdp_c"), 0);
        controller = new Ovra::Sip::Msrp::ControllerPtr;
        controller->Initialize(sip, msrp);
        Ovra::Events::Connect(controller->sigIncomingTransfer, this, &Client::onIncoming);
        return true;
    }
    void stop() {
        offers.clear();
        spin([&] { return msrp->m_Connections.isEmpty(); });
        controller = nullptr;
        msrp = nullptr;
        sip->Terminate();
        sip = nullptr;
    }
    void onIncoming(IncomingRef t) { offers.push_back(t); }

    SmartPtr<Ovra::Sip::StackPtr> sip;
    SmartPtr<StackPtr> msrp;
    SmartPtr<Ovra::Sip::Msrp::ControllerPtr> controller;
    std::vector<IncomingRef> offers;
};

// The sender's application: the file read in blocks of the plain copy's
// size, each request answered from the block in a piece borrowed from it,
// which the MSRP layer copies before the next request.
struct FileReader : public Ovra::Events::Object {
    explicit FileReader(const QString& path) : file(path), buffer(kBlock) {
        file.open(QIODevice::ReadOnly);
    }
    void onDataRequest(OutgoingRef, int64_t offset, int64_t length, Bytes& data) {
        if (offset < blockStart || offset >= blockStart + blockLength) {
            if (file.pos() != offset) file.seek(offset);
            blockStart = offset;
            blockLength = std::max<qint64>(file.read(buffer.data(), kBlock), 0);
        }
        const int64_t n = std::min(length, blockStart + blockLength - offset);
        if (n > 0) data = Bytes::Use(buffer.data() + (offset - blockStart), static_cast<int>(n));
        if (++requests % 512 == 0) peakMiB = std::max(peakMiB, residentMiB());
    }
    void onCompleted(OutgoingRef) { completed = true; }
    void onFailed(OutgoingRef, Ovra::Filetransfers::FtError) { failed = true; }
    QFile file;
    std::vector<char> buffer;
    int64_t blockStart = 0;
    int64_t blockLength = 0;
    uint64_t requests = 0;
    double peakMiB = 0;
    bool completed = false;
    bool failed = false;
};

// The receiver's application: each piece written at its place.
struct FileWriter : public Ovra::Events::Object {
    explicit FileWriter(const QString& path) : file(path) {
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
    void onData(IncomingRef, int64_t position, Bytes data) {
        if (file.pos() != position - 1) file.seek(position - 1);
        file.write(data.Ptr(), static_cast<qint64>(data.Length()));
        if (++pieces % 512 == 0) peakMiB = std::max(peakMiB, residentMiB());
    }
    void onCompleted(IncomingRef) {
        file.flush();
        completed = true;
    }
    void onFailed(IncomingRef, Ovra::Filetransfers::FtError) { failed = true; }
    QFile file;
    uint64_t pieces = 0;
    double peakMiB = 0;
    bool completed = false;
    bool failed = false;
};

void BM_File256MiB_Ours(benchmark::State& state) {
    ensureApplication();
    const SourceFile& source = sourceFile();
    for (auto _ : state) {
        Client sender, receiver;
        const unsigned short senderSip = freePort(), receiverSip = freePort();
        if (!sender.start("alice", senderSip, freePort(), receiverSip) ||
            !receiver.start("bob", receiverSip, freePort(), senderSip)) {
            state.SkipWithError("no SIP stack");
            return;
        }
        FileReader reader(source.path);
        const QString copy = source.folder.filePath("received-ours.bin");
        std::unique_ptr<FileWriter> writer(new FileWriter(copy));
        const OutgoingRef t = sender.controller->createOutgoingTransfer();
        SmartPtr<Ovra::Filetransfers::DescriptorPtr> d(new Ovra::Filetransfers::DescriptorPtr);
        d->name = Bytes("source.bin");
        d->type = Bytes("application/octet-stream");
        d->size = kFileBytes;
        d->hash = Bytes(source.sha1.toHex().constData());
        t->setDescriptor(d);
        Ovra::Events::Connect(t->sigDataRequest, &reader, &FileReader::onDataRequest);
        Ovra::Events::Connect(t->sigCompleted, &reader, &FileReader::onCompleted);
        Ovra::Events::Connect(t->sigFailed, &reader, &FileReader::onFailed);

        const double start = residentMiB();
        reader.peakMiB = writer->peakMiB = start;
        QElapsedTimer clock;
        clock.start();
        t->Start(Ovra::Sip::parseUri(
            Bytes(("sip:bob@127.0.0.1:" + std::to_string(receiverSip)).c_str())));
        if (!spin([&] { return !receiver.offers.empty() || reader.failed; }) || reader.failed) {
            state.SkipWithError("no offer arrived");
            return;
        }
        const IncomingRef offer = receiver.offers.front();
        Ovra::Events::Connect(offer->sigData, writer.get(), &FileWriter::onData);
        Ovra::Events::Connect(offer->sigCompleted, writer.get(), &FileWriter::onCompleted);
        Ovra::Events::Connect(offer->sigFailed, writer.get(), &FileWriter::onFailed);
        offer->Accept();
        if (!spin([&] { return (reader.completed && writer->completed) || reader.failed || writer->failed; }) ||
            reader.failed || writer->failed) {
            state.SkipWithError("the transfer failed");
            return;
        }
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        state.counters["rss_growth_MiB"] = std::max(reader.peakMiB, writer->peakMiB) - start;
        writer.reset();
        t->Cancel();
        offer->Abort();
        sender.stop();
        receiver.stop();
        if (sha1Of(copy) != source.sha1) {
            state.SkipWithError("the received file differs");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * kFileBytes);
}
BENCHMARK(BM_File256MiB_Ours)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The plain copy: file to socket in 64 KiB reads as the socket drains, socket
// to file as data arrives.
void BM_File256MiB_QtCopy(benchmark::State& state) {
    ensureApplication();
    const SourceFile& source = sourceFile();
    for (auto _ : state) {
        QTcpServer server;
        QTcpSocket client;
        std::unique_ptr<QTcpSocket> accepted;
        if (!BenchSupport::connectLoopback(server, client, accepted)) {
            state.SkipWithError("no loopback connection");
            return;
        }
        QFile in(source.path);
        in.open(QIODevice::ReadOnly);
        const QString copy = source.folder.filePath("received-qt.bin");
        QFile out(copy);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        std::vector<char> buffer(kBlock);
        int64_t received = 0;
        QObject::connect(accepted.get(), &QTcpSocket::readyRead, [&] {
            const QByteArray data = accepted->readAll();
            out.write(data);
            received += data.size();
        });
        const auto more = [&] {
            while (!in.atEnd() && client.bytesToWrite() < 256 * 1024) {
                const qint64 n = in.read(buffer.data(), kBlock);
                if (n <= 0) break;
                client.write(buffer.data(), n);
            }
        };
        QObject::connect(&client, &QTcpSocket::bytesWritten, more);
        QElapsedTimer clock;
        clock.start();
        more();
        if (!spin([&] { return received >= kFileBytes; })) {
            state.SkipWithError("data stopped");
            return;
        }
        out.flush();
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        out.close();
        if (sha1Of(copy) != source.sha1) {
            state.SkipWithError("the copied file differs");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * kFileBytes);
}
BENCHMARK(BM_File256MiB_QtCopy)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchSupport::RunInterleaved(argc, argv);
}

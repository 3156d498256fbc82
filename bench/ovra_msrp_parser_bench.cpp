// The MSRP frame parser beside the least any MSRP reader must do: memmem
// for the header end and for CR LF, "-------" and the transaction id, and
// one copy of the content into a buffer. Both run over the same blocks in
// one process; the main prints both rates and their ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ovra/msrp/msrp_in.h"
#include "ovra/msrp/msrp_parser.h"

namespace {

using Ovra::Bytes;

constexpr size_t kMessageBytes = 16u << 20;
const char kPaths[] =
    "To-Path: msrp://10.0.0.1:8500/iau39soe2843z;tcp\r\n"
    "From-Path: msrp://10.0.0.2:8500/9di4eae923wzd;tcp\r\n";

std::string frame(const std::string& tid, const std::string& content, const std::string& range,
                  char flag) {
    return "MSRP " + tid + " SEND\r\n" + kPaths + "Message-ID: m0000001\r\nByte-Range: " + range +
           "\r\nContent-Type: application/octet-stream\r\n\r\n" + content + "\r\n-------" + tid +
           flag + "\r\n";
}

std::string content(size_t n) {
    std::string out(n, 'x');
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<char>('a' + i % 23);
    return out;
}

struct Stream {
    std::string text;
    size_t contentBytes = 0;
    size_t frames = 0;
};

Stream oneOpenChunk() {
    Stream s;
    s.text = frame("k3j4h5g6f7d8s9a0", content(kMessageBytes), "1-*/16777216", '$');
    s.contentBytes = kMessageBytes;
    s.frames = 1;
    return s;
}

Stream plusPieces() {
    Stream s;
    const std::string piece = content(2048);
    for (size_t at = 0; at < kMessageBytes; at += 2048) {
        const std::string tid = "t" + std::to_string(100000000 + s.frames);
        const bool last = at + 2048 >= kMessageBytes;
        s.text += frame(tid, piece,
                        std::to_string(at + 1) + "-" + std::to_string(at + 2048) + "/16777216",
                        last ? '$' : '+');
        ++s.frames;
    }
    s.contentBytes = kMessageBytes;
    return s;
}

Stream smallSends() {
    Stream s;
    const std::string text = content(40);
    while (s.text.size() < (8u << 20)) {
        s.text += frame("s" + std::to_string(100000000 + s.frames), text, "1-40/40", '$');
        ++s.frames;
        s.contentBytes += text.size();
    }
    return s;
}

std::vector<Bytes> blocks(const std::string& text, size_t size) {
    std::vector<Bytes> out;
    for (size_t at = 0; at < text.size(); at += size)
        out.push_back(
            Bytes::Copy(text.data() + at, static_cast<int>(std::min(size, text.size() - at))));
    return out;
}

// A message that takes content and drops it, so only the parser is timed.
class Sink : public Ovra::Msrp::Incoming::MessagePtr {
public:
    void setContent(int64_t, const Bytes& data) override { received += data.Length(); }
    void chunkReceived(const Bytes&) override {}
    void Done() override {}
    size_t received = 0;
};

class Ours : public Ovra::Events::Object {
public:
    Ours() : sink(new Sink) { Ovra::Events::Connect(parser.sigGetMessageForId, this, &Ours::get); }
    void get(Ovra::Msrp::Parser::UriRef, Ovra::Msrp::Parser::UriRef, Bytes,
             Ovra::Msrp::Parser::MessageRef& message) {
        message = sink.Raw();
    }
    Ovra::Msrp::Parser parser;
    Ovra::Core::Refcounting::SmartPtr<Sink> sink;
};

// The least reader: headers up to the empty line by memmem, the end-line
// by memmem for CR LF, dashes and id, the content copied once.
class Baseline {
public:
    void consume(const char* p, size_t n) {
        while (n > 0) {
            if (!m_InContent) {
                // Headers: up to the empty line; the id from the first line.
                m_Carry.append(p, n);
                const char* end =
                    static_cast<const char*>(memmem(m_Carry.data(), m_Carry.size(), "\r\n\r\n", 4));
                if (!end) return;
                const char* id = m_Carry.data() + 5;
                const char* blank = static_cast<const char*>(memchr(id, ' ', m_Carry.size() - 5));
                m_Needle = "\r\n-------" + std::string(id, blank);
                const size_t remaining =
                    m_Carry.size() - (static_cast<size_t>(end - m_Carry.data()) + 4);
                p += n - remaining;
                n = remaining;
                m_Carry.clear();
                m_InContent = true;
                continue;
            }
            const size_t endline = m_Needle.size() + 3;  // flag and CR LF
            // An end-line that starts in the bytes kept from the last block.
            if (!m_Carry.empty()) {
                const size_t kept = m_Carry.size();
                m_Carry.append(p, std::min(n, endline));
                const char* hit = static_cast<const char*>(
                    memmem(m_Carry.data(), m_Carry.size(), m_Needle.data(), m_Needle.size()));
                const size_t at = hit ? static_cast<size_t>(hit - m_Carry.data()) : 0;
                if (hit && at < kept && at + endline <= m_Carry.size()) {
                    received += at;
                    const size_t used = at + endline - kept;
                    endFrame();
                    p += used;
                    n -= used;
                    continue;
                }
                m_Carry.resize(kept);
            }
            const char* hit =
                static_cast<const char*>(memmem(p, n, m_Needle.data(), m_Needle.size()));
            if (hit && static_cast<size_t>(hit - p) + endline <= n) {
                copy(p, static_cast<size_t>(hit - p));
                const size_t used = static_cast<size_t>(hit - p) + endline;
                endFrame();
                p += used;
                n -= used;
                continue;
            }
            // Keep what could begin an end-line; the rest is content.
            const size_t keep = std::min(n, endline - 1);
            copy(p, n - keep);
            m_Carry.assign(p + n - keep, keep);
            return;
        }
    }
    size_t received = 0;

private:
    // The content's one copy: the kept bytes, then the new ones.
    void copy(const char* p, size_t n) {
        m_Content.assign(m_Carry);
        m_Content.append(p, n);
        received += m_Content.size();
        m_Carry.clear();
    }
    void endFrame() {
        m_Carry.clear();
        m_InContent = false;
    }
    bool m_InContent = false;
    std::string m_Carry;
    std::string m_Needle;
    std::string m_Content;
};

struct Case {
    const char* name;
    Stream (*make)();
    size_t block;
};
const Case kCases[] = {
    {"open_chunk/64KiB", oneOpenChunk, 65536}, {"open_chunk/1500", oneOpenChunk, 1500},
    {"plus_pieces/64KiB", plusPieces, 65536},  {"plus_pieces/1500", plusPieces, 1500},
    {"small_sends/64KiB", smallSends, 65536},
};

std::map<std::string, double> g_rates;  // benchmark name -> per second

void runOurs(benchmark::State& state, const Case* c) {
    const Stream stream = c->make();
    const std::vector<Bytes> pieces = blocks(stream.text, c->block);
    for (auto _ : state) {
        Ours ours;
        for (const Bytes& block : pieces) ours.parser.Consume(block);
        if (ours.sink->received != stream.contentBytes) state.SkipWithError("content lost");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(stream.text.size()));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(stream.frames));
}

void runBaseline(benchmark::State& state, const Case* c) {
    const Stream stream = c->make();
    const std::vector<Bytes> pieces = blocks(stream.text, c->block);
    for (auto _ : state) {
        Baseline baseline;
        for (const Bytes& block : pieces) baseline.consume(block.Ptr(), block.Length());
        if (baseline.received != stream.contentBytes) state.SkipWithError("content lost");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(stream.text.size()));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(stream.frames));
}

class RateReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            auto bytes = run.counters.find("bytes_per_second");
            if (bytes != run.counters.end()) g_rates[run.benchmark_name()] = bytes->second;
            auto items = run.counters.find("items_per_second");
            if (items != run.counters.end())
                g_rates[run.benchmark_name() + "#frames"] = items->second;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    for (const Case& c : kCases) {
        benchmark::RegisterBenchmark((std::string("ours/") + c.name).c_str(), runOurs, &c)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("baseline/") + c.name).c_str(), runBaseline, &c)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-20s %12s %12s %8s %14s %14s\n", "case", "ours MB/s", "base MB/s", "ratio",
                "ours frames/s", "base frames/s");
    for (const Case& c : kCases) {
        const double ours = g_rates[std::string("ours/") + c.name];
        const double base = g_rates[std::string("baseline/") + c.name];
        std::printf("%-20s %12.1f %12.1f %8.2f %14.0f %14.0f\n", c.name, ours / 1e6, base / 1e6,
                    base > 0 ? ours / base : 0.0,
                    g_rates[std::string("ours/") + c.name + "#frames"],
                    g_rates[std::string("baseline/") + c.name + "#frames"]);
    }
    return 0;
}

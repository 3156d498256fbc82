// The SDP parser and writer beside sofia-sip's and libosip2's, on the RFC 4566
// example and a captured baresip offer, interleaved in one run; prints the
// rates and our ratio to each peer per text.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/ratio_reporter.h"
#include "bench/sdp_peers.h"
#include "ovra/sdp/sdp_types.h"

namespace {

std::string readText(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

const std::string& text(int which) {
    static const std::string rfc = readText(OVRA_BENCH_SDP_RFC4566);
    static const std::string baresip = readText(OVRA_BENCH_SDP_BARESIP);
    return which == 0 ? rfc : baresip;
}

void BM_Sdp_Ours(benchmark::State& state) {
    const std::string& s = text(static_cast<int>(state.range(0)));
    const Ovra::Bytes input = Ovra::Bytes::Copy(s.data(), static_cast<int>(s.size()));
    for (auto _ : state) {
        std::unique_ptr<Ovra::Sdp::MessagePtr> parsed(Ovra::Sdp::MessagePtr::Parse(input));
        if (!parsed) {
            state.SkipWithError("parse failed");
            return;
        }
        benchmark::DoNotOptimize(parsed->toString());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.size()));
}

template <bool (*ParseAndPrint)(const std::string&)>
void BM_Sdp_Peer(benchmark::State& state) {
    const std::string& s = text(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!ParseAndPrint(s)) {
            state.SkipWithError("parse failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.size()));
}

// Argument 0 is the RFC 4566 example, 1 the baresip offer.
BENCHMARK(BM_Sdp_Ours)->Arg(0)->Arg(1);
BENCHMARK(BM_Sdp_Peer<sofiaSdpParseAndPrint>)->Name("BM_Sdp_Sofia")->Arg(0)->Arg(1);
BENCHMARK(BM_Sdp_Peer<osipSdpParseAndPrint>)->Name("BM_Sdp_Osip")->Arg(0)->Arg(1);

}  // namespace

int main(int argc, char** argv) { return BenchSupport::RunInterleaved(argc, argv); }

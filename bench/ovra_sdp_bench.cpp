// The SDP parser and writer beside sofia-sip's and libosip2's, on the RFC 4566
// example and a captured baresip offer, interleaved in one run; prints the
// rates and our ratio to each peer per text. Then the attribute readers per
// call, and every codec of a 20-format line read from text through the media
// view beside sofia-sip's rtpmap list of the same line.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/ratio_reporter.h"
#include "bench/sdp_peers.h"
#include "ovra/sdp/a_crypto.h"
#include "ovra/sdp/a_rtpmap.h"
#include "ovra/sdp/media_helper.h"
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

void BM_SdpRtpmap_Ours(benchmark::State& state) {
    const Ovra::Bytes value("111 opus/48000/2");
    for (auto _ : state) {
        Ovra::Sdp::Attributes::rtpmap map(value);
        benchmark::DoNotOptimize(map.ClockRate());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_SdpCrypto_Ours(benchmark::State& state) {
    const Ovra::Bytes value(
        "1 AES_CM_128_HMAC_SHA1_80 inline:bhXDNsjZ78yjCjLW4vr43LTHFFuvRpGHUdFjmcCY|2^20|1:32");
    for (auto _ : state) {
        Ovra::Sdp::Attributes::crypto keying(value);
        benchmark::DoNotOptimize(keying.KeyParams().Count());
    }
    state.SetItemsProcessed(state.iterations());
}

// One video line of 20 dynamic formats, each with rtpmap, fmtp and rtcp-fb.
const std::string& twentyFormats() {
    static const std::string text = [] {
        std::string sdp =
            "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
            "m=video 9 RTP/AVP";
        for (int pt = 96; pt < 116; ++pt) sdp += " " + std::to_string(pt);
        sdp += "\r\n";
        for (int pt = 96; pt < 116; ++pt) {
            const std::string n = std::to_string(pt);
            sdp += "a=rtpmap:" + n + " H264/90000\r\n";
            sdp += "a=fmtp:" + n + " profile-level-id=42e01f;packetization-mode=1\r\n";
            sdp += "a=rtcp-fb:" + n + " nack pli\r\n";
        }
        return sdp;
    }();
    return text;
}

void BM_SdpCodecs_Ours(benchmark::State& state) {
    const std::string& s = twentyFormats();
    const Ovra::Bytes input = Ovra::Bytes::Copy(s.data(), static_cast<int>(s.size()));
    for (auto _ : state) {
        const Ovra::Sdp::MessageSmartPtr description = Ovra::Sdp::ParseMessage(input);
        const Ovra::Sdp::Helpers::AVMedia video(description, Ovra::Sdp::Types::AV_Video, 0);
        const unsigned char formats = video.Codecs();
        if (formats != 20) {
            state.SkipWithError("codecs not read");
            return;
        }
        for (unsigned char i = 0; i < formats; ++i)
            benchmark::DoNotOptimize(video.getCodec(i).ClockRate());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_SdpCodecs_Sofia(benchmark::State& state) {
    const std::string& s = twentyFormats();
    for (auto _ : state) {
        if (sofiaSdpReadCodecs(s) != 20) {
            state.SkipWithError("codecs not read");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// The view's share of it: the codecs of the already parsed line.
void BM_SdpCodecsParsed_Ours(benchmark::State& state) {
    const std::string& s = twentyFormats();
    const Ovra::Sdp::MessageSmartPtr description =
        Ovra::Sdp::ParseMessage(Ovra::Bytes::Copy(s.data(), static_cast<int>(s.size())));
    const Ovra::Sdp::Helpers::AVMedia video(description, Ovra::Sdp::Types::AV_Video, 0);
    for (auto _ : state)
        for (unsigned char i = 0; i < 20; ++i)
            benchmark::DoNotOptimize(video.getCodec(i).ClockRate());
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_SdpRtpmap_Ours);
BENCHMARK(BM_SdpCrypto_Ours);
BENCHMARK(BM_SdpCodecs_Ours);
BENCHMARK(BM_SdpCodecs_Sofia);
BENCHMARK(BM_SdpCodecsParsed_Ours);

}  // namespace

int main(int argc, char** argv) { return BenchSupport::RunInterleaved(argc, argv); }

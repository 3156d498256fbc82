// SMS-DELIVER TPDUs decoded to their text by our parser (each in an RP-DATA
// frame, a fresh parser per frame, then ToText) and by libgammu's
// GSM_DecodePDUFrame (the TPDU alone), interleaved in one run; prints both
// rates and our ratio per kind of TPDU. Library logging is off.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/sms_peers.h"
#include "bench/support/ratio_reporter.h"
#include "ovra/sms/sms.h"

namespace {

std::string octet(unsigned value) { return std::string(1, static_cast<char>(value)); }

// GSM 7-bit packing, fill bits after the prefix octets.
std::string pack(const std::string& text, const std::string& prefix = "", unsigned fill = 0) {
    std::string out = prefix;
    const size_t start = 8 * out.size() + fill;
    out.resize((start + 7 * text.size() + 7) / 8, '\0');
    for (size_t k = 0; k < text.size(); ++k)
        for (unsigned b = 0; b < 7; ++b)
            if (static_cast<unsigned char>(text[k]) >> b & 1) {
                const size_t bit = start + 7 * k + b;
                out[bit / 8] = static_cast<char>(static_cast<unsigned char>(out[bit / 8]) | 1u << (bit % 8));
            }
    return out;
}

std::string deliver(unsigned first, unsigned dcs, unsigned udl, const std::string& ud) {
    return octet(first) + std::string("\x0B\x91\x44\x77\x00\x09\x01\xF3", 8) + octet(0) + octet(dcs) +
           std::string("\x62\x21\x71\x21\x43\x00\x00", 7) + octet(udl) + ud;
}

const std::string kText =
    "Your parcel is on its way and will arrive between 10:00 and 12:00 tomorrow. Reply STOP";

struct Tpdu {
    std::string tpdu;
    std::string frame;  // the same in an RP-DATA
};

const std::vector<Tpdu>& tpdus() {
    static const std::vector<Tpdu> all = [] {
        const std::string header = std::string("\x05\x00\x03\x2A\x02\x01", 6);
        std::string ucs2;
        for (char c : kText.substr(0, 60)) ucs2 += std::string(1, '\0') + c;
        const std::vector<std::string> raw = {
            deliver(0x04, 0x00, static_cast<unsigned>(kText.size()), pack(kText)),
            deliver(0x44, 0x00, static_cast<unsigned>(7 + kText.size()), pack(kText, header, 1)),
            deliver(0x04, 0x04, static_cast<unsigned>(kText.size()), kText),
            deliver(0x04, 0x08, static_cast<unsigned>(ucs2.size()), ucs2),
        };
        std::vector<Tpdu> out;
        for (const std::string& t : raw)
            out.push_back({t, std::string("\x01\x2A\x05\x91\x44\x77\x00\x09\x00", 9) +
                                  octet(static_cast<unsigned>(t.size())) + t});
        return out;
    }();
    return all;
}

// Argument: 0 GSM, 1 GSM with a concatenation header, 2 8-bit, 3 UCS2.
void BM_SmsDeliver_Ours(benchmark::State& state) {
    const Tpdu& t = tpdus()[static_cast<size_t>(state.range(0))];
    const Ovra::Bytes input = Ovra::Bytes::Copy(t.frame.data(), static_cast<int>(t.frame.size()));
    for (auto _ : state) {
        Ovra::Bytes frame = input;
        Ovra::SMS::SmsParserPtr parser;
        if (!parser.ParseIncoming(frame) || parser.TpType() != Ovra::SMS::TP_N_MS_SMS_DELIVER) {
            state.SkipWithError("not decoded");
            return;
        }
        benchmark::DoNotOptimize(parser.ToText());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_SmsDeliver_Gammu(benchmark::State& state) {
    const Tpdu& t = tpdus()[static_cast<size_t>(state.range(0))];
    std::string text;
    for (auto _ : state) {
        if (!gammuDecodeDeliver(t.tpdu, text)) {
            state.SkipWithError("not decoded");
            return;
        }
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_SmsDeliver_Ours)->DenseRange(0, 3);
BENCHMARK(BM_SmsDeliver_Gammu)->DenseRange(0, 3);

}  // namespace

int main(int argc, char** argv) {
    gammuQuiet();
    // Both sides read the same text out of every TPDU.
    for (const Tpdu& t : tpdus()) {
        Ovra::Bytes frame = Ovra::Bytes::Copy(t.frame.data(), static_cast<int>(t.frame.size()));
        Ovra::SMS::SmsParserPtr parser;
        parser.ParseIncoming(frame);
        const Ovra::Bytes ours = parser.ToText();
        std::string theirs;
        if (!gammuDecodeDeliver(t.tpdu, theirs) ||
            theirs != std::string(ours.Ptr() ? ours.Ptr() : "", ours.Length())) {
            std::fprintf(stderr, "the two decoders disagree on a TPDU:\n%s\n%s\n",
                         std::string(ours.Ptr() ? ours.Ptr() : "", ours.Length()).c_str(),
                         theirs.c_str());
            return 1;
        }
    }
    return BenchSupport::RunInterleaved(argc, argv);
}

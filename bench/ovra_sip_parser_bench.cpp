// The SIP message parser beside sofia-sip's and libosip2's, on the same two
// messages (an INVITE with SDP and a 200 response), all in one run; prints
// messages per second of each and the ratios, so the comparison holds on a
// busy machine.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/interleaved_runs.h"
#include "ovra/sip/mesparser.h"
#include "ovra/sip/sipmes.h"

#ifdef OVRA_BENCH_SOFIA
#include <sofia-sip/msg.h>
#include <sofia-sip/sip_header.h>
#endif
#ifdef OVRA_BENCH_OSIP
#include <osipparser2/osip_parser.h>
#endif

namespace {

using Ovra::Core::Refcounting::SmartPtr;

const std::string kSdp =
    "v=0\r\n"
    "o=alice 2890844526 2890844526 IN IP4 192.0.2.10\r\n"
    "s=-\r\n"
    "c=IN IP4 192.0.2.10\r\n"
    "t=0 0\r\n"
    "m=audio 49170 RTP/AVP 0 8 97\r\n"
    "a=rtpmap:0 PCMU/8000\r\n"
    "a=rtpmap:8 PCMA/8000\r\n"
    "a=rtpmap:97 iLBC/8000\r\n";

const std::string kInvite =
    "INVITE sip:bob@biloxi.example.com SIP/2.0\r\n"
    "Via: SIP/2.0/TCP client.atlanta.example.com:5060;branch=z9hG4bK74bf9\r\n"
    "Max-Forwards: 70\r\n"
    "From: Alice <sip:alice@atlanta.example.com>;tag=9fxced76sl\r\n"
    "To: Bob <sip:bob@biloxi.example.com>\r\n"
    "Call-ID: 3848276298220188511@atlanta.example.com\r\n"
    "CSeq: 1 INVITE\r\n"
    "Contact: <sip:alice@client.atlanta.example.com;transport=tcp>\r\n"
    "Allow: INVITE, ACK, CANCEL, OPTIONS, BYE, REFER, NOTIFY\r\n"
    "Supported: replaces, timer\r\n"
    "User-Agent: Pondrel/1.0\r\n"
    "Content-Type: application/sdp\r\n"
    "Content-Length: " + std::to_string(kSdp.size()) + "\r\n"
    "\r\n" + kSdp;

const std::string kOk =
    "SIP/2.0 200 OK\r\n"
    "Via: SIP/2.0/TCP client.atlanta.example.com:5060;branch=z9hG4bK74bf9;received=192.0.2.101\r\n"
    "From: Alice <sip:alice@atlanta.example.com>;tag=9fxced76sl\r\n"
    "To: Bob <sip:bob@biloxi.example.com>;tag=8321234356\r\n"
    "Call-ID: 3848276298220188511@atlanta.example.com\r\n"
    "CSeq: 1 INVITE\r\n"
    "Contact: <sip:bob@client.biloxi.example.com;transport=tcp>\r\n"
    "Content-Length: 0\r\n"
    "\r\n";

class Drop : public Ovra::Events::Object {
public:
    void onRequest(SmartPtr<Ovra::Sip::RequestPtr>) { ++count; }
    void onResponse(SmartPtr<Ovra::Sip::ResponsePtr>) { ++count; }
    long count = 0;
};

void BM_SipParse_Ours(benchmark::State& state) {
    const Ovra::Bytes invite = Ovra::Bytes::Copy(kInvite.data(), static_cast<int>(kInvite.size()));
    const Ovra::Bytes ok = Ovra::Bytes::Copy(kOk.data(), static_cast<int>(kOk.size()));
    // One parser per connection, as a transport keeps it.
    Ovra::Sip::Parser parser;
    Drop drop;
    Connect(parser.requestParsed, &drop, &Drop::onRequest);
    Connect(parser.responseParsed, &drop, &Drop::onResponse);
    for (auto _ : state) {
        if (!parser.Consume(invite) || !parser.Consume(ok)) {
            state.SkipWithError("parse failed");
            break;
        }
    }
    if (drop.count != 2 * static_cast<long>(state.iterations())) state.SkipWithError("messages lost");
    state.SetItemsProcessed(2 * static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_SipParse_Ours);

#ifdef OVRA_BENCH_SOFIA
void BM_SipParse_Sofia(benchmark::State& state) {
    msg_mclass_t const* mclass = sip_default_mclass();
    for (auto _ : state) {
        for (const std::string* text : {&kInvite, &kOk}) {
            msg_t* msg = msg_make(mclass, 0, text->data(), static_cast<ssize_t>(text->size()));
            if (!msg || !sip_object(msg) || sip_object(msg)->sip_error) {
                state.SkipWithError("parse failed");
                if (msg) msg_destroy(msg);
                return;
            }
            msg_destroy(msg);
        }
    }
    state.SetItemsProcessed(2 * static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_SipParse_Sofia);
#endif

#ifdef OVRA_BENCH_OSIP
void BM_SipParse_Osip(benchmark::State& state) {
    parser_init();
    for (auto _ : state) {
        for (const std::string* text : {&kInvite, &kOk}) {
            osip_message_t* msg = nullptr;
            osip_message_init(&msg);
            const int result = osip_message_parse(msg, text->data(), text->size());
            osip_message_free(msg);
            if (result != 0) {
                state.SkipWithError("parse failed");
                return;
            }
        }
    }
    state.SetItemsProcessed(2 * static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_SipParse_Osip);
#endif

// The parsers' rates and ours over each of theirs.
class RatioReporter : public Ovra::Bench::MedianReporter {
public:
    void PrintRatios() const {
        std::map<std::string, double> rates;
        for (const auto& [name, run] : medians()) {
            const auto it = run.counters.find("items_per_second");
            if (it != run.counters.end()) rates[name] = it->second.value;
        }
        const auto ours = rates.find("BM_SipParse_Ours");
        std::printf("\n%-10s %16s %12s\n", "parser", "messages/s", "ours/them");
        for (const auto& [name, rate] : rates) {
            const std::string label = name.substr(name.rfind('_') + 1);
            if (ours == rates.end() || name == ours->first)
                std::printf("%-10s %16.0f\n", label.c_str(), rate);
            else
                // ratio > 1: ours parses that many times as many messages.
                std::printf("%-10s %16.0f %12.2f\n", label.c_str(), rate, ours->second / rate);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    RatioReporter reporter;
    Ovra::Bench::runInterleaved(argc, argv, "--benchmark_min_time=0.2", reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}

// parseUri over a table of the URIs the stack reads from configuration,
// presence documents and message bodies.
#include <benchmark/benchmark.h>

#include <vector>

#include "ovra/sip/uriparser.h"

namespace {

// The forms differ on purpose: bare and bracketed URIs, quoted and unquoted display names, a user
// part with its own parameter, an IPv6 host, and tel numbers.
const char* const kUris[] = {
    "sip:alice@example.com",
    "sips:bob@biloxi.example.com:5061;transport=tls",
    "sip:+4930123456@ims.example.net;user=phone",
    "\"Alice Smith\" <sip:alice@atlanta.example.com;gr=urn:uuid:f81d4fae>",
    "Bob Jones <sip:bob;ext=12@[2001:db8::10]:5070;lr>",
    "sip:proxy.example.com;lr",
    "tel:+1-201-555-0123",
    "<tel:7042;phone-context=example.com>",
    "sip:conf-123@conference.example.com;isfocus",
    "sip:192.0.2.4:5060;maddr=239.255.255.1;ttl=15",
};

// The texts are converted before the timed loop, so only parsing and the release of each result
// are measured.
void BM_ParseUriTable(benchmark::State& state) {
    std::vector<Ovra::Bytes> texts;
    for (const char* uri : kUris) texts.push_back(Ovra::Bytes(uri, -1));
    for (auto _ : state) {
        for (const Ovra::Bytes& text : texts) {
            auto uri = Ovra::Sip::parseUri(text);
            benchmark::DoNotOptimize(uri.Raw());
        }
    }
    // Counts URIs: ten per iteration, so 1000 iterations report 10000 items.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}
BENCHMARK(BM_ParseUriTable);

}  // namespace

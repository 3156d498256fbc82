// An INVITE with an SDP offer, about 1 KiB on the wire, written as the
// transports send it and as the log shows it (credentials masked).
#include <benchmark/benchmark.h>

#include "ovra/sip/sip_writer.h"

namespace {

using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sip::RequestPtr;
using Ovra::Sip::UriHeaderPtr;
using Ovra::Sip::UriPtr;

// Builds a URI from its parts without going through the parser. Callers that name no port store
// -1.
SmartPtr<UriPtr> sipUri(const char* user, const char* host, int port = -1) {
    SmartPtr<UriPtr> uri(new UriPtr);
    uri->setPrefix(Bytes("sip"));
    uri->setUsername(Bytes(user));
    uri->setDomain(Bytes(host));
    uri->setPort(port);
    return uri;
}

// Builds the request through the setters, as a caller of the library would. Branch, From tag, CSeq
// and Call-ID are generated, so two calls do not give the same text.
SmartPtr<RequestPtr> invite() {
    SmartPtr<RequestPtr> r(new RequestPtr);
    r->setMethod(Bytes("INVITE"));
    r->setRequestUri(sipUri("bob", "example.com"));
    SmartPtr<UriPtr> proxy = sipUri("", "proxy.example.com", 5061);
    // A parameter without a value, written as a bare name, unlike transport on the next line;
    // rport in the Via is another.
    proxy->Params().Set(Bytes("lr"));
    proxy->Params().Set(Bytes("transport"), Bytes("tls"), false);
    r->getRoutes().Append(SmartPtr<UriHeaderPtr>(new UriHeaderPtr(proxy)));
    SmartPtr<Ovra::Sip::Headers::ViaPtr> via(new Ovra::Sip::Headers::ViaPtr);
    via->setProtocol(Ovra::Net::Protocol::TLS);
    via->getUri()->setDomain(Bytes("192.0.2.10"));
    via->getUri()->setPort(5061);
    via->generateBranch();
    via->Params().Set(Bytes("rport"));
    r->AppendVia(via);
    SmartPtr<UriPtr> from = sipUri("alice", "example.com");
    from->setDisplayName(Bytes("Alice Example"));
    r->setFrom(SmartPtr<UriHeaderPtr>(new UriHeaderPtr(from)));
    // The tag goes onto the header stored in the request, so From must be set first.
    r->getFrom()->generateTag();
    r->setTo(SmartPtr<UriHeaderPtr>(new UriHeaderPtr(sipUri("bob", "example.com"))));
    r->generateCSeq();
    r->generateCallId();
    SmartPtr<UriPtr> contact = sipUri("alice", "192.0.2.10", 5061);
    contact->Params().Set(Bytes("transport"), Bytes("tls"), false);
    r->getContacts().Append(SmartPtr<UriHeaderPtr>(new UriHeaderPtr(contact)));
    // The header with credentials: it gives the log form something to mask, which is where the two
    // benchmarks differ.
    r->addCustomHeader(Bytes("Proxy-Authorization"),
                       Bytes("Digest username=\"alice\", realm=\"example.com\", "
                             "nonce=\"5f2d1c0b9a8e7d6c\", uri=\"sip:bob@example.com\", "
                             "response=\"6629fae49393a05397450978507c4ef1\", algorithm=MD5"));
    r->setUserAgent(Bytes("Pondrel/1.0"));
    for (const char* tag : {"100rel", "timer", "replaces"}) r->getSupported().Append(Bytes(tag));
    for (const char* method : {"INVITE", "ACK", "CANCEL", "BYE", "OPTIONS", "INFO", "REFER",
                               "NOTIFY", "MESSAGE", "UPDATE"})
        r->getAllow().Append(Bytes(method));
    r->getSessionExpires().setValue(1800);
    Ovra::Sip::ParamHeader type;
    type.setValue(Bytes("application/sdp"));
    r->setContentType(type);
    r->setBody(Bytes("v=0\r\n"
                     "o=alice 2890844526 2890844526 IN IP4 192.0.2.10\r\n"
                     "s=-\r\n"
                     "c=IN IP4 192.0.2.10\r\n"
                     "t=0 0\r\n"
                     "m=audio 49170 RTP/AVP 0 8 9 101\r\n"
                     "a=rtpmap:0 PCMU/8000\r\n"
                     "a=rtpmap:8 PCMA/8000\r\n"
                     "a=rtpmap:9 G722/8000\r\n"
                     "a=rtpmap:101 telephone-event/8000\r\n"
                     "a=fmtp:101 0-16\r\n"
                     "a=ptime:20\r\n"
                     "a=sendrecv\r\n"));
    return r;
}

// Shared body of both benchmarks. The request and the writer are made once, outside the timed
// loop, so only the writing is measured and every iteration writes the same message.
void writeInvite(benchmark::State& state, bool log) {
    const SmartPtr<RequestPtr> request = invite();
    const Ovra::Sip::Writer writer(request);
    size_t bytes = 0;
    for (auto _ : state) {
        const Bytes text = writer.write(log);
        // Summed up for the throughput: 2000 iterations of a 1000-byte text would report 2,000,000
        // bytes.
        bytes += text.Length();
        benchmark::DoNotOptimize(text.Ptr());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    // One more write after the timing records the size of the text. The masked form may differ in
    // length from the wire form, so compare times with this figure in view.
    state.counters["message_bytes"] = static_cast<double>(writer.write(log).Length());
}

// BENCHMARK takes a function with the state as its only parameter, so each value of the flag gets
// its own wrapper.
void BM_WriteInviteWire(benchmark::State& state) { writeInvite(state, false); }
void BM_WriteInviteLog(benchmark::State& state) { writeInvite(state, true); }

BENCHMARK(BM_WriteInviteWire);
BENCHMARK(BM_WriteInviteLog);

}  // namespace

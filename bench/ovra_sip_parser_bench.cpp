// The SIP message parser beside sofia-sip's and libosip2's on a mix of eight
// messages of real shape, one by one and as a mix, all in one run. Each
// parser copies its input as it would from a socket: ours gets a fresh copy
// of the text per message, sofia-sip and libosip2 copy it themselves. The
// table at the end gives messages per second and ours/peer ratios.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/ratio_reporter.h"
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

// Finishes a message head that ends in CRLF and has no Content-Type or Content-Length of its own:
// both are appended here, then the blank line, then the body. The length comes from the body's
// size in bytes, so a body can be edited without recounting; the five bytes of "v=0\r\n", for
// example, give "Content-Length: 5". The head is taken by value because it is extended in place.
std::string withBody(std::string head, const std::string& type, const std::string& body) {
    head += "Content-Type: " + type + "\r\n";
    head += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    return head + body;
}

// A registration that already carries digest credentials. It brings together a quoted Contact
// parameter holding angle brackets and colons, which must not be taken for the end of the URI, a
// comma-separated Allow list, and an Authorization header whose commas separate parameters instead
// of header values. There is no body, so the zero length and the blank line are written by hand.
const std::string kRegister =
    "REGISTER sip:example.com SIP/2.0\r\n"
    "Via: SIP/2.0/TLS 192.0.2.33:52231;rport;branch=z9hG4bK-524287-1---7d1fa8b1c0d4e2a3\r\n"
    "Max-Forwards: 70\r\n"
    "Contact: <sip:alice@192.0.2.33:52231;transport=tls;ob>;reg-id=1;"
    "+sip.instance=\"<urn:uuid:00000000-0000-1000-8000-00a0c91e6bf6>\";expires=3600\r\n"
    "To: \"Alice\" <sip:alice@example.com>\r\n"
    "From: \"Alice\" <sip:alice@example.com>;tag=6a1f8b20\r\n"
    "Call-ID: NzQ1ODg0YzE3YmE0NzM4ZjEwYjk0ZTFjNzE5NDQ1YjM\r\n"
    "CSeq: 2 REGISTER\r\n"
    "Expires: 3600\r\n"
    "Allow: INVITE, ACK, CANCEL, BYE, NOTIFY, REFER, MESSAGE, OPTIONS, INFO, SUBSCRIBE\r\n"
    "Supported: replaces, outbound, gruu, path\r\n"
    "User-Agent: Pondrel/4.2.1 (Linux)\r\n"
    "Authorization: Digest username=\"alice\",realm=\"example.com\","
    "nonce=\"5f2a1c9e0b7d4e3f8a6c1b2d9e0f7a4c\",uri=\"sip:example.com\","
    "response=\"0c5d8e7f1a2b3c4d5e6f708192a3b4c5\",cnonce=\"e4b7c1d2\",nc=00000001,qop=auth,"
    "algorithm=MD5,opaque=\"a1b2c3d4e5f6\"\r\n"
    "Content-Length: 0\r\n"
    "\r\n";

// Body of kInvite, with an audio and a video section. It must stay defined above kInvite: strings
// at namespace scope are built in order of definition, and kInvite copies this text while it is
// being built.
const std::string kLargeSdp =
    "v=0\r\n"
    "o=alice 2890844526 2890844527 IN IP4 192.0.2.33\r\n"
    "s=-\r\n"
    "c=IN IP4 192.0.2.33\r\n"
    "b=AS:2048\r\n"
    "t=0 0\r\n"
    "a=group:BUNDLE 0 1\r\n"
    "m=audio 49170 RTP/SAVP 111 9 0 8 101\r\n"
    "a=mid:0\r\n"
    "a=rtpmap:111 opus/48000/2\r\n"
    "a=fmtp:111 minptime=10;useinbandfec=1\r\n"
    "a=rtpmap:9 G722/8000\r\n"
    "a=rtpmap:0 PCMU/8000\r\n"
    "a=rtpmap:8 PCMA/8000\r\n"
    "a=rtpmap:101 telephone-event/8000\r\n"
    "a=fmtp:101 0-16\r\n"
    "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:WVNfX19zZW1jdGwgKCkgewkyMjA7fQp9CnVubGVz|2^20|1:32\r\n"
    "a=rtcp-mux\r\n"
    "a=sendrecv\r\n"
    "m=video 49172 RTP/SAVP 96 97\r\n"
    "a=mid:1\r\n"
    "a=rtpmap:96 H264/90000\r\n"
    "a=fmtp:96 profile-level-id=42e01f;packetization-mode=1\r\n"
    "a=rtpmap:97 VP8/90000\r\n"
    "a=rtcp-fb:96 nack pli\r\n"
    "a=rtcp-fb:97 nack pli\r\n"
    "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:PS1uQCVeeCFCanVmcjkpPywjNWhcYD0mXXtxaVBR|2^20|1:32\r\n"
    "a=rtcp-mux\r\n"
    "a=sendrecv\r\n";

// The INVITE as the callee gets it after two proxies: three Via lines with the latest hop on top,
// and two Record-Route lines. The order of repeated headers carries meaning in SIP. The
// Request-URI has no angle brackets, so its transport parameter belongs to the URI itself.
const std::string kInvite = withBody(
    "INVITE sip:bob@biloxi.example.com;transport=tls SIP/2.0\r\n"
    "Via: SIP/2.0/TLS proxy2.example.net:5061;branch=z9hG4bK2d4790.1\r\n"
    "Via: SIP/2.0/TLS proxy1.example.com:5061;branch=z9hG4bK83749.1;received=198.51.100.7\r\n"
    "Via: SIP/2.0/TLS 192.0.2.33:52231;rport=52231;branch=z9hG4bK74bf9;received=192.0.2.33\r\n"
    "Record-Route: <sip:proxy2.example.net:5061;transport=tls;lr>\r\n"
    "Record-Route: <sip:proxy1.example.com:5061;transport=tls;lr;ftag=9fxced76sl>\r\n"
    "Max-Forwards: 68\r\n"
    "From: \"Alice Liddell\" <sip:alice@example.com>;tag=9fxced76sl\r\n"
    "To: <sip:bob@biloxi.example.com>\r\n"
    "Call-ID: 3848276298220188511@atlanta.example.com\r\n"
    "CSeq: 31862 INVITE\r\n"
    "Contact: <sip:alice@192.0.2.33:52231;transport=tls;ob>;+sip.instance=\"<urn:uuid:00000000-0000-1000-8000-00a0c91e6bf6>\"\r\n"
    "Allow: INVITE, ACK, CANCEL, BYE, NOTIFY, REFER, MESSAGE, OPTIONS, INFO, UPDATE\r\n"
    "Supported: replaces, timer, 100rel\r\n"
    "Session-Expires: 1800;refresher=uac\r\n"
    "Min-SE: 90\r\n"
    "P-Asserted-Identity: \"Alice Liddell\" <sip:alice@example.com>\r\n"
    "User-Agent: Pondrel/4.2.1 (Linux)\r\n",
    "application/sdp", kLargeSdp);

// Reply to kInvite as the caller sees it: only the caller's own Via is left, with the same branch
// z9hG4bK74bf9, and Call-ID and CSeq match. It has neither a To tag nor a Contact, which makes it
// the sample with the least header work.
const std::string kTrying =
    "SIP/2.0 100 Trying\r\n"
    "Via: SIP/2.0/TLS 192.0.2.33:52231;rport=52231;branch=z9hG4bK74bf9;received=192.0.2.33\r\n"
    "From: \"Alice Liddell\" <sip:alice@example.com>;tag=9fxced76sl\r\n"
    "To: <sip:bob@biloxi.example.com>\r\n"
    "Call-ID: 3848276298220188511@atlanta.example.com\r\n"
    "CSeq: 31862 INVITE\r\n"
    "Content-Length: 0\r\n"
    "\r\n";

// Same call as kTrying, now with the To tag 314159 that kOk and kBye repeat. The Record-Route
// lines stand in the order kInvite had them. Keep these values in step when editing one of the
// samples, so that they go on describing one call.
const std::string kRinging =
    "SIP/2.0 180 Ringing\r\n"
    "Via: SIP/2.0/TLS 192.0.2.33:52231;rport=52231;branch=z9hG4bK74bf9;received=192.0.2.33\r\n"
    "Record-Route: <sip:proxy2.example.net:5061;transport=tls;lr>\r\n"
    "Record-Route: <sip:proxy1.example.com:5061;transport=tls;lr;ftag=9fxced76sl>\r\n"
    "From: \"Alice Liddell\" <sip:alice@example.com>;tag=9fxced76sl\r\n"
    "To: <sip:bob@biloxi.example.com>;tag=314159\r\n"
    "Call-ID: 3848276298220188511@atlanta.example.com\r\n"
    "CSeq: 31862 INVITE\r\n"
    "Contact: <sip:bob@203.0.113.5:5061;transport=tls>;expires=3600;+sip.instance=\"<urn:uuid:f81d4fae-7dec-11d0-a765-00a0c91e6bf6>\"\r\n"
    "Content-Length: 0\r\n"
    "\r\n";

// The answer that carries a body. Compared with kRinging its Contact has one more parameter, q,
// between the expiry and the quoted instance, and the SDP is a short one with a single audio
// section.
const std::string kOk = withBody(
    "SIP/2.0 200 OK\r\n"
    "Via: SIP/2.0/TLS 192.0.2.33:52231;rport=52231;branch=z9hG4bK74bf9;received=192.0.2.33\r\n"
    "Record-Route: <sip:proxy2.example.net:5061;transport=tls;lr>\r\n"
    "Record-Route: <sip:proxy1.example.com:5061;transport=tls;lr;ftag=9fxced76sl>\r\n"
    "From: \"Alice Liddell\" <sip:alice@example.com>;tag=9fxced76sl\r\n"
    "To: <sip:bob@biloxi.example.com>;tag=314159\r\n"
    "Call-ID: 3848276298220188511@atlanta.example.com\r\n"
    "CSeq: 31862 INVITE\r\n"
    "Contact: <sip:bob@203.0.113.5:5061;transport=tls>;expires=3600;q=0.7;+sip.instance=\"<urn:uuid:f81d4fae-7dec-11d0-a765-00a0c91e6bf6>\"\r\n"
    "Supported: replaces, timer\r\n"
    "Session-Expires: 1800;refresher=uac\r\n",
    "application/sdp",
    "v=0\r\n"
    "o=bob 2808844564 2808844564 IN IP4 203.0.113.5\r\n"
    "s=-\r\n"
    "c=IN IP4 203.0.113.5\r\n"
    "t=0 0\r\n"
    "m=audio 3456 RTP/SAVP 111 101\r\n"
    "a=rtpmap:111 opus/48000/2\r\n"
    "a=rtpmap:101 telephone-event/8000\r\n"
    "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:d0RmdmcmVCspeEc3QGZiNWpVLFJhQX1cfHAwJSoj|2^20|1:32\r\n"
    "a=rtcp-mux\r\n");

// Belongs to the subscription in kSubscribe: the Call-ID is the same, and the subscriber's tag
// xfg9 has moved from From to To because the notifier is the sender here. The body is XML, so the
// cost of a larger body that is not SDP shows up in the figures.
const std::string kNotify = withBody(
    "NOTIFY sip:alice@192.0.2.33:52231;transport=tls;ob SIP/2.0\r\n"
    "Via: SIP/2.0/TLS proxy1.example.com:5061;branch=z9hG4bK3c1a.1\r\n"
    "Max-Forwards: 69\r\n"
    "From: <sip:bob@biloxi.example.com>;tag=ffd2\r\n"
    "To: <sip:alice@example.com>;tag=xfg9\r\n"
    "Call-ID: 2010b5c7-83f3-4ec0-9a1d-6bd4a8c5e011@192.0.2.33\r\n"
    "CSeq: 8775 NOTIFY\r\n"
    "Contact: <sip:bob@203.0.113.5:5061;transport=tls>\r\n"
    "Event: presence\r\n"
    "Subscription-State: active;expires=599\r\n",
    "application/pidf+xml",
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<presence xmlns=\"urn:ietf:params:xml:ns:pidf\" "
    "xmlns:dm=\"urn:ietf:params:xml:ns:pidf:data-model\" "
    "xmlns:rpid=\"urn:ietf:params:xml:ns:pidf:rpid\" entity=\"sip:bob@biloxi.example.com\">\r\n"
    "  <tuple id=\"t8a6f\">\r\n"
    "    <status><basic>open</basic></status>\r\n"
    "    <contact priority=\"0.8\">sip:bob@203.0.113.5</contact>\r\n"
    "    <note xml:lang=\"en\">In a meeting until 3pm</note>\r\n"
    "    <timestamp>2026-12-17T10:00:00Z</timestamp>\r\n"
    "  </tuple>\r\n"
    "  <dm:person id=\"p1\">\r\n"
    "    <rpid:activities><rpid:meeting/></rpid:activities>\r\n"
    "  </dm:person>\r\n"
    "</presence>\r\n");

// The body looks like SIP: it has From, To and Content-Type lines and an empty line of its own. A
// parser has to end the headers at the first empty line and take the rest by Content-Length; one
// that went on reading headers would pick up a second From and To.
const std::string kMessage = withBody(
    "MESSAGE sip:bob@biloxi.example.com SIP/2.0\r\n"
    "Via: SIP/2.0/TLS 192.0.2.33:52231;rport;branch=z9hG4bK776sgdkse\r\n"
    "Max-Forwards: 70\r\n"
    "From: \"Alice Liddell\" <sip:alice@example.com>;tag=49583\r\n"
    "To: <sip:bob@biloxi.example.com>\r\n"
    "Call-ID: asd88asd77a@192.0.2.33\r\n"
    "CSeq: 1 MESSAGE\r\n"
    "Accept-Contact: *;+g.oma.sip-im\r\n"
    "User-Agent: Pondrel/4.2.1 (Linux)\r\n",
    "message/cpim",
    "From: Alice <sip:alice@example.com>\r\n"
    "To: Bob <sip:bob@biloxi.example.com>\r\n"
    "DateTime: 2026-12-17T10:00:00.000Z\r\n"
    "NS: imdn <urn:ietf:params:imdn>\r\n"
    "imdn.Message-ID: 34jk324j\r\n"
    "imdn.Disposition-Notification: positive-delivery, display\r\n"
    "\r\n"
    "Content-Type: text/plain;charset=utf-8\r\n"
    "\r\n"
    "Are we still on for the review at three?\r\n");

// A request without a body whose Accept header lists several media types, some with a plus sign in
// the subtype.
const std::string kSubscribe =
    "SUBSCRIBE sip:bob@biloxi.example.com SIP/2.0\r\n"
    "Via: SIP/2.0/TLS 192.0.2.33:52231;rport;branch=z9hG4bKnashds7\r\n"
    "Max-Forwards: 70\r\n"
    "From: \"Alice Liddell\" <sip:alice@example.com>;tag=xfg9\r\n"
    "To: <sip:bob@biloxi.example.com>\r\n"
    "Call-ID: 2010b5c7-83f3-4ec0-9a1d-6bd4a8c5e011@192.0.2.33\r\n"
    "CSeq: 17766 SUBSCRIBE\r\n"
    "Contact: <sip:alice@192.0.2.33:52231;transport=tls;ob>\r\n"
    "Event: presence\r\n"
    "Accept: application/pidf+xml, application/rlmi+xml, multipart/related\r\n"
    "Supported: eventlist\r\n"
    "Expires: 600\r\n"
    "Content-Length: 0\r\n"
    "\r\n";

// Ends the call of kInvite: the CSeq is one higher, 31863 after 31862, and both tags are set. The
// Route lines are the Record-Route lines of kOk in reverse, as the caller has to send them. The
// long Request-URI tests URI parameters, among them x-route, which is not a standard one.
const std::string kBye =
    "BYE sip:bob@203.0.113.5:5061;transport=tls;maddr=203.0.113.5;ttl=16;user=ip;method=BYE;x-route=a1b2 SIP/2.0\r\n"
    "Via: SIP/2.0/TLS 192.0.2.33:52231;rport;branch=z9hG4bKnashds10\r\n"
    "Route: <sip:proxy1.example.com:5061;transport=tls;lr;ftag=9fxced76sl>\r\n"
    "Route: <sip:proxy2.example.net:5061;transport=tls;lr>\r\n"
    "Max-Forwards: 70\r\n"
    "From: \"Alice Liddell\" <sip:alice@example.com>;tag=9fxced76sl\r\n"
    "To: <sip:bob@biloxi.example.com>;tag=314159\r\n"
    "Call-ID: 3848276298220188511@atlanta.example.com\r\n"
    "CSeq: 31863 BYE\r\n"
    "Content-Length: 0\r\n"
    "\r\n";

// Points at the text instead of copying it, so the strings must outlive the benchmarks; they do,
// being at namespace scope.
struct Sample {
    const char* name;
    const std::string* text;
};

// The names become the first part of the benchmark names, so each must be unique. An entry added
// here is measured alone and also joins the mix, for every parser.
const Sample kSamples[] = {
    {"Register", &kRegister}, {"Invite", &kInvite},   {"Trying", &kTrying},
    {"Ringing", &kRinging},   {"Ok", &kOk},           {"Notify", &kNotify},
    {"Message", &kMessage},   {"Subscribe", &kSubscribe}, {"Bye", &kBye},
};

std::vector<const std::string*> allTexts() {
    std::vector<const std::string*> texts;
    for (const Sample& s : kSamples) texts.push_back(s.text);
    return texts;
}

// Receives the parsed messages and only counts them. It keeps no reference, so messages do not
// pile up over the iterations and distort the figures.
class Drop : public Ovra::Events::Object {
public:
    void onRequest(SmartPtr<Ovra::Sip::RequestPtr>) { ++count; }
    void onResponse(SmartPtr<Ovra::Sip::ResponsePtr>) { ++count; }
    long count = 0;
};

// Measures the stack's parser. The copy of the input, the parse and the delivery to the handlers
// all fall inside the timed loop; creating the parser and connecting the handlers do not.
void parseOurs(benchmark::State& state, const std::vector<const std::string*>& texts) {
    // One parser per connection, as a transport keeps it.
    Ovra::Sip::Parser parser;
    Drop drop;
    Connect(parser.requestParsed, &drop, &Drop::onRequest);
    Connect(parser.responseParsed, &drop, &Drop::onResponse);
    for (auto _ : state) {
        for (const std::string* text : texts) {
            // A fresh block per message, as a socket read hands it over.
            if (!parser.Consume(Ovra::Bytes::Copy(text->data(), static_cast<int>(text->size())))) {
                // The range-based loop does not stop by itself after an error is reported, so the
                // function has to return.
                state.SkipWithError("parse failed");
                return;
            }
        }
    }
    // Consume could succeed without a message being delivered, so the deliveries are checked too:
    // 1000 iterations over the nine texts of the mix must give 9000. The count is read straight
    // after the loop, so the handlers must have run inside Consume.
    if (drop.count != static_cast<long>(texts.size() * state.iterations()))
        state.SkipWithError("messages lost");
    // Items are messages, not iterations, which makes the rate of the mix comparable with that of
    // a single message.
    state.SetItemsProcessed(static_cast<int64_t>(texts.size() * state.iterations()));
}

#ifdef OVRA_BENCH_SOFIA
// Creates, parses and destroys one message object per text, all within the timed loop. The message
// class is looked up once beforehand because it is the same for every message.
void parseSofia(benchmark::State& state, const std::vector<const std::string*>& texts) {
    msg_mclass_t const* mclass = sip_default_mclass();
    for (auto _ : state) {
        for (const std::string* text : texts) {
            msg_t* msg = msg_make(mclass, 0, text->data(), static_cast<ssize_t>(text->size()));
            // Having a message object is not enough: sip_error is set when a header was malformed,
            // and that counts as a failure as well. The tests run from left to right, so nothing
            // is read through a null pointer.
            if (!msg || !sip_object(msg) || sip_object(msg)->sip_error) {
                state.SkipWithError("parse failed");
                if (msg) msg_destroy(msg);
                return;
            }
            msg_destroy(msg);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(texts.size() * state.iterations()));
}
#endif

#ifdef OVRA_BENCH_OSIP
// The same cycle for libosip2, which needs parser_init to have run first; main sees to that.
void parseOsip(benchmark::State& state, const std::vector<const std::string*>& texts) {
    for (auto _ : state) {
        for (const std::string* text : texts) {
            osip_message_t* msg = nullptr;
            osip_message_init(&msg);
            // The result is kept so that the message can be freed once, before the check, on
            // success and failure alike.
            const int result = osip_message_parse(msg, text->data(), text->size());
            osip_message_free(msg);
            if (result != 0) {
                state.SkipWithError("parse failed");
                return;
            }
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(texts.size() * state.iterations()));
}
#endif

// "<Message>_<Parser>" for each message alone and "Mix_<Parser>" for all of
// them in turn.
void registerAll() {
    using Parse = void (*)(benchmark::State&, const std::vector<const std::string*>&);
    // A peer that was not compiled in is simply absent from this table, and no benchmark is
    // registered for it.
    const std::pair<const char*, Parse> parsers[] = {
        {"Ours", parseOurs},
#ifdef OVRA_BENCH_SOFIA
        {"Sofia", parseSofia},
#endif
#ifdef OVRA_BENCH_OSIP
        {"Osip", parseOsip},
#endif
    };
    for (const auto& entry : parsers) {
        // Lambdas cannot capture a structured binding before C++20.
        const std::string parserName = entry.first;
        const auto parse = entry.second;
        for (const Sample& sample : kSamples) {
            // Captured by value below: the benchmarks run after this function has returned, when
            // its locals are gone.
            const std::vector<const std::string*> one = {sample.text};
            benchmark::RegisterBenchmark((std::string(sample.name) + "_" + parserName).c_str(),
                                         [parse, one](benchmark::State& s) { parse(s, one); });
        }
        // The list is built when the benchmark is called, before the timed loop starts, and lives
        // until parse returns.
        benchmark::RegisterBenchmark((std::string("Mix_") + parserName).c_str(),
                                     [parse](benchmark::State& s) { parse(s, allTexts()); });
    }
}

}  // namespace

// Registration has to come before the run, which can only execute benchmarks already known to the
// library.
int main(int argc, char** argv) {
#ifdef OVRA_BENCH_OSIP
    parser_init();
#endif
    registerAll();
    return BenchSupport::RunInterleaved(argc, argv);
}

/*
 * Drives the SIP Parser with literal text and checks what it emits, notes, keeps or logs. Each
 * test turns a string into Bytes, feeds it through Consume (a stream cut anywhere) or
 * ConsumeDatagram (one whole message), and reads the result from a Sink or NoteSink connected to
 * the parser beforehand. The return value tells whether the bytes could be parsed; a message that
 * parses but breaks a rule still returns true and comes out as not valid with a note. Two tables
 * of cases pin down which header and start lines are accepted, and the later tests look at field
 * values, size limits, keep mode, log masking and datagram framing. The sample messages are shared
 * by many tests, so a change to their text shows up in several expectations.
 */
#include "ovra/sip/mesparser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ovra/sip/sipmes.h"
#include "ovra/sip/uriheader.h"
#include "tests/ovra/sip/message_summary.h"
#include "tests/support/log_capture.h"

namespace Ovra {
namespace Sip {
namespace {

using Core::Refcounting::SmartPtr;
using Test::summary;

// Copies the characters, so a temporary string may be passed and die right after the call.
Bytes bytes(const std::string& s) {
    return Bytes::Copy(s.data(), static_cast<int>(s.size()));
}

// An empty Bytes gives an empty string without its pointer being read.
std::string str(const Bytes& b) {
    return b.isEmpty() ? std::string() : std::string(b.Ptr(), b.Length());
}

// Collects what a parser emits.
class Sink : public Events::Object {
public:
    // Signals fire while Consume runs, so a Sink has to be connected before the first byte is fed
    // or it misses messages.
    explicit Sink(Parser& parser) {
        Connect(parser.requestParsed, this, &Sink::onRequest);
        Connect(parser.responseParsed, this, &Sink::onResponse);
    }
    void onRequest(SmartPtr<RequestPtr> r) {
        requests.push_back(r);
        // The same message goes into two lists: the typed one gives access to request or response
        // fields, while messages keeps the arrival order across both kinds. The second handle is
        // made from the raw pointer, so both must share a count kept in the message itself.
        messages.push_back(SmartPtr<MessagePtr>(r.Raw()));
    }
    void onResponse(SmartPtr<ResponsePtr> r) {
        responses.push_back(r);
        messages.push_back(SmartPtr<MessagePtr>(r.Raw()));
    }

    std::vector<SmartPtr<RequestPtr>> requests;
    std::vector<SmartPtr<ResponsePtr>> responses;
    std::vector<SmartPtr<MessagePtr>> messages;
};

// What the parser noted: for each message handed on, its note (empty), and
// for each one reported not valid, the note it came with.
class NoteSink : public Events::Object {
public:
    explicit NoteSink(Parser& parser) : m_Parser(parser) {
        Connect(parser.requestParsed, this, &NoteSink::onRequest);
        Connect(parser.responseParsed, this, &NoteSink::onResponse);
        Connect(parser.requestNotValid, this, &NoteSink::onBadRequest);
        Connect(parser.responseNotValid, this, &NoteSink::onBadResponse);
    }
    // Asks the parser for its note during the callback, because by the time Consume returns a
    // later message in the same chunk may have replaced it. The not-valid signals carry their note
    // as an argument instead.
    void onRequest(SmartPtr<RequestPtr>) { notes.push_back(str(m_Parser.validationNote())); }
    void onResponse(SmartPtr<ResponsePtr>) { notes.push_back(str(m_Parser.validationNote())); }
    void onBadRequest(SmartPtr<RequestPtr>, Bytes note) { notValid.push_back(str(note)); }
    void onBadResponse(SmartPtr<ResponsePtr>, Bytes note) { notValid.push_back(str(note)); }
    std::vector<std::string> notes;
    std::vector<std::string> notValid;

private:
    // Held by reference: the parser has to outlive this sink.
    Parser& m_Parser;
};

// Has to stay above kInvite, which takes its Content-Length from this string; globals in one
// source file are initialised in the order they are defined.
const std::string kSdp =
    "v=0\r\n"
    "o=alice 2890844526 2890844526 IN IP4 192.0.2.10\r\n"
    "s=-\r\n"
    "c=IN IP4 192.0.2.10\r\n"
    "t=0 0\r\n"
    "m=audio 49170 RTP/AVP 0 8 97\r\n"
    "a=rtpmap:0 PCMU/8000\r\n";

// One request that gathers the awkward forms: escaped quotes in a display name, an IPv6 host, two
// routes on one line, a folded list and a folded generic value, a comma inside a quoted parameter,
// and a body. TheSampleInviteFillsItsFields spells out many of these values, so edit the two
// together. Content-Length is computed, which lets the body change without breaking the framing.
const std::string kInvite =
    "INVITE sip:bob@biloxi.example.com;transport=tcp SIP/2.0\r\n"
    "Via: SIP/2.0/TLS client.atlanta.example.com:5061;branch=z9hG4bK74bf9;received=192.0.2.101\r\n"
    "Via: SIP/2.0/UDP [2001:db8::1]:5060;branch=z9hG4bKnashds8;rport\r\n"
    "Max-Forwards: 70\r\n"
    "From: \"Alice \\\"A\\\"\" <sip:alice@atlanta.example.com>;tag=9fxced76sl\r\n"
    "To: Bob <sip:bob@biloxi.example.com>\r\n"
    "Call-ID: 3848276298220188511@atlanta.example.com\r\n"
    "CSeq: 2 INVITE\r\n"
    "Contact: <sip:alice@client.atlanta.example.com;transport=tls>;+sip.instance=\"<urn:uuid:1>\";expires=3600\r\n"
    "Route: <sip:p1.example.com;lr>, <sip:p2.example.com;lr>\r\n"
    "Allow: INVITE, ACK, CANCEL,\r\n BYE\r\n"
    "Supported: replaces, timer\r\n"
    "Session-Expires: 1800;refresher=uac\r\n"
    "Accept-Contact: *;+g.oma.sip-im;explicit, *;methods=\"INVITE,BYE\"\r\n"
    "User-Agent: Pondrel/1.0 (Linux; x86_64)\r\n"
    "Subject: Lunch  today\r\n"
    "X-Extension: a\r\n  b\r\n"
    "Authorization: Digest username=\"alice\", response=\"6629fae4\"\r\n"
    "Content-Type: application/sdp;charset=\"utf-8\"\r\n"
    "Content-Length: " + std::to_string(kSdp.size()) + "\r\n"
    "\r\n" + kSdp;

// States a zero Content-Length and ends at its empty line, so another message can follow it
// directly in a stream.
const std::string kOk =
    "SIP/2.0 200 OK\r\n"
    "Via: SIP/2.0/UDP pc33.atlanta.example.com;branch=z9hG4bK776asdhds\r\n"
    "To: Bob <sip:bob@biloxi.example.com>;tag=a6c85cf\r\n"
    "From: Alice <sip:alice@atlanta.example.com>;tag=1928301774\r\n"
    "Call-ID: a84b4c76e66710@pc33.atlanta.example.com\r\n"
    "CSeq: 314159 INVITE\r\n"
    "Contact: <sip:bob@192.0.2.4>\r\n"
    "RSeq: 7\r\n"
    "Server: Example/2.1\r\n"
    "Content-Length: 0\r\n"
    "\r\n";

// Splitting at every byte puts a chunk border inside each token, line end, fold and body once, so
// parser state that fails to survive between two Consume calls shows up as a different summary.
TEST(SipParserFeeding, OneByteAtATimeGivesTheSameMessagesAsOneChunk) {
    const std::string stream = kInvite + kOk;
    Parser whole;
    Sink wholeSink(whole);
    ASSERT_TRUE(whole.Consume(bytes(stream)));
    ASSERT_EQ(wholeSink.messages.size(), 2u);

    Parser split;
    Sink splitSink(split);
    for (size_t i = 0; i < stream.size(); ++i) {
        ASSERT_TRUE(split.Consume(bytes(stream.substr(i, 1)))) << "at byte " << i;
        // The INVITE arrives with its last body byte, not earlier.
        EXPECT_EQ(splitSink.messages.size(), i + 1 < kInvite.size() ? 0u : i + 1 < stream.size() ? 1u : 2u)
            << "at byte " << i;
    }
    ASSERT_EQ(splitSink.messages.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(summary(*splitSink.messages[i].Raw()), summary(*wholeSink.messages[i].Raw()));
}

TEST(SipParserFeeding, TwoAndAHalfMessagesEmitTwoAndKeepTheRest) {
    const std::string stream = kInvite + kOk + kInvite;
    // Cuts halfway through the third message, so the first call must deliver two messages and hold
    // on to the unfinished part until the second call completes it.
    const size_t cut = kInvite.size() + kOk.size() + kInvite.size() / 2;
    Parser parser;
    Sink sink(parser);
    ASSERT_TRUE(parser.Consume(bytes(stream.substr(0, cut))));
    ASSERT_EQ(sink.requests.size(), 1u);
    ASSERT_EQ(sink.responses.size(), 1u);
    EXPECT_EQ(sink.messages.size(), 2u);
    ASSERT_TRUE(parser.Consume(bytes(stream.substr(cut))));
    ASSERT_EQ(sink.requests.size(), 2u);
    EXPECT_EQ(summary(*sink.requests[1].Raw()), summary(*sink.requests[0].Raw()));
}

TEST(SipParserFeeding, TheSampleInviteFillsItsFields) {
    Parser parser;
    Sink sink(parser);
    ASSERT_TRUE(parser.Consume(bytes(kInvite)));
    ASSERT_EQ(sink.requests.size(), 1u);
    const std::string text = summary(*sink.requests[0].Raw());
    // Each entry is looked up as a substring, so the order does not matter and fields not listed
    // go unchecked. In the expected text a port of -1 means none was given, and a Via starts with
    // the number of its transport, 3 for TLS and 2 for UDP here. Authorization shows up among the
    // custom headers under a lower-case name, and a folded custom value keeps its line break.
    for (const char* line : {
             "request-uri: [|sip|bob||biloxi.example.com|-1|;transport=tcp|]\n",
             "from: [Alice \"A\"|sip|alice||atlanta.example.com|-1||];tag=9fxced76sl\n",
             "via: 3 [||||client.atlanta.example.com|5061||];branch=z9hG4bK74bf9;received=192.0.2.101\n",
             "via: 2 [||||[2001:db8::1]|5060||];branch=z9hG4bKnashds8;rport\n",
             "contact: [|sip|alice||client.atlanta.example.com|-1|;transport=tls|];"
             "+sip.instance=\"<urn:uuid:1>\";expires=3600\n",
             "route: [|sip|||p1.example.com|-1|;lr|] [|sip|||p2.example.com|-1|;lr|]\n",
             "allow: <INVITE> <ACK> <CANCEL> <BYE>\n",
             "session-expires: 1800 uac\n",
             "accept-contact: *;+g.oma.sip-im;explicit *;methods=BYE\"\n",
             "custom authorization: <Digest username=\"alice\", response=\"6629fae4\">\n",
             "custom x-extension: <a\r\n  b>\n",
             "content-type: application/sdp;charset=utf-8\n",
             "subject: Lunch  today\n",
             "user-agent: Pondrel/1.0 (Linux; x86_64)\n",
         })
        EXPECT_NE(text.find(line), std::string::npos) << line << "in\n" << text;
    EXPECT_EQ(str(sink.requests[0]->getBody()), kSdp);
}

// Line ends, blanks and tabs before a start line are consumed without failing or producing a
// message, whether they come in their own chunk or in front of a message.
TEST(SipParserFeeding, KeepAlivesBetweenMessagesAreSkipped) {
    Parser parser;
    Sink sink(parser);
    EXPECT_TRUE(parser.Consume(bytes("\r\n\r\n\r\n")));
    EXPECT_TRUE(parser.Consume(bytes(" \t\n")));
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_TRUE(parser.Consume(bytes("\r\n" + kOk + "\r\n\r\n" + kOk)));
    EXPECT_EQ(sink.responses.size(), 2u);
}

TEST(SipParserFeeding, LoneLineFeedsEndLinesEverywhere) {
    Parser parser;
    Sink sink(parser);
    ASSERT_TRUE(parser.Consume(bytes("OPTIONS sip:h SIP/2.0\nCall-ID: x\nContent-Length: 2\n\nab")));
    ASSERT_EQ(sink.requests.size(), 1u);
    EXPECT_EQ(str(sink.requests[0]->getCallId()), "x");
    EXPECT_EQ(str(sink.requests[0]->getBody()), "ab");
}

// The length of one message must not leak into the next. Were the 5 still in force, the second
// message would wait for five more bytes and only one request would have arrived.
TEST(SipParserFeeding, AMessageWithoutContentLengthHasNoBodyAfterOneWithABody) {
    Parser parser;
    Sink sink(parser);
    ASSERT_TRUE(parser.Consume(bytes("MESSAGE sip:h SIP/2.0\r\nl: 5\r\n\r\nhello"
                                     "MESSAGE sip:h SIP/2.0\r\nCall-ID: 2\r\n\r\n")));
    ASSERT_EQ(sink.requests.size(), 2u);
    EXPECT_EQ(str(sink.requests[0]->getBody()), "hello");
    EXPECT_TRUE(sink.requests[1]->getBody().isEmpty());
}

// The doubled blank after the version is the failure. The next chunk is well formed and still
// refused, because after an error the parser can't know where a message begins; Reset is what
// makes it usable again.
TEST(SipParserFeeding, AFailedParserStaysFailedUntilReset) {
    Parser parser;
    Sink sink(parser);
    EXPECT_FALSE(parser.Consume(bytes("SIP/2.0  200 OK\r\n\r\n")));
    EXPECT_FALSE(parser.Consume(bytes(kOk)));
    EXPECT_TRUE(sink.messages.empty());
    parser.Reset();
    EXPECT_TRUE(parser.Consume(bytes(kOk)));
    EXPECT_EQ(sink.responses.size(), 1u);
}

// A false result speaks for the chunk as a whole, not for each message in it: the complete
// response ahead of the broken status line has already been delivered, so a caller must not read
// false as "nothing arrived".
TEST(SipParserFeeding, MessagesBeforeAFailureInTheSameChunkAreEmitted) {
    Parser parser;
    Sink sink(parser);
    EXPECT_FALSE(parser.Consume(bytes(kOk + "SIP/2.0 200\r\n\r\n")));
    EXPECT_EQ(sink.responses.size(), 1u);
}

// Shared by two suites that use the headers field differently: SipParserAcceptance puts complete
// header lines there, each with its line end, while SipParserStartLines puts a bare start line
// without one.
struct Case {
    // Becomes part of the test name, so it may hold only letters, digits and underscores and must
    // be unique within its suite.
    const char* name;
    std::string headers;
    bool accepted;
};

// Found by GoogleTest through argument-dependent lookup, so it has to stay in the same namespace
// as Case. Without it a failing case would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Each case is one header block after a request line and before the empty
// line; the parse must succeed or fail as listed.
class SipParserAcceptance : public testing::TestWithParam<Case> {};

TEST_P(SipParserAcceptance, AcceptsOrRefuses) {
    Parser parser;
    Sink sink(parser);
    const bool ok = parser.Consume(bytes("INVITE sip:a@h SIP/2.0\r\n" + GetParam().headers + "\r\n"));
    // The two checks together demand that a refused block emits nothing. A case listed as accepted
    // must also be free of validation notes, since a noted message returns true but does not reach
    // the Sink.
    EXPECT_EQ(ok, GetParam().accepted);
    EXPECT_EQ(sink.messages.size(), ok ? 1u : 0u);
}

// Many cases sit next to a near twin that goes the other way, because blanks, folds and empty
// values are judged header by header. A trailing blank is fine after a Route or a generic value
// but not after Content-Length; Call-ID may fold straight after its colon and Subject may not;
// User-Agent may be empty but not just a blank. The literal in DisplayNameRunThenControlByte is
// split after \x02 because the following "de" would otherwise be read as more hex digits.
INSTANTIATE_TEST_SUITE_P(
    Headers, SipParserAcceptance,
    testing::Values(
        Case{"ContentLengthTrailingBlank", "Content-Length: 0 \r\n", false},
        Case{"RouteBlankAfterBracket", "Route: <sip:p;lr> \r\n", true},
        Case{"RouteAddrSpec", "Route: sip:p\r\n", false},
        Case{"ServiceRouteToken", "Service-Route: x\r\n", false},
        Case{"RouteLoneParameter", "Route: <sip:p;lr>;x\r\n", true},
        Case{"ToTrailingBlankAfterParam", "To: <sip:a@h>;tag=1 \r\n", false},
        Case{"ContactWildcard", "Contact: *\r\n", true},
        Case{"ContactWildcardWithParams", "Contact: *;expires=0\r\n", false},
        Case{"ContactWildcardInList", "Contact: <sip:a@h>, *\r\n", false},
        Case{"ContactTwoCommas", "Contact: <sip:a@h>,, <sip:b@h>\r\n", false},
        Case{"ContactOtherScheme", "Contact: <http://h/>\r\n", true},
        Case{"UserAgentEmpty", "User-Agent:\r\n", true},
        Case{"UserAgentBlankOnly", "User-Agent: \r\n", false},
        Case{"SubjectBlankOnly", "Subject: \r\n", true},
        Case{"GenericWithoutValue", "X-Custom:\r\nTo: <sip:a@h>\r\n", true},
        Case{"GenericFoldedValue", "X-Custom:\r\n b\r\n", true},
        Case{"GenericTrailingBlank", "X-Custom: a \r\n", true},
        Case{"GenericControlByte", std::string("X-Custom: a\x01\r\n"), false},
        Case{"GenericByteFF", std::string("X-Custom: a\xff\r\n"), false},
        Case{"GenericUtf8", std::string("X-Custom: caf\xc3\xa9\r\n"), true},
        // Long runs of plain characters are read ahead by table: what breaks
        // a run must still be seen.
        Case{"GenericRunThenControlByte", std::string("X-Custom: abcdefgh ijkl\tmnop\x01q\r\n"), false},
        Case{"GenericRunThenBrokenUtf8", std::string("X-Custom: abcdefgh\xc3x\r\n"), false},
        Case{"GenericRunsAroundUtf8", std::string("X-Custom: abc def \xc3\xa9 ghi\tjkl\r\n"), true},
        Case{"QuotedRunThenControlByte", std::string("Contact: <sip:a@h>;x=\"abcdefgh\x01i\"\r\n"), false},
        Case{"QuotedRunsAroundBlankAndEscape", "Contact: <sip:a@h>;x=\"ab cd\\\"ef gh\"\r\n", true},
        Case{"QuotedRunUnclosed", "Contact: <sip:a@h>;x=\"abcdefgh\r\n", false},
        Case{"DisplayNameRunThenControlByte", std::string("To: \"Alice Lid\x02" "dell\" <sip:a@h>\r\n"), false},
        Case{"RSeqInRequest", "RSeq: 1\r\n", false},
        Case{"RAckInRequest", "RAck: 1 2 INVITE\r\n", true},
        Case{"TimestampWithDelay", "Timestamp: 54.0 1\r\n", true},
        Case{"ContentEncoding", "Content-Encoding: gzip\r\n", true},
        Case{"PAssociatedUriEmpty", "P-Associated-URI:\r\n", true},
        Case{"ViaSpacedSlashes", "Via: SIP / 2.0 / TLS [2001:db8::1]:5061;maddr=192.0.2.1\r\n", true},
        Case{"MaxForwardsLetters", "Max-Forwards: 7a\r\n", false},
        Case{"CSeqWithoutMethod", "CSeq: 1\r\n", false},
        Case{"NameBlankBeforeColon", "Call-ID \t: x\r\n", true},
        Case{"SubjectFoldAfterColon", "Subject:\r\n x\r\n", false},
        Case{"CallIdFoldAfterColon", "Call-ID:\r\n x\r\n", true},
        Case{"AllowFoldedList", "Allow: INVITE,\r\n ACK\r\n", true}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

class SipParserStartLines : public testing::TestWithParam<Case> {};

TEST_P(SipParserStartLines, AcceptsOrRefuses) {
    Parser parser;
    // Looks at the return value alone, without a Sink, because a line can parse and still be
    // reported not valid: status 099 is accepted here, yet its message gets the note "Illegal
    // status code".
    EXPECT_EQ(parser.Consume(bytes(GetParam().headers + "\r\n\r\n")), GetParam().accepted);
}

// The blank after the status code is required even when the reason is empty: "SIP/2.0 200" fails
// and "SIP/2.0 200 " passes. Single blanks matter as well, so a doubled one fails in both kinds of
// start line.
INSTANTIATE_TEST_SUITE_P(
    Lines, SipParserStartLines,
    testing::Values(Case{"StatusLowCode", "SIP/2.0 099 x", true},
                    Case{"StatusNoBlankAfterCode", "SIP/2.0 200", false},
                    Case{"StatusDoubleBlank", "SIP/2.0  200 OK", false},
                    Case{"StatusEmptyReason", "SIP/2.0 200 ", true},
                    Case{"StatusLowerCaseSip", "sip/2.0 200 OK", true},
                    Case{"StatusBadEscape", "SIP/2.0 200 %zz", false},
                    Case{"RequestDoubleBlank", "INVITE  sip:a@h SIP/2.0", false},
                    Case{"RequestOtherScheme", "INVITE urn:x:y SIP/2.0", true},
                    Case{"RequestTel", "INVITE tel:+1-234 SIP/2.0", true},
                    Case{"RequestEmptyUser", "INVITE sip:@h SIP/2.0", false},
                    Case{"RequestTrailingBlank", "INVITE sip:a@h SIP/2.0 ", false}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Parses one request with the given header lines; null when refused.
SmartPtr<RequestPtr> request(const std::string& headers, const std::string& line = "INVITE sip:a@h SIP/2.0") {
    Parser parser;
    Sink sink(parser);
    // Null also covers a request that parsed but was noted as not valid, since it does not reach
    // sink.requests. Each header line passed in must bring its own line end; the empty line is
    // added here.
    if (!parser.Consume(bytes(line + "\r\n" + headers + "\r\n")) || sink.requests.size() != 1)
        return SmartPtr<RequestPtr>();
    // The returned handle keeps the message alive after the local parser and sink are gone.
    return sink.requests[0];
}

SmartPtr<ResponsePtr> response(const std::string& headers) {
    Parser parser;
    Sink sink(parser);
    // As in request(), null stands for a parse failure as well as for a response that was not
    // handed on.
    if (!parser.Consume(bytes("SIP/2.0 180 Ringing\r\n" + headers + "\r\n")) || sink.responses.size() != 1)
        return SmartPtr<ResponsePtr>();
    return sink.responses[0];
}

TEST(SipParserHeaders, CompactAndAnyCaseNamesSelectTheRecognisedHeader) {
    // The body proves that the name was recognised: only a Content-Length of 5 turns "hello" into
    // a body, otherwise those bytes would be taken as the start of the next message. The empty
    // custom list shows that a recognised header is not stored a second time as a generic one.
    for (const char* line : {"l: 5\r\n", "CONTENT-LENGTH: 5\r\n", "content-length :5\r\n"}) {
        Parser parser;
        Sink sink(parser);
        ASSERT_TRUE(parser.Consume(bytes(std::string("MESSAGE sip:h SIP/2.0\r\n") + line + "\r\nhello")))
            << line;
        ASSERT_EQ(sink.requests.size(), 1u) << line;
        EXPECT_EQ(str(sink.requests[0]->getBody()), "hello");
        EXPECT_TRUE(sink.requests[0]->getCustomHeaders().isEmpty()) << line;
    }
    for (const char* line : {"service-route: <sip:p;lr>\r\n", "Service-Route: <sip:p;lr>\r\n"}) {
        SmartPtr<RequestPtr> r = request(line);
        ASSERT_FALSE(r.isNull());
        EXPECT_EQ(r->getServiceRoutes().Count(), 1u);
        EXPECT_TRUE(r->getCustomHeaders().isEmpty());
    }
    // Names that only begin like a compact form are generic.
    SmartPtr<RequestPtr> r = request("t: <sip:a@h>\r\ntx: 1\r\nTo-Be: 2\r\n");
    ASSERT_FALSE(r.isNull());
    EXPECT_FALSE(r->getTo().isNull());
    EXPECT_EQ(r->getCustomHeaderValue("tx").Count(), 1u);
    // The header was sent as To-Be and is found as to-be, so generic names are looked up without
    // regard to case.
    EXPECT_EQ(r->getCustomHeaderValue("to-be").Count(), 1u);
}

// A number past its field's range is no value: the message is not valid.
TEST(SipParserHeaders, NumbersPastTheirFieldAreNoted) {
    // Three of the values lie just past the edge: 256 does not fit Max-Forwards, whose top is 255,
    // and 4294967296 is one more than 32 bits hold. The RAck number is far beyond that.
    const struct {
        const char* line;
        const char* note;
    } cases[] = {
        {"Max-Forwards: 256\r\n", "Illegal Max-Forwards value"},
        {"Expires: 4294967296\r\n", "Illegal Expires value"},
        {"CSeq: 4294967296 INVITE\r\n", "Illegal CSeq value"},
        {"RAck: 1 99999999999 INVITE\r\n", "Illegal RAck value"},
    };
    for (const auto& c : cases) {
        Parser parser;
        NoteSink sink(parser);
        // Consume still returns true, as the digits are well-formed text and the message has a
        // clear end. The range fault appears only through the not-valid signal, and the stream can
        // go on.
        ASSERT_TRUE(parser.Consume(bytes(std::string("INVITE sip:a@h SIP/2.0\r\n") + c.line + "\r\n")));
        EXPECT_EQ(sink.notValid, std::vector<std::string>{c.note}) << c.line;
        EXPECT_TRUE(sink.notes.empty()) << c.line;
    }
    SmartPtr<RequestPtr> r = request("Max-Forwards: 0255\r\nExpires: 4294967295\r\nCSeq: 4294967295 INVITE\r\n");
    ASSERT_FALSE(r.isNull());
    EXPECT_EQ(r->getMaxForwards(), 255);
    // The largest 32-bit value is accepted, but this getter reports no more than 2147483647, the
    // top of a signed 32-bit int, while getCSeq returns the full 4294967295. The leading zero in
    // 0255 above has no effect: it is read as decimal 255, not as octal.
    EXPECT_EQ(r->getExpires(), 2147483647);
    EXPECT_EQ(r->getCSeq(), 4294967295u);
}

TEST(SipParserHeaders, NameAddrValues) {
    SmartPtr<RequestPtr> r = request("To: A  <sip:a@h>;tag=1\r\n");
    ASSERT_FALSE(r.isNull());
    EXPECT_EQ(str(r->getTo()->getUri()->DisplayName()), "A");
    EXPECT_EQ(str(r->getTo()->Tag()), "1");

    // Semicolons ahead of the @ belong to the user part, so they must not be taken for parameters
    // before the whole URI has been seen.
    r = request("To: <sip:a;x;y@h>\r\n");
    ASSERT_FALSE(r.isNull());
    EXPECT_EQ(str(r->getTo()->getUri()->Username()), "a;x;y");
    EXPECT_EQ(str(r->getTo()->getUri()->Domain()), "h");
    EXPECT_EQ(r->getTo()->getUri()->Params().Count(), 0);

    // The scheme comes out in lower case and percent escapes are resolved: %41 turns "p%41ss" into
    // "pAss", and %20 turns "a%20b" into "a b".
    r = request("To: <SIP:u:p%41ss@h:5060;x=1?subject=a%20b>\r\n");
    ASSERT_FALSE(r.isNull());
    const SmartPtr<UriPtr>& uri = r->getTo()->getUri();
    EXPECT_EQ(str(uri->Prefix()), "sip");
    EXPECT_EQ(str(uri->Username()), "u");
    EXPECT_EQ(str(uri->Password()), "pAss");
    EXPECT_EQ(str(uri->Domain()), "h");
    EXPECT_EQ(uri->Port(), 5060);
    EXPECT_EQ(str(uri->Params().Get("x").Value()), "1");
    EXPECT_EQ(str(uri->Headers().Get("subject").Value()), "a b");

    // Without angle brackets a parameter belongs to the header, so tag is found on the To and the
    // URI has none. The next case is the reverse: inside the brackets lr belongs to the URI and
    // the header has none.
    r = request("To: sip:a@h;tag=1\r\n");
    ASSERT_FALSE(r.isNull());
    EXPECT_EQ(str(r->getTo()->Tag()), "1");
    EXPECT_EQ(r->getTo()->getUri()->Params().Count(), 0);

    r = request("To: <sip:a@h;lr>\r\n");
    ASSERT_FALSE(r.isNull());
    EXPECT_TRUE(r->getTo()->getUri()->Params().containsKey("lr"));
    EXPECT_EQ(r->getTo()->Params().Count(), 0);

    // A tel URI has no user or host, so its number is returned as Username and its phone-context
    // through a getter of its own. Backslash escapes in the quoted display name are resolved.
    r = request("From: \"A \\\"B\\\" \\\\C\" <tel:+1-234;phone-context=h>\r\n");
    ASSERT_FALSE(r.isNull());
    EXPECT_EQ(str(r->getFrom()->getUri()->DisplayName()), "A \"B\" \\C");
    EXPECT_EQ(str(r->getFrom()->getUri()->Username()), "+1-234");
    EXPECT_EQ(str(r->getFrom()->getUri()->PhoneContext()), "h");
}

TEST(SipParserHeaders, ContactWildcardAndLists) {
    SmartPtr<RequestPtr> r = request("Contact: *\r\n", "REGISTER sip:h SIP/2.0");
    ASSERT_FALSE(r.isNull());
    // The wildcard sets a flag and adds no entry, so a count of 0 alone can't tell "Contact: *"
    // from no contact at all.
    EXPECT_TRUE(r->getContacts().isAsterisk());
    EXPECT_EQ(r->getContacts().Count(), 0u);

    // The compact name m and the full name feed one list, in order of arrival: the first line
    // fills entries 0 and 1, the second line entry 2.
    r = request("m: <sip:a@h>;expires=0, sip:b@h;q=0.5\r\nContact: \"C\" <sip:c@h>\r\n");
    ASSERT_FALSE(r.isNull());
    ASSERT_EQ(r->getContacts().Count(), 3u);
    EXPECT_EQ(str(r->getContacts()[1]->Params().Get("q").Value()), "0.5");
    EXPECT_EQ(str(r->getContacts()[2]->getUri()->DisplayName()), "C");
}

TEST(SipParserHeaders, ParameterValuesKeepOrDropTheirQuotes) {
    // The two headers treat quotes differently. Content-Type drops them and resolves the escape,
    // so the boundary reads a"b; Event hands its id back with the quotes still around it.
    SmartPtr<RequestPtr> r =
        request("Content-Type: multipart/mixed;boundary=\"a\\\"b\"\r\nEvent: dialog;id=\"x\"\r\n");
    ASSERT_FALSE(r.isNull());
    EXPECT_EQ(str(r->getContentType().Value()), "multipart/mixed");
    EXPECT_EQ(str(r->getContentType().Params().Get("boundary").Value()), "a\"b");
    EXPECT_EQ(str(r->getEvent().Value()), "dialog");
    EXPECT_EQ(str(r->getEvent().Params().Get("id").Value()), "\"x\"");
}

TEST(SipParserHeaders, SessionExpiresRefresher) {
    // The refresher is matched in any case, returned in lower case and taken out of the general
    // parameters, hence the count of 0.
    SmartPtr<RequestPtr> r = request("Session-Expires: 90;REFRESHER=UAC\r\n");
    ASSERT_FALSE(r.isNull());
    EXPECT_EQ(r->getSessionExpires().Value(), 90);
    EXPECT_EQ(str(r->getSessionExpires().Refresher()), "uac");
    EXPECT_EQ(r->getSessionExpires().Params().Count(), 0);

    // Here x is the compact name of Session-Expires. A refresher of unknown value does not refuse
    // the message; it is dropped, leaving both Refresher and Params empty.
    r = request("x: 90;refresher=x\r\n");
    ASSERT_FALSE(r.isNull());
    EXPECT_TRUE(r->getSessionExpires().Refresher().isEmpty());
    EXPECT_EQ(r->getSessionExpires().Params().Count(), 0);

    r = request("Session-Expires: 90;foo=bar\r\n");
    ASSERT_FALSE(r.isNull());
    EXPECT_EQ(str(r->getSessionExpires().Params().Get("foo").Value()), "bar");
}

TEST(SipParserHeaders, ValuesThatLeaveNoTraceOrOnlyAGenericHeader) {
    // These headers are checked and accepted, but they are not kept among the generic headers
    // either, so code that needs their values can't find them there.
    SmartPtr<RequestPtr> r = request("Content-Encoding: gzip\r\nTimestamp: 54.0 1\r\nOrganization: x\r\n");
    ASSERT_FALSE(r.isNull());
    EXPECT_TRUE(r->getCustomHeaders().isEmpty());

    // Recv-Info is kept as a generic header: its value stays one string with the comma in it and
    // is not split into a list.
    r = request("Recv-Info: a, b\r\n");
    ASSERT_FALSE(r.isNull());
    ASSERT_EQ(r->getCustomHeaderValue("Recv-Info").Count(), 1u);
    EXPECT_EQ(str(r->getCustomHeaderValue("Recv-Info")[0]), "a, b");

    r = request("X-Custom: a\r\n b\r\n");
    ASSERT_FALSE(r.isNull());
    EXPECT_EQ(str(r->getCustomHeaderValue("x-custom")[0]), "a\r\n b");

    // The header is accepted in a response, but UserAgent stays empty there.
    SmartPtr<ResponsePtr> ok = response("User-Agent: x\r\n");
    ASSERT_FALSE(ok.isNull());
    EXPECT_TRUE(ok->UserAgent().isEmpty());
}

TEST(SipParserHeaders, ListsAppendAcrossLines) {
    // Repeated Allow lines add to one list instead of replacing it, and Privacy is split at
    // semicolons where the other two lists use commas.
    SmartPtr<RequestPtr> r = request("Allow: INVITE\r\nAllow: BYE\r\nPrivacy: id;header\r\n"
                                     "Allow-Events: presence.winfo, dialog\r\n");
    ASSERT_FALSE(r.isNull());
    EXPECT_EQ(r->getAllow().Count(), 2u);
    EXPECT_EQ(str(r->getAllow()[1]), "BYE");
    EXPECT_EQ(r->getPrivacy().Count(), 2u);
    EXPECT_EQ(str(r->getAllowEvents()[0]), "presence.winfo");
}

// Common words come out of a shared table; a text that differs from one in
// any single byte must still come out as written.
TEST(SipParserHeaders, TextsNearKnownWordsKeepTheirOwnBytes) {
    std::vector<std::string> texts;
    for (const std::string word : {"q", "lr", "id", "ACK", "tag", "INFO", "PRACK", "branch", "OPTIONS",
                                   "REGISTER", "SUBSCRIBE", "conference", "from-change", "+sip.instance",
                                   "message-summary", "application/sdp", "application/pidf+xml"}) {
        texts.push_back(word);
        // Changes the first, middle and last byte in turn: "tag" gives "xag", "txg" and "tax". A
        // one-letter word has all three positions at 0 and simply repeats the same text.
        for (size_t at : {size_t(0), word.size() / 2, word.size() - 1}) {
            std::string near = word;
            // Swaps in y where the byte is already x, so the new text differs from the word every
            // time.
            near[at] = near[at] == 'x' ? 'y' : 'x';
            texts.push_back(near);
        }
    }
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        // A slash is not allowed in a SIP token, so media types go through Content-Type. Every
        // other text is tried in three places at once: as a list entry, a parameter name and a
        // parameter value.
        const bool slash = text.find('/') != std::string::npos;
        SmartPtr<RequestPtr> r = request(slash ? "Content-Type: " + text + "\r\n"
                                               : "Supported: " + text + "\r\nEvent: e;" + text + "=" + text + "\r\n");
        ASSERT_FALSE(r.isNull());
        if (slash) {
            EXPECT_EQ(str(r->getContentType().Value()), text);
            continue;
        }
        ASSERT_EQ(r->getSupported().Count(), 1u);
        EXPECT_EQ(str(r->getSupported()[0]), text);
        ASSERT_EQ(r->getEvent().Params().Count(), 1);
        EXPECT_EQ(str(r->getEvent().Params().begin()->Key()), text);
        EXPECT_EQ(str(r->getEvent().Params().begin()->Value()), text);
    }
}

TEST(SipParserHeaders, ViaValues) {
    // Blanks around the slashes and a lower-case transport name are both fine. The brackets stay
    // part of the IPv6 domain, so the colons inside it are not mistaken for the one before the
    // port.
    SmartPtr<RequestPtr> r = request("Via: SIP / 2.0 / tls [2001:db8::1]:5061;maddr=192.0.2.1, SIP/2.0/SCTP h\r\n");
    ASSERT_FALSE(r.isNull());
    ASSERT_EQ(r->getVias().Count(), 2u);
    const SmartPtr<Headers::ViaPtr>& top = r->getVias()[0];
    EXPECT_EQ(top->Protocol(), Net::Protocol::TLS);
    EXPECT_EQ(str(top->getUri()->Domain()), "[2001:db8::1]");
    EXPECT_EQ(top->getUri()->Port(), 5061);
    EXPECT_TRUE(top->Params().containsKey("maddr"));
    // An unknown transport such as SCTP gives Undecided and does not refuse the Via.
    EXPECT_EQ(r->getVias()[1]->Protocol(), Net::Protocol::Undecided);
}

TEST(SipParserHeaders, RAckAndRSeqBelongToOneKindOfMessage) {
    SmartPtr<RequestPtr> prack = request("RAck: 1 2 INVITE\r\n", "PRACK sip:a@h SIP/2.0");
    ASSERT_FALSE(prack.isNull());
    EXPECT_EQ(prack->getRAck().ResponseNumber(), 1);
    EXPECT_EQ(prack->getRAck().CSeqNumber(), 2);
    EXPECT_EQ(str(prack->getRAck().Method()), "INVITE");
    // Null because the parse is refused: RAck is for requests only, just as RSeq is refused in a
    // request by the acceptance cases above.
    EXPECT_TRUE(response("RAck: 1 2 INVITE\r\n").isNull());
    EXPECT_EQ(response("RSeq: 1\r\n")->getRSeq(), 1);
}

TEST(SipParserHeaders, RequestUriOfAnotherScheme) {
    // The user, password, host and port are picked out of a URI whose scheme is neither sip nor
    // tel.
    SmartPtr<RequestPtr> r = request("", "OPTIONS http://u:p@host:8080/path?q SIP/2.0");
    ASSERT_FALSE(r.isNull());
    EXPECT_EQ(str(r->getUri()->Prefix()), "http");
    EXPECT_EQ(str(r->getUri()->Username()), "u");
    EXPECT_EQ(str(r->getUri()->Password()), "p");
    EXPECT_EQ(str(r->getUri()->Domain()), "host");
    EXPECT_EQ(r->getUri()->Port(), 8080);
}

// A noted message is whole but reported not valid instead of handed on; a
// transport the stack does not know is no fault (RFC 3261's other-transport).
TEST(SipParserHeaders, ValidationNotesReportTheMessageNotValid) {
    Parser parser;
    Sink sink(parser);
    NoteSink notes(parser);
    ASSERT_TRUE(parser.Consume(bytes("INVITE sip:a@h SIP/2.0\r\nCSeq: 1 BYE\r\n\r\n")));
    EXPECT_TRUE(sink.requests.empty());
    EXPECT_EQ(notes.notValid, std::vector<std::string>{"Request-URI and CSeq methods do not match"});
    // The note outlives Consume: it can be read until Reset or until a later message replaces it.
    EXPECT_EQ(str(parser.validationNote()), "Request-URI and CSeq methods do not match");
    parser.Reset();
    EXPECT_TRUE(parser.validationNote().isEmpty());
    // There is no Reset between this chunk and the next, since a noted message does not put the
    // parser into its failed state. The valid 200 that follows also clears the note. Of the two
    // faults one might expect here, only the status code is noted; the SCTP transport is not.
    ASSERT_TRUE(parser.Consume(bytes("SIP/2.0 099 x\r\nVia: SIP/2.0/SCTP h\r\n\r\n")));
    EXPECT_TRUE(sink.responses.empty());
    EXPECT_EQ(str(parser.validationNote()), "Illegal status code");
    ASSERT_TRUE(parser.Consume(bytes("SIP/2.0 200 OK\r\nVia: SIP/2.0/SCTP h\r\n\r\n")));
    EXPECT_EQ(sink.responses.size(), 1u);
    EXPECT_TRUE(parser.validationNote().isEmpty());
}

// The note seen while a message is delivered is that message's own.

TEST(SipParserHeaders, ValidationNotesBelongToOneMessage) {
    const std::string noted = "INVITE sip:a@h SIP/2.0\r\nCSeq: 1 BYE\r\n\r\n";
    const std::string clean = "INVITE sip:a@h SIP/2.0\r\nCSeq: 1 INVITE\r\nContent-Length: 0\r\n\r\n";
    const std::string transport = "SIP/2.0 200 OK\r\nVia: SIP/2.0/SCTP h\r\n\r\n";
    Parser parser;
    NoteSink sink(parser);
    // One chunk each, then all in one chunk.
    for (const std::string& m : {noted, clean, transport, clean}) ASSERT_TRUE(parser.Consume(bytes(m)));
    // Repeats the same four messages in a single chunk, with a stray line end in the middle, so a
    // note has no chunk border to be cleared at.
    ASSERT_TRUE(parser.Consume(bytes(noted + clean + "\r\n" + transport + clean)));
    // Each of the two passes hands on three messages and reports one as not valid, which gives six
    // empty notes and two mismatch notes.
    EXPECT_EQ(sink.notes, std::vector<std::string>(6, ""));
    EXPECT_EQ(sink.notValid, std::vector<std::string>(2, "Request-URI and CSeq methods do not match"));
    EXPECT_TRUE(parser.validationNote().isEmpty());
}

TEST(SipParserLimits, OversizedSectionsFailInsteadOfWaiting) {
    Parser parser;
    EXPECT_TRUE(parser.Consume(bytes("INVITE sip:a@h SIP/2.0\r\n")));
    // One line is 1012 bytes, so 70 of them come to 70840 bytes without an empty line to end the
    // headers. The parser has to give up somewhere before that and not go on buffering; the loop
    // stops at the first refusal.
    const std::string line = "X-Filler: " + std::string(1000, 'x') + "\r\n";
    bool ok = true;
    for (int i = 0; i < 70 && ok; ++i) ok = parser.Consume(bytes(line));
    EXPECT_FALSE(ok);

    Parser big;
    // One byte over 16 MiB is refused as soon as the headers are read, before any body arrives.
    // The number in the next case does not even fit in 64 bits and must be refused, not wrapped
    // round to a small length.
    EXPECT_FALSE(big.Consume(bytes("MESSAGE sip:h SIP/2.0\r\nContent-Length: 16777217\r\n\r\n")));
    Parser wide;
    EXPECT_FALSE(wide.Consume(bytes("MESSAGE sip:h SIP/2.0\r\nl: 99999999999999999999999\r\n\r\n")));
}

TEST(SipParserKeep, KeepsOneMessageUntilReset) {
    // With true the parser holds its message for keptMessage and does not signal it, which is why
    // the connected Sink stays empty.
    Parser parser(true);
    Sink sink(parser);
    ASSERT_TRUE(parser.Consume(bytes(kOk)));
    EXPECT_TRUE(sink.messages.empty());
    ASSERT_NE(parser.keptMessage(), nullptr);
    EXPECT_TRUE(parser.keptMessage()->isResponse());
    // Only one message fits. A second one without a Reset fails the parse and also drops the
    // first, so keptMessage is null afterwards.
    EXPECT_FALSE(parser.Consume(bytes(kOk)));
    EXPECT_EQ(parser.keptMessage(), nullptr);
    parser.Reset();
    EXPECT_EQ(parser.keptMessage(), nullptr);
    ASSERT_TRUE(parser.Consume(bytes(kInvite)));
    ASSERT_NE(parser.keptMessage(), nullptr);
    // A response after a kept request must not touch the request.
    EXPECT_FALSE(parser.Consume(bytes(kOk)));
    parser.Reset();
    EXPECT_TRUE(parser.Consume(bytes(kOk)));
}

TEST(SipParserKeep, ParseUriHeader) {
    SmartPtr<UriHeaderPtr> v = parseUriHeader(bytes("\"Bob\" <sip:bob@h>;tag=x1"));
    ASSERT_FALSE(v.isNull());
    EXPECT_EQ(str(v->Tag()), "x1");
    EXPECT_EQ(str(v->getUri()->DisplayName()), "Bob");
    // The whole input must be exactly one value. A trailing blank is refused, and so is a line end
    // followed by another header, which must not be read as a second header of the message.
    EXPECT_TRUE(parseUriHeader(bytes("<sip:bob@h>;tag=x1 ")).isNull());
    EXPECT_TRUE(parseUriHeader(bytes("<sip:a@h>\r\nContact: <sip:b@h>")).isNull());
    EXPECT_TRUE(parseUriHeader(Bytes()).isNull());
}

// Thousands of generic headers whose names arrive in ascending order: read
// like any other message (how long it takes is the hostile-input benchmark's).
TEST(SipParserHostile, ThousandsOfAscendingHeaderNamesParse) {
    std::string headers;
    for (int i = 0; i < 5000; ++i) {
        char line[24];
        // Zero padding keeps the text order equal to the numeric order up to h4999. A line takes 9
        // characters and the terminator, well within the 24 bytes.
        std::snprintf(line, sizeof line, "h%04d:1\r\n", i);
        headers += line;
    }
    Parser parser;
    Sink sink(parser);
    ASSERT_TRUE(parser.Consume(bytes("MESSAGE sip:a@h SIP/2.0\r\n" + headers + "\r\n")));
    ASSERT_EQ(1u, sink.messages.size());
    EXPECT_EQ(5000u, sink.messages[0]->getCustomHeaders().Count());
}

TEST(SipParserLog, StreamErrorShowsTheByteAndMasksCredentials) {
    Ovra::Test::LogCapture log;
    Parser parser;
    EXPECT_FALSE(parser.Consume(bytes("INVITE sip:a@h SIP/2.0\r\nAuthorization: Digest a=\"b\"\r\nX-Bad\r\n\r\n")));
    // The number is the decimal code of the byte that stopped the parse, not its position. Here it
    // is 13, the carriage return found where "X-Bad" still needed a colon.
    EXPECT_TRUE(log.contains("Stream error at 13 - ")) << testing::PrintToString(log.messages());

    // Cleared between the parts, so each check sees only the messages of its own parser.
    log.clear();
    Parser second;
    EXPECT_FALSE(second.Consume(bytes("INVITE sip:a@h SIP/2.0\r\nCSeq: 1\r\nAuthorization: Digest secret\r\n\r\n")));
    // CSeq without a method could still continue on a folded line, so the error falls on the A
    // (65) that starts the next line. The text logged from there on has one star for each of the
    // 13 characters of "Digest secret".
    EXPECT_TRUE(log.contains("Stream error at 65 - Authorization: *************\r\n"))
        << testing::PrintToString(log.messages());
    EXPECT_FALSE(log.contains("secret"));

    // An offending byte inside the value masks the rest of it, folds included.
    log.clear();
    Parser third;
    // The stopping byte is \x01, so the logged text starts in the middle of the value, without the
    // header name. Five stars stand for that byte and "cret", two for the fold " x", and the To
    // line after them is shown in full. The literal is split because the c would otherwise count
    // as a hex digit.
    EXPECT_FALSE(third.Consume(bytes("INVITE sip:a@h SIP/2.0\r\nProxy-Authorization: Digest s\x01" "cret\r\n x\r\nTo: <sip:a@h>\r\n")));
    EXPECT_TRUE(log.contains("Stream error at 1 - *****\r\n**\r\nTo: <sip:a@h>\r\n"))
        << testing::PrintToString(log.messages());
}

// A datagram carries one message: the UDP transport reads it whole.
const std::string kDatagramHead =
    "MESSAGE sip:bob@127.0.0.1 SIP/2.0\r\n"
    "Via: SIP/2.0/UDP 127.0.0.1:5070;branch=z9hG4bKd1\r\n"
    "From: <sip:alice@127.0.0.1>;tag=a1\r\n"
    "To: <sip:bob@127.0.0.1>\r\n"
    "Call-ID: datagram@127.0.0.1\r\n"
    "CSeq: 1 MESSAGE\r\n";

// The body is compared only when a message is expected. A null logged means the log is not
// checked, not that it must be empty.
struct DatagramCase {
    const char* name;
    std::string datagram;
    bool ok;
    int messages;
    std::string body;  // of the first message
    const char* logged;
};

TEST(ParserDatagram, OneDatagramIsOneMessage) {
    const std::string second = kDatagramHead + "Content-Length: 0\r\n\r\n";
    // A datagram has an end of its own, so a missing Content-Length means the body runs to that
    // end, while in a stream it means no body. When the header is present it decides: with 2, "hi"
    // is the body and the surplus is dropped with the result still true; with 50 and only 5 bytes
    // there, nothing is emitted and the result is false.
    const std::vector<DatagramCase> cases = {
        {"no Content-Length: the rest is the body", kDatagramHead + "\r\nhello\r\nworld", true, 1,
         "hello\r\nworld", nullptr},
        {"no Content-Length and no body", kDatagramHead + "\r\n", true, 1, "", nullptr},
        {"Content-Length bounds the body", kDatagramHead + "Content-Length: 5\r\n\r\nhello", true, 1,
         "hello", nullptr},
        {"bytes after the message are dropped",
         kDatagramHead + "Content-Length: 2\r\n\r\nhi" + second, true, 1, "hi",
         " bytes after the message in a datagram"},
        {"a second message without Content-Length becomes the body's tail",
         kDatagramHead + "\r\n" + second, true, 1, second, nullptr},
        {"ends before its Content-Length", kDatagramHead + "Content-Length: 50\r\n\r\nshort", false, 0,
         "", "bytes before its Content-Length"},
        {"ends inside the header section", kDatagramHead, false, 0, "", "Datagram ends inside its message"},
        {"only line ends", "\r\n\r\n\r\n\r\n\r\n", true, 0, "", nullptr},
        {"junk", "@@@@@@@@@@", false, 0, "", "Stream error at "},
    };
    for (const DatagramCase& c : cases) {
        SCOPED_TRACE(c.name);
        Ovra::Test::LogCapture log;
        Parser parser(false);
        Sink sink(parser);
        EXPECT_EQ(c.ok, parser.ConsumeDatagram(bytes(c.datagram)));
        ASSERT_EQ(static_cast<size_t>(c.messages), sink.messages.size());
        if (c.messages) {
            EXPECT_EQ(c.body, str(sink.messages[0]->getBody()));
        }
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged));
        }
    }
}

TEST(ParserDatagram, EachDatagramStartsAfresh) {
    Parser parser(false);
    Sink sink(parser);
    EXPECT_FALSE(parser.ConsumeDatagram(bytes(kDatagramHead)));
    // Succeeds right after a failed datagram without a Reset, unlike Consume, whose failure lasts
    // until one. A lost or cut datagram says nothing about the next.
    EXPECT_TRUE(parser.ConsumeDatagram(bytes(kDatagramHead + "Content-Length: 2\r\n\r\nok")));
    ASSERT_EQ(1u, sink.messages.size());
    EXPECT_EQ("ok", str(sink.messages[0]->getBody()));

    // The stream framing is unchanged afterwards.
    parser.Reset();
    EXPECT_TRUE(parser.Consume(bytes(kDatagramHead + "\r\nrest")));
    EXPECT_EQ(2u, sink.messages.size());
    // Back in stream mode the message ends at its empty line, so "rest" is not its body but is
    // held as the start of another message.
    EXPECT_TRUE(sink.messages[1]->getBody().isEmpty());
}

}  // namespace
}  // namespace Sip
}  // namespace Ovra

/*
 * Feeds SDP texts to the parser and checks both the result and what is logged. A table of edge
 * cases drives one parameterised test, which joins the two halves of a text, parses it and, for a
 * refusal, requires the logged error offset to equal the length of the first half. The plain tests
 * after it parse well-formed descriptions and read the stored fields back, or give numbers past a
 * field's range and expect a null result. The last one covers ParseMessage, the entry point that
 * returns a counted pointer, and its treatment of empty input.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ovra/sdp/sdp_types.h"
#include "tests/ovra/sdp/sdp_test_util.h"
#include "tests/support/case_name.h"
#include "tests/support/log_capture.h"

using namespace Ovra;
using namespace Ovra::Sdp;
using namespace SdpTest;

namespace {

// P holds the session lines up to the name but no t= line, so by itself it is Incomplete; adding T
// completes it. These three strings must stay above kCases: namespace-scope objects of one source
// file are initialised in the order they are defined, and the table is built from them.
const std::string P = "v=0\r\no=u 1 2 IN IP4 1.2.3.4\r\ns=x\r\n";
const std::string T = "t=0 0\r\n";
const std::string M = "m=audio 9 RTP/AVP 0\r\n";

// Accepted asks for an object and no log line mentioning SDP, Refused for a null result and an
// error line ending in a byte offset, Incomplete for a null result and the message about an
// incomplete text. A text that merely ends too early is Incomplete; one with a wrong byte is
// Refused.
enum Outcome { Accepted, Refused, Incomplete };

// Refused cases fail at the first byte of tail.
struct Case {
    const char* name;
    // In a Refused row the length of head is the expected error offset, so the split point is
    // itself part of the expectation: moving one character between head and tail changes what is
    // tested.
    std::string head;
    // Empty in the Accepted and Incomplete rows, where no offset is looked at.
    std::string tail;
    Outcome outcome;
};

// Offsets count bytes from zero over the whole text. P is 34 bytes long, so the "short time" row,
// with P + "t=123" as its head, expects the error at 39, the space that follows too few digits.
// The row with a NUL passes an explicit length of 4 to std::string, because the constructor for a
// plain literal would stop at the NUL and lose the rest.
const Case kCases[] = {
    {"crlf", P + T, "", Accepted},
    {"lf only", "v=0\no=u 1 2 IN IP4 1.2.3.4\ns=x\nt=0 0\n", "", Accepted},
    {"mixed line ends", P + "t=0 0\n" + M, "", Accepted},
    {"cr before anything but lf", "v=0\r\no=u 1 2 IN IP4 1.2.3.4\r\ns=x\r", "t=0 0\r\n", Refused},
    {"last eol missing", P + "t=0 0", "", Incomplete},
    {"cr without lf at the end", P + "t=0 0\r", "", Incomplete},
    {"extra empty line", P + T, "\r\n", Refused},
    {"no timing", P, "", Incomplete},
    {"no timing before attributes", P, "a=x\r\n", Refused},
    {"no timing before media", P, M, Refused},
    {"empty text", "", "", Incomplete},
    {"space before type", "", " v=0\r\n", Refused},
    {"ten-digit times", P + "t=1234567890 98765432109\r\n", "", Accepted},
    {"short time", P + "t=123", " 0\r\n", Refused},
    {"leading zero time", P + "t=0", "0 0\r\n", Refused},
    {"repeat", P + T + "r=7d 1h 0 25h\r\n", "", Accepted},
    {"repeat interval zero", P + T + "r=", "0 1 1\r\n", Refused},
    {"repeat without offset", P + T + "r=1 1", "\r\n", Refused},
    {"zone", P + T + "z=1234567890 -1h 2345678901 0\r\n", "", Accepted},
    {"zone before timing", P, "z=1234567890 0\r\n" + T, Refused},
    {"second zone", P + T + "z=1234567890 0\r\n", "z=1234567890 0\r\n", Refused},
    {"repeat after zone", P + T + "z=1234567890 0\r\n", "r=1 1 1\r\n", Refused},
    {"zone plus sign", P + T + "z=1234567890 ", "+1h\r\n", Refused},
    {"zone unit on time", P + T + "z=1234567890", "h 0\r\n", Refused},
    {"attribute colons", P + T + "a=x:y:z\r\na=x\r\n", "", Accepted},
    {"attribute colon without value", P + T + "a=x:", "\r\n", Refused},
    {"attribute without name", P + T + "a=", ":x\r\n", Refused},
    {"name of one space", "v=0\r\no=u 1 2 IN IP4 1.2.3.4\r\ns= \r\n" + T, "", Accepted},
    {"empty name", "v=0\r\no=u 1 2 IN IP4 1.2.3.4\r\ns=", "\r\n" + T, Refused},
    {"empty information", P + "i=", "\r\n" + T, Refused},
    {"version 300", "v=300", "\r\no=u 1 2 IN IP4 1.2.3.4\r\ns=x\r\n" + T, Refused},
    {"zero port count", P + T + "m=audio 9/", "0 RTP/AVP 0\r\n", Refused},
    {"largest port and count", P + T + "m=audio 65535/65535 RTP/AVP 0\r\n", "", Accepted},
    {"port 65536", P + T + "m=audio 65536", " RTP/AVP 0\r\n", Refused},
    {"port 70000", P + T + "m=audio 70000", " RTP/AVP 0\r\n", Refused},
    {"port count 65536", P + T + "m=audio 9/65536", " RTP/AVP 0\r\n", Refused},
    {"other network type, lower-case ip6", "v=0\r\no=u 1 2 XY ip6 ::1\r\ns=x\r\n" + T, "", Accepted},
    {"second session c=", P + "c=IN IP4 a\r\n", "c=IN IP4 b\r\n" + T, Refused},
    {"c= after b=", P + "b=AS:1\r\n", "c=IN IP4 a\r\n" + T, Refused},
    {"media i= after c=", P + T + M + "c=IN IP4 a\r\n", "i=x\r\n", Refused},
    {"media c= after b=", P + T + M + "b=AS:1\r\n", "c=IN IP4 a\r\n", Refused},
    {"second k=", P + T + "k=prompt\r\n", "k=prompt\r\n", Refused},
    {"session line after m=", P + T + M, "t=0 0\r\n", Refused},
    {"u= after m=", P + T + M, "u=x\r\n", Refused},
    {"two media c= and b=", P + T + M + "c=IN IP4 a\r\nc=IN IP6 b\r\nb=AS:1\r\nb=CT:2\r\n", "",
     Accepted},
    {"k= base64 empty", P + T + "k=base64:\r\n", "", Accepted},
    {"k= base64 padded", P + T + M + "k=base64:abcdab==\r\n", "", Accepted},
    {"k= base64 one pad", P + T + "k=base64:abc=\r\n", "", Accepted},
    {"k= base64 five chars", P + T + "k=base64:abcde", "\r\n", Refused},
    {"k= clear without key", P + T + "k=clear:", "\r\n", Refused},
    {"k= clear with key", P + T + "k=clear:a b\t\xC3\xA9\r\n", "", Accepted},
    {"k= uri", P + T + "k=uri:http://k.example/\r\n", "", Accepted},
    {"k= prompt and more", P + T + "k=prompt", "x\r\n", Refused},
    {"p= forms", P + "p=+1 617 555 0100\r\np=+1 617 555 0100 (front desk)\r\n"
         "p=Front Desk 7 <+1 617 555 0100>\r\n" + T, "", Accepted},
    {"p= without a number", P + "p=abc", "\r\n" + T, Refused},
    {"p= after the number's end", P + "p=+1 617 (x)", "y\r\n" + T, Refused},
    {"high bytes in texts", "v=0\r\no=u 1 2 IN IP4 1.2.3.4\r\ns=Caf\xC3\xA9\r\ni=\xC3\xA9\r\n"
         "p=Caf\xC3\xA9 <+1 617>\r\n" + T + "a=x:\xC3\xA9\r\n", "", Accepted},
    {"high byte in user name", "v=0\r\no=", "\xC3\xA9 1 2 IN IP4 a\r\ns=x\r\n" + T, Refused},
    {"high byte in address", "v=0\r\no=u 1 2 IN IP4 a", "\xC3\r\ns=x\r\n" + T, Refused},
    {"high byte in u=", P + "u=", "\xC3\r\n" + T, Refused},
    {"high byte in e=", P + "e=a", "\xC3\r\n" + T, Refused},
    {"high byte in a token", P + T + "a=", "\xC3\r\n", Refused},
    {"nul in s=", "v=0\r\no=u 1 2 IN IP4 a\r\ns=a", std::string("\0b\r\n", 4) + T, Refused},
    {"msrp media", P + T + "m=message 9 TCP/MSRP *\r\n", "", Accepted},
    {"media without formats", P + T + "m=audio 9 RTP/AVP", "\r\n", Refused},
    {"media with two spaces", P + T + "m=audio 9 RTP/AVP ", " 0\r\n", Refused},
    {"media with trailing space", P + T + "m=audio 9 RTP/AVP 0 ", "\r\n", Refused},
    {"media after media", P + T + M + M, "", Accepted},
    {"tab in a token gap", "v=0\r\no=u", "\t1 2 IN IP4 a\r\ns=x\r\n" + T, Refused},
    {"unknown line type", P + T, "x=1\r\n", Refused},
};

class SdpParserEdges : public ::testing::TestWithParam<Case> {};

TEST_P(SdpParserEdges, AcceptsExactlyTheStrictForm) {
    const Case& c = GetParam();
    // Has to exist before Parse runs, since the lines it is asked about are written during
    // parsing.
    Ovra::Test::LogCapture log;
    const std::string input = c.head + c.tail;
    // Parse returns a raw pointer, null on failure; the unique_ptr frees the object on every way
    // out of the test.
    std::unique_ptr<MessagePtr> parsed(MessagePtr::Parse(bytes(input)));
    switch (c.outcome) {
    case Accepted:
        EXPECT_NE(parsed, nullptr);
        // Success has to be silent too: a text that parses but still logs an SDP complaint fails
        // here.
        EXPECT_FALSE(log.contains("SDP"));
        break;
    case Incomplete:
        EXPECT_EQ(parsed, nullptr);
        EXPECT_TRUE(log.contains("SDP message is incomplete"));
        break;
    case Refused: {
        EXPECT_EQ(parsed, nullptr);
        // size() counts bytes, so a two-byte character in head moves the expected offset by two.
        const std::string expected = "SDP Parsing error at " + std::to_string(c.head.size());
        bool found = false;
        for (const auto& line : log.lines()) {
            const std::string& m = line.message;
            // Compares the end of the message, because a plain substring search for offset 4 would
            // also match 41. The size check comes first so that the unsigned subtraction cannot
            // wrap on a shorter message.
            if (m.size() >= expected.size() &&
                m.compare(m.size() - expected.size(), expected.size(), expected) == 0 &&
                line.level == Ovra::Test::LogCapture::error())
                found = true;
        }
        EXPECT_TRUE(found) << "wanted \"" << expected << "\"";
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SdpParserEdges, ::testing::ValuesIn(kCases),
                         Ovra::Test::CaseNameOf());

// Gives null for refused and incomplete texts alike, so callers assert on the result before
// reading fields.
std::unique_ptr<MessagePtr> parse(const std::string& s) {
    return std::unique_ptr<MessagePtr>(MessagePtr::Parse(bytes(s)));
}

// 255, 65535 and 18446744073709551615 are the largest values that 8, 16 and 64 unsigned bits can
// hold, and they must come back unchanged.
TEST(SdpParser, StoresNumbersAsTheirFieldsHold) {
    auto d = parse("v=255\r\no=u 18446744073709551615 2 XY ip6 ::1\r\ns=x\r\n" + T +
                   "m=audio 65535/2 RTP/AVP 0\r\n");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Version(), 255);
    EXPECT_EQ(d->SessionId(), 18446744073709551615u);
    // The text says XY and lower-case ip6. Both are accepted, yet they read back as IN and IP4,
    // the values a new description renders.
    EXPECT_EQ(d->AddressType(), AddrType::IP4);
    EXPECT_EQ(d->NetworkType(), NetType::IN);
    EXPECT_EQ(d->Medias()[0].Port(), 65535);
    EXPECT_EQ(d->Medias()[0].NumberOfPorts(), 2);
}

// A number past its field's range is refused, never wrapped into it.
TEST(SdpParser, RefusesNumbersPastTheirField) {
    // Apart from its one number, a text built from these pieces is well formed, so a null result
    // can be put down to that number.
    const std::string S = "v=0\r\no=u 1 2 IN IP4 192.0.2.1\r\ns=x\r\n";
    const std::string M = "m=audio 9 RTP/AVP 0\r\n";
    // Several values would wrap to a plausible small number: 256 to version 0,
    // 18446744073709551625 to port 9, 18446744073709551617 to a count of 1. The repeat interval
    // overflows only in the multiplication: its digits fit 64 bits, but 213503982334602 days times
    // 86400 is 61184 more than 2^64.
    for (const std::string& text :
         {"v=256\r\no=u 1 2 IN IP4 192.0.2.1\r\ns=x\r\n" + T + M,
          "v=0\r\no=u 18446744073709551616 2 IN IP4 192.0.2.1\r\ns=x\r\n" + T + M,
          S + T + "m=audio 18446744073709551625 RTP/AVP 0\r\n",
          S + T + "m=audio 9/18446744073709551617 RTP/AVP 0\r\n",
          S + "t=99999999999999999999999 0\r\n" + M,
          S + T + "r=213503982334602d 1h 0\r\n" + M,
          S + "b=AS:18446744073709551616\r\n" + T + M,
          // 2^64 + 5: its first 19 digits are no reading of it.
          S + "t=18446744073709551621 0\r\n" + M,
          S + "t=0 18446744073709551621\r\n" + M,
          // Adjustments and offsets are signed 64-bit values.
          S + T + "z=2882844526 -18446744073709551615\r\n" + M,
          S + T + "z=2882844526 9223372036854775808\r\n" + M,
          S + T + "r=7d 1h 9223372036854775808\r\n" + M}) {
        // Adds the text to a failure message, which tells the entries of the loop apart.
        SCOPED_TRACE(text);
        EXPECT_EQ(parse(text), nullptr);
    }
}

// The largest values the signed fields hold are read as written.
TEST(SdpParser, StoresTheWidestSignedTimes) {
    // The negative limit is -(2^63 - 1), one above the lowest signed 64-bit value. The r= line has
    // to stand before z=, or the text would be refused for its order.
    auto d = parse(P + T + "r=7d 1h 9223372036854775807\r\nz=2882844526 -9223372036854775807\r\n" + M);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Timing()[0].Repeats()[0].Offset()[0], INT64_MAX);
    ASSERT_EQ(d->ZoneAdjustments().Count(), 1u);
    EXPECT_EQ(d->ZoneAdjustments()[0].Offset(), 2882844526u);
    EXPECT_EQ(d->ZoneAdjustments()[0].Adjustment(), -INT64_MAX);
}

TEST(SdpParser, StoresTimesInSeconds) {
    // An r= line belongs to the t= line before it, so the repeat is found under Timing()[0]
    // although a second t= follows. Units multiply out: 7d is 7 * 86400 = 604800, 1h is 3600, 25h
    // is 90000 and -1h is -3600; a bare 0 stays 0.
    auto d = parse(P + T + "r=7d 1h 0 25h\r\nt=1234567890 0\r\nz=1234567890 -1h 2345678901 0\r\n");
    ASSERT_NE(d, nullptr);
    // Counts are asserted before indexing, so a list that is too short ends the test and is not
    // read past its end.
    ASSERT_EQ(d->Timing().Count(), 2u);
    const Types::TimingRepeat& r = d->Timing()[0].Repeats()[0];
    EXPECT_EQ(r.Interval(), 604800u);
    EXPECT_EQ(r.Duration(), 3600u);
    ASSERT_EQ(r.Offset().Count(), 2u);
    EXPECT_EQ(r.Offset()[0], 0);
    EXPECT_EQ(r.Offset()[1], 90000);
    EXPECT_EQ(d->Timing()[1].StartTime(), 1234567890u);
    ASSERT_EQ(d->ZoneAdjustments().Count(), 2u);
    EXPECT_EQ(d->ZoneAdjustments()[0].Offset(), 1234567890u);
    EXPECT_EQ(d->ZoneAdjustments()[0].Adjustment(), -3600);
    EXPECT_EQ(d->ZoneAdjustments()[1].Offset(), 2345678901u);
    EXPECT_EQ(d->ZoneAdjustments()[1].Adjustment(), 0);
}

TEST(SdpParser, StoresTextsAsWritten) {
    // The first media section has two c= and two b= lines, and the later one of each pair is
    // expected to be stored: address b with type IP6, and CT with 2.
    auto d = parse("v=0\r\no=u 1 2 IN IP6 ::1\r\ns= \r\n" + T + "k=base64:\r\na=x:y:z\r\na=x\r\n" +
                   "m=message 9 TCP/MSRP *\r\nc=IN IP4 a\r\nc=IN IP6 b\r\nb=AS:1\r\nb=CT:2\r\n" + M);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(text(d->SessionName()), " ");
    EXPECT_EQ(d->AddressType(), AddrType::IP6);
    // Method and key are kept together as one text, here with nothing after the colon.
    EXPECT_EQ(text(d->getEncryptionKeys().Value()), "base64:");
    ASSERT_EQ(d->Attributes().Count(), 2u);
    EXPECT_EQ(text(d->Attributes()[0].Field()), "x");
    // The split is at the first colon, so further colons stay in the value; a=x without a colon
    // gives an empty value.
    EXPECT_EQ(text(d->Attributes()[0].Value()), "y:z");
    EXPECT_TRUE(d->Attributes()[1].Value().isEmpty());
    ASSERT_EQ(d->Medias().Count(), 2u);
    const Types::Media& msrp = d->Medias()[0];
    EXPECT_EQ(text(msrp.Protocol()), "TCP/MSRP");
    ASSERT_EQ(msrp.Formats().Count(), 1u);
    EXPECT_EQ(text(msrp.Formats()[0]), "*");
    EXPECT_EQ(text(msrp.getConnectionInfo().NetworkAddress()), "b");
    EXPECT_EQ(msrp.getConnectionInfo().AddressType(), AddrType::IP6);
    EXPECT_EQ(text(msrp.getBandwidth().Type()), "CT");
    EXPECT_EQ(msrp.getBandwidth().Value(), 2u);
    EXPECT_EQ(text(d->Medias()[1].Type()), "audio");
}

TEST(SdpParser, StoresPhoneFormsAsWritten) {
    const char* forms[] = {"+1 617 555 0100", "+1 617 555 0100 (front desk)",
                           "Front Desk 7 <+1 617 555 0100>"};
    // A bare number, one with a comment in parentheses and one in angle brackets after a name are
    // all kept whole, not taken apart.
    for (const char* form : forms) {
        auto d = parse(P + "p=" + form + "\r\n" + T);
        ASSERT_NE(d, nullptr) << form;
        EXPECT_EQ(text(d->PhoneNumbers()[0]), form);
    }
}

TEST(SdpParser, ParseMessageSkipsEmptyText) {
    Ovra::Test::LogCapture log;
    // ParseMessage returns null for a null Bytes and for an empty one without logging.
    // MessagePtr::Parse, by contrast, reports empty text as incomplete, as the "empty text" row of
    // the table shows.
    EXPECT_TRUE(ParseMessage(Bytes()).isNull());
    EXPECT_TRUE(ParseMessage(Bytes("")).isNull());
    EXPECT_FALSE(log.contains("SDP"));
    EXPECT_TRUE(ParseMessage(bytes(P)).isNull());
    EXPECT_TRUE(log.contains("SDP message is incomplete"));
    MessageSmartPtr d = ParseMessage(bytes(P + T));
    ASSERT_FALSE(d.isNull());
    // A count of one makes the returned pointer the sole owner; a higher count would keep the
    // message alive after d is gone.
    EXPECT_EQ(d->ReferenceCount(), 1u);
}

}  // namespace

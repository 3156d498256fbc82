#include "ovra/sip/uriparser.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/log_capture.h"

using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sip::parseUri;
using Ovra::Sip::UriPtr;
using Ovra::Test::CapturedLine;
using Ovra::Test::LogCapture;

namespace {

std::string str(const Bytes& bytes) {
    return bytes.isNull() ? "" : std::string(bytes.Ptr(), bytes.Length());
}

SmartPtr<UriPtr> parse(const std::string& text) {
    return parseUri(Bytes::Copy(text.data(), static_cast<int>(text.size())));
}

// "name=value" items separated by blanks; a flag parameter has no "=".
std::string params(const UriPtr& uri) {
    std::string out;
    for (auto it = uri.Params().begin(); it != uri.Params().end(); ++it) {
        if (!out.empty()) out += ' ';
        out += str(it.Key());
        if (!it.Value().isEmpty()) out += '=' + str(it.Value());
    }
    return out;
}

enum Outcome { Accepted, Invalid, Incomplete };

TEST(ParseUri, AcceptsAndRefusesByTheGrammar) {
    const struct {
        const char* text;
        Outcome outcome;
    } cases[] = {
        {"sip:alice@host:5070;transport=tcp;lr", Accepted},
        {"SIP:a@h", Accepted},
        {"sIpS:a@h", Accepted},
        {"TeL:123", Accepted},
        {"sip:host", Accepted},
        {"sip:host.example.com.", Accepted},
        {"sip:a-b.c-d.e9", Accepted},
        {"sip:a;x;y@h", Accepted},
        {"sip:a?b/c,d&e=f+g$h@h", Accepted},
        {"sip:a:@h", Accepted},
        {"sip:a:p&=+$,-_.!~*'()%2a@h", Accepted},
        {"sip:a%41@h", Accepted},
        {"sip:a%2@h", Invalid},
        {"sip:a%@h", Invalid},
        {"sip:a%4g@h", Invalid},
        {"sip:a%4", Incomplete},
        {"sip:@host", Invalid},
        {"sip:a@b@c", Invalid},
        {"sip:999.1.1.1", Accepted},
        {"sip:1.2.3.4:5060", Accepted},
        {"sip:1.2.3", Incomplete},
        {"sip:1.2.3.4444", Incomplete},
        {"sip:h:5060:6@i", Invalid},
        {"sip:a@h-", Incomplete},
        {"sip:a@-h", Invalid},
        {"sip:a@h..x", Invalid},
        {"sip:h:99999999", Invalid},
        {"sip:a@h:", Incomplete},
        {"sip:a@h:5x", Invalid},
        {"sip:[::1]", Accepted},
        {"sip:a@[2001:db8::1]:5060", Accepted},
        {"sip:[1:2:3:4:5:6:7:8]", Accepted},
        {"sip:[::]", Accepted},
        {"sip:[fe80::]", Accepted},
        {"sip:[::ffff:192.0.2.1]", Accepted},
        {"sip:[1:2::3:4.5.6.7]", Accepted},
        {"sip:[::192.0.2.1]", Invalid},
        {"sip:[12345::]", Invalid},
        {"sip:[1::2::3]", Invalid},
        {"sip:[1:2:3", Incomplete},
        {"sip:[]", Invalid},
        {"sip:a@h;maddr=[::1];x=a/b:c&d+e$", Accepted},
        {"sip:a@h;", Incomplete},
        {"sip:a@h;x=", Incomplete},
        {"sip:a@h;=x", Invalid},
        {"sip:a@h?x=y", Invalid},
        {"<sip:a@h?x=y>", Invalid},
        {"sip:a?x=y", Incomplete},
        {"urn:x:y", Invalid},
        {"http://h", Invalid},
        {"sip", Incomplete},
        {"sip:", Incomplete},
        {"sip:a@", Incomplete},
        {"tel:+1(2)3-4.5;phone-context=host", Accepted},
        {"tel:7042;phone-context=example.com", Accepted},
        {"tel:*21#", Accepted},
        {"tel:-aB-", Accepted},
        {"tel:+", Incomplete},
        {"tel:+-", Incomplete},
        {"tel:--", Incomplete},
        {"tel:+1a", Invalid},
        {"tel:1@h", Invalid},
        {"<sip:a@h>", Accepted},
        {"<sip:a@h> \t", Accepted},
        {" \t<sip:a@h>", Accepted},
        {"<sip:a@h>\r\n ", Accepted},
        {"<sip:a@h>\n\t", Accepted},
        {"<sip:a@h>\r\n", Incomplete},
        {"<sip:a@h", Incomplete},
        {"<sip:a@h>x", Invalid},
        {"<urn:x>", Invalid},
        {"sip:a@h ", Invalid},
        {"  sip:a@h", Invalid},
        {"A B  C <sip:a@h>", Accepted},
        {"A\r\n <sip:a@h>", Accepted},
        {"Bob<sip:a@h>", Invalid},
        {"B@b <sip:a@h>", Invalid},
        {"\"Bob\"<sip:a@h>", Accepted},
        {"\"\" <sip:a@h>", Accepted},
        {"\"a \\\" \\\\ \\x\" <sip:a@h>", Accepted},
        {"\"B\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\" <sip:a@h>", Accepted},
        {"\"\xc3\" <sip:a@h>", Invalid},
        {"\"\xff\" <sip:a@h>", Invalid},
        {"\"a\r\n b\" <sip:a@h>", Accepted},
        {"\"a\rb\" <sip:a@h>", Invalid},
        {"\"a\\\r\" <sip:a@h>", Invalid},
        {"\"Bob\" <sip:a@h", Incomplete},
        {"\"Bob", Incomplete},
        {"\"Bob\" sip:a@h", Invalid},
        {"<tel:+1;phone-context=+49>", Accepted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        LogCapture log;
        const SmartPtr<UriPtr> uri = parse(c.text);
        EXPECT_EQ(!uri.isNull(), c.outcome == Accepted);
        const char* const line = c.outcome == Invalid      ? "URI Invalid: "
                                 : c.outcome == Incomplete ? "URI Incomplete: "
                                                           : nullptr;
        EXPECT_EQ(log.lines().size(), line ? 1u : 0u);
        if (line) {
            EXPECT_EQ(log.count(line), 1u);
        }
    }
}

TEST(ParseUri, FillsTheFieldsAndWritesBackCanonically) {
    const struct {
        const char* text;
        const char* prefix;
        const char* display;
        const char* user;
        const char* password;
        const char* host;
        int port;
        const char* params;
        const char* written;  // toString(true)
    } cases[] = {
        {"sip:alice@host:5070;transport=tcp;lr", "sip", "", "alice", "", "host", 5070,
         "transport=tcp lr", "<sip:alice@host:5070;transport=tcp;lr>"},
        {"sip:alice:p%40ss@host", "sip", "", "alice", "p@ss", "host", -1, "",
         "sip:alice:p%40ss@host"},
        {"sip:a:@h", "sip", "", "a", "", "h", -1, "", "sip:a@h"},
        {"SIP:a@h", "SIP", "", "a", "", "h", -1, "", "SIP:a@h"},
        {"sips:a@H.Example.COM.", "sips", "", "a", "", "H.Example.COM.", -1, "",
         "sips:a@H.Example.COM."},
        {"sip:host", "sip", "", "", "", "host", -1, "", "sip:host"},
        {"sip:a;x;y@h", "sip", "", "a;x;y", "", "h", -1, "", "<sip:a;x;y@h>"},
        // Both readings: the user part holds "=", the password comes after ":".
        {"sip:a;x=1:2@h;y", "sip", "", "a;x=1", "2", "h", -1, "y", "<sip:a;x=1:2@h;y>"},
        {"sip:h;x=a:b", "sip", "", "", "", "h", -1, "x=a:b", "<sip:h;x=a:b>"},
        {"sip:h:5060;x", "sip", "", "", "", "h", 5060, "x", "<sip:h:5060;x>"},
        {"sip:h:5060@i:7", "sip", "", "h", "5060", "i", 7, "", "sip:h:5060@i:7"},
        {"sip:a%41@h", "sip", "", "aA", "", "h", -1, "", "sip:aA@h"},
        {"sip:%61%20b@h", "sip", "", "a b", "", "h", -1, "", "sip:a%20b@h"},
        {"sip:h:0065535", "sip", "", "", "", "h", 65535, "", "sip:h:65535"},
        {"sip:999.1.1.1", "sip", "", "", "", "999.1.1.1", -1, "", "sip:999.1.1.1"},
        {"sip:a@[2001:db8::1]:5060;maddr=[::1]", "sip", "", "a", "", "[2001:db8::1]", 5060,
         "maddr=[::1]", ""},
        {"sip:[::ffff:192.0.2.1]", "sip", "", "", "", "[::ffff:192.0.2.1]", -1, "",
         "sip:[::ffff:192.0.2.1]"},
        {"sips:a@h;X=1;y;x=2", "sips", "", "a", "", "h", -1, "X=2 y", "<sips:a@h;X=2;y>"},
        {"sip:a@h;p%3Bq=v%20w", "sip", "", "a", "", "h", -1, "p;q=v w", "<sip:a@h;p%3Bq=v%20w>"},
        {"tel:+1(2)3-4.5;phone-context=host", "tel", "", "+1(2)3-4.5", "", "", -1,
         "phone-context=host", "<tel:+1(2)3-4.5;phone-context=host>"},
        {"TEL:*21#", "TEL", "", "*21#", "", "", -1, "", "TEL:*21#"},
        {"tel:7042;phone-context=example.com", "tel", "", "7042", "", "", -1,
         "phone-context=example.com", "<tel:7042;phone-context=example.com>"},
        {"<sip:a@h> ", "sip", "", "a", "", "h", -1, "", "sip:a@h"},
        {"A B  C <sip:a@h>", "sip", "A B  C", "a", "", "h", -1, "", "\"A B  C\" <sip:a@h>"},
        {"A   <sip:a@h>", "sip", "A", "a", "", "h", -1, "", "\"A\" <sip:a@h>"},
        {" A\r\n\tB <sip:a@h>", "sip", "A\r\n\tB", "a", "", "h", -1, "", ""},
        {"\"Bob\"<sip:a@h;lr>", "sip", "Bob", "a", "", "h", -1, "lr", "\"Bob\" <sip:a@h;lr>"},
        {"\"\" <sip:a@h>", "sip", "", "a", "", "h", -1, "", "sip:a@h"},
        // Backslashes before quotes go, others stay (and are doubled when written).
        {"\"a \\\"q\\\" \\x\" <sip:a@h>", "sip", "a \"q\" \\x", "a", "", "h", -1, "",
         "\"a \\\"q\\\" \\\\x\" <sip:a@h>"},
        {"\"B\xc3\xa9\" <tel:+1>", "tel", "B\xc3\xa9", "+1", "", "", -1, "",
         "\"B\xc3\xa9\" <tel:+1>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const SmartPtr<UriPtr> uri = parse(c.text);
        ASSERT_FALSE(uri.isNull());
        EXPECT_EQ(uri->ReferenceCount(), 1u);
        EXPECT_EQ(str(uri->Prefix()), c.prefix);
        EXPECT_EQ(str(uri->DisplayName()), c.display);
        EXPECT_EQ(str(uri->Username()), c.user);
        EXPECT_EQ(str(uri->Password()), c.password);
        EXPECT_EQ(str(uri->Domain()), c.host);
        EXPECT_EQ(uri->Port(), c.port);
        EXPECT_EQ(params(*uri.Raw()), c.params);
        EXPECT_EQ(uri->Headers().Count(), 0u);
        if (*c.written) {
            EXPECT_EQ(str(uri->toString(true)), c.written);
            // The canonical text reads back as itself.
            const SmartPtr<UriPtr> again = parse(c.written);
            ASSERT_FALSE(again.isNull());
            EXPECT_EQ(str(again->toString(true)), c.written);
        }
    }
}

TEST(ParseUri, FailuresLogTheTextWithPasswordsMasked) {
    const struct {
        const char* text;
        const char* line;
    } cases[] = {
        {"sip:alice:secret@host?x=y", "URI Invalid: sip:alice:******@host?x=y"},
        {"\"Al:x\" <SIP:al:pw@h>x", "URI Invalid: \"Al:x\" <SIP:al:**@h>x"},
        {"sip:al:p w@h", "URI Invalid: sip:al:***@h"},
        {"junk sip:al:pw@h", "URI Invalid: junk sip:al:**@h"},
        {"sip:al:pw@h@i:j@k", "URI Invalid: sip:al:**@h@i:*@k"},
        {"sip:alice@host ", "URI Invalid: sip:alice@host "},
        {"sip:a%2@h", "URI Invalid: sip:a%2@h"},
        {"urn:x:y", "URI Invalid: urn:x:y"},
        {"sip:al:pw@", "URI Incomplete: sip:al:**@"},
        {"sip:a@h;x=", "URI Incomplete: sip:a@h;x="},
        {"tel:+", "URI Incomplete: tel:+"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        LogCapture log;
        EXPECT_TRUE(parse(c.text).isNull());
        const auto lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        const CapturedLine& line = lines[0];
        EXPECT_EQ(line.level, LogCapture::warn());
        EXPECT_EQ(line.logger, "AppLogger");
        EXPECT_NE(line.message.find("uriparser("), std::string::npos) << line.message;
        const std::string tail = std::string(" parseUri: ") + c.line;
        ASSERT_GE(line.message.size(), tail.size()) << line.message;
        EXPECT_EQ(line.message.substr(line.message.size() - tail.size()), tail);
    }
}

// A port is 16 bits: anything above is malformed, however many digits it
// takes, unless an "@" shows the digits were a password.
TEST(ParseUri, PortsAboveSixteenBitsAreInvalid) {
    for (const char* text : {"sip:a@h:65536", "sip:a@h:70000", "sip:a@h:4294967297",
                             "sip:a@h:18446744073709551617", "<sip:h:99999;lr>"}) {
        SCOPED_TRACE(text);
        LogCapture log;
        EXPECT_TRUE(parse(text).isNull());
        const auto lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        const std::string tail = std::string("URI Invalid: ") + text;
        const std::string& message = lines[0].message;
        ASSERT_GE(message.size(), tail.size());
        EXPECT_EQ(message.substr(message.size() - tail.size()), tail);
    }
    const SmartPtr<UriPtr> highest = parse("sip:a@h:65535");
    ASSERT_FALSE(highest.isNull());
    EXPECT_EQ(highest->Port(), 65535);
    const SmartPtr<UriPtr> password = parse("sip:a:4294967297@h:5060");
    ASSERT_FALSE(password.isNull());
    EXPECT_EQ(str(password->Password()), "4294967297");
    EXPECT_EQ(password->Port(), 5060);
}

// 65,536 parameters: read in time, counted in full, and written back inside
// the angle brackets they need.
TEST(ParseUri, SixtyFiveThousandParametersKeepTheirCountAndBrackets) {
    std::string text = "<sip:a@h";
    for (int i = 0; i < 65536; ++i) text += ";p" + std::to_string(i);
    text += '>';
    const SmartPtr<UriPtr> uri = parse(text);
    ASSERT_FALSE(uri.isNull());
    EXPECT_EQ(uri->Params().Count(), 65536u);
    const std::string written = str(uri->toString(true));
    EXPECT_EQ(written, text);
    const SmartPtr<UriPtr> again = parseUri(uri->toString(true));
    ASSERT_FALSE(again.isNull());
    EXPECT_EQ(again->Params().Count(), 65536u);
}

TEST(ParseUri, EmptyTextGivesNullSilently) {
    LogCapture log;
    EXPECT_TRUE(parseUri(Bytes()).isNull());
    EXPECT_TRUE(parseUri(Bytes("", -1)).isNull());
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace

#include "ovra/msrp/msrp_uri.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ovra/net/qt/address.h"
#include "tests/support/log_capture.h"

using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Msrp::parseUri;
using Ovra::Msrp::UriPtr;
using Ovra::Test::CapturedLine;
using Ovra::Test::LogCapture;

namespace {

std::string str(const Bytes& bytes) {
    return bytes.isNull() ? "" : std::string(bytes.Ptr(), bytes.Length());
}

Bytes bytes(const std::string& text) {
    return Bytes::Copy(text.data(), static_cast<int>(text.size()));
}

SmartPtr<UriPtr> parse(const std::string& text) {
    return parseUri(bytes(text));
}

std::vector<std::string> messagesFrom(const LogCapture& log, const std::string& logger) {
    std::vector<std::string> out;
    for (const CapturedLine& line : log.lines())
        if (line.logger == logger || logger.empty()) out.push_back(line.message);
    return out;
}

TEST(MsrpUri, ParsesIntoFieldsAndRendersBack) {
    const struct {
        const char* text;
        const char* scheme;
        const char* username;
        const char* domain;
        int port;
        const char* id;
        const char* transport;
        const char* rendered;  // null: the text itself
    } cases[] = {
        {"msrp://192.0.2.7:12763/kjhd37s2s20w2a;tcp", "msrp", "", "192.0.2.7", 12763,
         "kjhd37s2s20w2a", "tcp", nullptr},
        {"MSRPS://user@host/x;TLS", "MSRPS", "user", "host", -1, "x", "TLS", nullptr},
        {"msrp://[2001:db8::1]:2855/x;tcp", "msrp", "", "[2001:db8::1]", 2855, "x", "tcp", nullptr},
        {"msrp://[::1]/x;tcp", "msrp", "", "[::1]", -1, "x", "tcp", nullptr},
        {"msrp://h/x;tcp;foo=bar", "msrp", "", "h", -1, "x", "tcp", "msrp://h/x;tcp"},
        {"msrp://h/x;tcp;a;b=c", "msrp", "", "h", -1, "x", "tcp", "msrp://h/x;tcp"},
        {"msrp://alice:secret@h:9/a/b+c=;tcp", "msrp", "alice:secret", "h", 9, "a/b+c=", "tcp",
         nullptr},
        {"msrp://h:/x;tcp", "msrp", "", "h", 0, "x", "tcp", "msrp://h:0/x;tcp"},
        {"msrp://h;tcp", "msrp", "", "h", -1, "", "tcp", nullptr},
        {"msrp://h;tcp;p", "msrp", "", "h", -1, "", "tcp", "msrp://h;tcp"},
        // A registered name may hold ";": the host is the shortest one that
        // leaves a transport and parameters.
        {"msrp://h;x=y;tcp", "msrp", "", "h;x=y", -1, "", "tcp", nullptr},
        {"msrp://[v1.fe:x]:1/x;sctp", "msrp", "", "[v1.fe:x]", 1, "x", "sctp", nullptr},
        {"msrp://a%41b.example/x;tcp", "msrp", "", "a%41b.example", -1, "x", "tcp", nullptr},
        {"msrp://h:99999999999/x;tcp", "msrp", "", "h", 2147483647, "x", "tcp",
         "msrp://h:2147483647/x;tcp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const SmartPtr<UriPtr> uri = parse(c.text);
        ASSERT_FALSE(uri.isNull());
        EXPECT_EQ(str(uri->scheme), c.scheme);
        EXPECT_EQ(str(uri->username), c.username);
        EXPECT_EQ(str(uri->domain), c.domain);
        EXPECT_EQ(uri->port, c.port);
        EXPECT_EQ(str(uri->id), c.id);
        EXPECT_EQ(str(uri->transport), c.transport);
        EXPECT_EQ(str(uri->Render()), c.rendered ? c.rendered : c.text);
    }
}

TEST(MsrpUri, RefusesWithOneErrorLineNamingTheText) {
    const struct {
        const char* text;
        const char* line;
    } cases[] = {
        {"msrp://host:2855/x", "Uri incomplete: msrp://host:2855/x"},
        {"msrp://host", "Uri incomplete: msrp://host"},
        {"msrp:/", "Uri incomplete: msrp:/"},
        {"sip://host/x;tcp", "Uri invalid: sip://host/x;tcp"},
        {"msrp://host:1/;tcp", "Uri invalid: msrp://host:1/;tcp"},
        {"msrp://host/a%20b;tcp", "Uri invalid: msrp://host/a%20b;tcp"},
        {"msrp://h/x;t-p", "Uri invalid: msrp://h/x;t-p"},
        {"msrp://h/x;tcp;a=", "Uri incomplete: msrp://h/x;tcp;a="},
        {"msrp://h/x;tcp;(a)", "Uri invalid: msrp://h/x;tcp;(a)"},
        {"msrp://[::1/x;tcp", "Uri invalid: msrp://[::1/x;tcp"},
        {"msrp://[1:2:3:4:5:6:7:8:9]/x;tcp", "Uri invalid: msrp://[1:2:3:4:5:6:7:8:9]/x;tcp"},
        {"msrp://a@b@c/x;tcp", "Uri invalid: msrp://a@b@c/x;tcp"},
        {"msrp://h/x;tcp ", "Uri invalid: msrp://h/x;tcp "},
        // The log writes bytes above 0x7F as "?".
        {"msrp://h\xc3\xa9/x;tcp",
         "Uri invalid: msrp://h?"
         "?/x;tcp"},
        {"msrp://h/x\x80;tcp", "Uri invalid: msrp://h/x?;tcp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        LogCapture log;
        EXPECT_TRUE(parse(c.text).isNull());
        const std::vector<CapturedLine> lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, LogCapture::error());
        EXPECT_NE(lines[0].message.find(c.line), std::string::npos) << lines[0].message;
        EXPECT_NE(lines[0].message.find("msrp_uri_parser"), std::string::npos) << lines[0].message;
    }
}

TEST(MsrpUri, EmptyTextIsNullWithoutALogLine) {
    LogCapture log;
    EXPECT_TRUE(parseUri(Bytes()).isNull());
    EXPECT_TRUE(parseUri(Bytes::Use("")).isNull());
    EXPECT_TRUE(log.lines().empty());
}

TEST(MsrpUri, AcceptsTheFormsOfIpv6) {
    for (const char* host : {"1:2:3:4:5:6:7:8", "::", "::1", "1::", "1:2::3:4", "::ffff:192.0.2.1",
                             "1:2:3:4:5:6:192.0.2.1", "fe80::1:2:3:4:5:6"}) {
        SCOPED_TRACE(host);
        const std::string text = std::string("msrp://[") + host + "]:1/x;tcp";
        const SmartPtr<UriPtr> uri = parse(text);
        ASSERT_FALSE(uri.isNull());
        EXPECT_EQ(str(uri->domain), std::string("[") + host + "]");
    }
    for (const char* host : {"1:2:3:4:5:6:7", "1::2::3", "::256.1.1.1", "12345::"}) {
        SCOPED_TRACE(host);
        EXPECT_TRUE(parse(std::string("msrp://[") + host + "]/x;tcp").isNull());
    }
}

TEST(MsrpUri, RendersEmptyFieldsByTheirDefaults) {
    UriPtr uri;
    uri.setDomain(Bytes::Use("10.0.0.5"));
    uri.setPort(8500);
    uri.setId(Bytes::Use("a9Xk"));
    EXPECT_EQ(str(uri.Render()), "msrp://10.0.0.5:8500/a9Xk;tcp");
    uri.setPort(-1);
    EXPECT_EQ(str(uri.Render()), "msrp://10.0.0.5/a9Xk;tcp");
    uri.setPort(0);
    uri.setId(Bytes());
    uri.setUsername(Bytes::Use("bob"));
    uri.setScheme(Bytes::Use("msrps"));
    uri.setTransport(Bytes::Use("tls"));
    EXPECT_EQ(str(uri.Render()), "msrps://bob@10.0.0.5:0;tls");
}

TEST(MsrpUri, TakesTheDomainFromAnAddressWithoutItsPort) {
    UriPtr uri;
    uri.setDomain(Ovra::Net::Address(Bytes::Use("10.0.0.5"), 5060));
    EXPECT_EQ(str(uri.domain), "10.0.0.5");
    EXPECT_EQ(uri.port, -1);
    uri.setDomain(Ovra::Net::Address(Bytes::Use("::1"), 5060));
    EXPECT_EQ(str(uri.domain), "[::1]");
    EXPECT_EQ(uri.port, -1);
}

TEST(MsrpUri, ComparesFieldByFieldAndLogsOnlyTheFirstDifference) {
    const struct {
        const char* ours;
        const char* theirs;
        bool equal;
        std::vector<std::string> lines;
    } cases[] = {
        {"msrp://H/x;TCP", "msrp://h/x;tcp", true, {}},
        {"msrp://h/X;tcp", "msrp://h/x;tcp", false, {"ID did not match"}},
        {"msrp://h:1/x;tcp", "msrp://h/x;tcp", false, {"1 / -1", "Port did not match"}},
        {"msrp://user:pw@h/x;tcp", "msrp://h/x;tcp", true, {}},
        {"msrps://h/x;tcp", "msrp://h/x;tcp", false, {"Scheme did not match"}},
        {"msrp://h/x;tls", "msrp://h/x;tcp", false, {"Transport did not match"}},
        {"msrp://g/x;tcp", "msrp://h/x;tcp", false, {"Domain did not match"}},
        // Scheme decides first, then the port, whatever else differs.
        {"msrps://g:2/y;tls", "msrp://h/x;tcp", false, {"Scheme did not match"}},
        {"msrp://g:2/y;tls", "msrp://h/x;tcp", false, {"2 / -1", "Port did not match"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ours) + " against " + c.theirs);
        const SmartPtr<UriPtr> ours = parse(c.ours);
        const SmartPtr<UriPtr> theirs = parse(c.theirs);
        ASSERT_FALSE(ours.isNull());
        ASSERT_FALSE(theirs.isNull());
        LogCapture log;
        EXPECT_EQ(*ours.Raw() == *theirs.Raw(), c.equal);
        EXPECT_EQ(*ours.Raw() != *theirs.Raw(), !c.equal);
        std::vector<std::string> lines = messagesFrom(log, "");
        ASSERT_EQ(lines.size(), 2 * c.lines.size());
        for (size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_NE(lines[i].find(c.lines[i]), std::string::npos) << lines[i];
            EXPECT_NE(lines[i].find("ovra/msrp/msrp_uri"), std::string::npos) << lines[i];
        }
        for (const CapturedLine& line : log.lines()) EXPECT_EQ(line.level, LogCapture::info());
    }
}

TEST(MsrpUri, AnEmptySchemeDiffersFromMsrp) {
    UriPtr empty;
    empty.setDomain(Bytes::Use("h"));
    UriPtr named;
    named.setScheme(Bytes::Use("msrp"));
    named.setDomain(Bytes::Use("h"));
    LogCapture log;
    EXPECT_FALSE(empty == named);
    EXPECT_TRUE(log.contains("Scheme did not match"));
    UriPtr alsoEmpty;
    alsoEmpty.setScheme(Bytes::Use(""));
    alsoEmpty.setDomain(Bytes::Use("h"));
    EXPECT_TRUE(empty == alsoEmpty);
}

TEST(MsrpUri, ComparesWithTextThroughTheParser) {
    const SmartPtr<UriPtr> uri = parse("msrp://h:5/x;tcp");
    EXPECT_TRUE(*uri.Raw() == Bytes::Use("MSRP://H:5/x;TCP;p=q"));
    EXPECT_FALSE(*uri.Raw() != Bytes::Use("msrp://h:5/x;tcp"));
    LogCapture log;
    EXPECT_FALSE(*uri.Raw() == Bytes::Use("msrp://h:5/x"));
    EXPECT_TRUE(*uri.Raw() != Bytes::Use("not a uri"));
    EXPECT_TRUE(log.contains("Uri incomplete: msrp://h:5/x"));
    EXPECT_FALSE(*uri.Raw() == Bytes());
}

}  // namespace

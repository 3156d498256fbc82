#include "ovra/net/http/url.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "ovra/core/log.h"
#include "tests/support/log_capture.h"

OVRA_LOG_SOURCE("ovra/test/url")

using Ovra::Bytes;
using Ovra::Net::Http::Url;
using Ovra::Test::LogCapture;

namespace {

std::string str(const Bytes& b) { return b.isNull() ? "(null)" : std::string(b.Ptr(), b.Length()); }

TEST(UrlParse, AcceptedUrlsAreSplit) {
    struct Case {
        const char* text;
        bool tls;
        const char* host;
        unsigned short port;
        const char* path;
        const char* query;
    } cases[] = {
        {"http://host/path?q=1", false, "host", 80, "/path", "q=1"},
        {"HTTPS://h", true, "h", 443, "/", ""},
        {"hTtPs://h/", true, "h", 443, "/", ""},
        {"https://h:8443/x", true, "h", 8443, "/x", ""},
        {"https://h:80/x", true, "h", 80, "/x", ""},
        {"https://h:/x", true, "h", 443, "/x", ""},
        {"http://h:/x", false, "h", 80, "/x", ""},
        {"http://h:0", false, "h", 0, "/", ""},
        {"http://h:65535/", false, "h", 65535, "/", ""},
        {"http://h:0000080/", false, "h", 80, "/", ""},
        {"http://h#frag", false, "h", 80, "/", ""},
        {"http://h/a/b?x=1&y=%2F?z#f:@!", false, "h", 80, "/a/b", "x=1&y=%2F?z"},
        {"http://h/?", false, "h", 80, "/", ""},
        {"http://h/a;b=c,d/e:f@g~h", false, "h", 80, "/a;b=c,d/e:f@g~h", ""},
        {"http://h/%41%7e", false, "h", 80, "/%41%7e", ""},
        {"http://[::1]:80/x", false, "[::1]", 80, "/x", ""},
        {"http://[::]/", false, "[::]", 80, "/", ""},
        {"http://[2001:db8::a:b:1]", false, "[2001:db8::a:b:1]", 80, "/", ""},
        {"http://[1:2:3:4:5:6:7:8:9]/", false, "[1:2:3:4:5:6:7:8:9]", 80, "/", ""},
        {"http://[fe80::]/", false, "[fe80::]", 80, "/", ""},
        {"http://[::ffff:1.2.3.4]/", false, "[::ffff:1.2.3.4]", 80, "/", ""},
        {"http://[1:2:3:4:5:6:1.2.3.4]/", false, "[1:2:3:4:5:6:1.2.3.4]", 80, "/", ""},
        {"http://10.0.0.1:8080/", false, "10.0.0.1", 8080, "/", ""},
        {"http://999.999.999.999/", false, "999.999.999.999", 80, "/", ""},
        {"http://1a/", false, "1a", 80, "/", ""},
        {"http://1234/", false, "1234", 80, "/", ""},
        {"http://a-b.c-d.example/", false, "a-b.c-d.example", 80, "/", ""},
        {"http://1.2.3.x4/", false, "1.2.3.x4", 80, "/", ""},
    };
    for (const auto& c : cases) {
        Url url;
        ASSERT_TRUE(url.Parse(Bytes(c.text))) << c.text;
        EXPECT_TRUE(url.IsValid()) << c.text;
        EXPECT_EQ(url.IsTls(), c.tls) << c.text;
        EXPECT_EQ(str(url.getHost(false)), c.host) << c.text;
        EXPECT_EQ(url.getPort(), c.port) << c.text;
        EXPECT_EQ(str(url.getPath()), c.path) << c.text;
        EXPECT_EQ(std::string(url.getQuery().isNull() ? "" : str(url.getQuery())), c.query)
            << c.text;
    }
}

TEST(UrlParse, RefusedAndIncompleteUrlsLog) {
    struct Case {
        const char* text;
        const char* rest;  // null: incomplete
    } cases[] = {
        {"http://user@host/", "host/"},
        {"http://user:pw@host/", "host/"},
        {"http://h/a b", " b"},
        {"ftp://h/", "ftp://h/"},
        {"http://a..b/", ".b/"},
        {"http://a./", "/"},
        {"http://-a/", "-a/"},
        {"http://a-/", "/"},
        {"http://1.2.3/", "/"},
        {"http://ab.12/", "/"},
        {"http://1.2.3.4.5/", "/"},
        {"http://h?x", "?*"},
        {"http://h:8x/", "x/"},
        {"http://h:65616/", "6/"},
        {"http://h:65536", "6"},
        {"https://h:99999999999999999999/", "9999999999999999/"},
        {"http://h/%zz", "zz"},
        {"http://h/\xc3\xa9", "\xc3\xa9"},
        {"http://h/#a#b", "#b"},
        {"http://h/#a/b", "/b"},
        {"http://[::1.2.3.4]/", ".2.3.4]/"},
        {"http://[1::2::3]/", ":3]/"},
        {"http://[12345::]/", "5::]/"},
        {"http:/h/", "h/"},
        {"http://h/ ", " "},
        {"http://", nullptr},
        {"http", nullptr},
        {"", nullptr},
        {"http://[::1", nullptr},
        {"http://h/%4", nullptr},
        {"http://h/a%", nullptr},
        {"http://a-", nullptr},
        {"http://1.2.3", nullptr},
    };
    for (const auto& c : cases) {
        LogCapture capture;
        Url url;
        EXPECT_FALSE(url.Parse(Bytes(c.text))) << c.text;
        EXPECT_FALSE(url.IsValid()) << c.text;
        const auto lines = capture.lines();
        ASSERT_FALSE(lines.empty()) << c.text;
        // The capture shows bytes from 0x80 up as "?".
        bool ascii = true;
        for (const char* b = c.text; *b; ++b) ascii = ascii && static_cast<unsigned char>(*b) < 0x80;
        const std::string text(c.text);
        if (ascii && text.find('@') == std::string::npos && text.find('?') == std::string::npos) {
            EXPECT_NE(lines[0].message.find(std::string("Parsing url '") + c.text + "'"),
                      std::string::npos);
        }
        EXPECT_EQ(lines[0].level, LogCapture::debug());
        EXPECT_EQ(lines[0].logger, "HttpLogger");
        if (c.rest) {
            ASSERT_EQ(lines.size(), 3u) << c.text;
            EXPECT_NE(lines[1].message.find("Ovra:HTTP::Url Invalid URL"), std::string::npos);
            EXPECT_EQ(lines[1].level, LogCapture::error());
            const std::string failed = std::string("Failed parsing at ") + c.rest;
            if (ascii) {
                EXPECT_EQ(lines[2].message.substr(lines[2].message.size() - failed.size()),
                          failed)
                    << c.text;
            }
            EXPECT_EQ(lines[2].level, LogCapture::info());
        } else {
            ASSERT_EQ(lines.size(), 2u) << c.text;
            EXPECT_NE(lines[1].message.find("Ovra:HTTP::Url Incomplete URL"), std::string::npos)
                << c.text;
            EXPECT_EQ(lines[1].level, LogCapture::warn());
        }
    }
}

// Neither a reading that fails nor one that Build makes logs user
// information or a query value, at any level.
TEST(UrlLog, LinesHoldNoPasswordAndNoQueryValue) {
    LogCapture capture;
    Url url;
    EXPECT_FALSE(url.Parse(Bytes("https://user:secret@example.org/p?session=abc&x")));
    EXPECT_TRUE(url.Build(Bytes("example.org"), Bytes("/p"), Bytes("session=abc&lang=en;t=abc"),
                          true, 443));
    OVRA_INFO << url;
    const auto lines = capture.lines();
    ASSERT_GE(lines.size(), 5u);
    for (const auto& line : lines) {
        EXPECT_EQ(line.message.find("secret"), std::string::npos) << line.message;
        EXPECT_EQ(line.message.find("user"), std::string::npos) << line.message;
        EXPECT_EQ(line.message.find("abc"), std::string::npos) << line.message;
        EXPECT_EQ(line.message.find("en"), std::string::npos) << line.message;
    }
    EXPECT_TRUE(capture.contains("Parsing url 'https://example.org/p?session=***&*'"));
    EXPECT_TRUE(capture.contains("Parsing 'https://example.org/p?session=***&lang=**;t=***'"));
    // The parsed parts keep their values.
    EXPECT_EQ(str(url.getQuery()), "session=abc&lang=en;t=abc");
}

TEST(UrlLog, LogFormDropsUserInformationAndMasksValues) {
    const struct {
        const char* text;
        unsigned long from;
        const char* logged;
    } cases[] = {
        {"http://u:p@h/x?a=1&b=22#f=3", 0, "http://h/x?a=*&b=**#f=3"},
        {"http://h/a@b?q", 0, "http://h/a@b?*"},
        {"http://a@b@h:8/", 0, "http://h:8/"},
        {"u:p@h/?k=v", 0, "h/?k=*"},
        {"http://u:p@h/?k=v", 9, "h/?k=*"},
        {"http://u:p@h/?k=v", 15, "=*"},
        {"http://h/?a==b&&c=", 0, "http://h/?a=**&&c="},
        {"http://h", 8, ""},
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(str(Url::LogForm(Bytes(c.text), c.from)), c.logged);
    }
}

TEST(UrlParse, ReparsingReplacesTheParts) {
    Url url;
    ASSERT_TRUE(url.Parse(Bytes("https://old:444/old/path?old=1")));
    ASSERT_TRUE(url.Parse(Bytes("http://new")));
    EXPECT_FALSE(url.IsTls());
    EXPECT_EQ(str(url.getHost(true)), "new:80");
    EXPECT_EQ(str(url.getPath()), "/");
    // A URL without a query has none, not the one parsed before.
    EXPECT_TRUE(url.getQuery().isEmpty());
    EXPECT_EQ(str(url.AsString(true)), "http://new/");

    // A failed parse is not valid; the port and scheme start over.
    ASSERT_TRUE(url.Parse(Bytes("https://a:8443/p?q")));
    EXPECT_FALSE(url.Parse(Bytes("http://b/x y")));
    EXPECT_FALSE(url.IsValid());
    EXPECT_FALSE(url.IsTls());
    EXPECT_EQ(url.getPort(), 80);
    EXPECT_EQ(str(url.getHost(false)), "b");
}

TEST(UrlBuild, ComposesAndParses) {
    LogCapture capture;
    Url url;
    ASSERT_TRUE(url.Build(Bytes("example.org"), Bytes("/a"), Bytes("b=1"), true, 443));
    EXPECT_TRUE(capture.contains("Parsing 'https://example.org/a?b=*'"));
    EXPECT_EQ(str(url.AsString(true)), "https://example.org/a?b=1");
    ASSERT_TRUE(url.Build(Bytes("10.1.2.3"), Bytes("/"), Bytes(), false, 8080));
    EXPECT_TRUE(capture.contains("Parsing 'http://10.1.2.3:8080/?'"));
    EXPECT_EQ(str(url.AsString(true)), "http://10.1.2.3:8080/");
    EXPECT_EQ(url.getPort(), 8080);
    ASSERT_TRUE(url.Build(Bytes("h"), Bytes("/"), Bytes(), true, 80));
    EXPECT_EQ(url.getPort(), 80);
    EXPECT_EQ(str(url.AsString(true)), "https://h:80/");
    EXPECT_FALSE(url.Build(Bytes("h"), Bytes("nopath"), Bytes(), false, 80));
}

TEST(UrlAsString, HostPortAndQuery) {
    Url url;
    EXPECT_TRUE(url.AsString(true).isEmpty());  // no host yet
    ASSERT_TRUE(url.Parse(Bytes("https://h:443/p?q")));
    EXPECT_EQ(str(url.AsString(true)), "https://h/p?q");
    EXPECT_EQ(str(url.AsString(false)), "/p?q");
    EXPECT_EQ(str(url.getHost(true)), "h:443");
    ASSERT_TRUE(url.Parse(Bytes("http://h:443/p?")));
    EXPECT_EQ(str(url.AsString(true)), "http://h:443/p");
    ASSERT_TRUE(url.Parse(Bytes("http://h:80")));
    EXPECT_EQ(str(url.AsString(true)), "http://h/");

    LogCapture capture;
    OVRA_INFO << "url " << url;
    EXPECT_TRUE(capture.contains("url http://h/"));
}

TEST(UrlAsString, CopiesAreIndependent) {
    Url url;
    ASSERT_TRUE(url.Parse(Bytes("https://h:1/p?q")));
    Url copy(url);
    Url assigned;
    assigned = url;
    assigned = std::as_const(assigned);
    ASSERT_TRUE(url.Parse(Bytes("http://other/")));
    for (const Url* u : {&copy, &assigned}) {
        EXPECT_TRUE(u->IsValid());
        EXPECT_TRUE(u->IsTls());
        EXPECT_EQ(str(u->AsString(true)), "https://h:1/p?q");
    }
}

TEST(UrlCoding, EncodeKeepsOnlyTheSafeSet) {
    EXPECT_EQ(str(Url::Encode(Bytes("a b/\xc3\xa9"))), "a%20b/%c3%a9");
    const char kept[] = "azAZ09-._~!$&'()*+,/:;=?@";
    EXPECT_EQ(str(Url::Encode(Bytes(kept))), kept);
    EXPECT_EQ(str(Url::Encode(Bytes("\"#%<>[\\]^`{|}\x7f\x01"))),
              "%22%23%25%3c%3e%5b%5c%5d%5e%60%7b%7c%7d%7f%01");
    EXPECT_EQ(str(Url::Encode(Bytes("a\0b\xff", 4))), "a%00b%ff");
    EXPECT_TRUE(Url::Encode(Bytes()).isNull());
}

TEST(UrlCoding, DecodeReversesEncodeOnEveryByte) {
    char all[256];
    for (int i = 0; i < 256; ++i) all[i] = static_cast<char>(i);
    const Bytes bytes(all, 256);
    const Bytes encoded = Url::Encode(bytes);
    EXPECT_TRUE(Url::Decode(encoded) == bytes);
    EXPECT_EQ(str(Url::Decode(Bytes("a%20b/%c3%a9"))), "a b/\xc3\xa9");
    EXPECT_EQ(str(Url::Decode(Bytes("%41%4a%4A+%2b"))), "AJJ++");
    EXPECT_EQ(str(Url::Decode(Bytes("%00"))), std::string(1, '\0'));
}

TEST(UrlCoding, InvalidOrCutOffEscapesStayAsWritten) {
    const char* cases[] = {"%zz", "%", "%4", "a%", "%4g", "%g4", "% 4", "%%41", "100%"};
    const char* expected[] = {"%zz", "%", "%4", "a%", "%4g", "%g4", "% 4", "%A", "100%"};
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        EXPECT_EQ(str(Url::Decode(Bytes(cases[i]))), expected[i]) << cases[i];
}

}  // namespace

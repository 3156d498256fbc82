#include "ovra/cpim/cpim.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ovra/sip/uriheader.h"
#include "tests/support/log_capture.h"

using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::CPIM::Message;
using Ovra::Sip::UriPtr;
using Ovra::Test::LogCapture;

namespace {

// An empty text stays empty, not null.
Bytes raw(const std::string& s) {
    return s.empty() ? Bytes("", -1) : Bytes::Copy(s.data(), static_cast<int>(s.size()));
}
std::string str(const Bytes& b) { return b.isNull() ? "" : std::string(b.Ptr(), b.Length()); }

SmartPtr<UriPtr> uri(const char* prefix, const char* user, const char* host, const char* name = "") {
    SmartPtr<UriPtr> u = new UriPtr;
    u->setPrefix(prefix);
    u->setUsername(user);
    u->setDomain(host);
    u->setDisplayName(name);
    u->setPort(5061);
    return u;
}

std::vector<std::string> dispositions(const Message& m) {
    std::vector<std::string> out;
    for (const Bytes& d : m.DispositionNotification) out.push_back(str(d));
    return out;
}

TEST(CpimWriter, WritesTheHeadersInOrder) {
    Message m;
    m.From = uri("sip", "alice", "example.com");
    m.To = uri("sip", "bob", "example.net");
    ASSERT_TRUE(m.DateTime.set(2020, 1, 2, 3, 4, 5, 0, 0));
    m.MessageId = "34jk324j";
    m.DispositionNotification << Bytes("positive-delivery") << Bytes("display");
    m.Content = "Content-Type: text/plain\r\n\r\nC";
    EXPECT_EQ(str(m.toString()),
              "From: <sip:alice@example.com>\r\n"
              "To: <sip:bob@example.net>\r\n"
              "DateTime: 2020-01-02T03:04:05Z\r\n"
              "NS: imdn <urn:ietf:params:imdn>\r\n"
              "imdn.Message-ID: 34jk324j\r\n"
              "imdn.Disposition-Notification: positive-delivery, display\r\n"
              "\r\n"
              "Content-Type: text/plain\r\n\r\nC");
}

TEST(CpimWriter, WritesOnlyWhatIsSet) {
    Message m;
    m.Content = "C";
    EXPECT_EQ(str(m.toString()), "\r\nC");
    m.From = uri("tel", "+100", "");
    m.Subject = "hi there";
    EXPECT_EQ(str(m.toString()), "From: <tel:+100>\r\nSubject: hi there\r\n\r\nC");
}

TEST(CpimWriter, QuotesANameOurCodeSet) {
    Message m;
    m.From = uri("sip", "a", "h", "Alice \"A\" \\ Smith");
    EXPECT_EQ(str(m.toString()), "From: \"Alice \\\"A\\\" \\\\ Smith\" <sip:a@h>\r\n\r\n");
    Message back;
    ASSERT_TRUE(back.Parse(m.toString()));
    EXPECT_EQ(str(back.From->DisplayName()), "\"Alice \\\"A\\\" \\\\ Smith\"");
}

TEST(CpimWriter, WritesAPeersFormalNameBackAsRead) {
    for (const char* line : {"From: Alice Smith <sip:a@h>\r\n", "From: \"Alice \\u0041\" <sip:a@h>\r\n"}) {
        Message m;
        ASSERT_TRUE(m.Parse(raw(std::string(line) + "\r\n"))) << line;
        EXPECT_EQ(str(m.toString()), std::string(line) + "\r\n");
    }
}

TEST(CpimWriter, LeavesOutHeadersWithLineBreaks) {
    LogCapture log;
    Message m;
    m.From = uri("sip", "a\r\nX-Evil: 1", "h");
    m.To = uri("sip", "b", "h", "Bob\nX-Evil: 2");
    m.Subject = "hi\r\nX-Evil: 3";
    m.MessageId = "id\n1";
    m.DispositionNotification << Bytes("display\r\nX: 4");
    m.Content = "C";
    // A name of our own has its control characters escaped instead.
    EXPECT_EQ(str(m.toString()), "To: \"Bob\\u000AX-Evil: 2\" <sip:b@h>\r\n\r\nC");
    EXPECT_EQ(log.count("its value holds a line break"), 4u);
}

TEST(CpimReader, ReadsAWrittenMessage) {
    Message out;
    out.From = uri("sip", "alice", "example.com", "Alice");
    out.To = uri("tel", "+100", "");
    out.Subject = "Greetings";
    ASSERT_TRUE(out.DateTime.set(2020, 1, 2, 3, 4, 5, 130, 0));
    out.MessageId = "a.b-c+d%e=f";
    out.DispositionNotification << Bytes("positive-delivery") << Bytes("negative-delivery")
                                << Bytes("display");
    out.Content = "Content-Type: text/plain\r\n\r\nhello\r\n";
    Message in;
    ASSERT_TRUE(in.Parse(out.toString()));
    ASSERT_FALSE(in.From.isNull());
    EXPECT_EQ(str(in.From->DisplayName()), "\"Alice\"");
    EXPECT_EQ(str(in.From->Username()), "alice");
    EXPECT_EQ(str(in.From->Domain()), "example.com");
    ASSERT_FALSE(in.To.isNull());
    EXPECT_EQ(str(in.To->Prefix()), "tel");
    EXPECT_EQ(str(in.To->Username()), "+100");
    EXPECT_TRUE(in.To->DisplayName().isEmpty());
    EXPECT_EQ(str(in.Subject), "Greetings");
    EXPECT_TRUE(in.DateTime == out.DateTime);
    EXPECT_EQ(str(in.MessageId), "a.b-c+d%e=f");
    EXPECT_EQ(dispositions(in), (std::vector<std::string>{"positive-delivery", "negative-delivery", "display"}));
    EXPECT_EQ(str(in.Content), "Content-Type: text/plain\r\n\r\nhello\r\n");
}

// A header block that parses; the test looks at what it stored.
struct Accepted {
    const char* block;
    const char* from;         // user part of From, "-" for none
    const char* displayName;  // of From
    const char* messageId;
    std::vector<std::string> dispositions;
    unsigned int epoch;
    const char* subject;
};

void PrintTo(const Accepted& c, std::ostream* os) { *os << ::testing::PrintToString(std::string(c.block)); }

class CpimAccepted : public ::testing::TestWithParam<Accepted> {};

TEST_P(CpimAccepted, StoresWhatFits) {
    const Accepted& c = GetParam();
    Message m;
    ASSERT_TRUE(m.Parse(raw(std::string(c.block) + "\r\nbody"))) << c.block;
    if (std::string(c.from) == "-") {
        EXPECT_TRUE(m.From.isNull());
    } else {
        ASSERT_FALSE(m.From.isNull());
        EXPECT_EQ(str(m.From->Username()), c.from);
        EXPECT_EQ(str(m.From->DisplayName()), c.displayName);
    }
    EXPECT_EQ(str(m.MessageId), c.messageId);
    EXPECT_EQ(dispositions(m), c.dispositions);
    EXPECT_EQ(m.DateTime.asEpoch(true), c.epoch);
    EXPECT_EQ(str(m.Subject), c.subject);
    EXPECT_EQ(str(m.Content), "body");
}

INSTANTIATE_TEST_SUITE_P(
    Headers, CpimAccepted,
    ::testing::Values(
        Accepted{"from: <tel:+100> junk\r\n", "+100", "", "", {}, 0, ""},
        Accepted{"FROM: <sip:a@h>\r\n", "a", "", "", {}, 0, ""},
        Accepted{"From: <sip:a@h>\r\nFrom: <sip:b@h>\r\n", "b", "", "", {}, 0, ""},
        Accepted{"From: Alice B. \xc3\xa9 <sip:a@h>\r\n", "a", "Alice B. \xc3\xa9 ", "", {}, 0, ""},
        Accepted{"From: \"Alice \\\"x\\\"\" <sip:a@h>\r\n", "a", "\"Alice \\\"x\\\"\"", "", {}, 0, ""},
        Accepted{"From: <http://example.com/>\r\n", "-", "", "", {}, 0, ""},
        Accepted{"from:;x=1 <sip:a@h>\r\n", "-", "", "", {}, 0, ""},
        Accepted{"cc: Carol <sip:c@h>\r\nTo: <sip:b@h>\r\n", "-", "", "", {}, 0, ""},
        Accepted{"datetime: 2020-01-02 03:04:05\r\n", "-", "", "", {}, 0, ""},
        Accepted{"DateTime: 2020-01-02T03:04:05Z\r\n", "-", "", "", {}, 1577934245, ""},
        Accepted{"dateTIME: 2020-01-02t03:04:05+01:00\r\n", "-", "", "", {}, 1577930645, ""},
        // Fractions of a second are dropped.
        Accepted{"DateTime: 2026-12-17T07:21:24.123Z\r\n", "-", "", "", {}, 1797492084, ""},
        Accepted{"datetime: 2026-12-17T07:21:24.5+01:30\r\n", "-", "", "", {}, 1797486684, ""},
        Accepted{"Subject: two  words \r\n", "-", "", "", {}, 0, "two  words "},
        Accepted{"Subject:;lang=en-GB hello\r\n", "-", "", "", {}, 0, "hello"},
        Accepted{"subject:;x=y hello\r\n", "-", "", "", {}, 0, ""},
        Accepted{"Subject: \r\n", "-", "", "", {}, 0, ""},
        Accepted{"imdn.Message-ID: abc\r\n", "-", "", "", {}, 0, ""},
        Accepted{"x.message-id: abcd\r\n", "-", "", "abcd", {}, 0, ""},
        Accepted{"x.Message-ID: 0123456789abcdef0123456789abcdef\r\n", "-", "", "0123456789abcdef0123456789abcdef",
                 {}, 0, ""},
        Accepted{"x.Message-ID: 0123456789abcdef0123456789abcdef0\r\n", "-", "", "", {}, 0, ""},
        Accepted{"Message-ID: abcd\r\n", "-", "", "", {}, 0, ""},
        Accepted{"imdn.Disposition-Notification: a,b\r\n", "-", "", "", {"a"}, 0, ""},
        Accepted{"Disposition-Notification: display, processing\r\n", "-", "", "", {"display", "processing"}, 0,
                 ""},
        Accepted{"NS: imdn <urn:ietf:params:imdn>\r\nRequire: imdn.Disposition-Notification,x\r\n", "-", "", "",
                 {}, 0, ""},
        Accepted{"ns: junk\r\nREQUIRE: a b\r\n", "-", "", "", {}, 0, ""},
        Accepted{"X-Foo: \r\n", "-", "", "", {}, 0, ""},
        Accepted{"X-Foo:;a=b.c;d=\"\\u00e9\\n\" value \xe2\x82\xac\r\n", "-", "", "", {}, 0, ""}));

// A block that fails, and the line it logs.
struct Refused {
    const char* text;
    const char* line;
};

void PrintTo(const Refused& c, std::ostream* os) { *os << ::testing::PrintToString(std::string(c.text)); }

class CpimRefused : public ::testing::TestWithParam<Refused> {};

TEST_P(CpimRefused, FailsWithItsLogLine) {
    LogCapture log;
    Message m;
    EXPECT_FALSE(m.Parse(raw(GetParam().text)));
    EXPECT_TRUE(log.contains(GetParam().line)) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, CpimRefused,
    ::testing::Values(Refused{"From: <tel:+100> junk\r\n\r\n", "Error parsing CPIM at: 16"},
                      Refused{"DateTime: 2020-01-02 03:04:05\r\n\r\n", "Error parsing CPIM at: 20"},
                      Refused{"\r\nbody", "Error parsing CPIM at: 0"},
                      Refused{"X-Foo:bar\r\n\r\n", "Error parsing CPIM at: 6"},
                      Refused{"X-Foo: a\tb\r\n\r\n", "Error parsing CPIM at: 8"},
                      Refused{"X-Foo: a\xbf\r\n\r\n", "Error parsing CPIM at: 8"},
                      Refused{"X-Foo: a\nb\r\n\r\n", "Error parsing CPIM at: 8"},
                      Refused{"NS: junk\r\n\r\n", "Error parsing CPIM at: 8"},
                      Refused{"From:;x=1 <sip:a@h>\r\n\r\n", "Error parsing CPIM at: 5"},
                      Refused{"From: Alice  B. <sip:a@h>\r\n\r\n", "Error parsing CPIM at: 12"},
                      Refused{"Subject:;x=1 hi\r\n\r\n", "Error parsing CPIM at: 9"},
                      Refused{"", "CPIM not complete"},
                      Refused{"From: <sip:a@h>\r\n", "CPIM not complete"},
                      Refused{"From: <sip:a", "CPIM not complete"},
                      Refused{"Subject: hi\r\n\r", "CPIM not complete"}));

TEST(CpimReader, KeepsWhatEarlierLinesSetOnFailure) {
    LogCapture log;
    Message m;
    EXPECT_FALSE(m.Parse(raw("Subject: kept\r\nFrom: <sip:a@h> x\r\n\r\n")));
    EXPECT_EQ(str(m.Subject), "kept");
    EXPECT_FALSE(m.Parse(Bytes()));
    EXPECT_TRUE(log.contains("Error parsing CPIM at: "));
}

TEST(CpimReader, EmptyContentAfterTheBlock) {
    Message m;
    ASSERT_TRUE(m.Parse(raw("To: <sip:b@h>\r\n\r\n")));
    EXPECT_TRUE(m.Content.isEmpty());
    ASSERT_FALSE(m.To.isNull());
    EXPECT_EQ(str(m.To->Username()), "b");
}

}  // namespace

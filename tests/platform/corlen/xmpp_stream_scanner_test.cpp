// The bounds on what the server's stream may hand the library: a stream as
// servers send it passes whole however it is cut, a stanza past a bound is
// left out for a placeholder the library counts, and what no stream may
// carry closes it with its stream error.
#include <QByteArray>
#include <gtest/gtest.h>

#include <string>

#include "platform/corlen/xmpp_service/stream_scanner.h"

namespace {

using Corlen::XmppService::StreamScanner;

const QByteArray kHeader =
    "<?xml version='1.0'?><stream:stream xmlns='jabber:client' xmlns:stream='http://etherx.jabber.org/streams' "
    "id='s1' from='localhost' version='1.0' xml:lang='en'>";
const QByteArray kFeatures =
    "<stream:features><starttls xmlns='urn:ietf:params:xml:ns:xmpp-tls'><required/></starttls></stream:features>";
const QByteArray kMessage =
    "<message from='bob@localhost/x' to='alice@localhost' type='chat' id='a&gt;1'><body>1 &lt; 2 "
    "<![CDATA[<not> a tag]]></body><x xmlns='urn:x' v=\"it's > ok\"/></message>";
const QByteArray kPresence = "<presence from='bob@localhost/x'/>";

QByteArray nested(int depth) {
    QByteArray xml = "<message><body>deep</body>";
    for (int level = 1; level < depth; ++level) xml += "<x>";
    for (int level = 1; level < depth; ++level) xml += "</x>";
    return xml + "</message>";
}

QByteArray attributes(int count) {
    QByteArray xml = "<message><x";
    for (int at = 0; at < count; ++at) xml += " a" + QByteArray::number(at) + "='v'";
    return xml + "/></message>";
}

// What passes when the bytes come in pieces of that size.
StreamScanner::Output fed(const QByteArray& bytes, int piece) {
    StreamScanner scanner;
    StreamScanner::Output all;
    for (int at = 0; at < bytes.size() && !scanner.isClosed(); at += piece) scanner.feed(bytes.mid(at, piece), all);
    return all;
}

TEST(XmppStreamScanner, AStreamAsServersSendItPassesWholeHoweverItIsCut) {
    // A stream restarted after encryption, as the server sends it.
    const QByteArray stream = kHeader + kFeatures + "<proceed xmlns='urn:ietf:params:xml:ns:xmpp-tls'/>" + kHeader +
                              "\n" + kMessage + " " + kPresence + nested(StreamScanner::kMaxDepth) +
                              attributes(StreamScanner::kMaxAttributes) + "</stream:stream>";
    for (int piece : {1, 2, 7, 64, 100000}) {
        const StreamScanner::Output out = fed(stream, piece);
        EXPECT_EQ(out.pass, stream) << piece;
        EXPECT_TRUE(out.dropped.isEmpty()) << piece;
        EXPECT_TRUE(out.closeCondition.isEmpty()) << piece;
    }
}

TEST(XmppStreamScanner, AStanzaPassesOnlyWhenItIsComplete) {
    StreamScanner scanner;
    EXPECT_EQ(scanner.feed(kHeader + kMessage.left(40)).pass, kHeader);
    EXPECT_EQ(scanner.feed(kMessage.mid(40)).pass, kMessage);
}

struct LeftOut {
    const char* name;
    QByteArray stanza;
    const char* why;
};

void PrintTo(const LeftOut& leftOut, std::ostream* out) { *out << leftOut.name; }

class XmppStreamScannerLeftOut : public ::testing::TestWithParam<LeftOut> {};

TEST_P(XmppStreamScannerLeftOut, ForAPlaceholderAndTheStreamGoesOn) {
    const LeftOut leftOut = GetParam();
    const StreamScanner::Output out = fed(kHeader + leftOut.stanza + kPresence, 1000);
    EXPECT_EQ(out.pass, kHeader + "<iq type='result' id='dropped-1'/>" + kPresence);
    ASSERT_EQ(out.dropped.size(), 1);
    EXPECT_NE(out.dropped.first().indexOf(QLatin1String(leftOut.why)), -1) << out.dropped.first().toStdString();
    EXPECT_TRUE(out.closeCondition.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Stanzas, XmppStreamScannerLeftOut,
    ::testing::Values(LeftOut{"OneLevelTooDeep", nested(StreamScanner::kMaxDepth + 1), "nested deeper than 64"},
                      LeftOut{"TwentyThousandDeep", nested(20000), "nested deeper than 64"},
                      LeftOut{"OneAttributeTooMany", attributes(StreamScanner::kMaxAttributes + 1),
                              "more than 64 attributes"},
                      LeftOut{"TwentyThousandAttributes", attributes(20000), "more than 64 attributes"},
                      LeftOut{"TooLong",
                              "<iq type='result'><x>" + QByteArray(StreamScanner::kMaxStanzaBytes, 'x') + "</x></iq>",
                              "longer than"},
                      LeftOut{"ABareAmpersand", "<message><body>a & b</body></message>", "does not parse"},
                      LeftOut{"ACDataEndInText", "<message><body>]]></body></message>", "does not parse"}),
    [](const ::testing::TestParamInfo<LeftOut>& info) { return std::string(info.param.name); });

struct Refused {
    const char* name;
    QByteArray bytes;
    const char* condition;
};

void PrintTo(const Refused& refused, std::ostream* out) { *out << refused.name; }

class XmppStreamScannerRefused : public ::testing::TestWithParam<Refused> {};

TEST_P(XmppStreamScannerRefused, ClosesTheStreamWithItsError) {
    const Refused refused = GetParam();
    StreamScanner scanner;
    const StreamScanner::Output out = scanner.feed(refused.bytes + kPresence);
    EXPECT_EQ(out.closeCondition, QLatin1String(refused.condition));
    EXPECT_FALSE(out.closeReason.isEmpty());
    EXPECT_TRUE(scanner.isClosed());
    EXPECT_EQ(out.pass.indexOf(kPresence), -1);
    // Nothing more is read from a closed stream.
    EXPECT_TRUE(scanner.feed(kPresence).pass.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Streams, XmppStreamScannerRefused,
    ::testing::Values(
        Refused{"DeepFeatures",
                kHeader + "<stream:features>" + QByteArray(3 * StreamScanner::kMaxDepth, 'x').replace("x", "<a>"),
                "policy-violation"},
        Refused{"AHugeHeader", "<stream:stream a='" + QByteArray(StreamScanner::kMaxHeaderBytes, 'x') + "'>",
                "policy-violation"},
        Refused{"AComment", kHeader + "<!-- hello -->", "restricted-xml"},
        Refused{"ADocumentType", "<?xml version='1.0'?><!DOCTYPE x [<!ENTITY a 'b'>]>", "restricted-xml"},
        Refused{"AnInstruction", kHeader + "<message><?php echo 1 ?></message>", "restricted-xml"},
        Refused{"AMismatchedEndTag", kHeader + "<message><body></message>", "not-well-formed"},
        Refused{"TextBeforeTheHeader", "hello", "not-well-formed"},
        Refused{"AnotherRoot", "<html>", "not-well-formed"},
        Refused{"ALessThanInAValue", kHeader + "<message a='<'/>", "not-well-formed"}),
    [](const ::testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });

}  // namespace

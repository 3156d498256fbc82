// A peer's JSON text: a document whose object repeats a key is refused
// before Qt builds it, however the key is written; everything else reads
// as Qt reads it.
#include <gtest/gtest.h>

#include <QJsonObject>

#include "trust/peer_json.h"

namespace {

using Trust::PeerJson;

TEST(PeerJson, ARepeatedKeyRefusesTheDocument) {
    const struct {
        const char* text;
        int offset;
    } cases[] = {
        {R"({"a":{"x":1},"a":{"y":2}})", 13},
        {R"({"a":1,"a":2})", 7},
        {R"({"o":{"k":[1],"k":[2]}})", 14},
        {R"({"a":1,"\u0061":2})", 7},
        {R"({"a\"b":1, "a\u0022b":2})", 11},
        {R"([{"a":1,"a":{}}])", 8},
        {R"({"x":[{"b":1}],"y":{"c":{},"c":[]}})", 27},
        {"{\"\xc3\xa9\":1,\"\\u00e9\":2}", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PeerJson::repeatedKey(c.text), c.offset);
        QString error;
        EXPECT_TRUE(PeerJson::read(c.text, &error).isNull());
        EXPECT_EQ(error, QStringLiteral("a repeated key at byte %1").arg(c.offset));
    }
}

TEST(PeerJson, KeysRepeatedOnlyAcrossObjectsOrInsideValuesAreNoRepeats) {
    for (const char* text : {R"({"a":{"a":1},"b":{"a":2}})", R"([{"a":1},{"a":2}])", R"({"a":"\"a\":1","b":1})",
                             R"({"a":1,"A":2})", R"({"a":[{"a":[]}],"b":"a"})", R"({"":1,"\u0000":2})"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(PeerJson::repeatedKey(text), -1);
        QString error;
        EXPECT_TRUE(PeerJson::read(text, &error).isObject() || PeerJson::read(text).isArray()) << error.toStdString();
    }
}

TEST(PeerJson, TextThatIsNoDocumentSaysWhereQtStopped) {
    QString error;
    EXPECT_TRUE(PeerJson::read("{\"a\":", &error).isNull());
    EXPECT_TRUE(error.endsWith(QStringLiteral("at byte 5"))) << error.toStdString();
    EXPECT_EQ(PeerJson::repeatedKey("{\"a\":\"unterminated"), -1);
    EXPECT_EQ(PeerJson::repeatedKey(QByteArray(5000, '[')), -1);
}

}  // namespace

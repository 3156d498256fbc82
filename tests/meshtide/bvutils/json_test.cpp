#include "meshtide/bvutils/json.h"

#include <gtest/gtest.h>

#include <QVariantList>
#include <QVariantMap>

namespace {

QVariant parse(const char* text) { return jsonParse(QString::fromUtf8(text)); }

QVariant member(const char* text, const char* key = "a") {
    return parse(text).toMap().value(QString::fromUtf8(key));
}

TEST(jsonParse, AcceptsAndRefuses) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"{}", true},
        {"  \n\t{}", true},
        {"{ }", false},  // a blank between the braces
        {"{\"a\":[]}", true},
        {"{\"a\":[ ]}", false},
        {"{\"a\":1 \"b\":2}", true},  // no comma needed
        {"{\"a\":[1 2]}", true},
        {"{\"a\":1,}", false},
        {"{\"a\":1, }", false},
        {"{\"a\":[1,]}", false},
        {"{\"a\":[1 , ]}", false},
        {"{\"a\":012}", false},
        {"{\"a\":-}", false},
        {"{\"a\":1.}", false},
        {"{\"a\":1e}", false},
        {"{\"a\":1e+}", false},
        {"{\"a\":+1}", false},
        {"{\"a\":.5}", false},
        {"{\"a\":\"\\x\"}", false},
        {"{\"a\":\"\\u00e\"}", false},
        {"{\"a\":\"\\u00g9\"}", false},
        {"{\"a\":\"open}", false},
        {"{\"a\":True}", false},
        {"{\"a\" 1}", false},
        {"{a:1}", false},
        {"{\"a\":", false},
        {"{\"a\":1", false},
        {"{", false},
        {"", false},
        {"[1]", false},
        {"\"a\"", false},
        {"x{}", false},
        {"{\"a\":1} trailing [garbage", true},
        {"{\"a\":{\"b\":{\"c\":[{}]}}}", true},
        {"{\"a\" : 1 , \"b\" : 2 }", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse(c.text).isValid(), c.valid) << c.text;
}

TEST(jsonParse, EmptyObjectAndArray) {
    const QVariant empty = parse("{}");
    ASSERT_EQ(empty.userType(), QMetaType::QVariantMap);
    EXPECT_TRUE(empty.toMap().isEmpty());
    const QVariant list = member("{\"a\":[]}");
    ASSERT_EQ(list.userType(), QMetaType::QVariantList);
    EXPECT_TRUE(list.toList().isEmpty());
}

TEST(jsonParse, ValueTypes) {
    const QVariantMap map =
        parse("{\"t\":true,\"f\":false,\"n\":null,\"s\":\"x\",\"e\":\"\",\"i\":-5,"
              "\"big\":4294967296,\"min\":-2147483648,\"over\":2147483648,"
              "\"exp\":1e3,\"frac\":1.5,\"neg\":-0.25,\"ne\":25e-1,\"z\":0,\"nz\":-0}")
            .toMap();
    ASSERT_EQ(map.size(), 15);
    EXPECT_EQ(map[QStringLiteral("t")].userType(), QMetaType::Bool);
    EXPECT_TRUE(map[QStringLiteral("t")].toBool());
    EXPECT_FALSE(map[QStringLiteral("f")].toBool());
    EXPECT_EQ(map[QStringLiteral("f")].userType(), QMetaType::Bool);

    const QVariant null = map[QStringLiteral("n")];
    EXPECT_EQ(null.userType(), QMetaType::QString);
    EXPECT_TRUE(null.toString().isNull());
    const QVariant emptyText = map[QStringLiteral("e")];
    EXPECT_EQ(emptyText.userType(), QMetaType::QString);
    EXPECT_TRUE(emptyText.toString().isEmpty());
    EXPECT_FALSE(emptyText.toString().isNull());
    EXPECT_EQ(map[QStringLiteral("s")].toString(), QLatin1String("x"));

    const struct {
        const char* key;
        int type;
        double value;
    } numbers[] = {
        {"i", QMetaType::Int, -5},
        {"big", QMetaType::LongLong, 4294967296.0},
        {"min", QMetaType::Int, -2147483648.0},
        {"over", QMetaType::LongLong, 2147483648.0},
        {"exp", QMetaType::Double, 1000},
        {"frac", QMetaType::Double, 1.5},
        {"neg", QMetaType::Double, -0.25},
        {"ne", QMetaType::Double, 2.5},
        {"z", QMetaType::Int, 0},
        {"nz", QMetaType::Int, 0},
    };
    for (const auto& n : numbers) {
        const QVariant v = map[QString::fromLatin1(n.key)];
        EXPECT_EQ(v.userType(), n.type) << n.key;
        EXPECT_DOUBLE_EQ(v.toDouble(), n.value) << n.key;
    }
}

TEST(jsonParse, LeadingZeroEndsTheNumberSoAnArrayGetsTwo) {
    EXPECT_FALSE(parse("{\"a\":012}").isValid());
    const QVariantList list = member("{\"a\":[012]}").toList();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(0).userType(), QMetaType::Int);
    EXPECT_EQ(list.at(0).toInt(), 0);
    EXPECT_EQ(list.at(1).toInt(), 12);
    EXPECT_DOUBLE_EQ(member("{\"a\":0.5}").toDouble(), 0.5);
}

TEST(jsonParse, LongIntegersWrapInSixtyFourBits) {
    EXPECT_EQ(member("{\"a\":9223372036854775807}").toLongLong(), Q_INT64_C(9223372036854775807));
    EXPECT_EQ(member("{\"a\":-9223372036854775808}").toLongLong(), Q_INT64_C(-9223372036854775807) - 1);
    EXPECT_EQ(member("{\"a\":18446744073709551617}").toInt(), 1);  // 2^64 + 1
    EXPECT_TRUE(parse("{\"a\":1e99999999999}").isValid());
}

TEST(jsonParse, OtherDecimalDigitsCount) {
    // Arabic-Indic four and two.
    EXPECT_EQ(jsonParse(QString::fromUtf8("{\"a\":\u0664\u0662}")).toMap().value("a").toInt(), 42);
}

TEST(jsonParse, StringsAndEscapes) {
    const QVariantList list =
        member("{\"a\":[\"\\u00e9\", \"\\\"\\\\\\/\\b\\f\\n\\r\\t\", \"\\ud83d\\ude00\", "
               "\"raw\nline\t\", \"\\u00C9x\"]}")
            .toList();
    ASSERT_EQ(list.size(), 5);
    EXPECT_EQ(list.at(0).toString(), QString::fromUtf8("\u00e9"));
    EXPECT_EQ(list.at(1).toString(), QString::fromLatin1("\"\\/\b\f\n\r\t"));
    EXPECT_EQ(list.at(2).toString(), QString::fromUtf8("\xF0\x9F\x98\x80"));
    EXPECT_EQ(list.at(3).toString(), QString::fromLatin1("raw\nline\t"));
    EXPECT_EQ(list.at(4).toString(), QString::fromUtf8("\u00c9x"));
}

TEST(jsonParse, RepeatedKeyKeepsTheLaterValue) {
    const QVariantMap map = parse("{\"k\":1,\"k\":\"two\",\"j\":{}}").toMap();
    EXPECT_EQ(map.size(), 2);
    EXPECT_EQ(map.value(QStringLiteral("k")).toString(), QLatin1String("two"));
}

TEST(jsonParse, NestingIsBounded) {
    const auto nested = [](int depth) {
        QString text;
        for (int i = 0; i < depth - 1; ++i) text += QStringLiteral("{\"a\":");
        text += QStringLiteral("{}");
        for (int i = 0; i < depth - 1; ++i) text += QLatin1Char('}');
        return text;
    };
    EXPECT_TRUE(jsonParse(nested(kJsonMaxDepth)).isValid());
    EXPECT_FALSE(jsonParse(nested(kJsonMaxDepth + 1)).isValid());
    EXPECT_FALSE(jsonParse(nested(100000)).isValid());

    QString arrays = QStringLiteral("{\"a\":");
    arrays += QString(100000, QLatin1Char('['));
    arrays += QString(100000, QLatin1Char(']'));
    arrays += QLatin1Char('}');
    EXPECT_FALSE(jsonParse(arrays).isValid());
    // Unclosed, as an attacker would send it.
    EXPECT_FALSE(jsonParse(QStringLiteral("{\"a\":") + QString(100000, QLatin1Char('['))).isValid());
}

TEST(jsonParse, UnicodeWhiteSpaceIsSkipped) {
    EXPECT_TRUE(jsonParse(QString::fromUtf8("\u00a0\u2003{\"a\":\u0085 1}")).isValid());
}

}  // namespace

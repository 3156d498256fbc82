#include "meshtide/bvutils/idcode.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QSet>

#include <random>

namespace {

QString letters(std::initializer_list<int> digits) {
    QString text;
    for (int d : digits) text += QLatin1Char(kIdAlphabet[d]);
    return text;
}

TEST(IdAlphabet, SixteenDistinctLowerCaseLettersNotInAlphabeticalOrder) {
    ASSERT_EQ(int(sizeof(kIdAlphabet)) - 1, kIdAlphabetSize);
    QSet<QChar> seen;
    QString sorted;
    for (int i = 0; i < kIdAlphabetSize; ++i) {
        const QChar c = QLatin1Char(kIdAlphabet[i]);
        EXPECT_TRUE(c >= QLatin1Char('a') && c <= QLatin1Char('z')) << i;
        seen.insert(c);
        sorted += c;
    }
    EXPECT_EQ(seen.size(), kIdAlphabetSize);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_NE(sorted, QLatin1String(kIdAlphabet));
}

// Worked by hand from the coding rules, so a slip in the offsets shows here.
TEST(EncodeID, KnownEncodings) {
    EXPECT_EQ(EncodeID(0), letters({10, 0, 9, 6, 3}));
    EXPECT_EQ(EncodeID(1), letters({11, 1, 0, 13, 11}));
}

TEST(EncodeID, LengthGrowsWithTheSignificantNibbles) {
    for (quint64 id = 0; id < 65536; ++id) ASSERT_EQ(EncodeID(id).size(), 5) << id;
    EXPECT_EQ(EncodeID(65536).size(), 6);
    EXPECT_EQ(EncodeID(Q_UINT64_C(0x0FFFFFFFFFFFFFFF)).size(), 16);
    EXPECT_EQ(EncodeID(~quint64(0)).size(), 17);
}

TEST(EncodeID, DecodesBackOverTheWholeRangeAlsoInUpperCase) {
    std::vector<quint64> ids = {0, 1, 15, 16, 0xFFFF, 0x10000, ~quint64(0), ~quint64(0) - 1,
                                Q_UINT64_C(0x8000000000000000)};
    for (int shift = 0; shift < 64; ++shift) {
        ids.push_back(quint64(1) << shift);
        ids.push_back((quint64(1) << shift) - 1);
    }
    std::mt19937_64 random(20090302);
    for (int i = 0; i < 200000; ++i) ids.push_back(random() >> (i % 64));
    for (quint64 id : ids) {
        const QString text = EncodeID(id);
        ASSERT_EQ(DecodeID(text), id) << text.toStdString();
        ASSERT_EQ(DecodeID(text.toUpper()), id) << text.toStdString();
    }
}

TEST(DecodeID, MalformedTextsGiveZero) {
    const QString valid = EncodeID(0x1234ABCD);
    ASSERT_EQ(DecodeID(valid), 0x1234ABCDu);
    QString wrongCheck = valid;
    wrongCheck[0] = QLatin1Char(kIdAlphabet[(valid.at(0) == QLatin1Char(kIdAlphabet[0])) ? 1 : 0]);
    QString outsider;  // a lower-case letter that is not a digit letter
    for (char c = 'a'; c <= 'z' && outsider.isEmpty(); ++c)
        if (!QByteArray(kIdAlphabet).contains(c)) outsider = QLatin1Char(c);
    ASSERT_FALSE(outsider.isEmpty());

    const QString cases[] = {
        QString(),
        wrongCheck,
        valid.left(3) + QLatin1Char('7') + valid.mid(3),
        valid.left(3) + QLatin1Char(' ') + valid.mid(3),
        valid.left(3) + outsider + valid.mid(3),
        outsider + valid.mid(1),
        letters({3}),  // a lone letter other than the check of nothing
    };
    for (const QString& text : cases) EXPECT_EQ(DecodeID(text), 0u) << text.toStdString();
    // A lone check letter is the valid encoding of an empty sum.
    EXPECT_EQ(DecodeID(letters({10})), 0u);
}

TEST(DecodeID, TakesMoreLeadingZerosThanTheEncoderWritesAndKeepsTheLastSixteenDigits) {
    // id 1 with a fifth, zero digit.
    EXPECT_EQ(DecodeID(letters({11, 1, 3, 0, 13, 11})), 1u);
    // Seventeen digits, the first a 1 that the check counts but the value drops.
    EXPECT_EQ(DecodeID(letters({8, 3, 15, 11, 8, 5, 2, 15, 12, 9, 6, 3, 0, 13, 10, 7, 4, 2})), 1u);
}

TEST(MakeKeyedMD5, DigestsKeyAndDateAndTimeAsWritten) {
    const auto md5 = [](const char* text) {
        return QCryptographicHash::hash(QByteArray(text), QCryptographicHash::Md5);
    };
    const QDateTime local(QDate(2009, 3, 2), QTime(7, 5, 59));
    EXPECT_EQ(MakeKeyedMD5(QStringLiteral("abc"), local), md5("abc:03/02/2009 07:05"));
    EXPECT_EQ(MakeKeyedMD5(QStringLiteral("abc"), local).size(), 16);
    // The date and time are used as they are, in whatever zone they are given.
    const QDateTime utc(QDate(2009, 3, 2), QTime(7, 5), Qt::UTC);
    EXPECT_EQ(MakeKeyedMD5(QStringLiteral("abc"), utc), md5("abc:03/02/2009 07:05"));
    // A marker-like key stays literal text.
    EXPECT_EQ(MakeKeyedMD5(QStringLiteral("k%2%6"), QDateTime(QDate(812, 12, 31), QTime(23, 0))),
              md5("k%2%6:12/31/0812 23:00"));
}

}  // namespace

/*
 * Checks the writing and reading of HTTP dates, first with fixed examples and then against a
 * second reader. One fixed instant serves both the formatter test and the parse table, whose rows
 * give a text, whether it is accepted and the expected time. The random test builds texts in three
 * forms, parses them here, sends the same texts to a Python process and compares the answers line
 * by line as seconds since the epoch.
 */
#include "meshtide/bvutils/HttpRequest.h"

#include "tests/meshtide/support/external_tool.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include <random>

namespace {

const QDateTime kInstant(QDate(1994, 11, 6), QTime(8, 49, 37), Qt::UTC);

TEST(FormatHttpDate, WritesTheRfc1123FormInGmt) {
    EXPECT_EQ(THttpRequest::FormatHttpDate(kInstant), QStringLiteral("Sun, 06 Nov 1994 08:49:37 GMT"));
    // The same instant in local time, and below at five hours behind UTC (03:49:37 on the clock),
    // has to give identical text: the formatter converts to UTC first.
    EXPECT_EQ(THttpRequest::FormatHttpDate(kInstant.toLocalTime()),
              QStringLiteral("Sun, 06 Nov 1994 08:49:37 GMT"));
    EXPECT_EQ(THttpRequest::FormatHttpDate(kInstant.toOffsetFromUtc(-5 * 3600)),
              QStringLiteral("Sun, 06 Nov 1994 08:49:37 GMT"));
    EXPECT_EQ(THttpRequest::FormatHttpDate(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC)),
              QStringLiteral("Sat, 03 Feb 2001 04:05:06 GMT"));
    // An invalid date gives an empty string, not a malformed header value.
    EXPECT_TRUE(THttpRequest::FormatHttpDate(QDateTime()).isEmpty());
}

// expected is looked at only when ok is true; refused rows carry an invalid date as filler.
struct TParseCase {
    const char* text;
    bool ok;
    QDateTime expected;
};

// googletest finds this through the argument's namespace, so it has to stay beside TParseCase.
// Failure messages then show the text instead of raw bytes.
void PrintTo(const TParseCase& c, std::ostream* out) { *out << c.text; }

class ParseHttpDate : public ::testing::TestWithParam<TParseCase> {};

TEST_P(ParseHttpDate, ReadsEachFormAsUtc) {
    const TParseCase& c = GetParam();
    const QDateTime untouched(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
    QDateTime result = untouched;
    EXPECT_EQ(THttpRequest::ParseHttpDate(QString::fromLatin1(c.text), result), c.ok) << c.text;
    if (c.ok) {
        EXPECT_EQ(result, c.expected) << c.text;
        // QDateTime compares instants, so a result in local time could pass the check above; the
        // time spec needs its own check.
        EXPECT_EQ(result.timeSpec(), Qt::UTC);
    } else {
        // A refused text has to leave the caller's value alone.
        EXPECT_EQ(result, untouched) << c.text;
    }
}

QDateTime utc(int y, int mo, int d, int h, int mi, int s) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

// Two-digit years turn at 70: 70 gives 1970 and 94 gives 1994, while 69 gives 2069 and 00 gives
// 2000. The "+01:00" row expects 08:49:37 UTC, so the offset is not applied.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseHttpDate,
    ::testing::Values(
        TParseCase{"Sun, 06 Nov 1994 08:49:37 GMT", true, kInstant},
        TParseCase{"Sunday, 06-Nov-94 08:49:37 GMT", true, kInstant},
        TParseCase{"Sun Nov  6 08:49:37 1994", true, kInstant},
        TParseCase{"sun, 06 nov 1994 08:49:37 gmt", true, kInstant},
        TParseCase{"1994-11-06T08:49:37+01:00", true, kInstant},
        TParseCase{"1994-11-06T08:49:37Z", false, QDateTime()},
        TParseCase{"Sun, 32 Nov 1994 08:49:37 GMT", false, QDateTime()},
        TParseCase{"Sun, 06 Nov 1994 24:49:37 GMT", false, QDateTime()},
        TParseCase{"Sun, 06 Xyz 1994 08:49:37 GMT", false, QDateTime()},
        TParseCase{"Sun, 06 Nov 1994 08:49", false, QDateTime()},
        TParseCase{"Thursday, 01-Jan-70 00:00:00 GMT", true, utc(1970, 1, 1, 0, 0, 0)},
        TParseCase{"Tuesday, 01-Jan-69 00:00:00 GMT", true, utc(2069, 1, 1, 0, 0, 0)},
        TParseCase{"Sat, 01-Jan-00 00:00:00 GMT", true, utc(2000, 1, 1, 0, 0, 0)},
        TParseCase{"Mon, 06 Nov 1994 08:49:37 GMT", true, kInstant},  // weekday not checked
        TParseCase{"", false, QDateTime()},
        TParseCase{",", false, QDateTime()},
        TParseCase{"Sun Nov 6 08:49:37 1994", false, QDateTime()},  // 23 characters
        TParseCase{"Sun Nov 16 08:49:37 1994 ", true, utc(1994, 11, 16, 8, 49, 37)}));

// Python's email.utils reads the three forms that servers send; on random
// instants both readers must agree to the second.
TEST(ParseHttpDate, AgreesWithPythonOnRandomInstants) {
    // The fixed seed makes a failure repeatable.
    std::mt19937_64 random(20260101);
    const qint64 first = QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    const qint64 last = QDateTime(QDate(2100, 12, 31), QTime(23, 59, 59), Qt::UTC).toSecsSinceEpoch();
    // Texts with two-digit years stay within 1970 to 2068, which leaves out "69": ParseHttpDate
    // reads it as 2069, Python as 1969.
    const qint64 firstTwoDigit = QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    const qint64 lastTwoDigit =
        QDateTime(QDate(2068, 12, 31), QTime(23, 59, 59), Qt::UTC).toSecsSinceEpoch();
    // Day and month names have to be English whatever locale the machine uses.
    const QLocale english(QLocale::English, QLocale::UnitedStates);

    QStringList texts;
    std::vector<qint64> ours;
    for (int i = 0; i < 1500; ++i) {
        const QDateTime wide = QDateTime::fromSecsSinceEpoch(
            std::uniform_int_distribution<qint64>(first, last)(random), Qt::UTC);
        const QDateTime narrow = QDateTime::fromSecsSinceEpoch(
            std::uniform_int_distribution<qint64>(firstTwoDigit, lastTwoDigit)(random), Qt::UTC);
        // Each round adds three texts, 4500 in all. The last form pads the day with a space, so
        // day 6 becomes " 6" and the text keeps its 24 characters.
        texts << THttpRequest::FormatHttpDate(wide)
              << english.toString(narrow, QStringLiteral("dddd, dd-MMM-yy HH:mm:ss 'GMT'"))
              << english.toString(wide, QStringLiteral("ddd MMM ")) +
                     QString::number(wide.date().day()).rightJustified(2, QLatin1Char(' ')) +
                     english.toString(wide, QStringLiteral(" HH:mm:ss yyyy"));
    }
    for (const QString& text : texts) {
        QDateTime parsed;
        ASSERT_TRUE(THttpRequest::ParseHttpDate(text, parsed)) << qPrintable(text);
        ours.push_back(parsed.toSecsSinceEpoch());
    }

    // t[9] is the zone offset in seconds, taken as 0 if absent. Printing "none" for an unreadable
    // text keeps one output line per input line, so the indexes still match.
    const char* script =
        "import sys, calendar, email.utils\n"
        "for line in sys.stdin.read().splitlines():\n"
        "    t = email.utils.parsedate_tz(line)\n"
        "    print(calendar.timegm(t[:6]) - (t[9] or 0) if t else 'none')\n";
    const auto result = Meshtide::Test::RunTool(QStringLiteral("/usr/bin/python3"),
                                                {QStringLiteral("-c"), QString::fromLatin1(script)},
                                                QString(), texts.join(QLatin1Char('\n')).toLatin1());
    ASSERT_EQ(result.fExitCode, 0) << result.fOutput.constData();
    // Without trimmed(), the final newline would add an empty last element, 4501 answers for 4500
    // texts.
    const QList<QByteArray> answers = result.fOutput.trimmed().split('\n');
    ASSERT_EQ(answers.size(), texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(answers.at(i).toLongLong(), ours[size_t(i)]) << qPrintable(texts.at(i));
    }
}

}  // namespace

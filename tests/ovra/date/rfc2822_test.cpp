#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ovra/date/date.h"
#include "ovra/string/bytes.h"
#include "tests/ovra/date/python_reference.h"
#include "tests/support/log_capture.h"

using Ovra::Bytes;
using Ovra::Date;
using Ovra::Test::LogCapture;
using Ovra::Test::quarterHours;
using Ovra::Test::runPython;

namespace {

std::string str(const Bytes& b) { return b.isNull() ? "(null)" : std::string(b.Ptr(), b.Length()); }

TEST(Rfc2822Read, AcceptedTextsStoreTheirFields) {
    struct Case {
        const char* text;
        const char* stored;  // asISO8601(true)
        unsigned short weekday;
    } cases[] = {
        {"Mon, 01 Jan 2024 10:00:00 +0100", "2024-01-01T10:00:00+01:00", 1},
        {"01 Jan 2024 10:00 GMT", "2024-01-01T10:00:00Z", 1},
        {"Tue, 01 Jan 2024 10:00:00 GMT", "2024-01-01T10:00:00Z", 1},
        {"01 jan 2024 10:00:00 est", "2024-01-01T10:00:00-05:00", 1},
        {"01Jan2024 10:00:00 +0530", "2024-01-01T10:00:00+05:30", 1},
        {" \t\r\n Sun ,\v01 Jan 2023\f23:59:59\t-1245 \r\n", "2023-01-01T23:59:59-12:45", 7},
        {"sat,29 FEB 2020 00:00 ut", "2020-02-29T00:00:00Z", 6},
        {"Fri, 31 Dec 1999 23:59:59 -0000", "1999-12-31T23:59:59Z", 5},
        {"Thu, 13 Feb 2009 23:31:30 +01", nullptr, 0},  // incomplete numeric zone
        {"Mon, 01 Jan 2024 10:00:00 +0030", "2024-01-01T10:00:00+00:30", 1},
        {"Mon, 01 Jan 2024 10:00:00 -0045", "2024-01-01T10:00:00-00:45", 1},
        {"Mon, 01 Jan 2024 10:00:00 +0005", nullptr, 0},  // never five hours
    };
    for (const auto& c : cases) {
        Date date;
        EXPECT_EQ(date.fromRFC2822(c.text), c.stored != nullptr) << c.text;
        if (!c.stored) continue;
        EXPECT_EQ(str(date.asISO8601(true)), c.stored) << c.text;
        EXPECT_EQ(date.getWeekDay(), c.weekday) << c.text;
        Date fromBytes;
        EXPECT_TRUE(fromBytes.fromRFC2822(Bytes(c.text))) << c.text;
        EXPECT_TRUE(fromBytes == date) << c.text;
    }
}

TEST(Rfc2822Read, ZoneNamesAndMilitaryLetters) {
    struct Case {
        const char* zone;
        short tz;
    } cases[] = {
        {"UT", 0},     {"GMT", 0},    {"EST", -500}, {"EDT", -400}, {"CST", -600},
        {"CDT", -500}, {"MST", -700}, {"MDT", -600}, {"PST", -800}, {"PDT", -700},
        {"gmt", 0},    {"Pdt", -700}, {"uT", 0},
        {"A", 100},    {"B", 200},    {"C", 300},    {"D", 400},    {"E", 500},
        {"F", 600},    {"G", 700},    {"H", 800},    {"I", 900},    {"K", 1000},
        {"L", 1100},   {"M", 1200},   {"N", -100},   {"O", -200},   {"P", -300},
        {"Q", -400},   {"R", -500},   {"S", -600},   {"T", -700},   {"U", -800},
        {"V", -900},   {"W", -1000},  {"X", -1100},  {"Y", -1200},  {"Z", 0},
        {"a", 100},    {"k", 1000},   {"y", -1200},  {"z", 0},
        // Unknown names: an unknown offset, read as -0000.
        {"UTC", 0},    {"CET", 0},    {"AEST", 0},   {"KST", 0},   {"GMTX", 0},
    };
    for (const auto& c : cases) {
        LogCapture capture;
        Date date;
        const std::string text = std::string("01 Jan 2024 10:00:00 ") + c.zone;
        ASSERT_TRUE(date.fromRFC2822(text.c_str())) << text;
        EXPECT_EQ(date.getTZ(), c.tz) << text;
        if (c.zone[1] == '\0') {
            std::ostringstream line;
            line << "Military time: '" << c.zone << "' is " << c.tz;
            EXPECT_TRUE(capture.contains(line.str())) << line.str();
        }
        EXPECT_TRUE(capture.contains("Parsing: " + text));
    }
}

TEST(Rfc2822Read, RefusalsLogAndLeaveTheDateUnchanged) {
    struct Case {
        const char* text;
        bool incomplete;
    } cases[] = {
        {"Mon 01 Jan 2024 10:00:00 GMT", false},
        {"1 Jan 2024 10:00:00 GMT", false},
        {"01 Jan 24 10:00:00 GMT", false},
        {"01 Jan 2024 10:00:00 J", true},  // could still become JST
        {"01 Jan 2024 10:00:00 J ", false},
        {"01 Jan 2024 10:00:00 j", false},
        {"01 Jan 2024 10:00:00 ABCDE", false},
        {"01 Jan 2024 10:00:00 utc", false},
        {"01 Jan 2024 10:00:00 XY +0100", false},
        {"01 Jan 2024 10:00:00 +0100 x", false},
        {"Mon, 01 Jan 2024 10:00:00+0100", false},
        {"Mon, 01 Jan 2024 1:00:00 +0100", false},
        {"01 Jne 2024 10:00:00 GMT", false},
        {"01 Jan 2024 10:00:00", true},
        {"01 Jan 2024 10:00:00 ", true},
        {"01 Jan 2024 10:00:00 XY", true},
        {"01 Jan 2024 10:00:00 +010", true},
        {"01 Jan 2024 10:00", true},
        {"Mon,", true},
        {"", true},
    };
    for (const auto& c : cases) {
        LogCapture capture;
        Date date;
        ASSERT_TRUE(date.set(2020, 5, 6, 7, 8, 9, 100, 0));
        EXPECT_FALSE(date.fromRFC2822(c.text)) << c.text;
        EXPECT_EQ(str(date.asISO8601(true)), "2020-05-06T07:08:09+01:00") << c.text;
        const std::string expected =
            std::string(c.incomplete ? "Detected incomplete date: "
                                     : "Ovra:Date There was an error in the date: ") +
            c.text;
        bool found = false;
        for (const auto& line : capture.lines()) {
            if (line.message.size() < expected.size() ||
                line.message.compare(line.message.size() - expected.size(), expected.size(),
                                     expected) != 0)
                continue;
            found = true;
            EXPECT_EQ(line.level, c.incomplete ? LogCapture::warn() : LogCapture::error());
            EXPECT_EQ(line.logger, "DateLogger");
        }
        EXPECT_TRUE(found) << "[" << c.text << "]";
    }
}

TEST(Rfc2822Read, ValuesAreCheckedBySet) {
    LogCapture capture;
    Date date;
    EXPECT_FALSE(date.fromRFC2822("30 Feb 2024 10:00:00 GMT"));
    EXPECT_TRUE(capture.contains("Month 2 has only 29 days, not 30"));
    EXPECT_FALSE(date.fromRFC2822("01 Jan 2024 10:00:00 +0110"));
    EXPECT_TRUE(capture.contains("Invalid TZ: 110"));
    EXPECT_FALSE(date.fromRFC2822("01 Jan 2024 24:00:00 GMT"));
    EXPECT_TRUE(capture.contains("Invalid hour: 24"));
    EXPECT_EQ(str(date.asISO8601(true)), "1970-01-01T00:00:00Z");
}

TEST(Rfc2822Write, Forms) {
    EXPECT_EQ(str(Date().asRFC2822(true)), "Thu, 01 Jan 1970 00:00:00 GMT");
    EXPECT_EQ(str(Date().asRFC2822(false)), "Thu, 01 Jan 1970 00:00:00 +0000");
    Date date;
    ASSERT_TRUE(date.set(2024, 12, 9, 8, 7, 6, -800, 0));
    EXPECT_EQ(str(date.asRFC2822(true)), "Mon, 09 Dec 2024 08:07:06 -0800");
    ASSERT_TRUE(date.set(2024, 7, 14, 23, 0, 0, 545, 0));
    EXPECT_EQ(str(date.asRFC2822(false)), "Sun, 14 Jul 2024 23:00:00 +0545");
    Date back;
    ASSERT_TRUE(back.fromRFC2822(date.asRFC2822(false)));
    EXPECT_EQ(str(back.asISO8601(true)), str(date.asISO8601(true)));
}

// What the writer produces, Python's email.utils reads as the same instant;
// what email.utils writes, the reader takes as the same instant.
TEST(Rfc2822Write, AgreesWithPythonsEmailUtils) {
    std::mt19937 random(2822);
    std::uniform_int_distribution<int> year(1970, 2100), month(1, 12), day(1, 31), hour(0, 23),
        minute(0, 59), second(0, 59), quarter(-51, 59), flag(0, 1);
    std::vector<Date> dates;
    std::ostringstream texts;
    while (dates.size() < 1000) {
        const int q = quarter(random);
        const short tz = quarterHours(q);
        Date d;
        if (!d.set(static_cast<unsigned short>(year(random)), static_cast<unsigned short>(month(random)),
                   static_cast<unsigned short>(day(random)), static_cast<unsigned short>(hour(random)),
                   static_cast<unsigned short>(minute(random)),
                   static_cast<unsigned short>(second(random)), tz, 0))
            continue;  // the 31st of a short month
        if (d.asEpoch(true) > 4000000000u) continue;
        dates.push_back(d);
        texts << str(d.asRFC2822(flag(random) == 1)) << '\n';
    }
    const auto parsed = runPython(
        "import sys, email.utils\n"
        "for line in sys.stdin:\n"
        "    t = email.utils.parsedate_tz(line.strip())\n"
        "    print(email.utils.mktime_tz(t), email.utils.format_datetime(\n"
        "        email.utils.parsedate_to_datetime(line.strip())))\n",
        texts.str());
    ASSERT_EQ(parsed.size(), dates.size());
    for (size_t i = 0; i < dates.size(); ++i) {
        std::istringstream line(parsed[i]);
        unsigned long long epoch = 0;
        line >> epoch;
        std::string rewritten;
        std::getline(line >> std::ws, rewritten);
        EXPECT_EQ(dates[i].asEpoch(true), epoch) << str(dates[i].asRFC2822(false));
        Date back;
        ASSERT_TRUE(back.fromRFC2822(rewritten.c_str())) << rewritten;
        EXPECT_TRUE(back == dates[i]) << rewritten;
        EXPECT_EQ(back.getTZ(), dates[i].getTZ()) << rewritten;
    }
}

}  // namespace

#include "ovra/date/date.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <iomanip>
#include <limits>
#include <random>
#include <sstream>
#include <string>

#include "ovra/date/civil.h"
#include "ovra/string/bytes.h"
#include "tests/ovra/date/python_reference.h"
#include "tests/support/log_capture.h"

using Ovra::Bytes;
using Ovra::Date;
using Ovra::Date2;
using Ovra::Test::CapturedLine;
using Ovra::Test::LogCapture;
using Ovra::Test::quarterHours;
using Ovra::Test::runPython;

namespace {

std::string str(const Bytes& b) { return b.isNull() ? "(null)" : std::string(b.Ptr(), b.Length()); }

// The first captured line whose message contains text, or null.
const CapturedLine* findLine(const std::vector<CapturedLine>& lines, const std::string& text) {
    for (const CapturedLine& line : lines)
        if (line.message.find(text) != std::string::npos) return &line;
    return nullptr;
}

// Sets the process time zone for the life of the object.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz) {
        const char* old = std::getenv("TZ");
        m_HadOld = old != nullptr;
        if (old) m_Old = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (m_HadOld)
            setenv("TZ", m_Old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_HadOld;
    std::string m_Old;
};

// The Date2 of any epoch in reach of setDate: whole 400-year cycles as years
// (146097 days each), the rest as days and seconds.
Date2 at(int64_t epoch) {
    const int64_t days = Ovra::Dates::floorDiv(epoch, 86400);
    const int64_t cycles = Ovra::Dates::floorDiv(days, 146097);
    Date2 d;
    EXPECT_TRUE(d.setDate(static_cast<int>(1970 + 400 * cycles), 1,
                          static_cast<int>(days - cycles * 146097 + 1), 0, 0, 0,
                          static_cast<int>(epoch - days * 86400)));
    EXPECT_EQ(d.Epoch(), epoch);
    return d;
}

Date2::ISO8601FormatOptions zuluOptions() {
    Date2::ISO8601FormatOptions options;
    options.extended = 1;
    options.utc = true;
    options.zulu = true;
    return options;
}

// Date: ISO 8601 --------------------------------------------------------------------------

struct IsoCase {
    const char* text;
    const char* stored;  // asISO8601(true) of the result
    short tz;
};

TEST(DateIso8601, AcceptedFormsStoreTheirFields) {
    const IsoCase cases[] = {
        {"2024-02-29T12:00:00Z", "2024-02-29T12:00:00Z", 0},
        {"20240101T101500+0530", "2024-01-01T10:15:00+05:30", 530},
        {"2024-01-01T10:15:00+05:30", "2024-01-01T10:15:00+05:30", 530},
        {"2024-01-01T10:15:00-05", "2024-01-01T10:15:00-05:00", -500},
        {"2024-01-01T10:15:00-0800", "2024-01-01T10:15:00-08:00", -800},
        {"2024-01-01T10:15:00+05:", "2024-01-01T10:15:00+05:00", 500},
        {"2024-01-01T", "2024-01-01T00:00:00Z", 0},
        {"2024-01-01T+02", "2024-01-01T00:00:00+02:00", 200},
        {"2024-01-01tz", "2024-01-01T00:00:00Z", 0},
        {"2024-0101T1015:00z", "2024-01-01T10:15:00Z", 0},
        {"202401-01t10:1500", "2024-01-01T10:15:00Z", 0},
        {"0024-06-30T23:59:59-12:45", "2024-06-30T23:59:59-12:45", -1245},
        {"1999-12-31T23:59:59+14", "1999-12-31T23:59:59+14:00", 1400},
    };
    for (const IsoCase& c : cases) {
        Date date;
        ASSERT_TRUE(date.fromISO8601(c.text)) << c.text;
        EXPECT_EQ(str(date.asISO8601(true)), c.stored) << c.text;
        EXPECT_EQ(date.getTZ(), c.tz) << c.text;
        Date fromBytes;
        EXPECT_TRUE(fromBytes.fromISO8601(Bytes(c.text))) << c.text;
        EXPECT_EQ(str(fromBytes.asISO8601(true)), c.stored) << c.text;
    }
}

// A zone written with its minutes is taken as written: five minutes never
// become five hours, and quarter hours below one hour are kept.
TEST(DateIso8601, ZonesWithMinutesKeepThem) {
    const IsoCase cases[] = {
        {"2024-01-01T10:15:00+0015", "2024-01-01T10:15:00+00:15", 15},
        {"2024-01-01T10:15:00+00:30", "2024-01-01T10:15:00+00:30", 30},
        {"2024-01-01T10:15:00-0045", "2024-01-01T10:15:00-00:45", -45},
        {"2024-01-01T10:15:00+0545", "2024-01-01T10:15:00+05:45", 545},
        {"2024-01-01T10:15:00-09:30", "2024-01-01T10:15:00-09:30", -930},
        {"2024-01-01T10:15:00+0500", "2024-01-01T10:15:00+05:00", 500},
    };
    for (const IsoCase& c : cases) {
        Date date;
        ASSERT_TRUE(date.fromISO8601(c.text)) << c.text;
        EXPECT_EQ(str(date.asISO8601(true)), c.stored) << c.text;
        EXPECT_EQ(date.getTZ(), c.tz) << c.text;
    }
    Date date;
    EXPECT_FALSE(date.fromISO8601("2024-01-01T10:15:00+0005"));
    EXPECT_FALSE(date.fromISO8601("2024-01-01T10:15:00+00:05"));
    EXPECT_EQ(str(date.asISO8601(true)), "1970-01-01T00:00:00Z");
    ASSERT_TRUE(date.set(2024, 1, 1, 10, 15, 0, 545, 0));
    EXPECT_EQ(date.getTZ(), 545);
    ASSERT_TRUE(date.set(2024, 1, 1, 10, 15, 0, -930, 0));
    EXPECT_EQ(date.getTZ(), -930);
}

TEST(DateIso8601, WeekdayIsComputed) {
    Date date;
    ASSERT_TRUE(date.fromISO8601("2024-02-29T12:00:00Z"));
    EXPECT_EQ(date.getWeekDay(), 4);  // a Thursday
    ASSERT_TRUE(date.fromISO8601("2023-01-01T"));
    EXPECT_EQ(date.getWeekDay(), 7);
}

struct RefusedCase {
    const char* text;
    const char* line;
    int level;  // 0 debug, 1 warning, 2 error
};

TEST(DateIso8601, RefusalsLogAndLeaveTheDateUnchanged) {
    const RefusedCase cases[] = {
        {"2023-02-29T12:00:00Z", "Month 2 has only 28 days, not 29", 0},
        {"1900-02-29T", "Month 2 has only 28 days, not 29", 0},
        {"2024-04-31T", "Month 4 has only 30 days, not 31", 0},
        {"2024-13-01T", "Invalid month: 13", 0},
        {"2024-00-01T", "Invalid month: 0", 0},
        {"2024-01-32T", "Invalid day: 32", 0},
        {"2024-01-01T24:00:00Z", "Invalid hour: 24", 0},
        {"2024-01-01T10:60:00Z", "Invalid minute: 60", 0},
        {"2024-01-01T10:00:60Z", "Invalid second: 60", 0},
        {"2024-01-01T10:00:00+0520", "Invalid TZ: 520", 0},
        {"2024-01-01T10:00:00+15:00", "Invalid TZ: 1500", 0},
        {"2024-01-01T10:00:00-13", "Invalid TZ: -1300", 0},
        {"2024-01-01T10:00:00+0060", "Invalid TZ: 60", 0},
        {"2024-01-01T10:00:00+0005", "Invalid TZ: 5", 0},
        {"2024-01-01T10:00:00-00:20", "Invalid TZ: -20", 0},
        {"2024-01-01", "Detected incomplete date: 2024-01-01", 1},
        {"2024-01-01T10:15", "Detected incomplete date: 2024-01-01T10:15", 1},
        {"2024-01-01T10:15:00+05:3", "Detected incomplete date: 2024-01-01T10:15:00+05:3", 1},
        {"2024-01-01T10:15:00+", "Detected incomplete date: 2024-01-01T10:15:00+", 1},
        {"", "Detected incomplete date: ", 1},
        {"2024-01-01T10:15:00.5Z",
         "Ovra:Date There was an error in the date: 2024-01-01T10:15:00.5Z", 2},
        {"2024-01-01T10:15:00Zx", "Ovra:Date There was an error in the date: 2024-01-01T10:15:00Zx",
         2},
        {"2024--01-01T", "Ovra:Date There was an error in the date: 2024--01-01T", 2},
        {" 2024-01-01T", "Ovra:Date There was an error in the date:  2024-01-01T", 2},
    };
    const int levels[] = {LogCapture::debug(), LogCapture::warn(), LogCapture::error()};
    for (const RefusedCase& c : cases) {
        LogCapture capture;
        Date date;
        ASSERT_TRUE(date.set(2020, 5, 6, 7, 8, 9, 100, 0));
        EXPECT_FALSE(date.fromISO8601(c.text)) << c.text;
        EXPECT_EQ(str(date.asISO8601(true)), "2020-05-06T07:08:09+01:00") << c.text;
        const auto lines = capture.lines();
        const CapturedLine* line = findLine(lines, c.line);
        ASSERT_NE(line, nullptr) << c.text;
        EXPECT_EQ(line->level, levels[c.level]) << c.text;
        EXPECT_EQ(line->logger, "DateLogger") << c.text;
    }
}

TEST(DateIso8601, TextEndsAtItsLengthNotAtAZero) {
    Date date;
    EXPECT_FALSE(date.fromISO8601(Bytes("2024-01-01T\0junk", 16)));
    EXPECT_TRUE(date.fromISO8601(Bytes("2024-01-01T\0junk", 11)));
    EXPECT_FALSE(date.fromISO8601(Bytes()));
    EXPECT_FALSE(date.fromISO8601(static_cast<const char*>(nullptr)));
}

TEST(DateIso8601, WriterPadsAndSignsTheOffset) {
    Date date;
    ASSERT_TRUE(date.set(2024, 3, 4, 5, 6, 7, -800, 0));
    EXPECT_EQ(str(date.asISO8601(true)), "2024-03-04T05:06:07-08:00");
    EXPECT_EQ(str(date.asISO8601(false)), "20240304T050607-0800");
    ASSERT_TRUE(date.set(2024, 3, 4, 5, 6, 7, 0, 0));
    EXPECT_EQ(str(date.asISO8601(true)), "2024-03-04T05:06:07Z");
    EXPECT_EQ(str(date.asISO8601(false)), "20240304T050607Z");
    ASSERT_TRUE(date.set(2024, 3, 4, 5, 6, 7, 545, 0));
    EXPECT_EQ(str(date.asISO8601(false)), "20240304T050607+0545");
    EXPECT_EQ(str(Date().asISO8601(true)), "1970-01-01T00:00:00Z");
}

// Date: fields, set and the UTC getters ------------------------------------------------------

TEST(DateSet, YearsAndOffsetsAreWidened) {
    struct Case {
        unsigned short year;
        short tz;
        const char* stored;
    } cases[] = {
        {24, 5, "2024-01-02T03:04:05+05:00"},   {124, -5, "2024-01-02T03:04:05-05:00"},
        {99, 0, "1999-01-02T03:04:05Z"},         {0, 99, nullptr},
        {49, -99, nullptr},                      {50, 1, "1950-01-02T03:04:05+01:00"},
        {999, 14, "2899-01-02T03:04:05+14:00"},  {1000, -12, "1000-01-02T03:04:05-12:00"},
        {2024, 1445, "2024-01-02T03:04:05+14:45"}, {2024, -1299, nullptr},
        {2024, -1245, "2024-01-02T03:04:05-12:45"},
    };
    for (const Case& c : cases) {
        Date date;
        EXPECT_EQ(date.set(c.year, 1, 2, 3, 4, 5, c.tz, 0), c.stored != nullptr) << c.year;
        if (c.stored) {
            EXPECT_EQ(str(date.asISO8601(true)), c.stored) << c.year;
        }
    }
}

TEST(DateSet, PassedWeekdayIsKeptAndOutOfRangeRefused) {
    LogCapture capture;
    Date date;
    ASSERT_TRUE(date.set(2024, 1, 1, 0, 0, 0, 0, 3));
    EXPECT_EQ(date.getWeekDay(), 3);  // not compared with the date
    EXPECT_FALSE(date.set(2024, 1, 1, 0, 0, 0, 0, 8));
    EXPECT_TRUE(capture.contains("Invalid day of week: 8"));
    EXPECT_EQ(date.getWeekDay(), 3);
    EXPECT_EQ(date.calculateWeekDay(), 1);
    EXPECT_EQ(date.getWeekDay(), 1);
}

TEST(DateSet, ChecksRunInOrder) {
    LogCapture capture;
    Date date;
    EXPECT_FALSE(date.set(2023, 13, 40, 25, 61, 61, 2000, 9));
    EXPECT_TRUE(capture.contains("Invalid month: 13"));
    EXPECT_FALSE(capture.contains("Invalid day"));
    capture.clear();
    EXPECT_FALSE(date.set(2023, 2, 29, 0, 0, 0, 2000, 0));
    EXPECT_TRUE(capture.contains("Invalid TZ: 2000"));
    EXPECT_FALSE(capture.contains("has only"));
}

TEST(DateSet, WeekdayRuleMatchesTheCalendar) {
    // The thirteenth of every month over four centuries, against timegm.
    Date date;
    ASSERT_TRUE(date.set(1900, 1, 1, 0, 0, 0, 0, 0));
    EXPECT_EQ(date.getWeekDay(), 1);  // a Monday
    for (unsigned short year = 1900; year < 2300; year += 7) {
        for (unsigned short month = 1; month <= 12; ++month) {
            ASSERT_TRUE(date.set(year, month, 13, 0, 0, 0, 0, 0));
            std::tm tm = {};
            tm.tm_year = year - 1900;
            tm.tm_mon = month - 1;
            tm.tm_mday = 13;
            const time_t t = timegm(&tm);
            std::tm back = {};
            gmtime_r(&t, &back);
            EXPECT_EQ(date.getWeekDay(), back.tm_wday == 0 ? 7 : back.tm_wday)
                << year << "-" << month;
        }
    }
}

TEST(DateGetters, ReturnTheSameInstantInUtc) {
    struct Case {
        unsigned short year, month, day, hour, minute;
        short tz;
        unsigned short uYear, uMonth, uDay, uHour, uMinute;
    } cases[] = {
        {2024, 3, 1, 1, 30, 200, 2024, 2, 29, 23, 30},
        {2023, 3, 1, 1, 30, 200, 2023, 2, 28, 23, 30},
        {2024, 12, 31, 22, 30, -200, 2025, 1, 1, 0, 30},
        {2024, 1, 1, 0, 30, 100, 2023, 12, 31, 23, 30},
        {2024, 6, 15, 12, 0, -945, 2024, 6, 15, 21, 45},
        {2024, 6, 15, 12, 0, 1445, 2024, 6, 14, 21, 15},
        {2024, 6, 15, 12, 0, 0, 2024, 6, 15, 12, 0},
    };
    for (const Case& c : cases) {
        Date date;
        ASSERT_TRUE(date.set(c.year, c.month, c.day, c.hour, c.minute, 42, c.tz, 0));
        EXPECT_EQ(date.getYear(), c.uYear);
        EXPECT_EQ(date.getMonth(), c.uMonth);
        EXPECT_EQ(date.getDay(), c.uDay);
        EXPECT_EQ(date.getHour(), c.uHour);
        EXPECT_EQ(date.getMinute(), c.uMinute);
        EXPECT_EQ(date.getSecond(), 42);
        EXPECT_EQ(date.isUTC(), c.tz == 0);
    }
}

TEST(DateCompare, ComparesInstants) {
    Date plusOne, utc, later;
    ASSERT_TRUE(plusOne.set(2024, 1, 1, 0, 30, 0, 100, 0));
    ASSERT_TRUE(utc.set(2023, 12, 31, 23, 30, 0, 0, 0));
    ASSERT_TRUE(later.set(2023, 12, 31, 23, 30, 1, 0, 0));
    EXPECT_TRUE(plusOne == utc);
    EXPECT_FALSE(plusOne < utc);
    EXPECT_FALSE(plusOne > utc);
    EXPECT_TRUE(plusOne < later);
    EXPECT_TRUE(later > plusOne);
    // Instants before 1970 still order correctly.
    Date old;
    ASSERT_TRUE(old.set(1969, 12, 31, 23, 59, 59, 0, 0));
    EXPECT_TRUE(old < Date());
    EXPECT_TRUE(Date() > old);
}

TEST(DateEpoch, LeapDayAndRoundTrip) {
    Date leap, march;
    ASSERT_TRUE(leap.set(2024, 2, 29, 0, 0, 0, 0, 0));
    ASSERT_TRUE(march.set(2024, 3, 1, 0, 0, 0, 0, 0));
    EXPECT_EQ(march.asEpoch(true) - leap.asEpoch(true), 86400u);
    EXPECT_EQ(march.asEpoch(true), 1709251200u);
    Date back;
    ASSERT_TRUE(back.fromEpoch(march.asEpoch(true), false));
    EXPECT_EQ(str(back.asISO8601(true)), "2024-03-01T00:00:00Z");
    EXPECT_EQ(back.getWeekDay(), 5);
    EXPECT_EQ(Date().asEpoch(true), 0u);

    Date offset;
    ASSERT_TRUE(offset.set(2024, 3, 1, 5, 30, 0, 530, 0));
    EXPECT_EQ(offset.asEpoch(true), 1709251200u);
    EXPECT_EQ(offset.asEpoch(false), 1709251200u + 5 * 3600 + 30 * 60);
}

TEST(DateEpoch, NowIsTheClock) {
    Date date;
    const unsigned int before = static_cast<unsigned int>(std::time(nullptr));
    ASSERT_TRUE(date.now(false));
    const unsigned int after = static_cast<unsigned int>(std::time(nullptr));
    EXPECT_TRUE(date.isUTC());
    EXPECT_GE(date.asEpoch(true), before);
    EXPECT_LE(date.asEpoch(true), after);
}

TEST(DateEpoch, LocalTimeCarriesTheZoneInEffect) {
    const unsigned int summer = 1719835200;  // 2024-07-01T12:00:00Z
    const unsigned int winter = 1704110400;  // 2024-01-01T12:00:00Z
    {
        ScopedTimeZone zone("IST-5:30");
        Date date;
        ASSERT_TRUE(date.fromEpoch(summer, true));
        EXPECT_EQ(date.getTZ(), 530);
        EXPECT_EQ(str(date.asISO8601(true)), "2024-07-01T17:30:00+05:30");
        EXPECT_EQ(date.getWeekDay(), 1);
        EXPECT_EQ(date.asEpoch(true), summer);
        ASSERT_TRUE(date.fromEpoch(summer, false));
        EXPECT_EQ(str(date.asISO8601(true)), "2024-07-01T12:00:00Z");
    }
    {
        ScopedTimeZone zone("EST5EDT,M3.2.0,M11.1.0");
        Date date;
        ASSERT_TRUE(date.fromEpoch(summer, true));
        EXPECT_EQ(str(date.asISO8601(true)), "2024-07-01T08:00:00-04:00");
        ASSERT_TRUE(date.fromEpoch(winter, true));
        EXPECT_EQ(str(date.asISO8601(true)), "2024-01-01T07:00:00-05:00");
        EXPECT_EQ(date.asEpoch(true), winter);
        ASSERT_TRUE(date.now(true));
        EXPECT_TRUE(date.getTZ() == -500 || date.getTZ() == -400);
    }
}

// Against Python's calendar.timegm and time.gmtime on many random instants.
TEST(DateEpoch, AgreesWithPythonOnRandomInstants) {
    std::mt19937 random(20240229);
    std::uniform_int_distribution<int> year(1971, 2104), month(1, 12), day(1, 28), hour(0, 23),
        minute(0, 59), second(0, 59), quarter(-51, 59);
    std::ostringstream input;
    std::vector<Date> dates;
    for (int i = 0; i < 2000; ++i) {
        const int q = quarter(random);  // offsets in quarter hours, -12:45 to +14:45
        if (q != 0 && std::abs(q) < 4) continue;  // +-0015 and kin would count as hours
        const short tz = quarterHours(q);
        Date d;
        const int y = year(random), mo = month(random), da = day(random), h = hour(random),
                  mi = minute(random), s = second(random);
        ASSERT_TRUE(d.set(static_cast<unsigned short>(y), static_cast<unsigned short>(mo),
                          static_cast<unsigned short>(da), static_cast<unsigned short>(h),
                          static_cast<unsigned short>(mi), static_cast<unsigned short>(s), tz,
                          0));
        dates.push_back(d);
        const int offset = q * 900;
        input << y << ' ' << mo << ' ' << da << ' ' << h << ' ' << mi << ' ' << s << ' '
              << offset << '\n';
    }
    const auto lines = runPython(
        "import sys, calendar\n"
        "for line in sys.stdin:\n"
        "    y, mo, d, h, mi, s, off = map(int, line.split())\n"
        "    print(calendar.timegm((y, mo, d, h, mi, s)) - off, calendar.timegm((y, mo, d, h, mi, s)))\n",
        input.str());
    ASSERT_EQ(lines.size(), dates.size());
    for (size_t i = 0; i < dates.size(); ++i) {
        std::istringstream line(lines[i]);
        long long instant = 0, fields = 0;
        line >> instant >> fields;
        EXPECT_EQ(dates[i].asEpoch(true), static_cast<unsigned int>(instant)) << lines[i];
        EXPECT_EQ(dates[i].asEpoch(false), static_cast<unsigned int>(fields)) << lines[i];
    }

    // fromEpoch over the whole unsigned 32-bit range.
    std::uniform_int_distribution<unsigned int> epoch(0, std::numeric_limits<unsigned int>::max());
    std::ostringstream epochs;
    std::vector<unsigned int> values = {0u, 951782400u, 4294967295u};
    for (int i = 0; i < 2000; ++i) values.push_back(epoch(random));
    for (unsigned int v : values) epochs << v << '\n';
    const auto broken = runPython(
        "import sys, time\n"
        "for line in sys.stdin:\n"
        "    t = time.gmtime(int(line))\n"
        "    print('%04d-%02d-%02dT%02d:%02d:%02dZ' % t[:6], t.tm_wday + 1)\n",
        epochs.str());
    ASSERT_EQ(broken.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        Date d;
        ASSERT_TRUE(d.fromEpoch(values[i], false));
        std::ostringstream mine;
        mine << str(d.asISO8601(true)) << ' ' << d.getWeekDay();
        EXPECT_EQ(mine.str(), broken[i]) << values[i];
        EXPECT_EQ(d.asEpoch(true), values[i]);
    }
}

// Date2 ----------------------------------------------------------------------------------

TEST(Date2Parse, AcceptedFormsGiveTheUtcInstant) {
    struct Case {
        const char* text;
        int64_t epoch;
    } cases[] = {
        {"2024-05-01T08:00:00Z", 1714550400},
        {"2024-05-01T10:00:00+02:00", 1714550400},
        {"2024-05-01T03:30:00-04:30", 1714550400},
        {"20240501T080000Z", 1714550400},
        {"20240501t080000z", 1714550400},
        {"2024-05-01T08:00:00.123456Z", 1714550400},
        {"2024-05-01T08:00:00.Z", 1714550400},
        {"20240501T0800001234Z", 1714550400},
        {"2024-05-01T08:00:00", 1714550400},
        {"2024-05-01T10:00:00+02:", 1714550400},
        {"20240501T", 1714521600},
        {"2024-05-01t", 1714521600},
        {"2024-13-01T00:00:00Z", 1735689600},  // carried into January 2025
        {"2024-02-30T00:00:00Z", 1709251200},  // 1 March
        {"2024-01-01T24:00:00Z", 1704153600},
        {"1969-12-31T23:59:59Z", -1},
        {"0001-01-01T00:00:00Z", -62135596800},
        {"9999-12-31T23:59:59Z", 253402300799},
    };
    for (const Case& c : cases) {
        Date2 d;
        ASSERT_TRUE(d.parseDate(Bytes(c.text))) << c.text;
        EXPECT_EQ(d.Epoch(), c.epoch) << c.text;
    }
}

TEST(Date2Parse, SameInstantWhateverTheTimeZone) {
    const char* zones[] = {"UTC0", "IST-5:30", "EST5EDT,M3.2.0,M11.1.0", "<-1245>12:45"};
    for (const char* tz : zones) {
        ScopedTimeZone zone(tz);
        Date2 offset, zulu, none;
        ASSERT_TRUE(offset.parseDate(Bytes("2024-05-01T10:00:00+02:00")));
        ASSERT_TRUE(zulu.parseDate(Bytes("2024-05-01T08:00:00Z")));
        ASSERT_TRUE(none.parseDate(Bytes("2024-05-01T08:00:00")));
        EXPECT_EQ(offset.Epoch(), 1714550400) << tz;
        EXPECT_TRUE(offset == zulu) << tz;
        EXPECT_TRUE(none == zulu) << tz;
        Date2 set;
        ASSERT_TRUE(set.setDate(2024, 5, 1, 8, 0, 0, 0));
        EXPECT_EQ(set.Epoch(), 1714550400) << tz;
        EXPECT_EQ(str(set.asISO8601(zuluOptions())), "2024-05-01T08:00:00Z") << tz;
    }
}

// Fields carry into the next unit, but not out of the years the reader
// reads: what it writes of such an instant it could not read back.
TEST(Date2Parse, FieldsCarryingOutOfTheYearsZeroTo9999AreRefused) {
    for (const char* text : {"00000031T", "0000-00-31T00:00:00Z", "9999-12-31T24:00:00Z"}) {
        LogCapture capture;
        Date2 d;
        ASSERT_TRUE(d.setDate(2001, 2, 3, 4, 5, 6, 0));
        const int64_t before = d.Epoch();
        EXPECT_FALSE(d.parseDate(Bytes(text))) << text;
        EXPECT_EQ(d.Epoch(), before) << text;
    }
    Date2 d;
    EXPECT_TRUE(d.parseDate(Bytes("0000-01-01T00:00:00Z")));
}

TEST(Date2Parse, FailuresLogAndKeepTheValue) {
    struct Case {
        const char* text;
        const char* first;
        const char* second;
    } cases[] = {
        {"2024-05-01T08:00:00+0200", "Invalid date: 2024-05-01T08:00:00+0200",
         "  Stuck at 00"},
        {"2024-05-01T08:00:00Zjunk", "Invalid date: 2024-05-01T08:00:00Zjunk", "  Stuck at junk"},
        {"2024-0501T", "Invalid date: 2024-0501T", "  Stuck at 01T"},
        {"2024-05-01T08:0000Z", "Invalid date: 2024-05-01T08:0000Z", "  Stuck at 00Z"},
        {"2024-05-01", "Incomplete date: 2024-05-01", "  Stuck at: "},
        {"2024-05-01T08:00", "Incomplete date: 2024-05-01T08:00", "  Stuck at: "},
        {"2024-05-01T08:00:00+", "Incomplete date: 2024-05-01T08:00:00+", "  Stuck at: "},
        {"2024-05-01T08:00:00+02", "Incomplete date: 2024-05-01T08:00:00+02", "  Stuck at: "},
        {"", "Incomplete date: ", "  Stuck at: "},
    };
    for (const Case& c : cases) {
        LogCapture capture;
        Date2 d;
        ASSERT_TRUE(d.setDate(2001, 2, 3, 4, 5, 6, 0));
        const int64_t before = d.Epoch();
        EXPECT_FALSE(d.parseDate(Bytes(c.text))) << c.text;
        EXPECT_EQ(d.Epoch(), before) << c.text;
        const auto lines = capture.lines();
        ASSERT_EQ(lines.size(), 2u) << c.text;
        EXPECT_NE(lines[0].message.find(c.first), std::string::npos) << lines[0].message;
        EXPECT_EQ(lines[1].message.substr(lines[1].message.size() - std::string(c.second).size()),
                  c.second)
            << lines[1].message;
        for (const CapturedLine& line : lines) {
            EXPECT_EQ(line.level, LogCapture::error());
            EXPECT_EQ(line.logger, "AppLogger");
        }
    }
    Date2 d;
    EXPECT_FALSE(d.parseDate(Bytes()));
}

TEST(Date2Write, FormsAndZones) {
    Date2 d;
    ASSERT_TRUE(d.setDate(2024, 5, 1, 8, 0, 0, 0));
    Date2::ISO8601FormatOptions options = zuluOptions();
    EXPECT_EQ(str(d.asISO8601(options)), "2024-05-01T08:00:00Z");
    options.extended = 0;
    EXPECT_EQ(str(d.asISO8601(options)), "20240501T080000Z");
    options.zulu = false;
    EXPECT_EQ(str(d.asISO8601(options)), "20240501T080000+00:00");
    options.extended = 1;
    EXPECT_EQ(str(d.asISO8601(options)), "2024-05-01T08:00:00+00:00");
    options.utc = false;
    options.zulu = true;  // no effect in local time
    {
        ScopedTimeZone zone("IST-5:30");
        EXPECT_EQ(str(d.asISO8601(options)), "2024-05-01T13:30:00+05:30");
    }
    {
        ScopedTimeZone zone("EST5EDT,M3.2.0,M11.1.0");
        EXPECT_EQ(str(d.asISO8601(options)), "2024-05-01T04:00:00-04:00");
        Date2 winter;
        ASSERT_TRUE(winter.setDate(2024, 1, 1, 8, 0, 0, 0));
        options.extended = 0;
        EXPECT_EQ(str(winter.asISO8601(options)), "20240101T030000-05:00");
    }
}

TEST(Date2Write, RoundTripsThroughTheReader) {
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int64_t> epoch(-62135596800LL, 253402300799LL);
    for (int i = 0; i < 5000; ++i) {
        const int64_t value = epoch(random);
        const Date2 d = at(value);
        Date2 back;
        ASSERT_TRUE(back.parseDate(d.asISO8601(zuluOptions()))) << value;
        EXPECT_EQ(back.Epoch(), value);
        Date2::ISO8601FormatOptions basic = zuluOptions();
        basic.extended = 0;
        ASSERT_TRUE(back.parseDate(d.asISO8601(basic))) << value;
        EXPECT_EQ(back.Epoch(), value);
    }
}

// setDate and the writer over years far outside the four-digit range, against
// Python's calendar.timegm and time.gmtime.
TEST(Date2Epoch, AgreesWithPythonOverTheWholeRange) {
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> year(1, 9999), month(1, 12), day(1, 31), hour(0, 23),
        minute(0, 59), second(0, 59);
    std::ostringstream fields;
    std::vector<int64_t> mine;
    for (int i = 0; i < 2000; ++i) {
        const int y = year(random), mo = month(random), h = hour(random), mi = minute(random),
                  s = second(random);
        const int da = std::min(day(random), 28);
        Date2 d;
        ASSERT_TRUE(d.setDate(y, mo, da, h, mi, s, 0));
        mine.push_back(d.Epoch());
        fields << y << ' ' << mo << ' ' << da << ' ' << h << ' ' << mi << ' ' << s << '\n';
    }
    const auto expected = runPython(
        "import sys, calendar\n"
        "for line in sys.stdin:\n"
        "    print(calendar.timegm(tuple(map(int, line.split()))))\n",
        fields.str());
    ASSERT_EQ(expected.size(), mine.size());
    for (size_t i = 0; i < mine.size(); ++i) EXPECT_EQ(std::to_string(mine[i]), expected[i]);

    // Instants whose year still fits a C int: Python breaks them down too.
    std::mt19937_64 wide(99);
    std::uniform_int_distribution<int64_t> epoch(-60000000000000000LL, 60000000000000000LL);
    std::vector<int64_t> values = {0, -1, 1, -62135596800LL, -62135596801LL, 253402300800LL};
    for (int i = 0; i < 2000; ++i) values.push_back(epoch(wide));
    std::ostringstream epochs;
    for (int64_t v : values) epochs << v << '\n';
    const auto written = runPython(
        "import sys, time\n"
        "for line in sys.stdin:\n"
        "    t = time.gmtime(int(line))\n"
        "    y = t.tm_year\n"
        "    ys = '-%04d' % -y if y < 0 else ('+' if y > 9999 else '') + '%04d' % y\n"
        "    print(ys + '-%02d-%02dT%02d:%02d:%02dZ' % t[1:6])\n",
        epochs.str());
    ASSERT_EQ(written.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        const Date2 d = at(values[i]);
        EXPECT_EQ(str(d.asISO8601(zuluOptions())), written[i]) << values[i];
    }
}

TEST(Date2Epoch, ExtremesNeitherOverflowNorLoseTheValue) {
    const int top = std::numeric_limits<int>::max(), bottom = std::numeric_limits<int>::min();
    Date2 high, low;
    ASSERT_TRUE(high.setDate(top, top, top, top, top, top, top));
    ASSERT_TRUE(low.setDate(bottom, bottom, bottom, bottom, bottom, bottom, bottom));
    EXPECT_TRUE(low < high);
    Date2::ISO8601FormatOptions local;
    local.extended = 1;
    for (const Date2& d : {high, low}) {
        EXPECT_FALSE(d.asISO8601(local).isEmpty());
        Date2 back;
        const Bytes text = d.asISO8601(zuluOptions());
        EXPECT_FALSE(back.parseDate(text)) << str(text);  // years beyond four digits
    }
    // The day arithmetic itself holds at the ends of the 64-bit range.
    const int64_t extremes[] = {std::numeric_limits<int64_t>::max(),
                                std::numeric_limits<int64_t>::min()};
    const char* written[] = {"292277026596-12-04 15:30:07", "-292277022657-01-27 08:29:52"};
    for (int i = 0; i < 2; ++i) {
        const Ovra::Dates::CivilTime t = Ovra::Dates::civilFromSeconds(extremes[i]);
        std::ostringstream text;
        text << t.year << '-' << std::setw(2) << std::setfill('0') << t.month << '-'
             << std::setw(2) << t.day << ' ' << std::setw(2) << t.hour << ':' << std::setw(2)
             << t.minute << ':' << std::setw(2) << t.second;
        EXPECT_EQ(text.str(), written[i]);
        const int64_t days = Ovra::Dates::daysFromCivil(t.year, t.month, t.day);
        EXPECT_EQ(Ovra::Dates::floorDiv(extremes[i], 86400), days);
    }
}

TEST(Date2Epoch, CurrentTimeAndSeconds) {
    Date2 d;
    const int64_t before = std::time(nullptr);
    ASSERT_TRUE(d.set_to_current_time());
    EXPECT_GE(d.Epoch(), before);
    EXPECT_LE(d.Epoch(), static_cast<int64_t>(std::time(nullptr)));
    Date2 copy(d);
    ASSERT_TRUE(copy.addSeconds(-5));
    EXPECT_TRUE(copy < d);
    EXPECT_TRUE(d > copy);
    EXPECT_EQ(d.Epoch() - copy.Epoch(), 5);
}

}  // namespace

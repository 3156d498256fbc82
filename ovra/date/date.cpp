#include "ovra/date/date.h"

#include <ctime>
#include <cstdlib>
#include <limits>

#include "ovra/core/log.h"
#include "ovra/date/civil.h"
#include "ovra/string/bytes.h"

OVRA_LOG_SOURCE_CHANNEL("ovra/date/date", "DateLogger")

namespace Ovra {

namespace {

const char* const kWeekDayNames[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A +-hhmm offset in seconds.
int offsetSeconds(int tz) {
    const int magnitude = std::abs(tz);
    const int seconds = magnitude / 100 * 3600 + magnitude % 100 * 60;
    return tz < 0 ? -seconds : seconds;
}

// Seconds east of UTC as +-hhmm (seconds of the offset dropped).
int offsetHhmm(long seconds) {
    const long magnitude = seconds < 0 ? -seconds : seconds;
    const int hhmm = static_cast<int>(magnitude / 3600 * 100 + magnitude / 60 % 60);
    return seconds < 0 ? -hhmm : hhmm;
}

// The local-time breakdown of an instant; false when the system library
// cannot represent it.
bool localTime(int64_t seconds, struct tm* out) {
    if (seconds < std::numeric_limits<time_t>::min() ||
        seconds > std::numeric_limits<time_t>::max())
        return false;
    const time_t t = static_cast<time_t>(seconds);
    return localtime_r(&t, out) != nullptr;
}

int64_t currentSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

void appendPadded(Bytes& out, long long value, unsigned char width) {
    Bytes::Formatter f;
    out << f.setOptions(10, width, '0') << value;
}

// Four digits for the years ISO 8601 writes plainly; a sign before years
// outside 0..9999.
void appendYear(Bytes& out, int64_t year) {
    const long long magnitude = year < 0 ? -year : year;
    if (year < 0)
        out << '-';
    else if (year > 9999)
        out << '+';
    if (magnitude > 9999)
        out << magnitude;
    else
        appendPadded(out, magnitude, 4);
}

// YYYY-MM-DDThh:mm:ss, or without separators.
void appendDateTime(Bytes& out, const Dates::CivilTime& t, bool extended) {
    appendYear(out, t.year);
    if (extended) out << '-';
    appendPadded(out, t.month, 2);
    if (extended) out << '-';
    appendPadded(out, t.day, 2);
    out << 'T';
    appendPadded(out, t.hour, 2);
    if (extended) out << ':';
    appendPadded(out, t.minute, 2);
    if (extended) out << ':';
    appendPadded(out, t.second, 2);
}

const char* endOf(const char* text) {
    const char* end = text;
    if (end)
        while (*end) ++end;
    return end;
}

Dates::CivilTime utcOf(int64_t instant) { return Dates::civilFromSeconds(instant); }

}  // namespace

// Date ---------------------------------------------------------------------------------

Date::Date()
    : m_Year(1970), m_Month(1), m_Day(1), m_Hour(0), m_Minute(0), m_Second(0), m_TZ(0),
      m_WeekDay(4) {}

bool Date::set(unsigned short year, unsigned short month, unsigned short day,
               unsigned short hour, unsigned short minute, unsigned short second, short tz,
               unsigned short weekday) {
    int offset = tz;
    if (offset != 0 && std::abs(offset) <= 99) offset *= 100;  // whole hours
    return setExact(year, month, day, hour, minute, second, offset, weekday);
}

bool Date::setExact(unsigned short year, unsigned short month, unsigned short day,
                    unsigned short hour, unsigned short minute, unsigned short second, int offset,
                    unsigned short weekday) {
    if (month < 1 || month > 12) {
        OVRA_DEBUG << "Invalid month: " << month;
        return false;
    }
    if (day < 1 || day > 31) {
        OVRA_DEBUG << "Invalid day: " << day;
        return false;
    }
    if (hour >= 24) {
        OVRA_DEBUG << "Invalid hour: " << hour;
        return false;
    }
    if (minute >= 60) {
        OVRA_DEBUG << "Invalid minute: " << minute;
        return false;
    }
    if (second >= 60) {
        OVRA_DEBUG << "Invalid second: " << second;
        return false;
    }
    if (weekday > 7) {
        OVRA_DEBUG << "Invalid day of week: " << weekday;
        return false;
    }
    unsigned int fullYear = year;
    if (fullYear <= 49)
        fullYear += 2000;
    else if (fullYear <= 999)
        fullYear += 1900;
    const int minutes = std::abs(offset) % 100;
    if (offset < -1299 || offset > 1499 || minutes >= 60 || minutes % 15 != 0) {
        OVRA_DEBUG << "Invalid TZ: " << offset;
        return false;
    }
    const int length = Dates::monthLength(fullYear, month);
    if (day > length) {
        OVRA_DEBUG << "Month " << month << " has only " << length << " days, not " << day;
        return false;
    }
    m_Year = static_cast<unsigned short>(fullYear);
    m_Month = month;
    m_Day = day;
    m_Hour = hour;
    m_Minute = minute;
    m_Second = second;
    m_TZ = static_cast<short>(offset);
    m_WeekDay = weekday;
    if (weekday == 0) calculateWeekDay();
    return true;
}

unsigned short Date::calculateWeekDay() {
    int m = m_Month - 2;
    int y = m_Year;
    if (m_Month <= 2) {
        m = m_Month + 10;
        y = m_Year - 1;
    }
    const int w =
        (y % 100 + 5 * (y / 100) + (26 * m - 2) / 10 + m_Day + (y % 100) / 4 + y / 400) % 7;
    m_WeekDay = static_cast<unsigned short>(w == 0 ? 7 : w);
    return m_WeekDay;
}

void Date::storeUtc(int64_t seconds, int offset) {
    const Dates::CivilTime t = Dates::civilFromSeconds(seconds + offset);
    m_Year = static_cast<unsigned short>(t.year);
    m_Month = static_cast<unsigned short>(t.month);
    m_Day = static_cast<unsigned short>(t.day);
    m_Hour = static_cast<unsigned short>(t.hour);
    m_Minute = static_cast<unsigned short>(t.minute);
    m_Second = static_cast<unsigned short>(t.second);
    m_TZ = static_cast<short>(offsetHhmm(offset));
    m_WeekDay = static_cast<unsigned short>(t.weekday);
}

bool Date::now(bool local) { return fromEpoch(static_cast<unsigned int>(currentSeconds()), local); }

bool Date::fromEpoch(unsigned int seconds, bool local) {
    struct tm tm = {};
    if (local && localTime(seconds, &tm)) {
        m_Year = static_cast<unsigned short>(tm.tm_year + 1900);
        m_Month = static_cast<unsigned short>(tm.tm_mon + 1);
        m_Day = static_cast<unsigned short>(tm.tm_mday);
        m_Hour = static_cast<unsigned short>(tm.tm_hour);
        m_Minute = static_cast<unsigned short>(tm.tm_min);
        m_Second = static_cast<unsigned short>(tm.tm_sec > 59 ? 59 : tm.tm_sec);
        m_TZ = static_cast<short>(offsetHhmm(tm.tm_gmtoff));
        m_WeekDay = static_cast<unsigned short>(tm.tm_wday == 0 ? 7 : tm.tm_wday);
        return true;
    }
    storeUtc(seconds, 0);
    return true;
}

int64_t Date::fieldSeconds() const {
    return Dates::daysFromCivil(m_Year, m_Month, m_Day) * 86400 + m_Hour * 3600 +
           m_Minute * 60 + m_Second;
}

int64_t Date::instant() const { return fieldSeconds() - offsetSeconds(m_TZ); }

unsigned short Date::getYear() const { return static_cast<unsigned short>(utcOf(instant()).year); }
unsigned short Date::getMonth() const {
    return static_cast<unsigned short>(utcOf(instant()).month);
}
unsigned short Date::getDay() const { return static_cast<unsigned short>(utcOf(instant()).day); }
unsigned short Date::getHour() const { return static_cast<unsigned short>(utcOf(instant()).hour); }
unsigned short Date::getMinute() const {
    return static_cast<unsigned short>(utcOf(instant()).minute);
}

unsigned int Date::asEpoch(bool applyOffset) const {
    return static_cast<unsigned int>(applyOffset ? instant() : fieldSeconds());
}

bool Date::operator<(const Date& other) const { return instant() < other.instant(); }
bool Date::operator>(const Date& other) const { return instant() > other.instant(); }
bool Date::operator==(const Date& other) const { return instant() == other.instant(); }

bool Date::fromISO8601(const Bytes& text) {
    return parseISO8601(text.Ptr(), text.Ptr() + text.Length());
}

bool Date::fromISO8601(const char* text) { return parseISO8601(text, endOf(text)); }

Bytes Date::asISO8601(bool extended) const {
    Bytes out;
    appendDateTime(out, {m_Year, m_Month, m_Day, m_Hour, m_Minute, m_Second, m_WeekDay},
                   extended);
    if (m_TZ == 0) {
        out << 'Z';
        return out;
    }
    const int magnitude = std::abs(m_TZ);
    out << (m_TZ < 0 ? '-' : '+');
    appendPadded(out, magnitude / 100, 2);
    if (extended) out << ':';
    appendPadded(out, magnitude % 100, 2);
    return out;
}

bool Date::fromRFC2822(const Bytes& text) {
    return parseRFC2822(text.Ptr(), text.Ptr() + text.Length());
}

bool Date::fromRFC2822(const char* text) { return parseRFC2822(text, endOf(text)); }

Bytes Date::asRFC2822(bool gmt) const {
    Date copy(*this);
    const unsigned short weekday =
        m_WeekDay >= 1 && m_WeekDay <= 7 ? m_WeekDay : copy.calculateWeekDay();
    Bytes out;
    out << kWeekDayNames[weekday - 1] << ", ";
    appendPadded(out, m_Day, 2);
    out << ' ' << kMonthNames[(m_Month >= 1 && m_Month <= 12 ? m_Month : 1) - 1] << ' ' << m_Year
        << ' ';
    appendPadded(out, m_Hour, 2);
    out << ':';
    appendPadded(out, m_Minute, 2);
    out << ':';
    appendPadded(out, m_Second, 2);
    out << ' ';
    if (m_TZ == 0 && gmt) {
        out << "GMT";
        return out;
    }
    out << (m_TZ < 0 ? '-' : '+');
    appendPadded(out, std::abs(m_TZ), 4);
    return out;
}

// Date2 --------------------------------------------------------------------------------

bool Date2::set_to_current_time() {
    m_Epoch = currentSeconds();
    return true;
}

bool Date2::addSeconds(int seconds) {
    int64_t sum;
    if (__builtin_add_overflow(m_Epoch, static_cast<int64_t>(seconds), &sum)) return false;
    m_Epoch = sum;
    return true;
}

bool Date2::setDate(int year, int month, int day, int hour, int minute, int second,
                    int adjust) {
    // Every int field fits: even extreme values stay far inside 64 bits.
    const int64_t months = static_cast<int64_t>(month) - 1;
    const int64_t fullYear = year + Dates::floorDiv(months, 12);
    const int monthOfYear = static_cast<int>(Dates::floorMod(months, 12)) + 1;
    const int64_t days = Dates::daysFromCivil(fullYear, monthOfYear, 1) + (day - int64_t(1));
    m_Epoch = days * 86400 + hour * int64_t(3600) + minute * int64_t(60) + second + adjust;
    return true;
}

Bytes Date2::asISO8601(ISO8601FormatOptions options) const {
    int64_t offset = 0;
    if (!options.utc) {
        struct tm tm = {};
        // An instant the system library cannot break down is written in UTC.
        if (localTime(m_Epoch, &tm)) offset = tm.tm_gmtoff;
    }
    Bytes out;
    appendDateTime(out, Dates::civilFromSeconds(m_Epoch + offset), options.extended != 0);
    if (options.utc && options.zulu) {
        out << 'Z';
        return out;
    }
    const int64_t magnitude = offset < 0 ? -offset : offset;
    out << (offset < 0 ? '-' : '+');
    appendPadded(out, magnitude / 3600, 2);
    out << ':';
    appendPadded(out, magnitude / 60 % 60, 2);
    return out;
}

}  // namespace Ovra

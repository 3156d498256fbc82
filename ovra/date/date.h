#pragma once

#include <cstdint>

namespace Ovra {

class Bytes;

// A calendar date-time as a peer wrote it or the clock gave it: the fields
// are expressed in the UTC offset tz, a decimal +-hhmm number (+05:30 is 530).
// Weekday 1 is Monday, 7 Sunday. Epoch values are unsigned 32-bit seconds.
class Date {
public:
    Date();
    Date(const Date& other) = default;
    Date& operator=(const Date& other) = default;

    // Validates and stores; false (with a debug line) leaves the date as it
    // was. Weekday 0 computes the weekday from the date.
    bool set(unsigned short year, unsigned short month, unsigned short day,
             unsigned short hour, unsigned short minute, unsigned short second, short tz,
             unsigned short weekday);
    unsigned short calculateWeekDay();

    bool now(bool local);
    bool fromEpoch(unsigned int seconds, bool local);

    // The fields of the same instant in UTC.
    unsigned short getYear() const;
    unsigned short getMonth() const;
    unsigned short getDay() const;
    unsigned short getHour() const;
    unsigned short getMinute() const;
    unsigned short getSecond() const { return m_Second; }
    short getTZ() const { return m_TZ; }
    bool isUTC() const { return m_TZ == 0; }
    unsigned short getWeekDay() const { return m_WeekDay; }

    // With applyOffset the UTC instant; without it the fields read as UTC.
    unsigned int asEpoch(bool applyOffset) const;

    // Compare the instants; dates outside the 32-bit epoch range compare
    // correctly too.
    bool operator<(const Date& other) const;
    bool operator>(const Date& other) const;
    bool operator==(const Date& other) const;

    bool fromISO8601(const Bytes& text);
    bool fromISO8601(const char* text);
    Bytes asISO8601(bool extended) const;

    bool fromRFC2822(const Bytes& text);
    bool fromRFC2822(const char* text);
    Bytes asRFC2822(bool gmt) const;

private:
    // Seconds of the fields (taken as UTC) from 1970, without wrapping.
    int64_t fieldSeconds() const;
    int64_t instant() const;
    void storeUtc(int64_t seconds, int offsetSeconds);
    bool parseISO8601(const char* p, const char* pe);
    bool parseRFC2822(const char* p, const char* pe);
    // set without its whole-hours reading of small offsets: the readers know
    // whether minutes were written, so +0005 stays five minutes.
    bool setExact(unsigned short year, unsigned short month, unsigned short day,
                  unsigned short hour, unsigned short minute, unsigned short second, int tz,
                  unsigned short weekday);

    unsigned short m_Year;
    unsigned short m_Month;
    unsigned short m_Day;
    unsigned short m_Hour;
    unsigned short m_Minute;
    unsigned short m_Second;
    short m_TZ;
    unsigned short m_WeekDay;
};

// An instant: signed 64-bit seconds since 1970-01-01 00:00:00 UTC.
class Date2 {
public:
    struct ISO8601FormatOptions {
        int extended = 0;   // non-zero: separators
        bool utc = false;   // UTC rather than local time
        bool zulu = false;  // in UTC, "Z" rather than +00:00
    };

    Date2() : m_Epoch(0) {}
    Date2(const Date2& other) = default;
    Date2& operator=(const Date2& other) = default;

    bool set_to_current_time();
    int64_t Epoch() const { return m_Epoch; }
    // False, and the value unchanged, when the sum leaves the 64-bit range.
    bool addSeconds(int seconds);
    // UTC fields; out-of-range fields carry into the next larger unit.
    bool setDate(int year, int month, int day, int hour, int minute, int second, int adjust);
    bool parseDate(const Bytes& text);
    Bytes asISO8601(ISO8601FormatOptions options) const;

    bool operator<(const Date2& other) const { return m_Epoch < other.m_Epoch; }
    bool operator>(const Date2& other) const { return m_Epoch > other.m_Epoch; }
    bool operator==(const Date2& other) const { return m_Epoch == other.m_Epoch; }

private:
    int64_t m_Epoch;
};

}  // namespace Ovra

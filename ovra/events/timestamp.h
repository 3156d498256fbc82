#pragma once

#include <cstdint>

namespace Ovra {
namespace Events {

// A point on the monotonic clock with millisecond arithmetic. Timers, trace
// scopes and block timing measure intervals with it, so a jump of the wall
// clock never fires or stalls them.
class TimeStamp {
public:
    TimeStamp();  // now
    TimeStamp(int64_t seconds, int32_t microseconds);

    void Touch();
    void AddInterval(long long seconds, long long milliseconds);

    long long MillisecondsLeft() const;
    bool isDue() const;
    long long AgeInMilliseconds() const;
    unsigned long long DifferenceInMilliseconds(const TimeStamp& other) const;

    int64_t seconds() const { return m_seconds; }
    int32_t microseconds() const { return m_microseconds; }

    bool operator==(const TimeStamp& other) const {
        return m_seconds == other.m_seconds && m_microseconds == other.m_microseconds;
    }
    bool operator!=(const TimeStamp& other) const { return !(*this == other); }

private:
    int64_t m_seconds;
    int32_t m_microseconds;
};

// Where every TimeStamp reads "now": the monotonic clock, or a clock a test
// drives so that timer schedules are checked exactly, whatever the load.
using ClockSource = TimeStamp (*)();
// Null puts the monotonic clock back.
void setClockSource(ClockSource source);

}  // namespace Events
}  // namespace Ovra

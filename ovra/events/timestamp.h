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

}  // namespace Events
}  // namespace Ovra

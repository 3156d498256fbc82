#include "ovra/events/timestamp.h"

#include <ctime>

namespace Ovra {
namespace Events {
namespace {

TimeStamp monotonicNow() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return TimeStamp(ts.tv_sec, static_cast<int32_t>(ts.tv_nsec / 1000));
}

ClockSource gClock = &monotonicNow;

TimeStamp now() { return gClock(); }

// Milliseconds from a to b, truncating each stamp to whole milliseconds first.
long long millisecondsBetween(const TimeStamp& a, const TimeStamp& b) {
    return (b.seconds() - a.seconds()) * 1000 + b.microseconds() / 1000 -
           a.microseconds() / 1000;
}

bool isBefore(const TimeStamp& a, const TimeStamp& b) {
    return a.seconds() < b.seconds() ||
           (a.seconds() == b.seconds() && a.microseconds() < b.microseconds());
}

}  // namespace

void setClockSource(ClockSource source) { gClock = source ? source : &monotonicNow; }

TimeStamp::TimeStamp() { Touch(); }

TimeStamp::TimeStamp(int64_t seconds, int32_t microseconds)
    : m_seconds(seconds), m_microseconds(microseconds) {}

void TimeStamp::Touch() { *this = now(); }

void TimeStamp::AddInterval(long long seconds, long long milliseconds) {
    m_seconds += seconds + milliseconds / 1000;
    const long long remaining = milliseconds % 1000;
    const long long leftInSecond = 1000 - m_microseconds / 1000;
    if (remaining > leftInSecond) {
        m_seconds += 1;
        m_microseconds = static_cast<int32_t>((remaining - leftInSecond) * 1000);
    } else {
        m_microseconds += static_cast<int32_t>(remaining * 1000);
    }
    // Landing exactly on the rest of the second would leave a full second in
    // the microseconds; carry it so equal instants compare equal.
    if (m_microseconds >= 1000000) {
        m_seconds += 1;
        m_microseconds -= 1000000;
    }
}

long long TimeStamp::MillisecondsLeft() const {
    const TimeStamp current = now();
    if (!isBefore(current, *this)) return 0;
    return millisecondsBetween(current, *this);
}

bool TimeStamp::isDue() const { return MillisecondsLeft() == 0; }

long long TimeStamp::AgeInMilliseconds() const {
    const TimeStamp current = now();
    if (isBefore(current, *this)) return 0;
    return millisecondsBetween(*this, current);
}

unsigned long long TimeStamp::DifferenceInMilliseconds(const TimeStamp& other) const {
    return static_cast<unsigned long long>(millisecondsBetween(*this, other));
}

}  // namespace Events
}  // namespace Ovra

#pragma once

#include "ovra/events/eventloop.h"
#include "ovra/events/timestamp.h"

namespace SipStackTest {

// The stack's timers run on a clock the test moves a millisecond at a time,
// so a schedule is checked exactly however loaded the machine is. It starts
// where the monotonic clock stands, so timers armed before keep their due
// times.
class DrivenClock {
public:
    DrivenClock() {
        now() = Ovra::Events::TimeStamp();
        Ovra::Events::setClockSource(&reading);
    }
    ~DrivenClock() { Ovra::Events::setClockSource(nullptr); }
    DrivenClock(const DrivenClock&) = delete;
    DrivenClock& operator=(const DrivenClock&) = delete;

    // On by a millisecond, then what fell due runs.
    void tick() {
        now().AddInterval(0, 1);
        Ovra::Events::_globalEventloop->ActivateElapsedTimers();
        while (Ovra::Events::_globalEventloop->ExecuteNextEvent()) {
        }
    }

private:
    static Ovra::Events::TimeStamp& now() {
        static Ovra::Events::TimeStamp stamp(0, 0);
        return stamp;
    }
    static Ovra::Events::TimeStamp reading() { return now(); }
};

}  // namespace SipStackTest

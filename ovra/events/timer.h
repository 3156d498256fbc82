#pragma once

#include <cstdint>

#include "ovra/events/signal.h"
#include "ovra/events/timestamp.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Events {

class EventloopBase;

// A timer of the global event loop. On expiry it stops (re-arming from now
// when continuous) and emits its timeout signal as queued calls, so slots
// run on a later pass of the loop, never from inside the expiry.
class Timer {
public:
    Timer();
    ~Timer();

    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // False while running; the due time is then left alone.
    bool Start();
    // Stops a running timer; with clearing, also drops its timeout calls
    // already queued. False when it was not running.
    bool Stop(bool clearing);
    // False, and no change, while running.
    bool SetTimeout(unsigned int ms);
    bool SetContinuous(bool continuous);
    // Called by the loop when the timer is due.
    void Activate();

    bool IsRunning() const { return m_Running; }
    bool IsContinuous() const { return m_Continuous; }
    unsigned int GetTimeout() const { return m_Timeout; }
    const TimeStamp& DueTime() const { return m_Due; }
    long long MillisecondsLeft() const { return m_Due.MillisecondsLeft(); }

    const Bytes& Name() const { return m_Name; }
    void SetName(const Bytes& name) { m_Name = name; }

    Signal0& TimeoutSignal() { return m_Signal; }
    // The timer behind this one in the loop's list.
    Timer* nextInLoop() const { return m_Next; }

private:
    friend class EventloopBase;
    void assertHead() const;

    bool m_Running = false;
    TimeStamp m_Due;
    uint32_t m_Timeout = 0;
    bool m_Continuous = false;
    Timer* m_Next = nullptr;
    Timer* m_Previous = nullptr;
    // The loop whose list holds the timer, so removal needs no search.
    EventloopBase* m_Loop = nullptr;
    Bytes m_Name;
    Signal0 m_Signal;
    unsigned long long m_ActivatedInPass = 0;
};

}  // namespace Events
}  // namespace Ovra

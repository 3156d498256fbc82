#pragma once

#include <QObject>

#include <map>
#include <unordered_map>

class QTimer;

namespace Ovra {
namespace Events {

class EventPackage;
class Object;
class Signal;
class Timer;

// The library's own queue of pending signal calls and its sorted list of
// timers. Used on the library's one thread only.
class EventloopBase {
public:
    EventloopBase() = default;
    EventloopBase(const EventloopBase&) = delete;
    EventloopBase& operator=(const EventloopBase&) = delete;

    virtual void BeforeExecuteEvent(EventPackage*) {}
    virtual void AfterExecuteEvent(EventPackage*) {}
    virtual void EventAddedEvent(EventPackage*) {}
    virtual void EventRemovedEvent(EventPackage*) {}
    virtual void OutputPendingEvents();
    // Runs the first queued call; true while calls remain queued.
    virtual bool ExecuteNextEvent();
    virtual void ClearAll();
    // Queued calls still waiting are dropped; timers in the list are stopped.
    virtual ~EventloopBase();

    virtual void addEvent(EventPackage* p);
    virtual void removeEventsBySource(const Signal* ptr);
    virtual void removeEventsByTarget(const Object* ptr);
    virtual bool addTimer(Timer* t);
    virtual bool removeTimer(Timer* t);
    virtual unsigned int pendingEvents() const { return m_EventCount; }

    // Fires every running timer that is due, from the head of the list on.
    void ActivateElapsedTimers();

    Timer* firstTimer() const { return m_Timers; }

    // The sort key of a timer that is not running: as if due in an hour, so
    // that it never wakes the loop early.
    static constexpr long long kIdleTimerKey = 3600000;
    static long long timerKey(const Timer* t);

protected:
    unsigned int m_EventCount = 0;
    EventPackage* m_PendingEvents = nullptr;
    EventPackage* m_LastEvent = nullptr;
    Timer* m_Timers = nullptr;
    // The list's tail: a new deadline is mostly the latest.
    Timer* m_LastTimer = nullptr;

private:
    // The first queued call of each source and of each target; the rest
    // follow through the calls' own links.
    using Chains = std::unordered_map<const void*, EventPackage*>;
    // The running timers by due time, in list order: where a new one goes
    // is found without a walk.
    using TimerIndex = std::multimap<long long, Timer*>;

    // Removes, unexecuted, every queued call of the chain of ptr.
    void removeEvents(const void* ptr, const char* by, Chains& chains);
    void unlinkEvent(EventPackage* p);
    void checkQueue() const;
    static long long indexKey(const Timer* t);
    TimerIndex::iterator findInIndex(const Timer* t);

    Chains m_BySource;
    Chains m_ByTarget;
    TimerIndex m_TimerIndex;

    // Counts every change of the queue, so a removal walk sees when a
    // deletion it made changed the queue behind its back.
    unsigned long long m_Changes = 0;
};

// The global loop, driven by one single-shot QTimer on the Qt event loop of
// the main thread: it runs the queued calls (for about 10 ms at most), then
// the due timers, and re-arms at 0 ms while calls wait, else for the first
// timer.
class Eventloop : public QObject, public EventloopBase {
    Q_OBJECT

public:
    enum Arming { NotArmed = 0, ArmedForTimer = 1, ArmedForEvents = 2 };

    Eventloop();
    ~Eventloop() override;

    bool Initialize();
    bool Exec() { return true; }
    bool Stop(bool);

    void EventAddedEvent(EventPackage* p) override;
    bool addTimer(Timer* t) override;
    bool removeTimer(Timer* t) override;

    Arming arming() const { return m_Arming; }
    // Whether the QTimer is running, and for how many milliseconds.
    bool isArmed() const;
    int armedInterval() const;

public slots:
    void activate();

private:
    void armForEvents();
    void armForFirstTimer();

    QTimer* m_Timer = nullptr;
    Arming m_Arming = NotArmed;
};

extern Eventloop* _globalEventloop;

// The host creates the loop before it uses the library and deletes it at
// the end; calls still queued then never run.
bool Initialize();
bool Shutdown();
// The Qt event loop drives the library: nothing to run.
bool Run();
void Stop(bool);

}  // namespace Events
}  // namespace Ovra

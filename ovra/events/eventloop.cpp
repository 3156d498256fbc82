#include "ovra/events/eventloop.h"

#include <QTimer>

#include <chrono>
#include <climits>

#include "ovra/core/assert.h"
#include "ovra/events/event_package.h"
#include "ovra/events/timer.h"

OVRA_LOG_SOURCE("ovra/events/eventloop")

namespace Ovra {
namespace Events {

Eventloop* _globalEventloop = nullptr;

namespace {
// Number of the current timer pass; a timer fires at most once a pass. Kept
// across loops so a timer's mark from an earlier loop never matches.
unsigned long long timerPass = 0;

using ChainLink = EventPackage* EventPackage::*;

// Puts p at the head of the chain of key.
void linkChain(std::unordered_map<const void*, EventPackage*>& chains, const void* key,
               EventPackage* p, ChainLink next, ChainLink previous) {
    EventPackage*& head = chains[key];
    p->*next = head;
    p->*previous = nullptr;
    if (head) head->*previous = p;
    head = p;
}

void unlinkChain(std::unordered_map<const void*, EventPackage*>& chains, const void* key,
                 EventPackage* p, ChainLink next, ChainLink previous) {
    if (EventPackage* before = p->*previous) {
        before->*next = p->*next;
    } else {
        const auto head = chains.find(key);
        if (head != chains.end()) {
            if (p->*next)
                head->second = p->*next;
            else
                chains.erase(head);
        }
    }
    if (EventPackage* after = p->*next) after->*previous = p->*previous;
    p->*next = p->*previous = nullptr;
}
}  // namespace

// EventloopBase ---------------------------------------------------------------

EventloopBase::~EventloopBase() {
    // Timers outlive their loop often enough (tests start and stop loops);
    // leave them stopped and unlinked rather than pointing at a dead list.
    while (Timer* t = m_Timers) {
        m_Timers = t->m_Next;
        t->m_Next = t->m_Previous = nullptr;
        t->m_Loop = nullptr;
        t->m_Running = false;
    }
    m_LastTimer = nullptr;
    m_TimerIndex.clear();
    // Dropping a call may release objects that remove further calls.
    while (EventPackage* p = m_PendingEvents) {
        unlinkEvent(p);
        delete p;
    }
}

void EventloopBase::checkQueue() const {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wparentheses"
    OVRA_ASSERT(!m_PendingEvents || m_PendingEvents->m_Previous == 0, "Invalid internal state!");
    OVRA_ASSERT(!m_LastEvent || m_LastEvent->m_Next == 0, "Invalid internal state!");
    OVRA_ASSERT(!m_LastEvent && !m_PendingEvents || m_LastEvent && m_PendingEvents,
                "Invalid internal state!");
    OVRA_ASSERT(!m_EventCount && !m_PendingEvents || m_EventCount && m_PendingEvents,
                "Invalid internal state!");
#pragma GCC diagnostic pop
}

void EventloopBase::addEvent(EventPackage* p) {
    OVRA_ASSERT(p, "Cannot add NULL pointer event");
    if (!p) {
        OVRA_ERROR << "EventPackage is NULL";
        return;
    }
    checkQueue();
    p->m_Next = p->m_Previous = nullptr;
    if (!m_PendingEvents) {
        m_PendingEvents = m_LastEvent = p;
    } else if (!p->m_Priority) {
        p->m_Previous = m_LastEvent;
        m_LastEvent->m_Next = p;
        m_LastEvent = p;
    } else if (!m_PendingEvents->m_Priority) {
        p->m_Next = m_PendingEvents;
        m_PendingEvents->m_Previous = p;
        m_PendingEvents = p;
    } else {
        // Behind the run of priority calls at the head.
        EventPackage* after = m_PendingEvents;
        while (after->m_Next && after->m_Next->m_Priority) after = after->m_Next;
        p->m_Previous = after;
        p->m_Next = after->m_Next;
        if (after->m_Next)
            after->m_Next->m_Previous = p;
        else
            m_LastEvent = p;
        after->m_Next = p;
    }
    if (p->m_Source)
        linkChain(m_BySource, p->m_Source, p, &EventPackage::m_NextOfSource,
                  &EventPackage::m_PreviousOfSource);
    if (p->Target())
        linkChain(m_ByTarget, p->Target(), p, &EventPackage::m_NextOfTarget,
                  &EventPackage::m_PreviousOfTarget);
    ++m_EventCount;
    ++m_Changes;
    checkQueue();
    EventAddedEvent(p);
}

void EventloopBase::unlinkEvent(EventPackage* p) {
    if (p->m_Previous)
        p->m_Previous->m_Next = p->m_Next;
    else
        m_PendingEvents = p->m_Next;
    if (p->m_Next)
        p->m_Next->m_Previous = p->m_Previous;
    else
        m_LastEvent = p->m_Previous;
    p->m_Next = p->m_Previous = nullptr;
    if (p->m_Source)
        unlinkChain(m_BySource, p->m_Source, p, &EventPackage::m_NextOfSource,
                    &EventPackage::m_PreviousOfSource);
    if (p->Target())
        unlinkChain(m_ByTarget, p->Target(), p, &EventPackage::m_NextOfTarget,
                    &EventPackage::m_PreviousOfTarget);
    --m_EventCount;
    ++m_Changes;
}

bool EventloopBase::ExecuteNextEvent() {
    EventPackage* p = m_PendingEvents;
    if (!p) return false;
    unlinkEvent(p);
    BeforeExecuteEvent(p);
    p->Execute();
    AfterExecuteEvent(p);
    delete p;
    return m_PendingEvents != nullptr;
}

void EventloopBase::removeEvents(const void* ptr, const char* by, Chains& chains) {
    OVRA_ASSERT(ptr, "Cannot remove NULL pointer event");
    if (!ptr) {
        OVRA_ERROR << "Cannot remove NULL pointer";
        return;
    }
    OVRA_TRACE << "Removing event " << ptr << by;
    if (!m_PendingEvents) {
        OVRA_TRACE << "m_PendingEvents is NULL";
        return;
    }
    checkQueue();
    // A deletion may release objects that drop further calls, of this chain
    // too: the chain's head is looked up again every time.
    for (auto head = chains.find(ptr); head != chains.end(); head = chains.find(ptr)) {
        EventPackage* p = head->second;
        unlinkEvent(p);
        EventRemovedEvent(p);
        delete p;
    }
    checkQueue();
}

void EventloopBase::removeEventsBySource(const Signal* ptr) {
    removeEvents(ptr, " by source.", m_BySource);
}

void EventloopBase::removeEventsByTarget(const Object* ptr) {
    removeEvents(ptr, " by target.", m_ByTarget);
}

void EventloopBase::OutputPendingEvents() {
    for (EventPackage* p = m_PendingEvents; p; p = p->m_Next)
        OVRA_DEBUG << "Pending event: " << static_cast<const void*>(p);
}

void EventloopBase::ClearAll() {
    if (!m_EventCount) return;
    const unsigned int count = m_EventCount;
    OVRA_INFO << "Eventloop closing with " << count << " events in the queue";
    while (EventPackage* p = m_PendingEvents) {
        unlinkEvent(p);
        delete p;
    }
    OVRA_DEBUG << "Cleared " << count << " events";
}

long long EventloopBase::timerKey(const Timer* t) {
    return t->IsRunning() ? t->MillisecondsLeft() : kIdleTimerKey;
}

long long EventloopBase::indexKey(const Timer* t) {
    if (!t->IsRunning()) return LLONG_MAX;
    const TimeStamp& due = t->DueTime();
    return static_cast<long long>(due.seconds()) * 1000 + due.microseconds() / 1000;
}

EventloopBase::TimerIndex::iterator EventloopBase::findInIndex(const Timer* t) {
    const auto equals = m_TimerIndex.equal_range(indexKey(t));
    for (auto at = equals.first; at != equals.second; ++at)
        if (at->second == t) return at;
    // Its state changed while it was listed (a test may list a stopped timer).
    for (auto at = m_TimerIndex.begin(); at != m_TimerIndex.end(); ++at)
        if (at->second == t) return at;
    return m_TimerIndex.end();
}

bool EventloopBase::addTimer(Timer* t) {
    OVRA_ASSERT(t, "Cannot add NULL timer!");
    if (!t) return false;
    OVRA_ASSERT(!m_Timers || m_Timers->m_Previous == 0, "This is not the head of the list!");
    // In front of the first timer behind the head that is not due sooner: an
    // equal due time never displaces the head.
    const long long key = indexKey(t);
    auto at = m_TimerIndex.lower_bound(key);
    if (at != m_TimerIndex.end() && at == m_TimerIndex.begin() && at->first == key) ++at;
    Timer* next = at == m_TimerIndex.end() ? nullptr : at->second;
    m_TimerIndex.emplace_hint(at, key, t);
    t->m_Next = next;
    t->m_Previous = next ? next->m_Previous : m_LastTimer;
    if (t->m_Previous)
        t->m_Previous->m_Next = t;
    else
        m_Timers = t;
    if (next)
        next->m_Previous = t;
    else
        m_LastTimer = t;
    t->m_Loop = this;
    return true;
}

bool EventloopBase::removeTimer(Timer* t) {
    OVRA_ASSERT(t, "Cannot remove NULL timer!");
    if (!t) return false;
    OVRA_ASSERT(!m_Timers || m_Timers->m_Previous == 0, "This is not the head of the list!");
    // A timer of an earlier loop, or of none, is not in this list.
    if (t->m_Loop != this) return false;
    const auto indexed = findInIndex(t);
    if (indexed != m_TimerIndex.end()) m_TimerIndex.erase(indexed);
    if (t->m_Previous)
        t->m_Previous->m_Next = t->m_Next;
    else
        m_Timers = t->m_Next;
    if (t->m_Next)
        t->m_Next->m_Previous = t->m_Previous;
    else
        m_LastTimer = t->m_Previous;
    t->m_Next = t->m_Previous = nullptr;
    t->m_Loop = nullptr;
    return true;
}

void EventloopBase::ActivateElapsedTimers() {
    Timer* current = m_Timers;
    if (current) current->assertHead();
    const unsigned long long pass = ++timerPass;
    while (current && current->IsRunning()) {
        if (current->m_ActivatedInPass == pass) {
            // Fired and re-armed in this pass already (a continuous timer
            // of 0 ms): its next turn is the next pass.
            current = current->m_Next;
            continue;
        }
        if (current->MillisecondsLeft() != 0) break;
        Timer* next = current->m_Next;
        current->m_ActivatedInPass = pass;
        current->Activate();
        current = next;
    }
}

// Eventloop -------------------------------------------------------------------

namespace {

int intervalFor(long long milliseconds) {
    return milliseconds > INT_MAX ? INT_MAX : static_cast<int>(milliseconds);
}

}  // namespace

Eventloop::Eventloop() = default;

Eventloop::~Eventloop() {
    if (_globalEventloop == this) _globalEventloop = nullptr;
    delete m_Timer;
}

bool Eventloop::Initialize() {
    m_Timer = new QTimer();
    m_Timer->setSingleShot(true);
    // Timers of a few milliseconds are common; a coarse QTimer would wake
    // early and cost an idle pass.
    m_Timer->setTimerType(Qt::PreciseTimer);
    const bool connected = connect(m_Timer, SIGNAL(timeout()), this, SLOT(activate()));
    OVRA_CHECK(connected);
    return true;
}

bool Eventloop::Stop(bool) {
    if (m_Timer) m_Timer->stop();
    return true;
}

bool Eventloop::isArmed() const { return m_Timer && m_Timer->isActive(); }

int Eventloop::armedInterval() const { return m_Timer ? m_Timer->interval() : -1; }

void Eventloop::armForEvents() {
    if (!m_Timer) return;
    if (m_Arming == ArmedForTimer) m_Timer->stop();
    m_Timer->start(0);
    m_Arming = ArmedForEvents;
}

void Eventloop::armForFirstTimer() {
    if (!m_Timer || !m_Timers) return;
    m_Timer->start(intervalFor(timerKey(m_Timers)));
    m_Arming = ArmedForTimer;
}

void Eventloop::EventAddedEvent(EventPackage*) {
    if (m_Arming != ArmedForEvents) armForEvents();
}

bool Eventloop::addTimer(Timer* t) {
    if (!EventloopBase::addTimer(t)) return false;
    if (m_Timers != t || m_Arming == ArmedForEvents) return true;
    if (m_Arming == ArmedForTimer && m_Timer) m_Timer->stop();
    armForFirstTimer();
    return true;
}

bool Eventloop::removeTimer(Timer* t) {
    const bool wasHead = t && m_Timers == t;
    if (!EventloopBase::removeTimer(t)) return false;
    if (wasHead && m_Arming == ArmedForTimer) {
        if (m_Timer) m_Timer->stop();
        m_Arming = NotArmed;
        if (m_Timers) armForFirstTimer();
    }
    return true;
}

void Eventloop::activate() {
    m_Arming = NotArmed;
    // A pass gives Qt its turn again after a few milliseconds: calls that
    // queue further calls (a fast transfer) would else keep Qt's own timers
    // and windows waiting for as long as they go on. What is left runs on
    // the next pass.
    using Clock = std::chrono::steady_clock;
    constexpr auto kPassTime = std::chrono::milliseconds(10);
    constexpr unsigned int kCallsBetweenClockReads = 32;
    const Clock::time_point passEnd = Clock::now() + kPassTime;
    for (unsigned int n = 1; ExecuteNextEvent(); ++n) {
        if (n % kCallsBetweenClockReads == 0 && Clock::now() >= passEnd) break;
    }
    if (m_EventCount && m_Arming != ArmedForEvents) armForEvents();
    // Timeouts queued here arm the QTimer at 0 ms: they run next pass.
    ActivateElapsedTimers();
    if (m_Arming == NotArmed) {
        if (m_EventCount)
            armForEvents();
        else if (m_Timers)
            armForFirstTimer();
    }
}

// Namespace functions ---------------------------------------------------------

bool Initialize() {
    _globalEventloop = new Eventloop();
    _globalEventloop->Initialize();
    return true;
}

bool Shutdown() {
    Eventloop* loop = _globalEventloop;
    // Cleared first: objects released while the queue is dropped must not
    // reach the dying loop.
    _globalEventloop = nullptr;
    if (loop) {
        loop->Stop(false);
        delete loop;
    }
    return true;
}

bool Run() { return true; }

void Stop(bool) {
    if (_globalEventloop) _globalEventloop->Stop(false);
}

}  // namespace Events
}  // namespace Ovra

/*
 * Checks the rules that move a service between idle, pending and active, first as plain functions
 * and then through apply. Each table row gives a state, a call and its argument; run turns it into
 * the library call, and signalsOf folds the outcome's flags into a short text to compare. The last
 * test uses apply on a small service, where the state changes at once and the signals arrive later
 * through the event loop.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ovra/events/object.h"
#include "ovra/sip/services/event_service_lifecycle.h"
#include "tests/support/events_environment.h"

using namespace Ovra::Sip::Service;
namespace Lifecycle = Ovra::Sip::Service::Lifecycle;

namespace {

enum Kind { Start, Stop, Notify };

struct Row {
    const char* name;
    int state;
    Kind kind;
    int arg;  // Start/Stop: whether the request went out; Notify: the notify state
    // Expected:
    int after;
    const char* signals;  // "P" pending, "A" active, "I1"/"I0" inactive with its flag
    // Compared for Start and Stop rows; the value in a Notify row has no effect.
    bool result;
};

// Start and Stop first ask whether they may act at all; a refused call
// sends nothing, so its outcome is "unchanged, false".
LifecycleOutcome run(const Row& row) {
    switch (row.kind) {
    case Start:
        if (!Lifecycle::mayStart(row.state)) return {row.state, false, false, false, false, false};
        return Lifecycle::started(row.state, row.arg != 0);
    case Stop:
        if (!Lifecycle::mayStop(row.state)) return {row.state, false, false, false, false, false};
        return Lifecycle::stopped(row.state, row.arg != 0);
    case Notify:
        return Lifecycle::notified(row.state, row.arg);
    }
    // Reached just for a kind outside the enumerators; it gives a value-initialized outcome.
    return {};
}

// The order is fixed as inactive, pending, active. An outcome with more than one flag set would
// give a longer text and fail its row, since the table expects at most one signal.
std::string signalsOf(const LifecycleOutcome& o) {
    std::string s;
    if (o.inactive) s += o.wasPending ? "I1" : "I0";
    if (o.pending) s += "P";
    if (o.active) s += "A";
    return s;
}

class LifecycleRules : public ::testing::TestWithParam<Row> {};

TEST_P(LifecycleRules, GiveTheirStateSignalsAndResult) {
    const Row& row = GetParam();
    const LifecycleOutcome o = run(row);
    EXPECT_EQ(o.state, row.after);
    EXPECT_EQ(signalsOf(o), row.signals);
    if (row.kind != Notify) {
        EXPECT_EQ(o.result, row.result);
    }
}

// A Stop that went out leads to Pending, not Idle; Idle follows with a terminated or failed
// notify. One that could not be sent goes to Idle at once and returns false. The notify numbers,
// as the row names tell, are 0 terminated, 1 pending, 2 active and 3 failed.
const Row kRows[] = {
    {"StartWhileActiveRefused", ServiceActive, Start, 1, ServiceActive, "", false},
    {"StartFromIdleSent", ServiceIdle, Start, 1, ServicePending, "P", true},
    {"StartFromIdleNotSent", ServiceIdle, Start, 0, ServiceIdle, "", false},
    {"StartWhilePendingStartsOver", ServicePending, Start, 1, ServicePending, "P", true},
    {"StartWhilePendingNotSent", ServicePending, Start, 0, ServicePending, "", false},
    {"StopWhileIdleRefused", ServiceIdle, Stop, 1, ServiceIdle, "", false},
    {"StopWhileActiveSent", ServiceActive, Stop, 1, ServicePending, "P", true},
    {"StopWhilePendingSent", ServicePending, Stop, 1, ServicePending, "P", true},
    {"StopWhileActiveNotSent", ServiceActive, Stop, 0, ServiceIdle, "I0", false},
    {"StopWhilePendingNotSent", ServicePending, Stop, 0, ServiceIdle, "I1", false},
    {"TerminatedWhilePending", ServicePending, Notify, 0, ServiceIdle, "I1", true},
    {"TerminatedWhileActive", ServiceActive, Notify, 0, ServiceIdle, "I0", true},
    {"TerminatedWhileIdle", ServiceIdle, Notify, 0, ServiceIdle, "I0", true},
    {"FailedWhilePending", ServicePending, Notify, 3, ServiceIdle, "I1", true},
    {"FailedWhileActive", ServiceActive, Notify, 3, ServiceIdle, "I0", true},
    {"ActiveWhilePending", ServicePending, Notify, 2, ServiceActive, "A", true},
    {"ActiveWhileActive", ServiceActive, Notify, 2, ServiceActive, "", true},
    {"ActiveWhileIdle", ServiceIdle, Notify, 2, ServiceIdle, "", true},
    {"PendingWhilePending", ServicePending, Notify, 1, ServicePending, "", true},
    {"PendingWhileActive", ServiceActive, Notify, 1, ServiceActive, "", true},
};

// The row name becomes part of the test name, so it has to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Table, LifecycleRules, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return info.param.name; });

// A service shaped like the real ones, to show what apply emits and when.
struct FakeService : Ovra::Events::Object, Ovra::Core::RefCountable {
    using Self = Ovra::Core::Refcounting::SmartPtr<FakeService>;
    int m_State = ServiceIdle;
    Ovra::Events::Signal1<Self> sigPending;
    Ovra::Events::Signal1<Self> sigActive;
    Ovra::Events::Signal2<Self, bool> sigInactive;
};

struct Recorder : Ovra::Events::Object {
    std::vector<std::string> seen;
    std::vector<int> states;
    FakeService* service = nullptr;
    void pending(FakeService::Self) { note("P"); }
    void active(FakeService::Self) { note("A"); }
    void inactive(FakeService::Self, bool wasPending) { note(wasPending ? "I1" : "I0"); }
    // Reads through service, which therefore has to be set before the first signal is delivered.
    void note(const char* s) {
        seen.push_back(s);
        states.push_back(service->m_State);
    }
};

TEST(LifecycleApply, EmitsQueuedAfterTheStateMoved) {
    Ovra::Test::EventsEnvironment events;
    FakeService::Self service(new FakeService);
    Recorder recorder;
    recorder.service = service.Raw();
    Ovra::Events::Connect(service->sigPending, &recorder, &Recorder::pending);
    Ovra::Events::Connect(service->sigActive, &recorder, &Recorder::active);
    Ovra::Events::Connect(service->sigInactive, &recorder, &Recorder::inactive);

    EXPECT_TRUE(Lifecycle::apply(service.Raw(), service->m_State, Lifecycle::started(ServiceIdle, true)));
    EXPECT_EQ(service->m_State, ServicePending);
    EXPECT_TRUE(recorder.seen.empty());  // queued, not direct
    // Pending with an active notify becomes Active. The outcome is worked out from the state
    // before apply writes the new one.
    Lifecycle::apply(service.Raw(), service->m_State, Lifecycle::notified(service->m_State, 2));
    // The stop was not sent, so Active falls straight to Idle and the result is false. The signal
    // is "I0" because the service was no longer pending.
    EXPECT_FALSE(Lifecycle::apply(service.Raw(), service->m_State,
                                  Lifecycle::stopped(service->m_State, false)));
    EXPECT_EQ(service->m_State, ServiceIdle);

    // Lets the loop deliver what the three calls queued; the next check then shows that the order
    // of the calls was kept.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return recorder.seen.size() == 3; }));
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"P", "A", "I0"}));
}

}  // namespace

#include "ovra/events/eventloop.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ovra/events/signal.h"
#include "ovra/events/timer.h"
#include "tests/ovra/events/recording_target.h"
#include "tests/support/events_environment.h"
#include "tests/support/log_capture.h"

using Ovra::Events::CallQueued;
using Ovra::Events::Connect;
using Ovra::Events::Eventloop;
using Ovra::Events::EventloopBase;
using Ovra::Events::Signal0;
using Ovra::Events::Signal1;
using Ovra::Events::Timer;
using Ovra::Events::_globalEventloop;
using Ovra::Test::EventsEnvironment;
using Ovra::Test::LogCapture;
using TestSupport::spinUntil;

namespace {

using EventsTest::Target;
using EventsTest::calls;

class Loop : public ::testing::Test {
protected:
    void SetUp() override { calls.clear(); }
    Eventloop& loop() { return *_globalEventloop; }
    EventsEnvironment events;
};

TEST_F(Loop, ArmsOnlyWhileThereIsWork) {
    EXPECT_FALSE(loop().isArmed());
    Signal0 signal;
    Target a("a");
    Connect(signal, &a, &Target::onEvent);
    signal(CallQueued);
    EXPECT_TRUE(loop().isArmed());
    EXPECT_EQ(loop().armedInterval(), 0);
    EXPECT_EQ(loop().arming(), Eventloop::ArmedForEvents);
    EXPECT_TRUE(calls.empty());
    ASSERT_TRUE(spinUntil([] { return !calls.empty(); }));
    EXPECT_FALSE(loop().isArmed());
    EXPECT_EQ(loop().arming(), Eventloop::NotArmed);
}

TEST_F(Loop, CallQueuedByACallRunsInTheSamePass) {
    Signal0 first, second;
    Target a("a"), b("b");
    Connect(first, &a, &Target::onEvent);
    Connect(second, &b, &Target::onEvent);
    a.hook = [&] { second(CallQueued); };
    first(CallQueued);
    loop().activate();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(loop().pendingEvents(), 0u);
}

// Library calls that keep queueing calls leave Qt its turn: a Qt timer fires
// while they still go on.
TEST_F(Loop, AStreamOfCallsLetsQtTimersFire) {
    Signal0 next;
    Target chain("chain");
    Connect(next, &chain, &Target::onEvent);
    bool qtTimerFired = false;
    bool chainRunningAtThatTime = false;
    long long chained = 0;
    QElapsedTimer clock;
    clock.start();
    // The chain ends when the Qt timer has fired, or gives up after a while.
    chain.hook = [&] {
        calls.clear();
        ++chained;
        if (!qtTimerFired && clock.elapsed() < 3000) next(CallQueued);
    };
    QTimer::singleShot(20, [&] {
        qtTimerFired = true;
        chainRunningAtThatTime = loop().pendingEvents() > 0;
    });
    next(CallQueued);
    ASSERT_TRUE(spinUntil([&] { return qtTimerFired && loop().pendingEvents() == 0; }, 5000));
    EXPECT_TRUE(chainRunningAtThatTime) << chained << " calls";
}

// A queued call and a timer due at the same moment.
struct CallAndTimeout {
    CallAndTimeout() {
        Connect(timer.TimeoutSignal(), &onTimeout, &Target::onEvent);
        Connect(signal, &onCall, &Target::onEvent);
        timer.Start();
        signal(CallQueued);
    }
    Timer timer;
    Signal0 signal;
    Target onTimeout{"timeout"}, onCall{"call"};
};

TEST_F(Loop, TimeoutRunsOnePassAfterACallDueWithIt) {
    {
        CallAndTimeout due;
        loop().activate();
        EXPECT_EQ(calls, std::vector<std::string>{"call"});
        EXPECT_EQ(loop().pendingEvents(), 1u);
        EXPECT_TRUE(loop().isArmed());
        EXPECT_EQ(loop().armedInterval(), 0);
        loop().activate();
        EXPECT_EQ(calls, (std::vector<std::string>{"call", "timeout"}));
    }
    // The same on the running Qt loop.
    calls.clear();
    CallAndTimeout due;
    ASSERT_TRUE(spinUntil([] { return calls.size() == 2; }));
    EXPECT_EQ(calls, (std::vector<std::string>{"call", "timeout"}));
    EXPECT_FALSE(loop().isArmed());
}

// A removal whose deletion releases an object that is itself the target of
// later queued calls: those go too, and the walk must not follow them.
TEST_F(Loop, RemovalSurvivesDeletionsThatRemoveMoreCalls) {
    for (bool bySource : {true, false}) {
        calls.clear();
        Signal0 other, holderSignal;
        Signal1<std::shared_ptr<Target>> source;
        Target keep("keep"), sink("sink");
        auto holder = std::make_shared<Target>("holder");
        Connect(other, &keep, &Target::onEvent);
        Connect(source, &sink, &Target::onHolder);
        Connect(holderSignal, holder.get(), &Target::onEvent);

        other(CallQueued);
        source(holder, CallQueued);
        holderSignal(CallQueued);
        holderSignal(CallQueued);
        source(std::shared_ptr<Target>(), CallQueued);
        holder.reset();
        ASSERT_EQ(loop().pendingEvents(), 5u);

        if (bySource)
            loop().removeEventsBySource(&source);
        else
            loop().removeEventsByTarget(&sink);
        EXPECT_EQ(loop().pendingEvents(), 1u) << bySource;
        loop().activate();
        EXPECT_EQ(calls, std::vector<std::string>{"keep"}) << bySource;
    }
}

TEST_F(Loop, RemovalMatchingTheFirstCallOnly) {
    Signal0 a, b;
    Target t("t");
    Connect(a, &t, &Target::onEvent);
    Connect(b, &t, &Target::onEvent);
    a(CallQueued);
    b(CallQueued);
    loop().removeEventsBySource(&a);
    EXPECT_EQ(loop().pendingEvents(), 1u);
    loop().removeEventsBySource(&b);
    EXPECT_EQ(loop().pendingEvents(), 0u);
    LogCapture capture;
    loop().removeEventsByTarget(&t);
    EXPECT_TRUE(capture.contains(" by target."));
    EXPECT_TRUE(capture.contains("m_PendingEvents is NULL"));
}

// Among many queued calls of other signals and targets, a signal's end and
// a target's end drop exactly their own calls; the rest keep their order.
TEST_F(Loop, DroppingOneSourcesOrTargetsCallsLeavesTheOthersInOrder) {
    Target a("a"), b("b");
    auto gone = std::make_unique<Target>("gone");
    std::vector<std::unique_ptr<Signal1<int>>> sources;
    for (int i = 0; i < 50; ++i) {
        sources.push_back(std::make_unique<Signal1<int>>());
        Connect(*sources.back(), &a, &Target::onValue);
        Connect(*sources.back(), gone.get(), &Target::onValue);
        if (i % 2) Connect(*sources.back(), &b, &Target::onValue);
    }
    for (int round = 0; round < 20; ++round)
        for (int i = 0; i < 50; ++i) (*sources[i])(round * 100 + i, CallQueued);
    // Every third signal ends, then the target "gone".
    for (int i = 0; i < 50; i += 3) sources[i].reset();
    gone.reset();
    std::vector<std::string> expected;
    for (int round = 0; round < 20; ++round)
        for (int i = 0; i < 50; ++i) {
            if (i % 3 == 0) continue;
            expected.push_back("a:" + std::to_string(round * 100 + i));
            if (i % 2) expected.push_back("b:" + std::to_string(round * 100 + i));
        }
    EXPECT_EQ(loop().pendingEvents(), expected.size());
    while (loop().ExecuteNextEvent()) {
    }
    EXPECT_EQ(calls, expected);
}

TEST_F(Loop, NullArgumentsAreReportedAndRefused) {
    LogCapture capture;
    loop().addEvent(nullptr);
    loop().removeEventsBySource(nullptr);
    loop().removeEventsByTarget(nullptr);
    EXPECT_FALSE(loop().addTimer(nullptr));
    EXPECT_FALSE(loop().removeTimer(nullptr));
    EXPECT_EQ(loop().pendingEvents(), 0u);
    for (const char* text :
         {"Assertion 'p' failed: \"Cannot add NULL pointer event\"", "EventPackage is NULL",
          "Assertion 'ptr' failed: \"Cannot remove NULL pointer event\"",
          "Cannot remove NULL pointer", "Assertion 't' failed: \"Cannot add NULL timer!\"",
          "Assertion 't' failed: \"Cannot remove NULL timer!\""})
        EXPECT_TRUE(capture.contains(text)) << text;
    EXPECT_FALSE(capture.contains("Invalid internal state!"));
}

TEST_F(Loop, ClearAllDropsAndCounts) {
    Signal0 signal;
    Target a("a");
    Connect(signal, &a, &Target::onEvent);
    signal(CallQueued);
    signal(CallQueued);
    LogCapture capture;
    loop().OutputPendingEvents();
    EXPECT_EQ(capture.count("Pending event: "), 2u);
    loop().ClearAll();
    EXPECT_TRUE(capture.contains("Eventloop closing with 2 events in the queue"));
    EXPECT_TRUE(capture.contains("Cleared 2 events"));
    loop().activate();
    EXPECT_TRUE(calls.empty());
}

TEST_F(Loop, TimerHeadChangesRearmTheQtTimer) {
    Timer later, sooner;
    later.SetTimeout(4000);
    sooner.SetTimeout(1000);
    ASSERT_TRUE(later.Start());
    EXPECT_EQ(loop().arming(), Eventloop::ArmedForTimer);
    EXPECT_GT(loop().armedInterval(), 3900);
    ASSERT_TRUE(sooner.Start());
    EXPECT_EQ(loop().firstTimer(), &sooner);
    EXPECT_LE(loop().armedInterval(), 1000);
    EXPECT_GT(loop().armedInterval(), 900);
    ASSERT_TRUE(sooner.Stop(false));
    EXPECT_EQ(loop().firstTimer(), &later);
    EXPECT_GT(loop().armedInterval(), 3900);
    ASSERT_TRUE(later.Stop(false));
    EXPECT_FALSE(loop().isArmed());
    EXPECT_EQ(loop().arming(), Eventloop::NotArmed);
}

TEST_F(Loop, DeadlinesKeepTheirOrderWhereverTheyGoIn) {
    // Minutes apart, so the clock moving during the test changes nothing.
    const unsigned int minutes[] = {5, 9, 7, 1, 10, 3, 11};
    Timer timers[7];
    for (size_t i = 0; i < 7; ++i) {
        timers[i].SetTimeout(minutes[i] * 60000);
        ASSERT_TRUE(timers[i].Start());
    }
    const Timer* expected[] = {&timers[3], &timers[5], &timers[0], &timers[2],
                               &timers[1], &timers[4], &timers[6]};
    const Timer* t = loop().firstTimer();
    for (const Timer* e : expected) {
        ASSERT_EQ(t, e);
        t = t->nextInLoop();
    }
    EXPECT_EQ(t, nullptr);

    // The tail and the head leave, and the list is whole behind them.
    ASSERT_TRUE(timers[6].Stop(false));
    ASSERT_TRUE(timers[3].Stop(false));
    Timer last;
    last.SetTimeout(20 * 60000);
    ASSERT_TRUE(last.Start());
    EXPECT_EQ(loop().firstTimer(), &timers[5]);
    EXPECT_EQ(timers[4].nextInLoop(), &last);

    // Another loop does not hold these timers.
    EventloopBase other;
    EXPECT_FALSE(other.removeTimer(&timers[0]));
    EXPECT_TRUE(timers[0].IsRunning());
    EXPECT_TRUE(timers[0].Stop(false));
    EXPECT_FALSE(timers[0].Stop(false));
}

TEST_F(Loop, ManyDeadlinesInAnyOrderListSorted) {
    // Seconds apart, in a scrambled order, some equal.
    constexpr int kTimers = 200;
    std::vector<Timer> timers(kTimers);
    for (int i = 0; i < kTimers; ++i) {
        timers[i].SetTimeout(static_cast<unsigned int>(60000 + ((i * 37) % 101) * 1000));
        ASSERT_TRUE(timers[i].Start());
    }
    // Every other one stops again.
    for (int i = 0; i < kTimers; i += 2) ASSERT_TRUE(timers[i].Stop(false));
    int listed = 0;
    long long previous = -1;
    for (const Timer* t = loop().firstTimer(); t; t = t->nextInLoop()) {
        EXPECT_GE(t->GetTimeout(), previous);
        previous = t->GetTimeout();
        ++listed;
    }
    EXPECT_EQ(listed, kTimers / 2);
}

TEST(TimerList, EqualKeysGoBehindTheHeadInFrontOfTheirEquals) {
    // Timers that are not running all sort as due in an hour.
    Timer a, b, c;
    EventloopBase list;
    ASSERT_TRUE(list.addTimer(&a));
    ASSERT_TRUE(list.addTimer(&b));
    ASSERT_TRUE(list.addTimer(&c));
    ASSERT_EQ(list.firstTimer(), &a);
    EXPECT_EQ(a.nextInLoop(), &c);
    EXPECT_EQ(c.nextInLoop(), &b);
    EXPECT_EQ(b.nextInLoop(), nullptr);
    EXPECT_TRUE(list.removeTimer(&c));
    EXPECT_FALSE(list.removeTimer(&c));
    EXPECT_EQ(a.nextInLoop(), &b);
}

TEST(Lifecycle, InitializeAndShutdownRepeat) {
    TestSupport::CoreApplication app;
    for (int round = 0; round < 3; ++round) {
        calls.clear();
        ASSERT_TRUE(Ovra::Events::Initialize());
        ASSERT_NE(_globalEventloop, nullptr);
        Timer timer;
        Signal0 signal;
        Target a("call"), b("timeout");
        Connect(signal, &a, &Target::onEvent);
        Connect(timer.TimeoutSignal(), &b, &Target::onEvent);
        timer.SetTimeout(1);
        ASSERT_TRUE(timer.Start());
        signal(CallQueued);
        ASSERT_TRUE(spinUntil([] { return calls.size() == 2; })) << round;
        EXPECT_TRUE(Ovra::Events::Run());
        EXPECT_TRUE(Ovra::Events::Shutdown());
        EXPECT_EQ(_globalEventloop, nullptr);
    }
    EXPECT_TRUE(Ovra::Events::Shutdown());
}

TEST(Lifecycle, ShutdownDropsCallsAndStopsTimers) {
    TestSupport::CoreApplication app;
    calls.clear();
    Ovra::Events::Initialize();
    Timer timer;
    timer.SetTimeout(10);
    Signal0 signal;
    Target a("a");
    Connect(signal, &a, &Target::onEvent);
    Connect(timer.TimeoutSignal(), &a, &Target::onEvent);
    ASSERT_TRUE(timer.Start());
    signal(CallQueued);
    Ovra::Events::Shutdown();
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_FALSE(timer.Stop(true));

    // The timer serves the next loop as if new.
    Ovra::Events::Initialize();
    ASSERT_TRUE(timer.Start());
    ASSERT_TRUE(spinUntil([] { return !calls.empty(); }));
    EXPECT_EQ(calls, std::vector<std::string>{"a"});
    Ovra::Events::Shutdown();
}

TEST(Lifecycle, StopHaltsTheQtTimer) {
    EventsEnvironment events;
    Signal0 signal;
    Target a("a");
    Connect(signal, &a, &Target::onEvent);
    signal(CallQueued);
    Ovra::Events::Stop(true);
    EXPECT_FALSE(_globalEventloop->isArmed());
}

}  // namespace

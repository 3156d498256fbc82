#include "ovra/events/timer.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "ovra/events/eventloop.h"
#include "tests/support/events_environment.h"
#include "tests/support/log_capture.h"

using Ovra::Events::Connect;
using Ovra::Events::Timer;
using Ovra::Events::TimeStamp;
using Ovra::Events::_globalEventloop;
using Ovra::Test::EventsEnvironment;
using Ovra::Test::LogCapture;
using TestSupport::spinUntil;

namespace {

struct Counter : Ovra::Events::Object {
    void onTimeout() { ++count; }
    int count = 0;
};

class Timers : public ::testing::Test {
protected:
    Timers() { Connect(timer.TimeoutSignal(), &counter, &Counter::onTimeout); }
    Ovra::Events::Eventloop& loop() { return *_globalEventloop; }

    EventsEnvironment events;
    Counter counter;
    Timer timer;
};

TEST_F(Timers, StartsOnceAndKeepsItsTimeoutWhileRunning) {
    EXPECT_EQ(std::string(timer.Name().Ptr()), "Default");
    EXPECT_FALSE(timer.IsContinuous());
    EXPECT_TRUE(timer.SetTimeout(5000));
    ASSERT_TRUE(timer.Start());
    const TimeStamp due = timer.DueTime();
    EXPECT_FALSE(timer.Start());
    EXPECT_EQ(timer.DueTime(), due);
    EXPECT_FALSE(timer.SetTimeout(10));
    EXPECT_EQ(timer.GetTimeout(), 5000u);
    EXPECT_TRUE(timer.Stop(false));
    EXPECT_FALSE(timer.Stop(false));
    EXPECT_TRUE(timer.SetTimeout(10));
}

TEST_F(Timers, OneShotFiresOnceThenIdles) {
    timer.SetTimeout(5);
    ASSERT_TRUE(timer.Start());
    ASSERT_TRUE(spinUntil([this] { return counter.count == 1; }));
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(loop().firstTimer(), nullptr);
    EXPECT_FALSE(loop().isArmed());
}

TEST_F(Timers, ContinuousFiresAgain) {
    timer.SetTimeout(2);
    EXPECT_TRUE(timer.SetContinuous(true));
    ASSERT_TRUE(timer.Start());
    ASSERT_TRUE(spinUntil([this] { return counter.count >= 3; }));
    EXPECT_TRUE(timer.IsRunning());
}

TEST_F(Timers, LateContinuousTimerRearmsFromNow) {
    timer.SetTimeout(50);
    timer.SetContinuous(true);
    ASSERT_TRUE(timer.Start());
    const TimeStamp firstDue = timer.DueTime();
    // Hold the loop back so the expiry comes 30 ms late.
    Ovra::Events::Stop(true);
    ASSERT_TRUE(spinUntil([&] { return firstDue.AgeInMilliseconds() >= 30; }));
    const TimeStamp expiry;
    loop().activate();
    EXPECT_TRUE(timer.IsRunning());
    // Counted from the late expiry, not from the missed due time.
    EXPECT_GE(expiry.DifferenceInMilliseconds(timer.DueTime()), 50u);
    EXPECT_GE(firstDue.DifferenceInMilliseconds(timer.DueTime()), 80u);
    EXPECT_EQ(loop().pendingEvents(), 1u);
}

TEST_F(Timers, StopWithClearingDropsAQueuedTimeout) {
    for (bool clearing : {false, true}) {
        counter.count = 0;
        ASSERT_TRUE(timer.Start());
        loop().activate();  // the expiry queues the timeout call
        ASSERT_EQ(loop().pendingEvents(), 1u);
        EXPECT_FALSE(timer.Stop(clearing));  // no longer running either way
        EXPECT_EQ(loop().pendingEvents(), clearing ? 0u : 1u);
        loop().activate();
        EXPECT_EQ(counter.count, clearing ? 0 : 1) << clearing;
    }
}

TEST_F(Timers, DestroyingATimerDropsItsQueuedTimeout) {
    auto doomed = std::make_unique<Timer>();
    Connect(doomed->TimeoutSignal(), &counter, &Counter::onTimeout);
    doomed->SetContinuous(true);
    ASSERT_TRUE(doomed->Start());
    loop().activate();
    ASSERT_EQ(loop().pendingEvents(), 1u);
    doomed.reset();
    EXPECT_EQ(loop().pendingEvents(), 0u);
    EXPECT_EQ(loop().firstTimer(), nullptr);
    loop().activate();
    EXPECT_EQ(counter.count, 0);
}

TEST_F(Timers, ZeroTimeoutContinuousTimersFireOncePerPass) {
    Timer other;
    Connect(other.TimeoutSignal(), &counter, &Counter::onTimeout);
    for (Timer* t : {&timer, &other}) {
        t->SetContinuous(true);
        ASSERT_TRUE(t->Start());
    }
    loop().activate();
    EXPECT_EQ(loop().pendingEvents(), 2u);
    loop().activate();
    EXPECT_EQ(counter.count, 2);
}

TEST_F(Timers, DueTimeIsOnTheMonotonicClock) {
    // A jump of the wall clock must neither fire nor stall timers.
    timer.SetTimeout(60000);
    ASSERT_TRUE(timer.Start());
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long dueInSeconds = timer.DueTime().seconds() - now.tv_sec;
    EXPECT_GE(dueInSeconds, 59);
    EXPECT_LE(dueInSeconds, 60);
}

TEST_F(Timers, LogLinesNameTheTimer) {
    LogCapture capture;
    timer.SetName("Timer G");
    timer.Start();
    timer.Stop(true);
    for (const char* text : {"Starting timer Timer G", "Timer added", "Stopping timer Timer G clearing: ",
                             "Stopped"})
        EXPECT_TRUE(capture.contains(text)) << text;
}

TEST(TimerWithoutLoop, StartFailsAndSaysSo) {
    LogCapture capture;
    Timer timer;
    EXPECT_FALSE(timer.Start());
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_TRUE(capture.contains("Could not add timer event"));
    EXPECT_FALSE(timer.Stop(true));
}

}  // namespace

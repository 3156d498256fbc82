#include "ovra/events/signal.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ovra/core/refcount.h"
#include "ovra/events/eventloop.h"
#include "tests/ovra/events/recording_target.h"
#include "tests/support/events_environment.h"
#include "tests/support/log_capture.h"

using Ovra::Events::CallDirect;
using Ovra::Events::CallQueued;
using Ovra::Events::CallQueuedFirst;
using Ovra::Events::Connect;
using Ovra::Events::Disconnect;
using Ovra::Events::Signal0;
using Ovra::Events::Signal1;
using Ovra::Events::Signal2;
using Ovra::Events::_globalEventloop;
using Ovra::Test::EventsEnvironment;
using Ovra::Test::LogCapture;
using TestSupport::spinUntil;

namespace {

using EventsTest::Target;
using EventsTest::calls;

void plainFunction(int value) { calls.push_back("plain:" + std::to_string(value)); }

bool drained() { return _globalEventloop->pendingEvents() == 0; }

class Signals : public ::testing::Test {
protected:
    void SetUp() override { calls.clear(); }
    EventsEnvironment events;
};

TEST_F(Signals, ConnectingTheSameSlotTwiceLeavesOneConnection) {
    Signal0 signal;
    Target a("a");
    EXPECT_TRUE(Connect(signal, &a, &Target::onEvent));
    EXPECT_TRUE(Connect(signal, &a, &Target::onEvent));
    signal(CallDirect);
    EXPECT_EQ(calls, std::vector<std::string>{"a"});
}

TEST_F(Signals, SlotsRunInConnectionOrderForEveryStyle) {
    // Any style but 1 and 2 is direct.
    for (Ovra::Events::call_style_t style : {0u, 1u, 2u, 7u}) {
        calls.clear();
        Signal1<int> signal;
        Target a("a"), b("b");
        Connect(signal, &a, &Target::onValue);
        Connect(signal, &b, &Target::onValue);
        signal(5, style);
        const bool queued = style == 1 || style == 2;
        EXPECT_EQ(calls.empty(), queued) << style;
        ASSERT_TRUE(spinUntil(drained));
        EXPECT_EQ(calls, (std::vector<std::string>{"a:5", "b:5"})) << style;
    }
}

TEST_F(Signals, PriorityCallsRunFirstInTheirOwnOrder) {
    Signal1<int> signal;
    Target a("a");
    Connect(signal, &a, &Target::onValue);
    signal(1, CallQueued);
    signal(2, CallQueued);
    signal(3, CallQueuedFirst);
    signal(4, CallQueuedFirst);
    EXPECT_EQ(_globalEventloop->pendingEvents(), 4u);
    ASSERT_TRUE(spinUntil([] { return calls.size() == 4; }));
    EXPECT_EQ(calls, (std::vector<std::string>{"a:3", "a:4", "a:1", "a:2"}));
}

TEST_F(Signals, QueuedCallsCarryCopiesOfTheirArguments) {
    Signal2<int, std::string> pair;
    Signal1<const std::string&> text;
    Target a("a");
    Connect(pair, &a, &Target::onPair);
    Connect(text, &a, &Target::onText);
    std::string value = "x";
    pair(1, value, CallQueued);
    text(value, CallQueued);
    value = "changed";
    ASSERT_TRUE(spinUntil(drained));
    EXPECT_EQ(calls, (std::vector<std::string>{"a:1x", "a:x"}));
}

// Sets a flag when the last reference goes.
struct Shared : Ovra::Core::RefCountable {
    explicit Shared(bool* gone) : gone(gone) {}
    ~Shared() override { *gone = true; }
    bool* gone;
};
using SharedPtr = Ovra::Core::Refcounting::SmartPtr<Shared>;

struct SharedReceiver : Ovra::Events::Object {
    void onShared(SharedPtr shared) { seen = shared.Raw() != nullptr; }
    bool seen = false;
};

TEST_F(Signals, QueuedCallHoldsSmartPointersUntilItRunsOrIsDropped) {
    for (bool run : {true, false}) {
        bool gone = false;
        auto signal = std::make_unique<Signal1<SharedPtr>>();
        SharedReceiver receiver;
        Connect(*signal, &receiver, &SharedReceiver::onShared);
        (*signal)(SharedPtr(new Shared(&gone)), CallQueued);
        EXPECT_FALSE(gone) << run;
        if (run) {
            ASSERT_TRUE(spinUntil(drained));
            EXPECT_TRUE(receiver.seen);
        } else {
            signal.reset();
            EXPECT_FALSE(receiver.seen);
        }
        EXPECT_TRUE(gone) << run;
    }
}

TEST_F(Signals, NonConstReferenceReachesDirectSlotOnly) {
    Signal1<bool&> signal;
    Target a("a");
    Connect(signal, &a, &Target::onFlag);
    bool flag = false;
    signal(flag, CallDirect);
    EXPECT_TRUE(flag);
    // A queued call gets its own copy, never a reference to the emitter's
    // variable, which may be gone by then.
    bool other = false;
    signal(other, CallQueued);
    ASSERT_TRUE(spinUntil(drained));
    EXPECT_FALSE(other);
}

TEST_F(Signals, QueuedCallIsDroppedWhenTargetOrSignalDiesFirst) {
    {
        Signal0 signal;
        auto doomed = std::make_unique<Target>("doomed");
        Target survivor("survivor");
        Connect(signal, doomed.get(), &Target::onEvent);
        Connect(signal, &survivor, &Target::onEvent);
        signal(CallQueued);
        doomed.reset();
        EXPECT_EQ(_globalEventloop->pendingEvents(), 1u);
        ASSERT_TRUE(spinUntil(drained));
        EXPECT_EQ(calls, std::vector<std::string>{"survivor"});
    }
    calls.clear();
    Target a("a");
    auto signal = std::make_unique<Signal0>();
    Connect(*signal, &a, &Target::onEvent);
    (*signal)(CallQueued);
    (*signal)(CallQueuedFirst);
    signal.reset();
    EXPECT_EQ(_globalEventloop->pendingEvents(), 0u);
    TestSupport::spinFor(20);
    EXPECT_TRUE(calls.empty());
}

TEST_F(Signals, DestroyingEitherEndDisconnects) {
    Target a("a");
    {
        Signal0 signal;
        auto b = std::make_unique<Target>("b");
        Connect(signal, &a, &Target::onEvent);
        Connect(signal, b.get(), &Target::onEvent);
        b.reset();
        signal(CallDirect);
        EXPECT_EQ(calls, std::vector<std::string>{"a"});
    }
    // The dead signal is gone from a's records: destroying a must not
    // reach it (AddressSanitizer watches).
    auto c = std::make_unique<Target>("c");
    {
        Signal0 signal;
        Connect(signal, c.get(), &Target::onEvent);
    }
    c.reset();
}

TEST_F(Signals, DisconnectRemovesOnlyAnExistingConnection) {
    Signal1<int> signal;
    Target a("a"), b("b");
    Connect(signal, &a, &Target::onValue);
    EXPECT_FALSE(Disconnect(signal, &b, &Target::onValue));
    EXPECT_FALSE(Disconnect(signal, &a, &Target::onOther));
    EXPECT_TRUE(Disconnect(signal, &a, &Target::onValue));
    EXPECT_FALSE(Disconnect(signal, &a, &Target::onValue));
    signal(1, CallDirect);
    EXPECT_TRUE(calls.empty());
}

// A hub's signal reaches many targets, and a hub is the target of many
// signals: either way a pair connects once, disconnects by itself, and the
// chain keeps its order when its last connection goes.
TEST_F(Signals, HubsOnEitherSideConnectEachPairOnceAndDisconnectIt) {
    Signal1<int> hubSignal;
    std::vector<std::unique_ptr<Target>> targets;
    for (int i = 0; i < 8; ++i) {
        targets.push_back(std::make_unique<Target>("t" + std::to_string(i)));
        Connect(hubSignal, targets.back().get(), &Target::onValue);
    }
    EXPECT_TRUE(Connect(hubSignal, targets[5].get(), &Target::onValue));
    EXPECT_TRUE(Connect(hubSignal, targets[5].get(), &Target::onOther));
    EXPECT_TRUE(Disconnect(hubSignal, targets[5].get(), &Target::onOther));
    EXPECT_TRUE(Disconnect(hubSignal, targets[7].get(), &Target::onValue));
    EXPECT_FALSE(Disconnect(hubSignal, targets[7].get(), &Target::onValue));
    Connect(hubSignal, targets[7].get(), &Target::onValue);
    targets[2].reset();
    hubSignal(1, CallDirect);
    EXPECT_EQ(calls, (std::vector<std::string>{"t0:1", "t1:1", "t3:1", "t4:1", "t5:1", "t6:1", "t7:1"}));

    calls.clear();
    Target hub("hub");
    std::vector<std::unique_ptr<Signal1<int>>> hubSignals;
    for (int i = 0; i < 8; ++i) {
        hubSignals.push_back(std::make_unique<Signal1<int>>());
        Connect(*hubSignals.back(), &hub, &Target::onValue);
    }
    Target other("other");
    Connect(*hubSignals[3], &other, &Target::onValue);
    EXPECT_TRUE(Connect(*hubSignals[3], &hub, &Target::onValue));
    (*hubSignals[3])(3, CallDirect);
    EXPECT_EQ(calls, (std::vector<std::string>{"hub:3", "other:3"}));
    EXPECT_TRUE(Disconnect(*hubSignals[3], &hub, &Target::onValue));
    EXPECT_FALSE(Disconnect(*hubSignals[3], &hub, &Target::onValue));
    hubSignals[4].reset();
    calls.clear();
    for (const auto& signal : hubSignals)
        if (signal) (*signal)(0, CallDirect);
    EXPECT_EQ(calls, (std::vector<std::string>{"hub:0", "hub:0", "hub:0", "other:0", "hub:0", "hub:0",
                                                "hub:0"}));
}

TEST_F(Signals, PlainFunctionsConnectAndDisconnect) {
    Signal1<int> signal;
    EXPECT_TRUE(Connect(signal, &plainFunction));
    EXPECT_TRUE(Connect(signal, &plainFunction));
    signal(3, CallDirect);
    signal(4, CallQueued);
    ASSERT_TRUE(spinUntil(drained));
    EXPECT_EQ(calls, (std::vector<std::string>{"plain:3", "plain:4"}));
    EXPECT_TRUE(Disconnect(signal, &plainFunction));
    EXPECT_FALSE(signal.hasRegistrations());
}

TEST_F(Signals, NullTargetIsReportedAndNotConnected) {
    LogCapture capture;
    Signal0 signal;
    Target* none = nullptr;
    EXPECT_FALSE(Connect(signal, none, &Target::onEvent));
    EXPECT_FALSE(signal.hasRegistrations());
    EXPECT_TRUE(capture.contains("Assertion 't' failed: \"Illegal signal/slot\""));
}

// Slots that change the emission running them.

TEST_F(Signals, SlotDisconnectingItselfDoesNotDisturbTheEmission) {
    Signal0 signal;
    Target a("a"), b("b");
    a.hook = [&] { Disconnect(signal, &a, &Target::onEvent); };
    Connect(signal, &a, &Target::onEvent);
    Connect(signal, &b, &Target::onEvent);
    signal(CallDirect);
    signal(CallDirect);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "b"}));
}

TEST_F(Signals, SlotConnectedDuringEmissionIsReached) {
    Signal0 signal;
    Target a("a"), b("b");
    a.hook = [&] { Connect(signal, &b, &Target::onEvent); };
    Connect(signal, &a, &Target::onEvent);
    signal(CallDirect);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
}

TEST_F(Signals, SlotRemovingALaterSlotSkipsIt) {
    // By disconnecting it, and by destroying its target.
    for (bool destroy : {false, true}) {
        calls.clear();
        Signal0 signal;
        Target a("a"), c("c");
        auto b = std::make_unique<Target>("b");
        a.hook = [&] {
            if (destroy)
                b.reset();
            else
                Disconnect(signal, b.get(), &Target::onEvent);
        };
        Connect(signal, &a, &Target::onEvent);
        Connect(signal, b.get(), &Target::onEvent);
        Connect(signal, &c, &Target::onEvent);
        signal(CallDirect);
        EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"})) << destroy;
    }
}

TEST_F(Signals, SlotDestroyingItsOwnTargetEndsCleanly) {
    Signal0 signal;
    auto a = std::make_unique<Target>("a");
    Target b("b");
    a->hook = [&] { a.reset(); };
    Connect(signal, a.get(), &Target::onEvent);
    Connect(signal, &b, &Target::onEvent);
    signal(CallDirect);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
}

TEST_F(Signals, SlotDestroyingTheSignalEndsTheEmission) {
    auto signal = std::make_unique<Signal0>();
    Target a("a"), b("b");
    a.hook = [&] { signal.reset(); };
    Connect(*signal, &a, &Target::onEvent);
    Connect(*signal, &b, &Target::onEvent);
    (*signal)(CallDirect);
    EXPECT_EQ(calls, std::vector<std::string>{"a"});
}

TEST_F(Signals, NestedEmissionOfTheSameSignal) {
    Signal0 signal;
    Target a("a"), b("b");
    int depth = 0;
    a.hook = [&] {
        if (depth++ == 0) signal(CallDirect);
    };
    Connect(signal, &a, &Target::onEvent);
    Connect(signal, &b, &Target::onEvent);
    signal(CallDirect);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "a", "b", "b"}));
}

TEST(SignalsWithoutLoop, QueuedEmissionIsDroppedAndReported) {
    calls.clear();
    LogCapture capture;
    Signal0 signal;
    Target a("a");
    Connect(signal, &a, &Target::onEvent);
    signal(CallQueued);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(capture.contains("Assertion 'this' failed: \"Eventloop already destroyed!\""));
}

}  // namespace

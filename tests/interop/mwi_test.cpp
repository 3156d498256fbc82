// Message waiting against sipp: a notifier that the service subscribes to,
// and a voice-mail server that sends NOTIFYs without any subscription.
#include <string>
#include <vector>

#include "ovra/sip/stack.h"
#include "ovra/sip/uriparser.h"
#include "tests/interop/driver/driver.h"
#include "tests/interop/driver/service_roles.h"
#include "tests/interop/support/interop_test.h"
#include "tests/interop/support/peers.h"
#include "tests/support/event_loop_runner.h"

namespace {

using Interop::Description;
using Interop::Driver;
using Interop::MwiRole;
using Ovra::Sip::Service::MwiPtr;
using TestSupport::spinFor;

class MwiTest : public Interop::InteropTest {
protected:
    void startDriver() {
        Description d;
        d.password = "pw-" + std::to_string(ports.first()) + "-mwi";
        addSecret(d.password);
        d.serverPort = ports.port(10);
        d.firstPort = ports.first();
        ASSERT_TRUE(driver.start(d));
    }
    Interop::SippRun sipp(const char* scenario) {
        Interop::SippRun run;
        run.scenario = scenario;
        run.remote = "127.0.0.1:" + std::to_string(driver.sipPort());
        run.port = ports.port(10);
        run.mediaPort = ports.port(11);
        run.controlPort = ports.port(14);
        return run;
    }
    void expectPassed(Interop::SippSession& session) {
        const Interop::SippResult result = session.finish();
        EXPECT_TRUE(result.passed) << result.output;
    }

    Driver driver;
};

// Subscription mode.

TEST_F(MwiTest, SubscribesNotifiesAndUnsubscribes) {
    startDriver();
    MwiRole mwi(driver);
    ASSERT_TRUE(mwi.initialize(MwiPtr::Active));
    EXPECT_EQ(MwiPtr::Idle, mwi.service->m_State);
    Interop::SippRun run = sipp("mwi_notifier.xml");
    run.fields = {{"TARGET", "sip:alice@example\\.test"}};
    Interop::SippSession session;
    ASSERT_TRUE(session.start(run));
    spinFor(300);

    ASSERT_TRUE(mwi.service->Start());
    EXPECT_EQ(MwiPtr::Pending, mwi.service->m_State);
    ASSERT_TRUE(mwi.waitForSignals(3)) << testing::PrintToString(mwi.seen());
    EXPECT_EQ((std::vector<std::string>{"pending", "active", "summary 0:2,8,0,2 waiting"}),
              mwi.seen());
    EXPECT_EQ(MwiPtr::Active, mwi.service->m_State);
    EXPECT_TRUE(log.contains("notf_state_t: 2"));

    EXPECT_FALSE(mwi.service->Start());  // active: nothing is sent
    EXPECT_TRUE(mwi.service->Stop());
    EXPECT_EQ(MwiPtr::Pending, mwi.service->m_State);
    ASSERT_TRUE(mwi.waitForSignals(5)) << testing::PrintToString(mwi.seen());
    EXPECT_EQ("pending", mwi.seen()[3]);
    EXPECT_EQ("inactive true", mwi.seen()[4]);
    EXPECT_EQ(MwiPtr::Idle, mwi.service->m_State);
    expectPassed(session);
    EXPECT_FALSE(mwi.service->Stop());
    spinFor(100);
    EXPECT_EQ(5u, mwi.seen().size());
    driver.stop();
}

TEST_F(MwiTest, SubscribesToTheAssociatedTelUri) {
    startDriver();
    driver.stack()->getIdentity().setAssocTelUri(Ovra::Sip::parseUri(Ovra::Bytes("tel:+15550100")));
    MwiRole mwi(driver);
    ASSERT_TRUE(mwi.initialize(MwiPtr::Active));
    Interop::SippRun run = sipp("mwi_notifier.xml");
    run.fields = {{"TARGET", "tel:\\+15550100"}};
    Interop::SippSession session;
    ASSERT_TRUE(session.start(run));
    spinFor(300);
    ASSERT_TRUE(mwi.service->Start());
    ASSERT_TRUE(mwi.waitForSignals(3)) << testing::PrintToString(mwi.seen());
    EXPECT_TRUE(mwi.service->Stop());
    ASSERT_TRUE(mwi.waitForSignals(5)) << testing::PrintToString(mwi.seen());
    expectPassed(session);
    driver.stop();
}

TEST_F(MwiTest, RefusedSubscriptionEndsAsPending) {
    startDriver();
    MwiRole mwi(driver);
    ASSERT_TRUE(mwi.initialize(MwiPtr::Active));
    Interop::SippRun run = sipp("subscribe_refused.xml");
    run.fields = {{"EVENT", "message-summary"}};
    Interop::SippSession session;
    ASSERT_TRUE(session.start(run));
    spinFor(300);
    ASSERT_TRUE(mwi.service->Start());
    ASSERT_TRUE(mwi.waitForSignals(2)) << testing::PrintToString(mwi.seen());
    EXPECT_EQ((std::vector<std::string>{"pending", "inactive true"}), mwi.seen());
    EXPECT_EQ(MwiPtr::Idle, mwi.service->m_State);
    expectPassed(session);
    driver.stop();
}

TEST_F(MwiTest, ServerEndsAnActiveSubscription) {
    startDriver();
    MwiRole mwi(driver);
    ASSERT_TRUE(mwi.initialize(MwiPtr::Active));
    Interop::SippSession session;
    ASSERT_TRUE(session.start(sipp("mwi_server_ends.xml")));
    spinFor(300);
    ASSERT_TRUE(mwi.service->Start());
    ASSERT_TRUE(mwi.waitForSignals(4)) << testing::PrintToString(mwi.seen());
    EXPECT_EQ((std::vector<std::string>{"pending", "active", "summary 2:1,3,0,0 none",
                                        "inactive false"}),
              mwi.seen());
    expectPassed(session);
    driver.stop();
}

// A Start while the first SUBSCRIBE waits for its answer starts over with
// a new dialog; the silent peer records both.
TEST_F(MwiTest, StartWhilePendingSendsAFreshSubscribe) {
    startDriver();
    Interop::PythonPeer peer;
    ASSERT_TRUE(peer.start(ports.port(10)));
    MwiRole mwi(driver);
    ASSERT_TRUE(mwi.initialize(MwiPtr::Active));
    ASSERT_TRUE(mwi.service->Start());
    ASSERT_TRUE(peer.waitForRecords(1, 3000));
    ASSERT_TRUE(mwi.service->Start());
    EXPECT_EQ(MwiPtr::Pending, mwi.service->m_State);
    ASSERT_TRUE(peer.waitForRecords(2, 3000));
    auto callId = [](const std::string& message) {
        const size_t at = message.find("\r\nCall-ID: ");
        return at == std::string::npos ? std::string()
                                       : message.substr(at + 11, message.find("\r\n", at + 2) - at - 11);
    };
    std::vector<std::string> subscribes;
    for (const Interop::PeerRecord& r : peer.records())
        if (r.data.rfind("SUBSCRIBE ", 0) == 0) subscribes.push_back(r.data);
    ASSERT_GE(subscribes.size(), 2u);
    EXPECT_NE(callId(subscribes.front()), callId(subscribes.back()));
    EXPECT_FALSE(callId(subscribes.back()).empty());
    ASSERT_TRUE(mwi.waitForSignals(2));
    EXPECT_EQ((std::vector<std::string>{"pending", "pending"}), mwi.seen());
    driver.stop();
}

// Unsolicited mode.

TEST_F(MwiTest, UnsolicitedNotifiesAreAnsweredAndRead) {
    startDriver();
    MwiRole mwi(driver);
    ASSERT_TRUE(mwi.initialize(MwiPtr::Unsolicited));
    EXPECT_EQ(MwiPtr::Unsolicited, mwi.service->m_State);
    EXPECT_TRUE(mwi.service->Start());
    spinFor(100);
    EXPECT_TRUE(mwi.seen().empty());

    Interop::SippResult result = Interop::runSipp(sipp("mwi_unsolicited.xml"));
    EXPECT_TRUE(result.passed) << result.output;
    ASSERT_TRUE(mwi.waitForSignals(3)) << testing::PrintToString(mwi.seen());
    EXPECT_EQ((std::vector<std::string>{"summary 0:3,5,1,0 waiting", "summary none",
                                        "summary 2:4,4,0,0 none"}),
              mwi.seen());
    EXPECT_EQ(1u, log.count("Failed parsing MWI body"));
    driver.stop();
}

TEST_F(MwiTest, OnlyTheFirstUnsolicitedServiceAnswers) {
    startDriver();
    MwiRole first(driver), second(driver);
    ASSERT_TRUE(first.initialize(MwiPtr::Unsolicited));
    ASSERT_TRUE(second.initialize(MwiPtr::Unsolicited));
    Interop::SippRun run = sipp("mwi_unsolicited_one.xml");
    run.fields = {{"STATUS", "200"}, {"REASON", "OK"}};
    Interop::SippResult result = Interop::runSipp(run);
    EXPECT_TRUE(result.passed) << result.output;
    ASSERT_TRUE(first.waitForSignals(1));
    spinFor(200);
    EXPECT_EQ((std::vector<std::string>{"summary 0:1,1,0,0 waiting"}), first.seen());
    EXPECT_TRUE(second.seen().empty());
    driver.stop();
}

TEST_F(MwiTest, StoppedUnsolicitedServiceLeavesNotifiesToTheStack) {
    startDriver();
    MwiRole mwi(driver);
    ASSERT_TRUE(mwi.initialize(MwiPtr::Unsolicited));
    EXPECT_FALSE(mwi.service->Stop());
    EXPECT_EQ(MwiPtr::Idle, mwi.service->m_State);
    EXPECT_FALSE(mwi.service->Start());

    Interop::SippRun run = sipp("mwi_unsolicited_one.xml");
    run.fields = {{"STATUS", "481"}, {"REASON", "Subscription does not exist"}};
    Interop::SippResult result = Interop::runSipp(run);
    EXPECT_TRUE(result.passed) << result.output;

    // Initialised again (a second connection of the same slot adds none),
    // the service takes NOTIFYs again, each answered once.
    ASSERT_TRUE(mwi.initialize(MwiPtr::Unsolicited));
    ASSERT_TRUE(mwi.initialize(MwiPtr::Unsolicited));
    run.fields = {{"STATUS", "200"}, {"REASON", "OK"}};
    result = Interop::runSipp(run);
    EXPECT_TRUE(result.passed) << result.output;
    ASSERT_TRUE(mwi.waitForSignals(1));
    spinFor(200);
    EXPECT_EQ((std::vector<std::string>{"summary 0:1,1,0,0 waiting"}), mwi.seen());
    driver.stop();
}

}  // namespace

// Subscriptions against real notifiers: a sipp notifier that checks the
// refresh and answers a BYE with "Minimal Impact", and kamailio's presence
// server behind a proxy challenge (templates/presence.cfg).
#include <string>
#include <vector>

#include "ovra/sip/managed_nict.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/uriparser.h"
#include "ovra/sip/utils/sip_subscription.h"
#include "platform/corlen/sip_service/presence_watch.h"
#include "tests/interop/support/driver_test.h"
#include "tests/interop/support/peers.h"
#include "tests/ovra/sip/subscription_heard.h"
#include "tests/support/event_loop_runner.h"

namespace {

using Interop::bytes;
using Interop::has;
using Interop::KamailioState;
using Interop::str;
using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sip::RequestPtr;
using Ovra::Sip::Utils::SubscriptionPtr;
using TestSupport::spinUntil;

class SubscriptionInterop : public Interop::DriverTest {
protected:
    void start(const std::string& password, unsigned short serverPort) {
        startDriver(password, serverPort);
        ASSERT_TRUE(Corlen::SipService::PresenceWatch::prepare(subscription, driver.stack()));
        heard.watch(*subscription.Raw());
        heard.take();
    }

    SmartPtr<SubscriptionPtr> subscription{new SubscriptionPtr};
    SipTest::SubscriptionHeard heard;
};

TEST_F(SubscriptionInterop, SippNotifier) {
    start("pw-" + std::to_string(ports.first()) + "-notifier", ports.port(10));
    Interop::SippSession session;
    Interop::SippRun run = sipp("notifier.xml", driver.sipPort());
    run.timeoutSeconds = 30;
    ASSERT_TRUE(session.start(run));
    subscription->setExpires(10);
    subscription->setDestination(
        Ovra::Sip::parseUri(bytes("sip:bob@127.0.0.1:" + std::to_string(ports.port(10)))));
    // sipp may still be starting: timer E sends the SUBSCRIBE again.
    ASSERT_TRUE(subscription->Subscribe());
    const unsigned int firstCSeq = subscription->getCSeq();

    ASSERT_TRUE(spinUntil([&] { return heard.saw("refreshed"); }, 15000)) << session.finish().output;
    // sipp ends each body with the CDATA's line break.
    EXPECT_EQ((std::vector<std::string>{"state Pending", "state Active", "event <presence-one/>\r\n",
                                        "event <presence-two/>\r\n", "refreshed"}),
              heard.events);
    // The refresh after 80 % of the 10 s granted, one CSeq on.
    EXPECT_GE(heard.at.back(), 0.9 * 8000);
    EXPECT_LT(heard.at.back(), 8000 + 3000);
    EXPECT_EQ(firstCSeq + 1, subscription->getCSeq());
    EXPECT_EQ(SubscriptionPtr::Active, subscription->state());

    // A BYE of the dialog answered "Minimal Impact" refreshes at once.
    SmartPtr<Ovra::Sip::ManagedNICTPtr> bye(new Ovra::Sip::ManagedNICTPtr);
    SmartPtr<RequestPtr> request = bye->Initialize(driver.stack(), Bytes("BYE"));
    ASSERT_FALSE(request.isNull());
    request->setRequestUri(subscription->m_RequestUri->getUri());
    request->setTo(subscription->m_To);
    request->setFrom(subscription->m_From);
    request->setCallId(subscription->m_CallId);
    request->setCSeq(subscription->getCSeq() + 100);
    ASSERT_TRUE(bye->Start());
    heard.events.clear();
    ASSERT_TRUE(spinUntil([&] { return heard.saw("terminated"); }, 8000)) << session.finish().output;
    EXPECT_EQ((std::vector<std::string>{"refreshed", "event <presence-gone/>\r\n", "state Terminated",
                                        "terminated"}),
              heard.events);
    EXPECT_TRUE(log.contains("Minimal impact received. Emitting refresh to interested parties"));
    EXPECT_FALSE(subscription->m_RefreshTimer.IsRunning());
    const Interop::SippResult result = session.finish();
    EXPECT_TRUE(result.passed) << result.output;
    driver.stop();
}

class KamailioPresence : public SubscriptionInterop {
protected:
    void SetUp() override {
        SubscriptionInterop::SetUp();
        state = KamailioState::load();
        ASSERT_TRUE(state.loaded) << "no kamailio state: the fixture did not start it";
        std::string password;
        for (const auto& account : state.users) {
            addSecret(account.second);
            if (account.first == "alice") password = account.second;
        }
        ASSERT_FALSE(password.empty());
        start(password, state.sipPort);
    }
    KamailioState state;
};

TEST_F(KamailioPresence, ChallengedSubscribeThenUnsubscribe) {
    subscription->setExpires(300);
    subscription->setDestination(Ovra::Sip::parseUri(Bytes("sip:bob@example.test")));
    ASSERT_TRUE(subscription->Subscribe());
    ASSERT_TRUE(spinUntil([&] { return heard.saw("state Active"); }, 10000)) << state.logTail();
    ASSERT_TRUE(spinUntil([&] { return subscription->state() == SubscriptionPtr::Active; }, 5000));
    // Nobody has published: the NOTIFY has no body, so no event. When it
    // overtakes the 2xx, the 2xx reports the state once more.
    const size_t reports = heard.events.size();
    EXPECT_TRUE(reports == 1 || reports == 2) << reports;
    for (const std::string& e : heard.events) EXPECT_EQ("state Active", e);
    EXPECT_TRUE(log.contains("Subscription active"));
    // It went through kamailio's 407 first.
    EXPECT_EQ(1u, subscription->m_Auth.proxyRealms().Count());
    heard.events.clear();

    ASSERT_TRUE(subscription->Unsubscribe());
    ASSERT_TRUE(spinUntil([&] { return heard.saw("terminated"); }, 10000)) << state.logTail();
    EXPECT_EQ((std::vector<std::string>{"state Terminated", "terminated"}), heard.events);
    EXPECT_EQ("terminated", str(subscription->getSubsState().Value()));
    EXPECT_EQ("timeout", str(subscription->getSubsState().Params().Get(Bytes("reason")).Value()));
    EXPECT_EQ(SubscriptionPtr::Idle, subscription->state());
    driver.stop();
}

}  // namespace

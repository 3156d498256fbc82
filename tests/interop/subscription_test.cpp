// Subscriptions against real notifiers: a sipp notifier that checks the
// refresh and answers a BYE with "Minimal Impact", and kamailio's presence
// server behind a proxy challenge (templates/presence.cfg); a presence watch
// that the server refuses, by a challenge it cannot answer or a 403.
#include <fstream>
#include <functional>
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
using TestSupport::spinFor;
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

// A presence watch retrying at once: a refused first SUBSCRIBE is reported,
// logged once and never sent again.
class RefusedPresenceWatch : public Interop::DriverTest {
protected:
    // How many SUBSCRIBEs the server saw, by its own record.
    void expectRefusedOnce(const std::function<size_t()>& subscribes, const std::string& uri) {
        int lost = 0;
        Corlen::SipService::PresenceWatch watch(driver.stack(), uri, 300, 100, 200,
                                                [](Corlen::SipService::Availability) {});
        watch.setLost([&lost] { ++lost; });
        ASSERT_TRUE(watch.start());
        ASSERT_TRUE(spinUntil([&] { return lost == 1; }, 10000));
        // Ten back-off periods and more: a retry would have been sent.
        spinFor(2000);
        EXPECT_EQ(lost, 1);
        EXPECT_TRUE(watch.refused());
        EXPECT_EQ(log.count("The presence subscription to " + uri + " was refused; it is not made again"),
                  1u);
        EXPECT_GE(subscribes(), 1u);
        const size_t seen = subscribes();
        spinFor(500);
        EXPECT_EQ(subscribes(), seen);
        watch.stop();
    }
};

// Kamailio challenges again what a wrong password answered.
TEST_F(RefusedPresenceWatch, AChallengeTheAccountCannotAnswerAtKamailio) {
    const KamailioState state = KamailioState::load();
    ASSERT_TRUE(state.loaded) << "no kamailio state: the fixture did not start it";
    startDriver("not-the-password-" + std::to_string(ports.first()), state.sipPort);
    const std::string from = "request SUBSCRIBE from 127.0.0.1:" + std::to_string(driver.sipPort()) + " ";
    const auto subscribes = [&state, &from] {
        std::ifstream file(state.log);
        std::string line;
        size_t count = 0;
        while (std::getline(file, line))
            if (line.find(from) != std::string::npos) ++count;
        return count;
    };
    expectRefusedOnce(subscribes, "sip:bob@" + state.domain);
    // The challenge was answered (and a stale one once more), then given up.
    EXPECT_GE(subscribes(), 2u) << state.logTail();
    EXPECT_LE(subscribes(), 3u) << state.logTail();
    driver.stop();
}

TEST_F(RefusedPresenceWatch, AForbiddenAnswer) {
    Interop::PythonPeer peer;
    ASSERT_TRUE(peer.start(ports.port(10), 403));
    startDriver("pw-" + std::to_string(ports.first()) + "-refused", ports.port(10));
    const auto subscribes = [&peer] {
        size_t count = 0;
        for (const Interop::PeerRecord& r : peer.records())
            if (r.data.rfind("SUBSCRIBE ", 0) == 0) ++count;
        return count;
    };
    expectRefusedOnce(subscribes, "sip:bob@127.0.0.1:" + std::to_string(ports.port(10)));
    EXPECT_EQ(subscribes(), 1u);
    driver.stop();
}

}  // namespace

// Call information, application-server feature events and the anonymous
// presence fetch against sipp notifiers that each case scripts.
#include <string>
#include <vector>

#include "ovra/sip/sessions/manager/ss_session_manager.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/uriparser.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/uriparser.h"
#include "platform/corlen/sip_service/message_waiting_watch.h"
#include "tests/interop/driver/driver.h"
#include "tests/interop/driver/service_roles.h"
#include "tests/interop/support/interop_test.h"
#include "tests/interop/support/notifier_script.h"
#include "tests/interop/support/peers.h"
#include "tests/support/event_loop_runner.h"

namespace {

using Interop::AnonymousRole;
using Interop::AsFeatureEventsRole;
using Interop::CallInfoRole;
using Interop::Description;
using Interop::Driver;
using Interop::NotifierScript;
using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sip::Dialogs::MediaSessionPtr;
using TestSupport::spinFor;
using TestSupport::spinUntil;

class EventServices : public Interop::InteropTest {
protected:
    void startDriver() {
        Description d;
        d.password = "pw-" + std::to_string(ports.first()) + "-events";
        addSecret(d.password);
        d.serverPort = ports.port(10);
        d.firstPort = ports.first();
        ASSERT_TRUE(driver.start(d));
    }
    // Starts sipp with the script and gives it time to listen.
    void startNotifier(Interop::SippSession& session, const NotifierScript& script,
                       int timeoutSeconds = 10) {
        Interop::SippRun run = sipp("scripted.xml", driver.sipPort());
        run.fields = {{"SCENARIO", script.xml()}};
        run.timeoutSeconds = timeoutSeconds;
        ASSERT_TRUE(session.start(run));
        spinFor(300);
    }
    void expectPassed(Interop::SippSession& session) {
        const Interop::SippResult result = session.finish();
        EXPECT_TRUE(result.passed) << result.output;
    }
    // An outgoing session the manager lists, as a call would have it.
    SmartPtr<MediaSessionPtr> listedSession() {
        return driver.stack()->getDialogManager()->getCreateSession(
            Ovra::Sip::parseUri(Bytes("sip:bob@example.test")));
    }
    static std::vector<std::string> tail(const std::vector<std::string>& all, size_t from) {
        return from >= all.size() ? std::vector<std::string>()
                                  : std::vector<std::string>(all.begin() + static_cast<long>(from), all.end());
    }

    Driver driver;
};

// The core's voice-mail watch: each NOTIFY's counts are reported, and a
// subscription the server ends is made again after the back-off (a new
// dialog, which the scenario does not take: the log shows it go out).
TEST_F(EventServices, TheVoiceMailWatchReportsEachSummaryAndSubscribesAgainWhenEnded) {
    startDriver();
    using Counts = Corlen::SipService::MessageWaitingWatch::Counts;
    std::vector<Counts> reported;
    Corlen::SipService::MessageWaitingWatch watch(driver.stack(), 100, 400,
                                                  [&](const Counts& counts) { reported.push_back(counts); });
    const char* type = "application/simple-message-summary";
    NotifierScript script;
    script.expectSubscribe({"^SUBSCRIBE sip:alice@example\\.test SIP/2\\.0\r\n", "\r\nEvent: message-summary\r\n",
                            "\r\nAccept: application/simple-message-summary\r\n"})
        .answer(200, "OK", {"Expires: 3600"})
        .notify("message-summary", "active;expires=3600", {}, type,
                "Messages-Waiting: yes\r\nVoice-Message: 2/1 (1/0)\r\nVideo-Message: 1/3\r\n")
        .expectAnswer()
        .notify("message-summary", "terminated;reason=deactivated", {}, type,
                "Messages-Waiting: no\r\nVoice-Message: 0/3\r\n")
        .expectAnswer();
    Interop::SippSession session;
    startNotifier(session, script);
    const auto subscribes = [&] {
        int count = 0;
        for (const std::string& line : log.messages())
            if (line.find("Writing SUBSCRIBE sip:alice@example.test") != std::string::npos &&
                line.find("Event: message-summary") != std::string::npos)
                ++count;
        return count;
    };
    ASSERT_TRUE(watch.start());
    ASSERT_TRUE(spinUntil([&] { return reported.size() == 2; }, 10000)) << reported.size() << " reports";
    Counts first;
    first.newVoice = 2;
    first.oldVoice = 1;
    first.newVideo = 1;
    first.oldVideo = 3;
    first.waiting = true;
    EXPECT_EQ(reported.front(), first);
    Counts last;
    last.oldVoice = 3;
    EXPECT_EQ(reported.back(), last);
    expectPassed(session);
    EXPECT_TRUE(spinUntil([&] { return subscribes() == 2; }, 5000)) << subscribes() << " SUBSCRIBEs";
    EXPECT_TRUE(log.contains("The message summary subscription ended; subscribing again"));
    watch.stop();
    driver.stop();
}

const char* kIdle = "Call-Info: <sip:alice@example.test>;appearance-index=*;appearance-state=idle";
const char* kActive = "Call-Info: <sip:alice@example.test>;appearance-index=1;appearance-state=active";

// Call information.

TEST_F(EventServices, CallInfoReportsTheBusyStateOnChange) {
    startDriver();
    CallInfoRole role(driver);
    ASSERT_TRUE(role.initialize());
    NotifierScript script;
    script.expectSubscribe({"^SUBSCRIBE sip:alice@example\\.test SIP/2\\.0\r\n", "\r\nEvent: call-info\r\n",
                            "\r\nExpires: 3600\r\n"},
                           {"\r\nAccept:", "appid="})
        .answer(200, "OK", {"Expires: 3600"})
        .notify("call-info", "active;expires=3600", {kIdle})
        .expectAnswer()
        .notify("call-info", "active;expires=3600", {kActive})
        .expectAnswer()
        .notify("call-info", "active;expires=3600", {kActive})
        .expectAnswer()
        .notify("call-info", "active;expires=3600")
        .expectAnswer()
        .expectSubscribe({"\r\nExpires: 0\r\n"})
        .answer(200, "OK", {"Expires: 0"})
        .notify("call-info", "terminated;reason=timeout")
        .expectAnswer();
    const SmartPtr<MediaSessionPtr> listed = listedSession();
    ASSERT_FALSE(listed.isNull());
    Interop::SippSession session;
    startNotifier(session, script);
    ASSERT_TRUE(role.service->Start());
    ASSERT_TRUE(role.waitForSignals(5)) << testing::PrintToString(role.seen());
    spinFor(300);
    EXPECT_EQ((std::vector<std::string>{"pending", "active", "busy false", "busy true", "busy false"}),
              role.seen());
    EXPECT_FALSE(role.service->Start());
    EXPECT_FALSE(role.service->checkBusyState());
    EXPECT_TRUE(log.contains("Need to check busy status: false"));
    ASSERT_TRUE(role.service->Stop());
    ASSERT_TRUE(role.waitForSignals(7)) << testing::PrintToString(role.seen());
    EXPECT_EQ((std::vector<std::string>{"pending", "inactive true"}), tail(role.seen(), 5));
    expectPassed(session);
    EXPECT_EQ(0u, listed->m_IndexUriMap.Count());

    // A new subscription of the same service: the unchanged state is not
    // reported again.
    NotifierScript again;
    again.expectSubscribe()
        .answer(200, "OK", {"Expires: 3600"})
        .notify("call-info", "active;expires=3600", {kIdle})
        .expectAnswer();
    Interop::SippSession second;
    startNotifier(second, again);
    ASSERT_TRUE(role.service->Start());
    ASSERT_TRUE(role.waitForSignals(9)) << testing::PrintToString(role.seen());
    expectPassed(second);
    spinFor(200);
    EXPECT_EQ((std::vector<std::string>{"pending", "active"}), tail(role.seen(), 7));
    driver.stop();
}

TEST_F(EventServices, CallInfoHandsConferenceUrisToTheDialogManager) {
    startDriver();
    CallInfoRole role(driver);
    ASSERT_TRUE(role.initialize());
    const SmartPtr<MediaSessionPtr> listed = listedSession();
    ASSERT_FALSE(listed.isNull());
    role.service->setAppID(Bytes("abc"));
    NotifierScript script;
    script.expectSubscribe({"\r\nFrom: <?sip:alice@example\\.test;appid=abc>?;tag=[0-9a-f]+\r\n"})
        .answer(200, "OK", {"Expires: 3600"})
        .notify("call-info", "active;expires=3600",
                {"Call-Info: <sip:alice@example.test>;appearance-index=3;appearance-state=active;"
                 "conference-subscription-uri=<sip:conf3@example.test;transport=tcp>",
                 "Call-Info: <sip:alice@example.test>;appearance-index=0x10;"
                 "conference-subscription-uri=<sip:conf16@example.test>"})
        .expectAnswer()
        .notify("call-info", "terminated;reason=duplicate")
        .expectAnswer();
    Interop::SippSession session;
    startNotifier(session, script);
    ASSERT_TRUE(role.service->Start());
    ASSERT_TRUE(role.waitForSignals(5)) << testing::PrintToString(role.seen());
    EXPECT_EQ((std::vector<std::string>{"pending", "active", "busy true", "inactive false",
                                        "forced logout"}),
              role.seen());
    EXPECT_TRUE(log.contains("Forcing logout: terminated;reason=duplicate"));
    expectPassed(session);
    // The manager passes the map on to every listed session.
    const auto& map = listed->m_IndexUriMap;
    EXPECT_EQ(2u, map.Count());
    EXPECT_EQ("sip:conf3@example.test;transport=tcp", Interop::str(map.Value(3)));
    EXPECT_EQ("sip:conf16@example.test", Interop::str(map.Value(16)));
    driver.stop();
}

TEST_F(EventServices, CallInfoPendingIsAnErrorAndOtherReasonsNoLogout) {
    startDriver();
    CallInfoRole role(driver);
    ASSERT_TRUE(role.initialize());
    NotifierScript script;
    script.expectSubscribe()
        .answer(202, "Accepted", {"Expires: 3600"})
        .notify("call-info", "pending;expires=3600")
        .expectAnswer()
        .notify("call-info", "terminated;reason=Duplicate")
        .expectAnswer();
    Interop::SippSession session;
    startNotifier(session, script);
    ASSERT_TRUE(role.service->Start());
    ASSERT_TRUE(role.waitForSignals(2)) << testing::PrintToString(role.seen());
    spinFor(300);
    EXPECT_EQ((std::vector<std::string>{"pending", "inactive true"}), role.seen());
    EXPECT_TRUE(log.contains("Subs state (1) unknown: 1"));
    EXPECT_FALSE(log.contains("Forcing logout"));
    expectPassed(session);
    driver.stop();
}

// Feature events.

const char* kLevel = "<ASFeatureLevel><level>high</level></ASFeatureLevel>";

TEST_F(EventServices, FeatureEventsCarryTheOverriddenLevelInEveryLaterSubscribe) {
    startDriver();
    AsFeatureEventsRole role(driver);
    ASSERT_TRUE(role.initialize());
    const std::string body = "\r\nContent-Type: application/x-as-feature-event\\+xml\r\n";
    NotifierScript script;
    script.expectSubscribe({"^SUBSCRIBE sip:alice@example\\.test SIP/2\\.0\r\n",
                            "\r\nEvent: as-feature-event\r\n", "\r\nContent-Length: 0\r\n"},
                           {"\r\nAccept:", "\r\nContent-Type:"})
        .answer(200, "OK", {"Expires: 10"})
        .notify("as-feature-event", "active;expires=10", {}, "text/plain", "first")
        .expectAnswer()
        .expectSubscribe({body, "<level>high</level>"})
        .answer(200, "OK", {"Expires: 10"})
        .expectSubscribe({body, "<level>high</level>", "\r\nExpires: 10\r\n"})
        .answer(200, "OK", {"Expires: 10"})
        .expectSubscribe({body, "<level>high</level>", "\r\nExpires: 0\r\n"})
        .answer(200, "OK", {"Expires: 0"})
        .notify("as-feature-event", "terminated;reason=timeout")
        .expectAnswer();
    Interop::SippSession session;
    startNotifier(session, script, 20);
    ASSERT_TRUE(role.service->Start());
    ASSERT_TRUE(role.waitForSignals(3)) << testing::PrintToString(role.seen());
    EXPECT_EQ((std::vector<std::string>{"pending", "active", "event first\r\n"}), role.seen());
    ASSERT_EQ(1u, role.requests.size());
    EXPECT_EQ("NOTIFY", Interop::str(role.requests[0]->getMethod()));

    struct Refreshes : Ovra::Events::Object {
        int count = 0;
        void on(SmartPtr<Ovra::Sip::Utils::SubscriptionPtr>) { ++count; }
    } refreshes;
    Ovra::Events::Connect(role.service->m_Subscription->refreshed, &refreshes, &Refreshes::on);
    role.service->OverrideLevel(Bytes(kLevel));
    // The refresh at once, then the subscription's own one about 8 s later.
    ASSERT_TRUE(spinUntil([&] { return refreshes.count >= 1; }, 3000));
    ASSERT_TRUE(spinUntil([&] { return refreshes.count >= 2; }, 12000));
    ASSERT_TRUE(role.service->Stop());
    ASSERT_TRUE(role.waitForSignals(5, 5000)) << testing::PrintToString(role.seen());
    EXPECT_EQ((std::vector<std::string>{"pending", "inactive true"}), tail(role.seen(), 3));
    EXPECT_TRUE(log.contains("State changed: 2"));
    expectPassed(session);
    driver.stop();
}

TEST_F(EventServices, FeatureEventsLevelSetBeforeStartGoesWithTheFirstSubscribe) {
    startDriver();
    AsFeatureEventsRole role(driver);
    ASSERT_TRUE(role.initialize());
    role.service->OverrideLevel(Bytes(kLevel));
    NotifierScript script;
    script.expectSubscribe({"\r\nContent-Type: application/x-as-feature-event\\+xml\r\n",
                            "<level>high</level>"})
        .answer(200, "OK", {"Expires: 3600"})
        .notify("as-feature-event", "active;expires=3600", {}, "application/x-as-feature-event+xml",
                kLevel)
        .expectAnswer()
        .expectSubscribe()
        .answer(403, "Forbidden");
    Interop::SippSession session;
    startNotifier(session, script);
    ASSERT_TRUE(role.service->Start());
    ASSERT_TRUE(role.waitForSignals(3)) << testing::PrintToString(role.seen());
    // A refused refresh ends the subscription.
    role.service->OverrideLevel(Bytes("<ASFeatureLevel><level>low</level></ASFeatureLevel>"));
    ASSERT_TRUE(role.waitForSignals(4)) << testing::PrintToString(role.seen());
    EXPECT_EQ("inactive false", role.seen()[3]);
    expectPassed(session);
    driver.stop();
}

// The anonymous fetch.

const char* kPidf =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<presence xmlns=\"urn:ietf:params:xml:ns:pidf\" entity=\"sip:bob@example.test\">\n"
    "<tuple id=\"t1\"><status><basic>open</basic></status></tuple>\n"
    "</presence>";

TEST_F(EventServices, AnonymousFetchEndsAfterItsOneNotify) {
    startDriver();
    AnonymousRole role(driver);
    ASSERT_TRUE(role.initialize());
    NotifierScript script;
    script.expectSubscribe({"^SUBSCRIBE sip:bob@example\\.test SIP/2\\.0\r\n", "\r\nEvent: presence\r\n",
                            "\r\nAccept: application/pidf\\+xml,application/rlmi\\+xml,multipart/related\r\n",
                            "\r\nFrom: \"anonymous\" <sip:anonymous@domain>;tag=", "\r\nPrivacy: id\r\n",
                            "\r\nP-Preferred-Identity: <?sip:alice@example\\.test>?\r\n",
                            "\r\nExpires: 0\r\n"})
        .answer(200, "OK", {"Expires: 0"})
        .notify("presence", "terminated;reason=timeout", {}, "application/pidf+xml", kPidf)
        .expectAnswer();
    Interop::SippSession session;
    startNotifier(session, script);
    const SmartPtr<Ovra::Sip::UriPtr> bob = Ovra::Sip::parseUri(Bytes("sip:bob@example.test"));
    ASSERT_TRUE(role.service->Start(bob));
    ASSERT_TRUE(role.waitForSignals(4)) << testing::PrintToString(role.seen());
    EXPECT_EQ((std::vector<std::string>{"pending", "event sip:bob@example.test",
                                        "ended sip:bob@example.test", "inactive true"}),
              role.seen());
    ASSERT_EQ(2u, role.uris.size());
    EXPECT_EQ(bob.Raw(), role.uris[0].Raw());
    EXPECT_EQ(bob.Raw(), role.uris[1].Raw());
    EXPECT_TRUE(log.contains("<basic>open</basic>"));
    expectPassed(session);
    driver.stop();
}

TEST_F(EventServices, RefusedOrBodilessAnonymousFetchGivesNoEvent) {
    for (bool refused : {true, false}) {
        SCOPED_TRACE(refused);
        startDriver();
        AnonymousRole role(driver);
        ASSERT_TRUE(role.initialize());
        NotifierScript script;
        script.expectSubscribe();
        if (refused)
            script.answer(403, "Forbidden");
        else
            script.answer(200, "OK", {"Expires: 0"})
                .notify("presence", "terminated;reason=timeout")
                .expectAnswer();
        Interop::SippSession session;
        startNotifier(session, script);
        ASSERT_TRUE(role.service->Start(Ovra::Sip::parseUri(Bytes("sip:bob@example.test"))));
        ASSERT_TRUE(role.waitForSignals(3)) << testing::PrintToString(role.seen());
        spinFor(200);
        EXPECT_EQ((std::vector<std::string>{"pending", "ended sip:bob@example.test", "inactive true"}),
                  role.seen());
        expectPassed(session);
        driver.stop();
    }
}

// Against a peer that never answers: a new Start drops the fetch under
// way; a Stop whose unsubscribe cannot go out ends at once, without sigEnded.
TEST_F(EventServices, AnonymousFetchStartsOverAndStopsAtOnce) {
    startDriver();
    Interop::PythonPeer peer;
    ASSERT_TRUE(peer.start(ports.port(10)));
    AnonymousRole role(driver);
    ASSERT_TRUE(role.initialize());
    ASSERT_TRUE(role.service->Start(Ovra::Sip::parseUri(Bytes("sip:bob@example.test"))));
    ASSERT_TRUE(peer.waitForRecords(1, 3000));
    ASSERT_TRUE(role.service->Start(Ovra::Sip::parseUri(Bytes("sip:carol@example.test"))));
    ASSERT_TRUE(spinUntil([&] {
        for (const Interop::PeerRecord& r : peer.records())
            if (r.data.rfind("SUBSCRIBE sip:carol@example.test ", 0) == 0) return true;
        return false;
    }, 3000));
    EXPECT_TRUE(role.service->Stop());   // scheduled after the answer
    EXPECT_TRUE(role.service->Stop());   // the unsubscribe goes out now
    EXPECT_FALSE(role.service->Stop());  // already under way: over at once
    EXPECT_EQ(0, role.service->m_State);
    ASSERT_TRUE(role.waitForSignals(5)) << testing::PrintToString(role.seen());
    spinFor(200);
    EXPECT_EQ((std::vector<std::string>{"pending", "pending", "pending", "pending", "inactive true"}),
              role.seen());
    driver.stop();
}

}  // namespace

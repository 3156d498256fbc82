// The INVITE session through kamailio (templates/session.cfg) to a sipp
// user agent server (scenarios/uas_via_proxy.xml): the 407 retry, the
// proxy's Record-Route in the route set, the ACK, a refresh and our BYE
// through the proxy, and the dialog module's own BYE.
#include <QFile>
#include <string>
#include <vector>

#include "ovra/sip/ict.h"
#include "ovra/sip/uriparser.h"
#include "tests/interop/support/driver_test.h"
#include "tests/interop/support/peers.h"
#include "tests/ovra/sip/session_heard.h"
#include "tests/support/event_loop_runner.h"

namespace {

using Interop::bytes;
using Interop::str;
using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sip::RequestPtr;
using Ovra::Sip::UriHeaderPtr;
using Ovra::Sip::Dialogs::SessionPtr;
using Events = std::vector<std::string>;
using TestSupport::spinUntil;

class KamailioSession : public Interop::DriverTest {
protected:
    void SetUp() override {
        Interop::DriverTest::SetUp();
        state = Interop::KamailioState::load();
        ASSERT_TRUE(state.loaded) << "no kamailio state: the fixture did not start it";
        for (const auto& account : state.users) addSecret(account.second);
        std::string password;
        for (const auto& account : state.users)
            if (account.first == "alice") password = account.second;
        ASSERT_FALSE(password.empty());
        startDriver(password, state.sipPort);
    }
    void TearDown() override {
        if (!session.isNull() && session->m_ClosingTimer.IsRunning()) {
            session->m_ClosingTimer.Stop(true);
            session->cbClosingTimer();
        }
        session = nullptr;
        driver.stop();
        Interop::DriverTest::TearDown();
    }
    bool heard(const std::string& e, int ms) {
        return spinUntil(
            [&] {
                for (const std::string& h : recorder.events)
                    if (h == e) return true;
                return false;
            },
            ms);
    }
    // Through the proxy to sipp; sipp may still be starting.
    void call(const std::string& user) {
        const std::string peer = "sip:" + user + "@127.0.0.1:" + std::to_string(ports.port(10));
        session = SmartPtr<SessionPtr>(new SessionPtr(true));
        ASSERT_TRUE(session->Initialize(driver.stack()));
        recorder.watch(*session.Raw());
        SmartPtr<RequestPtr> invite = SipTest::inviteTo(*session.Raw(), peer);
        ASSERT_TRUE(session->StartSession(invite));
    }
    // Active through the proxy, with its Record-Route, and refreshed once.
    // The dialog of "uas-lasting" outlives the case; sipp then insists on
    // the BYE. Any other lasts 4 s, and kamailio's own BYE to sipp does not
    // always come when several runs share the proxy.
    void activeAndRefreshed(Interop::SippSession& sippSession, const std::string& user) {
        Interop::SippRun run = sipp("uas_via_proxy.xml", state.sipPort);
        run.fields = {{"BYE_WAIT", user == "uas-lasting" ? "timeout=\"10000\""
                                                         : "timeout=\"7000\" ontimeout=\"end\""}};
        ASSERT_TRUE(sippSession.start(run));
        call(user);
        ASSERT_TRUE(heard("state Active", 10000)) << state.logTail();
        // The 407 was answered: the INVITE that got through is one CSeq higher.
        EXPECT_TRUE(log.contains("407"));
        ASSERT_EQ(1, session->m_RouteSet.Count());
        EXPECT_TRUE(Interop::has(str((*session->m_RouteSet.begin())->getUri()->toString(false)),
                                 std::to_string(state.sipPort)));
        // The refresh re-INVITE at half of sipp's 2 s, and its 200.
        ASSERT_TRUE(heard("state WaitForUpdate", 3000));
        ASSERT_TRUE(spinUntil([&] { return session->m_State == Ovra::Sip::Dialogs::Active; }, 3000));
    }

    // How often kamailio relayed a request of this method of our dialog
    // along its Route.
    int routed(const std::string& method) const {
        QFile file(QString::fromStdString(state.log));
        if (!file.open(QIODevice::ReadOnly)) return 0;
        return file.readAll().count(QByteArray::fromStdString(
            "SESSION-ROUTED " + method + " ci=" + str(session->m_CallId) + " "));
    }

    Interop::KamailioState state;
    SmartPtr<SessionPtr> session;
    SipTest::SessionHeard recorder;
};

TEST_F(KamailioSession, ChallengedRoutedRefreshedAndEndedByUs) {
    Interop::SippSession sippSession;
    activeAndRefreshed(sippSession, "uas-lasting");
    session->Close();
    // Our BYE reached sipp through the proxy.
    const Interop::SippResult result = sippSession.finish();
    EXPECT_TRUE(result.passed) << result.output << state.logTail();
    EXPECT_TRUE(spinUntil([&] { return log.contains("BYE request completed"); }, 3000));
    EXPECT_TRUE(heard("state Finished", 0));
    // The ACKs, the refresh and our BYE went along kamailio's Route.
    EXPECT_EQ(2, routed("ACK")) << state.logTail();
    EXPECT_EQ(1, routed("INVITE")) << state.logTail();
    EXPECT_EQ(1, routed("BYE")) << state.logTail();
}

TEST_F(KamailioSession, TheDialogModulesByeEndsTheSession) {
    Interop::SippSession sippSession;
    activeAndRefreshed(sippSession, "uas");
    ASSERT_TRUE(heard("closed null", 8000)) << state.logTail();
    sippSession.finish();
    // Finished at once, closed on a later turn.
    Events ends;
    for (const std::string& e : recorder.events)
        if (e == "state Finished" || e == "closed null") ends.push_back(e);
    EXPECT_EQ((Events{"state Finished", "closed null"}), ends);
}

}  // namespace

// The INVITE session against sipp: outgoing to sipp user agent servers
// (scenarios/uas_session.xml, uas_ringing_busy.xml, uas_final.xml,
// uas_session_digest.xml, uas_cancel_crossing.xml, uas_422.xml,
// uas_session_refer.xml, uas_100rel.xml) and incoming from sipp user agent clients
// (scenarios/uac_session.xml, uac_100rel.xml, ist_cancel_after_180.xml).
#include <algorithm>
#include <string>
#include <vector>

#include "ovra/sip/ict.h"
#include "ovra/sip/ist.h"
#include "tests/ovra/sip/listed_sessions.h"
#include "ovra/sip/uriparser.h"
#include "ovra/sip/utils/sip_refer.h"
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
using Ovra::Sip::ResponsePtr;
using Ovra::Sip::UriHeaderPtr;
using Ovra::Sip::Dialogs::SessionPtr;
using Events = std::vector<std::string>;
using TestSupport::spinFor;
using TestSupport::spinUntil;

bool holds(const Events& events, const std::string& e) {
    return std::find(events.begin(), events.end(), e) != events.end();
}

class SessionInterop : public Interop::DriverTest {
protected:
    void SetUp() override {
        Interop::DriverTest::SetUp();
        // sipp is the server address: the ACK goes there.
        startDriver("pw-" + std::to_string(ports.first()) + "-session", ports.port(10));
    }
    void TearDown() override {
        SipTest::release(session);
        driver.stop();
        Interop::DriverTest::TearDown();
    }
    std::string peer() const { return "sip:uas@127.0.0.1:" + std::to_string(ports.port(10)); }

    // An INVITE to the sipp peer; sipp may still be starting, timer A sends
    // it again.
    void call(bool firstCSeq = false) {
        session = SmartPtr<SessionPtr>(new SessionPtr(true));
        ASSERT_TRUE(session->Initialize(driver.stack()));
        heard.watch(*session.Raw());
        SmartPtr<RequestPtr> invite = SipTest::inviteTo(*session.Raw(), peer());
        if (firstCSeq) {
            // For a scenario that checks the ACK's "CSeq: 1".
            invite->setCSeq(1);
            session->m_LocalCSeq = 1;
        }
        ASSERT_TRUE(session->StartSession(invite));
    }
    bool heardAll(const Events& expected, int ms = 10000) {
        return spinUntil(
            [&] {
                return std::all_of(expected.begin(), expected.end(),
                                   [&](const std::string& e) { return holds(heard.events, e); });
            },
            ms);
    }

    // The INVITE of a sipp client (its @TAG@ our To tag), taken by a new
    // incoming session.
    bool takeIncoming(Interop::SippSession& sippSession, const char* scenario, const char* tag) {
        Interop::SippRun run = sipp(scenario, driver.sipPort());
        run.fields = {{"TAG", tag}};
        if (!sippSession.start(run)) return false;
        session = SipTest::newestInviteSession(*driver.stack().Raw(), SipTest::Listed(), 10000);
        if (session.isNull()) {
            ADD_FAILURE() << sippSession.finish().output;
            return false;
        }
        heard.takeOver(*session.Raw());
        return true;
    }
    bool reply(unsigned short code, const char* reason, const char* tag) {
        SmartPtr<ResponsePtr> response = session->ResponseTemplate();
        if (response.isNull()) return false;
        response->setStatusCode(code);
        response->setReasonPhrase(Bytes(reason));
        response->getTo()->setTag(Bytes(tag));
        return session->sendReply(response);
    }

    SmartPtr<SessionPtr> session;
    SipTest::SessionHeard heard;
};

TEST_F(SessionInterop, OutgoingRingsIsAcceptedAndHangsUp) {
    Interop::SippSession sippSession;
    ASSERT_TRUE(sippSession.start(sipp("uas_session.xml", driver.sipPort())));
    call();
    ASSERT_TRUE(heardAll({"state Active"})) << sippSession.finish().output;
    EXPECT_EQ((Events{"state InitialOutgoingInvite", "provisional 180", "accepted 200", "state Active"}),
              heard.events);
    ASSERT_EQ(3, session->m_RouteSet.Count());
    EXPECT_EQ("sip:p3.test;lr", str((*session->m_RouteSet.begin())->getUri()->toString(false)));
    session->Close();
    const Interop::SippResult result = sippSession.finish();
    EXPECT_TRUE(result.passed) << result.output;
    EXPECT_EQ("state Finished", heard.events.back());
    EXPECT_TRUE(spinUntil([&] { return log.contains("BYE request completed"); }, 2000));
}

TEST_F(SessionInterop, OutgoingBusyCloses) {
    Interop::SippRun run = sipp("uas_ringing_busy.xml", driver.sipPort());
    Interop::SippSession sippSession;
    ASSERT_TRUE(sippSession.start(run));
    call(true);
    ASSERT_TRUE(heardAll({"closed 486", "state Finished"})) << sippSession.finish().output;
    const Interop::SippResult result = sippSession.finish();
    EXPECT_TRUE(result.passed) << result.output;
    spinFor(100);
    EXPECT_TRUE(holds(heard.events, "provisional 180"));
    EXPECT_FALSE(holds(heard.events, "accepted 200"));
    EXPECT_FALSE(log.contains("Failover requested with 5xx/6xx answer"));
}

class ProxyLost : public Ovra::Events::Object {
public:
    void on(SmartPtr<Ovra::Sip::StackPtr>) { ++count; }
    int count = 0;
};

TEST_F(SessionInterop, RedirectClosesAndServiceUnavailableAsksForFailover) {
    ProxyLost lost;
    Ovra::Events::Connect(driver.stack()->proxyLost, &lost, &ProxyLost::on);
    const struct {
        const char* code;
        const char* reason;
        int failovers;
    } cases[] = {{"302", "Moved Temporarily", 0}, {"503", "Service Unavailable", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        Interop::SippRun run = sipp("uas_final.xml", driver.sipPort());
        run.fields = {{"CODE", c.code}, {"REASON", c.reason}};
        Interop::SippSession sippSession;
        ASSERT_TRUE(sippSession.start(run));
        heard.events.clear();
        call();
        ASSERT_TRUE(heardAll({"state Finished"})) << sippSession.finish().output;
        const Interop::SippResult result = sippSession.finish();
        EXPECT_TRUE(result.passed) << result.output;
        EXPECT_EQ((Events{"state InitialOutgoingInvite", std::string("closed ") + c.code,
                          "state Finished"}),
                  heard.events);
        EXPECT_EQ(c.failovers, lost.count);
        EXPECT_EQ(c.failovers, static_cast<int>(log.count("Failover requested with 5xx/6xx answer")));
        session->m_ClosingTimer.Stop(true);
        session->cbClosingTimer();
        session = nullptr;
    }
}

TEST_F(SessionInterop, CloseInsideAcceptedAcksAndHangsUp) {
    heard.closeInAccepted = true;
    Interop::SippSession sippSession;
    ASSERT_TRUE(sippSession.start(sipp("uas_session.xml", driver.sipPort())));
    call();
    const Interop::SippResult result = sippSession.finish();
    EXPECT_TRUE(result.passed) << result.output;
    ASSERT_TRUE(heardAll({"state Finished"}, 2000));
    EXPECT_EQ((Events{"state InitialOutgoingInvite", "provisional 180", "accepted 200",
                      "state Cancelled", "state Finished"}),
              heard.events);
}

TEST_F(SessionInterop, ChallengeIsAnsweredWithCredentials) {
    Interop::SippRun run = sipp("uas_session_digest.xml", driver.sipPort());
    run.fields = {{"PASSWORD", "pw-" + std::to_string(ports.first()) + "-session"}};
    Interop::SippSession sippSession;
    ASSERT_TRUE(sippSession.start(run));
    call();
    const unsigned int first = session->m_ICT->m_Request->getCSeq();
    ASSERT_TRUE(heardAll({"state Active"})) << sippSession.finish().output;
    EXPECT_EQ((Events{"state InitialOutgoingInvite", "accepted 200", "state Active"}), heard.events);
    EXPECT_EQ(first + 1, session->m_LocalCSeq);
    session->Close();
    const Interop::SippResult result = sippSession.finish();
    EXPECT_TRUE(result.passed) << result.output;
}

TEST_F(SessionInterop, OkCrossingOurCancelIsAckedThenByed) {
    Interop::SippSession sippSession;
    ASSERT_TRUE(sippSession.start(sipp("uas_cancel_crossing.xml", driver.sipPort())));
    call();
    ASSERT_TRUE(heardAll({"provisional 180"})) << sippSession.finish().output;
    session->Close();
    const Interop::SippResult result = sippSession.finish();
    EXPECT_TRUE(result.passed) << result.output;
    ASSERT_TRUE(heardAll({"state Finished"}, 2000));
    EXPECT_EQ((Events{"state InitialOutgoingInvite", "provisional 180", "state Cancelled",
                      "state Finished"}),
              heard.events);
}

TEST_F(SessionInterop, IncomingCancelCloses) {
    Interop::SippSession sippSession;
    ASSERT_TRUE(takeIncoming(sippSession, "ist_cancel_after_180.xml", "uas-tag-cancel"));
    ASSERT_TRUE(reply(180, "Ringing", "uas-tag-cancel"));
    const Interop::SippResult result = sippSession.finish();
    EXPECT_TRUE(result.passed) << result.output;
    ASSERT_TRUE(heardAll({"state Finished"}, 2000));
    EXPECT_EQ((Events{"state InitialIncomingInvite", "closed CANCEL", "state Finished"}), heard.events);
}

TEST_F(SessionInterop, IncomingIsAnsweredAckedWithSdpAndHungUpByThePeer) {
    Interop::SippSession sippSession;
    ASSERT_TRUE(takeIncoming(sippSession, "uac_session.xml", "uas-tag-session"));
    EXPECT_TRUE(session->m_Use100rel);
    ASSERT_EQ(2, session->m_RouteSet.Count());
    EXPECT_EQ("sip:p1.test;lr", str((*session->m_RouteSet.begin())->getUri()->toString(false)));
    // No Contact: the From is the remote target.
    EXPECT_EQ("sip:sipp@127.0.0.1:" + std::to_string(ports.port(10)),
              str(session->m_RemoteTarget->getUri()->toString(false)));
    ASSERT_TRUE(reply(200, "OK", "uas-tag-session"));
    ASSERT_TRUE(heardAll({"state Finished", "closed null"})) << sippSession.finish().output;
    const Interop::SippResult result = sippSession.finish();
    EXPECT_TRUE(result.passed) << result.output;
    EXPECT_EQ((Events{"state InitialIncomingInvite", "state Sending200OK", "sdpReceivedWithACK",
                      "state Active", "state Finished", "closed null"}),
              heard.events);
    EXPECT_TRUE(log.contains("ACK received with odd CSeq, not for this IST. Ignoring possible resend."));
}

TEST_F(SessionInterop, ReliableRingingIsPrackedBeforeTheAnswer) {
    Interop::SippSession sippSession;
    ASSERT_TRUE(takeIncoming(sippSession, "uac_100rel.xml", "uas-tag-100rel"));
    EXPECT_TRUE(session->m_Use100rel);
    const int start = session->m_RSeq;
    ASSERT_TRUE(reply(180, "Ringing", "uas-tag-100rel"));
    // The PRACK stops the repeats of the 180.
    ASSERT_TRUE(spinUntil([&] { return log.contains("Provisional response acknowledged"); }, 5000))
        << sippSession.finish().output;
    EXPECT_EQ(start + 1, session->m_RSeq);
    EXPECT_FALSE(session->m_RetransmitProvisionalTimer.IsRunning());
    ASSERT_TRUE(reply(200, "OK", "uas-tag-100rel"));
    const Interop::SippResult result = sippSession.finish();
    EXPECT_TRUE(result.passed) << result.output;
    ASSERT_TRUE(heardAll({"closed null"}, 2000));
    EXPECT_EQ((Events{"state InitialIncomingInvite", "state Sending200OK", "state Active",
                      "state Finished", "closed null"}),
              heard.events);
}

TEST_F(SessionInterop, ReliableRingingOfTheServerIsPracked) {
    Interop::SippSession sippSession;
    ASSERT_TRUE(sippSession.start(sipp("uas_100rel.xml", driver.sipPort())));
    call();
    const std::string cseq = std::to_string(session->m_ICT->m_Request->getCSeq());
    ASSERT_TRUE(heardAll({"provisional 180", "state Active"})) << sippSession.finish().output;
    // The PRACK takes the next CSeq and acknowledges RSeq 7 of this INVITE.
    const std::string prack = "CSeq: " + std::to_string(std::stoul(cseq) + 1) + " PRACK";
    const std::vector<std::string> lines = log.messages();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& m) {
        return Interop::has(m, "Writing PRACK sip:uas-100rel@") &&
               Interop::has(m, "RAck: 7 " + cseq + " INVITE") && Interop::has(m, prack);
    }));
    session->Close();
    const Interop::SippResult result = sippSession.finish();
    EXPECT_TRUE(result.passed) << result.output;
}

TEST_F(SessionInterop, IntervalTooSmallIsRetriedWithTheMinSE) {
    driver.stack()->m_ServerSettings.setSessionExpires(90);
    Interop::SippSession sippSession;
    ASSERT_TRUE(sippSession.start(sipp("uas_422.xml", driver.sipPort())));
    call();
    ASSERT_TRUE(heardAll({"state Active"})) << sippSession.finish().output;
    EXPECT_EQ(1800, session->m_SessionExpires);
    EXPECT_TRUE(log.contains("RefreshTimer at 900000"));
    session->Close();
    const Interop::SippResult result = sippSession.finish();
    EXPECT_TRUE(result.passed) << result.output;
}

TEST_F(SessionInterop, InDialogReferIsNotifiedAndDone) {
    Interop::SippSession sippSession;
    ASSERT_TRUE(sippSession.start(sipp("uas_session_refer.xml", driver.sipPort())));
    call();
    ASSERT_TRUE(heardAll({"state Active"})) << sippSession.finish().output;
    SmartPtr<Ovra::Sip::Utils::ReferPtr> refer = session->createRefer();
    Ovra::Container::List<SmartPtr<Ovra::Sip::UriPtr>> targets;
    targets.Append(Ovra::Sip::parseUri(Bytes("sip:carol@example.test")));
    refer->setReferTo(targets);
    ASSERT_TRUE(refer->Start(session->m_RemoteTarget->getUri()));
    ASSERT_TRUE(heardAll({"referDone 202"}, 5000)) << sippSession.finish().output;
    // sipp's NOTIFY "terminated" ends the usage.
    ASSERT_TRUE(spinUntil([&] { return session->m_Refers.isEmpty(); }, 5000))
        << sippSession.finish().output;
    session->Close();
    const Interop::SippResult result = sippSession.finish();
    EXPECT_TRUE(result.passed) << result.output;
}

}  // namespace

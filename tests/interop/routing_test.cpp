// The stack's routing against real peers: kamailio's transaction module and
// sipp send requests nobody takes, sipp drives INVITE server transactions
// that the test answers, and a client transaction asks kamailio.
#include <string>
#include <vector>

#include "ovra/sip/ict.h"
#include "ovra/sip/ist.h"
#include "tests/ovra/sip/listed_sessions.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/transactions/trans_nict.h"
#include "ovra/sip/transactions/trans_nist.h"
#include "ovra/sip/uriparser.h"
#include "tests/interop/driver/driver.h"
#include "tests/interop/support/interop_test.h"
#include "tests/interop/support/peers.h"
#include "tests/support/event_loop_runner.h"

namespace {

using Interop::Description;
using Interop::Driver;
using Interop::KamailioState;
using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sip::IST;
using Ovra::Sip::RequestPtr;
using Ovra::Sip::ResponsePtr;
using TestSupport::spinUntil;

using Interop::bytes;
using Interop::has;

// What the stack offers and what its transactions report.
class Seen : public Ovra::Events::Object {
public:
    void onNewRequest(SmartPtr<Ovra::Sip::Transactions::NistPtr> t) {
        const Ovra::Bytes& m = t->m_Request->getMethod();
        offered.push_back(std::string(m.Ptr(), m.Length()));
    }
    void onAborted(SmartPtr<IST>, SmartPtr<RequestPtr> request) {
        aborted.push_back(request.isNull() ? std::string("null")
                                           : std::string(request->getMethod().Ptr(),
                                                         request->getMethod().Length()));
    }
    void onFinal(SmartPtr<Ovra::Sip::Transactions::NictPtr>, SmartPtr<ResponsePtr> response) {
        finals.push_back(response->StatusCode());
    }
    void onIctOutcome(SmartPtr<Ovra::Sip::ICT>, SmartPtr<ResponsePtr> response) {
        ict.push_back(response.isNull() ? 0 : response->StatusCode());
    }
    void onUnmatched(SmartPtr<ResponsePtr> response) { unmatched.push_back(response->StatusCode()); }
    std::vector<int> ict;
    std::vector<int> unmatched;
    size_t offers(const std::string& method) const {
        size_t n = 0;
        for (const auto& m : offered) n += m == method;
        return n;
    }
    std::vector<std::string> offered;
    std::vector<std::string> aborted;
    std::vector<int> finals;
};

class StackRouting : public Interop::InteropTest {
protected:
    Description description(unsigned short serverPort) {
        Description d;
        d.password = "pw-" + std::to_string(ports.first()) + "-routing";
        addSecret(d.password);
        d.serverPort = serverPort;
        d.firstPort = ports.first();
        return d;
    }
    Interop::SippRun sipp(const char* scenario) const {
        return InteropTest::sipp(scenario, driver.sipPort());
    }
    void startDriver(unsigned short serverPort) {
        ASSERT_TRUE(driver.start(description(serverPort)));
        Ovra::Events::Connect(driver.stack()->newRequest, &seen, &Seen::onNewRequest);
    }
    // The INVITE server transaction of the session the manager made for it.
    SmartPtr<IST> handedInvite() {
        SmartPtr<IST> ist = SipTest::newestInviteTransaction(*driver.stack().Raw(), SipTest::Listed(), 10000);
        if (!ist.isNull()) Ovra::Events::Connect(ist->aborted, &seen, &Seen::onAborted);
        return ist;
    }

    Driver driver;
    Seen seen;
};

TEST_F(StackRouting, SippGetsTheDefaultAnswersAndNoneToAnAck) {
    startDriver(ports.port(30));
    const Interop::SippResult result = Interop::runSipp(sipp("default_answers.xml"));
    EXPECT_TRUE(result.passed) << result.output;
    EXPECT_TRUE(log.contains("This message is not for us, ignoring"));
    for (const char* method : {"NOTIFY", "BYE", "MESSAGE", "OPTIONS", "CANCEL"})
        EXPECT_EQ(1u, seen.offers(method)) << method;
    EXPECT_EQ(0u, seen.offers("ACK"));
    EXPECT_EQ(0u, seen.offers("INVITE"));
    driver.stop();
}

TEST_F(StackRouting, SippCancelsAfterThe180) {
    startDriver(ports.port(30));
    Interop::SippRun run = sipp("ist_cancel_after_180.xml");
    run.fields = {{"TAG", "ist-tag-1"}};
    Interop::SippSession session;
    ASSERT_TRUE(session.start(run));
    SmartPtr<IST> ist = handedInvite();
    ASSERT_FALSE(ist.isNull());
    SmartPtr<ResponsePtr> ringing = ist->m_Request->generateResponse();
    ringing->setStatusCode(180);
    ringing->setReasonPhrase(Bytes("Ringing"));
    ringing->getTo()->setTag(Bytes("ist-tag-1"));
    ASSERT_TRUE(ist->sendResponse(ringing));
    const Interop::SippResult result = session.finish();
    EXPECT_TRUE(result.passed) << result.output;
    ASSERT_TRUE(spinUntil([&] { return !seen.aborted.empty(); }, 2000));
    EXPECT_EQ("CANCEL", seen.aborted[0]);
    EXPECT_TRUE(ist->m_State == IST::sConfirmed || ist->m_State == IST::sTerminated);
    driver.stop();
}

TEST_F(StackRouting, SippInviteExpiresInto487) {
    startDriver(ports.port(30));
    Interop::SippSession session;
    ASSERT_TRUE(session.start(sipp("ist_expires.xml")));
    SmartPtr<IST> ist = handedInvite();
    ASSERT_FALSE(ist.isNull());
    EXPECT_EQ(2000u, ist->m_ResponseTimer.GetTimeout());
    const Interop::SippResult result = session.finish();
    EXPECT_TRUE(result.passed) << result.output;
    ASSERT_TRUE(spinUntil([&] { return !seen.aborted.empty(); }, 2000));
    EXPECT_EQ("null", seen.aborted[0]);
    ASSERT_TRUE(spinUntil([&] { return ist->m_State == IST::sTerminated; }, 5000));
    driver.stop();
}

class KamailioRouting : public StackRouting {
protected:
    void SetUp() override {
        StackRouting::SetUp();
        state = KamailioState::load();
        ASSERT_TRUE(state.loaded);
        for (const auto& account : state.users) addSecret(account.second);
        startDriver(state.sipPort);
    }
    KamailioState state;
};

TEST_F(KamailioRouting, UnclaimedRequestsGetTheDefaultAnswers) {
    const std::string uri = "sip:alice@127.0.0.1:" + std::to_string(driver.sipPort());
    const struct {
        const char* method;
        const char* answer;
    } cases[] = {
        {"NOTIFY", "481 Subscription does not exist"},
        {"BYE", "481 Call does not exist"},
        {"MESSAGE", "480 No handlers installed"},
        {"OPTIONS", "480 No handlers installed"},
    };
    for (const auto& c : cases) {
        const std::string out = state.tmRequest(c.method, uri, "Event: presence\r\n");
        const std::string answer = c.answer;
        EXPECT_TRUE(has(out, "code: " + answer.substr(0, 3))) << c.method << "\n"
                                                               << out << state.logTail();
        EXPECT_TRUE(has(out, "text: " + answer.substr(4))) << c.method << "\n" << out;
        EXPECT_EQ(1u, seen.offers(c.method)) << c.method;
    }
    // The NOTIFY went without a To tag and came back with one of ours.
    EXPECT_TRUE(log.contains("Processing incoming request"));
}

TEST_F(KamailioRouting, ClientTransactionGetsKamailiosAnswer) {
    SmartPtr<Ovra::Sip::Transactions::NictPtr> nict(new Ovra::Sip::Transactions::NictPtr);
    ASSERT_TRUE(nict->Initialize(driver.stack()));
    Ovra::Events::Connect(nict->finalResponse, &seen, &Seen::onFinal);
    SmartPtr<RequestPtr> options(new RequestPtr);
    options->setMethod(Bytes("OPTIONS"));
    const std::string target = "sip:127.0.0.1:" + std::to_string(state.sipPort);
    options->setRequestUri(Ovra::Sip::parseUri(bytes(target)));
    options->setTo(SmartPtr<Ovra::Sip::UriHeaderPtr>(
        new Ovra::Sip::UriHeaderPtr(Ovra::Sip::parseUri(bytes(target)))));
    // A user of another domain: kamailio answers without a challenge.
    options->setFrom(SmartPtr<Ovra::Sip::UriHeaderPtr>(
        new Ovra::Sip::UriHeaderPtr(Ovra::Sip::parseUri(Bytes("sip:alice@elsewhere.test")))));
    options->generateCallId();
    options->setCSeq(1);
    ASSERT_TRUE(nict->sendRequest(options));
    ASSERT_TRUE(spinUntil([&] { return !seen.finals.empty(); }, 10000)) << state.logTail();
    EXPECT_EQ(200, seen.finals[0]);
    EXPECT_TRUE(driver.stack()->m_UnansweredTransactions.isEmpty());
}

// The INVITE client transaction against sipp as the server.
class IctAgainstSipp : public StackRouting {
protected:
    SmartPtr<Ovra::Sip::ICT> startInvite() {
        Ovra::Events::Connect(driver.stack()->unmatchedResponse, &seen, &Seen::onUnmatched);
        SmartPtr<RequestPtr> invite(new RequestPtr);
        invite->setMethod(Bytes("INVITE"));
        const std::string target = "sip:uas@127.0.0.1:" + std::to_string(ports.port(10));
        invite->setRequestUri(Ovra::Sip::parseUri(bytes(target)));
        invite->setTo(SmartPtr<Ovra::Sip::UriHeaderPtr>(
            new Ovra::Sip::UriHeaderPtr(Ovra::Sip::parseUri(bytes(target)))));
        invite->setFrom(SmartPtr<Ovra::Sip::UriHeaderPtr>(
            new Ovra::Sip::UriHeaderPtr(Ovra::Sip::parseUri(Bytes("sip:alice@example.test")))));
        invite->generateCallId();
        invite->setCSeq(1);
        SmartPtr<Ovra::Sip::ICT> ict(new Ovra::Sip::ICT);
        EXPECT_TRUE(ict->Initialize(driver.stack(), invite));
        Ovra::Events::Connect(ict->provisional, &seen, &Seen::onIctOutcome);
        Ovra::Events::Connect(ict->success, &seen, &Seen::onIctOutcome);
        Ovra::Events::Connect(ict->failed, &seen, &Seen::onIctOutcome);
        // sipp may still be starting: timer A sends the INVITE again.
        EXPECT_TRUE(ict->Start());
        return ict;
    }
};

TEST_F(IctAgainstSipp, EachBusyIsAcknowledgedAndTimerDEndsIt) {
    startDriver(ports.port(10));
    Interop::SippSession session;
    ASSERT_TRUE(session.start(sipp("uas_ringing_busy.xml")));
    SmartPtr<Ovra::Sip::ICT> ict = startInvite();
    const Interop::SippResult result = session.finish();
    EXPECT_TRUE(result.passed) << result.output;
    ASSERT_TRUE(spinUntil([&] { return seen.ict.size() >= 2; }, 4000));
    EXPECT_EQ((std::vector<int>{180, 486}), seen.ict);
    ASSERT_FALSE(ict->m_Ack.isNull());
    EXPECT_EQ("uas-busy", std::string(ict->m_Ack->getTo()->Tag().Ptr(), 8));
    EXPECT_TRUE((*ict->m_Ack->getVias().begin())->Branch() ==
                (*ict->m_Request->getVias().begin())->Branch());
    EXPECT_EQ("Complete", std::string(ict->currentStateName().Ptr(), 8));
    ASSERT_TRUE(spinUntil([&] { return ict->m_State == Ovra::Sip::ICT::sTerminated; },
                          Ovra::Sip::ICT::kTimerDMs + 10000));
    driver.stop();
}

TEST_F(IctAgainstSipp, SuccessEndsAtOnceAndTheCopyGoesUp) {
    startDriver(ports.port(10));
    Interop::SippSession session;
    ASSERT_TRUE(session.start(sipp("uas_ok_twice.xml")));
    SmartPtr<Ovra::Sip::ICT> ict = startInvite();
    const Interop::SippResult result = session.finish();
    EXPECT_TRUE(result.passed) << result.output;
    ASSERT_TRUE(spinUntil([&] { return !seen.unmatched.empty(); }, 4000));
    EXPECT_EQ((std::vector<int>{200}), seen.ict);
    EXPECT_EQ(200, seen.unmatched[0]);
    EXPECT_EQ(Ovra::Sip::ICT::sTerminated, ict->m_State);
    driver.stop();
}

}  // namespace

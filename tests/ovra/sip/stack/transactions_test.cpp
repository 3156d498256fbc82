/*
 * Runs SIP client and server transactions against a test peer on the loopback address and checks
 * their state names, their signals, their log lines and the times at which datagrams arrive. The
 * client tests create a transaction bound to the fixture's stack, connect its signals to a
 * recorder, send a request and then feed responses in by hand. The server tests build a request as
 * if it had come from the peer, give it to a transaction or to the stack, and read the answer at
 * the peer's socket. With T1 at 100 ms, the limit of 64*T1 comes after 6.4 seconds. Signals are
 * delivered on a later turn of the event loop, so the tests spin before they compare the recorded
 * lists.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <string>
#include <vector>

#include "ovra/sip/transactions/trans_nict.h"
#include "ovra/sip/transactions/trans_nist.h"
#include "tests/ovra/sip/stack/driven_clock.h"
#include "tests/ovra/sip/stack/stack_fixture.h"
#include "tests/support/schedule_check.h"

namespace {

using namespace SipStackTest;
using Ovra::Sip::RequestPtr;
using Ovra::Sip::ResponsePtr;
using Ovra::Sip::Headers::ViaPtr;
using Ovra::Sip::Transactions::BasePtr;
using Ovra::Sip::Transactions::NictPtr;
using Ovra::Sip::Transactions::NistPtr;
using TestSupport::spinFor;
using TestSupport::spinUntil;

// What a client transaction signals, in order.
class Outcomes : public Ovra::Events::Object {
public:
    // Connect before sendRequest, since an event raised earlier would not be recorded. The
    // handlers ignore their arguments and append a bare word, so one recorder that watches two
    // transactions mixes their events.
    void watch(NictPtr& t) {
        Ovra::Events::Connect(t.provisionalResponse, this, &Outcomes::onProvisional);
        Ovra::Events::Connect(t.finalResponse, this, &Outcomes::onFinal);
        Ovra::Events::Connect(t.failed, this, &Outcomes::onFailed);
        Ovra::Events::Connect(t.terminated, this, &Outcomes::onTerminated);
    }
    void onProvisional(SmartPtr<NictPtr>, SmartPtr<ResponsePtr>) { events.push_back("provisional"); }
    void onFinal(SmartPtr<NictPtr>, SmartPtr<ResponsePtr>) { events.push_back("final"); }
    void onFailed(SmartPtr<NictPtr>) { events.push_back("failed"); }
    void onTerminated(SmartPtr<BasePtr>) { events.push_back("terminated"); }
    // Counted apart from events, because the stack raises this signal and not the transaction. The
    // event lists can then be compared exactly, whether or not a proxy loss came with the failure.
    void onLost(SmartPtr<Ovra::Sip::StackPtr>) { ++proxyLost; }
    bool has(const char* e) const {
        for (const auto& x : events)
            if (x == e) return true;
        return false;
    }
    std::vector<std::string> events;
    int proxyLost = 0;
};

class SecondGeneration : public StackFixture {
protected:
    // The timer values go into the settings before start(), and the stack's signal is connected
    // after it. Tests that change a value later write to stack->m_ServerSettings directly. A
    // failed start ends SetUp with a fatal failure, and gtest then skips the test body, so the
    // bodies can use stack without checking it.
    void SetUp() override {
        StackFixture::SetUp();
        settings.setSipTimerT1(100);
        settings.setSipTimerT2(800);
        settings.setSipTimerT4(300);
        ASSERT_TRUE(start());
        Ovra::Events::Connect(stack->proxyLost, &outcomes, &Outcomes::onLost);
    }
    SmartPtr<NictPtr> client() {
        SmartPtr<NictPtr> t(new NictPtr);
        // EXPECT and not ASSERT, because the fatal gtest macros work only in functions that return
        // void.
        EXPECT_TRUE(t->Initialize(stack));
        outcomes.watch(*t.Raw());
        return t;
    }
    // A response to what the transaction sent, as the routing hands it in.
    static SmartPtr<ResponsePtr> answer(const SmartPtr<RequestPtr>& request, unsigned short code) {
        // Built from the request itself, so the response carries the branch, CSeq number and
        // method that matchesResponse compares. Tests for a mismatch start here and change one
        // field.
        SmartPtr<ResponsePtr> r = request->generateResponse();
        r->setStatusCode(code);
        return r;
    }
    // Arrival times at the server, from the clock.
    std::vector<double> arrivals(size_t count, int timeoutMs) {
        // The clock must be running before the call. The timeout applies to each datagram and not
        // to the whole series, and the first one that runs out ends the loop. A result shorter
        // than count therefore means that the peer heard nothing for timeoutMs.
        std::vector<double> at;
        std::string text;
        while (at.size() < count && server->receive(text, timeoutMs)) at.push_back(clock.elapsed());
        return at;
    }

    Outcomes outcomes;
    QElapsedTimer clock;
};

TEST_F(SecondGeneration, NictOverUdpRetransmitsFromT1UpToT2ThenFails) {
    SmartPtr<NictPtr> t = client();
    clock.start();
    ASSERT_TRUE(t->sendRequest(makeRequest("OPTIONS")));
    // Eleven sends are expected, the first plus one for each of the ten gaps. Asking for twelve
    // lets a surplus retransmission show up, and the wait of 1200 ms is longer than the largest
    // gap of 800 ms.
    const std::vector<double> sends = arrivals(12, 1200);
    ASSERT_TRUE(spinUntil([&] { return outcomes.has("terminated"); }, 3000));
    const double failedAt = clock.elapsed();
    // 0, T1, 3T1, 7T1, 15T1, 23T1 ... 63T1, then failed at 64*T1.
    const std::vector<double> gaps = {100, 200, 400, 800, 800, 800, 800, 800, 800, 800};
    // Guards sends[0] and begin() + 1 below, which are undefined on an empty vector.
    ASSERT_FALSE(sends.empty());
    for (const std::string& p :
         TestSupport::scheduleProblems(sends[0], {sends.begin() + 1, sends.end()}, gaps, 6400))
        ADD_FAILURE() << p;
    EXPECT_GE(failedAt, 0.9 * 6400);
    EXPECT_EQ((std::vector<std::string>{"failed", "terminated"}), outcomes.events);
    EXPECT_EQ("Terminated", str(t->currentStateName()));
    EXPECT_EQ(1, outcomes.proxyLost);
    EXPECT_TRUE(log.contains("Emitting proxy lost due to proxy not responding to: NICT request: \n"
                             "Method: OPTIONS\nCallId: "));
    EXPECT_TRUE(log.contains("\nState: Terminated\nBody: "));
    EXPECT_TRUE(stack->m_ActiveTransactions.isEmpty());
}

TEST_F(SecondGeneration, NictKeepsRetransmittingInProceedingUntilTheFinalResponse) {
    SmartPtr<NictPtr> t = client();
    SmartPtr<RequestPtr> request = makeRequest("MESSAGE");
    clock.start();
    ASSERT_TRUE(t->sendRequest(request));
    ASSERT_EQ(3u, arrivals(3, 1000).size());  // 0, T1, 3T1
    t->receivedResponse(answer(request, 100));
    EXPECT_EQ("Proceeding", str(t->currentStateName()));
    // Every T2 from here, the state staying Proceeding.
    const double proceedingAt = clock.elapsed();
    const std::vector<double> later = arrivals(2, 1500);
    ASSERT_EQ(2u, later.size());
    // The next wait in Trying would have been 400 ms, after the 100 and 200 ms already used. The
    // lower bound of 0.9 * 800 - 200 = 520 ms rules that out and still leaves 200 ms of slack for
    // the time between the last send and the response.
    EXPECT_GE(later[0] - proceedingAt, 0.9 * 800 - 200);
    EXPECT_GE(later[1] - later[0], 0.9 * 800);
    EXPECT_EQ("Proceeding", str(t->currentStateName()));
    t->receivedResponse(answer(request, 180));
    // Gives a signal from the 180 time to arrive. The list must still hold a single provisional,
    // the one from the 100, so further provisional responses are absorbed.
    spinFor(20);
    EXPECT_EQ((std::vector<std::string>{"provisional"}), outcomes.events);

    t->receivedResponse(answer(request, 200));
    // A repeated final response in Completed must neither signal again nor change the state, so
    // the list below holds one final. Termination follows after T4, 300 ms here.
    t->receivedResponse(answer(request, 200));
    EXPECT_EQ("Completed", str(t->currentStateName()));
    ASSERT_TRUE(spinUntil([&] { return outcomes.has("terminated"); }, 2000));  // timer K, T4
    EXPECT_EQ((std::vector<std::string>{"provisional", "final", "terminated"}), outcomes.events);
}

TEST_F(SecondGeneration, NictRefusedRetransmissionInProceedingFails) {
    SmartPtr<NictPtr> t = client();
    SmartPtr<RequestPtr> request = makeRequest("MESSAGE");
    ASSERT_TRUE(t->sendRequest(request));
    t->receivedResponse(answer(request, 100));
    // The socket refuses port 0, so the next retransmission fails.
    stack->m_ServerSettings.setAddress(Ovra::Net::Address(Bytes("127.0.0.1"), 0));
    // The limit of 3000 ms lies well below the 6400 ms of the normal timeout, so only a refused
    // send can explain a failure this early.
    ASSERT_TRUE(spinUntil([&] { return outcomes.has("terminated"); }, 3000));
    EXPECT_EQ((std::vector<std::string>{"provisional", "failed", "terminated"}), outcomes.events);
}

TEST_F(SecondGeneration, NictMatchesBranchCSeqNumberAndMethod) {
    SmartPtr<NictPtr> t = client();
    SmartPtr<RequestPtr> request = makeRequest("OPTIONS");
    ASSERT_TRUE(t->sendRequest(request));
    SmartPtr<ResponsePtr> same = answer(request, 200);
    EXPECT_TRUE(t->matchesResponse(same));
    SmartPtr<ResponsePtr> otherNumber = answer(request, 200);
    otherNumber->setCSeq(request->getCSeq() + 1);
    EXPECT_FALSE(t->matchesResponse(otherNumber));
    SmartPtr<ResponsePtr> otherMethod = answer(request, 200);
    // Differs from OPTIONS in case alone, which shows that methods are compared case-sensitively.
    otherMethod->setMethod(Bytes("options"));
    EXPECT_FALSE(t->matchesResponse(otherMethod));
}

TEST_F(SecondGeneration, NictRefusals) {
    SmartPtr<NictPtr> t = client();
    ASSERT_TRUE(t->sendRequest(makeRequest("OPTIONS")));
    // A transaction sends one request in its life. The second call is refused and leaves the list
    // of active transactions at one entry.
    EXPECT_FALSE(t->sendRequest(makeRequest("OPTIONS")));
    EXPECT_EQ(1u, stack->m_ActiveTransactions.Count());

    // A T1 of zero gives no usable retransmission interval, so sendRequest refuses before it
    // registers anything. T1 is put back afterwards so that the next case fails on the address
    // alone.
    stack->m_ServerSettings.setSipTimerT1(0);
    SmartPtr<NictPtr> zero = client();
    EXPECT_FALSE(zero->sendRequest(makeRequest("OPTIONS")));
    EXPECT_EQ(1u, stack->m_ActiveTransactions.Count());
    stack->m_ServerSettings.setSipTimerT1(100);

    stack->m_ServerSettings.setAddress(Ovra::Net::Address(Bytes("127.0.0.1"), 0));
    // A recorder of its own, because t is still active and its next retransmission also meets port
    // 0. Those events go to outcomes and would spoil an exact comparison there.
    Outcomes refusedOutcomes;
    SmartPtr<NictPtr> refused(new NictPtr);
    ASSERT_TRUE(refused->Initialize(stack));
    refusedOutcomes.watch(*refused.Raw());
    // A refused first send reports twice: at once through the return value, and later through
    // failed and terminated. A caller has to be ready for both.
    EXPECT_FALSE(refused->sendRequest(makeRequest("OPTIONS")));
    EXPECT_TRUE(refusedOutcomes.events.empty());  // signals come on a later turn
    ASSERT_TRUE(spinUntil([&] { return refusedOutcomes.has("terminated"); }));
    EXPECT_EQ((std::vector<std::string>{"failed", "terminated"}), refusedOutcomes.events);

    // 8 still has a name, while 9 lies just past it and falls back to UNKNOWN without reading
    // beyond the names.
    EXPECT_EQ("Send", str(NictPtr::stateName(8)));
    EXPECT_EQ("UNKNOWN", str(NictPtr::stateName(9)));
}

TEST_F(SecondGeneration, PublishAndTerminatedTransactionsRaiseNoProxyLoss) {
    SmartPtr<NictPtr> publish = client();
    ASSERT_TRUE(publish->sendRequest(makeRequest("PUBLISH")));
    // The PUBLISH runs into the same 64*T1 timeout as the OPTIONS in the first test, after about
    // 6400 ms, so 9000 ms leaves room. The difference is that this line is logged and proxyLost
    // stays silent.
    ASSERT_TRUE(spinUntil([&] { return log.contains("PUBLISH terminated, not emitting proxyLost"); },
                          9000));
    EXPECT_EQ(0, outcomes.proxyLost);

    SmartPtr<NictPtr> ended = client();
    ASSERT_TRUE(ended->sendRequest(makeRequest("OPTIONS")));
    // Registers a transaction that sendRequest has already registered. The check is logged but
    // does not stop the call, so the list holds the same transaction twice and counts 2.
    // Terminate() has to clear both entries.
    stack->registerTransaction(SmartPtr<BasePtr>(ended.Raw()));
    EXPECT_TRUE(log.contains("!m_ActiveTransactions.Contains(b)"));
    EXPECT_TRUE(log.contains("\"DOUBLE\""));
    EXPECT_EQ(2u, stack->m_ActiveTransactions.Count());
    stack->Terminate();
    EXPECT_TRUE(stack->m_ActiveTransactions.isEmpty());
    // Waits for late signals before checking that a transaction ended by Terminate() does not
    // count as a lost proxy.
    spinFor(50);
    EXPECT_EQ(0, outcomes.proxyLost);
}

// A request as the transport layer hands it up: Via with branch, received
// and rport of the peer at the server address.
SmartPtr<RequestPtr> received(const char* method, unsigned short peerPort,
                              Ovra::Net::Protocol::Type protocol = Ovra::Net::Protocol::UDP) {
    SmartPtr<RequestPtr> r = makeRequest(method);
    // The From tag and branch are fixed and the CSeq comes out equal, so two calls give requests
    // that differ only in their Call-ID. A test turns the second one into a retransmission of the
    // first by copying the Call-ID over.
    r->getFrom()->setTag(Bytes("from1"));
    SmartPtr<ViaPtr> via(new ViaPtr);
    via->setProtocol(protocol);
    via->setBranch(Bytes("z9hG4bKnist1"));
    via->getUri()->setDomain(Bytes("127.0.0.1"));
    via->getUri()->setPort(peerPort);
    via->Params().Set(Bytes("received"), Bytes("127.0.0.1"), false);
    // The response goes back to this port, so tests pass serverPort() to be able to read the
    // answer at the peer.
    via->Params().Set(Bytes("rport"), bytes(std::to_string(peerPort)), false);
    r->AppendVia(via);
    return r;
}

TEST_F(SecondGeneration, NistCompletesAndRetransmitsWithoutMovingTimerJ) {
    SmartPtr<NistPtr> t(new NistPtr);
    EXPECT_EQ("Trying", str(t->currentStateName()));
    SmartPtr<RequestPtr> request = received("MESSAGE", serverPort());
    ASSERT_TRUE(t->Initialize(stack, request));
    EXPECT_EQ(1u, stack->m_ActiveTransactions.Count());
    clock.start();
    SmartPtr<ResponsePtr> ok = request->generateResponse();
    ok->setStatusCode(200);
    ASSERT_TRUE(t->sendResponse(ok));
    EXPECT_EQ("Completed", str(t->currentStateName()));
    std::string text;
    ASSERT_TRUE(server->receive(text));
    EXPECT_EQ(0u, text.find("SIP/2.0 200 "));
    // Once Completed, the transaction takes no further response from its user. The 200 goes out
    // again only through receivedRequest, when the peer repeats its request.
    EXPECT_FALSE(t->sendResponse(ok));

    // The request's own retransmission arrives as a new message, its To
    // without the tag the 200 wrote on the first one's.
    EXPECT_FALSE(request->getTo()->Tag().isEmpty());
    SmartPtr<RequestPtr> again = received("MESSAGE", serverPort());
    again->setCallId(request->getCallId());
    EXPECT_TRUE(t->matchesRequest(again));
    // Places the retransmission in the middle of timer J. Had it restarted the timer, the end
    // would come at about 3000 + 6400 = 9400 ms. The upper bound of 7400 ms further down excludes
    // that.
    spinUntil([&] { return clock.elapsed() >= 3000; }, 4000);
    t->receivedRequest(again);
    ASSERT_TRUE(server->receive(text));
    EXPECT_EQ(0u, text.find("SIP/2.0 200 "));
    EXPECT_EQ("Completed", str(t->currentStateName()));
    // Timer J: 64*T1 from the 200, not from the retransmission.
    ASSERT_TRUE(spinUntil([&] { return stack->m_ActiveTransactions.isEmpty(); }, 6000));
    EXPECT_GE(clock.elapsed(), 0.9 * 6400);
    EXPECT_LE(clock.elapsed(), 6400 + 1000);
    EXPECT_EQ("Terminated", str(t->currentStateName()));
    EXPECT_FALSE(server->receive(text, 100));
}

// During timer J only the final response's datagram and the request's
// matching key stay: a retransmission gets the same bytes and the same log
// line as the first answer.
TEST_F(SecondGeneration, NistKeepsOnlyTheDatagramDuringTimerJ) {
    Ovra::Test::LogCapture log;
    SmartPtr<NistPtr> t(new NistPtr);
    SmartPtr<RequestPtr> request = received("MESSAGE", serverPort());
    ASSERT_TRUE(t->Initialize(stack, request));
    SmartPtr<ResponsePtr> trying = request->generateResponse();
    trying->setStatusCode(100);
    ASSERT_TRUE(t->sendResponse(trying));
    // Not completed yet: everything stays.
    t->keepOnlyTheRetransmission();
    EXPECT_FALSE(t->m_Request.isNull());

    SmartPtr<ResponsePtr> ok = request->generateResponse();
    ok->setStatusCode(200);
    ok->addCustomHeader(Bytes("X-Note"), Bytes("kept"));
    ASSERT_TRUE(t->sendResponse(ok));
    std::string text, first;
    // Two datagrams are waiting, the 100 and then the 200. The first read takes the 100 out of the
    // way so that first holds the final response.
    ASSERT_TRUE(server->receive(text));
    ASSERT_TRUE(server->receive(first));
    EXPECT_EQ(0u, first.find("SIP/2.0 200 "));
    t->keepOnlyTheRetransmission();
    EXPECT_TRUE(t->m_Request.isNull());
    EXPECT_EQ("Completed", str(t->currentStateName()));

    SmartPtr<RequestPtr> again = received("MESSAGE", serverPort());
    again->setCallId(request->getCallId());
    EXPECT_TRUE(t->matchesRequest(again));
    // Cleared so that the one Writing line and the X-Note header found below can come only from
    // the repeated sending. The header was on the response object, so finding it shows that the
    // log line is kept whole too.
    log.clear();
    t->receivedRequest(again);
    std::string repeated;
    ASSERT_TRUE(server->receive(repeated));
    EXPECT_EQ(first, repeated);
    EXPECT_EQ("Completed", str(t->currentStateName()));
    ASSERT_EQ(1u, log.count("Writing SIP/2.0 200 "));
    EXPECT_TRUE(log.contains("X-Note: kept"));
    // Without the copied Call-ID this is a different request, so the kept key must reject it.
    SmartPtr<RequestPtr> other = received("MESSAGE", serverPort());
    EXPECT_FALSE(t->matchesRequest(other));
}

// Requests that differ from a server transaction's own in one of the
// fields its matching reads.
const struct {
    const char* name;
    // Changes the request in place, so each use needs a fresh copy. The lambdas capture nothing,
    // which lets them convert to a plain function pointer. Every entry alters a single field, so a
    // failure names the field that matching overlooked.
    void (*change)(RequestPtr&);
} kOtherRequests[] = {
    {"CSeq", [](RequestPtr& r) { r.setCSeq(r.getCSeq() + 1); }},
    {"Call-ID", [](RequestPtr& r) { r.setCallId(Bytes("other")); }},
    {"From tag", [](RequestPtr& r) { r.getFrom()->setTag(Bytes("from2")); }},
    {"To tag", [](RequestPtr& r) { r.getTo()->setTag(Bytes("to2")); }},
    {"branch", [](RequestPtr& r) { (*r.getVias().begin())->setBranch(Bytes("z9hG4bKnist2")); }},
};

// The stack's own answer to a request nobody takes keeps no more than a
// record for timer J: no transaction stays, a retransmission gets the same
// datagram, any other request an answer of its own, and once timer J has
// run the request counts as new again.
TEST_F(SecondGeneration, UnclaimedRequestsAnswerKeepsOnlyARecordForTimerJ) {
    // The requests built here are addressed to bob, so the identity makes the stack their
    // recipient. No one takes them, and the stack answers with 480 itself.
    Ovra::Sip::Identity identity;
    identity.setUri(Ovra::Sip::parseUri(Bytes("sip:bob@127.0.0.1")));
    stack->setIdentity(identity);
    const SmartPtr<RequestPtr> request = received("OPTIONS", serverPort());
    clock.start();
    stack->incomingRequest(request);
    std::string first;
    ASSERT_TRUE(server->receive(first));
    EXPECT_EQ(0u, first.find("SIP/2.0 480 "));
    EXPECT_TRUE(stack->m_ActiveTransactions.isEmpty());
    EXPECT_FALSE(stack->m_CompletedNists.isEmpty());

    // Returns a new message each time, because the loop below changes its copy and the stack may
    // write to what it is given.
    const auto retransmission = [&] {
        SmartPtr<RequestPtr> again = received("OPTIONS", serverPort());
        again->setCallId(request->getCallId());
        return again;
    };
    stack->incomingRequest(retransmission());
    std::string repeated;
    ASSERT_TRUE(server->receive(repeated));
    // Equal bytes mean that the stored datagram was sent and no new answer was built.
    EXPECT_EQ(first, repeated);

    for (const auto& o : kOtherRequests) {
        SmartPtr<RequestPtr> copy = retransmission();
        o.change(*copy.Raw());
        stack->incomingRequest(copy);
        std::string answer;
        ASSERT_TRUE(server->receive(answer)) << o.name;
        EXPECT_EQ(0u, answer.find("SIP/2.0 480 ")) << o.name;
        EXPECT_NE(first, answer) << o.name;
    }

    // Each of the five altered requests has left a record of its own, later than the first. The
    // map is empty only when the last of them has expired, shortly after 6400 ms.
    ASSERT_TRUE(spinUntil([&] { return stack->m_CompletedNists.isEmpty(); }, 9000));
    EXPECT_GE(clock.elapsed(), 0.9 * 6400);
    // The same request again, now without a record. The answer must differ from the first one
    // although the request does not, which shows that it was built anew and not replayed.
    stack->incomingRequest(retransmission());
    std::string anew;
    ASSERT_TRUE(server->receive(anew));
    EXPECT_EQ(0u, anew.find("SIP/2.0 480 "));
    EXPECT_NE(first, anew);
}

TEST_F(SecondGeneration, NistProvisionalThenFinalAndTimerJZeroOverTcp) {
    SmartPtr<NistPtr> t(new NistPtr);
    SmartPtr<RequestPtr> request = received("MESSAGE", serverPort());
    ASSERT_TRUE(t->Initialize(stack, request));
    SmartPtr<ResponsePtr> trying = request->generateResponse();
    trying->setStatusCode(100);
    ASSERT_TRUE(t->sendResponse(trying));
    EXPECT_EQ("Proceeding", str(t->currentStateName()));
    SmartPtr<ResponsePtr> ok = request->generateResponse();
    ok->setStatusCode(200);
    ASSERT_TRUE(t->sendResponse(ok));
    EXPECT_EQ("Completed", str(t->currentStateName()));

    SmartPtr<NistPtr> overTcp(new NistPtr);
    SmartPtr<RequestPtr> tcp = received("MESSAGE", ports.port(27), Ovra::Net::Protocol::TCP);
    ASSERT_TRUE(overTcp->Initialize(stack, tcp));
    SmartPtr<ResponsePtr> tcpOk = tcp->generateResponse();
    tcpOk->setStatusCode(200);
    ASSERT_TRUE(overTcp->sendResponse(tcpOk));
    // Over a reliable transport timer J is zero, so the transaction ends almost at once. The 500
    // ms limit is far below the 6400 ms it would take over UDP.
    ASSERT_TRUE(spinUntil([&] { return overTcp->currentStateName() == "Terminated"; }, 500));
}

TEST_F(SecondGeneration, NistMatchesOnlyItsOwnRequest) {
    SmartPtr<NistPtr> t(new NistPtr);
    SmartPtr<RequestPtr> request = received("MESSAGE", serverPort());
    ASSERT_TRUE(t->Initialize(stack, request));
    for (const auto& o : kOtherRequests) {
        SmartPtr<RequestPtr> copy = received("MESSAGE", serverPort());
        // Without this the copies would already fail on the Call-ID, and the single change under
        // test would prove nothing. The unchanged copy after the loop confirms that the starting
        // point does match.
        copy->setCallId(request->getCallId());
        o.change(*copy.Raw());
        EXPECT_FALSE(t->matchesRequest(copy)) << o.name;
    }
    SmartPtr<RequestPtr> same = received("MESSAGE", serverPort());
    same->setCallId(request->getCallId());
    EXPECT_TRUE(t->matchesRequest(same));

    SmartPtr<NistPtr> unbound(new NistPtr);
    // Initialize with a null stack fails and must not hold on to the request, even though the
    // request itself is valid.
    EXPECT_FALSE(unbound->Initialize(SmartPtr<Ovra::Sip::StackPtr>(), request));
    EXPECT_TRUE(unbound->m_Request.isNull());
}

}  // namespace

#include "ovra/events/timestamp.h"
#include "ovra/sip/transactions/trans_ict.h"

namespace {

using Ovra::Sip::Transactions::IctPtr;

// Takes the same words as Outcomes, but the signals of an INVITE transaction carry IctPtr, so
// their handlers need signatures of their own.
class IctOutcomes : public Ovra::Events::Object {
public:
    void watch(IctPtr& t) {
        Ovra::Events::Connect(t.provisionalResponse, this, &IctOutcomes::onProvisional);
        Ovra::Events::Connect(t.finalResponse, this, &IctOutcomes::onFinal);
        Ovra::Events::Connect(t.failed, this, &IctOutcomes::onFailed);
        Ovra::Events::Connect(t.terminated, this, &IctOutcomes::onTerminated);
    }
    void onProvisional(SmartPtr<IctPtr>, SmartPtr<ResponsePtr>) { events.push_back("provisional"); }
    void onFinal(SmartPtr<IctPtr>, SmartPtr<ResponsePtr>) { events.push_back("final"); }
    void onFailed(SmartPtr<IctPtr>) { events.push_back("failed"); }
    void onTerminated(SmartPtr<BasePtr>) { events.push_back("terminated"); }
    std::vector<std::string> events;
};

class InviteClient : public SecondGeneration {
protected:
    SmartPtr<IctPtr> invite() {
        SmartPtr<IctPtr> t(new IctPtr);
        EXPECT_TRUE(t->Initialize(stack));
        ictOutcomes.watch(*t.Raw());
        return t;
    }
    IctOutcomes ictOutcomes;
};


TEST_F(InviteClient, RetransmitsWithoutCapThenFails) {
    // Created before the request is sent, so that the transaction's timers start under it. Time
    // then moves only with tick(), which allows exact comparisons where the tests in real time
    // need tolerances.
    DrivenClock driven;
    SmartPtr<IctPtr> t = invite();
    ASSERT_TRUE(t->sendRequest(makeRequest("INVITE")));
    std::vector<long long> sends;
    long long failedAt = -1;
    for (long long ms = 0; ms <= 7000; ++ms) {
        // No tick in the first round, so the initial send is recorded at 0. From there each gap
        // doubles and is not held at T2: 100, 200, 400, 800, 1600 and 3200 ms add up to the last
        // send at 6300. Running on to 7000 shows that nothing is sent after the failure at 6400.
        if (ms) driven.tick();
        std::string text;
        while (server->receive(text, 0)) sends.push_back(ms);
        if (failedAt < 0 && !ictOutcomes.events.empty()) failedAt = ms;
    }
    // 0, T1, 3T1, 7T1, 15T1, 31T1, 63T1; failed at 64*T1.
    EXPECT_EQ((std::vector<long long>{0, 100, 300, 700, 1500, 3100, 6300}), sends);
    EXPECT_EQ(6400, failedAt);
    EXPECT_EQ((std::vector<std::string>{"failed", "terminated"}), ictOutcomes.events);
}

// Waits in real time for timer D, beside the rest of the suite.
TEST_F(InviteClient, RejectionIsAcknowledgedAgainForEachCopyThenEndsAfterTimerD) {
    SmartPtr<IctPtr> t = invite();
    SmartPtr<RequestPtr> request = makeRequest("INVITE");
    ASSERT_TRUE(t->sendRequest(request));
    std::string text;
    ASSERT_TRUE(server->receive(text));
    t->receivedResponse(answer(request, 180));
    t->receivedResponse(answer(request, 180));
    SmartPtr<ResponsePtr> ok = answer(request, 200);
    // A 200 leaves the state at Proceeding, so the 486 below is still handled. The next datagram
    // the peer reads must carry busy-tag, which shows that neither the 180s nor the 200 caused an
    // ACK.
    t->receivedResponse(ok);
    EXPECT_EQ("Proceeding", str(t->currentStateName()));
    SmartPtr<ResponsePtr> busy = answer(request, 486);
    busy->getTo()->setTag(Bytes("busy-tag"));
    t->receivedResponse(busy);
    EXPECT_EQ("Completed", str(t->currentStateName()));
    std::string ack;
    ASSERT_TRUE(server->receive(ack));
    EXPECT_EQ(0u, ack.find("ACK sip:bob@127.0.0.1 SIP/2.0\r\n")) << ack;
    // The ACK for a rejection belongs to the INVITE's own transaction. It repeats the INVITE's
    // branch and CSeq number, takes the To tag from the response, and changes only the CSeq
    // method.
    EXPECT_TRUE(has(ack, "branch=" + str((*request->getVias().begin())->Branch()))) << ack;
    EXPECT_TRUE(has(ack, ";tag=busy-tag")) << ack;
    EXPECT_TRUE(has(ack, "CSeq: " + std::to_string(request->getCSeq()) + " ACK\r\n")) << ack;
    // The peer repeats a rejection when its ACK was lost, so each copy is acknowledged again. The
    // event list still shows one final.
    t->receivedResponse(busy);
    std::string again;
    ASSERT_TRUE(server->receive(again));
    EXPECT_EQ(0u, again.find("ACK sip:"));
    spinFor(50);
    EXPECT_EQ((std::vector<std::string>{"provisional", "final"}), ictOutcomes.events);
    // RFC 3261 puts timer D at 32 seconds or more over UDP, and the short T1 does not reduce that,
    // hence the limit of 40 seconds.
    ASSERT_TRUE(spinUntil([&] { return ictOutcomes.events.size() == 3; }, 40000));
    EXPECT_EQ("terminated", ictOutcomes.events.back());
    EXPECT_EQ("Terminated", str(t->currentStateName()));
}

}  // namespace

#include <QTcpServer>
#include <QTcpSocket>

namespace {

TEST_F(SecondGeneration, NictOverTcpSendsOnceAndFailsAt64T1) {
    QTcpServer tcp;
    // Uses the same port number as the UDP peer, which is possible because TCP and UDP ports are
    // separate.
    ASSERT_TRUE(tcp.listen(QHostAddress::LocalHost, serverPort()));
    SmartPtr<NictPtr> t = client();
    SmartPtr<RequestPtr> request = makeRequest("OPTIONS");
    SmartPtr<ViaPtr> via(new ViaPtr);
    // The protocol in the request's own Via makes the stack use TCP. As the Via is supplied here,
    // the test must also generate its branch.
    via->setProtocol(Ovra::Net::Protocol::TCP);
    via->generateBranch();
    request->AppendVia(via);
    clock.start();
    ASSERT_TRUE(t->sendRequest(request));
    ASSERT_TRUE(spinUntil([&] { return tcp.hasPendingConnections(); }));
    // The socket is a child of the QTcpServer and is deleted with it.
    QTcpSocket* peer = tcp.nextPendingConnection();
    std::string got;
    ASSERT_TRUE(spinUntil([&] {
        // Reading inside the condition collects the stream throughout the wait, up to the moment
        // the transaction ends. Over UDP the same period would bring eleven copies of the request.
        got += peer->readAll().toStdString();
        return outcomes.has("terminated");
    }, 9000));
    EXPECT_GE(clock.elapsed(), 0.9 * 6400);
    size_t sends = 0;
    for (size_t at = got.find("OPTIONS sip:"); at != std::string::npos; at = got.find("OPTIONS sip:", at + 1))
        ++sends;
    EXPECT_EQ(1u, sends);
    EXPECT_EQ((std::vector<std::string>{"failed", "terminated"}), outcomes.events);
}

}  // namespace

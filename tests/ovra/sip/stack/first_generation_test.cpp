// The first-generation transaction key and base, the non-INVITE and INVITE
// server transactions, and the stack's routing of what a loopback peer sends.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpSocket>
#include <log4cxx/logger.h>
#include <string>
#include <vector>

#include "ovra/sip/ist.h"
#include "ovra/sip/nist.h"
#include "tests/ovra/sip/listed_sessions.h"
#include "ovra/sip/transactions/trans_nict.h"
#include "ovra/sip/transactions/trans_nist.h"
#include "tests/ovra/sip/stack/sip_peer_text.h"
#include "tests/ovra/sip/stack/stack_fixture.h"
#include "tests/support/schedule_check.h"

namespace {

using namespace SipStackTest;
using Ovra::Sip::IST;
using Ovra::Sip::Transactions::NistPtr;
using Ovra::Sip::NIST;
using Ovra::Sip::RequestPtr;
using Ovra::Sip::ResponsePtr;
using Ovra::Sip::Transaction;
using Ovra::Sip::TransactionMatcher;
using Ovra::Sip::Headers::ViaPtr;
using TestSupport::spinFor;
using TestSupport::spinUntil;

// Keys -------------------------------------------------------------------------

SmartPtr<RequestPtr> requestWith(const char* method, const char* branch) {
    SmartPtr<RequestPtr> r = makeRequest(method);
    if (branch) {
        SmartPtr<ViaPtr> via(new ViaPtr);
        via->setBranch(Bytes(branch));
        r->AppendVia(via);
    }
    return r;
}

SmartPtr<ResponsePtr> responseTo(const SmartPtr<RequestPtr>& request, unsigned short code) {
    SmartPtr<ResponsePtr> response = request->generateResponse();
    response->setStatusCode(code);
    return response;
}

struct KeyCase {
    const char* name;
    TransactionMatcher left;
    TransactionMatcher right;
    bool equal;
};

TEST(TransactionMatcherTable, EqualityFollowsTheTransactionOnTheLeft) {
    const auto invite = requestWith("INVITE", "z9hG4bKAbC");
    const auto cancel = requestWith("CANCEL", "z9hg4bkabc");
    const auto ack = requestWith("ACK", "z9hG4bKAbC");
    const auto cancelOk = responseTo(cancel, 200);
    const auto inviteOk = responseTo(invite, 200);
    const auto options = requestWith("OPTIONS", "z9hG4bKAbC");
    const auto noMethod = requestWith("", "z9hG4bKAbC");
    const auto noVia = requestWith("OPTIONS", nullptr);
    const TransactionMatcher noViaKey(noVia.Raw());
    const std::vector<KeyCase> cases = {
        {"INVITE left, CANCEL right, branches in other case", TransactionMatcher(invite.Raw()),
         TransactionMatcher(cancel.Raw()), true},
        {"CANCEL left, INVITE right", TransactionMatcher(cancel.Raw()),
         TransactionMatcher(invite.Raw()), false},
        {"INVITE left, ACK right", TransactionMatcher(invite.Raw()), TransactionMatcher(ack.Raw()),
         true},
        {"INVITE left, 200 to the CANCEL right", TransactionMatcher(invite.Raw()),
         TransactionMatcher(cancelOk.Raw()), false},
        {"INVITE request left, its response right", TransactionMatcher(invite.Raw()),
         TransactionMatcher(inviteOk.Raw()), true},
        {"INVITE response left, its request right", TransactionMatcher(inviteOk.Raw()),
         TransactionMatcher(invite.Raw()), true},
        {"INVITE left, OPTIONS of the branch right", TransactionMatcher(invite.Raw()),
         TransactionMatcher(options.Raw()), false},
        {"empty method left", TransactionMatcher(noMethod.Raw()), TransactionMatcher(noMethod.Raw()),
         false},
        {"empty method right", TransactionMatcher(invite.Raw()), TransactionMatcher(noMethod.Raw()),
         false},
        {"no Via, its own copy", noViaKey, TransactionMatcher(noViaKey), false},
        {"empty keys", TransactionMatcher(), TransactionMatcher(), false},
    };
    for (const KeyCase& c : cases) EXPECT_EQ(c.equal, c.left == c.right) << c.name;

    TransactionMatcher assigned;
    assigned = TransactionMatcher(invite.Raw());
    EXPECT_EQ("z9hg4bkabc", str(assigned.Branch()));
    EXPECT_EQ("invite", str(assigned.Method()));
    EXPECT_TRUE(TransactionMatcher(inviteOk.Raw()).isResponse());
    EXPECT_TRUE(TransactionMatcher(noVia.Raw()).Method().isEmpty());
}

TEST(TransactionBase, CopiesTheTimersOnceAndIdentifiesItsRequest) {
    Ovra::Test::EventsEnvironment events;
    Ovra::Test::LogCapture log;
    SmartPtr<NIST> nist(new NIST);
    EXPECT_EQ(500u, nist->m_T1);
    EXPECT_EQ(4000u, nist->m_T2);
    EXPECT_EQ(5000u, nist->m_T4);
    EXPECT_EQ("No request to identify.", str(nist->transactionIdentifyRequest()));
    EXPECT_TRUE(log.contains("Transaction initialized"));

    SmartPtr<Ovra::Sip::StackPtr> stack(new Ovra::Sip::StackPtr);
    Ovra::Sip::ServerSettings settings;
    settings.setSipTimerT1(1000);
    settings.setSipTimerT2(8000);
    settings.setSipTimerT4(10000);
    stack->setServerSettings(settings);
    SmartPtr<RequestPtr> request = requestWith("MESSAGE", "z9hG4bK-1");
    request->setBody(Bytes("hi"));
    ASSERT_TRUE(nist->Initialize(stack, request));
    EXPECT_EQ(1000u, nist->m_T1);
    EXPECT_EQ(8000u, nist->m_T2);
    EXPECT_EQ(10000u, nist->m_T4);
    EXPECT_TRUE(log.contains("timeouts:1000 8000 10000"));
    settings.setSipTimerT1(2000);
    stack->setServerSettings(settings);
    EXPECT_EQ(1000u, nist->m_T1);
    EXPECT_EQ("NIST request: \nMethod: MESSAGE\nCallId: " + str(request->getCallId()) +
                  "\nCSeq: 1\nState: Trying\nBody: hi",
              str(nist->transactionIdentifyRequest()));
    EXPECT_EQ(1u, stack->m_Transactions.Count());
    stack->Terminate();
    nist = nullptr;
    EXPECT_TRUE(log.contains("Transaction terminated (destroyed)"));
}

// The identification goes into error lines, so a media key of the body is masked.
TEST(TransactionBase, BothGenerationsIdentifyWithTheMediaKeysMasked) {
    Ovra::Test::EventsEnvironment events;
    SmartPtr<Ovra::Sip::StackPtr> stack(new Ovra::Sip::StackPtr);
    const char* key = "WVNfX19zZW1jdGwgKCkgewkyMjA7fQp9CnVubGVz";
    SmartPtr<RequestPtr> request = requestWith("INVITE", "z9hG4bK-2");
    request->setBody(Bytes((std::string("v=0\r\nm=audio 4000 RTP/SAVP 0\r\n"
                                        "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:") + key + "\r\n").c_str()));
    SmartPtr<NIST> first(new NIST);
    SmartPtr<Ovra::Sip::Transactions::NistPtr> second(new Ovra::Sip::Transactions::NistPtr);
    ASSERT_TRUE(first->Initialize(stack, request));
    ASSERT_TRUE(second->Initialize(stack, request));
    for (const std::string& text : {str(first->transactionIdentifyRequest()), str(second->transactionIdentifyRequest())}) {
        EXPECT_EQ(std::string::npos, text.find(key)) << text;
        EXPECT_NE(std::string::npos, text.find("a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:****")) << text;
        EXPECT_NE(std::string::npos, text.find("m=audio 4000 RTP/SAVP 0")) << text;
    }
    stack->Terminate();
}

// Through the stack ----------------------------------------------------------------

// What the stack and its transactions signal, in the order it arrived.
class Recorder : public Ovra::Events::Object {
public:
    void watch(Ovra::Sip::StackPtr& stack) {
        Ovra::Events::Connect(stack.newRequest, this, &Recorder::onNewRequest);
        Ovra::Events::Connect(stack.unmatchedResponse, this, &Recorder::onUnmatchedResponse);
        Ovra::Events::Connect(stack.unmatchedRequest, this, &Recorder::onUnmatchedRequest);
        Ovra::Events::Connect(stack.fileTransferInvite, this, &Recorder::onFileTransfer);
        Ovra::Events::Connect(stack.refresh, this, &Recorder::onRefresh);
        Ovra::Events::Connect(stack.proxyLost, this, &Recorder::onProxyLost);
    }
    void watch(IST& ist) { Ovra::Events::Connect(ist.aborted, this, &Recorder::onAborted); }
    void watch(Ovra::Sip::Transactions::NictPtr& nict) {
        Ovra::Events::Connect(nict.finalResponse, this, &Recorder::onFinal);
    }

    void onNewRequest(SmartPtr<Ovra::Sip::Transactions::NistPtr> t) {
        events.push_back("newRequest " + str(t->m_Request->getMethod()));
    }
    void onUnmatchedResponse(SmartPtr<ResponsePtr>) { events.push_back("unmatchedResponse"); }
    void onUnmatchedRequest(SmartPtr<RequestPtr> request, bool& unclaimed) {
        if (!claiming) return;
        unclaimed = false;
        claimed.push_back(request);
    }
    void onFileTransfer(SmartPtr<IST> ist) {
        events.push_back("fileTransferInvite");
        fileTransfers.push_back(ist);
    }
    void onRefresh() { events.push_back("refresh"); }
    void onProxyLost(SmartPtr<Ovra::Sip::StackPtr>) { events.push_back("proxyLost"); }
    void onAborted(SmartPtr<IST>, SmartPtr<RequestPtr> request) {
        events.push_back(request.isNull() ? "aborted null" : "aborted " + str(request->getMethod()));
    }
    void onFinal(SmartPtr<Ovra::Sip::Transactions::NictPtr>, SmartPtr<ResponsePtr> r) {
        events.push_back("final " + std::to_string(r->StatusCode()));
    }

    size_t count(const std::string& e) const {
        size_t n = 0;
        for (const auto& x : events) n += x == e;
        return n;
    }

    bool claiming = false;
    std::vector<std::string> events;
    std::vector<SmartPtr<RequestPtr>> claimed;
    std::vector<SmartPtr<IST>> fileTransfers;
};

class Routing : public StackFixture {
protected:
    void SetUp() override {
        StackFixture::SetUp();
        Ovra::Sip::Identity identity;
        identity.setUri(Ovra::Sip::parseUri(Bytes("sip:alice@127.0.0.1")));
        stack->setIdentity(identity);
        ASSERT_TRUE(start());
        stackPort = stack->listeningAddress().getPort();
        recorder.watch(*stack.Raw());
    }
    void TearDown() override {
        recorder.fileTransfers.clear();
        StackFixture::TearDown();
    }

    PeerRequest request(const char* method, const char* branch = "z9hG4bK-peer-1") const {
        PeerRequest r;
        r.method = method;
        r.branch = branch;
        r.peerPort = serverPort();
        r.stackPort = stackPort;
        return r;
    }
    void send(const PeerRequest& r) { ASSERT_TRUE(server->send(r.text(), stackPort)); }
    void sendText(const std::string& text) { ASSERT_TRUE(server->send(text, stackPort)); }
    // The next datagram the peer gets, empty when none comes.
    std::string next(int timeoutMs = 4000) {
        std::string text;
        return server->receive(text, timeoutMs) ? text : std::string();
    }
    // The request the test claimed through unmatchedRequest.
    SmartPtr<RequestPtr> claim(const PeerRequest& r) {
        recorder.claiming = true;
        const size_t before = recorder.claimed.size();
        send(r);
        EXPECT_TRUE(spinUntil([&] { return recorder.claimed.size() > before; }, 4000));
        recorder.claiming = false;
        return recorder.claimed.size() > before ? recorder.claimed.back() : SmartPtr<RequestPtr>();
    }
    // The INVITE server transaction of the session the manager made for it.
    SmartPtr<IST> inviteTransaction(const PeerRequest& invite) {
        const SipTest::Listed before = SipTest::listedNow(*stack.Raw());
        send(invite);
        SmartPtr<IST> ist = SipTest::newestInviteTransaction(*stack.Raw(), before);
        EXPECT_FALSE(ist.isNull());
        // The call part of the manager's session rang at once.
        if (!ist.isNull() && !ist->m_Response.isNull()) {
            EXPECT_EQ(180, statusOf(next()));
        }
        if (!ist.isNull()) recorder.watch(*ist.Raw());
        return ist;
    }
    static SmartPtr<ResponsePtr> answer(const SmartPtr<RequestPtr>& r, unsigned short code,
                                        const char* reason, const char* tag = nullptr) {
        SmartPtr<ResponsePtr> response = r->generateResponse();
        response->setStatusCode(code);
        response->setReasonPhrase(Bytes(reason));
        if (tag) response->getTo()->setTag(Bytes(tag));
        return response;
    }

    unsigned short stackPort = 0;
    Recorder recorder;
};

// NIST -----------------------------------------------------------------------------

TEST_F(Routing, NistAnswersRetransmissionsAndEndsAfterTimerJ) {
    const PeerRequest message = request("MESSAGE");
    SmartPtr<RequestPtr> received = claim(message);
    ASSERT_FALSE(received.isNull());
    SmartPtr<NIST> nist(new NIST);
    ASSERT_TRUE(nist->Initialize(stack, received));
    EXPECT_EQ("Trying", str(nist->currentStateName()));

    // In Trying a retransmission gets nothing: the next thing out is the 100.
    send(message);
    ASSERT_TRUE(spinUntil([&] { return log.contains("NIST received request"); }, 4000));
    nist->sendResponse(answer(received, 100, "Trying"));
    EXPECT_EQ(100, statusOf(next()));
    EXPECT_EQ("Proceeding", str(nist->currentStateName()));

    nist->sendResponse(answer(received, 200, "OK"));
    EXPECT_EQ(200, statusOf(next()));
    EXPECT_EQ("Complete", str(nist->currentStateName()));
    const Ovra::Events::TimeStamp deadline = nist->m_TimerJ.DueTime();
    send(message);
    const std::string again = next();
    EXPECT_EQ(200, statusOf(again));

    // A second final answer goes out; timer J keeps its deadline.
    nist->sendResponse(answer(received, 202, "Accepted"));
    EXPECT_EQ(202, statusOf(next()));
    EXPECT_EQ("Complete", str(nist->currentStateName()));
    EXPECT_TRUE(nist->m_TimerJ.DueTime() == deadline);

    ASSERT_TRUE(spinUntil([&] { return stack->m_Transactions.isEmpty(); }, 64 * 50 + 5000));
    EXPECT_EQ("Terminated", str(nist->currentStateName()));
    EXPECT_TRUE(log.contains("Terminating NIST"));
}

TEST_F(Routing, NistOverTcpWaitsForTimerJToo) {
    QTcpSocket peer;
    peer.connectToHost(QHostAddress::LocalHost, stackPort);
    ASSERT_TRUE(spinUntil([&] { return peer.state() == QAbstractSocket::ConnectedState; }, 4000));
    PeerRequest message = request("MESSAGE");
    message.transport = "TCP";
    message.peerPort = peer.localPort();
    recorder.claiming = true;
    const std::string text = message.text();
    peer.write(text.data(), static_cast<qint64>(text.size()));
    ASSERT_TRUE(spinUntil([&] { return !recorder.claimed.empty(); }, 4000));
    SmartPtr<NIST> nist(new NIST);
    ASSERT_TRUE(nist->Initialize(stack, recorder.claimed.back()));
    nist->sendResponse(answer(recorder.claimed.back(), 200, "OK"));
    ASSERT_TRUE(spinUntil([&] { return peer.bytesAvailable() > 0; }, 4000));
    EXPECT_EQ(200, statusOf(peer.readAll().toStdString()));
    EXPECT_EQ("Complete", str(nist->currentStateName()));
    EXPECT_EQ(64u * 50u, nist->m_TimerJ.GetTimeout());
    ASSERT_TRUE(spinUntil([&] { return stack->m_Transactions.isEmpty(); }, 64 * 50 + 5000));
    EXPECT_EQ("Terminated", str(nist->currentStateName()));
}

// IST ------------------------------------------------------------------------------

TEST_F(Routing, ExpiredInviteGets487ThenTheAckConfirmsAndT4Ends) {
    PeerRequest invite = request("INVITE");
    invite.extraHeaders = "Expires: 5\r\n";
    SmartPtr<IST> ist = inviteTransaction(invite);
    ASSERT_FALSE(ist.isNull());
    EXPECT_EQ(2000u, ist->m_ResponseTimer.GetTimeout());
    EXPECT_EQ("Proceeding", str(ist->currentStateName()));
    const std::string expired = next(2000 + 4000);
    EXPECT_EQ(487, statusOf(expired));
    EXPECT_EQ("Request terminated (expired)", reasonOf(expired));
    ASSERT_TRUE(spinUntil([&] { return recorder.count("aborted null") == 1; }, 2000));
    EXPECT_EQ("Complete", str(ist->currentStateName()));

    PeerRequest ack = request("ACK");
    ack.toTag = toTagOf(expired);
    send(ack);
    ASSERT_TRUE(spinUntil([&] { return ist->m_State == IST::sConfirmed; }, 4000));
    EXPECT_EQ("Confirmed", str(ist->currentStateName()));
    ASSERT_TRUE(spinUntil([&] { return ist->m_State == IST::sTerminated; }, 250 + 4000));
    ASSERT_TRUE(spinUntil([&] { return stack->m_Transactions.isEmpty(); }, 2000));
}

// RFC 3261 17.2.3: another host that reuses a branch starts a transaction of
// its own; only the same branch from the same sent-by is a retransmission.
TEST_F(Routing, SameBranchFromAnotherSentByIsANewTransaction) {
    SmartPtr<IST> first = inviteTransaction(request("INVITE", "z9hG4bKkdjuw"));
    ASSERT_FALSE(first.isNull());
    PeerRequest other = request("INVITE", "z9hG4bKkdjuw");
    other.callId = "call-2@127.0.0.1";
    std::string text = other.text();
    const std::string sentBy = "127.0.0.1:" + std::to_string(serverPort()) + ";branch";
    text.replace(text.find(sentBy), sentBy.size(), "192.0.2.7:5060;branch");
    const SipTest::Listed before = SipTest::listedNow(*stack.Raw());
    sendText(text);
    SmartPtr<IST> second = SipTest::newestInviteTransaction(*stack.Raw(), before);
    ASSERT_FALSE(second.isNull());
    EXPECT_NE(first.Raw(), second.Raw());
    EXPECT_EQ(180, statusOf(next()));
    // The first one's retransmission still finds it.
    const SipTest::Listed now = SipTest::listedNow(*stack.Raw());
    send(request("INVITE", "z9hG4bKkdjuw"));
    EXPECT_TRUE(SipTest::newestInviteTransaction(*stack.Raw(), now, 300).isNull());
}

TEST(IstResponseTimer, FollowsTheInvitesExpires) {
    Ovra::Test::EventsEnvironment events;
    SmartPtr<Ovra::Sip::StackPtr> stack(new Ovra::Sip::StackPtr);
    const std::pair<int, unsigned int> cases[] = {
        {-1, 300000}, {0, 300000}, {4, 300000}, {5, 2000}, {30, 27000}, {120, 117000}};
    for (const auto& c : cases) {
        SmartPtr<RequestPtr> invite = requestWith("INVITE", "z9hG4bK-e");
        invite->setExpires(c.first);
        SmartPtr<IST> ist(new IST);
        ASSERT_TRUE(ist->Initialize(stack, invite));
        EXPECT_EQ(c.second, ist->m_ResponseTimer.GetTimeout()) << "Expires " << c.first;
        ist->Terminate();
    }
    stack->Terminate();
}

TEST_F(Routing, CancelAfterA180Gets200AndTheInvite487WithThe180sTag) {
    SmartPtr<IST> ist = inviteTransaction(request("INVITE"));
    ASSERT_FALSE(ist.isNull());
    ASSERT_TRUE(ist->sendResponse(answer(ist->m_Request, 180, "Ringing", "our-tag")));
    EXPECT_EQ(180, statusOf(next()));
    send(request("CANCEL"));
    std::string first = next(), second = next();
    if (headerOf(first, "CSeq") != "1 CANCEL") std::swap(first, second);
    EXPECT_EQ("1 CANCEL", headerOf(first, "CSeq"));
    EXPECT_EQ(200, statusOf(first));
    EXPECT_EQ("OK", reasonOf(first));
    EXPECT_EQ("our-tag", toTagOf(first));
    EXPECT_EQ(487, statusOf(second));
    EXPECT_EQ("Request terminated (Cancelled)", reasonOf(second));
    EXPECT_EQ("our-tag", toTagOf(second));
    ASSERT_TRUE(spinUntil([&] { return recorder.count("aborted CANCEL") == 1; }, 2000));
    EXPECT_EQ("Complete", str(ist->currentStateName()));
}

TEST_F(Routing, FailureIsRepeatedUntilTheAckAndACancelIsIgnored) {
    SmartPtr<IST> ist = inviteTransaction(request("INVITE"));
    ASSERT_FALSE(ist.isNull());
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(ist->sendResponse(answer(ist->m_Request, 486, "Busy Here", "our-tag")));
    EXPECT_FALSE(ist->sendResponse(answer(ist->m_Request, 200, "OK", "our-tag")));

    send(request("CANCEL"));
    std::vector<double> arrivals;
    std::string cancelAnswer;
    // The 486 at 0, T1, 3T1, 7T1, 11T1 (T2 is 4T1 here) and the CANCEL's answer.
    while (arrivals.size() < 5) {
        const std::string text = next();
        ASSERT_FALSE(text.empty());
        if (headerOf(text, "CSeq") == "1 CANCEL")
            cancelAnswer = text;
        else if (statusOf(text) == 486)
            arrivals.push_back(clock.elapsed());
    }
    EXPECT_EQ(200, statusOf(cancelAnswer));
    EXPECT_EQ("OK (IGNORED)", reasonOf(cancelAnswer));
    EXPECT_EQ("Complete", str(ist->currentStateName()));
    const std::vector<double> later(arrivals.begin() + 1, arrivals.end());
    EXPECT_TRUE(TestSupport::scheduleProblems(arrivals[0], later, {50, 100, 200, 200}, 1e9).empty());

    PeerRequest ack = request("ACK");
    ack.toTag = "our-tag";
    send(ack);
    ASSERT_TRUE(spinUntil([&] { return ist->m_State == IST::sConfirmed; }, 4000));
    EXPECT_EQ("Confirmed", str(ist->currentStateName()));
    // A 486 already on its way may still come; then nothing more.
    size_t late = 0;
    while (!next(600).empty()) ++late;
    EXPECT_LE(late, 1u);
}

TEST_F(Routing, SuccessWaitsSpecialAndRepeatsTheAnswerToRetransmissions) {
    const PeerRequest invite = request("INVITE");
    SmartPtr<IST> ist = inviteTransaction(invite);
    ASSERT_FALSE(ist.isNull());
    ASSERT_TRUE(ist->sendResponse(answer(ist->m_Request, 200, "OK", "our-tag")));
    EXPECT_EQ(200, statusOf(next()));
    EXPECT_EQ("Special wait", str(ist->currentStateName()));
    send(invite);
    EXPECT_EQ(200, statusOf(next()));
    PeerRequest other = invite;
    other.cseq = 2;
    send(other);
    ASSERT_TRUE(spinUntil([&] { return log.contains("Not a retransmission, dropping"); }, 4000));
    ASSERT_TRUE(spinUntil([&] { return ist->m_State == IST::sTerminated; }, 64 * 50 + 4000));
    EXPECT_TRUE(next(300).empty());
}

TEST_F(Routing, OtherRequestsOfTheBranchGet405AndAStrayAckNothing) {
    const PeerRequest invite = request("INVITE");
    SmartPtr<IST> ist = inviteTransaction(invite);
    ASSERT_FALSE(ist.isNull());
    const unsigned int servers = stack->m_ActiveTransactions.Count();

    // A stray ACK in Proceeding: no answer, no server transaction.
    send(request("ACK"));
    ASSERT_TRUE(spinUntil([&] { return log.contains("Request received, does not make sense"); },
                          4000));
    EXPECT_EQ(servers, stack->m_ActiveTransactions.Count());
    ASSERT_TRUE(ist->sendResponse(answer(ist->m_Request, 180, "Ringing", "our-tag")));
    EXPECT_EQ(180, statusOf(next()));

    SmartPtr<RequestPtr> options = claim(request("OPTIONS"));
    ASSERT_FALSE(options.isNull());
    ist->receivedRequest(options);
    const std::string refused = next();
    EXPECT_EQ(405, statusOf(refused));
    EXPECT_EQ("Method Not Allowed", reasonOf(refused));
    EXPECT_EQ("1 OPTIONS", headerOf(refused, "CSeq"));
}

// Default answers ------------------------------------------------------------------

struct DefaultAnswer {
    const char* method;
    const char* toTag;
    int status;  // 0: no answer
    const char* reason;
    bool offered;  // seen on newRequest
};

TEST_F(Routing, UnclaimedRequestsGetTheDefaultAnswers) {
    const DefaultAnswer cases[] = {
        {"NOTIFY", "", 481, "Subscription does not exist", true},
        {"BYE", "remote-tag", 481, "Call does not exist", true},
        {"MESSAGE", "", 480, "No handlers installed", true},
        {"OPTIONS", "", 480, "No handlers installed", true},
        // A method the stack does not know (methods are case-sensitive).
        {"NEWMETHOD", "", 501, "Not Implemented", true},
        {"options", "", 501, "Not Implemented", true},
        {"CANCEL", "", 481, "Call Leg/Transaction Does Not Exist", true},
        {"INVITE", "remote-tag", 481, "Call Leg/Transaction Does Not Exist", false},
        {"ACK", "remote-tag", 0, "", false},
    };
    int n = 0;
    for (const DefaultAnswer& c : cases) {
        SCOPED_TRACE(c.method);
        recorder.events.clear();
        PeerRequest r = request(c.method, ("z9hG4bK-default-" + std::to_string(++n)).c_str());
        r.toTag = c.toTag;
        r.callId = "default-" + std::to_string(n);
        send(r);
        if (c.status == 0) {
            // Nothing for the ACK: the OPTIONS behind it is answered first.
            send(request("OPTIONS", "z9hG4bK-default-after"));
            const std::string after = next();
            EXPECT_EQ("1 OPTIONS", headerOf(after, "CSeq"));
            EXPECT_EQ(0u, recorder.count("newRequest ACK"));
            continue;
        }
        const std::string text = next();
        EXPECT_EQ(c.status, statusOf(text));
        EXPECT_EQ(c.reason, reasonOf(text));
        // A tag of our own where the request had none.
        EXPECT_FALSE(toTagOf(text).empty());
        EXPECT_EQ(c.offered ? 1u : 0u, recorder.count(std::string("newRequest ") + c.method));
    }
}

// Whoever takes a request and never answers it: its server transaction goes
// when the client has given up, 64*T1 after the request.
TEST_F(Routing, ServerTransactionsNobodyAnswersEndWhenTheClientGivesUp) {
    struct Silent : Ovra::Events::Object {
        void onNewRequest(SmartPtr<NistPtr> t) {
            t->m_Handled = true;
            ++taken;
        }
        size_t taken = 0;
    } silent;
    Ovra::Events::Connect(stack->newRequest, &silent, &Silent::onNewRequest);
    constexpr int kRequests = 1000;
    constexpr int kBurst = 50;  // what the socket's buffer surely holds
    for (int i = 0; i < kRequests;) {
        const size_t before = silent.taken;
        for (int j = 0; j < kBurst; ++j, ++i) {
            PeerRequest r = request("MESSAGE", ("z9hG4bK-silent-" + std::to_string(i)).c_str());
            r.callId = "silent-" + std::to_string(i);
            send(r);
        }
        ASSERT_TRUE(spinUntil([&] { return silent.taken == before + kBurst; }, 4000)) << i;
    }
    ASSERT_TRUE(spinUntil([&] { return stack->m_ActiveTransactions.isEmpty(); }, 64 * 50 + 5000));
    EXPECT_EQ(static_cast<size_t>(kRequests), log.count("no final response within 64*T1"));
    EXPECT_EQ(0u, recorder.count("proxyLost"));
    std::string text;
    EXPECT_FALSE(server->receive(text, 100)) << "nothing was answered";
}

TEST_F(Routing, TheFirstGenerationServerTransactionGivesUpLikewise) {
    SmartPtr<RequestPtr> received = claim(request("INFO"));
    ASSERT_FALSE(received.isNull());
    SmartPtr<NIST> nist(new NIST);
    ASSERT_TRUE(nist->Initialize(stack, received));
    nist->sendResponse(answer(received, 100, "Trying"));
    EXPECT_EQ(100, statusOf(next()));
    ASSERT_TRUE(spinUntil([&] { return stack->m_Transactions.isEmpty(); }, 64 * 50 + 5000));
    EXPECT_EQ("Terminated", str(nist->currentStateName()));
    EXPECT_TRUE(log.contains("NIST: no final response within 64*T1"));
}

// A handler of a received request may end the stack: the transport whose
// read loop delivered the request outlives its own callback.
TEST_F(Routing, TerminatingTheStackFromInsideAReceivedRequest) {
    struct Terminator : Ovra::Events::Object {
        void onNewRequest(SmartPtr<NistPtr> t) {
            t->m_Handled = true;
            stack->Terminate();
            done = true;
        }
        Ovra::Sip::StackPtr* stack = nullptr;
        bool done = false;
    } terminator;
    terminator.stack = stack.Raw();
    Ovra::Events::Connect(stack->newRequest, &terminator, &Terminator::onNewRequest);
    send(request("OPTIONS"));
    // A second datagram waits in the socket behind the first.
    send(request("OPTIONS", "z9hG4bK-peer-2"));
    ASSERT_TRUE(spinUntil([&] { return terminator.done; }, 4000));
    EXPECT_EQ(nullptr, stack->m_TransportLayer);
    EXPECT_TRUE(spinUntil(
        [] { return Ovra::Events::_globalEventloop->pendingEvents() == 0; }, 2000));
    std::string text;
    EXPECT_FALSE(server->receive(text, 200)) << "nothing was answered";
    // The stack starts again on a fresh transport.
    ASSERT_TRUE(start());
}

// Every live transaction holds the stack: far more than ten thousand of them
// are an ordinary count.
TEST_F(Routing, FiftyThousandLiveTransactionsHoldTheStack) {
    constexpr unsigned int kLive = 50000;
    // Only error lines count here: the rest would cost more than the test.
    log4cxx::Logger::getRootLogger()->setLevel(log4cxx::Level::getError());
    std::vector<SmartPtr<NistPtr>> live;
    live.reserve(kLive);
    for (unsigned int i = 0; i < kLive; ++i) {
        SmartPtr<RequestPtr> r = makeRequest("MESSAGE");
        SmartPtr<ViaPtr> via(new ViaPtr);
        via->generateBranch();
        r->AppendVia(via);
        SmartPtr<NistPtr> t(new NistPtr);
        ASSERT_TRUE(t->Initialize(stack, r));
        live.push_back(t);
    }
    EXPECT_EQ(kLive, stack->m_ActiveTransactions.Count());
    EXPECT_GT(stack->ReferenceCount(), kLive);
    EXPECT_EQ(0u, log.count("Refcount error!"));
    stack->Terminate();
    live.clear();
    EXPECT_EQ(0u, log.count("Refcount error!"));
}

TEST_F(Routing, OtherUsersAndFilteredRequestsGetSilence) {
    PeerRequest other = request("OPTIONS", "z9hG4bK-other");
    other.user = "carol";
    send(other);
    ASSERT_TRUE(spinUntil([&] { return log.contains("This message is not for us, ignoring"); },
                          4000));

    struct Filter : Ovra::Events::Object {
        void onFilter(SmartPtr<RequestPtr>, bool& accept) { accept = false; ++seen; }
        int seen = 0;
    } filter;
    Ovra::Events::Connect(stack->incomingRequestFilter, &filter, &Filter::onFilter);
    const size_t processed = log.count("Processing incoming request");
    send(request("OPTIONS", "z9hG4bK-filtered"));
    ASSERT_TRUE(spinUntil([&] { return filter.seen == 1; }, 4000));
    EXPECT_EQ(processed, log.count("Processing incoming request"));
    Ovra::Events::Disconnect(stack->incomingRequestFilter, &filter, &Filter::onFilter);
    send(request("OPTIONS", "z9hG4bK-after-filter"));
    EXPECT_EQ("1 OPTIONS", headerOf(next(), "CSeq"));
    EXPECT_EQ(1u, recorder.count("newRequest OPTIONS"));
}

TEST_F(Routing, AssertedIdentitiesCountOnlyFromOurServer) {
    PeerRequest r = request("OPTIONS", "z9hG4bK-asserted");
    r.extraHeaders =
        "P-Asserted-Identity: <sip:bob@127.0.0.1>\r\nRemote-Party-ID: <sip:bob@127.0.0.1>\r\n";
    const SmartPtr<RequestPtr> trusted = claim(r);
    ASSERT_FALSE(trusted.isNull());
    EXPECT_EQ(1u, trusted->getPAssertedIdentities().Count());
    EXPECT_EQ(1u, trusted->getCustomHeaderValue(Bytes("remote-party-id")).Count());
    EXPECT_FALSE(log.contains("untrusted source"));

    // The same request from another address of this host.
    QUdpSocket stranger;
    ASSERT_TRUE(stranger.bind(QHostAddress("127.0.0.2"), 0));
    r.branch = "z9hG4bK-asserted-2";
    r.callId = "call-2@127.0.0.1";
    recorder.claiming = true;
    const std::string text = r.text();
    ASSERT_EQ(static_cast<qint64>(text.size()),
              stranger.writeDatagram(text.data(), static_cast<qint64>(text.size()),
                                     QHostAddress::LocalHost, stackPort));
    ASSERT_TRUE(spinUntil([&] { return recorder.claimed.size() == 2; }, 4000));
    recorder.claiming = false;
    const SmartPtr<RequestPtr> untrusted = recorder.claimed.back();
    EXPECT_TRUE(untrusted->getPAssertedIdentities().isEmpty());
    EXPECT_TRUE(untrusted->getCustomHeaderValue(Bytes("remote-party-id")).isEmpty());
    EXPECT_TRUE(log.contains("P-Asserted-Identity from untrusted source ignored: 127.0.0.2"));
}

TEST_F(Routing, ARetransmittedNotifyIsAnsweredAgainButOfferedOnce) {
    const PeerRequest notify = request("NOTIFY", "z9hG4bK-twice");
    send(notify);
    const std::string first = next();
    send(notify);
    const std::string second = next();
    EXPECT_EQ(481, statusOf(first));
    EXPECT_EQ(first, second);
    EXPECT_EQ(1u, recorder.count("newRequest NOTIFY"));
}

TEST_F(Routing, DialogCreatingInvitesGoToTheManagerOrTheFileTransfer) {
    PeerRequest transfer = request("INVITE", "z9hG4bK-ft");
    transfer.extraHeaders = "Content-Type: APPLICATION/X-OVRA-FILETRANSFER+XML;v=1\r\n";
    transfer.body = "<file/>";
    send(transfer);
    ASSERT_TRUE(spinUntil([&] { return recorder.fileTransfers.size() == 1; }, 4000));
    EXPECT_EQ(0u, SipTest::listedSessions(*stack.Raw()));

    SmartPtr<IST> plain = inviteTransaction(request("INVITE", "z9hG4bK-plain"));
    ASSERT_FALSE(plain.isNull());
    EXPECT_EQ(1u, recorder.fileTransfers.size());
    EXPECT_TRUE(log.contains("Handling new INVITE"));
}

// Responses ------------------------------------------------------------------------

TEST_F(Routing, UnmatchedResponsesGoUpOnALaterTurn) {
    SmartPtr<ResponsePtr> stray = responseTo(requestWith("OPTIONS", "z9hG4bK-nobody"), 200);
    stack->incomingResponse(stray);
    EXPECT_TRUE(log.contains("Passing response up to UA"));
    EXPECT_EQ(0u, recorder.count("unmatchedResponse"));
    ASSERT_TRUE(spinUntil([&] { return recorder.count("unmatchedResponse") == 1; }, 2000));
}

class ClientRouting : public Routing {
protected:
    // A client transaction's request, sent to the server peer, and its text there.
    SmartPtr<Ovra::Sip::Transactions::NictPtr> sendFromStack(const char* method, std::string& seen) {
        SmartPtr<Ovra::Sip::Transactions::NictPtr> nict(new Ovra::Sip::Transactions::NictPtr);
        EXPECT_TRUE(nict->Initialize(stack));
        recorder.watch(*nict.Raw());
        EXPECT_TRUE(nict->sendRequest(makeRequest(method, method[0] == 'B' ? "t" : "")));
        seen = next();
        return nict;
    }
    // The peer's answer to a request text it got.
    std::string answerText(const std::string& request, int code, const std::string& reason) {
        std::string t = "SIP/2.0 " + std::to_string(code) + " " + reason + "\r\n";
        for (const char* name : {"Via", "From", "To", "Call-ID", "CSeq"})
            t += std::string(name) + ": " + headerOf(request, name) + "\r\n";
        return t + "Content-Length: 0\r\n\r\n";
    }
};

TEST_F(ClientRouting, AProvisionalAnswerEndsTheProxyLossWatch) {
    std::string seen;
    auto nict = sendFromStack("OPTIONS", seen);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(1u, stack->m_UnansweredTransactions.Count());
    sendText(answerText(seen, 100, "Trying"));
    ASSERT_TRUE(spinUntil([&] { return stack->m_UnansweredTransactions.isEmpty(); }, 4000));
    ASSERT_TRUE(spinUntil([&] { return stack->m_ActiveTransactions.isEmpty(); }, 64 * 50 + 5000));
    spinFor(50);
    EXPECT_EQ(0u, recorder.count("proxyLost"));
}

TEST_F(ClientRouting, MinimalImpactOnAByeAnswerRefreshesOnceAfterTheTransaction) {
    std::string seen;
    auto bye = sendFromStack("BYE", seen);
    sendText(answerText(seen, 200, "minimal IMPACT"));
    ASSERT_TRUE(spinUntil([&] { return recorder.count("refresh") == 1; }, 4000));
    EXPECT_TRUE(log.contains("Minimal impact received. Emitting refresh to interested parties"));
    ASSERT_EQ(2u, recorder.events.size());
    EXPECT_EQ("final 200", recorder.events[0]);
    EXPECT_EQ("refresh", recorder.events[1]);

    auto options = sendFromStack("OPTIONS", seen);
    sendText(answerText(seen, 200, "Minimal Impact"));
    ASSERT_TRUE(spinUntil([&] { return recorder.count("final 200") == 2; }, 4000));
    spinFor(50);
    EXPECT_EQ(1u, recorder.count("refresh"));
}

}  // namespace

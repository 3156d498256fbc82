// The first-generation client transactions against a loopback server peer,
// and the "SIP Transactions" diagnostics table.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>
#include <string>
#include <vector>

#include "ovra/sip/ict.h"
#include "ovra/sip/nict.h"
#include "ovra/sip/stack_observer.h"
#include "tests/ovra/sip/stack/sip_peer_text.h"
#include "tests/ovra/sip/stack/stack_fixture.h"
#include "tests/support/schedule_check.h"

namespace {

using namespace SipStackTest;
using Ovra::Sip::ICT;
using Ovra::Sip::NICT;
using Ovra::Sip::RequestPtr;
using Ovra::Sip::ResponsePtr;
using Ovra::Sip::StackObserver;
using TestSupport::scheduleProblems;
using TestSupport::spinFor;
using TestSupport::spinUntil;

// What the client transactions signal, in order.
class Outcomes : public Ovra::Events::Object {
public:
    // Signals are recorded as short texts in the order of arrival, so a test can compare a whole
    // run with one list. A final answer is logged with its status code, a provisional one without.
    void watch(NICT& t) {
        Ovra::Events::Connect(t.provisional, this, &Outcomes::onNictProvisional);
        Ovra::Events::Connect(t.final, this, &Outcomes::onNictFinal);
        Ovra::Events::Connect(t.timeout, this, &Outcomes::onTimeout);
        Ovra::Events::Connect(t.sendFailed, this, &Outcomes::onSendFailed);
        Ovra::Events::Connect(t.terminated, this, &Outcomes::onTerminated);
    }
    // An ICT has no separate timeout signal here. Running out of time arrives as failed with a
    // null response and is logged as "failed null".
    void watch(ICT& t) {
        Ovra::Events::Connect(t.provisional, this, &Outcomes::onProvisional);
        Ovra::Events::Connect(t.success, this, &Outcomes::onSuccess);
        Ovra::Events::Connect(t.failed, this, &Outcomes::onFailed);
        Ovra::Events::Connect(t.terminated, this, &Outcomes::onTerminated);
    }
    void onNictProvisional(NICT*, SmartPtr<ResponsePtr>) { add("provisional"); }
    void onNictFinal(NICT*, SmartPtr<ResponsePtr> r) { add("final " + code(r)); }
    void onTimeout(NICT*) { add("timeout"); }
    void onSendFailed(NICT*) { add("sendFailed"); }
    void onTerminated(Ovra::Sip::Transaction*) { add("terminated"); }
    void onProvisional(SmartPtr<ICT>, SmartPtr<ResponsePtr> r) {
        add("provisional " + code(r));
        // Gives up the last outside reference while the ICT is still inside its own signal. The
        // event is recorded first, and the ICT must stay alive until the emitting code has
        // returned.
        if (dropInHandler) held = nullptr;
    }
    void onSuccess(SmartPtr<ICT>, SmartPtr<ResponsePtr> r) {
        add("success " + code(r));
        if (dropInHandler) held = nullptr;
    }
    void onFailed(SmartPtr<ICT>, SmartPtr<ResponsePtr> r) { add("failed " + code(r)); }
    void onLost(SmartPtr<Ovra::Sip::StackPtr>) { add("proxyLost"); }
    void onUnmatched(SmartPtr<ResponsePtr> r) { add("unmatched " + code(r)); }

    // Compares whole texts: "final" does not count a "final 200".
    size_t count(const std::string& e) const {
        size_t n = 0;
        for (const auto& x : events) n += x == e;
        return n;
    }

    std::vector<std::string> events;
    bool dropInHandler = false;
    SmartPtr<ICT> held;

private:
    // A null response is an expected case, since failures without any answer carry one.
    static std::string code(const SmartPtr<ResponsePtr>& r) {
        return r.isNull() ? "null" : std::to_string(r->StatusCode());
    }
    void add(const std::string& e) { events.push_back(e); }
};

// Starts the stack with short timers and records what the transactions signal. With T1 at 100 ms
// the limit of 64*T1 is 6400 ms, T2 caps the repeat gap at 800 ms, and a completed NICT lingers
// for T4, 300 ms. The expected times in the tests are worked out from these three numbers, so
// changing one means changing them too.
class ClientTransactions : public StackFixture {
protected:
    void SetUp() override {
        StackFixture::SetUp();
        // The timers are set before start(), so the stack comes up with them already in place.
        settings.setSipTimerT1(100);
        settings.setSipTimerT2(800);
        settings.setSipTimerT4(300);
        ASSERT_TRUE(start());
        // These two signals belong to the stack and not to a transaction, so they can be connected
        // only once start() has provided it.
        Ovra::Events::Connect(stack->proxyLost, &outcomes, &Outcomes::onLost);
        Ovra::Events::Connect(stack->unmatchedResponse, &outcomes, &Outcomes::onUnmatched);
    }
    void TearDown() override {
        // The member would otherwise keep its ICT until the fixture object is destroyed, which is
        // after the base class has run its teardown.
        outcomes.held = nullptr;
        StackFixture::TearDown();
    }
    SmartPtr<NICT> nict(const SmartPtr<RequestPtr>& request) {
        SmartPtr<NICT> t(new NICT);
        EXPECT_TRUE(t->Initialize(stack, request));
        // Connected between Initialize and Start, so nothing signalled by the start itself is
        // missed.
        outcomes.watch(*t.Raw());
        return t;
    }
    SmartPtr<ICT> ict(const SmartPtr<RequestPtr>& invite) {
        SmartPtr<ICT> t(new ICT);
        EXPECT_TRUE(t->Initialize(stack, invite));
        outcomes.watch(*t.Raw());
        return t;
    }
    // Arrival times at the server peer, from clock, with the texts.
    std::vector<double> arrivals(size_t count, int timeoutMs, std::vector<std::string>* texts = nullptr) {
        // The timeout applies to each message and not to the whole series, and the first one that
        // runs out ends the loop. The result can therefore be shorter than asked for, so callers
        // check its size before they index it. The clock must have been started by the test.
        std::vector<double> at;
        std::string text;
        while (at.size() < count && server->receive(text, timeoutMs)) {
            at.push_back(clock.elapsed());
            if (texts) texts->push_back(text);
        }
        return at;
    }
    // An empty result means that nothing came within the time. Tests use it both as proof of
    // silence and as the end of a reading loop.
    std::string next(int timeoutMs = 4000) {
        std::string text;
        return server->receive(text, timeoutMs) ? text : std::string();
    }
    // The server's answer to a request text the peer got.
    void answer(const std::string& request, int code, const std::string& reason,
                const std::string& toTag = "") {
        // Via, From, Call-ID and CSeq are sent back exactly as they came, since a client matches
        // an answer by the branch in the top Via and the method in CSeq. Only To may change, by
        // gaining the answering side's tag.
        std::string to = headerOf(request, "To");
        if (!toTag.empty()) to += ";tag=" + toTag;
        std::string t = "SIP/2.0 " + std::to_string(code) + (reason.empty() ? "" : " " + reason);
        t += "\r\nVia: " + headerOf(request, "Via") + "\r\nFrom: " + headerOf(request, "From") +
             "\r\nTo: " + to + "\r\nCall-ID: " + headerOf(request, "Call-ID") +
             "\r\nCSeq: " + headerOf(request, "CSeq") + "\r\nContent-Length: 0\r\n\r\n";
        // A failed assertion leaves only this helper, not the calling test. The test then notices
        // through its own wait.
        ASSERT_TRUE(server->send(t, stack->listeningAddress().getPort()));
    }
    static std::string branchOf(const std::string& text) {
        const std::string via = headerOf(text, "Via");
        const size_t at = via.find("branch=");
        // The 7 skips "branch=". The value ends at the next semicolon, or at the end of the header
        // if there is none: the search then gives npos, the computed length is still huge, and
        // substr cuts it to what is left.
        return at == std::string::npos ? std::string() : via.substr(at + 7, via.find(';', at) - at - 7);
    }
    // The 64*T1 schedule of a request sent at 0, 2T1, 6T1, 14T1 ... 62T1.
    static std::vector<double> firstGenerationGaps() {
        // The first repeat comes after 2*T1 = 200 ms, the gap doubles once to 400 and then stays
        // at T2 = 800. The sum is 200 + 400 + 7 * 800 = 6200 ms, and one more gap would pass the
        // limit of 6400. Nine gaps mean ten transmissions.
        return {200, 400, 800, 800, 800, 800, 800, 800, 800};
    }

    Outcomes outcomes;
    QElapsedTimer clock;
};

// NICT -----------------------------------------------------------------------------

TEST_F(ClientTransactions, NictRetransmitsFromTwiceT1AndTimesOutAt64T1) {
    SmartPtr<NICT> t = nict(makeRequest("OPTIONS"));
    // Started right before Start(), so the recorded times count from the first transmission.
    clock.start();
    ASSERT_TRUE(t->Start());
    const std::vector<double> at = arrivals(10, 2000);
    ASSERT_EQ(10u, at.size());
    // The first arrival is the base of the schedule, and the remaining nine are measured against
    // it.
    const std::vector<double> later(at.begin() + 1, at.end());
    const auto problems = scheduleProblems(at[0], later, firstGenerationGaps(), 6400);
    // The streamed text is evaluated only when the check fails. The list then has an entry, so
    // front() is not called on an empty vector.
    EXPECT_TRUE(problems.empty()) << problems.front();
    // Waits for proxyLost because it is the last of the three events. Waiting for terminated could
    // compare the list too early. The 4000 ms on top of the limit are slack for a slow machine.
    ASSERT_TRUE(spinUntil([&] { return outcomes.count("proxyLost") == 1; }, 6400 + 4000));
    EXPECT_EQ((std::vector<std::string>{"timeout", "terminated", "proxyLost"}), outcomes.events);
    EXPECT_EQ("Terminated", str(t->currentStateName()));
    // After the end the peer must hear nothing more, which a timer left running would break.
    EXPECT_TRUE(next(300).empty());
}

TEST_F(ClientTransactions, NictInProceedingRepeatsEveryT2AndStillTimesOut) {
    SmartPtr<NICT> t = nict(makeRequest("OPTIONS"));
    ASSERT_TRUE(t->Start());
    const std::string sent = next();
    // The 100 moves the transaction to Proceeding but does not stop the overall limit: without a
    // final answer it still times out and ends.
    answer(sent, 100, "Trying");
    ASSERT_TRUE(spinUntil([&] { return outcomes.count("provisional") == 1; }, 4000));
    EXPECT_EQ("Proceeding", str(t->currentStateName()));
    ASSERT_TRUE(spinUntil([&] { return outcomes.count("terminated") == 1; }, 6400 + 4000));
    EXPECT_EQ((std::vector<std::string>{"provisional", "timeout", "terminated"}), outcomes.events);
    // By the time terminated is delivered, the stack has already let go of the transaction.
    EXPECT_TRUE(stack->m_Transactions.isEmpty());
}

TEST_F(ClientTransactions, NictFinalAnswerCompletesAndT4Ends) {
    SmartPtr<NICT> t = nict(makeRequest("OPTIONS"));
    ASSERT_TRUE(t->Start());
    const std::string sent = next();
    answer(sent, 200, "OK");
    // The second copy stands for a server that repeats its answer. It must be swallowed in
    // Complete, so the event list below holds a single "final 200".
    answer(sent, 200, "OK");
    ASSERT_TRUE(spinUntil([&] { return outcomes.count("final 200") == 1; }, 4000));
    EXPECT_EQ("Complete", str(t->currentStateName()));
    ASSERT_TRUE(spinUntil([&] { return outcomes.count("terminated") == 1; }, 300 + 4000));
    EXPECT_EQ((std::vector<std::string>{"final 200", "terminated"}), outcomes.events);
    EXPECT_EQ("Terminated", str(t->currentStateName()));
}

TEST_F(ClientTransactions, NictKeepsAGivenViaAndGivesOneWhereNone) {
    SmartPtr<RequestPtr> cancel = makeRequest("CANCEL");
    SmartPtr<Ovra::Sip::Headers::ViaPtr> via(new Ovra::Sip::Headers::ViaPtr);
    // A CANCEL is matched to its INVITE by the branch, so a NICT must not replace a Via that the
    // request already has.
    via->setBranch(Bytes("z9hG4bK-the-invites"));
    cancel->AppendVia(via);
    SmartPtr<NICT> kept = nict(cancel);
    ASSERT_TRUE(kept->Start());
    EXPECT_EQ("z9hG4bK-the-invites", branchOf(next()));
    SmartPtr<NICT> fresh = nict(makeRequest("OPTIONS"));
    ASSERT_TRUE(fresh->Start());
    const std::string branch = branchOf(next());
    // A position of 0 means that the text starts with it. This prefix is the mark SIP sets for
    // branches that are unique to their transaction.
    EXPECT_EQ(0u, branch.find("z9hG4bK"));
    EXPECT_NE("z9hG4bK-the-invites", branch);
}

// Over TCP: requests above 1200 bytes go over the stream transport.
class ClientTransactionsOverTcp : public ClientTransactions {
protected:
    void SetUp() override {
        ClientTransactions::SetUp();
        // Listens on the server's own port, so the address the stack already has leads here when
        // it switches to TCP.
        ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, serverPort()));
    }
    SmartPtr<RequestPtr> large(const char* method) {
        SmartPtr<RequestPtr> r = makeRequest(method);
        // The body alone is above the 1200-byte threshold, so the choice of transport does not
        // depend on how long the headers are.
        r->setBody(Bytes(std::string(1400, 'x').c_str()));
        return r;
    }
    QTcpSocket* accepted() {
        // Waits up to four seconds and gives null if nobody connects, which callers must check.
        // The socket remains owned by the QTcpServer, so the tests do not delete it.
        if (!spinUntil([&] { return listener.hasPendingConnections(); }, 4000)) return nullptr;
        return listener.nextPendingConnection();
    }
    // Everything the peer read until the condition held.
    std::string readUntil(QTcpSocket* s, const std::function<bool()>& done, int timeoutMs) {
        // The condition is tested after each read and the socket is read once more at the end, so
        // bytes that arrive along with the awaited event are not lost.
        std::string all;
        spinUntil([&] {
            all += s->readAll().toStdString();
            return done();
        }, timeoutMs);
        return all + s->readAll().toStdString();
    }
    // Callers search for the method followed by " sip:", which occurs in the request line. The
    // method name alone would also match the CSeq header and count one message twice.
    static size_t occurrences(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
    QTcpServer listener;
};

TEST_F(ClientTransactionsOverTcp, NictSendsOnceAndTimesOut) {
    // TCP delivers reliably, so the request must not be repeated. The peer reads for the whole
    // life of the transaction and may see only one request line, while the 64*T1 limit applies
    // just as it does without TCP.
    SmartPtr<NICT> silent = nict(large("OPTIONS"));
    ASSERT_TRUE(silent->Start());
    QTcpSocket* peer = accepted();
    ASSERT_NE(nullptr, peer);
    const std::string seen =
        readUntil(peer, [&] { return outcomes.count("terminated") == 1; }, 6400 + 4000);
    EXPECT_EQ(1u, occurrences(seen, "OPTIONS sip:"));
    EXPECT_EQ(1u, outcomes.count("timeout"));
}

TEST_F(ClientTransactionsOverTcp, NictCompletesOnItsAnswerAndT4Ends) {
    SmartPtr<NICT> t = nict(large("OPTIONS"));
    ASSERT_TRUE(t->Start());
    QTcpSocket* peer = accepted();
    ASSERT_NE(nullptr, peer);
    // A stream has no message borders, so the request may arrive in pieces. Headers come first:
    // once more than 1400 bytes are in, they are complete as long as they take up less than that
    // themselves.
    std::string request;
    spinUntil([&] {
        request += peer->readAll().toStdString();
        return request.size() > 1400;
    }, 4000);
    ASSERT_EQ(0u, request.find("OPTIONS sip:"));
    std::string ok = "SIP/2.0 200 OK\r\nVia: " + headerOf(request, "Via") +
                     "\r\nFrom: " + headerOf(request, "From") + "\r\nTo: " +
                     headerOf(request, "To") + "\r\nCall-ID: " + headerOf(request, "Call-ID") +
                     "\r\nCSeq: " + headerOf(request, "CSeq") + "\r\nContent-Length: 0\r\n\r\n";
    // The answer goes back over the connection the request came on. The answer() helper sends
    // through the fixture's server peer and so does not fit here.
    peer->write(ok.data(), static_cast<qint64>(ok.size()));
    ASSERT_TRUE(spinUntil([&] { return outcomes.count("final 200") == 1; }, 4000));
    // The transaction does not end together with its answer over TCP either: it is still in
    // Complete when the final response has been reported.
    EXPECT_EQ("Complete", str(t->currentStateName()));
    ASSERT_TRUE(spinUntil([&] { return outcomes.count("terminated") == 1; }, 300 + 4000));
    EXPECT_EQ("Terminated", str(t->currentStateName()));
}

TEST_F(ClientTransactionsOverTcp, IctSendsOnceAndFailsAtTimerB) {
    // The INVITE is sent once over the stream. When 64*T1 has passed without an answer, the owner
    // gets a single failed with no response.
    SmartPtr<ICT> t = ict(large("INVITE"));
    ASSERT_TRUE(t->Start());
    QTcpSocket* peer = accepted();
    ASSERT_NE(nullptr, peer);
    const std::string seen =
        readUntil(peer, [&] { return outcomes.count("terminated") == 1; }, 6400 + 4000);
    EXPECT_EQ(1u, occurrences(seen, "INVITE sip:"));
    EXPECT_EQ(1u, outcomes.count("failed null"));
}

// ICT ------------------------------------------------------------------------------

TEST_F(ClientTransactions, IctRetransmitsFromTwiceT1AndFailsAt64T1) {
    SmartPtr<ICT> t = ict(makeRequest("INVITE"));
    clock.start();
    ASSERT_TRUE(t->Start());
    const std::vector<double> at = arrivals(10, 2000);
    ASSERT_EQ(10u, at.size());
    const std::vector<double> later(at.begin() + 1, at.end());
    // The INVITE is held to the same gaps as the NICT, so its repeats are capped at T2 too and do
    // not keep doubling.
    const auto problems = scheduleProblems(at[0], later, firstGenerationGaps(), 6400);
    EXPECT_TRUE(problems.empty()) << problems.front();
    ASSERT_TRUE(spinUntil([&] { return outcomes.count("terminated") == 1; }, 6400 + 4000));
    // The ICT leaves the stack at once (proxyLost, direct), then its queued
    // failed and terminated arrive; the second removal is not reported.
    EXPECT_EQ((std::vector<std::string>{"proxyLost", "failed null", "terminated"}),
              outcomes.events);
    EXPECT_EQ("Terminated", str(t->currentStateName()));
}

TEST_F(ClientTransactions, RefusedFirstTransmissionFailsAtOnceAndAgainAtTimerB) {
    // Nowhere to send to: the layer refuses.
    stack->m_ServerSettings.setAddress(Ovra::Net::Address());
    SmartPtr<ICT> t = ict(makeRequest("INVITE"));
    // Start reports the refusal by its return value, yet the transaction stays alive. The failed
    // signal is queued, so nothing has reached the owner when Start returns.
    EXPECT_FALSE(t->Start());
    EXPECT_TRUE(outcomes.events.empty());
    ASSERT_TRUE(spinUntil([&] { return outcomes.count("failed null") == 1; }, 2000));
    // The early failure does not change the state. Timer B still runs and fails the ICT a second
    // time before it ends, so an owner must be able to take failed twice.
    EXPECT_EQ("Calling", str(t->currentStateName()));
    ASSERT_TRUE(spinUntil([&] { return outcomes.count("terminated") == 1; }, 6400 + 4000));
    EXPECT_EQ(2u, outcomes.count("failed null"));
    EXPECT_EQ("Terminated", str(t->currentStateName()));
}

TEST_F(ClientTransactions, AnOwnerThatLetsGoDoesNotEndTheIct) {
    SmartPtr<ICT> t = ict(makeRequest("INVITE"));
    ASSERT_TRUE(t->Start());
    // From here on only the stack holds the ICT. It must still receive the 486 and acknowledge it,
    // or the server would go on repeating its answer.
    t = nullptr;
    const std::string sent = next();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(1u, stack->m_Transactions.Count());
    answer(sent, 486, "Busy Here", "peer-tag");
    ASSERT_TRUE(spinUntil([&] { return outcomes.count("failed 486") == 1; }, 4000));
    const std::string ack = next();
    EXPECT_EQ(0u, ack.find("ACK "));
}

TEST_F(ClientTransactions, FailureIsAcknowledgedWithItsTagAndTheInvitesBranch) {
    SmartPtr<ICT> t = ict(makeRequest("INVITE"));
    ASSERT_TRUE(t->Start());
    const std::string invite = next();
    // provisional is direct: the handler has run when receivedResponse returns.
    SmartPtr<ResponsePtr> ringing = t->m_Request->generateResponse();
    ringing->setStatusCode(180);
    // Hands the response directly to the transaction, past the network, so the signal can be
    // checked on the next line without running the event loop.
    t->receivedResponse(ringing);
    EXPECT_EQ(1u, outcomes.count("provisional 180"));
    answer(invite, 486, "Busy Here", "peer-tag");
    const std::string ack = next();
    EXPECT_EQ(0u, ack.find("ACK "));
    // The ACK takes its To tag from the failure response, because the INVITE went out before the
    // other side had chosen one.
    EXPECT_EQ("peer-tag", toTagOf(ack));
    // The ACK to a failure belongs to the INVITE's own transaction and so carries its branch. With
    // a new one the server could not match it.
    EXPECT_EQ(branchOf(invite), branchOf(ack));
    ASSERT_TRUE(spinUntil([&] { return outcomes.count("failed 486") == 1; }, 4000));
    EXPECT_EQ("Complete", str(t->currentStateName()));
    // A second 486 means that the first ACK did not get through. The ICT answers with the same
    // text again, byte for byte.
    answer(invite, 486, "Busy Here", "peer-tag");
    const std::string again = next();
    EXPECT_EQ(ack, again);
    // Timer D has a fixed length that does not follow the shortened timers of the fixture, so the
    // test checks its setting and does not wait for it to run out.
    EXPECT_EQ(ICT::kTimerDMs, t->m_TimerD.GetTimeout());
}

TEST_F(ClientTransactions, SuccessEndsAtOnceAndItsCopyGoesUp) {
    SmartPtr<ICT> t = ict(makeRequest("INVITE"));
    ASSERT_TRUE(t->Start());
    const std::string invite = next();
    answer(invite, 200, "OK", "peer-tag");
    ASSERT_TRUE(spinUntil([&] { return outcomes.count("success 200") == 1; }, 4000));
    // A success skips Complete. In SIP the ACK to a 2xx is the business of the transaction's user,
    // so nothing is left to do here.
    EXPECT_EQ("Terminated", str(t->currentStateName()));
    // The transaction is gone, so the copy matches nothing and comes out of the stack's
    // unmatchedResponse. Its listener is the one who can acknowledge it again.
    answer(invite, 200, "OK", "peer-tag");
    ASSERT_TRUE(spinUntil([&] { return outcomes.count("unmatched 200") == 1; }, 4000));
}

TEST_F(ClientTransactions, ResponsesOfAnotherMethodNeverChangeTheIct) {
    SmartPtr<ICT> t = ict(makeRequest("INVITE"));
    ASSERT_TRUE(t->Start());
    const std::string invite = next();
    SmartPtr<ResponsePtr> other = t->m_Request->generateResponse();
    other->setStatusCode(200);
    // Method names are case-sensitive in SIP, so "invite" counts as another method. Even a 200
    // with it must leave the ICT in Calling without a signal.
    other->setMethod(Bytes("invite"));
    t->receivedResponse(other);
    EXPECT_EQ("Calling", str(t->currentStateName()));
    EXPECT_TRUE(outcomes.events.empty());
}

// CANCEL ---------------------------------------------------------------------------

TEST_F(ClientTransactions, CancelInCallingWaitsForTheFirstProvisional) {
    SmartPtr<RequestPtr> invite = makeRequest("INVITE");
    // Route, body and credentials are put on the INVITE only so that their absence from the CANCEL
    // can be checked further down.
    invite->getRoutes().Append(route("sip:proxy@127.0.0.1;lr"));
    invite->setBody(Bytes("v=0"));
    invite->addCustomHeader(Bytes("Authorization"), Bytes("Digest username=\"alice\""));
    SmartPtr<ICT> t = ict(invite);
    ASSERT_TRUE(t->Start());
    const std::string sent = next();
    // A CANCEL may not go out before the server has sent a provisional answer, because it could
    // overtake the INVITE. The request to cancel is remembered in a state of its own.
    t->Cancel();
    EXPECT_EQ("Waiting to cancel", str(t->currentStateName()));
    answer(sent, 180, "Ringing", "peer-tag");
    std::string cancel;
    // Repeated INVITEs may already be waiting at the peer, so the loop passes over other texts
    // until it finds the CANCEL. Four seconds of silence end it with an empty string.
    for (std::string text = next(); !text.empty(); text = next())
        if (text.find("CANCEL ") == 0) {
            cancel = text;
            break;
        }
    ASSERT_FALSE(cancel.empty());
    EXPECT_EQ("Cancelling", str(t->currentStateName()));
    // The provisional that releases the CANCEL is used up by the transaction and not reported to
    // an owner who has already given up.
    EXPECT_EQ(0u, outcomes.count("provisional 180"));
    EXPECT_EQ(branchOf(sent), branchOf(cancel));
    EXPECT_EQ(headerOf(sent, "Call-ID"), headerOf(cancel, "Call-ID"));
    // The first two characters are the number and the blank, "1 " in both. The number has to match
    // although the method after it differs.
    EXPECT_EQ(headerOf(sent, "CSeq").substr(0, 2), headerOf(cancel, "CSeq").substr(0, 2));
    EXPECT_EQ("1 CANCEL", headerOf(cancel, "CSeq"));
    EXPECT_EQ(headerOf(sent, "From"), headerOf(cancel, "From"));
    // "INVITE " and "CANCEL " are both seven characters long, so the URI starts at 7 in either
    // text and runs up to " SIP/2.0". A CANCEL must name the same URI as its request.
    EXPECT_EQ(sent.substr(7, sent.find(" SIP/2.0") - 7), cancel.substr(7, cancel.find(" SIP/2.0") - 7));
    // The line break in front ties the match to the start of a header, so a "Record-Route:" would
    // not be mistaken for it.
    EXPECT_EQ(std::string::npos, cancel.find("\r\nRoute:"));
    EXPECT_EQ(std::string::npos, cancel.find("\r\nAuthorization:"));
    EXPECT_EQ("0", headerOf(cancel, "Content-Length"));

    t->Cancel();  // nothing in Cancelling
    answer(sent, 487, "Request Terminated", "peer-tag");
    std::string ack;
    // The CANCEL was not answered, so copies of it may come in before the ACK and are passed over.
    for (std::string text = next(); !text.empty(); text = next())
        if (text.find("ACK ") == 0) {
            ack = text;
            break;
        }
    EXPECT_FALSE(ack.empty());
    ASSERT_TRUE(spinUntil([&] { return outcomes.count("failed 487") == 1; }, 4000));
    EXPECT_EQ("Complete", str(t->currentStateName()));
    t->Cancel();  // nothing in Complete
    EXPECT_EQ("Complete", str(t->currentStateName()));
}

TEST_F(ClientTransactions, AFailureWhileWaitingToCancelSendsNoCancel) {
    SmartPtr<ICT> t = ict(makeRequest("INVITE"));
    ASSERT_TRUE(t->Start());
    const std::string sent = next();
    t->Cancel();
    // A final answer without any provisional before it. The INVITE is over, so there is nothing
    // left to cancel and the remembered request lapses.
    answer(sent, 603, "Decline", "peer-tag");
    ASSERT_TRUE(spinUntil([&] { return outcomes.count("failed 603") == 1; }, 4000));
    EXPECT_EQ("Complete", str(t->currentStateName()));
    bool acked = false;
    // One second of silence is longer than the largest repeat gap, 800 ms, so a CANCEL that was
    // being repeated would show up before the loop ends.
    for (std::string text = next(1000); !text.empty(); text = next(1000)) {
        EXPECT_NE(0u, text.find("CANCEL ")) << text;
        acked = acked || text.find("ACK ") == 0;
    }
    EXPECT_TRUE(acked);
}

TEST_F(ClientTransactions, SuccessAfterCancelStillSucceeds) {
    SmartPtr<ICT> t = ict(makeRequest("INVITE"));
    ASSERT_TRUE(t->Start());
    const std::string sent = next();
    answer(sent, 180, "Ringing", "peer-tag");
    ASSERT_TRUE(spinUntil([&] { return outcomes.count("provisional 180") == 1; }, 4000));
    // A provisional has already arrived, so Cancel goes straight to Cancelling without the waiting
    // state.
    t->Cancel();
    EXPECT_EQ("Cancelling", str(t->currentStateName()));
    // The 200 has crossed with the CANCEL. The call is up on the other side, so the owner must
    // hear of the success, and in SIP ends such a call with a BYE.
    answer(sent, 200, "OK", "peer-tag");
    ASSERT_TRUE(spinUntil([&] { return outcomes.count("success 200") == 1; }, 4000));
    EXPECT_EQ("Terminated", str(t->currentStateName()));
}

// Proxy loss and lifetimes -------------------------------------------------------

TEST_F(ClientTransactions, AnUnansweredFirstGenerationPublishLosesTheProxyToo) {
    SmartPtr<NICT> t = nict(makeRequest("PUBLISH"));
    ASSERT_TRUE(t->Start());
    ASSERT_TRUE(spinUntil([&] { return outcomes.count("terminated") == 1; }, 6400 + 4000));
    // Awaited separately because proxyLost can come after terminated. It is raised for a PUBLISH
    // without an answer just as for an OPTIONS.
    ASSERT_TRUE(spinUntil([&] { return outcomes.count("proxyLost") == 1; }, 2000));
}

// The parameter is the status code of the answer. Codes below 200 leave the ICT running and the
// others end it, which gives two different ways for the object to lose its owner.
class DroppedInHandler : public ClientTransactions,
                         public ::testing::WithParamInterface<int> {};

TEST_P(DroppedInHandler, TheLastReferenceGoesInsideTheDirectSignal) {
    // The test keeps no copy of its own, so when the handler clears this member, what remains are
    // the references inside the stack and the emitting code.
    outcomes.held = ict(makeRequest("INVITE"));
    outcomes.dropInHandler = true;
    ASSERT_TRUE(outcomes.held->Start());
    const std::string sent = next();
    answer(sent, GetParam(), "Answer", "peer-tag");
    ASSERT_TRUE(spinUntil([&] { return outcomes.held.isNull(); }, 4000));
    // A 200 ends it at once; a 180 leaves it to the stack until timer B.
    if (GetParam() >= 200) {
        EXPECT_TRUE(stack->m_Transactions.isEmpty());
    } else {
        EXPECT_EQ(1u, stack->m_Transactions.Count());
    }
}

INSTANTIATE_TEST_SUITE_P(ProvisionalAndSuccess, DroppedInHandler, ::testing::Values(180, 200));

// The table --------------------------------------------------------------------------

TEST_F(ClientTransactions, TableShowsOneRowPerTransactionRegisteredAfterIt) {
    // Exists before the table, so it must not get a row. The count of one row further down depends
    // on that.
    SmartPtr<NICT> before = nict(makeRequest("OPTIONS"));
    ASSERT_TRUE(before->Start());
    // Takes the OPTIONS off the peer, so that the next text read is meant to be the MESSAGE.
    next();
    // The table is owned here and the stack only points to it, so it has to be detached before it
    // is destroyed.
    auto table = std::make_unique<StackObserver>(stack.Raw());
    struct Counter : Ovra::Events::Object {
        void onAdded(Ovra::Diagnostics::Source*) { ++added; }
        void onChanged(Ovra::Diagnostics::Source*, unsigned int) { ++changed; }
        int added = 0, changed = 0;
    } counter;
    Ovra::Events::Connect(table->rowAdded, &counter, &Counter::onAdded);
    Ovra::Events::Connect(table->rowChanged, &counter, &Counter::onChanged);

    SmartPtr<NICT> t = nict(makeRequest("MESSAGE"));
    ASSERT_TRUE(t->Start());
    EXPECT_EQ(0, counter.added);  // queued
    answer(next(), 200, "OK");
    ASSERT_TRUE(spinUntil([&] { return outcomes.count("final 200") == 1; }, 4000));
    EXPECT_EQ(1, counter.added);
    // The state changes along the way and the response both alter the row, so only a minimum is
    // checked and not a number.
    EXPECT_GT(counter.changed, 0);
    ASSERT_EQ(1u, table->Rows());
    // Columns 0 to 8 exist. The value and the header asked for at 9 lie just past the end and must
    // give a placeholder text.
    EXPECT_EQ(9u, table->Columns());
    EXPECT_EQ("0", str(table->Value(0, 0)));
    EXPECT_EQ("NICT", str(table->Value(0, 2)));
    EXPECT_EQ("MESSAGE", str(table->Value(0, 3)));
    EXPECT_EQ("200 OK", str(table->Value(0, 4)));
    // Told before the transport stamped the Via.
    EXPECT_EQ("---", str(table->Value(0, 5)));
    EXPECT_EQ("Complete", str(table->Value(0, 6)));
    EXPECT_EQ("", str(table->Value(0, 7)));
    // The column tells whether the transaction object itself is gone. It stays at "NO" after the
    // end for as long as somebody holds a reference.
    EXPECT_EQ("NO", str(table->Value(0, 8)));
    EXPECT_EQ("Unknown", str(table->Value(0, 9)));
    EXPECT_EQ("UNKNOWN", str(table->ColumnHeader(9)));
    EXPECT_EQ("Deleted", str(table->ColumnHeader(8)));
    EXPECT_EQ("SIP Transactions", str(table->Name()));
    EXPECT_EQ(0u, str(table->Details(0)).find("Request:\n\nMESSAGE sip:"));
    EXPECT_NE(std::string::npos, str(table->Details(0)).find("\n\nResponse:\n\nSIP/2.0 200 OK"));

    // Two endings: the MESSAGE goes after T4, while the unanswered OPTIONS needs the full 6400 ms.
    ASSERT_TRUE(spinUntil([&] { return outcomes.count("terminated") == 2; }, 6400 + 4000));
    // Dropping the last reference is what turns the column to "YES". The row outlives its
    // transaction, so the table can still show it.
    t = nullptr;
    ASSERT_TRUE(spinUntil([&] { return str(table->Value(0, 8)) == "YES"; }, 4000));
    // The stack must forget the table before it is freed, otherwise later events would go to a
    // dead object.
    stack->setObserver(nullptr);
    table.reset();
}

TEST(TransactionTable, TimestampsBoundsAndMaskedTexts) {
    // This is a plain TEST without the stack fixture, so the events environment is set up here,
    // ahead of the stack that uses it.
    Ovra::Test::EventsEnvironment events;
    // Milliseconds are split into seconds and a rest padded to three digits: 1234 gives 1 and 234,
    // and 5 gives "0.005". Seconds do not roll over into minutes, so 61000 stays at 61.
    EXPECT_EQ("+ 1.234 s", str(StackObserver::timestampText(1234)));
    EXPECT_EQ("+ 0.005 s", str(StackObserver::timestampText(5)));
    EXPECT_EQ("+ 61.000 s", str(StackObserver::timestampText(61000)));

    SmartPtr<Ovra::Sip::StackPtr> stack(new Ovra::Sip::StackPtr);
    StackObserver table(stack.Raw());
    // Keeps the transactions alive for the whole test, since their observers are used again
    // further down.
    std::vector<SmartPtr<NICT>> kept;
    for (int i = 0; i < 3; ++i) {
        SmartPtr<RequestPtr> r = makeRequest("OPTIONS");
        r->addCustomHeader(Bytes("Authorization"), Bytes("Digest response=\"secret1\""));
        r->addCustomHeader(Bytes("Proxy-Authorization"), Bytes("Digest response=\"secret2\""));
        SmartPtr<NICT> t(new NICT);
        ASSERT_TRUE(t->Initialize(stack, r));
        // Registered by hand because Start is not called: the rows can be tested without sending
        // anything. The next line uses m_Observer, so the order of the two matters.
        stack->addTransaction(SmartPtr<Ovra::Sip::Transaction>(t.Raw()));
        t->m_Observer->set_request(r);
        kept.push_back(t);
    }
    ASSERT_EQ(3u, table.Rows());
    // Three rows have the indexes 0 to 2, so 3 is the first one outside.
    EXPECT_EQ("OUT OF BOUNDS", str(table.Value(3, 0)));
    EXPECT_EQ("OUT OF BOUNDS", str(table.Details(3)));
    EXPECT_EQ("2", str(table.Value(2, 0)));
    EXPECT_EQ("---", str(table.Value(0, 5)));
    const std::string details = str(table.Details(0));
    // The details print the whole request, and both kinds of credentials must be masked there. The
    // asterisks prove that the headers were printed and masked, not left out.
    EXPECT_EQ(std::string::npos, details.find("secret1"));
    EXPECT_EQ(std::string::npos, details.find("secret2"));
    EXPECT_NE(std::string::npos, details.find("****"));

    SmartPtr<ResponsePtr> bare = kept[0]->m_Request->generateResponse();
    // No reason phrase is set, so the column shows the code followed by the separating blank, "202
    // ".
    bare->setStatusCode(202);
    kept[0]->m_Observer->set_response(bare);
    EXPECT_EQ("202 ", str(table.Value(0, 4)));

    // A row made 1234 ms after the table.
    Ovra::Sip::TransactionObserver* first = *table.m_Rows.begin();
    first->m_Created = table.m_Created;
    // Moves the row's creation to 1 s and 234 ms after the table's. Column 1 shows that distance
    // and not a time of day, so the result does not depend on when the test runs.
    first->m_Created.AddInterval(1, 234);
    EXPECT_EQ("+ 1.234 s", str(table.Value(0, 1)));
    // Detached while the table still exists. The table was declared after the stack pointer and is
    // therefore destroyed before it.
    stack->setObserver(nullptr);
    stack->Terminate();
}

TEST_F(ClientTransactions, ATableDestroyedBeforeItsTransactionsLeavesThemClean) {
    auto table = std::make_unique<StackObserver>(stack.Raw());
    SmartPtr<NICT> t = nict(makeRequest("OPTIONS"));
    ASSERT_TRUE(t->Start());
    next();
    stack->setObserver(nullptr);
    // The rows go with the table while the transaction is still running, so it must no longer hold
    // a pointer to its row.
    table.reset();
    // It retransmits, times out and goes: none of it reaches the freed row.
    ASSERT_TRUE(spinUntil([&] { return outcomes.count("terminated") == 1; }, 6400 + 4000));
    // The pointer was cleared rather than left dangling, which is why the repeats and the timeout
    // in between had nothing to report to.
    EXPECT_EQ(nullptr, t->m_Observer);
    t = nullptr;
}

}  // namespace

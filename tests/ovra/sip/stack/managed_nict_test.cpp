// The managed non-INVITE request against a loopback UAS played by the test:
// credential and 423 retries, what reaches the user, and when.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <string>
#include <tuple>
#include <vector>

#include "ovra/sip/auth/sip_auth.h"
#include "ovra/sip/managed_nict.h"
#include "ovra/sip/transactions/trans_nict.h"
#include "tests/ovra/sip/stack/sip_peer_text.h"
#include "tests/ovra/sip/stack/stack_fixture.h"

namespace {

using namespace SipStackTest;
using Ovra::Sip::AuthenticatorPtr;
using Ovra::Sip::ManagedNICTPtr;
using Ovra::Sip::RequestPtr;
using Ovra::Sip::ResponsePtr;
using TestSupport::spinFor;
using TestSupport::spinUntil;

const char kChallenge[] = "WWW-Authenticate: Digest realm=\"example.test\", nonce=\"n1\", qop=\"auth\"\r\n";
const char kProxyChallenge[] =
    "Proxy-Authenticate: Digest realm=\"example.test\", nonce=\"p1\", qop=\"auth\"\r\n";

// What the user of a managed request hears, in order.
class Heard : public Ovra::Events::Object {
public:
    void watch(ManagedNICTPtr& m) {
        Ovra::Events::Connect(m.timeout, this, &Heard::onTimeout);
        Ovra::Events::Connect(m.failed, this, &Heard::onFailed);
        Ovra::Events::Connect(m.provisionalResponse, this, &Heard::onProvisional);
        Ovra::Events::Connect(m.finalResponse, this, &Heard::onFinal);
    }
    void onTimeout(SmartPtr<ManagedNICTPtr>) { events.push_back("timeout"); }
    void onFailed(SmartPtr<ManagedNICTPtr>) { events.push_back("failed"); }
    void onProvisional(SmartPtr<ManagedNICTPtr>, SmartPtr<ResponsePtr> r) {
        events.push_back("provisional " + std::to_string(r->StatusCode()));
    }
    void onFinal(SmartPtr<ManagedNICTPtr> m, SmartPtr<ResponsePtr> r) {
        events.push_back("final " + std::to_string(r->StatusCode()));
        nictNullInSlot = m->m_Nict.isNull();
        if (dropInSlot) held = nullptr;
    }
    std::vector<std::string> events;
    bool nictNullInSlot = false;
    bool dropInSlot = false;
    SmartPtr<ManagedNICTPtr> held;
};

class ManagedRequest : public StackFixture {
protected:
    void SetUp() override {
        StackFixture::SetUp();
        answeringTimers();
        ASSERT_TRUE(start());
        for (Ovra::Sip::AuthType kind : {Ovra::Sip::AuthServer, Ovra::Sip::AuthProxy})
            stack->addAuthenticator(SmartPtr<AuthenticatorPtr>(new AuthenticatorPtr(
                Bytes("example.test"), kind, Bytes("alice"), Bytes("secret"))));
    }

    SmartPtr<ManagedNICTPtr> prepare(const char* method = "MESSAGE") {
        SmartPtr<ManagedNICTPtr> m(new ManagedNICTPtr);
        SmartPtr<RequestPtr> r = m->Initialize(stack, Bytes(method));
        EXPECT_FALSE(r.isNull());
        EXPECT_EQ(r.Raw(), m->m_Request.Raw());
        SmartPtr<RequestPtr> filled = makeRequest(method);
        r->setRequestUri(filled->getUri());
        r->setTo(filled->getTo());
        r->setFrom(filled->getFrom());
        r->getFrom()->setTag(Bytes("from-tag"));
        r->setCallId(filled->getCallId());
        r->setCSeq(7);
        heard.watch(*m.Raw());
        return m;
    }
    bool next(std::string& text, int timeoutMs = 3000) { return uas.next(text, timeoutMs); }
    void answer(const std::string& request, int code, const std::string& reason,
                const std::string& extra = "") {
        ASSERT_TRUE(server->send(answerText(request, code, reason, extra), stack->listeningAddress().getPort()));
    }

    Heard heard;
    UasPeer uas{server};
};

TEST_F(ManagedRequest, AnOkAtOnceIsTheOneOutcome) {
    SmartPtr<ManagedNICTPtr> m = prepare();
    ASSERT_TRUE(m->Start());
    EXPECT_TRUE(heard.events.empty());
    std::string sent;
    ASSERT_TRUE(next(sent));
    answer(sent, 200, "OK");
    ASSERT_TRUE(spinUntil([&] { return !heard.events.empty(); }));
    spinFor(400);
    EXPECT_EQ((std::vector<std::string>{"final 200"}), heard.events);
    EXPECT_TRUE(heard.nictNullInSlot);
    EXPECT_TRUE(m->m_Nict.isNull());
    EXPECT_EQ(headerOf(sent, "Call-ID"), str(m->m_Request->getCallId()));
    EXPECT_EQ(branchOf(sent), str((*m->m_Request->getVias().begin())->Branch()));
    EXPECT_FALSE(m->Abort());
}

TEST_F(ManagedRequest, ChallengesAreRetriedUntilTheRealmIsUsedUp) {
    const struct {
        const char* what;
        int code;
        const char* challenge;
        int challenges;  // in a row
        int resends;
        std::string outcome;
    } cases[] = {
        {"401 then 200", 401, kChallenge, 1, 1, "final 200"},
        {"four 401s", 401, kChallenge, 4, 3, "final 401"},
        {"three 407s", 407, kProxyChallenge, 3, 2, "final 407"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        heard.events.clear();
        SmartPtr<ManagedNICTPtr> m = prepare();
        // The user's own authorization never goes out.
        m->m_Request->addCustomHeader(Bytes("Authorization"), Bytes("Digest username=\"mine\""));
        ASSERT_TRUE(m->Start());
        std::vector<std::string> sent(1);
        ASSERT_TRUE(next(sent[0]));
        EXPECT_FALSE(has(sent[0], "username=\"mine\""));
        EXPECT_FALSE(has(sent[0], "uthorization:"));
        for (int i = 0; i < c.challenges; ++i) {
            answer(sent.back(), c.code, "Unauthorized", c.challenge);
            if (i == c.resends) break;
            sent.emplace_back();
            ASSERT_TRUE(next(sent.back()));
        }
        if (c.challenges == c.resends) answer(sent.back(), 200, "OK");
        ASSERT_TRUE(spinUntil([&] { return !heard.events.empty(); }));
        std::string extra;
        EXPECT_FALSE(next(extra, 500)) << extra;
        EXPECT_EQ(std::vector<std::string>{c.outcome}, heard.events);
        ASSERT_EQ(static_cast<size_t>(c.resends + 1), sent.size());
        for (size_t i = 1; i < sent.size(); ++i) {
            EXPECT_EQ(headerOf(sent[0], "Call-ID"), headerOf(sent[i], "Call-ID"));
            EXPECT_EQ(headerOf(sent[0], "From"), headerOf(sent[i], "From"));
            EXPECT_EQ(std::to_string(7 + i) + " MESSAGE", headerOf(sent[i], "CSeq"));
            EXPECT_NE(branchOf(sent[i - 1]), branchOf(sent[i]));
            EXPECT_TRUE(has(sent[i], c.code == 401 ? "\r\nAuthorization: Digest "
                                                   : "\r\nProxy-Authorization: Digest "))
                << sent[i];
        }
    }
}

// Peers and operators read the credentials' header names, and some compare
// them case-sensitively: they go out as the RFC spells them.
TEST_F(ManagedRequest, AChallengedRegisterAnswersUnderTheRfcsSpelling) {
    for (const auto& [code, challenge, name, lower] :
         {std::tuple<int, const char*, const char*, const char*>{401, kChallenge, "Authorization",
                                                                 "authorization"},
          {407, kProxyChallenge, "Proxy-Authorization", "proxy-authorization"}}) {
        SCOPED_TRACE(name);
        heard.events.clear();
        SmartPtr<ManagedNICTPtr> m = prepare("REGISTER");
        ASSERT_TRUE(m->Start());
        std::string first, retry;
        ASSERT_TRUE(next(first));
        answer(first, code, "Unauthorized", challenge);
        ASSERT_TRUE(next(retry));
        EXPECT_TRUE(has(retry, std::string("\r\n") + name + ": Digest username=\"alice\"")) << retry;
        EXPECT_FALSE(has(retry, std::string("\r\n") + lower + ":")) << retry;
        answer(retry, 200, "OK");
        ASSERT_TRUE(spinUntil([&] { return !heard.events.empty(); }));
    }
}

TEST_F(ManagedRequest, IntervalTooBriefIsRetriedOnlyForALongerInterval) {
    const struct {
        const char* what;
        const char* minExpires;
        bool resent;
    } cases[] = {{"longer", "Min-Expires: 1800\r\n", true},
                 {"equal", "Min-Expires: 600\r\n", false},
                 {"absent", "", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        heard.events.clear();
        SmartPtr<ManagedNICTPtr> m = prepare("PUBLISH");
        m->m_Request->setExpires(600);
        ASSERT_TRUE(m->Start());
        std::string first;
        ASSERT_TRUE(next(first));
        EXPECT_EQ("600", headerOf(first, "Expires"));
        answer(first, 423, "Interval Too Brief", c.minExpires);
        std::string second;
        if (!c.resent) {
            ASSERT_TRUE(spinUntil([&] { return !heard.events.empty(); }));
            EXPECT_FALSE(next(second, 500));
            EXPECT_EQ(std::vector<std::string>{"final 423"}, heard.events);
            continue;
        }
        ASSERT_TRUE(next(second));
        EXPECT_EQ("1800", headerOf(second, "Expires"));
        EXPECT_EQ("8 PUBLISH", headerOf(second, "CSeq"));
        EXPECT_NE(branchOf(first), branchOf(second));
        answer(second, 100, "Trying");
        spinFor(100);
        answer(second, 200, "OK");
        ASSERT_TRUE(spinUntil([&] { return !heard.events.empty(); }));
        spinFor(100);
        EXPECT_EQ(std::vector<std::string>{"final 200"}, heard.events);
    }
}

TEST_F(ManagedRequest, AProvisionalComesQueuedBeforeTheOutcome) {
    SmartPtr<ManagedNICTPtr> m = prepare();
    ASSERT_TRUE(m->Start());
    std::string sent;
    ASSERT_TRUE(next(sent));
    answer(sent, 100, "Trying");
    answer(sent, 180, "Ringing");
    ASSERT_TRUE(spinUntil([&] { return !heard.events.empty(); }));
    answer(sent, 202, "Accepted");
    ASSERT_TRUE(spinUntil([&] { return heard.events.size() == 2; }));
    spinFor(200);
    EXPECT_EQ((std::vector<std::string>{"provisional 100", "final 202"}), heard.events);
}

TEST_F(ManagedRequest, ADroppedRequestHearsNothingAndRetriesNothing) {
    {
        SmartPtr<ManagedNICTPtr> m = prepare();
        ASSERT_TRUE(m->Start());
    }
    std::string sent;
    ASSERT_TRUE(next(sent));
    answer(sent, 401, "Unauthorized", kChallenge);
    std::string retry;
    EXPECT_FALSE(next(retry, 600)) << retry;
    EXPECT_TRUE(heard.events.empty());
    // The transaction still ends in the stack (timer K).
    EXPECT_TRUE(spinUntil([&] { return stack->m_ActiveTransactions.isEmpty(); }, 2000));
}

TEST_F(ManagedRequest, ASlotMayDropTheLastReference) {
    heard.held = prepare();
    heard.dropInSlot = true;
    ASSERT_TRUE(heard.held->Start());
    std::string sent;
    ASSERT_TRUE(next(sent));
    answer(sent, 403, "Forbidden");
    ASSERT_TRUE(spinUntil([&] { return !heard.events.empty(); }));
    EXPECT_TRUE(heard.held.isNull());
    EXPECT_EQ(std::vector<std::string>{"final 403"}, heard.events);
}

TEST_F(ManagedRequest, ACopiedCredentialStoreAnswersTheFirstRequest) {
    Ovra::Sip::Authentication challenged;
    challenged.Initialize(stack);
    SmartPtr<ResponsePtr> challenge(new ResponsePtr);
    challenge->setStatusCode(407);
    challenge->addCustomHeader(Bytes("Proxy-Authenticate"),
                               Bytes("Digest realm=\"example.test\", nonce=\"p9\""));
    ASSERT_TRUE(challenged.consumeResponse(challenge));
    SmartPtr<ManagedNICTPtr> m = prepare("PRACK");
    m->setAuthentication(challenged);
    ASSERT_TRUE(m->Start());
    std::string sent;
    ASSERT_TRUE(next(sent));
    EXPECT_TRUE(has(sent, "\r\nProxy-Authorization: Digest username=\"alice\", realm=\"example.test\", "
                          "nonce=\"p9\""))
        << sent;
}

TEST_F(ManagedRequest, RefusedAndUnansweredRequestsFailOnALaterTurn) {
    stack->m_ServerSettings.setAddress(Ovra::Net::Address(Bytes("127.0.0.1"), 0));
    SmartPtr<ManagedNICTPtr> refused = prepare();
    EXPECT_FALSE(refused->Start());
    EXPECT_TRUE(heard.events.empty());
    ASSERT_TRUE(spinUntil([&] { return !heard.events.empty(); }));
    EXPECT_EQ(std::vector<std::string>{"failed"}, heard.events);
    EXPECT_TRUE(refused->m_Nict.isNull());

    // No answer over UDP: failed at 64*T1, never a timeout.
    heard.events.clear();
    stack->m_ServerSettings.setAddress(serverAddress());
    stack->m_ServerSettings.setSipTimerT1(40);
    stack->m_ServerSettings.setSipTimerT2(160);
    SmartPtr<ManagedNICTPtr> silent = prepare("OPTIONS");
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(silent->Start());
    ASSERT_TRUE(spinUntil([&] { return !heard.events.empty(); }, 6000));
    EXPECT_GE(clock.elapsed(), 0.9 * 64 * 40);
    spinFor(300);
    EXPECT_EQ(std::vector<std::string>{"failed"}, heard.events);
}

TEST(ManagedRequestWithoutStack, InitializeGivesNothing) {
    Ovra::Test::EventsEnvironment events;
    Ovra::Test::LogCapture log;
    SmartPtr<ManagedNICTPtr> m(new ManagedNICTPtr);
    EXPECT_TRUE(m->Initialize(SmartPtr<Ovra::Sip::StackPtr>(), Bytes("MESSAGE")).isNull());
    EXPECT_TRUE(m->m_Nict.isNull());
}

}  // namespace

// Digest authentication of the managed request against real servers: a
// sipp UAS that checks our credentials, and kamailio's auth module with
// nonce counts checked (templates/digest.cfg).
#include <QFile>
#include <string>
#include <vector>

#include "ovra/sip/managed_nict.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/uriparser.h"
#include "tests/interop/support/driver_test.h"
#include "tests/interop/support/peers.h"
#include "tests/support/event_loop_runner.h"

namespace {

using Interop::KamailioState;
using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sip::ManagedNICTPtr;
using Ovra::Sip::RequestPtr;
using Ovra::Sip::ResponsePtr;
using TestSupport::spinUntil;

using Interop::bytes;
using Interop::has;
using Interop::str;

// Collects how each watched request ended, in order. A failure or timeout is stored as 0, which is
// no SIP status, so comparing with {200} rules out both. It also rules out a challenge that was
// reported as the final response instead of being answered.
class Outcome : public Ovra::Events::Object {
public:
    void watch(ManagedNICTPtr& m) {
        Ovra::Events::Connect(m.failed, this, &Outcome::onFailed);
        Ovra::Events::Connect(m.timeout, this, &Outcome::onFailed);
        Ovra::Events::Connect(m.finalResponse, this, &Outcome::onFinal);
    }
    void onFailed(SmartPtr<ManagedNICTPtr>) { codes.push_back(0); }
    void onFinal(SmartPtr<ManagedNICTPtr>, SmartPtr<ResponsePtr> r) { codes.push_back(r->StatusCode()); }
    std::vector<int> codes;
};

class DigestInterop : public Interop::DriverTest {
protected:
    void start(const std::string& password, unsigned short serverPort) {
        startDriver(password, serverPort);
    }
    // A request from alice@example.test to the target, under our control.
    SmartPtr<ManagedNICTPtr> prepare(const char* method, const std::string& target) {
        // Returns a request that is complete but not started, so a test can still add a body or
        // credentials before calling Start.
        SmartPtr<ManagedNICTPtr> m(new ManagedNICTPtr);
        SmartPtr<RequestPtr> r = m->Initialize(driver.stack(), Bytes(method));
        EXPECT_FALSE(r.isNull());
        r->setRequestUri(Ovra::Sip::parseUri(bytes(target)));
        r->setTo(SmartPtr<Ovra::Sip::UriHeaderPtr>(
            new Ovra::Sip::UriHeaderPtr(Ovra::Sip::parseUri(bytes(target)))));
        r->setFrom(SmartPtr<Ovra::Sip::UriHeaderPtr>(
            new Ovra::Sip::UriHeaderPtr(Ovra::Sip::parseUri(Bytes("sip:alice@example.test")))));
        r->generateCallId();
        // A fixed start makes the retry visible: a request that was challenged and sent again ends
        // with CSeq 2, one that was accepted at once stays at 1.
        r->setCSeq(1);
        // Connected before the caller can start the request, so no outcome is missed.
        outcome.watch(*m.Raw());
        return m;
    }
    // Gives the first value only, and an empty string when the request has no such header.
    static std::string value(const SmartPtr<RequestPtr>& r, const char* name) {
        const Ovra::Sip::BytesList values = r->getCustomHeaderValue(Bytes(name));
        return values.isEmpty() ? std::string() : str(*values.begin());
    }

    Outcome outcome;
};

TEST_F(DigestInterop, SippChecksTheRetrysCredentials) {
    // The same password goes to the driver and into the scenario, which is how sipp can check the
    // digest it receives.
    const std::string password = "pw-" + std::to_string(ports.first()) + "-sipp";
    start(password, ports.port(10));
    Interop::SippRun run = sipp("uas_digest.xml", driver.sipPort());
    run.fields = {{"PASSWORD", password}};
    Interop::SippSession session;
    ASSERT_TRUE(session.start(run));
    SmartPtr<ManagedNICTPtr> m = prepare("MESSAGE", "sip:uas@127.0.0.1:" + std::to_string(ports.port(10)));
    m->m_Request->setBody(Bytes("hello"));
    // sipp may still be starting: timer E sends the request again.
    ASSERT_TRUE(m->Start());
    ASSERT_TRUE(spinUntil([&] { return !outcome.codes.empty(); }, 15000));
    const Interop::SippResult result = session.finish();
    EXPECT_TRUE(result.passed) << result.output;
    EXPECT_EQ(std::vector<int>{200}, outcome.codes);
    // The request held by the object is the one sent last. Its CSeq went from 1 to 2 when it was
    // repeated with credentials.
    EXPECT_EQ(2u, m->m_Request->getCSeq());
    driver.stop();
}

class KamailioDigest : public DigestInterop {
protected:
    void SetUp() override {
        DigestInterop::SetUp();
        state = KamailioState::load();
        ASSERT_TRUE(state.loaded) << "no kamailio state: the fixture did not start it";
        for (const auto& account : state.users) addSecret(account.second);
        for (const auto& account : state.users)
            if (account.first == "alice") password = account.second;
        ASSERT_FALSE(password.empty());
        start(password, state.sipPort);
        // The requests are addressed to kamailio itself, on the port taken from its saved state.
        target = "sip:service@127.0.0.1:" + std::to_string(state.sipPort);
    }
    // Counts the lines kamailio's configuration logs for accepted credentials, and gives 0 if the
    // log cannot be opened. The log may already hold entries from earlier requests, so compare two
    // counts instead of relying on one.
    size_t accepted(const char* method) const {
        QFile file(QString::fromStdString(state.log));
        if (!file.open(QIODevice::ReadOnly)) return 0;
        return static_cast<size_t>(file.readAll().count(QByteArray("DIGEST-OK ") + method));
    }

    KamailioState state;
    std::string password;
    std::string target;
};

TEST_F(KamailioDigest, ProxyChallengeWithQopAuthAndARisingNonceCount) {
    const size_t before = accepted("MESSAGE");
    SmartPtr<ManagedNICTPtr> first = prepare("MESSAGE", target);
    ASSERT_TRUE(first->Start());
    ASSERT_TRUE(spinUntil([&] { return !outcome.codes.empty(); }, 10000)) << state.logTail();
    EXPECT_EQ(std::vector<int>{200}, outcome.codes) << state.logTail();
    const std::string answer = value(first->m_Request, "proxy-authorization");
    // The comma is part of the check: "qop=auth-int," would not match.
    EXPECT_TRUE(has(answer, "qop=auth,")) << answer;
    // The count is written as eight hexadecimal digits, and the first use of a nonce is 1.
    EXPECT_TRUE(has(answer, "nc=00000001")) << answer;

    // The same owner's next request answers at once, one nonce count on.
    outcome.codes.clear();
    SmartPtr<ManagedNICTPtr> next = prepare("MESSAGE", target);
    // Hands over the authentication state with the nonce and its count. Without it this request
    // would be challenged again and would not continue with count 2.
    next->setAuthentication(first->m_Auth);
    ASSERT_TRUE(next->Start());
    ASSERT_TRUE(spinUntil([&] { return !outcome.codes.empty(); }, 10000)) << state.logTail();
    EXPECT_EQ(std::vector<int>{200}, outcome.codes) << state.logTail();
    // Still 1, so the request was not repeated: the credentials went out with the first attempt.
    EXPECT_EQ(1u, next->m_Request->getCSeq());
    EXPECT_TRUE(has(value(next->m_Request, "proxy-authorization"), "nc=00000002"));
    // One accepted request from each of the two objects. The unanswered first attempt of the
    // challenged one is not counted.
    EXPECT_EQ(before + 2, accepted("MESSAGE"));
    driver.stop();
}

TEST_F(KamailioDigest, AuthIntChallengeIsAnsweredWithoutQop) {
    SmartPtr<ManagedNICTPtr> m = prepare("OPTIONS", target);
    ASSERT_TRUE(m->Start());
    ASSERT_TRUE(spinUntil([&] { return !outcome.codes.empty(); }, 10000)) << state.logTail();
    EXPECT_EQ(std::vector<int>{200}, outcome.codes) << state.logTail();
    // This challenge is answered in "authorization", the header for a server's own challenge,
    // where the MESSAGE test reads "proxy-authorization".
    const std::string answer = value(m->m_Request, "authorization");
    EXPECT_TRUE(has(answer, "Digest username=\"alice\", realm=\"example.test\"")) << answer;
    // The answer carries no qop at all, and the 200 above shows that kamailio accepts it in that
    // form.
    EXPECT_FALSE(has(answer, "qop=")) << answer;
    driver.stop();
}

}  // namespace

// Registration against sipp registrars (scenarios/registrar_N.xml): each
// case scripts the REGISTERs it expects and the answers, and reads what the
// registration signals. A silent Python peer plays the registrar that never
// answers, and one that answers 494 to everything.
#include <string>
#include <vector>

#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/uriheader.h"
#include "ovra/sip/uriparser.h"
#include "tests/interop/driver/driver.h"
#include "tests/interop/driver/registration_role.h"
#include "tests/interop/support/interop_test.h"
#include "tests/interop/support/peers.h"
#include "tests/support/event_loop_runner.h"

namespace {

using Interop::Description;
using Interop::Driver;
using Interop::RegistrationRole;
using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sip::Utils::RegistrationPtr;
using TestSupport::spinFor;
using TestSupport::spinUntil;

// One REGISTER the registrar expects and its answer.
struct Exchange {
    std::vector<std::string> present;  // regular expressions the REGISTER matches
    std::vector<std::string> absent;   // and those it must not match
    int pauseMs = 0;
    int status = 200;
    std::string reason = "OK";
    std::string via;                   // parameters added to the echoed Via
    std::vector<std::string> headers;  // more header lines of the answer
};

std::string xmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        // sipp's regular expressions have no escapes for line breaks.
        case '\r': out += "[[:space:]]"; break;
        case '\n': out += "[[:space:]]"; break;
        default: out += c;
        }
    }
    return out;
}

class RegistrationTest : public Interop::InteropTest {
protected:
    void startDriver(unsigned short serverPort = 0) {
        Description d;
        d.password = "pw-" + std::to_string(ports.first()) + "-registration";
        addSecret(d.password);
        d.serverPort = serverPort ? serverPort : ports.port(10);
        d.firstPort = ports.first();
        ASSERT_TRUE(driver.start(d));
    }
    Ovra::Sip::ServerSettings& settings() { return driver.stack()->m_ServerSettings; }

    Interop::SippRun registrar(const std::vector<Exchange>& exchanges, int timeoutSeconds = 10) {
        Interop::SippRun run = sipp("", driver.sipPort());
        run.scenario = "registrar_" + std::to_string(exchanges.size()) + ".xml";
        run.timeoutSeconds = timeoutSeconds;
        std::string references;
        for (size_t i = 0; i < exchanges.size(); ++i) {
            const Exchange& e = exchanges[i];
            const std::string n = std::to_string(i + 1);
            std::string actions;
            int check = 0;
            for (const std::string& r : e.present)
                actions += "      <ereg regexp=\"" + xmlEscaped(r) +
                           "\" search_in=\"msg\" check_it=\"true\" assign_to=\"c" + n + "_" +
                           std::to_string(++check) + "\"/>\n";
            for (const std::string& r : e.absent)
                actions += "      <ereg regexp=\"" + xmlEscaped(r) +
                           "\" search_in=\"msg\" check_it_inverse=\"true\" assign_to=\"c" + n +
                           "_" + std::to_string(++check) + "\"/>\n";
            for (int c = 1; c <= check; ++c)
                references += (references.empty() ? "" : ",") + std::string("c") + n + "_" +
                              std::to_string(c);
            std::string headers = "Server: registrar";
            for (const std::string& h : e.headers) headers += "\n      " + h;
            run.fields.push_back({"ACTIONS" + n, actions});
            run.fields.push_back({"PAUSE" + n, std::to_string(e.pauseMs)});
            run.fields.push_back({"STATUS" + n, std::to_string(e.status)});
            run.fields.push_back({"REASON" + n, e.reason});
            run.fields.push_back({"VIA" + n, e.via});
            run.fields.push_back({"HEADERS" + n, headers});
        }
        run.fields.push_back(
            {"REFERENCES",
             references.empty() ? "" : "  <Reference variables=\"" + references + "\"/>"});
        return run;
    }
    void expectPassed(Interop::SippSession& session) {
        const Interop::SippResult result = session.finish();
        EXPECT_TRUE(result.passed) << result.output;
    }
    // The REGISTER's own contact in the text the registrar sees.
    std::string contactPattern() const {
        return "sip:alice@127\\.0\\.0\\.1:" + std::to_string(driver.sipPort());
    }

    Driver driver;
};

TEST_F(RegistrationTest, FirstRegisterCarriesIdentityTagsAndInterval) {
    startDriver();
    settings().setFeatureTag(Ovra::Sip::FeatureTagPager, Bytes("+g.3gpp.smsip"));
    settings().setFeatureTag(Ovra::Sip::FeatureTagCall, Bytes("audio"));
    settings().setFeatureTag(Ovra::Sip::FeatureTagChat, Bytes("+g.oma.sip-im"));
    RegistrationRole role(driver);
    ASSERT_TRUE(role.initialize());
    Exchange first;
    first.present = {"^REGISTER sip:example\\.test SIP/2\\.0\r\n",
                     "\r\nTo: <?sip:alice@example\\.test>?\r\n",
                     "\r\nFrom: <?sip:alice@example\\.test>?;tag=",
                     "\r\nSupported: path\r\n", "\r\nExpires: 3600\r\n",
                     "\r\nContact: " + contactPattern() +
                         ";audio;\\+g\\.oma\\.sip-im;\\+g\\.3gpp\\.smsip;q=0\\.8\r\n"};
    first.absent = {"\r\nContact: [^[:space:]]*\r\nContact:", "\r\nContact: [^[:space:]]*,"};
    first.headers = {"Expires: 3600"};
    Interop::SippSession session;
    ASSERT_TRUE(session.start(registrar({first})));
    spinFor(300);
    ASSERT_TRUE(role.registration->Register(SmartPtr<Ovra::Sip::UriHeaderPtr>()));
    EXPECT_EQ(RegistrationPtr::sRegistering, role.registration->m_State);
    ASSERT_TRUE(role.waitFor("registered"));
    expectPassed(session);
    EXPECT_FALSE(role.registration->Register(SmartPtr<Ovra::Sip::UriHeaderPtr>()));
    driver.stop();
}

TEST_F(RegistrationTest, OtherContactGoesOutWithExpiresZero) {
    startDriver();
    RegistrationRole role(driver);
    ASSERT_TRUE(role.initialize());
    Exchange first;
    first.present = {"\r\nContact: " + contactPattern() +
                     ";q=0\\.8\r\nContact: <?sip:alice@192\\.0\\.2\\.7:5070>?;expires=0;q=0\\.5\r\n"};
    first.headers = {"Expires: 3600"};
    Interop::SippSession session;
    ASSERT_TRUE(session.start(registrar({first})));
    spinFor(300);
    SmartPtr<Ovra::Sip::UriHeaderPtr> old(
        new Ovra::Sip::UriHeaderPtr(Ovra::Sip::parseUri(Bytes("sip:alice@192.0.2.7:5070"))));
    ASSERT_TRUE(role.registration->Register(old));
    ASSERT_TRUE(role.waitFor("registered"));
    expectPassed(session);
    driver.stop();
}

TEST_F(RegistrationTest, OwnContactGivenGoesOutOnce) {
    startDriver();
    RegistrationRole role(driver);
    ASSERT_TRUE(role.initialize());
    Exchange first;
    first.present = {"\r\nContact: " + contactPattern() + ";q=0\\.8\r\n"};
    first.absent = {"\r\nContact: [^[:space:]]*\r\nContact:"};
    first.headers = {"Expires: 3600"};
    Interop::SippSession session;
    ASSERT_TRUE(session.start(registrar({first})));
    spinFor(300);
    ASSERT_TRUE(role.registration->Register(driver.stack()->getOurContactHeader()));
    ASSERT_TRUE(role.waitFor("registered"));
    expectPassed(session);
    driver.stop();
}

TEST_F(RegistrationTest, LearnedAddressMovesTheBinding) {
    startDriver();
    settings().setFeatureTag(Ovra::Sip::FeatureTagCall, Bytes("audio"));
    RegistrationRole role(driver);
    ASSERT_TRUE(role.initialize());
    Exchange first;
    first.via = ";received=127.0.0.2;rport=40000";
    first.headers = {"Expires: 3600"};
    Exchange moved;
    moved.present = {"\r\nContact: " + contactPattern() +
                         ";expires=0;q=0\\.5\r\nContact: <?sip:alice@127\\.0\\.0\\.2:40000>?;audio;"
                         "q=0\\.8;expires=3600\r\n",
                     "\r\nSupported: path\r\n"};
    moved.absent = {"\r\nExpires:"};
    moved.headers = {"Expires: 3600"};
    Interop::SippSession session;
    ASSERT_TRUE(session.start(registrar({first, moved})));
    spinFor(300);
    ASSERT_TRUE(role.registration->Register(SmartPtr<Ovra::Sip::UriHeaderPtr>()));
    ASSERT_TRUE(role.waitFor("registered"));
    expectPassed(session);
    EXPECT_EQ(1u, log.count("dbg-rport7 setRportAddress(127.0.0.2, 40000)"));
    EXPECT_EQ("127.0.0.2", Interop::str(role.registration->getContact()->getUri()->Domain()));
    EXPECT_EQ(40000, role.registration->getContact()->getUri()->Port());
    driver.stop();
}

TEST_F(RegistrationTest, RportWithoutUsableValueChangesNothing) {
    for (const char* via : {";rport", ";rport=0;received=127.0.0.2"}) {
        SCOPED_TRACE(via);
        startDriver();
        RegistrationRole role(driver);
        ASSERT_TRUE(role.initialize());
        Exchange first;
        first.via = via;
        first.headers = {"Expires: 3600"};
        Interop::SippSession session;
        ASSERT_TRUE(session.start(registrar({first})));
        spinFor(300);
        ASSERT_TRUE(role.registration->Register(SmartPtr<Ovra::Sip::UriHeaderPtr>()));
        ASSERT_TRUE(role.waitFor("registered"));
        expectPassed(session);
        EXPECT_EQ(RegistrationPtr::sRegistered, role.registration->m_State);
        EXPECT_EQ("127.0.0.1", Interop::str(role.registration->getContact()->getUri()->Domain()));
        EXPECT_FALSE(log.contains("dbg-rport7"));
        role.registration->m_RefreshTimer.Stop(true);
        driver.stop();
    }
}

TEST_F(RegistrationTest, PathAndServiceRouteBecomeTheRouteSet) {
    startDriver();
    RegistrationRole role(driver);
    ASSERT_TRUE(role.initialize());
    Exchange first;
    first.headers = {"Path: <sip:p1@127.0.0.1;lr>", "Path: <sip:p2@127.0.0.1;lr>",
                     "Service-Route: <sip:s1@127.0.0.1;lr>", "Expires: 2"};
    Exchange refresh;
    refresh.present = {"\r\nRoute: <?sip:p1@127\\.0\\.0\\.1;lr>?\r\nRoute: <?sip:p2@127\\.0\\.0\\.1;lr>?"
                       "\r\nRoute: <?sip:s1@127\\.0\\.0\\.1;lr>?\r\n"};
    refresh.absent = {"\r\nSupported:"};
    refresh.headers = {"Expires: 3600"};
    Interop::SippSession session;
    ASSERT_TRUE(session.start(registrar({first, refresh})));
    spinFor(300);
    ASSERT_TRUE(role.registration->Register(SmartPtr<Ovra::Sip::UriHeaderPtr>()));
    ASSERT_TRUE(role.waitFor("refreshed", 6000));
    expectPassed(session);
    ASSERT_EQ(1u, driver.stack()->m_ServiceRoutes.Count());
    EXPECT_EQ("sip:s1@127.0.0.1;lr",
              Interop::str((*driver.stack()->m_ServiceRoutes.begin())->getUri()->toString(false)));
    driver.stop();
}

// 494 to everything: one restart with the same Call-ID and the next CSeq,
// then the end.
TEST_F(RegistrationTest, A494RestartsOnceThenEnds) {
    startDriver();
    Interop::PythonPeer peer;
    ASSERT_TRUE(peer.start(ports.port(10), 494));
    RegistrationRole role(driver);
    ASSERT_TRUE(role.initialize());
    ASSERT_TRUE(role.registration->Register(SmartPtr<Ovra::Sip::UriHeaderPtr>()));
    ASSERT_TRUE(role.waitFor("ended 494"));
    EXPECT_EQ((std::vector<std::string>{"terminated", "ended 494", "terminated"}), role.names());
    auto header = [](const std::string& message, const std::string& name) {
        const size_t at = message.find("\r\n" + name + ": ");
        if (at == std::string::npos) return std::string();
        const size_t from = at + name.size() + 4;
        return message.substr(from, message.find("\r\n", from) - from);
    };
    std::vector<std::string> registers;
    for (const Interop::PeerRecord& r : peer.records())
        if (r.data.rfind("REGISTER ", 0) == 0) registers.push_back(r.data);
    ASSERT_EQ(2u, registers.size());
    EXPECT_EQ(header(registers[0], "Call-ID"), header(registers[1], "Call-ID"));
    const long first = std::stol(header(registers[0], "CSeq"));
    EXPECT_EQ(std::to_string(first + 1) + " REGISTER", header(registers[1], "CSeq"));
    spinFor(300);
    EXPECT_EQ(2u, peer.records().size());
    driver.stop();
}

// A registrar that answers with stale=true every time (RFC 7616's stale:
// the last try answered another nonce): one stale retry in a row, so three
// stale answers end the registration, as failed.
Exchange staleChallenge(int status, int nonce) {
    Exchange e;
    e.status = status;
    e.reason = status == 401 ? "Unauthorized" : "Proxy Authentication Required";
    e.headers = {std::string(status == 401 ? "WWW-Authenticate" : "Proxy-Authenticate") +
                 ": Digest realm=\"example.test\", nonce=\"stale-" + std::to_string(nonce) +
                 "\", qop=\"auth\", stale=true"};
    return e;
}

class StaleRegistrationTest : public RegistrationTest, public ::testing::WithParamInterface<int> {};

TEST_P(StaleRegistrationTest, EndsWithinThreeRegisters) {
    const int status = GetParam();
    startDriver();
    RegistrationRole role(driver);
    ASSERT_TRUE(role.initialize());
    Interop::SippSession session;
    ASSERT_TRUE(session.start(registrar({staleChallenge(status, 1), staleChallenge(status, 2),
                                         staleChallenge(status, 3)})));
    spinFor(300);
    ASSERT_TRUE(role.registration->Register(SmartPtr<Ovra::Sip::UriHeaderPtr>()));
    ASSERT_TRUE(role.waitFor("ended " + std::to_string(status)));
    expectPassed(session);
    driver.stop();
}

INSTANTIATE_TEST_SUITE_P(Challenges, StaleRegistrationTest, ::testing::Values(401, 407));

// Registered, then every refresh is answered stale: after three stale
// answers the refresh is given up and the binding removed.
TEST_F(RegistrationTest, StaleAnswersToARefreshEndItWithinThreeRegisters) {
    startDriver();
    RegistrationRole role(driver);
    ASSERT_TRUE(role.initialize());
    Exchange first;
    first.headers = {"Expires: 2"};
    Exchange removal;
    removal.present = {"\r\nExpires: 0\r\n"};
    Interop::SippSession session;
    ASSERT_TRUE(session.start(registrar({first, staleChallenge(401, 1), staleChallenge(401, 2),
                                         staleChallenge(401, 3), removal})));
    spinFor(300);
    ASSERT_TRUE(role.registration->Register(SmartPtr<Ovra::Sip::UriHeaderPtr>()));
    ASSERT_TRUE(role.waitFor("registered"));
    ASSERT_TRUE(role.waitFor("ended 200", 8000));
    expectPassed(session);
    driver.stop();
}

TEST_F(RegistrationTest, A481ToARefreshEnds) {
    startDriver();
    RegistrationRole role(driver);
    ASSERT_TRUE(role.initialize());
    Exchange first;
    first.headers = {"Expires: 2"};
    Exchange refresh;
    refresh.status = 481;
    refresh.reason = "Call/Transaction Does Not Exist";
    Interop::SippSession session;
    ASSERT_TRUE(session.start(registrar({first, refresh})));
    spinFor(300);
    ASSERT_TRUE(role.registration->Register(SmartPtr<Ovra::Sip::UriHeaderPtr>()));
    ASSERT_TRUE(role.waitFor("ended 481", 6000));
    expectPassed(session);
    EXPECT_EQ(RegistrationPtr::sTerminated, role.registration->m_State);
    EXPECT_FALSE(role.registration->Unregister());
    driver.stop();
}

// The granted interval: the Contact equal to ours wins over the Expires
// header, and the refresh comes after half of it.
TEST_F(RegistrationTest, RefreshAfterHalfTheGrantedInterval) {
    struct Grant {
        const char* contactExpires;
        long long lowMs, highMs;
        const char* changed;
    };
    for (const Grant& g : {Grant{"4", 1800, 3500, "expiresChanged 4"},
                           Grant{"1", 900, 2500, "expiresChanged 2"}}) {
        SCOPED_TRACE(g.contactExpires);
        startDriver();
        RegistrationRole role(driver);
        ASSERT_TRUE(role.initialize());
        Exchange first;
        first.headers = {"Contact:[$contact1];expires=" + std::string(g.contactExpires),
                         "Contact: <sip:other@192.0.2.1>;expires=7", "Expires: 3600"};
        Exchange refresh;
        refresh.headers = {"Expires: 3600"};
        Interop::SippSession session;
        ASSERT_TRUE(session.start(registrar({first, refresh})));
        spinFor(300);
        ASSERT_TRUE(role.registration->Register(SmartPtr<Ovra::Sip::UriHeaderPtr>()));
        ASSERT_TRUE(role.waitFor("refreshed", 6000));
        expectPassed(session);
        EXPECT_EQ(g.changed, role.names()[0]);
        const long long ms = role.millisecondsBetween("registered", "refreshed");
        EXPECT_GE(ms, g.lowMs);
        EXPECT_LE(ms, g.highMs);
        role.registration->m_RefreshTimer.Stop(true);
        driver.stop();
    }
}

TEST_F(RegistrationTest, GrantAboveTheRequestIsLoggedAndAdopted) {
    startDriver();
    RegistrationRole role(driver);
    ASSERT_TRUE(role.initialize());
    Exchange first;
    first.headers = {"Expires: 7200"};
    Interop::SippSession session;
    ASSERT_TRUE(session.start(registrar({first})));
    spinFor(300);
    ASSERT_TRUE(role.registration->Register(SmartPtr<Ovra::Sip::UriHeaderPtr>()));
    ASSERT_TRUE(role.waitFor("registered"));
    expectPassed(session);
    EXPECT_TRUE(log.contains("Server raised interval from 3600 to 7200"));
    EXPECT_TRUE(log.contains("  It should have used 423 Interval Too Brief!"));
    EXPECT_EQ(7200u, role.registration->m_Expires);
    EXPECT_EQ(3600000u, role.registration->m_RefreshTimer.GetTimeout());
    driver.stop();
}

TEST_F(RegistrationTest, ExpiresHackRefreshesOnTheRequestedInterval) {
    startDriver();
    settings().setExpiresHack(true);
    RegistrationRole role(driver);
    ASSERT_TRUE(role.initialize());
    role.registration->setExpires(4);
    Exchange first;
    first.headers = {"Expires: 2"};
    Exchange refresh;
    refresh.present = {"\r\nExpires: 4\r\n"};
    refresh.headers = {"Expires: 2"};
    Interop::SippSession session;
    ASSERT_TRUE(session.start(registrar({first, refresh})));
    spinFor(300);
    ASSERT_TRUE(role.registration->Register(SmartPtr<Ovra::Sip::UriHeaderPtr>()));
    ASSERT_TRUE(role.waitFor("refreshed", 6000));
    expectPassed(session);
    const std::vector<std::string> names = role.names();
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ((std::vector<std::string>{"expiresChanged 4", "expiresChanged 2", "registered"}),
              std::vector<std::string>(names.begin(), names.begin() + 3));
    EXPECT_GE(role.millisecondsBetween("registered", "refreshed"), 1800);
    role.registration->m_RefreshTimer.Stop(true);
    driver.stop();
}

TEST_F(RegistrationTest, NoExpiryEndsWithoutRportAndRestartsOnceWithIt) {
    {
        startDriver();
        settings().setUseRport(false);
        RegistrationRole role(driver);
        ASSERT_TRUE(role.initialize());
        Exchange first;
        Interop::SippSession session;
        ASSERT_TRUE(session.start(registrar({first})));
        spinFor(300);
        ASSERT_TRUE(role.registration->Register(SmartPtr<Ovra::Sip::UriHeaderPtr>()));
        ASSERT_TRUE(role.waitFor("ended 200"));
        expectPassed(session);
        driver.stop();
    }
    {
        startDriver();
        RegistrationRole role(driver);
        ASSERT_TRUE(role.initialize());
        Exchange first;
        Exchange again;
        again.headers = {"Expires: 3600"};
        Interop::SippSession session;
        ASSERT_TRUE(session.start(registrar({first, again})));
        spinFor(300);
        ASSERT_TRUE(role.registration->Register(SmartPtr<Ovra::Sip::UriHeaderPtr>()));
        ASSERT_TRUE(role.waitFor("registered"));
        expectPassed(session);
        EXPECT_EQ("terminated", role.names()[0]);
        EXPECT_FALSE(role.registration->m_UseRport);
        EXPECT_TRUE(log.contains("dbg-rport8 false:"));
        driver.stop();
    }
}

TEST_F(RegistrationTest, UnregisterWaitsForTheFirstAnswer) {
    startDriver();
    RegistrationRole role(driver);
    ASSERT_TRUE(role.initialize());
    EXPECT_FALSE(role.registration->Unregister());  // idle
    Exchange first;
    first.pauseMs = 500;
    first.headers = {"Expires: 3600"};
    Exchange removal;
    removal.present = {"\r\nExpires: 0\r\n", "\r\nContact: " + contactPattern() + ";q=0\\.8;expires=0\r\n"};
    Interop::SippSession session;
    ASSERT_TRUE(session.start(registrar({first, removal})));
    spinFor(300);
    ASSERT_TRUE(role.registration->Register(SmartPtr<Ovra::Sip::UriHeaderPtr>()));
    ASSERT_TRUE(role.registration->Unregister());
    EXPECT_EQ(RegistrationPtr::sRegisteringUnregisterPending, role.registration->m_State);
    ASSERT_TRUE(spinUntil([&] { return role.registration->m_State == RegistrationPtr::sUnregistering; }));
    EXPECT_FALSE(role.registration->Unregister());
    ASSERT_TRUE(role.waitFor("ended 200"));
    expectPassed(session);
    EXPECT_EQ(200, role.endedWith->StatusCode());
    EXPECT_EQ((std::vector<std::string>{"ended 200", "terminated"}), role.names());
    driver.stop();
}

TEST_F(RegistrationTest, UnregisterWaitsForTheRefreshAnswer) {
    startDriver();
    RegistrationRole role(driver);
    ASSERT_TRUE(role.initialize());
    Exchange first;
    first.headers = {"Expires: 2"};
    Exchange refresh;
    refresh.pauseMs = 500;
    refresh.headers = {"Expires: 3600"};
    Exchange removal;
    removal.present = {"\r\nExpires: 0\r\n"};
    Interop::SippSession session;
    ASSERT_TRUE(session.start(registrar({first, refresh, removal})));
    spinFor(300);
    ASSERT_TRUE(role.registration->Register(SmartPtr<Ovra::Sip::UriHeaderPtr>()));
    ASSERT_TRUE(spinUntil([&] { return role.registration->m_State == RegistrationPtr::sRefreshing; }, 4000));
    ASSERT_TRUE(role.registration->Unregister());
    EXPECT_EQ(RegistrationPtr::sRefreshingUnregisterPending, role.registration->m_State);
    ASSERT_TRUE(role.waitFor("ended 200", 6000));
    expectPassed(session);
    EXPECT_FALSE(role.registration->Register(SmartPtr<Ovra::Sip::UriHeaderPtr>()));
    driver.stop();
}

TEST_F(RegistrationTest, SetExpiresActsOnlyWhenIdle) {
    startDriver();
    RegistrationRole role(driver);
    role.registration->setExpires(77);  // before Initialize: the settings win
    ASSERT_TRUE(role.initialize());
    EXPECT_EQ(3600u, role.registration->m_Expires);
    role.registration->setExpires(120);
    EXPECT_EQ(120u, role.registration->m_Expires);
    Exchange first;
    first.present = {"\r\nExpires: 120\r\n"};
    first.headers = {"Expires: 120"};
    Interop::SippSession session;
    ASSERT_TRUE(session.start(registrar({first})));
    spinFor(300);
    ASSERT_TRUE(role.registration->Register(SmartPtr<Ovra::Sip::UriHeaderPtr>()));
    role.registration->setExpires(999);
    EXPECT_EQ(120u, role.registration->m_Expires);
    ASSERT_TRUE(role.waitFor("registered"));
    expectPassed(session);
    driver.stop();
}

TEST_F(RegistrationTest, AssociatedUrisOnlyWithTheRcsSwitch) {
    for (bool rcs : {false, true}) {
        SCOPED_TRACE(rcs);
        startDriver();
        settings().setRCSTelUri(rcs);
        RegistrationRole role(driver);
        ASSERT_TRUE(role.initialize());
        Exchange first;
        first.headers = {"P-Associated-URI: <sip:alice@example.test>, <sip:alice.b@example.test>, "
                         "<tel:+15550100>",
                         "Expires: 3600"};
        Interop::SippSession session;
        ASSERT_TRUE(session.start(registrar({first})));
        spinFor(300);
        ASSERT_TRUE(role.registration->Register(SmartPtr<Ovra::Sip::UriHeaderPtr>()));
        ASSERT_TRUE(role.waitFor("registered"));
        expectPassed(session);
        const Ovra::Sip::Identity& identity = driver.stack()->getIdentity();
        if (rcs) {
            ASSERT_FALSE(identity.m_AssocTelUri.isNull());
            EXPECT_EQ("tel:+15550100", Interop::str(identity.m_AssocTelUri->toString(false)));
            ASSERT_FALSE(identity.m_AssocSipUri.isNull());
            EXPECT_EQ("sip:alice.b@example.test", Interop::str(identity.m_AssocSipUri->toString(false)));
            EXPECT_EQ(3u, identity.m_AssociatedUris.Count());
        } else {
            EXPECT_TRUE(identity.m_AssocTelUri.isNull() || identity.m_AssocTelUri->Prefix().isEmpty());
            EXPECT_TRUE(identity.m_AssocSipUri.isNull() || identity.m_AssocSipUri->Prefix().isEmpty());
            EXPECT_EQ(0u, identity.m_AssociatedUris.Count());
        }
        role.registration->m_RefreshTimer.Stop(true);
        driver.stop();
    }
}

TEST_F(RegistrationTest, MediasecEchoesSecurityServerUntilTheNextRegister) {
    startDriver();
    settings().setUseMediasec(true);
    RegistrationRole role(driver);
    ASSERT_TRUE(role.initialize());
    Exchange first;
    first.headers = {"Security-Server: sdes-srtp;mediasec", "Expires: 2"};
    Exchange refresh;
    refresh.present = {"\r\n[Ss]ecurity-[Vv]erify: sdes-srtp;mediasec\r\n"};
    refresh.headers = {"Expires: 3600"};
    Interop::SippSession session;
    ASSERT_TRUE(session.start(registrar({first, refresh})));
    spinFor(300);
    ASSERT_TRUE(role.registration->Register(SmartPtr<Ovra::Sip::UriHeaderPtr>()));
    ASSERT_TRUE(role.waitFor("refreshed", 6000));
    expectPassed(session);
    EXPECT_EQ(1u, driver.stack()->getSecurityServerValues().Count());

    RegistrationRole fresh(driver);
    ASSERT_TRUE(fresh.initialize());
    // No answer needed: the values go at Register.
    fresh.registration->Register(SmartPtr<Ovra::Sip::UriHeaderPtr>());
    EXPECT_EQ(0u, driver.stack()->getSecurityServerValues().Count());
    role.registration->m_RefreshTimer.Stop(true);
    driver.stop();
}

// A registrar that never answers: timer F (64*T1) ends the registration.
TEST_F(RegistrationTest, SilentRegistrarEndsByTimerF) {
    startDriver();
    Interop::PythonPeer peer;
    ASSERT_TRUE(peer.start(ports.port(10)));
    struct ProxyLost : Ovra::Events::Object {
        int count = 0;
        void on(SmartPtr<Ovra::Sip::StackPtr>) { ++count; }
    } lost;
    Ovra::Events::Connect(driver.stack()->proxyLost, &lost, &ProxyLost::on);
    RegistrationRole role(driver);
    ASSERT_TRUE(role.initialize());
    ASSERT_TRUE(role.registration->Register(SmartPtr<Ovra::Sip::UriHeaderPtr>()));
    // T1 is 100 ms in the harness: 6.4 s.
    ASSERT_TRUE(role.waitFor("ended null", 12000));
    EXPECT_TRUE(role.endedWith.isNull());
    EXPECT_TRUE(log.contains("state: 1"));
    ASSERT_TRUE(spinUntil([&] { return lost.count > 0; }, 2000));
    EXPECT_GE(role.millisecondsBetween("ended null", "terminated"), 0);
    driver.stop();
}

}  // namespace

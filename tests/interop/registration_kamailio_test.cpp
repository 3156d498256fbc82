// Registration against kamailio's registrar with digest authentication
// (templates/registrar.cfg). Every case runs a kamailio of its own, since
// the cases differ in the challenge's qop and in registrar settings.
#include <string>
#include <vector>

#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/transport.h"
#include "tests/interop/driver/driver.h"
#include "tests/interop/driver/registration_role.h"
#include "tests/interop/support/interop_test.h"
#include "tests/interop/support/peers.h"
#include "tests/support/event_loop_runner.h"

namespace {

using Interop::Description;
using Interop::Driver;
using Interop::OwnKamailio;
using Interop::RegistrationRole;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sip::Utils::RegistrationPtr;
using TestSupport::spinUntil;

enum class Over { Udp, Tcp, Tls };

class RegistrarTest : public Interop::InteropTest {
protected:
    void startDriver(const Interop::KamailioState& state, Over over = Over::Udp) {
        ASSERT_TRUE(state.loaded);
        for (const auto& account : state.users) addSecret(account.second);
        Description d;
        d.password = state.users.at(0).second;
        d.serverPort = over == Over::Tls ? state.tlsPort : state.sipPort;
        d.firstPort = ports.first();
        d.tls = over == Over::Tls;
        d.caPath = state.ca;
        ASSERT_TRUE(driver.start(d));
        // Every request goes over the stream transport.
        if (over == Over::Tcp) driver.stack()->m_ServerSettings.setUdpSizeLimit(0);
    }
    // kamailio's bindings of alice, as kamcmd lists them.
    static std::string bindings(const Interop::KamailioState& state) {
        return state.kamcmd({"ul.dump"});
    }
    static bool bound(const Interop::KamailioState& state, const std::string& contact) {
        return bindings(state).find(contact) != std::string::npos;
    }
    std::string ourContact(int port = 0) const {
        return "sip:alice@127.0.0.1:" + std::to_string(port ? port : driver.sipPort());
    }

    Driver driver;
};

struct Challenge {
    const char* name;
    const char* qop;
    Over over;
};

class RegistrarChallenges : public RegistrarTest, public ::testing::WithParamInterface<Challenge> {};

// 401, the answer with credentials, the binding; then the removal.
TEST_P(RegistrarChallenges, RegisterThenUnregister) {
    OwnKamailio kamailio("registrar.cfg", GetParam().qop);
    startDriver(kamailio.state, GetParam().over);
    RegistrationRole role(driver);
    ASSERT_TRUE(role.initialize());
    ASSERT_TRUE(role.registration->Register(SmartPtr<Ovra::Sip::UriHeaderPtr>()));
    ASSERT_TRUE(role.waitFor("registered", 10000)) << kamailio.state.logTail();
    EXPECT_TRUE(log.contains("Added authentication state for realm example.test"));
    const std::string dump = bindings(kamailio.state);
    if (GetParam().over == Over::Udp) {
        EXPECT_NE(std::string::npos, dump.find(ourContact())) << dump;
    } else {
        // rport on: the binding moved to the connection's own port.
        const std::string host = Interop::str(role.registration->getContact()->getUri()->Domain());
        const int port = role.registration->getContact()->getUri()->Port();
        EXPECT_EQ("127.0.0.1", host);
        EXPECT_NE(driver.sipPort(), port);
        EXPECT_NE(std::string::npos, dump.find(ourContact(port))) << dump;
        EXPECT_EQ(std::string::npos, dump.find(ourContact() + ";")) << dump;
        EXPECT_TRUE(log.contains("dbg-rport7 setRportAddress("));
    }

    ASSERT_TRUE(role.registration->Unregister());
    ASSERT_TRUE(role.waitFor("ended 200", 10000)) << kamailio.state.logTail();
    EXPECT_EQ(RegistrationPtr::sTerminated, role.registration->m_State);
    EXPECT_EQ(std::string::npos, bindings(kamailio.state).find("sip:alice@"));
    driver.stop();
}

INSTANTIATE_TEST_SUITE_P(Kamailio, RegistrarChallenges,
                         ::testing::Values(Challenge{"NoQop", "0", Over::Udp},
                                           Challenge{"QopAuth", "1", Over::Udp},
                                           Challenge{"QopAuthInt", "2", Over::Udp},
                                           Challenge{"OverTcp", "1", Over::Tcp},
                                           Challenge{"OverTls", "1", Over::Tls}),
                         [](const ::testing::TestParamInfo<Challenge>& info) { return info.param.name; });

TEST_F(RegistrarTest, MaxExpiresShortensTheIntervalAndTheRefreshFollows) {
    OwnKamailio kamailio("registrar.cfg", "1", {"MAX_EXPIRES=4"});
    startDriver(kamailio.state);
    RegistrationRole role(driver);
    ASSERT_TRUE(role.initialize());
    ASSERT_TRUE(role.registration->Register(SmartPtr<Ovra::Sip::UriHeaderPtr>()));
    ASSERT_TRUE(role.waitFor("refreshed", 10000)) << kamailio.state.logTail();
    EXPECT_EQ("expiresChanged 4", role.names()[0]);
    const long long ms = role.millisecondsBetween("registered", "refreshed");
    EXPECT_GE(ms, 1800);
    EXPECT_LE(ms, 3500);
    role.registration->m_RefreshTimer.Stop(true);
    driver.stop();
}

TEST_F(RegistrarTest, IntervalTooBriefIsRaisedToMinExpires) {
    OwnKamailio kamailio("registrar.cfg", "1", {"MIN_EXPIRES=60", "MIN_EXPIRES_MODE=1"});
    startDriver(kamailio.state);
    RegistrationRole role(driver);
    ASSERT_TRUE(role.initialize());
    role.registration->setExpires(30);
    ASSERT_TRUE(role.registration->Register(SmartPtr<Ovra::Sip::UriHeaderPtr>()));
    ASSERT_TRUE(role.waitFor("registered", 10000)) << kamailio.state.logTail();
    EXPECT_EQ(60u, role.registration->m_Expires);
    EXPECT_TRUE(role.waitFor("expiresChanged 60"));
    EXPECT_FALSE(log.contains("Server raised interval"));
    role.registration->m_RefreshTimer.Stop(true);
    driver.stop();
}

TEST_F(RegistrarTest, RaisedIntervalWithoutA423IsLoggedAndAdopted) {
    OwnKamailio kamailio("registrar.cfg", "1", {"MIN_EXPIRES=60", "MIN_EXPIRES_MODE=0"});
    startDriver(kamailio.state);
    RegistrationRole role(driver);
    ASSERT_TRUE(role.initialize());
    role.registration->setExpires(30);
    ASSERT_TRUE(role.registration->Register(SmartPtr<Ovra::Sip::UriHeaderPtr>()));
    ASSERT_TRUE(role.waitFor("registered", 10000)) << kamailio.state.logTail();
    EXPECT_TRUE(log.contains("Server raised interval from 30 to 60"));
    EXPECT_TRUE(log.contains("  It should have used 423 Interval Too Brief!"));
    EXPECT_EQ(60u, role.registration->m_Expires);
    role.registration->m_RefreshTimer.Stop(true);
    driver.stop();
}

// The nonce expires between refreshes: kamailio challenges the refresh
// again, and the registration answers it and goes on refreshing.
struct Challenges : Ovra::Events::Object {
    void onResponse(SmartPtr<Ovra::Sip::ResponsePtr> r) {
        if (r->StatusCode() != 401) return;
        std::string all;
        for (const Ovra::Bytes& v : r->getCustomHeaderValue(Ovra::Bytes("www-authenticate")))
            all += Interop::str(v) + "\n";
        values.push_back(all);
    }
    std::vector<std::string> values;
};

TEST_F(RegistrarTest, ExpiredNonceOnARefreshIsAnswered) {
    OwnKamailio kamailio("registrar.cfg", "1", {"MAX_EXPIRES=4", "NONCE_EXPIRE=3"});
    startDriver(kamailio.state);
    Challenges challenges;
    Ovra::Events::Connect(driver.stack()->m_TransportLayer->responseReceived, &challenges,
                          &Challenges::onResponse);
    RegistrationRole role(driver);
    ASSERT_TRUE(role.initialize());
    ASSERT_TRUE(role.registration->Register(SmartPtr<Ovra::Sip::UriHeaderPtr>()));
    ASSERT_TRUE(spinUntil(
        [&] {
            size_t n = 0;
            for (const std::string& s : role.names()) n += s == "refreshed";
            return n >= 2;
        },
        12000))
        << kamailio.state.logTail();
    EXPECT_EQ(RegistrationPtr::sRegistered, role.registration->m_State);
    EXPECT_FALSE(log.contains("Too many authentication failures"));
    // The refresh with the expired nonce was challenged afresh and answered.
    // kamailio 5.6 sends that challenge without stale=true, so the realm's
    // count moves; the 200 that follows re-arms it, so refreshes never
    // run out of tries.
    ASSERT_GE(challenges.values.size(), 2u);
    EXPECT_NE(challenges.values[0], challenges.values[1]);
    role.registration->m_RefreshTimer.Stop(true);
    driver.stop();
}

}  // namespace

#include "ovra/net/qt/address.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "ovra/core/log.h"
#include "ovra/net/qt/factory.h"
#include "tests/ovra/net/net_test.h"
#include "tests/support/log_capture.h"

OVRA_LOG_SOURCE("tests/ovra/net/address_test")

namespace {

using Ovra::Bytes;
using Ovra::Net::Address;
using Ovra::Test::LogCapture;

std::string str(const Bytes& b) { return b.isEmpty() ? std::string() : std::string(b.Ptr(), b.Length()); }

// What one log line shows of an address.
std::string logged(LogCapture& log, const Address& a) {
    log.clear();
    OVRA_INFO << "at " << a;
    const auto lines = log.messages();
    if (lines.empty()) return "<nothing logged>";
    const std::string& line = lines.back();
    return line.substr(line.find("at ") + 3);
}

struct Literal {
    const char* host;
    unsigned short port;
    const char* ip;
    int type;
    const char* shown;
};

void PrintTo(const Literal& c, std::ostream* os) { *os << c.host << " port " << c.port; }

class AddressLiteral : public ::testing::TestWithParam<Literal> {
protected:
    LogCapture log;
};

TEST_P(AddressLiteral, KeepsHostParsesIpAndShowsItself) {
    const Literal& c = GetParam();
    const Address a(Bytes(c.host), c.port);
    EXPECT_EQ(str(a.getHost()), c.host);
    EXPECT_EQ(str(a.IP()), c.ip);
    EXPECT_EQ(a.Type(), c.type);
    EXPECT_EQ(a.getPort(), c.port);
    EXPECT_TRUE(log.contains(std::string("I am ") + c.ip + " because of " + c.host));
    EXPECT_EQ(logged(log, a), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, AddressLiteral,
    ::testing::Values(Literal{"192.0.2.10", 5060, "192.0.2.10", 0, "192.0.2.10:5060"},
                      Literal{"fe80::1%en0", 5061, "fe80::1", 1, "[fe80::1]:5061"},
                      Literal{"::1", 5062, "::1", 1, "[::1]:5062"},
                      // A name is kept but never looked up.
                      Literal{"localhost", 5063, "", 0, ":5063"},
                      Literal{"sip.example.test", 5064, "", 0, ":5064"}));

TEST(Address, ScopedLiteralKeepsItsScopeInTheQtAddressOnly) {
    const Address a(Bytes("fe80::1%en0"), 5061);
    EXPECT_EQ(static_cast<QHostAddress>(a).scopeId(), QStringLiteral("en0"));
    EXPECT_EQ(str(a.IP()), "fe80::1");
}

TEST(Address, EqualityComparesIpAndPortOnly) {
    const QHostAddress ip(QStringLiteral("192.0.2.10"));
    EXPECT_EQ(Address(Bytes("a.example.test"), ip, 5060), Address(Bytes("b.example.test"), ip, 5060));
    EXPECT_NE(Address(Bytes("a.example.test"), ip, 5060), Address(Bytes("a.example.test"), ip, 5061));
    EXPECT_NE(Address(Bytes("192.0.2.10"), 5060), Address(Bytes("192.0.2.11"), 5060));
    EXPECT_EQ(Address(), Address());
    // Two names: both ips are null.
    EXPECT_EQ(Address(Bytes("x.example.test"), 1), Address(Bytes("y.example.test"), 1));
}

TEST(Address, HostAndIpAreIndependent) {
    Address a(Bytes("192.0.2.10"), 5060);
    EXPECT_TRUE(a.setHost(Bytes("sip.example.test")));
    EXPECT_EQ(str(a.getHost()), "sip.example.test");
    EXPECT_EQ(str(a.IP()), "192.0.2.10");

    EXPECT_TRUE(a.setIP(Bytes("2001:db8::5")));
    EXPECT_EQ(str(a.getHost()), "sip.example.test");
    EXPECT_EQ(str(a.IP()), "2001:db8::5");
    EXPECT_EQ(a.Type(), 1);

    // No literal: still true, the ip becomes null.
    EXPECT_TRUE(a.setIP(Bytes("not an address")));
    EXPECT_TRUE(a.IP().isEmpty());
    EXPECT_EQ(a.Type(), 0);
    EXPECT_TRUE(a.setPort(7));
    EXPECT_EQ(a.getPort(), 7);
}

TEST(Address, NumericConstructorTakesTheTextFromTheIp) {
    const Address a(QHostAddress(QStringLiteral("::1")), 9);
    EXPECT_EQ(str(a.getHost()), "::1");
    const Address none(QHostAddress(), 9);
    EXPECT_TRUE(none.getHost().isEmpty());
    EXPECT_TRUE(none.IP().isEmpty());
}

TEST(Address, DefaultAndCopies) {
    const Address d;
    EXPECT_TRUE(d.getHost().isEmpty());
    EXPECT_TRUE(static_cast<QHostAddress>(d).isNull());
    EXPECT_EQ(d.getPort(), 0);

    Address a(Bytes("sip.example.test"), QHostAddress(QStringLiteral("192.0.2.1")), 5);
    Address b(a);
    Address& self = a;
    a = self;
    EXPECT_EQ(str(b.getHost()), "sip.example.test");
    EXPECT_EQ(str(a.getHost()), "sip.example.test");
    EXPECT_EQ(str(a.IP()), "192.0.2.1");
    b = Address();
    EXPECT_TRUE(b.getHost().isEmpty());
    EXPECT_EQ(a.getPort(), 5);
}

using Factory = NetTest::Fixture;

TEST_F(Factory, MarkersLogAndSucceed) {
    EXPECT_TRUE(Ovra::Net::Initialize());
    EXPECT_TRUE(Ovra::Net::Shutdown());
    EXPECT_TRUE(log.contains("QOvra networking layer initialized"));
    EXPECT_TRUE(log.contains("QOvra networking layer shut down"));
}

TEST_F(Factory, LocalAddressTowardsLoopbackIsLoopback) {
    struct Case {
        const char* target;
        const char* local;
    };
    for (const Case& c : {Case{"127.0.0.1", "127.0.0.1"}, Case{"::1", "::1"}}) {
        SCOPED_TRACE(c.target);
        const Address a = factory->determineLocalIP(Address(Bytes(c.target), 5060));
        EXPECT_EQ(str(a.IP()), c.local);
        EXPECT_EQ(str(a.getHost()), c.local);
        EXPECT_NE(a.getPort(), 0);
        // The target's port plays no part.
        const Address b = factory->determineLocalIP(Address(Bytes(c.target), 9999));
        EXPECT_EQ(str(b.IP()), c.local);
    }
}

// Answers are kept for a moment; more targets than are kept, asked in turn
// with another family in between, each still get their own.
TEST_F(Factory, LocalAddressStaysRightForManyTargetsInTurn) {
    for (int round = 0; round < 2; ++round) {
        for (int host = 1; host <= 20; ++host) {
            const std::string target = "127.0.0." + std::to_string(host);
            SCOPED_TRACE(target);
            EXPECT_EQ(str(factory->determineLocalIP(Address(Bytes(target.c_str()), 5060)).IP()), "127.0.0.1");
            EXPECT_EQ(str(factory->determineLocalIP(Address(Bytes("::1"), 5060)).IP()), "::1");
        }
    }
}

TEST_F(Factory, LocalAddressTowardsANameIsNull) {
    const Address a = factory->determineLocalIP(Address(Bytes("sip.example.test"), 5060));
    EXPECT_TRUE(static_cast<QHostAddress>(a).isNull());
    EXPECT_TRUE(a.IP().isEmpty());
}

}  // namespace

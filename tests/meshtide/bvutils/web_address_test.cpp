#include "meshtide/bvutils/WebAddress.h"

#include <gtest/gtest.h>

#include <QHostInfo>
#include <QMap>
#include <QStringList>

#include "meshtide/bvutils/HostLookup.h"

namespace {

// Answers lookups from a table and counts them; unknown names are not found.
class FakeResolver {
public:
    FakeResolver() {
        THostLookup::SetResolver([this](const QString& host) {
            lookups << host;
            QHostInfo info;
            if (!m_answers.contains(host)) {
                info.setError(QHostInfo::HostNotFound);
                return info;
            }
            info.setHostName(host + ".example.test");
            info.setAddresses(m_answers.value(host));
            return info;
        });
    }
    ~FakeResolver() { THostLookup::SetResolver(nullptr); }

    void answer(const QString& host, const QStringList& addresses) {
        QList<QHostAddress> list;
        for (const QString& a : addresses) list << QHostAddress(a);
        m_answers.insert(host, list);
    }

    QStringList lookups;

private:
    QMap<QString, QList<QHostAddress>> m_answers;
};

const QHostAddress kNoAddress(QStringLiteral("255.255.255.255"));

TEST(WebAddress, FormsGiveHostAndPort) {
    const struct {
        const char* text;
        unsigned short port;
        const char* host;
        unsigned short expectedPort;
    } cases[] = {
        {"IP:10.0.0.1,8080", 0, "10.0.0.1", 8080},
        {"ip:10.0.0.1,8080", 0, "ip", 0},  // the prefix is case-sensitive
        {"host", 443, "host", 443},
        {"host:81", 443, "host", 443},
        {"host:81", 0, "host", 81},
        {"host", 0, "host", 0},
        {"host:abc", 0, "host", 0},
        {"host:70000", 0, "host", 0},
        {"host:65535", 0, "host", 65535},
        {"host:", 0, "host", 0},
        {"host:-1", 0, "host", 0},
        {"host:+80", 0, "host", 0},
        {"host:8080:9", 0, "host", 0},
    };
    for (const auto& c : cases) {
        TWebAddress address(c.text, c.port);
        unsigned short port = 1;
        EXPECT_EQ(address.GetAddress(port), QString(c.host)) << c.text;
        EXPECT_EQ(port, c.expectedPort) << c.text;
        EXPECT_EQ(address.GetPort(), c.expectedPort) << c.text;
    }
}

TEST(WebAddress, EmptyMeansNoHost) {
    EXPECT_TRUE(TWebAddress().IsEmpty());
    EXPECT_TRUE(TWebAddress("", 0).IsEmpty());
    EXPECT_TRUE(TWebAddress(":8080", 0).IsEmpty());
    EXPECT_FALSE(TWebAddress("host", 0).IsEmpty());
}

TEST(WebAddress, PortZeroLeavesTheTextsPort) {
    TWebAddress address("host:81", 0);
    address.SetIPPort(0);
    EXPECT_EQ(address.GetPort(), 81);
    address = QStringLiteral("other:82");
    EXPECT_EQ(address.GetPort(), 82);
}

TEST(WebAddress, IpLiteralResolvesWithoutLookup) {
    FakeResolver resolver;
    TWebAddress address("IP:10.0.0.1,8080", 0);
    ASSERT_EQ(address.GetResolvedAddressCount(), 1);
    EXPECT_EQ(address.GetResolvedAddress(0), QHostAddress("10.0.0.1"));
    EXPECT_TRUE(address.GetResolvedHostName().isEmpty());
    EXPECT_TRUE(resolver.lookups.isEmpty());
}

TEST(WebAddress, LookupKeepsIpv4AddressesInResolverOrder) {
    FakeResolver resolver;
    resolver.answer("conf", {"192.0.2.7", "2001:db8::1", "198.51.100.3"});
    TWebAddress address("conf:443", 0);
    ASSERT_EQ(address.GetResolvedAddressCount(), 2);
    EXPECT_EQ(address.GetResolvedAddress(0), QHostAddress("192.0.2.7"));
    EXPECT_EQ(address.GetResolvedAddress(1), QHostAddress("198.51.100.3"));
    EXPECT_EQ(address.GetResolvedAddress(2), kNoAddress);
    EXPECT_EQ(address.GetResolvedAddress(-1), kNoAddress);
    EXPECT_EQ(address.GetResolvedHostName(), "conf.example.test");
    EXPECT_EQ(resolver.lookups, QStringList{"conf"});
}

TEST(WebAddress, UnresolvableHostGivesNoAddressAndIsNotAskedAgain) {
    FakeResolver resolver;
    TWebAddress address("nowhere:80", 0);
    EXPECT_EQ(address.GetResolvedAddressCount(), 0);
    EXPECT_EQ(address.GetResolvedAddress(0), kNoAddress);
    EXPECT_EQ(address.GetResolvedAddress(0).toIPv4Address(), 0xFFFFFFFFu);
    EXPECT_TRUE(address.GetResolvedHostName().isEmpty());
    EXPECT_EQ(resolver.lookups.size(), 1);
}

TEST(WebAddress, Ipv6OnlyHostCountsAsNoAddress) {
    FakeResolver resolver;
    resolver.answer("six", {"2001:db8::5"});
    TWebAddress address("six", 0);
    EXPECT_EQ(address.GetResolvedAddressCount(), 0);
    EXPECT_EQ(address.GetResolvedAddress(0), kNoAddress);
}

TEST(WebAddress, OnlyAChangedHostTextLooksUpAgain) {
    FakeResolver resolver;
    resolver.answer("a", {"192.0.2.1"});
    resolver.answer("b", {"192.0.2.2"});
    TWebAddress address("a:80", 0);
    address.GetResolvedAddressCount();
    address.SetIPPort(8080);
    address.SetAddress("a:8080", 0);  // same text: still resolved
    EXPECT_EQ(address.GetResolvedAddressCount(), 1);
    EXPECT_EQ(resolver.lookups, QStringList{"a"});

    address.SetAddress("b", 80);
    EXPECT_EQ(address.GetResolvedAddress(0), QHostAddress("192.0.2.2"));
    EXPECT_EQ(resolver.lookups, (QStringList{"a", "b"}));
}

TEST(WebAddress, CopyTakenBeforeLookupStaysUnresolved) {
    FakeResolver resolver;
    resolver.answer("a", {"192.0.2.1"});
    TWebAddress original("a", 0);
    const TWebAddress copy = original;
    original.GetResolvedAddressCount();
    EXPECT_EQ(resolver.lookups.size(), 1);

    TWebAddress later = copy;
    EXPECT_EQ(later.GetResolvedAddressCount(), 1);
    EXPECT_EQ(resolver.lookups.size(), 2);
}

TEST(WebAddress, EmptyClearsTextAndResolutionButKeepsHostName) {
    FakeResolver resolver;
    resolver.answer("a", {"192.0.2.1"});
    TWebAddress address("a", 0);
    address.GetResolvedAddressCount();
    address.Empty();
    EXPECT_TRUE(address.IsEmpty());
    EXPECT_EQ(address.GetResolvedAddressCount(), 0);  // no host: no lookup
    EXPECT_EQ(address.GetResolvedHostName(), "a.example.test");
    EXPECT_EQ(resolver.lookups.size(), 1);
}

}  // namespace

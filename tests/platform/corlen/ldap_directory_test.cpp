// The stand-in's LDAP queries on their own: the filter a text becomes,
// where a password may go, what a directory value gives as IM address, and
// what a directory that sends too much costs.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "platform/corlen/controllers/search/directory_im_address.h"
#include "platform/corlen/controllers/search/ldap_directory.h"
#include "platform/corlen/controllers/search/ldap_filter.h"
#include "tests/support/peak_resident.h"
#include "tests/support/peer_process.h"

namespace {

using Corlen::Controllers::Search::LdapDirectory;
namespace LdapFilter = Corlen::Controllers::Search::LdapFilter;

TEST(LdapFilterTest, EscapesEverythingThatCouldChangeTheFilter) {
    const struct {
        QString text;
        const char* escaped;
    } cases[] = {
        {QStringLiteral("x)(uid=*"), "x\\29\\28uid=\\2a"},
        {QStringLiteral("Ann*"), "Ann\\2a"},
        {QStringLiteral("a\\b"), "a\\5cb"},
        {QString(QChar(0)) + QStringLiteral("z"), "\\00z"},
        {QStringLiteral("Zoë"), "Zoë"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.escaped);
        EXPECT_EQ(LdapFilter::escapeValue(c.text), QString::fromUtf8(c.escaped));
    }
}

// Only the one "*" the program appends is a wildcard.
TEST(LdapFilterTest, OneQueryCoversTheUsualPersonAttributes) {
    const struct {
        const char* query;
        const char* value;
    } cases[] = {
        {"a)*", "a\\29*"},
        {"*)(uid=*", "\\2a\\29\\28uid=*"},
        {"a**", "a\\2a*"},
        {"ann", "ann"},
        {"*", "*"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(LdapFilter::forQuery(QString::fromUtf8(c.query)),
                  QStringLiteral("(|(cn=%1)(displayName=%1)(givenName=%1)(sn=%1)(mail=%1)(telephoneNumber=%1))")
                      .arg(QString::fromUtf8(c.value)));
    }
}

TEST(LdapDirectoryTest, APasswordGoesOnlyOverTlsOrToThisMachine) {
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"ldap://127.0.0.1:3890/", true}, {"ldap://[::1]:389/", true},
        {"ldap://localhost/", true},      {"ldaps://192.0.2.1/", true},
        {"ldap://192.0.2.1/", false},     {"ldap://directory.example.test/", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(LdapDirectory::mayCarryPassword(QString::fromLatin1(c.url)), c.allowed);
    }
}

TEST(LdapDirectoryTest, APasswordForAPlainRemoteDirectoryIsNeverSent) {
    LdapDirectory::Settings settings;
    settings.url = QStringLiteral("ldap://192.0.2.1:389/");
    settings.bindDn = QStringLiteral("cn=admin,dc=example,dc=test");
    settings.password = QStringLiteral("secret");
    const LdapDirectory::Outcome outcome = LdapDirectory(settings).search(QStringLiteral("a*"));
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(outcome.error.isEmpty());
    EXPECT_TRUE(outcome.hits.isEmpty());
}

// A directory of the tests' own that sends more than a search may hold:
// entries without end, or one entry of 64 MiB. The search keeps to its
// size limit and to a bound on each message, in little memory.
TEST(LdapDirectoryTest, AHostileDirectoryIsReadWithinItsBounds) {
    const struct {
        const char* name;
        QStringList mode;
        bool ok;
        int hits;
    } cases[] = {
        {"entries without end", {QStringLiteral("endless")}, true, 25},
        {"one entry of 64 MiB", {QStringLiteral("huge"), QString::number(64 << 20)}, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::PeerProcess server(QStringLiteral("hostile_ldap_server"));
        TestSupport::PeerProcess::TLaunch launch;
        launch.program = QStringLiteral("python3");
        launch.package = QStringLiteral("python3");
        launch.port = TestSupport::PeerProcess::freeLoopbackPort();
        launch.arguments = QStringList{QStringLiteral(PONDREL_HOSTILE_LDAP_SERVER), QString::number(launch.port)} + c.mode;
        ASSERT_TRUE(server.start(launch)) << server.error().toStdString();

        LdapDirectory::Settings settings;
        settings.url = QStringLiteral("ldap://127.0.0.1:%1/").arg(launch.port);
        settings.baseDn = QStringLiteral("dc=example,dc=com");
        settings.sizeLimit = 25;
        settings.timeLimitMs = 8000;
        const qint64 before = TestSupport::restartPeakResident();
        QElapsedTimer clock;
        clock.start();
        const LdapDirectory::Outcome outcome = LdapDirectory(settings).search(QStringLiteral("person"));
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_LT(TestSupport::peakResidentKiB() - before, 8 * 1024) << "peak resident KiB";
        EXPECT_EQ(outcome.ok, c.ok) << outcome.error.toStdString();
        EXPECT_EQ(outcome.hits.size(), c.hits);
        if (!c.ok) EXPECT_FALSE(outcome.error.isEmpty());
    }
}

// Only an XMPP address comes out of a directory value; anything else,
// however it is dressed up, gives none.
TEST(DirectoryImAddressTest, OnlyAWellFormedXmppAddressIsTaken) {
    using Corlen::Controllers::Search::directoryImAddress;
    const struct {
        const char* value;
        const char* address;
    } cases[] = {
        {"xmpp:bob@example.test", "bob@example.test"},
        {"XMPP:bob@example.test Bob's chat", "bob@example.test"},
        {"  xmpp:bob@example.test  ", "bob@example.test"},
        {"bob@example.test", "bob@example.test"},
        {"xmpp:bob@example.test/desk", "bob@example.test"},
        {"xmpp:bob@example.test?message;body=hi", "bob@example.test"},
        {"xmpp:bob@example.test#top", "bob@example.test"},
        {"xmpp://alice@example.test/bob@example.test", "bob@example.test"},
        {"xmpp:j%C3%BCrgen@example.test", "jürgen@example.test"},
        {"xmpp:太郎@例え.テスト", "太郎@例え.テスト"},
        {"https://example.test/~bob Bob's page", ""},
        {"mailto:bob@example.test", ""},
        {"sip:bob@example.test", ""},
        {"xmpp:example.test", ""},
        {"xmpp:@example.test", ""},
        {"xmpp:bob@", ""},
        {"xmpp:bob@evil@example.test", ""},
        {"xmpp:bob%0A@example.test", ""},
        {"xmpp:bo%20b@example.test", ""},
        {"xmpp:bob@exa_mple.test", ""},
        {"xmpp:bob@.example.test", ""},
        {"xmpp:<bob>@example.test", ""},
        {"xmpp://alice@example.test", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(directoryImAddress(QString::fromUtf8(c.value)), QString::fromUtf8(c.address));
    }
    EXPECT_EQ(directoryImAddress(QStringLiteral("xmpp:%1@example.test").arg(QString(1024, QLatin1Char('b')))),
              QString());
}

}  // namespace

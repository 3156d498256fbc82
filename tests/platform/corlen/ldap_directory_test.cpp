// The stand-in's LDAP queries on their own: the filter a text becomes and
// where a password may go.
#include <gtest/gtest.h>

#include "platform/corlen/controllers/search/ldap_directory.h"
#include "platform/corlen/controllers/search/ldap_filter.h"

namespace {

using Corlen::Controllers::Search::LdapDirectory;
namespace LdapFilter = Corlen::Controllers::Search::LdapFilter;

TEST(LdapFilterTest, EscapesWhatCouldChangeTheFilterAndKeepsTheWildcard) {
    const struct {
        QString text;
        const char* escaped;
    } cases[] = {
        {QStringLiteral("x)(uid=*"), "x\\29\\28uid=*"},
        {QStringLiteral("Ann*"), "Ann*"},
        {QStringLiteral("a\\b"), "a\\5cb"},
        {QString(QChar(0)) + QStringLiteral("z"), "\\00z"},
        {QStringLiteral("Zoë*"), "Zoë*"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.escaped);
        EXPECT_EQ(LdapFilter::escapeKeepingWildcards(c.text), QString::fromUtf8(c.escaped));
    }
}

TEST(LdapFilterTest, OneQueryCoversTheUsualPersonAttributes) {
    EXPECT_EQ(LdapFilter::forQuery(QStringLiteral("a)*")),
              QStringLiteral("(|(cn=a\\29*)(displayName=a\\29*)(givenName=a\\29*)(sn=a\\29*)"
                             "(mail=a\\29*)(telephoneNumber=a\\29*))"));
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

}  // namespace

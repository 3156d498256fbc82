// The program's LDAP search kind against a real directory: slapd on
// loopback, loaded with three people, searched through the stand-in's
// search controller.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/utils/credentials/credentials_manager.h"
#include "tests/support/peer_process.h"
#include "tests/ui/pc/Utils/Search/search_fixture.h"
#include "ui/pc/Utils/Search/search.h"

namespace {

using TestSupport::PeerProcess;
using Utils::Search::Search;

const QString kBaseDn = QStringLiteral("dc=example,dc=test");
const QString kRootDn = QStringLiteral("cn=admin,dc=example,dc=test");
constexpr int kWaitMs = 15000;

// slapd from a configuration of the test's own, with one mdb database.
class Slapd {
public:
    bool start(const QString& folder) {
        m_RootPassword = QStringLiteral("root-%1").arg(PeerProcess::freeLoopbackPort());
        const QString config = folder + QStringLiteral("/slapd.conf");
        QDir(folder).mkpath(QStringLiteral("db"));
        if (!write(config, QStringLiteral(
                               "include /etc/ldap/schema/core.schema\n"
                               "include /etc/ldap/schema/cosine.schema\n"
                               "include /etc/ldap/schema/inetorgperson.schema\n"
                               "pidfile %1/slapd.pid\n"
                               "argsfile %1/slapd.args\n"
                               "modulepath /usr/lib/ldap\n"
                               "moduleload back_mdb\n"
                               "database mdb\n"
                               "suffix \"%2\"\n"
                               "rootdn \"%3\"\n"
                               "rootpw %4\n"
                               "directory %1/db\n")
                               .arg(folder, kBaseDn, kRootDn, m_RootPassword)))
            return false;
        const QString ldif = folder + QStringLiteral("/people.ldif");
        if (!write(ldif, QStringLiteral(
                             "dn: dc=example,dc=test\nobjectClass: dcObject\nobjectClass: organization\n"
                             "o: Example\ndc: example\n\n"
                             "dn: ou=people,dc=example,dc=test\nobjectClass: organizationalUnit\nou: people\n\n"
                             "dn: uid=ann,ou=people,dc=example,dc=test\nobjectClass: inetOrgPerson\n"
                             "uid: ann\ncn: Ann Example\ngivenName: Ann\nsn: Example\n"
                             "displayName: Dr. Ann Example\nmail: ann@example.test\nl: London\n"
                             "telephoneNumber: +44 20 7946 0001\n\n"
                             "dn: uid=ben,ou=people,dc=example,dc=test\nobjectClass: inetOrgPerson\n"
                             "uid: ben\ncn: Ben Sample\ngivenName: Ben\nsn: Sample\ndisplayName: Ben Sample\n\n"
                             "dn: uid=cid,ou=people,dc=example,dc=test\nobjectClass: inetOrgPerson\n"
                             "uid: cid\ncn: Cid Third\ngivenName: Cid\nsn: Third\n")))
            return false;
        const QString slapadd = PeerProcess::findProgram(QStringLiteral("slapadd"));
        if (slapadd.isEmpty()) return fail(QStringLiteral("slapadd is missing: install the package slapd"));
        QProcess load;
        load.start(slapadd, {QStringLiteral("-f"), config, QStringLiteral("-l"), ldif});
        if (!load.waitForFinished(30000) || load.exitCode() != 0)
            return fail(QStringLiteral("slapadd failed: ") + QString::fromLocal8Bit(load.readAllStandardError()));

        const quint16 port = PeerProcess::freeLoopbackPort();
        PeerProcess::TLaunch launch;
        launch.program = QStringLiteral("slapd");
        launch.package = QStringLiteral("slapd");
        launch.arguments = QStringList{QStringLiteral("-f"), config, QStringLiteral("-h"),
                            QStringLiteral("ldap://127.0.0.1:%1/").arg(port), QStringLiteral("-d"),
                            QStringLiteral("0")};
        launch.folder = folder;
        launch.port = port;
        if (!m_Process.start(launch)) return fail(m_Process.error());
        return true;
    }
    bool stop() { return m_Process.stop(); }
    QString url() const { return QStringLiteral("ldap://127.0.0.1:%1/").arg(m_Process.port()); }
    QString rootPassword() const { return m_RootPassword; }
    QString error() const { return m_Error; }

private:
    bool write(const QString& path, const QString& text) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return fail(QStringLiteral("cannot write ") + path);
        file.write(text.toUtf8());
        return true;
    }
    bool fail(const QString& reason) {
        m_Error = reason;
        return false;
    }

    PeerProcess m_Process{QStringLiteral("slapd")};
    QString m_RootPassword;
    QString m_Error;
};

Corlen::Contacts::Properties::Key key(int number) {
    return static_cast<Corlen::Contacts::Properties::Key>(number);
}

class SearchLdapSlapdTest : public ::testing::Test {
protected:
    SearchLdapSlapdTest() {
        controller->setConfig(&config);
        config.setValue(Corlen::Configuration::Config::LdapDirectoryBaseDn, kBaseDn);
        config.setValue(Corlen::Configuration::Config::DirectorySearchMinimumLength, 2);
    }

    void useDirectory(const QString& url) {
        config.setValue(Corlen::Configuration::Config::LdapDirectoryUrl, url);
        search.reset(Search::createSearch(controller.get(), Corlen::Contacts::Search::LdapSearch, &config,
                                          groups.get(), nullptr));
        search->insertGroup();
        ASSERT_TRUE(search->isGroupInserted());
    }
    void bindAs(const QString& dn, const QString& password) {
        credentials = std::make_unique<Corlen::Utils::Credentials::CredentialsManager>(
            folder.filePath(QStringLiteral("credentials.enc")), folder.filePath(QStringLiteral("credentials")));
        Corlen::Utils::Credentials::UserCredentials user;
        user.setCredentials(Corlen::Utils::Credentials::Platform,
                            Corlen::Utils::Credentials::CredentialsData(QStringLiteral("ann"), QString()));
        user.setCredentials(Corlen::Utils::Credentials::Ldap,
                            Corlen::Utils::Credentials::CredentialsData(dn, password));
        credentials->addCredentials(user);
        credentials->m_UserUri = QStringLiteral("ann");
        controller->setCredentialsManager(credentials.get());
    }
    // Searches the text and waits until the search has ended.
    bool searchFor(const QString& text) {
        search->search(text);
        if (!search->isSearching()) return false;
        return TestSupport::spinUntil([this] { return !search->isSearching(); }, kWaitMs);
    }
    QList<Corlen::Contacts::IContact*> hits() const { return search->getResults()->contacts(); }
    bool startDirectory() {
        if (slapd.start(folder.path())) return true;
        ADD_FAILURE() << slapd.error().toStdString();
        return false;
    }

    TestSupport::CoreApplication app;
    Corlen::Configuration::Config config;
    std::unique_ptr<Corlen::Models::SearchGroups> groups = std::make_unique<Corlen::Models::SearchGroups>();
    QTemporaryDir folder;
    Slapd slapd;
    // Its destructor waits for the queries still running.
    std::unique_ptr<Corlen::Controllers::Search::SearchController> controller =
        std::make_unique<Corlen::Controllers::Search::SearchController>();
    std::unique_ptr<Corlen::Utils::Credentials::CredentialsManager> credentials;
    std::unique_ptr<Search> search;
};

TEST_F(SearchLdapSlapdTest, FindsPeopleAndKeepsADisplayNameOnlyWhenItAddsToTheName) {
    ASSERT_TRUE(startDirectory());
    useDirectory(slapd.url());
    ASSERT_TRUE(searchFor(QStringLiteral("Ann")));
    ASSERT_EQ(hits().size(), 1);
    const auto ann = hits().first()->getProperties();
    EXPECT_EQ(ann.value(key(1)).toString(), QStringLiteral("Dr. Ann Example"));
    EXPECT_EQ(ann.value(key(5)).toString(), QStringLiteral("Ann"));
    EXPECT_EQ(ann.value(key(7)).toString(), QStringLiteral("Example"));
    EXPECT_EQ(ann.value(key(9)).toString(), QStringLiteral("ann@example.test"));
    EXPECT_EQ(ann.value(key(17)).toString(), QStringLiteral("London"));
    EXPECT_EQ(ann.value(key(20)).toString(), QStringLiteral("+44 20 7946 0001"));

    ASSERT_TRUE(searchFor(QStringLiteral("Ben")));
    ASSERT_EQ(hits().size(), 1);
    EXPECT_EQ(hits().first()->getProperties().value(key(5)).toString(), QStringLiteral("Ben"));
    EXPECT_FALSE(hits().first()->getProperties().contains(key(1)));
}

TEST_F(SearchLdapSlapdTest, ATypedFilterFragmentMatchesNothing) {
    ASSERT_TRUE(startDirectory());
    useDirectory(slapd.url());
    ASSERT_TRUE(searchFor(QStringLiteral("x)(uid=*")));
    EXPECT_TRUE(hits().isEmpty());
    EXPECT_TRUE(groups->groups().first()->isOpen());
    // The same directory answers a real search, so nothing above failed quietly.
    ASSERT_TRUE(searchFor(QStringLiteral("Ci")));
    EXPECT_EQ(hits().size(), 1);
}

TEST_F(SearchLdapSlapdTest, BindsWithTheDirectoryCredentialsAndFailsCleanlyWithWrongOnes) {
    ASSERT_TRUE(startDirectory());
    bindAs(kRootDn, slapd.rootPassword());
    useDirectory(slapd.url());
    ASSERT_TRUE(searchFor(QStringLiteral("Ann")));
    EXPECT_EQ(hits().size(), 1);

    bindAs(kRootDn, QStringLiteral("wrong"));
    search->search(QStringLiteral("Ben"));
    Corlen::Controllers::Search::ContactSearchResult2* running = controller->searches().last();
    QString error;
    QObject::connect(running, &Corlen::Controllers::Search::ContactSearchResult2::searchError,
                     [&](int, const QString& text) { error = text; });
    ASSERT_TRUE(TestSupport::spinUntil([this] { return !search->isSearching(); }, kWaitMs));
    EXPECT_EQ(error, QStringLiteral("Invalid credentials"));
    EXPECT_TRUE(hits().isEmpty());
    EXPECT_FALSE(groups->groups().first()->isSearching());
}

TEST_F(SearchLdapSlapdTest, AStoppedDirectoryEndsInAnError) {
    ASSERT_TRUE(startDirectory());
    const QString url = slapd.url();
    ASSERT_TRUE(slapd.stop());
    useDirectory(url);
    bool failed = false;
    search->search(QStringLiteral("Ann"));
    QObject::connect(controller->searches().last(), &Corlen::Controllers::Search::ContactSearchResult2::searchError,
                     [&] { failed = true; });
    ASSERT_TRUE(TestSupport::spinUntil([this] { return !search->isSearching(); }, kWaitMs));
    EXPECT_TRUE(failed);
    EXPECT_TRUE(hits().isEmpty());
    EXPECT_FALSE(groups->groups().first()->isSearching());
}

TEST_F(SearchLdapSlapdTest, ASilentServerTimesOutWithoutBlockingTheInterface) {
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    controller->setLdapTimeLimitMs(400);
    useDirectory(QStringLiteral("ldap://127.0.0.1:%1/").arg(silent.serverPort()));
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(20);
    bool failed = false;
    search->search(QStringLiteral("Ann"));
    QObject::connect(controller->searches().last(), &Corlen::Controllers::Search::ContactSearchResult2::searchError,
                     [&] { failed = true; });
    EXPECT_EQ(ticks, 0);
    ASSERT_TRUE(TestSupport::spinUntil([this] { return !search->isSearching(); }, kWaitMs));
    EXPECT_TRUE(failed);
    EXPECT_GE(ticks, 5);
    EXPECT_TRUE(hits().isEmpty());
}

}  // namespace

// The core signing in through device-management documents that name no SIP
// server: the states, the configuration and the services handed to the
// session before it opens, the directory's login, a sign-out while the
// document is on its way, and documents that cannot be used.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

#include "ovra/crypto/blowfish/blowfish.h"
#include "platform/corlen/client.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/search/search_controller.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/sessions/session_services.h"
#include "platform/corlen/settings.h"
#include "platform/corlen/utils/credentials/credentials_manager.h"
#include "tests/support/document_server.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/peer_process.h"

namespace {

using Corlen::Configuration::Config;
using Corlen::Sessions::SessionManagerBase;
using State = SessionManagerBase::State;
using TestSupport::spinUntil;

class DmSigninTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_Dir.isValid());
        for (Corlen::Settings::SettingsType type : {Corlen::Settings::User, Corlen::Settings::Application})
            Corlen::Settings::setPath(type, m_Dir.path());
        ASSERT_TRUE(client.Initialize(m_Dir.filePath(QStringLiteral("credentials.enc")),
                                      m_Dir.filePath(QStringLiteral("credentials")), &m_Cipher));
        QObject::connect(&client, &Corlen::Client::sessionStateChange,
                         [this](SessionManagerBase*, State state) { states.push_back(state); });
        QObject::connect(&client, &Corlen::Client::sessionError,
                         [this](SessionManagerBase*, State, SessionManagerBase::Error error) { errors.push_back(error); });
    }

    // Signs in as the application shell does: the credentials stored first.
    void signIn(const QString& address, const QString& user = QStringLiteral("alice")) {
        Corlen::Utils::Credentials::UserCredentials credentials;
        credentials.setCredentials(Corlen::Utils::Credentials::Platform,
                                   Corlen::Utils::Credentials::CredentialsData(user, QStringLiteral("secret")));
        client.getCredentialsManager()->addCredentials(credentials);
        client.getCredentialsManager()->m_UserUri = user;
        client.signin(credentials, address, &m_Cipher, nullptr);
    }

    QString file(const QByteArray& document) {
        const QString path = m_Dir.filePath(QStringLiteral("dm-%1.json").arg(++m_Files));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(document);
        return QUrl::fromLocalFile(path).toString();
    }

    TestSupport::CoreApplication m_App;
    QTemporaryDir m_Dir;
    Ovra::Crypto::Blowfish m_Cipher;
    int m_Files = 0;
    Corlen::Client client{nullptr, nullptr, QString(), false};
    std::vector<State> states;
    std::vector<SessionManagerBase::Error> errors;
};

TEST_F(DmSigninTest, ADirectoryAccountOpensWithItsServicesAndTheDirectorysLogin) {
    Config* config = client.getConfig();
    bool directoryWhenOpened = false;
    bool searchWhenOpened = false;
    QObject::connect(&client, &Corlen::Client::sessionOpened, [&](SessionManagerBase& session) {
        directoryWhenOpened = config->getValue(Config::EnterpriseDirectoryEnabled).toBool();
        searchWhenOpened = session.getSearchController() != nullptr;
    });
    signIn(file(R"({"version": 1, "displayName": "Alice Example",
        "services": {"directory": {"uri": "ldap://127.0.0.1:1/", "base": "ou=people,dc=example,dc=test",
                                   "bindDn": "uid=%u,ou=people,dc=example,dc=test"},
                     "conference": {"server": "http://127.0.0.1:1/"}},
        "features": {"CallSettingsEnabled": true, "DoNotDisturbServiceEnabled": true}})"));
    ASSERT_TRUE(spinUntil([&] { return client.getSession() && client.getSession()->isOperating(); }))
        << client.signinErrorText().toStdString();
    EXPECT_EQ(states, (std::vector<State>{State::DetectingProxy, State::Connecting, State::FetchingConfiguration,
                                          State::ApplyingConfiguration, State::Open}));
    EXPECT_TRUE(directoryWhenOpened);
    EXPECT_TRUE(searchWhenOpened);
    // The conference section gives the collaboration service and its
    // features; without an own room there is no my room.
    ASSERT_NE(client.account(), nullptr);
    EXPECT_TRUE(client.account()->conference);
    EXPECT_EQ(config->getValue(Config::WebCollaborationEnabled), QVariant(true));
    EXPECT_EQ(config->getValue(Config::MyRoomEnabled), QVariant(false));
    EXPECT_NE(client.meshtideRooms(), nullptr);
    // No SIP or XMPP presence: no own contact to choose an availability for.
    EXPECT_EQ(client.getSession()->contactsManager()->getOwnContact(0), nullptr);
    // Call settings need a SIP account.
    EXPECT_EQ(client.getSession()->getCallSettingsHandler(), nullptr);
    const Corlen::Utils::Credentials::CredentialsData ldap =
        client.getCredentialsManager()->getCurrentCredentials(Corlen::Utils::Credentials::Ldap);
    EXPECT_EQ(ldap.getUsername(), QStringLiteral("uid=alice,ou=people,dc=example,dc=test"));
    EXPECT_EQ(ldap.getPassword(), QStringLiteral("secret"));
    // The preferences offer the credentials of the directory and of the
    // collaboration service, no others.
    EXPECT_EQ(client.getCredentialsManager()->availableTypes(),
              (QList<Corlen::Utils::Credentials::Type>{Corlen::Utils::Credentials::Ldap,
                                                       Corlen::Utils::Credentials::Meshtide}));

    client.signout();
    ASSERT_TRUE(spinUntil([&] { return client.getSession() == nullptr; }));
    EXPECT_FALSE(config->getValue(Config::EnterpriseDirectoryEnabled).isValid());
    EXPECT_EQ(client.account(), nullptr);
    EXPECT_TRUE(errors.empty());
}

// XMPP alone is the account's presence service: a server that does not
// answer fails the sign-in, and nothing of the document stays.
TEST_F(DmSigninTest, AnXmppAccountWhoseServerDoesNotAnswerFailsTheSignIn) {
    const quint16 dead = TestSupport::PeerProcess::freeLoopbackPort();
    signIn(file(QStringLiteral(R"({"version": 1, "services": {"xmpp": {"server": "127.0.0.1", "port": %1}}})")
                    .arg(dead)
                    .toUtf8()));
    ASSERT_TRUE(spinUntil([&] { return !errors.empty(); }, 15000));
    EXPECT_EQ(errors, std::vector<SessionManagerBase::Error>{SessionManagerBase::ConnectionFailed});
    EXPECT_EQ(states.back(), State::Closed);
    EXPECT_NE(std::find(states.begin(), states.end(), State::ConnectingXmpp), states.end());
    EXPECT_EQ(client.getSession(), nullptr);
    EXPECT_EQ(client.account(), nullptr);
    EXPECT_FALSE(client.getConfig()->getValue(Config::XmppPresenceEnabled).toBool());
}

TEST_F(DmSigninTest, TheDirectorysUserIsEscapedIntoItsBindDn) {
    Corlen::DmService::AccountServices::Directory directory;
    directory.bindDn = QStringLiteral("uid=%u,ou=people,dc=example,dc=test");
    using Corlen::Sessions::SessionServices;
    EXPECT_EQ(SessionServices::directoryBindDn(directory, QStringLiteral("alice@example.test")),
              QStringLiteral("uid=alice,ou=people,dc=example,dc=test"));
    EXPECT_EQ(SessionServices::directoryBindDn(directory, QStringLiteral("a,b=c+d")),
              QStringLiteral("uid=a\\,b\\=c\\+d,ou=people,dc=example,dc=test"));
    EXPECT_EQ(SessionServices::directoryBindDn(directory, QStringLiteral("#x")),
              QStringLiteral("uid=\\#x,ou=people,dc=example,dc=test"));
    directory.user = QStringLiteral("ldap.alice");
    EXPECT_EQ(SessionServices::directoryBindDn(directory, QStringLiteral("alice")),
              QStringLiteral("uid=ldap.alice,ou=people,dc=example,dc=test"));
    directory.bindDn.clear();
    EXPECT_TRUE(SessionServices::directoryBindDn(directory, QStringLiteral("alice")).isEmpty());
}

TEST_F(DmSigninTest, SigningOutWhileTheDocumentIsOnItsWayEndsQuietly) {
    TestSupport::DocumentServer server;
    ASSERT_TRUE(server.listen());
    TestSupport::DocumentServer::Answer silent;
    silent.silent = true;
    server.serve(QStringLiteral("/slow.json"), silent);
    client.getConfig()->setValue(Config::StopAfterSignin, true);
    signIn(server.url(QStringLiteral("/slow.json")));
    ASSERT_TRUE(spinUntil([&] { return !states.empty() && states.back() == State::FetchingConfiguration; }));
    client.signout();
    ASSERT_TRUE(spinUntil([&] { return client.getSession() == nullptr; }));
    EXPECT_EQ(states.back(), State::Closed);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(client.getConfig()->getValue(Config::StopAfterSignin), QVariant(true));
    // A later sign-in starts afresh.
    signIn(QString());
    EXPECT_TRUE(spinUntil([&] { return client.getSession() && client.getSession()->isOperating(); }));
}

TEST_F(DmSigninTest, AnUnusableDocumentIsAConfigurationErrorThatChangesNothing) {
    client.getConfig()->setValue(Config::StopAfterSignin, true);
    const std::vector<std::pair<QString, const char*>> cases{
        {QUrl::fromLocalFile(m_Dir.filePath(QStringLiteral("none.json"))).toString(), "cannot be read"},
        {file("{\"version\": 1, "), "not a JSON document"},
        {file(R"({"version": 1, "services": {"sip": {"registrar": "a b"}}})"), "services.sip.registrar"},
        {file(R"({"version": 1, "features": {"BannerHeight": "high"}})"), "features.BannerHeight"},
        {QStringLiteral("ftp://127.0.0.1/dm.json"), "not an http:, https: or file: address"},
    };
    for (const auto& [address, reason] : cases) {
        SCOPED_TRACE(address.toStdString());
        errors.clear();
        signIn(address);
        ASSERT_TRUE(spinUntil([&] { return !errors.empty(); }));
        EXPECT_EQ(errors, std::vector<SessionManagerBase::Error>{SessionManagerBase::ConfigurationError});
        EXPECT_TRUE(client.signinErrorText().contains(QString::fromUtf8(reason))) << client.signinErrorText().toStdString();
        EXPECT_EQ(client.getSession(), nullptr);
        EXPECT_EQ(client.account(), nullptr);
        EXPECT_EQ(client.getConfig()->getValue(Config::StopAfterSignin), QVariant(true));
        EXPECT_FALSE(client.getConfig()->getValue(Config::PresenceEnabled).isValid());
    }
}

}  // namespace

// GLib's headers use Qt's "signals" keyword as a name; the precompiled
// header may already have defined it.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <QAction>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "ovra/crypto/blowfish/blowfish.h"
#include "platform/corlen/client.h"
#include "platform/corlen/utils/credentials/credentials_manager.h"
#include "tests/meshtide/support/external_tool.h"
#include "tests/meshtide/support/session_bus.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/log_capture.h"

namespace {

using namespace Corlen::Utils::Credentials;
using Meshtide::Test::SessionBus;

const QString kUser = QStringLiteral("alice@example.test");
const QString kPassword = QStringLiteral("Qw7-remembered-Pa55");

// What the Secret Service holds for the user's sign-in password, as
// secret-tool finds it by the keychain's attributes; empty when nothing.
QByteArray serviceHolds(const QString& user) {
    const auto lookup = Meshtide::Test::RunTool(
        QStringLiteral("secret-tool"),
        {QStringLiteral("lookup"), QStringLiteral("server"), QStringLiteral("Pondrel"),
         QStringLiteral("user"), user + QStringLiteral("#2")});
    return lookup.fExitCode == 0 ? lookup.fOutput : QByteArray();
}

UserCredentials signIn(const QString& user, const QString& password) {
    CredentialsData data;
    data.setUsername(user);
    data.setPassword(password);
    UserCredentials credentials;
    credentials.setCredentials(Platform, data);
    return credentials;
}

// One private session bus with an unlocked Secret Service for the whole
// suite: the desktop the program starts on. The bus outlives every case,
// since the keychain's connection to it lasts as long as the process.
class RememberedPasswordInSecretService : public ::testing::Test {
protected:
    static void TearDownTestSuite() {
        s_Bus.reset();
        if (s_Connection) g_object_unref(s_Connection);
        s_Connection = nullptr;
        s_App.reset();
    }

    // Made by the first case, so a bus that does not start fails it.
    void SetUp() override {
        if (!s_App) s_App = std::make_unique<TestSupport::CoreApplication>();
        if (!s_Bus) s_Bus = std::make_unique<SessionBus>(SessionBus::EServices::eSecretService);
        ASSERT_TRUE(s_Bus->isReady());
        // The keychain's connection is GLib's shared one, which ends the
        // process once its bus goes, as a desktop session's end does; the
        // suite's bus stops while the process still runs.
        if (!s_Connection) s_Connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        ASSERT_NE(s_Connection, nullptr);
        g_dbus_connection_set_exit_on_close(s_Connection, FALSE);
        ASSERT_TRUE(m_Dir.isValid());
        ASSERT_TRUE(m_Cipher.Initialize(Ovra::Bytes(QByteArray(56, 'k').constData()),
                                        Ovra::Crypto::Blowfish::CFB));
    }

    QString store() const { return m_Dir.filePath(QStringLiteral("store.db")); }
    QString list() const { return m_Dir.filePath(QStringLiteral("store.dat")); }

    // The program's manager, as the client sets it up on this desktop.
    CredentialsManager* programManager(Corlen::Client& client) {
        if (!client.Initialize(store(), list(), &m_Cipher)) return nullptr;
        return client.getCredentialsManager();
    }

    // The password the folder's own store holds for the user, read without
    // any keychain.
    QString folderHolds(const QString& user) {
        CredentialsManager reader(store(), list(), &m_Cipher);
        EXPECT_TRUE(reader.load());
        return reader.getCredentials(user).getCredentials(Platform).getPassword();
    }

    static std::unique_ptr<TestSupport::CoreApplication> s_App;
    static std::unique_ptr<SessionBus> s_Bus;
    static GDBusConnection* s_Connection;
    QTemporaryDir m_Dir;
    Ovra::Crypto::Blowfish m_Cipher;
    QAction m_SignOut{nullptr};
    QAction m_Exit{nullptr};
};

std::unique_ptr<TestSupport::CoreApplication> RememberedPasswordInSecretService::s_App;
std::unique_ptr<SessionBus> RememberedPasswordInSecretService::s_Bus;
GDBusConnection* RememberedPasswordInSecretService::s_Connection = nullptr;

// Saved: the password is in the service and not in the folder; read back by
// the next start; one the user no longer lets be saved leaves the service.
TEST_F(RememberedPasswordInSecretService, IsKeptInTheServiceAndNotInTheFolder) {
    Ovra::Test::LogCapture log;
    {
        Corlen::Client client(&m_SignOut, &m_Exit, QStringLiteral("/app"), false);
        CredentialsManager* manager = programManager(client);
        ASSERT_NE(manager, nullptr);
        manager->setSavePassword(true);
        manager->addCredentials(signIn(kUser, kPassword));
    }
    EXPECT_TRUE(log.contains("Remembered passwords are kept in the desktop's Secret Service"));
    EXPECT_EQ(serviceHolds(kUser), kPassword.toUtf8());
    EXPECT_EQ(folderHolds(kUser), QString());

    Corlen::Client client(&m_SignOut, &m_Exit, QStringLiteral("/app"), false);
    CredentialsManager* manager = programManager(client);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->getCredentials(kUser).getCredentials(Platform).getPassword(), kPassword);
    EXPECT_EQ(manager->getCredentials(kUser).getCredentials(Platform).getUsername(), kUser);

    manager->setSavePassword(true);
    CredentialsData entry = manager->getCredentials(kUser).getCredentials(Platform);
    entry.setSavePassword(false);
    UserCredentials update;
    update.setCredentials(Platform, entry);
    manager->updateCredentials(update);
    EXPECT_EQ(serviceHolds(kUser), QByteArray());
    EXPECT_EQ(folderHolds(kUser), QString());
}

// A password the folder's store kept before is still read, and moves into
// the service, out of the folder.
TEST_F(RememberedPasswordInSecretService, StoredBeforeIsReadAndMovedIntoTheService) {
    const QString user = QStringLiteral("bob@example.test");
    {
        CredentialsManager earlier(store(), list(), &m_Cipher);
        earlier.setSavePassword(true);
        earlier.addCredentials(signIn(user, kPassword));
    }
    ASSERT_EQ(folderHolds(user), kPassword);
    ASSERT_EQ(serviceHolds(user), QByteArray());

    Ovra::Test::LogCapture log;
    Corlen::Client client(&m_SignOut, &m_Exit, QStringLiteral("/app"), false);
    CredentialsManager* manager = programManager(client);
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(log.contains("Remembered passwords moved from " + store().toStdString() +
                             " into the Secret Service"));
    EXPECT_EQ(manager->getCredentials(user).getCredentials(Platform).getPassword(), kPassword);
    EXPECT_EQ(serviceHolds(user), kPassword.toUtf8());
    EXPECT_EQ(folderHolds(user), QString());
}

}  // namespace

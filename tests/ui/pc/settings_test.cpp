#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/corlen/settings.h"
#include "platform/corlen/utils/path.h"
#include "tests/support/log_capture.h"
#include "tests/ui/pc/support/program_environment.h"
#include "ui/pc/application.h"

namespace {

using PondrelTest::ApplicationHolder;
using PondrelTest::ProgramEnvironment;

// A built-in file and a data folder of the test's own.
class SettingsMigration : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_Dir.isValid()); }

    void writeIni(const QString& path, const QVariantMap& values) {
        QSettings ini(path, QSettings::IniFormat);
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            ini.setValue(it.key(), it.value());
    }
    void writeBuiltIn(const QVariantMap& values) { writeIni(builtIn(), values); }
    void writeUser(const QVariantMap& values) { writeIni(userFile(), values); }
    QString builtIn() const { return m_Dir.filePath(QStringLiteral("builtin.ini")); }
    QString folder() const { return m_Dir.filePath(QStringLiteral("data")); }
    QString userFile() const { return folder() + QStringLiteral("/application_setting.ini"); }
    QVariant read(const QString& key) const {
        return QSettings(userFile(), QSettings::IniFormat).value(key);
    }
    void migrate() { Application::migrateApplicationSettings(builtIn(), folder()); }

    QTemporaryDir m_Dir;
    Ovra::Test::LogCapture m_Log;
};

TEST_F(SettingsMigration, ProviderFlagBecomesTheConnectorChoice) {
    const struct {
        QVariant old;
        const char* expected;
    } cases[] = {{true, "all"}, {false, "first-party"}, {QStringLiteral("0"), "first-party"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        QFile::remove(userFile());
        QDir().mkpath(folder());
        writeBuiltIn({});
        writeUser({{QStringLiteral("security/api_provider_enabled"), c.old}});
        migrate();
        EXPECT_EQ(read(QStringLiteral("settings/api_provider_allow_connectors")).toString(),
                  QString::fromLatin1(c.expected));
        EXPECT_FALSE(read(QStringLiteral("security/api_provider_enabled")).isValid());
    }
    EXPECT_TRUE(m_Log.contains("Going to set settings/api_provider_allow_connectors as value: all"));
    EXPECT_TRUE(m_Log.contains("Removing security/api_provider_enabled = true"));
}

TEST_F(SettingsMigration, AnExistingNewKeyIsKeptAndTheOldOneStillGoes) {
    QDir().mkpath(folder());
    writeBuiltIn({});
    writeUser({{QStringLiteral("security/api_provider_enabled"), true},
               {QStringLiteral("settings/api_provider_allow_connectors"), QStringLiteral("none")},
               {QStringLiteral("settings/api_provider_noconfirmations"), true},
               {QStringLiteral("settings/api_connection_no_confirmation"), false}});
    migrate();
    EXPECT_EQ(read(QStringLiteral("settings/api_provider_allow_connectors")).toString(),
              QStringLiteral("none"));
    EXPECT_FALSE(read(QStringLiteral("security/api_provider_enabled")).isValid());
    EXPECT_FALSE(read(QStringLiteral("settings/api_connection_no_confirmation")).toBool());
    EXPECT_FALSE(read(QStringLiteral("settings/api_provider_noconfirmations")).isValid());
}

TEST_F(SettingsMigration, ConfirmationFlagsMoveWithTheirValues) {
    QDir().mkpath(folder());
    writeBuiltIn({});
    writeUser({{QStringLiteral("settings/api_provider_noconfirmations"), true},
               {QStringLiteral("settings/api_provider_confirmations_accept"), false}});
    migrate();
    EXPECT_TRUE(read(QStringLiteral("settings/api_connection_no_confirmation")).toBool());
    EXPECT_EQ(read(QStringLiteral("settings/api_connection_accept_by_default")).toString(),
              QStringLiteral("false"));
    EXPECT_FALSE(read(QStringLiteral("settings/api_provider_confirmations_accept")).isValid());
    EXPECT_FALSE(read(QStringLiteral("settings/api_provider_noconfirmations")).isValid());
    // Nothing to move: nothing is written.
    EXPECT_FALSE(read(QStringLiteral("settings/api_provider_allow_connectors")).isValid());
}

TEST_F(SettingsMigration, AFirstStartCopiesTheBuiltInFileAndMigratesTheCopy) {
    writeBuiltIn({{QStringLiteral("security/api_provider_enabled"), true},
                  {QStringLiteral("settings/loggingenabled"), true}});
    ASSERT_FALSE(QFile::exists(folder()));
    migrate();
    ASSERT_TRUE(QFile::exists(userFile()));
    EXPECT_TRUE(QFileInfo(userFile()).isWritable());
    EXPECT_EQ(read(QStringLiteral("settings/api_provider_allow_connectors")).toString(),
              QStringLiteral("all"));
    EXPECT_FALSE(read(QStringLiteral("security/api_provider_enabled")).isValid());
    EXPECT_TRUE(read(QStringLiteral("settings/loggingenabled")).toBool());
}

TEST_F(SettingsMigration, SimplifiedSslIsAddedOnlyWhenTheBuiltInFileSetsIt) {
    const QString key = QStringLiteral("settings/simplifiedSslHandling");
    const struct {
        QVariant builtIn;
        QVariant user;
        QVariant expected;
    } cases[] = {
        {true, QVariant(), QStringLiteral("true")},
        {false, QVariant(), QVariant()},
        {QVariant(), QVariant(), QVariant()},
        {true, QStringLiteral("false"), QStringLiteral("false")},
    };
    for (const auto& c : cases) {
        QFile::remove(builtIn());
        QFile::remove(userFile());
        QDir().mkpath(folder());
        writeBuiltIn(c.builtIn.isValid() ? QVariantMap{{key, c.builtIn}} : QVariantMap{});
        writeUser(c.user.isValid() ? QVariantMap{{key, c.user}}
                                   : QVariantMap{{QStringLiteral("other"), 1}});
        migrate();
        EXPECT_EQ(read(key), c.expected) << c.builtIn.toString().toStdString() << " / "
                                         << c.user.toString().toStdString();
    }
}

TEST_F(SettingsMigration, WithoutAnyFileOnlyTheMissingFileIsLogged) {
    Application::migrateApplicationSettings(m_Dir.filePath(QStringLiteral("absent.ini")), folder());
    EXPECT_FALSE(QFile::exists(userFile()));
    EXPECT_TRUE(m_Log.contains(("File: " + userFile() + " did not exist.").toStdString()));
}

class SettingsPaths : public ::testing::Test {
protected:
    ProgramEnvironment m_Environment;
    ApplicationHolder m_App;
};

TEST_F(SettingsPaths, StartUpInstallsTheApplicationFileAndSetsTheScopes) {
    const QString data = m_Environment.dataFolder();
    ASSERT_EQ(Corlen::Utils::Path::writableDataPath(), data);
    const QString file = data + QStringLiteral("/application_setting.ini");
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_TRUE(QFileInfo(file).isWritable());
    EXPECT_EQ(Corlen::Settings::path(Corlen::Settings::Application), data);
    EXPECT_EQ(Corlen::Settings::path(Corlen::Settings::Proxy), data);
    EXPECT_EQ(Corlen::Settings::path(Corlen::Settings::ConferenceRoom),
              Corlen::Utils::Path::confRoomAppDataPath());
    EXPECT_EQ(Corlen::Settings::fileName(Corlen::Settings::Application), file);
    // The built-in defaults are there and the store can write next to them.
    EXPECT_TRUE(Corlen::Settings(Corlen::Settings::Application)
                    .value(QStringLiteral("settings/loggingenabled"))
                    .toBool());
    Corlen::Settings(Corlen::Settings::Application).setValue(QStringLiteral("k"), 1);
    EXPECT_EQ(QSettings(file, QSettings::IniFormat).value(QStringLiteral("k")).toInt(), 1);
}

TEST_F(SettingsPaths, EachSignInMovesTheUserScopeToItsUsersFolder) {
    const QString data = m_Environment.dataFolder();
    QDir dir;
    m_App->ensureUserSettingsDirExists(dir, QStringLiteral("alice@example.com"));
    EXPECT_EQ(dir.path(), data + QStringLiteral("/alice@example.com"));
    EXPECT_EQ(Corlen::Settings::path(Corlen::Settings::User), dir.path());
    EXPECT_FALSE(dir.exists());  // the caller decides whether to create it

    m_App->ensureUserSettingsDirExists(dir, QStringLiteral("../bob"));
    EXPECT_EQ(QFileInfo(dir.path()).absolutePath(), data);
    EXPECT_EQ(Corlen::Settings::path(Corlen::Settings::User), dir.path());
}

}  // namespace

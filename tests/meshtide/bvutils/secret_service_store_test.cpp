#include "meshtide/bvutils/HttpRequest.h"
#include "meshtide/bvutils/SecretServiceStore.h"

#include "tests/meshtide/support/external_tool.h"
#include "tests/meshtide/support/session_bus.h"
#include "tests/meshtide/support/temp_user_home.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/qt_message_capture.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QSettings>

#include <memory>

namespace {

using Meshtide::Test::SessionBus;

const QString kPassword = QStringLiteral("Zx9-unlikely-Pa55");

// Every file below the folder whose bytes hold the text.
QStringList filesHolding(const QString& folder, const QByteArray& text) {
    QStringList found;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text)) found << file.fileName();
    }
    return found;
}

class SecretServiceStore : public ::testing::Test {
protected:
    TestSupport::CoreApplication fApp;
    Meshtide::Test::TempUserHome fHome;
};

TEST_F(SecretServiceStore, GetListFilesThePasswordsInTheRealStoreOnly) {
    SessionBus bus(SessionBus::EServices::eSecretService);
    ASSERT_TRUE(bus.isReady());

    THttpRequest::TAuthParamList list(std::make_shared<TSecretServiceStore>());
    ASSERT_TRUE(list.Add(QStringLiteral("proxy.example"), QStringLiteral("Files"),
                         QStringLiteral("alice"), kPassword, true));
    const QString text = list.GetList();
    EXPECT_EQ(text, QStringLiteral("proxy.example&Files&YWxpY2U6&1~"));
    // Something the library keeps in its settings, to have a file to look into.
    QSettings(QStringLiteral("Brevan"), QStringLiteral("Client")).setValue(QStringLiteral("k"), text);

    const auto lookup = Meshtide::Test::RunTool(
        QStringLiteral("secret-tool"),
        {QStringLiteral("lookup"), QStringLiteral("host"), QStringLiteral("proxy.example"),
         QStringLiteral("realm"), QStringLiteral("Files"), QStringLiteral("user"),
         QStringLiteral("alice"), QStringLiteral("proxy"), QStringLiteral("1")});
    EXPECT_EQ(lookup.fExitCode, 0);
    EXPECT_EQ(lookup.fOutput, kPassword.toUtf8());

    EXPECT_FALSE(text.contains(kPassword));
    EXPECT_EQ(filesHolding(fHome.home(), kPassword.toUtf8()), QStringList());
    EXPECT_EQ(filesHolding(bus.folder(), kPassword.toUtf8()), QStringList());

    // Read back through the store, and replaced in place by the next export.
    THttpRequest::TAuthParamList other(std::make_shared<TSecretServiceStore>());
    ASSERT_TRUE(other.SetList(text));
    QString user, password;
    bool proxy = false;
    ASSERT_TRUE(other.Find(QStringLiteral("PROXY.example"), user, password, proxy));
    EXPECT_EQ(password, kPassword);

    TSecretServiceStore store;
    QString error;
    const TSecureCredentialKey key{QStringLiteral("proxy.example"), QStringLiteral("Files"),
                                   QStringLiteral("alice"), true};
    ASSERT_TRUE(store.SetPassword(key, QStringLiteral("second"), error)) << qPrintable(error);
    ASSERT_TRUE(store.GetPassword(key, password, error)) << qPrintable(error);
    EXPECT_EQ(password, QStringLiteral("second"));
    ASSERT_TRUE(store.RemovePassword(key, error)) << qPrintable(error);
    ASSERT_TRUE(store.GetPassword(key, password, error)) << qPrintable(error);
    EXPECT_TRUE(password.isEmpty());
}

TEST_F(SecretServiceStore, WithoutAServiceOnTheBusNothingIsKeptAndTheLogSaysSoOnce) {
    SessionBus bus(SessionBus::EServices::eNone);
    ASSERT_TRUE(bus.isReady());

    THttpRequest::TAuthParamList list;
    ASSERT_TRUE(list.Add(QStringLiteral("a"), QStringLiteral("R"), QStringLiteral("u"), kPassword,
                         false));
    ASSERT_TRUE(list.Add(QStringLiteral("b"), QStringLiteral("R"), QStringLiteral("u"), kPassword,
                         false));
    TestSupport::QtMessageCapture capture;
    EXPECT_EQ(list.GetList(), QStringLiteral("a&R&dTo=&0~b&R&dTo=&0~"));
    const QStringList warnings = capture.texts(QtWarningMsg);
    ASSERT_EQ(warnings.size(), 1) << qPrintable(warnings.join(QLatin1Char('\n')));
    EXPECT_TRUE(warnings.at(0).contains(QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown")))
        << qPrintable(warnings.at(0));
    EXPECT_EQ(filesHolding(fHome.home(), kPassword.toUtf8()), QStringList());
}

}  // namespace

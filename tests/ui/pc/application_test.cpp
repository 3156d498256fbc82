#include <QAction>
#include <QGuiApplication>
#include <QMetaType>
#include <QMimeData>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "platform/corlen/account_settings/shortcut_dial_controller.h"
#include "platform/corlen/settings.h"
#include "tests/support/log_capture.h"
#include "tests/ui/pc/support/activation_watch.h"
#include "tests/ui/pc/support/program_environment.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/Utils/drag_data.h"
#include "ui/pc/Utils/folder_name.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/loginwindow.h"

namespace {

using PondrelTest::ApplicationHolder;
using PondrelTest::ProgramEnvironment;

QML::LoginWindow* findLoginWindow() {
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (auto* login = qobject_cast<QML::LoginWindow*>(window)) return login;
    return nullptr;
}

class ApplicationTest : public ::testing::Test {
protected:
    // The agreement was accepted at an earlier start, so start-up goes
    // straight to the login window.
    ApplicationTest() {
        Corlen::Settings(Corlen::Settings::Application)
            .setValue(QStringLiteral("eulaAccepted"), true);
    }

    ProgramEnvironment m_Environment;
    Ovra::Test::LogCapture m_Log;
    ApplicationHolder m_App;
};

TEST_F(ApplicationTest, NamesTheProcessAndRegistersTheSessionModelType) {
    EXPECT_EQ(QCoreApplication::organizationName(), QStringLiteral("Halcyra"));
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Pondrel"));
    EXPECT_EQ(QCoreApplication::applicationVersion(), QStringLiteral("21.5.1.342"));
    EXPECT_NE(QMetaType::type("Corlen::Sessions::SessionModel*"), 0);
    EXPECT_EQ(m_App->getConfig(), nullptr);
    ASSERT_NE(m_App->getMenuActionProvider(), nullptr);
    EXPECT_EQ(m_App->getDefaultCallActionProvider(), nullptr);
    // The actions get their texts with the languages set up by initialize().
    ASSERT_TRUE(m_App->initialize());
    EXPECT_EQ(m_App->getMenuActionProvider()->getAction(Providers::MenuPreferences)->text(),
              QStringLiteral("&Preferences..."));
}

TEST_F(ApplicationTest, EveryConnectionOfStartUpSucceeds) {
    ASSERT_TRUE(m_App->initialize());
    EXPECT_EQ(m_Log.count("_check___ failed"), 0u);
    EXPECT_TRUE(m_Log.contains("Application initialization is complete. User agent is: Pondrel/"));
}

// Other parts of the program connect to these by signature text.
TEST_F(ApplicationTest, SignalsAndSlotsKeepTheirSignatures) {
    const char* const signals_[] = {"basicLoggingEnabled(bool)", "advancedLoggingEnabled(bool)",
                                    "clearLogs()", "disclaimerAccepted()", "disclaimerRejected()",
                                    "aboutToShutdown()", "messageReceived(const QString &)"};
    const char* const slots_[] = {
        "ensureCommunicationControlsAreVisible(int, bool)",
        "ensureCommunicationControlsAreVisible(int)",
        "showAndActivateWindow()",
        "startDrag(QString, QByteArray, QPixmap)",
        "ensureUserSettingsDirExists(QDir&, const QString&)",
        "cbSessionOpened(Corlen::Sessions::SessionManagerBase&)",
        "cbSessionClosed(Corlen::Sessions::SessionManagerBase&)",
        "cbSessionError(Corlen::Sessions::SessionManagerBase*, "
        "Corlen::Sessions::SessionManagerBase::State, Corlen::Sessions::SessionManagerBase::Error)",
        "onMessageReceived(const QString &)",
        "newVersionFound(bool, const QUrl&)",
        "cbQuit()",
        "signin(QString, QString, QString)",
        "enableBasicLogging(bool)",
        "enableAdvancedLogging(bool)",
        "openLogFolder()",
        "deleteLogFiles()",
        "checkIfPasswordUpdateNeeded(int)",
        "onRequestProxyCredentials(bool, const QString &, const QString &, bool, QObject *, "
        "const QString &)",
        "onShowDisclaimerDialog()",
        "onShortcutCallTriggered(QString, bool&, bool)",
        "handleCommitData(QSessionManager&)",
    };
    const QMetaObject* meta = m_App->metaObject();
    for (const char* signal : signals_)
        EXPECT_GE(meta->indexOfSignal(QMetaObject::normalizedSignature(signal)), 0) << signal;
    for (const char* slot : slots_)
        EXPECT_GE(meta->indexOfSlot(QMetaObject::normalizedSignature(slot)), 0) << slot;
}

TEST_F(ApplicationTest, OnlyMessagesBeginningWithActivateBringTheWindowForward) {
    ASSERT_TRUE(m_App->initialize());
    QML::LoginWindow* login = findLoginWindow();
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(login->isVisible());

    const struct {
        const char* message;
        bool activates;
    } cases[] = {
        {"activate!", true},     {"ACTIVATE!x", true}, {"Activate! a b", true},
        {"x activate!", false},  {"", false},          {"a b", false},
        {"activate", false},
    };
    PondrelTest::ActivationWatch activations(login);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        ASSERT_TRUE(activations.takeFocus());
        m_App->onMessageReceived(QString::fromUtf8(c.message));
        if (c.activates) {
            EXPECT_TRUE(activations.cameForward());
        } else {
            EXPECT_EQ(activations.settledCount(), 0);
        }
    }

    // With the login window hidden and no main window there is nothing to show.
    login->hide();
    ASSERT_TRUE(activations.takeFocus());
    m_App->onMessageReceived(QStringLiteral("activate!"));
    EXPECT_EQ(activations.settledCount(), 0);
    EXPECT_FALSE(login->isVisible());
}

TEST_F(ApplicationTest, AShortcutCallBeforeSignInAsksForConfirmation) {
    ASSERT_TRUE(m_App->initialize());
    auto* controller = m_App->findChild<Corlen::Services::ShortcutDialController*>();
    ASSERT_NE(controller, nullptr);
    EXPECT_FALSE(controller->isConfirmationRequired());
    controller->requestCall(QStringLiteral("sip:1234@example.com"));
    EXPECT_TRUE(controller->isConfirmationRequired());
    EXPECT_TRUE(m_Log.contains("shortcutCallTriggered to address: sip:1234@example.com"));
}

TEST_F(ApplicationTest, ADragWithoutTypeOrDataStartsNothing) {
    m_App->startDrag(QString(), QByteArray("x"), QPixmap());
    m_App->startDrag(QStringLiteral("application/vorq.contact"), QByteArray(), QPixmap());
    EXPECT_TRUE(m_Log.contains("startDrag: true false false"));
    EXPECT_TRUE(m_Log.contains("startDrag: false true false"));
    EXPECT_FALSE(m_Log.contains("m_MainWindow failed"));
}

TEST(DragData, PlainTextEndsAtTheFirstZeroByte) {
    const QByteArray data("alice\0bob", 9);
    std::unique_ptr<QMimeData> mime(
        Utils::createDragMimeData(QStringLiteral("application/vorq.contact"), data));
    EXPECT_EQ(mime->data(QStringLiteral("application/vorq.contact")), data);
    EXPECT_EQ(mime->text(), QStringLiteral("alice"));

    std::unique_ptr<QMimeData> plain(
        Utils::createDragMimeData(QStringLiteral("application/x"), QByteArray("caf\xe9")));
    EXPECT_EQ(plain->text(), QString::fromUtf8("café"));
}

TEST(FolderName, UserNamesMapToSafeDistinctFolders) {
    const QStringList names = {QStringLiteral("alice@example.com"), QStringLiteral("."),
                               QStringLiteral(".."), QStringLiteral("../etc"),
                               QStringLiteral("a/b"), QStringLiteral("a\\b"),
                               QStringLiteral("a%2Fb"), QStringLiteral(""),
                               QStringLiteral("%"), QString::fromUtf8("Jürgen"),
                               QStringLiteral(".hidden"), QStringLiteral("%2Ehidden"),
                               QStringLiteral("A"), QStringLiteral("a")};
    std::set<QString> seen;
    for (const QString& name : names) {
        const QString folder = Utils::safeFolderName(name);
        SCOPED_TRACE(name.toStdString() + " -> " + folder.toStdString());
        EXPECT_FALSE(folder.isEmpty());
        EXPECT_FALSE(folder.contains(QLatin1Char('/')));
        EXPECT_FALSE(folder.contains(QLatin1Char('\\')));
        EXPECT_FALSE(folder.startsWith(QLatin1Char('.')));
        EXPECT_TRUE(seen.insert(folder).second) << "shared folder";
    }
    EXPECT_EQ(Utils::safeFolderName(QStringLiteral("alice@example.com")),
              QStringLiteral("alice@example.com"));
}

}  // namespace

TEST(FolderName, NamesTooLongForAFileNameAreShortenedStablyAndStayDistinct) {
    const QString longName(300, QLatin1Char('n'));
    const QString otherLongName = longName + QLatin1Char('x');
    const QString wide = QString(100, QChar(0x65E5));  // 300 bytes of UTF-8, 900 encoded
    for (const QString& name : {longName, otherLongName, wide}) {
        const QString folder = Utils::safeFolderName(name);
        SCOPED_TRACE(folder.toStdString());
        EXPECT_LE(folder.toUtf8().size(), 255);
        EXPECT_EQ(folder, Utils::safeFolderName(name));  // the same at every start
        EXPECT_FALSE(folder.contains(QLatin1Char('/')));
        // No escape is cut in half before the hash.
        EXPECT_FALSE(folder.section(QLatin1Char('~'), 0, 0).contains(QRegularExpression(QStringLiteral("%.?$"))));
    }
    EXPECT_NE(Utils::safeFolderName(longName), Utils::safeFolderName(otherLongName));
    EXPECT_TRUE(Utils::safeFolderName(longName).startsWith(QString(190, QLatin1Char('n'))));
    // 255 bytes still fit as they are; a name that is the shortened text
    // itself is encoded, never shortened to the same folder.
    EXPECT_EQ(Utils::safeFolderName(QString(255, QLatin1Char('n'))), QString(255, QLatin1Char('n')));
    EXPECT_NE(Utils::safeFolderName(Utils::safeFolderName(longName)), Utils::safeFolderName(longName));
}

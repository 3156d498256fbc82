// What a new user meets on a fresh home, on the suite's Xvfb: the agreement
// and the login window by keyboard, the user-name drop-down, the tray's
// menu, closing the main window, and names no file name can hold.
#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/corlen/client.h"
#include "platform/corlen/settings.h"
#include "platform/corlen/utils/path.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/support/quick_items.h"
#include "tests/ui/pc/support/started_program.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/eula_dialog.h"
#include "ui/pc/libqml/components/loginwindow.h"
#include "ui/pc/libqml/components/mainwindow.h"
#include "ui/pc/tray.h"

namespace {

using PondrelTest::findItem;
using State = QML::LoginWindow::LoginState;

class NewUserDisplayTest : public PondrelTest::StartedProgram {
protected:
    void SetUp() override { ASSERT_TRUE(TestSupport::UseSuiteDisplayForQuick()); }

    static void typeText(QWindow* window, const QString& text) {
        for (QChar c : text) QTest::keyClick(window, c.toLatin1());
    }
    QML::LoginWindow* shownLogin() {
        QML::LoginWindow* login = app().getLoginWindow();
        EXPECT_TRUE(login);
        if (!login) return nullptr;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(login));
        login->requestActivate();
        EXPECT_TRUE(TestSupport::spinUntil([login] { return QGuiApplication::focusWindow() == login; }));
        return login;
    }
    bool signIn(const QString& name) {
        QML::LoginWindow* login = shownLogin();
        if (!login) return false;
        typeText(login, name);
        QTest::keyClick(login, Qt::Key_Tab);
        typeText(login, QStringLiteral("pw"));
        QTest::keyClick(login, Qt::Key_Return);
        return TestSupport::spinUntil([this] { return app().getMainWindow() != nullptr; });
    }
};

TEST_F(NewUserDisplayTest, ANameTooLongForAFileNameGetsAFolderAndTheProgramSettles) {
    ASSERT_TRUE(start());
    const QString name(300, QLatin1Char('n'));
    ASSERT_TRUE(signIn(name));
    const QString folder = Corlen::Settings::path(Corlen::Settings::User);
    EXPECT_NE(folder, Corlen::Utils::Path::writableDataPath());

    const size_t before = m_Log.lines().size();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_LT(m_Log.lines().size() - before, 100u);
    EXPECT_TRUE(QDir(folder).exists()) << folder.toStdString();
}

}  // namespace

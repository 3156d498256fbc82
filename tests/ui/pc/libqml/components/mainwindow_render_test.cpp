// The main window as a new user meets it after signing in on the local
// service, on the suite's Xvfb: its size, its in-window menu bar and its
// first view; saved to the build's artifacts for a look, not compared.
#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/corlen/configuration/config.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/support/quick_items.h"
#include "tests/ui/pc/support/started_program.h"
#include "ui/pc/Utils/Menu/menu_bar_handler.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/loginwindow.h"
#include "ui/pc/libqml/components/mainwindow.h"
#include "ui/pc/libqml/style.h"

namespace {

using Corlen::Configuration::Config;

using PondrelTest::collectShownTexts;
using PondrelTest::itemsNamed;

class MainWindowRenderTest : public PondrelTest::StartedProgram {
protected:
    void SetUp() override { ASSERT_TRUE(TestSupport::UseSuiteDisplayForQuick()); }
    void TearDown() override {
        PondrelTest::StartedProgram::TearDown();
        m_Style.reset();
    }
    // As the program starts: the style exists before the first window.
    bool startWithStyle() {
        create();
        Corlen::Settings(Corlen::Settings::Application).setValue(QStringLiteral("eulaAccepted"), true);
        m_Style = std::make_unique<QML::Style>();
        return app().initialize();
    }
    std::unique_ptr<QML::Style> m_Style;
};

TEST_F(MainWindowRenderTest, ANewUserSeesTheMainWindowWithItsMenuBar) {
    ASSERT_TRUE(startWithStyle());
    Corlen::Sessions::SessionManagerBase* session = signInAndWait();
    ASSERT_TRUE(session);
    QML::MainWindow* window = app().getMainWindow();
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(Utils::MenuBarHandler::getApplicationHandler(), window->getMenuBarHandler());

    const QSize minimum = window->componentMinimumSize();
    EXPECT_GE(window->width(), minimum.width());
    EXPECT_GE(window->height(), minimum.height());
    // The page fills the window.
    EXPECT_EQ(window->rootObject()->width(), window->width());
    EXPECT_EQ(window->rootObject()->height(), window->height());

    QStringList titles;
    for (QQuickItem* title : itemsNamed(window->rootObject(), "menuTitle")) {
        if (!title->isVisible()) continue;
        EXPECT_GT(title->width(), 0);
        QStringList texts;
        collectShownTexts(title, &texts);
        ASSERT_EQ(texts.size(), 1);
        titles << texts.first();
    }
    const Config* config = session->getConfig();
    QStringList expected{"File", "Edit", "Contacts"};
    if (config->getValue(Config::VoipCallingEnabled).toBool() ||
        config->getValue(Config::CallFromPhoneEnabled).toBool() ||
        config->getValue(Config::TeqaInterfaceEnabled).toBool())
        expected << "Calls";
    if (config->getValue(Config::ChatEnabled).toBool() ||
        config->getValue(Config::VoipCallingEnabled).toBool() ||
        config->getValue(Config::CallFromPhoneEnabled).toBool())
        expected << "Conversations";
    expected << "Window" << "Help";
    EXPECT_EQ(titles.join(QLatin1Char('|')).toStdString(), expected.join(QLatin1Char('|')).toStdString());

    QObject* activeView = window->rootObject()->findChild<QObject*>(QStringLiteral("activeView"));
    ASSERT_TRUE(activeView);
    EXPECT_EQ(activeView->property("state").toString(), QStringLiteral("contactsView"));
    EXPECT_EQ(window->getActiveViewName(), QStringLiteral("contactsView"));

    // A frame of the placed window before the grab.
    QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
    window->update();
    EXPECT_TRUE(TestSupport::spinUntil([&swapped] { return swapped.count() > 0; }));
    QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
    EXPECT_TRUE(window->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/main-window.png")));
}

}  // namespace

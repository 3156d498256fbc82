// Every kind of pop-up of the main window and the communication window, opened with the pointer in the signed-in program on
// the suite's Xvfb (no window manager): each stays open, holds its entries,
// and the screen shows its drawing of them, not a black or empty box.
#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/support/filled_image.h"
#include "tests/ui/pc/support/quick_items.h"
#include "tests/ui/pc/support/shown_popup.h"
#include "tests/ui/pc/support/started_program.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/Utils/communications_window_manager.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/communications_window.h"
#include "ui/pc/libqml/components/mainwindow.h"
#include "ui/pc/libqml/style.h"

namespace {

using PondrelTest::ShownPopup;
using PondrelTest::itemsNamed;

class PopupsRenderTest : public PondrelTest::StartedProgram {
protected:
    void SetUp() override { ASSERT_TRUE(TestSupport::UseSuiteDisplayForQuick()); }
    void TearDown() override {
        PondrelTest::StartedProgram::TearDown();
        m_Style.reset();
    }
    void signIn() {
        create();
        Corlen::Settings(Corlen::Settings::Application).setValue(QStringLiteral("eulaAccepted"), true);
        m_Style = std::make_unique<QML::Style>();
        ASSERT_TRUE(app().initialize());
        ASSERT_TRUE(signInAndWait());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app().getMainWindow()));
    }
    template <typename T>
    static T* shownWindow() {
        T* found = nullptr;
        TestSupport::spinUntil([&] {
            for (QWindow* window : QGuiApplication::topLevelWindows())
                if (auto* match = qobject_cast<T*>(window))
                    if (match->isVisible() && match->isExposed()) found = match;
            return found != nullptr;
        });
        return found;
    }
    static void click(QQuickWindow* window, QQuickItem* item) {
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }
    // Opens a pop-up by clicking the item and checks what it shows; its
    // entries, for the case to check further. The pop-up is closed again.
    QStringList checkPopupOf(QQuickWindow* window, QQuickItem* opener, const QString& name) {
        SCOPED_TRACE(name.toStdString());
        const QList<QWindow*> before = ShownPopup::shownPopups();
        click(window, opener);
        QPointer<QWindow> popup = ShownPopup::waitForNew(before);
        EXPECT_TRUE(popup) << "no pop-up opened";
        if (!popup) return {};
        const QStringList entries = ShownPopup::entries(popup);
        EXPECT_FALSE(entries.isEmpty());
        EXPECT_FALSE(PondrelTest::isOneColour(ShownPopup::ownDrawing(popup)));
        EXPECT_TRUE(ShownPopup::showsItsDrawing(popup)) << "shown " << ShownPopup::shownShare(popup);
        // Still open a moment later: nothing took it away.
        TestSupport::spinFor(200);
        EXPECT_TRUE(popup && popup->isVisible());
        if (popup) {
            QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
            ShownPopup::onScreen(popup).save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/popup-%1.png").arg(name));
            QTest::keyClick(popup.data(), Qt::Key_Escape);
            if (QMenu* menu = ShownPopup::menuOf(popup)) menu->hide();
        }
        TestSupport::spinUntil([&] { return !popup || !popup->isVisible(); });
        return entries;
    }
    // Every menu of the window's in-window menu bar; their titles.
    QStringList checkMenuBar(QQuickWindow* window, const QString& prefix) {
        QStringList titles;
        for (QQuickItem* title : itemsNamed(window->contentItem(), "menuTitle")) {
            if (!title->isVisible()) continue;
            QStringList texts;
            PondrelTest::collectShownTexts(title, &texts);
            checkPopupOf(window, title, prefix + QLatin1Char('-') + texts.value(0));
            titles << texts.value(0);
        }
        return titles;
    }

    std::unique_ptr<QML::Style> m_Style;
};

TEST_F(PopupsRenderTest, TheMainWindowsMenusAndItsAddMenu) {
    ASSERT_NO_FATAL_FAILURE(signIn());
    QML::MainWindow* main = app().getMainWindow();
    EXPECT_GE(checkMenuBar(main, QStringLiteral("main")).size(), 4);
    QQuickItem* add = PondrelTest::findItem(main->contentItem(), "addButton");
    ASSERT_TRUE(add);
    const QStringList entries = checkPopupOf(main, add, QStringLiteral("main-add"));
    EXPECT_TRUE(entries.contains(QStringLiteral("Add Contact"))) << entries.join('|').toStdString();
}

TEST_F(PopupsRenderTest, ACallWindowsMenusAndItsOptionsMenu) {
    using Corlen::Controllers::CommunicationSession;
    using Corlen::MediaEngine::CallBasePtr;
    ASSERT_NO_FATAL_FAILURE(signIn());
    auto* session = new CommunicationSession(app().getSessionManager());
    auto* call = new CallBasePtr(session);
    call->setCallState(CallBasePtr::Active);
    session->setCall(call);
    session->setCallActive(true);
    session->setState(CommunicationSession::Call);
    Utils::CommunicationsWindowManager* windows = app().getCommunicationsWindowManager();
    windows->createCommsWindow(session);
    windows->showCommsWindow(session);
    QML::CommunicationsWindow* window = shownWindow<QML::CommunicationsWindow>();
    ASSERT_TRUE(window);
    EXPECT_EQ(checkMenuBar(window, QStringLiteral("call")), QStringList{"Communication"});
    QQuickItem* options = PondrelTest::findItem(window->contentItem(), "optionsButton");
    ASSERT_TRUE(options);
    checkPopupOf(window, options, QStringLiteral("call-options"));
}

}  // namespace

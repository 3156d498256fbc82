#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QSpacerItem>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/settings.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "tests/support/log_capture.h"
#include "tests/ui/pc/support/window_test_support.h"
#include "tests/ui/pc/support/message_box_answerer.h"
#include "tests/ui/pc/support/program_environment.h"
#include "ui/pc/Dialogs/message_window.h"
#include "ui/pc/Dialogs/simple_credentials_dialog.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/Utils/Menu/keyboard_shortcuts.h"
#include "ui/pc/Utils/Menu/menu_bar_handler.h"
#include "ui/pc/Utils/text_field_actions_handler.h"
#include "ui/pc/Utils/windowmanager.h"
#include "ui/pc/Widgets/window.h"
#include "ui/pc/application.h"

namespace {

using PondrelTest::deletedSoon;

using Utils::KeyboardShortcuts;
using Utils::WindowManager;

// A window that counts the close requests it is asked about and answers them
// as told.
class CountingWindow : public Widgets::Window {
public:
    explicit CountingWindow(QWidget* parent = nullptr, bool accept = true)
        : Widgets::Window(parent, false, true), m_Accept(accept) {}
    bool handleClose() override {
        ++asked;
        return m_Accept;
    }
    int asked = 0;

private:
    bool m_Accept;
};

QShortcut* shortcutFor(QWidget* window, KeyboardShortcuts::Shortcut id) {
    const QKeySequence sequence = KeyboardShortcuts::getShortcut(id);
    for (QShortcut* shortcut : window->findChildren<QShortcut*>())
        if (shortcut->key() == sequence) return shortcut;
    return nullptr;
}

void activate(QShortcut* shortcut) { QMetaObject::invokeMethod(shortcut, "activated"); }

void sendActivationChange(QWidget* window) {
    QEvent event(QEvent::ActivationChange);
    QApplication::sendEvent(window, &event);
}

QList<QAction*> actionsOf(const QMenu* menu, const QObject* owner) {
    QList<QAction*> owned;
    for (QAction* action : menu->actions())
        if (action->parent() == owner) owned.append(action);
    return owned;
}

// Windows on a plain application: no process object, so no menu action
// provider, no dock menu and no window manager to register with.
class PlainWindowTest : public ::testing::Test {
protected:
    void SetUp() override { Corlen::Settings::setPath(Corlen::Settings::User, m_Dir.path()); }
    void TearDown() override {
        WindowManager::setActiveScreenRectOverride(QRect());
        PondrelTest::deleteProgramWindows();
    }

    struct Gui {
        Gui() { TestSupport::EnsureGuiApplication(); }
    } m_Gui;
    QTemporaryDir m_Dir;
    Ovra::Test::LogCapture m_Log;
};

TEST_F(PlainWindowTest, TheStoredAlwaysOnTopChoiceHoldsForEveryWindow) {
    const struct {
        bool stored;
        bool asked;
        bool onTop;
    } cases[] = {{false, false, false}, {true, false, true}, {false, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stored " << c.stored << " asked " << c.asked);
        Corlen::Settings(Corlen::Settings::User)
            .setValue(QStringLiteral("mainWindow/alwaysontop"), c.stored);
        Widgets::Window window(nullptr, c.asked, false);
        EXPECT_EQ(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint), c.onTop);
        EXPECT_TRUE(window.testAttribute(Qt::WA_DeleteOnClose));
    }
}

TEST_F(PlainWindowTest, TheActiveScreenBoundsTheSize) {
    WindowManager::setActiveScreenRectOverride(QRect(0, 0, 800, 600));
    Widgets::Window window(nullptr, false, false);
    EXPECT_EQ(window.maximumSize(), QSize(800, 600));
    window.resize(2000, 1500);
    EXPECT_EQ(window.size(), QSize(800, 600));
}

TEST_F(PlainWindowTest, CentringCountsASmallWindowAsAThirdOfTheScreen) {
    const struct {
        QRect screen;
        QSize frame;
        QPoint at;
    } cases[] = {
        // (0 + 899) / 2 - 300 / 2, (0 + 599) / 2 - 200 / 2
        {QRect(0, 0, 900, 600), QSize(100, 50), QPoint(299, 199)},
        {QRect(0, 0, 900, 600), QSize(600, 500), QPoint(149, 49)},
        {QRect(0, 0, 900, 600), QSize(100, 500), QPoint(299, 49)},
        {QRect(100, 50, 900, 600), QSize(100, 50), QPoint(399, 249)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.width() << "x" << c.frame.height());
        WindowManager::setActiveScreenRectOverride(c.screen);
        // Shown, so that its frame is the real one.
        QWidget widget;
        widget.show();
        const QSize decoration = widget.frameGeometry().size() - widget.size();
        widget.resize(c.frame - decoration);
        ASSERT_EQ(widget.frameGeometry().size(), c.frame);
        WindowManager::positionWindowToActiveScreen(&widget);
        EXPECT_EQ(widget.frameGeometry().topLeft(), c.at);
    }
    WindowManager::positionWindowToActiveScreen(static_cast<QWidget*>(nullptr));
}

TEST_F(PlainWindowTest, AWindowIsCentredAtConstructionWithOrWithoutParent) {
    WindowManager::setActiveScreenRectOverride(QRect(0, 0, 900, 600));
    QWidget parent;
    Widgets::Window child(&parent, false, true);
    ASSERT_EQ(child.size(), QSize(100, 30));
    EXPECT_EQ(child.pos(), QPoint(299, 199));
    Widgets::Window window(nullptr, false, true);
    ASSERT_EQ(window.size(), QSize(640, 480));
    EXPECT_EQ(window.pos(), QPoint(449 - 320, 299 - 240));
}

TEST_F(PlainWindowTest, WithoutDockMenuATitleChangesOnlyTitleAndIconText) {
    Widgets::Window window(nullptr, false, false);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Give Me a Name"));
    window.setTitle(QStringLiteral("Meeting"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Meeting"));
    EXPECT_EQ(window.windowIconText(), QStringLiteral("Meeting"));
    EXPECT_TRUE(window.findChildren<QAction*>().isEmpty());
}

TEST_F(PlainWindowTest, ActivationChangesReachTheMenuBarHandler) {
    Utils::MenuBarHandler menuBar(
        Utils::MenuBarLayout(Utils::MenuBar::WindowContext::ELoginWindow,
                             Utils::MenuBar::Context::EInvalid),
        nullptr, nullptr, nullptr);
    menuBar.createMenuBar();
    ASSERT_EQ(Utils::MenuBarHandler::getApplicationHandler(), &menuBar);
    auto* window = new Widgets::Window(nullptr, false, false);
    // An inactive window that is not the current one changes nothing.
    sendActivationChange(window);
    EXPECT_EQ(menuBar.getWindow(), nullptr);

    Utils::TextFieldActionsHandler* handler = window->getCreateTextFieldActionsHandler();
    EXPECT_EQ(window->getCreateTextFieldActionsHandler(), handler);
    EXPECT_EQ(handler->parent(), window);
    EXPECT_EQ(window->findChildren<Utils::TextFieldActionsHandler*>().size(), 1);

    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return menuBar.getWindow() == window; }));
    EXPECT_EQ(menuBar.textFieldActionsHandler(), handler);
    delete window;
    EXPECT_EQ(menuBar.getWindow(), nullptr);
}

TEST_F(PlainWindowTest, WithoutMenuBarHandlerTheActivationChangeStopsAtTheGuard) {
    ASSERT_EQ(Utils::MenuBarHandler::getApplicationHandler(), nullptr);
    Widgets::Window window(nullptr, false, false);
    sendActivationChange(&window);
    EXPECT_EQ(m_Log.count("handler failed. Returning from failed assertion"), 1u);
}

TEST_F(PlainWindowTest, ARefusingWindowStaysOpenOnEveryCloseRequest) {
    auto* window = new CountingWindow(nullptr, false);
    QPointer<CountingWindow> guard(window);
    window->show();
    window->close();
    QShortcut* close = shortcutFor(window, KeyboardShortcuts::sCloseWindow);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->context(), Qt::WindowShortcut);
    activate(close);
    TestSupport::spinFor(50);
    ASSERT_FALSE(guard.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->asked, 2);
}

TEST_F(PlainWindowTest, TheCloseWindowShortcutClosesAndDeletes) {
    auto* window = new CountingWindow();
    QPointer<CountingWindow> guard(window);
    window->show();
    activate(shortcutFor(window, KeyboardShortcuts::sCloseWindow));
    EXPECT_TRUE(deletedSoon(guard));
}

TEST_F(PlainWindowTest, WithoutProviderTheApplicationShortcutsStayUnconnectedAndUnlogged) {
    Widgets::Window window(nullptr, false, false);
    // Made all the same, each unconnected; no connection was tried, so none
    // failed.
    EXPECT_EQ(window.findChildren<QShortcut*>().size(), 4);
    EXPECT_EQ(m_Log.count("_check___ failed"), 0u);
}

class PopupContentsTest : public PlainWindowTest {
protected:
    void SetUp() override {
        PlainWindowTest::SetUp();
        m_Popup = new PopupWindow(false);
    }
    QVBoxLayout* contentsLayout() const {
        return m_Popup->findChild<QVBoxLayout*>(QStringLiteral("popupContentsLayout"));
    }
    PopupWindow* m_Popup = nullptr;
};

TEST_F(PopupContentsTest, TheFrameIsLaidOutAsItsForm) {
    EXPECT_EQ(m_Popup->objectName(), QStringLiteral("popupWindow"));
    auto* outer = m_Popup->findChild<QVBoxLayout*>(QStringLiteral("verticalLayout"));
    auto* control = m_Popup->findChild<QHBoxLayout*>(QStringLiteral("popupControlLayout"));
    ASSERT_TRUE(outer && control && contentsLayout());
    EXPECT_EQ(m_Popup->layout(), outer);
    EXPECT_EQ(outer->count(), 1);
    EXPECT_EQ(outer->stretch(0), 1);
    ASSERT_EQ(control->count(), 3);
    EXPECT_EQ(control->itemAt(1)->layout(), contentsLayout());
    for (int side : {0, 2}) {
        QSpacerItem* spacer = control->itemAt(side)->spacerItem();
        ASSERT_NE(spacer, nullptr);
        EXPECT_EQ(spacer->sizeHint(), QSize(0, 20));
        EXPECT_EQ(spacer->sizePolicy().horizontalPolicy(), QSizePolicy::Maximum);
    }
    const QMargins margins = contentsLayout()->contentsMargins();
    EXPECT_EQ(margins.left(), 5);
    EXPECT_EQ(margins.right(), 5);
    EXPECT_EQ(margins.bottom(), 5);
    EXPECT_EQ(contentsLayout()->sizeConstraint(), QLayout::SetNoConstraint);
    m_Popup->zeroContentMargins();
    EXPECT_EQ(contentsLayout()->contentsMargins(), QMargins());
}

TEST_F(PopupContentsTest, NewContentsReplaceTheOldWithOrWithoutSpacer) {
    auto* first = new QWidget;
    auto* second = new QWidget;
    m_Popup->setContents(first, 12);
    ASSERT_EQ(contentsLayout()->count(), 2);
    QSpacerItem* spacer = contentsLayout()->itemAt(1)->spacerItem();
    ASSERT_NE(spacer, nullptr);
    EXPECT_EQ(spacer->sizeHint(), QSize(1, 12));
    EXPECT_EQ(spacer->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(spacer->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);

    m_Popup->setContents(second, 0);
    ASSERT_EQ(contentsLayout()->count(), 1);
    EXPECT_EQ(contentsLayout()->itemAt(0)->widget(), second);
    // The old contents stay the window's.
    EXPECT_EQ(first->parent(), m_Popup);
}

TEST_F(PopupContentsTest, ALineEditInsideTheContentsFeedsTheWindowsHandler) {
    auto* contents = new QWidget;
    auto* edit = new QLineEdit(QStringLiteral("selected words"), contents);
    (new QVBoxLayout(contents))->addWidget(edit);
    m_Popup->setContents(contents, 0);
    Utils::TextFieldActionsHandler* handler = m_Popup->getCreateTextFieldActionsHandler();
    m_Popup->show();
    QApplication::setActiveWindow(m_Popup);
    edit->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return edit->hasFocus(); }));
    edit->selectAll();
    EXPECT_TRUE(TestSupport::spinUntil(
        [&] { return handler->getSelectedText() == QStringLiteral("selected words"); }));
    EXPECT_TRUE(handler->isCopyEnabled());
}

QPushButton* buttonOf(Dialogs::MessageWindow* box, QDialogButtonBox::StandardButton which) {
    auto* buttons = box->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    return buttons ? buttons->button(which) : nullptr;
}

TEST_F(PlainWindowTest, AnOuterBoxAnsweredUnderAnInnerOneReturnsWhenTheInnerEnds) {
    using Button = QDialogButtonBox::StandardButton;
    using Dialogs::MessageWindow;
    PondrelTest::MessageBoxAnswerer answerer;
    answerer.script({PondrelTest::MessageBoxAnswerer::leaveOpen(),
                     PondrelTest::MessageBoxAnswerer::leaveOpen()});
    int inner = -1;
    Button innerClicked = QDialogButtonBox::NoButton;
    bool innerEndedFirst = false;
    QTimer::singleShot(0, [&] {
        // Inside the outer box's loop: open the inner one, and while it waits
        // answer the outer one, then the inner one.
        QTimer::singleShot(0, [&] {
            ASSERT_EQ(answerer.count(), 2);
            buttonOf(answerer.seen().at(0).box, QDialogButtonBox::Yes)->click();
            QTimer::singleShot(0, [&] {
                buttonOf(answerer.seen().at(1).box, QDialogButtonBox::Cancel)->click();
            });
        });
        inner = MessageWindow::synch_information(
            QStringLiteral("Inner"), QStringLiteral("Wait"), false,
            QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &innerClicked);
        innerEndedFirst = true;
    });
    Button clicked = QDialogButtonBox::NoButton;
    const int outer = MessageWindow::synch_question(QStringLiteral("Outer"),
                                                    QStringLiteral("Sure?"), false, false,
                                                    QDialogButtonBox::Yes | QDialogButtonBox::No,
                                                    &clicked);
    EXPECT_TRUE(innerEndedFirst);
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(clicked, QDialogButtonBox::Yes);
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(innerClicked, QDialogButtonBox::Cancel);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return answerer.allGone(); }));
    EXPECT_TRUE(TestSupport::spinUntil([&] {
        return answerer.seen().at(0).box.isNull() && answerer.seen().at(1).box.isNull();
    }));
}

// Windows inside the program's process object: its menu action provider,
// dock menu and window manager.
class ProgramWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_App = std::make_unique<PondrelTest::ApplicationHolder>();
        // The shortcuts' own effects (signing out, quitting) are not wanted.
        for (Providers::MenuActionId id :
             {Providers::MenuExit, Providers::MenuSignOut, Providers::MenuHelp})
            QObject::disconnect(provider()->getAction(id), nullptr, &**m_App, nullptr);
    }
    void TearDown() override {
        PondrelTest::deleteProgramWindows();
        m_App.reset();
    }
    Providers::MenuActionProvider* provider() const { return (*m_App)->getMenuActionProvider(); }
    WindowManager& manager() const { return (*m_App)->getWindowManager(); }

    PondrelTest::ProgramEnvironment m_Environment;
    Ovra::Test::LogCapture m_Log;
    std::unique_ptr<PondrelTest::ApplicationHolder> m_App;
};

TEST_F(ProgramWindowTest, TheShortcutsTriggerTheApplicationsActions) {
    Widgets::Window window(nullptr, false, false);
    const struct {
        KeyboardShortcuts::Shortcut shortcut;
        Providers::MenuActionId action;
    } pairs[] = {
        {KeyboardShortcuts::sQuit, Providers::MenuExit},
        {KeyboardShortcuts::sSignOut, Providers::MenuSignOut},
        {KeyboardShortcuts::sHelp, Providers::MenuHelp},
    };
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.action);
        QSignalSpy triggered(provider()->getAction(pair.action), SIGNAL(triggered(bool)));
        QShortcut* shortcut = shortcutFor(&window, pair.shortcut);
        ASSERT_NE(shortcut, nullptr);
        EXPECT_EQ(shortcut->context(), Qt::WindowShortcut);
        activate(shortcut);
        EXPECT_EQ(triggered.count(), 1);
    }
    EXPECT_FALSE(m_Log.contains("_check___ failed"));
}

TEST_F(ProgramWindowTest, AParentlessWindowFollowsTheWindowManager) {
    auto* window = new CountingWindow();
    QPointer<CountingWindow> guard(window);
    QWidget parent;
    auto* child = new CountingWindow(&parent);
    window->show();
    manager().cbSigningOut();
    EXPECT_EQ(window->asked, 1);
    EXPECT_EQ(child->asked, 0);
    EXPECT_TRUE(deletedSoon(guard));
}

TEST_F(ProgramWindowTest, AtSessionEndTheWindowIsHiddenAndDeletedWithoutAsking) {
    auto* window = new CountingWindow(nullptr, false);
    QPointer<CountingWindow> guard(window);
    window->show();
    manager().cbSessionClosed();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->asked, 0);
    EXPECT_TRUE(deletedSoon(guard));
}

TEST_F(ProgramWindowTest, ARefusingWindowOutlastsTheSignOut) {
    auto* window = new CountingWindow(nullptr, false);
    window->show();
    manager().cbSigningOut();
    TestSupport::spinFor(50);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->asked, 1);
}

TEST_F(ProgramWindowTest, OneDockEntryPerWindowRenamedAndRemovedWithIt) {
    provider()->resetApplicationMenubar(false);
    QMenu* dock = provider()->getDockMenu();
    ASSERT_NE(dock, nullptr);
    auto* window = new Widgets::Window(nullptr, false, false);
    window->setTitle(QStringLiteral("First"));
    window->setTitle(QStringLiteral("Second"));
    const QList<QAction*> entries = actionsOf(dock, window);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.at(0)->text(), QStringLiteral("Second"));

    window->hide();
    entries.at(0)->trigger();
    EXPECT_TRUE(window->isVisible());

    const int before = dock->actions().size();
    delete window;
    EXPECT_EQ(dock->actions().size(), before - 1);
}

TEST_F(ProgramWindowTest, TheCredentialPromptClosedByShortcutOrSignOutAnswersEmptyOnce) {
    for (bool byShortcut : {true, false}) {
        SCOPED_TRACE(byShortcut ? "shortcut" : "window manager");
        auto* prompt = new Dialogs::SimpleCredentialsDialog(
            QStringLiteral("Proxy"), QStringLiteral("Sign in"), QStringLiteral("ann"),
            QStringLiteral("pw"));
        QPointer<Dialogs::SimpleCredentialsDialog> guard(prompt);
        QSignalSpy answered(prompt, SIGNAL(credentialsProvided(QString, QString)));
        prompt->show();
        if (byShortcut)
            activate(shortcutFor(prompt, KeyboardShortcuts::sCloseWindow));
        else
            manager().cbSigningOut();
        ASSERT_TRUE(deletedSoon(guard));
        ASSERT_EQ(answered.count(), 1);
        EXPECT_EQ(answered.at(0).at(0).toString(), QString());
        EXPECT_EQ(answered.at(0).at(1).toString(), QString());
    }
}

}  // namespace

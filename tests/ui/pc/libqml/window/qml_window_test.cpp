/*
 * Exercises QML::Window together with the process objects around it: the shared QML engine, the
 * menu actions, the dock menu, the menu bar handler and the browser opener. Tests write small QML
 * files into a temporary home, load them into a TestWindow and send it keys, focus events or state
 * changes. Much of the window's reaction is queued, so results are awaited with spinUntil or a
 * signal spy, and a short spin shows that nothing more happens. Some tests replace process-wide
 * hooks or settings, which they put back before they end so that later tests start clean.
 */
#include <QAction>
#include <QCursor>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>
#include <QWindowStateChangeEvent>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/settings.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/log_capture.h"
#include "tests/support/qt_message_capture.h"
#include "tests/ui/pc/support/activation_watch.h"
#include "tests/ui/pc/support/program_environment.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/Utils/Menu/keyboard_shortcuts.h"
#include "ui/pc/Utils/Menu/menu_bar_handler.h"
#include "ui/pc/Utils/functor.h"
#include "ui/pc/Utils/mac_helper.h"
#include "ui/pc/Utils/shared_qml_engine.h"
#include "ui/pc/Utils/text_field_actions_handler.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/window/qml_window.h"

namespace {

using PondrelTest::ApplicationHolder;
using PondrelTest::ProgramEnvironment;
using Utils::KeyboardShortcuts;

// A window with size limits and a close answer the test chooses.
class TestWindow : public QML::Window {
public:
    // The parameter order differs from the base class: application shortcuts come first here and
    // last there. TestWindow(true, true) therefore keeps its dock entry, and TestWindow(false) has
    // no application shortcuts.
    explicit TestWindow(bool applicationShortcuts = true, bool keepDockEntry = false)
        : QML::Window(false, keepDockEntry, applicationShortcuts) {}
    QSize componentMinimumSize() const override { return m_Minimum; }
    // Counts the request and answers it with the flag. False keeps the window open, true lets it
    // close and be deleted, so a window that may close has to be made with new.
    bool handleClose() override {
        ++closeRequests;
        return closes;
    }
    using QML::Window::openMenu;

    QSize m_Minimum{300, 200};
    bool closes = true;
    int closeRequests = 0;
};

class EmptyImages : public QQuickImageProvider {
public:
    // Never asked for an image. It only has to be found under its name in the engine, and later no
    // longer.
    EmptyImages() : QQuickImageProvider(QQuickImageProvider::Image) {}
};

// The process object (with its shared engine and menu actions) and QML files
// written for the test.
class QmlWindowTest : public ::testing::Test {
protected:
    // Puts the import line in front of the text, so error positions in QML messages are one line
    // further down than in the string. The file is closed when the function returns, so the caller
    // can load the path at once.
    QString qml(const char* name, const QByteArray& text) {
        const QString path = m_Environment.home() + QLatin1Char('/') + QLatin1String(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("import QtQuick 2.0\n" + text);
        return path;
    }
    QAction* action(Providers::MenuActionId id) {
        return m_App->getMenuActionProvider()->getAction(id);
    }
    // Turns a configured shortcut into a key click, so tests do not repeat the platform's key
    // choice. The first entry of a sequence holds key and modifiers in one integer: for Ctrl+K,
    // 0x0400004B splits into the key 0x4B and the modifier 0x04000000. Further entries of a
    // sequence are ignored.
    static void press(QWindow* window, KeyboardShortcuts::Shortcut shortcut) {
        const QKeySequence sequence = KeyboardShortcuts::getShortcut(shortcut);
        const int combined = sequence[0];
        QTest::keyClick(window, Qt::Key(combined & ~Qt::KeyboardModifierMask),
                        Qt::KeyboardModifiers(combined & Qt::KeyboardModifierMask));
    }

    // The order matters: the environment and the log capture exist before the application is
    // built, and they are destroyed after it.
    ProgramEnvironment m_Environment;
    Ovra::Test::LogCapture m_Log;
    ApplicationHolder m_App;
};

TEST_F(QmlWindowTest, LoadingReportsErrorsAndSizesToTheContent) {
    TestWindow window;
    {
        TestSupport::QtMessageCapture messages;
        EXPECT_FALSE(window.loadQML(qml("Broken.qml", "Item { width: }\n")));
        ASSERT_GE(messages.texts(QtDebugMsg).size(), 2);
        EXPECT_TRUE(messages.texts(QtDebugMsg).at(0).contains(QLatin1String("Broken.qml")));
    }
    EXPECT_FALSE(window.isVisible());

    ASSERT_TRUE(window.loadQML(qml("Zero.qml", "Item { width: 0; height: 50 }\n"), true));
    // Each dimension is raised to the minimum on its own. Zero.qml asks for 0 by 50 and gets 300
    // by 200, while Tall.qml asks for 100 by 400 and gets 300 by 400, since only its width is too
    // small.
    EXPECT_EQ(window.size(), QSize(300, 200));
    TestWindow tall;
    ASSERT_TRUE(tall.loadQML(qml("Tall.qml", "Item { width: 100; height: 400 }\n"), true));
    EXPECT_EQ(tall.size(), QSize(300, 400));
    EXPECT_EQ(tall.minimumSize(), QSize(300, 200));
    // A window that already has a size takes the new content's own size.
    ASSERT_TRUE(tall.loadQML(qml("Wide.qml", "Item { width: 450; height: 250 }\n"), true));
    EXPECT_EQ(tall.size(), QSize(450, 250));

    // A QtObject is valid QML but no visual item, so the load fails for lack of a root item, with
    // a logged assertion instead of a QML error.
    TestWindow noItem;
    EXPECT_FALSE(noItem.loadQML(qml("Plain.qml", "QtObject {}\n"), true));
    EXPECT_TRUE(m_Log.contains(
        "rootObject() failed. Returning from failed assertion with return value"));
}

TEST_F(QmlWindowTest, AResizeBelowTheMinimumSnapsBackInThatDimension) {
    TestWindow window;
    ASSERT_TRUE(window.loadQML(qml("Big.qml", "Item { width: 400; height: 300 }\n"), true));
    window.show();
    QSignalSpy sized(&window, &QML::Window::sizeChanged);
    window.resize(100, 500);
    // Only the width is corrected: 100 is below the minimum of 300, while 500 is above 200 and
    // stays as requested.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return window.size() == QSize(300, 500); }));
    EXPECT_GE(sized.count(), 1);
}

TEST_F(QmlWindowTest, ContextPropertiesStayWithTheirWindow) {
    // The typeof test makes the missing name give false where a plain use would raise an error, so
    // the same file loads in both windows.
    const QString path = qml("Seen.qml", "Item { property bool seen: typeof secret !== 'undefined' }\n");
    TestWindow first;
    TestWindow second;
    QObject secret;
    first.setContextProperty(QStringLiteral("secret"), &secret);
    ASSERT_TRUE(first.loadQML(path));
    ASSERT_TRUE(second.loadQML(path));
    EXPECT_TRUE(first.rootObject()->property("seen").toBool());
    EXPECT_FALSE(second.rootObject()->property("seen").toBool());
    ASSERT_NE(Utils::SharedQmlEngineHelper::getSharedQmlEngine(), nullptr);
    // Both windows run on one engine, so a property set in the engine's own root context would be
    // visible to both. The difference above shows that it belongs to the window.
    EXPECT_EQ(first.engine(), Utils::SharedQmlEngineHelper::getSharedQmlEngine());
    EXPECT_TRUE(first.engine()->importPathList().contains(QStringLiteral("qrc:/modules")));
}

TEST_F(QmlWindowTest, ShortcutsRunAfterTheFocusedItemHadTheKey) {
    TestWindow window;
    ASSERT_TRUE(window.loadQML(qml("Keys.qml",
                                   "Item { width: 200; height: 200; focus: true; property int presses: 0\n"
                                   "  Keys.onPressed: presses++ }\n")));
    int firstRuns = 0;
    int secondRuns = 0;
    // Starts at -1, a value the counter never has, so a shortcut that ran before the item got the
    // key (0) differs from one that never ran.
    int pressesSeen = -1;
    const QKeySequence sequence(Qt::CTRL | Qt::Key_K);
    window.addShortcut(sequence, new Utils::Functor(
                                     [&] {
                                         ++firstRuns;
                                         pressesSeen = window.rootObject()->property("presses").toInt();
                                     },
                                     &window));
    // The same sequence a second time: the shortcut added first wins, and this one must never run.
    window.addShortcut(sequence, new Utils::Functor([&] { ++secondRuns; }, &window));
    window.show();
    window.requestActivate();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return window.isActive(); }));
    QKeyEvent key(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier);
    // sendEvent delivers the key before it returns. The item has therefore counted its press by
    // now, while the shortcut still waits in the event queue.
    QCoreApplication::sendEvent(&window, &key);
    EXPECT_EQ(window.rootObject()->property("presses").toInt(), 1);
    EXPECT_EQ(firstRuns, 0);  // queued
    ASSERT_TRUE(TestSupport::spinUntil([&] { return firstRuns == 1; }));
    EXPECT_EQ(pressesSeen, 1);
    EXPECT_EQ(secondRuns, 0);
}

TEST_F(QmlWindowTest, ApplicationShortcutsTriggerTheProvidersActions) {
    TestWindow window;
    window.show();
    QSignalSpy exits(action(Providers::MenuExit), &QAction::triggered);
    QSignalSpy signOuts(action(Providers::MenuSignOut), &QAction::triggered);
    QSignalSpy helps(action(Providers::MenuHelp), &QAction::triggered);
    // Nothing may really quit or sign out here.
    for (QAction* target : {action(Providers::MenuExit), action(Providers::MenuSignOut),
                            action(Providers::MenuHelp)})
        QObject::disconnect(target, nullptr, &*m_App, nullptr);
    press(&window, KeyboardShortcuts::sQuit);
    press(&window, KeyboardShortcuts::sSignOut);
    press(&window, KeyboardShortcuts::sHelp);
    // Help is pressed last, so once its action has been triggered the two queued before it have
    // been as well.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return helps.count() == 1; }));
    EXPECT_EQ(exits.count(), 1);
    EXPECT_EQ(signOuts.count(), 1);

    TestWindow without(false);
    without.show();
    press(&without, KeyboardShortcuts::sQuit);
    // A missing event cannot be waited for, so the loop runs for a while to give a queued trigger
    // the chance to appear.
    TestSupport::spinFor(50);
    EXPECT_EQ(exits.count(), 1);
}

TEST_F(QmlWindowTest, TheCloseShortcutAsksTheWindow) {
    auto* keeper = new TestWindow;
    keeper->closes = false;
    QPointer<TestWindow> kept = keeper;
    keeper->show();
    press(keeper, KeyboardShortcuts::sCloseWindow);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return kept && kept->closeRequests == 1; }));
    // The request has been counted, but a deletion could still be pending, so the loop runs on
    // before the window is checked.
    TestSupport::spinFor(20);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->isVisible());
    delete keeper;

    auto* closing = new TestWindow;
    QPointer<TestWindow> gone = closing;
    // The provider is registered with the shared engine, which outlives the window. The window has
    // to remove it when it is deleted, or the name would stay taken for later windows.
    closing->addImageProvider(QStringLiteral("test-images"), new EmptyImages);
    QQmlEngine* engine = Utils::SharedQmlEngineHelper::getSharedQmlEngine();
    EXPECT_NE(engine->imageProvider(QStringLiteral("test-images")), nullptr);
    closing->show();
    press(closing, KeyboardShortcuts::sCloseWindow);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return gone.isNull(); }));
    EXPECT_EQ(engine->imageProvider(QStringLiteral("test-images")), nullptr);
}

// Lets a test make the native call fail. It is a global because a plain function cannot capture
// test state, so it must be false again when the test ends.
bool gTopMostFails = false;
bool scriptedTopMost(unsigned int, bool) { return !gTopMostFails; }

TEST_F(QmlWindowTest, AlwaysOnTopFollowsTheNativeCallAndTheUserSetting) {
    Utils::WindowHandler::setTopMostSetter(&scriptedTopMost);
    TestWindow window;
    QSignalSpy changes(&window, &QML::Window::alwaysOnTopChanged);
    EXPECT_TRUE(window.setAlwaysOnTop(true));
    // Asking for the state the window already has succeeds but emits nothing, so the count stays
    // at 1.
    EXPECT_TRUE(window.setAlwaysOnTop(true));
    EXPECT_EQ(changes.count(), 1);
    gTopMostFails = true;
    EXPECT_FALSE(window.setAlwaysOnTop(false));
    // When the native call fails, the window keeps its old state and stays silent, so the flag
    // continues to match what the system shows.
    EXPECT_TRUE(window.isAlwaysOnTop());
    EXPECT_EQ(changes.count(), 1);
    gTopMostFails = false;

    Corlen::Settings(Corlen::Settings::User).setValue(QStringLiteral("mainWindow/alwaysontop"), true);
    TestWindow follower;
    QSignalSpy followed(&follower, &QML::Window::alwaysOnTopChanged);
    // The stored setting is not applied in the constructor but from the event loop, which leaves
    // time to attach the spy and catch the signal.
    EXPECT_FALSE(follower.isAlwaysOnTop());
    ASSERT_TRUE(followed.wait(2000));
    EXPECT_TRUE(followed.at(0).at(0).toBool());
    EXPECT_TRUE(follower.isAlwaysOnTop());
    Utils::WindowHandler::setTopMostSetter(nullptr);
}

TEST_F(QmlWindowTest, FullScreenFlipsAfterTheDelay) {
    TestWindow window;
    window.show();
    QSignalSpy flips(&window, &QML::Window::isFullscreenChanged);
    // Already the current state, so no flip may come from this. The later count of 1 would show an
    // extra one.
    window.setFullscreen(false);
    QElapsedTimer clock;
    clock.start();
    window.setFullscreen(true);
    ASSERT_TRUE(flips.wait(2000));
    EXPECT_GE(clock.elapsed(), 90);  // a coarse timer may fire up to 5 % early
    EXPECT_EQ(flips.count(), 1);
    EXPECT_TRUE(window.isFullScreen());
    // Asking again for the state just reached must not start another flip, and the spin is longer
    // than the first one's lower bound.
    window.setFullscreen(true);
    TestSupport::spinFor(150);
    EXPECT_EQ(flips.count(), 1);
}

// Answers "Hello" with "Hallo".
class German : public QTranslator {
public:
    // A null string means "not translated here", so Qt goes on to other translators and finally
    // falls back to the source text.
    QString translate(const char*, const char* source, const char*, int) const override {
        return qstrcmp(source, "Hello") == 0 ? QStringLiteral("Hallo") : QString();
    }
    // A translator without a loaded file reports itself as empty, and Qt sends no language change
    // for such a one. Without this override the test would wait in vain.
    bool isEmpty() const override { return false; }
};

TEST_F(QmlWindowTest, ALanguageChangeRefreshesTranslatedBindings) {
    TestWindow window;
    // qsTr alone gives a binding nothing to depend on. Reading languageChangeProperty adds the
    // dependency, so the label is computed again when the window signals a new language. The
    // property must not add any visible text.
    ASSERT_TRUE(window.loadQML(
        qml("Label.qml", "Item { property string label: qsTr('Hello') + rootWindow.languageChangeProperty }\n")));
    window.show();
    EXPECT_EQ(window.rootObject()->property("label").toString(), QStringLiteral("Hello"));
    QSignalSpy changed(&window, &QML::Window::languageChanged);
    German german;
    QCoreApplication::installTranslator(&german);
    ASSERT_TRUE(changed.wait(2000));
    EXPECT_EQ(window.rootObject()->property("label").toString(), QStringLiteral("Hallo"));
    QCoreApplication::removeTranslator(&german);
}

TEST_F(QmlWindowTest, MenusCloseWhenTheWindowMovesOrIsLeft) {
    TestWindow window;
    ASSERT_TRUE(window.loadQML(qml("Menu.qml", "Item { width: 300; height: 300 }\n"), true));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QMenu menu;
    menu.addAction(QStringLiteral("entry"));
    // Passes false as the last argument because the menu lives on the stack and must not be
    // deleted by the window. Opening is queued, hence the wait.
    const auto reopen = [&] {
        window.openMenu(&menu, QPoint(0, 0), false);
        return TestSupport::spinUntil([&] { return menu.isVisible(); });
    };
    // Each entry does one thing that has to close the open menu. The menu is opened anew before
    // each, so a failure points to the entry named in the trace.
    const std::vector<std::pair<const char*, std::function<void()>>> closers = {
        {"move", [&] { window.setX(window.x() + 10); }},
        {"resize", [&] { window.resize(window.width() + 10, window.height()); }},
        {"click", [&] { QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); }},
        {"minimise",
         [&] {
             QWindowStateChangeEvent change(Qt::WindowNoState);
             QCoreApplication::sendEvent(&window, &change);
         }},
        {"leave",
         [&] {
             QFocusEvent out(QEvent::FocusOut);
             QCoreApplication::sendEvent(&window, &out);
         }},
    };
    // Without a position the menu opens at the cursor.
    QCursor::setPos(QPoint(40, 60));
    ASSERT_TRUE(reopen());
    EXPECT_EQ(menu.pos(), QCursor::pos());
    menu.close();
    for (const auto& closer : closers) {
        SCOPED_TRACE(closer.first);
        ASSERT_TRUE(reopen());
        closer.second();
        EXPECT_TRUE(TestSupport::spinUntil([&] { return !menu.isVisible(); }));
    }

    window.openMenu(nullptr);
    EXPECT_TRUE(m_Log.contains("null menu"));
    QPointer<QMenu> empty = new QMenu;
    window.openMenu(empty);
    EXPECT_TRUE(m_Log.contains("empty menu"));
    // Without the last argument the window takes over the menu and deletes it even though it was
    // never shown. The stack menu below passes false, so it is only reported, which brings the
    // count to 2.
    EXPECT_TRUE(empty.isNull());
    QMenu kept;
    window.openMenu(&kept, QPoint(0, 0), false);
    EXPECT_EQ(m_Log.count("empty menu"), 2u);
}

TEST_F(QmlWindowTest, TheDockEntryFollowsTitleAndVisibility) {
    Providers::MenuActionProvider* provider = m_App->getMenuActionProvider();
    provider->resetApplicationMenubar(false);
    QMenu* dock = provider->getDockMenu();
    ASSERT_NE(dock, nullptr);
    TestWindow first;
    TestWindow second;
    first.show();
    // A window without a title gets no dock entry, even while it is visible.
    EXPECT_TRUE(dock->actions().isEmpty());
    first.hide();
    first.setTitle(QStringLiteral("First"));
    second.setTitle(QStringLiteral("Second"));
    first.show();
    second.show();
    ASSERT_EQ(dock->actions().size(), 2);
    EXPECT_EQ(dock->actions().at(0)->text(), QStringLiteral("First"));
    // Showing a visible window adds no second entry. Hiding and showing it removes the entry and
    // appends a new one, so the order changes from First, Second to Second, First.
    first.show();
    first.hide();
    first.show();
    EXPECT_EQ(dock->actions().last()->text(), QStringLiteral("First"));
    first.setTitle(QStringLiteral("Renamed"));
    EXPECT_EQ(dock->actions().last()->text(), QStringLiteral("Renamed"));
    EXPECT_EQ(first.getTitle(), QStringLiteral("Renamed"));

    first.showMinimized();
    PondrelTest::ActivationWatch activations(&first);
    ASSERT_TRUE(activations.takeFocus());
    dock->actions().last()->trigger();
    EXPECT_TRUE(activations.cameForward());
    // Triggering the entry must do more than activate the window: a minimised one has to be
    // restored as well.
    EXPECT_FALSE(first.windowState() & Qt::WindowMinimized);

    second.hide();
    EXPECT_EQ(dock->actions().size(), 1);
    // This window keeps its entry when hidden, so the menu holds two again: the one of first and
    // this one.
    TestWindow keeping(true, true);
    keeping.setTitle(QStringLiteral("Kept"));
    keeping.show();
    keeping.hide();
    EXPECT_EQ(dock->actions().size(), 2);
}

TEST_F(QmlWindowTest, FocusChangesReachTheMenuBarHandler) {
    Utils::MenuBarHandler menuBar(
        Utils::MenuBarLayout(Utils::MenuBar::WindowContext::ELoginWindow,
                             Utils::MenuBar::Context::EInvalid),
        nullptr, nullptr, nullptr);
    menuBar.createMenuBar();
    TestWindow window;
    // Given null, the window makes a handler of its own, owns it as parent and publishes it as a
    // property, under which QML can find it.
    Utils::TextFieldActionsHandler* handler = window.setTextFieldActionsHandler(nullptr);
    EXPECT_EQ(handler->parent(), &window);
    EXPECT_EQ(window.property("textFieldActionsHandler").value<QObject*>(), handler);
    window.show();
    window.requestActivate();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return window.isActive(); }));
    QFocusEvent in(QEvent::FocusIn);
    // The window hands itself and its text field handler to the menu bar when it gains focus. The
    // event is sent directly, so the checks need no further wait.
    QCoreApplication::sendEvent(&window, &in);
    EXPECT_EQ(menuBar.getWindow(), &window);
    EXPECT_EQ(menuBar.textFieldActionsHandler(), handler);
}

TEST_F(QmlWindowTest, TheSharedEngineIsOneAndGoesWithItsHelper) {
    QQmlEngine* engine = Utils::SharedQmlEngineHelper::getSharedQmlEngine();
    ASSERT_NE(engine, nullptr);
    // A second helper finds an engine already there and logs a failed assertion. Its destruction
    // still clears the shared pointer, so getSharedQmlEngine() returns null although the fixture's
    // application still exists.
    auto second = std::make_unique<Utils::SharedQmlEngineHelper>();
    EXPECT_TRUE(m_Log.contains("!m_QmlEngine failed"));
    second.reset();
    EXPECT_EQ(Utils::SharedQmlEngineHelper::getSharedQmlEngine(), nullptr);
}

}  // namespace

#include "platform/corlen/settings.h"
#include "ui/pc/Utils/browser.h"

namespace {

TEST_F(QmlWindowTest, HelpLinksAppendContextAndLanguageInOrder) {
    // The help address is a process-wide static, so the old value is kept here and put back at the
    // end.
    const QString previous = Corlen::Settings::KHelpFileUrl;
    Corlen::Settings::KHelpFileUrl = QStringLiteral("https://help.example/?v=2");
    Corlen::Settings(Corlen::Settings::Application)
        .setValue(QStringLiteral("settings/language/active"), QStringLiteral("de"));
    QUrl opened;
    // Replaces the real browser call and records the address. Returning true reports a successful
    // open.
    Utils::Browser::setOpener([&opened](const QUrl& url) {
        opened = url;
        return true;
    });
    TestWindow window;
    window.openHelpLink(QStringLiteral("addContact"));
    // The address already has a query, so the new parts follow v=2 with an ampersand: first the
    // context, then the active language.
    EXPECT_EQ(opened.query(), QStringLiteral("v=2&context=addContact&lang=de"));
    // The opener refers to the local variable opened, so it must be removed before this function
    // returns.
    Utils::Browser::setOpener(nullptr);
    Corlen::Settings::KHelpFileUrl = previous;
}

}  // namespace

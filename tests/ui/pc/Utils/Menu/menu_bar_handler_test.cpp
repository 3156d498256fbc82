// The menu bar of a window: its model of top menus, the native bar of the
// application handler, the window and text field it follows, the shortcuts
// of its entries in a QML window, and the text shortening of its sections.
#include <gtest/gtest.h>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <memory>

#include "platform/corlen/actions/provider.h"
#include "platform/corlen/client.h"
#include "platform/corlen/controllers/communication_session.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "tests/support/log_capture.h"
#include "tests/ui/pc/support/main_window_menus.h"
#include "tests/ui/pc/support/program_environment.h"
#include "ui/pc/libqml/qml_registration.h"
#include "ui/pc/libqml/style.h"
#include "tests/ui/pc/support/started_program.h"
#include "ui/pc/Utils/Menu/keyboard_shortcuts.h"
#include "ui/pc/Utils/browser.h"
#include "ui/pc/libqml/components/loginwindow.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/Utils/Menu/menu_bar_handler.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/Menu/menu_model.h"
#include "ui/pc/Utils/aggregation_enabler.h"
#include "ui/pc/Utils/language_change.h"
#include "ui/pc/Utils/menu_handler.h"
#include "ui/pc/Utils/preferences_watcher.h"
#include "ui/pc/Utils/text_field_actions_handler.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/communications_window.h"

namespace {

using Item = Utils::MenuBarLayout::Item;
using Utils::MenuBarHandler;
using Utils::Menu::MenuItem;
using Utils::Menu::MenuModel;
namespace MenuBar = Utils::MenuBar;

const auto kLogin = MenuBar::WindowContext::ELoginWindow;
const auto kMain = MenuBar::WindowContext::EMainWindow;

Utils::MenuBarLayout layoutOf(MenuBar::WindowContext::Value window, const QList<Item>& items) {
    Utils::MenuBarLayout layout(window, MenuBar::Context::EInvalid);
    layout.getSubItems() = items;
    return layout;
}

Item menuOf(MenuBar::MenuId::Value id, const QList<Item>& items) {
    Item menu(kMain, MenuBar::ItemType::EMenu, id);
    for (const Item& item : items) menu.addSubItem(item);
    return menu;
}

QStringList titles(const MenuModel* model) {
    QStringList result;
    for (const MenuItem* item : model->getItems()) result << item->getText();
    return result;
}

class MenuBarHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_App = std::make_unique<PondrelTest::ApplicationHolder>();
        m_Menus.make(m_Dir.path(), m_Config, m_Watcher, m_ActiveComms, m_Contacts);
        m_Log.clear();
    }
    void TearDown() override {
        m_Menus.handler.reset();
        m_Menus.factory.reset();
        m_Menus.windowManager.reset();
        m_Menus.session.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Utils::QObjectLanguageChange::Destroy();
        m_App.reset();
    }
    std::unique_ptr<MenuBarHandler> loginHandler(QObject* parent = nullptr) {
        return std::make_unique<MenuBarHandler>(
            Utils::MenuBarLayout(kLogin, MenuBar::Context::EInvalid),
            (*m_App)->getMenuActionProvider(), nullptr, parent);
    }

    // First: the program's objects write settings until they are gone.
    QTemporaryDir m_Dir;
    PondrelTest::ProgramEnvironment m_Environment;
    Ovra::Test::LogCapture m_Log;
    std::unique_ptr<PondrelTest::ApplicationHolder> m_App;
    Corlen::Configuration::Config m_Config;
    Preferences::WatcherImpl m_Watcher;
    Corlen::Actions::ContactSourceComposite m_Contacts;
    Corlen::Actions::ActiveCommsSourceComposite m_ActiveComms;
    PondrelTest::MainWindowMenus m_Menus;
};

TEST_F(MenuBarHandlerTest, EachFormTakesItsCollaborators) {
    MenuBarHandler main(Utils::MenuBarLayout(kMain, MenuBar::Context::EInvalid),
                        m_Menus.handler.get(), nullptr);
    EXPECT_EQ(main.getMenuHandler(), m_Menus.handler.get());
    EXPECT_EQ(main.getProvidersFactory(), m_Menus.factory.get());
    EXPECT_EQ(main.textFieldActionsHandler(), m_Menus.handler->getTextFieldActionHandler());
    EXPECT_EQ(main.getContactsManager().data(), m_Menus.session->contactsManager().data());

    Utils::TextFieldActionsHandler fields(nullptr);
    auto login = loginHandler();
    EXPECT_EQ(login->menuActionProvider(), (*m_App)->getMenuActionProvider());
    MenuBarHandler withFields(Utils::MenuBarLayout(kLogin, MenuBar::Context::EInvalid), nullptr,
                              &fields, nullptr);
    EXPECT_EQ(withFields.textFieldActionsHandler(), &fields);

    Corlen::Controllers::CommunicationSession session;
    QML::CommunicationsWindow window(m_Menus.session.get(), &session, m_Menus.factory.get(), false,
                                     m_Menus.factory->getCommsSessionUiHelper());
    ASSERT_NE(window.getActionsProvider(), nullptr);
    const Utils::MenuBarLayout comms(MenuBar::WindowContext::ECommsWindow, MenuBar::Context::EInvalid);
    MenuBarHandler ofWindow(comms, m_Menus.session.get(), nullptr, m_Menus.factory.get(), nullptr,
                            nullptr, &fields, &window);
    EXPECT_EQ(ofWindow.getActionsProvider(), window.getActionsProvider());
    EXPECT_EQ(ofWindow.getProvidersFactory(), m_Menus.factory.get());
    EXPECT_EQ(ofWindow.getWindow(), &window);

    QObject plain;
    m_Log.clear();
    MenuBarHandler ofPlain(comms, m_Menus.session.get(), nullptr, nullptr, nullptr, nullptr,
                           nullptr, &plain);
    EXPECT_TRUE(m_Log.contains("commsWnd failed. Returning from failed assertion"));
    EXPECT_EQ(ofPlain.getActionsProvider(), nullptr);
    // Without a factory a window makes no actions provider.
    QML::CommunicationsWindow bare(m_Menus.session.get(), &session, nullptr, false, nullptr);
    ASSERT_EQ(bare.getActionsProvider(), nullptr);
    m_Log.clear();
    MenuBarHandler ofBare(comms, m_Menus.session.get(), nullptr, nullptr, nullptr, nullptr,
                          nullptr, &bare);
    EXPECT_TRUE(m_Log.contains("m_ActionsProvider failed. Returning from failed assertion"));
}

TEST_F(MenuBarHandlerTest, TheLoginBarHasItsFourMenusAndTheirNativeMenus) {
    auto handler = loginHandler();
    handler->createMenuBar();
    MenuModel* model = handler->getMenuModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(titles(model), (QStringList{"&File", "&Edit", "&Window", "&Help"}));
    // Here the File menu is shown in the window: nothing votes it away.
    EXPECT_TRUE(model->getItemAt(0)->isVisible());
    ASSERT_NE(handler->getMenuBar(), nullptr);
    EXPECT_EQ(handler->getMenuBar()->parent(), nullptr);
    const QList<QAction*> native = handler->getMenuBar()->actions();
    ASSERT_EQ(native.size(), 4);
    for (const QAction* action : native) EXPECT_NE(action->menu(), nullptr);
    EXPECT_EQ(MenuBarHandler::getApplicationHandler(), handler.get());

    // Built once.
    m_Log.clear();
    handler->createActions(nullptr);
    EXPECT_TRUE(m_Log.contains("m_MenuItems.isEmpty() failed. Returning from failed assertion"));
    handler->createMenuBar();
    EXPECT_TRUE(m_Log.contains("!m_MenuBar failed. Returning from failed assertion"));
    EXPECT_EQ(model->count(), 4);
    EXPECT_EQ(handler->getMenuBar()->actions().size(), 4);

    // The QML of the window reads the model and the window context.
    EXPECT_EQ(handler->property("menuModel").value<QObject*>(), model);
    EXPECT_EQ(handler->property("windowContext").toUInt(), uint(kLogin));
}

TEST_F(MenuBarHandlerTest, EmptyMenusAreHiddenAndOnlyMenusStandAtTheTop) {
    const Item separator(kMain, MenuBar::ItemType::ESeparator);
    const Item label(kMain, MenuBar::ItemType::EText, MenuBar::TextId::ECallAs);
    MenuBarHandler handler(
        layoutOf(kMain, {menuOf(MenuBar::MenuId::EHelp, {separator, label}),
                         menuOf(MenuBar::MenuId::EConversations, {separator}),
                         menuOf(MenuBar::MenuId::ECalls, {}),
                         Item(kMain, MenuBar::ItemType::EMenuBarAction, MenuBar::ActionId::EQuit)}),
        nullptr, nullptr, nullptr);
    handler.createActions(nullptr);
    MenuModel* model = handler.getMenuModel();
    ASSERT_EQ(model->count(), 3);
    EXPECT_FALSE(model->getItemAt(0)->isVisible());
    // Conversations is hidden only without any rows.
    EXPECT_TRUE(model->getItemAt(1)->getAggregator()->isVisible());
    EXPECT_FALSE(model->getItemAt(2)->isVisible());
    EXPECT_TRUE(m_Log.contains("layoutItem.getType() == MenuBar::ItemType::EMenu failed. "
                               "Continuing/breaking with failed assertion"));

    m_Log.clear();
    MenuBarHandler empty(layoutOf(kMain, {}), nullptr, nullptr, nullptr);
    empty.createActions(nullptr);
    EXPECT_TRUE(m_Log.contains("!m_Layout.getSubItems().isEmpty() failed"));
    EXPECT_EQ(empty.getMenuModel()->count(), 0);
}

TEST_F(MenuBarHandlerTest, TheHandlerMadeLastIsTheApplicationsUntilItGoes) {
    auto first = loginHandler();
    first->createMenuBar();
    ASSERT_EQ(MenuBarHandler::getApplicationHandler(), first.get());
    m_Log.clear();
    auto second = std::make_unique<MenuBarHandler>(
        Utils::MenuBarLayout(kMain, MenuBar::Context::EInvalid), m_Menus.handler.get(), nullptr);
    second->createMenuBar();
    EXPECT_EQ(MenuBarHandler::getApplicationHandler(), second.get());
    EXPECT_TRUE(m_Log.contains("!s_ApplicationHandler || !handler failed"));
    second.reset();
    EXPECT_EQ(MenuBarHandler::getApplicationHandler(), nullptr);
    // A window reporting its focus then reaches no handler.
    QObject window;
    first->setWindowAndTextFieldHandler(&window, nullptr, false);
    EXPECT_EQ(MenuBarHandler::getApplicationHandler(), nullptr);
}

TEST_F(MenuBarHandlerTest, TheWindowCommandsFollowTheActiveWindow) {
    auto handler = std::make_unique<MenuBarHandler>(
        Utils::MenuBarLayout(kMain, MenuBar::Context::EInvalid), m_Menus.handler.get(), nullptr);
    handler->createMenuBar();
    QList<const QObject*> changes;
    QObject::connect(handler.get(), &MenuBarHandler::windowChanged,
                     [&changes](const QObject* window) { changes << window; });
    MenuItem* minimize = handler->getMenuItem(MenuBar::ActionId::EMinimize);
    MenuItem* close = handler->getMenuItem(MenuBar::ActionId::EClose);
    MenuItem* copy = handler->getMenuItem(MenuBar::ActionId::ECopy);
    ASSERT_TRUE(minimize && close && copy);

    QML::Window a(false, false, false);
    Corlen::Controllers::CommunicationSession session;
    QML::CommunicationsWindow b(m_Menus.session.get(), &session, m_Menus.factory.get(), false,
                                m_Menus.factory->getCommsSessionUiHelper());
    Utils::TextFieldActionsHandler fieldsA(nullptr);
    Utils::TextFieldActionsHandler fieldsB(nullptr);
    handler->setWindowAndTextFieldHandler(&a, &fieldsA, true);
    handler->setWindowAndTextFieldHandler(&b, &fieldsB, true);
    handler->setWindowAndTextFieldHandler(&a, &fieldsA, true);
    EXPECT_EQ(changes, (QList<const QObject*>{&a, &b, &a}));
    EXPECT_EQ(handler->getWindow(), &a);
    EXPECT_EQ(handler->textFieldActionsHandler(), &fieldsA);
    // The same window again changes nothing.
    handler->setWindowAndTextFieldHandler(&a, &fieldsA, true);
    EXPECT_EQ(changes.count(), 3);
    // Closing reaches the current window only.
    QSignalSpy closedB(&b, &QWindow::visibleChanged);
    b.show();
    a.show();
    close->trigger();
    EXPECT_FALSE(a.isVisible());
    EXPECT_TRUE(b.isVisible());

    // B going inactive after A became active changes nothing.
    handler->setWindowAndTextFieldHandler(&b, &fieldsB, false);
    EXPECT_EQ(handler->getWindow(), &a);
    EXPECT_EQ(changes.count(), 3);
    // The current one going inactive leaves the commands without targets.
    handler->setWindowAndTextFieldHandler(&a, &fieldsA, false);
    EXPECT_EQ(handler->getWindow(), nullptr);
    EXPECT_EQ(handler->textFieldActionsHandler(), nullptr);
    EXPECT_FALSE(minimize->isEnabled());
    EXPECT_FALSE(close->isEnabled());
    EXPECT_FALSE(copy->isEnabled());

    {
        QML::Window gone(false, false, false);
        handler->setWindowAndTextFieldHandler(&gone, nullptr, true);
        EXPECT_EQ(handler->getWindow(), &gone);
    }
    EXPECT_EQ(handler->getWindow(), nullptr);
    handler.reset();
}

TEST(MenuBarHandlerTextTest, LimitTextLengthKeepsTheLimitOrShares) {
    TestSupport::EnsureGuiApplication();
    struct Case {
        int length;
        int maxLength;
        int reserved;
        int kept;
    };
    const Case cases[] = {
        {60, 60, 0, 60}, {61, 60, 0, 59}, {41, 80, 50, 39}, {40, 80, 50, 40},
        {61, 80, 20, 59}, {60, 80, 20, 60}, {70, 80, 70, 39},
    };
    for (const Case& c : cases) {
        const QString text(c.length, QLatin1Char('x'));
        const QString shortened = MenuBarHandler::limitTextLength(text, c.maxLength, c.reserved);
        if (c.kept == c.length) {
            EXPECT_EQ(shortened, text) << c.length << " " << c.maxLength << " " << c.reserved;
        } else {
            EXPECT_EQ(shortened, QString(c.kept, QLatin1Char('x')) + QStringLiteral("..."))
                << c.length << " " << c.maxLength << " " << c.reserved;
        }
    }
    class Ellipsis : public QTranslator {
    public:
        bool isEmpty() const override { return false; }
        QString translate(const char* context, const char* source, const char*, int) const override {
            return qstrcmp(context, "Utils::MenuBarHandler") == 0 && qstrcmp(source, "...") == 0
                       ? QString(QChar(0x2026))
                       : QString();
        }
    } ellipsis;
    QCoreApplication::installTranslator(&ellipsis);
    EXPECT_EQ(MenuBarHandler::limitTextLength(QString(61, QLatin1Char('x')), 60, 0),
              QString(59, QLatin1Char('x')) + QChar(0x2026));
    QCoreApplication::removeTranslator(&ellipsis);
}

// The program on the local service: the application handler from start-up
// on, and the keys of the window's menu entries.
class ProgramMenuBarTest : public PondrelTest::StartedProgram {
protected:
    void SetUp() override { qputenv("QT_QUICK_BACKEND", "software"); }
    QML::LoginWindow* shownLogin() {
        QML::LoginWindow* login = app().getLoginWindow();
        EXPECT_TRUE(login);
        if (!login) return nullptr;
        login->show();
        login->requestActivate();
        EXPECT_TRUE(TestSupport::spinUntil([login] { return login->isActive(); }));
        return login;
    }
};

TEST_F(ProgramMenuBarTest, TheLoginWindowsHandlerIsTheApplicationsAfterStartAndSignOut) {
    ASSERT_TRUE(start());
    MenuBarHandler* first = MenuBarHandler::getApplicationHandler();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->parent(), app().getLoginWindow());
    ASSERT_NE(signInAndWait(), nullptr);
    app().getMenuActionProvider()->getAction(Providers::MenuSignOut)->trigger();
    ASSERT_TRUE(TestSupport::spinUntil([this] {
        return app().getClient()->getSession() == nullptr && app().getLoginWindow() &&
               app().getLoginWindow()->getLoginState() == QML::LoginWindow::SignedOut;
    }));
    ASSERT_NE(MenuBarHandler::getApplicationHandler(), nullptr);
    EXPECT_EQ(MenuBarHandler::getApplicationHandler()->parent(), app().getLoginWindow());
}

TEST_F(ProgramMenuBarTest, HelpsKeyInTheLoginWindowTriggersHelpOnce) {
    ASSERT_TRUE(start());
    QML::LoginWindow* login = shownLogin();
    ASSERT_TRUE(login);
    QAction* help = app().getMenuActionProvider()->getAction(Providers::MenuHelp);
    ASSERT_NE(help, nullptr);
    QSignalSpy helped(help, &QAction::triggered);
    // The browser opens nothing here.
    Utils::Browser::setOpener([](const QUrl&) { return true; });
    const QKeySequence key = Utils::KeyboardShortcuts::getShortcut(Utils::KeyboardShortcuts::sHelp);
    ASSERT_FALSE(key.isEmpty());
    QTest::keyClick(login, Qt::Key(key[0] & ~Qt::KeyboardModifierMask),
                    Qt::KeyboardModifiers(key[0] & Qt::KeyboardModifierMask));
    EXPECT_TRUE(TestSupport::spinUntil([&] { return helped.count() >= 1; }));
    TestSupport::spinFor(20);
    EXPECT_EQ(helped.count(), 1);
    Utils::Browser::setOpener(nullptr);
}

// A window with the program's window shortcuts whose close is counted.
class CountingCloseWindow : public QML::Window {
public:
    CountingCloseWindow() : QML::Window(false, false, true) {}
    bool handleClose() override {
        ++closes;
        return false;
    }
    int closes = 0;
};

class MenuShortcutsTest : public MenuBarHandlerTest {
protected:
    // The handler, when given, serves the window before its content loads.
    std::unique_ptr<CountingCloseWindow> load(MenuBarHandler* handler) {
        // The process object holds the shared engine already.
        m_Style = std::make_unique<QML::Style>();
        QML::Registration::registerQmlTypes();
        qputenv("QT_QUICK_BACKEND", "software");
        const QString path = m_Dir.filePath(QStringLiteral("ShortcutWindow.qml"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("import QtQuick 2.5\nimport Kelvane 2.0\nimport Kelvane.Controls 2.0\n"
                   "Window { width: 300; height: 200 }\n");
        file.close();
        auto window = std::make_unique<CountingCloseWindow>();
        if (handler) {
            handler->setWindow(window.get());
            handler->createActions(nullptr);
            window->setContextProperty(QStringLiteral("menuBarHandler"), handler);
        }
        EXPECT_TRUE(window->loadQML(path, true));
        window->show();
        window->requestActivate();
        EXPECT_TRUE(TestSupport::spinUntil([&] { return window->isActive(); }));
        return window;
    }
    static void press(QWindow* window, Utils::KeyboardShortcuts::Shortcut shortcut) {
        const QKeySequence key = Utils::KeyboardShortcuts::getShortcut(shortcut);
        QTest::keyClick(window, Qt::Key(key[0] & ~Qt::KeyboardModifierMask),
                        Qt::KeyboardModifiers(key[0] & Qt::KeyboardModifierMask));
        TestSupport::spinFor(20);
    }
    std::unique_ptr<QML::Style> m_Style;
};

TEST_F(MenuShortcutsTest, AnEntrysKeyRunsItOnceWhileItIsShownAndEnabled) {
    MenuBarHandler handler(Utils::MenuBarLayout(kMain, MenuBar::Context::EInvalid),
                           m_Menus.handler.get(), nullptr);
    auto window = load(&handler);
    MenuItem* close = handler.getMenuItem(MenuBar::ActionId::EClose);
    ASSERT_NE(close, nullptr);
    QObject* shortcuts = window->rootObject()->findChild<QObject*>(QStringLiteral("menuShortcuts"));
    ASSERT_NE(shortcuts, nullptr);
    // The window's own close key and the entry's are one: one close a press.
    press(window.get(), Utils::KeyboardShortcuts::sCloseWindow);
    EXPECT_EQ(window->closes, 1);

    // An entry added to a closed sub-menu later has its key too, while it is
    // shown and enabled.
    MenuModel* help = handler.getMenuItem(MenuBar::MenuId::EHelp)->getMenuModel();
    MenuItem* later = help->createItem(QStringLiteral("Later"));
    later->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    QSignalSpy fired(later, &MenuItem::triggered);
    help->addMenuItem(later, -1);
    TestSupport::spinFor(20);
    QTest::keyClick(window.get(), Qt::Key_J, Qt::ControlModifier);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return fired.count() == 1; }));

    QObject voter;
    later->getAggregator()->setVisible(false, &voter);
    QTest::keyClick(window.get(), Qt::Key_J, Qt::ControlModifier);
    later->getAggregator()->setVisible(true, &voter);
    later->getAggregator()->setEnabled(false, &voter);
    QTest::keyClick(window.get(), Qt::Key_J, Qt::ControlModifier);
    TestSupport::spinFor(20);
    EXPECT_EQ(fired.count(), 1);
    later->getAggregator()->setEnabled(true, &voter);
    QTest::keyClick(window.get(), Qt::Key_J, Qt::ControlModifier);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return fired.count() == 2; }));
}

TEST_F(MenuShortcutsTest, AWindowWithoutAHandlerLoadsQuietly) {
    QStringList warnings;
    static QStringList* gathered = nullptr;
    gathered = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg && gathered) gathered->append(text);
        });
    auto window = load(nullptr);
    qInstallMessageHandler(previous);
    gathered = nullptr;
    ASSERT_TRUE(window);
    for (const QString& warning : warnings) EXPECT_FALSE(warning.contains("qrc:/")) << warning.toStdString();
    QObject* shortcuts = window->rootObject()->findChild<QObject*>(QStringLiteral("menuShortcuts"));
    ASSERT_NE(shortcuts, nullptr);
    EXPECT_EQ(shortcuts->property("count").toInt(), 0);
}

}  // namespace


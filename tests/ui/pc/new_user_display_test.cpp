// What a new user meets on a fresh home, on an X server of the case's own
// (typing needs the keyboard focus, which another case's window on the
// shared Xvfb could take): the agreement and the login window by keyboard, the user-name drop-down, the tray's
// menu, closing the main window, and names no file name can hold.
#include <QAction>
#include <functional>
#include <QDir>
#include <QElapsedTimer>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/corlen/client.h"
#include "platform/corlen/settings.h"
#include "platform/corlen/utils/path.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/private_x_server.h"
#include "tests/support/xtest_input.h"
#include "tests/ui/pc/support/quick_items.h"
#include "tests/ui/pc/support/started_program.h"
#include "tests/ui/pc/support/tray_icon.h"
#include "tests/ui/pc/support/window_activation.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/eula_dialog.h"
#include "ui/pc/libqml/components/loginwindow.h"
#include "ui/pc/libqml/components/mainwindow.h"
#include "ui/pc/libqml/style.h"
#include "ui/pc/Widgets/input_widget.h"

// Last: Xlib's macros clash with Qt's names.
#include <X11/keysym.h>

namespace {

using PondrelTest::findItem;
using PondrelTest::TrayIcon;
using State = QML::LoginWindow::LoginState;

class NewUserDisplayTest : public PondrelTest::StartedProgram {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_Display.isRunning());
        m_Display.useForQt();
        qputenv("QT_QUICK_BACKEND", "software");
    }
    // As the program starts: the style exists before the first window.
    bool start(bool eulaAccepted = true) {
        create();
        if (eulaAccepted)
            Corlen::Settings(Corlen::Settings::Application)
                .setValue(QStringLiteral("eulaAccepted"), true);
        m_Style = std::make_unique<QML::Style>();
        return app().initialize();
    }
    void TearDown() override {
        PondrelTest::StartedProgram::TearDown();
        m_Style.reset();
    }

    static void typeText(QWindow* window, const QString& text) {
        for (QChar c : text) QTest::keyClick(window, c.toLatin1());
    }
    QML::LoginWindow* shownLogin() {
        QML::LoginWindow* login = app().getLoginWindow();
        EXPECT_TRUE(login);
        if (!login) return nullptr;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(login));
        EXPECT_TRUE(PondrelTest::activateWindow(login));
        return login;
    }
    bool signOut() {
        app().getMenuActionProvider()->getAction(Providers::MenuSignOut)->trigger();
        return signedOut();
    }
    bool signedOut() {
        return TestSupport::spinUntil([this] {
            return app().getClient()->getSession() == nullptr && app().getLoginWindow() &&
                   app().getLoginWindow()->getLoginState() == State::SignedOut &&
                   app().getLoginWindow()->isVisible();
        });
    }
    static QQuickItem* item(QQuickWindow* window, const char* name) {
        return findItem(window->contentItem(), name);
    }

    TestSupport::PrivateXServer m_Display;
    std::unique_ptr<QML::Style> m_Style;
    bool signIn(const QString& name) {
        QML::LoginWindow* login = shownLogin();
        if (!login) return false;
        // A first start knows no server: the address of the program's own
        // service, then on to the name.
        if (login->getTeqaAddress().isEmpty()) {
            typeText(login, QStringLiteral("local:"));
            QTest::keyClick(login, Qt::Key_Tab);
        }
        // A remembered name has the focus go to the password: back to the
        // name, and over it.
        if (!login->getUsername().isEmpty()) {
            QTest::keyClick(login, Qt::Key_Backtab, Qt::ShiftModifier);
            QTest::keyClick(login, Qt::Key_A, Qt::ControlModifier);
        }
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

TEST_F(NewUserDisplayTest, TheAgreementAndTheLoginTakeTheKeyboard) {
    ASSERT_TRUE(start(false));
    QPointer<QML::EulaDialog> eula = QML::EulaDialog::existingInstance();
    ASSERT_TRUE(eula);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(eula.data()));
    ASSERT_TRUE(PondrelTest::activateWindow(eula));
    QQuickItem* agree = item(eula, "agreeButton");
    QQuickItem* cancel = item(eula, "cancelButton");
    EXPECT_TRUE(agree->hasActiveFocus());

    // Tab goes back and forth between the two buttons.
    QTest::keyClick(eula.data(), Qt::Key_Tab);
    EXPECT_TRUE(cancel->hasActiveFocus());
    QTest::keyClick(eula.data(), Qt::Key_Tab);
    EXPECT_TRUE(agree->hasActiveFocus());

    // Escape is Cancel, and Escape again answers its question with "No".
    QQuickItem* question = item(eula, "popup2Buttons");
    QTest::keyClick(eula.data(), Qt::Key_Escape);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return question->property("shown").toBool(); }));
    EXPECT_TRUE(item(eula, "shadowingActivity")->isVisible());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return item(eula, "popupRightButton")->hasActiveFocus(); }));
    QTest::keyClick(eula.data(), Qt::Key_Escape);
    EXPECT_FALSE(question->property("shown").toBool());
    EXPECT_FALSE(item(eula, "shadowingActivity")->isVisible());
    ASSERT_TRUE(eula);

    // Two Returns agree, wherever the focus is but on Cancel.
    QQuickItem* text = item(eula, "eulaText");
    text->forceActiveFocus();
    QTest::keyClick(eula.data(), Qt::Key_Return);
    EXPECT_EQ(eula->rootObject()->property("agreePresses").toInt(), 1);
    agree->forceActiveFocus();
    QTest::keyClick(eula.data(), Qt::Key_Enter);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return eula.isNull(); }));

    // The login window takes what is typed at once, then Return signs in.
    ASSERT_TRUE(signIn(QStringLiteral("alice")));
    EXPECT_TRUE(app().getMainWindow()->isVisible());
}

// The keyboard alone, on the X server as the user's keyboard gives it: each
// window that opens for typing takes the keyboard itself (no window manager
// hands it over), from the agreement through the login window to the main
// window and its dialogs.
TEST_F(NewUserDisplayTest, EachWindowThatOpensForTypingTakesTheKeyboard) {
    const QString display = m_Display.display();
    const auto keyboardGoesTo = [](QWindow* window) {
        return TestSupport::spinUntil([window] { return QGuiApplication::focusWindow() == window; });
    };
    const auto press = [&display](unsigned long keysym) {
        ASSERT_TRUE(TestSupport::typeKeyThroughXTest(display, keysym));
    };
    const auto type = [&display](const char* text) {
        ASSERT_TRUE(TestSupport::typeTextThroughXTest(display, QString::fromLatin1(text)));
    };
    ASSERT_TRUE(start(false));
    QPointer<QML::EulaDialog> eula = QML::EulaDialog::existingInstance();
    ASSERT_TRUE(eula);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(eula.data()));
    ASSERT_TRUE(keyboardGoesTo(eula));
    press(XK_Return);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return eula->rootObject()->property("agreePresses").toInt() == 1; }));
    press(XK_Return);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return eula.isNull(); }));

    QML::LoginWindow* login = app().getLoginWindow();
    ASSERT_TRUE(login);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(login));
    ASSERT_TRUE(keyboardGoesTo(login));
    // The address of the program's own service first, then the name.
    type("local:");
    EXPECT_TRUE(TestSupport::spinUntil([&] { return login->getTeqaAddress() == QStringLiteral("local:"); }))
        << login->getTeqaAddress().toStdString();
    press(XK_Tab);
    type("alice");
    EXPECT_TRUE(TestSupport::spinUntil([&] { return login->getUsername() == QStringLiteral("alice"); }))
        << login->getUsername().toStdString();
    press(XK_Tab);
    type("pw");
    EXPECT_TRUE(TestSupport::spinUntil([&] { return login->getPassword() == QStringLiteral("pw"); }))
        << login->getPassword().toStdString();
    press(XK_Return);
    ASSERT_TRUE(TestSupport::spinUntil([this] { return app().getMainWindow() != nullptr; }));

    QML::MainWindow* main = app().getMainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    ASSERT_TRUE(keyboardGoesTo(main));
    // The page's own first focus is the contact list; the keys reach the
    // window's search field once it has the focus.
    EXPECT_TRUE(main->activeFocusItem());
    QQuickItem* search = item(main, "searchField");
    ASSERT_TRUE(search);
    search->forceActiveFocus();
    type("123");
    EXPECT_TRUE(TestSupport::spinUntil([&] { return search->property("text").toString() == QStringLiteral("123"); }))
        << search->property("text").toString().toStdString();

    ASSERT_TRUE(QMetaObject::invokeMethod(main, "displayAddGroup"));
    Widgets::InputWidget* dialog = nullptr;
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* input = qobject_cast<Widgets::InputWidget*>(widget))
                if (input->isVisible()) dialog = input;
        return dialog != nullptr;
    }));
    ASSERT_TRUE(keyboardGoesTo(dialog->windowHandle()));
    type("team");
    QLineEdit* name = dialog->findChild<QLineEdit*>();
    ASSERT_TRUE(name);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return name->text() == QStringLiteral("team"); }))
        << name->text().toStdString();
}

TEST_F(NewUserDisplayTest, SignOutIsOfferedOnlyWithASession) {
    ASSERT_TRUE(start());
    const QString signOutText = QStringLiteral("Sign Out");
    ASSERT_NE(TrayIcon::menu(), nullptr);
    EXPECT_FALSE(TrayIcon::entries().contains(signOutText)) << TrayIcon::entries().join('|').toStdString();
    ASSERT_TRUE(signIn(QStringLiteral("alice")));
    EXPECT_TRUE(TrayIcon::entries().contains(signOutText)) << TrayIcon::entries().join('|').toStdString();
    // The tray's entry signs out.
    EXPECT_EQ(TrayIcon::choose({signOutText}), QString());
    ASSERT_TRUE(signedOut());
    EXPECT_FALSE(TrayIcon::entries().contains(signOutText));

    // Reached anyway without a session (a shortcut, a script): the login
    // window comes back to its form instead of signing out for good.
    QPointer<QML::LoginWindow> login = app().getLoginWindow();
    app().getMenuActionProvider()->getAction(Providers::MenuSignOut)->trigger();
    TestSupport::spinFor(100);
    ASSERT_TRUE(login);
    EXPECT_EQ(login->getLoginState(), State::SignedOut);
    EXPECT_TRUE(item(login, "form")->isVisible());
    EXPECT_FALSE(item(login, "progress")->isVisible());
}

TEST_F(NewUserDisplayTest, ClosingTheMainWindowKeepsItAndOpenApplicationBringsItBack) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(signIn(QStringLiteral("alice")));
    QPointer<QML::MainWindow> main = app().getMainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.data()));
    EXPECT_FALSE(main->close());
    TestSupport::spinFor(100);
    ASSERT_TRUE(main);
    EXPECT_TRUE(app().getClient()->getSession());

    app().getMenuActionProvider()->getAction(Providers::MenuOpenApplication)->trigger();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return main->isVisible() && main->isExposed(); }));
    EXPECT_FALSE(main->windowState() & Qt::WindowMinimized);

    // The tray's double click is the same door.
    main->hide();
    ASSERT_TRUE(TrayIcon::doubleClick());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return main->isVisible(); }));
    EXPECT_EQ(app().getMainWindow(), main.data());
}

TEST_F(NewUserDisplayTest, TheUserNameListOffersWhoSignedInAndChoosingOneFillsTheField) {
    ASSERT_TRUE(start());
    for (const char* name : {"ann", "bob"}) {
        ASSERT_TRUE(signIn(QString::fromLatin1(name)));
        ASSERT_TRUE(signOut());
    }
    QML::LoginWindow* login = shownLogin();
    ASSERT_EQ(login->getUsernames(), (QStringList{QStringLiteral("ann"), QStringLiteral("bob")}));

    QQuickItem* box = item(login, "usernameBox");
    QTest::mouseClick(login, Qt::LeftButton, Qt::NoModifier,
                      box->mapToScene(QPointF(box->width() - 8, box->height() / 2)).toPoint());
    QPointer<QQuickWindow> list;
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        for (QWindow* w : QGuiApplication::topLevelWindows())
            if (w != login && w->isVisible() && qobject_cast<QQuickWindow*>(w))
                list = qobject_cast<QQuickWindow*>(w);
        return list && list->isExposed();
    }));
    // Drawn, not a black bar: mostly the light list, some dark text.
    QImage drawn;
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        drawn = list->grabWindow();
        int light = 0, black = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const int gray = qGray(drawn.pixel(x, y));
                light += gray > 200;
                black += gray < 100;
            }
        const int all = drawn.width() * drawn.height();
        return all > 0 && light > all / 3 && black > 0 && black < all / 5;
    }));
    QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
    drawn.save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/login-user-names.png"));

    QQuickItem* second = nullptr;
    std::function<void(QQuickItem*)> find = [&](QQuickItem* from) {
        for (QQuickItem* child : from->childItems()) {
            if (!second && child->isVisible() && child->property("text").toString() == QStringLiteral("bob"))
                second = child;
            find(child);
        }
    };
    find(list->contentItem());
    ASSERT_TRUE(second);
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier,
                      second->mapToScene(QPointF(second->width() / 2, second->height() / 2)).toPoint());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !list || !list->isVisible(); }));
    EXPECT_TRUE(TestSupport::spinUntil([&] { return login->getUsername() == QStringLiteral("bob"); }))
        << login->getUsername().toStdString();
    EXPECT_EQ(box->property("editText").toString(), QStringLiteral("bob"));
}

TEST_F(NewUserDisplayTest, EscapeClosesAbout) {
    ASSERT_TRUE(start());
    app().getMenuActionProvider()->getAction(Providers::MenuAbout)->trigger();
    QPointer<QWindow> about;
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        for (QWindow* w : QGuiApplication::topLevelWindows())
            if (w->isVisible() && w->title().startsWith(QStringLiteral("About"))) about = w;
        return about && about->isExposed();
    }));
    ASSERT_TRUE(PondrelTest::activateWindow(about));
    QTest::keyClick(about.data(), Qt::Key_Escape);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return about.isNull(); }));
}

}  // namespace

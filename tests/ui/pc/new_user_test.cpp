// What the README's run command shows a new user, run in-process with a
// fresh home: the agreement, the login window, a sign-in on the local
// service and a sign-out back to the form.
#include <QAction>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/corlen/client.h"
#include "platform/corlen/settings.h"
#include "tests/support/event_loop_runner.h"
#include "tests/ui/pc/support/quick_items.h"
#include "tests/ui/pc/support/started_program.h"
#include "tests/ui/pc/support/typing.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/eula_dialog.h"
#include "ui/pc/libqml/components/loginwindow.h"
#include "ui/pc/libqml/components/mainwindow.h"

namespace {

using PondrelTest::findItem;
using State = QML::LoginWindow::LoginState;

class NewUserTest : public PondrelTest::StartedProgram {
protected:
    static void click(QQuickWindow* window, const char* name) {
        QQuickItem* item = findItem(window->contentItem(), name);
        ASSERT_TRUE(item) << name;
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }
    static void type(QQuickWindow* window, QQuickItem* field, const QString& text) {
        ASSERT_TRUE(PondrelTest::typeText(window, field, text));
    }
};

TEST_F(NewUserTest, AgreesSignsInWithAnyNameAndSignsOutBackToTheForm) {
    ASSERT_TRUE(start(false));
    QPointer<QML::EulaDialog> eula = QML::EulaDialog::existingInstance();
    ASSERT_TRUE(eula);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(eula.data()));
    QPointer<QML::LoginWindow> login = app().getLoginWindow();
    ASSERT_TRUE(login);
    EXPECT_FALSE(login->isVisible());

    // The first "I Agree" shows the end of the text, the second agrees.
    click(eula, "agreeButton");
    EXPECT_FALSE(login->isVisible());
    click(eula, "agreeButton");
    ASSERT_TRUE(TestSupport::spinUntil([&] { return eula.isNull() && login->isVisible(); }));
    EXPECT_TRUE(Corlen::Settings(Corlen::Settings::Application).value(QStringLiteral("eulaAccepted")).toBool());

    // The address of the program's own service, a user name and a password,
    // then Return.
    QQuickItem* address = findItem(login->rootObject(), "teqaAddressField");
    EXPECT_TRUE(address->isVisible());
    EXPECT_TRUE(address->property("text").toString().isEmpty());
    type(login, address, QStringLiteral("local:"));
    QList<State> states;
    QObject::connect(login.data(), &QML::LoginWindow::loginStateChanged,
                     [&states, &login] { states << login->getLoginState(); });
    QQuickItem* username = findItem(login->rootObject(), "usernameBox");
    type(login, username->property("input").value<QQuickItem*>(), QStringLiteral("alice"));
    type(login, findItem(login->rootObject(), "passwordField"), QStringLiteral("pw"));
    QTest::keyClick(static_cast<QWindow*>(login.data()), Qt::Key_Return);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return app().getMainWindow() != nullptr; }));
    EXPECT_EQ(states, (QList<State>{State::DetectingProxy, State::SigningIn, State::SignedIn}));
    EXPECT_TRUE(login.isNull());
    EXPECT_TRUE(app().getMainWindow()->isVisible());

    // Sign Out: a new login window, back at the form with the name kept.
    app().getMenuActionProvider()->getAction(Providers::MenuSignOut)->trigger();
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        return app().getClient()->getSession() == nullptr && app().getLoginWindow() &&
               app().getLoginWindow()->getLoginState() == State::SignedOut;
    }));
    QML::LoginWindow* again = app().getLoginWindow();
    EXPECT_TRUE(again->isVisible());
    EXPECT_EQ(app().getMainWindow(), nullptr);
    EXPECT_TRUE(findItem(again->rootObject(), "form")->isVisible());
    EXPECT_EQ(findItem(again->rootObject(), "usernameBox")->property("editText").toString(),
              QStringLiteral("alice"));
    EXPECT_EQ(again->getUsername(), QStringLiteral("alice"));
}

}  // namespace

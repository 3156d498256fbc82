#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QTest>

#include "tests/support/event_loop_runner.h"
#include "tests/ui/pc/support/quick_items.h"
#include "tests/ui/pc/support/typing.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/loginwindow.h"
#include "ui/pc/libqml/components/mainwindow.h"
#include "platform/corlen/client.h"

namespace PondrelTest {

// Signs in as a user does: the login window's address first (editing it
// empties the user name), the user, the password and Return, then waits for
// the main window. Empty on success, else what went wrong.
inline QString signInThroughLoginWindow(Application& app, const QString& address, const QString& user,
                                        const QString& password) {
    QPointer<QML::LoginWindow> login = app.getLoginWindow();
    if (!login) return QStringLiteral("no login window");
    login->showLoginDialog(false, false);
    if (!QTest::qWaitForWindowExposed(login.data())) return QStringLiteral("the login window is not shown");
    QQuickItem* field = findItem(login->rootObject(), "teqaAddressField");
    QQuickItem* username = findItem(login->rootObject(), "usernameBox");
    QQuickItem* passwordField = findItem(login->rootObject(), "passwordField");
    if (!field || !username || !passwordField) return QStringLiteral("the login window lacks its fields");
    field->setProperty("text", QString());
    if (!typeText(login.data(), field, address)) return QStringLiteral("the address could not be typed");
    if (!typeText(login.data(), username->property("input").value<QQuickItem*>(), user))
        return QStringLiteral("the user could not be typed");
    if (!typeText(login.data(), passwordField, password)) return QStringLiteral("the password could not be typed");
    if (login->getTeqaAddress() != address) return QStringLiteral("the address reads ") + login->getTeqaAddress();
    QTest::keyClick(static_cast<QWindow*>(login.data()), Qt::Key_Return);
    if (!TestSupport::spinUntil([&] { return app.getMainWindow() != nullptr; }, 20000))
        return QStringLiteral("no main window: ") + app.getClient()->signinErrorText();
    if (!QTest::qWaitForWindowExposed(app.getMainWindow())) return QStringLiteral("the main window is not shown");
    return QString();
}

}  // namespace PondrelTest

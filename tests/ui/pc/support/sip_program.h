#pragma once

#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

#include "platform/corlen/client.h"
#include "tests/interop/support/peers.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/port_block.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/support/quick_items.h"
#include "tests/ui/pc/support/started_program.h"
#include "tests/ui/pc/support/typing.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/loginwindow.h"
#include "ui/pc/libqml/components/mainwindow.h"

namespace PondrelTest {

// The started program on the suite's Xvfb, signed in to a kamailio of the
// case's own through the login window as a user types it.
class SipProgram : public StartedProgram {
protected:
    void SetUp() override { ASSERT_TRUE(TestSupport::UseSuiteDisplayForQuick()); }

    void type(QQuickItem* field, const std::string& text) {
        ASSERT_TRUE(field);
        ASSERT_TRUE(typeText(app().getLoginWindow(), field, QString::fromStdString(text)));
    }
    static void save(QQuickWindow* window, const char* name) {
        QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
        EXPECT_TRUE(window->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/%1").arg(name)));
    }

    // The program started and signed in as that account of the kamailio
    // through the login window, its main window open; styled, drawn with
    // the program's style.
    void signIn(const Interop::OwnKamailio& kamailio, size_t account, const char* loginShot = nullptr,
                bool styled = false) {
        signInAt(kamailio, "sip:127.0.0.1:" + std::to_string(kamailio.state.sipPort), account, loginShot,
                 styled);
    }
    // The same through another address the user types (a device-management
    // document's, say).
    void signInAt(const Interop::OwnKamailio& kamailio, const std::string& address, size_t account,
                  const char* loginShot = nullptr, bool styled = false) {
        ASSERT_TRUE(kamailio.state.loaded);
        const std::string user = kamailio.state.users.at(account).first + "@" + kamailio.state.domain;
        ASSERT_NO_FATAL_FAILURE(
            signInAs(address, user, kamailio.state.users.at(account).second, loginShot, styled));
        ASSERT_NE(app().getMainWindow(), nullptr) << kamailio.state.logTail();
    }
    // The same with the server's address, the user and the password as a
    // user types them.
    void signInAs(const std::string& address, const std::string& user, const std::string& password,
                  const char* loginShot = nullptr, bool styled = false) {
        ASSERT_NE(ports.first(), 0);
        // A case may have started the program already, to serve a document.
        if (!m_App) {
            ASSERT_TRUE(styled ? startWithStyle() : start());
        }
        Corlen::SipService::Timings timings;
        timings.t1Ms = 50;
        app().getClient()->setSipTimings(timings);
        app().getClient()->setSipLocalPort(ports.first());

        QPointer<QML::LoginWindow> login = app().getLoginWindow();
        ASSERT_TRUE(login);
        login->showLoginDialog(false, false);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(login.data()));
        // A later start shows what the user typed the last time.
        if (login->getTeqaAddress().toStdString() != address)
            type(findItem(login->rootObject(), "teqaAddressField"), address);
        QQuickItem* username = findItem(login->rootObject(), "usernameBox");
        ASSERT_TRUE(username);
        if (login->getUsername().toStdString() != user) type(username->property("input").value<QQuickItem*>(), user);
        QQuickItem* passwordField = findItem(login->rootObject(), "passwordField");
        ASSERT_TRUE(passwordField);
        if (passwordField->property("text").toString().isEmpty()) type(passwordField, password);
        EXPECT_EQ(login->getTeqaAddress().toStdString(), address);
        EXPECT_EQ(login->getUsername().toStdString(), user);
        if (loginShot) save(login, loginShot);
        QTest::keyClick(static_cast<QWindow*>(login.data()), Qt::Key_Return);

        ASSERT_TRUE(TestSupport::spinUntil([&] { return app().getMainWindow() != nullptr; }, 20000))
            << app().getClient()->signinErrorText().toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app().getMainWindow()));
        ASSERT_NE(app().getClient()->sipSession(), nullptr);
    }

    TestSupport::PortBlock ports;
};

}  // namespace PondrelTest

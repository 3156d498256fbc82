// The whole program signs in to a SIP server on the suite's Xvfb: the user
// types the server's address, a user and the password into the login window
// and the main window opens; Sign Out removes the registration.
#include <QAction>
#include <QDir>
#include <QPointer>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

#include "platform/corlen/client.h"
#include "platform/corlen/sessions/sip/sip_session.h"
#include "tests/interop/support/peers.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/port_block.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/support/quick_items.h"
#include "tests/ui/pc/support/started_program.h"
#include "tests/ui/pc/support/typing.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/loginwindow.h"
#include "ui/pc/libqml/components/mainwindow.h"

namespace {

using PondrelTest::findItem;
using TestSupport::spinUntil;

class SipSignInTest : public PondrelTest::StartedProgram {
protected:
    void SetUp() override { ASSERT_TRUE(TestSupport::UseSuiteDisplayForQuick()); }

    void type(QQuickItem* field, const std::string& text) {
        ASSERT_TRUE(field);
        ASSERT_TRUE(PondrelTest::typeText(app().getLoginWindow(), field, QString::fromStdString(text)));
    }
    static void save(QQuickWindow* window, const char* name) {
        QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
        EXPECT_TRUE(window->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/%1").arg(name)));
    }

    TestSupport::PortBlock ports;
};

TEST_F(SipSignInTest, TheUserTypesTheServerAddressAndTheMainWindowOpens) {
    Interop::OwnKamailio kamailio("sip_service.cfg");
    ASSERT_TRUE(kamailio.state.loaded);
    ASSERT_NE(ports.first(), 0);
    ASSERT_TRUE(start());
    Corlen::SipService::Timings timings;
    timings.t1Ms = 50;
    app().getClient()->setSipTimings(timings);
    app().getClient()->setSipLocalPort(ports.first());

    QPointer<QML::LoginWindow> login = app().getLoginWindow();
    ASSERT_TRUE(login);
    login->showLoginDialog(false, false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(login.data()));
    const std::string address = "sip:127.0.0.1:" + std::to_string(kamailio.state.sipPort);
    const std::string user = kamailio.state.users.at(0).first + "@" + kamailio.state.domain;
    type(findItem(login->rootObject(), "teqaAddressField"), address);
    QQuickItem* username = findItem(login->rootObject(), "usernameBox");
    ASSERT_TRUE(username);
    type(username->property("input").value<QQuickItem*>(), user);
    type(findItem(login->rootObject(), "passwordField"), kamailio.state.users.at(0).second);
    EXPECT_EQ(login->getTeqaAddress().toStdString(), address);
    EXPECT_EQ(login->getUsername().toStdString(), user);
    save(login, "sip_sign_in_login.png");
    QTest::keyClick(static_cast<QWindow*>(login.data()), Qt::Key_Return);

    ASSERT_TRUE(spinUntil([&] { return app().getMainWindow() != nullptr; }, 20000))
        << kamailio.state.logTail();
    QML::MainWindow* main = app().getMainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    EXPECT_TRUE(main->isVisible());
    ASSERT_NE(app().getClient()->sipSession(), nullptr);
    EXPECT_NE(kamailio.state.kamcmd({"ul.dump"}).find(kamailio.state.users.at(0).first),
              std::string::npos);
    save(main, "sip_sign_in_main_window.png");

    // Signing out removes the binding before the login window comes back.
    app().getMenuActionProvider()->getAction(Providers::MenuSignOut)->trigger();
    ASSERT_TRUE(spinUntil([&] { return app().getClient()->getSession() == nullptr; }, 10000));
    EXPECT_EQ(kamailio.state.kamcmd({"ul.dump"}).find(kamailio.state.users.at(0).first + "@"),
              std::string::npos);
}

}  // namespace

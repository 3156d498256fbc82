// The whole program signs in through a device-management address on the
// suite's Xvfb: the user types the document's URL, a user and the password;
// the windows show what the document's services enable, and after a sign-in
// to a document without them they are gone.
#include <QAction>
#include <QDir>
#include <QMenu>
#include <QPointer>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

#include "platform/corlen/client.h"
#include "tests/interop/support/peers.h"
#include "tests/support/document_server.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/port_block.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/support/preferences_window.h"
#include "tests/ui/pc/support/quick_items.h"
#include "tests/ui/pc/support/started_program.h"
#include "tests/ui/pc/support/typing.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/Utils/Settings/settings_item.h"
#include "ui/pc/Utils/Settings/settings_model.h"
#include "ui/pc/Utils/Settings/settings_page.h"
#include "ui/pc/Utils/Settings/settings_section.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/loginwindow.h"
#include "ui/pc/libqml/components/mainwindow.h"
#include "ui/pc/tray.h"

namespace {

using PondrelTest::findItem;
using TestSupport::spinUntil;
using Utils::Settings::SettingsPageType;

class DmSignInTest : public PondrelTest::StartedProgram {
protected:
    void SetUp() override { ASSERT_TRUE(TestSupport::UseSuiteDisplayForQuick()); }

    void type(QQuickItem* field, const QString& text) {
        ASSERT_TRUE(field);
        ASSERT_TRUE(PondrelTest::typeText(app().getLoginWindow(), field, text));
    }

    // Types the address first: editing it empties the user name.
    void signIn(const QString& address, const std::string& user, const std::string& password) {
        QPointer<QML::LoginWindow> login = app().getLoginWindow();
        ASSERT_TRUE(login);
        login->showLoginDialog(false, false);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(login.data()));
        QQuickItem* field = findItem(login->rootObject(), "teqaAddressField");
        ASSERT_TRUE(field);
        field->setProperty("text", QString());
        type(field, address);
        QQuickItem* username = findItem(login->rootObject(), "usernameBox");
        ASSERT_TRUE(username);
        type(username->property("input").value<QQuickItem*>(), QString::fromStdString(user));
        type(findItem(login->rootObject(), "passwordField"), QString::fromStdString(password));
        EXPECT_EQ(login->getTeqaAddress(), address);
        QTest::keyClick(static_cast<QWindow*>(login.data()), Qt::Key_Return);
        ASSERT_TRUE(spinUntil([&] { return app().getMainWindow() != nullptr; }, 20000))
            << app().getClient()->signinErrorText().toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app().getMainWindow()));
    }

    void signOut() {
        app().getMenuActionProvider()->getAction(Providers::MenuSignOut)->trigger();
        ASSERT_TRUE(spinUntil([&] {
            return app().getClient()->getSession() == nullptr && app().getLoginWindow() &&
                   app().getLoginWindow()->getLoginState() == QML::LoginWindow::SignedOut;
        }, 15000));
    }

    bool trayOffersAvailability() {
        Tray* tray = app().getTray();
        if (!tray || !tray->menu()) return false;
        for (QAction* action : tray->menu()->actions())
            if (action->menu() && action->menu()->title().remove(QLatin1Char('&')) == QLatin1String("Availability"))
                return true;
        return false;
    }

    // The volume slider's loader made its slider.
    bool volumeSliderShown() {
        QQuickItem* slider = findItem(app().getMainWindow()->rootObject(), "volumeSlider");
        return slider && slider->property("active").toBool() && slider->property("item").value<QQuickItem*>() &&
               slider->isVisible();
    }

    // The Incoming Calls page with the texts of its items, rendered.
    QStringList incomingCallsItems() {
        Utils::Settings::SettingsModel* model = app().getSettingsModel();
        Utils::Settings::SettingsPage* page = model ? model->getPage(SettingsPageType::IncomingCalls) : nullptr;
        if (!page) return {};
        QStringList texts;
        for (const Utils::Settings::SettingsSection* section : page->sections())
            for (const Utils::Settings::SettingsItem* item : section->items())
                if (!item->getDescription().isEmpty()) texts << item->getDescription();
        QTemporaryDir dir;
        std::unique_ptr<QML::Window> window = PondrelTest::showPreferences(dir, *model, 520, 900);
        EXPECT_TRUE(window);
        if (!window || texts.isEmpty()) return texts;
        app().openPreferences(SettingsPageType::IncomingCalls);
        EXPECT_TRUE(spinUntil([&] { return PondrelTest::drawnText(window->rootObject(), texts.first()); }))
            << texts.first().toStdString();
        QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
        EXPECT_TRUE(window->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/dm_sign_in_incoming_calls.png")));
        return texts;
    }

    TestSupport::PortBlock ports;
};

TEST_F(DmSignInTest, TheWindowsShowWhatTheDocumentsServicesEnable) {
    Interop::OwnKamailio kamailio("sip_service.cfg");
    ASSERT_TRUE(kamailio.state.loaded);
    ASSERT_NE(ports.first(), 0);
    // The program's application first: the server's sockets live on its loop.
    ASSERT_TRUE(start());
    TestSupport::DocumentServer documents;
    ASSERT_TRUE(documents.listen());
    const std::string registrar = "127.0.0.1:" + std::to_string(kamailio.state.sipPort);
    documents.serve(QStringLiteral("/alice.json"),
                    QByteArray::fromStdString(R"({"version": 1, "services": {"sip": {"registrar": ")" + registrar +
                                              R"(", "domain": ")" + kamailio.state.domain + R"("},
                        "voiceMail": {"accessNumber": "*86"}},
                      "features": {"CallSettingsEnabled": true, "CallForwardingAlwaysServiceEnabled": true,
                                   "CallForwardingBusyServiceEnabled": true}})"));
    documents.serve(QStringLiteral("/directory-only.json"),
                    QByteArray(R"({"version": 1, "services": {"directory": {"uri": "ldap://127.0.0.1:1/", "base": "dc=example,dc=test"}}})"));

    Corlen::SipService::Timings timings;
    timings.t1Ms = 50;
    app().getClient()->setSipTimings(timings);
    app().getClient()->setSipLocalPort(ports.first());

    ASSERT_NO_FATAL_FAILURE(signIn(documents.url(QStringLiteral("/alice.json")), kamailio.state.users.at(0).first,
                                   kamailio.state.users.at(0).second));
    EXPECT_NE(kamailio.state.kamcmd({"ul.dump"}).find(kamailio.state.users.at(0).first), std::string::npos);
    EXPECT_TRUE(trayOffersAvailability());
    EXPECT_TRUE(volumeSliderShown());
    const QStringList items = incomingCallsItems();
    EXPECT_FALSE(items.isEmpty());
    QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
    EXPECT_TRUE(app().getMainWindow()->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/dm_sign_in_main_window.png")));
    ASSERT_NO_FATAL_FAILURE(signOut());
    EXPECT_EQ(kamailio.state.kamcmd({"ul.dump"}).find(kamailio.state.users.at(0).first + "@"), std::string::npos);

    ASSERT_NO_FATAL_FAILURE(signIn(documents.url(QStringLiteral("/directory-only.json")),
                                   kamailio.state.users.at(1).first, kamailio.state.users.at(1).second));
    EXPECT_FALSE(trayOffersAvailability());
    EXPECT_FALSE(volumeSliderShown());
    EXPECT_TRUE(incomingCallsItems().isEmpty());
    ASSERT_NO_FATAL_FAILURE(signOut());
}

}  // namespace

// The Advanced page with a session on the suite's Xvfb; saved to the build's
// artifacts for a look, never compared.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/settings.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/support/credentials_account.h"
#include "tests/ui/pc/support/preferences_window.h"
#include "tests/ui/pc/support/program_qml.h"
#include "ui/pc/Utils/Settings/settings_model.h"
#include "ui/pc/Utils/language_change.h"

namespace {

using namespace Utils::Settings;

class AdvancedPageRenderTest : public ::testing::Test {
protected:
    AdvancedPageRenderTest() {
        for (auto scope : {Corlen::Settings::User, Corlen::Settings::Application, Corlen::Settings::Proxy})
            Corlen::Settings::setPath(scope, dir.path());
        savedDmUrl = Corlen::Settings::KDefaultDmUrl;
    }
    ~AdvancedPageRenderTest() override {
        window.reset();
        Corlen::Settings::KDefaultDmUrl = savedDmUrl;
        Utils::QObjectLanguageChange::Destroy();
    }
    // Drawn as a text or as a field's placeholder.
    bool shows(const char* text) {
        const QString wanted = QString::fromUtf8(text);
        if (PondrelTest::drawnText(window->rootObject(), wanted)) return true;
        QList<QQuickItem*> all;
        PondrelTest::collectDescendants(window->rootObject(), all);
        for (QQuickItem* item : all)
            if (item->isVisible() && item->width() > 0 && item->property("placeholderText").toString() == wanted)
                return true;
        return false;
    }

    const bool displayReady = TestSupport::UseSuiteDisplayForQuick();
    PondrelTest::ProgramQml program;
    QTemporaryDir dir;
    QString savedDmUrl;
    PondrelTest::CredentialsAccount account;
    Corlen::MyRoom::MyRoomController myRoom;
    SettingsModel model{nullptr};
    std::unique_ptr<QML::Window> window;
};

TEST_F(AdvancedPageRenderTest, ThePageShowsLoggingProxyCredentialsAndTheCallBridge) {
    ASSERT_TRUE(displayReady);
    Corlen::Settings::KDefaultDmUrl = QString();
    Corlen::Settings(Corlen::Settings::Application)
        .setValue(QStringLiteral("defaults/dm_config_file"), QStringLiteral("https://dm.example/config"));
    Corlen::Settings(Corlen::Settings::Proxy).setValue(QStringLiteral("proxy_settings/type"), 2);
    account.session.setMyRoomController(&myRoom);
    model.configure(&account.session);
    ASSERT_TRUE(model.getPage(SettingsPageType::Advanced));
    model.activatePage(SettingsPageType::Advanced);
    window = PondrelTest::showPreferences(dir, model, 520, 1100);
    ASSERT_TRUE(window);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return shows("Call bridge"); }));
    for (const char* text :
         {"Troubleshooting", "Basic logging", "Detailed logging", "Show Logs", "Delete Logs", "Proxy",
          "Restart this application for changes to take effect.", "No proxy", "System proxy", "Client proxy",
          "Credentials", "Configuration URL", "https://dm.example/config", "SIP", "sip-ann", "IM Address (xmpp)",
          "Vantrel ID", "Corporate Directory (LDAP)", "cn=ann", "Web Collaboration", "Phonenumber",
          "Moderator PIN", "PIN 1", "PIN 2"})
        EXPECT_TRUE(shows(text)) << text;
    EXPECT_FALSE(shows("Cookies"));
    // The read-only kinds carry no password; the editable ones hide theirs.
    for (const char* secret : {"sip-pw", "xmpp-pw", "platform-pw"}) EXPECT_FALSE(shows(secret)) << secret;
    QList<QQuickItem*> all;
    PondrelTest::collectDescendants(window->rootObject(), all);
    int passwordFields = 0;
    QStringList editableProxyFields;
    const QStringList proxyFields{"serverField", "portField", "secureServerField", "securePortField"};
    for (QQuickItem* item : all) {
        if (!item->isVisible()) continue;
        if (item->objectName() == QStringLiteral("passwordField")) {
            ++passwordFields;
            EXPECT_EQ(item->property("echoMode").toInt(), 2);
        }
        if (proxyFields.contains(item->objectName()) && !item->property("readOnly").toBool())
            editableProxyFields << item->objectName();
    }
    EXPECT_EQ(passwordFields, 2);
    EXPECT_EQ(editableProxyFields, proxyFields);
    EXPECT_TRUE(PondrelTest::saveArtifact(*window, "preferences-advanced.png"));
}

}  // namespace

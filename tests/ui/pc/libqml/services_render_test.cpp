// The Services page with its team telephony section on the suite's Xvfb;
// saved to the build's artifacts for a look, never compared.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contacts/blf_controller.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/support/preferences_window.h"
#include "tests/ui/pc/support/program_qml.h"
#include "ui/pc/Utils/Settings/settings_model.h"
#include "ui/pc/Utils/language_change.h"

namespace {

using namespace Utils::Settings;
using Config = Corlen::Configuration::Config;

class ServicesPageRenderTest : public ::testing::Test {
protected:
    ServicesPageRenderTest() {
        for (auto scope : {Corlen::Settings::User, Corlen::Settings::Application})
            Corlen::Settings::setPath(scope, dir.path());
    }
    ~ServicesPageRenderTest() override {
        window.reset();
        Utils::QObjectLanguageChange::Destroy();
    }
    bool shows(const char* text) { return PondrelTest::drawnText(window->rootObject(), QString::fromUtf8(text)); }

    const bool displayReady = TestSupport::UseSuiteDisplayForQuick();
    PondrelTest::ProgramQml program;
    QTemporaryDir dir;
    Config config;
    Corlen::Contacts::BlfController blf;
    Corlen::Sessions::BlfHolder holder;
    Corlen::Sessions::SessionManagerBase session{QStringLiteral("ann"), &config};
    SettingsModel model{nullptr};
    std::unique_ptr<QML::Window> window;
};

TEST_F(ServicesPageRenderTest, TheTeamTelephonySectionShowsItsOptionsAndSound) {
    ASSERT_TRUE(displayReady);
    config.setValue(Config::TeamTelephonyEnabled, true);
    holder.setBlfController(&blf);
    session.setBlfHolder(&holder);
    model.configure(&session);
    ASSERT_TRUE(model.getPage(SettingsPageType::Services));
    model.activatePage(SettingsPageType::Services);
    blf.reportMonitoredList(true);
    window = PondrelTest::showPreferences(dir, model);
    ASSERT_TRUE(window);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return shows("Ring signal for team member line"); }));
    for (const char* text : {"Team Telephony", "Show window", "Set to be Always on Top", "Open when a team member rings",
                             "Bring to front when line rings", "Always ask before closing window", "Play"})
        EXPECT_TRUE(shows(text)) << text;
    QList<QQuickItem*> all;
    PondrelTest::collectDescendants(window->rootObject(), all);
    bool digital = false;
    for (QQuickItem* item : all)
        digital = digital || (item->isVisible() && item->property("currentText").toString() == QStringLiteral("Digital 2"));
    EXPECT_TRUE(digital);
    EXPECT_TRUE(PondrelTest::saveArtifact(*window, "preferences-services.png"));
}

}  // namespace

// The Extensions page with a session on the suite's Xvfb; saved to the
// build's artifacts for a look, never compared.
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/corlen/api_provider/connector_data.h"
#include "platform/corlen/api_provider/controller.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/staged_connector.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/support/preferences_window.h"
#include "tests/ui/pc/support/program_qml.h"
#include "ui/pc/Utils/Settings/settings_model.h"
#include "ui/pc/Utils/language_change.h"

namespace {

using namespace Utils::Settings;
using Config = Corlen::Configuration::Config;

class ExtensionsPageRenderTest : public ::testing::Test {
protected:
    ExtensionsPageRenderTest() {
        for (auto scope : {Corlen::Settings::User, Corlen::Settings::Application})
            Corlen::Settings::setPath(scope, dir.path());
        Corlen::ApiProvider::Controller::provideModel(0, &connectors);
    }
    ~ExtensionsPageRenderTest() override {
        window.reset();
        Corlen::ApiProvider::Controller::provideModel(0, nullptr);
        Utils::QObjectLanguageChange::Destroy();
    }
    bool shows(const char* text) { return PondrelTest::drawnText(window->rootObject(), QString::fromUtf8(text)); }

    const bool displayReady = TestSupport::UseSuiteDisplayForQuick();
    PondrelTest::ProgramQml program;
    QTemporaryDir dir;
    QStandardItemModel connectors;
    Corlen::ApiProvider::Controller controller;
    Config config;
    Corlen::Sessions::SessionManagerBase session{QStringLiteral("ann"), &config};
    SettingsModel model{&controller};
    std::unique_ptr<QML::Window> window;
};

TEST_F(ExtensionsPageRenderTest, ThePageShowsTheOutlookSwitchTheRulesAndAConnector) {
    ASSERT_TRUE(displayReady);
    config.setValue(Config::OutlookContactSearchEnabled, true);
    Corlen::Settings(Corlen::Settings::User).setValue(QStringLiteral("settings/outlook_search_enabled"), true);
    Corlen::Settings(Corlen::Settings::Application).setValue(QStringLiteral("settings/api_provider_enabled"), true);
    TestSupport::StagedConnectorData notes(QStringLiteral("Notes"), QStringLiteral("V"), QStringLiteral("D"),
                                           QStringLiteral("1.2"));
    notes.setState(Corlen::ApiProvider::ConnectorData::Accepted);
    notes.setConnected(true);
    auto* row = new QStandardItem;
    row->setData(QVariant::fromValue<QObject*>(&notes), 349);
    connectors.appendRow(row);

    model.configure(&session);
    ASSERT_TRUE(model.getPage(SettingsPageType::Extensions));
    model.activatePage(SettingsPageType::Extensions);
    window = PondrelTest::showPreferences(dir, model);
    ASSERT_TRUE(window);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return shows("Version: 1.2"); }));
    for (const char* text : {"Contacts & Calendars", "Enable Outlook contact search", "Extension Settings",
                             "Allow 3rd party extensions", "Auto-answer requests", "Manage Extensions",
                             "Restart this application for changes to take effect.", "Notes", "Connected: Yes",
                             "Vendor Name: V", "Description: D"})
        EXPECT_TRUE(shows(text)) << text;
    EXPECT_TRUE(PondrelTest::saveArtifact(*window, "preferences-extensions.png"));
    window.reset();
}

}  // namespace

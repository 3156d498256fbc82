// The Outgoing Calls and Voicemail pages on the suite's Xvfb; saved to the
// build's artifacts for a look, never compared.
#include <QQuickItem>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/corlen/configuration/config.h"
#include "platform/corlen/account_settings/call_settings_handler.h"
#include "platform/corlen/account_settings/shortcut_dial_controller.h"
#include "platform/corlen/account_settings/voicemail_settings_handler.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/support/preferences_window.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/quick_items.h"
#include "ui/pc/Utils/Settings/settings_model.h"
#include "ui/pc/Utils/language_change.h"

namespace {

using namespace Utils::Settings;
using Config = Corlen::Configuration::Config;
using Service = Corlen::Services::CallSettingsObject;
using Voicemail = Corlen::Services::VoicemailSettingsHandler;

class PreferencesPagesRenderTest : public ::testing::Test {
protected:
    PreferencesPagesRenderTest() {
        for (auto scope : {Corlen::Settings::User, Corlen::Settings::Application})
            Corlen::Settings::setPath(scope, dir.path());
    }
    ~PreferencesPagesRenderTest() override {
        window.reset();
        Utils::QObjectLanguageChange::Destroy();
    }
    bool show(SettingsPageType::Value page) {
        model.configure(&session);
        if (!model.getPage(page)) return false;
        model.activatePage(page);
        window = PondrelTest::showPreferences(dir, model);
        return window != nullptr;
    }
    bool shows(const char* text) { return PondrelTest::drawnText(window->rootObject(), QString::fromUtf8(text)); }

    const bool displayReady = TestSupport::UseSuiteDisplayForQuick();
    PondrelTest::ProgramQml program;
    QTemporaryDir dir;
    Config config;
    Corlen::Services::CallSettingsHandler services;
    Corlen::Services::ShortcutDialController dial;
    Voicemail voicemail;
    Corlen::Sessions::SessionManagerBase session{QStringLiteral("ann"), &config};
    SettingsModel model{nullptr};
    std::unique_ptr<QML::Window> window;
};

TEST_F(PreferencesPagesRenderTest, OutgoingCallsShowsItsThreeSwitches) {
    ASSERT_TRUE(displayReady);
    for (Config::Attribute on : {Config::CallSettingsEnabled, Config::AudioEnabled}) config.setValue(on, true);
    services.addObject(Service::AutomaticCallback);
    services.addObject(Service::HideNumber);
    session.setCallSettingsHandler(&services);
    session.setShortcutDialController(&dial);
    Corlen::Settings(Corlen::Settings::User).setValue(QStringLiteral("settings/highlightToCall/enabled"), true);
    ASSERT_TRUE(show(SettingsPageType::OutgoingCalls));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return shows("Open system preferences"); }));
    for (const char* text : {"Automatic Callback", "Highlight to Call", "Block My Caller ID"})
        EXPECT_TRUE(shows(text)) << text;
    QList<QQuickItem*> all;
    PondrelTest::collectDescendants(window->rootObject(), all);
    bool help = false;
    for (QQuickItem* item : all)
        help = help || (item->isVisible() && item->property("text").toString().contains("Call With Pondrel"));
    EXPECT_TRUE(help);
    EXPECT_TRUE(PondrelTest::saveArtifact(*window, "preferences-outgoing-calls.png"));
}

TEST_F(PreferencesPagesRenderTest, VoicemailShowsItsTree) {
    ASSERT_TRUE(displayReady);
    config.setValue(Config::VoicemailEnabled, true);
    session.setVoicemailSettingsHandler(&voicemail);
    voicemail.report(&Voicemail::setActive, true);
    voicemail.report(&Voicemail::setNoAnswerNumberOfRings, 4);
    ASSERT_TRUE(show(SettingsPageType::Voicemail));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return shows("Number of rings before greeting"); }));
    for (const char* text : {"Voicemail Service", "Send all calls to voicemail", "When a message arrives:",
                             "Use unified messaging", "Forward it to this e-mail address"})
        EXPECT_TRUE(shows(text)) << text;
    QList<QQuickItem*> all;
    PondrelTest::collectDescendants(window->rootObject(), all);
    int emailFields = 0;
    bool fourRings = false;
    for (QQuickItem* item : all) {
        if (item->property("placeholderText").toString() == QStringLiteral("set e-mail address")) ++emailFields;
        if (item->isVisible() && item->property("currentText").toString() == QStringLiteral("4")) fourRings = true;
    }
    EXPECT_GE(emailFields, 1);
    EXPECT_TRUE(fourRings);
    EXPECT_TRUE(PondrelTest::saveArtifact(*window, "preferences-voicemail.png"));
}

}  // namespace

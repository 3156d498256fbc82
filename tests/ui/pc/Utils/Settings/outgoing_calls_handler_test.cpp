// The Outgoing Calls page over the stand-in's call services and shortcut-
// dial controller: which switches exist, the local highlight preference and
// the two services' requests, errors and reconnection.
#include <QCoreApplication>
#include <QEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/corlen/configuration/config.h"
#include "platform/corlen/account_settings/call_settings_handler.h"
#include "platform/corlen/account_settings/shortcut_dial_controller.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "tests/support/gui_application.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_call_settings.h"
#include "ui/pc/Utils/Settings/PageContentProviders/outgoing_calls/outgoing_calls_handler.h"
#include "ui/pc/Utils/Settings/settings_item.h"

namespace {

using namespace Utils::Settings;
using Config = Corlen::Configuration::Config;
using Service = Corlen::Services::CallSettingsObject;
using Id = SettingsItemTextId;

const char kHighlightKey[] = "settings/highlightToCall/enabled";

class OutgoingCallsTest : public ::testing::Test {
protected:
    OutgoingCallsTest() {
        TestSupport::EnsureGuiApplication();
        for (auto scope : {Corlen::Settings::User, Corlen::Settings::Application})
            Corlen::Settings::setPath(scope, dir.path());
        session.setShortcutDialController(&dial);
    }
    QList<SettingsItem*> build(SettingsSectionType::Value type = SettingsSectionType::OutgoingCalls) {
        items = handler.getSectionContent(type, &session, &owner);
        return items;
    }
    SettingsItem* item(Id::Value id) {
        for (SettingsItem* each : items)
            if (each->getTextId() == id) return each;
        return nullptr;
    }
    void offerBoth() {
        session.setCallSettingsHandler(&services);
        services.addObject(Service::AutomaticCallback);
        services.addObject(Service::HideNumber);
    }

    QTemporaryDir dir;
    Config config;
    Corlen::Sessions::SessionManagerBase session{QStringLiteral("ann"), &config};
    TestSupport::RecordingCallSettingsHandler services;
    Corlen::Services::ShortcutDialController dial;
    OutgoingCallsHandler handler{nullptr};
    QObject owner;
    QList<SettingsItem*> items;
};

TEST_F(OutgoingCallsTest, TheSwitchesFollowTheServicesAndTheAttributes) {
    const struct {
        const char* name;
        bool services;
        bool audio;
        bool callFromPhone;
        QList<Id::Value> shown;
    } cases[] = {
        {"services only", true, false, false, {Id::AutomaticCallback, Id::HideNumber}},
        {"audio only", false, true, false, {Id::HighlightCall}},
        {"call from phone only", false, false, true, {Id::HighlightCall}},
        {"all", true, true, true, {Id::AutomaticCallback, Id::HighlightCall, Id::HideNumber}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Config attributes;
        attributes.setValue(Config::AudioEnabled, c.audio);
        attributes.setValue(Config::CallFromPhoneEnabled, c.callFromPhone);
        Corlen::Sessions::SessionManagerBase manager(QStringLiteral("bob"), &attributes);
        TestSupport::RecordingCallSettingsHandler offered;
        if (c.services) {
            offered.addObject(Service::HideNumber);
            offered.addObject(Service::AutomaticCallback);
            manager.setCallSettingsHandler(&offered);
        }
        OutgoingCallsHandler page(nullptr);
        QList<Id::Value> shown;
        for (SettingsItem* each : page.getSectionContent(SettingsSectionType::OutgoingCalls, &manager, &owner)) {
            shown << each->getTextId();
            EXPECT_EQ(each->getType(), SettingsItemType::SwitchWithColumn);
        }
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(OutgoingCallsTest, AWrongSectionGivesNothingAndTheAssertion) {
    Ovra::Test::LogCapture log;
    EXPECT_TRUE(build(SettingsSectionType::Voicemail).isEmpty());
    EXPECT_TRUE(log.contains("type == SettingsSectionType::OutgoingCalls failed. Returning from failed assertion "
                             "with static return value"));
}

TEST_F(OutgoingCallsTest, HighlightToCallIsALocalPreferenceThatReEvaluatesTheShortcut) {
    config.setValue(Config::AudioEnabled, true);
    build();
    SettingsItem* highlight = item(Id::HighlightCall);
    ASSERT_TRUE(highlight);
    EXPECT_EQ(highlight->getDescription(), QStringLiteral("Highlight to Call"));
    EXPECT_FALSE(highlight->isOn());
    ASSERT_EQ(highlight->childItems().size(), 2);
    EXPECT_TRUE(highlight->childItems().at(0)->getDescription().contains("Call With Pondrel The shortcut"));
    EXPECT_EQ(highlight->childItems().at(1)->getType(), SettingsItemType::Link);
    EXPECT_EQ(highlight->childItems().at(1)->getDescription(), QStringLiteral("Open system preferences"));

    QSignalSpy shortcut(&dial, &Corlen::Services::ShortcutDialController::shortcutKeySequenceChanged);
    highlight->setOn(true);
    EXPECT_TRUE(Corlen::Settings(Corlen::Settings::User).value(QLatin1String(kHighlightKey)).toBool());
    EXPECT_EQ(shortcut.count(), 1);
    Corlen::Settings(Corlen::Settings::User).setValue(QLatin1String(kHighlightKey), false);
    EXPECT_FALSE(highlight->isOn());

    Ovra::Test::LogCapture log;
    emit highlight->childItems().at(1)->clicked();
    EXPECT_TRUE(log.contains("No keyboard-shortcut services settings to open on this platform"));

    // Not tied to the reconnection state.
    session.setReconnecting(true);
    EXPECT_TRUE(highlight->isEnabled());
}

TEST_F(OutgoingCallsTest, TheServiceSwitchesRequestWaitShowErrorsAndGoWithTheirObjects) {
    offerBoth();
    build();
    SettingsItem* hide = item(Id::HideNumber);
    ASSERT_TRUE(hide);
    EXPECT_FALSE(hide->isOn());
    hide->setOn(true);
    EXPECT_EQ(services.getCallSettingsObject(Service::HideNumber)->requests(), QStringList{"active true"});
    EXPECT_TRUE(hide->isWaiting());
    services.getCallSettingsObject(Service::HideNumber)->failRequest(5, 503, QStringLiteral("Rejected"));
    EXPECT_FALSE(hide->isWaiting());
    EXPECT_EQ(hide->getErrorTextId(), Id::HideNumberError);
    EXPECT_EQ(hide->getErrorText(), QStringLiteral("Rejected\nError Code: 503"));

    session.setReconnecting(true);
    EXPECT_FALSE(hide->isEnabled());
    EXPECT_FALSE(item(Id::AutomaticCallback)->isEnabled());
    session.setReconnecting(false);
    EXPECT_TRUE(hide->isEnabled());

    QPointer<SettingsItem> callback = item(Id::AutomaticCallback);
    delete services.getCallSettingsObject(Service::AutomaticCallback);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(callback.isNull());

    handler.activate(true);
    EXPECT_EQ(services.fetchAllCount(), 1);
    handler.activate(false);
    EXPECT_EQ(services.fetchAllCount(), 1);
}

TEST_F(OutgoingCallsTest, ALanguageChangeKeepsTheProductNameAndLogsNoTextId) {
    offerBoth();
    config.setValue(Config::AudioEnabled, true);
    build();
    Ovra::Test::LogCapture log;
    QList<SettingsItem*> all = items + item(Id::HighlightCall)->childItems();
    for (SettingsItem* each : all) {
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(each, &change);
    }
    EXPECT_TRUE(item(Id::HighlightCall)->childItems().at(0)->getDescription().contains("Pondrel"));
    EXPECT_FALSE(log.contains("Using text id"));
}

}  // namespace

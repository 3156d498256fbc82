// The Services page with its team telephony section on the suite's Xvfb;
// saved to the build's artifacts for a look, never compared.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/blf_controller.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/account_settings/call_center_agent_handler.h"
#include "platform/corlen/account_settings/presence_rules_handler.h"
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

// Each test first fills the config, the session and its helpers, then configures the model,
// activates the Services page and only then opens the window on it. What is on screen is read in
// two ways: drawn text through shows(), and properties of the visible items through a walk over
// the whole tree.
class ServicesPageRenderTest : public ::testing::Test {
protected:
    // The path is set by a static call, so it holds for the process and not for one member. Both
    // scopes point into the temporary directory, which already exists here because members are
    // built before the constructor's body.
    ServicesPageRenderTest() {
        for (auto scope : {Corlen::Settings::User, Corlen::Settings::Application})
            Corlen::Settings::setPath(scope, dir.path());
    }
    // The window displays the model, so it goes first, before the shared state below is torn down.
    // The rules are reached through a static call and would otherwise carry over into the next
    // test.
    ~ServicesPageRenderTest() override {
        window.reset();
        Corlen::Services::PresenceRulesHandler::serverRules().clear();
        Utils::QObjectLanguageChange::Destroy();
    }
    // Needs an open window: the pointer is null until showPreferences has run.
    bool shows(const char* text) { return PondrelTest::drawnText(window->rootObject(), QString::fromUtf8(text)); }

    // Declared first so that the display is set up before any other member is built. A fatal check
    // can't be used in an initializer, so the result is kept and each test asserts it at its
    // start.
    const bool displayReady = TestSupport::UseSuiteDisplayForQuick();
    PondrelTest::ProgramQml program;
    QTemporaryDir dir;
    Config config;
    // The order matters for destruction, which runs backwards: the window goes before the model,
    // the model before the session, and the session before the holder and the controller whose
    // addresses it is given.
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
    // The chain from controller to holder to session is complete before the model is configured
    // with that session.
    session.setBlfHolder(&holder);
    model.configure(&session);
    ASSERT_TRUE(model.getPage(SettingsPageType::Services));
    model.activatePage(SettingsPageType::Services);
    blf.reportMonitoredList(true);
    window = PondrelTest::showPreferences(dir, model);
    ASSERT_TRUE(window);
    // Quick lays out and draws from the event loop, so the first look has to wait. Once this text
    // is up, the texts below are checked without waiting.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return shows("Ring signal for team member line"); }));
    for (const char* text : {"Team Telephony", "Show window", "Set to be Always on Top", "Open when a team member rings",
                             "Bring to front when line rings", "Always ask before closing window", "Play"})
        EXPECT_TRUE(shows(text)) << text;
    QList<QQuickItem*> all;
    PondrelTest::collectDescendants(window->rootObject(), all);
    bool digital = false;
    // Items without a currentText property return an invalid variant, which converts to an empty
    // string, so the walk needs no check of the item's type. Hidden items don't count.
    for (QQuickItem* item : all)
        digital = digital || (item->isVisible() && item->property("currentText").toString() == QStringLiteral("Digital 2"));
    EXPECT_TRUE(digital);
    EXPECT_TRUE(PondrelTest::saveArtifact(*window, "preferences-services.png"));
}

TEST_F(ServicesPageRenderTest, TheAvailabilityRulesShowTheirGroupsAndTheNumber) {
    ASSERT_TRUE(displayReady);
    using Rule = Corlen::Services::PresenceRulesData;
    // Filled before the model is configured. Only the first rule carries a number, so "+4930123"
    // on the page can come from that one alone.
    Corlen::Services::PresenceRulesHandler::serverRules() = {{12, Rule::ForwardTo, "+4930123", true},
                                                             {7, Rule::NoRules, "", true},
                                                             {19, Rule::SilentAlertMode, "", true},
                                                             {2, Rule::NoRules, "", true}};
    config.setValue(Config::PresenceRulesEnabled, true);
    // The rules follow the chat sub-session.
    Corlen::Sessions::SubSession xmpp(QStringLiteral("xmpp"), nullptr, Corlen::Sessions::SubSession::XMPP);
    // The sub-session is attached before it turns Connected, so the change of state happens while
    // the session already has it.
    session.setSubSession(&xmpp);
    xmpp.setState(Corlen::Sessions::SubSession::Connected);
    session.setReconnecting(false);
    model.configure(&session);
    ASSERT_TRUE(model.getPage(SettingsPageType::Services));
    model.activatePage(SettingsPageType::Services);
    window = PondrelTest::showPreferences(dir, model);
    ASSERT_TRUE(window);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return shows("Silent alert mode"); }));
    // The page's request is answered, which ends its waiting.
    const auto replies = model.findChildren<Corlen::Services::PresenceRulesHandler*>();
    // The handler is looked up among the model's children, since the test holds no pointer to it;
    // first() below needs the list not to be empty.
    ASSERT_EQ(replies.size(), 1);
    replies.first()->setTransactionState(4);
    for (const char* text : {"Availability Rules", "Available", "Away", "Busy", "Offline", "No rules", "Forward to",
                             "You can choose actions to trigger when your availability changes. These automatic "
                             "changes will only happen if you have not set these actions manually elsewhere."})
        EXPECT_TRUE(shows(text)) << text;
    QList<QQuickItem*> all;
    PondrelTest::collectDescendants(window->rootObject(), all);
    int choices = 0;
    bool number = false;
    for (QQuickItem* item : all) {
        const QString text = item->property("text").toString();
        if (item->isVisible() && (text == "No rules" || text == "Forward to" || text == "Silent alert mode")) ++choices;
        number = number || (item->isVisible() && text == QStringLiteral("+4930123"));
    }
    // Four rules with three choices each make 12. The check is a lower bound because the same
    // words may also stand in other visible items.
    EXPECT_GE(choices, 12);
    EXPECT_TRUE(number);
    EXPECT_TRUE(PondrelTest::saveArtifact(*window, "preferences-availability-rules.png"));
}

TEST_F(ServicesPageRenderTest, TheQueuesShowTheAgentStateAndTheRows) {
    ASSERT_TRUE(displayReady);
    using Corlen::Services::CallCenterAgentQueue;
    // A local of the test, so it is destroyed before the fixture's session and window; the last
    // two lines of the test exist for that reason.
    Corlen::Services::CallCenterAgentHandler agent;
    agent.setServiceAssigned(true);
    agent.setStatus(QStringLiteral("Available"));
    session.setCallCenterAgentHandler(&agent);
    config.setValue(Config::QueuesEnabled, true);
    model.configure(&session);
    ASSERT_TRUE(model.getPage(SettingsPageType::Services));
    model.activatePage(SettingsPageType::Services);
    auto* sales = new CallCenterAgentQueue("q1", "+4930100", true, true);
    // The signals are emitted by hand in the place of real replies, after the page is active:
    // first the queues, then a name, then the end of the names. Only "q1" gets a name, so the last
    // signal arrives while "q2" is still without one.
    emit agent.callCenterQueuesParsed({sales, new CallCenterAgentQueue("q2", "+4930200", false, true)});
    emit agent.callCenterAgentQueueNameReceived("q1", "Sales");
    emit agent.allQueueNamesReceived();
    window = PondrelTest::showPreferences(dir, model);
    ASSERT_TRUE(window);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return shows("You are ready to receive calls."); }));
    EXPECT_TRUE(shows("Queues"));
    QList<QQuickItem*> all;
    PondrelTest::collectDescendants(window->rootObject(), all);
    // The texts are collected instead of reduced to a flag, so a failing check can print what was
    // shown. The two queues differ in their third argument, true and false, which accounts for
    // both "In" and "Out".
    QStringList current;
    for (QQuickItem* item : all)
        if (item->isVisible() && item->property("currentText").isValid()) current << item->property("currentText").toString();
    EXPECT_TRUE(current.contains("Available")) << current.join(',').toStdString();
    EXPECT_TRUE(current.contains("In")) << current.join(',').toStdString();
    EXPECT_TRUE(current.contains("Out")) << current.join(',').toStdString();
    EXPECT_TRUE(PondrelTest::saveArtifact(*window, "preferences-queues.png"));
    // The window closes first, then the session lets go of the handler, both while the handler is
    // still alive. In the other order of things the fixture would be left holding a pointer to a
    // destroyed local.
    window.reset();
    session.setCallCenterAgentHandler(nullptr);
}

}  // namespace

// The Incoming Calls page with every service on the suite's Xvfb; saved to
// the build's artifacts for a look, never compared.
#include <QDir>
#include <QFont>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/configuration/config.h"
#include "platform/corlen/controllers/call_services_controllers.h"
#include "platform/corlen/account_settings/call_settings_handler.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/preferences_window.h"
#include "tests/ui/pc/support/quick_items.h"
#include "ui/pc/Utils/Settings/settings_model.h"
#include "ui/pc/Utils/language_change.h"

namespace {

using namespace Utils::Settings;
using Config = Corlen::Configuration::Config;
using Service = Corlen::Services::CallSettingsObject;

using PondrelTest::drawnText;
using PondrelTest::saveArtifact;
using PondrelTest::showPreferences;

// The page of a session with call settings, over the services each case adds.
class IncomingCallsRenderTest : public ::testing::Test {
protected:
    IncomingCallsRenderTest() {
        for (auto scope : {Corlen::Settings::User, Corlen::Settings::Application})
            Corlen::Settings::setPath(scope, dir.path());
        config.setValue(Config::CallSettingsEnabled, true);
        session.setCallSettingsHandler(&services);
    }
    ~IncomingCallsRenderTest() override {
        window.reset();
        Utils::QObjectLanguageChange::Destroy();
    }
    bool openPage() {
        model.configure(&session);
        if (!model.getPage(SettingsPageType::IncomingCalls)) return false;
        model.activatePage(SettingsPageType::IncomingCalls);
        return true;
    }
    bool show() {
        window = showPreferences(dir, model);
        return window != nullptr;
    }
    bool shows(const QString& text) { return drawnText(window->rootObject(), text); }
    QList<QQuickItem*> itemsNamed(const char* name) {
        QList<QQuickItem*> found;
        PondrelTest::collectItems(window->rootObject(), QLatin1String(name), &found);
        return found;
    }

    // Before the program's application, which the display decides.
    const bool displayReady = TestSupport::UseSuiteDisplayForQuick();
    PondrelTest::ProgramQml program;
    QTemporaryDir dir;
    Config config;
    Corlen::Services::CallSettingsHandler services;
    Corlen::Sessions::SessionManagerBase session{QStringLiteral("ann"), &config};
    SettingsModel model{nullptr};
    std::unique_ptr<QML::Window> window;
};

TEST_F(IncomingCallsRenderTest, EveryServiceShowsItsStateAndTexts) {
    ASSERT_TRUE(displayReady);
    for (Config::Attribute on : {Config::CallForwardingAlwaysServiceEnabled, Config::CallForwardingBusyServiceEnabled,
                                 Config::CallForwardingNoAnswerServiceEnabled,
                                 Config::CallForwardingNotReachableServiceEnabled})
        config.setValue(on, true);
    for (Service::Type type : {Service::DoNotDisturb, Service::AnonymousCallRejection, Service::CallForwardingAlways,
                               Service::CallForwardingBusy, Service::CallForwardingNoAnswer,
                               Service::CallForwardingNotReachable, Service::SimultaneousRing,
                               Service::RemoteOffice, Service::CallWaiting, Service::Anywhere})
        services.addObject(type);
    services.getCallSettingsObject(Service::CallForwardingBusy)->reportNumberOfRings(4);
    ASSERT_TRUE(openPage());
    // What the server reports once the page has asked.
    Service* always = services.getCallSettingsObject(Service::CallForwardingAlways);
    always->reportForwardToPhoneNumber(QStringLiteral("+4930123"));
    always->reportActive(true);
    services.getCallSettingsObject(Service::RemoteOffice)->reportActive(true);
    ASSERT_TRUE(show());
    // The forwarding switch turns itself on a turn after its kinds report.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return shows(QStringLiteral("When busy")); }));
    for (const char* text : {"Incoming Calls", "Do Not Disturb", "Anonymous Call Rejection", "Call Forwarding",
                             "Always", "When busy", "When no answer", "When not reachable", "+4930123",
                             "Number of rings before forwarding", "Remote Office", "Call Waiting"})
        EXPECT_TRUE(shows(QString::fromLatin1(text))) << text;
    EXPECT_TRUE(shows(QStringLiteral("Make calls from a remote phone and have it appear from your business line. "
                                     "In addition any incoming calls to your business line will ring on this "
                                     "remote phone.")));

    const QList<QQuickItem*> boxes = itemsNamed("activeCheckBox");
    ASSERT_EQ(boxes.size(), 4);
    EXPECT_TRUE(boxes.at(0)->property("checked").toBool());
    EXPECT_FALSE(boxes.at(1)->property("checked").toBool());
    bool fourRings = false;
    for (QQuickItem* list : itemsNamed("ringsComboBox"))
        fourRings = fourRings || (list->isVisible() && list->property("currentText").toString() == QStringLiteral("4"));
    EXPECT_TRUE(fourRings);

    EXPECT_TRUE(saveArtifact(*window, "preferences-incoming-calls.png"));
}

TEST_F(IncomingCallsRenderTest, TheSimultaneousRingGroupShowsItsNumbersAndTheEntry) {
    ASSERT_TRUE(displayReady);
    config.setValue(Config::SimultaneousRingAnswerConfirmationEnabled, true);
    services.addObject(Service::SimultaneousRing);
    Corlen::Controllers::SimultaneousRingController* ring = session.getSimultaneousRingController();
    ring->setNumbers({{QStringLiteral("+4930111"), false}, {QStringLiteral("+4930222"), true}});
    ring->reportActive(true);
    ASSERT_TRUE(openPage());
    services.announceReady();
    ASSERT_TRUE(show());

    ASSERT_TRUE(TestSupport::spinUntil([&] { return shows(QStringLiteral("+4930222")); }));
    for (const char* text : {"Simultaneous Ring", "Ring multiple devices at the same time for incoming calls.",
                             "Do not ring when I'm on a call", "+4930111", "+4930222"})
        EXPECT_TRUE(shows(QString::fromLatin1(text))) << text;

    const QList<QQuickItem*> fields = itemsNamed("numberField");
    ASSERT_EQ(fields.size(), 3);
    EXPECT_TRUE(fields.at(2)->isVisible());
    EXPECT_EQ(fields.at(2)->property("text").toString(), QString());
    EXPECT_EQ(fields.at(2)->property("placeholderText").toString(), QStringLiteral("Set number"));
    const QList<QQuickItem*> boxes = itemsNamed("answerConfirmationCheckBox");
    ASSERT_EQ(boxes.size(), 3);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(boxes.at(i)->isVisible()) << i;
        EXPECT_EQ(boxes.at(i)->property("text").toString(), QStringLiteral("Answer confirmation required"));
    }
    EXPECT_FALSE(boxes.at(0)->property("checked").toBool());
    EXPECT_TRUE(boxes.at(1)->property("checked").toBool());
    EXPECT_FALSE(boxes.at(2)->isVisible());

    EXPECT_TRUE(saveArtifact(*window, "preferences-simultaneous-ring.png"));
}

TEST_F(IncomingCallsRenderTest, TheAnywhereGroupShowsItsLocationsAndTheEntry) {
    ASSERT_TRUE(displayReady);
    services.addObject(Service::Anywhere);
    Corlen::Controllers::VantrelAnywhereController* anywhere = session.getVantrelAnywhereController();
    anywhere->addListedLocation(QStringLiteral("+4930111"), true, QStringLiteral("Office"));
    anywhere->addListedLocation(QStringLiteral("+4930222"), false, QStringLiteral("Home"));
    ASSERT_TRUE(openPage());
    services.announceReady();
    ASSERT_TRUE(show());

    ASSERT_TRUE(TestSupport::spinUntil([&] { return shows(QStringLiteral("+4930222")); }));
    const QList<QQuickItem*> buttons = itemsNamed("expandButton");
    ASSERT_EQ(buttons.size(), 3);
    QQuickItem* expand = buttons.at(0);
    QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier,
                      expand->mapToScene(QPointF(expand->width() / 2, expand->height() / 2)).toPoint());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return shows(QStringLiteral("Call Control")); }));
    for (const char* text : {"Vantrel Anywhere", "Alert all enabled locations for Click-to-Dial", "+4930111",
                             "+4930222", "Answer Confirmation", "Call Control", "Home"})
        EXPECT_TRUE(shows(QString::fromLatin1(text))) << text;
    EXPECT_TRUE(shows(QStringLiteral("Don\u2019t Divert (e.g. Forward) Calls")));

    const QList<QQuickItem*> fields = itemsNamed("numberField");
    ASSERT_EQ(fields.size(), 3);
    EXPECT_EQ(fields.at(2)->property("placeholderText").toString(), QStringLiteral("Add number"));
    EXPECT_TRUE(fields.at(2)->isVisible());
    const QList<QQuickItem*> descriptions = itemsNamed("descriptionField");
    ASSERT_EQ(descriptions.size(), 3);
    EXPECT_TRUE(descriptions.at(0)->isVisible());
    EXPECT_EQ(descriptions.at(0)->property("text").toString(), QStringLiteral("Office"));
    EXPECT_EQ(descriptions.at(0)->property("placeholderText").toString(), QStringLiteral("Set Description"));
    EXPECT_FALSE(descriptions.at(1)->isVisible());
    // Closed, the second location shows its description as a small label.
    const QList<QQuickItem*> labels = itemsNamed("descriptionLabel");
    ASSERT_EQ(labels.size(), 3);
    EXPECT_FALSE(labels.at(0)->isVisible());
    EXPECT_TRUE(labels.at(1)->isVisible());
    EXPECT_LT(labels.at(1)->property("font").value<QFont>().pixelSize(), 12);

    EXPECT_TRUE(saveArtifact(*window, "preferences-anywhere.png"));
}

}  // namespace

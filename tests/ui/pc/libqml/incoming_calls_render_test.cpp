// The Incoming Calls page with every service on the suite's Xvfb; saved to
// the build's artifacts for a look, never compared.
#include <QDir>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/configuration/config.h"
#include "platform/corlen/controllers/call_services_controllers.h"
#include "platform/corlen/services/call_settings_handler.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/qml_text_window.h"
#include "tests/ui/pc/support/quick_items.h"
#include "ui/pc/Utils/Settings/settings_model.h"
#include "ui/pc/Utils/language_change.h"

namespace {

using namespace Utils::Settings;
using Config = Corlen::Configuration::Config;
using Service = Corlen::Services::CallSettingsObject;

void collect(QQuickItem* from, QList<QQuickItem*>& all) {
    for (QQuickItem* child : from->childItems()) {
        all << child;
        collect(child, all);
    }
}

// A visible item of some size shows the text.
bool drawn(QQuickItem* root, const QString& text) {
    QList<QQuickItem*> all;
    collect(root, all);
    for (QQuickItem* item : all)
        if (item->metaObject()->indexOfProperty("text") >= 0 && item->property("text").toString() == text &&
            item->isVisible() && item->width() > 0 && item->height() > 0)
            return true;
    return false;
}

// The preferences view over the model, shown; null when it fails to appear.
std::unique_ptr<QML::Window> showPreferences(const QTemporaryDir& dir, SettingsModel& model) {
    auto window = PondrelTest::loadQmlText(
        dir, QStringLiteral("IncomingCalls.qml"),
        "import QtQuick 2.5\nimport Kelvane 2.0\nimport Kelvane.Controls 2.0\n"
        "Rectangle { width: 480; height: 900; color: 'white'\n"
        "  SettingsContainer { anchors.fill: parent; settingsModel: testModel } }\n",
        [&model](QML::Window& w) { w.setContextProperty("testModel", &model); });
    if (!window) return window;
    window->resize(480, 900);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) window.reset();
    return window;
}

bool saveArtifact(QML::Window& window, const char* name) {
    QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
    return window.grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/") + QLatin1String(name));
}

TEST(IncomingCallsRenderTest, EveryServiceShowsItsStateAndTexts) {
    ASSERT_TRUE(TestSupport::UseSuiteDisplayForQuick());
    PondrelTest::ProgramQml program;
    QTemporaryDir dir;
    for (auto scope : {Corlen::Settings::User, Corlen::Settings::Application})
        Corlen::Settings::setPath(scope, dir.path());

    Config config;
    for (Config::Attribute on : {Config::CallSettingsEnabled, Config::CallForwardingAlwaysServiceEnabled,
                                 Config::CallForwardingBusyServiceEnabled,
                                 Config::CallForwardingNoAnswerServiceEnabled,
                                 Config::CallForwardingNotReachableServiceEnabled})
        config.setValue(on, true);
    Corlen::Services::CallSettingsHandler services;
    for (Service::Type type : {Service::DoNotDisturb, Service::AnonymousCallRejection, Service::CallForwardingAlways,
                               Service::CallForwardingBusy, Service::CallForwardingNoAnswer,
                               Service::CallForwardingNotReachable, Service::SimultaneousRing,
                               Service::RemoteOffice, Service::CallWaiting, Service::Anywhere})
        services.addObject(type);
    services.getCallSettingsObject(Service::CallForwardingBusy)->reportNumberOfRings(4);
    Corlen::Sessions::SessionManagerBase session(QStringLiteral("ann"), &config);
    session.setCallSettingsHandler(&services);

    SettingsModel model(nullptr);
    model.configure(&session);
    ASSERT_NE(model.getPage(SettingsPageType::IncomingCalls), nullptr);
    model.activatePage(SettingsPageType::IncomingCalls);
    // What the server reports once the page has asked.
    Service* always = services.getCallSettingsObject(Service::CallForwardingAlways);
    always->reportForwardToPhoneNumber(QStringLiteral("+4930123"));
    always->reportActive(true);
    services.getCallSettingsObject(Service::RemoteOffice)->reportActive(true);
    auto window = showPreferences(dir, model);
    ASSERT_TRUE(window);
    QQuickItem* root = window->rootObject();
    auto shows = [root](const QString& text) { return drawn(root, text); };
    // The forwarding switch turns itself on a turn after its kinds report.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return shows(QStringLiteral("When busy")); }));
    for (const char* text : {"Incoming Calls", "Do Not Disturb", "Anonymous Call Rejection", "Call Forwarding",
                             "Always", "When busy", "When no answer", "When not reachable", "+4930123",
                             "Number of rings before forwarding", "Remote Office", "Call Waiting"})
        EXPECT_TRUE(shows(QString::fromLatin1(text))) << text;
    EXPECT_TRUE(shows(QStringLiteral("Make calls from a remote phone and have it appear from your business line. "
                                     "In addition any incoming calls to your business line will ring on this "
                                     "remote phone.")));

    QList<QQuickItem*> boxes;
    PondrelTest::collectItems(root, QStringLiteral("activeCheckBox"), &boxes);
    ASSERT_EQ(boxes.size(), 4);
    EXPECT_TRUE(boxes.at(0)->property("checked").toBool());
    EXPECT_FALSE(boxes.at(1)->property("checked").toBool());
    QList<QQuickItem*> rings;
    PondrelTest::collectItems(root, QStringLiteral("ringsComboBox"), &rings);
    bool fourRings = false;
    for (QQuickItem* list : rings)
        fourRings = fourRings || (list->isVisible() && list->property("currentText").toString() == QStringLiteral("4"));
    EXPECT_TRUE(fourRings);

    EXPECT_TRUE(saveArtifact(*window, "preferences-incoming-calls.png"));
    window.reset();
    Utils::QObjectLanguageChange::Destroy();
}

TEST(IncomingCallsRenderTest, TheSimultaneousRingGroupShowsItsNumbersAndTheEntry) {
    ASSERT_TRUE(TestSupport::UseSuiteDisplayForQuick());
    PondrelTest::ProgramQml program;
    QTemporaryDir dir;
    for (auto scope : {Corlen::Settings::User, Corlen::Settings::Application})
        Corlen::Settings::setPath(scope, dir.path());

    Config config;
    config.setValue(Config::CallSettingsEnabled, true);
    config.setValue(Config::SimultaneousRingAnswerConfirmationEnabled, true);
    Corlen::Services::CallSettingsHandler services;
    services.addObject(Service::SimultaneousRing);
    Corlen::Sessions::SessionManagerBase session(QStringLiteral("ann"), &config);
    session.setCallSettingsHandler(&services);
    Corlen::Controllers::SimultaneousRingController* ring = session.getSimultaneousRingController();
    ring->setNumbers({{QStringLiteral("+4930111"), false}, {QStringLiteral("+4930222"), true}});
    ring->reportActive(true);

    SettingsModel model(nullptr);
    model.configure(&session);
    ASSERT_NE(model.getPage(SettingsPageType::IncomingCalls), nullptr);
    model.activatePage(SettingsPageType::IncomingCalls);
    services.announceReady();
    auto window = showPreferences(dir, model);
    ASSERT_TRUE(window);
    QQuickItem* root = window->rootObject();

    ASSERT_TRUE(TestSupport::spinUntil([&] { return drawn(root, QStringLiteral("+4930222")); }));
    for (const char* text : {"Simultaneous Ring", "Ring multiple devices at the same time for incoming calls.",
                             "Do not ring when I'm on a call", "+4930111", "+4930222"})
        EXPECT_TRUE(drawn(root, QString::fromLatin1(text))) << text;

    QList<QQuickItem*> fields;
    PondrelTest::collectItems(root, QStringLiteral("numberField"), &fields);
    ASSERT_EQ(fields.size(), 3);
    EXPECT_TRUE(fields.at(2)->isVisible());
    EXPECT_EQ(fields.at(2)->property("text").toString(), QString());
    EXPECT_EQ(fields.at(2)->property("placeholderText").toString(), QStringLiteral("Set number"));
    QList<QQuickItem*> boxes;
    PondrelTest::collectItems(root, QStringLiteral("answerConfirmationCheckBox"), &boxes);
    ASSERT_EQ(boxes.size(), 3);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(boxes.at(i)->isVisible()) << i;
        EXPECT_EQ(boxes.at(i)->property("text").toString(), QStringLiteral("Answer confirmation required"));
    }
    EXPECT_FALSE(boxes.at(0)->property("checked").toBool());
    EXPECT_TRUE(boxes.at(1)->property("checked").toBool());
    EXPECT_FALSE(boxes.at(2)->isVisible());

    EXPECT_TRUE(saveArtifact(*window, "preferences-simultaneous-ring.png"));
    window.reset();
    Utils::QObjectLanguageChange::Destroy();
}

}  // namespace

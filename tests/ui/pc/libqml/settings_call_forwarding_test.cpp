// The call-forwarding control over the Incoming Calls page's items, offscreen:
// its check box, its number field and its rings row against the stand-in's
// forwarding objects.
#include <QQuickItem>
#include <QSignalSpy>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/configuration/config.h"
#include "platform/corlen/account_settings/call_settings_handler.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/recording_call_settings.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/control_window.h"
#include "tests/ui/pc/support/quick_items.h"
#include "ui/pc/Utils/Settings/PageContentProviders/incoming_calls/incoming_calls_handler.h"
#include "ui/pc/Utils/Settings/settings_item.h"
#include "ui/pc/Utils/Settings/settings_model.h"
#include "ui/pc/Utils/Settings/settings_page.h"
#include "ui/pc/Utils/Settings/settings_section.h"
#include "ui/pc/Utils/language_change.h"

namespace {

using namespace Utils::Settings;
using Config = Corlen::Configuration::Config;
using Service = Corlen::Services::CallSettingsObject;

// Runs the forwarding controls against recording call-settings objects, so a test sees the
// requests the controls send and plays the service's answers by hand. The constructor prepares the
// configuration and the service objects, then asks the page's handler for the section's items and
// keeps the first. Input travels from a control through its item to requests(); state travels back
// through the report calls and completeRequest(). The last test replaces the single column with a
// whole settings container over a model built from the same session.
class CallForwardingControlTest : public ::testing::Test {
protected:
    CallForwardingControlTest() {
        qputenv("QT_QUICK_BACKEND", "software");
        // The flag, the service objects and the session's handler are in place before the content
        // is requested, so the items are built over a complete session.
        config.setValue(Config::CallForwardingAlwaysServiceEnabled, true);
        // Two kinds are registered, which gives the rows that control() counts: 0 is Always and 1
        // is No Answer.
        for (Service::Type type : {Service::CallForwardingAlways, Service::CallForwardingNoAnswer})
            services.addObject(type);
        session.setCallSettingsHandler(&services);
        const QList<SettingsItem*> items =
            handler.getSectionContent(SettingsSectionType::IncomingCalls, &session, &owner);
        // value(0) yields null for an empty list, where operator[] would assert.
        forwarding = items.value(0);
    }
    ~CallForwardingControlTest() override {
        window.reset();
        Utils::QObjectLanguageChange::Destroy();
    }

    bool show() {
        window = PondrelTest::showControl(dir, "SettingsColumn", forwarding, 420, 300);
        return window != nullptr;
    }
    // The control of the n-th forwarding kind shown.
    QQuickItem* control(int row) {
        // The column's first child holds the loaders. They are picked out by class name, since Qt
        // has no public C++ header for the loader type.
        QQuickItem* content = PondrelTest::findItem(window->rootObject(), "control")->childItems().value(0);
        QList<QQuickItem*> loaders;
        for (QQuickItem* child : content->childItems())
            if (child->inherits("QQuickLoader")) loaders << child;
        // Null comes back both for a row past the end and for a loader with nothing loaded, so
        // callers assert before using the result.
        return loaders.value(row) ? loaders.value(row)->property("item").value<QQuickItem*>() : nullptr;
    }
    void click(QQuickItem* target) {
        // The click lands 10 pixels from the left edge instead of in the middle, so its place does
        // not depend on how wide the target is.
        QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier,
                          target->mapToScene(QPointF(10, target->height() / 2)).toPoint());
    }
    TestSupport::RecordingCallSettingsObject* object(Service::Type type) {
        return services.getCallSettingsObject(type);
    }

    PondrelTest::ProgramQml program;
    // Declared before the session, whose initialiser takes its address.
    Config config;
    Corlen::Sessions::SessionManagerBase session{QStringLiteral("ann"), &config, nullptr};
    TestSupport::RecordingCallSettingsHandler services;
    IncomingCallsHandler handler{nullptr};
    QObject owner;
    SettingsItem* forwarding = nullptr;
    QTemporaryDir dir;
    std::unique_ptr<QML::Window> window;
};

TEST_F(CallForwardingControlTest, OnlyTheKindWithARingCountHasTheRingsRow) {
    // Reported before show(), so 4 is the initial state; the later 6 tests an update while the
    // control is open.
    object(Service::CallForwardingNoAnswer)->reportNumberOfRings(4);
    ASSERT_TRUE(show());
    QQuickItem* always = control(0);
    QQuickItem* noAnswer = control(1);
    ASSERT_TRUE(always && noAnswer);
    EXPECT_EQ(PondrelTest::findItem(always, "activeCheckBox")->property("text").toString(), QStringLiteral("Always"));
    EXPECT_FALSE(PondrelTest::findItem(always, "ringsRow")->isVisible());
    EXPECT_TRUE(PondrelTest::findItem(noAnswer, "ringsRow")->isVisible());
    QQuickItem* rings = PondrelTest::findItem(noAnswer, "ringsComboBox");
    EXPECT_EQ(rings->property("currentText").toString(), QStringLiteral("4"));
    EXPECT_EQ(rings->property("count").toInt(), 20);
    object(Service::CallForwardingNoAnswer)->reportNumberOfRings(6);
    EXPECT_EQ(rings->property("currentText").toString(), QStringLiteral("6"));
}

TEST_F(CallForwardingControlTest, TickingTheBoxActivatesAndFocusesTheNumber) {
    ASSERT_TRUE(show());
    QQuickItem* always = control(0);
    click(PondrelTest::findItem(always, "activeCheckBox"));
    // The request is recorded but still unanswered here; completeRequest() below answers it.
    EXPECT_EQ(object(Service::CallForwardingAlways)->requests(), QStringList{"active true"});
    QQuickItem* number = PondrelTest::findItem(always, "numberField");
    // The focus is awaited before the request is completed, which proves that it moves without
    // waiting for the service.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return number->hasActiveFocus(); }));
    object(Service::CallForwardingAlways)->completeRequest();
    // After the answer the box must keep its tick instead of falling back to the earlier state.
    EXPECT_TRUE(PondrelTest::findItem(always, "activeCheckBox")->property("checked").toBool());
}

TEST_F(CallForwardingControlTest, ClearingTheNumberDeactivatesTheKind) {
    TestSupport::RecordingCallSettingsObject* always = object(Service::CallForwardingAlways);
    // The kind starts active with a number, so that emptying the field has something to
    // deactivate.
    always->reportActive(true);
    always->reportForwardToPhoneNumber(QStringLiteral("+4930123"));
    ASSERT_TRUE(show());
    QQuickItem* number = PondrelTest::findItem(control(0), "numberField");
    EXPECT_EQ(number->property("text").toString(), QStringLiteral("+4930123"));
    number->forceActiveFocus();
    number->setProperty("text", QString());
    QTest::keyClick(static_cast<QWindow*>(window.get()), Qt::Key_Return);
    // Order matters: the emptied number is stored first, then the kind is switched off. The extra
    // parentheses keep the comma in the braces from splitting the macro's arguments.
    EXPECT_EQ(always->requests(), (QStringList{"forward ", "active false"}));
}

// The page in the preferences view, opened at the forwarding switch.
TEST_F(CallForwardingControlTest, OpeningAtForwardingActivatesItsSwitchAndHelpFollowsTheNumberField) {
    // Set before configure(), which builds the pages from the session.
    config.setValue(Config::CallSettingsEnabled, true);
    SettingsModel model(nullptr);
    model.configure(&session);
    SettingsPage* page = model.getPage(SettingsPageType::IncomingCalls);
    ASSERT_NE(page, nullptr);
    // The page is made active without naming an item, so the activation of the switch further down
    // is a separate event.
    model.activatePage(SettingsPageType::IncomingCalls);
    window = PondrelTest::loadQmlText(
        dir, QStringLiteral("Preferences.qml"),
        "import QtQuick 2.5\nimport Kelvane 2.0\nimport Kelvane.Controls 2.0\n"
        "Item { width: 500; height: 500\n"
        "  SettingsContainer { objectName: 'container'; anchors.fill: parent; settingsModel: testObject } }\n",
        [&model](QML::Window& w) { w.setContextProperty("testObject", &model); });
    ASSERT_TRUE(window);
    window->resize(500, 500);
    window->show();
    window->requestActivate();
    // An item gets active focus only in a focused window, so the focus checks below depend on this
    // wait.
    ASSERT_TRUE(TestSupport::spinUntil([this] { return QGuiApplication::focusWindow() == window.get(); }));

    SettingsItem* shownSwitch = page->sections().value(0)->findChild<SettingsItem*>();
    ASSERT_NE(shownSwitch, nullptr);
    ASSERT_EQ(shownSwitch->getTextId(), SettingsItemTextId::CallForwarding);
    // The spy exists before the page is opened at the switch, so an immediate signal would be
    // counted too.
    QSignalSpy switchActivated(shownSwitch, &SettingsItem::activated);
    model.activatePage(SettingsPageType::IncomingCalls, SettingsSectionType::IncomingCalls,
                       SettingsItemTextId::CallForwarding);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return switchActivated.count() == 1; }));
    // The switch is on once a kind is active; its kinds then show.
    object(Service::CallForwardingAlways)->reportActive(true);
    QQuickItem* number = nullptr;
    // The field does not exist until the switch's column has loaded, so the lookup is repeated
    // until it finds one.
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        number = PondrelTest::findItem(window->rootObject(), "numberField");
        return number != nullptr;
    }));
    number->forceActiveFocus();
    ASSERT_TRUE(number->hasActiveFocus());
    // The page takes its help context from the control that has the focus, here the number field.
    EXPECT_EQ(page->getHelpContext(), QStringLiteral("callForwarding"));
}

}  // namespace

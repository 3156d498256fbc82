// The simultaneous-ring group of the Incoming Calls page against the
// stand-in's controller: what the build shows and sends, the limit of ten
// numbers, switching and adding, the outcomes and the number items.
#include <gtest/gtest.h>

#include "platform/corlen/configuration/config.h"
#include "platform/corlen/controllers/call_services_controllers.h"
#include "platform/corlen/controllers/simultaneous_ring_detail.h"
#include "platform/corlen/account_settings/call_settings_handler.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_call_services.h"
#include "tests/support/recording_call_settings.h"
#include "ui/pc/Utils/Settings/PageContentProviders/incoming_calls/incoming_calls_handler.h"
#include "ui/pc/Utils/Settings/PageContentProviders/incoming_calls/simultaneous_ring_detail_item.h"
#include "ui/pc/Utils/Settings/settings_item.h"

namespace {

using namespace Utils::Settings;
using Config = Corlen::Configuration::Config;
using Service = Corlen::Services::CallSettingsObject;
using Controller = TestSupport::RecordingSimultaneousRingController;
using Id = SettingsItemTextId;
using Numbers = QList<QPair<QString, bool>>;

// Counts from 1, so the numbers differ from each other: 2 gives +493011 and +493012, and 10 ends
// with +4930110. With 0 the list is empty.
Numbers numbersUpTo(int count) {
    Numbers numbers;
    for (int i = 1; i <= count; ++i) numbers << qMakePair(QStringLiteral("+49301%1").arg(i), false);
    return numbers;
}

// The session, the configuration and the services are set up in the constructor, but the group is
// only built by open(), so a test can first report states or change attributes that the build has
// to respect.
class SimultaneousRingGroupTest : public ::testing::Test {
protected:
    SimultaneousRingGroupTest() {
        TestSupport::EnsureGuiApplication();
        config.setValue(Config::SimultaneousRingAnswerConfirmationEnabled, true);
        session.setCallSettingsHandler(&services);
        services.addObject(Service::SimultaneousRing);
        session.setSimultaneousRingController(m_Ring);
    }
    Controller* controller() { return m_Ring; }
    // The page with the group built over the given numbers.
    void open(const Numbers& numbers = {}) {
        // The numbers must be known before the services are announced, because the group is filled
        // from them at that point. At first getSectionContent only returns the column; its one
        // child, the switch, appears with announceReady.
        controller()->setNumbers(numbers);
        items = handler.getSectionContent(SettingsSectionType::IncomingCalls, &session, &sectionParent);
        ASSERT_EQ(items.size(), 1);
        column = items.first();
        services.announceReady();
        ASSERT_EQ(column->childItems().size(), 1);
        ringSwitch = column->childItems().first();
        // The switch holds the description, the checkbox and the column of numbers, in this order.
        // The helpers below use the fixed positions 1 and 2. A failed assertion here only leaves
        // open(), not the test that called it.
        ASSERT_EQ(ringSwitch->childItems().size(), 3);
    }
    SettingsItem* doNotRing() { return ringSwitch->childItems().at(1); }
    QList<SimultaneousRingDetailItem*> numberItems() {
        QList<SimultaneousRingDetailItem*> details;
        // The cast gives null for an item of another type, so the column must hold nothing but
        // number items.
        for (SettingsItem* item : ringSwitch->childItems().at(2)->childItems())
            details << qobject_cast<SimultaneousRingDetailItem*>(item);
        return details;
    }
    QStringList listedNumbers() {
        QStringList numbers;
        for (SimultaneousRingDetailItem* item : numberItems()) numbers << item->getPhoneNumber();
        return numbers;
    }
    // The entry is the one item that offers no answer confirmation and has no
    // detail behind it: its number is empty and it is last.
    SimultaneousRingDetailItem* entry() {
        const auto details = numberItems();
        // With +4930111 and an empty number the last item is returned. With ten numbers the last
        // one is filled and the result is null, as it is for an empty column.
        return !details.isEmpty() && details.last()->getPhoneNumber().isEmpty() ? details.last() : nullptr;
    }

    Config config;
    Corlen::Sessions::SessionManagerBase session{QStringLiteral("ann"), &config, nullptr};
    Controller* m_Ring = new Controller;
    TestSupport::RecordingCallSettingsHandler services;
    IncomingCallsHandler handler{nullptr};
    // Declared after the handler, the session and the services, so whatever was built under this
    // parent is destroyed before them.
    QObject sectionParent;
    QList<SettingsItem*> items;
    SettingsItem* column = nullptr;
    SettingsItem* ringSwitch = nullptr;
};

TEST_F(SimultaneousRingGroupTest, TheGroupShowsTheServiceWithoutSendingAnything) {
    // Both states are reported before the group exists, so the build itself has to pick them up
    // and not a later change signal.
    controller()->reportActive(true);
    controller()->reportDoNotRing(true);
    open({{"+4930111", false}, {"", false}, {"+4930222", true}});
    EXPECT_EQ(ringSwitch->getType(), SettingsItemType::SwitchWithColumn);
    EXPECT_EQ(ringSwitch->getDescription(), QStringLiteral("Simultaneous Ring"));
    EXPECT_TRUE(ringSwitch->isOn());
    EXPECT_EQ(ringSwitch->childItems().at(0)->getDescription(),
              QStringLiteral("Ring multiple devices at the same time for incoming calls."));
    EXPECT_EQ(doNotRing()->getType(), SettingsItemType::Checkbox);
    EXPECT_EQ(doNotRing()->getDescription(), QStringLiteral("Do not ring when I'm on a call"));
    EXPECT_TRUE(doNotRing()->isOn());
    // The empty number is left out; the entry follows the listed numbers.
    EXPECT_EQ(listedNumbers(), (QStringList{"+4930111", "+4930222", ""}));
    // Showing the controller's state must not send it back. Setting the switch and the checkbox
    // during the build would otherwise look like the user's own changes.
    EXPECT_TRUE(controller()->requests().isEmpty());

    // The same setter called from outside counts as a change by the user and is sent.
    doNotRing()->setOn(false);
    EXPECT_EQ(controller()->requests(), QStringList{"setDoNotRing(false)"});
    // The controller has the last word: its report turns the checkbox back on although the user
    // had just turned it off.
    controller()->reportDoNotRing(true);
    EXPECT_TRUE(doNotRing()->isOn());
    controller()->reportActive(false);
    EXPECT_FALSE(ringSwitch->isOn());
}

// The core knew its services before the page was built (as at sign-in):
// the group fills all the same, once the event loop turns.
TEST_F(SimultaneousRingGroupTest, ServicesReadyBeforeThePageStillFillTheGroup) {
    // open() cannot be used here, because it announces the services after the section was
    // requested.
    services.announceReady();
    controller()->setNumbers(numbersUpTo(1));
    items = handler.getSectionContent(SettingsSectionType::IncomingCalls, &session, &sectionParent);
    ASSERT_EQ(items.size(), 1);
    column = items.first();
    // Nothing announces the services again, so the switch can only come from work queued on the
    // event loop. The 5000 is the limit for waiting, not a delay.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return column->childItems().size() == 1; }, 5000));
    ringSwitch = column->childItems().first();
    EXPECT_EQ(ringSwitch->getTextId(), Id::SimultaneousRing);
    EXPECT_EQ(listedNumbers(), (QStringList{QStringLiteral("+493011"), QString()}));
}

TEST_F(SimultaneousRingGroupTest, RebuildingWithoutTheNumbersColumnLogsTheAssertion) {
    Ovra::Test::LogCapture log;
    // Called by name, without open(), so there is a handler but no column of numbers yet. The
    // method must log the failed condition and return instead of using the missing column.
    QMetaObject::invokeMethod(&handler, "addSimultaneousRingDetails");
    EXPECT_TRUE(log.contains(
        "m_SimultaneousRingController && m_SimultaneousRingNumbersColumn failed. Returning from failed assertion"));
}

TEST_F(SimultaneousRingGroupTest, TheEntryIsOfferedUpToTenNumbers) {
    const struct {
        int listed;
        bool entry;
    } cases[] = {{0, true}, {9, true}, {10, false}, {8, true}};
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.listed);
        // The new numbers are shown when the controller reports an outcome, hence succeed() after
        // setNumbers().
        controller()->setNumbers(numbersUpTo(c.listed));
        controller()->succeed();
        // 9 numbers give 10 items, the last being the entry. 10 numbers give 10 items without one,
        // and going down to 8 brings the entry back, for 9 in all.
        EXPECT_EQ(numberItems().size(), c.listed + (c.entry ? 1 : 0));
        EXPECT_EQ(entry() != nullptr, c.entry);
    }
}

TEST_F(SimultaneousRingGroupTest, AnswerConfirmationIsOfferedByTheAttributeAndNeverByTheEntry) {
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        config.setValue(Config::SimultaneousRingAnswerConfirmationEnabled, enabled);
        // Only the first round opens the page. The second keeps the same group, so it shows that
        // the attribute is read again at each rebuild and not remembered from the first.
        if (!ringSwitch) open({{"+4930111", false}});
        controller()->succeed();  // rebuilt under the attribute's value
        const auto details = numberItems();
        ASSERT_EQ(details.size(), 2);
        EXPECT_EQ(details.first()->getShowAnswerConfirmation(), enabled);
        EXPECT_FALSE(details.last()->getShowAnswerConfirmation());
    }
}

TEST_F(SimultaneousRingGroupTest, SwitchingOnWaitsForANumberAndTypingOneActivates) {
    open();
    // With no number there is nothing to ring, so no request goes out, but the switch stays on to
    // show the pending wish.
    ringSwitch->setOn(true);
    EXPECT_TRUE(controller()->requests().isEmpty());
    EXPECT_TRUE(ringSwitch->isOn());

    SimultaneousRingDetailItem* typed = entry();
    ASSERT_TRUE(typed);
    // Writing an empty number into the entry is not an addition and does not trigger the waiting
    // activation.
    typed->setPhoneNumber(QString());
    EXPECT_TRUE(controller()->requests().isEmpty());
    typed->setPhoneNumber(QStringLiteral("+4930123"));
    // The order counts: the number is added first, so the service has one when it is activated.
    // The second request is only sent because the switch was already on.
    EXPECT_EQ(controller()->requests(), (QStringList{"addNewLocation(+4930123, true)", "setActive(true)"}));
    // The number stays in the entry until the controller reports.
    EXPECT_EQ(numberItems().last(), typed);
    EXPECT_EQ(typed->getPhoneNumber(), QStringLiteral("+4930123"));

    controller()->clearRequests();
    // Switching off needs no number and is sent at once.
    ringSwitch->setOn(false);
    EXPECT_EQ(controller()->requests(), QStringList{"setActive(false)"});
}

TEST_F(SimultaneousRingGroupTest, SwitchingOnWithANumberActivates) {
    open({{"+4930111", false}});
    ringSwitch->setOn(true);
    EXPECT_EQ(controller()->requests(), QStringList{"setActive(true)"});
}

TEST_F(SimultaneousRingGroupTest, OutcomesRebuildTheNumbersAndShowTheLastError) {
    open();
    // The switch is off here, so the number is only added and nothing is activated.
    entry()->setPhoneNumber(QStringLiteral("+4930123"));
    controller()->succeed();
    EXPECT_EQ(listedNumbers(), (QStringList{"+4930123", ""}));
    EXPECT_EQ(column->getErrorTextId(), Id::NoError);

    entry()->setPhoneNumber(QStringLiteral("12"));
    controller()->fail(Corlen::Teqa::TeqaCallback::ServerError, 400, QStringLiteral("Invalid number"));
    // After a failure the list is rebuilt from the controller, so the rejected "12" is gone. The
    // empty entry is missing as well until an outcome succeeds.
    EXPECT_EQ(listedNumbers(), QStringList{"+4930123"});
    EXPECT_EQ(column->getErrorTextId(), Id::SimultaneousRingError);
    // The controller's message comes first and the code follows on its own line.
    EXPECT_EQ(column->getErrorText(), QStringLiteral("Invalid number\nError Code: 400"));

    // The next success removes the old error and offers the entry again.
    controller()->succeed();
    EXPECT_EQ(listedNumbers(), (QStringList{"+4930123", ""}));
    EXPECT_EQ(column->getErrorTextId(), Id::NoError);

    // The column waits exactly as long as the controller is not done.
    emit controller()->doneChanged(false);
    EXPECT_TRUE(column->isWaiting());
    emit controller()->doneChanged(true);
    EXPECT_FALSE(column->isWaiting());
}

TEST_F(SimultaneousRingGroupTest, ANumberItemWritesItsDetail) {
    open({{"+4930111", false}});
    auto* list = qobject_cast<Corlen::Controllers::SimultaneousRingDetailList*>(controller()->getLocations());
    Corlen::Controllers::SimultaneousRingDetail* detail = list->getList().first();
    SimultaneousRingDetailItem* item = numberItems().first();

    // An item with a detail behind it writes straight into that detail, while the entry asks the
    // controller to add a new one.
    item->setPhoneNumber(QStringLiteral("+4930999"));
    EXPECT_EQ(detail->getPhoneNumber(), QStringLiteral("+4930999"));
    item->setAnswerConfirmation(true);
    EXPECT_TRUE(detail->getActive());
    EXPECT_TRUE(item->getAnswerConfirmation());
    // Emptying the number is how a listed item is removed. No request is recorded for this or the
    // writes before it, and the rebuild then leaves out the empty detail, so only the entry
    // remains.
    item->setPhoneNumber(QString());
    EXPECT_TRUE(controller()->requests().isEmpty());
    controller()->succeed();
    EXPECT_EQ(listedNumbers(), QStringList{""});
}

TEST(SimultaneousRingDetailItemTest, TheEntryAnnouncesEveryNumberWritten) {
    TestSupport::EnsureGuiApplication();
    // The null detail makes this an entry. The true passed next to it does not help: without a
    // detail no answer confirmation is offered.
    SimultaneousRingDetailItem entry(nullptr, true, nullptr, Id::SimultaneousRingDetail, nullptr);
    QStringList announced;
    QObject::connect(&entry, &SimultaneousRingDetailItem::phoneNumberChanged,
                     [&announced](const QString& number) { announced << number; });
    entry.setPhoneNumber(QStringLiteral("1"));
    entry.setPhoneNumber(QStringLiteral("1"));
    // The same number is announced twice, so the entry does not compare with its old value. A
    // number can thus be submitted again after it was refused.
    EXPECT_EQ(announced, (QStringList{"1", "1"}));
    EXPECT_FALSE(entry.getShowAnswerConfirmation());
    // There is no detail to hold the value, so setting it has no effect.
    entry.setAnswerConfirmation(true);
    EXPECT_FALSE(entry.getAnswerConfirmation());
}

TEST(SimultaneousRingDetailItemTest, ShowsAnswerConfirmationOnlyWhileTheDetailLives) {
    TestSupport::EnsureGuiApplication();
    // Created on the heap so the test can delete it while the item still exists.
    auto* detail = new Corlen::Controllers::SimultaneousRingDetail(QStringLiteral("1"), true);
    SimultaneousRingDetailItem item(detail, true, nullptr, Id::SimultaneousRingDetail, nullptr);
    EXPECT_TRUE(item.getShowAnswerConfirmation());
    // The item does not own the detail and has to notice its deletion. Afterwards both getters
    // answer false, although the detail was created with true.
    delete detail;
    EXPECT_FALSE(item.getShowAnswerConfirmation());
    EXPECT_FALSE(item.getAnswerConfirmation());
}

}  // namespace

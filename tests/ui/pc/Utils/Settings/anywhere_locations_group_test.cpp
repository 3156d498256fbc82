// The anywhere locations group of the Incoming Calls page against the
// stand-in's controller: what the build shows and sends, editing in place,
// number changes, the switch, the entry and the outcomes.
#include <gtest/gtest.h>

#include "platform/corlen/controllers/call_services_controllers.h"
#include "platform/corlen/controllers/tamsu_location.h"
#include "platform/corlen/account_settings/call_settings_handler.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "tests/support/gui_application.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_call_services.h"
#include "tests/support/recording_call_settings.h"
#include "ui/pc/Utils/Settings/PageContentProviders/incoming_calls/incoming_calls_handler.h"
#include "ui/pc/Utils/Settings/PageContentProviders/incoming_calls/vantrel_anywhere_location_item.h"
#include "ui/pc/Utils/Settings/settings_item.h"

namespace {

using namespace Utils::Settings;
using Service = Corlen::Services::CallSettingsObject;
using Controller = TestSupport::RecordingAnywhereController;
using Corlen::Controllers::TamsuLocation;
using Id = SettingsItemTextId;
using Error = Corlen::Teqa::TeqaCallback;

// Drives the Incoming Calls handler through a recording controller, so each case can compare the
// exact requests the page sends with what its items show. A case lists locations first, then calls
// open(), which builds the section and fills it once the services announce they are ready. Edits
// on items become controller requests, and the case answers these with succeed() or fail() and
// checks the items again. What the page shows and what the controller holds are separate states
// that may differ while a request is unanswered.
class AnywhereLocationsGroupTest : public ::testing::Test {
protected:
    // The handler reads its services and controller from the session, so both must be set here,
    // before a case calls open().
    AnywhereLocationsGroupTest() {
        TestSupport::EnsureGuiApplication();
        session.setCallSettingsHandler(&services);
        services.addObject(Service::Anywhere);
        session.setVantrelAnywhereController(m_Anywhere);
    }
    Controller* controller() { return m_Anywhere; }
    // Call this before open() for locations the page should find on its first listing. The
    // returned pointer lets a case check or change the location itself, apart from the item that
    // shows it.
    TamsuLocation* listed(const QString& number, bool active, const QString& description = QString()) {
        return controller()->addListedLocation(number, active, description);
    }
    // The helper is void because gtest's fatal assertions need that. The sizes it asserts are what
    // the positional accessors below rely on.
    void open() {
        items = handler.getSectionContent(SettingsSectionType::IncomingCalls, &session, &sectionParent);
        ASSERT_EQ(items.size(), 1);
        column = items.first();
        // The group is looked up after this call, since the column takes its child from the
        // services being ready. Reading childItems() earlier could find the column still empty.
        services.announceReady();
        ASSERT_EQ(column->childItems().size(), 1);
        anywhere = column->childItems().first();
        // The order is fixed: 0 is the help label, 1 the alert-all box, 2 the locations column and
        // 3 the entry for a new number. Inserting a child in the group means adjusting the indexes
        // used below.
        ASSERT_EQ(anywhere->childItems().size(), 4);
    }
    SettingsItem* alertAll() { return anywhere->childItems().at(1); }
    SettingsItem* locationsColumn() { return anywhere->childItems().at(2); }
    VantrelAnywhereLocationItem* entry() {
        return qobject_cast<VantrelAnywhereLocationItem*>(anywhere->childItems().at(3));
    }
    QList<VantrelAnywhereLocationItem*> locationItems() {
        QList<VantrelAnywhereLocationItem*> found;
        for (SettingsItem* item : locationsColumn()->childItems())
            found << qobject_cast<VantrelAnywhereLocationItem*>(item);
        return found;
    }
    // value() yields a null pointer for a row out of range, where at() would assert. The items are
    // collected afresh on each call, so a row number follows the present order after an add or a
    // removal.
    VantrelAnywhereLocationItem* itemAt(int row) { return locationItems().value(row); }
    // Reads the numbers from the page's items, not from the controller. An item whose number was
    // just cleared therefore still counts, as an empty string, until its removal succeeds.
    QStringList listedNumbers() {
        QStringList numbers;
        for (VantrelAnywhereLocationItem* item : locationItems()) numbers << item->getPhoneNumber();
        return numbers;
    }
    // Opened over the two locations most cases need, the requests of the
    // listing forgotten.
    void openWithTwo() {
        first = listed("+4930111", false, "Office");
        second = listed("+4930222", false, "Home");
        open();
        // Opening sends one fetchLocationDetails per location, so without this the two fetches
        // would precede the requests a case expects.
        controller()->clearRequests();
    }

    // Members are destroyed in reverse order: the handler goes before the services and the session
    // it was opened with. Keep the session declared ahead of them.
    Corlen::Sessions::SessionManagerBase session{QStringLiteral("ann"), nullptr, nullptr};
    Controller* m_Anywhere = new Controller;
    TestSupport::RecordingCallSettingsHandler services;
    IncomingCallsHandler handler{nullptr};
    QObject sectionParent;
    QList<SettingsItem*> items;
    SettingsItem* column = nullptr;
    SettingsItem* anywhere = nullptr;
    TamsuLocation* first = nullptr;
    TamsuLocation* second = nullptr;
};

// Filling the items from their locations sets the same properties a user edits. The exact request
// list at the end shows that this filling is not mistaken for an edit: two locations give two
// fetches and no save.
TEST_F(AnywhereLocationsGroupTest, TheGroupListsTheLocationsWithoutSendingAnythingButFetches) {
    listed("+4930111", false, "Office");
    listed("+4930222", true, "Home");
    // Reported before the page exists, so the box has to take its first state from the controller
    // rather than from a later signal.
    controller()->reportAlertAll(true);
    open();
    EXPECT_TRUE(alertAll()->isOn());
    EXPECT_EQ(anywhere->getType(), SettingsItemType::SwitchWithColumn);
    EXPECT_EQ(anywhere->getDescription(), QStringLiteral("Vantrel Anywhere"));
    // On because one of the two locations, +4930222, is active; one is enough.
    EXPECT_TRUE(anywhere->isOn());
    EXPECT_EQ(anywhere->childItems().at(0)->getType(), SettingsItemType::Label);
    EXPECT_TRUE(anywhere->childItems().at(0)->getDescription().startsWith("Use your selected phones"));
    EXPECT_EQ(alertAll()->getType(), SettingsItemType::Checkbox);
    EXPECT_EQ(alertAll()->getDescription(), QStringLiteral("Alert all enabled locations for Click-to-Dial"));
    EXPECT_EQ(listedNumbers(), (QStringList{"+4930111", "+4930222"}));
    EXPECT_EQ(itemAt(0)->getDescription(), QStringLiteral("Office"));
    EXPECT_TRUE(itemAt(1)->getActive());
    EXPECT_TRUE(itemAt(0)->getAllowExpansion());
    ASSERT_TRUE(entry());
    EXPECT_FALSE(entry()->getAllowExpansion());
    EXPECT_TRUE(entry()->getPhoneNumber().isEmpty());
    EXPECT_EQ(controller()->requests(),
              (QStringList{"fetchLocationDetails(+4930111)", "fetchLocationDetails(+4930222)"}));
}

TEST_F(AnywhereLocationsGroupTest, WithNothingActiveTheSwitchIsOffAndTheAlertAllBoxFollowsTheServer) {
    listed("+4930111", false);
    open();
    EXPECT_FALSE(anywhere->isOn());
    EXPECT_FALSE(alertAll()->isOn());
    controller()->clearRequests();
    // Ticking the box sends the wish to the server, and the server's answer has the last word: a
    // reported false unticks it again.
    alertAll()->setOn(true);
    EXPECT_EQ(controller()->requests(), QStringList{"setAlertAll(true)"});
    controller()->reportAlertAll(false);
    EXPECT_FALSE(alertAll()->isOn());
}

TEST_F(AnywhereLocationsGroupTest, ListingWithoutTheLocationsColumnLogsTheAssertion) {
    Ovra::Test::LogCapture log;
    // Called by name through the meta-object system and without open(), so no locations column has
    // been built. The handler must log the failed condition and return instead of using the
    // missing column.
    QMetaObject::invokeMethod(&handler, "addVantrelAnywhereLocations");
    EXPECT_TRUE(log.contains(
        "m_VantrelAnywhereController && m_VantrelAnywhereLocationsColumn failed. Returning from failed assertion"));
}

// The edits pile up on one item: by the last case it has a new description and is active,
// undiverted and under call control. After each of them the whole location is compared with the
// item, so a save that wrote just the edited field would fail.
TEST_F(AnywhereLocationsGroupTest, EveryFinishedEditWritesTheSixFieldsAndSavesOnce) {
    const struct {
        const char* name;
        std::function<void(VantrelAnywhereLocationItem*)> edit;
    } cases[] = {
        {"description", [](VantrelAnywhereLocationItem* item) { item->setDescription("Desk"); }},
        {"active", [](VantrelAnywhereLocationItem* item) { item->setActive(true); }},
        {"dontDivert", [](VantrelAnywhereLocationItem* item) { item->setDontDivertCalls(true); }},
        {"callControl", [](VantrelAnywhereLocationItem* item) { item->setCallControl(true); }},
    };
    openWithTwo();
    VantrelAnywhereLocationItem* item = itemAt(0);
    // An unsaved value each edit must carry along with its own.
    item->blockSignals(true);
    item->setAnswerConfirmation(true);
    item->blockSignals(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        controller()->clearRequests();
        c.edit(item);
        // Both flags stay false even in the case that activates the location, so they do not carry
        // the active state. The edited values are checked on the location itself.
        EXPECT_EQ(controller()->requests(), QStringList{"saveLocationDetails(+4930111, false, false)"});
        EXPECT_EQ(first->getPhoneNumber(), QStringLiteral("+4930111"));
        EXPECT_EQ(first->getActive(), item->getActive());
        EXPECT_EQ(first->getDescription(), item->getDescription());
        EXPECT_EQ(first->getUseDiversionInhibitor(), item->getDontDivertCalls());
        EXPECT_TRUE(first->getAnswerConfirmationRequired());
        EXPECT_EQ(first->getVantrelCallControl(), item->getCallControl());
    }
    EXPECT_EQ(first->getDescription(), QStringLiteral("Desk"));
    EXPECT_EQ(second->getDescription(), QStringLiteral("Home"));
}

// An empty number means removal, and the request names the old number, which the item no longer
// shows. The row stays in place with an empty number until the server confirms.
TEST_F(AnywhereLocationsGroupTest, ClearingANumberRemovesTheLocation) {
    openWithTwo();
    itemAt(0)->setPhoneNumber(QString());
    EXPECT_EQ(controller()->requests(), QStringList{"removeLocation(+4930111)"});
    EXPECT_EQ(listedNumbers(), (QStringList{"", "+4930222"}));
    controller()->succeed();
    EXPECT_EQ(listedNumbers(), QStringList{"+4930222"});
}

TEST_F(AnywhereLocationsGroupTest, RefreshesFromTheServerUpdateTheItemAndSaveNothing) {
    openWithTwo();
    // Changed behind the page, then reported.
    first->blockSignals(true);
    first->setDescription("Car");
    first->setAnswerConfirmationRequired(true);
    first->blockSignals(false);
    controller()->reportDetails(first);
    EXPECT_EQ(itemAt(0)->getDescription(), QStringLiteral("Car"));
    EXPECT_TRUE(itemAt(0)->getAnswerConfirmation());
    // A change of the location itself is followed the same way.
    first->setPhoneNumber("+4930999");
    EXPECT_EQ(itemAt(0)->getPhoneNumber(), QStringLiteral("+4930999"));
    EXPECT_TRUE(controller()->requests().isEmpty());
    // Reconnected: the user's next edit saves again.
    itemAt(0)->setDescription("Van");
    EXPECT_EQ(controller()->requests(), QStringList{"saveLocationDetails(+4930999, false, false)"});
}

// A number change is an add followed by a removal. The old location is kept until the add
// succeeds, so a refusal loses nothing, and the description and call control are carried over to
// the new location by a save.
TEST_F(AnywhereLocationsGroupTest, ANumberChangeRemovesTheOldLocationOnlyOnceTheNewOneArrived) {
    first = listed("+4930111", true, "Office");
    open();
    controller()->clearRequests();
    // Gives the old location a setting that addLocation does not carry, so that the later check on
    // call control proves the copy.
    itemAt(0)->setCallControl(true);
    controller()->succeed();
    controller()->clearRequests();

    itemAt(0)->setPhoneNumber("+4930222");
    // The second argument is the active state, taken over from the old location; with inactive
    // locations the other cases expect false here.
    EXPECT_EQ(controller()->requests(), QStringList{"addLocation(+4930222, true)"});
    // A listing meanwhile keeps the change pending.
    controller()->reportServiceStatus();
    // Drops the record of requests but not the unanswered add: the next succeed() still completes
    // it.
    controller()->clearRequests();

    controller()->succeed();
    // The order matters: the copied fields are saved to the new location before the old one is
    // removed.
    EXPECT_EQ(controller()->requests(),
              (QStringList{"saveLocationDetails(+4930222, false, false)", "removeLocation(+4930111)"}));
    // Two requests are now open, the save and the removal, and each needs its own answer.
    controller()->succeed();
    controller()->succeed();
    EXPECT_EQ(listedNumbers(), QStringList{"+4930222"});
    EXPECT_EQ(itemAt(0)->getDescription(), QStringLiteral("Office"));
    EXPECT_TRUE(itemAt(0)->getCallControl());
    EXPECT_TRUE(itemAt(0)->getActive());
    // Checks the controller's list too, since the page could show the right row while the old
    // location was still there.
    auto* list = qobject_cast<Corlen::Controllers::TamsuLocationList*>(controller()->getLocations());
    ASSERT_EQ(list->getList().size(), 1);
    EXPECT_EQ(list->getList().first()->getDescription(), QStringLiteral("Office"));
}

TEST_F(AnywhereLocationsGroupTest, ARefusedNumberChangeKeepsTheOldLocation) {
    openWithTwo();
    itemAt(0)->setPhoneNumber("+4930333");
    controller()->fail(Error::ServerError, 409, QStringLiteral("Number in use"));
    // The add is the sole request: after a refusal neither a save nor a removal may follow. The
    // item returns to +4930111 and shows the message with its code on a second line.
    EXPECT_EQ(controller()->requests(), QStringList{"addLocation(+4930333, false)"});
    EXPECT_EQ(listedNumbers(), (QStringList{"+4930111", "+4930222"}));
    EXPECT_EQ(itemAt(0)->getDescription(), QStringLiteral("Office"));
    EXPECT_EQ(itemAt(0)->getErrorText(), QStringLiteral("Number in use\nError Code: 409"));
    EXPECT_EQ(first->getPhoneNumber(), QStringLiteral("+4930111"));

    // The pending fields are gone: a later add from the entry is an add.
    entry()->setPhoneNumber("+4930444");
    controller()->succeed();
    EXPECT_EQ(listedNumbers(), (QStringList{"+4930111", "+4930222", "+4930444"}));
    // Had the fields of the refused change been kept, this new location would have received the
    // description "Office" from them.
    EXPECT_EQ(itemAt(2)->getDescription(), QString());
    // The success of another location's add does not clear this item's error.
    EXPECT_EQ(itemAt(0)->getErrorTextId(), Id::VantrelAnywhereError);
}

TEST_F(AnywhereLocationsGroupTest, TheHandlerOwnsAPendingLocationToItsEnd) {
    openWithTwo();
    itemAt(1)->setPhoneNumber("+4930555");
    // Deleted with the handler; ASan reports a leak otherwise.
}

// Of three locations the first and third are active, so the requests run +4930333, then +4930111,
// and the inactive +4930222 gets none.
TEST_F(AnywhereLocationsGroupTest, SwitchingOffDeactivatesAndSavesEveryActiveLocationLastFirst) {
    first = listed("+4930111", true);
    listed("+4930222", false);
    listed("+4930333", true);
    open();
    controller()->clearRequests();
    anywhere->setOn(false);
    EXPECT_EQ(controller()->requests(), (QStringList{"saveLocationDetails(+4930333, false, false)",
                                                     "saveLocationDetails(+4930111, false, false)"}));
    EXPECT_FALSE(first->getActive());
    EXPECT_FALSE(anywhere->isOn());

    // The switch turns itself on with an activation, and never off.
    second = qobject_cast<Corlen::Controllers::TamsuLocationList*>(controller()->getLocations())->getList().at(1);
    second->setActive(true);
    EXPECT_TRUE(anywhere->isOn());
    // No location is active any more, and even a fresh listing leaves the switch on. Contrast this
    // with opening the page with nothing active, where it starts off.
    second->setActive(false);
    controller()->reportServiceStatus();
    EXPECT_TRUE(anywhere->isOn());
}

// The entry keeps a refused number so that the user can correct it, and shows the error itself
// instead of passing it to the column. After a success it is emptied for the next number, while
// the new location appears as a row.
TEST_F(AnywhereLocationsGroupTest, TheEntryAddsAndKeepsARefusedNumberWithItsError) {
    openWithTwo();
    entry()->setPhoneNumber("+4930333");
    EXPECT_EQ(controller()->requests(), QStringList{"addLocation(+4930333, false)"});
    controller()->fail(Error::ServerError, 400, QStringLiteral("Invalid number"));
    EXPECT_EQ(entry()->getPhoneNumber(), QStringLiteral("+4930333"));
    EXPECT_EQ(entry()->getErrorTextId(), Id::VantrelAnywhereError);
    EXPECT_EQ(entry()->getErrorText(), QStringLiteral("Invalid number\nError Code: 400"));
    EXPECT_EQ(column->getErrorTextId(), Id::NoError);
    entry()->setPhoneNumber(QString());
    EXPECT_EQ(entry()->getErrorTextId(), Id::NoError);

    // Comes after the manual emptying above, so the final check covers the emptying that follows a
    // successful add.
    controller()->clearRequests();
    entry()->setPhoneNumber("+4930444");
    controller()->succeed();
    EXPECT_TRUE(entry()->getPhoneNumber().isEmpty());
    EXPECT_EQ(listedNumbers(), (QStringList{"+4930111", "+4930222", "+4930444"}));
    // Emptying the entry asked for nothing.
    EXPECT_EQ(controller()->requests(), QStringList{"addLocation(+4930444, false)"});
}

TEST_F(AnywhereLocationsGroupTest, OutcomesGoToTheLocationsItemOrToTheColumn) {
    openWithTwo();
    itemAt(1)->setDescription("Flat");
    controller()->fail(Error::ServerError, 500, QStringLiteral("Busy"));
    EXPECT_EQ(itemAt(1)->getErrorTextId(), Id::VantrelAnywhereError);
    EXPECT_EQ(itemAt(0)->getErrorTextId(), Id::NoError);
    EXPECT_EQ(column->getErrorTextId(), Id::NoError);

    // A location without an item: the column shows it.
    TamsuLocation stray;
    emit controller()->operationFailed(&stray, Error::ServerError, Corlen::Teqa::TeqaErrorInfo{503, "Down"});
    EXPECT_EQ(column->getErrorTextId(), Id::VantrelAnywhereError);
    EXPECT_EQ(column->getErrorText(), QStringLiteral("Down\nError Code: 503"));

    itemAt(1)->setDescription("Loft");
    // Once the retry has succeeded, the column's error is gone as well, although it came from a
    // different location.
    controller()->succeed();
    EXPECT_EQ(itemAt(1)->getErrorTextId(), Id::NoError);
    EXPECT_EQ(column->getErrorTextId(), Id::NoError);
}

// Repeating a number is silent, but an empty one is announced each time: "1", "1", empty, empty
// gives three signals. Callers that react to an empty number must therefore cope with hearing it
// twice.
TEST(VantrelAnywhereLocationItemTest, SignalsOnlyChangesAndAnEmptyNumberAlways) {
    TestSupport::EnsureGuiApplication();
    VantrelAnywhereLocationItem item(nullptr, Id::VantrelAnywhereLocation, nullptr);
    QStringList announced;
    QObject::connect(&item, &VantrelAnywhereLocationItem::phoneNumberChanged,
                     [&announced](const QString& number) { announced << number; });
    int descriptions = 0;
    QObject::connect(&item, &VantrelAnywhereLocationItem::descriptionChanged, [&descriptions] { ++descriptions; });
    item.setPhoneNumber("1");
    item.setPhoneNumber("1");
    item.setPhoneNumber(QString());
    item.setPhoneNumber(QString());
    EXPECT_EQ(announced, (QStringList{"1", "", ""}));

    TamsuLocation location;
    location.setPhoneNumber("2");
    location.setDescription("Desk");
    location.setVantrelCallControl(true);
    item.useDataFromLocation(&location);
    // The second call brings the same data, so neither the number nor the description is announced
    // again. That leaves four numbers and one description in total.
    item.useDataFromLocation(&location);
    EXPECT_EQ(announced, (QStringList{"1", "", "", "2"}));
    EXPECT_EQ(descriptions, 1);
    EXPECT_TRUE(item.getCallControl());
    // The description property is the location's own.
    EXPECT_EQ(item.property("description").toString(), QStringLiteral("Desk"));

    Ovra::Test::LogCapture log;
    item.useDataFromLocation(nullptr);
    EXPECT_TRUE(log.contains("location failed. Returning from failed assertion"));
    // The item must come through a null location unchanged, keeping the number it had.
    EXPECT_EQ(item.getPhoneNumber(), QStringLiteral("2"));
}

}  // namespace

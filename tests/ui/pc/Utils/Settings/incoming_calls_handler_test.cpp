// The Incoming Calls page against the stand-in's call services: which items
// it builds, how a switch follows its service, the forwarding group, the
// remote office number and the page's texts.
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/configuration/config.h"
#include "platform/corlen/controllers/call_services_controllers.h"
#include "platform/corlen/account_settings/call_settings_handler.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_call_services.h"
#include "tests/support/recording_call_settings.h"
#include "ui/pc/Utils/Settings/PageContentProviders/incoming_calls/call_forwarding_item.h"
#include "ui/pc/Utils/Settings/PageContentProviders/incoming_calls/incoming_calls_handler.h"
#include "ui/pc/Utils/Settings/settings_item.h"

namespace {

using namespace Utils::Settings;
using Config = Corlen::Configuration::Config;
using Service = Corlen::Services::CallSettingsObject;
using Id = SettingsItemTextId;

// The fixture turns all four on. One is enough for the page to offer the forwarding switch, and
// with none of them it is left out even when the services exist.
const QList<Config::Attribute> kForwardingAttributes{
    Config::CallForwardingAlwaysServiceEnabled, Config::CallForwardingBusyServiceEnabled,
    Config::CallForwardingNoAnswerServiceEnabled, Config::CallForwardingNotReachableServiceEnabled};

// An item without a text gives an empty string, so it still takes its place in a comparison.
QStringList descriptions(const QList<SettingsItem*>& items) {
    QStringList texts;
    for (const SettingsItem* item : items) texts << item->getDescription();
    return texts;
}

// Looks at an item before its children and returns the first match, or nullptr. The forwarding
// kinds and the remote office number are found this way, as they sit one level below the top.
SettingsItem* itemOf(const QList<SettingsItem*>& items, Id::Value id) {
    for (SettingsItem* item : items) {
        if (item->getTextId() == id) return item;
        if (SettingsItem* child = itemOf(item->childItems(), id)) return child;
    }
    return nullptr;
}

// The tests play the server through the recording objects in services and watch how the items
// react. The order of the members matters: sectionParent is declared after the handler, so the
// items it owns are destroyed first, while the handler, the services and the session they were
// built from still exist.
class IncomingCallsTest : public ::testing::Test {
protected:
    IncomingCallsTest() {
        TestSupport::EnsureGuiApplication();
        for (Config::Attribute attribute : kForwardingAttributes) config.setValue(attribute, true);
        // The handler reaches the services through the session, so this has to be set before a
        // section is built. A test may put other services in their place and build again.
        session.setCallSettingsHandler(&services);
    }
    // Every service the page shows, kept by the core in the order given.
    void offerAll(const QList<Service::Type>& order = {Service::DoNotDisturb, Service::AnonymousCallRejection,
                                                     Service::CallForwardingNoAnswer,
                                                     Service::CallForwardingNotReachable,
                                                     Service::CallForwardingBusy, Service::CallForwardingAlways,
                                                     Service::SimultaneousRing, Service::RemoteOffice,
                                                     Service::CallWaiting, Service::Anywhere}) {
        // The default order differs on purpose from the one on the page. For instance, the
        // no-answer kind is added before Always, so a page that merely followed the services would
        // fail the order test.
        for (Service::Type type : order) services.addObject(type);
    }
    QList<SettingsItem*> build(SettingsSectionType::Value section = SettingsSectionType::IncomingCalls) {
        // The result is kept as well as returned, because item() searches this list.
        items = handler.getSectionContent(section, &session, &sectionParent);
        return items;
    }
    // The top-level items still alive after the events of one turn.
    QList<SettingsItem*> liveItems() {
        // Items go away through deleteLater, which normally waits for an event loop. Sending just
        // these events deletes them at once, so the list below doesn't hold items that are about
        // to vanish.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return sectionParent.findChildren<SettingsItem*>(QString(), Qt::FindDirectChildrenOnly);
    }
    // Gives the recording object behind a service, through which a test reads the requests made
    // and reports new states.
    TestSupport::RecordingCallSettingsObject* service(Service::Type type) {
        return services.getCallSettingsObject(type);
    }
    // Searches the pointers kept by the last build(). Once an item has been deleted, the list has
    // to be renewed from liveItems() first, or the search would touch freed memory.
    SettingsItem* item(Id::Value id) { return itemOf(items, id); }

    Config config;
    Corlen::Sessions::SessionManagerBase session{QStringLiteral("ann"), &config, nullptr};
    TestSupport::RecordingCallSettingsHandler services;
    IncomingCallsHandler handler{nullptr};
    QObject sectionParent;
    QList<SettingsItem*> items;
};

TEST_F(IncomingCallsTest, BuildsOneItemPerServiceInThePagesOrder) {
    offerAll();
    build();
    // Ten services give seven items, because the four forwarding kinds share one switch.
    ASSERT_EQ(items.size(), 7);
    // The two empty texts are the Column items for simultaneous ring and Anywhere, which have no
    // description of their own.
    EXPECT_EQ(descriptions(items), (QStringList{"Do Not Disturb", "Anonymous Call Rejection", "Call Forwarding", "",
                                                "Remote Office", "Call Waiting", ""}));
    EXPECT_EQ(items.at(3)->getType(), SettingsItemType::Column);
    EXPECT_EQ(items.at(6)->getType(), SettingsItemType::Column);
    EXPECT_EQ(descriptions(items.at(2)->childItems()),
              (QStringList{"Always", "When busy", "When no answer", "When not reachable"}));
    for (SettingsItem* child : items.at(2)->childItems()) {
        EXPECT_EQ(child->getType(), SettingsItemType::CallForwarding);
        EXPECT_TRUE(child->getUseErrorResetLink());
    }
    const QList<SettingsItem*> remote = items.at(4)->childItems();
    ASSERT_EQ(remote.size(), 2);
    EXPECT_EQ(remote.at(0)->getType(), SettingsItemType::Label);
    EXPECT_TRUE(remote.at(0)->getDescription().startsWith("Make calls from a remote phone"));
    EXPECT_EQ(remote.at(1)->getType(), SettingsItemType::InputField);
    EXPECT_EQ(remote.at(1)->getDescription(), QStringLiteral("Set number"));
}

TEST_F(IncomingCallsTest, NoCallSettingsOrAnotherSectionGiveNothing) {
    {
        // Without a session the guard names the session.
        Ovra::Test::LogCapture log;
        EXPECT_TRUE(handler.getSectionContent(SettingsSectionType::IncomingCalls, nullptr, &sectionParent).isEmpty());
        EXPECT_TRUE(log.contains("session failed. Returning from failed assertion with static return value"));
        // The second guard would call a method on the missing session, so it must not be reached.
        EXPECT_FALSE(log.contains("getCallSettingsHandler()"));
    }
    {
        // Every case has its own capture, so a message from one guard can't satisfy the check for
        // another.
        Ovra::Test::LogCapture log;
        Corlen::Sessions::SessionManagerBase bare(QStringLiteral("ann"), &config, nullptr);
        EXPECT_TRUE(handler.getSectionContent(SettingsSectionType::IncomingCalls, &bare, &sectionParent).isEmpty());
        EXPECT_TRUE(log.contains("session->getCallSettingsHandler() failed. Returning from failed assertion "
                                 "with static return value"));
    }
    offerAll();
    Ovra::Test::LogCapture log;
    // Session and services are both in place here, which leaves the section itself as the reason
    // for the empty list.
    EXPECT_TRUE(build(SettingsSectionType::Voicemail).isEmpty());
    EXPECT_TRUE(log.contains("false failed. Returning from failed assertion with static return value"));
}

TEST_F(IncomingCallsTest, TheForwardingSwitchNeedsAnAttributeAndAKind) {
    offerAll();
    // All four service objects remain, so only the missing attributes can keep the switch away.
    for (Config::Attribute attribute : kForwardingAttributes) config.setValue(attribute, false);
    build();
    EXPECT_EQ(item(Id::CallForwarding), nullptr);

    TestSupport::RecordingCallSettingsHandler onlyDnd;
    onlyDnd.addObject(Service::DoNotDisturb);
    session.setCallSettingsHandler(&onlyDnd);
    // Now the reverse: one attribute is on, but the services hold no forwarding kind.
    config.setValue(Config::CallForwardingBusyServiceEnabled, true);
    IncomingCallsHandler other(nullptr);
    QObject parent;
    const QList<SettingsItem*> built = other.getSectionContent(SettingsSectionType::IncomingCalls, &session, &parent);
    ASSERT_EQ(built.size(), 2);
    // A QPointer turns null when its object is deleted, so the test can look at the item
    // afterwards without touching freed memory.
    QPointer<SettingsItem> forwarding = built.at(1);
    EXPECT_EQ(forwarding->getTextId(), Id::CallForwarding);
    // The switch is still part of the list that was returned and is removed only when deferred
    // deletions run. A caller sees it for that short time.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(forwarding.isNull());
}

TEST_F(IncomingCallsTest, AServiceSwitchFollowsItsObject) {
    offerAll();
    // Set before the section is built, to show that a new switch takes over a request that is
    // still running.
    service(Service::DoNotDisturb)->setDone(false);
    build();
    SettingsItem* dnd = item(Id::DoNotDisturb);
    SettingsItem* waiting = item(Id::CallWaiting);
    EXPECT_FALSE(dnd->isOn());
    EXPECT_TRUE(dnd->isWaiting());
    EXPECT_FALSE(waiting->isWaiting());

    // Turning the switch on sends a request, and the switch waits until the service completes it.
    waiting->setOn(true);
    EXPECT_EQ(service(Service::CallWaiting)->requests(), QStringList{"active true"});
    EXPECT_TRUE(waiting->isWaiting());
    service(Service::CallWaiting)->completeRequest();
    EXPECT_FALSE(waiting->isWaiting());
    EXPECT_TRUE(waiting->isOn());

    // An error with a text shows that text and its code, while kind 1 without a text asks for the
    // credentials. The rows run in order on one object, so the last one also shows that an error
    // disappears again.
    const struct {
        int kind;
        int code;
        const char* text;
        const char* shown;
    } errors[] = {{5, 4010, "Busy", "Busy\nError Code: 4010"},
                  {1, 0, "", "Please set your credentials"},
                  {0, 0, "", ""}};
    for (const auto& e : errors) {
        SCOPED_TRACE(e.shown);
        service(Service::CallWaiting)->reportError(e.kind, e.code, QString::fromLatin1(e.text));
        EXPECT_EQ(waiting->getErrorText(), QString::fromLatin1(e.shown));
    }
}

TEST_F(IncomingCallsTest, EveryServiceErrorIdReadsItsOwnObject) {
    offerAll();
    build();
    const struct {
        Service::Type type;
        Id::Value errorId;
    } cases[] = {
        {Service::DoNotDisturb, Id::DoNotDisturbError},
        {Service::AnonymousCallRejection, Id::AnonymousCallRejectionError},
        {Service::CallForwardingAlways, Id::CallForwardingAlwaysError},
        {Service::CallForwardingBusy, Id::CallForwardingWhenBusyError},
        {Service::CallForwardingNoAnswer, Id::CallForwardingWhenUnasweredError},
        {Service::CallForwardingNotReachable, Id::CallForwardingWhenUnreachableError},
        {Service::RemoteOffice, Id::RemoteOfficeError},
        {Service::CallWaiting, Id::CallWaitingError},
    };
    // An item that belongs to no section but asks the same handler for its texts, so one probe can
    // go through all the error ids.
    SettingsItem probe(SettingsItemType::Label, &handler, Id::None, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Text and code both carry the number of the service, so each message is different. Busy
        // forwarding, number 3, must read "E3" with the code 3, and an id that reads the wrong
        // object would show another number.
        service(c.type)->reportError(5, c.type, QStringLiteral("E%1").arg(c.type));
        probe.setErrorTextId(c.errorId);
        EXPECT_EQ(probe.getErrorText(), QStringLiteral("E%1\nError Code: %1").arg(c.type));
    }
    // Only some ids lead to an object here: these two service switches give nullptr, while the
    // remote office number gives its service. Callers have to expect both.
    EXPECT_EQ(handler.getCallSettingsObjectForTextId(Id::AnonymousCallRejection), nullptr);
    EXPECT_EQ(handler.getCallSettingsObjectForTextId(Id::CallWaiting), nullptr);
    EXPECT_EQ(handler.getCallSettingsObjectForTextId(Id::RemoteOfficeNumber), service(Service::RemoteOffice));
}

TEST_F(IncomingCallsTest, ItemsAreDisabledWhileTheSessionReconnects) {
    offerAll();
    build();
    // The switches follow the session at once, without a turn of the event loop.
    session.setReconnecting(true);
    for (SettingsItem* top : items) EXPECT_FALSE(top->isEnabled());
    session.setReconnecting(false);
    for (SettingsItem* top : items) EXPECT_TRUE(top->isEnabled());
}

TEST_F(IncomingCallsTest, AGoneObjectTakesItsItemWithIt) {
    offerAll();
    build();
    QPointer<SettingsItem> dnd = item(Id::DoNotDisturb);
    services.destroyObject(Service::DoNotDisturb);
    // The old list still holds the pointer of the deleted item, and item() below would walk into
    // it.
    items = liveItems();
    EXPECT_TRUE(dnd.isNull());

    QPointer<SettingsItem> forwarding = item(Id::CallForwarding);
    // Three of the four kinds go, and the group has to stay with the one that is left.
    for (Service::Type type : {Service::CallForwardingAlways, Service::CallForwardingBusy,
                               Service::CallForwardingNoAnswer})
        services.destroyObject(type);
    liveItems();
    ASSERT_FALSE(forwarding.isNull());
    EXPECT_EQ(forwarding->childItems().size(), 1);
    services.destroyObject(Service::CallForwardingNotReachable);
    liveItems();
    // The group can go only after its last child has gone, so its own deletion gets a second turn.
    liveItems();
    EXPECT_TRUE(forwarding.isNull());
}

TEST_F(IncomingCallsTest, TheForwardingSwitchFetchesOrDeactivatesButNeverActivates) {
    offerAll();
    build();
    SettingsItem* forwarding = item(Id::CallForwarding);
    // One active kind is enough to show the group as on.
    service(Service::CallForwardingBusy)->reportActive(true);
    TestSupport::spinUntil([forwarding] { return forwarding->isOn(); });
    EXPECT_TRUE(forwarding->isOn());
    // The switch moved because a service reported its state, and that must not be taken for a user
    // turning it on, which would fetch.
    EXPECT_TRUE(services.fetchedTypes().isEmpty());

    // Only the busy kind is active, so it alone is asked to turn off. The other three get no
    // needless request.
    forwarding->setOn(false);
    EXPECT_EQ(service(Service::CallForwardingBusy)->requests(), QStringList{"active false"});
    for (Service::Type type : {Service::CallForwardingAlways, Service::CallForwardingNoAnswer,
                               Service::CallForwardingNotReachable})
        EXPECT_TRUE(service(type)->requests().isEmpty());
    service(Service::CallForwardingBusy)->completeRequest();

    // With no kind active, turning the group on can't tell which one is meant. It fetches the
    // state of all four, given here as service numbers, and asks none of them to become active.
    forwarding->setOn(true);
    EXPECT_EQ(services.fetchedTypes(), (QList<int>{2, 3, 5, 4}));
    // Leaves time for a late update that could turn the switch off again. It stays on although no
    // kind is active, so that the user can choose one.
    TestSupport::spinFor(20);
    EXPECT_TRUE(forwarding->isOn());
    for (Service* kind : services.objects()) EXPECT_FALSE(kind->getActive());
}

TEST_F(IncomingCallsTest, TheResetLinkFetchesItsKindAndAnErrorShowsUnderItsKind) {
    offerAll();
    build();
    auto* busy = static_cast<CallForwardingItem*>(item(Id::CallForwardingWhenBusy));
    service(Service::CallForwardingBusy)->reportError(5, 12, QStringLiteral("Busy"));
    EXPECT_EQ(busy->getErrorText(), QStringLiteral("Busy\nError Code: 12"));
    EXPECT_TRUE(busy->getUseErrorResetLink());
    // The error belongs to one kind, so the other three must stay without a message.
    for (SettingsItem* other : item(Id::CallForwarding)->childItems()) {
        if (other != busy) {
            EXPECT_TRUE(other->getErrorText().isEmpty());
        }
    }
    // Stands for a click on the link. The single 3 is the number of busy forwarding, so no other
    // kind is fetched.
    emit busy->errorResetLinkClicked();
    EXPECT_EQ(services.fetchedTypes(), QList<int>{3});

    auto* always = static_cast<CallForwardingItem*>(item(Id::CallForwardingAlways));
    // The object is gone, but its item still exists because no deferred deletion has run yet. A
    // click in that gap must fetch nothing, so the list of fetched types stays as it was.
    services.destroyObject(Service::CallForwardingAlways);
    emit always->errorResetLinkClicked();
    EXPECT_EQ(services.fetchedTypes(), QList<int>{3});
}

TEST_F(IncomingCallsTest, AForwardingItemReadsAndWritesItsObject) {
    offerAll();
    build();
    auto* noAnswer = static_cast<CallForwardingItem*>(item(Id::CallForwardingWhenUnaswered));
    auto* always = static_cast<CallForwardingItem*>(item(Id::CallForwardingAlways));
    TestSupport::RecordingCallSettingsObject* object = service(Service::CallForwardingNoAnswer);
    // These three reports come from the service side, so the getters below show that the item
    // reads its object.
    object->reportActive(true);
    object->reportForwardToPhoneNumber(QStringLiteral("+4930123"));
    object->reportNumberOfRings(3);
    EXPECT_TRUE(noAnswer->getActive());
    EXPECT_EQ(noAnswer->getForwardToPhoneNumber(), QStringLiteral("+4930123"));
    EXPECT_EQ(noAnswer->getNumberOfRings(), QStringLiteral("3"));
    // The number of rings applies only to the no-answer kind, as the other item shows.
    EXPECT_TRUE(noAnswer->getUseNumberOfRings());
    EXPECT_FALSE(always->getUseNumberOfRings());

    // Text that is not a number is sent as 0 and is not rejected.
    noAnswer->setNumberOfRings(QStringLiteral("abc"));
    EXPECT_EQ(object->requests().last(), QStringLiteral("rings 0"));
    // Installed after the write above, so the single signal counted is the one for the reported 4.
    // It carries the number as text, in the form the field shows.
    QSignalSpy rings(noAnswer, &CallForwardingItem::numberOfRingsChanged);
    object->reportNumberOfRings(4);
    ASSERT_EQ(rings.count(), 1);
    EXPECT_EQ(rings.first().first().toString(), QStringLiteral("4"));
}

TEST_F(IncomingCallsTest, TheRemoteOfficeNumberGoesToTheServerOnce) {
    offerAll();
    // Reported before the section is built, so the field has to start with the number already
    // known.
    service(Service::RemoteOffice)->reportRemoteOfficeNumber(QStringLiteral("+111"));
    build();
    SettingsItem* number = item(Id::RemoteOfficeNumber);
    EXPECT_EQ(number->getValue(), QStringLiteral("+111"));
    number->setValue(QStringLiteral("+4930123"));
    // Completing the request changes the number in the object, and the field takes it over.
    // Writing it back from there would add a second "remote" entry to the requests compared below.
    service(Service::RemoteOffice)->completeRequest();
    EXPECT_EQ(service(Service::RemoteOffice)->getRemoteOfficeNumber(), QStringLiteral("+4930123"));
    EXPECT_EQ(service(Service::RemoteOffice)->requests(), QStringList{"remote +4930123"});
    EXPECT_EQ(number->getValue(), QStringLiteral("+4930123"));
}

TEST_F(IncomingCallsTest, ActivationReloadsEveryServiceAndBothControllers) {
    auto* ring = new TestSupport::RecordingSimultaneousRingController;
    auto* anywhere = new TestSupport::RecordingAnywhereController;
    // Both controllers are given to the session before the page is built, so that it finds them
    // there.
    session.setSimultaneousRingController(ring);
    session.setVantrelAnywhereController(anywhere);
    offerAll();
    build();
    services.announceReady();
    // Only a change to active loads anything; leaving the page must not cause requests.
    handler.activate(false);
    EXPECT_EQ(services.fetchAllCount(), 0);
    handler.activate(true);
    EXPECT_EQ(services.fetchAllCount(), 1);
    EXPECT_EQ(ring->statusFetchCount(), 1);
    EXPECT_EQ(anywhere->statusFetchCount(), 1);
}

TEST_F(IncomingCallsTest, TheDescriptionsOfThePage) {
    // Neither services nor a built section are needed, because the handler finds a description
    // from the id alone. The last two rows are ids that have no text on purpose.
    const struct {
        Id::Value id;
        const char* text;
    } cases[] = {
        {Id::DoNotDisturb, "Do Not Disturb"},
        {Id::AnonymousCallRejection, "Anonymous Call Rejection"},
        {Id::CallForwarding, "Call Forwarding"},
        {Id::CallForwardingAlways, "Always"},
        {Id::CallForwardingWhenBusy, "When busy"},
        {Id::CallForwardingWhenUnaswered, "When no answer"},
        {Id::CallForwardingWhenUnreachable, "When not reachable"},
        {Id::SimultaneousRing, "Simultaneous Ring"},
        {Id::SimultaneousRingHelpText, "Ring multiple devices at the same time for incoming calls."},
        {Id::SimultaneousRingDontRingWhenOnACall, "Do not ring when I'm on a call"},
        {Id::RemoteOffice, "Remote Office"},
        {Id::RemoteOfficeNumber, "Set number"},
        {Id::CallWaiting, "Call Waiting"},
        {Id::VantrelAnywhere, "Vantrel Anywhere"},
        {Id::VantrelAnywhereHelpText,
         "Use your selected phones (\u201cLocations\u201d) as an extension of your business phone number and dial plan."},
        {Id::VantrelAnywhereAlertAllLocationsClickToDial, "Alert all enabled locations for Click-to-Dial"},
        {Id::None, ""},
        {Id::SimultaneousRingDetail, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SettingsItem probe(SettingsItemType::Label, &handler, c.id, nullptr);
        // The help text for Anywhere contains curly quotes, which are several bytes each in UTF-8,
        // so a Latin-1 conversion would break the comparison.
        EXPECT_EQ(probe.getDescription(), QString::fromUtf8(c.text));
    }
    // Starts after the loop, so the message below can only come from the location item.
    Ovra::Test::LogCapture log;
    // There is no fixed text for this id: the description is empty and the log names the id that
    // was asked for.
    SettingsItem location(SettingsItemType::VantrelAnywhereLocation, &handler, Id::VantrelAnywhereLocation, nullptr);
    EXPECT_TRUE(location.getDescription().isEmpty());
    EXPECT_TRUE(log.contains("Using text id: Utils::Settings::SettingsItemTextId::Value(VantrelAnywhereLocation)"));
}

}  // namespace

// The call-settings menu of the main window over the stand-in's call
// services: which entries exist and show, their check marks and clicks,
// the sub-menus, the tooltip, reconnection, the pop-up and the language.
#include <QCoreApplication>
#include <QMenu>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/configuration/config.h"
#include "platform/corlen/controllers/call_services_controllers.h"
#include "platform/corlen/controllers/tamsu_location.h"
#include "platform/corlen/account_settings/call_settings_handler.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "tests/support/log_capture.h"
#include "tests/support/receiver_count.h"
#include "tests/support/recording_call_settings.h"
#include "tests/ui/pc/support/table_translator.h"
#include "ui/pc/Utils/Menu/keyboard_shortcuts.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/Menu/menu_model.h"
#include "ui/pc/Utils/call_settings_toolbar_helper.h"
#include "ui/pc/Utils/language_change.h"

namespace {

using Config = Corlen::Configuration::Config;
using Object = Corlen::Services::CallSettingsObject;
using Utils::CallSettingsToolbarHelper;
using Utils::Menu::MenuItem;
using Utils::Menu::MenuModel;
namespace S = Utils::Settings;

// Lists the menu in model order with "-" for a separator, so one list comparison covers the
// entries, their order and the separators. Visibility is not looked at: a hidden entry is listed
// like a shown one, and an entry with empty text appears as "".
QStringList texts(const MenuModel* model) {
    QStringList all;
    for (const MenuItem* item : model->getItems()) all << (item->isSeparator() ? QStringLiteral("-") : item->getText());
    return all;
}

// Returns the first entry whose shown text matches exactly, or nullptr. The text compared is the
// translated one, so after a language change an entry has to be asked for by its new text.
MenuItem* entry(const MenuModel* model, const char* text) {
    for (MenuItem* item : model->getItems())
        if (item->getText() == QLatin1String(text)) return item;
    return nullptr;
}

// Asks the item again at each use instead of keeping a pointer, so a check made after a service
// change reads the sub-menu the item has at that moment.
MenuModel* subMenu(MenuItem* item) { return item->getCreateMenuModel(false); }

// The usual order in a test is attributes first, then make(), then announceReady() on the
// services. Attributes decide which entries are built, so changing them later needs another
// make(). Visibility and marks follow the services afterwards.
class CallSettingsMenuTest : public ::testing::Test {
protected:
    CallSettingsMenuTest() {
        TestSupport::EnsureGuiApplication();
        // Switched on for the whole fixture. A test that calls config.clear() loses it too and has
        // to set it again.
        config.setValue(Config::CallSettingsMenuEnabled, true);
        // The handler has to be in place before make(): a helper built on a session without one
        // has an empty menu.
        session.setCallSettingsHandler(&services);
    }
    ~CallSettingsMenuTest() override {
        // The helper goes first, so it no longer exists when the static Destroy() drops the
        // language-change state, which is not tied to this fixture and would otherwise carry over
        // into the next test.
        helper.reset();
        Utils::QObjectLanguageChange::Destroy();
    }
    // Turns attributes on and leaves the others as they are, so calls add up until config.clear().
    void enable(std::initializer_list<Config::Attribute> attributes) {
        for (Config::Attribute attribute : attributes) config.setValue(attribute, true);
    }
    // Replaces the helper from an earlier call. The new one is built before the old one is
    // destroyed, so both exist on the same session for a moment. Look entries up again afterwards,
    // because they were taken from the old helper's menu.
    CallSettingsToolbarHelper& make() {
        helper = std::make_unique<CallSettingsToolbarHelper>(&session, nullptr);
        return *helper;
    }
    // Needs a helper, so it may be called after make() and not before.
    MenuModel* menu() const { return helper->getMenuModel(); }
    // Each request to open the preferences: page, section, item.
    void recordOpenedSettings() {
        // The connection belongs to the current helper and ends with it, so this has to follow
        // make() and be repeated after another make(). The three enum values are kept as plain
        // ints in the order page, section, item.
        QObject::connect(helper.get(), &CallSettingsToolbarHelper::openCallSettings,
                         [this](S::SettingsPageType::Value page, S::SettingsSectionType::Value section,
                                S::SettingsItemTextId::Value item) { opened.append({page, section, item}); });
    }

    // Declared first, so it is set up before the other members and outlives them.
    Ovra::Test::LogCapture log;
    // Stands before the session, which is given its address.
    Config config;
    Corlen::Sessions::SessionManagerBase session{QStringLiteral("ann"), &config};
    TestSupport::RecordingCallSettingsHandler services;
    // Declared after the session and the services, so it would be destroyed before them even
    // without the reset in the destructor.
    std::unique_ptr<CallSettingsToolbarHelper> helper;
    // One inner list of three ints per request, in the order the requests came.
    QList<QList<int>> opened;
};

// The table checks what gets built. No service is announced there, so entries count as present
// even while hidden. The part after the loop checks visibility.
TEST_F(CallSettingsMenuTest, TheAttributesDecideTheEntriesAndTheToolbar) {
    const struct {
        const char* name;
        // The main switch governs the toolbar flag and not the list: in "menu off" both entries
        // are still built while the toolbar is reported as disabled.
        bool menuEnabled;
        // The general forwarding attribute alone yields neither an entry nor a toolbar, since no
        // variant such as "always" or "busy" is switched on with it.
        std::initializer_list<Config::Attribute> on;
        bool toolbar;
        QStringList entries;
    } cases[] = {
        {"menu off", false, {Config::HideNumberMenuEnabled, Config::DoNotDisturbMenuEnabled}, false,
         {"Do Not Disturb", "Block My Caller ID"}},
        {"hide number only", true, {Config::HideNumberMenuEnabled}, true, {"Block My Caller ID"}},
        {"forwarding without variants", true, {Config::CallForwardingMenuEnabled}, false, {}},
        {"page entries", true, {Config::CallSettingsMenuPageEntriesEnabled}, true, {"-", "Incoming Calls", "Outgoing Calls"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Also removes the value set by the fixture's constructor, which is why the next line sets
        // the main switch for each case, on or off.
        config.clear();
        config.setValue(Config::CallSettingsMenuEnabled, c.menuEnabled);
        enable(c.on);
        make();
        EXPECT_EQ(helper->getToolbarEnabled(), c.toolbar);
        EXPECT_EQ(texts(menu()), c.entries);
    }
    // Hidden until the service exists when the handler is ready.
    config.clear();
    enable({Config::CallSettingsMenuEnabled, Config::HideNumberMenuEnabled});
    make();
    // The entry exists from the start but stays hidden. The first announcement finds no
    // hide-number service and changes nothing; after the service is added, the second announcement
    // shows it.
    MenuItem* hide = entry(menu(), "Block My Caller ID");
    ASSERT_TRUE(hide);
    EXPECT_FALSE(hide->isVisible());
    services.announceReady();
    EXPECT_FALSE(hide->isVisible());
    services.addObject(Object::HideNumber);
    services.announceReady();
    EXPECT_TRUE(hide->isVisible());

    // The page entries show with services or calls of their kind.
    config.setValue(Config::CallSettingsMenuPageEntriesEnabled, true);
    // The new attribute needs a new helper. No announcement follows, yet the outgoing entry is
    // expected to be visible at once: a helper built late takes up the state the services are
    // already in.
    make();
    EXPECT_FALSE(entry(menu(), "Incoming Calls")->isVisible());
    EXPECT_TRUE(entry(menu(), "Outgoing Calls")->isVisible());  // hide number is outgoing
    // Call waiting counts as an incoming service, so adding it is what brings up the incoming page
    // entry.
    services.addObject(Object::CallWaiting);
    services.announceReady();
    EXPECT_TRUE(entry(menu(), "Incoming Calls")->isVisible());

    // Without a handler or a session manager nothing is offered.
    session.setCallSettingsHandler(nullptr);
    // The attributes are still on here, so the empty menu and the disabled toolbar come from the
    // lack of a handler and not from the configuration.
    make();
    EXPECT_TRUE(menu()->getItems().isEmpty());
    EXPECT_FALSE(helper->getToolbarEnabled());
    // A null session manager has to be accepted by the constructor and leads to an empty menu as
    // well.
    helper = std::make_unique<CallSettingsToolbarHelper>(nullptr, nullptr);
    EXPECT_TRUE(menu()->getItems().isEmpty());
}

TEST_F(CallSettingsMenuTest, SwitchEntriesFollowAndChangeTheirService) {
    enable({Config::DoNotDisturbMenuEnabled, Config::HideNumberMenuEnabled});
    TestSupport::RecordingCallSettingsObject* dnd = services.addObject(Object::DoNotDisturb);
    TestSupport::RecordingCallSettingsObject* hide = services.addObject(Object::HideNumber);
    // Reported before the helper exists, so the check mark expected below has to come from reading
    // the service's state and not from a change seen by the helper.
    dnd->reportActive(true);
    make();
    services.announceReady();
    // The repeated announcement is deliberate. If it connected the entries a second time, one
    // click could send two requests, or one report could raise the changed signal twice, and the
    // exact counts below would fail.
    services.announceReady();
    MenuItem* dndEntry = entry(menu(), "Do Not Disturb");
    MenuItem* hideEntry = entry(menu(), "Block My Caller ID");
    ASSERT_TRUE(dndEntry && hideEntry);
    EXPECT_TRUE(dndEntry->isCheckable());
    // The entry has to show the shortcut kept in the common shortcut table, so the menu and the
    // table cannot drift apart.
    EXPECT_EQ(dndEntry->getShortcut(false), Utils::KeyboardShortcuts::getShortcut(Utils::KeyboardShortcuts::sDoNotDisturb));
    EXPECT_TRUE(dndEntry->isChecked());
    // A click asks for the opposite of the current state: the service is active, so the request is
    // "active false". The test reports nothing back, yet the mark is expected to be off already.
    dndEntry->trigger();
    EXPECT_EQ(dnd->requests(), QStringList{"active false"});
    EXPECT_FALSE(dndEntry->isChecked());

    // Both switches obey the same rule, so they share one loop. Holding the signal as a member
    // pointer lets each row watch its own.
    const struct {
        Object* service;
        MenuItem* item;
        void (CallSettingsToolbarHelper::*changed)(bool);
    } switches[] = {{dnd, dndEntry, &CallSettingsToolbarHelper::doNotDisturbActiveChanged},
                    {hide, hideEntry, &CallSettingsToolbarHelper::hideNumberActiveChanged}};
    for (const auto& s : switches) {
        // Created inside the loop, before the report, so it counts what this one report causes:
        // exactly one signal carrying true.
        QSignalSpy changed(helper.get(), s.changed);
        s.service->reportActive(true);
        EXPECT_TRUE(s.item->isChecked());
        ASSERT_EQ(changed.count(), 1);
        EXPECT_TRUE(changed[0][0].toBool());
    }
    // The loop left the service active, so this click asks to switch it off. It is the one request
    // made to this service in the test, so the list has a single element.
    hideEntry->trigger();
    EXPECT_EQ(hide->requests(), QStringList{"active false"});
}

// Follows both sub-menus from the build through service changes to clicks. The page entries are
// switched on as well, so that all four ways of opening the preferences can be compared at the
// end.
TEST_F(CallSettingsMenuTest, ForwardingAndRemoteOfficeHaveTheirSubMenus) {
    enable({Config::CallForwardingMenuEnabled, Config::CallForwardingAlwaysMenuEnabled,
            Config::CallForwardingBusyMenuEnabled, Config::CallForwardingNoAnswerMenuEnabled,
            Config::CallForwardingNotReachableMenuEnabled, Config::RemoteOfficeMenuEnabled,
            Config::CallSettingsMenuPageEntriesEnabled});
    // Added in a different order from the one the menu shows, so the expected Always, Busy, No
    // Answer, Not Reachable cannot simply be the order in which the services arrived.
    for (Object::Type type : {Object::CallForwardingNoAnswer, Object::CallForwardingNotReachable,
                              Object::CallForwardingBusy, Object::CallForwardingAlways})
        services.addObject(type);
    Object* always = services.getCallSettingsObject(Object::CallForwardingAlways);
    // Of the four variants this one alone gets a target number. That is why "Call Forward Always"
    // is expected to be enabled and "Call Forward Busy" is not.
    always->reportForwardToPhoneNumber(QStringLiteral("+4930123"));
    TestSupport::RecordingCallSettingsObject* office = services.addObject(Object::RemoteOffice);
    make();
    recordOpenedSettings();
    services.announceReady();
    MenuItem* forwarding = entry(menu(), "Call Forwarding");
    ASSERT_TRUE(forwarding);
    EXPECT_TRUE(forwarding->isVisible());
    EXPECT_EQ(texts(subMenu(forwarding)), (QStringList{"Call Forward Always", "Call Forward Busy", "Call Forward No Answer",
                                                        "Call Forward Not Reachable", "-", "Configure"}));
    EXPECT_TRUE(entry(subMenu(forwarding), "Call Forward Always")->isEnabled());
    EXPECT_FALSE(entry(subMenu(forwarding), "Call Forward Busy")->isEnabled());

    always->reportActive(true);
    // The done flag drops and comes back so that there is a change to completed, whatever it was
    // before. The marks are read after that.
    always->setDone(false);
    always->setDone(true);
    EXPECT_TRUE(entry(subMenu(forwarding), "Call Forward Always")->isChecked());
    // One active variant out of four is enough to check the parent entry.
    EXPECT_TRUE(forwarding->isChecked());

    MenuItem* remote = entry(menu(), "Remote Office");
    ASSERT_TRUE(remote);
    EXPECT_EQ(texts(subMenu(remote)), (QStringList{"Enable", "-", "Configure"}));
    // With no remote office number there is nothing to switch on, so "Enable" is listed but cannot
    // be clicked.
    EXPECT_FALSE(subMenu(remote)->getItems().first()->isEnabled());
    office->reportRemoteOfficeNumber(QStringLiteral("+4930777"));
    office->reportActive(true);
    office->setDone(false);
    office->setDone(true);
    // The same first position now reads "Disable", because the service is active, and it can be
    // clicked, because a number is set. Looking it up by position avoids depending on the text
    // that changes.
    EXPECT_EQ(subMenu(remote)->getItems().first()->getText(), QStringLiteral("Disable"));
    EXPECT_TRUE(subMenu(remote)->getItems().first()->isEnabled());
    EXPECT_TRUE(remote->isChecked());
    subMenu(remote)->getItems().first()->trigger();
    EXPECT_EQ(office->requests(), QStringList{"active false"});

    // "Configure" is the last entry of both sub-menus. The order of these four clicks is the order
    // of the rows in the table below.
    subMenu(forwarding)->getItems().last()->trigger();
    subMenu(remote)->getItems().last()->trigger();
    entry(menu(), "Incoming Calls")->trigger();
    entry(menu(), "Outgoing Calls")->trigger();
    // Has to stop the test on a wrong size, because the loop below indexes four elements.
    ASSERT_EQ(opened.size(), 4);
    // The section is left out of the table because it follows from the page. Invalid as the item
    // means that the request names a page without a particular setting on it.
    const struct {
        S::SettingsPageType::Value page;
        S::SettingsItemTextId::Value item;
    } expected[] = {{S::SettingsPageType::IncomingCalls, S::SettingsItemTextId::CallForwarding},
                    {S::SettingsPageType::IncomingCalls, S::SettingsItemTextId::RemoteOffice},
                    {S::SettingsPageType::IncomingCalls, S::SettingsItemTextId::Invalid},
                    {S::SettingsPageType::OutgoingCalls, S::SettingsItemTextId::Invalid}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(opened[i][0], expected[i].page);
        // For example, the last request has the outgoing page and so must carry the outgoing
        // section, while the other three carry the incoming one.
        EXPECT_EQ(opened[i][1], expected[i].page == S::SettingsPageType::IncomingCalls
                                    ? S::SettingsSectionType::IncomingCalls
                                    : S::SettingsSectionType::OutgoingCalls);
        EXPECT_EQ(opened[i][2], expected[i].item);
    }
}

// These two entries take their data from controllers of the session, so no service object is added
// to the handler. It is still announced as ready.
TEST_F(CallSettingsMenuTest, AnywhereLocationsAndSimultaneousRingNumbersAreListed) {
    enable({Config::VantrelAnywhereMenuEnabled, Config::SimultaneousRingMenuEnabled});
    auto* anywhere = session.getVantrelAnywhereController();
    auto* simRing = session.getSimultaneousRingController();
    ASSERT_TRUE(anywhere && simRing);
    make();
    services.announceReady();
    MenuItem* locations = entry(menu(), "Vantrel Anywhere");
    ASSERT_TRUE(locations);
    // Without a location the sub-menu keeps its separator and "Configure", and the entry itself
    // stays visible, so the settings can still be reached.
    EXPECT_EQ(texts(subMenu(locations)), (QStringList{"-", "Configure"}));
    EXPECT_TRUE(locations->isVisible());

    // Watches the existing model. A count of two after two added locations means that each
    // addition resets this same model once.
    QSignalSpy rebuilt(subMenu(locations), &QAbstractItemModel::modelReset);
    Corlen::Controllers::TamsuLocation* home = anywhere->addListedLocation("+4930123", false, "Home");
    anywhere->addListedLocation("+4930456", false);
    EXPECT_EQ(rebuilt.count(), 2);
    // A location without a number gets an empty text even though it has a description, and it
    // still takes a row. Compare "Home (+4930123)" with both parts and "+4930456" with the number
    // alone.
    anywhere->addListedLocation("", false, "Nowhere");
    EXPECT_EQ(texts(subMenu(locations)), (QStringList{"Home (+4930123)", "+4930456", "", "-", "Configure"}));
    // One click has three results to check: the location becomes active, its row is marked, and so
    // is the parent entry.
    subMenu(locations)->getItems().first()->trigger();
    EXPECT_TRUE(home->getActive());
    EXPECT_TRUE(subMenu(locations)->getItems().first()->isChecked());
    EXPECT_TRUE(locations->isChecked());

    MenuItem* ring = entry(menu(), "Simultaneous Ring");
    ASSERT_TRUE(ring);
    simRing->reportActive(true);
    // Two numbers without text give no rows. The service is active, so the first entry reads
    // "Disable", but with no usable number it is not clickable and the parent is not marked.
    simRing->setNumbers({{QString(), true}, {QString(), false}});
    emit simRing->serviceStatusReady();
    EXPECT_EQ(texts(subMenu(ring)), (QStringList{"Disable", "-", "Configure"}));
    EXPECT_FALSE(subMenu(ring)->getItems().first()->isEnabled());
    EXPECT_FALSE(ring->isChecked());
    simRing->setNumbers({{QStringLiteral("+4930999"), true}});
    // The test raises the signal itself after changing the numbers, and the sub-menu is expected
    // to be current right after it.
    emit simRing->serviceStatusReady();
    EXPECT_EQ(texts(subMenu(ring)), (QStringList{"Disable", "+4930999", "-", "Configure"}));
    // Number rows are there to be read: the row is listed but cannot be clicked, even though its
    // number is switched on.
    EXPECT_FALSE(entry(subMenu(ring), "+4930999")->isEnabled());
    EXPECT_TRUE(ring->isChecked());
    // Lets the request take effect without a separate report, so the active state can be read
    // straight after the click.
    simRing->setAppliedAtOnce(true);
    subMenu(ring)->getItems().first()->trigger();
    EXPECT_FALSE(simRing->getActive());
}

TEST_F(CallSettingsMenuTest, RebuildingTheLocationsKeepsOneConnectionPerLocation) {
    enable({Config::VantrelAnywhereMenuEnabled});
    auto* anywhere = session.getVantrelAnywhereController();
    ASSERT_TRUE(anywhere);
    Corlen::Controllers::TamsuLocation* home = anywhere->addListedLocation("+4930123", false, "Home");
    // SIGNAL() produces text that is matched at run time, so the compiler does not notice a wrong
    // type name here.
    const char* changed = SIGNAL(locationChanged(Corlen::Controllers::TamsuLocation*));
    // Counted before the helper exists, because the location may have other listeners. The checks
    // use the difference and not an absolute number.
    const int before = TestSupport::receiverCount(home, changed);
    make();
    services.announceReady();
    const int built = TestSupport::receiverCount(home, changed);
    EXPECT_EQ(built, before + 1);
    // Five rebuilds make a leak plain: with one connection added per rebuild the count would be
    // before + 6 instead of before + 1.
    for (int rebuild = 0; rebuild < 5; ++rebuild) emit anywhere->serviceStatusReady();
    EXPECT_EQ(TestSupport::receiverCount(home, changed), built);
}

TEST_F(CallSettingsMenuTest, TheTooltipAndPropertiesFollowTheServices) {
    enable({Config::DoNotDisturbMenuEnabled, Config::HideNumberMenuEnabled});
    TestSupport::RecordingCallSettingsObject* dnd = services.addObject(Object::DoNotDisturb);
    TestSupport::RecordingCallSettingsObject* hide = services.addObject(Object::HideNumber);
    Object* always = services.addObject(Object::CallForwardingAlways);
    TestSupport::RecordingCallSettingsObject* office = services.addObject(Object::RemoteOffice);
    make();
    services.announceReady();
    // All four services exist but none is active, so there is no line to show.
    EXPECT_EQ(helper->getCallSettingsTooltip(), QString());
    dnd->reportActive(true);
    hide->reportActive(true);
    // One line per active service, joined by a newline with none at the end.
    EXPECT_EQ(helper->getCallSettingsTooltip(), QStringLiteral("Do Not Disturb enabled\nBlock My Caller ID enabled"));
    // Read by name through the meta-object, the way QML reads them. A wrong name gives an invalid
    // value, which counts as false and fails with the name printed.
    const char* properties[] = {"doNotDisturbActive", "hideNumberActive", "callForwardAlwaysActive", "remoteOfficeActive"};
    always->reportActive(true);
    office->reportActive(true);
    for (const char* property : properties) EXPECT_TRUE(helper->property(property).toBool()) << property;

    // Cleared so that the message looked for below can only come from the steps that follow.
    log.clear();
    session.setCallSettingsHandler(nullptr);
    {
        // Created on the heap so that it can be deleted while a helper still refers to it. The
        // getter then has to notice the loss, log the failed assertion and return false.
        auto* gone = new Corlen::Sessions::SessionManagerBase(QStringLiteral("bob"), &config);
        gone->setCallSettingsHandler(&services);
        CallSettingsToolbarHelper orphan(gone, nullptr);
        delete gone;
        EXPECT_FALSE(orphan.getDoNotDisturbActive());
        EXPECT_TRUE(log.contains("m_SessionManager failed. Returning from failed assertion with return value"));
    }
}

TEST_F(CallSettingsMenuTest, ReconnectionPopUpMirrorsAndLanguage) {
    enable({Config::DoNotDisturbMenuEnabled, Config::HideNumberMenuEnabled, Config::RemoteOfficeMenuEnabled});
    services.addObject(Object::DoNotDisturb);
    services.addObject(Object::HideNumber);
    services.addObject(Object::RemoteOffice);
    make();
    services.announceReady();
    QSignalSpy offline(helper.get(), &CallSettingsToolbarHelper::sessionOfflineChanged);
    // Reconnecting counts as being offline. It has to raise the signal once and disable every
    // top-level entry.
    session.setReconnecting(true);
    EXPECT_TRUE(helper->getSessionOffline());
    ASSERT_EQ(offline.count(), 1);
    for (const MenuItem* item : menu()->getItems()) EXPECT_FALSE(item->isEnabled()) << item->getText().toStdString();
    session.setReconnecting(false);
    EXPECT_TRUE(entry(menu(), "Do Not Disturb")->isEnabled());
    // Coming back online restores each entry's own rule instead of enabling everything: without a
    // number this one stays disabled.
    EXPECT_FALSE(subMenu(entry(menu(), "Remote Office"))->getItems().first()->isEnabled());  // no number

    // A QPointer turns null when its object is deleted, which is how the end of the pop-up is
    // observed below.
    QPointer<QMenu> popUp = helper->getMenu();
    ASSERT_TRUE(popUp);
    // No parent will delete the pop-up, so it has to go by itself after hiding.
    EXPECT_EQ(popUp->parent(), nullptr);
    QStringList shown;
    for (QAction* action : popUp->actions()) shown << action->text();
    EXPECT_TRUE(shown.contains("Do Not Disturb")) << shown.join(',').toStdString();
    // The signals are raised by hand, so the visible flag can be tested without opening a window.
    emit popUp->aboutToShow();
    EXPECT_TRUE(helper->getMenuVisible());
    emit popUp->aboutToHide();
    EXPECT_FALSE(helper->getMenuVisible());
    // Deferred deletions wait for an event loop. This call delivers them at once, so the pop-up
    // must be gone on the next line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popUp.isNull());

    MenuModel other;
    helper->insertCallSettingsMenuItems(&other);
    // The lists hold pointers, so equality means that the other menu received the very same
    // entries and not copies.
    EXPECT_EQ(other.getItems(), menu()->getItems());

    PondrelTest::TableTranslator translator;
    // Texts are looked up by context and source text together, so both have to match exactly what
    // the helper uses.
    for (const char* text : {"Do Not Disturb", "Block My Caller ID", "Remote Office", "Enable", "Configure"})
        translator.add("Utils::CallSettingsToolbarHelper", text, QStringLiteral("de:") + QLatin1String(text));
    QCoreApplication::installTranslator(&translator);
    QEvent change(QEvent::LanguageChange);
    // Sent straight to the helper, so the new texts are in place when the call returns. The
    // sub-menu has to be translated along with the main menu.
    QCoreApplication::sendEvent(helper.get(), &change);
    EXPECT_EQ(texts(menu()), (QStringList{"de:Do Not Disturb", "de:Remote Office", "de:Block My Caller ID"}));
    EXPECT_EQ(texts(subMenu(entry(menu(), "de:Remote Office"))), (QStringList{"de:Enable", "-", "de:Configure"}));
    // Taken out again so that later tests read the untranslated texts.
    QCoreApplication::removeTranslator(&translator);
}

}  // namespace

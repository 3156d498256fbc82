#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTranslator>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/actions/provider.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/myroom/guest_handler.h"
#include "platform/corlen/account_settings/call_center_agent_handler.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "platform/mac/dock.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "tests/support/log_capture.h"
#include "tests/ui/pc/support/settings_folder.h"
#include "ui/pc/Providers/menu_action_provider_mac.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/Utils/Menu/keyboard_shortcuts.h"

namespace {

using namespace Providers;
using Config = Corlen::Configuration::Config;

// Answers lookups of one context with "<" + source + ">".
class MarkingTranslator : public QTranslator {
public:
    explicit MarkingTranslator(const char* context) : m_Context(context) {}
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (qstrcmp(context, m_Context) != 0) return QString();
        return QStringLiteral("<%1>").arg(QString::fromUtf8(source));
    }
    bool isEmpty() const override { return false; }

private:
    const char* m_Context;
};

// The entries of a menu: texts, "-" for separators, "[title]" for sub-menus.
QStringList entries(const QMenu* menu) {
    QStringList result;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator())
            result << QStringLiteral("-");
        else if (action->menu())
            result << QStringLiteral("[%1]").arg(action->menu()->title());
        else
            result << action->text();
    }
    return result;
}

QStringList list(std::initializer_list<const char*> items) {
    QStringList result;
    for (const char* item : items) result << QString::fromUtf8(item);
    return result;
}

// The provider on fresh settings, with a session whose configuration and
// services the test chooses.
class MenuActionProviderTest : public ::testing::Test {
protected:
    MenuActionProviderTest() {
        QCoreApplication::setApplicationName(QStringLiteral("Pondrel"));
    }
    ~MenuActionProviderTest() override { MenuActionProvider::setGuestReplyTimeoutMs(3000); }

    QAction* action(MenuActionId id) const { return m_Provider->getAction(id); }
    void configure(std::initializer_list<Config::Attribute> on) {
        for (Config::Attribute attribute : on) m_Config.setValue(attribute, true);
    }
    void refresh() {
        m_Provider->updateSessionActions(&m_Session);
        m_Provider->updateContactActions(&m_Session);
    }

    PondrelTest::SettingsFolder m_Settings;
    struct Gui {
        Gui() { TestSupport::EnsureGuiApplication(); }
    } m_Gui;
    Ovra::Test::LogCapture m_Log;
    Config m_Config;
    Corlen::Sessions::SessionManagerBase m_Session{QStringLiteral("u"), &m_Config};
    std::unique_ptr<MenuActionProvider> m_Provider{
        MenuActionProvider::createMenuActionProvider(nullptr)};
};

TEST_F(MenuActionProviderTest, TextsComeWithTheFirstTranslationInTheProvidersContext) {
    ASSERT_NE(dynamic_cast<MenuActionProviderMac*>(m_Provider.get()), nullptr);
    for (int id = 0; id <= MenuTestCall; ++id) {
        ASSERT_NE(action(MenuActionId(id)), nullptr);
        EXPECT_TRUE(action(MenuActionId(id))->text().isEmpty()) << id;
    }
    const char* texts[] = {"&About Pondrel",     "&Preferences...",   "Call Ce&nter",
                           "Incoming Calls",     "Outgoing Calls",    "Open Application",
                           "Add Contact",        "With Pondrel",      "With Phone",
                           "&Pull Call",         "Sort by First Name", "Sort by Last Name",
                           "Show Offline Contacts", "Show Profile Photos", "Show Status",
                           "&Sign Out",          "Exit",              "&Help",
                           "Update Emergency Address", "Always on Top", "Copy &Guest Join Link",
                           "&Reset Guest Join Link", "&Test Call"};
    m_Provider->languageChanged();
    for (int id = 0; id <= MenuTestCall; ++id)
        EXPECT_EQ(action(MenuActionId(id))->text(), QString::fromUtf8(texts[id])) << id;

    MarkingTranslator marking("Providers::MenuActionProvider");
    QCoreApplication::installTranslator(&marking);
    m_Provider->languageChanged();
    EXPECT_EQ(action(MenuAbout)->text(), QStringLiteral("<&About %1>").arg(QStringLiteral("Pondrel")));
    EXPECT_EQ(action(MenuSignOut)->text(), QStringLiteral("<&Sign Out>"));
    QCoreApplication::removeTranslator(&marking);

    EXPECT_TRUE(m_Provider->getActionText(23).isEmpty());
    EXPECT_EQ(m_Log.count("no such action: 23"), 1u);
}

TEST_F(MenuActionProviderTest, CallParkEntriesShareASubMenuOnlyWhileBothShow) {
    m_Provider->setActionTexts();
    QMenu menu;
    m_Provider->addCallParkAndPullActions(&menu, nullptr);
    ASSERT_EQ(entries(&menu), list({"&Pull Call", "[Retrieve Parked Call]", "-"}));
    EXPECT_EQ(action(MenuPullCall)->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    const QMenu* parked = menu.actions().at(1)->menu();
    EXPECT_EQ(entries(parked), list({"With Pondrel", "With Phone"}));
    const QKeySequence retrieve(QStringLiteral("Ctrl+Alt+Shift+P"));
    EXPECT_EQ(action(MenuRetrieveParkedCall)->shortcut(), retrieve);
    EXPECT_TRUE(action(MenuRetrieveParkedCallWithPhone)->shortcut().isEmpty());

    QMenu given;
    QMenu withSubMenu;
    m_Provider->addCallParkAndPullActions(&withSubMenu, &given);
    EXPECT_EQ(withSubMenu.actions().at(1)->menu(), &given);

    m_Provider->showAction(MenuRetrieveParkedCall, false);
    m_Provider->setActionTexts();
    QMenu phoneOnly;
    m_Provider->addCallParkAndPullActions(&phoneOnly, nullptr);
    EXPECT_EQ(entries(&phoneOnly),
              list({"&Pull Call", "&Retrieve Parked Call", "&Retrieve Parked Call", "-"}));
    EXPECT_FALSE(phoneOnly.actions().at(1)->isVisible());
    EXPECT_EQ(phoneOnly.actions().at(2), action(MenuRetrieveParkedCallWithPhone));
    EXPECT_EQ(action(MenuRetrieveParkedCallWithPhone)->shortcut(), retrieve);
}

TEST_F(MenuActionProviderTest, TheSessionDecidesWhatShows) {
    const struct {
        const char* name;
        std::vector<Config::Attribute> on;
        bool furigana;
        std::vector<MenuActionId> shown;
        std::vector<MenuActionId> hidden;
    } cases[] = {
        {"nothing configured", {}, false, {MenuSortByFirstName, MenuSortByLastName},
         {MenuRetrieveParkedCall, MenuRetrieveParkedCallWithPhone, MenuPullCall, MenuTestCall,
          MenuCallCenter, MenuCopyGuestJoinLink, MenuResetGuestJoinLink,
          MenuUpdateEmergencyAddress, MenuShowOfflineContacts, MenuShowProfilePhotos,
          MenuShowStatus}},
        {"audio and park", {Config::AudioEnabled, Config::CallParkEnabled}, false,
         {MenuRetrieveParkedCall}, {MenuRetrieveParkedCallWithPhone, MenuPullCall, MenuTestCall}},
        {"park and phone", {Config::CallParkEnabled, Config::CallFromPhoneEnabled}, false,
         {MenuRetrieveParkedCallWithPhone}, {MenuRetrieveParkedCall}},
        {"pull and test",
         {Config::AudioEnabled, Config::CallPullEnabled, Config::TestCallEnabled}, false,
         {MenuPullCall, MenuTestCall}, {}},
        {"pull without audio", {Config::CallPullEnabled, Config::TestCallEnabled}, false, {},
         {MenuPullCall, MenuTestCall}},
        {"emergency and chat",
         {Config::EmergencyAddressUpdateEnabled, Config::ChatEnabled}, false,
         {MenuUpdateEmergencyAddress, MenuShowOfflineContacts, MenuShowProfilePhotos,
          MenuShowStatus},
         {}},
        {"furigana sorting", {}, true, {}, {MenuSortByFirstName, MenuSortByLastName}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Config config;
        for (Config::Attribute attribute : c.on) config.setValue(attribute, true);
        Corlen::Sessions::SessionManagerBase session(QStringLiteral("u"), &config);
        PondrelTest::chooseLanguage(c.furigana ? QStringLiteral("ja") : QStringLiteral("en"));
        m_Provider->updateSessionActions(&session);
        m_Provider->updateContactActions(&session);
        for (MenuActionId id : c.shown) EXPECT_TRUE(action(id)->isVisible()) << id;
        for (MenuActionId id : c.hidden) EXPECT_FALSE(action(id)->isVisible()) << id;
    }
}

TEST_F(MenuActionProviderTest, CallCenterAndGuestServicesShowTheirEntries) {
    Corlen::Services::CallCenterAgentHandler callCenter;
    Corlen::MyRoom::GuestHandler guests;
    m_Session.setCallCenterAgentHandler(&callCenter);
    m_Session.setGuestHandler(&guests);
    MenuActionProvider::setGuestReplyTimeoutMs(50);
    refresh();
    EXPECT_FALSE(action(MenuCallCenter)->isVisible());
    callCenter.setServiceAssigned(true);
    EXPECT_TRUE(action(MenuCallCenter)->isVisible());

    QAction* copy = action(MenuCopyGuestJoinLink);
    EXPECT_TRUE(copy->isVisible());
    EXPECT_TRUE(action(MenuResetGuestJoinLink)->isVisible());
    EXPECT_FALSE(copy->isEnabled());
    emit guests.enableFeatureActions(true);
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_TRUE(action(MenuResetGuestJoinLink)->isEnabled());

    emit guests.requestingInvitationData(QStringLiteral("room"));
    EXPECT_FALSE(copy->isEnabled());
    emit guests.invitationGenerated(QStringLiteral("room"), QStringLiteral("link"));
    EXPECT_TRUE(copy->isEnabled());
    TestSupport::spinFor(100);
    EXPECT_EQ(m_Log.count("Server did not reply. Enable."), 0u);

    emit guests.requestingInvitationData(QStringLiteral("room"));
    EXPECT_FALSE(copy->isEnabled());
    ASSERT_TRUE(TestSupport::spinUntil([copy] { return copy->isEnabled(); }));
    EXPECT_EQ(m_Log.count("Server did not reply. Enable."), 1u);
}

TEST_F(MenuActionProviderTest, EachFactoryGivesANewCoreProviderThatRunsTheLinkedActions) {
    Providers::Factory first;
    Providers::Factory second;
    m_Provider->setProvidersFactory(&first);
    QPointer<Corlen::Actions::Provider> old = m_Provider->findChild<Corlen::Actions::Provider*>();
    ASSERT_TRUE(old);
    m_Provider->setProvidersFactory(&second);
    EXPECT_TRUE(old.isNull());
    const auto cores = m_Provider->findChildren<Corlen::Actions::Provider*>();
    ASSERT_EQ(cores.size(), 1);
    EXPECT_EQ(cores.first()->getActionSource(), m_Provider.get());
    EXPECT_EQ(m_Provider->getDefaultEmailAppEnabler(), second.getDefaultEmailAppEnabler());
    EXPECT_EQ(m_Provider->getSourceType(), static_cast<int>(Corlen::Actions::Source::ApplicationMenuSource));

    int ran = 0;
    QObject::connect(cores.first(), &Corlen::Actions::Provider::actionTriggered,
                     [&](Corlen::Actions::ActionData& data, Corlen::Actions::Source& source) {
                         EXPECT_EQ(data.getId(), static_cast<int>(Corlen::Actions::Action::TestCall));
                         EXPECT_EQ(&source, m_Provider.get());
                         ++ran;
                     });
    action(MenuTestCall)->trigger();
    EXPECT_EQ(ran, 1);
}

TEST_F(MenuActionProviderTest, SortContactsChecksByTheSettings) {
    m_Provider->setActionTexts();
    QMenu menu;
    m_Provider->getSortContactsMenuItems(&menu, nullptr);
    EXPECT_EQ(entries(&menu), list({"Sort by First Name", "Sort by Last Name", "-",
                                    "Show Offline Contacts", "Show Profile Photos", "Show Status"}));
    EXPECT_FALSE(action(MenuSortByFirstName)->isChecked());
    EXPECT_TRUE(action(MenuSortByLastName)->isChecked());
    EXPECT_TRUE(action(MenuShowOfflineContacts)->isChecked());
    EXPECT_FALSE(action(MenuShowProfilePhotos)->isChecked());
    EXPECT_FALSE(action(MenuShowStatus)->isChecked());

    Corlen::Settings(Corlen::Settings::User).setValue(QStringLiteral("contactlist/sort"),
                                                      QStringLiteral("first name"));
    QPointer<QMenu> own = m_Provider->getSortContactsMenuItems(nullptr, nullptr);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->title(), QStringLiteral("Sort Contacts"));
    EXPECT_TRUE(action(MenuSortByFirstName)->isChecked());
    EXPECT_FALSE(action(MenuSortByLastName)->isChecked());
    own->popup(QPoint(0, 0));
    own->hide();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(own.isNull());

    QMenu parent;
    QMenu* child = m_Provider->getSortContactsMenuItems(nullptr, &parent);
    EXPECT_EQ(child->parent(), &parent);
}

// Reaches the actions menu's creation, which a reset never runs twice.
class TestableMacProvider : public MenuActionProviderMac {
public:
    using MenuActionProviderMac::createActionsMenu;
    using MenuActionProviderMac::MenuActionProviderMac;
};

class MacProviderTest : public MenuActionProviderTest {
protected:
    MacProviderTest() {
        m_Provider.reset(new TestableMacProvider);
        m_Mac = static_cast<TestableMacProvider*>(m_Provider.get());
        // The native menu bar gives these roles.
        action(MenuAbout)->setMenuRole(QAction::ApplicationSpecificRole);
        action(MenuUpdateEmergencyAddress)->setMenuRole(QAction::ApplicationSpecificRole);
        action(MenuPreferences)->setMenuRole(QAction::PreferencesRole);
        action(MenuExit)->setMenuRole(QAction::QuitRole);
        configure({Config::AudioEnabled, Config::CallParkEnabled, Config::CallFromPhoneEnabled,
                   Config::CallPullEnabled, Config::TestCallEnabled, Config::ChatEnabled,
                   Config::EmergencyAddressUpdateEnabled});
        refresh();
    }
    int submenusTitled(const char* title) const {
        int count = 0;
        for (const QAction* entry : m_Mac->getActionsMenu(false)->actions())
            if (entry->menu() && entry->menu()->title() == QLatin1String(title)) ++count;
        return count;
    }
    TestableMacProvider* m_Mac = nullptr;
};

TEST_F(MacProviderTest, EveryResetInstallsANewDockMenu) {
    EXPECT_EQ(m_Mac->getDockMenu(), nullptr);
    EXPECT_EQ(m_Mac->getActionsMenu(false), nullptr);
    m_Mac->resetApplicationMenubar(true);
    QPointer<QMenu> first = m_Mac->getDockMenu();
    ASSERT_TRUE(first);
    EXPECT_EQ(QtMac::dockMenu(), first.data());
    EXPECT_EQ(entries(first), list({"Open Application"}));

    m_Mac->resetApplicationMenubar(false);
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(m_Mac->getDockMenu(), nullptr);
    EXPECT_EQ(QtMac::dockMenu(), m_Mac->getDockMenu());
    EXPECT_TRUE(m_Mac->getDockMenu()->actions().isEmpty());
}

TEST_F(MacProviderTest, TheActionsMenuFollowsTheSession) {
    m_Mac->resetApplicationMenubar(true);
    m_Mac->resetApplicationMenubar(true);
    EXPECT_EQ(submenusTitled("Retrieve Parked Call"), 1);
    EXPECT_EQ(submenusTitled("Sort Contacts"), 1);
    EXPECT_EQ(entries(m_Mac->getActionsMenu(false)),
              list({"&About Pondrel", "Update Emergency Address", "&Preferences...", "Exit",
                    "&Pull Call", "[Retrieve Parked Call]", "-", "-", "[Sort Contacts]",
                    "Add Contact", "-", "&Sign Out"}));
    EXPECT_EQ(m_Mac->getActionsMenu(false)->title(), QStringLiteral("Actions"));

    m_Mac->resetApplicationMenubar(false);
    EXPECT_EQ(entries(m_Mac->getActionsMenu(false)),
              list({"&About Pondrel", "Update Emergency Address", "&Preferences...", "Exit"}));
    for (MenuActionId id : {MenuAlwaysOnTop, MenuIncomingCalls, MenuOutgoingCalls,
                            MenuUpdateEmergencyAddress, MenuCallCenter})
        EXPECT_FALSE(action(id)->isVisible()) << id;

    m_Mac->createActionsMenu();
    EXPECT_EQ(m_Log.count("trying to create actions menu even though it already exists"), 1u);
}

TEST_F(MacProviderTest, TheFirstActionsMenuHoldsTheApplicationEntries) {
    m_Mac->resetApplicationMenubar(false);
    EXPECT_EQ(entries(m_Mac->getActionsMenu(false)),
              list({"&About Pondrel", "Incoming Calls", "Outgoing Calls", "Always on Top",
                    "Update Emergency Address", "&Preferences...", "Call Ce&nter", "Exit"}));
}

TEST_F(MacProviderTest, MenuTitlesFollowALanguageChange) {
    m_Mac->resetApplicationMenubar(true);
    MarkingTranslator marking("Providers::MenuActionProviderMac");
    QCoreApplication::installTranslator(&marking);
    m_Mac->languageChanged();
    QCoreApplication::removeTranslator(&marking);
    EXPECT_EQ(m_Mac->getActionsMenu(false)->title(), QStringLiteral("<Actions>"));
    EXPECT_EQ(submenusTitled("<Retrieve Parked Call>"), 1);
    EXPECT_EQ(submenusTitled("<Sort Contacts>"), 1);
}

TEST_F(MacProviderTest, TheOptionsMenuIsBuiltAnewWithMirrors) {
    action(MenuAlwaysOnTop)->setCheckable(true);
    action(MenuAlwaysOnTop)->setChecked(true);
    std::unique_ptr<QMenu> options(m_Mac->getOptionsMenu());
    EXPECT_EQ(entries(options.get()),
              list({"&Pull Call", "[Retrieve Parked Call]", "-", "[Sort Contacts]", "-",
                    "&Test Call", "Incoming Calls", "Outgoing Calls", "&Preferences...",
                    "Call Ce&nter", "Update Emergency Address", "-", "Always on Top", "-",
                    "&About Pondrel", "&Help", "-", "&Sign Out", "Exit"}));
    std::unique_ptr<QMenu> second(m_Mac->getOptionsMenu());
    EXPECT_NE(second.get(), options.get());
    EXPECT_EQ(options->actions().at(5), action(MenuTestCall));
    EXPECT_NE(options->actions().at(6), action(MenuIncomingCalls));

    // Mirrors copy enabled state, and visibility for four entries only.
    action(MenuPreferences)->setVisible(false);
    action(MenuPreferences)->setEnabled(false);
    action(MenuIncomingCalls)->setVisible(false);
    std::unique_ptr<QMenu> mirrored(m_Mac->getOptionsMenu());
    const QList<QAction*> entries = mirrored->actions();
    EXPECT_FALSE(entries.at(6)->isVisible());   // Incoming Calls
    EXPECT_TRUE(entries.at(8)->isVisible());    // Preferences
    EXPECT_FALSE(entries.at(8)->isEnabled());
    QAction* onTop = entries.at(12);
    EXPECT_TRUE(onTop->isCheckable());
    EXPECT_TRUE(onTop->isChecked());
    QSignalSpy triggered(action(MenuAlwaysOnTop), &QAction::triggered);
    onTop->trigger();
    ASSERT_EQ(triggered.count(), 1);
    EXPECT_FALSE(triggered.at(0).at(0).toBool());

    QPointer<QAction> testCall = action(MenuTestCall);
    options.reset();
    second.reset();
    mirrored.reset();
    EXPECT_FALSE(testCall.isNull());
    EXPECT_NE(action(MenuHelp), nullptr);
}

}  // namespace

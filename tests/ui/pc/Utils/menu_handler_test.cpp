// The main window's pop-up menus with their group and voice-mail entries.
#include <gtest/gtest.h>
#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

#include "platform/corlen/actions/provider.h"
#include "tests/support/recording_call.h"
#include "tests/support/recording_voice_mail.h"
#include "platform/corlen/actions/source.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/contact_list/igroup.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/models/timeline.h"
#include "platform/corlen/models/timeline_entry_voice_mail.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/log_capture.h"
#include "tests/ui/pc/support/main_window_menus.h"
#include "tests/ui/pc/support/offered_actions.h"
#include "tests/ui/pc/support/program_environment.h"
#include "tests/ui/pc/support/window_test_support.h"
#include "ui/pc/Providers/provider_factory.h"
#include "platform/corlen/presence/presence_data.h"
#include "platform/corlen/myroom/guest_handler.h"
#include "ui/pc/Utils/Settings/settings_model.h"
#include "ui/pc/Utils/presence_helper.h"
#include "ui/pc/Utils/chat_room_actions.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/Utils/Actions/communications_window_menu_actions.h"
#include "ui/pc/Utils/communications_window_manager.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/menu_handler.h"
#include "ui/pc/Utils/preferences_watcher.h"
#include "ui/pc/Utils/text_field_actions_handler.h"
#include "ui/pc/libqml/components/communications_window.h"

namespace {

using Corlen::Actions::Action;
using Corlen::Actions::ActionData;
using Corlen::Configuration::Config;
using Corlen::Contacts::IContact;
using Corlen::Contacts::IGroup;
using Corlen::Controllers::CommunicationSession;
using Corlen::Models::TimelineEntry;
using Corlen::Models::TimelineEntryVoiceMail;
using PondrelTest::menuEntries;
using WindowActions = Utils::Actions::CommunicationsWindowMenuActions;

// Wraps the ids in the order given, so tests can name just the actions a selection offers. An
// empty list offers nothing, which leaves a menu with only the entries that don't come from the
// offered actions.
QList<ActionData> offered(std::initializer_list<Action::Id> ids) {
    QList<ActionData> list;
    for (Action::Id id : ids) list << ActionData(id);
    return list;
}

// Lets an expected menu be written as plain literals and compared as a QStringList. A "|" in such
// a list stands for a separator, as menuEntries() reports it.
QStringList list(std::initializer_list<const char*> items) {
    QStringList result;
    for (const char* item : items) result << QString::fromUtf8(item);
    return result;
}

// Looks only at the menu's own entries, not inside its sub-menus, and needs both a sub-menu and
// the exact title. Null therefore means the entry is absent, which the tests keep apart from a
// sub-menu that is present but empty or disabled.
QMenu* subMenu(const QMenu* menu, const QString& title) {
    for (QAction* action : menu->actions())
        if (action->menu() && action->text() == title) return action->menu();
    return nullptr;
}

// The handler of a main window over the stand-in's session, its two
// selections and the communication-window manager.
class MenuHandlerTest : public ::testing::Test {
protected:
    // The application holder comes first because the widgets and menus made later need a running
    // application. make() then fills m_Menus, and the references declared below give the tests its
    // session, factory, window manager and handler.
    void SetUp() override {
        m_App = std::make_unique<PondrelTest::ApplicationHolder>();
        m_Menus.make(m_Dir.path(), m_Config, m_Watcher, m_ActiveComms, m_Contacts);
        // Takes ownership of each menu the handler hands over. The reset deletes the menu before
        // it, so a pointer to an earlier menu, its sub-menus or the actions it owns is dead as
        // soon as another one opens. The connection has no context object and ends with the
        // handler.
        QObject::connect(m_Handler.get(), &Utils::MenuHandler::openMenu,
                         [this](QMenu* menu) { m_Menu.reset(menu); });
    }
    // Runs against the direction of construction: the menu goes before the handler that made it,
    // the handler before the window actions it shares, the actions before their window, and the
    // session after what was built on it. The application goes last, since widgets must not
    // outlive it. Resetting the references empties the holders inside m_Menus, so its own
    // destructor finds nothing left to delete.
    void TearDown() override {
        m_Menu.reset();
        m_Handler.reset();
        m_WindowActions.reset();
        m_Window.reset();
        m_Factory.reset();
        m_WindowManager.reset();
        m_Session.reset();
        m_App.reset();
    }

    Corlen::Contacts::Contacts& store() { return *m_Session->contactsManager(); }
    // Makes a contact, owned by m_Owner, and puts it in the session's store as well, since the
    // group entries depend on stored contacts. The groups are plain ids: {1, 2} places the contact
    // in groups 1 and 2, whose names come from groups().
    IContact* contact(int id, std::initializer_list<int> groups = {}) {
        auto* made = new IContact(&m_Owner);
        made->setId(id);
        made->setGroupIds(QList<int>(groups));
        store().addToList(made);
        return made;
    }
    // Stores the groups in the order written and numbers their positions from 1, as the counter is
    // raised before use: {1, "A"}, {2, "B"}, {3, "C"} get positions 1, 2 and 3. The sub-menu tests
    // expect their entries in this same order.
    void groups(std::initializer_list<std::pair<int, const char*>> entries) {
        int position = 0;
        for (const auto& entry : entries)
            store().addGroup(new IGroup(entry.first, QString::fromUtf8(entry.second), ++position, &m_Owner));
    }
    // Selects the sources in the contacts list, offering those actions.
    void select(const QList<Corlen::Actions::Source*>& sources, const QList<ActionData>& actions) {
        // Clearing first makes each call replace the selection instead of adding to it. The
        // actions are set on the composite, not on the single sources, so a test decides what the
        // selection offers without preparing every contact or timeline entry.
        m_Contacts.clearSources();
        for (Corlen::Actions::Source* source : sources) m_Contacts.addSource(source);
        m_Contacts.setActions(actions);
    }
    // A session with window actions, selected in the active communications.
    CommunicationSession* activeSession(bool call) {
        // The call is attached before the window and its actions are built, so they start from a
        // session that already has one. With call false the session has no call object at all.
        // m_Window and m_WindowActions have room for one session, so further sessions are added by
        // hand, as the two-session test does.
        auto* session = new CommunicationSession(&m_Owner);
        if (call) {
            auto* base = new TestSupport::RecordingCall(session);
            // The call needs both halves: a call object in the Active state, and the session's own
            // flag saying that a call is active.
            base->setCallState(Corlen::MediaEngine::CallBasePtr::Active);
            session->setCall(base);
            session->setCallActive(true);
        }
        m_Window = std::make_unique<QML::CommunicationsWindow>(m_Session.get(), session,
                                                               m_Factory.get(), false, nullptr);
        m_WindowActions = std::make_unique<WindowActions>(m_Session->contactsManager(),
                                                          m_Session->getCommsSessionController(),
                                                          m_Window.get());
        // Registers the actions under this session in the window manager. That is how the handler
        // gets from a selected session to the entries of its window, and why menus can contain the
        // very QAction objects windowAction() returns.
        m_WindowManager->setCommunicationWindowActions(session, m_WindowActions.get());
        // Adds to the active communications without clearing them, so a test can put a second
        // session beside this one. The contacts selection is untouched as well; if it isn't empty,
        // the plain menus turn into the mixed one.
        m_ActiveComms.addSource(session);
        m_ActiveComms.setActions(offered({Action::Chat, Action::Share}));
        return session;
    }
    // Returns the window's shared action itself, so tests can compare pointers and not just texts.
    QAction* windowAction(WindowActions::ActionType type) {
        return m_WindowActions->getActionByType(type);
    }

    PondrelTest::ProgramEnvironment m_Environment;
    Ovra::Test::LogCapture m_Log;
    std::unique_ptr<PondrelTest::ApplicationHolder> m_App;
    QTemporaryDir m_Dir;
    // Handed to the handler by address in SetUp and changed by the tests afterwards. Menus and
    // buttons asked for after a change follow the new value; a menu that is already open has to be
    // shown again.
    Config m_Config;
    Preferences::WatcherImpl m_Watcher;
    // Parent of the contacts, groups and sessions the helpers make. It is declared before the two
    // composites, so it is destroyed after them and the sources outlive the selections that refer
    // to them.
    QObject m_Owner;
    Corlen::Actions::ContactSourceComposite m_Contacts;
    Corlen::Actions::ActiveCommsSourceComposite m_ActiveComms;
    PondrelTest::MainWindowMenus m_Menus;
    // This and the other references are aliases for the holders inside m_Menus, so they must be
    // declared after it. Assigning to m_Handler replaces the handler in m_Menus as well, which the
    // derived fixture uses to install its own.
    std::unique_ptr<Corlen::Sessions::SessionManagerBase>& m_Session = m_Menus.session;
    std::unique_ptr<Utils::CommunicationsWindowManager>& m_WindowManager = m_Menus.windowManager;
    std::unique_ptr<Providers::Factory>& m_Factory = m_Menus.factory;
    std::unique_ptr<QML::CommunicationsWindow> m_Window;
    std::unique_ptr<WindowActions> m_WindowActions;
    std::unique_ptr<Utils::MenuHandler>& m_Handler = m_Menus.handler;
    // Owns the menu handed over last. It stays null until the first openMenu, and a call that
    // opens no menu leaves the previous one in place, so tests expecting no menu count the signal
    // instead.
    std::unique_ptr<QMenu> m_Menu;

    // The provider the handler's menus are prepared with: its own.
    Corlen::Actions::Provider* provider() const {
        // Looked up on every call because m_Handler may have been replaced since. The search
        // covers direct children only, so a provider deeper in the object tree is not mistaken for
        // the handler's own.
        return m_Handler->findChild<Corlen::Actions::Provider*>(QString(), Qt::FindDirectChildrenOnly);
    }
};

TEST_F(MenuHandlerTest, EachMenuPreparesTheProviderAndReportsItsActions) {
    IContact* alice = contact(1);
    select({alice}, offered({Action::Call, Action::Share, Action::CopyPhoneNumber}));
    m_Handler->showPopupMenu();
    // Kept for the whole test on purpose: the checks after the second menu use the same pointer,
    // which shows that the handler prepares one provider anew for each menu and doesn't make
    // another.
    Corlen::Actions::Provider* const provider = this->provider();
    EXPECT_EQ(provider->getActionSource(), &m_Contacts);
    // These ids must be let through after both the contacts menu and the active communications
    // menu. The contact ids are checked only after the first, and Share only after the second.
    const QList<int> common{Action::Call,        Action::Chat,       Action::VideoCall,
                            Action::ViewProfile, Action::EditProfile, Action::AddContact,
                            Action::EndAllCalls, Action::EndAllChats, Action::JoinRoom,
                            Action::Conference,  Action::Transfer};
    const QList<int> contactIds{Action::CallFromPhone, Action::JoinHangout,
                                Action::CopyPhoneNumber, Action::Email, Action::SetFavorite,
                                Action::RemoveFavorite, Action::Subscribe, Action::Unsubscribe,
                                Action::DeleteContact, Action::AnswerCall,
                                Action::AnswerCallFromPhone};
    // The menu's list does not limit the provider (its flag is off): every
    // id of it is let through.
    const QList<int> letThrough = PondrelTest::idsLetThrough(*provider);
    for (int id : common + contactIds) EXPECT_TRUE(letThrough.contains(id)) << id;

    // An action run from any menu reaches the main window.
    QSignalSpy comm(m_Handler.get(), SIGNAL(commActionTriggered(Corlen::Actions::ActionData&)));
    // Triggers the provider's action directly, without going through a menu entry, so what is
    // tested is the connection from the provider to the handler's signal.
    provider->getActionById(Action::Call)->trigger();
    EXPECT_EQ(comm.count(), 1);

    activeSession(false);
    // Needed because a session is now selected too. With the contact still there both selections
    // would be filled, and the provider would get the mixed source and not m_ActiveComms.
    m_Contacts.clearSources();
    m_Handler->showActiveCommsPopupMenu();
    EXPECT_EQ(provider->getActionSource(), &m_ActiveComms);
    const QList<int> shareId{Action::Share};
    for (int id : common + shareId) EXPECT_TRUE(PondrelTest::idsLetThrough(*provider).contains(id)) << id;
    // Made again for every menu, the unique connection is never logged.
    EXPECT_FALSE(m_Log.contains("___uniq_conn3_chk___"));
    // The second menu has made its connection again by now. The count goes from 1 to 2; a doubled
    // connection would raise the signal twice for this trigger and give 3.
    provider->getActionById(Action::Chat)->trigger();
    EXPECT_EQ(comm.count(), 2);
}

TEST_F(MenuHandlerTest, TheUniqueConnectionIsLoggedOnlyWhenItNeverSucceeded) {
    // The flag is reached without a handler, so it is shared by all handlers in the process and
    // may already be true from an earlier test. It has to be cleared for the first failure below
    // to be logged.
    bool& succeeded = Utils::uniqueConnectionSucceeded<3>();
    succeeded = false;
    // A handler with neither factory nor window manager, whose connection cannot be made. It is
    // used twice: once before any connection has succeeded, and once after.
    Utils::MenuHandler orphan(m_Session.get(), nullptr, nullptr, &m_Config, &m_ActiveComms,
                              &m_Contacts, nullptr, nullptr, nullptr);
    orphan.showPopupMenu();
    EXPECT_TRUE(m_Log.contains("___uniq_conn3_chk___ failed"));
    m_Log.clear();
    // The complete handler's menu connects and so sets the shared flag. The orphan's connection
    // fails again right after, but with the flag set it is no longer logged. The log was cleared
    // before, so the first message cannot be found here.
    m_Handler->showPopupMenu();
    orphan.showPopupMenu();
    EXPECT_FALSE(m_Log.contains("___uniq_conn3_chk___"));
}

TEST_F(MenuHandlerTest, AfterABusyLampMenuActionsAlsoReachTheTeamTelephonyWindow) {
    IContact* bob = contact(2);
    // The busy-lamp menu takes the contact itself as its source, not the contacts selection, so
    // the offered action has to be set on the contact.
    bob->setActions(offered({Action::Call}));
    QSignalSpy comm(m_Handler.get(), SIGNAL(commActionTriggered(Corlen::Actions::ActionData&)));
    QSignalSpy menu(m_Handler.get(),
                    SIGNAL(menuActionTriggered(Corlen::Actions::ActionData&, Corlen::Actions::Source&)));
    m_Handler->showBlfContactMenu(bob);
    ASSERT_NE(m_Menu, nullptr);
    provider()->getActionById(Action::Call)->trigger();
    select({bob}, offered({Action::Call}));
    m_Handler->showPopupMenu();
    // The second trigger comes from an ordinary contacts menu, yet both counts go up to 2. The
    // connection to menuActionTriggered made for the busy-lamp menu stays in place for the menus
    // after it.
    provider()->getActionById(Action::Call)->trigger();
    EXPECT_EQ(comm.count(), 2);
    EXPECT_EQ(menu.count(), 2);
}

TEST_F(MenuHandlerTest, FlaggedMenusSetTheirFlagWhenHandedOverAndClearItWhenHidden) {
    select({contact(1)}, offered({Action::Call}));
    QSignalSpy popUp(m_Handler.get(), SIGNAL(popUpMenuVisibleChanged()));
    QSignalSpy active(m_Handler.get(), SIGNAL(activeCommsMenuVisibleChanged()));
    bool flagAtHandOver = false;
    // Records the flag at the moment of handing over, which a check after the call could not tell
    // from a flag set later. Either flag counts, so the same slot serves both menus.
    QObject::connect(m_Handler.get(), &Utils::MenuHandler::openMenu, [&] {
        flagAtHandOver = m_Handler->getPopUpMenuVisible() || m_Handler->getActiveCommsMenuVisible();
    });
    m_Handler->showPopupMenu();
    EXPECT_TRUE(flagAtHandOver);
    EXPECT_EQ(popUp.count(), 1);
    // The menu is never really shown here; emitting its signal by hand stands for the user closing
    // it. The two changes counted afterwards are one for the flag going on and one for it going
    // off.
    emit m_Menu->aboutToHide();
    EXPECT_FALSE(m_Handler->getPopUpMenuVisible());
    EXPECT_EQ(popUp.count(), 2);

    m_Contacts.clearSources();
    activeSession(true);
    m_Handler->showActiveCommsPopupMenu();
    EXPECT_TRUE(m_Handler->getActiveCommsMenuVisible());
    emit m_Menu->aboutToHide();
    EXPECT_FALSE(m_Handler->getActiveCommsMenuVisible());
    EXPECT_EQ(active.count(), 2);
}

TEST_F(MenuHandlerTest, BothSelectionsGiveTheMixedMenuExceptForMoreAndHistory) {
    select({contact(1)}, offered({Action::Call}));
    activeSession(true);
    m_Handler->showPopupMenu();
    EXPECT_TRUE(qobject_cast<Corlen::Actions::MixedSourceComposite*>(
        provider()->getActionSource()));
    // The mixed menu belongs to neither selection alone, so showing it does not set the pop-up
    // flag.
    EXPECT_FALSE(m_Handler->getPopUpMenuVisible());
    m_Handler->showActiveCommsPopupMenu(false);
    EXPECT_TRUE(qobject_cast<Corlen::Actions::MixedSourceComposite*>(
        provider()->getActionSource()));
    // Deleting the menu lets the mixed source go.
    QPointer<QObject> mixed = provider()->getActionSource();
    // The guarded pointer was taken while the menu was still open. The source need not disappear
    // within this statement, so the check after it allows for a later deletion.
    m_Menu.reset();
    EXPECT_TRUE(PondrelTest::deletedSoon(mixed));

    // With true, each method keeps to its own selection although both are still filled: first the
    // active communications, then the contacts.
    m_Handler->showActiveCommsPopupMenu(true);
    EXPECT_EQ(provider()->getActionSource(), &m_ActiveComms);
    m_Handler->showPopupMenu(true);
    EXPECT_EQ(provider()->getActionSource(), &m_Contacts);
}

TEST_F(MenuHandlerTest, AnActiveCallsMenuBeginsWithItsCallEntriesAndEndsWithShowWindow) {
    // Both settings are in place before the session's window and its actions are built, so the
    // actions start out with call handling allowed.
    m_Config.setValue(Config::CallHandlingEnabled1, true);
    m_Config.setValue(Config::CallHandlingEnabled3, true);
    activeSession(true);
    m_Handler->showActiveCommsPopupMenu();
    ASSERT_NE(m_Menu, nullptr);
    const QList<QAction*> actions = m_Menu->actions();
    // Six is the least the checks below need: three call entries and a separator in front, a
    // separator and Show Window at the end. It also keeps the indexes valid: with exactly six
    // entries, at(3) and at(size - 2), which is at(4), are the two separators.
    ASSERT_GE(actions.size(), 6);
    EXPECT_EQ(actions.at(0), windowAction(WindowActions::ActionEndCommunications));
    EXPECT_EQ(actions.at(1), windowAction(WindowActions::ActionHoldCall));
    EXPECT_EQ(actions.at(2), windowAction(WindowActions::ActionMuteMic));
    EXPECT_TRUE(actions.at(3)->isSeparator());
    EXPECT_TRUE(actions.at(actions.size() - 2)->isSeparator());
    EXPECT_EQ(actions.last(), windowAction(WindowActions::ActionOpenWindow));
    EXPECT_EQ(actions.last()->text(), QStringLiteral("Show Window"));
    // Shared actions outlive the menu.
    QPointer<QAction> open = actions.last();
    m_Menu.reset();
    EXPECT_FALSE(open.isNull());
}

TEST_F(MenuHandlerTest, TheMoreMenuLeavesOutWhatItsButtonsOfferAndStartsWithChat) {
    m_Config.setValue(Config::CallTransferEnabled, true);
    m_Config.setValue(Config::ShowTransferButton, true);
    m_Config.setValue(Config::ShowConferenceButton, true);
    CommunicationSession* session = activeSession(true);
    session->setChatActive(true);
    // Another call to transfer to and conference with.
    auto* other = new CommunicationSession(&m_Owner);
    other->setCallActive(true);
    // The second session must be known to the controller, and be set as transfer target and
    // conference option, or the two entries would be missing for lack of a partner and the checks
    // below would prove nothing.
    m_Session->getCommsSessionController()->addSession(other);
    session->setTransferWith(other, true);
    session->setConferencingOptions(other, 1);
    m_Handler->showActiveCommsPopupMenu(true);
    ASSERT_NE(m_Menu, nullptr);
    const QStringList entries = menuEntries(m_Menu.get());
    EXPECT_FALSE(entries.contains(QStringLiteral("Transfer to")));
    EXPECT_FALSE(entries.contains(QStringLiteral("Conference with")));
    ASSERT_FALSE(entries.isEmpty());
    // The expected text is asked from the helper with the current provider, so the test doesn't
    // fix the wording of the chat entry.
    EXPECT_EQ(entries.first(), Utils::ActionsHelper::getTextForAction(
                                   Action::Chat, provider(), true));

    // The counter-check: with only this setting changed, "Transfer to" appears. So it was the
    // button that kept the entry out before, not a missing transfer target.
    m_Config.setValue(Config::ShowTransferButton, false);
    m_Handler->showActiveCommsPopupMenu(true);
    EXPECT_TRUE(menuEntries(m_Menu.get()).contains(QStringLiteral("Transfer to")));
}

TEST_F(MenuHandlerTest, TwoSessionsGiveNoSessionEntriesAndCloseWithTheirSource) {
    activeSession(true);
    auto* other = new CommunicationSession(&m_Owner);
    // The first session keeps its registered window actions. The entries must be missing because
    // two sessions are selected, not because there are no actions to show.
    m_ActiveComms.addSource(other);
    m_Handler->showActiveCommsPopupMenu();
    ASSERT_NE(m_Menu, nullptr);
    for (QAction* action : m_Menu->actions())
        EXPECT_FALSE(action == windowAction(WindowActions::ActionOpenWindow) ||
                     action == windowAction(WindowActions::ActionEndCommunications));
    // The menu has to be really visible here, since the test is about closing it. On a menu that
    // was never shown, the final check would hold without the handler doing anything.
    m_Menu->show();
    ASSERT_TRUE(m_Menu->isVisible());
    // Raised by hand in place of destroying a session; the signal alone must close the open menu.
    emit m_ActiveComms.sourceDestroyed();
    EXPECT_FALSE(m_Menu->isVisible());
}

TEST_F(MenuHandlerTest, OnlyTheFavoritesAmongFixedGroupsOpenAGroupMenu) {
    // Favorites and Directory are both fixed and differ in id, so the first two calls show that
    // the id makes the exception. The groups are passed straight to the handler and need not be in
    // the store.
    IGroup favorites(IGroup::kFavoritesId, QStringLiteral("Favorites"), 0);
    IGroup fixed(12, QStringLiteral("Directory"), 1);
    IGroup plain(13, QStringLiteral("Team"), 2);
    favorites.setFixed(true);
    fixed.setFixed(true);
    int menus = 0;
    // Counting tells "no new menu" from "the same menu as before", which m_Menu cannot show. The
    // expected counts are 0 for the fixed group, then 1 and 2, and still 2 for the empty variant.
    QObject::connect(m_Handler.get(), &Utils::MenuHandler::openMenu, [&menus] { ++menus; });
    // The variant must hold a plain QObject pointer, so the type is spelled out; deducing it would
    // store an IGroup pointer instead.
    m_Handler->popupGroupMenu(QVariant::fromValue<QObject*>(&fixed));
    EXPECT_EQ(menus, 0);
    m_Handler->popupGroupMenu(QVariant::fromValue<QObject*>(&favorites));
    EXPECT_EQ(menus, 1);
    m_Handler->popupGroupMenu(QVariant::fromValue<QObject*>(&plain));
    EXPECT_EQ(menus, 2);
    m_Handler->popupGroupMenu(QVariant());
    EXPECT_EQ(menus, 2);
}

TEST_F(MenuHandlerTest, TheSearchFieldMenuEndsWithTheEditEntries) {
    select({contact(1)}, offered({Action::Call}));
    m_Handler->openSearchFieldMenu();
    ASSERT_NE(m_Menu, nullptr);
    QObject owner;
    QStringList edit;
    // The expected tail is built from the handler's own text-field actions, with separators
    // written as menuEntries() writes them. The test therefore follows changes to the edit entries
    // and checks only where they stand.
    for (QAction* action : m_Handler->getTextFieldActionHandler()->getActions(&owner, false))
        edit << (action->isSeparator() ? QStringLiteral("|") : action->text());
    const QStringList entries = menuEntries(m_Menu.get());
    // The menu must be longer than the edit part, or the index of the separator before it would be
    // negative. With 5 edit entries out of 9, mid(4) gives the last five and at(3) is the
    // separator.
    ASSERT_GT(entries.size(), edit.size());
    EXPECT_EQ(entries.mid(entries.size() - edit.size()), edit);
    EXPECT_EQ(entries.at(entries.size() - edit.size() - 1), QStringLiteral("|"));
}

TEST_F(MenuHandlerTest, CallButtonsFollowTheirConfiguration) {
    for (Config::Attribute attribute :
         {Config::ShowTransferButton, Config::ShowConferenceButton, Config::ShowParkButton})
        m_Config.setValue(attribute, true);
    EXPECT_TRUE(m_Handler->getButtonEnabled(WindowActions::ActionTransferCallNew));
    EXPECT_TRUE(m_Handler->getButtonEnabled(WindowActions::ActionAddParticipantsNew));
    EXPECT_TRUE(m_Handler->getButtonEnabled(WindowActions::ActionCallPark));
    // The hold action has no button setting among those switched on above, so it is reported as
    // not enabled even while all three are true.
    EXPECT_FALSE(m_Handler->getButtonEnabled(WindowActions::ActionHoldCall));
    m_Config.setValue(Config::ShowParkButton, false);
    EXPECT_FALSE(m_Handler->getButtonEnabled(WindowActions::ActionCallPark));

    CommunicationSession* session = activeSession(true);
    EXPECT_EQ(m_Handler->getCommsWindowAction(session, WindowActions::ActionHoldCall),
              windowAction(WindowActions::ActionHoldCall));
    // Without a session there is no window to ask, and the answer is null and not an action of
    // some other session.
    EXPECT_EQ(m_Handler->getCommsWindowAction(nullptr, WindowActions::ActionHoldCall), nullptr);
}

// The voice-mail, fax and history entries.
TEST_F(MenuHandlerTest, VoiceMailEntries) {
    TestSupport::RecordingVoiceMail mail;
    select({&mail}, offered({Action::Call}));
    // The text of the one offered action. Finding it directly after the voice-mail entries shows
    // that these are put in front of the ordinary menu and don't replace it.
    const QString core = Utils::ActionsHelper::getTextForAction(Action::Call, nullptr, false);

    // One row sets up the voice mail and the flag given to showPopupMenu(), and names the entries
    // the menu must begin with. What follows them is checked separately.
    struct Case {
        const char* name;
        bool newComms;
        int medium;
        TimelineEntryVoiceMail::MediaState state;
        QStringList begins;
    };
    // Each row differs from "seen" in one thing. The flag for new communications turns Mark as New
    // into Mark as Viewed, the medium 2 turns Play into Open, and the Playing state turns it into
    // Pause.
    const Case cases[] = {
        {"new", true, 0, TimelineEntryVoiceMail::Stopped,
         list({"Play", "Mark as Viewed", "Save As...", "Delete", "|"})},
        {"seen", false, 0, TimelineEntryVoiceMail::Stopped,
         list({"Play", "Mark as New", "Save As...", "Delete", "|"})},
        {"fax", false, 2, TimelineEntryVoiceMail::Stopped,
         list({"Open", "Mark as New", "Save As...", "Delete", "|"})},
        {"playing", false, 0, TimelineEntryVoiceMail::Playing,
         list({"Pause", "Mark as New", "Save As...", "Delete", "|"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same voice mail serves all cases, so both values are set every time; otherwise the
        // fax medium would still apply in the "playing" case.
        mail.setMedium(c.medium);
        mail.setMediaState(c.state);
        m_Handler->showPopupMenu(true, c.newComms);
        ASSERT_NE(m_Menu, nullptr);
        const QStringList entries = menuEntries(m_Menu.get());
        EXPECT_EQ(entries.mid(0, c.begins.size()), c.begins);
        // Each list has five entries, so the core entry is expected at index 5. value() gives an
        // empty string when the menu is too short, so the case fails cleanly where at() would stop
        // the program.
        EXPECT_EQ(entries.value(c.begins.size()), core);
    }

    mail.setMediaState(TimelineEntryVoiceMail::Unavailable);
    m_Handler->showPopupMenu(true, false);
    // Media that is unavailable greys the first entry, the one that plays or opens it, but keeps
    // it in its place.
    EXPECT_FALSE(m_Menu->actions().first()->isEnabled());

    // The entries reach the voice mail, the queued ones on a later turn.
    mail.setMediaState(TimelineEntryVoiceMail::Stopped);
    // The menu is made again after the state goes back to Stopped, since the one before was built
    // with its first entry disabled, and a disabled action ignores trigger().
    m_Handler->showPopupMenu(true, false);
    QSignalSpy unread(&mail, SIGNAL(voiceMailUnRead()));
    QSignalSpy deleted(m_Handler.get(), SIGNAL(deleteVoiceMails()));
    // Runs the first four entries in order: Play, Mark as New, Save As and Delete. Right
    // afterwards only "play" has reached the voice mail; "save" is queued and arrives once the
    // event loop turns, which is why the test waits for a second request.
    for (int i = 0; i < 4; ++i) m_Menu->actions().at(i)->trigger();
    EXPECT_EQ(mail.requests(), QStringList{"play"});
    ASSERT_TRUE(TestSupport::spinUntil([&] { return mail.requests().size() == 2; }));
    EXPECT_EQ(mail.requests().last(), QStringLiteral("save"));
    EXPECT_EQ(unread.count(), 1);
    EXPECT_EQ(deleted.count(), 1);
}

TEST_F(MenuHandlerTest, SeveralVoiceMailsGetTheSelectedEntries) {
    TimelineEntryVoiceMail first;
    TimelineEntryVoiceMail second;
    select({&first, &second}, offered({}));
    m_Handler->showPopupMenu(true, true);
    ASSERT_NE(m_Menu, nullptr);
    EXPECT_EQ(menuEntries(m_Menu.get()).mid(0, 3),
              list({"Mark Selected Viewed", "Mark Selected New", "Delete Selected"}));
    EXPECT_FALSE(menuEntries(m_Menu.get()).contains(QStringLiteral("Mark as Viewed")));
    // The spy sits on the second voice mail, so an entry that dealt only with the first of the
    // selection would fail.
    QSignalSpy read(&second, SIGNAL(voiceMailRead()));
    m_Menu->actions().at(0)->trigger();
    EXPECT_EQ(read.count(), 1);
}

TEST_F(MenuHandlerTest, MarkAsViewedResetsMissedCallsAndDismissesChats) {
    TimelineEntry call;
    call.setMissed(true);
    TimelineEntry chat;
    chat.setType(TimelineEntry::ChatEntry);
    // A missed call and a chat are selected together, so one entry has to do two things: clear the
    // missed flag of the call and raise the dismissal signal of the chat.
    select({&call, &chat}, offered({Action::Call}));
    m_Handler->showPopupMenu(true, true);
    ASSERT_NE(m_Menu, nullptr);
    const QStringList entries = menuEntries(m_Menu.get());
    ASSERT_GE(entries.size(), 2);
    EXPECT_EQ(entries.at(0), QStringLiteral("Mark as Viewed"));
    EXPECT_EQ(entries.at(1), QStringLiteral("|"));
    QSignalSpy dismissed(&chat, SIGNAL(dismissUnreadMessages()));
    m_Menu->actions().first()->trigger();
    EXPECT_FALSE(call.isMissed());
    EXPECT_EQ(dismissed.count(), 1);

    // With every core entry disabled, Mark as Viewed is all there is.
    select({&call}, {});
    m_Handler->showPopupMenu(true, true);
    QStringList shown;
    // Separators are skipped because only the entries that can be chosen matter here. Delete
    // remains beside Mark as Viewed: it belongs to the timeline row and does not depend on the
    // offered actions.
    for (QAction* action : m_Menu->actions())
        if (!action->isSeparator()) shown << action->text();
    EXPECT_EQ(shown, list({"Mark as Viewed", "Delete"}));
}

// Calls and chats are deleted as voice mail is: one row, or the selection.
TEST_F(MenuHandlerTest, CallAndChatRowsOfferDeletion) {
    TimelineEntry call;
    TimelineEntry chat;
    chat.setType(TimelineEntry::ChatEntry);
    struct Case {
        const char* name;
        QList<Corlen::Actions::Source*> rows;
        const char* text;
    };
    const Case cases[] = {
        {"a call", {&call}, "Delete"},
        {"a chat", {&chat}, "Delete"},
        {"both", {&call, &chat}, "Delete Selected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing is offered, so the deletion entry is the only one left and the test can demand
        // it as the whole menu.
        select(c.rows, {});
        m_Handler->showPopupMenu(true, false);
        ASSERT_NE(m_Menu, nullptr);
        QStringList shown;
        for (QAction* action : m_Menu->actions())
            if (!action->isSeparator()) shown << action->text();
        ASSERT_EQ(shown, QStringList{QString::fromUtf8(c.text)});
        // Made anew in each pass, so every count starts at zero. With two rows selected the signal
        // is still raised once: it stands for the whole selection, not for each row.
        QSignalSpy deleted(m_Handler.get(), SIGNAL(deleteVoiceMails()));
        m_Menu->actions().first()->trigger();
        EXPECT_EQ(deleted.count(), 1);
    }
}

// The group entries.
TEST_F(MenuHandlerTest, OneContactGetsTheGroupsItIsNotInAndThoseItIsIn) {
    groups({{IGroup::kMyContactsId, "My Contacts"}, {IGroup::kFavoritesId, "Favorites"},
            {1, "A"}, {2, "B"}, {3, "C"}});
    // The contact is in A, B and My Contacts, but not in C or Favorites. Only C may be offered for
    // adding and only A and B for removal; the two special groups must show up in neither
    // sub-menu.
    IContact* alice = contact(7, {1, 2, IGroup::kMyContactsId});
    select({alice}, offered({Action::Call, Action::ViewProfile}));
    m_Handler->showPopupMenu();
    ASSERT_NE(m_Menu, nullptr);
    QMenu* add = subMenu(m_Menu.get(), QStringLiteral("Add to Group"));
    QMenu* remove = subMenu(m_Menu.get(), QStringLiteral("Remove from Group"));
    ASSERT_NE(add, nullptr);
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(menuEntries(add), QStringList{"C"});
    EXPECT_EQ(menuEntries(remove), list({"A", "B"}));
    // The sub-menus come before View Profile, where the extra action was.
    const QStringList entries = menuEntries(m_Menu.get());
    // indexOf() gives -1 for a missing text. Add to Group is known to exist from the assertion
    // above, so a missing View Profile would make the comparison fail and not slip through.
    EXPECT_LT(entries.indexOf(QStringLiteral("Add to Group")),
              entries.indexOf(Utils::ActionsHelper::getTextForAction(Action::ViewProfile, nullptr, false)));
    QAction* c = add->actions().first();
    // The entry carries all its slot needs: the group's id as its data and the selected contacts'
    // ids as a property. For alice and group C these are 3 and the list {7}.
    EXPECT_EQ(c->data(), QVariant(3));
    EXPECT_EQ(c->property("CONTACT_ID").value<QList<int>>(), QList<int>{7});
    // Being a child of the main menu, the sub-menu is deleted together with it.
    EXPECT_EQ(add->parent(), m_Menu.get());

    // One contact's entries go to the factory.
    c->trigger();
    EXPECT_TRUE(alice->getGroupIds().contains(3));
}

TEST_F(MenuHandlerTest, SeveralContactsShareWhatIsCommonToAll) {
    groups({{1, "A"}, {2, "B"}, {3, "C"}});
    struct Case {
        const char* name;
        std::initializer_list<int> first;
        std::initializer_list<int> second;
        QStringList add;
        QStringList remove;
    };
    // A group common to all contacts can be removed, and one that at least one of them lacks can
    // be added. With {1, 2} and {1, 3} only A is common, so B and C go to Add. With {1} and {2}
    // nothing is common: Add has all three and Remove is empty.
    const Case cases[] = {
        {"sharing A", {1, 2}, {1, 3}, list({"B", "C"}), list({"A"})},
        {"sharing none", {1}, {2}, list({"A", "B", "C"}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select({contact(10, c.first), contact(11, c.second)}, offered({Action::Call}));
        m_Handler->showPopupMenu();
        ASSERT_NE(m_Menu, nullptr);
        QMenu* add = subMenu(m_Menu.get(), QStringLiteral("Add to Group"));
        QMenu* remove = subMenu(m_Menu.get(), QStringLiteral("Remove from Group"));
        ASSERT_NE(add, nullptr);
        ASSERT_NE(remove, nullptr);
        EXPECT_EQ(menuEntries(add), c.add);
        EXPECT_EQ(menuEntries(remove), c.remove);
        // An empty Remove from Group is not left out; it stays in the menu, disabled.
        EXPECT_EQ(remove->menuAction()->isEnabled(), !c.remove.isEmpty());
        EXPECT_TRUE(menuEntries(m_Menu.get()).contains(QStringLiteral("Delete Contacts")));
    }

    // Several contacts' entries go to the handler's own signals.
    QSignalSpy added(m_Handler.get(), SIGNAL(addContactsToGroup(int)));
    QSignalSpy removed(m_Handler.get(), SIGNAL(removeContactsTriggered()));
    // This works on the menu of the last case, where Add to Group lists A, B and C. Index 1 is
    // therefore B, and the signal must carry its id, 2.
    subMenu(m_Menu.get(), QStringLiteral("Add to Group"))->actions().at(1)->trigger();
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added.first().first().toInt(), 2);
    for (QAction* action : m_Menu->actions())
        if (action->text() == QStringLiteral("Delete Contacts")) action->trigger();
    EXPECT_EQ(removed.count(), 1);
}

TEST_F(MenuHandlerTest, AReadOnlyListOffersNoGroupChanges) {
    groups({{1, "A"}});
    store().setReadOnly(true);
    select({contact(1, {1}), contact(2)}, offered({Action::Call}));
    m_Handler->showPopupMenu();
    ASSERT_NE(m_Menu, nullptr);
    EXPECT_EQ(subMenu(m_Menu.get(), QStringLiteral("Add to Group")), nullptr);
    // Without this flag the loop would pass silently if the menu had no Delete Contacts entry at
    // all. The entry must be present but disabled.
    bool deleteFound = false;
    for (QAction* action : m_Menu->actions())
        if (action->text() == QStringLiteral("Delete Contacts")) {
            deleteFound = true;
            EXPECT_FALSE(action->isEnabled());
        }
    EXPECT_TRUE(deleteFound);

    // A single contact is treated differently from several: the sub-menus stay but cannot be
    // opened. This contact is in A, so Remove from Group is disabled because of the read-only list
    // and not for want of a group.
    select({store().getContactById(1)}, offered({Action::Call}));
    m_Handler->showPopupMenu();
    QMenu* add = subMenu(m_Menu.get(), QStringLiteral("Add to Group"));
    QMenu* remove = subMenu(m_Menu.get(), QStringLiteral("Remove from Group"));
    ASSERT_NE(add, nullptr);
    ASSERT_NE(remove, nullptr);
    EXPECT_TRUE(add->actions().isEmpty());
    EXPECT_FALSE(add->menuAction()->isEnabled());
    EXPECT_FALSE(remove->menuAction()->isEnabled());
}

TEST_F(MenuHandlerTest, UnstoredContactsGetNoGroupEntries) {
    groups({{1, "A"}});
    // Even these contacts are put in the store by contact(). It is the ad-hoc or search-result
    // mark that must keep the group entries away.
    IContact* adHoc = contact(3);
    adHoc->setAdHoc(true);
    IContact* found = contact(4);
    found->setSearchResult(true);
    // The third selection mixes an ordinary contact with an ad-hoc one: a single unstored contact
    // is enough to take the group entries from the whole selection.
    for (const QList<Corlen::Actions::Source*>& selection :
         {QList<Corlen::Actions::Source*>{adHoc}, QList<Corlen::Actions::Source*>{found},
          QList<Corlen::Actions::Source*>{contact(5), adHoc}}) {
        select(selection, offered({Action::Call}));
        m_Handler->showPopupMenu();
        ASSERT_NE(m_Menu, nullptr);
        const QStringList entries = menuEntries(m_Menu.get());
        EXPECT_FALSE(entries.contains(QStringLiteral("Add to Group")));
        EXPECT_FALSE(entries.contains(QStringLiteral("Delete Contacts")));
    }
}

TEST_F(MenuHandlerTest, AGroupEntryWithoutDataEmitsNothing) {
    QSignalSpy added(m_Handler.get(), SIGNAL(addContactsToGroup(int)));
    // An action that was never given a group id. The two slots take no parameters and so depend on
    // the data of the action that triggered them.
    QAction entry(nullptr);
    QObject::connect(&entry, SIGNAL(triggered()), m_Handler.get(), SLOT(addContactsToGroupTriggered()));
    QObject::connect(&entry, SIGNAL(triggered()), m_Handler.get(), SLOT(removeContactsFromGroupTriggered()));
    entry.trigger();
    EXPECT_EQ(added.count(), 0);
    // One trigger runs both slots, and each must stop at its own check of the data, hence two
    // messages.
    EXPECT_EQ(m_Log.count("data.isValid() failed. Returning from failed assertion"), 2u);
}

// The menus of the program's own entries, over a menu action provider and
// the chat-room actions.
class FixedMenusTest : public MenuHandlerTest {
protected:
    // The base fixture goes first, as the new handler is built from its session, factory and
    // window manager. This handler also gets the menu action provider and the chat-room actions
    // that the program's own menus need.
    void SetUp() override {
        MenuHandlerTest::SetUp();
        m_MenuActions.reset(Providers::MenuActionProvider::createMenuActionProvider(nullptr));
        m_MenuActions->addAction(Providers::MenuPreferences);
        m_ChatRooms = std::make_unique<Utils::ChatRoomActions>(
            m_Session->getCommsSessionController(), nullptr, nullptr);
        // Assigning deletes the handler the base fixture made, and its openMenu connection with
        // it. Without the new connection below, m_Menu would never be filled.
        m_Handler = std::make_unique<Utils::MenuHandler>(
            m_Session.get(), m_Factory.get(), m_MenuActions.get(), &m_Config, &m_ActiveComms,
            &m_Contacts, m_ChatRooms.get(), m_WindowManager.get(), nullptr);
        QObject::connect(m_Handler.get(), &Utils::MenuHandler::openMenu,
                         [this](QMenu* menu) { m_Menu.reset(menu); });
        m_Xmpp = new Corlen::Sessions::SubSession(QStringLiteral("xmpp"), &m_Owner,
                                                  Corlen::Sessions::SubSession::XMPP);
        m_Session->setSubSession(m_Xmpp);
        // Room entries can be chosen only while the chat service is connected, so each test starts
        // in that state and changes it where it matters.
        m_Xmpp->setState(Corlen::Sessions::SubSession::Connected);
    }
    // The menu and the handler go before the chat-room actions and the menu action provider,
    // because the handler was built with plain pointers to both. The base then resets the first
    // two again, which does nothing on empty holders.
    void TearDown() override {
        m_Menu.reset();
        m_Handler.reset();
        m_ChatRooms.reset();
        m_MenuActions.reset();
        MenuHandlerTest::TearDown();
    }
    // Settings stay as they are until a later call changes them, so tests name only what differs
    // from the step before.
    void configure(std::initializer_list<std::pair<Config::Attribute, bool>> values) {
        for (const auto& value : values) m_Config.setValue(value.first, value.second);
    }
    // Searches the top level of the current menu and returns the first entry with that text, or
    // null. The pointer is good only until the next menu opens.
    QAction* entry(const QString& text) const {
        for (QAction* action : m_Menu->actions())
            if (action->text() == text) return action;
        return nullptr;
    }
    // The one preferences action in the provider, shared by everything that offers it. Whatever a
    // menu leaves on it would be seen by the next user.
    QAction* preferences() const { return m_MenuActions->getAction(Providers::MenuPreferences); }

    std::unique_ptr<Providers::MenuActionProvider> m_MenuActions;
    std::unique_ptr<Utils::ChatRoomActions> m_ChatRooms;
    Corlen::Sessions::SubSession* m_Xmpp = nullptr;
};

TEST_F(FixedMenusTest, TheAddMenuOffersRoomsOnlyWhereTheyMayBeMade) {
    IContact* alice = contact(1);
    select({alice}, offered({Action::AddContact, Action::Chat}));
    m_Handler->showPopupMenu();  // leaves the selection on the provider

    // Room creation is allowed by the second setting, but rooms as a whole are off. That is enough
    // to drop the room entry together with its separator.
    configure({{Config::RoomsEnabled, false}, {Config::AddRoomEnabled, true}});
    QSignalSpy visible(m_Handler.get(), SIGNAL(addMenuVisibleChanged()));
    m_Handler->showAddMenu();
    ASSERT_NE(m_Menu, nullptr);
    EXPECT_EQ(menuEntries(m_Menu.get()), list({"Add Contact", "Add Group"}));
    EXPECT_TRUE(entry(QStringLiteral("Add Contact"))->isEnabled());
    EXPECT_TRUE(m_Handler->getAddMenuVisible());
    EXPECT_EQ(visible.count(), 1);
    emit m_Menu->aboutToHide();
    EXPECT_FALSE(m_Handler->getAddMenuVisible());
    EXPECT_EQ(visible.count(), 2);

    QSignalSpy addContact(m_Handler.get(), SIGNAL(addContactTriggered()));
    QSignalSpy addGroup(m_Handler.get(), SIGNAL(addGroupTriggered()));
    QSignalSpy roomCreations(m_Session->getCommsSessionController(),
                             &Corlen::Controllers::CommsSessionController::roomCreationRequested);
    // Only this setting is switched; AddRoomEnabled is still true from before. Both together bring
    // in the separator and Add Room.
    configure({{Config::RoomsEnabled, true}});
    m_Handler->showAddMenu();
    EXPECT_EQ(menuEntries(m_Menu.get()), list({"Add Contact", "Add Group", "|", "Add Room"}));
    EXPECT_TRUE(entry(QStringLiteral("Add Room"))->isEnabled());
    entry(QStringLiteral("Add Contact"))->trigger();
    entry(QStringLiteral("Add Group"))->trigger();
    entry(QStringLiteral("Add Room"))->trigger();
    EXPECT_EQ(addContact.count(), 1);
    EXPECT_EQ(addGroup.count(), 1);
    EXPECT_EQ(roomCreations.count(), 1);
    // The entries do the same as program-wide actions, but no shortcut may come with them into
    // this menu.
    for (const QAction* action : m_Menu->actions()) EXPECT_TRUE(action->shortcut().isEmpty());

    // No chat service: the room entry stays but cannot be chosen.
    m_Xmpp->setState(Corlen::Sessions::SubSession::Connecting);
    // The menu is shown again because the state of the chat service is taken up when a menu is
    // built. The service is put back to Connected afterwards, so the steps below test one cause at
    // a time.
    m_Handler->showAddMenu();
    EXPECT_FALSE(entry(QStringLiteral("Add Room"))->isEnabled());
    m_Xmpp->setState(Corlen::Sessions::SubSession::Connected);

    // A previous menu's contact offering no Add Contact greys nothing: the
    // first two stand as the Contacts menu's Add Contact does.
    m_Contacts.setActions(offered({Action::Chat}));
    m_Handler->showAddMenu();
    EXPECT_TRUE(entry(QStringLiteral("Add Contact"))->isEnabled());
    EXPECT_TRUE(entry(QStringLiteral("Add Group"))->isEnabled());
    EXPECT_TRUE(entry(QStringLiteral("Add Room"))->isEnabled());
    // Switching off the program's Add Contact action greys Add Contact and Add Group together,
    // while Add Room goes by its own conditions.
    m_MenuActions->getAction(Providers::MenuAddContact)->setEnabled(false);
    m_Handler->showAddMenu();
    EXPECT_FALSE(entry(QStringLiteral("Add Contact"))->isEnabled());
    EXPECT_FALSE(entry(QStringLiteral("Add Group"))->isEnabled());
    EXPECT_TRUE(entry(QStringLiteral("Add Room"))->isEnabled());
    m_MenuActions->getAction(Providers::MenuAddContact)->setEnabled(true);
    // Nor does a previous menu's contact that offers no chat.
    m_Contacts.setActions(offered({Action::AddContact}));
    m_Handler->showAddMenu();
    EXPECT_TRUE(entry(QStringLiteral("Add Room"))->isEnabled());

    // A refused Chat greys the room entry.
    m_Contacts.setActions(offered({Action::AddContact, Action::Chat}));
    m_Factory->getCallServicesEnabler()->setEnabled(false);
    Corlen::Actions::Enabler refusing(false);
    // The provider is given the address of a local object, so it must be unregistered before the
    // test ends. A refusal by an enabler counts here, although a contact that merely offers no
    // chat did not.
    provider()->registerActionEnabler(&refusing);
    m_Handler->showAddMenu();
    EXPECT_FALSE(entry(QStringLiteral("Add Room"))->isEnabled());
    provider()->unregisterActionEnabler(&refusing);
}

TEST_F(FixedMenusTest, TheMyRoomMenu) {
    configure({{Config::MyRoomEnabled, true}, {Config::AudioEnabled, true},
               {Config::BridgeAutoDetection, false}, {Config::RoomsOverVideoService, false}});
    QSignalSpy join(m_Handler.get(), SIGNAL(startMyRoom()));
    QSignalSpy copy(m_Handler.get(), SIGNAL(copyMyRoomInvitation()));
    QSignalSpy email(m_Handler.get(), SIGNAL(emailMyRoomInvitation()));
    auto* mail = qobject_cast<Corlen::Actions::EmailEnabler*>(m_Factory->getDefaultEmailAppEnabler());
    ASSERT_NE(mail, nullptr);
    // Begins without a default mail program, so the e-mail entry must be shown but disabled.
    mail->setDefaultMailApp(false);

    m_Handler->showMyRoomMenu();
    ASSERT_NE(m_Menu, nullptr);
    EXPECT_EQ(menuEntries(m_Menu.get()),
              list({"Join My Room", "|", "Copy My Room Invitation", "Email My Room Invitation", "|",
                    "Configure My Room"}));
    EXPECT_FALSE(entry(QStringLiteral("Email My Room Invitation"))->isEnabled());
    entry(QStringLiteral("Join My Room"))->trigger();
    entry(QStringLiteral("Copy My Room Invitation"))->trigger();
    EXPECT_EQ(join.count(), 1);
    EXPECT_EQ(copy.count(), 1);
    EXPECT_FALSE(m_Handler->getAddMenuVisible());

    // Shown and left without a choice: the shared action keeps no place.
    emit m_Menu->aboutToHide();
    m_Menu.reset();
    // The settings place is kept as three properties on the shared preferences action. Left behind
    // by a menu nobody used, they would send the next opening of the preferences to the My Room
    // page, so all three must be unset.
    for (const char* property : {"SettingsPageTypeProperty", "SettingsSectionTypeProperty",
                                 "SettingsItemTextIdProperty"})
        EXPECT_FALSE(preferences()->property(property).isValid()) << property;

    // Chosen: the place is on the action while it runs.
    QList<QVariant> place;
    // Reads the properties while the action runs, as a check after the trigger could come too
    // late. They are collected in the order page, section, item, which is the order of the
    // expected list.
    QObject::connect(preferences(), &QAction::triggered, [&] {
        for (const char* property : {"SettingsPageTypeProperty", "SettingsSectionTypeProperty",
                                     "SettingsItemTextIdProperty"})
            place << preferences()->property(property);
    });
    m_Handler->showMyRoomMenu();
    entry(QStringLiteral("Configure My Room"))->trigger();
    EXPECT_EQ(place, (QList<QVariant>{static_cast<int>(Utils::Settings::SettingsPageType::Advanced),
                                      static_cast<int>(Utils::Settings::SettingsSectionType::Credentials),
                                      static_cast<int>(Utils::Settings::SettingsItemTextId::MyRoomDialInNumber)}));

    // A default mail program enables the e-mail entry; no enabler at all too.
    mail->setDefaultMailApp(true);
    m_Handler->showMyRoomMenu();
    EXPECT_TRUE(entry(QStringLiteral("Email My Room Invitation"))->isEnabled());
    entry(QStringLiteral("Email My Room Invitation"))->trigger();
    EXPECT_EQ(email.count(), 1);
    // A handler without a factory has no mail enabler to ask. The default program is switched off
    // again before the menu is shown, so the entry can be enabled only because the enabler is
    // missing.
    Utils::MenuHandler noFactory(m_Session.get(), nullptr, m_MenuActions.get(), &m_Config,
                                 &m_ActiveComms, &m_Contacts, nullptr, m_WindowManager.get(),
                                 nullptr);
    QObject::connect(&noFactory, &Utils::MenuHandler::openMenu,
                     [this](QMenu* menu) { m_Menu.reset(menu); });
    mail->setDefaultMailApp(false);
    noFactory.showMyRoomMenu();
    EXPECT_TRUE(entry(QStringLiteral("Email My Room Invitation"))->isEnabled());

    // Guest links with a guest handler; the bridge detected: no configuring.
    m_MenuActions->addAction(Providers::MenuCopyGuestJoinLink)->setText(QStringLiteral("Copy Link"));
    m_MenuActions->addAction(Providers::MenuResetGuestJoinLink)->setText(QStringLiteral("Reset Link"));
    m_Session->setGuestHandler(new Corlen::MyRoom::GuestHandler(&m_Owner));
    // Detection of the bridge takes Configure My Room out; the separator stays, now in front of
    // the two guest links.
    configure({{Config::BridgeAutoDetection, true}});
    m_Handler->showMyRoomMenu();
    EXPECT_EQ(menuEntries(m_Menu.get()),
              list({"Join My Room", "|", "Copy My Room Invitation", "Email My Room Invitation", "|",
                    "Copy Link", "Reset Link"}));

    // The rooms button with my room off: only the room entry.
    configure({{Config::MyRoomEnabled, false}, {Config::RoomsEnabled, true},
               {Config::AddRoomEnabled, true}});
    // The argument asks for the room entry as well. With my room off the separator has nothing
    // before it and still comes first. Without the argument the menu is empty, but it is handed
    // over all the same.
    m_Handler->showMyRoomMenu(true);
    EXPECT_EQ(menuEntries(m_Menu.get()), list({"|", "Add Room"}));
    // No contact's menu came first; the room entry is still live.
    EXPECT_TRUE(entry(QStringLiteral("Add Room"))->isEnabled());
    m_Handler->showMyRoomMenu(false);
    EXPECT_TRUE(m_Menu->actions().isEmpty());
}

TEST_F(FixedMenusTest, TheOwnContactMenu) {
    auto* presence = new Corlen::Presence::PresenceData(&m_Owner);
    IContact* me = contact(9);
    me->setPresenceData(presence);
    store().setOwnContact(me);
    QSignalSpy change(m_Handler.get(), SIGNAL(changeAvatarTriggered()));
    QSignalSpy clear(m_Handler.get(), SIGNAL(clearAvatarTriggered()));

    m_Handler->showOwnContactMenu(false);
    ASSERT_NE(m_Menu, nullptr);
    EXPECT_EQ(menuEntries(m_Menu.get()), list({"Change Profile Photo", "Clear Profile Photo"}));
    entry(QStringLiteral("Change Profile Photo"))->trigger();
    entry(QStringLiteral("Clear Profile Photo"))->trigger();
    EXPECT_EQ(change.count(), 1);
    EXPECT_EQ(clear.count(), 1);

    // Without a presence helper there is no availability menu to show.
    m_Handler->showOwnContactMenu(true);
    EXPECT_EQ(menuEntries(m_Menu.get()), list({"Change Profile Photo", "Clear Profile Photo"}));

    // A factory made with presence and an own presence record has a helper.
    configure({{Config::PresenceEnabled, true}});
    // The fixture's factory was made in SetUp, before presence was switched on and the own contact
    // had its record. A second factory is needed to get a presence helper.
    Providers::Factory factory(m_Session.get(), m_Session->contactsManager(), m_WindowManager.get(),
                               nullptr);
    Utils::PresenceHelper* helper = factory.getPresenceHelper();
    ASSERT_NE(helper, nullptr);
    Utils::MenuHandler handler(m_Session.get(), &factory, m_MenuActions.get(), &m_Config,
                               &m_ActiveComms, &m_Contacts, nullptr, m_WindowManager.get(),
                               nullptr);
    QObject::connect(&handler, &Utils::MenuHandler::openMenu,
                     [this](QMenu* menu) { m_Menu.reset(menu); });
    // Being offline must disable both photo entries, while the availability menu is still offered
    // as the way back.
    presence->setOnline(false);
    handler.showOwnContactMenu(true);
    // Four entries: the availability sub-menu, a separator and the two photo entries.
    ASSERT_EQ(m_Menu->actions().size(), 4);
    EXPECT_EQ(m_Menu->actions().at(0)->menu(), helper->getAvailabilityMenu());
    EXPECT_TRUE(m_Menu->actions().at(1)->isSeparator());
    EXPECT_FALSE(entry(QStringLiteral("Change Profile Photo"))->isEnabled());
    EXPECT_FALSE(entry(QStringLiteral("Clear Profile Photo"))->isEnabled());
    // The availability menu stays the helper's.
    QPointer<QMenu> availability = helper->getAvailabilityMenu();
    // Deletes the menu while the factory and its helper still exist, so the availability menu can
    // be gone only if the outer menu took it along.
    m_Menu.reset();
    EXPECT_FALSE(availability.isNull());
}

TEST_F(FixedMenusTest, TheHistoryMenu) {
    // With chat and voice mail both off, calls are the only kind left, and Mark All as Viewed is
    // left out along with the other two.
    configure({{Config::ChatEnabled, false}, {Config::VisualVoiceMailEnabled, false}});
    m_Handler->showHistoryMenu();
    ASSERT_NE(m_Menu, nullptr);
    EXPECT_EQ(menuEntries(m_Menu.get()), list({"Mark Calls as Viewed", "|", "Clear History"}));

    configure({{Config::ChatEnabled, true}, {Config::VisualVoiceMailEnabled, true}});
    m_Handler->showHistoryMenu();
    EXPECT_EQ(menuEntries(m_Menu.get()),
              list({"Mark All as Viewed", "|", "Mark Chats as Viewed", "Mark Calls as Viewed",
                    "Mark Voicemails as Viewed", "|", "Clear History"}));
    // Signals are named as strings so that each can sit in a table beside its entry's text. Every
    // entry of the full menu is listed.
    const std::vector<std::pair<const char*, const char*>> wiring{
        {"Mark All as Viewed", SIGNAL(clearMissedHistory())},
        {"Mark Chats as Viewed", SIGNAL(clearMissedChats())},
        {"Mark Calls as Viewed", SIGNAL(clearMissedCalls())},
        {"Mark Voicemails as Viewed", SIGNAL(clearUnreadVoiceMails())},
        {"Clear History", SIGNAL(clearHistory())}};
    for (const auto& wire : wiring) {
        // A fresh spy for each entry makes the expected count 1 each time. All entries are
        // triggered on the same open menu.
        QSignalSpy raised(m_Handler.get(), wire.second);
        entry(QString::fromUtf8(wire.first))->trigger();
        EXPECT_EQ(raised.count(), 1) << wire.first;
    }
}

TEST_F(FixedMenusTest, OptionsSortingAndChatRoomMenusComeFromTheirParts) {
    QSignalSpy visible(m_Handler.get(), SIGNAL(optionsMenuVisibleChanged()));
    m_Handler->showOptionsMenu();
    ASSERT_NE(m_Menu, nullptr);
    EXPECT_TRUE(m_Handler->getOptionsMenuVisible());
    EXPECT_EQ(visible.count(), 1);
    emit m_Menu->aboutToHide();
    EXPECT_FALSE(m_Handler->getOptionsMenuVisible());

    m_Handler->showContactsMenu();
    ASSERT_NE(m_Menu, nullptr);
    EXPECT_EQ(m_Menu->title(), QStringLiteral("Sort Contacts"));
    // Gives up ownership and leaves the deletion to the event loop, so the next openMenu finds
    // m_Menu empty and doesn't delete the sorting menu on the spot.
    m_Menu.release()->deleteLater();

    m_Handler->showChatRoomMenu(QStringLiteral("team@conference.example.org"),
                                QStringLiteral("Team"));
    ASSERT_NE(m_Menu, nullptr);
    EXPECT_EQ(menuEntries(m_Menu.get()), list({"Join Room", "Edit Room", "|", "Delete Room"}));
    // The room's address travels on the entry as a property, which tells the shared room slots
    // which room was meant.
    EXPECT_EQ(m_Menu->actions().first()->property("roomJid").toString(),
              QStringLiteral("team@conference.example.org"));
}

}  // namespace

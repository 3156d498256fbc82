// The menu action store: entries made from layouts by kind, the menus and
// sections it fills, its window, edit and session bindings, and its texts.
#include <gtest/gtest.h>
#include <QAction>
#include <QSignalSpy>
#include <QDomDocument>
#include <QMenu>
#include <QProcess>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTranslator>
#include <QWidget>
#include <QWindow>

#include <memory>

#include "ovra/sip/uriheader.h"
#include "tests/support/qt_message_capture.h"
#include "tests/support/recording_chat.h"
#include "tests/support/recording_call.h"
#include "tests/support/recording_comms_controller.h"
#include "tests/support/session_requests.h"
#include "tests/support/recording_session_share.h"
#include "tests/support/share_request_watch.h"
#include "platform/corlen/actions/provider.h"
#include "platform/corlen/actions/source.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/tamsu_location.h"
#include "platform/corlen/data/comms_session_participant.h"
#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/media_engine/call_controller.h"
#include "platform/corlen/media_engine/media_handlers.h"
#include "platform/corlen/models/timeline.h"
#include "platform/corlen/presence/presence_data.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/utils/property_notifier.h"
#include "platform/corlen/utils/string_conversion.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/log_capture.h"
#include "tests/ui/pc/support/main_window_menus.h"
#include "tests/ui/pc/support/program_environment.h"
#include "tests/ui/pc/support/started_program.h"
#include "tests/ui/pc/support/timeline_counts.h"
#include "ui/pc/Providers/default_call_action_provider.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/Utils/Menu/call_security_handler.h"
#include "ui/pc/Utils/Menu/comms_actions_handler.h"
#include "ui/pc/Utils/Menu/comms_participants_handler.h"
#include "ui/pc/Utils/Menu/contact_actions_handler.h"
#include "ui/pc/Utils/Menu/current_communications_handler.h"
#include "ui/pc/Utils/Menu/executives_handler.h"
#include "ui/pc/Utils/Menu/groups_handler.h"
#include "ui/pc/Utils/Menu/menu_bar_handler.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/Menu/menu_model.h"
#include "ui/pc/Utils/Menu/transfer_conference_handler.h"
#include "ui/pc/Utils/aggregation_enabler.h"
#include "ui/pc/Utils/call_settings_toolbar_helper.h"
#include "ui/pc/Utils/communications_window_manager.h"
#include "ui/pc/Utils/language_change.h"
#include "ui/pc/Utils/menu_handler.h"
#include "ui/pc/Utils/presence_helper.h"
#include "ui/pc/Utils/preferences_watcher.h"
#include "ui/pc/Utils/text_field_actions_handler.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/communications_window.h"
#include "ui/pc/libqml/components/contactcard.h"
#include "platform/corlen/utils/settings_value_bool.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/controllers/chat_interface.h"
#include "platform/corlen/controllers/pyra_handler.h"
#include "platform/corlen/controllers/session_share.h"
#include "ui/pc/Utils/Actions/communications_window_menu_actions.h"
#include "ui/pc/Utils/Actions/participant_menu_actions.h"
#include "ui/pc/libqml/components/mainwindow.h"

namespace {

using Corlen::Actions::Action;
using Corlen::Sessions::SubSession;
using Item = Utils::MenuBarLayout::Item;
using Utils::Menu::MenuItem;
using Utils::Menu::MenuModel;
namespace MenuBar = Utils::MenuBar;

const auto kMain = MenuBar::WindowContext::EMainWindow;
const auto kComms = MenuBar::WindowContext::ECommsWindow;

// An empty item list is meaningful: for menus such as Availability or Call Security the store
// makes the entry from the id, and a test passes no sub-items at all.
Item menuOf(MenuBar::MenuId::Value id, const QList<Item>& items,
            MenuBar::WindowContext::Value window = kMain) {
    Item menu(window, MenuBar::ItemType::EMenu, id);
    for (const Item& item : items) menu.addSubItem(item);
    return menu;
}

// Fixed to the main window. Tests of communication window rows build their Item with kComms
// themselves or go through CommsRowsTest::entry.
Item actionItem(MenuBar::ActionId::Value id) {
    return Item(kMain, MenuBar::ItemType::EMenuBarAction, id);
}

Item groupItem(MenuBar::ActionGroupId::Value id, MenuBar::WindowContext::Value window = kMain) {
    return Item(window, MenuBar::ItemType::EActionGroup, id);
}

Item layoutItem(MenuBar::Context::Value id, MenuBar::WindowContext::Value window = kMain) {
    return Item(window, MenuBar::ItemType::ELayout, id);
}

// Separators become "-" and entries without a text stay in the list as empty strings, so one
// comparison checks order, count and wording together.
QStringList texts(const MenuModel* model) {
    QStringList result;
    for (const MenuItem* item : model->getItems())
        result << (item->isSeparator() ? QStringLiteral("-") : item->getText());
    return result;
}

// Every text in brackets, so a re-translation shows.
class BracketTranslator : public QTranslator {
public:
    // A translator without a loaded file reports itself empty, and Qt then sends no LanguageChange
    // event when it is installed. Answering false keeps that event coming.
    bool isEmpty() const override { return false; }
    // Returning a null string for other contexts makes Qt fall back to the next translator or the
    // source text. Within the store's context "&Help" becomes "[&Help]".
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (qstrcmp(context, "Utils::MenuActionStore") != 0) return QString();
        return QStringLiteral("[%1]").arg(QString::fromUtf8(source));
    }
};

// A store whose collaborators and window a test sets, as the menu-bar
// handlers do for their windows.
class PlainStore : public Utils::MenuActionStore {
public:
    // Every collaborator not passed here starts out missing, which is what the guard tests need.
    // Sections and rows read their collaborators while they are populated, so the setters below
    // have to be called before fill().
    PlainStore(Corlen::Actions::Provider* provider, Corlen::Controllers::CommunicationSession* session,
               QObject* parent)
        : MenuActionStore(provider, nullptr, session, parent) {}
    void setSessionManager(const Corlen::Sessions::SessionManagerBase* manager) {
        m_SessionMgr = manager;
    }
    void setFactory(const Providers::Factory* factory) { m_ProvidersFactory = factory; }
    void setMenuActionProvider(const Providers::MenuActionProvider* provider) {
        m_MenuActionProvider = provider;
    }
    // Changes the window the store acts on without changing its QObject parent, so it can differ
    // from the window the store was created for.
    void setWindow(QObject* window) { m_Window = window; }
    void setParticipantActions(Utils::Actions::ParticipantMenuActions* actions) {
        m_ParticipantMenuActions = actions;
    }
    void setCommsWindowActions(const Utils::Actions::CommunicationsWindowMenuActions* actions) {
        m_CommsWindowMenuActions = actions;
    }
};

// A text field as the edit commands see it.
class FieldDouble : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString selectedText MEMBER m_Selected)
    Q_PROPERTY(bool readOnly MEMBER m_ReadOnly)
public:
    // Invokable methods and properties can be reached by name through the meta-object, so the
    // field needs no common base class with a real text field. Only copy() counts its calls,
    // because Copy is the one command a test triggers.
    Q_INVOKABLE void copy() { ++copies; }
    Q_INVOKABLE void cut() {}
    Q_INVOKABLE void paste() {}
    Q_INVOKABLE void selectAll() {}
    int copies = 0;

private:
    // With a selection present and the field writable, nothing about the field itself stands in
    // the way of the edit commands.
    QString m_Selected = QStringLiteral("selected");
    bool m_ReadOnly = false;
};

// Fixture with a real session, provider factory and window manager but no signed-in user. Tests
// pick either mainHandler(), which reaches these through the menu handler, or a PlainStore, where
// each collaborator has to be set by hand.
class MenuActionStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The application comes first because the menu handler takes its action provider. The log
        // is cleared at the end, so a message found by a test was written after set-up.
        m_App = std::make_unique<PondrelTest::ApplicationHolder>();
        m_Menus.make(m_Dir.path(), m_Config, m_Watcher, m_ActiveComms, m_Contacts);
        m_MenuHandler = std::make_unique<Utils::MenuHandler>(
            m_Menus.session.get(), m_Menus.factory.get(), (*m_App)->getMenuActionProvider(),
            &m_Config, &m_ActiveComms, &m_Contacts, nullptr, m_Menus.windowManager.get(), nullptr);
        m_Log.clear();
    }
    // Objects go in the reverse order of use. Deferred deletions are flushed by name, since
    // objects given to deleteLater are otherwise freed only when an event loop gets to them. They
    // must be gone before the language-change helper and the application are destroyed.
    void TearDown() override {
        m_MenuHandler.reset();
        m_Menus.handler.reset();
        m_Menus.factory.reset();
        m_Menus.windowManager.reset();
        m_Menus.session.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Utils::QObjectLanguageChange::Destroy();
        m_App.reset();
    }

    // The main window's handler; its entries of the layout go into a model
    // it owns.
    std::unique_ptr<Utils::MenuBarHandler> mainHandler(QObject* parent = nullptr) {
        // The layout has no menu-bar context, so the entries come from what a test passes to
        // fill(). With a parent given, declare the parent before the handler: the unique_ptr must
        // delete the handler before the parent would delete it as its child.
        return std::make_unique<Utils::MenuBarHandler>(
            Utils::MenuBarLayout(kMain, MenuBar::Context::EInvalid), m_MenuHandler.get(), parent);
    }
    // Items are populated one by one in the given order. Row n matches item n only while each item
    // yields one entry; groups and embedded layouts can add several rows or none, and an invalid
    // item adds none.
    static MenuModel* fill(Utils::MenuActionStore& store, const QList<Item>& items,
                           MenuBar::WindowContext::Value window = kMain) {
        auto* model = new MenuModel(&store, window);
        for (const Item& item : items) store.populateMenu(model, item);
        return model;
    }
    Corlen::Sessions::SessionManagerBase& session() { return *m_Menus.session; }
    Providers::MenuActionProvider& menuActions() { return *(*m_App)->getMenuActionProvider(); }

    // First: the program's objects write settings until they are gone.
    QTemporaryDir m_Dir;
    // Declared ahead of the objects that read and write settings, so it is destroyed after them.
    PondrelTest::ProgramEnvironment m_Environment;
    Ovra::Test::LogCapture m_Log;
    std::unique_ptr<PondrelTest::ApplicationHolder> m_App;
    Corlen::Configuration::Config m_Config;
    Preferences::WatcherImpl m_Watcher;
    Corlen::Actions::ContactSourceComposite m_Contacts;
    Corlen::Actions::ActiveCommsSourceComposite m_ActiveComms;
    PondrelTest::MainWindowMenus m_Menus;
    // Declared last because it holds pointers to the configuration, the sources and the menus
    // above. It is therefore also the first of them to be destroyed.
    std::unique_ptr<Utils::MenuHandler> m_MenuHandler;
};

// ---- Dispatch ---------------------------------------------------------------

TEST_F(MenuActionStoreTest, EachKindOfItemBecomesItsEntryAndOnlyIdEntriesAreRecorded) {
    auto store = mainHandler();
    // Eight items, one of each kind. The invalid one is logged and adds no row, so the list of
    // texts compared below has seven entries.
    MenuModel* menu = fill(
        *store,
        {Item(kMain, MenuBar::ItemType::ECorlenAction, Action::Call),
         Item(kMain, MenuBar::ItemType::EProviderAction, Providers::MenuAbout),
         actionItem(MenuBar::ActionId::EQuit),
         Item(kMain, MenuBar::ItemType::ECommsWindowAction,
              Utils::Actions::CommunicationsWindowMenuActions::ActionHoldCall),
         Item(kMain, MenuBar::ItemType::EText, MenuBar::TextId::ECallAs),
         Item(kMain, MenuBar::ItemType::ESeparator),
         menuOf(MenuBar::MenuId::EHelp, {actionItem(MenuBar::ActionId::EMinimize)}),
         Item(kMain, MenuBar::ItemType::EInvalid)});

    const QString about = menuActions().getAction(Providers::MenuAbout)->text();
    // The communication window action and the text label give rows with an empty text in this
    // store. They still count as rows, which keeps the separator at row 5 and Help at row 6.
    EXPECT_EQ(texts(menu),
              (QStringList{"C&all", about, "Quit " + QCoreApplication::applicationName(), "",
                           "", "-", "&Help"}));
    EXPECT_EQ(menu->getItemAt(6)->getMenuModel()->count(), 1);
    EXPECT_TRUE(m_Log.contains("invalid type: "));
    EXPECT_TRUE(m_Log.contains("false failed"));

    EXPECT_EQ(store->getMenuItem(Action::Call), menu->getItemAt(0));
    EXPECT_EQ(store->getMenuItem(MenuBar::ActionId::EQuit), menu->getItemAt(2));
    EXPECT_EQ(store->getMenuItem(MenuBar::TextId::ECallAs), menu->getItemAt(4));
    EXPECT_EQ(store->getMenuItem(MenuBar::MenuId::EHelp), menu->getItemAt(6));
    // Minimize sits in the sub-menu of Help, not in the model that was filled, and is found all
    // the same: the store records entries across all the models it populates.
    EXPECT_NE(store->getMenuItem(MenuBar::ActionId::EMinimize), nullptr);
    // Neither the window's own action nor the separator is recorded.
    EXPECT_EQ(store->getMenuItem(int(Utils::Actions::CommunicationsWindowMenuActions::ActionHoldCall)),
              nullptr);
    EXPECT_EQ(store->getMenuItem(int(Providers::MenuAbout)), nullptr);
}

TEST_F(MenuActionStoreTest, LookupsGiveTheEntryMadeLastOrNull) {
    auto store = mainHandler();
    MenuModel* menu = fill(*store, {actionItem(MenuBar::ActionId::EQuit),
                                    actionItem(MenuBar::ActionId::EQuit)});
    ASSERT_EQ(menu->count(), 2);
    // Both Quit entries stay in the menu, but the record holds one entry per id. The second one
    // replaces the first, so the lookup gives row 1.
    EXPECT_EQ(store->getMenuItem(MenuBar::ActionId::EQuit), menu->getItemAt(1));
    EXPECT_NE(store->getVoterObject(MenuBar::ActionId::EQuit, store.get()), nullptr);

    EXPECT_EQ(store->getMenuItem(MenuBar::ActionId::ESignOut), nullptr);
    EXPECT_EQ(store->getMenuItem(int(MenuBar::TextId::EParticipants)), nullptr);
    // Votes hang on a recorded entry. For an id that was not populated there is nothing to vote
    // on, and the answer is null, as it is for the entry itself.
    EXPECT_EQ(store->getVoterObject(MenuBar::ActionId::ESignOut, store.get()), nullptr);

    m_Log.clear();
    store->populateMenu(static_cast<MenuModel*>(nullptr), actionItem(MenuBar::ActionId::EQuit));
    EXPECT_TRUE(m_Log.contains("menu failed. Returning from failed assertion"));
}

// ---- Menus by id ------------------------------------------------------------

TEST_F(MenuActionStoreTest, TheAvailabilityMenuIsThePresenceHelpersAndFollowsTheSession) {
    // The presence setting, the user's own contact and its presence data are all in place before
    // the factory is asked for its helper. The assertion below stops the test if the helper could
    // not be made.
    m_Config.setValue(Corlen::Configuration::Config::PresenceEnabled, true);
    Corlen::Contacts::IContact me;
    Corlen::Presence::PresenceData presence;
    me.setPresenceData(&presence);
    session().contactsManager()->setOwnContact(&me);
    Providers::Factory factory(&session(), session().contactsManager(),
                               m_Menus.windowManager.get(), nullptr);
    Utils::PresenceHelper* helper = factory.getPresenceHelper();
    ASSERT_NE(helper, nullptr);
    SubSession xmpp(QStringLiteral("xmpp"), nullptr, SubSession::XMPP);
    session().setSubSession(&xmpp);
    // Reconnecting is switched off so that the state of the chat sub-session alone decides whether
    // the rules entry is enabled.
    session().setReconnecting(false);
    MenuItem* availability = helper->getMenu();
    ASSERT_NE(availability, nullptr);
    auto store = std::make_unique<PlainStore>(nullptr, nullptr, nullptr);
    store->setSessionManager(&session());
    store->setFactory(&factory);
    MenuModel* menu = fill(*store, {menuOf(MenuBar::MenuId::EAvailability, {})});
    ASSERT_EQ(menu->count(), 1);
    // The row is the helper's own item, not a copy with the same text. The menu is therefore
    // cleared before the store is dropped, while the helper keeps its entry.
    EXPECT_EQ(menu->getItemAt(0), availability);

    // An entry the helper makes later follows the chat session.
    MenuItem rules(QStringLiteral("Availability Rules"), nullptr);
    // Emitting the signal plays the part of the helper adding an entry after the menu was made.
    // The store has to be listening by then, and the entry starts disabled because the sub-session
    // is not connected yet.
    emit helper->connectItem(Utils::SessionStateWatcherEnabler::XmppSubSession, &rules);
    EXPECT_FALSE(rules.isEnabled());
    xmpp.setState(SubSession::Connected);
    EXPECT_TRUE(rules.isEnabled());
    // The sub-session and the contact are locals while the session belongs to the fixture, so both
    // are taken out of it before they go out of scope.
    session().setSubSession(nullptr);
    menu->clear();
    store.reset();
    session().contactsManager()->setOwnContact(nullptr);

    // Without a factory nothing is added.
    PlainStore plain(nullptr, nullptr, nullptr);
    m_Log.clear();
    EXPECT_EQ(fill(plain, {menuOf(MenuBar::MenuId::EAvailability, {})})->count(), 0);
    EXPECT_TRUE(m_Log.contains(
        "m_ProvidersFactory failed. Continuing/breaking with failed assertion"));
}

// The provider for default calls arrives with a signed-in session, which this fixture lacks. The
// menu then gets no row at all instead of an empty sub-menu; the signed-in test further down
// covers the other case.
TEST_F(MenuActionStoreTest, WithoutADefaultCallProviderTheDialingServiceMenuIsLeftOut) {
    auto store = mainHandler();
    EXPECT_EQ(fill(*store, {menuOf(MenuBar::MenuId::EDefaultCallType, {})})->count(), 0);
    EXPECT_TRUE(m_Log.contains("provider failed. Continuing/breaking with failed assertion"));
}

TEST_F(MenuActionStoreTest, CallSecurityIsEnabledOnlyWhileTheSessionHasACall) {
    Corlen::Controllers::CommunicationSession comms;
    PlainStore store(nullptr, &comms, nullptr);
    fill(store, {menuOf(MenuBar::MenuId::ECallSecurity, {})});
    MenuItem* security = store.getMenuItem(MenuBar::MenuId::ECallSecurity);
    ASSERT_NE(security, nullptr);
    EXPECT_EQ(security->getText(), QStringLiteral("Call Sec&urity"));
    // The state is read from the aggregator, which combines the votes on the entry. The session's
    // call is one such vote: no call gives false, a call gives true, and taking the call away
    // gives false again.
    EXPECT_FALSE(security->getAggregator()->isEnabled());
    TestSupport::RecordingCall call;
    comms.setCall(&call);
    EXPECT_TRUE(security->getAggregator()->isEnabled());
    comms.setCall(nullptr);
    EXPECT_FALSE(security->getAggregator()->isEnabled());
}

// ---- Dynamic sections -------------------------------------------------------

TEST_F(MenuActionStoreTest, PullCallStandsAboveRetrieveParkedCallWhoseSubMenuNeedsBothActions) {
    QAction* pull = menuActions().getAction(Providers::MenuPullCall);
    QAction* here = menuActions().getAction(Providers::MenuRetrieveParkedCall);
    QAction* phone = menuActions().getAction(Providers::MenuRetrieveParkedCallWithPhone);
    ASSERT_TRUE(pull && here && phone);
    // The group comes last in the list although its Pull Call entry has to end up above Retrieve
    // Parked Call. It depends on the Retrieve entry being recorded already, so the order of these
    // items matters.
    const QList<Item> calls = {actionItem(MenuBar::ActionId::EMuteMicrophone),
                               menuOf(MenuBar::MenuId::ERetrieveParkedCall, {}),
                               groupItem(MenuBar::ActionGroupId::ECallPullAndPark)};
    {
        here->setVisible(true);
        phone->setVisible(true);
        auto store = mainHandler();
        MenuModel* menu = fill(*store, calls);
        MenuItem* retrieve = store->getMenuItem(MenuBar::MenuId::ERetrieveParkedCall);
        // Three rows: mute, Pull Call inserted at row 1, and the Retrieve menu pushed down to row
        // 2. Both retrieve actions are visible, so they fill that sub-menu and add no row of their
        // own.
        ASSERT_EQ(menu->count(), 3);
        EXPECT_EQ(menu->getItemAt(1)->getText(), pull->text());
        EXPECT_EQ(menu->getItemAt(2), retrieve);
        EXPECT_TRUE(retrieve->getAggregator()->isVisible());
        EXPECT_EQ(texts(retrieve->getMenuModel()), (QStringList{here->text(), phone->text()}));
    }
    {
        // With one of the two actions hidden the sub-menu has nothing to choose between. It keeps
        // its row 2 but is voted invisible, and the remaining visible action takes row 3 directly
        // below it.
        phone->setVisible(false);
        auto store = mainHandler();
        MenuModel* menu = fill(*store, calls);
        MenuItem* retrieve = store->getMenuItem(MenuBar::MenuId::ERetrieveParkedCall);
        // The visible retrieve action stands in the menu itself; no separator ends it.
        ASSERT_EQ(menu->count(), 5);
        EXPECT_EQ(menu->getItemAt(1)->getText(), pull->text());
        EXPECT_EQ(menu->getItemAt(2), retrieve);
        EXPECT_FALSE(retrieve->getAggregator()->isVisible());
        EXPECT_EQ(menu->getItemAt(3)->getText(), here->text());
        EXPECT_FALSE(menu->getItemAt(4)->isSeparator());
        // Shows the shared program action again, since the provider and not this store owns it.
        phone->setVisible(true);
    }
}

TEST_F(MenuActionStoreTest, TheContactListStyleMirrorsTheSortAndShowActions) {
    auto store = mainHandler();
    MenuModel* menu = fill(*store, {groupItem(MenuBar::ActionGroupId::EContactListStyle)});
    // The expected texts are read from the program's actions instead of being written out, so a
    // change of wording does not break the test while a change of order or grouping does.
    QStringList expected;
    for (Providers::MenuActionId id :
         {Providers::MenuSortByFirstName, Providers::MenuSortByLastName})
        expected << menuActions().getAction(id)->text();
    expected << "-";
    for (Providers::MenuActionId id : {Providers::MenuShowOfflineContacts,
                                       Providers::MenuShowProfilePhotos, Providers::MenuShowStatus})
        expected << menuActions().getAction(id)->text();
    EXPECT_EQ(texts(menu), expected);

    // The auxiliary menu goes with the model.
    const QList<QWidget*> holders =
        menuActions().getAction(Providers::MenuShowStatus)->associatedWidgets();
    // Widgets are listed in the order in which they took the action, so the last one is the menu
    // the section has just created.
    ASSERT_FALSE(holders.isEmpty());
    // The guarded pointer turns null when the widget is destroyed, which is how the check at the
    // end sees the deletion.
    QPointer<QWidget> auxiliary = holders.last();
    delete menu;
    // The widget is released through a deferred delete, so the pending deletions have to be
    // delivered before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(auxiliary);
}

TEST_F(MenuActionStoreTest, TheVoiceMailSectionActsOnTheVoiceMailBox) {
    Corlen::Contacts::IContact box;
    m_Menus.windowManager->setMWIContact(&box);
    QObject window;
    // Created with the window as its parent and left to it, so that the second handler can be
    // looked for among the same window's children.
    auto* store = new Utils::MenuBarHandler(Utils::MenuBarLayout(kMain, MenuBar::Context::EInvalid),
                                            m_MenuHandler.get(), &window);
    MenuModel* menu = fill(*store, {groupItem(MenuBar::ActionGroupId::EVoiceMailCommsActions)});
    EXPECT_EQ(texts(menu), (QStringList{"C&all", "Call fro&m Phone", "&Video Call"}));
    // The second handler serves the store's window, and goes with the menu.
    QPointer<Utils::MenuBarHandler> second;
    // The section makes another menu-bar handler under the same window. Whichever child is not the
    // store itself is that second one.
    for (auto* handler : window.findChildren<Utils::MenuBarHandler*>())
        if (handler != store) second = handler;
    ASSERT_NE(second, nullptr);
    // The second handler keeps its own record of entries, so the Call entry of the voice mail
    // section is looked up there and not in the store.
    EXPECT_EQ(second->getMenuItem(Action::Call), menu->getItemAt(0));
    auto* calls = second->findChild<Utils::ContactActionsHandler*>();
    ASSERT_NE(calls, nullptr);
    // Its entries run on the store's provider, or else on one of its own.
    Corlen::Actions::Provider* provider = second->getActionsProvider();
    if (!provider) provider = calls->findChild<Corlen::Actions::Provider*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(provider, nullptr);
    // This is the point of the section: its actions work on the voice mail contact set in the
    // window manager, whatever the store's own provider has as its source.
    EXPECT_EQ(provider->getActionSource(), &box);
    delete menu;
    // Checked straight after the menu is deleted, without letting the event loop run, so the
    // handler must go together with the menu and not on a later turn.
    EXPECT_FALSE(second);

    PlainStore plain(nullptr, nullptr, nullptr);
    m_Log.clear();
    fill(plain, {groupItem(MenuBar::ActionGroupId::EVoiceMailCommsActions)});
    EXPECT_TRUE(m_Log.contains("factory failed. Continuing/breaking with failed assertion"));
    // This factory has no window manager, so the section passes the first guard and stops at the
    // second one. The two steps together show that the guards are separate.
    Providers::Factory bare(&session(), session().contactsManager(), nullptr, nullptr);
    plain.setFactory(&bare);
    m_Log.clear();
    fill(plain, {groupItem(MenuBar::ActionGroupId::EVoiceMailCommsActions)});
    EXPECT_TRUE(m_Log.contains("commsWinMgr failed. Continuing/breaking with failed assertion"));
}

TEST_F(MenuActionStoreTest, ActionGroupsMakeTheirSectionHandlersOnTheModel) {
    Corlen::Controllers::SecurityClassificationController classifications;
    // Set before any section is built, because the security section asks the session for the
    // controller at the moment it is populated.
    session().setSecurityClassificationController(&classifications);
    Corlen::Controllers::CommunicationSession comms;
    const TestSupport::SessionRequests* asked = TestSupport::SessionRequests::watch(&comms);
    QML::CommunicationsWindow window(&session(), &comms, m_Menus.factory.get(), false,
                                     m_Menus.factory->getCommsSessionUiHelper());
    auto store = std::make_unique<PlainStore>(window.getActionsProvider(), &comms, &window);
    store->setSessionManager(&session());
    store->setFactory(m_Menus.factory.get());
    // Each call fills a fresh model, and the handlers are children of the model they serve. A
    // findChild on the result therefore finds the handler of that section and not one left by an
    // earlier call.
    const auto sectionOf = [&](MenuBar::ActionGroupId::Value group) {
        return fill(*store, {groupItem(group, kComms)}, kComms);
    };

    MenuModel* groups = sectionOf(MenuBar::ActionGroupId::EGroups);
    auto* groupsHandler = groups->findChild<Utils::GroupsHandler*>();
    ASSERT_NE(groupsHandler, nullptr);
    // The handler getters show that the section passed on the store's own collaborators: the model
    // just filled, the store's factory and the contacts of its session.
    EXPECT_EQ(groupsHandler->getMenu(), groups);
    EXPECT_EQ(groupsHandler->getFactory(), m_Menus.factory.get());
    EXPECT_EQ(groupsHandler->getContacts().data(), session().contactsManager().data());

    MenuModel* levels = sectionOf(MenuBar::ActionGroupId::ECallSecurityLevels);
    auto* security = levels->findChild<Utils::CallSecurityHandler*>();
    ASSERT_NE(security, nullptr);
    EXPECT_EQ(security->getModel(), classifications.getCallClassificationsModel());
    // An entry put into the model by hand is enough, because the section listens for triggers on
    // the model. The text of the triggered entry is what reaches the session as the requested
    // classification.
    MenuItem level(QStringLiteral("Secret"), nullptr);
    levels->addMenuItem(&level, -1);
    level.trigger();
    EXPECT_EQ(asked->classifications, QStringList{QStringLiteral("Secret")});
    // The entry is a local, so it leaves the model before it is destroyed.
    levels->removeMenuItem(&level);

    MenuModel* current = sectionOf(MenuBar::ActionGroupId::ECurrentCommunications);
    auto* communications = current->findChild<Utils::CurrentCommunicationsHandler*>();
    ASSERT_NE(communications, nullptr);
    EXPECT_EQ(communications->getManager(), m_Menus.windowManager.get());
    EXPECT_EQ(communications->getController(), session().getCommsSessionController());

    MenuModel* executives = sectionOf(MenuBar::ActionGroupId::ETransferToExecutive);
    auto* transfer = executives->findChild<Utils::ExecutiveTransferHandler*>();
    ASSERT_NE(transfer, nullptr);
    EXPECT_EQ(transfer->getModel(), session().contactsManager()->getExecutivesModel());
    EXPECT_EQ(transfer->getSession(), &comms);

    MenuModel* participants = sectionOf(MenuBar::ActionGroupId::ECommsParticipants);
    auto* participantsHandler = participants->findChild<Utils::CommsParticipantsHandler*>();
    ASSERT_NE(participantsHandler, nullptr);
    EXPECT_EQ(participantsHandler->getSession(), &comms);
    EXPECT_EQ(participantsHandler->getFactory(), m_Menus.factory.get());

    // The transfer and conference lists need the user's own contact.
    m_Log.clear();
    // The session has a factory and contacts but no contact for the user, so the section gets past
    // its first guard, stops at the next one and leaves no handler on the model.
    EXPECT_EQ(sectionOf(MenuBar::ActionGroupId::ETransferToCommunications)
                  ->findChild<Utils::TransferConferenceHandler*>(),
              nullptr);
    EXPECT_TRUE(m_Log.contains("ownContact failed. Continuing/breaking with failed assertion"));

    m_Log.clear();
    // An unknown group is reported by its enum name and otherwise ignored, so a bad layout shows
    // up in the log instead of stopping the menu.
    sectionOf(MenuBar::ActionGroupId::EInvalid);
    EXPECT_TRUE(m_Log.contains("invalid id: Utils::MenuBar::ActionGroupId::Value(EInvalid)"));
    EXPECT_TRUE(m_Log.contains("false failed"));
    // The store goes while the window and the communication session it points to still exist. The
    // controller is a local too, so the session lets go of it.
    store.reset();
    session().setSecurityClassificationController(nullptr);
}

TEST_F(MenuActionStoreTest, SectionsWithoutTheirCollaboratorsLogTheirGuards) {
    struct Case {
        MenuBar::ActionGroupId::Value group;
        const char* guard;
    };
    // Each group is paired with the first guard it meets in a store that has no collaborators. The
    // texts quote the checked condition, so rewording a condition in the store means changing it
    // here as well.
    const Case cases[] = {
        {MenuBar::ActionGroupId::ECallSettings, "mainWindow failed"},
        {MenuBar::ActionGroupId::ECallPullAndPark, "m_MenuActionProvider failed. Continuing"},
        {MenuBar::ActionGroupId::ECallAsExecutiveAssistant,
         "!getContactsManager().isNull() failed. Continuing"},
        {MenuBar::ActionGroupId::ECallSecurityLevels, "m_SessionMgr failed. Continuing"},
        {MenuBar::ActionGroupId::EContactListStyle, "m_MenuActionProvider failed. Continuing"},
        {MenuBar::ActionGroupId::ECurrentCommunications,
         "m_ProvidersFactory && m_SessionMgr failed. Continuing"},
        {MenuBar::ActionGroupId::ETransferToExecutive, "!contactsMgr.isNull() failed. Continuing"},
        {MenuBar::ActionGroupId::ETransferToCommunications,
         "m_ProvidersFactory && m_SessionMgr && !m_SessionMgr->contactsManager().isNull() failed."},
        {MenuBar::ActionGroupId::ECommsParticipants, "m_SessionMgr failed. Continuing"},
    };
    // One store serves the whole table, because a group that stops at its guard leaves nothing
    // behind that could affect the next one.
    PlainStore store(nullptr, nullptr, nullptr);
    for (const Case& c : cases) {
        m_Log.clear();
        MenuModel* menu = fill(store, {groupItem(c.group)});
        EXPECT_TRUE(m_Log.contains(c.guard)) << c.guard;
        EXPECT_EQ(menu->count(), 0) << c.guard;
    }
    // With a session manager, a store that is no communication window's.
    store.setSessionManager(&session());
    m_Log.clear();
    fill(store, {groupItem(MenuBar::ActionGroupId::ECallSecurityLevels)});
    EXPECT_TRUE(m_Log.contains("securityClassCtrl failed. Continuing/breaking with failed assertion"));
    m_Log.clear();
    fill(store, {groupItem(MenuBar::ActionGroupId::ECommsParticipants)});
    EXPECT_TRUE(m_Log.contains("commsWnd failed. Continuing/breaking with failed assertion"));
}

TEST_F(MenuActionStoreTest, CallSettingsAndCallAsComeFromTheMainWindow) {
    QML::MainWindow mainWindow;
    // The main window makes this helper for itself. The section reads its menu, so the entry is
    // added to the helper before the store is filled.
    auto* helper = mainWindow.findChild<Utils::CallSettingsToolbarHelper*>();
    ASSERT_NE(helper, nullptr);
    MenuItem forwarding(QStringLiteral("Call Forwarding"), nullptr);
    helper->getMenuModel()->addMenuItem(&forwarding, -1);
    auto store = mainHandler(&mainWindow);
    MenuModel* settings = fill(*store, {groupItem(MenuBar::ActionGroupId::ECallSettings)});
    // Comparing pointers shows that the section lists the helper's own entries and makes no
    // copies, so a change to one of them shows in both places.
    EXPECT_EQ(settings->getItems(), QList<MenuItem*>{&forwarding});

    MenuModel* callAs = fill(*store, {groupItem(MenuBar::ActionGroupId::ECallAsExecutiveAssistant)});
    auto* executives = callAs->findChild<Utils::ExecutiveHandler*>();
    ASSERT_NE(executives, nullptr);
    EXPECT_EQ(executives->getModel(), session().contactsManager()->getExecutivesModel());
    // The notifier is what tells the section that the window's chosen executive changed; without
    // it the check marks could not follow.
    ASSERT_NE(executives->getExecContactNotifier(), nullptr);
    MenuItem someone(QStringLiteral("Someone"), nullptr);
    callAs->addMenuItem(&someone, -1);
    // A window without a session chooses no executive.
    m_Log.clear();
    // The trigger reaches the window, which is as far as it can go: with no session behind it the
    // window logs its guard and chooses nobody.
    someone.trigger();
    EXPECT_TRUE(m_Log.contains("m_Session failed. Returning from failed assertion"));
    // Both entries are locals inside models they do not belong to. They are removed first, then
    // the store goes before the window that is its parent.
    callAs->removeMenuItem(&someone);
    settings->removeMenuItem(&forwarding);
    store.reset();
}

// ---- Spliced layouts --------------------------------------------------------

TEST_F(MenuActionStoreTest, AnEmbeddedLayoutIsSplicedInlineWithOneHandlerPerStore) {
    auto store = mainHandler();
    // The same layout item is used in two menus, which is how the test can tell one shared handler
    // from one per menu.
    const Item selection = layoutItem(MenuBar::Context::ESelectedContactsActions);
    MenuModel* contacts = fill(*store, {menuOf(MenuBar::MenuId::EContacts, {selection})});
    MenuModel* other = fill(*store, {menuOf(MenuBar::MenuId::EContact, {selection})});
    // Row 0 of each model is the Contacts or Contact menu itself, and the spliced entries stand in
    // its sub-menu.
    const MenuModel* first = contacts->getItemAt(0)->getMenuModel();
    const MenuModel* second = other->getItemAt(0)->getMenuModel();
    const Utils::MenuBarLayout spliced(kMain, MenuBar::Context::ESelectedContactsActions);
    // Equal counts mean that each item of the embedded layout became one row right here, with no
    // extra menu entry around them.
    EXPECT_EQ(first->count(), spliced.getSubItems().size());
    EXPECT_EQ(second->count(), spliced.getSubItems().size());
    EXPECT_EQ(store->findChildren<Utils::SelectionActionsHandler*>().size(), 1);
    // The handler follows the window the menu bar announces.
    EXPECT_FALSE(m_Log.contains("___connect4_check___ failed"));

    // A plain store has no window to announce: the one connection fails.
    PlainStore plain(nullptr, nullptr, nullptr);
    m_Log.clear();
    fill(plain, {selection});
    EXPECT_TRUE(m_Log.contains("___connect4_check___ failed"));
    // The failed connection does not stop the splice: the handler is still made, it just cannot
    // follow a window.
    EXPECT_EQ(plain.findChildren<Utils::SelectionActionsHandler*>().size(), 1);
}

TEST_F(MenuActionStoreTest, ContactActionsOfACommunicationShowOnlyForOneToOneWithAContact) {
    Corlen::Controllers::CommunicationSession comms;
    Corlen::Contacts::IContact alice;
    alice.setId(7);
    // The contact offers the three actions the test looks for. Without them the entries could stay
    // hidden for want of an action, and the group flag would prove nothing.
    alice.setActions({Corlen::Actions::ActionData(Action::JoinRoom),
                      Corlen::Actions::ActionData(Action::Email),
                      Corlen::Actions::ActionData(Action::ViewProfile)});
    comms.setContact(&alice);
    // Set before the menu is filled, so the entries begin in the hidden state and the later change
    // has to reveal them.
    comms.setGroup(true);
    PlainStore store(nullptr, &comms, nullptr);
    store.setSessionManager(&session());
    store.setFactory(m_Menus.factory.get());
    MenuModel* menu = fill(store, {layoutItem(MenuBar::Context::ECommsContactActions, kComms)}, kComms);
    ASSERT_GT(menu->count(), 0);
    // Join Room and Email are recorded under their core action ids, the profile entry under a menu
    // id because it has a sub-menu of its own.
    MenuItem* join = store.getMenuItem(Action::JoinRoom);
    MenuItem* email = store.getMenuItem(Action::Email);
    MenuItem* profile = store.getMenuItem(MenuBar::MenuId::EProfile);
    ASSERT_TRUE(join && email && profile);
    for (MenuItem* entry : {join, email, profile})
        EXPECT_FALSE(entry->getAggregator()->isVisible()) << entry->getText().toStdString();

    comms.setGroup(false);
    // Gives the event loop a little time before the entries are checked, so that changes which
    // arrive on a later turn are included.
    TestSupport::spinFor(10);
    for (MenuItem* entry : {join, email, profile})
        EXPECT_TRUE(entry->getAggregator()->isVisible()) << entry->getText().toStdString();
    // Taking the contact away hides the profile menu at once. It also releases the local contact
    // from the communication session.
    comms.setContact(nullptr);
    EXPECT_FALSE(profile->getAggregator()->isVisible());

    PlainStore noSession(nullptr, &comms, nullptr);
    m_Log.clear();
    fill(noSession, {layoutItem(MenuBar::Context::ECommsContactActions, kComms)}, kComms);
    EXPECT_TRUE(m_Log.contains("m_SessionMgr failed. Continuing/breaking with failed assertion"));
}

// ---- Window and edit commands -----------------------------------------------

QList<Item> windowMenu() {
    // Two menus in one list, so a single fill covers both the window and the edit commands. The
    // tests reach the entries through the store by id and do not depend on their rows.
    return {menuOf(MenuBar::MenuId::EWindow,
                   {actionItem(MenuBar::ActionId::EMinimize), actionItem(MenuBar::ActionId::EZoom),
                    actionItem(MenuBar::ActionId::EClose),
                    actionItem(MenuBar::ActionId::EAlwaysOnTop)}),
            menuOf(MenuBar::MenuId::EEdit,
                   {actionItem(MenuBar::ActionId::ECut), actionItem(MenuBar::ActionId::ECopy),
                    actionItem(MenuBar::ActionId::EPaste),
                    actionItem(MenuBar::ActionId::ESelectAll)})};
}

TEST_F(MenuActionStoreTest, EditCommandsFollowTheTextFieldHandlerUntilItGoes) {
    auto store = mainHandler();
    // Stating the missing handler first fixes the starting point: entries made without one are
    // logged and disabled instead of being left clickable without effect.
    store->setTextFieldActionsHandler(nullptr);
    fill(*store, windowMenu());
    const MenuBar::ActionId::Value edits[] = {MenuBar::ActionId::ECut, MenuBar::ActionId::ECopy,
                                              MenuBar::ActionId::EPaste,
                                              MenuBar::ActionId::ESelectAll};
    for (auto id : edits) EXPECT_FALSE(store->getMenuItem(id)->isEnabled());
    EXPECT_TRUE(m_Log.contains("m_TextFieldActionsHandler failed. Continuing/breaking with failed assertion"));

    FieldDouble field;
    auto* handler = new Utils::TextFieldActionsHandler(nullptr);
    // The field is attached before the store gets the handler, so the entries take their first
    // state from a handler that already knows whether copying is possible.
    handler->setEnabled(true, &field);
    store->setTextFieldActionsHandler(handler);
    MenuItem* copy = store->getMenuItem(MenuBar::ActionId::ECopy);
    EXPECT_EQ(copy->isEnabled(), handler->isCopyEnabled());
    // Emitting the signals by hand moves one command at a time, without having to change the
    // field's selection or its read-only state.
    emit handler->copyEnabled(false);
    EXPECT_FALSE(copy->isEnabled());
    emit handler->copyEnabled(true);
    EXPECT_TRUE(copy->isEnabled());
    emit handler->selectAllEnabled(false);
    EXPECT_FALSE(store->getMenuItem(MenuBar::ActionId::ESelectAll)->isEnabled());

    store->connectTextFieldAction(copy, MenuBar::ActionId::ECopy);
    copy->trigger();
    // Exactly one copy for one trigger, so a binding made twice for the same entry would show up
    // here as a count of 2.
    EXPECT_EQ(field.copies, 1);

    // When the handler goes, the entries fall back to disabled. The trigger that follows must not
    // reach the field any more, and the count stays at 1.
    delete handler;
    for (auto id : edits) EXPECT_FALSE(store->getMenuItem(id)->isEnabled());
    copy->trigger();
    EXPECT_EQ(field.copies, 1);
}

TEST_F(MenuActionStoreTest, WindowCommandsActOnTheStoresWindow) {
    QWindow plain;
    // The flags leave out the minimize button hint. Minimize is therefore disabled for this window
    // while Zoom stays usable.
    plain.setFlags(Qt::Window | Qt::WindowTitleHint);
    PlainStore store(nullptr, nullptr, &plain);
    fill(store, windowMenu());
    MenuItem* minimize = store.getMenuItem(MenuBar::ActionId::EMinimize);
    MenuItem* zoom = store.getMenuItem(MenuBar::ActionId::EZoom);
    MenuItem* onTop = store.getMenuItem(MenuBar::ActionId::EAlwaysOnTop);
    EXPECT_FALSE(minimize->isEnabled());
    EXPECT_TRUE(zoom->isEnabled());
    // Always on top is for main and communication windows only.
    EXPECT_TRUE(onTop->isCheckable());
    // Hidden but still checkable: the entry has its kind even where it does not apply, and
    // visibility alone keeps it out of the menu.
    EXPECT_FALSE(onTop->isVisible());

    PlainStore windowless(nullptr, nullptr, nullptr);
    fill(windowless, windowMenu());
    EXPECT_FALSE(windowless.getMenuItem(MenuBar::ActionId::EMinimize)->isEnabled());
    EXPECT_FALSE(windowless.getMenuItem(MenuBar::ActionId::EClose)->isEnabled());

    // Zoom is bound once and acts on whichever window the store holds.
    QWindow other;
    zoom->trigger();
    EXPECT_EQ(plain.windowState(), Qt::WindowMaximized);
    store.setWindow(&other);
    // Binding the entry a second time must not add a second connection. Zoom toggles, so with two
    // connections one trigger would maximize the window and restore it again, and the state would
    // end as WindowNoState instead of WindowMaximized.
    store.connectWindowMenuItem(zoom, MenuBar::ActionId::EZoom);
    zoom->trigger();
    EXPECT_EQ(other.windowState(), Qt::WindowMaximized);
    EXPECT_EQ(plain.windowState(), Qt::WindowMaximized);
    zoom->trigger();
    EXPECT_EQ(other.windowState(), Qt::WindowNoState);
    // The binding is still alive without a window, so the check for one happens at the moment of
    // the trigger and ends in a log line.
    store.setWindow(nullptr);
    m_Log.clear();
    zoom->trigger();
    EXPECT_TRUE(m_Log.contains("m_Window failed. Returning from failed assertion"));
}

TEST_F(MenuActionStoreTest, AlwaysOnTopOfAMainWindowIsACheckBoxThatFollowsTheWindow) {
    QML::MainWindow mainWindow;
    PlainStore store(nullptr, nullptr, &mainWindow);
    fill(store, windowMenu());
    MenuItem* onTop = store.getMenuItem(MenuBar::ActionId::EAlwaysOnTop);
    EXPECT_TRUE(onTop->isVisible());
    EXPECT_TRUE(onTop->isCheckable());
    EXPECT_EQ(onTop->isChecked(), mainWindow.isAlwaysOnTop());
    // Flips whatever state the window starts with, so the test does not depend on the stored
    // setting. The entry is compared with the window again after the change.
    mainWindow.setAlwaysOnTop(!mainWindow.isAlwaysOnTop());
    EXPECT_EQ(onTop->isChecked(), mainWindow.isAlwaysOnTop());
    EXPECT_TRUE(onTop->isEnabled());
}

TEST_F(MenuActionStoreTest, GuestJoinLinkEntriesFollowOneSessionWatcher) {
    QAction* copy = menuActions().getAction(Providers::MenuCopyGuestJoinLink);
    QAction* reset = menuActions().getAction(Providers::MenuResetGuestJoinLink);
    ASSERT_TRUE(copy && reset);
    SubSession xmpp(QStringLiteral("xmpp"), nullptr, SubSession::XMPP);
    // Connected to the session before the store exists, so the watcher finds a chat sub-session
    // when the first of the two entries is bound.
    session().setSubSession(&xmpp);
    session().setReconnecting(false);
    auto store = mainHandler();
    MenuModel* menu = fill(*store, {Item(kMain, MenuBar::ItemType::EProviderAction,
                                         Providers::MenuCopyGuestJoinLink),
                                    Item(kMain, MenuBar::ItemType::EProviderAction,
                                         Providers::MenuResetGuestJoinLink)});
    // Two entries but one watcher: the second entry joins the watcher that the first one made.
    EXPECT_EQ(store->findChildren<Utils::SessionStateWatcherEnabler*>().size(), 1);
    EXPECT_EQ(texts(menu), (QStringList{copy->text(), reset->text()}));
    for (const MenuItem* entry : menu->getItems()) EXPECT_FALSE(entry->isEnabled());
    xmpp.setState(SubSession::Connected);
    for (const MenuItem* entry : menu->getItems()) EXPECT_EQ(entry->isEnabled(), true);
    // The sub-session is a local and must not stay in the fixture's session.
    session().setSubSession(nullptr);

    PlainStore plain(nullptr, nullptr, nullptr);
    m_Log.clear();
    fill(plain, {Item(kMain, MenuBar::ItemType::EProviderAction, Providers::MenuAbout)});
    EXPECT_TRUE(m_Log.contains("m_MenuActionProvider failed. Returning from failed assertion"));
}

// ---- Texts ------------------------------------------------------------------

TEST_F(MenuActionStoreTest, CoreActionTextsDependOnWindowContextAndCommunication) {
    Corlen::Controllers::CommunicationSession comms;
    QML::CommunicationsWindow window(&session(), &comms, m_Menus.factory.get(), false,
                                     m_Menus.factory->getCommsSessionUiHelper());
    Corlen::Actions::Provider* provider = window.getActionsProvider();
    // The communication wording depends on the provider working on this very session, so the table
    // below would mean little without this check.
    ASSERT_EQ(provider->getActionSource(), &comms);
    // Both stores share the provider and the communication. They differ in the parent alone, which
    // makes the window the cause of any difference in their texts.
    PlainStore inWindow(provider, &comms, &window);
    PlainStore outside(provider, &comms, nullptr);
    const auto voiceMail = MenuBar::Context::EVoiceMailCommsActions;
    const auto comm = MenuBar::Context::ECommsActions;
    struct Case {
        const Utils::MenuActionStore* store;
        Action::Id id;
        MenuBar::Context::Value context;
        bool callActive;
        const char* text;
    };
    // The window adds "Add" where choosing the action extends the running communication: Call
    // gives "Add C&all" inside and "C&all" outside. An active call turns it into "End C&all" in
    // either store. In the voice mail context Call keeps its plain text even inside the window,
    // yet Chat still gets "Add &Chat".
    const Case cases[] = {
        {&inWindow, Action::Call, comm, false, "Add C&all"},
        {&inWindow, Action::Call, comm, true, "End C&all"},
        {&inWindow, Action::Call, voiceMail, false, "C&all"},
        {&inWindow, Action::Chat, voiceMail, false, "Add &Chat"},
        {&inWindow, Action::VideoCall, comm, false, "Add &Video"},
        {&inWindow, Action::CallFromPhone, voiceMail, false, "Call fro&m Phone"},
        {&outside, Action::Call, comm, false, "C&all"},
        {&outside, Action::Call, comm, true, "End C&all"},
        {&outside, Action::Chat, comm, false, "&Chat"},
        {&outside, Action::JoinRoom, comm, false, "&Join Room"},
        {&outside, Action::DeleteContact, comm, false, "&Delete Contact"},
    };
    for (const Case& c : cases) {
        // Set for each row before the text is asked for. The text is worked out on request, so one
        // pair of stores can serve the whole table.
        comms.setCallActive(c.callActive);
        EXPECT_EQ(c.store->getText(c.id, c.context), QString::fromUtf8(c.text)) << c.text;
    }
    // These ids have no text of their own in the store. The answer is an empty string and a log
    // line with the enum name, so an unexpected id in a layout can be traced.
    for (Action::Id invalid : {Action::Share, Action::JoinHangout, Action::Id(10),
                               Action::AddContact}) {
        m_Log.clear();
        EXPECT_TRUE(outside.getText(invalid, comm).isEmpty());
        EXPECT_TRUE(m_Log.contains("invalid id: " + Action::enumToString(invalid).toStdString()));
        EXPECT_TRUE(m_Log.contains("false failed"));
    }
}

TEST_F(MenuActionStoreTest, EveryMenuBarActionAndMenuHasItsText) {
    PlainStore store(nullptr, nullptr, nullptr);
    const QString app = QCoreApplication::applicationName();
    // Walks the enum by number from its first to its last listed action. An action added between
    // these two is covered automatically and fails here until it has a text.
    for (int id = MenuBar::ActionId::EQuit; id <= MenuBar::ActionId::EDemoteFromModerator; ++id) {
        const auto action = MenuBar::ActionId::Value(id);
        m_Log.clear();
        const QString text = store.getText(action);
        // These two rows have no fixed text, since theirs is settled elsewhere when they are
        // bound. They must come back empty without being reported as invalid.
        const bool named = action != MenuBar::ActionId::EStopParticipantShare &&
                           action != MenuBar::ActionId::ETransferToExecutive;
        EXPECT_EQ(!text.isEmpty(), named) << id;
        EXPECT_FALSE(m_Log.contains("invalid id")) << id;
    }
    EXPECT_EQ(store.getText(MenuBar::ActionId::EQuit), "Quit " + app);
    // The application name is put into the translated pattern when the text is asked for, so it is
    // not part of the string that translators see.
    EXPECT_EQ(store.getText(MenuBar::ActionId::EShowAppWhenSharing), "Sh&ow " + app + " When Sharing");
    EXPECT_EQ(store.getText(MenuBar::ActionId::EShowCalls), QStringLiteral("Show Calls"));

    for (int id = MenuBar::MenuId::EFileOrAppName; id <= MenuBar::MenuId::EAvailability; ++id) {
        const auto menu = MenuBar::MenuId::Value(id);
        // A participant's menu has no fixed title and is reported as an invalid id. It is skipped
        // here and checked on its own after the loop.
        if (menu == MenuBar::MenuId::ECommsParticipant) continue;
        m_Log.clear();
        // These two menus take their entry from a provider or helper, title included, so an empty
        // text without a log line is the right answer for them.
        const bool named =
            menu != MenuBar::MenuId::EDefaultCallType && menu != MenuBar::MenuId::EAvailability;
        EXPECT_EQ(!store.getText(menu).isEmpty(), named) << id;
        EXPECT_FALSE(m_Log.contains("invalid id")) << id;
    }
    EXPECT_EQ(store.getText(MenuBar::MenuId::EGroups), QStringLiteral("&Groups"));
    m_Log.clear();
    EXPECT_TRUE(store.getText(MenuBar::MenuId::ECommsParticipant).isEmpty());
    EXPECT_TRUE(m_Log.contains("invalid id: "));
    EXPECT_TRUE(m_Log.contains("false failed"));
}

TEST_F(MenuActionStoreTest, ALanguageChangeRetranslatesRecordedEntriesOnly) {
    PlainStore store(nullptr, nullptr, nullptr);
    MenuModel* menu = fill(store, {actionItem(MenuBar::ActionId::ESignOut),
                                   Item(kMain, MenuBar::ItemType::EText, MenuBar::TextId::ECallAs),
                                   menuOf(MenuBar::MenuId::EHelp, {})});
    MenuItem* label = store.getMenuItem(MenuBar::TextId::ECallAs);
    // Labels get their text from whoever fills the section. The text set here has to survive the
    // language change, while the two entries with ids beside it are translated again.
    label->setText(QStringLiteral("Call As:"));
    // A widget's store hears of the change through its widget only: taken
    // from the widget, it hears nothing.
    QWidget widget;
    PlainStore widgetStore(nullptr, nullptr, &widget);
    fill(widgetStore, {actionItem(MenuBar::ActionId::ESignOut)});
    // Done before the translator is installed. The store then has no widget to pass the change on,
    // and its entry keeps the untranslated text.
    widgetStore.setParent(nullptr);

    BracketTranslator translator;
    QCoreApplication::installTranslator(&translator);
    // The new texts may arrive on a later turn of the event loop, so the first entry is awaited.
    // Once it has changed, the others can be compared directly.
    EXPECT_TRUE(TestSupport::spinUntil(
        [&] { return menu->getItemAt(0)->getText() == QStringLiteral("[&Sign Out]"); }));
    EXPECT_EQ(menu->getItemAt(2)->getText(), QStringLiteral("[&Help]"));
    EXPECT_EQ(label->getText(), QStringLiteral("Call As:"));
    EXPECT_EQ(widgetStore.getMenuItem(MenuBar::ActionId::ESignOut)->getText(),
              QStringLiteral("&Sign Out"));
    // The translator is a local, and removing it also takes the brackets out of the texts asked
    // for afterwards.
    QCoreApplication::removeTranslator(&translator);
}

TEST_F(MenuActionStoreTest, TheTextsCarryTheirTranslatorComments) {
    QTemporaryDir dir;
    const QString ts = dir.filePath(QStringLiteral("store.ts"));
    QProcess lupdate;
    // Runs the real extraction tool over the source of the texts, since translator comments do not
    // exist in the compiled program. The tool is started by its bare name and has to be found on
    // the search path.
    lupdate.start(QStringLiteral("lupdate"),
                  {QStringLiteral(PONDREL_SOURCE_ROOT "/ui/pc/Utils/Menu/menu_texts.cpp"),
                   QStringLiteral("-ts"), ts});
    // The wait is limited to 60 seconds, so a tool that is missing or stuck fails the test instead
    // of blocking it.
    ASSERT_TRUE(lupdate.waitForFinished(60000));
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();
    QFile file(ts);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(&file));

    // One source text can occur with several comments, so the hash keeps them all. The comparisons
    // below expect a list with one element, which also rules out a second entry with another
    // comment.
    QMultiHash<QString, QString> comments;
    const QDomNodeList contexts = document.elementsByTagName(QStringLiteral("context"));
    // A single context means that every text in the file belongs to the store's own class, which
    // is where the translator looks them up at run time.
    ASSERT_EQ(contexts.size(), 1);
    EXPECT_EQ(contexts.at(0).firstChildElement(QStringLiteral("name")).text(),
              QStringLiteral("Utils::MenuActionStore"));
    const QDomNodeList messages = document.elementsByTagName(QStringLiteral("message"));
    for (int i = 0; i < messages.size(); ++i) {
        const QDomElement message = messages.at(i).toElement();
        comments.insert(message.firstChildElement(QStringLiteral("source")).text(),
                        message.firstChildElement(QStringLiteral("comment")).text());
    }
    EXPECT_EQ(comments.values(QStringLiteral("Mark as Viewed")),
              QStringList{"In ../History - Calls/, ../History - Chats/ and ../History - "
                          "Voicemail/  menus"});
    EXPECT_EQ(comments.values(QStringLiteral("Sh&ow %1 When Sharing")),
              QStringList{"In ../Sharing/, %1 is the application name"});
    EXPECT_EQ(comments.values(QStringLiteral("End C&all")),
              QStringList{"In Communication/ and ../any_communication/ menus"});
    EXPECT_EQ(comments.values(QStringLiteral("&Retrieve Parked Call")),
              QStringList{"In Calls/ menus"});
    // Every text of the three tables, each once by text and comment.
    EXPECT_EQ(messages.size(), 4 * 3 + 10 + 63 + 26);
}

// The Calls menu's dialing service once a session gave the program its
// default-call provider.
class SignedInMenuActionStoreTest : public PondrelTest::StartedProgram {};

// The store gets no collaborators whatever, so the provider it uses must be the program's own. It
// exists here because the sign-in has finished first.
TEST_F(SignedInMenuActionStoreTest, TheDefaultCallTypeMirrorsTheDialingServiceMenu) {
    ASSERT_TRUE(start());
    ASSERT_NE(signInAndWait(), nullptr);
    Providers::DefaultCallActionProvider* provider = app().getDefaultCallActionProvider();
    ASSERT_NE(provider, nullptr);
    const QMenu* dialing = provider->getCreateDefaultCallMenu();
    ASSERT_NE(dialing, nullptr);
    Utils::MenuActionStore store(nullptr, nullptr, nullptr, nullptr);
    auto* menu = new MenuModel(&store);
    store.populateMenu(menu, menuOf(MenuBar::MenuId::EDefaultCallType, {}));
    ASSERT_EQ(menu->count(), 1);
    MenuItem* entry = menu->getItemAt(0);
    // Title and entries are compared with the dialing menu as it stands and not with fixed words,
    // because that menu depends on the signed-in session.
    EXPECT_EQ(entry->getText(), dialing->title());
    QStringList expected;
    for (const QAction* action : dialing->actions()) expected << action->text();
    EXPECT_EQ(texts(entry->getMenuModel()), expected);
    // The entry is recorded although its text came from the provider, so enabling or hiding it by
    // id works as for other menus.
    EXPECT_EQ(store.getMenuItem(MenuBar::MenuId::EDefaultCallType), entry);
}

// ---- Accessors --------------------------------------------------------------

TEST_F(MenuActionStoreTest, AccessorsFallBackAndSeeTheParentByKind) {
    auto main = mainHandler();
    // The handler was given no factory or contacts directly. It takes them from the menu handler,
    // which received them from the fixture.
    EXPECT_EQ(main->getProvidersFactory(), m_Menus.factory.get());
    EXPECT_EQ(main->getContactsManager().data(), session().contactsManager().data());
    EXPECT_EQ(main->getMenuHandler(), m_MenuHandler.get());

    PlainStore plain(nullptr, nullptr, nullptr);
    EXPECT_EQ(plain.getProvidersFactory(), nullptr);
    EXPECT_TRUE(plain.getContactsManager().isNull());
    plain.setSessionManager(&session());
    EXPECT_EQ(plain.getContactsManager().data(), session().contactsManager().data());
    m_Log.clear();
    // The main window is the one accessor that logs when the parent is of another kind. The others
    // below answer null quietly, so callers can use them to ask what sort of window they are in.
    EXPECT_EQ(plain.getMainWindow(), nullptr);
    EXPECT_TRUE(m_Log.contains("mainWindow failed"));
    EXPECT_EQ(plain.getCommsWindow(), nullptr);
    EXPECT_EQ(plain.getLoginWindow(), nullptr);
    EXPECT_EQ(plain.getContactCard(), nullptr);
    EXPECT_EQ(plain.getParticipant(), nullptr);

    QML::MainWindow mainWindow;
    // The accessors look at the kind of the parent. Each store here has a parent of a different
    // kind and must be able to see it through the matching accessor.
    PlainStore ofMain(nullptr, nullptr, &mainWindow);
    EXPECT_EQ(ofMain.getMainWindow(), &mainWindow);
    Corlen::Controllers::CommunicationSession comms;
    QML::CommunicationsWindow window(&session(), &comms, m_Menus.factory.get(), false,
                                     m_Menus.factory->getCommsSessionUiHelper());
    EXPECT_EQ(PlainStore(nullptr, nullptr, &window).getCommsWindow(), &window);
    QML::ContactCard card(session().contactsManager(), nullptr, &m_Config, m_Menus.factory.get(),
                          nullptr, false);
    EXPECT_EQ(PlainStore(nullptr, nullptr, &card).getContactCard(), &card);
    Corlen::Data::CommsSessionParticipant participant;
    EXPECT_EQ(PlainStore(nullptr, nullptr, &participant).getParticipant(), &participant);
}

}  // namespace

// ---- Menu-bar rows ------------------------------------------------------------

namespace {

TEST_F(MenuActionStoreTest, IdsOutsideTheMenuBarRowsOnlyLogTheirError) {
    auto store = mainHandler();
    // Both values lie outside the rows the store can bind. The entry is made before the id turns
    // out to be unknown, so the menu still ends up with one row.
    for (int id : {85, 153}) {
        SCOPED_TRACE(id);
        m_Log.clear();
        MenuModel* menu = fill(*store, {actionItem(MenuBar::ActionId::Value(id))});
        EXPECT_TRUE(m_Log.contains("invalid id: "));
        EXPECT_TRUE(m_Log.contains("false failed"));
        EXPECT_EQ(menu->count(), 1);
    }
}

TEST_F(MenuActionStoreTest, QuitAndSignOutRunOnlyAfterTheTriggerReturns) {
    auto store = mainHandler();
    // Each pair names the menu-bar entry and the program action behind it. The provider's action
    // is watched because it is what the entry finally triggers.
    for (auto row : {std::make_pair(MenuBar::ActionId::EQuit, Providers::MenuExit),
                     std::make_pair(MenuBar::ActionId::ESignOut, Providers::MenuSignOut)}) {
        SCOPED_TRACE(row.first);
        QAction* action = menuActions().getAction(row.second);
        ASSERT_NE(action, nullptr);
        // The program's own handling stays out of the test.
        QObject::disconnect(action, nullptr, &**m_App, nullptr);
        // The action is disabled to show that the entry does not copy its state: it stays enabled
        // and its trigger still gets through.
        action->setEnabled(false);
        QSignalSpy fired(action, &QAction::triggered);
        MenuItem* entry = fill(*store, {actionItem(row.first)})->getItemAt(0);
        // The program action's own state never reaches the entry.
        EXPECT_TRUE(entry->isEnabled());
        entry->trigger();
        // Zero now and one after the loop has turned: the call is queued. The click has therefore
        // returned before the program starts to quit or to sign out and take the menu down.
        EXPECT_EQ(fired.count(), 0);
        QCoreApplication::processEvents();
        EXPECT_EQ(fired.count(), 1);
        action->setEnabled(true);
    }
}

TEST_F(MenuActionStoreTest, MenuHandlerRowsEmitTheirSignals) {
    auto store = mainHandler();
    // The signal is kept as a member pointer so that one loop can watch a different signal for
    // each row. The queued flag marks the row whose signal waits for the event loop.
    const struct {
        MenuBar::ActionId::Value id;
        void (Utils::MenuHandler::*signal)();
        bool queued;
    } rows[] = {
        {MenuBar::ActionId::EDeleteContacts, &Utils::MenuHandler::removeContactsTriggered, true},
        {MenuBar::ActionId::EChangeProfilePhoto, &Utils::MenuHandler::changeAvatarTriggered, false},
        {MenuBar::ActionId::EClearProfilePhoto, &Utils::MenuHandler::clearAvatarTriggered, false},
        {MenuBar::ActionId::ENewContact, &Utils::MenuHandler::addContactTriggered, false},
        {MenuBar::ActionId::ENewGroup, &Utils::MenuHandler::addGroupTriggered, false},
        {MenuBar::ActionId::ECopyMyRoomInvitation, &Utils::MenuHandler::copyMyRoomInvitation, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        QSignalSpy emitted(m_MenuHandler.get(), row.signal);
        fill(*store, {actionItem(row.id)})->getItemAt(0)->trigger();
        // Delete Contacts gives 0 here and 1 after the loop has turned. The direct rows give 1 at
        // once and must still be at 1 afterwards, so an additional queued emission would be
        // noticed.
        EXPECT_EQ(emitted.count(), row.queued ? 0 : 1);
        QCoreApplication::processEvents();
        EXPECT_EQ(emitted.count(), 1);
    }
}

}  // namespace

namespace {

// A main window that records its coming forward and the views it is asked
// for, each shown as the window shows it; a history records the filter the
// window took.
class RecordingMainWindow : public QML::MainWindow {
public:
    // Does not call the base version, so the tests can run without bringing a real window to the
    // front. The view methods below do call theirs, because their effect is part of what is
    // checked.
    void showAndActivate() override { calls << QStringLiteral("showAndActivate"); }
    void showContactList() override {
        MainWindow::showContactList();
        calls << QStringLiteral("showContactList");
    }
    void showEnterpriseDirectory() override {
        MainWindow::showEnterpriseDirectory();
        calls << QStringLiteral("showEnterpriseDirectory");
    }
    void showDialpad() override {
        MainWindow::showDialpad();
        calls << QStringLiteral("showDialpad");
    }
    void showWebLinks() override {
        MainWindow::showWebLinks();
        calls << QStringLiteral("showWebLinks");
    }
    void setSearchFieldFocused() override {
        MainWindow::setSearchFieldFocused();
        calls << QStringLiteral("setSearchFieldFocused");
    }
    // The filter is read after the base version has run, so the recorded number is the one the
    // window really took over and not the one the entry asked for.
    void showHistory() override {
        MainWindow::showHistory();
        calls << QStringLiteral("showHistory:%1").arg(static_cast<int>(getTimelineFilterFlag()));
    }

    QStringList calls;
};

TEST_F(MenuActionStoreTest, MainWindowRowsComeForwardThenShowTheirView) {
    RecordingMainWindow window;
    auto store = mainHandler(&window);
    const struct {
        MenuBar::ActionId::Value id;
        QStringList calls;
    } rows[] = {
        {MenuBar::ActionId::EShowMainWindow, {"showAndActivate"}},
        {MenuBar::ActionId::EOpenContacts, {"showAndActivate", "showContactList"}},
        {MenuBar::ActionId::EOpenEnterpriseDirectory, {"showAndActivate", "showEnterpriseDirectory"}},
        {MenuBar::ActionId::EShowDialpad, {"showAndActivate", "showDialpad"}},
        {MenuBar::ActionId::EShowWebLinks, {"showAndActivate", "showWebLinks"}},
        {MenuBar::ActionId::ESearchContacts, {"showAndActivate", "setSearchFieldFocused"}},
        {MenuBar::ActionId::EShowCalls, {"showAndActivate", "showHistory:1"}},
        {MenuBar::ActionId::EShowChats, {"showAndActivate", "showHistory:0"}},
        {MenuBar::ActionId::EShowVoiceMails, {"showAndActivate", "showHistory:2"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        // One window and one list serve all the rows. For the second row one call is already
        // recorded, so mid(1) leaves the two calls that this row made.
        const int before = window.calls.size();
        fill(*store, {actionItem(row.id)})->getItemAt(0)->trigger();
        // Joining the calls into one string compares their order as well as their names, and
        // coming forward has to stand first.
        EXPECT_EQ(window.calls.mid(before).join(QLatin1Char(' ')).toStdString(),
                  row.calls.join(QLatin1Char(' ')).toStdString());
    }
}

TEST_F(MenuActionStoreTest, HistoryRowsCarryTheirFilterWithoutAMainWindow) {
    auto store = mainHandler();
    const std::pair<MenuBar::ActionId::Value, int> rows[] = {
        {MenuBar::ActionId::EShowCalls, 1},
        {MenuBar::ActionId::EShowChats, 0},
        {MenuBar::ActionId::EShowVoiceMails, 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.first);
        MenuItem* entry = fill(*store, {actionItem(row.first)})->getItemAt(0);
        // The filter is stored on the entry as a dynamic property, so it is there even when no
        // main window exists for the entry to act on.
        EXPECT_EQ(entry->property("timelineFilterType"), QVariant(row.second));
    }
}

}  // namespace

namespace {

// Entries whose window this one lacks are disabled, never connected to
// nothing.
TEST_F(MenuActionStoreTest, EntriesWhoseWindowIsMissingAreDisabledNotConnectedToNothing) {
    auto store = mainHandler();
    // This store has no window of any kind as its parent, so the sign-in, main window and
    // communication window rows all lack their target.
    const MenuBar::ActionId::Value ids[] = {
        MenuBar::ActionId::ESignIn,         MenuBar::ActionId::ECancelSignIn,
        MenuBar::ActionId::EShowMainWindow, MenuBar::ActionId::EOpenContacts,
        MenuBar::ActionId::EShowCalls,      MenuBar::ActionId::EShowCommsWindow,
    };
    for (const MenuBar::ActionId::Value id : ids) {
        SCOPED_TRACE(id);
        m_Log.clear();
        // Started before the entry is made, because Qt writes its "Cannot connect" warning at the
        // moment a connection to null is tried.
        TestSupport::QtMessageCapture capture;
        MenuItem* entry = fill(*store, {actionItem(id)})->getItemAt(0);
        ASSERT_NE(entry, nullptr);
        EXPECT_FALSE(entry->isEnabled());
        for (const QString& text : capture.texts(QtWarningMsg))
            EXPECT_FALSE(text.contains(QStringLiteral("Cannot connect"))) << text.toStdString();
        EXPECT_FALSE(m_Log.contains("_check___ failed"));
    }
}

TEST_F(MenuActionStoreTest, TheOwnPresenceEntryIsACheckBoxOfItsSetting) {
    const QString key = QStringLiteral("mainWindow/ownPresenceExpanded");
    auto store = mainHandler();
    MenuItem* entry = fill(*store, {actionItem(MenuBar::ActionId::EShowHidePresence)})->getItemAt(0);
    EXPECT_TRUE(entry->isCheckable());
    EXPECT_TRUE(entry->isChecked());  // the default
    entry->trigger();
    EXPECT_FALSE(entry->isChecked());
    // The fallback value is true, so reading false proves that the trigger really stored the
    // change.
    EXPECT_FALSE(Corlen::Settings(Corlen::Settings::User).value(key, true).toBool());
    // Another writer of the key moves the check mark.
    Corlen::Utils::SettingsValueBool elsewhere(Corlen::Settings::User, key, QVariant(true));
    elsewhere.setValue(true);
    // The change travels through the stored setting and not through the entry, so it may need a
    // few turns of the event loop to arrive.
    EXPECT_TRUE(TestSupport::spinUntil([entry] { return entry->isChecked(); }));

    m_Log.clear();
    // Without an entry the binding stops at its guard and no setting is watched.
    store->connectMenuItem(nullptr, Corlen::Settings::User, key, true);
    EXPECT_TRUE(m_Log.contains("menuItem failed. Returning from failed assertion"));
}

TEST_F(MenuActionStoreTest, MyRoomStartsTheRoomOfTheSession) {
    Corlen::MyRoom::MyRoomController myRoom;
    // The session has to know the controller before the entry is triggered, and it is taken out
    // again at the end because the controller is a local.
    session().setMyRoomController(&myRoom);
    // What the collaboration service is asked to open.
    QSignalSpy requested(&myRoom, &Corlen::MyRoom::MyRoomController::myRoomRequested);
    auto store = mainHandler();
    fill(*store, {actionItem(MenuBar::ActionId::EOpenMyRoom)})->getItemAt(0)->trigger();
    ASSERT_EQ(requested.count(), 1);
    EXPECT_EQ(requested.at(0).at(0).toString(), QString());
    session().setMyRoomController(nullptr);
}

}  // namespace

namespace {

TEST_F(MenuActionStoreTest, TheEmailInvitationFollowsTheDefaultMailProgram) {
    auto store = mainHandler();
    const Providers::Factory* factory = store->getProvidersFactory();
    ASSERT_NE(factory, nullptr);
    // The factory hands the enabler out under a more general type, so the cast is needed to reach
    // the switch that stands for the mail program.
    auto* mail = qobject_cast<Corlen::Actions::EmailEnabler*>(factory->getDefaultEmailAppEnabler());
    ASSERT_NE(mail, nullptr);
    // Set before the entry is made, so the entry must pick up the present state when it is bound
    // and not wait for the first change.
    mail->setDefaultMailApp(false);
    MenuItem* entry =
        fill(*store, {actionItem(MenuBar::ActionId::EEmailMyRoomInvitation)})->getItemAt(0);
    EXPECT_FALSE(entry->isEnabled());
    mail->setDefaultMailApp(true);
    EXPECT_TRUE(entry->isEnabled());
    QSignalSpy emailed(m_MenuHandler.get(), &Utils::MenuHandler::emailMyRoomInvitation);
    entry->trigger();
    EXPECT_EQ(emailed.count(), 1);
    mail->setDefaultMailApp(false);
    EXPECT_FALSE(entry->isEnabled());
}

}  // namespace

namespace {

TEST_F(MenuActionStoreTest, TheProviderBindingWithoutAProviderBindsNothing) {
    PlainStore plain(nullptr, nullptr, nullptr);
    MenuItem entry;
    // The guard comes first, so neither the text nor the trigger of the entry is touched when the
    // provider is missing.
    plain.connectMenuItem(&entry, Providers::MenuExit, Qt::QueuedConnection);
    EXPECT_TRUE(m_Log.contains("m_MenuActionProvider failed. Returning from failed assertion"));
}

TEST_F(MenuActionStoreTest, NewContactAndNewGroupWaitForTheChatService) {
    SubSession xmpp(QStringLiteral("xmpp"), nullptr, SubSession::XMPP);
    session().setSubSession(&xmpp);
    xmpp.setState(SubSession::Connected);
    // The entries need both conditions: a connected chat sub-session and no reconnection in
    // progress. The test starts with both fulfilled and then breaks the second one alone.
    session().setReconnecting(false);
    auto store = mainHandler();
    MenuModel* menu = fill(*store, {actionItem(MenuBar::ActionId::ENewContact),
                                    actionItem(MenuBar::ActionId::ENewGroup)});
    for (const MenuItem* entry : menu->getItems()) EXPECT_TRUE(entry->isEnabled());
    session().setReconnecting(true);
    for (const MenuItem* entry : menu->getItems()) EXPECT_FALSE(entry->isEnabled());
    session().setReconnecting(false);
    for (const MenuItem* entry : menu->getItems()) EXPECT_TRUE(entry->isEnabled());
    // The local sub-session leaves the session before it goes out of scope.
    session().setSubSession(nullptr);
}

TEST_F(MenuActionStoreTest, TheMuteEntryFollowsTheCallInProgressAndMutesIt) {
    Corlen::MediaEngine::CallControllerBase* calls = session().getCallController();
    auto store = mainHandler();
    MenuItem* entry = fill(*store, {actionItem(MenuBar::ActionId::EMuteMicrophone)})->getItemAt(0);
    EXPECT_TRUE(entry->isCheckable());
    EXPECT_FALSE(entry->isEnabled());
    EXPECT_FALSE(entry->isChecked());

    TestSupport::RecordingCall call;
    // Muted before it becomes the call in progress, so the entry has to read the state of the new
    // call and cannot rely on hearing a change.
    call.muteMicrophone();
    calls->setInCallCallObject(&call);
    EXPECT_TRUE(entry->isEnabled());
    EXPECT_TRUE(entry->isChecked());
    call.unmuteMicrophone();
    EXPECT_FALSE(entry->isChecked());
    // The check mark and the microphone move together in both directions: the first trigger mutes
    // the call, the second one opens the microphone again.
    entry->trigger();
    EXPECT_TRUE(call.isMicrophoneMuted());
    EXPECT_TRUE(entry->isChecked());
    entry->trigger();
    EXPECT_FALSE(call.isMicrophoneMuted());

    // Ends the test's call for the controller before the local object goes, and shows at the same
    // time that the entry is disabled once more.
    calls->setInCallCallObject(nullptr);
    EXPECT_FALSE(entry->isEnabled());

    // Without a session there is nothing to mute, but the entry stays a
    // check box.
    PlainStore plain(nullptr, nullptr, nullptr);
    // Made without a session manager, so the guard is logged. The entry still gets its kind, which
    // keeps the look of the menu the same in both cases.
    MenuItem* orphan = fill(plain, {actionItem(MenuBar::ActionId::EMuteMicrophone)})->getItemAt(0);
    EXPECT_TRUE(orphan->isCheckable());
    EXPECT_TRUE(m_Log.contains("m_SessionMgr failed. Continuing/breaking with failed assertion"));
}

TEST_F(MenuActionStoreTest, VolumeEntriesStartFromTheVolumeAndFollowItsEnds) {
    auto* audio = session().getCallController()->GetMediaHandlerAudio();
    ASSERT_NE(audio, nullptr);
    auto store = mainHandler();
    // Each row gives the end of the range that makes the command useless and a value close to it
    // from which one step gets there.
    const struct {
        MenuBar::ActionId::Value id;
        int end;
        int nearEnd;
    } rows[] = {{MenuBar::ActionId::EVolumeUp, 100, 90}, {MenuBar::ActionId::EVolumeDown, 0, 10}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        // The volume is at the end before the entry is bound, so the entry has to start out
        // disabled.
        audio->setOutputVolume(row.end);
        MenuItem* entry = fill(*store, {actionItem(row.id)})->getItemAt(0);
        EXPECT_FALSE(entry->isEnabled());
        audio->setOutputVolume(row.nearEnd);
        EXPECT_TRUE(entry->isEnabled());
        // One step reaches the end again.
        entry->trigger();
        // For Volume Up the value goes from 90 to 100, for Volume Down from 10 to 0. Reaching the
        // end by the entry's own step must disable it just as the direct setting did.
        EXPECT_EQ(audio->getOutputVolume(), row.end);
        EXPECT_FALSE(entry->isEnabled());
    }
    // Bound in the middle of the range, both are usable.
    audio->setOutputVolume(50);
    EXPECT_TRUE(fill(*store, {actionItem(MenuBar::ActionId::EVolumeUp)})->getItemAt(0)->isEnabled());
    EXPECT_TRUE(fill(*store, {actionItem(MenuBar::ActionId::EVolumeDown)})->getItemAt(0)->isEnabled());
}

TEST_F(MenuActionStoreTest, VolumeEntriesWithoutAudioStayUnbound) {
    MenuItem entry;
    PlainStore plain(nullptr, nullptr, nullptr);
    // The first call fails for want of a session manager, the second one further down because that
    // session has no audio handler. The return value tells the caller that nothing was bound.
    EXPECT_FALSE(plain.handleVolumeLevelMenuItem(&entry, true));
    EXPECT_TRUE(m_Log.contains("failed. Returning from failed assertion with return value"));

    Corlen::Sessions::SessionManagerBase silent(QStringLiteral("silent"), &m_Config);
    silent.getCallController()->dropMediaHandlerAudio();
    plain.setSessionManager(&silent);
    m_Log.clear();
    EXPECT_FALSE(plain.handleVolumeLevelMenuItem(&entry, false));
    EXPECT_TRUE(m_Log.contains("audioHandler failed. Returning from failed assertion with return value"));
    // An entry that could not be bound is not disabled by the attempt; the caller decides from the
    // return value what to do with it.
    EXPECT_TRUE(entry.isEnabled());
}

TEST_F(MenuActionStoreTest, TeamTelephonyWaitsForTheBusyLampFieldController) {
    QML::MainWindow window;
    auto store = mainHandler(&window);
    // The session has no holder for the controller yet, so this entry stops at the guard. The
    // entries made after the holder is set get past it.
    fill(*store, {actionItem(MenuBar::ActionId::ETeamTelephony)});
    EXPECT_TRUE(m_Log.contains("blf failed. Continuing/breaking with failed assertion"));

    Corlen::Sessions::BlfHolder holder;
    session().setBlfHolder(&holder);
    MenuItem* early = fill(*store, {actionItem(MenuBar::ActionId::ETeamTelephony)})->getItemAt(0);
    // No controller yet: no vote either.
    EXPECT_TRUE(early->isEnabled());
    Corlen::Contacts::BlfController controller;
    // The second argument says whether the controller is ready. The early entry was bound before
    // there was any controller, so it has to learn of this one through the holder and is disabled
    // as long as it is not ready.
    holder.setBlfController(&controller, false);
    EXPECT_FALSE(early->isEnabled());
    // Bound while the controller is there and not ready.
    MenuItem* late = fill(*store, {actionItem(MenuBar::ActionId::ETeamTelephony)})->getItemAt(0);
    EXPECT_FALSE(late->isEnabled());
    // Now the same controller is reported as ready, and both entries follow, whether they were
    // bound before it came or after.
    holder.setBlfController(&controller, true);
    EXPECT_TRUE(early->isEnabled());
    EXPECT_TRUE(late->isEnabled());

    // A window without a session has no team telephony window to show.
    m_Log.clear();
    // Being enabled does not mean that there is a window to show: the trigger reaches the main
    // window, which then stops at its own check.
    late->trigger();
    EXPECT_TRUE(m_Log.contains("m_BlfWindow failed. Returning from failed assertion"));
    session().setBlfHolder(nullptr);
}

TEST_F(MenuActionStoreTest, MarkAsViewedEntriesReachTheMainWindowsTimeline) {
    // From 2 missed chats, 3 missed calls and 4 unread voice mails, what
    // each entry leaves.
    const std::pair<MenuBar::ActionId::Value, PondrelTest::TimelineCounts> rows[] = {
        {MenuBar::ActionId::EMarkAllMessagesAsViewed, {0, 0, 0}},
        {MenuBar::ActionId::EMarkCallAsViewed, {2, 0, 4}},
        {MenuBar::ActionId::EMarkChatAsViewed, {0, 3, 4}},
        {MenuBar::ActionId::EMarkVoiceMailAsViewed, {2, 3, 0}}};
    // A handler without a parent window. Its entries can be triggered, but there is no timeline to
    // reach and the counts have to stay as they were.
    auto orphan = mainHandler();
    QML::MainWindow window;
    auto store = mainHandler(&window);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.first);
        m_Log.clear();
        // Set again for every row, since the entry of the row before has cleared some of the
        // counts. The order is chats, calls, voice mails, so marking the calls turns {2, 3, 4}
        // into {2, 0, 4}.
        window.getTimeline()->setCounts(2, 3, 4);
        fill(*orphan, {actionItem(row.first)})->getItemAt(0)->trigger();
        EXPECT_TRUE(m_Log.contains("mainWindow failed. Continuing/breaking with failed assertion"));
        EXPECT_EQ(PondrelTest::countsOf(*window.getTimeline()), PondrelTest::TimelineCounts(2, 3, 4));

        fill(*store, {actionItem(row.first)})->getItemAt(0)->trigger();
        EXPECT_EQ(PondrelTest::countsOf(*window.getTimeline()), row.second);
    }
}

}  // namespace

namespace {

// A card that records the slots the menu bar calls, and whose import offer a
// test makes.
class RecordingContactCard : public QML::ContactCard {
    Q_OBJECT
    Q_PROPERTY(bool importFromDirectoryPossible READ importOffered NOTIFY importOfferChanged)
public:
    using QML::ContactCard::ContactCard;
    bool importOffered() const { return m_ImportOffered; }
    // The flag changes before the signal goes out, because whoever hears the signal reads the
    // property again straight away.
    void offerImport(bool offered) {
        m_ImportOffered = offered;
        emit importOfferChanged();
    }
    QStringList calls;

public slots:
    // These slots record the call and do nothing else, so a test can compare the order of the
    // calls without a directory or a stored contact behind the card.
    void saveDetails() { calls << QStringLiteral("saveDetails"); }
    void cancelEdit() { calls << QStringLiteral("cancelEdit"); }
    void importFromDirectory() { calls << QStringLiteral("importFromDirectory"); }
    void addContact() { calls << QStringLiteral("addContact"); }

signals:
    void importOfferChanged();

private:
    bool m_ImportOffered = false;
};

TEST_F(MenuActionStoreTest, ContactCardRowsActOnTheCardThatOwnsTheStore) {
    RecordingContactCard card(session().contactsManager(), nullptr, &m_Config,
                              m_Menus.factory.get(), nullptr, false);
    // The card starts outside edit mode, so the entries for saving, cancelling and importing have
    // to begin hidden.
    card.setEditMode(false);
    PlainStore store(nullptr, nullptr, &card);
    MenuModel* menu = fill(store, {actionItem(MenuBar::ActionId::EEditProfile),
                                   actionItem(MenuBar::ActionId::ESaveProfile),
                                   actionItem(MenuBar::ActionId::ECancelEdit),
                                   actionItem(MenuBar::ActionId::EImportProfile),
                                   actionItem(MenuBar::ActionId::EAddContact)});
    MenuItem* edit = menu->getItemAt(0);
    MenuItem* save = menu->getItemAt(1);
    MenuItem* cancel = menu->getItemAt(2);
    MenuItem* import = menu->getItemAt(3);
    MenuItem* add = menu->getItemAt(4);
    EXPECT_FALSE(save->isVisible());
    EXPECT_FALSE(cancel->isVisible());
    EXPECT_FALSE(import->isVisible());

    edit->trigger();
    EXPECT_TRUE(card.editMode());
    EXPECT_TRUE(save->isVisible());
    EXPECT_TRUE(cancel->isVisible());
    // Edit mode alone is not enough for the import entry; it also needs the card to offer an
    // import, which happens in the next step.
    EXPECT_FALSE(import->isVisible());
    card.offerImport(true);
    EXPECT_TRUE(import->isVisible());

    // Four triggers give five recorded calls, because importing saves the card afterwards:
    // saveDetails, cancelEdit, then importFromDirectory with its own saveDetails, and finally
    // addContact.
    for (MenuItem* entry : {save, cancel, import, add}) entry->trigger();
    EXPECT_EQ(card.calls, QStringList({"saveDetails", "cancelEdit", "importFromDirectory",
                                       "saveDetails", "addContact"}));
    card.setEditMode(false);
    EXPECT_FALSE(save->isVisible());

    // Add Contact elsewhere is left alone, silently.
    auto main = mainHandler();
    m_Log.clear();
    // A store whose parent is not a contact card has no card to add. That is an ordinary case for
    // this entry, so it must not leave a failed check in the log.
    fill(*main, {actionItem(MenuBar::ActionId::EAddContact)})->getItemAt(0)->trigger();
    EXPECT_FALSE(m_Log.contains("failed"));
}

}  // namespace

namespace {

// Participant actions that record which of their slots the menu reached.
class RecordingParticipantActions : public Utils::Actions::ParticipantMenuActions {
    Q_OBJECT
public:
    using Utils::Actions::ParticipantMenuActions::ParticipantMenuActions;
    QStringList calls;

public slots:
    void lockConferenceTriggered() { calls << QStringLiteral("lock"); }
    void unlockConferenceTriggered() { calls << QStringLiteral("unlock"); }
    void muteAllTriggered() { calls << QStringLiteral("muteAll"); }
    void unmuteAllTriggered() { calls << QStringLiteral("unmuteAll"); }
    // The share is recorded as present or absent only, while the room id is kept in full, since
    // the test changes the id between two triggers.
    void dismissAllTriggered(QString roomJid, QObject* meshtide) {
        calls << QStringLiteral("dismissAll %1 %2").arg(roomJid).arg(meshtide ? "share" : "none");
    }
    void muteTriggered() { record("mute"); }
    void privateGroupChatTriggered() { record("private"); }
    void dismissTriggered() { record("dismiss"); }
    void promoteTriggered() { record("promote"); }
    void demoteTriggered() { record("demote"); }

private:
    // The slot and the participant ids the triggering entry carries.
    void record(const char* slot) {
        QStringList ids;
        for (int id : sender()->property("participantids").value<QList<int>>()) ids << QString::number(id);
        calls << QStringLiteral("%1 [%2]").arg(QLatin1String(slot), ids.join(QLatin1Char(',')));
    }
};

// Adds a communication window and a store that belongs to it. The session object m_Comms starts
// without a call, chat or share, and each test adds what its rows need.
class CommsRowsTest : public MenuActionStoreTest {
protected:
    // The base runs first, because the window takes the session and the factory that it creates.
    // The store comes last, since its provider and its parent are the window's.
    void SetUp() override {
        MenuActionStoreTest::SetUp();
        m_Window = std::make_unique<QML::CommunicationsWindow>(
            &session(), &m_Comms, m_Menus.factory.get(), false,
            m_Menus.factory->getCommsSessionUiHelper());
        m_Store = std::make_unique<PlainStore>(m_Window->getActionsProvider(), &m_Comms,
                                               m_Window.get());
        m_Store->setSessionManager(&session());
    }
    // The store is a child of the window, so it is released first; otherwise both the window and
    // the unique_ptr would delete it.
    void TearDown() override {
        m_Store.reset();
        m_Window.reset();
        MenuActionStoreTest::TearDown();
    }
    // Makes a new model with one entry on every call, so asking twice for the same id gives two
    // entries, each bound to the state found at that moment. Without a store argument the window's
    // own store is used.
    MenuItem* entry(MenuBar::ActionId::Value id, Utils::MenuActionStore* store = nullptr) {
        return fill(store ? *store : *m_Store, {Item(kComms, MenuBar::ItemType::EMenuBarAction, id)},
                    kComms)
            ->getItemAt(0);
    }

    Corlen::Controllers::CommunicationSession m_Comms;
    // Starts watching when the fixture is constructed and must stay below m_Comms, because members
    // are initialised in the order of their declaration.
    const TestSupport::SessionRequests* m_CommsAsked = TestSupport::SessionRequests::watch(&m_Comms);
    std::unique_ptr<QML::CommunicationsWindow> m_Window;
    std::unique_ptr<PlainStore> m_Store;
};

TEST_F(CommsRowsTest, WindowRowsFollowTheWindowAndTheSession) {
    // The in-call dialpad needs a call. The entry is bound before there is one, so it has to
    // follow the session afterwards.
    MenuItem* dialpad = entry(MenuBar::ActionId::EShowInCallDialpad);
    EXPECT_FALSE(dialpad->isEnabled());
    TestSupport::RecordingCall call;
    m_Comms.setCall(&call);
    EXPECT_TRUE(dialpad->isEnabled());
    dialpad->trigger();
    EXPECT_TRUE(m_Window->isDialpadVisible());

    MenuItem* hide = entry(MenuBar::ActionId::EHideCommsWindow);
    EXPECT_FALSE(hide->isEnabled());
    // Hiding makes sense for a window on screen, so the entry follows the window's visibility in
    // both directions, including the change that its own trigger causes.
    m_Window->show();
    EXPECT_TRUE(hide->isEnabled());
    hide->trigger();
    EXPECT_FALSE(m_Window->isVisible());
    EXPECT_FALSE(hide->isEnabled());

    MenuItem* history = entry(MenuBar::ActionId::EShowAllChatHistory);
    EXPECT_FALSE(history->isEnabled());
    m_Comms.setChatActive(true);
    // An active chat alone may not be enough, so the expected value comes from the window: the
    // entry is enabled exactly when the window has a message model.
    EXPECT_EQ(history->isEnabled(), m_Window->getMessageModelObject() != nullptr);

    // Outside a communication window the rows stop at their guards.
    PlainStore outside(nullptr, &m_Comms, nullptr);
    const std::pair<MenuBar::ActionId::Value, const char*> guarded[] = {
        {MenuBar::ActionId::EShowInCallDialpad, "commsWin failed. Continuing/breaking"},
        {MenuBar::ActionId::EHideCommsWindow, "commsWnd failed. Continuing/breaking"},
        {MenuBar::ActionId::EShowAllChatHistory, "commsWin failed. Continuing/breaking"}};
    for (const auto& row : guarded) {
        m_Log.clear();
        entry(row.first, &outside);
        EXPECT_TRUE(m_Log.contains(row.second)) << row.second;
    }
    // The call is a local of this test, while the communication session lives on until the fixture
    // is gone.
    m_Comms.setCall(nullptr);
}

TEST_F(CommsRowsTest, ConferenceRowsReachTheParticipantActions) {
    RecordingParticipantActions actions(&session(), nullptr);
    // Has to come before the entries are made, since each one connects to the participant actions
    // that the store holds at that time.
    m_Store->setParticipantActions(&actions);
    TestSupport::RecordingChat chat;
    chat.setRoomJid(QStringLiteral("room1@conference.x"));
    m_Comms.setChatInterface(&chat);
    TestSupport::RecordingSessionShare share;
    m_Comms.setMeshtide(&share);
    for (auto id : {MenuBar::ActionId::ELockAudioConference, MenuBar::ActionId::EUnlockAudioConference,
                    MenuBar::ActionId::EMuteAllParticipants, MenuBar::ActionId::EUnmuteAllParticipants,
                    MenuBar::ActionId::EDismissAllParticipants})
        entry(id)->trigger();
    // Dismiss All reads the chat's id when it is chosen.
    chat.setRoomJid(QStringLiteral("room2@conference.x"));
    entry(MenuBar::ActionId::EDismissAllParticipants)->trigger();
    // One call per trigger, in the order of the loop. Both dismissals name the share, and the room
    // id differs because the chat's id was changed before the last trigger.
    EXPECT_EQ(actions.calls,
              QStringList({"lock", "unlock", "muteAll", "unmuteAll",
                           "dismissAll room1@conference.x share", "dismissAll room2@conference.x share"}));

    // Keeps the window and the session but has no participant actions, so the row gets as far as
    // this one guard.
    PlainStore withoutActions(nullptr, &m_Comms, m_Window.get());
    m_Log.clear();
    entry(MenuBar::ActionId::EDismissAllParticipants, &withoutActions);
    EXPECT_TRUE(m_Log.contains("m_ParticipantMenuActions failed. Continuing/breaking"));
    // Takes the local share and chat out of the session before they are destroyed.
    m_Comms.setMeshtide(nullptr);
    m_Comms.setChatInterface(nullptr);
}

TEST_F(CommsRowsTest, SendFileFollowsItsCoreAction) {
    Corlen::Actions::Source source;
    // The provider makes actions for what its source offers. Without this entry getActionById(10)
    // would have nothing to give, as the empty provider at the end of the test shows.
    source.setActions({Corlen::Actions::ActionData(10)});
    Corlen::Actions::Provider provider;
    provider.setActionSource(&source);
    Corlen::Actions::Action* sendFile = provider.getActionById(10);
    ASSERT_NE(sendFile, nullptr);
    PlainStore store(&provider, &m_Comms, m_Window.get());
    // Disabled before the entry is made, so the entry has to take over the state when it is bound
    // and follow the later change as well.
    sendFile->setEnabled(false);
    MenuItem* item = entry(MenuBar::ActionId::ESendFile, &store);
    EXPECT_FALSE(item->isEnabled());
    sendFile->setEnabled(true);
    EXPECT_TRUE(item->isEnabled());
    QSignalSpy opened(m_Window.get(), &QML::CommunicationsWindow::openFileSelectionDialog);
    item->trigger();
    // The trigger opens the window's file dialog and does not run the core action; that action
    // decides only whether the entry can be used.
    EXPECT_EQ(opened.count(), 1);

    PlainStore noProvider(nullptr, &m_Comms, m_Window.get());
    m_Log.clear();
    entry(MenuBar::ActionId::ESendFile, &noProvider);
    EXPECT_TRUE(m_Log.contains("provider failed. Continuing/breaking"));
    // A provider without a source passes the first guard and fails at the second one, where the
    // action itself is looked up.
    Corlen::Actions::Provider empty;
    PlainStore noAction(&empty, &m_Comms, m_Window.get());
    m_Log.clear();
    entry(MenuBar::ActionId::ESendFile, &noAction);
    EXPECT_TRUE(m_Log.contains("action failed. Continuing/breaking"));
}

TEST_F(CommsRowsTest, SharingRowsChooseTheirServiceWhenBound) {
    TestSupport::RecordingSessionShare share;
    m_Comms.setMeshtide(&share);
    // Without a Pyra service: the web collaboration, also once one comes.
    MenuItem* start = entry(MenuBar::ActionId::EStartShare);
    MenuItem* resume = entry(MenuBar::ActionId::EResumeShare);
    Corlen::Controllers::PyraHandler pyra;
    TestSupport::ShareRequestWatch requests(&pyra);
    m_Comms.setPyraHandler(&pyra);
    start->trigger();
    resume->trigger();
    EXPECT_EQ(m_CommsAsked->shareStarts, 2);
    EXPECT_EQ(requests.shareStarts() + requests.sharePassRequests(), 0);
    // Bound now, resuming asks the service: a participant for the owner's
    // pass, the owner to share again.
    entry(MenuBar::ActionId::EResumeShare)->trigger();
    // Not the owner yet, so resuming asks for the pass. After the next line the same kind of entry
    // starts a share instead, and the number of pass requests stays at 1.
    EXPECT_EQ(requests.sharePassRequests(), 1);
    pyra.setSessionOwner(true);
    entry(MenuBar::ActionId::EResumeShare)->trigger();
    EXPECT_EQ(requests.shareStarts(), 1);
    EXPECT_EQ(requests.sharePassRequests(), 1);

    entry(MenuBar::ActionId::EPauseShare)->trigger();
    entry(MenuBar::ActionId::EStopShare)->trigger();
    entry(MenuBar::ActionId::EStopParticipantShare)->trigger();
    // Three triggers in all, one arriving as shareStops and two as stops.
    EXPECT_EQ(share.shareStops(), 1);
    EXPECT_EQ(share.stops(), 2);

    // Check boxes of their properties, both ways.
    MenuItem* showApp = entry(MenuBar::ActionId::EShowAppWhenSharing);
    MenuItem* allow = entry(MenuBar::ActionId::EAllowParticipantShare);
    EXPECT_TRUE(showApp->isCheckable());
    EXPECT_FALSE(showApp->isChecked());
    // The trigger sets the property of the share, and setting the property from outside moves the
    // check mark back. The participant entry below does the same with the handler's enabled state.
    showApp->trigger();
    EXPECT_TRUE(share.shareSennaro());
    share.setShareSennaro(false);
    EXPECT_FALSE(showApp->isChecked());
    allow->trigger();
    EXPECT_TRUE(pyra.isEnabled());
    pyra.setEnabled(false);
    EXPECT_FALSE(allow->isChecked());

    // Without a session: checkable, unchecked, inert.
    PlainStore noSession(nullptr, nullptr, m_Window.get());
    // The entries keep their kind without a session, so the menu looks the same. There is no
    // property behind them that they could show or change.
    for (auto id : {MenuBar::ActionId::EShowAppWhenSharing, MenuBar::ActionId::EAllowParticipantShare}) {
        MenuItem* item = entry(id, &noSession);
        EXPECT_TRUE(item->isCheckable());
        EXPECT_FALSE(item->isChecked());
    }
    // Both objects are locals of this test and must not remain in the communication session.
    m_Comms.setPyraHandler(nullptr);
    m_Comms.setMeshtide(nullptr);
}

TEST_F(CommsRowsTest, TransferToExecutiveNamesTheCallsExecutive) {
    auto* comms = new TestSupport::RecordingCommsSessionController(&session());
    // Stands in for the real controller so that the pushes can be counted. It was created with the
    // session as its parent.
    session().setCommsSessionController(comms);
    Corlen::Contacts::IContact ann;
    ann.setDisplayName(QStringLiteral("Ann"));
    // Registering the address is what turns the call's executive into a name: the entry looks up
    // sip:ann@x and finds this contact.
    session().contactsManager()->setContactAddress(QStringLiteral("sip:ann@x"), &ann);
    Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriPtr> address(new Ovra::Sip::UriPtr);
    address->setUsername(QSTB(QStringLiteral("ann")));
    address->setDomain(QSTB(QStringLiteral("x")));
    TestSupport::RecordingCall call;
    call.setExecutive(address);
    call.setRemoteUri(address);

    MenuItem* item = entry(MenuBar::ActionId::ETransferToExecutive);
    // Before there is a call there is no executive to name. The text comes with the call and then
    // follows the contact's display name, from "Ann" to "Annie".
    EXPECT_EQ(item->getText(), QString());
    m_Comms.setCall(&call);
    EXPECT_EQ(item->getText(), QStringLiteral("Ann"));
    ann.setDisplayName(QStringLiteral("Annie"));
    EXPECT_EQ(item->getText(), QStringLiteral("Annie"));

    // An ordinary call is pushed through the session's controller. Once the type is TeqaCall the
    // call does it by itself, so the controller's count stays at 1 and the call's own count
    // becomes 1.
    item->trigger();
    EXPECT_EQ(comms->executivePushes(), 1);
    call.setType(Corlen::MediaEngine::CallBasePtr::TeqaCall);
    item->trigger();
    EXPECT_EQ(call.pushesToExecutive(), 1);
    EXPECT_EQ(comms->executivePushes(), 1);

    m_Comms.setCall(nullptr);
    m_Log.clear();
    // The call is looked up when the entry is triggered. With the call gone the trigger ends at
    // the guard, and the count stays as it was.
    item->trigger();
    EXPECT_TRUE(m_Log.contains("call failed. Returning from failed assertion"));
    EXPECT_EQ(comms->executivePushes(), 1);

    PlainStore noSession(nullptr, nullptr, m_Window.get());
    noSession.setSessionManager(&session());
    m_Log.clear();
    entry(MenuBar::ActionId::ETransferToExecutive, &noSession);
    EXPECT_TRUE(m_Log.contains("m_Session && m_SessionMgr failed. Continuing/breaking"));
}

// A participant's own store, as the participants section makes it.
class ParticipantRowsTest : public CommsRowsTest {
protected:
    void SetUp() override {
        CommsRowsTest::SetUp();
        // Must exist before the participant's store is used, because the store takes a plain
        // pointer to it and the rows connect to it when they are made.
        m_Actions = std::make_unique<RecordingParticipantActions>(&session(), nullptr);
        m_Participant.setId(42);
        // The parent is the participant and not a window. This is how the rows learn whom they are
        // about: the id 42 set above comes back in the recorded calls.
        m_ParticipantStore = std::make_unique<PlainStore>(nullptr, &m_Comms, &m_Participant);
        m_ParticipantStore->setParticipantActions(m_Actions.get());
        m_Chat.setRoomJid(QStringLiteral("room@conference.x"));
        m_Comms.setChatInterface(&m_Chat);
    }
    // The store goes before the actions it points to, and the chat leaves the session before the
    // members of this class are destroyed.
    void TearDown() override {
        m_ParticipantStore.reset();
        m_Comms.setChatInterface(nullptr);
        m_Actions.reset();
        CommsRowsTest::TearDown();
    }
    // Same as entry(), but bound to the participant's store instead of the window's.
    MenuItem* row(MenuBar::ActionId::Value id) { return entry(id, m_ParticipantStore.get()); }
    // Sets the two sides one after the other, the user's own place through the chat and the other
    // one on the participant. Entries already bound have to settle on the result of both.
    void affiliations(int own, int participant) {
        m_Chat.setOwnAffiliation(own);
        m_Participant.setChatAffiliation(
            static_cast<Corlen::Data::CommsSessionParticipant::ChatAffiliation>(participant));
    }

    Corlen::Data::CommsSessionParticipant m_Participant;
    TestSupport::RecordingChat m_Chat;
    std::unique_ptr<RecordingParticipantActions> m_Actions;
    std::unique_ptr<PlainStore> m_ParticipantStore;
};

TEST_F(ParticipantRowsTest, MuteShowsForAParticipantInTheCallOfTheUsersSession) {
    MenuItem* mute = row(MenuBar::ActionId::EMuteParticipant);
    MenuItem* unmute = row(MenuBar::ActionId::EUnmuteParticipant);
    EXPECT_FALSE(mute->isVisible());
    EXPECT_FALSE(unmute->isVisible());
    // Being in the call is one half of the condition and owning the session is the other. With
    // both met, the muted state decides which of the two entries shows, so they are not visible
    // together.
    m_Participant.setState(Corlen::Data::CommsSessionParticipant::Call);
    m_Comms.setSessionOwner(true);
    EXPECT_TRUE(mute->isVisible());
    EXPECT_FALSE(unmute->isVisible());
    m_Participant.setMuted(true);
    EXPECT_FALSE(mute->isVisible());
    EXPECT_TRUE(unmute->isVisible());
    m_Comms.setSessionOwner(false);
    EXPECT_FALSE(unmute->isVisible());

    // A hidden entry can still be triggered from code. Both entries lead to the same slot, which
    // is why "mute [42]" appears twice and there is no separate record for unmuting.
    mute->trigger();
    unmute->trigger();
    EXPECT_EQ(m_Actions->calls, QStringList({"mute [42]", "mute [42]"}));

    // Has the actions but no participant as its parent, so the row stops where it asks for the
    // participant.
    PlainStore elsewhere(nullptr, &m_Comms, nullptr);
    elsewhere.setParticipantActions(m_Actions.get());
    m_Log.clear();
    entry(MenuBar::ActionId::EMuteParticipant, &elsewhere);
    EXPECT_TRUE(m_Log.contains("participant failed. Continuing/breaking"));
}

TEST_F(ParticipantRowsTest, PrivateChatIsOfferedInGroupCommunications) {
    MenuItem* chat = row(MenuBar::ActionId::EPrivateChat);
    EXPECT_FALSE(chat->isVisible());
    // The entry follows the group flag of the communication in both directions after it was bound.
    m_Comms.setGroup(true);
    EXPECT_TRUE(chat->isVisible());
    chat->trigger();
    EXPECT_EQ(m_Actions->calls, QStringList({"private [42]"}));
    m_Comms.setGroup(false);
    EXPECT_FALSE(chat->isVisible());
}

TEST_F(ParticipantRowsTest, ModerationFollowsTheAffiliationsOfBothSides) {
    // Read a row as own place, participant's place, then the three expected entries. With 7
    // against 4 the user may dismiss and promote; with 7 against 6 dismiss and demote. With 6
    // against 4 only dismissing is left, and in the rows with equal places there is nothing to
    // choose.
    const struct {
        int own;
        int participant;
        bool dismiss;
        bool promote;
        bool demote;
    } cases[] = {
        {7, 4, true, true, false}, {7, 6, true, false, true}, {7, 3, false, false, false},
        {7, 2, false, false, false}, {6, 4, true, false, false}, {6, 6, false, false, false},
        {5, 1, false, false, false}, {7, 7, false, false, false},
    };
    // Bound once, before the loop, so each case checks that the entries change with the
    // affiliations and not merely that they start out right.
    MenuItem* dismiss = row(MenuBar::ActionId::EDismissParticipant);
    MenuItem* promote = row(MenuBar::ActionId::EPromoteToModerator);
    MenuItem* demote = row(MenuBar::ActionId::EDemoteFromModerator);
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("own %1, participant %2").arg(c.own).arg(c.participant).toStdString());
        affiliations(c.own, c.participant);
        EXPECT_EQ(dismiss->isVisible(), c.dismiss);
        EXPECT_EQ(promote->isVisible(), c.promote);
        EXPECT_EQ(demote->isVisible(), c.demote);
    }
    // The user's own place alone re-evaluates the dismiss vote.
    affiliations(7, 6);
    // The participant stays at 6 while the user drops from 7 to 6. The pair 6 against 6 offers no
    // dismissal, so the entry has to disappear although nothing about the participant changed.
    m_Chat.setOwnAffiliation(6);
    EXPECT_FALSE(dismiss->isVisible());

    // The room id is kept on the entry as a property for the slot to use. It follows the chat, so
    // an entry made earlier does not go on naming the old room.
    EXPECT_EQ(dismiss->property("roomJid").toString(), QStringLiteral("room@conference.x"));
    m_Chat.setRoomJid(QStringLiteral("other@conference.x"));
    EXPECT_EQ(promote->property("roomJid").toString(), QStringLiteral("other@conference.x"));
    for (MenuItem* item : {dismiss, promote, demote}) item->trigger();
    EXPECT_EQ(m_Actions->calls, QStringList({"dismiss [42]", "promote [42]", "demote [42]"}));

    // In a my-room session there are no moderators to make.
    Corlen::Controllers::CommunicationSession myRoom;
    myRoom.setMyRoomSession(true);
    PlainStore roomStore(nullptr, &myRoom, &m_Participant);
    roomStore.setParticipantActions(m_Actions.get());
    // In an ordinary session 7 against 4 offers the promotion, as the table above shows. Here the
    // my-room flag alone keeps both entries hidden.
    affiliations(7, 4);
    EXPECT_FALSE(entry(MenuBar::ActionId::EPromoteToModerator, &roomStore)->isVisible());
    EXPECT_FALSE(entry(MenuBar::ActionId::EDemoteFromModerator, &roomStore)->isVisible());
}

// A call conference without a chat: its host dismisses a party in the call,
// whatever the chat affiliations say.
TEST_F(ParticipantRowsTest, DismissInACallConferenceFollowsTheCallAndTheHost) {
    // Has no chat interface, so there are no affiliations to compare, and the call state together
    // with the host role decides.
    Corlen::Controllers::CommunicationSession conference;
    PlainStore store(nullptr, &conference, &m_Participant);
    store.setParticipantActions(m_Actions.get());
    MenuItem* dismiss = entry(MenuBar::ActionId::EDismissParticipant, &store);
    EXPECT_FALSE(dismiss->isVisible());
    m_Participant.setState(Corlen::Data::CommsSessionParticipant::Call);
    // Being in the call is not enough while the user is not the owner; the entry appears once the
    // next line adds that.
    EXPECT_FALSE(dismiss->isVisible());
    conference.setSessionOwner(true);
    EXPECT_TRUE(dismiss->isVisible());
    dismiss->trigger();
    EXPECT_EQ(m_Actions->calls, QStringList({"dismiss [42]"}));
    // Leaving the call hides the entry again although the user still owns the session, so both
    // conditions have to hold the whole time.
    m_Participant.setState(Corlen::Data::CommsSessionParticipant::None);
    EXPECT_FALSE(dismiss->isVisible());
}

TEST_F(ParticipantRowsTest, DismissCarriesTheSessionsShare) {
    TestSupport::RecordingSessionShare share;
    m_Comms.setMeshtide(&share);
    MenuItem* dismiss = row(MenuBar::ActionId::EDismissParticipant);
    // The entry carries the session's share as a property, so that the slot behind it can find the
    // share when the participant is dismissed.
    EXPECT_EQ(dismiss->property("meshtide").value<QObject*>(), &share);
    // Releases the local share from the session before it goes out of scope.
    m_Comms.setMeshtide(nullptr);
}

TEST_F(SignedInMenuActionStoreTest, ModerationNeedsTheParticipantsChatUnlessWaived) {
    ASSERT_TRUE(start());
    Corlen::Sessions::SessionManagerBase* signedIn = signInAndWait();
    ASSERT_NE(signedIn, nullptr);
    // The program hands its configuration out as const. The test has to change a value in that
    // very object, because that is where the entries look it up.
    auto* config = const_cast<Corlen::Configuration::Config*>(app().getConfig());
    ASSERT_NE(config, nullptr);
    Corlen::Controllers::CommunicationSession comms;
    TestSupport::RecordingChat chat;
    // The places of 7 for the user and Member for the participant are fixed for the whole test, so
    // the participant's state and the setting are what make the difference.
    chat.setOwnAffiliation(7);
    comms.setChatInterface(&chat);
    Corlen::Data::CommsSessionParticipant participant;
    participant.setChatAffiliation(Corlen::Data::CommsSessionParticipant::Member);
    Utils::Actions::ParticipantMenuActions actions(signedIn, nullptr);
    const auto dismissEntry = [&](PlainStore& store) {
        // The actions are set before the menu is populated, since the row is bound to them while
        // it is being made.
        store.setParticipantActions(&actions);
        auto* menu = new MenuModel(&store, kComms);
        store.populateMenu(menu, Item(kComms, MenuBar::ItemType::EMenuBarAction,
                                      MenuBar::ActionId::EDismissParticipant));
        return menu->getItemAt(0);
    };

    config->setValue(Corlen::Configuration::Config::ParticipantStateWaived, false);
    PlainStore checked(nullptr, &comms, &participant);
    MenuItem* needsChat = dismissEntry(checked);
    // The participant is not in the chat yet, so the affiliations do not count. The entry shows in
    // the Chat state and hides again when the state changes to Call.
    EXPECT_FALSE(needsChat->isVisible());
    participant.setState(Corlen::Data::CommsSessionParticipant::Chat);
    EXPECT_TRUE(needsChat->isVisible());
    participant.setState(Corlen::Data::CommsSessionParticipant::Call);
    EXPECT_FALSE(needsChat->isVisible());

    // Decided when the entry is bound.
    config->setValue(Corlen::Configuration::Config::ParticipantStateWaived, true);
    PlainStore waived(nullptr, &comms, &participant);
    // The participant is still in the Call state, which hides the entry made earlier. The new one
    // shows, and the old one stays hidden because it was bound under the old value of the setting.
    EXPECT_TRUE(dismissEntry(waived)->isVisible());
    EXPECT_FALSE(needsChat->isVisible());
    comms.setChatInterface(nullptr);
}

TEST_F(CommsRowsTest, WindowActionItemsMirrorTheirActionOrHide) {
    Utils::Actions::CommunicationsWindowMenuActions* actions = m_Window->getMenuProvider();
    ASSERT_NE(actions, nullptr);
    // The mirror needs the window's actions in the store. The fixture leaves them out, and the
    // last part of this test shows what happens without them.
    m_Store->setCommsWindowActions(actions);
    using Type = Utils::Actions::CommunicationsWindowMenuActions;
    QAction* end = actions->getActionByType(Type::ActionEndCommunications);
    ASSERT_NE(end, nullptr);
    auto* menu = new MenuModel(m_Store.get(), kComms);
    // Made directly in the model and without an id, so its text can come only from the action it
    // is bound to.
    MenuItem* mirrored = menu->createItem(QString());
    m_Store->connectMenuItem(Type::ActionEndCommunications, mirrored);
    EXPECT_EQ(mirrored->getText(), end->text());
    QSignalSpy fired(end, &QAction::triggered);
    mirrored->trigger();
    // Watching the action shows that the entry passes its trigger on to the action.
    EXPECT_EQ(fired.count(), 1);

    MenuItem* missing = menu->createItem(QString());
    m_Store->connectMenuItem(Type::ActionInvalid, missing);
    // An action the window does not have hides the entry, but it is not disabled as well, so
    // visibility alone carries the decision.
    EXPECT_FALSE(missing->isVisible());
    EXPECT_TRUE(missing->isEnabled());

    PlainStore bare(nullptr, &m_Comms, m_Window.get());
    m_Log.clear();
    // Without window actions the binding ends at its guard, before any action is looked up.
    bare.connectMenuItem(Type::ActionEndCommunications, menu->createItem(QString()));
    EXPECT_TRUE(m_Log.contains("m_CommsWindowMenuActions failed. Returning from failed assertion"));
}

}  // namespace

#include "menu_action_store_test.moc"

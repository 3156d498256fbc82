// The menu-bar sections that act on the current contacts.
#include <gtest/gtest.h>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>

#include <memory>

#include "platform/corlen/actions/provider.h"
#include "platform/corlen/actions/source.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/contact_list/igroup.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/models/timeline.h"
#include "platform/corlen/sessions/xmpp/xmpp_jid_validator.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/log_capture.h"
#include "tests/ui/pc/support/main_window_menus.h"
#include "tests/ui/pc/support/program_environment.h"
#include "ui/pc/Dialogs/message_window.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/Utils/Menu/contact_actions_handler.h"
#include "ui/pc/Utils/Menu/menu_bar_handler.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/Menu/menu_model.h"
#include "ui/pc/Utils/communications_window_manager.h"
#include "ui/pc/Utils/language_change.h"
#include "ui/pc/Utils/menu_handler.h"
#include "ui/pc/Utils/preferences_watcher.h"
#include "ui/pc/libqml/components/contactcard.h"
#include "ui/pc/libqml/components/mainwindow.h"

namespace {

using Corlen::Actions::Action;
using Corlen::Actions::ActionData;
using Corlen::Contacts::IContact;
using Corlen::Contacts::IGroup;
using Corlen::Models::TimelineEntry;
using Corlen::Services::Xmpp::XmppJidValidator;
using Utils::Menu::MenuItem;
namespace MenuBar = Utils::MenuBar;

// Each ActionData is built from the id alone, so its property type stays at 0. The run recorded
// for Chat is therefore compared with {Chat, 0}. The list keeps the order of the ids.
QList<ActionData> offered(std::initializer_list<Action::Id> ids) {
    QList<ActionData> list;
    for (Action::Id id : ids) list << ActionData(id);
    return list;
}

// The texts come back in model order, so comparing the result with a list checks the count, the
// wording and the order of the entries together.
QStringList texts(const Utils::Menu::MenuModel* model) {
    QStringList result;
    for (const MenuItem* item : model->getItems()) result << item->getText();
    return result;
}

// The store's entries of a layout, in a model the store owns.
void fill(Utils::MenuActionStore& store, const Utils::MenuBarLayout& layout) {
    // The store is the model's parent and deletes it, so a store on a test's stack needs no
    // cleanup for the menus filled here.
    auto* model = new Utils::Menu::MenuModel(&store, layout.getWindowContext());
    for (const Utils::MenuBarLayout::Item& item : layout.getSubItems())
        store.populateMenu(model, item);
}

// Qt sends no language change event for a translator that reports itself empty, as one without a
// loaded file does. Overriding isEmpty() lets a test raise that event without a translation file,
// while every text stays as it was.
class NonEmptyTranslator : public QTranslator {
public:
    bool isEmpty() const override { return false; }
};

// A selection section over the main window's two selections, made like the
// menu bar makes it.
class ContactActionsHandlerTest : public ::testing::Test {
protected:
    // The order matters. The application comes first because Qt's event handling and widgets rest
    // on it, then the session, factory and menu handler, then the store that takes the menu
    // handler's pointer. The entries are filled in before the section over them is made. The final
    // settle lets work queued during construction finish, so that tests start from a quiet state.
    void SetUp() override {
        m_App = std::make_unique<PondrelTest::ApplicationHolder>();
        m_Menus.make(m_Dir.path(), m_Config, m_Watcher, m_ActiveComms, m_Contacts);
        m_Store = std::make_unique<Utils::MenuBarHandler>(m_Layout, m_MenuHandler.get(), nullptr);
        fill(*m_Store, m_Layout);
        // The fixture keeps only a raw pointer and never deletes the section itself. Treat
        // m_Handler as gone as soon as m_Store has been reset.
        m_Handler = new Utils::SelectionActionsHandler(*m_Store, m_Layout, m_Store.get());
        QObject::connect(m_Store.get(), &Utils::MenuBarHandler::windowChanged, m_Handler,
                         &Utils::SelectionActionsHandler::onWindowChanged);
        settle();
    }
    // Objects go in the reverse order of their use: the store before the menu handler it was
    // given, the session after its users, the application last. Deferred deletions are flushed by
    // hand because no event loop is running at this point to deliver them, and this must happen
    // while the application still exists.
    void TearDown() override {
        m_Store.reset();
        m_MenuHandler.reset();
        m_Factory.reset();
        m_WindowManager.reset();
        m_Session.reset();
        // The group menus go with the next loop turn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Utils::QObjectLanguageChange::Destroy();
        // Room types are static and would outlive the test. Without this, a room registered by one
        // parameterized case would still be known to the next.
        XmppJidValidator::clearRoomTypes();
        m_App.reset();
    }

    // The section brings its entries up to date through the event loop. A test that changes a
    // source, its actions or the active window has to call this, or wait with spinUntil, before it
    // reads the entries.
    static void settle() { TestSupport::spinFor(10); }
    // This is the contact list, not the menu store m_Store. It is reached through the session, so
    // it is valid only between SetUp and TearDown.
    Corlen::Contacts::Contacts& store() { return *m_Session->contactsManager(); }
    // Made contacts belong to m_Owner and stay alive until the fixture is destroyed, after the
    // session has gone. With inList false the contact exists but the user's list does not know it,
    // which is what makes it a stranger. Ids are chosen by the caller and should differ within a
    // test.
    IContact* contact(int id, const char* name, bool inList = true) {
        auto* made = new IContact(&m_Owner);
        made->setId(id);
        made->setDisplayName(QString::fromUtf8(name));
        if (inList) store().addToList(made);
        return made;
    }
    // The contact may be null, which stands for a history entry that has only an address, such as
    // a room nobody in the list is tied to.
    TimelineEntry* entry(const QString& address, IContact* with) {
        auto* made = new TimelineEntry(&m_Owner);
        made->setAddress(address);
        made->setContact(with);
        return made;
    }
    // Replaces the whole selection instead of adding to it. The actions are set on the composite
    // directly, so what the selected contacts offer themselves plays no part here; a test can
    // select Alice with {Chat, Call} without giving Alice any actions. An empty source list clears
    // the selection.
    void select(const QList<Corlen::Actions::Source*>& sources, const QList<ActionData>& actions) {
        m_Contacts.clearSources();
        for (Corlen::Actions::Source* source : sources) m_Contacts.addSource(source);
        m_Contacts.setActions(actions);
        settle();
    }
    // The three overloads keep contact actions, menu bar actions and sub-menus apart. They are
    // separate enums, so the type of the id decides which entry is looked up.
    MenuItem* item(Action::Id id) const { return m_Store->getMenuItem(id); }
    MenuItem* item(MenuBar::ActionId::Value id) const { return m_Store->getMenuItem(id); }
    MenuItem* item(MenuBar::MenuId::Value id) const { return m_Store->getMenuItem(id); }
    // shown() and gone() are not opposites. An entry that is visible but disabled is neither, so a
    // failed shown() does not prove that the entry is hidden. Tests that care about the difference
    // check both.
    static bool shown(const MenuItem* entry) { return entry->isEnabled() && entry->isVisible(); }
    static bool gone(const MenuItem* entry) { return !entry->isEnabled() && !entry->isVisible(); }
    // The provider a section runs its entries' actions with: the store's,
    // or else one of its own.
    static Corlen::Actions::Provider* providerOf(const Utils::ContactActionsHandler& handler,
                                                 const Utils::MenuActionStore& store) {
        if (Corlen::Actions::Provider* shared = store.getActionsProvider()) return shared;
        // No name is given, so the search goes by type alone and only among direct children. The
        // result is null when the section made no provider, which the test of missing
        // collaborators relies on.
        return handler.findChild<Corlen::Actions::Provider*>(QString(), Qt::FindDirectChildrenOnly);
    }
    Corlen::Actions::Provider* provider() const { return providerOf(*m_Handler, *m_Store); }
    // The provider is dereferenced unchecked, so this may be used only where the section has one.
    Corlen::Actions::Source* providerSource() const { return provider()->getActionSource(); }
    // The actions the section's provider ran, by id and property type.
    QList<QPair<int, int>>& watchRuns() {
        // The connection is made to the provider in place at the time of the call. Call this once
        // per test, since a second connection would record every run twice. The returned reference
        // is the live list, so later runs appear in it without asking again.
        QObject::connect(provider(), &Corlen::Actions::Provider::actionTriggered,
                         &m_Owner, [this](ActionData& data, Corlen::Actions::Source&) {
                             m_Runs << qMakePair(data.getId(), data.getPropertyType());
                         });
        return m_Runs;
    }

    // First: the program's objects write settings until they are gone.
    QTemporaryDir m_Dir;
    PondrelTest::ProgramEnvironment m_Environment;
    Ovra::Test::LogCapture m_Log;
    std::unique_ptr<PondrelTest::ApplicationHolder> m_App;
    Corlen::Configuration::Config m_Config;
    Preferences::WatcherImpl m_Watcher;
    QObject m_Owner;
    Corlen::Actions::ContactSourceComposite m_Contacts;
    Corlen::Actions::ActiveCommsSourceComposite m_ActiveComms;
    PondrelTest::MainWindowMenus m_Menus;
    // These four references are names for the pointers inside m_Menus, so m_Menus must be declared
    // before them. Resetting one in TearDown destroys the object that m_Menus holds.
    std::unique_ptr<Corlen::Sessions::SessionManagerBase>& m_Session = m_Menus.session;
    std::unique_ptr<Utils::CommunicationsWindowManager>& m_WindowManager = m_Menus.windowManager;
    std::unique_ptr<Providers::Factory>& m_Factory = m_Menus.factory;
    std::unique_ptr<Utils::MenuHandler>& m_MenuHandler = m_Menus.handler;
    Utils::MenuBarLayout m_Layout{MenuBar::WindowContext::EMainWindow,
                                  MenuBar::Context::ESelectedContactsActions};
    std::unique_ptr<Utils::MenuBarHandler> m_Store;
    Utils::SelectionActionsHandler* m_Handler = nullptr;
    QList<QPair<int, int>> m_Runs;
};

TEST_F(ContactActionsHandlerTest, EntriesFollowTheSelectedContactsActions) {
    IContact* alice = contact(1, "Alice");
    QList<QPair<int, int>>& runs = watchRuns();
    select({alice}, offered({Action::Chat, Action::Call, Action::Email}));
    EXPECT_EQ(providerSource(), &m_Contacts);
    // Only the offered ids may show. The second loop takes ids that belong to the same section but
    // were not offered, so an entry that ignored the actions would be caught there.
    for (Action::Id id : {Action::Chat, Action::Call, Action::Email})
        EXPECT_TRUE(shown(item(id))) << Action::enumToString(id).toStdString();
    for (Action::Id id : {Action::VideoCall, Action::JoinRoom, Action::CallFromPhone})
        EXPECT_TRUE(gone(item(id))) << Action::enumToString(id).toStdString();

    // The run is queued: nothing happens before the loop turns.
    item(Action::Chat)->trigger();
    EXPECT_TRUE(runs.isEmpty());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !runs.isEmpty(); }));
    EXPECT_EQ(runs, (QList<QPair<int, int>>{{Action::Chat, 0}}));

    // The action's own state votes on the entry.
    provider()->getActionById(Action::Chat)->setEnabled(false);
    EXPECT_FALSE(item(Action::Chat)->isEnabled());
    EXPECT_TRUE(item(Action::Chat)->isVisible());

    // Without a selection every entry goes.
    select({}, {});
    for (Action::Id id : {Action::Chat, Action::Call, Action::Email}) EXPECT_TRUE(gone(item(id)));
}

TEST_F(ContactActionsHandlerTest, AnActiveCommunicationSelectedHidesTheContactEntries) {
    IContact* alice = contact(1, "Alice");
    select({alice}, offered({Action::Chat, Action::Call}));
    ASSERT_TRUE(shown(item(Action::Call)));

    auto* session = new Corlen::Controllers::CommunicationSession(&m_Owner);
    // Alice stays selected with the same actions throughout, so only the communication added here
    // can explain why the entries disappear.
    m_ActiveComms.addSource(session);
    settle();
    EXPECT_FALSE(m_Handler->getConnectActions());
    EXPECT_TRUE(gone(item(Action::Call)));
    EXPECT_TRUE(gone(item(Action::Chat)));
    // The sub-menu entry may be hidden or merely disabled; both are accepted, as long as it cannot
    // be used.
    EXPECT_TRUE(gone(item(MenuBar::MenuId::EAddToGroup)) ||
                !item(MenuBar::MenuId::EAddToGroup)->isEnabled());

    // Nothing is selected again after the removal. The entries must return from the selection that
    // was there all along.
    m_ActiveComms.removeSource(session);
    settle();
    EXPECT_TRUE(m_Handler->getConnectActions());
    EXPECT_TRUE(shown(item(Action::Call)));
    EXPECT_TRUE(shown(item(Action::Chat)));
}

TEST_F(ContactActionsHandlerTest, TheActiveWindowChoosesTheSource) {
    IContact* alice = contact(1, "Alice");
    IContact* bob = contact(2, "Bob");
    // The window carries the same composite that select() fills, so making it the active window
    // later must lead back to m_Contacts.
    QML::MainWindow main;
    main.setContactSourceComposite(&m_Contacts);
    select({alice}, offered({Action::Chat}));

    // A card offers its profile entries itself.
    bob->setActions(offered({Action::Chat, Action::ViewProfile, Action::EditProfile,
                             Action::AddContact}));
    QML::ContactCard card(m_Session->contactsManager(), bob, &m_Config, m_Factory.get(), nullptr,
                          false);
    // Emitting the store's signal stands in for a real change of the active window, so no window
    // has to be shown or focused. Bob is not part of the selection; he can become the source only
    // through the card.
    emit m_Store->windowChanged(&card);
    settle();
    EXPECT_EQ(providerSource(), bob);
    EXPECT_TRUE(shown(item(Action::Chat)));
    // Bob does offer these three actions, so their absence comes from the card being active and
    // not from a missing offer. Chat, offered in the same list, proves that the rest still gets
    // through.
    EXPECT_TRUE(gone(item(Action::ViewProfile)));
    EXPECT_TRUE(gone(item(Action::EditProfile)));
    EXPECT_TRUE(gone(item(MenuBar::ActionId::EAddContact)));

    // Back in the main window, nothing is excluded any more.
    m_Contacts.setActions(offered({Action::Chat, Action::ViewProfile}));
    emit m_Store->windowChanged(&main);
    settle();
    EXPECT_EQ(providerSource(), &m_Contacts);
    EXPECT_TRUE(shown(item(Action::ViewProfile)));

    // A message box and the user's own contact leave the source alone.
    Dialogs::MessageWindow box(nullptr, QStringLiteral("Title"), QStringLiteral("Text"), false,
                               QStyle::SP_MessageBoxInformation, QDialogButtonBox::Ok, false,
                               false, false);
    // The composite was the source before this, so an unchanged source shows that the box was
    // ignored. Any other window type clears it, as the end of the test checks.
    emit m_Store->windowChanged(&box);
    settle();
    EXPECT_EQ(providerSource(), &m_Contacts);
    IContact* me = contact(3, "Me");
    store().setOwnContact(me);
    // The slot is called directly, without a window, so that the contact itself is what gets
    // turned down.
    m_Handler->onSourceChanged(me);
    settle();
    EXPECT_EQ(providerSource(), &m_Contacts);

    // Any other window has no source.
    QObject other;
    emit m_Store->windowChanged(&other);
    settle();
    EXPECT_EQ(providerSource(), nullptr);
    EXPECT_TRUE(gone(item(Action::Chat)));
}

// The sub-actions of Call differ only in their property type, which selects the number to show and
// to dial. The test follows that type from the offer through the sub-entry's text to the recorded
// run.
TEST_F(ContactActionsHandlerTest, ACallingEntryGetsOneSubEntryPerNumber) {
    namespace Properties = Corlen::Contacts::Properties;
    IContact* alice = contact(1, "Alice");
    alice->setPropertyValue(Properties::WorkNumberProperty, QStringLiteral("100"));
    alice->setPropertyValue(Properties::MobileNumberProperty, QStringLiteral("200"));
    alice->setPropertyValue(Properties::PersonalNumberProperty, QStringLiteral("300"));
    const QKeySequence shortcut(QStringLiteral("Ctrl+Shift+C"));
    // The shortcut is set on the parent entry before any sub-entries exist. It is expected to turn
    // up on the first of them and on no other.
    item(Action::Call)->setShortcut(shortcut);
    QList<QPair<int, int>>& runs = watchRuns();

    ActionData call(Action::Call);
    for (int type : {Properties::WorkNumberProperty, Properties::MobileNumberProperty,
                     Properties::PersonalNumberProperty})
        call.addSubAction(ActionData(Action::Call, type));
    // Chat is offered without sub-actions as the counterpart: it must stay a plain entry with no
    // model.
    select({alice}, {call, ActionData(Action::Chat)});

    Utils::Menu::MenuModel* numbers = item(Action::Call)->getMenuModel();
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(texts(numbers), (QStringList{QStringLiteral("&Work: 100"),
                                           QStringLiteral("&Mobile: 200"),
                                           QStringLiteral("&Personal: 300")}));
    EXPECT_EQ(numbers->getItemAt(0)->getShortcut(true), shortcut);
    EXPECT_TRUE(numbers->getItemAt(1)->getShortcut(true).isEmpty());
    EXPECT_EQ(item(Action::Chat)->getMenuModel(), nullptr);
    EXPECT_TRUE(shown(item(Action::Call)));

    // Index 2 is the personal number. The click must arrive as {Call, PersonalNumberProperty}, not
    // as a plain Call with type 0, and only after the loop has turned.
    numbers->getItemAt(2)->trigger();
    EXPECT_TRUE(runs.isEmpty());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !runs.isEmpty(); }));
    EXPECT_EQ(numbers->getItemAt(2)->property("SUBMENU_ACTION").toInt(), 2);
    EXPECT_EQ(runs, (QList<QPair<int, int>>{{Action::Call, Properties::PersonalNumberProperty}}));

    // One number left: exactly one sub-entry, the same model.
    ActionData one(Action::Call);
    one.addSubAction(ActionData(Action::Call, Properties::MobileNumberProperty));
    m_Contacts.setActions({one});
    settle();
    // The same model is refilled, so pointers taken earlier stay usable across a change of
    // actions. A new model here would leave the old one's holders with stale entries.
    ASSERT_EQ(item(Action::Call)->getMenuModel(), numbers);
    // The result of the wait is not checked because the next line compares the full list and
    // reports more when it fails.
    TestSupport::spinUntil([&] { return numbers->count() == 1; });
    EXPECT_EQ(texts(numbers), QStringList{QStringLiteral("&Mobile: 200")});
    // The shortcut belongs to the first position, not to a number. Mobile had none as the second
    // entry and gets it now that it is the first.
    EXPECT_EQ(numbers->getItemAt(0)->getShortcut(true), shortcut);

    // Two sources: no sub-menus.
    select({alice, contact(2, "Bob")}, {call});
    EXPECT_EQ(item(Action::Call)->getMenuModel(), nullptr);
    EXPECT_TRUE(shown(item(Action::Call)));
}

struct EditCase {
    // Becomes the last part of the test's name, so it must be unique within the suite and made of
    // letters and digits.
    const char* name;
    int contacts;           // plain contacts selected, ids 1..n
    // This and firstAdHoc apply to contact 1 only. The contacts after it are always listed and
    // never made temporary.
    bool firstInList;       // whether contact 1 is in the user's list
    bool firstAdHoc;        // whether contact 1 is a temporary one
    bool withRoom;          // a room history entry selected as well
    bool deleteShown;
    bool addShown;
};

class ContactEditEntriesTest : public ContactActionsHandlerTest,
                               public ::testing::WithParamInterface<EditCase> {};

TEST_P(ContactEditEntriesTest, DeleteAndAddShowOnlyWhereTheyApply) {
    const EditCase& c = GetParam();
    QList<Corlen::Actions::Source*> sources;
    for (int i = 1; i <= c.contacts; ++i) {
        // The first contact is listed only if the case says so, the others always. For
        // OneNotListed, i is 1 and firstInList false, so the contact stays out of the list.
        IContact* made = contact(i, "Someone", i != 1 || c.firstInList);
        if (i == 1) made->setAdHoc(c.firstAdHoc);
        sources << made;
    }
    if (c.withRoom) {
        // The type is registered under the part before the at sign, while the entry carries the
        // full address.
        XmppJidValidator::setRoomType(QStringLiteral("room"), XmppJidValidator::PersonalRoom);
        sources << entry(QStringLiteral("room@conference.example.org"), nullptr);
    }
    // Both actions are offered in every case, so a hidden entry is always the result of the
    // selection's make-up.
    select(sources, offered({Action::AddContact, Action::DeleteContact}));
    // Each entry is checked with shown() and gone() so that a visible but disabled state fails in
    // either direction.
    EXPECT_EQ(shown(item(MenuBar::ActionId::EDeleteContacts)), c.deleteShown);
    EXPECT_EQ(gone(item(MenuBar::ActionId::EDeleteContacts)), !c.deleteShown);
    EXPECT_EQ(shown(item(MenuBar::ActionId::EAddContact)), c.addShown);
    EXPECT_EQ(gone(item(MenuBar::ActionId::EAddContact)), !c.addShown);
}

// In these cases Delete needs at least two contacts, all editable: one temporary contact or a room
// in the selection is enough to remove it. Add appears only for a single contact that is not yet
// in the list.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContactEditEntriesTest,
    ::testing::Values(EditCase{"OneListed", 1, true, false, false, false, false},
                      EditCase{"OneNotListed", 1, false, false, false, false, true},
                      EditCase{"TwoEditable", 2, true, false, false, true, false},
                      EditCase{"TwoWithATemporaryOne", 2, true, true, false, false, false},
                      EditCase{"TwoAndARoom", 2, true, false, true, false, false},
                      EditCase{"ThreeEditable", 3, true, false, false, true, false}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST_F(ContactActionsHandlerTest, GroupSubMenusListTheGroupsOnceAndKeepTheirMenus) {
    int position = 0;
    for (const auto& group : {std::make_pair(1, "Friends"), std::make_pair(2, "Work")})
        store().addGroup(new IGroup(group.first, QString::fromUtf8(group.second), ++position,
                                    &m_Owner));
    IContact* alice = contact(1, "Alice");
    // Alice is in group 1 only, so the two sub-menus must split the groups between them: Work can
    // be added, Friends can be removed.
    alice->setGroupIds({1});
    select({alice}, offered({Action::Chat}));

    MenuItem* add = item(MenuBar::MenuId::EAddToGroup);
    MenuItem* remove = item(MenuBar::MenuId::ERemoveFromGroup);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return add->getMenuModel()->count() == 1; }));
    EXPECT_EQ(texts(add->getMenuModel()), QStringList{QStringLiteral("Work")});
    EXPECT_EQ(texts(remove->getMenuModel()), QStringList{QStringLiteral("Friends")});
    EXPECT_TRUE(shown(add));
    QObject* addMenu = add->getMenuModel()->property("QMenu").value<QObject*>();
    ASSERT_TRUE(qobject_cast<QMenu*>(addMenu));

    // Rebuilds by group changes and by a new selection refill the same menus.
    emit store().groupModified();
    alice->setGroupIds({1, 2});
    emit alice->groupIdsChanged();
    select({alice}, offered({Action::Chat}));
    settle();
    EXPECT_EQ(add->getMenuModel()->property("QMenu").value<QObject*>(), addMenu);
    // Alice is now in both groups, so nothing is left to add and the list is empty, while its menu
    // object remains.
    EXPECT_EQ(texts(add->getMenuModel()), QStringList());
    EXPECT_EQ(texts(remove->getMenuModel()),
              (QStringList{QStringLiteral("Friends"), QStringLiteral("Work")}));

    // A temporary contact cannot be grouped: the entries go, the menus stay.
    IContact* stranger = contact(5, "Stranger", false);
    stranger->setAdHoc(true);
    select({stranger}, offered({Action::Chat}));
    EXPECT_FALSE(add->isVisible());
    EXPECT_FALSE(remove->isVisible());
    // The list still holds Alice's groups, not the stranger's. Its content says nothing about the
    // current selection while the entry is hidden.
    EXPECT_EQ(texts(remove->getMenuModel()),
              (QStringList{QStringLiteral("Friends"), QStringLiteral("Work")}));
}

struct TextCase {
    const char* name;
    QList<const char*> contacts;  // selected contacts by name
    const char* room;             // a history entry with this room, or null
    // Used only when room is set; cases without a room pass NoRoom as a filler.
    XmppJidValidator::RoomType roomType;
    const char* roomContact;      // the entry's contact, or null
    const char* expected;
};

class SelectionTextTest : public ContactActionsHandlerTest,
                          public ::testing::WithParamInterface<TextCase> {};

// The text is read twice, from the section and from the menu's text entry, so that a right answer
// that never reaches the menu fails as well.
TEST_P(SelectionTextTest, NamesTheSelection) {
    const TextCase& c = GetParam();
    QList<Corlen::Actions::Source*> sources;
    int id = 0;
    for (const char* name : c.contacts) sources << contact(++id, name);
    if (c.room) {
        XmppJidValidator::setRoomType(QString::fromUtf8(c.room), c.roomType);
        // The room's contact takes the next free id after the selected ones and is added to the
        // list, but it is not itself selected.
        IContact* with = c.roomContact ? contact(++id, c.roomContact) : nullptr;
        sources << entry(QString::fromUtf8(c.room) + QStringLiteral("@conference.example.org"), with);
    }
    select(sources, offered({Action::Chat}));
    EXPECT_EQ(m_Handler->getSelectionAsString().toStdString(), std::string(c.expected));
    MenuItem* text = m_Store->getMenuItem(MenuBar::TextId::ESelectedContactName);
    EXPECT_EQ(text->getText().toStdString(), std::string(c.expected));
}

// Names are sorted before they are joined: Bob and Alice read "Alice and Bob". From three names
// on, going by the case of four, the first is followed by the count of the rest, 4 - 1 = 3. A
// personal room without a contact counts as the user's own. A room selected beside a contact reads
// like an empty selection.
INSTANTIATE_TEST_SUITE_P(
    Cases, SelectionTextTest,
    ::testing::Values(
        TextCase{"Nothing", {}, nullptr, XmppJidValidator::NoRoom, nullptr,
                 "No contact(s) selected"},
        TextCase{"One", {"Alice"}, nullptr, XmppJidValidator::NoRoom, nullptr, "Alice"},
        TextCase{"TwoInSortOrder", {"Bob", "Alice"}, nullptr, XmppJidValidator::NoRoom, nullptr,
                 "Alice and Bob"},
        TextCase{"Four", {"Dave", "Bob", "Carol", "Alice"}, nullptr, XmppJidValidator::NoRoom,
                 nullptr, "Alice and 3 others"},
        TextCase{"GroupChat", {}, "team", XmppJidValidator::GroupChat, nullptr, "Group Chat"},
        TextCase{"OwnRoom", {}, "myroom", XmppJidValidator::PersonalRoom, nullptr, "My Room"},
        TextCase{"OthersRoom", {}, "bobroom", XmppJidValidator::PersonalRoom, "Bob",
                 "Bob's Room"},
        TextCase{"RoomAndContact", {"Alice"}, "bobroom", XmppJidValidator::PersonalRoom, "Bob",
                 "No contact(s) selected"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST_F(ContactActionsHandlerTest, ALongNameIsCut) {
    // One character over the limit. The cut keeps 79 characters and adds three dots, giving 82,
    // while a name of exactly 80 is left whole.
    const QString name = QString(81, QLatin1Char('n'));
    IContact* someone = contact(1, "");
    someone->setDisplayName(name);
    select({someone}, offered({Action::Chat}));
    EXPECT_EQ(m_Handler->getSelectionAsString(), name.left(79) + QStringLiteral("..."));
    someone->setDisplayName(name.left(80));
    EXPECT_EQ(m_Handler->getSelectionAsString(), name.left(80));
}

TEST_F(ContactActionsHandlerTest, RenamesAndLanguageChangesReannounceTheText) {
    IContact* alice = contact(1, "Alice");
    select({alice}, offered({Action::Chat}));
    MenuItem* text = m_Store->getMenuItem(MenuBar::TextId::ESelectedContactName);
    ASSERT_EQ(text->getText(), QStringLiteral("Alice"));

    QSignalSpy announced(m_Handler, &Utils::SelectionActionsHandler::selectionAsStringChanged);
    alice->setDisplayName(QStringLiteral("Alicia"));
    // The signal must have come by the time setDisplayName returns, as there is no settle in
    // between. Only a lower bound is checked, so repeated announcements are allowed.
    EXPECT_GE(announced.count(), 1);
    EXPECT_EQ(text->getText(), QStringLiteral("Alicia"));

    announced.clear();
    NonEmptyTranslator translator;
    QCoreApplication::installTranslator(&translator);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return announced.count() >= 1; }));
    // Removing the translator raises another language change. Settling lets it be handled while
    // the spy and the section still exist.
    QCoreApplication::removeTranslator(&translator);
    settle();
}

TEST_F(ContactActionsHandlerTest, ASectionForOneSourceFollowsItsContact) {
    IContact* alice = contact(1, "Alice");
    alice->setActions(offered({Action::Email, Action::JoinRoom}));
    // With no provider in the store the section has to make its own, from the factory passed to it
    // below. This local store also hides the fixture's store() for the rest of the test.
    Utils::MenuActionStore store(nullptr, nullptr, nullptr, nullptr);
    const Utils::MenuBarLayout layout(MenuBar::WindowContext::ECommsWindow,
                                      MenuBar::Context::ECommsContactActions);
    fill(store, layout);
    auto* handler = new Utils::ContactActionsHandler(store, layout, m_Session->contactsManager(),
                                                     m_Factory.get(), alice, &store);
    settle();
    EXPECT_EQ(providerOf(*handler, store)->getActionSource(), alice);
    EXPECT_TRUE(shown(store.getMenuItem(Action::Email)));
    EXPECT_TRUE(gone(store.getMenuItem(Action::ViewProfile)));

    // The actions are changed on the contact itself, without a new source or window, so the
    // section must be listening to its contact.
    alice->setActions(offered({Action::ViewProfile}));
    settle();
    EXPECT_TRUE(gone(store.getMenuItem(Action::Email)));
    EXPECT_TRUE(shown(store.getMenuItem(Action::ViewProfile)));

    // A destroyed contact leaves the list at once.
    delete alice;
    // (Reading it again finds no contact to ask.)
    EXPECT_FALSE(handler->checkContactsAreEditable());
    // The check above is made before the loop turns, right after the deletion. The entries are
    // given that turn before they are read.
    settle();
    EXPECT_TRUE(gone(store.getMenuItem(Action::ViewProfile)));
}

// A participant's moderation entries are the store's to show; the contact
// entries beside them follow the contact's actions.
TEST_F(ContactActionsHandlerTest, AParticipantsModerationEntriesAreLeftToTheStore) {
    IContact* bob = contact(2, "Bob");
    bob->setActions(offered({Action::ViewProfile}));
    Utils::MenuActionStore store(nullptr, nullptr, nullptr, nullptr);
    const Utils::MenuBarLayout layout(MenuBar::WindowContext::ECommsWindow, MenuBar::MenuId::ECommsParticipant,
                                      MenuBar::Context::EInvalid);
    fill(store, layout);
    new Utils::ContactActionsHandler(store, layout, m_Session->contactsManager(), m_Factory.get(), bob, &store);
    settle();
    // Bob offers nothing but ViewProfile, so this entry would be gone if the section judged it by
    // his actions. Private Chat is judged that way and does go.
    EXPECT_TRUE(shown(store.getMenuItem(MenuBar::ActionId::EDismissParticipant)));
    EXPECT_TRUE(gone(store.getMenuItem(MenuBar::ActionId::EPrivateChat)));
}

TEST_F(ContactActionsHandlerTest, MissingCollaboratorsAreLoggedAndDegrade) {
    Utils::MenuActionStore bare(nullptr, nullptr, nullptr, nullptr);
    fill(bare, m_Layout);
    // Cleared after the filling, so that the messages found below can come only from the section.
    m_Log.clear();
    // Declared after the store it refers to, so it is destroyed first.
    Utils::SelectionActionsHandler handler(bare, m_Layout, nullptr);
    settle();
    EXPECT_TRUE(m_Log.contains("!m_ContactsManager.isNull() failed"));
    EXPECT_TRUE(m_Log.contains("m_ProvidersFactory failed. Returning from failed assertion"));
    // Without a factory no provider of its own is made, yet the section still answers with the
    // text for an empty selection.
    EXPECT_EQ(providerOf(handler, bare), nullptr);
    EXPECT_EQ(handler.getSelectionAsString(), QStringLiteral("No contact(s) selected"));

    // A provider without a contacts manager: Add Contact is passed over.
    Corlen::Actions::Provider provider;
    Utils::MenuActionStore noContacts(&provider, nullptr, nullptr, nullptr);
    fill(noContacts, m_Layout);
    m_Log.clear();
    Utils::ContactActionsHandler plain(noContacts, m_Layout, nullptr);
    settle();
    EXPECT_TRUE(m_Log.contains("m_ActionsProvider->getActionSource() failed"));
    EXPECT_TRUE(m_Log.contains(
        "m_ContactsManager.Ptr() failed. Continuing/breaking with failed assertion"));
    // This section runs on the store's provider and has none of its own to point at a new source,
    // so the call is logged and returns without effect.
    plain.onSourceChanged(&m_Contacts);
    EXPECT_TRUE(m_Log.contains("m_OwnActionsProvider failed. Returning from failed assertion"));
}

}  // namespace

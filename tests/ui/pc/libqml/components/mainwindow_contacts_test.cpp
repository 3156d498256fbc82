// The main window's contact operations, groups, sorting, XMPP and presence
// state and the hover card, over the stand-in's session.
#include <QApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <gtest/gtest.h>

#include "platform/corlen/contact_list/contacts_impl.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/contact_list/igroup.h"
#include "platform/corlen/models/groups.h"
#include "platform/corlen/models/selection_handler.h"
#include "platform/corlen/models/timeline.h"
#include "platform/corlen/presence/presence_data.h"
#include "platform/corlen/presence/presence_on_demand_handler.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/recording_presence_on_demand.h"
#include "tests/support/log_capture.h"
#include "tests/ui/pc/libqml/components/main_window_fixture.h"
#include "tests/ui/pc/support/message_box_answerer.h"
#include "ui/pc/Dialogs/message_window.h"
#include "ui/pc/Utils/Search/search_manager.h"
#include "ui/pc/Utils/presence_helper.h"
#include "ui/pc/Utils/selection_handlers.h"
#include "ui/pc/Widgets/input_widget.h"
#include "platform/corlen/models/blf_contacts_sort.h"
#include "ui/pc/libqml/components/blf_window.h"
#include "ui/pc/libqml/components/contact_mouse_over.h"
#include "ui/pc/libqml/components/contactcard.h"

namespace {

using Corlen::Contacts::IContact;
using Corlen::Sessions::SubSession;
using Corlen::Configuration::Config;
using PondrelTest::MainWindowWithAnswererTest;
using PondrelTest::MessageBoxAnswerer;

// Drives the main window from outside and checks what comes back in the contacts manager, the
// message boxes, the cards and the stored settings. Tests put contacts into the groups model,
// create the window with make() or activated(), act on it through its methods, menu entries or
// by-name calls, then compare the results. Selection rows follow the order of the shownContact
// calls, starting at 0. Answers for message boxes are scripted before the action that raises the
// box. The pointer position for the hover card comes from a static override, which has to be
// cleared after the test.
class MainWindowContactsTest : public MainWindowWithAnswererTest {
protected:
    void TearDown() override {
        // The override is static and outlives the test, while one test installs a lambda that
        // captures a local by reference. Left in place, it would point into a dead stack frame in
        // the next test.
        QML::MainWindow::setPointerAreaForTests(nullptr);
        // Cards are top-level windows, so they are looked up by type and deleted here, before the
        // base fixture takes down the rest. The QPointer entries turn null if deleting one card
        // takes another with it, and deleting null does nothing.
        for (const QPointer<QWindow>& card : cards()) delete card.data();
        MainWindowWithAnswererTest::TearDown();
    }
    Corlen::Contacts::Contacts* contacts() const { return m_Session->contactsManager().data(); }
    // A contact shown in the contact groups; of the list unless outside.
    IContact* shownContact(int id, const QString& name, bool outside = false) {
        // The contact is created with the manager as its parent, so tests need not delete it.
        auto* contact = new IContact(contacts());
        contact->setId(id);
        contact->setDisplayName(name);
        // An outside contact is flagged as a search result and stays off the list, but it still
        // gets a row below. Row numbers therefore count both kinds.
        if (outside)
            contact->setSearchResult(true);
        else
            contacts()->addToList(contact);
        auto* row = new QStandardItem;
        row->setData(QVariant::fromValue<QObject*>(contact),
                     Corlen::Models::SelectionHandler::SourceObjectRole);
        // The cast is unchecked: it relies on the groups model being a QStandardItemModel. The
        // model takes ownership of the appended row.
        static_cast<QStandardItemModel*>(contacts()->getGroupsModel())->appendRow(row);
        return contact;
    }
    // Searches direct children only, so a handler deeper in the window is not picked up by
    // mistake. The window has to exist first, and callers use the result without a null check,
    // which is why tests call activated() beforehand.
    Utils::ContactSelectionHandler* selection() const {
        return m_Window->findChild<Utils::ContactSelectionHandler*>(QString(),
                                                                    Qt::FindDirectChildrenOnly);
    }
    static QList<QPointer<QWindow>> cards() {
        QList<QPointer<QWindow>> found;
        for (QWindow* window : QGuiApplication::topLevelWindows())
            if (qobject_cast<QML::ContactCard*>(window)) found << window;
        return found;
    }
    // Finds dialogs among the application's top-level widgets, hidden ones included, so a second
    // dialog would be counted even if it were not on screen.
    static QList<Widgets::GroupNameInput*> groupDialogs() {
        QList<Widgets::GroupNameInput*> found;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<Widgets::GroupNameInput*>(widget)) found << dialog;
        return found;
    }
    // Gives null when the dialog has no button box or the box has no Ok button; callers check this
    // before reading the button's state.
    static QPushButton* okOf(QWidget* dialog) {
        auto* box = dialog->findChild<QDialogButtonBox*>();
        return box ? box->button(QDialogButtonBox::Ok) : nullptr;
    }
    // The session hands out its XMPP sub-session as const. The cast lets a test play the
    // connection's part and move the state itself.
    void setXmpp(SubSession::State state) {
        const_cast<SubSession*>(m_Session->getXmppSubSession())->setState(state);
    }
    // Calls the window by name with the object wrapped as a QObject pointer in a QVariant, so a
    // contact and a timeline entry take the same route. A failed assertion here leaves only this
    // helper; the calling test goes on.
    void showCard(QObject* object) {
        ASSERT_TRUE(QMetaObject::invokeMethod(m_Window, "showContactMouseOver",
                                              Q_ARG(QVariant, QVariant::fromValue(object))));
    }
    void focus(QWindow* window) {
        window->show();
        window->requestActivate();
        // Window activation is asynchronous, so the event loop has to run until the focus has
        // really moved. The hover card depends on it: it stays hidden while another window has the
        // focus.
        ASSERT_TRUE(TestSupport::spinUntil([&] { return QGuiApplication::focusWindow() == window; }));
    }

};

TEST_F(MainWindowContactsTest, TheRemovalQuestionNamesOneContactCutAtThirtyCharacters) {
    const QString thirty(30, QLatin1Char('a'));
    const QString thirtyOne = thirty + QLatin1Char('b');
    // Thirty characters are shown whole. With thirty-one, the last one is dropped and three dots
    // follow the first thirty, which makes 33 characters on screen.
    const struct {
        QString name;
        QString shown;
    } cases[] = {{thirty, thirty}, {thirtyOne, thirty + QStringLiteral("...")}};
    int id = 1;
    for (const auto& testCase : cases) {
        shownContact(id++, testCase.name);
    }
    activated();
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        // Selecting without a modifier replaces the previous row, so the question is about one
        // contact in both rounds and uses the wording with a name.
        selection()->select(row, Qt::NoModifier);
        // The answer must be scripted before the call, because the question is asked and answered
        // before removeContactsTriggered returns. Answering No keeps both contacts, so row 1 is
        // still there for the second round.
        answerer().script({MessageBoxAnswerer::press(QDialogButtonBox::No)});
        m_Window->removeContactsTriggered();
        ASSERT_EQ(answerer().count(), row + 1);
        EXPECT_EQ(answerer().last().title, QStringLiteral("Confirm Deletion"));
        EXPECT_EQ(answerer().last().buttons, QDialogButtonBox::Yes | QDialogButtonBox::No);
        EXPECT_EQ(answerer().last().text,
                  QStringLiteral("Are you sure you want to remove %1 from your contact list?")
                      .arg(cases[row].shown));
    }
    EXPECT_EQ(contacts()->getContacts().size(), 2);
}

TEST_F(MainWindowContactsTest, YesRemovesTheSelectedContactsAndNoKeepsThem) {
    IContact* anna = shownContact(1, QStringLiteral("Anna"));
    IContact* bob = shownContact(2, QStringLiteral("Bob"));
    activated();
    selection()->select(0, Qt::NoModifier);
    answerer().script({MessageBoxAnswerer::press(QDialogButtonBox::No)});
    m_Window->removeContactsTriggered();
    EXPECT_EQ(contacts()->getContacts(), (QList<IContact*>{anna, bob}));
    answerer().script({MessageBoxAnswerer::press(QDialogButtonBox::Yes)});
    // Nothing is selected again here: the selection has to survive the earlier No for this call to
    // remove Anna.
    m_Window->removeContactsTriggered();
    EXPECT_EQ(contacts()->getContacts(), QList<IContact*>{bob});

    selection()->select(0, Qt::NoModifier);
    // Control adds row 1 to row 0. With two rows selected the question switches to the plural
    // wording and names nobody.
    selection()->select(1, Qt::ControlModifier);
    answerer().script({MessageBoxAnswerer::press(QDialogButtonBox::No)});
    m_Window->removeContactsTriggered();
    EXPECT_EQ(answerer().last().text,
              QStringLiteral(
                  "Are you sure you want to remove the selected contacts from your contact list?"));
}

TEST_F(MainWindowContactsTest, AContactDeletedWhileTheQuestionWaitsIsSkipped) {
    // The QPointer turns null when the contact is destroyed, which lets the test confirm that the
    // deletion really took place.
    QPointer<IContact> anna = shownContact(1, QStringLiteral("Anna"));
    IContact* bob = shownContact(2, QStringLiteral("Bob"));
    activated();
    selection()->select(0, Qt::NoModifier);
    selection()->select(1, Qt::ControlModifier);
    // Makes sure both contacts are in the selection; otherwise the deletion below would not touch
    // anything the removal is working on.
    ASSERT_EQ(selection()->selectionOmitsSearchResults().size(), 2);
    // Deletes Anna after the selection was made but before Yes is pressed. The removal then meets
    // a contact that no longer exists and must pass over it without reading it, and still go on to
    // Bob.
    answerer().onAppear([&](Dialogs::MessageWindow*) { delete anna.data(); });
    answerer().script({MessageBoxAnswerer::press(QDialogButtonBox::Yes)});
    m_Window->removeContactsTriggered();
    EXPECT_TRUE(anna.isNull());
    // Bob is read after his removal, so this line relies on the removal taking him off the list
    // without destroying him at once.
    EXPECT_EQ(contacts()->getContactById(bob->getId()), nullptr);
    EXPECT_TRUE(contacts()->getContacts().isEmpty());
}

TEST_F(MainWindowContactsTest, AddingListContactsOpensAnEmptyCard) {
    shownContact(1, QStringLiteral("Anna"));
    activated();
    selection()->select(0, Qt::NoModifier);
    // Anna is a list contact and not a search result, so the window opens a single contact card
    // and asks nothing.
    m_Window->addContactTriggered();
    const QList<QPointer<QWindow>> opened = cards();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(answerer().count(), 0);
}

TEST_F(MainWindowContactsTest, AddingADirectoryContactOfTheListTellsUnderWhichName) {
    IContact* listed = shownContact(1, QStringLiteral("Anna Berg"));
    IContact* hit = shownContact(2, QStringLiteral("A. Berg"), true);
    // Ties the directory hit to the entry already in the list. The message names that entry, so
    // the expected text has "Anna Berg" and not the hit's own "A. Berg".
    contacts()->setStoredCounterpart(hit, listed);
    activated();
    selection()->select(1, Qt::NoModifier);
    answerer().script({MessageBoxAnswerer::press(QDialogButtonBox::Ok)});
    m_Window->addContactTriggered();
    // Unlike the removal question, this message may appear after the call has returned, so the
    // test waits for it.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return answerer().count() == 1; }));
    EXPECT_EQ(answerer().last().title, QStringLiteral("Contact Already Exists"));
    EXPECT_EQ(answerer().last().text,
              QStringLiteral("This person is already in your contact list under display name "
                             "Anna Berg"));
    EXPECT_TRUE(cards().isEmpty());
}

TEST_F(MainWindowContactsTest, OneGroupDialogCreatesAnEmptyGroupAndFollowsTheXmppConnection) {
    withEveryPart();
    activated();
    ASSERT_TRUE(QMetaObject::invokeMethod(m_Window, "displayAddGroup"));
    // The second request must reuse the open dialog; the count below would otherwise be 2.
    ASSERT_TRUE(QMetaObject::invokeMethod(m_Window, "displayAddGroup"));
    ASSERT_EQ(groupDialogs().size(), 1);
    Widgets::GroupNameInput* dialog = groupDialogs().first();
    dialog->findChild<QLineEdit*>()->setText(QStringLiteral("Team"));
    // QLineEdit does not emit textEdited when its text is set from code, so the dialog is told of
    // the edit by hand.
    dialog->textEdited(QStringLiteral("Team"));
    setXmpp(SubSession::Connected);
    ASSERT_NE(okOf(dialog), nullptr);
    EXPECT_TRUE(okOf(dialog)->isEnabled());
    // The name is still filled in, so losing the connection alone is what disables Ok. The
    // connection is restored before the dialog is accepted.
    setXmpp(SubSession::Disconnected);
    EXPECT_FALSE(okOf(dialog)->isEnabled());
    setXmpp(SubSession::Connected);
    // Acceptance is raised directly instead of through a click on Ok. The new group is then
    // expected at the end of the manager's list.
    dialog->accepted();
    QStringList groups;
    for (const Corlen::Contacts::IGroup* group : contacts()->getGroups()) groups << group->getName();
    ASSERT_FALSE(groups.isEmpty());
    EXPECT_EQ(groups.last(), QStringLiteral("Team")) << groups.join(',').toStdString();
}

TEST_F(MainWindowContactsTest, TheSelectedContactsJoinAndLeaveAGroup) {
    IContact* anna = shownContact(1, QStringLiteral("Anna"));
    IContact* bob = shownContact(2, QStringLiteral("Bob"));
    activated();
    selection()->select(0, Qt::NoModifier);
    selection()->select(1, Qt::ControlModifier);
    // No group with id 7 is created here. The test looks at the ids the contacts carry, and both
    // calls work on the same selection of two.
    m_Window->addContactsToGroupTriggered(7);
    for (IContact* contact : {anna, bob}) EXPECT_EQ(contact->getGroupIds(), QList<int>{7});
    m_Window->removeContactsFromGroupTriggered(7);
    for (IContact* contact : {anna, bob}) EXPECT_TRUE(contact->getGroupIds().isEmpty());
}

TEST_F(MainWindowContactsTest, OnlyAGroupBesideTheAllContactsGroupCounts) {
    QML::MainWindow* window = make();
    EXPECT_FALSE(window->getHasGroups());
    // The group with the id kMyContactsId leaves the answer at false. The group with id 3, added
    // next, turns it to true.
    contacts()->addGroup(new Corlen::Contacts::IGroup(Corlen::Contacts::IGroup::kMyContactsId,
                                                      QStringLiteral("All"), 0, contacts()));
    EXPECT_FALSE(window->getHasGroups());
    contacts()->addGroup(new Corlen::Contacts::IGroup(3, QStringLiteral("Team"), 1, contacts()));
    EXPECT_TRUE(window->getHasGroups());
}

TEST_F(MainWindowContactsTest, SortingByLastNameReachesEveryListSorted) {
    withEveryPart();
    // Two executives the user assists, whose order the two sorts swap.
    QList<IContact*> executives;
    // Ann Zed comes before Bob Young by first name, but Young comes before Zed by last name. Row 0
    // therefore shows which sort is in force: Bob after the last-name sort, Ann after the
    // first-name sort.
    for (const auto& name : {std::make_pair("Ann", "Zed"), std::make_pair("Bob", "Young")}) {
        auto* executive = new IContact(contacts());
        executive->setFirstNameText(QLatin1String(name.first));
        executive->setSecondNameText(QLatin1String(name.second));
        contacts()->addExecutive(executive);
        executives << executive;
    }
    QML::MainWindow* window = activated();
    // The BLF window has its own sort proxy, so it must be open before the menu entry is triggered
    // for the test to see the change reach it.
    window->createBlfWindow(true);
    auto* blf = qobject_cast<QML::BlfWindow*>(window->getBlfWindow());
    ASSERT_NE(blf, nullptr);
    QAbstractItemModel* shown = window->getExecutivesModel();
    ASSERT_NE(shown, nullptr);
    // Reads the row afresh on each call, so the same lambda serves before and after a re-sort.
    auto executiveAt = [&](int row) {
        return shown->index(row, 0).data(Corlen::Contacts::Contacts::ContactRole).value<QObject*>();
    };
    QSignalSpy sorted(window, SIGNAL(primarySortFieldChanged()));
    QSignalSpy resorted(contacts(), &Corlen::Contacts::Contacts::primarySortFieldChanged);
    // One menu action has to store the setting, check its entry, move the BLF proxy to field 1 and
    // reorder the executives. The window and the manager each signal the change exactly once.
    trigger(Providers::MenuSortByLastName);
    EXPECT_EQ(user(QStringLiteral("contactlist/sort")), QVariant(QStringLiteral("last name")));
    EXPECT_TRUE(m_MenuActions->getAction(Providers::MenuSortByLastName)->isChecked());
    EXPECT_EQ(blf->getSortProxy()->getPrimarySortField(), 1);
    EXPECT_EQ(sorted.count(), 1);
    EXPECT_EQ(resorted.count(), 1);
    EXPECT_EQ(executiveAt(0), executives.at(1));
    trigger(Providers::MenuSortByFirstName);
    EXPECT_EQ(user(QStringLiteral("contactlist/sort")), QVariant(QStringLiteral("first name")));
    EXPECT_EQ(blf->getSortProxy()->getPrimarySortField(), 0);
    EXPECT_EQ(executiveAt(0), executives.at(0));
}

TEST_F(MainWindowContactsTest, HidingOfflineContactsFiltersTheGroups) {
    QML::MainWindow* window = make();
    QSignalSpy changed(window, SIGNAL(showOfflineContactsChanged()));
    // Hiding offline contacts sets the groups filter to 16 and showing them sets it back to 0.
    // Both calls signal a change, hence the count of 2 at the end.
    const struct {
        bool show;
        int filter;
    } cases[] = {{false, 16}, {true, 0}};
    for (const auto& testCase : cases) {
        ASSERT_TRUE(QMetaObject::invokeMethod(window, "showOfflineContactsTriggered",
                                              Q_ARG(bool, testCase.show)));
        EXPECT_EQ(user(QStringLiteral("contactlist/showOfflineContacts")),
                  QVariant(testCase.show));
        EXPECT_EQ(contacts()->getGroupsFilter()->getFilter(), testCase.filter);
        EXPECT_EQ(window->getShowOfflineContacts(), testCase.show);
    }
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(MainWindowContactsTest, ConnectingXmppReadsTheOfflineMode) {
    withEveryPart();
    // Offline mode is set before the window exists. The window must take it over when XMPP
    // connects, and the spies are created after make() so that they count signals from that step
    // alone.
    m_Session->getPresenceController()->setOfflineMode(true);
    QML::MainWindow* window = make();
    QSignalSpy offline(window, SIGNAL(offlineModeChanged()));
    QSignalSpy connected(window, SIGNAL(xmppConnectStateChanged()));
    setXmpp(SubSession::Connected);
    EXPECT_TRUE(window->isXmppConnected());
    EXPECT_TRUE(window->isOfflineMode());
    EXPECT_EQ(offline.count(), 1);
    EXPECT_EQ(connected.count(), 1);
    // Reporting the same state again is no change, so the count of connection signals stays at 1.
    setXmpp(SubSession::Connected);
    EXPECT_EQ(connected.count(), 1);
}

TEST_F(MainWindowContactsTest, XmppErrorAndRosterFollowTheServiceState) {
    // A disabled service shows no error and counts its roster as received, even with the error
    // flag set (row 0). An enabled one is in error when the flag is set or it is not ready (rows 1
    // and 2). The roster counts as received while connected if it has arrived (row 3) or offline
    // mode is on (row 6). Connected without a roster (row 4) or disconnected with one (row 5), it
    // does not.
    const struct {
        bool enabled, error, ready, roster, offline, connected;
        bool xmppError, rosterReceived;
    } cases[] = {
        {false, true, false, false, false, false, false, true},
        {true, true, true, true, false, true, true, true},
        {true, false, false, true, false, true, true, true},
        {true, false, true, true, false, true, false, true},
        {true, false, true, false, false, true, false, false},
        {true, false, true, true, false, false, false, false},
        {true, false, true, false, true, true, false, true},
    };
    withEveryPart();
    int row = 0;
    for (const auto& testCase : cases) {
        SCOPED_TRACE(row++);
        m_Session->setXmppStatus(testCase.enabled, testCase.error, testCase.ready, testCase.roster);
        m_Session->getPresenceController()->setOfflineMode(testCase.offline);
        // Several rows in a row end in Connected. Going back to Idle before the window is made
        // turns the next call into a real state change, which the new window can react to.
        setXmpp(SubSession::Idle);
        QML::MainWindow* window = make();
        setXmpp(testCase.connected ? SubSession::Connected : SubSession::Disconnected);
        EXPECT_EQ(window->isXmppError(), testCase.xmppError);
        EXPECT_EQ(window->isRosterReceived(), testCase.rosterReceived);
        // Each row builds its own window, so this one goes before the next make() and cannot react
        // to the next row's states.
        delete window;
    }
}

TEST_F(MainWindowContactsTest, ThePresenceRulesEntryOpensTheirPage) {
    withEveryPart();
    // The factory offers the presence helper for an own presence.
    m_Config.setValue(Config::PresenceEnabled, true);
    auto* own = new IContact(contacts());
    own->setPresenceData(new Corlen::Presence::PresenceData(own));
    contacts()->setOwnContact(own);
    // The factory is built anew once the setting and the own contact are in place, and before
    // make(), so the window works with a factory that has a presence helper.
    m_Factory = std::make_unique<Providers::Factory>(m_Session.get(), m_Session->contactsManager(),
                                                     m_WindowManager.get(), nullptr);
    ASSERT_NE(m_Factory->getPresenceHelper(), nullptr);
    QML::MainWindow* window = make();
    QSignalSpy pages(window, SIGNAL(openSettingsPage(Utils::Settings::SettingsPageType::Value,
                                                     Utils::Settings::SettingsSectionType::Value,
                                                     Utils::Settings::SettingsItemTextId::Value)));
    window->presenceRulesEnabled();
    // Called twice on purpose: a second call must not connect the helper again, or one trigger
    // would open the page twice.
    window->presenceRulesEnabled();
    ASSERT_TRUE(QMetaObject::invokeMethod(m_Factory->getPresenceHelper(), "configureActionTriggered"));
    ASSERT_EQ(pages.count(), 1);
    // The three arguments are compared as plain numbers, so renumbering the page, section or item
    // enums breaks these checks.
    EXPECT_EQ(pages.at(0).at(0).toInt(), 5);
    EXPECT_EQ(pages.at(0).at(1).toInt(), 11);
    EXPECT_EQ(pages.at(0).at(2).toInt(), -1);
}

TEST_F(MainWindowContactsTest, ClearingTheAvatarEmptiesTheOwnPicture) {
    auto* own = new IContact(contacts());
    own->setPresenceData(new Corlen::Presence::PresenceData(own));
    own->getPresenceData()->setAvatarPath(QStringLiteral("/pictures/me.png"));
    // The own contact gets its picture before the window is made, so clearAvatar has a path to
    // remove.
    contacts()->setOwnContact(own);
    make()->clearAvatar();
    EXPECT_EQ(own->getPresenceData()->getAvatarPath(), QString());
}

TEST_F(MainWindowContactsTest, TheOnlineCountFollowsTheOnlineModel) {
    QML::MainWindow* window = make();
    auto* online = static_cast<QStandardItemModel*>(
        contacts()->getModel(Corlen::Contacts::Contacts::OnlineModel));
    QSignalSpy changed(window, SIGNAL(onlineContactsCountChanged()));
    // The rows carry no contact, because the count follows the number of rows in the online model.
    // Two insertions and one removal give the three signals expected below.
    online->appendRow(new QStandardItem);
    online->appendRow(new QStandardItem);
    EXPECT_EQ(window->getOnlineContactsCount(), 2);
    online->removeRow(0);
    EXPECT_EQ(window->getOnlineContactsCount(), 1);
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(MainWindowContactsTest, PresenceOnDemandWatchesEverySearchThenTheTeqaSearch) {
    withEveryPart();
    QML::MainWindow* window = make();
    Utils::Search::SearchManager* searches = window->getSearchManager();
    ASSERT_NE(searches->getTeqaEnterpriseSearch(), nullptr);
    // Built in the order the window must use: the presence model of each search that has results,
    // in the manager's order, then that of the Teqa search. The list comparison below also catches
    // a wrong order or a duplicate.
    QList<QAbstractItemModel*> expected;
    for (Utils::Search::Search* search : searches->getSearches())
        if (search->getResults())
            expected << search->getResults()->getModel(Corlen::Contacts::Contacts::PresenceOnDemandModel);
    expected << searches->getTeqaEnterpriseSearch()->getResults()->getModel(
        Corlen::Contacts::Contacts::PresenceOnDemandModel);
    TestSupport::RecordingPresenceOnDemandHandler handler;
    // The handler arrives after the window was made, so the window has to pass on its models when
    // the session reports the new handler.
    m_Session->setPresenceOnDemandHandler(&handler);
    EXPECT_EQ(handler.models(), expected);
    // The handler is a local variable, so the session must let go of it before the test ends.
    m_Session->setPresenceOnDemandHandler(nullptr);
}

TEST_F(MainWindowContactsTest, TheHoverCardStaysOnTheScreenBesideThePointer) {
    QML::MainWindow* window = activated();
    focus(window);
    auto* card = qobject_cast<QML::ContactMouseOver*>(window->getContactMouseOver());
    ASSERT_NE(card, nullptr);
    IContact contact;
    QML::MainWindow::PointerArea pointer{QPoint(100, 100), QRect(0, 0, 1000, 800), Qt::NoModifier};
    // Captures the variable by reference, so the cases below move the pointer by assigning to it
    // without installing a new override.
    QML::MainWindow::setPointerAreaForTests([&] { return pointer; });
    showCard(&contact);
    ASSERT_TRUE(card->isVisible());
    // The size is read from the visible card, because the expected positions below are worked out
    // from it.
    const int w = card->width();
    const int h = card->height();
    ASSERT_GT(w, 0);
    // The card opens 5 pixels to the right of the cursor with its top at the cursor's height: 100
    // + 5 gives 105.
    EXPECT_EQ(card->position(), QPoint(105, 100));
    EXPECT_EQ(card->contact(), &contact);
    EXPECT_FALSE(card->isExtended());

    // At x 990 the card would pass the right edge at 1000, so it goes to the left of the cursor,
    // ending 5 pixels before it. On the narrow screen neither side has room, so it sits 5 pixels
    // in from the screen's left edge (1000 + 5) and 5 below the cursor (100 + 5). Near the bottom
    // it opens upwards, ending at 790. The second screen starts at 1920, so x 2025 fits although
    // it exceeds the width of 1000; edges must be measured from the screen's origin.
    const struct {
        const char* where;
        QPoint cursor;
        QRect area;
        QPoint at;
    } cases[] = {
        {"right edge", QPoint(990, 100), QRect(0, 0, 1000, 800), QPoint(990 - w - 5, 100)},
        {"narrow screen", QPoint(1020, 100), QRect(1000, 0, w + 20, 800), QPoint(1005, 105)},
        {"bottom", QPoint(100, 790), QRect(0, 0, 1000, 800), QPoint(105, 790 - h)},
        {"second screen", QPoint(2020, 300), QRect(1920, 0, 1000, 800), QPoint(2025, 300)},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.where);
        pointer = {testCase.cursor, testCase.area, Qt::NoModifier};
        showCard(&contact);
        EXPECT_EQ(card->position(), testCase.at);
    }
}

TEST_F(MainWindowContactsTest, AHistoryEntryShowsItsContactAndControlTheExtendedCard) {
    QML::MainWindow* window = activated();
    focus(window);
    auto* card = qobject_cast<QML::ContactMouseOver*>(window->getContactMouseOver());
    IContact contact;
    Corlen::Models::TimelineEntry entry;
    // The window is given the entry and not the contact, so the card has to fetch the contact from
    // the entry and keep both.
    entry.setContact(&contact);
    // Control is held in this pointer state, and that makes the card extended; the previous test
    // has no modifier and gets the plain card.
    QML::MainWindow::setPointerAreaForTests([] {
        return QML::MainWindow::PointerArea{QPoint(10, 10), QRect(0, 0, 1000, 800),
                                            Qt::ControlModifier};
    });
    showCard(&entry);
    EXPECT_EQ(card->timelineEntry(), &entry);
    EXPECT_EQ(card->contact(), &contact);
    EXPECT_TRUE(card->isExtended());
    ASSERT_TRUE(QMetaObject::invokeMethod(window, "hideContactMouseOver"));
    EXPECT_FALSE(card->isVisible());

    // The card was hidden just above, so with the focus on another window the last call must leave
    // it hidden, even for a valid contact.
    QWindow other;
    focus(&other);
    showCard(&contact);
    EXPECT_FALSE(card->isVisible());
}

}  // namespace

// The main window's views, its search field and its selections, over the
// stand-in's session with the window's own page.
#include <QAction>
#include <QConcatenateTablesProxyModel>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <gtest/gtest.h>

#include "platform/corlen/actions/provider.h"
#include "platform/corlen/contact_list/contacts_model.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/models/active_comms.h"
#include "platform/corlen/models/contact_group_sort_proxy.h"
#include "platform/corlen/models/search_filter.h"
#include "platform/corlen/models/selection_handler.h"
#include "platform/corlen/models/timeline.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/log_capture.h"
#include "tests/ui/pc/libqml/components/main_window_fixture.h"
#include "tests/ui/pc/support/offered_actions.h"
#include "tests/ui/pc/support/timeline_counts.h"
#include "ui/pc/Utils/Search/search_manager.h"
#include "ui/pc/Utils/selection_handlers.h"

namespace {

using Corlen::Actions::Action;
using Corlen::Contacts::IContact;
using PondrelTest::MainWindowTest;

// listContact stores under this role and the selection handlers read it back, so both sides have
// to take it from SelectionHandler.
constexpr int kSourceObjectRole = Corlen::Models::SelectionHandler::SourceObjectRole;

// Most helpers reach the window's parts by type through findChild and its slots by name through
// the meta-object, so a test calls activated() before using them. listContact and activeSession
// need the session alone and are called before the window is activated.
class MainWindowViewsTest : public MainWindowTest {
protected:
    void TearDown() override {
        // The delay is set through a static call and outlives the window. Without this reset, the
        // 10 ms of one test would carry over to the next, and the check for 1000 ms would depend
        // on the order of the tests.
        QML::MainWindow::setSearchDelayForTests(-1);
        MainWindowTest::TearDown();
    }
    // A contact of the list, shown in the contact groups.
    IContact* listContact(int id, const QString& name) {
        Corlen::Contacts::Contacts* contacts = m_Session->contactsManager().data();
        auto* contact = new IContact(contacts);
        contact->setId(id);
        contact->setDisplayName(name);
        contacts->addToList(contact);
        auto* row = new QStandardItem;
        // The explicit template argument makes the variant hold a QObject pointer instead of an
        // IContact pointer. The item doesn't own the contact, it just refers to it.
        row->setData(QVariant::fromValue<QObject*>(contact), kSourceObjectRole);
        // The cast is unchecked and holds as long as the session's groups model is a
        // QStandardItemModel. appendRow takes ownership of the item.
        static_cast<QStandardItemModel*>(contacts->getGroupsModel())->appendRow(row);
        return contact;
    }
    // Tests announce the session before they activate the window, and then find it as row 0 of the
    // active communications.
    Corlen::Controllers::CommunicationSession* activeSession() {
        auto* session = new Corlen::Controllers::CommunicationSession(m_Session.get());
        m_Session->getCommsSessionController()->announceSession(session, false);
        return session;
    }
    template <typename Handler>
    Handler* handler() const {
        // The null name matches any object name, so the type alone decides. Looking at direct
        // children keeps a handler deeper in the tree from being picked. The result is null when
        // there is none, and callers use it unchecked.
        return m_Window->findChild<Handler*>(QString(), Qt::FindDirectChildrenOnly);
    }
    // The slot is found by name and argument types at run time, so a renamed slot shows up here as
    // a failed assertion, not as a build error. ASSERT_TRUE needs a void function and, on failure,
    // leaves this helper while the calling test goes on.
    void search(const QString& text, bool clearSelection = true) {
        ASSERT_TRUE(QMetaObject::invokeMethod(m_Window, "searchTextChanged", Q_ARG(QString, text),
                                              Q_ARG(bool, clearSelection)));
    }
    // Enter: a pending search runs first.
    void enter() { ASSERT_TRUE(QMetaObject::invokeMethod(m_Window, "triggerDefaultAction")); }
    void setExpanded(bool expanded) {
        ASSERT_TRUE(
            QMetaObject::invokeMethod(m_Window, "setActiveCommExpanded", Q_ARG(bool, expanded)));
    }
    // Unlike handler(), this looks through the whole tree below the window.
    Corlen::Models::SearchFilter* localSearch() const {
        return m_Window->findChild<Corlen::Models::SearchFilter*>();
    }
    // The dial pad's buttons are a proxy over the status bar's provider, so the provider is
    // reached as the proxy's source. A source of another type gives null.
    Corlen::Actions::Provider* statusBarProvider() const {
        auto* dialpad = static_cast<QSortFilterProxyModel*>(m_Window->getDialpadButtonsModel());
        return qobject_cast<Corlen::Actions::Provider*>(dialpad->sourceModel());
    }
    // The window switches lists by changing this proxy's source. Tests compare the pointer with
    // contactGroups() or searchResults() to tell which list is shown.
    QAbstractItemModel* shownContacts() const { return m_Window->getContactListProxy()->sourceModel(); }
    // The sorted proxy over that model.
    QAbstractItemModel* sortedOver(const QAbstractItemModel* source) const {
        // The window can own several proxies of this type, so the source model is what tells them
        // apart.
        for (auto* proxy : m_Window->findChildren<Corlen::Models::ContactGroupSortProxy*>())
            if (proxy->sourceModel() == source) return proxy;
        return nullptr;
    }
    QAbstractItemModel* contactGroups() const {
        return sortedOver(m_Session->contactsManager()->getGroupsModel());
    }
    // The one list over the search groups' rows (the local matches first).
    QAbstractItemModel* searchResults() const {
        for (auto* proxy : m_Window->findChildren<Corlen::Models::ContactGroupSortProxy*>())
            if (qobject_cast<QConcatenateTablesProxyModel*>(proxy->sourceModel())) return proxy;
        return nullptr;
    }
    const QTimer* searchTimer() const { return &m_Window->getSearchTimer(); }
};

TEST_F(MainWindowViewsTest, EachViewRequestShowsItsViewAndTheLeftPaneRemembersIt) {
    QML::MainWindow* window = activated();
    QSignalSpy sessionLookups(window, SIGNAL(selectActiveSession()));
    // Neighbouring rows name different views, so each request is a real change and adds exactly
    // one session lookup. The count therefore runs from 1 to 7.
    const struct {
        const char* slot;
        const char* view;
        int index;
    } views[] = {
        {"showRoomsList", "roomsView", 1},         {"showHistory", "historyView", 2},
        {"showDialpad", "dialpadView", 3},         {"showEnterpriseDirectory", "directoryView", 4},
        {"showWebLinks", "webButtonView", 5},      {"showSettings", "settingsView", 6},
        {"showContactList", "contactsView", 0},
    };
    int changes = 0;
    for (const auto& view : views) {
        SCOPED_TRACE(view.slot);
        ASSERT_TRUE(QMetaObject::invokeMethod(window, view.slot));
        EXPECT_EQ(window->getActiveViewName(), QString::fromLatin1(view.view));
        EXPECT_EQ(window->getLeftPaneButtonsModel()->property("lastActiveView").toInt(),
                  view.index);
        EXPECT_EQ(sessionLookups.count(), ++changes);
    }
}

TEST_F(MainWindowViewsTest, AHistoryButtonOpensTheHistoryOnItsFilter) {
    QML::MainWindow* window = activated();
    QAction voiceMail;
    voiceMail.setProperty("timelineFilterType", 2);
    // showHistory() is called without arguments, so the button's filter can reach it only through
    // the sender and its timelineFilterType property. That is why the action is connected and
    // triggered here instead of calling the slot directly.
    QObject::connect(&voiceMail, SIGNAL(triggered()), window, SLOT(showHistory()));
    voiceMail.trigger();
    EXPECT_EQ(window->getActiveViewName(), QStringLiteral("historyView"));
    EXPECT_EQ(window->getTimelineFilterFlag(), Corlen::Models::TimelineFilter::VoiceMail);
}

TEST_F(MainWindowViewsTest, TheDialPadAndSettingsCollapseTheActiveCommunicationsUntilLeft) {
    QML::MainWindow* window = activated();
    auto* filter = static_cast<Corlen::Models::ActiveCommsFilter*>(window->getActiveCommsFilter());
    // The requested state is kept apart from what is shown: the dial pad closes the list, and the
    // contact list brings it back open without another request.
    setExpanded(true);
    window->showDialpad();
    EXPECT_FALSE(filter->getOpen());
    window->showContactList();
    EXPECT_TRUE(filter->getOpen());
    window->showSettings();
    EXPECT_FALSE(filter->getOpen());
    // A request made while the settings hold the list closed has to replace the remembered state.
    // Leaving for the history then restores false, not the true from the start.
    setExpanded(false);
    window->showHistory();
    EXPECT_FALSE(filter->getOpen());
    setExpanded(true);
    window->showRoomsList();
    EXPECT_TRUE(filter->getOpen());
}

TEST_F(MainWindowViewsTest, LeavingTheHistoryOnTheCallsMarksTheMissedCallsSeen) {
    QML::MainWindow* window = activated();
    Corlen::Models::Timeline* timeline = window->getTimeline();
    timeline->setCounts(2, 3, 4);
    window->showHistory();
    EXPECT_FALSE(timeline->getLastCallLogsVisitTime().isValid());
    // Taken before the view is left, so the comparison below holds even when both times fall in
    // the same millisecond.
    const QDateTime before = QDateTime::currentDateTime();
    window->showContactList();
    EXPECT_GE(timeline->getLastCallLogsVisitTime(), before);
    // Only the middle count, the missed calls, is reset: 2, 3, 4 becomes 2, 0, 4.
    EXPECT_EQ(PondrelTest::countsOf(*timeline), PondrelTest::TimelineCounts(2, 0, 4));

    // Leaving the history from the chats marks nothing.
    QAction chats;
    chats.setProperty("timelineFilterType", 0);
    QObject::connect(&chats, SIGNAL(triggered()), window, SLOT(showHistory()));
    chats.trigger();
    // The counts are set again because the first half zeroed the middle one. An unchanged 3 now
    // shows that leaving the chats left it alone.
    timeline->setCounts(2, 3, 4);
    window->showDialpad();
    EXPECT_EQ(PondrelTest::countsOf(*timeline), PondrelTest::TimelineCounts(2, 3, 4));
}

TEST_F(MainWindowViewsTest, TheSearchWaitsASecondUnlessTheTextIsEmptyOrEnterIsPressed) {
    QML::MainWindow* window = activated();
    EXPECT_EQ(window->getSearchTimer().interval(), QML::MainWindow::kSearchDelayMs);
    EXPECT_EQ(QML::MainWindow::kSearchDelayMs, 1000);
    ASSERT_NE(searchTimer(), nullptr);
    EXPECT_TRUE(searchTimer()->isSingleShot());
    QSignalSpy searchViews(window, SIGNAL(isSearchViewChanged()));

    // Typing only starts the timer, and the groups stay in place until the search runs. Enter then
    // runs it at once, without waiting out the delay.
    search(QStringLiteral("x"));
    EXPECT_TRUE(searchTimer()->isActive());
    EXPECT_EQ(shownContacts(), contactGroups());
    enter();
    EXPECT_EQ(Utils::Search::SearchManager::m_SearchText, QStringLiteral("x"));
    EXPECT_EQ(shownContacts(), searchResults());
    EXPECT_TRUE(window->isSearchView());

    search(QStringLiteral("abc"));
    // Emptying the text drops the pending "abc", stops the timer and goes back to the groups at
    // once.
    search(QString());
    EXPECT_FALSE(searchTimer()->isActive());
    EXPECT_EQ(Utils::Search::SearchManager::m_SearchText, QString());
    EXPECT_EQ(shownContacts(), contactGroups());
    EXPECT_FALSE(window->isSearchView());
    // One change comes from the search for "x" and one from emptying the field. "abc" was replaced
    // before it ran and adds none.
    EXPECT_EQ(searchViews.count(), 2);
}

TEST_F(MainWindowViewsTest, TheDelayedSearchRunsWhenItsTimeComes) {
    // Set before the window is made, so that its timer starts out with the 10 ms.
    QML::MainWindow::setSearchDelayForTests(10);
    QML::MainWindow* window = activated();
    EXPECT_EQ(window->getSearchTimer().interval(), 10);
    search(QStringLiteral("bob"));
    // Enter is not pressed here, so the event loop has to run for the timer to fire.
    EXPECT_TRUE(TestSupport::spinUntil([&] { return shownContacts() == searchResults(); }));
    EXPECT_EQ(localSearch()->filterRegExp().pattern(), QStringLiteral("bob"));
}

TEST_F(MainWindowViewsTest, ANumberConfirmedAtOnceIsInTheDialContactWhenTheCallRuns) {
    QML::MainWindow* window = activated();
    // Enter triggers the default action, so Call is both offered by the contact source and set as
    // the default.
    window->getContactSourceComposite()->setActions({Corlen::Actions::ActionData(Action::Call)});
    window->setDefaultAction(Action::Call);
    QString dialled;
    int runs = 0;
    QObject::connect(statusBarProvider(), &Corlen::Actions::Provider::actionTriggered, window,
                     [&](Corlen::Actions::ActionData& data, Corlen::Actions::Source&) {
                         ++runs;
                         EXPECT_EQ(data.getId(), Action::Call);
                         // The number is read inside the handler, which proves it was in place
                         // while the call ran and not merely after enter() returned.
                         dialled = qobject_cast<IContact*>(window->getDialContact())
                                       ->getProperty(Corlen::Contacts::Properties::DialNumberProperty)
                                       .toString();
                     });
    search(QStringLiteral("+1 (555) 123-4567"));
    enter();
    EXPECT_EQ(runs, 1);
    // Spaces, brackets and the hyphen are dropped and the leading plus is kept: "+1 (555)
    // 123-4567" becomes "+15551234567".
    EXPECT_EQ(dialled, QStringLiteral("+15551234567"));
    EXPECT_TRUE(window->getContactSourceComposite()->getSources().contains(
        qobject_cast<Corlen::Actions::Source*>(window->getDialContact())));
}

TEST_F(MainWindowViewsTest, ATypedNumberWithSpacesFindsTheContactCarryingIt) {
    auto* flat = static_cast<Corlen::Contacts::ContactsModel*>(
        m_Session->contactsManager()->getModel(Corlen::Contacts::Contacts::FlatModel));
    // 5 and 6 are contact ids, not row positions: the single hit sits in row 0 of the filter and
    // reports id 5. The second contact is there to be filtered out.
    flat->addRow(5, true);
    flat->setRowText(5, QStringLiteral("Anna Berg +49 89 1234"));
    flat->addRow(6, true);
    flat->setRowText(6, QStringLiteral("Carl Dahl +1 555 0100"));
    activated();
    search(QStringLiteral("+49 89"));
    enter();
    ASSERT_EQ(localSearch()->rowCount(), 1);
    EXPECT_EQ(localSearch()->index(0, 0).data(Corlen::Contacts::ContactsModel::ContactIdRole), 5);
}

TEST_F(MainWindowViewsTest, InTheRoomsTheTextFiltersTheRoomsOnly) {
    QML::MainWindow* window = activated();
    // This search is finished before the view changes, so "x" is a known value that the rooms'
    // text must leave untouched, and no timer is still running.
    search(QStringLiteral("x"));
    enter();
    window->showRoomsList();
    QSortFilterProxyModel* chatRooms = m_Session->xmppChatController()->getChatRoomsFilter();
    ASSERT_NE(chatRooms, nullptr);
    search(QStringLiteral("a.b"));
    // The text is matched literally: the dot is escaped, so "a.b" becomes the pattern a\.b and
    // would not match "axb". The rooms are filtered at once, without the timer.
    EXPECT_EQ(chatRooms->filterRegExp().pattern(), QStringLiteral("a\\.b"));
    EXPECT_FALSE(searchTimer()->isActive());
    EXPECT_EQ(localSearch()->filterRegExp().pattern(), QStringLiteral("x"));
    EXPECT_EQ(Utils::Search::SearchManager::m_SearchText, QStringLiteral("x"));
}

TEST_F(MainWindowViewsTest, WithoutTheEnterpriseSearchTheDirectoryShowsTheLocalResults) {
    Ovra::Test::LogCapture log;
    QML::MainWindow* window = activated();
    window->showEnterpriseDirectory();
    // An empty text shows the groups and logs no error. This is checked before the real search,
    // whose error message begins with the same words.
    search(QString());
    EXPECT_EQ(shownContacts(), contactGroups());
    EXPECT_FALSE(log.contains("Activeview error: "));
    search(QStringLiteral("bob"));
    enter();
    EXPECT_EQ(shownContacts(), searchResults());
    EXPECT_TRUE(log.contains("Activeview error: directoryView"));
}

TEST_F(MainWindowViewsTest, ControlKeepsBothSelectionsAndAPlainClickClearsTheActiveOnes) {
    listContact(1, QStringLiteral("Anna"));
    IContact* bob = listContact(2, QStringLiteral("Bob"));
    Corlen::Controllers::CommunicationSession* session = activeSession();
    QML::MainWindow* window = activated();
    auto* contacts = handler<Utils::ContactSelectionHandler>();
    auto* active = handler<Utils::ActiveSelectionHandler>();
    active->select(0, Qt::NoModifier);
    ASSERT_EQ(window->getActiveCommsSourceComposite()->getSources().size(), 1);
    // With Control held, selecting a contact leaves the other handler's selection alone, so the
    // session and the contact are both selected and each stays in its own source composite.
    contacts->select(0, Qt::ControlModifier);
    EXPECT_EQ(active->selection().size(), 1);
    EXPECT_EQ(contacts->selection().size(), 1);
    EXPECT_EQ(window->getActiveCommsSourceComposite()->getSources(),
              QList<Corlen::Actions::Source*>({session}));
    EXPECT_EQ(window->getContactSourceComposite()->getSources().size(), 1);

    // Without a modifier the click also replaces the selection in its own list: Anna from row 0 is
    // gone and Bob is the one source left.
    contacts->select(1, Qt::NoModifier);
    EXPECT_TRUE(active->selection().isEmpty());
    EXPECT_TRUE(window->getActiveCommsSourceComposite()->getSources().isEmpty());
    EXPECT_EQ(window->getContactSourceComposite()->getSources(),
              QList<Corlen::Actions::Source*>({bob}));
}

TEST_F(MainWindowViewsTest, SelectingAHistoryEntryClearsTheActiveCommunications) {
    activeSession();
    QML::MainWindow* window = activated();
    auto* entry = new Corlen::Models::TimelineEntry(window->getTimeline());
    window->getTimeline()->addEntry(entry);
    window->showHistory();
    auto* active = handler<Utils::ActiveSelectionHandler>();
    active->select(0, Qt::NoModifier);
    ASSERT_FALSE(active->selection().isEmpty());
    // History entries feed the same source composite as contacts, so the entry appears there while
    // the active communications are emptied.
    handler<Utils::TimelineSelectionHandler>()->select(0, Qt::NoModifier);
    EXPECT_TRUE(active->selection().isEmpty());
    EXPECT_TRUE(window->getActiveCommsSourceComposite()->getSources().isEmpty());
    EXPECT_EQ(window->getContactSourceComposite()->getSources(),
              QList<Corlen::Actions::Source*>({entry}));
}

TEST_F(MainWindowViewsTest, ACommunicationActionClearsTheSearchFieldUnlessItAwaitsConfirmation) {
    QML::MainWindow* window = activated();
    QSignalSpy dialpadTexts(window, SIGNAL(dialpadText(QString)));
    // Confirm state 1 keeps the field, while 0 and 2 clear it. ViewProfile is no communication
    // action and keeps the field even in state 0.
    const struct {
        int id;
        int confirmState;
        bool clears;
    } cases[] = {
        {Action::Call, 0, true},
        {Action::VideoCall, 2, true},
        {Action::Chat, 1, false},
        {Action::ViewProfile, 0, false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.id);
        // The spy counts over the whole loop, so each case looks at its own difference.
        const int before = dialpadTexts.count();
        Corlen::Actions::ActionData data(testCase.id);
        data.setConfirmState(testCase.confirmState);
        window->commActionTriggered(data);
        EXPECT_EQ(dialpadTexts.count() - before, testCase.clears ? 1 : 0);
    }
}

TEST_F(MainWindowViewsTest, TheStatusBarOffersTheSixContactActionsOnly) {
    activated();
    const QList<int> accepted{Action::Chat,      Action::Call,        Action::CallFromPhone,
                              Action::VideoCall, Action::ViewProfile, Action::EditProfile};
    // Both sides are lists of ids in sorted order, so the order above doesn't matter, and an
    // additional id fails the test just as a missing one does.
    EXPECT_EQ(PondrelTest::idsLetThrough(*statusBarProvider()), PondrelTest::sortedIds(accepted));
    EXPECT_EQ(statusBarProvider()->getActionSource(),
              static_cast<Corlen::Actions::Source*>(m_Window->getContactSourceComposite()));
}

TEST_F(MainWindowViewsTest, FocusingTheSearchFieldShowsTheContactsFirst) {
    QML::MainWindow* window = activated();
    // Starting from the history makes the switch to the contacts visible.
    window->showHistory();
    window->setSearchFieldFocused();
    EXPECT_EQ(window->getActiveViewName(), QStringLiteral("contactsView"));
}

TEST_F(MainWindowViewsTest, AFailingPageCallIsLoggedAndTheDialPadStillCleared) {
    Ovra::Test::LogCapture log;
    // make() is used in place of activated() because here the calls into the page have to fail.
    QML::MainWindow* window = make();
    QSignalSpy dialpadTexts(window, SIGNAL(dialpadText(QString)));
    window->clearSearchField();
    EXPECT_TRUE(
        log.contains("QMetaObject::invokeMethod( rootObject(), \"clearSearchField\" ) failed"));
    // An assertion, because reading the first signal below needs one to exist. The empty text goes
    // out to the dial pad although the page call before it failed.
    ASSERT_EQ(dialpadTexts.count(), 1);
    EXPECT_EQ(dialpadTexts.at(0).at(0).toString(), QString());
    window->setSearchFieldFocused();
    EXPECT_TRUE(log.contains(
        "QMetaObject::invokeMethod( rootObject(), \"setSearchFieldFocused\" ) failed"));
}

}  // namespace

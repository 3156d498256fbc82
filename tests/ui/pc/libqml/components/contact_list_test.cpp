// The main window's contact list offscreen: why it is empty, group headers
// and contact rows, and what the mouse and keys do on them.
#include <QTest>

#include "platform/corlen/actions/action.h"
#include "tests/ui/pc/libqml/components/main_page_fixture.h"

namespace {

using Corlen::Contacts::IGroup;
using PondrelTest::MainPageTest;

// The table gives the order of the checks. The error flag wins over everything, with the reason as
// its text if there is one. Next comes a roster not yet received, then hidden offline contacts,
// and last the truly empty list. The fourth row shows that a reason without the flag is ignored.
TEST_F(MainPageTest, TheEmptyListSaysWhyInAFixedPrecedence) {
    const QString error = QStringLiteral(
        "Contacts are not able to be shown due to a connection error. Please try again later.");
    const QString offline = QStringLiteral(
        "None of your contacts are online. Check \"Show Offline Contacts\" in the contact menu to see all "
        "of your contacts.");
    const QString empty =
        QStringLiteral("Your contacts list is empty. To add contacts, search or add from the menu.");
    const QString reason = QStringLiteral("Chat is unavailable: the server's certificate is not trusted.");
    const struct {
        bool xmppError;
        QString errorReason;
        bool rosterReceived;
        bool showOffline;
        QString text;
    } cases[] = {
        {true, QString(), false, false, error},
        {true, QString(), true, true, error},
        {true, reason, false, false, reason},
        {false, reason, true, true, empty},
        {false, QString(), false, false, QStringLiteral("Retrieving...")},
        {false, QString(), true, false, offline},
        {false, QString(), true, true, empty},
    };
    ASSERT_TRUE(load());
    QQuickItem* text = item("contactListEmptyText");
    // One window takes all the cases, and each sets all four properties, so nothing carries over
    // from the previous one. The text is read without spinning, as property bindings update at
    // once.
    for (const auto& entry : cases) {
        m_Window->set_xmppError(entry.xmppError);
        m_Window->set_xmppErrorReason(entry.errorReason);
        m_Window->set_rosterReceived(entry.rosterReceived);
        m_Window->set_showOfflineContacts(entry.showOffline);
        EXPECT_TRUE(text->isVisible());
        EXPECT_EQ(text->property("text").toString(), entry.text)
            << entry.xmppError << entry.errorReason.toStdString() << entry.rosterReceived << entry.showOffline;
    }
}

TEST_F(MainPageTest, TheEmptyTextHidesDuringASearchWithGroupsOrWithFavourites) {
    ASSERT_TRUE(load());
    QQuickItem* text = item("contactListEmptyText");
    EXPECT_TRUE(text->isVisible());
    m_Window->set_isSearchView(true);
    EXPECT_FALSE(text->isVisible());
    m_Window->set_isSearchView(false);
    m_Window->set_hasGroups(true);
    EXPECT_FALSE(text->isVisible());
    // Each condition is undone before the next is tried, so that one cause at a time hides the
    // text. The favourite comes last and needs no undoing.
    m_Window->set_hasGroups(false);
    m_Favourites.appendRow(new QStandardItem(QStringLiteral("Alice")));
    EXPECT_FALSE(text->isVisible());
}

// The first group has no name of its own, so its title comes from its id. The full directory
// ignores its count of 0: two groups and three contacts make five rows, and minus one that gives
// the 4 in its title.
TEST_F(MainPageTest, GroupHeadersShowTheirArrowNameAndCount) {
    IGroup* mine = addGroup(IGroup::kMyContactsId, QString(), 2);
    addContact(QStringLiteral("Alice"));
    addContact(QStringLiteral("Bob"));
    IGroup* directory = addGroup(7, QStringLiteral("Directory"), 0);
    directory->setFullDir(true);
    addContact(QStringLiteral("Carol"));
    ASSERT_TRUE(load());
    const QList<QQuickItem*> titles = items("groupTitle");
    ASSERT_EQ(titles.size(), 2);
    EXPECT_EQ(titles.at(0)->property("text").toString(), QStringLiteral("My Contacts (2)"));
    EXPECT_EQ(titles.at(1)->property("text").toString(), QStringLiteral("Directory (4)")) << "rows minus one";
    QQuickItem* arrow = items("groupArrow").first();
    EXPECT_EQ(arrow->property("text").toString(), QStringLiteral("\u25BC"));
    // A left click folds the group, which turns the arrow from down to right. The menu list
    // checked at the end holds a single call, so this click must not open the menu.
    click(titles.at(0));
    EXPECT_FALSE(mine->isOpen());
    EXPECT_EQ(arrow->property("text").toString(), QStringLiteral("\u25BA"));
    click(titles.at(0), Qt::RightButton);
    EXPECT_EQ(m_Menus.calls, QStringList{"popupGroupMenu"});
}

// Both groups have no contacts, yet only My Contacts keeps its header. The notice depends on two
// things: there must be search text, and the group's searching flag then picks the wording.
TEST_F(MainPageTest, AnEmptyGroupSaysSearchingOrNoMatchesDuringASearch) {
    IGroup* group = addGroup(IGroup::kMyContactsId, QString(), 0);
    addGroup(IGroup::kFavoritesId, QString(), 0);
    ASSERT_TRUE(load());
    EXPECT_TRUE(PondrelTest::visibleTexts(m_Window->contentItem(), "groupNotice").isEmpty());
    EXPECT_EQ(PondrelTest::visibleTexts(m_Window->contentItem(), "groupTitle"),
              QStringList{"My Contacts (0)"})
        << "an empty favourites group hides";
    item("searchField")->setProperty("text", QStringLiteral("zed"));
    group->setSearching(true);
    EXPECT_EQ(PondrelTest::visibleTexts(m_Window->contentItem(), "groupNotice"), QStringList{"Searching..."});
    group->setSearching(false);
    EXPECT_EQ(PondrelTest::visibleTexts(m_Window->contentItem(), "groupNotice"), QStringList{"No matches found"});
}

// The search hit appears in brackets only while there is search text; before that, Bob's row shows
// the bare name although the hit is already set.
TEST_F(MainPageTest, ARowReadsUnknownWithoutANameAndItsSearchHitInBrackets) {
    addContact(QString());
    Corlen::Contacts::IContact* bob = addContact(QStringLiteral("Bob Stone"));
    bob->setSearchHitString(QStringLiteral("bstone@example.test"));
    ASSERT_TRUE(load());
    const QList<QQuickItem*> names = items("contactName");
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(plain(names.at(0)), QStringLiteral("Unknown"));
    EXPECT_EQ(plain(names.at(1)), QStringLiteral("Bob Stone")) << "no search text";
    item("searchField")->setProperty("text", QStringLiteral("ston"));
    EXPECT_EQ(plain(names.at(1)), QStringLiteral("Bob Stone (bstone@example.test)"));
    // The raw text is needed here because plain() gives the text without its markup. "ston"
    // matches without regard to case, in the name and in the address, and both matches keep their
    // own spelling.
    const QString styled = names.at(1)->property("text").toString();
    EXPECT_TRUE(styled.contains(QStringLiteral(">Ston</span>"))) << styled.toStdString();
    EXPECT_TRUE(styled.contains(QStringLiteral(">ston</span>"))) << styled.toStdString();
}

// Two contacts and their rows, Alice at 0 and Bob at 1. The contacts are added before the page
// loads, and the rows are collected once, so tests must not change the list in ways that recreate
// them.
class ContactRowsTest : public MainPageTest {
protected:
    void SetUp() override {
        MainPageTest::SetUp();
        m_Alice = addContact(QStringLiteral("Alice Lund"));
        m_Bob = addContact(QStringLiteral("Bob Stone"));
        ASSERT_TRUE(load());
        m_Rows = items("contactRow");
        ASSERT_EQ(m_Rows.size(), 2);
    }
    QPoint pictureOf(int row) const { return centreOf(PondrelTest::findItem(m_Rows.at(row), "contactPicture")); }
    QPoint nameOf(int row) const { return centreOf(PondrelTest::findItem(m_Rows.at(row), "contactName")); }
    // QTest sends the ordinary press and release as part of a double click, so a selection may be
    // logged as well. Tests look for single entries in the selection log for that reason.
    void doubleClick(const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseDClick(m_Window.get(), Qt::LeftButton, modifiers, at);
    }
    void hover(const QPoint& at) { QTest::mouseMove(m_Window.get(), at); }
    Corlen::Contacts::IContact* m_Alice = nullptr;
    Corlen::Contacts::IContact* m_Bob = nullptr;
    QList<QQuickItem*> m_Rows;
};

TEST_F(ContactRowsTest, APressSelectsWithItsModifiersAndARightClickOpensThePopUp) {
    QTest::mousePress(m_Window.get(), Qt::LeftButton, Qt::NoModifier, nameOf(0));
    QTest::mouseRelease(m_Window.get(), Qt::LeftButton, Qt::NoModifier, nameOf(0));
    QTest::mousePress(m_Window.get(), Qt::LeftButton, Qt::ControlModifier, nameOf(1));
    QTest::mouseRelease(m_Window.get(), Qt::LeftButton, Qt::ControlModifier, nameOf(1));
    // An entry reads row, then modifiers as a number: 0 for the plain press, the value of Control
    // for the second. The selection gets the modifiers and decides what they mean.
    EXPECT_EQ(m_Selection.calls, (QStringList{"select:0:0", QStringLiteral("select:1:%1").arg(int(Qt::ControlModifier))}));
    EXPECT_TRUE(m_Rows.at(0)->property("selected").toBool());
    EXPECT_TRUE(m_Rows.at(1)->property("selected").toBool());
    m_Selection.calls.clear();
    // Both selections are given their text before the press, and the drag text then lists the
    // active one first: "9", then "3,4".
    m_Selection.asString = QStringLiteral("3,4");
    m_ActiveSelection.asString = QStringLiteral("9");
    QTest::mousePress(m_Window.get(), Qt::LeftButton, Qt::NoModifier, nameOf(1));
    QTest::mouseRelease(m_Window.get(), Qt::LeftButton, Qt::NoModifier, nameOf(1));
    EXPECT_EQ(PondrelTest::findItem(m_Rows.at(1), "contactDragProxy")->property("dragText").toString(),
              QStringLiteral("9,3,4"))
        << "a drag carries both selections";
    m_Selection.calls.clear();
    QTest::mouseClick(m_Window.get(), Qt::RightButton, Qt::NoModifier, nameOf(1));
    // A right click on a selected row must not select it anew, as that could reduce a selection of
    // several contacts to one.
    EXPECT_TRUE(m_Selection.calls.isEmpty()) << "already selected";
    EXPECT_EQ(m_Menus.calls, QStringList{"showPopupMenu:0:0"});
}

TEST_F(ContactRowsTest, DoubleClicksOpenTheCardOnThePictureAndElseRunTheDefaultAction) {
    const QString card = QStringLiteral("trigger:%1").arg(int(Corlen::Actions::Action::VCardContact));
    doubleClick(pictureOf(0));
    EXPECT_EQ(m_Actions.calls, QStringList{card});
    EXPECT_TRUE(m_Selection.calls.contains(QStringLiteral("clearSelection")));
    m_Actions.calls.clear();
    doubleClick(nameOf(0));
    EXPECT_EQ(m_Actions.calls, QStringList{"triggerDefaultAction"});
    m_Actions.calls.clear();
    // The selection log is emptied too, because the check below looks for clearSelection and would
    // find the entry left by the first double click.
    m_Selection.calls.clear();
    doubleClick(pictureOf(1), Qt::ShiftModifier);
    EXPECT_TRUE(m_Actions.calls.isEmpty()) << "Shift on the picture triggers nothing";
    EXPECT_FALSE(m_Selection.calls.contains(QStringLiteral("clearSelection"))) << "the selection stays";
    // Shift matters on the picture alone; on the name the default action still runs.
    doubleClick(nameOf(1), Qt::ShiftModifier);
    EXPECT_EQ(m_Actions.calls, QStringList{"triggerDefaultAction"});
}

// The first half shows that the card does appear after its delay. Without that, the silence
// checked in the second half would prove nothing.
TEST_F(ContactRowsTest, TheHoverCardShowsAfterTheRestingDelayAndNeverWhenTheMouseLeftSooner) {
    root()->setProperty("hoverCardDelay", 150);
    hover(nameOf(0));
    ASSERT_TRUE(TestSupport::spinUntil(
        [&] { return m_Window->calls.contains(QStringLiteral("showContactMouseOver:Alice Lund")); }));
    m_Window->calls.clear();
    root()->setProperty("hoverCardDelay", 300);
    hover(nameOf(1));
    TestSupport::spinFor(50);
    // Taken after the mouse has entered the row, so that hides caused by entering do not count as
    // the one for leaving.
    const int hides = m_Window->hideCount;
    hover(QPoint(2, 2));
    EXPECT_GT(m_Window->hideCount, hides) << "leaving hides the card";
    // 50 ms on the row and 450 ms off it exceed the 300 ms delay, so a timer that was left running
    // would have fired by now.
    TestSupport::spinFor(450);
    EXPECT_TRUE(m_Window->calls.filter(QStringLiteral("showContactMouseOver")).isEmpty());
}

TEST_F(ContactRowsTest, KeysReachTheWindow) {
    // Key events go to the item with active focus, so the list has to hold it before the first
    // key.
    item("contactListView")->forceActiveFocus();
    QTest::keyClick(m_Window.get(), Qt::Key_Return);
    QTest::keyClick(m_Window.get(), Qt::Key_Delete);
    QTest::keyClick(m_Window.get(), Qt::Key_Backspace);
    QTest::keyClick(m_Window.get(), Qt::Key_Return, Qt::AltModifier);
    // Four keys but three entries: Return with Alt triggers nothing. Delete and Backspace share
    // one action, which is told which key it was.
    EXPECT_EQ(m_Window->calls, (QStringList{"triggerDefaultAction::0",
                                            QStringLiteral("triggerDeleteAction:%1").arg(int(Qt::Key_Delete)),
                                            QStringLiteral("triggerDeleteAction:%1").arg(int(Qt::Key_Backspace))}));
    QTest::keyClick(m_Window.get(), Qt::Key_Down);
    // The arrow key moves the list's current row, and the selection's index has to move along with
    // it.
    EXPECT_EQ(m_Selection.currentIndex(), item("contactListView")->property("currentIndex").toInt());
}

TEST_F(ContactRowsTest, AnAddedContactsRowReadsContactAddedForAWhile) {
    // Short enough for the test to see the name return, long enough for the wait below to catch
    // the temporary text.
    root()->setProperty("contactAddedDuration", 400);
    QQuickItem* name = PondrelTest::findItem(m_Rows.at(1), "contactName");
    emit m_Bob->contactAdded();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return plain(name) == QStringLiteral("Contact Added"); }));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return plain(name) == QStringLiteral("Bob Stone"); }));
    // The signal belongs to one contact, so the other row keeps its name.
    EXPECT_EQ(plain(PondrelTest::findItem(m_Rows.at(0), "contactName")), QStringLiteral("Alice Lund"));
}

}  // namespace

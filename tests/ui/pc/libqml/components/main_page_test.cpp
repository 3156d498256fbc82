// The main window's page offscreen: which areas take space in which view,
// the left pane's buttons, badges and menus, and the search bar's keys.
#include <QMimeData>
#include <QQmlProperty>
#include <QSignalSpy>
#include <QStandardItem>
#include <QTest>


#include "tests/support/qt_message_capture.h"
#include "tests/support/recording_call.h"
#include "tests/ui/pc/libqml/components/main_page_fixture.h"

namespace {

using PondrelTest::MainPageTest;
using Button = Models::LeftPaneButtonsModel;

// The left pane's button of a type.
QQuickItem* buttonOf(const QList<QQuickItem*>& buttons, int type) {
    // The first button with the type wins. The property is read as an int because the page's items
    // are known here just as QQuickItem.
    for (QQuickItem* button : buttons)
        if (button->property("buttonType").toInt() == type) return button;
    // Null means that no button has this type, so a caller that goes on to use the button should
    // assert it first.
    return nullptr;
}

TEST_F(MainPageTest, ThePageLoadsWithoutQmlWarnings) {
    // The capture starts before load(), so warnings raised while the page is being built are
    // included.
    TestSupport::QtMessageCapture capture;
    ASSERT_TRUE(load());
    // A short run of the event loop lets warnings from delayed work arrive before the texts are
    // read.
    TestSupport::spinFor(50);
    // Messages are kept if they name the main window's QML path, so warnings from elsewhere do not
    // fail the test.
    const QStringList pageWarnings =
        capture.texts(QtWarningMsg).filter(QStringLiteral("qrc:/windows/MainWindow/"));
    EXPECT_TRUE(pageWarnings.isEmpty()) << pageWarnings.join('\n').toStdString();
    EXPECT_EQ(root()->property("hoverCardDelay").toInt(), 200);
    EXPECT_EQ(root()->property("contactAddedDuration").toInt(), 1400);
}

TEST_F(MainPageTest, EachViewShowsTheSearchBarAndTheBottomButtonsItNeeds) {
    ASSERT_TRUE(load());
    const struct {
        const char* view;
        bool searchBar;
        bool bottomButtons;
    } cases[] = {
        {"contactsView", true, true},   {"roomsView", true, true},     {"directoryView", true, true},
        {"historyView", false, true},   {"dialpadView", false, false}, {"webButtonView", false, true},
        {"settingsView", false, true},
    };
    // All views are set on one loaded page, so each has to undo what the one before it showed or
    // hid.
    for (const auto& entry : cases) {
        setView(QString::fromLatin1(entry.view));
        EXPECT_EQ(item("searchBarRow")->isVisible(), entry.searchBar) << entry.view;
        // In QML a hidden item can keep its height, so the height is checked besides the
        // visibility; a leftover 34 would leave a gap.
        EXPECT_EQ(item("searchBarRow")->height(), entry.searchBar ? 34 : 0) << entry.view;
        EXPECT_EQ(item("communicationButtons")->isVisible(), entry.bottomButtons) << entry.view;
    }
}

TEST_F(MainPageTest, TheExecutiveSelectorTakesSpaceWithTwoExecutivesInTheContactAndDialPadViews) {
    // The model is attached while empty and filled after load(), so the selector has to follow the
    // row count: 0 and 1 rows give height 0, and from the second row on the view decides.
    m_Window->m_executivesModel = &m_Executives;
    ASSERT_TRUE(load());
    QQuickItem* selector = item("executiveSelector");
    EXPECT_EQ(selector->height(), 0) << "no rows";
    m_Executives.appendRow(new QStandardItem(QStringLiteral("Erin")));
    EXPECT_EQ(selector->height(), 0) << "one row";
    m_Executives.appendRow(new QStandardItem(QStringLiteral("Frank")));
    const struct {
        const char* view;
        bool shown;
    } cases[] = {{"contactsView", true}, {"dialpadView", true}, {"historyView", false}, {"directoryView", false}};
    for (const auto& entry : cases) {
        // Two rows stay in the model through the loop, so a height of 0 here comes from the view
        // and not from the count.
        setView(QString::fromLatin1(entry.view));
        EXPECT_EQ(selector->height(), entry.shown ? 20 : 0) << entry.view;
    }
    setView(QStringLiteral("contactsView"));
    EXPECT_EQ(item("callAsLabel")->property("text").toString(), QStringLiteral("Call As:"));
}

TEST_F(MainPageTest, WithoutAnExecutivesModelTheSelectorTakesNoSpace) {
    // Unlike the test above, this one loads the page without giving the window an executives
    // model.
    ASSERT_TRUE(load());
    EXPECT_FALSE(item("executiveSelector")->isVisible());
    EXPECT_EQ(item("executiveSelector")->height(), 0);
}

TEST_F(MainPageTest, TheBannerTakesNoSpaceWithoutAHeightOrAnAddress) {
    const struct {
        const char* url;
        int height;
    } cases[] = {{"http://127.0.0.1:9/banner.html", 0}, {"", 60}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.url);
        // The banner is enabled in both cases, so being enabled is not enough for it to take
        // space.
        m_ConfigXml.set_bannerEnabled(true);
        m_ConfigXml.set_bannerUrl(QString::fromLatin1(entry.url));
        m_ConfigXml.set_bannerHeight(entry.height);
        // Each round needs a window that has not loaded the page yet. The new window starts
        // without the fixture's models, so they are assigned again before load().
        m_Window = std::make_unique<PondrelTest::MainPageWindow>();
        m_Window->m_leftpaneButtonsModel = m_Buttons.get();
        m_Window->m_leftpaneButtonsSorted = &m_SortedButtons;
        m_Window->m_configXml = &m_ConfigXml;
        m_Window->resize(300, 600);
        ASSERT_TRUE(load());
        QQuickItem* banner = item("bannerLoader");
        EXPECT_EQ(banner->height(), 0);
        EXPECT_FALSE(banner->property("active").toBool());
        // The bottom bar's lower edge has to meet the banner's top, which shows that no gap is
        // left for the banner.
        EXPECT_EQ(item("bottomBar")->y() + item("bottomBar")->height(), banner->y());
    }
}

TEST_F(MainPageTest, TheErrorBannerGrowsByTwentyARowAndPushesTheButtonsDown) {
    ASSERT_TRUE(load());
    QQuickItem* banner = item("errorBanner");
    EXPECT_EQ(banner->height(), 0);
    // The position is taken before any error exists, as the base for the shift measured at the
    // end.
    const qreal firstButton = items("leftPaneButton").first()->mapToScene(QPointF()).y();
    m_Errors.appendRow(new QStandardItem(QStringLiteral("The server is unreachable")));
    m_Errors.appendRow(new QStandardItem(QStringLiteral("Voice mail is unavailable")));
    // Two rows of 20 make 40. The height is polled, since the banner may need time to reach it.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return banner->height() == 40; }));
    EXPECT_EQ(items("errorRow").size(), 2);
    // The buttons move by 42, which is the banner's 40 and 2 more that appear along with it.
    EXPECT_EQ(items("leftPaneButton").first()->mapToScene(QPointF()).y(), firstButton + 42);
}

TEST_F(MainPageTest, ThePageOpensInTheLeftPanesLastActiveView) {
    // The model has to hold the view before load(), because the page takes its first view from it.
    m_Buttons->setLastActiveView(Button::HistoryButton);
    ASSERT_TRUE(load());
    EXPECT_EQ(view(), QStringLiteral("historyView"));
}

TEST_F(MainPageTest, TheHistoryViewWithTheCallsFilterFetchesTheCallLogs) {
    ASSERT_TRUE(load());
    // 0 is the chat filter and 1 the calls filter. Entering the history must fetch with 1 and not
    // with 0.
    m_Window->set_timelinefilterflag(0);
    setView(QStringLiteral("historyView"));
    EXPECT_EQ(m_Window->count(QStringLiteral("fetchCallLogs")), 0) << "chat filter";
    // The history has to be left first; setting the view it already has would not be a change that
    // could start a fetch.
    setView(QStringLiteral("contactsView"));
    m_Window->set_timelinefilterflag(1);
    setView(QStringLiteral("historyView"));
    EXPECT_EQ(m_Window->count(QStringLiteral("fetchCallLogs")), 1);
}

TEST_F(MainPageTest, TheLeftPaneHasOneButtonPerRowWithItsModelsToolTip) {
    ASSERT_TRUE(load());
    const QList<QQuickItem*> buttons = items("leftPaneButton");
    // Asserted, because the loop uses the sorted model's row numbers as indexes into the buttons.
    ASSERT_EQ(buttons.size(), m_SortedButtons.rowCount());
    for (int row = 0; row < buttons.size(); ++row) {
        // The type comes from the sorted model's row, which checks the order. The tool tip is then
        // looked up by type in the buttons' own model, so it does not depend on the row.
        const int type = m_SortedButtons.index(row, 0).data(Button::ButtonTypeRole).toInt();
        EXPECT_EQ(buttons.at(row)->property("buttonType").toInt(), type) << row;
        // The rooms button's tool tip is put together from other state and has its own test below.
        if (type == Button::RoomsButton) continue;
        EXPECT_EQ(buttons.at(row)->property("toolTipText").toString(),
                  m_Buttons->getToolTip(static_cast<Button::LeftPaneButtonType>(type)))
            << row;
    }
}

TEST_F(MainPageTest, LeftClicksChooseTheViewAndRightClicksOpenTheirMenus) {
    ASSERT_TRUE(load());
    const QList<QQuickItem*> buttons = items("leftPaneButton");
    const struct {
        int type;
        const char* view;
    } views[] = {{Button::HistoryButton, "historyView"},
                 {Button::DialpadButton, "dialpadView"},
                 {Button::DirectoryButton, "directoryView"},
                 {Button::SettingsButton, "settingsView"},
                 {Button::ContactsButton, "contactsView"}};
    // Contacts comes last in the table, so its click has to lead away from the settings view.
    for (const auto& entry : views) {
        click(buttonOf(buttons, entry.type));
        EXPECT_EQ(view(), QString::fromLatin1(entry.view));
        // A click also stores the button's type as the last active view, from which the page opens
        // next time.
        EXPECT_EQ(m_Buttons->getLastActiveView(), entry.type);
    }
    // The dial pad belongs to neither of the two buttons clicked next, so a right click that
    // changed the view would be noticed.
    setView(QStringLiteral("dialpadView"));
    click(buttonOf(buttons, Button::ContactsButton), Qt::RightButton);
    click(buttonOf(buttons, Button::HistoryButton), Qt::RightButton);
    EXPECT_EQ(m_Menus.calls, (QStringList{"showContactsMenu", "showHistoryMenu"}));
    EXPECT_EQ(view(), QStringLiteral("dialpadView"));
}

TEST_F(MainPageTest, TheHistoryBadgeReadsNinePlusAboveNineAndHidesAtZero) {
    ASSERT_TRUE(load());
    // The search starts at the history button, so another button's badge cannot be picked up.
    QQuickItem* badge = PondrelTest::findItem(buttonOf(items("leftPaneButton"), Button::HistoryButton), "leftPaneBadge");
    ASSERT_TRUE(badge);
    EXPECT_FALSE(badge->isVisible());
    // 10 and 9 are the two sides of the limit: 10 is shortened to "9+" and 9 is shown as it is.
    m_Badge.set_badgeCount(10);
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(badge->property("shownText").toString(), QStringLiteral("9+"));
    m_Badge.set_badgeCount(9);
    EXPECT_EQ(badge->property("shownText").toString(), QStringLiteral("9"));
    m_Badge.set_badgeCount(0);
    EXPECT_FALSE(badge->isVisible());
}

TEST_F(MainPageTest, TheRoomsButtonsToolTipCountsPendingRequestsElseNamesTheRooms) {
    m_ConfigXml.set_projectRoomsEnabled(true);
    // The text ends in a space, which the tool tip has to drop. It must not appear at all until
    // the room is ready.
    m_Window->set_myRoomToolTip(QStringLiteral("My Room: 12345 "));
    ASSERT_TRUE(load());
    QQuickItem* rooms = buttonOf(items("leftPaneButton"), Button::RoomsButton);
    ASSERT_TRUE(rooms);
    EXPECT_EQ(rooms->property("toolTipText").toString(), QStringLiteral("Rooms"));
    m_Window->set_myRoomReady(true);
    EXPECT_EQ(rooms->property("toolTipText").toString(), QStringLiteral("Rooms\nMy Room: 12345"));
    // Pending requests replace the whole text, the room's line included, even though the room is
    // still ready. One and two are both tried because the wording changes with the number.
    m_Guests.set_pendingRequestsCount(1);
    EXPECT_EQ(rooms->property("toolTipText").toString(), QStringLiteral("1 Pending Request to Join"));
    m_Guests.set_pendingRequestsCount(2);
    EXPECT_EQ(rooms->property("toolTipText").toString(), QStringLiteral("2 Pending Requests to Join"));
}

TEST_F(MainPageTest, WithoutProjectRoomsAContactDroppedOnTheRoomsButtonStartsMyRoom) {
    m_Window->set_myRoomReady(true);
    ASSERT_TRUE(load());
    QQuickItem* rooms = buttonOf(items("leftPaneButton"), Button::RoomsButton);
    ASSERT_TRUE(rooms);
    // The data lives on the stack. That is enough because sendEvent returns after each event has
    // been handled.
    QMimeData data;
    data.setData(QStringLiteral("application/vorq.contact"), QByteArrayLiteral("alice@example.test"));
    const QPoint at = centreOf(rooms);
    // Qt Quick passes a drop on to the item that accepted the drag, so an enter event at the same
    // point has to come first.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_Window.get(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_Window.get(), &drop);
    EXPECT_TRUE(m_Window->calls.contains(QStringLiteral("startMyRoom:alice@example.test"))) << m_Window->calls.join(',').toStdString();
    // A plain click starts the room with nobody named. contains() compares whole entries, so the
    // earlier call with alice's address cannot satisfy the next check. The view has to stay as it
    // was.
    click(rooms);
    EXPECT_TRUE(m_Window->calls.contains(QStringLiteral("startMyRoom:")));
    EXPECT_EQ(view(), QStringLiteral("contactsView"));
}

// Starts each test with the page loaded, the search field focused and the window's record of calls
// empty, so a test can compare that record from its own first key on.
class MainPageSearchTest : public MainPageTest {
protected:
    void SetUp() override {
        MainPageTest::SetUp();
        ASSERT_TRUE(load());
        m_Field = item("searchField");
        ASSERT_TRUE(m_Field);
        m_Field->forceActiveFocus();
        // Cleared last, so that calls recorded during loading and focusing do not count.
        m_Window->calls.clear();
    }
    // The key is sent to the window, which hands it to the focused item. A test that moves the
    // focus has to give it back before typing.
    void key(Qt::Key key) { QTest::keyClick(m_Window.get(), key); }
    void type(const char* text) {
        // Each character is a press and a release of its own, so the field changes once per
        // character.
        for (const char* c = text; *c; ++c) QTest::keyClick(m_Window.get(), *c);
    }
    QQuickItem* m_Field = nullptr;
};

TEST_F(MainPageSearchTest, TheTextStopsAtFiftyCharactersAndEachChangeReachesTheWindow) {
    type("ab");
    // Each call carries the whole text so far, not just the new character.
    EXPECT_EQ(m_Window->calls, (QStringList{"searchTextChanged:a", "searchTextChanged:ab"}));
    // Setting the property skips the keyboard, so the limit has to hold for assigned text too: 60
    // characters become 50, and the window is told the shortened text.
    m_Field->setProperty("text", QString(60, QLatin1Char('x')));
    EXPECT_EQ(m_Field->property("text").toString(), QString(50, QLatin1Char('x')));
    EXPECT_EQ(m_Window->calls.last(), QStringLiteral("searchTextChanged:") + QString(50, QLatin1Char('x')));
}

TEST_F(MainPageSearchTest, EscapeEmptiesAndEnterTriggersTheDefaultActionOutsideTheRooms) {
    type("bob");
    key(Qt::Key_Return);
    EXPECT_EQ(m_Window->calls.last(), QStringLiteral("triggerDefaultAction:bob:1"));
    setView(QStringLiteral("roomsView"));
    // The focus is given again after the change of view so that the keys reach the field.
    m_Field->forceActiveFocus();
    // The call made by Return in the first view is removed here, or the check after Enter would
    // find it.
    m_Window->calls.clear();
    key(Qt::Key_Enter);
    EXPECT_FALSE(m_Window->calls.join(',').contains(QStringLiteral("triggerDefaultAction")));
    key(Qt::Key_Escape);
    EXPECT_EQ(m_Field->property("text").toString(), QString());
}

TEST_F(MainPageSearchTest, ReleasedArrowsAndTabsMoveTheSelection) {
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* call;
    } cases[] = {{Qt::Key_Tab, Qt::NoModifier, "moveSelection:0:1:0"},
                 {Qt::Key_Down, Qt::NoModifier, "moveSelection:0:1:0"},
                 {Qt::Key_Backtab, Qt::ShiftModifier, "moveSelection:1:1:0"},
                 {Qt::Key_Up, Qt::NoModifier, "moveSelection:1:1:0"}};
    for (const auto& entry : cases) {
        m_Window->calls.clear();
        QTest::keyClick(m_Window.get(), entry.key, entry.modifiers);
        // The whole list is compared, so one press and release together may cause exactly one
        // move.
        EXPECT_EQ(m_Window->calls, QStringList{QString::fromLatin1(entry.call)}) << entry.call;
        // Tab normally hands the focus on, but here the field has to keep it so that typing can
        // continue.
        EXPECT_TRUE(m_Field->hasActiveFocus()) << entry.call;
    }
}

TEST_F(MainPageSearchTest, GainingTheFocusClearsBothSelections) {
    // SetUp has already focused the field, so the focus must go elsewhere first for the field to
    // gain it again.
    item("contactListView")->forceActiveFocus();
    // Both records are emptied after that move, which leaves just the calls caused by the field's
    // gain of focus.
    m_Selection.calls.clear();
    m_ActiveSelection.calls.clear();
    m_Field->forceActiveFocus();
    EXPECT_EQ(m_Selection.calls, QStringList{"clearSelection"});
    EXPECT_EQ(m_ActiveSelection.calls, QStringList{"clearSelection"});
}

TEST_F(MainPageSearchTest, TheAddButtonOpensTheAddMenuAndShowsItOpen) {
    QQuickItem* add = item("addButton");
    EXPECT_FALSE(add->property("active").toBool());
    EXPECT_EQ(add->property("toolTipText").toString(), QStringLiteral("Add"));
    click(add);
    EXPECT_EQ(m_Menus.calls, QStringList{"showAddMenu"});
    // The button counts as active once its menu has been opened, while it was inactive before the
    // click.
    EXPECT_TRUE(add->property("active").toBool());
}

TEST_F(MainPageSearchTest, ThePlaceholderNamesRoomsSearchOrTheLoadingDirectory) {
    EXPECT_EQ(m_Field->property("placeholderText").toString(), QStringLiteral("Search and Dial"));
    setView(QStringLiteral("roomsView"));
    EXPECT_EQ(m_Field->property("placeholderText").toString(), QStringLiteral("Search Rooms"));
    setView(QStringLiteral("directoryView"));
    // The directory view by itself keeps the usual text; the loading text and the disabled field
    // come with the searching flag.
    EXPECT_EQ(m_Field->property("placeholderText").toString(), QStringLiteral("Search and Dial"));
    m_Window->set_enterpriseSearching(true);
    EXPECT_FALSE(m_Field->isEnabled());
    EXPECT_EQ(m_Field->property("placeholderText").toString(), QStringLiteral("Directory loading, please wait"));
    // The flag is still set here, so the field being enabled again shows that the directory's
    // loading blocks it in the directory view but not among the contacts.
    setView(QStringLiteral("contactsView"));
    EXPECT_TRUE(m_Field->isEnabled());
}

}  // namespace

namespace {

// The dial pad's key showing that label.
QQuickItem* dialpadKey(const QList<QQuickItem*>& keys, const QString& label) {
    // Keys are told apart by the text of their label item, and null is returned when no key shows
    // the label.
    for (QQuickItem* key : keys)
        if (PondrelTest::findItem(key, "dialpadKeyLabel")->property("text").toString() == label) return key;
    return nullptr;
}

// In a call the main dial pad's keys and typed digits are the call's tones;
// without one they only type the number.
struct ToneCase {
    // Also becomes the last part of the test's name, so it has to be unique and made of letters,
    // digits or underscores.
    const char* name;
    Corlen::MediaEngine::CallBasePtr::CallState state;
    // The tones expected in order of sending; empty when none may be sent.
    QList<int> tones;
};
// GoogleTest finds this function by its argument and prints the name instead of the struct's
// bytes.
void PrintTo(const ToneCase& c, std::ostream* out) { *out << c.name; }

class MainPageTonesTest : public PondrelTest::MainPageTest, public ::testing::WithParamInterface<ToneCase> {};

TEST_P(MainPageTonesTest, TheDialpadKeysAndTypedDigitsSendTheirTonesInACall) {
    // A call is added even for the NotInCall case, so there is a recorder that can show that
    // nothing was sent.
    Corlen::MediaEngine::CallBasePtr* call = addCall(addSession(), GetParam().state);
    ASSERT_TRUE(load());
    setView(QStringLiteral("dialpadView"));
    const QList<QQuickItem*> keys = items("dialpadKey");
    for (const char* label : {"1", "2", "#"}) {
        QQuickItem* key = dialpadKey(keys, QLatin1String(label));
        ASSERT_TRUE(key) << label;
        click(key);
    }
    QQuickItem* field = item("dialpadField");
    // Clicking the keys must leave the focus in the number field, or the digit typed next would
    // not reach it.
    ASSERT_TRUE(field->hasActiveFocus());
    QTest::keyClick(m_Window.get(), Qt::Key_5);
    // The number field fills the same way in each state: three clicked keys, then the typed digit.
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("12#5"));
    // The clicked and the typed keys go into one list in order: 1, 2, # as 11, then 5.
    EXPECT_EQ(TestSupport::RecordingCall::of(call)->sentDtmf(), GetParam().tones);
}

// A call on hold is expected to get the same tones as an active one, so the state that makes the
// difference is NotInCall.
INSTANTIATE_TEST_SUITE_P(
    Calls, MainPageTonesTest,
    ::testing::Values(ToneCase{"NoCall", Corlen::MediaEngine::CallBasePtr::NotInCall, {}},
                      ToneCase{"InACall", Corlen::MediaEngine::CallBasePtr::Active, {1, 2, 11, 5}},
                      ToneCase{"OnHold", Corlen::MediaEngine::CallBasePtr::HeldLocal, {1, 2, 11, 5}}),
    [](const ::testing::TestParamInfo<ToneCase>& info) { return std::string(info.param.name); });

}  // namespace

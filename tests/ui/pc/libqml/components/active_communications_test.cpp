// The main window's active communications offscreen: the header and its
// open state, the list's height, the rows' texts and buttons, DTMF from the
// keyboard, drops and activation.
#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include "platform/corlen/actions/provider.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "tests/support/recording_chat.h"
#include "tests/support/recording_call.h"
#include "tests/ui/pc/libqml/components/main_page_fixture.h"
#include "ui/pc/Utils/Actions/communications_window_menu_actions.h"
#include "ui/pc/Utils/communication_session_ui_helper.h"
#include "ui/pc/libqml/items/qml_clipboard_adapter.h"

namespace {

using Call = TestSupport::RecordingCall;
using Corlen::Controllers::CommunicationSession;
using PondrelTest::MainPageTest;
using WindowActions = Utils::Actions::CommunicationsWindowMenuActions;

class ActiveCommsTest : public MainPageTest {
protected:
    QQuickItem* rowAt(int index) const { return items("activeRow").value(index); }
    QString headerText() const { return item("activeHeader")->property("text").toString(); }
    QQuickItem* in(int row, const char* name) const { return PondrelTest::findItem(rowAt(row), name); }
    // The row's keyboard focus, as a click gives it.
    void focusRow(int index) {
        rowAt(index)->forceActiveFocus();
        ASSERT_TRUE(rowAt(index)->hasActiveFocus());
    }
    void sendKey(Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                 bool autoRepeat = false) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text, autoRepeat);
        QCoreApplication::sendEvent(m_Window.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text, autoRepeat);
        QCoreApplication::sendEvent(m_Window.get(), &release);
    }
};

TEST_F(ActiveCommsTest, AClosedListOfThreeShowingOneSaysOneOfThreeAndAClickOpensIt) {
    addSession();
    addSession(false);
    addSession(false);
    ASSERT_TRUE(load());
    EXPECT_EQ(headerText(), QStringLiteral("Active (1 of 3)"));
    QQuickItem* header = item("activeHeader");
    EXPECT_TRUE(header->isEnabled());
    click(header);
    EXPECT_TRUE(m_ActiveFilter.getOpen());
    EXPECT_EQ(m_Window->calls.last(), QStringLiteral("setActiveCommExpanded:1"));
    EXPECT_EQ(headerText(), QStringLiteral("Active (3)"));
    click(header);
    EXPECT_FALSE(m_ActiveFilter.getOpen());
    EXPECT_EQ(m_Window->calls.last(), QStringLiteral("setActiveCommExpanded:0"));
}

TEST_F(ActiveCommsTest, ASingleCallOpensTheListAndDisablesTheHeaderASingleChatDoesNeither) {
    CommunicationSession* chat = addSession();
    chat->setState(CommunicationSession::Chat);
    ASSERT_TRUE(load());
    EXPECT_EQ(headerText(), QStringLiteral("Active (1)"));
    EXPECT_TRUE(item("activeHeader")->isEnabled());
    EXPECT_FALSE(m_ActiveFilter.getOpen());

    m_AllSessions.clear();
    m_ShownSessions.clear();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !item("activeCommunications")->isVisible(); }));
    addCall(addSession(), Call::Active);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return m_ActiveFilter.getOpen(); }));
    EXPECT_FALSE(item("activeHeader")->isEnabled());
}

TEST_F(ActiveCommsTest, TheListNeverTakesMoreThanThreeQuartersOfTheLeftPane) {
    for (int count = 0; count < 30; ++count) addSession();
    ASSERT_TRUE(load());
    QQuickItem* active = item("activeCommunications");
    const qreal pane = item("leftPane")->height();
    EXPECT_EQ(active->height(), std::floor(pane * 0.75));
    m_AllSessions.removeRows(2, 28);
    m_ShownSessions.removeRows(2, 28);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return active->height() == 23 + 2 * 35 + 2; }));
}

TEST_F(ActiveCommsTest, ACallInProgressShowsItsTimerAndAnExecutiveCallTheExecutive) {
    Call* call = addCall(addSession(), Call::Active);
    call->setTimer(QStringLiteral("01:23"));
    Call* executive = addCall(addSession(), Call::Established);
    executive->setTimer(QStringLiteral("00:07"));
    executive->setCaller(QStringLiteral("Ann"), QStringLiteral("100"), QStringLiteral("Erin Boss"));
    executive->setExecutiveCall(true);
    ASSERT_TRUE(load());
    EXPECT_EQ(in(0, "activeStatus")->property("text").toString(), QStringLiteral("01:23"));
    EXPECT_EQ(in(1, "activeStatus")->property("text").toString(), QStringLiteral("00:07 (Erin Boss)"));
    call->setTimer(QStringLiteral("01:24"));
    EXPECT_EQ(in(0, "activeStatus")->property("text").toString(), QStringLiteral("01:24"));
}

TEST_F(ActiveCommsTest, AWaitingCallShowsTheAnswerButtonsAndNoMore) {
    addCall(addSession(), Call::Incoming);
    addCall(addSession(), Call::Active);
    ASSERT_TRUE(load());
    EXPECT_TRUE(in(0, "answerButtons")->isVisible());
    EXPECT_FALSE(in(0, "callButtons")->isVisible());
    EXPECT_FALSE(in(0, "moreButton")->isVisible());
    EXPECT_FALSE(in(1, "answerButtons")->isVisible());
    EXPECT_TRUE(in(1, "callButtons")->isVisible());
    EXPECT_TRUE(in(1, "moreButton")->isVisible());
}

TEST_F(ActiveCommsTest, CallButtonsShowWhereTheMenuHandlerOffersThemWithTheirToolTips) {
    m_Menus.enabledButtons = {WindowActions::ActionTransferCallNew, WindowActions::ActionCallPark};
    CommunicationSession* session = addSession();
    Call* call = addCall(session, Call::Active);
    ASSERT_TRUE(load());
    EXPECT_FALSE(in(0, "hangUpButton")->isEnabled()) << "without the session's call action";
    session->setActions({Corlen::Actions::ActionData(Corlen::Actions::Action::Call)});
    auto* provider = new Corlen::Actions::Provider(nullptr, session);
    provider->setActionSource(session);
    session->setActionsProvider(provider);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return in(0, "hangUpButton")->isEnabled(); }));
    const struct {
        const char* button;
        bool shown;
        const char* tip;
    } cases[] = {{"hangUpButton", true, "Hang Up"},
                 {"muteButton", true, "Mute Microphone"},
                 {"holdButton", true, "Hold"},
                 {"transferButton", true, "Click to Transfer Call"},
                 {"addPeopleButton", false, "Add People"},
                 {"parkButton", true, "Click to Park Call"}};
    for (const auto& entry : cases) {
        QQuickItem* button = in(0, entry.button);
        ASSERT_TRUE(button) << entry.button;
        EXPECT_EQ(button->isVisible(), entry.shown) << entry.button;
        EXPECT_EQ(button->property("toolTipText").toString(), QString::fromLatin1(entry.tip)) << entry.button;
    }
    call->setCallState(Call::HeldLocal);
    EXPECT_EQ(in(0, "holdButton")->property("toolTipText").toString(), QStringLiteral("Unhold"));
    click(in(0, "hangUpButton"));
    EXPECT_EQ(call->closes(), QList<int>{0});
}

TEST_F(ActiveCommsTest, MoreSelectsTheRowAndOpensThePopUp) {
    addCall(addSession(), Call::Active);
    ASSERT_TRUE(load());
    click(in(0, "moreButton"));
    EXPECT_EQ(m_ActiveSelection.calls, QStringList{"select:0:0"});
    EXPECT_EQ(m_Menus.calls, QStringList{"showActiveCommsPopupMenu:1"});
}

TEST_F(ActiveCommsTest, AChatWithUnreadMessagesShowsTheNewMessageIcon) {
    CommunicationSession* session = addSession();
    session->setState(CommunicationSession::Chat);
    auto* chat = new TestSupport::RecordingChat(session);
    session->setChatInterface(chat);
    ASSERT_TRUE(load());
    EXPECT_FALSE(in(0, "newMessageIcon")->isVisible());
    chat->setUnreadMessageCount(2);
    EXPECT_TRUE(in(0, "newMessageIcon")->isVisible());
}

// A room's row is named by the room's subject or name, and follows it when
// the room is renamed.
TEST_F(ActiveCommsTest, ARenamedRoomsRowFollowsItsNewName) {
    Corlen::Sessions::SessionManagerBase manager(QStringLiteral("user"), nullptr);
    Utils::CommunicationSessionUiHelper helper(&manager, nullptr, nullptr);
    m_Window->set_commsSessionUiHelper(&helper);
    CommunicationSession* session = addSession();
    session->setState(CommunicationSession::Chat);
    session->setGroup(true);
    auto* chat = new TestSupport::RecordingChat(session);
    session->setChatInterface(chat);
    ASSERT_TRUE(load());
    EXPECT_EQ(in(0, "activeTitle")->property("text").toString(), QStringLiteral("Group Communications"));
    chat->setSubject(QStringLiteral("Planning"));
    emit chat->subjectChanged();
    EXPECT_EQ(in(0, "activeTitle")->property("text").toString(), QStringLiteral("Planning"));
    chat->setSubject(QStringLiteral("Planning 2027"));
    emit chat->subjectChanged();
    EXPECT_EQ(in(0, "activeTitle")->property("text").toString(), QStringLiteral("Planning 2027"));
    m_Window->set_commsSessionUiHelper(nullptr);
}

TEST_F(ActiveCommsTest, AFocusedCallRowSendsDialCharactersAsDtmfButNoAutoRepeat) {
    Call* call = addCall(addSession(), Call::Active);
    ASSERT_TRUE(load());
    focusRow(0);
    const QString keys = QStringLiteral("0123456789*#,");
    for (const QChar key : keys) sendKey(Qt::Key(key.toUpper().unicode()), QString(key));
    sendKey(Qt::Key_Return, QStringLiteral("\r"));
    sendKey(Qt::Key_5, QStringLiteral("5"), Qt::NoModifier, true);
    QStringList expected;
    for (const QChar key : keys) expected << QString(key);
    expected << QStringLiteral("#");
    EXPECT_EQ(call->sentDtmfSequences(), expected);
    EXPECT_FALSE(m_Window->calls.contains(QStringLiteral("triggerDefaultAction::0"))) << "Enter went to the call";
}

TEST_F(ActiveCommsTest, ControlVAppendsTheClipboardsDialPadText) {
    Call* call = addCall(addSession(), Call::Active);
    ASSERT_TRUE(load());
    QGuiApplication::clipboard()->setText(QStringLiteral("+1 (555) 123"));
    QmlClipboardAdapter adapter;
    const QString dialText = adapter.getDialpadText(true, false);
    ASSERT_FALSE(dialText.isEmpty());
    focusRow(0);
    sendKey(Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
    EXPECT_EQ(call->sentDtmfSequences(), QStringList{dialText});
}

TEST_F(ActiveCommsTest, ADirectoryResultDroppedOnACallRowJoinsWithContactsAndEmptiesTheSearch) {
    addCall(addSession(), Call::Active);
    ASSERT_TRUE(load());
    item("searchField")->setProperty("text", QStringLiteral("erin"));
    QMimeData data;
    data.setData(QStringLiteral("application/vorq.contact"), QByteArrayLiteral("17"));
    const QPoint at = centreOf(in(0, "activeTitle"));
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_Window.get(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_Window.get(), &drop);
    EXPECT_EQ(m_DragDrop.calls, QStringList{"17 contacts"});
    EXPECT_EQ(item("searchField")->property("text").toString(), QString());
}

TEST_F(ActiveCommsTest, ADoubleClickActivatesTheCommunicationAndEnterOnTheListRunsTheDefault) {
    CommunicationSession* session = addSession();
    session->setState(CommunicationSession::Chat);
    ASSERT_TRUE(load());
    QSignalSpy activated(session, &CommunicationSession::activated);
    QTest::mouseDClick(m_Window.get(), Qt::LeftButton, Qt::NoModifier, centreOf(in(0, "activeTitle")));
    EXPECT_EQ(activated.count(), 1);
    item("activeList")->forceActiveFocus();
    m_Window->calls.clear();
    QTest::keyClick(m_Window.get(), Qt::Key_Return);
    QTest::keyClick(m_Window.get(), Qt::Key_Tab);
    QTest::keyClick(m_Window.get(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(m_Window->calls, (QStringList{"triggerDefaultAction::0", "moveSelection:0:0:0", "moveSelection:1:0:0"}));
}

}  // namespace

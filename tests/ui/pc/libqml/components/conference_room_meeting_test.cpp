// The appliance's search to join rooms, the notices of a failed join, and
// the view of the meeting under way: its texts, tones, controls and the
// idle-end notice.
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/corlen/media_engine/call_base.h"
#include "tests/support/recording_call.h"
#include "tests/ui/pc/libqml/components/conference_room_fixture.h"

namespace {

using Corlen::Controllers::Search::ContactSearchFields;
using Corlen::MediaEngine::CallBasePtr;

// The contact is created on the heap and the tests hand its pointer to addRecentRoom without
// deleting it. An empty jid makes a room that has a name but nothing to join with, as the failed
// join test needs.
Corlen::Contacts::IContact* room(const char* name, const char* jid) {
    auto* contact = new Corlen::Contacts::IContact;
    contact->setDisplayName(QString::fromUtf8(name));
    contact->setJid(QString::fromUtf8(jid));
    return contact;
}

// Starts each test on the search view with two recent rooms, Board Room and Lab, in that order.
// The tests type by setting the field's text property and play the directory's part by answering
// the scripted search themselves, so they decide when results arrive.
class ConferenceRoomSearchTest : public PondrelTest::ConferenceRoomViewTest {
protected:
    void SetUp() override {
        // Set before the base SetUp builds the session and window, so both start with a minimum of
        // 3: "an" has two characters and keeps the recent rooms, "ann" has three and starts a
        // search.
        m_Config.setValue(Corlen::Configuration::Config::DirectorySearchMinimumLength, 3);
        ConferenceRoomViewTest::SetUp();
        m_Search.enableAllKinds();
        m_Controller.addRecentRoom(room("Board Room", "board@example.test"));
        m_Controller.addRecentRoom(room("Lab", "lab@example.test"));
        // The selector's function lives in QML, so it is called by name, and its untyped argument
        // has to be passed as a QVariant.
        QMetaObject::invokeMethod(view("viewSelector"), "choose", Q_ARG(QVariant, QStringLiteral("search")));
        ASSERT_TRUE(TestSupport::spinUntil([&] { return view("searchField") != nullptr; }));
        m_Field = view("searchField");
        // Tests click on rows, so they wait until the window is exposed and can take mouse input.
        ASSERT_TRUE(TestSupport::spinUntil([&] { return m_Window->isExposed(); }));
    }
    QStringList rows() { return shownInWindow("searchRowText"); }
    QString status() {
        const QStringList shown = shownInWindow("searchStatus");
        // No status item and a blank status both give an empty string, which lets a test check for
        // "no status" with one call.
        return shown.isEmpty() ? QString() : shown.first();
    }
    Corlen::Controllers::Search::ContactSearchResult2* lastSearch() {
        const auto searches = m_Search.searches();
        // Null means that no search has started yet. Fetch it again after each text change, since
        // a longer text can start another search and an older pointer would then answer the wrong
        // one.
        return searches.isEmpty() ? nullptr : searches.last();
    }
    static ContactSearchFields hit(const char* name, const char* jid) {
        ContactSearchFields fields;
        fields.displayName = QString::fromUtf8(name);
        fields.jid = QString::fromUtf8(jid);
        fields.uri = QStringLiteral("sip:") + fields.jid;
        return fields;
    }

    // Found once in SetUp and owned by the QML scene, so the fixture must not delete it.
    QQuickItem* m_Field = nullptr;
};

// Walks one field through its states: empty, too short, searching, with hits, without hits, and
// too short again.
TEST_F(ConferenceRoomSearchTest, RecentRoomsUntilTheTextIsLongEnoughThenTheDirectorysHits) {
    EXPECT_EQ(shownInWindow("searchPlaceholder"), QStringList{QStringLiteral("Search to join")});
    EXPECT_EQ(status(), QStringLiteral("Recent:"));
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Board Room"), QStringLiteral("Lab")}));

    m_Field->setProperty("text", QStringLiteral("an"));
    EXPECT_EQ(status(), QStringLiteral("Recent:"));
    // The status alone could stay the same by chance; the missing search object proves that two
    // characters did not reach the directory.
    EXPECT_EQ(lastSearch(), nullptr);

    m_Field->setProperty("text", QStringLiteral("ann"));
    ASSERT_NE(lastSearch(), nullptr);
    // Compares just the first three characters, so the check leaves open what the search text
    // holds after them.
    EXPECT_EQ(lastSearch()->data().text().left(3), QStringLiteral("ann"));
    EXPECT_EQ(status(), QStringLiteral("Searching..."));
    // The recent rooms go as soon as the search starts, so the user never sees them listed as if
    // they were hits.
    EXPECT_TRUE(rows().isEmpty());
    lastSearch()->answerDone({hit("Ann Example", "ann@example.test")});
    // The rows may follow the answer through the event loop, so the test spins rather than reading
    // them at once.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return rows().size() == 1; }));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Ann Example")});
    EXPECT_TRUE(status().isEmpty());

    m_Field->setProperty("text", QStringLiteral("zzz"));
    // This is the search for "zzz", not the answered one for "ann". An empty answer still ends the
    // search and turns the status into a notice.
    lastSearch()->answerDone({});
    EXPECT_TRUE(TestSupport::spinUntil([&] { return status() == QStringLiteral("No match found"); }));
    EXPECT_TRUE(rows().isEmpty());

    // Back below the minimum: the recent rooms again.
    m_Field->setProperty("text", QStringLiteral("zz"));
    EXPECT_EQ(status(), QStringLiteral("Recent:"));
    // Both recent rooms return, so searching hid the list without emptying it.
    EXPECT_EQ(rows().size(), 2);
}

// Follows a hit from the click to the open meeting and back to the main view. The controller
// records what the window asked for, which shows that the row's jid was used and not its display
// name.
TEST_F(ConferenceRoomSearchTest, ChoosingARowJoinsThatRoomAndClearsTheField) {
    m_Field->setProperty("text", QStringLiteral("ann"));
    lastSearch()->answerDone({hit("Ann Example", "ann@example.test")});
    ASSERT_TRUE(TestSupport::spinUntil([&] { return rows().size() == 1; }));
    // With a single row left, the lookup by name cannot pick the wrong one.
    click(view("searchRow"));
    EXPECT_EQ(m_Controller.requests(), QStringList{QStringLiteral("join ann@example.test")});
    EXPECT_TRUE(m_Controller.isSessionActive());
    EXPECT_TRUE(TestSupport::spinUntil([&] { return view("CRCommunicationView") != nullptr; }));
    // Ending the session on the controller is enough to bring the main view back; the window is
    // not told separately.
    m_Controller.closeCurrentSession();
    EXPECT_TRUE(TestSupport::spinUntil([&] { return view("mainView") != nullptr; }));
}

TEST_F(ConferenceRoomSearchTest, AFailedJoinSaysWhyAndOffersAVoiceCallForAnUnavailableRoom) {
    // Lab is marked before it is clicked, so the join fails in the controller. Nobody fails for
    // another reason: its jid is empty.
    m_Controller.setRoomUnavailable(QStringLiteral("lab@example.test"));
    auto* nobody = room("Nobody", "");
    m_Controller.addRecentRoom(nobody);
    // The new room comes after the two from SetUp, which gives the rows 0 Board Room, 1 Lab and 2
    // Nobody. The case table below relies on these positions.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return rows().size() == 3; }));
    // The row items are collected once and clicked again after each notice closes, so the list
    // must not be rebuilt in between.
    QList<QQuickItem*> recent;
    PondrelTest::collectItems(view("CRSearchView"), QStringLiteral("searchRow"), &recent);
    ASSERT_EQ(recent.size(), 3);

    const struct {
        int row;
        const char* text;
        // The expected button words in order. A voice call is offered for Lab, but not for Nobody,
        // whose contact information is missing.
        QStringList buttons;
    } cases[] = {
        {1, "Lab - Room unavailable. Make a voice call?", {"CALL", "CANCEL"}},
        {2, "Nobody - Contact information unavailable.", {"CANCEL"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        click(recent.at(c.row));
        ASSERT_TRUE(TestSupport::spinUntil([&] { return view("CRJoinRoomError")->isVisible(); }));
        EXPECT_EQ(shownInWindow("joinRoomErrorText"), QStringList{QString::fromUtf8(c.text)});
        EXPECT_EQ(shownInWindow("joinErrorButtonText"), c.buttons);
        // The notice must be closed before the next turn, or the wait for it to become visible
        // would pass on the old one.
        click(view("joinErrorCancelButton"));
        EXPECT_FALSE(view("CRJoinRoomError")->isVisible());
    }
    // Neither the failed joins nor the cancelled notices may leave a session open.
    EXPECT_FALSE(m_Controller.isSessionActive());

    // Lab is chosen again because cancelling dismissed its notice. The last case showed CANCEL
    // alone, so CALL has to find its place in the row before it can be clicked.
    click(recent.at(1));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return view("CRJoinRoomError")->isVisible(); }));
    // The buttons' row is laid out again before the next frame.
    ASSERT_TRUE(TestSupport::spinUntil(
        [&] { return view("joinErrorCallButton")->x() < view("joinErrorCancelButton")->x(); }));
    click(view("joinErrorCallButton"));
    // The voice call uses the same jid that could not be joined, and unlike the join it opens a
    // session.
    EXPECT_EQ(m_Controller.requests().last(), QStringLiteral("voice lab@example.test"));
    EXPECT_TRUE(m_Controller.isSessionActive());
    EXPECT_TRUE(TestSupport::spinUntil([&] { return view("CRCommunicationView") != nullptr; }));
}

// A meeting the test runs: a room conference or a two-party call, with or
// without its call.
class ConferenceRoomMeetingTest : public PondrelTest::ConferenceRoomViewTest {
protected:
    void SetUp() override {
        ConferenceRoomViewTest::SetUp();
        useProvidersFactory();
        m_Owner.setDisplayName(QStringLiteral("Ann Example"));
        m_Owner.setName(QStringLiteral("Ann Example"));
        m_Owner.setJid(QStringLiteral("ann@example.test"));
        // The two-party view shows this text as its title, while a conference builds its room line
        // from the owner's name. The two differ so that a mix-up fails the test.
        m_Owner.setTitleText(QStringLiteral("Ann Example (Sales)"));
        m_Owner.setId(7);
        m_Meeting.setContact(&m_Owner);
        ASSERT_TRUE(TestSupport::spinUntil([&] { return m_Window->isExposed(); }));
    }
    void TearDown() override {
        // The controller belongs to the base fixture and outlives the meeting declared in this
        // class, so its pointer is cleared before the meeting is destroyed.
        m_Controller.setCurrentSession(nullptr);
        ConferenceRoomViewTest::TearDown();
    }
    // Fills in the meeting and its call completely before making it current, so the view opens on
    // a finished state. It can run again in one test once the current session is cleared, and it
    // resets the call's type and state but not its mute or video state.
    void start(bool conference, bool withCall, CallBasePtr::CallType type = CallBasePtr::AudioConference) {
        m_Meeting.setGroup(conference);
        m_Meeting.setMyRoomSession(conference);
        // A conference carries both flags, Call and Group; a two-party call carries Call alone.
        m_Meeting.setState(Corlen::Controllers::CommunicationSession::Call |
                           (conference ? Corlen::Controllers::CommunicationSession::Group : 0));
        m_Call.setType(type);
        m_Call.setCallState(CallBasePtr::Active);
        // Without a call the session is still current: the room is open and nobody is connected by
        // voice or video.
        m_Meeting.setCall(withCall ? &m_Call : nullptr);
        m_Controller.setCurrentSession(&m_Meeting);
        ASSERT_TRUE(TestSupport::spinUntil([&] { return view("CRCommunicationView") != nullptr; }));
        // Looked up anew on each start, since the controls of an earlier meeting's view may be
        // gone.
        m_Controls = view("CRSessionControls");
        ASSERT_NE(m_Controls, nullptr);
    }
    // The words of the controls shown, in their order.
    QStringList controls() {
        // The labelShown property marks a child as a control. Children without it, which are there
        // for layout, are passed over.
        QStringList texts;
        for (QQuickItem* child : m_Controls->childItems())
            if (child->isVisible() && child->property("labelShown").isValid())
                texts << child->property("text").toString();
        return texts;
    }

    Corlen::Contacts::IContact m_Owner;
    Corlen::Controllers::CommunicationSession m_Meeting;
    TestSupport::RecordingCall m_Call;
    QQuickItem* m_Controls = nullptr;
};

// Runs two meetings in turn through the same window. The room line, title and tone keypad must
// follow the kind of meeting and keep nothing from the one before.
TEST_F(ConferenceRoomMeetingTest, AConferenceNamesItsRoomAndATwoPartyCallItsPeerWithKeysForTones) {
    start(true, true);
    EXPECT_EQ(shownInWindow("communicationKind"), QStringList{QStringLiteral("ROOM: Ann Example's Room")});
    EXPECT_EQ(shownInWindow("communicationTitle"), QStringList{QStringLiteral("VOICE CONFERENCE")});
    EXPECT_EQ(view("CRToneDialpad")->isVisible(), false);
    EXPECT_TRUE(shownInWindow("dialInDetails").isEmpty());
    // The ID arrives while the meeting is already shown, so the details have to update without a
    // new session.
    m_Controller.setConferenceId(QStringLiteral("8812"));
    EXPECT_EQ(shownInWindow("dialInDetails"), QStringList{QStringLiteral("Conference ID 8812")});

    // Clears the conference first, because start changes the same meeting object that the view is
    // showing.
    m_Controller.setCurrentSession(nullptr);
    start(false, true, CallBasePtr::AudioCall);
    EXPECT_EQ(shownInWindow("communicationKind"), QStringList{QStringLiteral("VOICE CALL WITH")});
    EXPECT_EQ(shownInWindow("communicationTitle"), QStringList{QStringLiteral("Ann Example (Sales)")});
    ASSERT_TRUE(view("CRToneDialpad")->isVisible());
    // Clicks and typed keys below take different ways to the same call, so both are tried.
    for (const char* key : {"5", "*", "#", "0"}) click(view((std::string("toneKey_") + key).c_str()));
    QTest::keyClick(m_Window.get(), '7');
    QTest::keyClick(m_Window.get(), '#');
    QTest::keyClick(m_Window.get(), 'x');
    // Digits are sent as their own value, * as 10 and # as 11. The clicks 5 * # 0 give 5, 10, 11,
    // 0, the typed 7 and # add 7, 11, and the typed x adds nothing.
    EXPECT_EQ(m_Call.sentDtmf(), (QList<int>{5, 10, 11, 0, 7, 11}));
    // The field holds the four clicked keys; the typed 7 and # were sent as tones without being
    // added to it.
    EXPECT_EQ(PondrelTest::findItem(view("CRToneDialpad"), "dialpadField")->property("text").toString(),
              QStringLiteral("5*#0"));
    EXPECT_EQ(shownInWindow("dialpadPlaceholder"), QStringList{});

    // Taking the call away leaves the session current, so the view stays and says that there is no
    // call.
    m_Meeting.setCall(nullptr);
    EXPECT_EQ(shownInWindow("dialInDetails"), QStringList{QStringLiteral("No active call")});
}

TEST_F(ConferenceRoomMeetingTest, TheControlsReadAsTheMeetingStands) {
    // Each row sets the four flags and lists the words expected from left to right. Video adds
    // Full Screen and Hide My Video and turns Add Video into End Video. Leave Room belongs to
    // conferences, so the two-party row ends with End Call.
    const struct {
        bool conference, withCall, muted, video;
        QStringList controls;
    } cases[] = {
        {true, true, false, false, {"Mute Voice", "Add Video", "End Call", "Leave Room"}},
        {true, true, true, false, {"Unmute Voice", "Add Video", "End Call", "Leave Room"}},
        {true, true, false, true,
         {"Full Screen", "Mute Voice", "Hide My Video", "End Video", "End Call", "Leave Room"}},
        {true, false, false, false, {"Add Video Call", "Add Call", "Leave Room"}},
        {false, true, false, false, {"Mute Voice", "Add Video", "End Call"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.controls.join(", ").toStdString());
        // The call object is shared by all rows, so video and mute are set in both directions;
        // otherwise the muted second row would leak into the third.
        m_Call.setVideoState(c.video ? CallBasePtr::Active : CallBasePtr::NotInCall);
        c.muted ? m_Call.muteMicrophone() : m_Call.unmuteMicrophone();
        start(c.conference, c.withCall);
        EXPECT_EQ(controls(), c.controls);
        m_Controller.setCurrentSession(nullptr);
    }
}

// Clicks through one meeting in order, with each step starting from the state the last one left.
// The checks look at the call, the words on the control and the controller's record, so a control
// that changes its label without acting would fail.
TEST_F(ConferenceRoomMeetingTest, TheControlsActOnTheMeeting) {
    start(true, true);
    click(view("muteControl"));
    EXPECT_TRUE(m_Call.isMicrophoneMuted());
    EXPECT_EQ(view("muteControl")->property("text").toString(), QStringLiteral("Unmute Voice"));
    click(view("muteControl"));
    EXPECT_FALSE(m_Call.isMicrophoneMuted());
    click(view("videoControl"));
    EXPECT_EQ(m_Call.getVideoState(), CallBasePtr::Active);
    EXPECT_EQ(view("videoControl")->property("text").toString(), QStringLiteral("End Video"));
    click(view("videoControl"));
    EXPECT_EQ(m_Call.getVideoState(), CallBasePtr::NotInCall);
    click(view("callControl"));
    EXPECT_EQ(m_Call.closes(), QList<int>{0});
    // Ending the call drops it from the meeting but keeps the room open, so the controls offer to
    // add a call again.
    EXPECT_EQ(m_Meeting.getCall(), nullptr);
    EXPECT_EQ(controls(), (QStringList{"Add Video Call", "Add Call", "Leave Room"}));
    click(view("leaveRoomControl"));
    EXPECT_FALSE(m_Controller.isSessionActive());
    // The record has no entry for the mute clicks, which reached the call, nor for leaving, which
    // is seen by the session being inactive.
    EXPECT_EQ(m_Controller.requests(),
              (QStringList{"addVideo", "endVideo", "endCall"}));
}

// The hide timer runs only while there is video to uncover. The test goes from voice to video and
// back, and checks the timer as well as the visibility, since visible controls might merely be
// waiting to hide.
TEST_F(ConferenceRoomMeetingTest, OverVideoTheControlsHideAfterTheLastInputAndOtherwiseStay) {
    start(true, true);
    EXPECT_EQ(m_Controls->property("hideDelay").toInt(), 3000);
    // The default of 3000 is checked first and then cut to 30, so that the waits below stay short.
    m_Controls->setProperty("hideDelay", 30);
    QObject* timer = m_Controls->findChild<QObject*>(QStringLiteral("controlsHideTimer"));
    ASSERT_NE(timer, nullptr);
    const QPoint corner(5, 5);
    QTest::mouseMove(m_Window.get(), corner);
    // Voice only: nothing to hide them over.
    EXPECT_FALSE(timer->property("running").toBool());
    EXPECT_TRUE(m_Controls->isVisible());

    // Video starting is enough to set the timer going; no further input is needed.
    m_Call.setVideoState(CallBasePtr::Active);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !m_Controls->isVisible(); }));
    // The pointer goes from (5, 5) to (8, 8), because a move to the same spot might not count as
    // input.
    QTest::mouseMove(m_Window.get(), corner + QPoint(3, 3));
    EXPECT_TRUE(m_Controls->isVisible());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !m_Controls->isVisible(); }));
    // A key that types nothing still brings the controls back.
    QTest::keyClick(m_Window.get(), Qt::Key_Shift);
    EXPECT_TRUE(m_Controls->isVisible());
    // Ending the video must stop the timer started by the key, or the controls would vanish over a
    // voice meeting.
    m_Call.setVideoState(CallBasePtr::NotInCall);
    EXPECT_TRUE(m_Controls->isVisible());
    EXPECT_FALSE(timer->property("running").toBool());
}

TEST_F(ConferenceRoomMeetingTest, AControlShowsItsWordsOnceThePointerRestsOnIt) {
    start(true, true);
    QQuickItem* mute = view("muteControl");
    EXPECT_EQ(mute->property("labelDelay").toInt(), 2000);
    // Shortened after the default is checked, and before the pointer arrives and the delay begins.
    mute->setProperty("labelDelay", 30);
    EXPECT_FALSE(mute->property("labelShown").toBool());
    QTest::mouseMove(m_Window.get(), mute->mapToScene(QPointF(mute->width() / 2, mute->height() / 2)).toPoint());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return mute->property("labelShown").toBool(); }));
    EXPECT_EQ(shownInWindow("controlLabel"), QStringList{QStringLiteral("Mute Voice")});
    // The corner lies away from the control, so the words go once the pointer has left.
    QTest::mouseMove(m_Window.get(), QPoint(5, 5));
    EXPECT_TRUE(TestSupport::spinUntil([&] { return !mute->property("labelShown").toBool(); }));
}

// Raises the notice twice, once for a key and once for a click, with a mere move between them.
TEST_F(ConferenceRoomMeetingTest, TheIdleEndNoticeIsCancelledByAKeyOrAClick) {
    start(true, true);
    const QString notice =
        QStringLiteral("Closing idle conference in 30 seconds.\nClick or tap any key to cancel.");
    m_Controller.setIdleEndRequested(true);
    EXPECT_EQ(shownInWindow("idleEndText"), QStringList{notice});
    QTest::keyClick(m_Window.get(), Qt::Key_A);
    EXPECT_FALSE(m_Controller.isIdleEndRequested());
    EXPECT_TRUE(shownInWindow("idleEndText").isEmpty());
    m_Controller.setIdleEndRequested(true);
    // A move alone is no answer.
    QTest::mouseMove(m_Window.get(), QPoint(7, 7));
    EXPECT_TRUE(m_Controller.isIdleEndRequested());
    QTest::mouseClick(m_Window.get(), Qt::LeftButton, Qt::NoModifier, QPoint(7, 7));
    EXPECT_FALSE(m_Controller.isIdleEndRequested());
    // Two entries for two answers: the move added none, and neither answer was sent twice.
    EXPECT_EQ(m_Controller.requests(), (QStringList{"cancelIdleEnd", "cancelIdleEnd"}));
}

TEST_F(ConferenceRoomMeetingTest, AShareNamesItsSharerAndEscapeLeavesFullScreen) {
    // Set before start, which leaves the video state alone, so the view opens with video already
    // running.
    m_Call.setVideoState(CallBasePtr::Active);
    start(true, true);
    m_Controller.setSharerName(QStringLiteral("Bob"));
    EXPECT_EQ(shownInWindow("viewingText"), QStringList{QStringLiteral("Viewing: Bob")});
    EXPECT_TRUE(view("leftPaneRemoteVideo")->isVisible());
    QQuickItem* stage = view("CRCommunicationView");
    click(view("fullScreenControl"));
    EXPECT_TRUE(stage->property("fullScreen").toBool());
    // Full screen hides the information pane, and Escape has to bring it back as well as reset the
    // property.
    EXPECT_FALSE(view("CRCommunicationInfo")->isVisible());
    QTest::keyClick(m_Window.get(), Qt::Key_Escape);
    EXPECT_FALSE(stage->property("fullScreen").toBool());
    EXPECT_TRUE(view("CRCommunicationInfo")->isVisible());

    // Without video or share there is no full screen to stay in.
    click(view("fullScreenControl"));
    // Full screen was entered again just before, so its end here comes from losing the video and
    // the sharer, not from Escape.
    m_Call.setVideoState(CallBasePtr::NotInCall);
    m_Controller.setSharerName(QString());
    EXPECT_FALSE(stage->property("fullScreen").toBool());
    EXPECT_TRUE(shownInWindow("viewingText").isEmpty());
}

}  // namespace

// The appliance's views offscreen: the calendar over the stand-in's event
// model, the dial pad, the incoming call, the dismissal notice and the
// screensaver with the views' precedence.
#include <QColor>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/ui/pc/libqml/components/conference_room_fixture.h"

namespace {

using Corlen::Calendar::CalendarEvent;
using PondrelTest::ConferenceRoomViewTest;

// Both lists run through the same window. The expected texts give the rule: an event created with
// its first flag set is headed CURRENT, and what follows it NEXT. With no such event the first row
// reads UPCOMING instead, so the word for a row depends on the rows before it as well as on its
// own data.
TEST_F(ConferenceRoomViewTest, EachMeetingIsHeadedByWhereItStands) {
    ASSERT_TRUE(TestSupport::spinUntil([&] { return view() != nullptr; }));
    const struct {
        QList<CalendarEvent> events;
        QStringList headings;
    } cases[] = {
        {{event("Stand-up", true, true), event("Review", false, false),
          event("Retro", false, false)},
         {"CURRENT MEETING", "NEXT MEETING", "NEXT MEETING"}},
        {{event("Review", false, false), event("Retro", false, false)},
         {"UPCOMING MEETING", "NEXT MEETING"}},
    };
    for (const auto& c : cases) {
        // The second list replaces the first in a live view, going from three rows to two. The
        // wait below can tell old rows from new because the two counts differ; a neighbouring case
        // of equal length could pass the wait on stale rows.
        m_Calendar.eventModel()->setEvents(c.events);
        ASSERT_TRUE(TestSupport::spinUntil([&] { return shown("eventHeading").size() == c.headings.size(); }));
        EXPECT_EQ(shown("eventHeading"), c.headings);
        // Summaries are gathered in the order of the case's events, so the comparison below checks
        // row order and not just presence.
        QStringList summaries;
        for (const CalendarEvent& e : c.events) summaries << e.summary;
        EXPECT_EQ(shown("eventSummary"), summaries);
        EXPECT_EQ(shown("eventOrganizer").first(), QStringLiteral("Ann"));
        EXPECT_EQ(shown("eventTime").first(), QStringLiteral("09:00 - 10:00"));
        EXPECT_TRUE(shown("calendarNotice").isEmpty());
    }
}

// Three rows cover the button's states: row 0 is ready and says JOIN, row 1 is not ready and has
// no visible button, row 2 is ready but call-only and says CALL.
TEST_F(ConferenceRoomViewTest, JoinShowsOnAReadyMeetingWhileTheRoomIsOnline) {
    ASSERT_TRUE(TestSupport::spinUntil([&] { return view() != nullptr; }));
    CalendarEvent callOnly = event("Call Bob", false, true);
    callOnly.callOnly = true;
    // With the name emptied the organizer line has to fall back to the email address, which is
    // checked below on the last row.
    callOnly.organizerName.clear();
    callOnly.organizerEmail = QStringLiteral("bob@example.test");
    callOnly.organizerRoom.clear();
    m_Calendar.eventModel()->setEvents({event("Stand-up", true, true), event("Later", false, false),
                                        callOnly});
    ASSERT_TRUE(TestSupport::spinUntil([&] { return shown("eventHeading").size() == 3; }));
    EXPECT_EQ(shown("joinButtonText"), (QStringList{QStringLiteral("JOIN"), QStringLiteral("CALL")}));
    // One location line is visible among the three rows, so the other two rows have to hide
    // theirs.
    EXPECT_EQ(shown("eventLocation"), QStringList{QStringLiteral("Location: Contact organizer")});
    EXPECT_EQ(shown("eventOrganizer").last(), QStringLiteral("bob@example.test"));
    // Mouse events need a window that is on screen, so the click below waits for exposure.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return m_Window->isExposed(); }));
    QList<QQuickItem*> joins;
    PondrelTest::collectItems(view(), QStringLiteral("joinButton"), &joins);
    // The search also finds the hidden button of the row that is not ready: three buttons against
    // two visible texts. That keeps a button's index equal to its row, which the click on index 2
    // relies on.
    ASSERT_EQ(joins.size(), 3);
    click(joins.at(2));
    // The recorded number is the row in the model. Counting visible buttons alone would have given
    // 1 here.
    EXPECT_EQ(m_Calendar.events()->joinedRows(), QList<int>{2});

    // The test raises the session's own signal in place of a lost connection. The checks that
    // follow do not spin the event loop, so the window and its bindings must react within the
    // emit.
    emit m_Session->reconnectionStateChanged(m_Session.get(), true);
    ASSERT_TRUE(m_Window->sessionOffline());
    EXPECT_TRUE(shown("joinButtonText").isEmpty());
    emit m_Session->reconnectionStateChanged(m_Session.get(), false);
    // Both texts come back without a new event list, so being offline hides the buttons and leaves
    // the rows' data alone.
    EXPECT_EQ(shown("joinButtonText").size(), 2);
}

TEST_F(ConferenceRoomViewTest, NoticesForAnEmptyOrUnreadableCalendar) {
    ASSERT_TRUE(TestSupport::spinUntil([&] { return view() != nullptr; }));
    // Not fetched yet: nothing to say.
    EXPECT_TRUE(shown("calendarNotice").isEmpty());
    // Setting an empty list is different from never having set one: the former counts as fetched
    // and brings the notice, the latter stays silent.
    m_Calendar.eventModel()->setEvents({});
    EXPECT_EQ(shown("calendarNotice"), QStringList{QStringLiteral("NO UPCOMING MEETINGS")});
    m_Calendar.getOAuth2Handler()->setAuthenticated(false);
    ASSERT_TRUE(m_Window->calendarAuthenticationFailed());
    // The list holds exactly one text, so the access failure replaces NO UPCOMING MEETINGS
    // although the event list is still empty.
    EXPECT_EQ(shown("calendarNotice"),
              QStringList{QStringLiteral(
                  "Calendar cannot be accessed. Please contact your administrator.")});
}

// Adds to the room fixture a window already switched to the dial pad, with the action provider,
// the input field and the contact behind the pad at hand. The three pointers are borrowed from the
// window and its views, and are fetched anew for each test.
class ConferenceRoomDialpadTest : public ConferenceRoomViewTest {
protected:
    // The base set-up comes first because the steps here use m_Window. A failed ASSERT leaves this
    // method early, and GoogleTest then skips the test body, so tests may use the three pointers
    // without checking them again.
    void SetUp() override {
        ConferenceRoomViewTest::SetUp();
        useProvidersFactory();
        m_Provider = qobject_cast<Corlen::Actions::Provider*>(m_Window->actionsProvider());
        ASSERT_NE(m_Provider, nullptr);
        QQuickItem* selector = view("viewSelector");
        ASSERT_NE(selector, nullptr);
        // The argument is wrapped in a QVariant because that is how Qt exposes untyped parameters
        // of QML functions. The result of the call is not looked at; if it fails, the wait for the
        // field below reports it.
        QMetaObject::invokeMethod(selector, "choose", Q_ARG(QVariant, QStringLiteral("dialpad")));
        ASSERT_TRUE(TestSupport::spinUntil([&] { return view("dialpadField") != nullptr; }));
        m_Field = view("dialpadField");
        m_Contact = qobject_cast<Corlen::Contacts::IContact*>(m_Window->contactForDialpad());
        ASSERT_NE(m_Contact, nullptr);
    }
    QString fieldText() { return m_Field->property("text").toString(); }
    // Adds to whatever the field already holds, so callers that need a fresh start must empty it
    // first. The text is assigned as a property and no key events are sent.
    void type(const char* text) {
        const QString typed = QString::fromUtf8(text);
        QString now = fieldText();
        for (QChar c : typed) {
            // Each key press as the field receives it: appended at the end.
            m_Field->setProperty("text", now + c);
            // The field may rewrite what it was given, so its text is read back before the next
            // character. After "+1" and "a" it holds "+12", and "#" must be added to that, not to
            // "+1a".
            now = fieldText();
        }
    }
    // Counts how often an action fires, under its id. An unknown id is passed over silently, so
    // tests check the actions themselves first. Calling this twice for one id would connect twice
    // and double the count. The window is the connection's context, so the connection ends with
    // it.
    void countTriggers(int id) {
        if (Corlen::Actions::Action* action = m_Provider->getActionById(id))
            QObject::connect(action, &Corlen::Actions::Action::triggered, m_Window.get(),
                             [this, id](Corlen::Actions::ActionData&, Corlen::Actions::Source&) {
                                 ++m_Triggered[id];
                             });
    }

    Corlen::Actions::Provider* m_Provider = nullptr;
    QQuickItem* m_Field = nullptr;
    Corlen::Contacts::IContact* m_Contact = nullptr;
    // Action id to number of triggers. An id that never fired has no entry and reads as 0 through
    // value(), so clear() is enough to reset the counts.
    QMap<int, int> m_Triggered;
};

// Letters become the digit of their phone key and a plus survives only in front. "+1a#" gives
// "+12#", "12+" loses its plus, "5-5" its dash, and in "*0wxyz" the four letters all turn into 9.
TEST_F(ConferenceRoomDialpadTest, TheFieldTakesAPhoneNumberAndWritesTheContactsWorkPhone) {
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"+1a#", "+12#"}, {"+1+", "+1"}, {"5-5", "55"}, {"*0wxyz", "*09999"}, {"12+", "12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        m_Field->setProperty("text", QString());
        type(c.typed);
        EXPECT_EQ(fieldText(), QString::fromUtf8(c.shown));
        // The contact has to receive the filtered text, not what was typed, since this is the
        // number that gets dialled.
        EXPECT_EQ(m_Contact->workPhone(), QString::fromUtf8(c.shown));
    }
    QQuickItem* placeholder = view("dialpadPlaceholder");
    ASSERT_NE(placeholder, nullptr);
    m_Field->setProperty("text", QString());
    EXPECT_EQ(placeholder->property("text").toString(), QStringLiteral("Enter number"));
    // The field is still empty here, so the placeholder changes through the mode alone.
    view("CRDialpad")->setProperty("tonesMode", true);
    EXPECT_EQ(placeholder->property("text").toString(), QStringLiteral("Enter digits"));
}

// Traced from "123456789": the press leaves eight digits, the first repeat seven, the second to
// fourth six, five and four, and the fifth clears the remaining "1234" at once.
TEST_F(ConferenceRoomDialpadTest, HoldingDeleteRemovesOnePerRepeatAndClearsAtTheFifth) {
    QQuickItem* pad = view("CRDialpad");
    EXPECT_EQ(pad->property("repeatInterval").toInt(), 300);
    // The real interval is checked above and then shortened, before the press starts the timer, to
    // keep the test quick.
    pad->setProperty("repeatInterval", 20);
    type("123456789");
    QQuickItem* area = view("deleteArea");
    // A QML Timer is an object but not a visual item, so it is looked up with findChild and not
    // with the item search used for the area.
    QObject* repeat = pad->findChild<QObject*>(QStringLiteral("deleteRepeat"));
    ASSERT_NE(area, nullptr);
    ASSERT_NE(repeat, nullptr);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return m_Window->isExposed(); }));
    // QTest expects window coordinates, hence the mapping from the area's own centre to the scene.
    const QPoint centre =
        area->mapToScene(QPointF(area->width() / 2, area->height() / 2)).toPoint();
    QTest::mousePress(m_Window.get(), Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_EQ(fieldText(), QStringLiteral("12345678"));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return repeat->property("repeats").toInt() >= 1; }));
    EXPECT_EQ(fieldText(), QStringLiteral("1234567"));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return fieldText().isEmpty(); }));
    // The button is still down at this point. Exactly five repeats and a stopped timer show that
    // the clearing itself ends the repetition, without waiting for the release.
    EXPECT_EQ(repeat->property("repeats").toInt(), 5);
    EXPECT_FALSE(repeat->property("running").toBool());
    QTest::mouseRelease(m_Window.get(), Qt::LeftButton, Qt::NoModifier, centre);

    // A press without holding removes one character only.
    type("12");
    QTest::mousePress(m_Window.get(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseRelease(m_Window.get(), Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_FALSE(repeat->property("running").toBool());
    EXPECT_EQ(fieldText(), QStringLiteral("1"));
}

// Video needs both the room's setting and an enabled video action; otherwise the call falls back
// to voice. The fallback goes one way: in the last row the room wants no video and voice is
// disabled, so nothing fires although video is enabled.
TEST_F(ConferenceRoomDialpadTest, CallTriggersVideoOrVoiceAsTheRoomAndTheActionsAllow) {
    Corlen::Actions::Action* voice = m_Provider->getActionById(Corlen::Actions::Action::Call);
    Corlen::Actions::Action* video = m_Provider->getActionById(Corlen::Actions::Action::VideoCall);
    ASSERT_NE(voice, nullptr);
    ASSERT_NE(video, nullptr);
    // Connected once, ahead of the loop. Doing it per case would stack connections and inflate the
    // later counts.
    countTriggers(Corlen::Actions::Action::Call);
    countTriggers(Corlen::Actions::Action::VideoCall);
    QQuickItem* dialView = view("CRDialpadView");
    const struct {
        bool withVideo, videoEnabled, voiceEnabled;
        int videoCalls, voiceCalls;
    } cases[] = {
        {true, true, true, 1, 0}, {true, false, true, 0, 1}, {false, true, true, 0, 1},
        {false, true, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.withVideo << c.videoEnabled << c.voiceEnabled);
        m_Triggered.clear();
        m_Helper.setCallWithVideo(c.withVideo);
        video->setEnabled(c.videoEnabled);
        voice->setEnabled(c.voiceEnabled);
        // The number is typed again for each case because the call before it emptied the contact's
        // work phone.
        m_Field->setProperty("text", QString());
        type("123");
        QMetaObject::invokeMethod(dialView, "call");
        EXPECT_EQ(m_Triggered.value(Corlen::Actions::Action::VideoCall), c.videoCalls);
        EXPECT_EQ(m_Triggered.value(Corlen::Actions::Action::Call), c.voiceCalls);
        // This also holds for the last case, where neither action fired: the number is cleared
        // whether or not a call was made.
        EXPECT_TRUE(m_Contact->workPhone().isEmpty());
    }
}

TEST_F(ConferenceRoomViewTest, AnIncomingCallIsAnsweredAsTheRoomCallsOrDeclined) {
    ASSERT_TRUE(TestSupport::spinUntil([&] { return m_Window->isExposed(); }));
    // Rings, checks the box's texts, presses the named button and waits for the box to go. The
    // controller keeps its answers from one round to the next.
    auto ringAndPress = [&](bool withVideo, const char* button) {
        m_Controller.ring(QStringLiteral("Bob Example"), QStringLiteral("+1 555 0199"));
        EXPECT_TRUE(TestSupport::spinUntil([&] { return view("CRIncomingCall") != nullptr; }));
        QQuickItem* box = view("CRIncomingCall");
        if (!box) return;
        // The setting changes while the box is already up, so the answer has to follow its value
        // at the press and not the one at the time of ringing.
        m_Helper.setCallWithVideo(withVideo);
        EXPECT_EQ(PondrelTest::findItem(box, "incomingHeading")->property("text").toString(),
                  QStringLiteral("INCOMING CALL"));
        EXPECT_EQ(PondrelTest::findItem(box, "callerName")->property("text").toString(),
                  QStringLiteral("Bob Example"));
        EXPECT_EQ(PondrelTest::findItem(box, "callerNumber")->property("text").toString(),
                  QStringLiteral("+1 555 0199"));
        QQuickItem* pressed = PondrelTest::findItem(box, button);
        EXPECT_EQ(pressed->property("text").toString(),
                  QString::fromLatin1(button) == QLatin1String("answerButton")
                      ? QStringLiteral("ANSWER")
                      : QStringLiteral("DECLINE"));
        const QPoint centre =
            pressed->mapToScene(QPointF(pressed->width() / 2, pressed->height() / 2)).toPoint();
        QTest::mouseClick(m_Window.get(), Qt::LeftButton, Qt::NoModifier, centre);
        // The box must be gone before the next round, or that round's wait would be met at once by
        // the old box.
        EXPECT_TRUE(TestSupport::spinUntil([&] { return view("CRIncomingCall") == nullptr; }));
    };
    ringAndPress(true, "answerButton");
    EXPECT_EQ(m_Controller.answers(), QStringList{"accept"});
    ringAndPress(false, "answerButton");
    // The list grows with each round: video answers with "accept", no video with
    // "acceptAudioOnly". Comparing the whole list also rules out a second answer from an earlier
    // box.
    EXPECT_EQ(m_Controller.answers(), (QStringList{"accept", "acceptAudioOnly"}));
    ringAndPress(false, "declineButton");
    EXPECT_EQ(m_Controller.answers(), (QStringList{"accept", "acceptAudioOnly", "decline"}));
}

TEST_F(ConferenceRoomViewTest, AnUnansweredCallIsDeclinedOnce) {
    m_Controller.ring(QStringLiteral("Bob"), QStringLiteral("100"));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return view("CRIncomingCall") != nullptr; }));
    QQuickItem* box = view("CRIncomingCall");
    // One minute by default, in milliseconds. It is checked before the test shortens it to 30.
    EXPECT_EQ(box->property("unansweredTimeout").toInt(), 60000);
    QObject* timer = box->findChild<QObject*>(QStringLiteral("unansweredTimer"));
    ASSERT_NE(timer, nullptr);
    box->setProperty("unansweredTimeout", 30);
    // The interval applies from the next start.
    timer->setProperty("running", false);
    timer->setProperty("running", true);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !m_Controller.answers().isEmpty(); }));
    EXPECT_TRUE(TestSupport::spinUntil([&] { return view("CRIncomingCall") == nullptr; }));
    // Compared after the box has closed, so a second decline sent by the closing would show up
    // here.
    EXPECT_EQ(m_Controller.answers(), QStringList{"decline"});
}

TEST_F(ConferenceRoomViewTest, ADismissalTakesTheContentAreaAndNamesTheModerator) {
    ASSERT_TRUE(TestSupport::spinUntil([&] { return view() != nullptr; }));
    m_Controller.setDismissedBy(QStringLiteral("Carol"));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return view("CRDismissedView") != nullptr; }));
    // The calendar is unloaded and not merely covered, so it can no longer be found by name.
    EXPECT_EQ(view("CRCalendarEvents"), nullptr);
    EXPECT_EQ(view("dismissedHeading")->property("text").toString(),
              QStringLiteral("YOU HAVE BEEN DISMISSED"));
    EXPECT_EQ(view("dismissedBy")->property("text").toString(), QStringLiteral("by Carol"));
    // An empty name means no dismissal, and the calendar is loaded again.
    m_Controller.setDismissedBy(QString());
    EXPECT_TRUE(TestSupport::spinUntil([&] { return view("CRCalendarEvents") != nullptr; }));
}

TEST_F(ConferenceRoomViewTest, TheScreensaverShowsTheTimeAndMeetingsDriftingOverBlack) {
    Corlen::Calendar::ScreensaverHandler screensaver;
    // The handler is in place before the session reaches the window. The test therefore uses a
    // window of its own and leaves the fixture's m_Window aside.
    m_Session->setScreensaverHandler(&screensaver);
    auto window = std::make_unique<QML::ConferenceRoomAppWindow>(true, true);
    window->init();
    window->setSessionManager(m_Session.get());
    // Searches again on every call, because the views are created and destroyed as they take turns
    // and a kept pointer would dangle.
    auto find = [&](const char* name) { return PondrelTest::findItem(window->contentItem(), name); };
    ASSERT_TRUE(TestSupport::spinUntil([&] { return find("mainView") != nullptr; }));
    screensaver.setScreensaverActive(true);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return find("CRScreensaver") != nullptr; }));
    EXPECT_EQ(find("mainView"), nullptr);
    EXPECT_EQ(find("CRScreensaver")->property("color").value<QColor>(),
              m_Program->style->property("conferenceRoomBlackBackground").value<QColor>());
    EXPECT_NE(find("screensaverDateAndTime"), nullptr);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return find("CRCalendarEvents") != nullptr; }));
    QQuickItem* content = find("screensaverContent");
    ASSERT_NE(content, nullptr);
    // The drift has no fixed target here: any position other than this one counts as movement.
    const QPointF start = content->position();
    EXPECT_TRUE(TestSupport::spinUntil([&] { return content->position() != start; }));

    // A meeting under way comes before the screensaver.
    Corlen::Controllers::CommunicationSession meeting;
    m_Controller.setCurrentSession(&meeting);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return find("CRCommunicationView") != nullptr; }));
    // The session object lives on this test's stack and is destroyed before the window, so the
    // controller must let go of it first. The screensaver is still active and returns without
    // being switched on again.
    m_Controller.setCurrentSession(nullptr);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return find("CRScreensaver") != nullptr; }));
    screensaver.setScreensaverActive(false);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return find("mainView") != nullptr; }));
    // The fixture's session outlives this test, while the handler is a local variable. Without
    // this line the session would keep a pointer to a destroyed object.
    m_Session->setScreensaverHandler(nullptr);
}

}  // namespace

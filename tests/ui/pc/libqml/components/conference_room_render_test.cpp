// The appliance and log upload windows as they show on the suite's Xvfb.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/conference_room/conference_room.h"
#include "tests/support/recording_call.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/quick_items.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/Utils/conference_room_size_helper.h"
#include "ui/pc/libqml/components/ConferenceRoom/conference_room_app_window.h"
#include "ui/pc/libqml/components/ConferenceRoom/logs_uploader_dialog.h"

namespace {

// Draws the windows on the suite's display and saves pictures of them. It shares no session or
// window between tests: each test builds its own as locals, and their order of declaration decides
// what is destroyed first.
class ConferenceRoomRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The display has to be chosen before the QML program is created. If that fails, the fatal
        // assertion in SetUp keeps the test body from running.
        ASSERT_TRUE(TestSupport::UseSuiteDisplayForQuick());
        m_Program = std::make_unique<PondrelTest::ProgramQml>();
    }

    // The texts of the visible items of that name inside the window.
    static QStringList shownTexts(QQuickWindow* window, const char* name) {
        QList<QQuickItem*> items;
        PondrelTest::collectItems(window->contentItem(), QString::fromLatin1(name), &items);
        QStringList texts;
        // Visibility alone is not enough here, since an item can be visible and still lie outside
        // the window. Items are measured in scene coordinates against this rectangle, and one that
        // is partly inside counts as shown.
        const QRectF inside(0, 0, window->width(), window->height());
        for (QQuickItem* item : items) {
            // An item squeezed to no width draws nothing, though Qt still calls it visible.
            if (!item->isVisible() || item->width() <= 0) continue;
            if (!inside.intersects(item->mapRectToScene(item->boundingRect()))) continue;
            texts << item->property("text").toString();
        }
        return texts;
    }
    static void save(QQuickWindow* window, const char* name) {
        // Creates the folder if it is missing, so the tests can run in any order. The picture is
        // an extra result; no check reads it back.
        QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
        window->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/%1.png").arg(QLatin1String(name)));
    }

    std::unique_ptr<PondrelTest::ProgramQml> m_Program;
};

TEST_F(ConferenceRoomRenderTest, TheApplianceShowsTheRoomTheTimeAndTheViewSelector) {
    Corlen::Configuration::Config config;
    Corlen::Sessions::SessionManagerBase session(QStringLiteral("room"), &config);
    Corlen::Contacts::IContact own;
    own.setDisplayName(QStringLiteral("Board Room"));
    own.setCallUri(QStringLiteral("+1 555 0100"));
    // The room's name and phone number at the top of the window come from the session's own
    // contact.
    session.contactsManager()->setOwnContact(&own);
    // Opens the window without and then with the calendar. Each window is gone before the next
    // turn, while the session serves both.
    for (bool calendar : {false, true}) {
        SCOPED_TRACE(calendar);
        QML::ConferenceRoomAppWindow window(true, calendar);
        window.init();
        window.setSessionManager(&session);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The window manager may apply full screen after the window is exposed, so the state is
        // waited for.
        EXPECT_TRUE(TestSupport::spinUntil([&] { return window.isFullScreen(); }));
        EXPECT_EQ(shownTexts(&window, "roomName"), QStringList{QStringLiteral("Board Room")});
        EXPECT_EQ(shownTexts(&window, "roomPhoneNumber"), QStringList{QStringLiteral("+1 555 0100")});
        EXPECT_TRUE(TestSupport::spinUntil([&] {
            const QStringList time = shownTexts(&window, "timeText");
            // The clock's text changes with the time of the run, so the test asks for one text
            // that is not empty rather than for its value.
            return time.size() == 1 && !time.first().isEmpty();
        }));
        EXPECT_EQ(shownTexts(&window, "dateText").size(), 1);
        QStringList buttons{QStringLiteral("Search"), QStringLiteral("Dialpad"), QStringLiteral("About")};
        // The calendar comes first when it is there, giving Calendar, Search, Dialpad, About;
        // otherwise Search leads.
        if (calendar) buttons.prepend(QStringLiteral("Calendar"));
        EXPECT_EQ(shownTexts(&window, "viewButtonText"), buttons);
        QQuickItem* first = PondrelTest::findItem(
            window.contentItem(), calendar ? "viewButton_calendar" : "viewButton_search");
        ASSERT_NE(first, nullptr);
        // The leading button is also the view chosen at the start, so it must be checked without a
        // click.
        EXPECT_TRUE(first->property("checked").toBool());
        EXPECT_TRUE(shownTexts(&window, "invalidConfigurationText").isEmpty());
        save(&window, calendar ? "conference_room_calendar" : "conference_room");
    }
}

// Takes one window through calendar, search, dialpad, incoming call and conference, saving a
// picture of each. The steps share their state, so each must leave the window ready for the next:
// the call is declined before the conference starts, and the conference is cleared at the end.
TEST_F(ConferenceRoomRenderTest, EachViewIsDrawnFullScreenWithItsTextsAndButtons) {
    Corlen::Configuration::Config config;
    Corlen::Sessions::SessionManagerBase session(QStringLiteral("room"), &config);
    Corlen::Calendar::CalendarManager calendar;
    Corlen::Controllers::ConferenceRoomCommsSessionController meetings;
    session.setCalendarManager(&calendar);
    session.setCommsSessionController(&meetings);
    Providers::Factory factory(&session, session.contactsManager(), nullptr, session.getFtController());
    QML::ConferenceRoomAppWindow window(true, true);
    window.init();
    window.setSessionManager(&session);
    window.setProvidersFactory(&factory);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Waits for the width as well as the state, because the window can report full screen before
    // it has its final size, and the pictures would then show an unfinished layout.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return window.isFullScreen() && window.width() == 1920; }));
    EXPECT_EQ(window.size(), QSize(1920, 1080));
    auto find = [&](const char* name) { return PondrelTest::findItem(window.contentItem(), name); };
    auto choose = [&](const char* view) {
        // Selects a view through the selector's QML function, so this test depends on no button
        // position.
        QMetaObject::invokeMethod(find("viewSelector"), "choose", Q_ARG(QVariant, QString::fromLatin1(view)));
    };
    auto shown = [&](const char* name) { return shownTexts(&window, name); };

    // Today's date keeps the events on the current day at any time of running. Which one is
    // current is decided by the flags below, not by the clock.
    const QDateTime nine(QDate::currentDate(), QTime(9, 0));
    Corlen::Calendar::CalendarEvent standUp;
    standUp.start = nine;
    // 1800 seconds make this event last from 9:00 to 9:30.
    standUp.end = nine.addSecs(1800);
    standUp.summary = QStringLiteral("Stand-up");
    standUp.organizerName = QStringLiteral("Ann Example");
    standUp.organizerRoom = QStringLiteral("ann-room");
    standUp.running = true;
    standUp.readyToJoin = true;
    // Copies the first event, so the organizer and room carry over, and the two flags must be
    // switched off again further down.
    Corlen::Calendar::CalendarEvent review = standUp;
    // 7200 and 9000 seconds after nine put the review at 11:00 to 11:30, after the stand-up.
    review.start = nine.addSecs(7200);
    review.end = nine.addSecs(9000);
    review.summary = QStringLiteral("Design review");
    review.running = false;
    review.readyToJoin = false;
    calendar.eventModel()->setEvents({standUp, review});
    ASSERT_TRUE(TestSupport::spinUntil([&] { return shown("eventSummary").size() == 2; }));
    EXPECT_EQ(shown("eventHeading"), (QStringList{"CURRENT MEETING", "NEXT MEETING"}));
    EXPECT_EQ(shown("eventSummary"), (QStringList{"Stand-up", "Design review"}));
    // Two events but one button: JOIN appears for the event that is ready to join.
    EXPECT_EQ(shown("joinButtonText"), QStringList{"JOIN"});
    save(&window, "conference_room_calendar_events");

    auto* board = new Corlen::Contacts::IContact;
    board->setDisplayName(QStringLiteral("Board Room"));
    board->setJid(QStringLiteral("board@example.test"));
    // Added before the search view is chosen, so the view has a recent room to list.
    meetings.addRecentRoom(board);
    choose("search");
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !shown("searchRowText").isEmpty(); }));
    EXPECT_EQ(shown("searchPlaceholder"), QStringList{"Search to join"});
    EXPECT_EQ(shown("searchStatus"), QStringList{"Recent:"});
    EXPECT_EQ(shown("searchRowText"), QStringList{"Board Room"});
    save(&window, "conference_room_search");

    choose("dialpad");
    ASSERT_TRUE(TestSupport::spinUntil([&] { return find("dialpadField") != nullptr; }));
    // Sets the text directly instead of pressing keys, since the aim is how a filled field looks.
    // The placeholder must then be gone.
    find("dialpadField")->setProperty("text", QStringLiteral("+15550100"));
    EXPECT_EQ(shown("dialpadField"), QStringList{"+15550100"});
    EXPECT_EQ(shown("callButtonText"), QStringList{"CALL"});
    EXPECT_TRUE(shown("dialpadPlaceholder").isEmpty());
    save(&window, "conference_room_dialpad");

    // The call comes in while the dialpad is open, so its notice has to appear without a change of
    // view.
    meetings.ring(QStringLiteral("Bob Example"), QStringLiteral("+1 555 0199"));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !shown("callerName").isEmpty(); }));
    EXPECT_EQ(shown("incomingHeading"), QStringList{"INCOMING CALL"});
    EXPECT_EQ(shown("callerName"), QStringList{"Bob Example"});
    EXPECT_EQ(shown("incomingButtonText"), (QStringList{"ANSWER", "DECLINE"}));
    save(&window, "conference_room_incoming_call");
    meetings.decline();

    // These locals are declared after the window and so are destroyed before it. That is why the
    // current session is cleared at the end of the test.
    Corlen::Contacts::IContact owner;
    owner.setId(7);
    // The room line is built from this name: "Ann Example" becomes "ROOM: Ann Example's Room".
    owner.setName(QStringLiteral("Ann Example"));
    Corlen::Controllers::CommunicationSession conference;
    conference.setContact(&owner);
    conference.setGroup(true);
    conference.setMyRoomSession(true);
    conference.setState(Corlen::Controllers::CommunicationSession::Call |
                        Corlen::Controllers::CommunicationSession::Group);
    TestSupport::RecordingCall call;
    call.setType(Corlen::MediaEngine::CallBasePtr::AudioConference);
    call.setCallState(Corlen::MediaEngine::CallBasePtr::Active);
    conference.setCall(&call);
    // The ID is in place before the meeting becomes current, so the details are there when the
    // view first opens.
    meetings.setConferenceId(QStringLiteral("8812"));
    meetings.setCurrentSession(&conference);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !shown("communicationKind").isEmpty(); }));
    EXPECT_EQ(shown("communicationKind"), QStringList{"ROOM: Ann Example's Room"});
    EXPECT_EQ(shown("communicationTitle"), QStringList{"VOICE CONFERENCE"});
    EXPECT_EQ(shown("dialInDetails"), QStringList{"Conference ID 8812"});
    QStringList controls;
    // Children without labelShown are not controls, and those without width are not drawn, so both
    // are left out of the words compared.
    for (QQuickItem* control : find("CRSessionControls")->childItems())
        if (control->isVisible() && control->width() > 0 && control->property("labelShown").isValid())
            controls << control->property("text").toString();
    EXPECT_EQ(controls, (QStringList{"Mute Voice", "Add Video", "End Call", "Leave Room"}));
    save(&window, "conference_room_voice_conference");
    // Takes the local conference away from the controller and the window before it goes out of
    // scope.
    meetings.setCurrentSession(nullptr);
}

TEST_F(ConferenceRoomRenderTest, AnInvalidConfigurationAsksForTheAdministrator) {
    // No session is set here: the notice has to appear from the window's own arguments.
    QML::ConferenceRoomAppWindow window(false, false);
    window.init();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(TestSupport::spinUntil([&] {
        return shownTexts(&window, "invalidConfigurationText") ==
               QStringList{QStringLiteral("Invalid configuration. Please contact your administrator.")};
    }));
}

TEST_F(ConferenceRoomRenderTest, TheLogUploadWindowShowsItsFieldAndItsProgress) {
    QTemporaryDir scripts;
    QML::LogsUploaderDialog::setScriptFolderForTests(scripts.path());
    QFile script(scripts.filePath(QLatin1String(QML::LogsUploaderDialog::kScriptName)));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Reads one line from its input, then sleeps two seconds so that the progress can be seen and
    // saved before it ends with success.
    script.write("#!/bin/sh\nread pw\nsleep 2\nexit 0\n");
    // Closing writes the text out, and Linux refuses to run a file that is still open for writing.
    script.close();
    // Without the owner's execute right the script could not be started.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    Utils::ConferenceRoomSizeHelper sizes(nullptr, nullptr);
    QML::LogsUploaderDialog dialog(nullptr);
    dialog.init(&sizes);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.getTitle(), QStringLiteral("Upload logs"));
    EXPECT_EQ(shownTexts(&dialog, "uploadHeading"), QStringList{QStringLiteral("Upload logs")});
    QQuickItem* field = PondrelTest::findItem(dialog.contentItem(), "descriptionField");
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->isVisible());
    EXPECT_EQ(shownTexts(&dialog, "buttonText"),
              (QStringList{QStringLiteral("Upload"), QStringLiteral("Cancel")}));
    save(&dialog, "log_upload");
    // Starts the upload directly, so the text is passed as the argument and the field stays
    // untouched.
    dialog.uploadLogs(QStringLiteral("no sound"));
    EXPECT_TRUE(TestSupport::spinUntil([&] {
        return shownTexts(&dialog, "uploadStatus") ==
               QStringList{QStringLiteral("Logs uploading is in progress.")};
    }));
    // While the upload runs, Upload and Cancel give way to a single Close, so a second upload
    // cannot be started from the buttons.
    EXPECT_EQ(shownTexts(&dialog, "buttonText"), QStringList{QStringLiteral("Close")});
    save(&dialog, "log_upload_running");
    // Given a limit well above the script's two seconds, so that the process is over before the
    // dialog and the script's folder are destroyed.
    EXPECT_TRUE(TestSupport::spinUntil([&] { return !dialog.isProcessRunning(); }, 10000));
    // The folder is set through a static method and would outlast this test, so it is set again
    // before the temporary one is deleted.
    QML::LogsUploaderDialog::setScriptFolderForTests(QString());
}

}  // namespace

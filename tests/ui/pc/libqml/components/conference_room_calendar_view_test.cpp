// The appliance's calendar view offscreen, over the stand-in's event model.
#include <QDateTime>
#include <QTemporaryDir>
#include <QQuickItem>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/conference_room/conference_room.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contacts/contacts.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "tests/support/event_loop_runner.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/quick_items.h"
#include "ui/pc/libqml/components/ConferenceRoom/conference_room_app_window.h"

namespace {

using Corlen::Calendar::CalendarEvent;

class ConferenceRoomCalendarViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("QT_QUICK_BACKEND", "software");
        m_Program = std::make_unique<PondrelTest::ProgramQml>();
        Corlen::Settings::setPath(Corlen::Settings::ConferenceRoom, m_Dir.path());
        m_Session = std::make_unique<Corlen::Sessions::SessionManagerBase>(QStringLiteral("room"),
                                                                           &m_Config);
        m_Session->setCalendarManager(&m_Calendar);
        m_Window = std::make_unique<QML::ConferenceRoomAppWindow>(true, true);
        m_Window->init();
        m_Window->setSessionManager(m_Session.get());
    }

    QQuickItem* view() {
        return PondrelTest::findItem(m_Window->contentItem(), "CRCalendarEvents");
    }
    // The texts of the shown items of that name, in the list's order.
    QStringList shown(const char* name) {
        QList<QQuickItem*> items;
        if (QQuickItem* root = view())
            PondrelTest::collectItems(root, QString::fromLatin1(name), &items);
        QStringList texts;
        for (QQuickItem* item : items)
            if (item->isVisible()) texts << item->property("text").toString();
        return texts;
    }
    static CalendarEvent event(const char* summary, bool running, bool ready) {
        CalendarEvent e;
        e.start = QDateTime(QDate(2026, 12, 18), QTime(9, 0));
        e.end = QDateTime(QDate(2026, 12, 18), QTime(10, 0));
        e.summary = QString::fromUtf8(summary);
        e.organizerName = QStringLiteral("Ann");
        e.organizerRoom = QStringLiteral("ann-room");
        e.running = running;
        e.readyToJoin = ready;
        return e;
    }

    QTemporaryDir m_Dir;
    std::unique_ptr<PondrelTest::ProgramQml> m_Program;
    Corlen::Configuration::Config m_Config;
    Corlen::Calendar::CalendarManager m_Calendar;
    std::unique_ptr<Corlen::Sessions::SessionManagerBase> m_Session;
    std::unique_ptr<QML::ConferenceRoomAppWindow> m_Window;
};

TEST_F(ConferenceRoomCalendarViewTest, EachMeetingIsHeadedByWhereItStands) {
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
        m_Calendar.eventModel()->setEvents(c.events);
        ASSERT_TRUE(TestSupport::spinUntil([&] { return shown("eventHeading").size() == c.headings.size(); }));
        EXPECT_EQ(shown("eventHeading"), c.headings);
        QStringList summaries;
        for (const CalendarEvent& e : c.events) summaries << e.summary;
        EXPECT_EQ(shown("eventSummary"), summaries);
        EXPECT_EQ(shown("eventOrganizer").first(), QStringLiteral("Ann"));
        EXPECT_EQ(shown("eventTime").first(), QStringLiteral("09:00 - 10:00"));
        EXPECT_TRUE(shown("calendarNotice").isEmpty());
    }
}

TEST_F(ConferenceRoomCalendarViewTest, JoinShowsOnAReadyMeetingWhileTheRoomIsOnline) {
    ASSERT_TRUE(TestSupport::spinUntil([&] { return view() != nullptr; }));
    CalendarEvent callOnly = event("Call Bob", false, true);
    callOnly.callOnly = true;
    callOnly.organizerName.clear();
    callOnly.organizerEmail = QStringLiteral("bob@example.test");
    callOnly.organizerRoom.clear();
    m_Calendar.eventModel()->setEvents({event("Stand-up", true, true), event("Later", false, false),
                                        callOnly});
    ASSERT_TRUE(TestSupport::spinUntil([&] { return shown("eventHeading").size() == 3; }));
    EXPECT_EQ(shown("joinButtonText"), (QStringList{QStringLiteral("JOIN"), QStringLiteral("CALL")}));
    EXPECT_EQ(shown("eventLocation"), QStringList{QStringLiteral("Location: Contact organizer")});
    EXPECT_EQ(shown("eventOrganizer").last(), QStringLiteral("bob@example.test"));

    emit m_Session->reconnectionStateChanged(m_Session.get(), true);
    ASSERT_TRUE(m_Window->sessionOffline());
    EXPECT_TRUE(shown("joinButtonText").isEmpty());
    emit m_Session->reconnectionStateChanged(m_Session.get(), false);
    EXPECT_EQ(shown("joinButtonText").size(), 2);
}

TEST_F(ConferenceRoomCalendarViewTest, NoticesForAnEmptyOrUnreadableCalendar) {
    ASSERT_TRUE(TestSupport::spinUntil([&] { return view() != nullptr; }));
    // Not fetched yet: nothing to say.
    EXPECT_TRUE(shown("calendarNotice").isEmpty());
    m_Calendar.eventModel()->setEvents({});
    EXPECT_EQ(shown("calendarNotice"), QStringList{QStringLiteral("NO UPCOMING MEETINGS")});
    m_Calendar.getOAuth2Handler()->setAuthenticated(false);
    ASSERT_TRUE(m_Window->calendarAuthenticationFailed());
    EXPECT_EQ(shown("calendarNotice"),
              QStringList{QStringLiteral(
                  "Calendar cannot be accessed. Please contact your administrator.")});
}

}  // namespace

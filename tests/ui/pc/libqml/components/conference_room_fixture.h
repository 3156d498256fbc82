/*
 * Builds a conference room window around test doubles and drives it the way a user would. SetUp
 * joins the recording calendar, scripted search and recording controller to one session, then
 * hands that session to an initialised window. Tests change the doubles or click items, and then
 * read back the texts that the QML shows. Items are looked up by name on demand, so a lookup
 * reflects the scene at that moment. TearDown drops the window first, while the objects behind it
 * still exist.
 */
#pragma once

// The appliance window over the stand-in's session, calendar, meeting
// controller and room helper, offscreen with the program's QML.
#include <QColor>
#include <QDateTime>
#include <QTemporaryDir>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/actions/action.h"
#include "platform/corlen/actions/provider.h"
#include "platform/corlen/conference_room/conference_room.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/search/search_controller.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "tests/support/recording_conference_room.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/scripted_search_controller.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/quick_items.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/libqml/components/ConferenceRoom/conference_room_app_window.h"

namespace PondrelTest {

class ConferenceRoomViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before any QML is created, because Qt Quick picks its backend when the scene graph
        // starts.
        qputenv("QT_QUICK_BACKEND", "software");
        m_Program = std::make_unique<PondrelTest::ProgramQml>();
        // The settings go to a temporary folder before the session is built, so a test starts
        // without settings left by an earlier one.
        Corlen::Settings::setPath(Corlen::Settings::ConferenceRoom, m_Dir.path());
        m_Session = std::make_unique<Corlen::Sessions::SessionManagerBase>(QStringLiteral("room"),
                                                                           &m_Config);
        m_Session->setCalendarManager(&m_Calendar);
        m_Session->setCommsSessionController(&m_Controller);
        m_Session->setSearchController(&m_Search);
        m_Controller.setConferenceRoomHelper(&m_Helper);
        m_Window = std::make_unique<QML::ConferenceRoomAppWindow>(true, true);
        m_Window->init();
        m_Window->setSessionManager(m_Session.get());
    }

    void TearDown() override {
        // The window goes before the factory whose raw pointer it was given.
        m_Window.reset();
        m_Factory.reset();
    }
    // Gives the window its actions provider and meeting helper.
    void useProvidersFactory() {
        m_Factory = std::make_unique<Providers::Factory>(
            m_Session.get(), m_Session->contactsManager(), nullptr, m_Session->getFtController());
        m_Window->setProvidersFactory(m_Factory.get());
    }
    // The texts of the visible items of that name anywhere in the window.
    QStringList shownInWindow(const char* name) { return PondrelTest::visibleTexts(m_Window->contentItem(), name); }
    void click(QQuickItem* item) {
        // A failed assertion returns from this helper alone; the calling test runs on, so its
        // later checks may fail too.
        ASSERT_NE(item, nullptr);
        // The click goes to scene coordinates, so the item must be laid out and uncovered at its
        // centre when this runs.
        const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QTest::mouseClick(m_Window.get(), Qt::LeftButton, Qt::NoModifier, centre);
    }
    QQuickItem* view(const char* name = "CRCalendarEvents") {
        return PondrelTest::findItem(m_Window->contentItem(), name);
    }
    // The texts of the shown items of that name, in the list's order.
    QStringList shown(const char* name) {
        QQuickItem* root = view();
        // Without the calendar view in the scene the list is empty, so an empty result does not
        // prove that the view is there.
        return root ? PondrelTest::visibleTexts(root, name) : QStringList();
    }
    static Corlen::Calendar::CalendarEvent event(const char* summary, bool running, bool ready) {
        Corlen::Calendar::CalendarEvent e;
        e.start = QDateTime(QDate(2026, 12, 18), QTime(9, 0));
        e.end = QDateTime(QDate(2026, 12, 18), QTime(10, 0));
        e.summary = QString::fromUtf8(summary);
        e.organizerName = QStringLiteral("Ann");
        e.organizerRoom = QStringLiteral("ann-room");
        // Both flags are set by hand and do not follow from the fixed start and end, so the result
        // does not depend on today's date.
        e.running = running;
        e.readyToJoin = ready;
        return e;
    }

    QTemporaryDir m_Dir;
    std::unique_ptr<PondrelTest::ProgramQml> m_Program;
    Corlen::Configuration::Config m_Config;
    TestSupport::RecordingCalendarManager m_Calendar;
    Corlen::ConferenceRoomHelper m_Helper;
    TestSupport::ScriptedSearchController m_Search;
    TestSupport::RecordingConferenceRoomController m_Controller;
    // Declared after the config and the doubles it points to, so it is destroyed before them.
    std::unique_ptr<Corlen::Sessions::SessionManagerBase> m_Session;
    std::unique_ptr<Providers::Factory> m_Factory;
    std::unique_ptr<QML::ConferenceRoomAppWindow> m_Window;
};

}  // namespace PondrelTest

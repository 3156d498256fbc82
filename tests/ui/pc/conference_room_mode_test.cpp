// The program run as a meeting-room appliance.
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/corlen/client.h"
#include "platform/corlen/conference_room/conference_room.h"
#include "platform/corlen/media_engine/call_controller.h"
#include "platform/corlen/utils/credentials/credentials.h"
#include "tests/support/event_loop_runner.h"
#include "tests/ui/pc/support/started_program.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/ConferenceRoom/conference_room_app_window.h"

namespace {

using Corlen::Utils::Credentials::CredentialsData;
using Corlen::Utils::Credentials::Platform;
using Corlen::Utils::Credentials::UserCredentials;

// Drives the whole application in its conference-room mode and compares it with the normal mode.
// startAsRoom configures the mode, the room's account and the calendar flag, then initializes the
// program. The appliance window can be fetched straight after that, while the session appears
// later through the event loop, so the tests spin until getSessionManager() is set before they
// look at anything that depends on it. Signing out destroys the window, which is why tests that
// sign out watch it through a QPointer.
class ConferenceRoomModeTest : public PondrelTest::StartedProgram {
protected:
    // Starts the program as an appliance whose room account signs in to the
    // core's local service.
    bool startAsRoom(bool calendar) {
        create();
        // The mode, the account and the calendar flag are all set between create() and
        // initialize(), so that start-up already finds them; the tests themselves enter no
        // credentials.
        app().setRunMode(Application::RunMode::ConferenceRoom);
        Corlen::ConferenceRoomHelper* helper = app().getConferenceRoomHelper();
        CredentialsData room;
        room.setUsername(QStringLiteral("boardroom"));
        room.setPassword(QStringLiteral("pw"));
        UserCredentials credentials;
        credentials.setCredentials(Platform, room);
        helper->setRoomAccount(credentials, QStringLiteral("local:"));
        helper->setValidCalendarConfiguration(calendar);
        return app().initialize();
    }
};

TEST_F(ConferenceRoomModeTest, StartUpShowsTheApplianceAndSignsInWithTheRoomAccount) {
    ASSERT_TRUE(startAsRoom(true));
    EXPECT_EQ(app().getLoginWindow(), nullptr);
    QML::ConferenceRoomAppWindow* window = app().getConferenceRoomWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // Full screen is a state the window system grants, so it is waited for, whereas plain
    // visibility is checked at once.
    EXPECT_TRUE(TestSupport::spinUntil([&] { return window->visibility() == QWindow::FullScreen; }));
    EXPECT_TRUE(window->calendarIntegrationEnabled());

    ASSERT_TRUE(TestSupport::spinUntil([this] { return app().getSessionManager() != nullptr; }));
    // Signed in as the room, to the local service.
    EXPECT_EQ(app().getSessionManager()->userName(), QStringLiteral("boardroom"));
    // Although a session is open, the client reports no account in this mode; the user name is
    // therefore checked on the session manager.
    EXPECT_EQ(app().getClient()->account(), nullptr);
    EXPECT_EQ(app().getMainWindow(), nullptr);
    EXPECT_EQ(app().getPresenceRequestDialog(), nullptr);
    // Still the same object: the sign-in has not replaced the window that start-up showed.
    EXPECT_EQ(app().getConferenceRoomWindow(), window);
    EXPECT_NE(window->contactForDialpad(), nullptr);
    EXPECT_NE(window->actionsProvider(), nullptr);
    ASSERT_NE(window->calendarPollTimer(), nullptr);
    EXPECT_TRUE(window->calendarPollTimer()->isActive());

    // The core's session errors and the call engine's audio-device errors
    // reach the appliance.
    emit app().getClient()->sessionError(app().getSessionManager(),
                                         Corlen::Sessions::SessionManagerBase::Closed,
                                         Corlen::Sessions::SessionManagerBase::ConfigurationError);
    // The signal was emitted from this thread, and the text is expected without spinning, so the
    // handling has to stay synchronous.
    EXPECT_EQ(window->sessionError(),
              QStringLiteral("Configuration error, please contact your administrator."));
    Corlen::MediaEngine::CallControllerBase* calls = app().getSessionManager()->getCallController();
    ASSERT_NE(calls, nullptr);
    emit calls->audioDeviceError(Corlen::MediaEngine::IMediaHandlerAudio::NoWorkingInputDevice);
    EXPECT_EQ(window->audioDeviceErrorMessage(),
              QStringLiteral("Could not detect a working input device. Please confirm that your audio device is "
                             "connected and working."));

    // After the sign-out the raw pointer would dangle. The QPointer turns null when the window is
    // deleted, which happens some time later in the event loop.
    QPointer<QML::ConferenceRoomAppWindow> guard(window);
    app().getClient()->signout();
    EXPECT_TRUE(TestSupport::spinUntil([&] { return guard.isNull(); }));
}

TEST_F(ConferenceRoomModeTest, AfterItsSessionClosesTheApplianceSignsInAgain) {
    ASSERT_TRUE(startAsRoom(true));
    ASSERT_TRUE(TestSupport::spinUntil([this] { return app().getSessionManager() != nullptr; }));
    QPointer<QML::ConferenceRoomAppWindow> first(app().getConferenceRoomWindow());
    app().getClient()->signout();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return first.isNull(); }));
    EXPECT_EQ(app().getLoginWindow(), nullptr);
    // Read as soon as the first window is gone, without a further wait: the replacement must exist
    // by then. Its session may still be on the way and is waited for below.
    QML::ConferenceRoomAppWindow* again = app().getConferenceRoomWindow();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isVisible());
    ASSERT_TRUE(TestSupport::spinUntil([this] { return app().getSessionManager() != nullptr; }));
    EXPECT_EQ(app().getSessionManager()->userName(), QStringLiteral("boardroom"));
    // The new window has to be connected to the second session too, not merely shown.
    EXPECT_NE(again->actionsProvider(), nullptr);
    EXPECT_EQ(app().getMainWindow(), nullptr);
}

TEST_F(ConferenceRoomModeTest, TheApplianceReadsTheRoomsConfiguration) {
    ASSERT_TRUE(startAsRoom(false));
    QML::ConferenceRoomAppWindow* window = app().getConferenceRoomWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->calendarIntegrationEnabled());
    // A missing calendar does not make the room's configuration invalid; the two flags are
    // independent here.
    EXPECT_TRUE(window->validConfiguration());
    // Without this wait the missing timer below would prove nothing, as it could simply mean that
    // the sign-in was not finished.
    ASSERT_TRUE(TestSupport::spinUntil([this] { return app().getSessionManager() != nullptr; }));
    // No calendar configuration: the session has no calendar to poll.
    EXPECT_EQ(window->calendarPollTimer(), nullptr);
}

// The counterpart of the tests above: start() without the room mode gives a login window. The
// appliance is looked for twice, before and after the sign-in, since either step could create it.
TEST_F(ConferenceRoomModeTest, TheNormalModeShowsNoAppliance) {
    ASSERT_TRUE(start());
    EXPECT_NE(app().getLoginWindow(), nullptr);
    EXPECT_EQ(app().getConferenceRoomWindow(), nullptr);
    ASSERT_NE(signInAndWait(), nullptr);
    EXPECT_EQ(app().getConferenceRoomWindow(), nullptr);
}

}  // namespace

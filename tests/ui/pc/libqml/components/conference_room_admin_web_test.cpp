// The set-up wizard's Google sign-in page against a web server of the test's
// own on 127.0.0.1: what the calendar's sign-in handler hears of the pages.
#include <QCoreApplication>
#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/conference_room/conference_room.h"
#include "tests/support/recording_conference_room.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/peer_process.h"
#include "tests/support/qt_message_capture.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/support/program_qml.h"
#include "ui/pc/Utils/shared_qml_engine.h"
#include "ui/pc/libqml/components/ConferenceRoom/conference_room_admin_ui.h"

namespace {

// The web engine is readied before any application object, as the program
// readies it; the renderer runs without Chromium's sandbox under root.
const bool gWebEngineReady = [] {
    // Set before the engine is initialised, so that the processes it starts later inherit it.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    Utils::WebEngineInitHelper::webEngineInitialize();
    return true;
}();

using Admin = QML::ConferenceRoom::ConferenceRoomAdminUi;

// A fixture that gives the sign-in page a real address to load. SetUp writes a small page, picks a
// free port and hands the resulting address to the calendar's sign-in handler; the server itself
// starts only when a test calls startServer. openSigninPage then creates the window and goes to
// the page, and the recording handler keeps the titles it is told.
class ConferenceRoomSigninWebTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gWebEngineReady);
        ASSERT_TRUE(TestSupport::UseSuiteDisplayForQuick());
        m_Program = std::make_unique<PondrelTest::ProgramQml>();
        QFile page(m_Site.filePath(QStringLiteral("signin.html")));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        // The title is what the first test waits for in the handler's record; the body plays no
        // part.
        page.write("<html><head><title>code=abc</title></head><body>Signed in</body></html>");
        // Closed here so that the whole text is on disk before a server reads it.
        page.close();
        m_Port = TestSupport::PeerProcess::freeLoopbackPort();
        m_Address = QUrl(QStringLiteral("http://127.0.0.1:%1/signin.html").arg(m_Port));
        // The handler has its address before openSigninPage creates the window, so the page finds
        // it there.
        m_Calendar.getOAuth2Handler()->setUrl(m_Address);
    }
    void TearDown() override { m_Window.reset(); }
    bool startServer() {
        TestSupport::PeerProcess::TLaunch launch;
        launch.program = QStringLiteral("python3");
        launch.package = QStringLiteral("python3");
        // The server listens on loopback only and serves the temporary directory, which makes
        // /signin.html the file written in SetUp.
        launch.arguments = QStringList{QStringLiteral("-m"), QStringLiteral("http.server"), QString::number(m_Port),
                                       QStringLiteral("--bind"), QStringLiteral("127.0.0.1"),
                                       QStringLiteral("--directory"), m_Site.path()};
        launch.port = m_Port;
        return m_Server.start(launch);
    }
    void openSigninPage() {
        m_Window = std::make_unique<Admin>(&m_Calendar, QMap<QString, QString>{{"en", "English"}}, &m_Helper);
        m_Window->show();
        m_Window->setCurrentPage(Admin::GoogleSigninPage);
    }

    QTemporaryDir m_Site;
    quint16 m_Port = 0;
    QUrl m_Address;
    TestSupport::PeerProcess m_Server{QStringLiteral("http-server")};
    std::unique_ptr<PondrelTest::ProgramQml> m_Program;
    TestSupport::RecordingCalendarManager m_Calendar;
    Corlen::ConferenceRoomHelper m_Helper;
    std::unique_ptr<Admin> m_Window;
};

TEST_F(ConferenceRoomSigninWebTest, EachLoadedPageTitleReachesTheHandlerAndSuccessMovesOn) {
    ASSERT_TRUE(startServer()) << m_Server.report().toStdString();
    openSigninPage();
    Corlen::Calendar::OAuth2Handler* handler = m_Calendar.getOAuth2Handler();
    // Loading runs in the web engine's own processes, so the title arrives only while events are
    // handled. If it does not, the titles heard so far are printed.
    ASSERT_TRUE(TestSupport::spinUntil(
        [&] { return m_Calendar.signIn()->pageTitles().contains(QStringLiteral("code=abc")); }, 60000))
        << m_Calendar.signIn()->pageTitles().join(QLatin1Char(',')).toStdString();
    // A title alone must not move the wizard on; only the handler's success does.
    EXPECT_EQ(m_Window->currentPage(), Admin::GoogleSigninPage);
    handler->succeed();
    // Read straight after succeed, so the change of page has to happen within that call.
    EXPECT_EQ(m_Window->currentPage(), Admin::CalendarSelectionPage);
    EXPECT_TRUE(m_Server.stop());
}

TEST_F(ConferenceRoomSigninWebTest, AFailedLoadIsWrittenToTheConsoleWithItsAddress) {
    // Nothing listens on the port: the load fails.
    TestSupport::QtMessageCapture console;
    // The capture is already in place here, so a message written early in the load is not missed.
    openSigninPage();
    const QString expected = QStringLiteral("url LoadFailedStatus: ") + m_Address.toString();
    // It is enough for a message to contain the expected text, whatever stands before or after it.
    auto logged = [&] {
        for (const auto& message : console.messages())
            if (message.text.contains(expected)) return true;
        return false;
    };
    EXPECT_TRUE(TestSupport::spinUntil(logged, 60000));
    // The failed load must not reach the handler as if it were a page with a title.
    EXPECT_TRUE(m_Calendar.signIn()->pageTitles().isEmpty());
}

}  // namespace

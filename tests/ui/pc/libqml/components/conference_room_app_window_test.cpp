// The conference-room appliance window offscreen: pointer hiding, the
// session's wiring, calendar polling, session errors, closing during a
// meeting, the call debug window and the theme images; and the log upload
// window with a script of the test's own.
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/actions/provider.h"
#include "tests/support/recording_conference_room.h"
#include "tests/support/recording_call.h"
#include "platform/corlen/conference_room/conference_room.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "platform/corlen/utils/credentials/credentials_manager.h"
#include "platform/corlen/utils/path.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/log_capture.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/quick_items.h"
#include "tests/ui/pc/support/window_test_support.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/i18n.h"
#include "ui/pc/Utils/Search/search.h"
#include "ui/pc/Utils/communication_session_ui_helper.h"
#include "ui/pc/Utils/conference_room_size_helper.h"
#include "ui/pc/libqml/components/ConferenceRoom/conference_room_app_window.h"
#include "ui/pc/libqml/components/ConferenceRoom/logs_uploader_dialog.h"
#include "ui/pc/libqml/components/call_debug_window.h"

namespace {

using Corlen::Sessions::SessionManagerBase;
using QML::ConferenceRoomAppWindow;
using QML::LogsUploaderDialog;

bool pointerHidden() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::BlankCursor;
}

class ConferenceRoomTest : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("QT_QUICK_BACKEND", "software");
        qputenv("XDG_DATA_HOME", m_Dir.filePath(QStringLiteral("data")).toUtf8());
        m_Program = std::make_unique<PondrelTest::ProgramQml>();
        Corlen::Settings::setPath(Corlen::Settings::User, m_Dir.path());
        Corlen::Settings::setPath(Corlen::Settings::ConferenceRoom, m_Dir.path());
        ConferenceRoomAppWindow::setCursorHideMsForTests(60);
        m_Session = std::make_unique<SessionManagerBase>(QStringLiteral("room"), &m_Config);
        m_Own.setDisplayName(QStringLiteral("Board Room"));
        m_Own.setJid(QStringLiteral("board@example.test"));
        m_Own.setCallUri(QStringLiteral("+1 555 0100"));
        m_Session->contactsManager()->setOwnContact(&m_Own);
        m_Session->setCommsSessionController(&m_Controller);
        m_Window = new ConferenceRoomAppWindow(true, true);
    }
    void TearDown() override {
        delete m_Window.data();
        while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
        ConferenceRoomAppWindow::setCursorHideMsForTests(ConferenceRoomAppWindow::kCursorHideMs);
        Corlen::Utils::Path::setConfRoomAppBrandingDataPath(QString());
        LogsUploaderDialog::setScriptFolderForTests(QString());
        Corlen::Settings(Corlen::Settings::ConferenceRoom).clear();
    }

    void move() {
        QMouseEvent event(QEvent::MouseMove, QPointF(10, 10), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(m_Window.data(), &event);
    }
    void key() {
        QKeyEvent event(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(m_Window.data(), &event);
    }
    static void wait(int ms) {
        QElapsedTimer timer;
        timer.start();
        TestSupport::spinUntil([&] { return timer.elapsed() >= ms; });
    }

    QTemporaryDir m_Dir;
    std::unique_ptr<PondrelTest::ProgramQml> m_Program;
    Corlen::Configuration::Config m_Config;
    Corlen::Contacts::IContact m_Own;
    TestSupport::RecordingConferenceRoomController m_Controller;
    TestSupport::RecordingCalendarManager m_Calendar;
    Corlen::Calendar::ScreensaverHandler m_Screensaver;
    std::unique_ptr<SessionManagerBase> m_Session;
    QPointer<ConferenceRoomAppWindow> m_Window;
};

TEST_F(ConferenceRoomTest, ThePointerHidesAfterTheDelayWithoutInput) {
    EXPECT_EQ(ConferenceRoomAppWindow::kCursorHideMs, 3000);
    {
        ConferenceRoomAppWindow::setCursorHideMsForTests(ConferenceRoomAppWindow::kCursorHideMs);
        ConferenceRoomAppWindow standard(true, false);
        EXPECT_EQ(standard.cursorTimer()->interval(), 3000);
        EXPECT_TRUE(standard.cursorTimer()->isSingleShot());
        EXPECT_TRUE(standard.cursorTimer()->isActive());
    }
    ASSERT_TRUE(TestSupport::spinUntil(pointerHidden));
    move();
    EXPECT_FALSE(pointerHidden());
    EXPECT_TRUE(TestSupport::spinUntil(pointerHidden));
    // Keys postpone the hiding but never show a hidden pointer.
    key();
    EXPECT_TRUE(pointerHidden());
    move();
    for (int i = 0; i < 6; ++i) {
        wait(20);
        key();
        EXPECT_FALSE(pointerHidden());
    }
    EXPECT_TRUE(TestSupport::spinUntil(pointerHidden));
}

TEST_F(ConferenceRoomTest, TheWindowTakesItsHiddenPointerWithIt) {
    ASSERT_TRUE(TestSupport::spinUntil(pointerHidden));
    delete m_Window.data();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Someone else's cursor set over a visible pointer stays.
    m_Window = new ConferenceRoomAppWindow(true, true);
    m_Window->cursorTimer()->stop();
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    delete m_Window.data();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
}

TEST_F(ConferenceRoomTest, SomeoneElsesCursorIsLeftAlone) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    wait(200);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ConferenceRoomTest, ThePointerStaysWhileTheLogUploadWindowShows) {
    m_Window->showLogsUploadDialog();
    LogsUploaderDialog* dialog = m_Window->logsUploaderDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return dialog->isVisible(); }));
    wait(250);
    EXPECT_FALSE(pointerHidden());
    dialog->close();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(TestSupport::spinUntil(pointerHidden));
    // Shown again, it is the same window.
    m_Window->showLogsUploadDialog();
    EXPECT_EQ(m_Window->logsUploaderDialog(), dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(pointerHidden());
}

TEST_F(ConferenceRoomTest, TheSessionIsWiredOnceWithEachChangeAnnounced) {
    m_Session->setCalendarManager(&m_Calendar);
    m_Session->setScreensaverHandler(&m_Screensaver);
    const char* const signalNames[] = {
        SIGNAL(commsSessionControllerChanged(QObject*)), SIGNAL(contactForDialpadChanged(QObject*)),
        SIGNAL(contactSearchChanged(QObject*)),
        SIGNAL(contactSearchModelChanged(QAbstractItemModel*)), SIGNAL(roomNameChanged()),
        SIGNAL(roomPhoneNumberChanged()), SIGNAL(calendarEventModelChanged()),
        SIGNAL(errorInfoModelChanged()), SIGNAL(screensaverHandlerChanged(QObject*))};
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (const char* name : signalNames)
        spies.push_back(std::make_unique<QSignalSpy>(m_Window.data(), name));
    m_Window->setSessionManager(m_Session.get());
    m_Window->setSessionManager(m_Session.get());
    for (size_t i = 0; i < spies.size(); ++i) EXPECT_EQ(spies[i]->count(), 1) << signalNames[i];

    EXPECT_EQ(m_Window->commsSessionController(), &m_Controller);
    auto* dialContact = qobject_cast<Corlen::Contacts::IContact*>(m_Window->contactForDialpad());
    ASSERT_NE(dialContact, nullptr);
    EXPECT_TRUE(dialContact->isTemporary());
    EXPECT_EQ(m_Window->calendarEventModel(), m_Calendar.getEventModel());
    EXPECT_EQ(m_Window->screensaverHandler(), &m_Screensaver);
    EXPECT_NE(m_Window->errorInfoModel(), nullptr);
    EXPECT_NE(m_Window->contactSearch(), nullptr);

    // Input ends the screensaver.
    m_Screensaver.setScreensaverActive(true);
    key();
    EXPECT_FALSE(m_Screensaver.isScreensaverActive());

    // The translations go once, the English words first.
    ASSERT_EQ(m_Calendar.translations().size(), 1);
    auto lists = m_Calendar.translations().first();
    EXPECT_EQ(lists.myRoomNames.value(0), QStringLiteral("My Room"));
    EXPECT_EQ(lists.roomNames.value(0), QStringLiteral("Room"));
    EXPECT_EQ(lists.keywords.mid(0, 7),
              (QStringList{"Conference PIN", "Conference ID", "Participant PIN", "PIN",
                           "Access code", "Pass code", "pc"}));
    EXPECT_EQ(lists.keywords.removeDuplicates(), 0);
}

TEST_F(ConferenceRoomTest, EachLanguageAddsOnlyNewTranslations) {
    I18N::initializeLanguagesMap();
    ConferenceRoomAppWindow::setTranslationsFolderForTests(QStringLiteral(PONDREL_ROOM_QM_DIR));
    m_Session->setCalendarManager(&m_Calendar);
    m_Window->setSessionManager(m_Session.get());
    ConferenceRoomAppWindow::setTranslationsFolderForTests(QString());
    ASSERT_EQ(m_Calendar.translations().size(), 1);
    const auto lists = m_Calendar.translations().first();
    // German lacks "Room"; French repeats German's "Mein Raum"; German's
    // "PIN" is the English word.
    EXPECT_EQ(lists.myRoomNames, (QStringList{"My Room", "Mein Raum"}));
    EXPECT_EQ(lists.roomNames, (QStringList{"Room", "Salle"}));
    EXPECT_EQ(lists.keywords,
              (QStringList{"Conference PIN", "Conference ID", "Participant PIN", "PIN",
                           "Access code", "Pass code", "pc", "Konferenz-ID",
                           QString::fromUtf8("Code d'accès")}));
}

TEST_F(ConferenceRoomTest, TheRoomIsNamedAndNumberedByItsOwnContact) {
    EXPECT_TRUE(m_Window->roomName().isEmpty());
    m_Window->setSessionManager(m_Session.get());
    EXPECT_EQ(m_Window->roomName(), QStringLiteral("Board Room"));
    EXPECT_EQ(m_Window->roomPhoneNumber(), QStringLiteral("+1 555 0100"));
    QSignalSpy name(m_Window.data(), SIGNAL(roomNameChanged()));
    QSignalSpy number(m_Window.data(), SIGNAL(roomPhoneNumberChanged()));
    m_Own.setDisplayName(QStringLiteral("board@example.test"));
    EXPECT_EQ(name.count(), 1);
    EXPECT_TRUE(m_Window->roomName().isEmpty());
    m_Own.setCallUri(QStringLiteral("+1 555 0199"));
    EXPECT_EQ(number.count(), 1);
    m_Own.setCallNumberKind(2);
    EXPECT_TRUE(m_Window->roomPhoneNumber().isEmpty());
}

TEST_F(ConferenceRoomTest, AReconnectionTakesTheSessionOffline) {
    m_Window->setSessionManager(m_Session.get());
    QSignalSpy offline(m_Window.data(), SIGNAL(sessionOfflineChanged()));
    m_Session->setReconnecting(true);
    EXPECT_TRUE(m_Window->sessionOffline());
    m_Session->setReconnecting(false);
    EXPECT_FALSE(m_Window->sessionOffline());
    EXPECT_EQ(offline.count(), 2);
}

TEST_F(ConferenceRoomTest, TheFactoryGivesTheHelperAndTheDialPadItsProvider) {
    m_Window->setSessionManager(m_Session.get());
    auto factory = std::make_unique<Providers::Factory>(m_Session.get(), m_Session->contactsManager(),
                                                        nullptr, m_Session->getFtController());
    QSignalSpy helper(m_Window.data(), SIGNAL(commsSessionUiHelperChanged(QObject*)));
    QSignalSpy provider(m_Window.data(), SIGNAL(actionsProviderChanged(QObject*)));
    m_Window->setProvidersFactory(factory.get());
    EXPECT_EQ(provider.count(), 1);
    auto* actions = qobject_cast<Corlen::Actions::Provider*>(m_Window->actionsProvider());
    ASSERT_NE(actions, nullptr);
    m_Window->onDialpadViewEntered();
    EXPECT_EQ(actions->getActionSource(), m_Window->contactForDialpad());
    if (QObject* uiHelper = factory->getCommsSessionUiHelper()) {
        EXPECT_EQ(helper.count(), 1);
        EXPECT_EQ(helper.first().first().value<QObject*>(), uiHelper);
        factory.reset();
        ASSERT_EQ(helper.count(), 2);
        EXPECT_EQ(helper.last().first().value<QObject*>(), nullptr);
    }
}

TEST_F(ConferenceRoomTest, TheCalendarIsPolledAtTheConfiguredInterval) {
    struct Case {
        QVariant setting;
        int interval;
    };
    const Case cases[] = {{QVariant(), 60000}, {5, 300000}, {0, 60000}, {QStringLiteral("x"), 60000}};
    m_Session->setCalendarManager(&m_Calendar);
    m_Window->setSessionManager(m_Session.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting.toString().toStdString());
        Corlen::Settings settings(Corlen::Settings::ConferenceRoom);
        if (c.setting.isValid())
            settings.setValue(QStringLiteral("calendarPollInterval"), c.setting);
        else
            settings.remove(QStringLiteral("calendarPollInterval"));
        m_Window->startCalendarEventPollTimer();
        ASSERT_NE(m_Window->calendarPollTimer(), nullptr);
        EXPECT_EQ(m_Window->calendarPollTimer()->interval(), c.interval);
        EXPECT_TRUE(m_Window->calendarPollTimer()->isActive());
        EXPECT_FALSE(m_Window->calendarPollTimer()->isSingleShot());
    }
    EXPECT_EQ(m_Calendar.fetchCount(), 0);
    QMetaObject::invokeMethod(m_Window->calendarPollTimer(), "timeout");
    EXPECT_EQ(m_Calendar.fetchCount(), 1);
}

TEST_F(ConferenceRoomTest, WithoutSessionOrCalendarNothingIsPolled) {
    Ovra::Test::LogCapture log;
    m_Window->startCalendarEventPollTimer();
    EXPECT_TRUE(log.contains("m_SessionManager failed"));
    EXPECT_EQ(m_Window->calendarPollTimer(), nullptr);
    m_Window->setSessionManager(m_Session.get());
    m_Window->startCalendarEventPollTimer();
    EXPECT_EQ(m_Window->calendarPollTimer(), nullptr);
    EXPECT_FALSE(m_Window->calendarAuthenticationFailed());
    EXPECT_EQ(m_Window->calendarEventModel(), nullptr);
}

TEST_F(ConferenceRoomTest, FailedCalendarAuthenticationIsAnnounced) {
    m_Session->setCalendarManager(&m_Calendar);
    m_Window->setSessionManager(m_Session.get());
    QSignalSpy failed(m_Window.data(), SIGNAL(calendarAuthenticationFailedChanged()));
    m_Calendar.getOAuth2Handler()->setAuthenticated(false);
    EXPECT_EQ(failed.count(), 1);
    EXPECT_TRUE(m_Window->calendarAuthenticationFailed());
}

TEST_F(ConferenceRoomTest, SessionErrorsByTheirMeaning) {
    using E = SessionManagerBase::Error;
    const QString before = QStringLiteral("Connection to server failed. Try again later. If the "
                                          "problem persists please contact your administrator.");
    struct Case {
        E error;
        QString text;
    };
    const Case cases[] = {
        {E::ConnectionFailed,
         "Application is unable to connect to the server. Check your internet connection. If "
         "the problem persists please contact your administrator."},
        {E::AuthenticationFailed,
         "Unable to sign in because of an authentication issue. Please contact your administrator."},
        {E::DeviceNotRegistered,
         "This device is not properly registered. Please contact your system administrator."},
        {E::ConfigurationError, "Configuration error, please contact your administrator."},
        {E::NoError, ""},
        {E::ServerUnreachable, before},
        {E::ForcedLogout, before},
        {E::UnknownError, before},
    };
    QSignalSpy changed(m_Window.data(), SIGNAL(sessionErrorChanged()));
    int calls = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.error));
        m_Window->onSessionError(m_Session.get(), SessionManagerBase::Closed, c.error);
        EXPECT_EQ(m_Window->sessionError(), c.text);
        EXPECT_EQ(changed.count(), ++calls);
    }
}

TEST_F(ConferenceRoomTest, TheFirstCloseDuringAMeetingEndsItAndKeepsTheWindow) {
    m_Window->setSessionManager(m_Session.get());
    Corlen::Controllers::CommunicationSession meeting;
    m_Controller.setCurrentSession(&meeting);
    m_Window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(m_Window.isNull());
    EXPECT_EQ(m_Controller.closes(), 1);
    EXPECT_FALSE(m_Controller.isSessionActive());
    m_Window->close();
    EXPECT_TRUE(PondrelTest::deletedSoon(m_Window));
}

TEST_F(ConferenceRoomTest, TheCallDebugWindowFollowsItsCall) {
    m_Window->setSessionManager(m_Session.get());
    m_Window->showCallDebugInfoWindow();
    EXPECT_EQ(m_Window->callDebugWindow(), nullptr);
    Corlen::Controllers::CommunicationSession meeting;
    m_Controller.setCurrentSession(&meeting);
    m_Window->showCallDebugInfoWindow();
    EXPECT_EQ(m_Window->callDebugWindow(), nullptr);

    TestSupport::RecordingCall call;
    meeting.setCall(&call);
    m_Window->show();
    QTest::keyClick(m_Window.data(), Qt::Key_I, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    QPointer<QML::CallDebugWindowBase> debug = m_Window->callDebugWindow();
    ASSERT_FALSE(debug.isNull());
    auto* window = qobject_cast<QML::CallDebugWindow*>(debug.data());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->call(), &call);
    EXPECT_TRUE(debug->isVisible());
    EXPECT_TRUE(debug->flags() & Qt::WindowStaysOnTopHint);
    debug->hide();
    m_Window->showCallDebugInfoWindow();
    EXPECT_EQ(m_Window->callDebugWindow(), debug.data());
    EXPECT_TRUE(debug->isVisible());
    call.announceClosed();
    EXPECT_TRUE(PondrelTest::deletedSoon(debug));
}

TEST_F(ConferenceRoomTest, BrandingFilesReplaceTheBuiltInImages) {
    EXPECT_EQ(m_Window->logoPath(), QUrl(QStringLiteral("qrc:/windows/ConferenceRoom/logo.svg")));
    EXPECT_EQ(m_Window->bgImagePath(),
              QUrl(QStringLiteral("qrc:/windows/ConferenceRoom/background.png")));
    QTemporaryDir branding;
    Corlen::Utils::Path::setConfRoomAppBrandingDataPath(branding.path());
    QDir(branding.path()).mkpath(QStringLiteral("theme"));
    const QString theme = branding.filePath(QStringLiteral("theme/"));
    for (const char* name : {"logo.svg", "background.png"}) {
        QFile file(theme + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(m_Window->logoPath(), QUrl::fromLocalFile(theme + "logo.svg"));
    EXPECT_EQ(m_Window->bgImagePath(), QUrl::fromLocalFile(theme + "background.png"));
    QFile svg(theme + "background.svg");
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    EXPECT_EQ(m_Window->bgImagePath(), QUrl::fromLocalFile(theme + "background.svg"));
}

TEST_F(ConferenceRoomTest, ThePageLoadsFullScreenWithTheMainView) {
    m_Window->init();
    ASSERT_NE(m_Window->rootObject(), nullptr);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return m_Window->isFullScreen(); }));
    m_Window->setSessionManager(m_Session.get());
    QQuickItem* root = m_Window->contentItem();
    EXPECT_NE(PondrelTest::findItem(root, "mainView"), nullptr);
    Corlen::Controllers::CommunicationSession meeting;
    m_Controller.setCurrentSession(&meeting);
    EXPECT_NE(PondrelTest::findItem(root, "CRCommunicationView"), nullptr);
    m_Controller.setCurrentSession(nullptr);
    m_Session->setScreensaverHandler(&m_Screensaver);
}

// The log upload window over a script of the case's own.
class LogUploadTest : public ConferenceRoomTest {
protected:
    void SetUp() override {
        ConferenceRoomTest::SetUp();
        LogsUploaderDialog::setScriptFolderForTests(m_Scripts.path());
        QDir().mkpath(Corlen::Utils::Path::writableDataPath() + QStringLiteral("/logs"));
        Corlen::Settings settings(Corlen::Settings::ConferenceRoom);
        settings.setValue(QLatin1String(LogsUploaderDialog::kUriKey), QStringLiteral("ftp://127.0.0.1/up load"));
        settings.setValue(QLatin1String(LogsUploaderDialog::kUserKey), QStringLiteral("room user"));
        m_Credentials = std::make_unique<Corlen::Utils::Credentials::CredentialsManager>(
            m_Dir.filePath(QStringLiteral("c.enc")), m_Dir.filePath(QStringLiteral("c.txt")));
        Corlen::Utils::Credentials::UserCredentials entry;
        Corlen::Utils::Credentials::CredentialsData data;
        data.setUsername(QStringLiteral("room user"));
        data.setPassword(QStringLiteral("s3cret\"pw"));
        entry.setCredentials(Corlen::Utils::Credentials::LogUpload, data);
        Corlen::Utils::Credentials::CredentialsData account;
        account.setUsername(QStringLiteral("room@example.test"));
        entry.setCredentials(Corlen::Utils::Credentials::Platform, account);
        m_Credentials->addCredentials(entry);
        m_Dialog = std::make_unique<LogsUploaderDialog>(nullptr);
        m_Dialog->setCredentialsManager(m_Credentials.get());
    }
    void script(const QString& body) {
        QFile file(m_Scripts.filePath(QLatin1String(LogsUploaderDialog::kScriptName)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"%1/args\"\n"
                                  "read pw; echo \"$pw\" > \"%1/pw\"\n")
                       .arg(m_Scripts.path())
                       .toUtf8() +
                   body.toUtf8() + "\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString read(const char* name) {
        QFile file(m_Scripts.filePath(QLatin1String(name)));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    bool finished() {
        return TestSupport::spinUntil([&] { return !m_Dialog->isProcessRunning() && m_Dialog->state() != LogsUploaderDialog::None; });
    }

    QTemporaryDir m_Scripts;
    Utils::ConferenceRoomSizeHelper m_Sizes{nullptr, nullptr};
    std::unique_ptr<Corlen::Utils::Credentials::CredentialsManager> m_Credentials;
    std::unique_ptr<LogsUploaderDialog> m_Dialog;
};

TEST_F(LogUploadTest, TheExitCodeDecidesTheResult) {
    struct Case {
        const char* body;
        LogsUploaderDialog::State state;
    };
    const Case cases[] = {{"exit 0", LogsUploaderDialog::Success},
                          {"exit 1", LogsUploaderDialog::Failure},
                          {"kill -9 $$", LogsUploaderDialog::Failure}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        m_Dialog->close();
        EXPECT_EQ(m_Dialog->state(), LogsUploaderDialog::None);
        script(QString::fromLatin1(c.body));
        m_Dialog->uploadLogs(QStringLiteral("no sound"));
        ASSERT_TRUE(finished());
        EXPECT_EQ(m_Dialog->state(), c.state);
    }
}

TEST_F(LogUploadTest, TheScriptGetsItsArgumentsAndThePasswordOnItsInputOnly) {
    Ovra::Test::LogCapture log;
    script(QStringLiteral("exit 0"));
    m_Dialog->uploadLogs(QString());
    ASSERT_TRUE(finished());
    EXPECT_EQ(read("args"), QStringLiteral("-FtpUri\nftp://127.0.0.1/up load\n-FtpUser\nroom user\n"));
    EXPECT_EQ(read("pw"), QStringLiteral("s3cret\"pw\n"));
    QFile description(Corlen::Utils::Path::writableDataPath() + QStringLiteral("/logs/Description.txt"));
    ASSERT_TRUE(description.exists());
    EXPECT_EQ(description.size(), 0);
    EXPECT_TRUE(log.contains("Command: "));
    for (const std::string& line : log.messages()) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;

    m_Dialog->close();
    script(QStringLiteral("sleep 1; exit 0"));
    m_Dialog->uploadLogs(QStringLiteral("first"));
    ASSERT_TRUE(m_Dialog->isProcessRunning());
    m_Dialog->uploadLogs(QStringLiteral("second"));
    EXPECT_TRUE(log.contains("Process is already started/running"));
    ASSERT_TRUE(description.open(QIODevice::ReadOnly));
    EXPECT_EQ(description.readAll(), QByteArray("second"));
    EXPECT_TRUE(finished());
}

TEST_F(LogUploadTest, TheUploadStartsWithoutHoldingTheWindow) {
    script(QStringLiteral("exit 0"));
    QSignalSpy states(m_Dialog.get(), SIGNAL(processStateChanged()));
    m_Dialog->uploadLogs(QStringLiteral("x"));
    // Starting only: that the script runs is learnt from the event loop.
    EXPECT_TRUE(m_Dialog->isProcessRunning());
    EXPECT_EQ(states.count(), 1);
    ASSERT_TRUE(finished());
    EXPECT_EQ(m_Dialog->state(), LogsUploaderDialog::Success);
    EXPECT_EQ(read("pw"), QStringLiteral("s3cret\"pw\n"));
}

TEST_F(LogUploadTest, AMissingScriptIsLoggedAndLeavesNoResult) {
    Ovra::Test::LogCapture log;
    m_Dialog->uploadLogs(QStringLiteral("x"));
    EXPECT_TRUE(TestSupport::spinUntil([&] { return log.contains("Process error: 0"); }));
    EXPECT_FALSE(m_Dialog->isProcessRunning());
    EXPECT_EQ(m_Dialog->state(), LogsUploaderDialog::None);
}

TEST_F(LogUploadTest, TheWindowHidesOnCloseAndResetsAfterAResult) {
    m_Dialog->init(&m_Sizes);
    ASSERT_NE(m_Dialog->rootObject(), nullptr);
    EXPECT_EQ(m_Dialog->getTitle(), QStringLiteral("Upload logs"));
    EXPECT_TRUE(m_Dialog->flags() & Qt::FramelessWindowHint);
    QQuickItem* root = m_Dialog->contentItem();
    auto shown = [root](const char* name) {
        QQuickItem* item = PondrelTest::findItem(root, name);
        return item && item->isVisible();
    };
    EXPECT_TRUE(shown("descriptionField"));
    EXPECT_TRUE(shown("uploadButton"));
    script(QStringLiteral("sleep 1; exit 0"));
    m_Dialog->uploadLogs(QStringLiteral("x"));
    m_Dialog->close();
    EXPECT_FALSE(m_Dialog->isVisible());
    m_Dialog->showAndActivate();
    EXPECT_EQ(PondrelTest::findItem(root, "uploadStatus")->property("text").toString(),
              QStringLiteral("Logs uploading is in progress."));
    EXPECT_FALSE(shown("uploadButton"));
    ASSERT_TRUE(finished());
    EXPECT_EQ(PondrelTest::findItem(root, "uploadStatus")->property("text").toString(),
              QStringLiteral("Logs successfully uploaded."));
    m_Dialog->close();
    EXPECT_EQ(m_Dialog->state(), LogsUploaderDialog::None);
    m_Dialog->showAndActivate();
    EXPECT_TRUE(shown("descriptionField"));
}

}  // namespace

#include <QAction>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "platform/corlen/actions/provider.h"
#include "tests/support/recording_call.h"
#include "tests/support/session_comms_recorder.h"
#include "tests/support/sign_in_watch.h"

#include "platform/corlen/api_provider/controller.h"
#include "platform/corlen/client.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/databases/comms.h"
#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/media_engine/call_controller.h"
#include "platform/corlen/account_settings/shortcut_dial_controller.h"
#include "platform/corlen/settings.h"
#include "platform/corlen/utils/credentials/credentials_manager.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/receiver_count.h"
#include "tests/ui/pc/support/activation_watch.h"
#include "tests/ui/pc/support/application_objects.h"
#include "tests/ui/pc/support/started_program.h"
#include "tests/ui/pc/support/tray_icon.h"
#include "ui/pc/application.h"
#include "ui/pc/Providers/default_call_action_provider.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/Utils/Menu/menu_bar_handler.h"
#include "ui/pc/Providers/provider_factory.h"
#include "tests/support/document_server.h"
#include "tests/support/peer_process.h"
#include "ui/pc/Utils/browser.h"
#include "ui/pc/Dialogs/message_window.h"
#include "ui/pc/Utils/Settings/settings_model.h"
#include "ui/pc/Utils/shortcut_handler.h"
#include "ui/pc/libqml/components/loginwindow.h"
#include "ui/pc/libqml/components/mainwindow.h"
#include "ui/pc/libqml/components/presence_request_dialog.h"

namespace {

using Config = Corlen::Configuration::Config;
using Corlen::Utils::Credentials::CredentialsData;
using Corlen::Utils::Credentials::Platform;

constexpr const char* kToSigningOut =
    "Changing login state from QML::LoginWindow::LoginState(SignedOut) to "
    "QML::LoginWindow::LoginState(SigningOut)";

class SessionTest : public PondrelTest::StartedProgram {
protected:
    void SetUp() override {
        ASSERT_TRUE(start());
        m_Client = app().getClient();
        m_Credentials = m_Client->getCredentialsManager();
        ASSERT_NE(m_Credentials, nullptr);
    }

    // Signs in through the login window as the user would, to the core's
    // local service by the address it answers to.
    void signIn(const QString& user) {
        QML::LoginWindow* login = app().getLoginWindow();
        ASSERT_NE(login, nullptr);
        emit login->signin(user, QStringLiteral("secret"), QStringLiteral("local:"));
    }

    void signInAndWait(const QString& user) {
        signIn(user);
        ASSERT_TRUE(TestSupport::spinUntil([this]() { return app().getMainWindow() != nullptr; }));
    }

    // Signs out from the menu and waits until the core has closed the
    // session and a login window is there.
    void signOutAndWait() {
        action(Providers::MenuSignOut)->trigger();
        ASSERT_TRUE(TestSupport::spinUntil([this]() {
            return m_Client->getSession() == nullptr && app().getLoginWindow() != nullptr;
        }));
    }

    QAction* action(Providers::MenuActionId id) {
        return app().getMenuActionProvider()->getAction(id);
    }
    // The dock offers Open Application only after a signed-in menu reset.
    bool dockOffersOpenApplication() {
        const QMenu* dock = app().getMenuActionProvider()->getDockMenu();
        return dock && dock->actions().contains(action(Providers::MenuOpenApplication));
    }

    // The emergency verification's starts as the user sees them: its
    // question, or without a service address its refusal in the log.
    int verificationQuestions() {
        int count = 0;
        for (const auto& seen : boxes().seen())
            count += seen.title == QStringLiteral("Address Verification");
        return count;
    }
    int verificationsRefused() const {
        return int(m_Log.count("Cannot start external service verification"));
    }
    // Its update without the question: the wait for the service.
    int verificationWaits() {
        int count = 0;
        for (const auto& seen : boxes().seen()) count += seen.title == QStringLiteral("Waiting...");
        return count;
    }
    // The verifications the program made and let go, as its log tells.
    int verificationsMade() const { return int(m_Log.count("Constructing external service verification")); }
    int verificationsEnded() const { return int(m_Log.count("Destructing external service verification")); }

    // The verification service at verificationUrl(): its session answer
    // needs the user's name and the password "secret" and sends the browser
    // to its page; its status then says the address is verified. The pages
    // the program opens are kept in m_Opened.
    void serveVerification(const QByteArray& user) {
        ASSERT_TRUE(m_Verifier.listen());
        TestSupport::DocumentServer::Answer session;
        session.authorization = "Basic " + (user + ":secret").toBase64();
        session.body = QJsonDocument(QJsonObject{{"redirect_url", "https://e911.example/page"},
                                                 {"status_url", m_Verifier.url(QStringLiteral("/status"))}})
                           .toJson(QJsonDocument::Compact);
        m_Verifier.serve(QStringLiteral("/session"), session);
        m_Verifier.serve(QStringLiteral("/status"), QByteArray(R"({"statusCode": 0})"));
        Utils::Browser::setOpener([this](const QUrl& url) {
            m_Opened << url;
            return true;
        });
        m_OpenerSet = true;
    }
    QString verificationUrl() const { return m_Verifier.url(QStringLiteral("/session")); }
    // Whether the session was fetched with the user's name and password.
    bool verifiedAs(const QByteArray& user) const {
        return m_Verifier.authorizations(QStringLiteral("/session")).contains("Basic " + (user + ":secret").toBase64());
    }
    void TearDown() override {
        PondrelTest::StartedProgram::TearDown();
        if (m_OpenerSet) Utils::Browser::setOpener({});
    }

    Corlen::Client* m_Client = nullptr;
    Corlen::Utils::Credentials::CredentialsManager* m_Credentials = nullptr;
    TestSupport::DocumentServer m_Verifier;
    QList<QUrl> m_Opened;
    bool m_OpenerSet = false;
};

TEST_F(SessionTest, SignInSplitsTheUserNameAtTheFirstAt) {
    const struct {
        const char* typed;
        const char* fullAddress;
        bool defaultDomain;
    } cases[] = {
        {"alice", "alice", true},
        {"alice@example.com", "alice@example.com", false},
        {"alice@example.com@other", "alice@example.com", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TestSupport::SignInWatch signIns(m_Client);
        emit app().getLoginWindow()->signin(QString::fromUtf8(c.typed), QStringLiteral("pw"),
                                            QStringLiteral("local:"));
        ASSERT_EQ(signIns.started(), 1);
        const CredentialsData sent = m_Client->getUserCredentials().getCredentials(Platform);
        EXPECT_EQ(sent.getUsername(), QString::fromUtf8(c.fullAddress));
        EXPECT_EQ(sent.isDefaultDomain(), c.defaultDomain);
        EXPECT_EQ(sent.getPassword(), QStringLiteral("pw"));
        EXPECT_EQ(sent.getDmUrl(), QStringLiteral("local:"));
        EXPECT_EQ(m_Credentials->m_UserUri, QString::fromUtf8(c.fullAddress));
        EXPECT_TRUE(m_Credentials->hasCredentials(QString::fromUtf8(c.fullAddress)));
        EXPECT_EQ(Corlen::Settings::getLoginUsername(nullptr, false), QString::fromUtf8(c.typed));
        ASSERT_TRUE(TestSupport::spinUntil([this]() { return app().getMainWindow() != nullptr; }));
        // The local service took the sign-in, not an account's document.
        EXPECT_EQ(m_Client->account(), nullptr);
        EXPECT_EQ(m_Client->getSession()->userName(), QString::fromUtf8(c.fullAddress));
        signOutAndWait();
    }
}

TEST_F(SessionTest, StoredCredentialsKeepTheirFieldsAndTheStoresStayPrivate) {
    CredentialsData stored;
    stored.setUsername(QStringLiteral("bob@example.com"));
    stored.setDisplayName(QStringLiteral("Bob"));
    stored.setPassword(QStringLiteral("old"));
    stored.setDmUrl(QStringLiteral("https://old.example"));
    Corlen::Utils::Credentials::UserCredentials credentials;
    credentials.setCredentials(Platform, stored);
    m_Credentials->addCredentials(credentials);

    app().getLoginWindow()->setRememberPassword(true);
    signIn(QStringLiteral("bob@example.com"));
    EXPECT_TRUE(m_Credentials->getSavePassword());
    const CredentialsData sent = m_Client->getUserCredentials().getCredentials(Platform);
    EXPECT_EQ(sent.getDisplayName(), QStringLiteral("Bob"));
    EXPECT_EQ(sent.getPassword(), QStringLiteral("secret"));
    EXPECT_EQ(sent.getDmUrl(), QStringLiteral("local:"));
    EXPECT_FALSE(sent.isDefaultDomain());

    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther;
    for (const QString& path : {m_Credentials->encryptedStorePath(), m_Credentials->storePath()}) {
        SCOPED_TRACE(path.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.exists());
        EXPECT_EQ(file.permissions() & others, QFileDevice::Permissions());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains("secret"));
    }

    // A later start reads the stored entry back with the same key.
    Corlen::Utils::Credentials::CredentialsManager again(
        m_Credentials->encryptedStorePath(), m_Credentials->storePath(),
        const_cast<Ovra::Crypto::Blowfish*>(&app().getCredentialCipher()));
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.getCredentials(QStringLiteral("bob@example.com")).getCredentials(Platform).getPassword(),
              QStringLiteral("secret"));
}

TEST_F(SessionTest, StopAfterSignInBuildsNoSession) {
    m_Client->getConfig()->setValue(Config::StopAfterSignin, true);
    QPointer<QML::LoginWindow> login = app().getLoginWindow();
    signIn(QStringLiteral("carol"));
    ASSERT_TRUE(TestSupport::spinUntil([this]() { return m_Client->getSession() != nullptr &&
                                                         m_Client->getSession()->getState() ==
                                                             Corlen::Sessions::SessionManagerBase::Open; }));
    TestSupport::spinFor(20);
    EXPECT_EQ(app().getMainWindow(), nullptr);
    EXPECT_EQ(app().getSessionManager(), nullptr);
    EXPECT_EQ(app().getProvidersFactory(), nullptr);
    EXPECT_EQ(PondrelTest::SessionObjects(app()).windows, nullptr);
    EXPECT_FALSE(app().hasSmileys());
    // Only the login window closes, and a closed login window deletes itself.
    EXPECT_TRUE(TestSupport::spinUntil([&login]() { return login.isNull(); }));
}

TEST_F(SessionTest, ASessionBuildsItsObjectsAndSignOutTakesThemDown) {
    Config* config = m_Client->getConfig();
    config->setValue(Config::ChatEnabled, true);
    config->setValue(Config::EmergencyVerificationEnabled, true);
    config->setValue(Config::EmergencyVerificationOffered, true);
    ASSERT_NO_FATAL_FAILURE(serveVerification("dave@example.com"));
    config->setValue(Config::EmergencyVerificationUrl, verificationUrl());

    // sessionClosed reaches the application before the window manager.
    int closedSeen = 0;
    bool applicationFirst = false;
    QObject watch;
    QObject::connect(&app().getWindowManager(), &Utils::WindowManager::hideWindows, &watch,
                     [this, &closedSeen, &applicationFirst]() {
                         ++closedSeen;
                         applicationFirst =
                             app().getProvidersFactory() == nullptr && app().getLoginWindow();
                     });

    QPointer<QML::LoginWindow> firstLogin = app().getLoginWindow();
    signInAndWait(QStringLiteral("dave@example.com"));
    EXPECT_TRUE(firstLogin.isNull());
    EXPECT_EQ(m_Log.count("_check___ failed"), 0u);
    EXPECT_TRUE(m_Log.contains("Entering signin"));
    EXPECT_TRUE(m_Log.contains("Entering cbSessionOpened"));

    Corlen::Sessions::SessionManagerBase* session = app().getSessionManager();
    ASSERT_NE(session, nullptr);
    QPointer<Providers::Factory> factory = app().getProvidersFactory();
    const PondrelTest::SessionObjects made(app());
    const QPointer<Utils::CommunicationsWindowManager>& windows = made.windows;
    const QPointer<Utils::ContactNotification::ContactOnlinePlayer>& player = made.player;
    const QPointer<MediaEngineConfigurator>& media = made.media;
    QPointer<Providers::DefaultCallActionProvider> defaultCalls = app().getDefaultCallActionProvider();
    QPointer<QML::MainWindow> mainWindow = app().getMainWindow();
    QPointer<QML::PresenceRequestDialog> requests = app().getPresenceRequestDialog();
    for (QObject* object : std::initializer_list<QObject*>{
             factory, windows, player, media, defaultCalls, mainWindow, requests})
        EXPECT_NE(object, nullptr);
    EXPECT_EQ(verificationsMade(), 1);
    EXPECT_TRUE(app().hasSmileys());
    EXPECT_EQ(windows->session(), session);
    EXPECT_EQ(windows->factory(), factory.data());
    const auto* defaultCallCore = defaultCalls->findChild<Corlen::Actions::Provider*>();
    ASSERT_NE(defaultCallCore, nullptr);
    EXPECT_EQ(defaultCallCore->getActionSource(), defaultCalls.data());
    // The preferences are the signed-in user's: the media page is among them.
    EXPECT_NE(app().getSettingsModel()->getPage(Utils::Settings::SettingsPageType::Media), nullptr);
    EXPECT_EQ(app().getMenuActionProvider()->getDefaultEmailAppEnabler(),
              factory->getDefaultEmailAppEnabler());
    EXPECT_TRUE(dockOffersOpenApplication());
    EXPECT_EQ(session->getShortcutDialController(),
              PondrelTest::ProcessObjects(app()).shortcutDial.data());
    EXPECT_TRUE(mainWindow->isVisible());
    EXPECT_EQ(mainWindow->getActiveViewName(), QStringLiteral("contactsView"));
    // The main window's menus are the application's while it lives.
    ASSERT_NE(mainWindow->getMenuBarHandler(), nullptr);
    EXPECT_EQ(Utils::MenuBarHandler::getApplicationHandler(), mainWindow->getMenuBarHandler());
    EXPECT_EQ(mainWindow->defaultAction(), defaultCalls->getDefaultAction());
    ASSERT_NE(mainWindow->commsDb(), nullptr);
    EXPECT_TRUE(mainWindow->commsDb()->encryptedPath().endsWith(
        QStringLiteral("/dave@example.com/comms_encrypted.db")));
    EXPECT_EQ(requests->transientParent(), mainWindow.data());
    EXPECT_EQ(verificationQuestions(), 0);  // offered only: it waits for reconnection
    // The user answers that the address needs an update: the configured
    // service is asked as the signed-in user, and its page opens with the
    // user's name and password in the address.
    boxes().script({PondrelTest::MessageBoxAnswerer::press(QDialogButtonBox::Yes),
                    PondrelTest::MessageBoxAnswerer::leaveOpen()});
    session->setReconnecting(true);
    session->setReconnecting(false);
    EXPECT_EQ(verificationQuestions(), 1);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return m_Opened.size() == 1; }));
    EXPECT_TRUE(verifiedAs("dave@example.com"));
    EXPECT_EQ(m_Opened.first().host(), QStringLiteral("e911.example"));
    EXPECT_EQ(m_Opened.first().userName(), QStringLiteral("dave@example.com"));
    EXPECT_EQ(m_Opened.first().password(), QStringLiteral("secret"));
    EXPECT_FALSE(m_Opened.first().hasQuery());
    // What the connector reaches while the session is open is its own case.
    ASSERT_NE(PondrelTest::ProcessObjects(app()).connector, nullptr);

    // The application's shutdown reaches the session directly.
    EXPECT_FALSE(session->isShuttingDown());
    emit app().aboutToShutdown();
    EXPECT_TRUE(session->isShuttingDown());

    signOutAndWait();
    EXPECT_EQ(closedSeen, 1);
    EXPECT_TRUE(applicationFirst);
    EXPECT_TRUE(m_Log.contains("Session closed"));

    EXPECT_EQ(app().getSessionManager(), nullptr);
    EXPECT_EQ(app().getProvidersFactory(), nullptr);
    EXPECT_TRUE(PondrelTest::SessionObjects(app()).noneLeft());
    EXPECT_EQ(app().getDefaultCallActionProvider(), nullptr);
    EXPECT_EQ(app().getMainWindow(), nullptr);
    EXPECT_EQ(app().getPresenceRequestDialog(), nullptr);
    for (QObject* object : std::initializer_list<QObject*>{factory, windows, player, media,
                                                           defaultCalls, mainWindow, requests})
        EXPECT_EQ(object, nullptr);
    // Kept: the process's objects and what lives until the next sign-in.
    EXPECT_EQ(verificationsEnded(), 0);
    EXPECT_TRUE(app().hasSmileys());
    EXPECT_NE(PondrelTest::TrayIcon::icon(), nullptr);
    EXPECT_NE(app().getSettingsModel(), nullptr);
    EXPECT_FALSE(dockOffersOpenApplication());
    EXPECT_TRUE(app().getLoginWindow()->isVisible());
    // Then the new login window's.
    ASSERT_NE(Utils::MenuBarHandler::getApplicationHandler(), nullptr);
    EXPECT_EQ(Utils::MenuBarHandler::getApplicationHandler()->parent(), app().getLoginWindow());

    // The sign-out's own path ran too: the login window was asked to sign
    // out, and the closed session brought it back to the form.
    EXPECT_TRUE(m_Log.contains(kToSigningOut));
    EXPECT_TRUE(m_Log.contains("cbActionSignout"));
    ASSERT_TRUE(TestSupport::spinUntil([this]() {
        return app().getLoginWindow()->getLoginState() == QML::LoginWindow::SignedOut;
    }));
    EXPECT_TRUE(m_Log.contains("Uninitializing API provider controller"));

    // A second sign-in builds a fresh set.
    signInAndWait(QStringLiteral("dave@example.com"));
    EXPECT_NE(app().getProvidersFactory(), nullptr);
    const PondrelTest::SessionObjects again(app());
    EXPECT_NE(again.windows, nullptr);
    EXPECT_NE(again.media, nullptr);
    EXPECT_NE(app().getDefaultCallActionProvider(), nullptr);
    // The verification is replaced at the new sign-in.
    EXPECT_EQ(verificationsEnded(), 1);
    EXPECT_EQ(verificationsMade(), 2);
    for (QObject* object : std::initializer_list<QObject*>{factory, windows, player, media,
                                                           defaultCalls, mainWindow, requests})
        EXPECT_EQ(object, nullptr);
}

TEST_F(SessionTest, VerificationAtSignInStartsAtOnce) {
    Config* config = m_Client->getConfig();
    config->setValue(Config::EmergencyVerificationEnabled, true);
    config->setValue(Config::EmergencyVerifyAtSignin, true);
    config->setValue(Config::EmergencyVerificationNewUrlFormat, true);
    ASSERT_NO_FATAL_FAILURE(serveVerification("erin"));
    config->setValue(Config::EmergencyVerificationUrl, verificationUrl());
    boxes().script({PondrelTest::MessageBoxAnswerer::press(QDialogButtonBox::Yes),
                    PondrelTest::MessageBoxAnswerer::leaveOpen()});
    signInAndWait(QStringLiteral("erin"));
    EXPECT_EQ(verificationsMade(), 1);
    // Asked at sign-in, without waiting for a reconnection.
    EXPECT_EQ(verificationQuestions(), 1);
    EXPECT_EQ(verificationsRefused(), 0);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return m_Opened.size() == 1; }));
    EXPECT_TRUE(verifiedAs("erin"));
    // The new address form carries the name and password in the query.
    const QUrlQuery query(m_Opened.first());
    EXPECT_EQ(query.queryItemValue(QStringLiteral("username")), QStringLiteral("erin"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("pwd")), QStringLiteral("secret"));
    EXPECT_TRUE(m_Opened.first().userName().isEmpty());
}

TEST_F(SessionTest, VerificationWithoutAServiceAddressIsRefused) {
    Config* config = m_Client->getConfig();
    config->setValue(Config::EmergencyVerificationEnabled, true);
    config->setValue(Config::EmergencyVerifyAtSignin, true);
    signInAndWait(QStringLiteral("erin"));
    EXPECT_EQ(verificationsMade(), 1);
    EXPECT_EQ(verificationsRefused(), 1);
    EXPECT_EQ(verificationQuestions(), 0);
}

TEST_F(SessionTest, TheVerificationAsksAtSignInAndAfterReconnectingAndIsReplacedBySignIn) {
    Config* config = m_Client->getConfig();
    config->setValue(Config::EmergencyVerificationEnabled, true);
    config->setValue(Config::EmergencyVerifyAtSignin, true);
    // Nothing answers there: a request only fails.
    config->setValue(Config::EmergencyVerificationUrl,
                     QStringLiteral("http://127.0.0.1:%1/session").arg(TestSupport::PeerProcess::freeLoopbackPort()));
    boxes().script({PondrelTest::MessageBoxAnswerer::closeIt(), PondrelTest::MessageBoxAnswerer::closeIt()});
    signInAndWait(QStringLiteral("frank"));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return verificationQuestions() == 1; }));
    Corlen::Sessions::SessionManagerBase* session = app().getSessionManager();
    ASSERT_NE(session, nullptr);
    session->setReconnecting(true);
    session->setReconnecting(false);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return verificationQuestions() == 2 && !boxes().last().box; }));

    boxes().script({PondrelTest::MessageBoxAnswerer::press(QDialogButtonBox::Cancel)});
    action(Providers::MenuUpdateEmergencyAddress)->trigger();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return verificationWaits() == 1; }));
    EXPECT_FALSE(m_Log.contains("Trying to update while still confirming"));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return boxes().last().title == QStringLiteral("Waiting..."); }));
    // The user's own update keeps the session when it fails: the service
    // does not answer, and the user gives up waiting.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !boxes().last().box; }));
    EXPECT_NE(m_Client->getSession(), nullptr);
    EXPECT_NE(app().getMainWindow(), nullptr);

    signOutAndWait();
    m_Log.clear();
    boxes().script({PondrelTest::MessageBoxAnswerer::closeIt()});
    signInAndWait(QStringLiteral("frank"));
    // Replaced at the new sign-in.
    EXPECT_EQ(verificationsEnded(), 1);
    EXPECT_EQ(verificationsMade(), 1);
    EXPECT_TRUE(m_Log.contains("Destructing external service verification"));
}

// Without chat the program makes no communications database of its own; the
// one the main window shows is the core's, which keeps the call history.
TEST_F(SessionTest, WithoutVerificationNoneIsMadeAndWithoutChatTheHistoryIsTheCores) {
    signInAndWait(QStringLiteral("frank"));
    EXPECT_EQ(verificationsMade(), 0);
    ASSERT_NE(m_Client->getSession(), nullptr);
    EXPECT_NE(m_Client->getSession()->getCommsDb(), nullptr);
    EXPECT_EQ(app().getMainWindow()->commsDb(), m_Client->getSession()->getCommsDb());
}

TEST_F(SessionTest, ExitFromTheMenuAsksTheLoginWindowToQuit) {
    signInAndWait(QStringLiteral("gina"));
    QSignalSpy quits(m_Client, &Corlen::Client::quit);
    action(Providers::MenuExit)->trigger();
    // The program quits once the core has closed the session.
    EXPECT_EQ(quits.count(), 0);
    // The queued sign-out comes before the session has closed: it makes the
    // login window, which quits, and the closed session makes no other.
    ASSERT_TRUE(TestSupport::spinUntil([this]() { return app().getLoginWindow() != nullptr; }));
    QPointer<QML::LoginWindow> login = app().getLoginWindow();
    EXPECT_TRUE(m_Log.contains(kToSigningOut));
    EXPECT_TRUE(login->isVisible());
    ASSERT_TRUE(TestSupport::spinUntil([this]() { return m_Client->getSession() == nullptr; }));
    EXPECT_EQ(quits.count(), 1);
    EXPECT_EQ(app().getMainWindow(), nullptr);
    TestSupport::spinFor(20);
    EXPECT_EQ(app().getLoginWindow(), login.data());
    EXPECT_EQ(m_Log.count("cbActionQuit"), 1u);
    EXPECT_FALSE(m_Log.contains("cbActionSignout"));
}

TEST_F(SessionTest, ExitBeforeTheCoreClosesTheSessionMakesALoginWindowToQuitThrough) {
    signInAndWait(QStringLiteral("ivan"));
    ASSERT_EQ(app().getLoginWindow(), nullptr);
    // The core hears of the exit only through the login window here.
    QObject::disconnect(action(Providers::MenuExit), nullptr, m_Client, nullptr);
    action(Providers::MenuExit)->trigger();
    ASSERT_TRUE(TestSupport::spinUntil([this]() { return app().getLoginWindow() != nullptr; }));
    EXPECT_EQ(m_Log.count("cbActionQuit"), 1u);
    EXPECT_EQ(app().getLoginWindow()->getLoginState(), QML::LoginWindow::SigningOut);
    EXPECT_EQ(app().getMainWindow(), nullptr);
    EXPECT_NE(app().getSessionManager(), nullptr);
    EXPECT_TRUE(m_Log.contains("Uninitializing API provider controller"));
}

TEST_F(SessionTest, TheConnectorReachesTheSessionOnlyWhileItIsOpen) {
    // The second session's connections replace the first's.
    TestSupport::SessionCommsRecorder recorder(app().getClient());
    signInAndWait(QStringLiteral("jane"));
    signOutAndWait();
    signInAndWait(QStringLiteral("jane"));
    Corlen::ApiProvider::Controller* connector = PondrelTest::ProcessObjects(app()).connector;
    ASSERT_NE(connector, nullptr);
    TestSupport::RecordingCommsSessionController* comms = recorder.last();
    ASSERT_NE(comms, nullptr);
    QML::MainWindow* mainWindow = app().getMainWindow();

    emit connector->createChat({});
    emit connector->createCall({}, Corlen::Contacts::Properties::Uri, Corlen::Actions::Action::Call);
    Corlen::MediaEngine::Call call(new TestSupport::RecordingCall);
    call->setCallId(7);
    emit connector->activateSession(call);
    EXPECT_EQ(comms->requests(), 3);
    // Each of the two requests brings the main window forward.
    PondrelTest::ActivationWatch activations(mainWindow);
    ASSERT_TRUE(activations.takeFocus());
    emit connector->communicationAttempt();
    EXPECT_TRUE(activations.cameForward());
    ASSERT_TRUE(activations.takeFocus());
    emit connector->showClientWindowCommand();
    EXPECT_TRUE(activations.cameForward());

    signOutAndWait();
    // Signed out, the connector's window request brings the login window.
    PondrelTest::ActivationWatch loginActivations(app().getLoginWindow());
    ASSERT_TRUE(loginActivations.takeFocus());
    emit connector->showClientWindowCommand();
    EXPECT_TRUE(loginActivations.cameForward());
}

TEST_F(SessionTest, EachSessionLeavesNoConnectionsOrKeyFiltersBehind) {
    auto shortcutHandlers = [this] {
        return PondrelTest::SessionObjects::keyFilters(app());
    };
    QAction* onTop = action(Providers::MenuAlwaysOnTop);
    signInAndWait(QStringLiteral("kim"));
    const int onTopReceivers = TestSupport::receiverCount(onTop, SIGNAL(triggered()));
    EXPECT_EQ(shortcutHandlers(), 1);
    for (int session = 0; session < 5; ++session) {
        signOutAndWait();
        EXPECT_EQ(shortcutHandlers(), 0);
        signInAndWait(QStringLiteral("kim"));
    }
    EXPECT_EQ(TestSupport::receiverCount(onTop, SIGNAL(triggered())), onTopReceivers);
    EXPECT_EQ(shortcutHandlers(), 1);
}

TEST_F(SessionTest, AForcedLogoutTearsDownTheWindowsAndAsksForSignOut) {
    signInAndWait(QStringLiteral("hank"));
    Corlen::Sessions::SessionManagerBase* session = app().getSessionManager();
    session->emitForceLogout();
    // startingLogout runs at once: menus cleared, main window gone, a login
    // window made and asked to sign out.
    EXPECT_EQ(app().getMainWindow(), nullptr);
    ASSERT_NE(app().getLoginWindow(), nullptr);
    EXPECT_EQ(app().getLoginWindow()->getLoginState(), QML::LoginWindow::SigningOut);
    EXPECT_EQ(m_Log.count("cbActionSignout"), 1u);
    EXPECT_FALSE(dockOffersOpenApplication());
    // The session itself stays until the core closes it.
    EXPECT_EQ(app().getSessionManager(), session);
}

}  // namespace

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "ovra/core/log.h"
#include "platform/corlen/teqa/teqa_credentials_control.h"
#include "platform/corlen/api_provider/controller.h"
#include "platform/corlen/client.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/account_settings/shortcut_dial_controller.h"
#include "platform/corlen/utils/system_info.h"
#include "platform/corlen/settings.h"
#include "platform/corlen/utils/crash_reporter.h"
#include "platform/corlen/utils/credentials/credentials_manager.h"
#include "platform/corlen/utils/path.h"
#include "ui/pc/Dialogs/message_window.h"
#include "ui/pc/Dialogs/password_change_notification.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/Utils/Settings/settings_model.h"
#include "ui/pc/Utils/browser.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/credential_key_file.h"
#include "ui/pc/Utils/owner_only_files.h"
#include "ui/pc/Utils/vorq_link.h"
#include "ui/pc/Utils/external_service_verification.h"
#include "ui/pc/Utils/preferences_watcher.h"
#include "ui/pc/Utils/browser.h"
#include "ui/pc/application.h"
#include "ui/pc/i18n.h"
#include "ui/pc/libqml/components/eula_dialog.h"
#include "ui/pc/libqml/components/loginwindow.h"
#include "ui/pc/libqml/components/connector_notification.h"
#include "ui/pc/libqml/components/presence_request_dialog.h"
#include "ui/pc/libqml/qml_registration.h"
#include "ui/pc/notification_manager.h"
#include "ui/pc/tray.h"

OVRA_LOG_SOURCE("ui/pc/application")

using Providers::MenuActionId;

namespace {

constexpr char kVersion[] = "21.5.1.342";

}  // namespace

void Application::connectOpenPreferences(QObject* sender, const char* signalName) {
    static const char kPlace[] =
        "(Utils::Settings::SettingsPageType::Value,Utils::Settings::SettingsSectionType::Value,"
        "Utils::Settings::SettingsItemTextId::Value)";
    // The texts SIGNAL() and SLOT() would give.
    const QByteArray signal = QByteArray("2") + signalName + kPlace;
    const QByteArray slot = QByteArray("1openPreferences") + kPlace;
    PONDREL_CONNECT_CHECK(3, connect(sender, signal.constData(), this, slot.constData()));
}

bool Application::isWindowAlwaysOnTop() const {
    return m_ProvidersFactory && m_ProvidersFactory->isWindowAlwaysOnTop();
}

void Application::createMenuProviderAndActions() {
    m_MenuActionProvider = Providers::MenuActionProvider::createMenuActionProvider(this);
    auto action = [this](MenuActionId id) { return m_MenuActionProvider->getAction(id); };
    PONDREL_CONNECT_CHECK(3, connect(action(Providers::MenuAbout), SIGNAL(triggered()), this,
                                     SLOT(cbActionAbout())));
    PONDREL_CONNECT_CHECK(4, connect(action(Providers::MenuHelp), SIGNAL(triggered()), this,
                                     SLOT(cbActionHelp()), Qt::QueuedConnection));
    PONDREL_CONNECT_CHECK(3, connect(action(Providers::MenuAddContact), SIGNAL(triggered()),
                                     this, SLOT(cbActionAddContact())));
    PONDREL_CONNECT_CHECK(4, connect(action(Providers::MenuSignOut), SIGNAL(triggered()),
                                     this, SLOT(startingLogout()), Qt::QueuedConnection));
    PONDREL_CONNECT_CHECK(4, connect(action(Providers::MenuExit), SIGNAL(triggered()), this,
                                     SLOT(startingLogout()), Qt::QueuedConnection));
    PONDREL_CONNECT_CHECK(3, connect(action(Providers::MenuPreferences), SIGNAL(triggered()),
                                     this, SLOT(cbActionPreferences())));
    PONDREL_CONNECT_CHECK(4, connect(action(Providers::MenuUpdateEmergencyAddress),
                                     SIGNAL(triggered()), this,
                                     SLOT(cbActionUpdateEmergencyAddress()),
                                     Qt::QueuedConnection));
}

bool Application::initialize() {
    if (arguments().contains(QStringLiteral("--disable-breakpad")))
        OVRA_INFO << "breakpad disabled";
    else
        setupBreakpad();
    setQuitOnLastWindowClosed(false);
    if (!keyCredentialCipher()) return false;
    log_SSL_TLS_SupportedCiphers();
    createClient();
    m_PreferencesWatcher = Preferences::Watcher::Instance(this);
    QML::Registration::registerQmlTypes();
    I18N::initializeLanguagesMap();
    chooseLanguage();

    m_ConnectorController = new Corlen::ApiProvider::Controller(this);
    m_ConnectorController->InitializeController();

    QAction* signOut = m_MenuActionProvider->getAction(Providers::MenuSignOut);
    QAction* exitAction = m_MenuActionProvider->getAction(Providers::MenuExit);
    PONDREL_CONNECT_CHECK(4, connect(signOut, SIGNAL(triggered(bool)), &m_WindowManager,
                                     SLOT(cbSigningOut()), Qt::QueuedConnection));
    PONDREL_CONNECT_CHECK(4, connect(exitAction, SIGNAL(triggered(bool)), &m_WindowManager,
                                     SLOT(cbSigningOut()), Qt::QueuedConnection));

    m_Tray = new Tray(signOut, exitAction,
                      m_MenuActionProvider->getAction(Providers::MenuAbout),
                      m_MenuActionProvider->getAction(Providers::MenuOpenApplication), this);
    PONDREL_CONNECT_CHECK(4, connect(m_PreferencesWatcher, SIGNAL(preferencesChanged()),
                                     m_ConnectorController, SLOT(preferencesChanged())));
    if (QAbstractItemModel* model = m_ConnectorController->getModel(1))
        m_ConnectorNotification = new QML::ConnectorNotification(model, nullptr);
    m_SettingsModel = new Utils::Settings::SettingsModel(m_ConnectorController, this);

    if (m_RunMode == RunMode::Normal) m_LoginWindow = createLoginWindow();
    if (m_RunMode == RunMode::Normal && !m_LoginWindow) {
        Dialogs::MessageWindow::synch_critical(applicationName() + QStringLiteral(": ") +
                            tr("Initialization error",
                               "ERROR TITLE for Unable to initialize login window!"),
                        tr("Unable to initialize login window!",
                           "ERROR DESCRIPTION Unable to initialize login window!"), isWindowAlwaysOnTop(), QDialogButtonBox::Ok);
        OVRA_FATAL << "Unable to initialize login window!";
        return false;
    }

    m_NotificationManager = new NotificationManager(this);
    PONDREL_CONNECT_CHECK(3, connect(m_Client,
                                     SIGNAL(sessionClosed(Corlen::Sessions::SessionManagerBase&)),
                                     m_NotificationManager, SLOT(removeNotifications())));
    PONDREL_CONNECT_CHECK(3, connect(signOut, SIGNAL(triggered(bool)), m_NotificationManager,
                                     SLOT(removeNotifications())));
    PONDREL_CONNECT_CHECK(3, connect(exitAction, SIGNAL(triggered(bool)), m_NotificationManager,
                                     SLOT(removeNotifications())));
    PONDREL_CONNECT_CHECK(
        3, connect(m_Client,
                   SIGNAL(requestProxyCredentials(bool, const QString&, const QString&, bool,
                                                  QObject*, const QString&)),
                   this,
                   SLOT(onRequestProxyCredentials(bool, const QString&, const QString&, bool,
                                                  QObject*, const QString&))));
    PONDREL_CONNECT_CHECK(4, connect(m_Client, SIGNAL(showDisclaimerDialog()), this,
                                     SLOT(onShowDisclaimerDialog()), Qt::QueuedConnection));
    PONDREL_CONNECT_CHECK(
        3, connect(this, SIGNAL(disclaimerAccepted()), m_Client, SLOT(disclaimerAccepted())));
    PONDREL_CONNECT_CHECK(
        3, connect(this, SIGNAL(disclaimerRejected()), m_Client, SLOT(disclaimerRejected())));
    PONDREL_CONNECT_CHECK(3, connect(m_Client, SIGNAL(credentialsUpdateNeeded(int)), this,
                                     SLOT(checkIfPasswordUpdateNeeded(int))));

    // The appliance has nobody at its keyboard to sign in or to accept the
    // agreement: it shows its own window and signs in with the room's account.
    if (m_RunMode == RunMode::ConferenceRoom) {
        createAndShowConferenceRoomWindow();
        signInWithRoomAccount();
    } else if (Corlen::Settings(Corlen::Settings::Application)
            .value(QStringLiteral("eulaAccepted"), false)
            .toBool()) {
        showLoginWindow(true);
    } else {
        QML::EulaDialog* eula = QML::EulaDialog::GetInstance();
        PONDREL_CONNECT_CHECK(3, connect(eula, SIGNAL(licenceAccepted(bool)), this,
                                         SLOT(onLicenceAccepted(bool))));
        eula->showAndActivate();
    }

    PONDREL_CONNECT_CHECK(3, connect(this, SIGNAL(messageReceived(const QString&)), this,
                                     SLOT(onMessageReceived(const QString&))));
    OVRA_INFO << "Application initialization is complete. User agent is: "
              << Corlen::Utils::userAgent();
    // A link the desktop started the program for.
    for (const QString& argument : arguments().mid(1))
        if (Utils::VorqLink::isVorqLink(argument)) openVorqLink(argument);
    return true;
}

void Application::setupBreakpad() {
    auto* reporter = new Corlen::Utils::CrashHandling::CrashReporter(this);
    const QString exe = applicationDirPath() + QStringLiteral("/crashreporter");
    const QFileInfo info(exe);
    if (!info.exists() || !info.isExecutable()) {
        OVRA_ERROR << "Unable to find crash reporting application. Crash reporting will be "
                      "unavailable.";
        return;
    }
    reporter->setCrashReporterExe(exe);
    reporter->setRestartOptions(applicationFilePath(), arguments().mid(1));
    reporter->setBuildVersion(QLatin1String(kVersion));
    if (!reporter->installExceptionHandler(applicationDirPath() + QStringLiteral("/VorqCrashService"),
                                           QString()))
        OVRA_ERROR << "Unable to setup Breakpad exception handler. Crash reporting will be "
                      "unavailable.";
}

QString Application::credentialKeyPath() {
    return Corlen::Utils::Path::writableDataPath() + QStringLiteral("/credentials.key");
}

// The key belongs to this installation: kept, so that stored credentials stay
// readable.
bool Application::keyCredentialCipher() {
    // The folder holds the key, the stores and the logs: the owner's alone.
    Utils::OwnerOnlyFiles::narrow(Corlen::Utils::Path::writableDataPath());
    const QString path = credentialKeyPath();
    const QByteArray key = Utils::CredentialKeyFile(path).load();
    if (key.isEmpty() ||
        !m_CredentialCipher.Initialize(Ovra::Bytes::Copy(key.constData(), key.size()),
                                       Ovra::Crypto::Blowfish::CFB)) {
        Dialogs::MessageWindow::synch_critical(applicationName() + QStringLiteral(": ") +
                            tr("Initialization Error",
                               "ERROR TITLE for Unable to read the credential key!"),
                        tr("Unable to read the credential key!",
                           "ERROR DESCRIPTION Unable to read the credential key!"), false, QDialogButtonBox::Ok);
        OVRA_FATAL << "Unable to read the credential key " << path;
        return false;
    }
    return true;
}

bool Application::createClient() {
    m_Client = new Corlen::Client(m_MenuActionProvider->getAction(Providers::MenuSignOut),
                                  m_MenuActionProvider->getAction(Providers::MenuExit),
                                  applicationDirPath(), false);
    const QString folder = Corlen::Utils::Path::writableDataPath();
    if (!m_Client->Initialize(folder + QStringLiteral("/credentials_encrypted.db"),
                              folder + QStringLiteral("/credentials.dat"), &m_CredentialCipher)) {
        Dialogs::MessageWindow::synch_critical(applicationName() + QStringLiteral(": ") +
                            tr("Initialization Error",
                               "ERROR TITLE for Initialization of the application failed!"),
                        tr("Initialization of the application failed!",
                           "ERROR DESCRIPTION Initialization of the application failed!"), isWindowAlwaysOnTop(), QDialogButtonBox::Ok);
        OVRA_FATAL << "Initialization of the application failed!";
        return true;
    }

    PONDREL_CONNECT_CHECK(
        3, connect(this, SIGNAL(basicLoggingEnabled(bool)), m_Client, SLOT(basicLoggingEnabled(bool))));
    PONDREL_CONNECT_CHECK(3, connect(this, SIGNAL(advancedLoggingEnabled(bool)), m_Client,
                                     SLOT(advancedLoggingEnabled(bool))));
    PONDREL_CONNECT_CHECK(3, connect(this, SIGNAL(clearLogs()), m_Client, SLOT(clearLogs())));
    PONDREL_CONNECT_CHECK(3, connect(m_Client,
                                     SIGNAL(sessionClosed(Corlen::Sessions::SessionManagerBase&)),
                                     this, SLOT(cbSessionClosed(Corlen::Sessions::SessionManagerBase&))));
    PONDREL_CONNECT_CHECK(3, connect(m_Client,
                                     SIGNAL(sessionClosed(Corlen::Sessions::SessionManagerBase&)),
                                     &m_WindowManager, SLOT(cbSessionClosed())));
    PONDREL_CONNECT_CHECK(3, connect(m_Client, SIGNAL(quit()), this, SLOT(cbQuit())));
    PONDREL_CONNECT_CHECK(3, connect(m_Client,
                                     SIGNAL(sessionOpened(Corlen::Sessions::SessionManagerBase&)),
                                     this, SLOT(cbSessionOpened(Corlen::Sessions::SessionManagerBase&))));
    PONDREL_CONNECT_CHECK(
        3, connect(m_Client,
                   SIGNAL(sessionError(Corlen::Sessions::SessionManagerBase*,
                                       Corlen::Sessions::SessionManagerBase::State,
                                       Corlen::Sessions::SessionManagerBase::Error)),
                   this,
                   SLOT(cbSessionError(Corlen::Sessions::SessionManagerBase*,
                                       Corlen::Sessions::SessionManagerBase::State,
                                       Corlen::Sessions::SessionManagerBase::Error))));
    PONDREL_CONNECT_CHECK(3, connect(m_Client, SIGNAL(newVersionFound(bool, const QUrl&)), this,
                                     SLOT(newVersionFound(bool, const QUrl&))));
    PONDREL_CONNECT_CHECK(3, connect(m_Client, SIGNAL(ensureUserSettingsDirExists(QDir&, const QString&)),
                                     this, SLOT(ensureUserSettingsDirExists(QDir&, const QString&))));
    PONDREL_CONNECT_CHECK(
        3, connect(m_Client,
                   SIGNAL(subSessionStateChange(const Corlen::Sessions::SubSession*,
                                                Corlen::Sessions::SubSession::State)),
                   m_ShortcutDialController,
                   SLOT(subSessionStateChanged(const Corlen::Sessions::SubSession*,
                                               Corlen::Sessions::SubSession::State))));
    return true;
}

QML::LoginWindow* Application::createLoginWindow() {
    if (m_SettingsModel) m_SettingsModel->configure(nullptr);
    auto* window = new QML::LoginWindow(m_Client ? m_Client->getCredentialsManager() : nullptr,
                                        m_SettingsModel, nullptr);
    window->activate();

    auto action = [this](MenuActionId id) { return m_MenuActionProvider->getAction(id); };
    PONDREL_CONNECT_CHECK(3, connect(window, SIGNAL(signin(QString, QString, QString)), this,
                                     SLOT(signin(QString, QString, QString))));
    PONDREL_CONNECT_CHECK(3, connect(action(Providers::MenuOpenApplication),
                                     SIGNAL(triggered()), window, SLOT(showAndActivate())));
    PONDREL_CONNECT_CHECK(3, connect(window, SIGNAL(signoutClicked()),
                                     action(Providers::MenuSignOut), SLOT(trigger())));
    PONDREL_CONNECT_CHECK(3, connect(action(Providers::MenuExit), SIGNAL(triggered()),
                                     window, SLOT(cbActionQuit())));
    if (m_Client)
        PONDREL_CONNECT_CHECK(3, connect(window, SIGNAL(windowClosed()), m_Client,
                                         SLOT(maybeQuit())));
    PONDREL_CONNECT_CHECK(3, connect(action(Providers::MenuSignOut), SIGNAL(triggered()),
                                     window, SLOT(cbActionSignout())));
    if (m_Client) {
        PONDREL_CONNECT_CHECK(
            3, connect(m_Client, SIGNAL(sessionClosed(Corlen::Sessions::SessionManagerBase&)),
                       window, SLOT(cbSessionClosed())));
        PONDREL_CONNECT_CHECK(
            3, connect(m_Client,
                       SIGNAL(sessionError(Corlen::Sessions::SessionManagerBase*,
                                           Corlen::Sessions::SessionManagerBase::State,
                                           Corlen::Sessions::SessionManagerBase::Error)),
                       window, SLOT(cbSessionClosed())));
        PONDREL_CONNECT_CHECK(
            3, connect(m_Client,
                       SIGNAL(sessionStateChange(Corlen::Sessions::SessionManagerBase*,
                                                 Corlen::Sessions::SessionManagerBase::State)),
                       window,
                       SLOT(sessionStateChange(Corlen::Sessions::SessionManagerBase*,
                                               Corlen::Sessions::SessionManagerBase::State))));
    }
    PONDREL_CONNECT_CHECK(3, connect(window, SIGNAL(showHelpClicked()), this, SLOT(cbActionHelp())));
    if (m_PreferencesWatcher)
        PONDREL_CONNECT_CHECK(3, connect(m_PreferencesWatcher, SIGNAL(preferencesChanged()), window,
                                         SLOT(preferencesChanged())));
    if (m_ConnectorController)
        PONDREL_CONNECT_CHECK(4, connect(m_ConnectorController, SIGNAL(showClientWindowCommand()),
                                         window, SLOT(showAndActivate())));
    return window;
}

void Application::showLoginWindow(bool allowAutoSignIn) {
    if (!m_LoginWindow) {
        OVRA_ERROR << "m_LoginWindow is null";
        return;
    }
    m_LoginWindow->setPreferencesAction(
        m_MenuActionProvider->getAction(Providers::MenuPreferences));
    m_MenuActionProvider->resetApplicationMenubar(false);
    m_LoginWindow->showLoginDialog(allowAutoSignIn, false);
}

void Application::onLicenceAccepted(bool result) {
    if (!result) {
        m_MenuActionProvider->getAction(Providers::MenuExit)->trigger();
        return;
    }
    Corlen::Settings(Corlen::Settings::Application).setValue(QStringLiteral("eulaAccepted"), true);
    showLoginWindow(true);
}

void Application::onShowDisclaimerDialog() {
    const Corlen::Configuration::Config* config = getConfig();
    QString mode;
    if (config)
        mode = config->getValue(Corlen::Configuration::Config::DisclosureMode).toString();
    else
        OVRA_INFO << "Config is NULL";

    const bool accepted =
        Dialogs::MessageWindow::synch_question(
            tr("E911 Disclosure"),
            tr("WARNING: Do not use your soft phone to dial 911 except from your registered "
               "physical location. Use at a location other than the registered physical location "
               "may route 911 calls to an incorrect 911 dispatch center, potentially delaying or "
               "preventing emergency services. It is recommended that you maintain alternative "
               "access to 911 services."),
            true, isWindowAlwaysOnTop(),
            mode == QLatin1String("disabled") ? QDialogButtonBox::Ok
                                              : QDialogButtonBox::Ok | QDialogButtonBox::Cancel) == 1;
    if (accepted) {
        emit disclaimerAccepted();
        return;
    }
    if (config)
        Utils::Browser::open(QUrl::fromUserInput(
            config->getValue(Corlen::Configuration::Config::DisclosureDeclineUrl).toString()));
    if (mode == QLatin1String("exit"))
        quit();
    else
        emit disclaimerRejected();
}

void Application::checkIfPasswordUpdateNeeded(int days) {
    const Corlen::Configuration::Config* config = getConfig();
    if (!config ||
        config->getValue(Corlen::Configuration::Config::TeqaProfilePath).toString().isEmpty()) {
        OVRA_ERROR << "Teqa profile path not configured";
        return;
    }
    Corlen::Utils::Credentials::CredentialsManager* credentials = m_Client->getCredentialsManager();
    if (!credentials) return;
    const Corlen::Utils::Credentials::UserCredentials user = m_Client->getUserCredentials();
    if (m_PasswordChangeNotification) {
        m_PasswordChangeNotification->showAndActivate();
        return;
    }

    auto* notice = new Dialogs::PasswordChangeNotification(
        user, Corlen::Utils::Credentials::Platform, !m_SessionManager.isNull(),
        isWindowAlwaysOnTop(), nullptr);
    m_PasswordChangeNotification = notice;
    PONDREL_CONNECT_CHECK(
        3, connect(notice, SIGNAL(saveCredentials(const Corlen::Utils::Credentials::UserCredentials&)),
                   credentials,
                   SLOT(addCredentials(const Corlen::Utils::Credentials::UserCredentials&))));
    PONDREL_CONNECT_CHECK(3, connect(notice, SIGNAL(sendCredentials(const QString&, const QString&)),
                                     m_Client, SIGNAL(sendCredentials(const QString&, const QString&))));
    PONDREL_CONNECT_CHECK(3, connect(notice, SIGNAL(pwdUpdateFailedOrCancelled()), m_Client,
                                     SIGNAL(pwdUpdateFailedOrCancelled())));
    PONDREL_CONNECT_CHECK(3, connect(notice, SIGNAL(pwdUpdateSuccessful()), m_Client,
                                     SIGNAL(pwdUpdateSuccessful())));
    connectOpenPreferences(notice, "openSettings");
    PONDREL_CONNECT_CHECK(
        3, connect(m_Client, SIGNAL(passwordChangeResult(bool, const Corlen::Teqa::TeqaErrorInfo&)),
                   notice, SLOT(passwordChangeResult(bool, const Corlen::Teqa::TeqaErrorInfo&))));
    PONDREL_CONNECT_CHECK(3, connect(m_Client, SIGNAL(pwdUpdateNetworkError()), notice,
                                     SLOT(pwdUpdateNetworkError())));
    if (m_SessionManager) {
        if (QObject* notifier = m_SessionManager->getPasswordExpiryNotifier()) {
            PONDREL_CONNECT_CHECK(3, connect(notice, SIGNAL(expiryNotifyCancelled()), notifier,
                                             SLOT(storeNotificationCancelledTimeStamp())));
            PONDREL_CONNECT_CHECK(3, connect(notice, SIGNAL(expiryNotifyCancelled()), notifier,
                                             SIGNAL(removeExpiryNotification())));
        }
    }
    if (days < 0)
        notice->showChange();
    else
        notice->showNotify();
}

void Application::initExternalServiceVerification() {
    if (!m_SessionManager) return;
    delete m_ExternalServiceVerification;
    m_ExternalServiceVerification = nullptr;

    const Corlen::Configuration::Config* config = m_SessionManager->getConfig();
    if (!config) return;
    using Config = Corlen::Configuration::Config;
    const bool atSignin = config->getValue(Config::EmergencyVerifyAtSignin).toBool();
    if (!config->getValue(Config::EmergencyVerificationEnabled).toBool() ||
        !(atSignin || config->getValue(Config::EmergencyVerificationOffered).toBool()))
        return;

    Corlen::Utils::Credentials::CredentialsData credentials;
    if (Corlen::Utils::Credentials::CredentialsManager* manager =
            m_Client ? m_Client->getCredentialsManager() : nullptr)
        credentials = manager->getCurrentCredentials(Corlen::Utils::Credentials::Platform);

    m_ExternalServiceVerification = new Utils::ExternalServiceVerification(this);
    m_ExternalServiceVerification->setUrl(
        config->getValue(Config::EmergencyVerificationUrl).toString());
    m_ExternalServiceVerification->setCredentials(credentials.getUsername(),
                                                  credentials.getPassword());
    m_ExternalServiceVerification->setUseNewUrlFormat(
        config->getValue(Config::EmergencyVerificationNewUrlFormat).toBool());
    if (atSignin) {
        m_EmergencyUpdateByUser = false;
        m_ExternalServiceVerification->start();
    }
    PONDREL_CONNECT_CHECK(4, connect(m_SessionManager, SIGNAL(reconnectingFinished()),
                                     m_ExternalServiceVerification, SLOT(start())));
    PONDREL_CONNECT_CHECK(3, connect(m_ExternalServiceVerification, SIGNAL(verificationFailed()),
                                     this, SLOT(cbUpdateEmergencyAddressFailed())));
}

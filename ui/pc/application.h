#pragma once

#include <QDir>
#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include "ovra/core/refcount.h"
#include "ovra/crypto/blowfish/blowfish.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "qtsingleapplication.h"
#include "ui/pc/Utils/Settings/settings_model.h"
#include "ui/pc/Utils/translator_type.h"
#include "ui/pc/Utils/windowmanager.h"

class QByteArray;
class QEvent;
class QMessageLogContext;
class QSessionManager;
class QTranslator;
class QUrl;
class Tray;
class NotificationManager;
class MediaEngineConfigurator;

namespace Corlen {
class Client;
class ConferenceRoomHelper;
namespace ApiProvider {
class Controller;
}
namespace Configuration {
class Config;
}
namespace Models {
class SmileysPtr;
}
namespace Services {
class ShortcutDialController;
}
}  // namespace Corlen

namespace QML {
class LoginWindow;
class MainWindow;
class SessionDebugWindow;
class XmppDebugConsole;
class About;
class PresenceRequestDialog;
class ConnectorNotification;
class ConferenceRoomAppWindow;
}  // namespace QML

namespace Preferences {
class Watcher;
}

namespace Dialogs {
class PasswordChangeNotification;
}

namespace Providers {
class MenuActionProvider;
class Factory;
class DefaultCallActionProvider;
}  // namespace Providers

namespace Utils {
class ImageProviderHelper;
class CommunicationsWindowManager;
class VorqUrlHandler;
class ExternalServiceVerification;
namespace ContactNotification {
class ContactOnlinePlayer;
}
namespace Settings {
class SettingsModel;
}
}  // namespace Utils

// The process object: owner of everything that lives as long as the program.
class Application : public QtSingleApplication {
    Q_OBJECT
public:
    // Normal: the login window, then the main window. ConferenceRoom: the
    // meeting-room appliance, signed in with the room's account.
    enum class RunMode { Normal, ConferenceRoom };

    Application(int& argc, char** argv);
    ~Application() override;

    // Seam: the run mode, set before initialize(). The program starts
    // Normal; nothing in it chooses the appliance yet, so the appliance's
    // cases set it here.
    void setRunMode(RunMode mode) { m_RunMode = mode; }

    // The second start-up phase; false when the program cannot go on.
    bool initialize();

    // The credential key's file in the writable data folder.
    static QString credentialKeyPath();

    const Corlen::Configuration::Config* getConfig() const;
    Providers::MenuActionProvider* getMenuActionProvider() const { return m_MenuActionProvider; }
    Providers::DefaultCallActionProvider* getDefaultCallActionProvider() const {
        return m_DefaultCallActionProvider;
    }

    // What the process holds, for the windows and for tests.
    Corlen::Client* getClient() const { return m_Client; }
    Corlen::Sessions::SessionManagerBase* getSessionManager() const { return m_SessionManager; }
    QML::LoginWindow* getLoginWindow() const;
    QML::MainWindow* getMainWindow() const;
    QML::PresenceRequestDialog* getPresenceRequestDialog() const;
    QML::ConnectorNotification* getConnectorNotification() const;
    QML::ConferenceRoomAppWindow* getConferenceRoomWindow() const;
    // Seam: the appliance's room account and calendar choice go in here
    // (the administrator's set-up wizard that writes them is not part of
    // the program yet).
    Corlen::ConferenceRoomHelper* getConferenceRoomHelper() const { return m_ConferenceRoomHelper; }
    Providers::Factory* getProvidersFactory() const { return m_ProvidersFactory; }
    Dialogs::PasswordChangeNotification* getPasswordChangeNotification() const;
    Utils::Settings::SettingsModel* getSettingsModel() const { return m_SettingsModel; }
    const Ovra::Crypto::Blowfish& getCredentialCipher() const { return m_CredentialCipher; }
    Utils::WindowManager& getWindowManager() { return m_WindowManager; }
    bool hasSmileys() const;

    // Loads fileName from folder into the translator of that kind.
    void setTranslator(Utils::TranslatorType kind, const QString& fileName, const QString& folder);

    // Brings the user's application settings file up to date with this
    // version: the built-in file's defaults, then the renamed keys.
    static void migrateApplicationSettings(const QString& builtInFile, const QString& folder);

    static void noDebugMsgOutput(QtMsgType type, const QMessageLogContext& context,
                                 const QString& text);
    static void log4cxxDebugMsgOutput(QtMsgType type, const QMessageLogContext& context,
                                      const QString& text);
    static void log_SSL_TLS_SupportedCiphers();

    // A QML window lost its graphics context: tell the user, then sign out
    // (or exit without a session).
    void handleWindowContextFailure();

    // Acts on a product ("vorq:") URL, now or when the session opens.
    void handleVorqUrl(const QString& url);
    // The same for a link handed to the program, logged without its values.
    void openVorqLink(const QString& link);

protected:
    bool event(QEvent* event) override;

public:

signals:
    void basicLoggingEnabled(bool enable);
    void advancedLoggingEnabled(bool enable);
    void clearLogs();
    void disclaimerAccepted();
    void disclaimerRejected();
    void aboutToShutdown();

public slots:
    bool ensureCommunicationControlsAreVisible(int callId, bool accepted);
    bool ensureCommunicationControlsAreVisible(int callId);
    void showAndActivateWindow();
    void startDrag(QString mimeType, QByteArray data, QPixmap pixmap);
    void ensureUserSettingsDirExists(QDir& dir, const QString& name);
    void cbSessionOpened(Corlen::Sessions::SessionManagerBase& session);
    void cbSessionClosed(Corlen::Sessions::SessionManagerBase& session);
    void cbSessionError(Corlen::Sessions::SessionManagerBase* session,
                        Corlen::Sessions::SessionManagerBase::State state,
                        Corlen::Sessions::SessionManagerBase::Error error);
    void onMessageReceived(const QString& message);
    void cbVorqLinkClicked(QString link);
    void newVersionFound(bool mandatory, const QUrl& url);
    void cbQuit();
    void cbActionAbout();
    void cbActionPreferences();
    void cbActionUpdateEmergencyAddress();
    void cbUpdateEmergencyAddressFailed();
    void cbActionHelp() const;
    void cbActionAddContact();
    void signin(QString username, QString password, QString teqaAddress);
    void cbAlwaysOnTop();
    void enableBasicLogging(bool enable);
    void enableAdvancedLogging(bool enable);
    void openLogFolder();
    void deleteLogFiles();
    void checkIfPasswordUpdateNeeded(int days);
    void onLicenceAccepted(bool result);
    void onRequestProxyCredentials(bool error, const QString& username, const QString& password,
                                   bool isSecured, QObject* caller, const QString& callback);
    void onShowDisclaimerDialog();
    void startingLogout();
    void showForcedLogoutDialog();
    void showAuthorizationFailedDialog();
    void openPreferences(Utils::Settings::SettingsPageType::Value page,
                         Utils::Settings::SettingsSectionType::Value section =
                             Utils::Settings::SettingsSectionType::Invalid,
                         Utils::Settings::SettingsItemTextId::Value item =
                             Utils::Settings::SettingsItemTextId::Invalid);
    void showSessionDebugWindow();
    void showXmppDebugConsole();
    void onShortcutCallTriggered(QString addr, bool& accepted, bool flag);
    void handleCommitData(QSessionManager& sessionManager);

private:
    void setupApplicationInfo();
    void createSettingsPaths();
    void createMenuProviderAndActions();
    void copyLog4cxxConfiguration(const QString& path);
    void initializeLogging();
    void chooseLanguage();
    void setupBreakpad();
    bool keyCredentialCipher();
    bool createClient();
    QML::LoginWindow* createLoginWindow();
    void showLoginWindow(bool allowAutoSignIn);
    void initExternalServiceVerification();
    void createAndShowMainWindow();
    void createAndShowConferenceRoomWindow();
    void signInWithRoomAccount();
    void attachSessionToConferenceRoomWindow(Corlen::Sessions::SessionManagerBase& manager);
    void updateSessionActions();
    bool isWindowAlwaysOnTop() const;
    void languageChanged();
    // Connects a sender's request to open the preferences at a place.
    void connectOpenPreferences(QObject* sender, const char* signalName);

    Tray* m_Tray = nullptr;
    QDir m_UserSettingsDir;
    // Keyed at start-up and handed to the core client, which keeps the
    // stored credentials with it.
    Ovra::Crypto::Blowfish m_CredentialCipher;
    QPointer<Corlen::Sessions::SessionManagerBase> m_SessionManager;
    QPointer<QML::LoginWindow> m_LoginWindow;
    QPointer<QML::MainWindow> m_MainWindow;
    QPointer<QML::SessionDebugWindow> m_SessionDebugWindow;
    QPointer<QML::XmppDebugConsole> m_XmppDebugConsole;
    QPointer<QML::About> m_AboutWindow;
    QPointer<QML::PresenceRequestDialog> m_PresenceRequestDialog;
    QPointer<QML::ConnectorNotification> m_ConnectorNotification;
    QPointer<QML::ConferenceRoomAppWindow> m_ConferenceRoomWindow;
    RunMode m_RunMode = RunMode::Normal;
    Corlen::ConferenceRoomHelper* m_ConferenceRoomHelper = nullptr;
    Preferences::Watcher* m_PreferencesWatcher = nullptr;
    MediaEngineConfigurator* m_MediaEngineConfigurator = nullptr;
    Utils::ContactNotification::ContactOnlinePlayer* m_ContactOnlinePlayer = nullptr;
    Corlen::Client* m_Client = nullptr;
    Utils::ImageProviderHelper* m_ImageProviderHelper = nullptr;
    Ovra::Core::Refcounting::SmartPtr<Corlen::Models::SmileysPtr> m_Smileys;
    QMap<Utils::TranslatorType, QPointer<QTranslator>> m_Translators;
    NotificationManager* m_NotificationManager = nullptr;
    Utils::WindowManager m_WindowManager;
    Utils::CommunicationsWindowManager* m_CommunicationsWindowManager = nullptr;
    Utils::VorqUrlHandler* m_UrlHandler = nullptr;
    Providers::Factory* m_ProvidersFactory = nullptr;
    Corlen::ApiProvider::Controller* m_ConnectorController = nullptr;
    Providers::MenuActionProvider* m_MenuActionProvider = nullptr;
    Utils::ExternalServiceVerification* m_ExternalServiceVerification = nullptr;
    Providers::DefaultCallActionProvider* m_DefaultCallActionProvider = nullptr;
    bool m_EmergencyUpdateByUser = false;
    QPointer<Dialogs::PasswordChangeNotification> m_PasswordChangeNotification;
    Utils::Settings::SettingsModel* m_SettingsModel = nullptr;
    Corlen::Services::ShortcutDialController* m_ShortcutDialController = nullptr;
};

/*
 * Carries a user's session from sign-in to teardown. signin passes the credentials to the client;
 * cbSessionOpened then builds the objects that live as long as the session and wires them to the
 * session manager, and cbSessionClosed takes them down and brings back a login form or the
 * conference room window. The order matters in both directions, because the communications window
 * manager, the provider factory and the windows use one another. Connections between objects that
 * outlive a session must be made unique or removed first, or they pile up with each sign-in. The
 * destructor repeats the teardown for whatever is left.
 */
#include <QAction>
#include <QDir>
#include <QMenu>
#include <QTimer>
#include <QTranslator>

#include "ovra/core/log.h"
#include "ovra/core/logger/trace_scope.h"
#include "platform/corlen/teqa/teqa_credentials_control.h"
#include "ui/pc/Dialogs/message_window.h"
#include "platform/corlen/api_provider/controller.h"
#include "platform/corlen/client.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/databases/comms.h"
#include "platform/corlen/media_engine/call_controller.h"
#include "platform/corlen/models/smileys.h"
#include "platform/corlen/presence/presence_data.h"
#include "platform/corlen/account_settings/shortcut_dial_controller.h"
#include "platform/corlen/sessions/sip/utils/mwi_holder.h"
#include "platform/corlen/settings.h"
#include "platform/corlen/utils/credentials/credentials_manager.h"
#include "platform/corlen/utils/location.h"
#include "ui/pc/Providers/default_call_action_provider.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/Utils/aggregation_enabler.h"
#include "ui/pc/Utils/communications_window_manager.h"
#include "ui/pc/Utils/contact_notification.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/external_service_verification.h"
#include "ui/pc/Utils/image_provider_helper.h"
#include "ui/pc/Utils/language_change.h"
#include "ui/pc/Utils/preferences_watcher.h"
#include "ui/pc/Utils/presence_helper.h"
#include "ui/pc/Utils/shared_qml_engine.h"
#include "ui/pc/Utils/shortcut_handler.h"
#include "ui/pc/Dialogs/password_change_notification.h"
#include "ui/pc/Utils/vorq_url_handler.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/ConferenceRoom/conference_room_app_window.h"
#include "ui/pc/libqml/components/about.h"
#include "ui/pc/libqml/components/session_debug_window.h"
#include "ui/pc/libqml/components/eula_dialog.h"
#include "ui/pc/libqml/components/loginwindow.h"
#include "ui/pc/libqml/components/mainwindow.h"
#include "ui/pc/libqml/components/connector_notification.h"
#include "ui/pc/libqml/components/presence_request_dialog.h"
#include "ui/pc/media_engine_configurator.h"
#include "ui/pc/notification_manager.h"
#include "ui/pc/tray.h"

OVRA_LOG_SOURCE("ui/pc/application")

using Corlen::Configuration::Config;
using Corlen::Sessions::SessionManagerBase;

// Tells only that cbSessionOpened has created the table object. It is true even when the smiley
// file could not be read, and cbSessionClosed does not reset it.
bool Application::hasSmileys() const { return m_Smileys.Raw() != nullptr; }

QML::LoginWindow* Application::getLoginWindow() const { return m_LoginWindow; }

QML::MainWindow* Application::getMainWindow() const { return m_MainWindow; }

QML::PresenceRequestDialog* Application::getPresenceRequestDialog() const {
    return m_PresenceRequestDialog;
}

QML::ConnectorNotification* Application::getConnectorNotification() const {
    return m_ConnectorNotification;
}

Dialogs::PasswordChangeNotification* Application::getPasswordChangeNotification() const {
    return m_PasswordChangeNotification;
}

// Runs in three steps: split the name into user and domain, merge the input into credentials
// already stored for that user, then hand the result to the client. Without a client or its
// credentials manager it logs and returns, so m_Client is known to be valid at the final call.
void Application::signin(QString username, QString password, QString teqaAddress) {
    Ovra::Core::Logging::CTraceScope scope("signin", ovraLogFile, __LINE__, false, ovraLogChannel);
    Corlen::Utils::Credentials::CredentialsManager* manager =
        m_Client ? m_Client->getCredentialsManager() : nullptr;
    if (!manager) {
        OVRA_ERROR << "No credentials manager; sign-in is not possible";
        return;
    }

    // "user@domain" names the domain; a bare name signs in to the default one.
    const int at = username.indexOf(QLatin1Char('@'));
    const bool defaultDomain = at < 0;
    const QString user = defaultDomain ? username : username.left(at);
    // Only the part up to a second "@" counts as the domain: "user@a@b" gives user "user" and
    // domain "a". For "user@" the domain is empty and fullUri starts as "user", yet defaultDomain
    // is false because an "@" was typed.
    const QString domain =
        defaultDomain ? QString() : username.mid(at + 1).section(QLatin1Char('@'), 0, 0);
    QString fullUri = domain.isEmpty() ? user : user + QLatin1Char('@') + domain;
    // Completes fullUri in place. The completed form is the key for the stored credentials and the
    // value kept in m_UserUri, so the lookup below must come after this call.
    Corlen::Utils::Credentials::CredentialsManager::toFullUri(fullUri);

    Corlen::Utils::Credentials::UserCredentials credentials;
    Corlen::Utils::Credentials::CredentialsData data;
    // Starting from the stored entry keeps the fields that are not set here. Password, domain flag
    // and address are overwritten in either case, so what the user has just entered wins over what
    // was stored.
    if (manager->hasCredentials(fullUri))
        data = manager->getCredentials(fullUri).getCredentials(Corlen::Utils::Credentials::Platform);
    else
        data.setUsername(fullUri);
    data.setDefaultDomain(defaultDomain);
    data.setPassword(password);
    data.setDmUrl(teqaAddress);
    credentials.setCredentials(Corlen::Utils::Credentials::Platform, data);

    // Set before addCredentials, so the manager knows the user's choice by the time it receives
    // the password. Without a login window, as when the room account signs in, the manager's
    // current setting stays.
    if (m_LoginWindow) manager->setSavePassword(m_LoginWindow->getRememberPassword());
    manager->m_UserUri = fullUri;
    manager->addCredentials(credentials);
    // Stores the name as typed, not fullUri. A bare name stays bare, so using it again still
    // selects the default domain.
    Corlen::Settings::setLoginUsername(username);

    m_Client->signin(credentials, teqaAddress, &m_CredentialCipher, nullptr);
}

// Builds the session in dependency order: first the manager's own controllers, then the window
// manager and the provider factory, then the windows, and last the connections that need all of
// these. Many parts are optional, so each block tests its own pointers, and a missing controller
// only leaves its feature unconnected.
void Application::cbSessionOpened(SessionManagerBase& manager) {
    Ovra::Core::Logging::CTraceScope scope("cbSessionOpened", ovraLogFile, __LINE__, false,
                                           ovraLogChannel);
    Utils::WebEngineInitHelper::webEngineInitialize();

    // These four connections come before the StopAfterSignin return below, so a forced sign-out is
    // handled in that case too. Each signal has a queued box and an automatic connection to
    // startingLogout.
    PONDREL_CONNECT_CHECK(4, connect(&manager, SIGNAL(forceLogout()), this,
                                     SLOT(showForcedLogoutDialog()), Qt::QueuedConnection));
    PONDREL_CONNECT_CHECK(3, connect(&manager, SIGNAL(forceLogout()), this, SLOT(startingLogout())));
    PONDREL_CONNECT_CHECK(4, connect(&manager, SIGNAL(teqaAuthorizationFailed()), this,
                                     SLOT(showAuthorizationFailedDialog()), Qt::QueuedConnection));
    PONDREL_CONNECT_CHECK(
        3, connect(&manager, SIGNAL(teqaAuthorizationFailed()), this, SLOT(startingLogout())));

    const Config* config = manager.getConfig();
    // In this mode the sign-in itself is all that is wanted. m_SessionManager stays null, so code
    // that tests it, such as updateSessionActions, behaves as if no session were open.
    if (config && config->getValue(Config::StopAfterSignin).toBool()) {
        if (m_LoginWindow) m_LoginWindow->close();
        return;
    }

    // Must be set before updateSessionActions and createAndShowMainWindow are called further down;
    // both read the member and not the parameter.
    m_SessionManager = &manager;
    // The direct connection makes the manager handle the shutdown inside the emit, so it has
    // finished its part before the emitting code continues.
    PONDREL_CONNECT_CHECK(5, connect(this, SIGNAL(aboutToShutdown()), &manager,
                                     SLOT(handleAboutToShutdown()), Qt::DirectConnection));
    manager.setShortcutDialController(m_ShortcutDialController);
    m_ShortcutDialController->init(manager.isShortcutDialEnabled());
    PONDREL_CONNECT_CHECK(3, connect(&manager, SIGNAL(callStarting(int, bool)), this,
                                     SLOT(ensureCommunicationControlsAreVisible(int, bool))));
    initExternalServiceVerification();
    manager.clearManualMyRoomConfigIfYxel();

    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts = manager.contactsManager();
    Corlen::Controllers::IPresenceController* presence = manager.getPresenceController();
    if (presence)
        PONDREL_CONNECT_CHECK(
            3, connect(m_Client, SIGNAL(sessionClosed(Corlen::Sessions::SessionManagerBase&)),
                       presence, SLOT(uninitialize())));

    if (Corlen::MediaEngine::CallControllerBase* calls = manager.getCallController()) {
        Corlen::MediaEngine::IMediaHandlerAudio* audio = calls->GetMediaHandlerAudio();
        Corlen::MediaEngine::IMediaHandlerVideo* video = calls->GetMediaHandlerVideo();
        // The configurator takes all three by reference, so it is created only when each one
        // exists. cbSessionClosed deletes it with the session.
        if (m_PreferencesWatcher && audio && video)
            m_MediaEngineConfigurator =
                new MediaEngineConfigurator(*m_PreferencesWatcher, *audio, *video, this);
    }

    // The message database is set up only when chat is enabled, and before the main window is
    // created, because that window receives getCommsDb() in its constructor.
    if (config && config->getValue(Config::ChatEnabled).toBool())
        manager.initCommsDb(
            m_UserSettingsDir.absoluteFilePath(QLatin1String(Corlen::Client::kEncryptedCommsFile)),
            m_UserSettingsDir.absoluteFilePath(QLatin1String(Corlen::Client::kPlainCommsFile)), QString());

    m_Smileys = new Corlen::Models::SmileysPtr();
    if (!m_Smileys->loadTable(QStringLiteral(":/smileys/smileys.xml")))
        OVRA_WARN << "The smiley table could not be read";

    // The window manager and the factory need each other. The window manager is constructed first
    // without the factory, the factory then takes it as an argument, and Initialize below
    // completes the circle. Using the window manager before Initialize would find it without its
    // factory.
    m_CommunicationsWindowManager =
        new Utils::CommunicationsWindowManager(m_NotificationManager, contacts, m_PreferencesWatcher);
    m_CommunicationsWindowManager->setParent(this);
    connectOpenPreferences(m_CommunicationsWindowManager, "openPreferences");

    if (manager.getSessionKind() == 1)
        m_ContactOnlinePlayer = new Utils::ContactNotification::ContactOnlinePlayer(contacts, this);

    m_ProvidersFactory = new Providers::Factory(&manager, contacts, m_CommunicationsWindowManager,
                                                manager.getFtController());
    if (m_SettingsModel) m_SettingsModel->configure(&manager);
    if (m_NotificationManager) m_NotificationManager->setProviderFactory(m_ProvidersFactory);

    // Connected before Initialize, so a limit signal raised while the window manager starts up
    // already has its receiver.
    PONDREL_CONNECT_CHECK(3, connect(m_ProvidersFactory->getCommsSessionWatcherEnabler(),
                                     SIGNAL(commsSessionsLimitExceeded()),
                                     m_CommunicationsWindowManager,
                                     SLOT(closeLastSessionWithChatOnly())));
    m_CommunicationsWindowManager->Initialize(&manager, m_ProvidersFactory, m_Smileys);

    // Registers providers that work on this session's factory. cbSessionClosed removes them before
    // it deletes the factory, and that order must be kept.
    m_ImageProviderHelper->addSessionImageProviders(m_ProvidersFactory);
    updateSessionActions();

    // No member keeps this pointer. cbSessionClosed finds the handler by its type among the direct
    // children of this object, so the parent must stay "this".
    auto* shortcuts = new Utils::ShortcutHandler(m_Client->getConfig(), this);
    PONDREL_CONNECT_CHECK(3, connect(shortcuts, SIGNAL(showXmppDebugConsole()), this,
                                     SLOT(showXmppDebugConsole())));
    PONDREL_CONNECT_CHECK(3, connect(shortcuts, SIGNAL(showSessionDebugWindow()), this,
                                     SLOT(showSessionDebugWindow())));

    auto* defaultCalls = new Providers::DefaultCallActionProvider(this);
    delete m_DefaultCallActionProvider;
    m_DefaultCallActionProvider = defaultCalls;
    m_DefaultCallActionProvider->initialize(m_ProvidersFactory);

    // The member clears itself when the window is deleted. startingLogout and cbSessionClosed rely
    // on that null to tell whether a login window is present.
    delete m_LoginWindow.data();
    // The conference room has neither a main window nor a presence request dialog. That is why
    // later steps test m_MainWindow before they use it.
    if (m_RunMode == RunMode::ConferenceRoom) {
        attachSessionToConferenceRoomWindow(manager);
    } else {
        createAndShowMainWindow();
        m_PresenceRequestDialog = new QML::PresenceRequestDialog(
            contacts ? contacts->getPendingPresenceRequestsModel() : nullptr,
            isWindowAlwaysOnTop());
        // Needs the main window to exist already, so the dialog is created after
        // createAndShowMainWindow.
        m_PresenceRequestDialog->setTransientParent(m_MainWindow);
    }
    // A stored list that could not be read was kept aside, not lost.
    if (contacts && !contacts->getSetAsideList().isEmpty())
        Dialogs::MessageWindow::asynch_warning(
            tr("Contact List Not Read"),
            tr("Your contact list could not be read. It was kept as %1 and your contact list "
               "starts empty.")
                .arg(QDir::toNativeSeparators(contacts->getSetAsideList())),
            isWindowAlwaysOnTop());

    Corlen::MyRoom::MyRoomController* myRoom = manager.myroomController();
    if (myRoom)
        PONDREL_CONNECT_CHECK(3, connect(m_PreferencesWatcher, SIGNAL(preferencesChanged()), myRoom,
                                         SLOT(preferencesChanged())));
    Corlen::Controllers::CommsSessionController* comms = manager.getCommsSessionController();
    // Here, and for the manager below, the target is a signal and not a slot: the receiver emits
    // its own preferencesChanged, and whoever listens to it is told without knowing the watcher.
    if (comms)
        PONDREL_CONNECT_CHECK(3, connect(m_PreferencesWatcher, SIGNAL(preferencesChanged()), comms,
                                         SIGNAL(preferencesChanged())));
    PONDREL_CONNECT_CHECK(3, connect(m_PreferencesWatcher, SIGNAL(preferencesChanged()), &manager,
                                     SIGNAL(preferencesChanged())));
    if (QObject* listener = manager.getPreferencesListener())
        PONDREL_CONNECT_CHECK(3, connect(m_PreferencesWatcher, SIGNAL(preferencesChanged()),
                                         listener, SLOT(preferencesChanged())));

    // The action outlives the session: one connection, not one more per sign-in.
    PONDREL_CONNECT_CHECK(3, connect(m_MenuActionProvider->getAction(Providers::MenuAlwaysOnTop),
                                     SIGNAL(triggered()), this, SLOT(cbAlwaysOnTop()),
                                     Qt::UniqueConnection));

    if (Utils::AggregationEnabler* callSettings = m_ProvidersFactory->getCallSettingsEnabler()) {
        for (Providers::MenuActionId id :
             {Providers::MenuIncomingCalls, Providers::MenuOutgoingCalls}) {
            if (QAction* action = m_MenuActionProvider->getAction(id)) callSettings->aggregate(action);
        }
    }

    // When Initialize returns false the whole block is skipped and the connector gets no route
    // into the session. The notification window is created only if there is none yet, so it is
    // reused by later sessions.
    if (m_ConnectorController &&
        m_ConnectorController->Initialize(contacts, &manager, manager.getConfig())) {
        if (!m_ConnectorNotification) {
            if (QAbstractItemModel* model = m_ConnectorController->getModel(1))
                m_ConnectorNotification = new QML::ConnectorNotification(model, nullptr);
        }
        // Both ends of this and of the attempt connection below outlive the
        // session: one connection, not one more per sign-in.
        QAction* openApplication =
            m_MenuActionProvider->getAction(Providers::MenuOpenApplication);
        // Disconnecting first is harmless when nothing is connected, as on the first sign-in. The
        // command is then forwarded as the menu action's own triggered signal, which
        // createAndShowMainWindow connects to the window's showAndActivate. The connector thus
        // acts like the menu entry and needs no pointer to the window.
        disconnect(m_ConnectorController, SIGNAL(showClientWindowCommand()), openApplication,
                   SIGNAL(triggered()));
        PONDREL_CONNECT_CHECK(3, connect(m_ConnectorController, SIGNAL(showClientWindowCommand()),
                                         openApplication, SIGNAL(triggered())));
        if (comms) {
            // The following connections turn connector requests into calls, chats and rooms by
            // passing them straight to the session's controller. They need no disconnect
            // beforehand, because Qt removes a connection when its receiver is destroyed.
            PONDREL_CONNECT_CHECK(
                3, connect(m_ConnectorController,
                           SIGNAL(createCall(const QList<Corlen::Contacts::ContactPtr>&,
                                             Corlen::Contacts::Properties::Key,
                                             Corlen::Actions::Action::Id)),
                           comms,
                           SLOT(createCall(const QList<Corlen::Contacts::ContactPtr>&,
                                           Corlen::Contacts::Properties::Key,
                                           Corlen::Actions::Action::Id))));
            PONDREL_CONNECT_CHECK(
                3, connect(m_ConnectorController,
                           SIGNAL(createChat(const QList<Corlen::Contacts::ContactPtr>&)), comms,
                           SLOT(createChat(const QList<Corlen::Contacts::ContactPtr>&))));
            PONDREL_CONNECT_CHECK(
                3, connect(m_ConnectorController,
                           SIGNAL(createMyRoomSession(Corlen::Contacts::Const::ContactPtr,
                                                      const QString&)),
                           comms,
                           SLOT(createMyRoomSession(Corlen::Contacts::Const::ContactPtr,
                                                    const QString&))));
            PONDREL_CONNECT_CHECK(
                3, connect(m_ConnectorController, SIGNAL(createMeshtideSession(const QStringList&)),
                           comms, SLOT(createMeshtideSession(const QStringList&))));
            PONDREL_CONNECT_CHECK(
                3, connect(m_ConnectorController,
                           SIGNAL(activateSession(Corlen::MediaEngine::Call)), comms,
                           SLOT(handleActivateSessionOfCall(Corlen::MediaEngine::Call))));
        }
        disconnect(m_ConnectorController, SIGNAL(communicationAttempt()), this,
                   SLOT(showAndActivateWindow()));
        PONDREL_CONNECT_CHECK(3, connect(m_ConnectorController, SIGNAL(communicationAttempt()),
                                         this, SLOT(showAndActivateWindow())));
        if (comms)
            PONDREL_CONNECT_CHECK(3, connect(comms, SIGNAL(callStarting(int)), this,
                                             SLOT(ensureCommunicationControlsAreVisible(int))));
    }

    // The tray takes the helper's shared availability menu, while the dock gets a second one
    // created for it. startingLogout clears the tray's menus again, so the next session starts
    // without this one's entries.
    if (Utils::PresenceHelper* presenceHelper = m_ProvidersFactory->getPresenceHelper()) {
        QMenu* availability = presenceHelper->getAvailabilityMenu();
        if (m_Tray) m_Tray->addMenu(availability);
        if (availability) {
            if (QMenu* dock = m_MenuActionProvider->getDockMenu()) {
                if (QMenu* second = presenceHelper->createAvailabilityMenu())
                    dock->addMenu(second);
            }
        }
        if (presence) {
            if (Corlen::Utils::Location::Source* location = manager.getLocationSource()) {
                // The two kinds of location report go to separate slots of the helper. The helper
                // in turn tells the presence controller through ownLocationChanged, so the
                // controller does not listen to the location source here.
                PONDREL_CONNECT_CHECK(
                    3, connect(location,
                               SIGNAL(soapActionLocationReceived(const Corlen::Utils::Location::Info&)),
                               presenceHelper,
                               SLOT(cbSoapActionLocationReceived(const Corlen::Utils::Location::Info&))));
                PONDREL_CONNECT_CHECK(
                    3, connect(location,
                               SIGNAL(pubsubLocationReceived(const Corlen::Utils::Location::Info&)),
                               presenceHelper,
                               SLOT(cbXmppLocationReceived(const Corlen::Utils::Location::Info&))));
            }
            PONDREL_CONNECT_CHECK(3, connect(presenceHelper, SIGNAL(ownLocationChanged()), presence,
                                             SLOT(ownLocationChanged())));
            if (m_ConnectorController && contacts) {
                // Lets the connector change the user's own presence and status text. Both go
                // directly to the contact list's presence data, so without a contact list these
                // requests have no receiver.
                if (Corlen::Presence::PresenceData* own = contacts->getPresenceData()) {
                    PONDREL_CONNECT_CHECK(3, connect(m_ConnectorController,
                                                     SIGNAL(setPresence(int, bool)), own,
                                                     SLOT(publishInternalPresence(int, bool))));
                    PONDREL_CONNECT_CHECK(3, connect(m_ConnectorController,
                                                     SIGNAL(setFreeText(QString)), own,
                                                     SLOT(setStatusText(const QString&))));
                }
            }
        }
    }

    if (m_ConnectorController && m_CommunicationsWindowManager)
        PONDREL_CONNECT_CHECK(3, connect(m_ConnectorController, SIGNAL(callVoicemail()),
                                         m_CommunicationsWindowManager, SLOT(checkVoiceMails())));
    // The handler may be left from the previous session: cbSessionClosed keeps it while a join is
    // waiting. Initializing it with the new manager is what lets that join go on.
    if (m_UrlHandler) m_UrlHandler->initialize(&manager);
    if (manager.getOutlookIntegration()) m_ProvidersFactory->showOutlookFirstRunDialog();

    if (m_MainWindow) {
        PONDREL_CONNECT_CHECK(
            3, connect(m_DefaultCallActionProvider,
                       SIGNAL(defaultCallActionChanged(Corlen::Actions::Action::Id)), m_MainWindow,
                       SLOT(setDefaultAction(Corlen::Actions::Action::Id))));
        // The signal connected above reports changes only, so the current value has to be passed
        // once by hand. The same is done for the Lync controller below.
        m_MainWindow->setDefaultAction(m_DefaultCallActionProvider->getDefaultAction());
        Corlen::Controllers::LyncController* lync = manager.getLyncController();
        if (config && config->getValue(Config::LyncIntegrationEnabled).toBool() && lync) {
            lync->SetCallActionType(m_DefaultCallActionProvider->getDefaultAction());
            PONDREL_CONNECT_CHECK(
                3, connect(m_DefaultCallActionProvider,
                           SIGNAL(defaultCallActionChanged(Corlen::Actions::Action::Id)), lync,
                           SLOT(SetCallActionType(Corlen::Actions::Action::Id))));
            if (!config->getValue(Config::RaiseHiddenCallWindows).toBool())
                PONDREL_CONNECT_CHECK(
                    3, connect(lync,
                               SIGNAL(CreateCall(QList<Corlen::Contacts::ContactPtr>,
                                                 Corlen::Contacts::Properties::Key,
                                                 Corlen::Actions::Action::Id)),
                               m_MainWindow, SLOT(showAndActivate())));
        }
        // Comes after the availability menu, so the tray receives the call menu second. Without a
        // main window this menu is not added.
        if (m_Tray) {
            if (QMenu* menu = m_DefaultCallActionProvider->getCreateDefaultCallMenu())
                m_Tray->addMenu(menu);
        }
    }
}

// Also works without a session manager: contacts, database and the session connections are then
// left out, and the window is shown normally. Factory, window manager and menu actions are read
// from members, so cbSessionOpened calls this only after setting them.
void Application::createAndShowMainWindow() {
    SessionManagerBase* manager = m_SessionManager;
    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts =
        manager ? manager->contactsManager() : nullptr;
    m_MainWindow = new QML::MainWindow(m_Client, m_ProvidersFactory, m_MenuActionProvider,
                                       manager ? manager->getCommsDb() : nullptr,
                                       m_CommunicationsWindowManager, m_SettingsModel,
                                       isWindowAlwaysOnTop(), nullptr);
    QML::MainWindow* window = m_MainWindow;

    // The bool& argument lets the slot answer the code that emits the signal. That needs a direct
    // call, so the controller and the window must live in the same thread.
    PONDREL_CONNECT_CHECK(3, connect(m_ShortcutDialController,
                                     SIGNAL(callToAddress(const QString&, bool&, bool)), window,
                                     SLOT(onShortcutCallTriggered(const QString&, bool&, bool))));
    connectOpenPreferences(window, "openSettingsPage");
    PONDREL_CONNECT_CHECK(3, connect(window, SIGNAL(vorqLinkClicked(const QString&)), this,
                                     SLOT(cbVorqLinkClicked(QString))));
    PONDREL_CONNECT_CHECK(
        3, connect(m_MenuActionProvider->getAction(Providers::MenuOpenApplication),
                   SIGNAL(triggered(bool)), window, SLOT(showAndActivate())));
    PONDREL_CONNECT_CHECK(3, connect(m_PreferencesWatcher, SIGNAL(preferencesChanged()), window,
                                     SLOT(preferencesChanged())));
    if (contacts) {
        // Adding or removing a group re-emits the window's own hasGroupsChanged, so there is no
        // slot in between.
        PONDREL_CONNECT_CHECK(
            3, connect(contacts.data(), SIGNAL(groupAdded()), window, SIGNAL(hasGroupsChanged())));
        PONDREL_CONNECT_CHECK(
            3, connect(contacts.data(), SIGNAL(groupRemoved()), window, SIGNAL(hasGroupsChanged())));
        PONDREL_CONNECT_CHECK(3, connect(contacts.data(), SIGNAL(furiganaSelectedChanged()), window,
                                         SLOT(onFuriganaSelectedChanged())));
    }
    if (manager) {
        Corlen::Utils::SharedPointer<Corlen::Sessions::BlfHolder> blf = manager->getBlfHolder();
        if (blf && blf->enabled())
            PONDREL_CONNECT_CHECK(3, connect(blf.data(), SIGNAL(blfControllerAvailable(bool)), window,
                                             SLOT(createBlfWindow(bool))));
        if (Corlen::MyRoom::MyRoomController* myRoom = manager->myroomController()) {
            PONDREL_CONNECT_CHECK(3, connect(window, SIGNAL(startMyRoom(const QString&)), myRoom,
                                             SLOT(startMyRoom(const QString&))));
            // Connected before isReady() is asked. If the room becomes ready earlier, the check
            // below delivers the news; if it becomes ready later, the signal does.
            PONDREL_CONNECT_CHECK(3, connect(myRoom, SIGNAL(myRoomReady()), window,
                                             SLOT(myRoomReady())));
            // Ready before the window came.
            if (myRoom->isReady()) QMetaObject::invokeMethod(window, "myRoomReady");
        }
        Corlen::Utils::SharedPointer<Corlen::Sessions::Sip::Utils::MwiHolder> mwi =
            manager->getMwiHolder();
        if (mwi)
            PONDREL_CONNECT_CHECK(3, connect(mwi.data(), SIGNAL(messages(QVariant, QVariant)),
                                             window, SLOT(onMessages(QVariant, QVariant))));
    }
    PONDREL_CONNECT_CHECK(3, connect(m_Client,
                                     SIGNAL(sessionClosed(Corlen::Sessions::SessionManagerBase&)),
                                     window, SLOT(cbSessionClosed())));
    window->activate();

    // StartMinimised counts only when the manager has a configuration. With no manager or no
    // configuration the window is shown and activated.
    const Config* config = manager ? manager->getConfig() : nullptr;
    if (config && config->getValue(Config::StartMinimised).toBool())
        window->showMinimized();
    else
        window->showAndActivate();
}

// Does nothing without a session, so it may be called at any time. The menu provider receives the
// factory here, which means the factory must have been created first.
void Application::updateSessionActions() {
    if (!m_SessionManager) return;
    m_MenuActionProvider->updateSessionActions(m_SessionManager);
    m_MenuActionProvider->updateContactActions(m_SessionManager);
    m_MenuActionProvider->resetApplicationMenubar(true);
    m_MenuActionProvider->setProvidersFactory(m_ProvidersFactory);
}

// Begins a sign-out or an exit; cbSessionClosed finishes it once the client reports the session
// closed. It is meant to run as a slot, because sender() decides between the two. Called through
// any signal other than the exit action's, it signs out.
void Application::startingLogout() {
    if (m_Tray) m_Tray->clearMenus();
    m_MenuActionProvider->resetApplicationMenubar(false);
    delete m_MainWindow.data();

    // cbSessionOpened deletes the login window, so during a normal session there is none and one
    // is made here to carry out the closing. The flag is taken before that, so cbActionQuit learns
    // whether the form was there already.
    const bool existed = !m_LoginWindow.isNull();
    if (!existed) m_LoginWindow = createLoginWindow();
    if (sender() == m_MenuActionProvider->getAction(Providers::MenuExit)) {
        m_LoginWindow->cbActionQuit(existed);
    } else {
        m_LoginWindow->cbActionSignout();
        // Nothing to close: no state of the core will ever end this
        // sign-out, so the form comes back now.
        if (!m_Client || !m_Client->getSession())
            m_LoginWindow->sessionStateChange(nullptr, SessionManagerBase::Closed);
    }

    // cbSessionClosed calls Uninitialize as well, because a session can also end without passing
    // through here. The controller therefore has to accept a second call.
    if (m_ConnectorController) {
        OVRA_INFO << "Uninitializing API provider controller";
        m_ConnectorController->Uninitialize();
    }
}

// Takes down what cbSessionOpened built. It first removes the windows and what they draw on, then
// cuts the signals, then deletes the window manager before the factory, and at the end decides
// what the user sees next. The plain pointers are set to null after deletion, since the destructor
// deletes the same members again.
void Application::cbSessionClosed(SessionManagerBase&) {
    OVRA_INFO << "Session closed";
    // A join still waiting goes on with the next session, or tells the user
    // it failed; any other handler is done.
    if (m_UrlHandler && !m_UrlHandler->isJoinWaiting()) {
        // The member is cleared before the delete, so code that runs during the destruction does
        // not find a half-destroyed handler. The default call provider is treated the same way at
        // the end.
        Utils::VorqUrlHandler* urlHandler = m_UrlHandler;
        m_UrlHandler = nullptr;
        delete urlHandler;
    }
    // startingLogout may have deleted the window already. The member is null then and the delete
    // has no effect.
    delete m_MainWindow.data();
    Utils::WebEngineInitHelper::webEngineUnInitialize();
    m_ImageProviderHelper->removeSessionImageProviders();

    if (m_ConnectorController) {
        // With the main window gone, the connector's command to show the client has to raise the
        // login window instead. The connection ends with that window, which the next
        // cbSessionOpened deletes.
        if (m_LoginWindow)
            PONDREL_CONNECT_CHECK(4, connect(m_ConnectorController, SIGNAL(showClientWindowCommand()),
                                             m_LoginWindow, SLOT(showAndActivate())));
        m_ConnectorController->Uninitialize();
    }

    // Cuts only the signals that lead to this object, so a manager that is still finishing its
    // work can no longer raise windows here.
    if (m_SessionManager) {
        if (QObject* notifier = m_SessionManager->getPasswordExpiryNotifier())
            disconnect(notifier, nullptr, this, nullptr);
        disconnect(m_SessionManager, SIGNAL(callStarting(int, bool)), this,
                   SLOT(ensureCommunicationControlsAreVisible(int, bool)));
    }

    // The notification manager must not keep the factory that goes now.
    if (m_NotificationManager) m_NotificationManager->setProviderFactory(nullptr);
    // The communication windows use the factory's helpers up to their end.
    delete m_CommunicationsWindowManager;
    m_CommunicationsWindowManager = nullptr;
    delete m_ProvidersFactory;
    m_ProvidersFactory = nullptr;
    delete m_ContactOnlinePlayer;
    m_ContactOnlinePlayer = nullptr;
    // The debug key chords belong to the session; the next one makes its own.
    qDeleteAll(findChildren<Utils::ShortcutHandler*>(QString(), Qt::FindDirectChildrenOnly));
    // From here on the object counts as signed out: cbSessionError accepts errors from any manager
    // again, and updateSessionActions returns at once.
    m_SessionManager = nullptr;
    delete m_MediaEngineConfigurator;
    m_MediaEngineConfigurator = nullptr;
    delete m_PresenceRequestDialog.data();
    delete m_ConferenceRoomWindow.data();

    // Three endings are possible. After startingLogout the login window exists and only gets its
    // actions back; the conference room signs in again by itself; and a session that ended without
    // a sign-out gets a new login window.
    if (m_LoginWindow) {
        m_LoginWindow->setPreferencesAction(
            m_MenuActionProvider->getAction(Providers::MenuPreferences));
        m_MenuActionProvider->resetApplicationMenubar(false);
    } else if (m_RunMode == RunMode::ConferenceRoom) {
        // Nobody is at the appliance to sign in: it comes back and signs in
        // with the room's account again, once the core is done closing.
        createAndShowConferenceRoomWindow();
        // The zero timer runs on the next pass of the event loop, after this handler has returned.
        // Passing "this" as context cancels it if the application object is destroyed first.
        QTimer::singleShot(0, this, [this] { signInWithRoomAccount(); });
    } else {
        m_LoginWindow = createLoginWindow();
        showLoginWindow(false);
    }

    Providers::DefaultCallActionProvider* defaultCalls = m_DefaultCallActionProvider;
    m_DefaultCallActionProvider = nullptr;
    delete defaultCalls;
}

// Also covers an exit while a session is still open, so it deletes session objects that
// cbSessionClosed would otherwise have removed. After a normal sign-out those members are null and
// their deletes do nothing.
Application::~Application() {
    // Remembered because m_Client is deleted and cleared further down, while the language change
    // helper near the end is destroyed only if there was a client.
    const bool hadClient = m_Client != nullptr;
    OVRA_DEBUG << hadClient;
    // The list holds guarded pointers, so a translator that is already gone reads as null, and
    // removeTranslator ignores null.
    for (const QPointer<QTranslator>& translator : m_Translators)
        removeTranslator(translator.data());

    // The communication windows use the factory's helpers up to their end.
    delete m_CommunicationsWindowManager;
    m_CommunicationsWindowManager = nullptr;
    delete m_ProvidersFactory;
    m_ProvidersFactory = nullptr;
    delete m_NotificationManager;
    m_NotificationManager = nullptr;
    delete m_Tray;
    m_Tray = nullptr;
    delete m_LoginWindow.data();
    delete m_ConferenceRoomWindow.data();
    // The About and debug windows outlive sessions; they go with the process.
    delete m_AboutWindow.data();
    delete m_SessionDebugWindow.data();
    delete m_XmppDebugConsole.data();
    delete m_Client;
    m_Client = nullptr;
    delete m_ConnectorNotification.data();
    // The session debug window is deleted here too once it exists.
    delete QML::EulaDialog::existingInstance();
    delete m_MainWindow.data();
    delete m_PresenceRequestDialog.data();
    delete m_PasswordChangeNotification.data();
    // Created with this object as parent. Deleting it here also takes it out of the list of
    // children, so the base class does not delete it a second time.
    delete m_ContactOnlinePlayer;
    if (hadClient) Utils::QObjectLanguageChange::Destroy();

    delete m_DefaultCallActionProvider;
    delete m_UrlHandler;
    // What the windows above left to delete later (their QML contexts) goes
    // while the application still delivers it.
    sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QAbstractListModel>
#include <QHash>
#include <QList>

#include "platform/corlen/teqa/teqa_error_info.h"
#include "platform/corlen/utils/shared_pointer.h"

namespace Corlen {
namespace Actions {
class MeshtideEnabler;
}
namespace Calendar {
class CalendarManager;
class ScreensaverHandler;
}  // namespace Calendar
namespace Configuration {
class Config;
}
namespace Contacts {
class Contacts;
}
namespace Controllers {
namespace Search {
class SearchController;
}
class IPresenceController;
class CommsSessionController;
class ExecutiveHandler;
class XmppChatController;
class FtController;
class LyncController;
class SimultaneousRingController;
class VantrelAnywhereController;
class SecurityClassificationController;
}  // namespace Controllers
namespace Databases {
class Comms;
}
namespace Meshtide {
class MeshtideControllerBase;
}
namespace MediaEngine {
class CallControllerBase;
}
namespace MyRoom {
class GuestHandler;
class MyRoomController;
}  // namespace MyRoom
namespace Outlook {
class Integration;
}
namespace Presence {
class PresenceOnDemandHandler;
}
namespace Teqa {
class TeqaCallHistoryController;
class TeqaCredentialsControl;
class TokenRetriever;
}  // namespace Teqa
namespace Services {
class CallCenterAgentHandler;
class CallSettingsHandler;
class VoicemailSettingsHandler;
class ShortcutDialController;
}  // namespace Services
namespace Utils {
namespace Credentials {
class CredentialsManager;
}
namespace Location {
class Source;
}
}  // namespace Utils
namespace Sessions {
namespace Sip {
namespace Utils {
class MwiHolder;
}
}  // namespace Sip
class BlfHolder;
class SessionModel;
namespace Xmpp {
class Session;
}

// One service connection of a session (SIP, XMPP, ...).
class SubSession : public QObject {
    Q_OBJECT
    // What the session debug window reads.
    Q_PROPERTY(int kind READ getKind CONSTANT)
    Q_PROPERTY(int state READ getState NOTIFY stateChanged)
    Q_PROPERTY(QString currentHost READ currentHost NOTIFY currentHostChanged)
public:
    enum State {
        Idle = 0,
        Connecting = 1,
        Disconnecting = 2,
        Connected = 3,
        Failed = 4,
        Disconnected = 5,
    };
    Q_ENUM(State)
    enum Kind { SIP = 0, XMPP = 1, TEQA = 2 };
    Q_ENUM(Kind)

    explicit SubSession(const QString& name, QObject* parent = nullptr, Kind kind = SIP);

    QString name() const { return m_Name; }
    Kind getKind() const { return m_Kind; }
    State getState() const { return m_State; }
    // Whether the account has this service at all, and whether it was started.
    bool isEnabled() const { return m_Enabled; }
    bool isStarted() const { return m_Started; }
    // True while the service connection is being re-established.
    bool reconnectionActive() const { return m_ReconnectionActive; }
    // Whether the last connection was refused for the server's certificate
    // (not trusted, or not the server's); set before the state that follows.
    bool certificateRefused() const { return m_CertificateRefused; }
    // The server the connection runs to; empty while there is none.
    QString currentHost() const { return m_CurrentHost; }
    // Starts or stops the service connection; a bare sub-session has none.
    Q_INVOKABLE virtual void start() {}
    Q_INVOKABLE virtual void stop() {}
    // What the service sets as its connection moves.
    void setState(State state);
    void setCurrentHost(const QString& host) {
        m_CurrentHost = host;
        emit currentHostChanged();
    }
    void setEnabled(bool enabled) { m_Enabled = enabled; }
    void setStarted(bool started) { m_Started = started; }
    void setReconnectionActive(bool active) { m_ReconnectionActive = active; }
    void setCertificateRefused(bool refused) { m_CertificateRefused = refused; }

signals:
    void stateChanged(const Corlen::Sessions::SubSession* subSession,
                      Corlen::Sessions::SubSession::State state);
    void currentHostChanged();

private:
    QString m_Name;
    QString m_CurrentHost;
    Kind m_Kind;
    State m_State = Idle;
    bool m_Enabled = true;
    bool m_Started = true;
    bool m_ReconnectionActive = false;
    bool m_CertificateRefused = false;
};

// The signed-in session with its controllers. The local service's session
// has a presence controller, a location source, calls with media handlers,
// communication and file-transfer controllers, a password-expiry notifier and
// a message-waiting holder; it has no Outlook or Lync integration, no
// busy-lamp field and no own meeting room.
class SessionManagerBase : public QObject {
    Q_OBJECT
public:
    // The core's session states, in the order a sign-in passes them: proxy
    // detection (1, 2), the sign-in steps (3 to 13), then open; 15 while a
    // sign-out runs.
    enum State {
        Closed = 0,
        DetectingProxy = 1,
        AuthenticatingProxy = 2,
        Connecting = 3,
        Authenticating = 4,
        FetchingConfiguration = 5,
        ApplyingConfiguration = 6,
        StartingSip = 7,
        RegisteringSip = 8,
        StartingXmpp = 9,
        ConnectingXmpp = 10,
        LoadingContacts = 11,
        LoadingHistory = 12,
        StartingServices = 13,
        Open = 14,
        Closing = 15,
    };
    Q_ENUM(State)
    // The numbers are the core's own; the program tells the user by them.
    enum Error {
        NoError = 0,
        ConnectionFailed = 1,
        AuthenticationFailed = 2,
        ServerUnreachable = 3,
        ForcedLogout = 4,
        ConfigurationError = 5,
        DeviceNotRegistered = 6,
        UnknownError = 7,
    };
    Q_ENUM(Error)

    SessionManagerBase(const QString& userName, Corlen::Configuration::Config* config,
                       QObject* parent = nullptr);
    ~SessionManagerBase() override;

    QString userName() const { return m_UserName; }
    State getState() const { return m_State; }
    // Open sessions are operating: their services report their health.
    bool isOperating() const { return m_State == Open; }
    Corlen::Configuration::Config* getConfig() const { return m_Config; }
    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contactsManager() const;
    bool isReconnecting() const { return m_Reconnecting; }

    // 1 for a session of the full client.
    int getSessionKind() const { return 1; }
    bool isShortcutDialEnabled() const { return true; }
    Corlen::Services::ShortcutDialController* getShortcutDialController() const {
        return m_ShortcutDialController;
    }
    void setShortcutDialController(Corlen::Services::ShortcutDialController* controller) {
        m_ShortcutDialController = controller;
    }
    void clearManualMyRoomConfigIfYxel() {}

    Corlen::Controllers::IPresenceController* getPresenceController() const {
        return m_PresenceController;
    }
    // Seam: another presence controller in place of the session's own, or
    // none (null).
    void setPresenceController(Corlen::Controllers::IPresenceController* controller) {
        m_PresenceController = controller;
    }
    Corlen::Utils::Location::Source* getLocationSource() const { return m_LocationSource; }
    Corlen::MediaEngine::CallControllerBase* getCallController() const { return m_CallController; }
    // The other call controller: calls placed through the service
    // platform's Teqa interface, whose errors it reports too.
    Corlen::MediaEngine::CallControllerBase* getTeqaCallController() const { return m_TeqaCallController; }
    // Whether the session runs a meeting-room appliance.
    bool isConferenceRoomMode() const { return m_ConferenceRoomMode; }
    // The code dialled to pick up another's ringing call; empty without the
    // service.
    QString getCallPickupCode() const { return m_CallPickupCode; }
    // True from the start of the session's shut down.
    bool isShuttingDown() const { return m_ShuttingDown; }
    Corlen::Controllers::CommsSessionController* getCommsSessionController() const {
        return m_CommsSessionController;
    }
    Corlen::Controllers::FtController* getFtController() const { return m_FtController; }
    Corlen::Outlook::Integration* getOutlookIntegration() const;
    // The call-settings services; null without them.
    Corlen::Services::CallSettingsHandler* getCallSettingsHandler() const;
    // The voice-mail settings service; null without it.
    Corlen::Services::VoicemailSettingsHandler* getVoicemailSettingsHandler() const;
    // The simultaneous-ring and anywhere services; present, empty until a
    // service fills them.
    Corlen::Controllers::SimultaneousRingController* getSimultaneousRingController() const {
        return m_SimultaneousRingController;
    }
    Corlen::Controllers::VantrelAnywhereController* getVantrelAnywhereController() const {
        return m_VantrelAnywhereController;
    }
    // Seam: another controller in place of the session's own, which goes; the
    // session owns the new one.
    void setSimultaneousRingController(Corlen::Controllers::SimultaneousRingController* controller);
    void setVantrelAnywhereController(Corlen::Controllers::VantrelAnywhereController* controller);
    // The directory search; null without a directory.
    Corlen::Controllers::Search::SearchController* getSearchController() const;
    // A meeting room's calendar and screensaver; null outside a room.
    Corlen::Calendar::CalendarManager* getCalendarManager() const;
    Corlen::Calendar::ScreensaverHandler* getScreensaverHandler() const;
    // The presence of addresses outside the list, as last announced.
    Corlen::Presence::PresenceOnDemandHandler* getPresenceOnDemandHandler() const;
    // The web-collaboration controller of the session's kind; null without
    // web collaboration.
    QObject* getMeshtideController() const { return m_MeshtideController; }
    // Whether the collaboration service is reachable and took the login;
    // null without one.
    Corlen::Actions::MeshtideEnabler* getMeshtideEnabler() const;
    // The collaboration controller; null without collaboration.
    Corlen::Meshtide::MeshtideControllerBase* meshtideController() const;
    // The member that follows the preferences.
    QObject* getPreferencesListener() const { return m_PreferencesListener; }
    // The password's expiry control; null without the Teqa interface.
    Corlen::Teqa::TeqaCredentialsControl* getPasswordExpiryNotifier() const {
        return m_CredentialsControl;
    }
    // The call history of the Teqa interface; null without it.
    Corlen::Teqa::TeqaCallHistoryController* teqaCallHistoryController() const {
        return m_TeqaCallHistoryController;
    }
    // True when the corporate directory accepted the credentials; otherwise
    // queryFailed tells whether a refused query (rather than the sign-in)
    // found out.
    bool isLdapAuthenticated(bool& queryFailed) const {
        queryFailed = m_LdapQueryFailed;
        return m_LdapAuthenticated;
    }
    bool isOutlookAvailable() const { return m_OutlookAvailable; }
    // Fetches one-time login tokens; null without the Teqa interface.
    Corlen::Teqa::TokenRetriever* getTokenRetriever() const;
    // The signed-in user's credentials store; not owned, null without one.
    Corlen::Utils::Credentials::CredentialsManager* credentialsManager() const;
    // The object told of directory and Outlook changes by its slots
    // ldapQueryAuthenticationFailed(), ldapQueryAuthenticationFixed() and
    // outlookFeatureChanged().
    void setErrorInfoHandler(QObject* handler) { m_ErrorInfoHandler = handler; }
    QObject* errorInfoHandler() const { return m_ErrorInfoHandler; }
    Corlen::Controllers::LyncController* getLyncController() const { return nullptr; }
    // The executive-and-assistant service; null without it.
    Corlen::Controllers::ExecutiveHandler* getExecutiveHandler() const;
    // Null for a service without classified calls.
    Corlen::Controllers::SecurityClassificationController* getSecurityClassificationController()
        const {
        return m_SecurityClassificationController;
    }
    Corlen::MyRoom::MyRoomController* myroomController() const { return m_MyRoomController; }
    Corlen::Controllers::XmppChatController* xmppChatController() const { return m_XmppChatController; }
    // The guest join links of the own room; null without the service.
    Corlen::MyRoom::GuestHandler* guestHandler() const { return m_GuestHandler; }
    // The call-center agent service; null without it.
    Corlen::Services::CallCenterAgentHandler* getCallCenterAgentHandler() const {
        return m_CallCenterAgentHandler;
    }
    // The local service speaks no XMPP: null unless a test hands a session in.
    Corlen::Sessions::Xmpp::Session* getXmppSession() const { return m_XmppSession; }
    Corlen::Sessions::SessionModel* getSessionModel() const { return m_SessionModel; }
    // The service connections; the local service has none of its own.
    const Corlen::Sessions::SubSession* getSipSubSession() const { return m_SipSubSession; }
    const Corlen::Sessions::SubSession* getXmppSubSession() const { return m_XmppSubSession; }
    const Corlen::Sessions::SubSession* getTeqaSubSession() const { return m_TeqaSubSession; }
    virtual Corlen::Utils::SharedPointer<Corlen::Sessions::Sip::Utils::MwiHolder> getMwiHolder()
        const;
    virtual Corlen::Utils::SharedPointer<Corlen::Sessions::BlfHolder> getBlfHolder() const;

    // Opens the communication databases (again with the same paths keeps
    // them open); the key may be empty.
    void initCommsDb(const QString& encryptedPath, const QString& plainPath, const QString& key);
    Corlen::Databases::Comms* getCommsDb() const { return m_CommsDb; }
    // The folder of the user's data (absolute); empty until set.
    QString getDataFolder() const { return m_DataFolder; }
    // Set by the client at sign-in: the user's settings folder.
    void setDataFolder(const QString& folder) { m_DataFolder = folder; }

    // Where the session is moved along: by its services, or by a case in
    // their place.
    void setState(State state);
    void setReconnecting(bool reconnecting);
    void emitForceLogout();
    void emitTeqaAuthorizationFailed();
    // Not owned; null for a session without team telephony.
    void setBlfHolder(Corlen::Sessions::BlfHolder* holder);
    void setMyRoomController(Corlen::MyRoom::MyRoomController* controller) {
        m_MyRoomController = controller;
    }
    void setXmppSession(Corlen::Sessions::Xmpp::Session* session) { m_XmppSession = session; }
    void setGuestHandler(Corlen::MyRoom::GuestHandler* handler) { m_GuestHandler = handler; }
    void setCallCenterAgentHandler(Corlen::Services::CallCenterAgentHandler* handler) {
        m_CallCenterAgentHandler = handler;
    }
    // Not owned, each of them.
    void setOutlookIntegration(Corlen::Outlook::Integration* integration);
    void setCallSettingsHandler(Corlen::Services::CallSettingsHandler* services);
    void setVoicemailSettingsHandler(Corlen::Services::VoicemailSettingsHandler* service);
    void setSearchController(Corlen::Controllers::Search::SearchController* controller);
    // Not owned, each of them.
    void setCalendarManager(Corlen::Calendar::CalendarManager* manager);
    void setScreensaverHandler(Corlen::Calendar::ScreensaverHandler* handler);
    // Replaces the communication-session controller (a meeting room's);
    // not owned.
    void setCommsSessionController(Corlen::Controllers::CommsSessionController* controller) {
        m_CommsSessionController = controller;
    }
    void setMeshtideController(QObject* controller) { m_MeshtideController = controller; }
    void setMeshtideEnabler(Corlen::Actions::MeshtideEnabler* enabler);
    // Not owned.
    void setExecutiveHandler(Corlen::Controllers::ExecutiveHandler* handler);
    // Not owned.
    void setSecurityClassificationController(
        Corlen::Controllers::SecurityClassificationController* controller) {
        m_SecurityClassificationController = controller;
    }
    // Makes the handler the current one and announces it.
    void setPresenceOnDemandHandler(Corlen::Presence::PresenceOnDemandHandler* handler);
    // Hands in a sub-session of its kind, whose state changes the manager
    // announces; the manager does not own it.
    void setSubSession(Corlen::Sessions::SubSession* subSession);
    // Replaces the credentials control (null for a session without one); the
    // manager owns what it is given.
    void setCredentialsControl(Corlen::Teqa::TeqaCredentialsControl* control);
    void setTeqaCallHistoryController(Corlen::Teqa::TeqaCallHistoryController* controller) {
        m_TeqaCallHistoryController = controller;
    }
    void setLdapAuthenticated(bool authenticated, bool queryFailed = false) {
        m_LdapAuthenticated = authenticated;
        m_LdapQueryFailed = queryFailed;
    }
    void setOutlookAvailable(bool available) { m_OutlookAvailable = available; }
    // Not owned.
    void setTokenRetriever(Corlen::Teqa::TokenRetriever* retriever);
    // Not owned.
    void setCredentialsManager(Corlen::Utils::Credentials::CredentialsManager* manager);
    void setConferenceRoomMode(bool on) { m_ConferenceRoomMode = on; }
    // Not owned; null for a session without the XMPP chat service.
    void setXmppChatController(Corlen::Controllers::XmppChatController* controller) {
        m_XmppChatController = controller;
    }
    void setCallPickupCode(const QString& code) { m_CallPickupCode = code; }
    void setShuttingDown(bool shuttingDown) { m_ShuttingDown = shuttingDown; }
    // The XMPP service as the account has it: configured, failed, ready
    // (connected and set up), and whether its roster arrived.
    bool isXmppEnabled() const { return m_XmppEnabled; }
    bool hasXmppError() const { return m_XmppError; }
    bool isXmppReady() const { return m_XmppReady; }
    bool isRosterReceived() const { return m_RosterReceived; }
    // What the XMPP service sets as its connection moves.
    void setXmppStatus(bool enabled, bool error, bool ready, bool rosterReceived) {
        m_XmppEnabled = enabled;
        m_XmppError = error;
        m_XmppReady = ready;
        m_RosterReceived = rosterReceived;
    }
    // Sorts the contacts again by the primary sort field or the reading
    // aid the user chose.
    void updatePrimarySortField();
    void updateFuriganaSelected();

public slots:
    // The application is going: nothing asks the user any more.
    void handleAboutToShutdown() { setShuttingDown(true); }
    // Asks the service platform to change the account password; the answer
    // comes as passwordChangeResult. No service of this core changes it yet.
    virtual void sendCredentials(const QString& currentPassword, const QString& newPassword) {
        Q_UNUSED(currentPassword) Q_UNUSED(newPassword)
    }

signals:
    void forceLogout();
    void teqaAuthorizationFailed();
    void reconnectionStateChanged(Corlen::Sessions::SessionManagerBase* session, bool reconnecting);
    void subSessionStateChanged(Corlen::Sessions::SessionManagerBase* session,
                                const Corlen::Sessions::SubSession* subSession,
                                Corlen::Sessions::SubSession::State state);
    void reconnectingFinished();
    void aboutToShutdown();
    void callStarting(int callId, bool accepted);
    void preferencesChanged();
    void presenceOnDemandFeatureEnabled(Corlen::Presence::PresenceOnDemandHandler* handler);
    // The user's answer to the first-run Outlook question.
    void outlookFirstRunDialogAccepted(bool accepted, bool dontAskAgain);
    void passwordChangeResult(bool success, const Corlen::Teqa::TeqaErrorInfo& error);

private:
    QString m_UserName;
    Corlen::Configuration::Config* m_Config;
    // Guarded: a test may take the store away.
    QPointer<Corlen::Contacts::Contacts> m_Contacts;
    Corlen::Controllers::IPresenceController* m_PresenceController;
    Corlen::Controllers::SecurityClassificationController* m_SecurityClassificationController =
        nullptr;
    Corlen::Utils::Location::Source* m_LocationSource;
    Corlen::MediaEngine::CallControllerBase* m_CallController;
    Corlen::MediaEngine::CallControllerBase* m_TeqaCallController;
    bool m_ConferenceRoomMode = false;
    bool m_ShuttingDown = false;
    QString m_CallPickupCode;
    Corlen::Controllers::CommsSessionController* m_CommsSessionController;
    Corlen::Controllers::XmppChatController* m_XmppChatController;
    Corlen::Controllers::FtController* m_FtController;
    QObject* m_PreferencesListener;
    Corlen::Teqa::TeqaCredentialsControl* m_CredentialsControl;
    Corlen::Teqa::TeqaCallHistoryController* m_TeqaCallHistoryController = nullptr;
    QPointer<QObject> m_ErrorInfoHandler;
    bool m_LdapAuthenticated = true;
    bool m_LdapQueryFailed = false;
    bool m_OutlookAvailable = true;
    QPointer<QObject> m_TokenRetriever;
    QPointer<QObject> m_CredentialsManager;
    Corlen::Sessions::Sip::Utils::MwiHolder* m_MwiHolder;
    Corlen::Utils::SharedPointer<Corlen::Sessions::BlfHolder> m_BlfHolder;
    Corlen::Databases::Comms* m_CommsDb = nullptr;
    Corlen::MyRoom::MyRoomController* m_MyRoomController = nullptr;
    Corlen::MyRoom::GuestHandler* m_GuestHandler = nullptr;
    Corlen::Services::CallCenterAgentHandler* m_CallCenterAgentHandler = nullptr;
    Corlen::Sessions::Xmpp::Session* m_XmppSession = nullptr;
    Corlen::Sessions::SessionModel* m_SessionModel;
    Corlen::Services::ShortcutDialController* m_ShortcutDialController = nullptr;
    QPointer<QObject> m_OutlookIntegration;
    QPointer<QObject> m_CallSettingsHandler;
    QPointer<QObject> m_VoicemailSettingsHandler;
    QPointer<QObject> m_SearchController;
    Corlen::Controllers::SimultaneousRingController* m_SimultaneousRingController;
    Corlen::Controllers::VantrelAnywhereController* m_VantrelAnywhereController;
    QPointer<QObject> m_CalendarManager;
    QPointer<QObject> m_ScreensaverHandler;
    QPointer<QObject> m_PresenceOnDemandHandler;
    QPointer<QObject> m_MeshtideController;
    QPointer<QObject> m_MeshtideEnabler;
    QPointer<QObject> m_ExecutiveHandler;
    QPointer<Corlen::Sessions::SubSession> m_SipSubSession;
    QPointer<Corlen::Sessions::SubSession> m_XmppSubSession;
    QPointer<Corlen::Sessions::SubSession> m_TeqaSubSession;
    State m_State = Closed;
    bool m_Reconnecting = false;
    QString m_DataFolder;
    bool m_XmppEnabled = false;
    bool m_XmppError = false;
    bool m_XmppReady = false;
    bool m_RosterReceived = false;
};

// The session's sub-sessions as the debug window lists them, one a row
// (role "subSession").
class SessionModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { SubSessionRole = Qt::UserRole + 1 };
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // Puts the sub-session in place of the replaced one, or adds it.
    void replace(Corlen::Sessions::SubSession* replaced, Corlen::Sessions::SubSession* subSession);

private:
    QList<QPointer<Corlen::Sessions::SubSession>> m_SubSessions;
};

}  // namespace Sessions
}  // namespace Corlen

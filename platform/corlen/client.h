#pragma once

#include <QDir>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include "platform/corlen/sessions/session_manager_base.h"

class QAction;

namespace Ovra {
namespace Crypto {
class Blowfish;
}
}  // namespace Ovra

#include "platform/corlen/dm_service/account_services.h"
#include "platform/corlen/sessions/sip/sip_call.h"
#include "platform/corlen/sip_service/timings.h"
#include "platform/corlen/xmpp_service/account.h"
#include "platform/corlen/teqa/teqa_error_info.h"
#include "platform/corlen/utils/credentials/credentials.h"

namespace Corlen {
class ConferenceRoomHelper;
namespace Contacts {
class StoredContacts;
}
namespace Configuration {
class Config;
}
namespace DmService {
class DocumentFetcher;
}
namespace MediaEngine {
class MediaHandlerBase;
}
namespace Sessions {
namespace Sip {
class SipSession;
}
class XmppSession;
class MeshtideRooms;
}  // namespace Sessions
namespace Utils {
namespace Credentials {
class CredentialsManager;
}
}  // namespace Utils

// The core client, one per process. Its default service is local and
// in-process: a sign-in opens a session for any user with a name. A device-management address (http:, https: or file:)
// names the account's document: the client fetches it, fills the
// configuration from it, builds the session's services and signs in to
// them (docs/device-management.md). A SIP server address
// ("sip:HOST[:PORT][;transport=...]") stands for an account of that SIP
// server alone; any other address is refused.
class Client : public QObject {
    Q_OBJECT
public:
    Client(QAction* signOut, QAction* exit, const QString& applicationDir, bool flag,
           QObject* parent = nullptr);
    ~Client() override;

    // Opens the credential stores with the cipher (not owned; it must outlive
    // the client). False without a cipher or store paths, or when the
    // encrypted store cannot be read with the cipher.
    bool Initialize(const QString& encryptedStorePath, const QString& storePath,
                    Ovra::Crypto::Blowfish* cipher);

    Corlen::Configuration::Config* getConfig() const;
    Corlen::Utils::Credentials::CredentialsManager* getCredentialsManager() const;
    Corlen::Sessions::SessionManagerBase* getSession() const { return m_Session; }
    // The services of the signed-in (or signing-in) account, all that its
    // document names; null for the local service and before the document
    // was read. Of them the core signs in to SIP and the directory today;
    // the features of the others read false.
    const Corlen::DmService::AccountServices* account() const {
        return m_Account ? &*m_Account : nullptr;
    }
    QString applicationDir() const { return m_ApplicationDir; }

    // The signed-in (or signing-in) user's stored credentials.
    Corlen::Utils::Credentials::UserCredentials getUserCredentials() const;

    // Starts a sign-in with the platform entry of the credentials: state 1
    // at once, then on a later turn 3 and either 14 and sessionOpened(), or
    // 0 and sessionError(). The local service (an empty address, or
    // "local:") opens a session for any non-empty user name and leaves the
    // configuration as it is. An account's address passes 5 (fetching its
    // document) and 6 (applying it); the session opens once the
    // configuration is filled, the services are handed to the session
    // manager and, with SIP, the server registered the user. A document
    // that cannot be fetched or read is a ConfigurationError and changes
    // nothing. A meeting room whose helper has a valid calendar
    // configuration gets a calendar manager.
    void signin(const Corlen::Utils::Credentials::UserCredentials& credentials,
                const QString& teqaAddress, Ovra::Crypto::Blowfish* cipher,
                Corlen::ConferenceRoomHelper* conferenceRoomHelper);
    // Closes the open session: startingLogout() and state 15 at once, then
    // on a later turn sessionClosed(), state 0, and the session is deleted.
    // The configuration is put back as it was before the sign-in.
    // The Exit action signs out the same way and emits quit() once the
    // session has closed (at once without a session).
    void signout();

    // The SIP service's times and the first local port it tries.
    void setSipTimings(const Corlen::SipService::Timings& timings) { m_SipTimings = timings; }
    void setSipLocalPort(unsigned short port) { m_SipLocalPort = port; }
    // Where files received over SIP go; empty: the system's download folder.
    void setDownloadFolder(const QString& folder) { m_DownloadFolder = folder; }
    // Why the last sign-in failed, as logged; empty after a success.
    QString signinErrorText() const { return m_SigninErrorText; }
    // How the SIP service's calls encrypt their media and which encodings
    // they offer.
    // The user setting "sip/srtpMode" (0 to 3), when present, wins over it.
    void setSipMediaSettings(const Corlen::Sessions::Sip::SipCall::MediaSettings& media) { m_SipMedia = media; }
    static constexpr const char* kSrtpModeKey = "sip/srtpMode";
    // The communication databases in the user's data folder.
    static constexpr const char* kEncryptedCommsFile = "comms_encrypted.db";
    static constexpr const char* kPlainCommsFile = "comms.db";
    Corlen::Sessions::Sip::SipSession* sipSession() const { return m_SipSession; }
    // The XMPP service's times; the account's XMPP server comes from its
    // document. The session's XMPP sub-session, while there is one.
    void setXmppTimings(const Corlen::XmppService::Timings& timings) { m_XmppTimings = timings; }
    Corlen::Sessions::XmppSession* xmppSession() const { return m_XmppSession; }
    // The account's collaboration rooms, while signed in to a conference server.
    Corlen::Sessions::MeshtideRooms* meshtideRooms() const { return m_MeshtideRooms; }
    // Whether Initialize makes the media engine (on by default).
    void setCreateMediaEngine(bool create) { m_CreateMediaEngine = create; }
    // The media engine this client made; null before Initialize.
    Corlen::MediaEngine::MediaHandlerBase* mediaEngine() const { return m_MediaEngine; }
    Ovra::Crypto::Blowfish* cipher() const { return m_Cipher; }
    bool isBasicLoggingEnabled() const { return m_BasicLogging; }
    bool isAdvancedLoggingEnabled() const { return m_AdvancedLogging; }
    // Seam: a session made elsewhere stands for a signed-in one (the
    // windows' cases give theirs).
    void setSession(Corlen::Sessions::SessionManagerBase* session) { m_Session = session; }

public slots:
    void basicLoggingEnabled(bool enable);
    void advancedLoggingEnabled(bool enable);
    // The core writes no logs of its own: the program's clearing removed
    // them all.
    void clearLogs();
    // The emergency-calling disclosure's answer; the program acts on it
    // (a declined one may end it), the core keeps nothing of it.
    void disclaimerAccepted();
    void disclaimerRejected();
    // The last window closed: without a session there is nothing left to do.
    void maybeQuit();

signals:
    void sessionOpened(Corlen::Sessions::SessionManagerBase& session);
    void sessionClosed(Corlen::Sessions::SessionManagerBase& session);
    void sessionError(Corlen::Sessions::SessionManagerBase* session,
                      Corlen::Sessions::SessionManagerBase::State state,
                      Corlen::Sessions::SessionManagerBase::Error error);
    void sessionStateChange(Corlen::Sessions::SessionManagerBase* session,
                            Corlen::Sessions::SessionManagerBase::State state);
    void subSessionStateChange(const Corlen::Sessions::SubSession* subSession,
                               Corlen::Sessions::SubSession::State state);
    void quit();
    void newVersionFound(bool mandatory, const QUrl& url);
    // Asks the program for the user's settings folder; the receiver fills dir.
    void ensureUserSettingsDirExists(QDir& dir, const QString& name);
    void requestProxyCredentials(bool error, const QString& username, const QString& password,
                                 bool isSecured, QObject* caller, const QString& callback);
    void showDisclaimerDialog();
    void credentialsUpdateNeeded(int days);
    void sendCredentials(const QString& username, const QString& password);
    void pwdUpdateFailedOrCancelled();
    void pwdUpdateSuccessful();
    void pwdUpdateNetworkError();
    void passwordChangeResult(bool success, const Corlen::Teqa::TeqaErrorInfo& error);
    // Signing out has begun.
    void startingLogout();
    // The XMPP roster arrived or was dropped.
    void xmppRosterReceivedChanged();

private:
    void announce(Corlen::Sessions::SessionManagerBase* session,
                  Corlen::Sessions::SessionManagerBase::State state);
    void finishSignin(const QString& username);
    void startAccountSignin(const QString& username, const QString& address, const QString& password);
    void onDocumentRead(const QByteArray& document, const QString& username, const QString& password);
    void applyAccount(const Corlen::DmService::AccountServices& account, const QString& username,
                      const QString& password);
    void startSip(const Corlen::DmService::AccountServices::Sip& sip, const QString& username,
                  const QString& password);
    void openSession();
    // Connects the account's XMPP service for the session; alone (the
    // account's only presence service), it opens the session once connected
    // and fails the sign-in when refused.
    void startXmpp(const Corlen::DmService::AccountServices::Xmpp& xmpp, const QString& username,
                   const QString& password, bool alone);
    void failSignin(Corlen::Sessions::SessionManagerBase::Error error);
    void failSignin(Corlen::Sessions::SessionManagerBase::Error error, const QString& reason);
    // Puts back the configuration an account's sign-in replaced.
    void restoreConfiguration();
    void closeMeshtideRooms();
    // The user's choice of SRTP for calls over the SIP service.
    static void applyUserSrtpSetting(Corlen::Sessions::Sip::SipCall::MediaSettings& media);
    void finishSignout();
    // The user's data folder as the program names it; empty when nobody
    // names one (the list then lives in memory only).
    QString userFolderOf(const QString& username);
    // The session's list read from, and written to, the user's folder.
    void openStoredContacts();
    void closeStoredContacts();
    // The session's communication history from the user's folder.
    void openHistory();

    QPointer<QAction> m_SignOut;
    QPointer<QAction> m_Exit;
    QString m_ApplicationDir;
    Corlen::Configuration::Config* m_Config;
    Corlen::Utils::Credentials::CredentialsManager* m_CredentialsManager = nullptr;
    Ovra::Crypto::Blowfish* m_Cipher = nullptr;
    QPointer<Corlen::Sessions::SessionManagerBase> m_Session;
    Corlen::Sessions::Sip::SipSession* m_SipSession = nullptr;  // owned, a child
    QString m_UserFolder;
    // Owned; goes before its session, whose list it writes last.
    Corlen::Contacts::StoredContacts* m_StoredContacts = nullptr;
    Corlen::Sessions::XmppSession* m_XmppSession = nullptr;   // owned, a child
    Corlen::Sessions::MeshtideRooms* m_MeshtideRooms = nullptr;  // owned, a child
    Corlen::XmppService::Timings m_XmppTimings;
    QPointer<Corlen::DmService::DocumentFetcher> m_Fetcher;  // a child of the session
    std::optional<Corlen::DmService::AccountServices> m_Account;
    // What the configuration held before an account's sign-in replaced it.
    std::optional<QHash<int, QVariant>> m_ConfigBeforeAccount;
    QString m_SigninErrorText;
    Corlen::SipService::Timings m_SipTimings;
    unsigned short m_SipLocalPort = 5070;
    QString m_DownloadFolder;
    Corlen::Sessions::Sip::SipCall::MediaSettings m_SipMedia;
    Corlen::MediaEngine::MediaHandlerBase* m_MediaEngine = nullptr;  // owned, a child
    bool m_CreateMediaEngine = true;
    bool m_QuitAfterSignout = false;
    bool m_BasicLogging = false;
    bool m_AdvancedLogging = false;
};

}  // namespace Corlen

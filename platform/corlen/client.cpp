#include "platform/corlen/client.h"

#include <QAction>
#include <QMetaEnum>
#include <QRegularExpression>
#include <QTimer>
#include <QUuid>

#include "ovra/core/log.h"
#include "platform/corlen/conference_room/conference_room.h"
#include "platform/corlen/configuration/account_configuration.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/configuration/contact_card_fields.h"
#include "platform/corlen/contact_list/stored_contacts.h"
#include "platform/corlen/dm_service/document_fetcher.h"
#include "platform/corlen/dm_service/document_reader.h"
#include "platform/corlen/media_engine/sound_facility.h"
#include "platform/corlen/sessions/collaboration/meshtide_rooms.h"
#include "platform/corlen/sessions/session_services.h"
#include "platform/corlen/sessions/sip/sip_session.h"
#include "platform/corlen/sessions/xmpp/xmpp_sub_session.h"
#include "platform/corlen/sip_service/server_address.h"
#include "platform/corlen/utils/credentials/credentials_manager.h"
#include "platform/corlen/utils/credentials/password_keychain.h"
#include "platform/corlen/settings.h"

OVRA_LOG_SOURCE("corlen/client")

namespace Corlen {

using Sessions::SessionManagerBase;

namespace {

// The folder name of one account's stored chats: its address, with nothing
// that could leave the chats folder.
QString accountFolder(QString address) {
    address.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9@._-]")), QStringLiteral("_"));
    if (address.startsWith(QLatin1Char('.'))) address.prepend(QLatin1Char('_'));
    return address;
}

// The address of the local service: none, or the one earlier versions stored.
bool isLocalAddress(const QString& address) {
    return address.isEmpty() || address == QLatin1String("local:");
}

QString transportName(SipService::Transport transport) {
    switch (transport) {
        case SipService::Transport::Tcp: return QStringLiteral("tcp");
        case SipService::Transport::Tls: return QStringLiteral("tls");
        case SipService::Transport::Udp: break;
    }
    return QStringLiteral("udp");
}

SipService::Transport transportOf(const QString& name) {
    if (name == QLatin1String("tcp")) return SipService::Transport::Tcp;
    if (name == QLatin1String("tls")) return SipService::Transport::Tls;
    return SipService::Transport::Udp;
}

// What of the account this core signs in to: the document's other services
// (the collaboration server) wait for their service in the core, their
// features reading false meanwhile.
// A SIP server address stands for an account of that server alone.
DmService::AccountServices sipOnlyAccount(const SipService::ServerAddress& server) {
    DmService::AccountServices account;
    account.version = DmService::DocumentReader::kVersion;
    DmService::AccountServices::Sip sip;
    sip.registrar = server.host;
    sip.registrarPort = server.port;
    sip.transport = transportName(server.transport);
    account.sip = sip;
    return account;
}

}  // namespace

Client::Client(QAction* signOut, QAction* exit, const QString& applicationDir, bool,
               QObject* parent)
    : QObject(parent),
      m_SignOut(signOut),
      m_Exit(exit),
      m_ApplicationDir(applicationDir),
      m_Config(new Configuration::Config(this)) {
    if (m_SignOut) connect(m_SignOut, &QAction::triggered, this, &Client::signout);
    // Exit ends the session first: the program quits once it has closed.
    if (m_Exit)
        connect(m_Exit, &QAction::triggered, this, [this]() {
            if (!m_Session) {
                emit quit();
                return;
            }
            m_QuitAfterSignout = true;
            signout();
        });
}

Client::~Client() { closeStoredContacts(); }

bool Client::Initialize(const QString& encryptedStorePath, const QString& storePath,
                        Ovra::Crypto::Blowfish* cipher) {
    if (!cipher || encryptedStorePath.isEmpty() || storePath.isEmpty())
        return false;
    auto* manager =
        new Utils::Credentials::CredentialsManager(encryptedStorePath, storePath, cipher, this);
    if (Utils::Credentials::PasswordKeychain::offered()) {
        manager->setKeychain(
            std::make_unique<Utils::Credentials::PasswordKeychain>(QStringLiteral("Pondrel")));
        OVRA_INFO << "Remembered passwords are kept in the desktop's Secret Service";
    } else {
        OVRA_INFO << "No Secret Service on the session bus: remembered passwords are kept in "
                  << encryptedStorePath << " (owner-only)";
    }
    if (!manager->load()) {
        delete manager;
        return false;
    }
    m_Cipher = cipher;
    // The media engine exists before any session opens, so the players made
    // at sign-in find it; one per process.
    if (m_CreateMediaEngine && !MediaEngine::MediaHandlerBase::m_This)
        m_MediaEngine = new MediaEngine::MediaHandlerBase(this);
    delete m_CredentialsManager;
    m_CredentialsManager = manager;
    if (m_Session) m_Session->setCredentialsManager(manager);
    return true;
}

Configuration::Config* Client::getConfig() const { return m_Config; }

Utils::Credentials::CredentialsManager* Client::getCredentialsManager() const {
    return m_CredentialsManager;
}

Utils::Credentials::UserCredentials Client::getUserCredentials() const {
    if (!m_CredentialsManager) return {};
    return m_CredentialsManager->getCredentials(m_CredentialsManager->m_UserUri);
}

void Client::signin(const Utils::Credentials::UserCredentials& credentials,
                    const QString& teqaAddress, Ovra::Crypto::Blowfish*,
                    ConferenceRoomHelper* conferenceRoomHelper) {
    if (m_Session) return;
    const Utils::Credentials::CredentialsData platform = credentials.getCredentials(Utils::Credentials::Platform);
    const QString username = platform.getUsername();
    m_Session = new SessionManagerBase(username, m_Config, this);
    m_Session->setCredentialsManager(m_CredentialsManager);
    // A room with a usable calendar configuration reads its meetings.
    if (conferenceRoomHelper && conferenceRoomHelper->isValidCalendarConfiguration())
        m_Session->setCalendarManager(new Calendar::CalendarManager(m_Session));
    // A meeting room runs one meeting at a time, with its own call settings.
    if (conferenceRoomHelper) {
        m_Session->setConferenceRoomMode(true);
        auto* meetings = new Controllers::ConferenceRoomCommsSessionController(m_Session);
        meetings->setConferenceRoomHelper(conferenceRoomHelper);
        m_Session->setCommsSessionController(meetings);
    }
    announce(m_Session, SessionManagerBase::DetectingProxy);
    const QString address = teqaAddress.trimmed();
    if (isLocalAddress(address)) {
        QTimer::singleShot(0, this, [this, username]() { finishSignin(username); });
        return;
    }
    const QString password = platform.getPassword();
    QTimer::singleShot(0, this, [this, username, address, password]() {
        startAccountSignin(username, address, password);
    });
}

void Client::announce(SessionManagerBase* session, SessionManagerBase::State state) {
    session->setState(state);
    emit sessionStateChange(session, state);
}

void Client::finishSignin(const QString& username) {
    if (!m_Session) return;
    announce(m_Session, SessionManagerBase::Connecting);
    m_UserFolder = userFolderOf(username);
    // The local service knows anybody with a name.
    if (username.isEmpty()) {
        failSignin(SessionManagerBase::AuthenticationFailed);
        return;
    }
    openSession();
}

void Client::startAccountSignin(const QString& username, const QString& address,
                                const QString& password) {
    if (!m_Session) return;
    announce(m_Session, SessionManagerBase::Connecting);
    m_UserFolder = userFolderOf(username);
    if (SipService::ServerAddress::isSipAddress(address)) {
        const SipService::ServerAddress server = SipService::ServerAddress::parse(address);
        if (!server.valid) {
            failSignin(SessionManagerBase::ConfigurationError, server.error);
            return;
        }
        applyAccount(sipOnlyAccount(server), username, password);
        return;
    }
    announce(m_Session, SessionManagerBase::FetchingConfiguration);
    auto* fetcher = new DmService::DocumentFetcher(m_Session);
    fetcher->setCredentials(username, password);
    m_Fetcher = fetcher;
    connect(fetcher, &DmService::DocumentFetcher::finished, this,
            [this, fetcher, username, password](const DmService::DocumentFetcher::Result& result) {
                fetcher->deleteLater();
                if (fetcher != m_Fetcher) return;
                if (!result.ok()) {
                    failSignin(SessionManagerBase::ConfigurationError, result.error);
                    return;
                }
                onDocumentRead(result.document, username, password);
            });
    const QUrl url(address);
    OVRA_INFO << "Fetching the device-management document " << url.toDisplayString(QUrl::RemoveUserInfo);
    fetcher->fetch(url);
}

void Client::onDocumentRead(const QByteArray& document, const QString& username, const QString& password) {
    const DmService::DocumentReading reading = DmService::DocumentReader::read(document);
    if (!reading.account) {
        failSignin(SessionManagerBase::ConfigurationError,
                   QStringLiteral("The device-management document is not usable: ") + reading.error);
        return;
    }
    for (const QString& key : reading.ignoredKeys)
        OVRA_WARN << "Ignoring the unknown key " << key << " of the device-management document";
    announce(m_Session, SessionManagerBase::ApplyingConfiguration);
    applyAccount(*reading.account, username, password);
}

void Client::applyAccount(const DmService::AccountServices& account, const QString& username,
                          const QString& password) {
    if (!m_Session) return;
    const DmService::AccountServices& served = account;
    const Configuration::AccountConfiguration::Outcome configuration =
        Configuration::AccountConfiguration::build(served);
    if (!configuration.ok) {
        failSignin(SessionManagerBase::ConfigurationError,
                   QStringLiteral("The device-management document is not usable: ") + configuration.error);
        return;
    }
    for (const QString& note : configuration.notes) OVRA_WARN << "Feature " << note;
    if (!m_ConfigBeforeAccount) m_ConfigBeforeAccount = Configuration::AccountConfiguration::snapshot(*m_Config);
    Configuration::AccountConfiguration::apply(configuration, *m_Config);
    m_Account = account;
    Sessions::SessionServices::install(*m_Session, served, *m_Config, m_CredentialsManager, username,
                                       password);
    if (served.conference) {
        Sessions::MeshtideRooms::Account rooms;
        rooms.server = served.conference->server;
        rooms.myRoom = served.conference->myRoomSession;
        rooms.user = Sessions::SessionServices::userOf(served.conference->user, username);
        rooms.password = password;
        rooms.fullName = served.displayName.isEmpty() ? username.trimmed() : served.displayName;
        m_MeshtideRooms = new Sessions::MeshtideRooms(rooms, this);
    }
    if (served.sip) {
        startSip(*served.sip, username, password);
        return;
    }
    // XMPP alone is the account's presence service: the session opens with it.
    if (served.xmpp) {
        startXmpp(*served.xmpp, username, password, true);
        return;
    }
    openSession();
}

void Client::startSip(const DmService::AccountServices::Sip& sip, const QString& username,
                      const QString& password) {
    SipService::ServerAddress server;
    server.valid = true;
    server.transport = transportOf(sip.transport);
    server.host = sip.proxy.isEmpty() ? sip.registrar : sip.proxy;
    const quint16 port = sip.proxy.isEmpty() ? sip.registrarPort : sip.proxyPort;
    server.port = port ? port : SipService::ServerAddress::defaultPort(server.transport);
    Sessions::Sip::SipSession::Account account;
    account.server = server;
    account.user = SipService::SipUser::parse(Sessions::SessionServices::userOf(sip.user, username),
                                              sip.domain.isEmpty() ? sip.registrar : sip.domain);
    account.password = password;
    account.localFirstPort = m_SipLocalPort;
    account.media = m_SipMedia;
    account.downloadFolder = m_DownloadFolder;
    if (m_Account) account.monitoredUsers = m_Account->monitoredUsers;
    account.sharedLine = sip.sharedLine;
    if (!m_UserFolder.isEmpty() && account.user.valid)
        account.historyFolder = m_UserFolder + QStringLiteral("/chats/") + accountFolder(account.user.addressOfRecord());
    applyUserSrtpSetting(account.media);
    if (m_Account && m_Account->voiceMail) account.messageSummaryAccount = m_Account->voiceMail->messageSummaryAccount;
    if (!account.user.valid) {
        failSignin(SessionManagerBase::AuthenticationFailed);
        return;
    }
    m_SipSession = new Sessions::Sip::SipSession(account, m_SipTimings, this);
    connect(m_SipSession, &Sessions::Sip::SipSession::opened, this, [this, username, password]() {
        // The windows made at the opening find the XMPP sub-session.
        if (m_Account && m_Account->xmpp) startXmpp(*m_Account->xmpp, username, password, false);
        openSession();
        if (m_Session && m_SipSession) m_SipSession->attach(*m_Session);
    });
    connect(m_SipSession, &Sessions::Sip::SipSession::failed, this,
            qOverload<SessionManagerBase::Error>(&Client::failSignin));
    connect(m_SipSession, &Sessions::Sip::SipSession::reconnectingChanged, this, [this](bool on) {
        if (m_Session) m_Session->setReconnecting(on);
    });
    m_SipSession->start();
}

void Client::applyUserSrtpSetting(Sessions::Sip::SipCall::MediaSettings& media) {
    // Read once the user's settings folder is known.
    const QVariant chosen = Settings(Settings::User).value(QLatin1String(kSrtpModeKey));
    if (!chosen.isValid()) return;
    bool number = false;
    const int mode = chosen.toInt(&number);
    // The property provider's modes: 0 none, 1 and 2 both offered, 3 SRTP only.
    if (!number || mode < 0 || mode > 3) {
        OVRA_WARN << "Ignoring the SRTP setting " << chosen.toString();
        return;
    }
    media.srtpMode = mode;
}

QString Client::userFolderOf(const QString& username) {
    QDir dir{QString()};
    const QString unnamed = dir.path();
    emit ensureUserSettingsDirExists(dir, username);
    return dir.path() == unnamed ? QString() : dir.absolutePath();
}

void Client::openStoredContacts() {
    closeStoredContacts();
    Contacts::Contacts* contacts = m_Session ? m_Session->contactsManager().data() : nullptr;
    if (!contacts || m_UserFolder.isEmpty()) return;
    m_StoredContacts = new Contacts::StoredContacts(contacts, m_UserFolder);
}

void Client::openHistory() {
    // Where the program keeps the user's communication databases; without a
    // folder the history lives in memory.
    const QString folder = m_UserFolder.isEmpty() ? QString() : m_UserFolder + QLatin1Char('/');
    m_Session->initCommsDb(folder.isEmpty() ? QString() : folder + QLatin1String(kEncryptedCommsFile),
                           folder.isEmpty() ? QString() : folder + QLatin1String(kPlainCommsFile), QString());
}

void Client::closeStoredContacts() {
    delete m_StoredContacts;
    m_StoredContacts = nullptr;
}

void Client::startXmpp(const DmService::AccountServices::Xmpp& xmpp, const QString& username,
                       const QString& password, bool alone) {
    if (!m_Session || m_XmppSession) return;
    // The document's user part, else the typed name's local part, at the
    // XMPP domain.
    QString user = Sessions::SessionServices::userOf(xmpp.user, username);
    user.remove(QRegularExpression(QStringLiteral("^(sips?|xmpp):")));
    user = user.section(QLatin1Char('@'), 0, 0);
    if (user.isEmpty()) {
        if (alone) failSignin(SessionManagerBase::AuthenticationFailed);
        return;
    }
    XmppService::Account account;
    account.server.host = xmpp.server;
    account.server.port = xmpp.port;
    account.server.domain = xmpp.domain.isEmpty() ? xmpp.server : xmpp.domain;
    account.user = user;
    account.password = password;
    // A resource of this sign-in's own: the account's other devices stay
    // connected beside it.
    account.resource = QStringLiteral("pondrel-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    m_XmppSession = new Sessions::XmppSession(QStringLiteral("XMPP"), this);
    // Each user's conversations in his own folder, each account's apart.
    if (!m_UserFolder.isEmpty())
        m_XmppSession->setHistoryFolder(m_UserFolder + QStringLiteral("/chats/") + accountFolder(account.bareJid()));
    if (alone) {
        announce(m_Session, SessionManagerBase::ConnectingXmpp);
        connect(m_XmppSession, &Sessions::XmppSession::connected, this, &Client::openSession);
        connect(m_XmppSession, &Sessions::XmppSession::failed, this,
                qOverload<SessionManagerBase::Error>(&Client::failSignin));
        // The account's only service: its reconnection is the session's.
        connect(m_XmppSession, &Sessions::SubSession::stateChanged, this,
                [this](const Sessions::SubSession* subSession, Sessions::SubSession::State) {
                    if (m_Session && m_Session->isOperating())
                        m_Session->setReconnecting(subSession->reconnectionActive());
                });
    }
    connect(m_XmppSession, &Sessions::XmppSession::rosterReceivedChanged, this,
            &Client::xmppRosterReceivedChanged);
    m_XmppSession->open(account, m_XmppTimings, xmpp.conferenceDomain);
    m_XmppSession->attach(*m_Session);
}

void Client::failSignin(SessionManagerBase::Error error) {
    failSignin(error, QString::fromLatin1(QMetaEnum::fromType<SessionManagerBase::Error>().valueToKey(error)));
}

void Client::failSignin(SessionManagerBase::Error error, const QString& reason) {
    OVRA_WARN << "Sign-in failed: " << reason;
    m_SigninErrorText = reason;
    closeStoredContacts();
    if (m_SipSession) m_SipSession->deleteLater();
    m_SipSession = nullptr;
    if (m_XmppSession) m_XmppSession->deleteLater();
    m_XmppSession = nullptr;
    closeMeshtideRooms();
    restoreConfiguration();
    if (!m_Session) return;
    SessionManagerBase* failed = m_Session;
    m_Session = nullptr;
    // Signed out before the error is told: whatever the error shows
    // closes at the next change of state, so it must come last.
    announce(failed, SessionManagerBase::Closed);
    emit sessionError(failed, SessionManagerBase::Closed, error);
    failed->deleteLater();
}

void Client::closeMeshtideRooms() {
    delete m_MeshtideRooms;
    m_MeshtideRooms = nullptr;
}

void Client::restoreConfiguration() {
    m_Account.reset();
    if (!m_ConfigBeforeAccount) return;
    Configuration::AccountConfiguration::restore(*m_ConfigBeforeAccount, *m_Config);
    m_ConfigBeforeAccount.reset();
}

void Client::openSession() {
    if (!m_Session || m_Session->getState() == SessionManagerBase::Open) return;
    m_SigninErrorText.clear();
    if (m_Config) Configuration::offerContactCardFields(*m_Config);
    // The windows keep their web cache there.
    m_Session->setDataFolder(m_UserFolder);
    openStoredContacts();
    openHistory();
    if (m_MeshtideRooms) m_MeshtideRooms->attach(*m_Session);
    announce(m_Session, SessionManagerBase::Open);
    emit sessionOpened(*m_Session);
}

// A service takes its time to close: the session says so at once and closes
// on a later turn of the event loop, after what the sign-out started.
void Client::signout() {
    if (!m_Session || m_Session->getState() == SessionManagerBase::Closing) return;
    emit startingLogout();
    announce(m_Session, SessionManagerBase::Closing);
    if (m_MeshtideRooms) m_MeshtideRooms->leaveAll();
    if (m_XmppSession) m_XmppSession->close();
    if (m_SipSession) {
        connect(m_SipSession, &Sessions::Sip::SipSession::closed, this, &Client::finishSignout,
                Qt::UniqueConnection);
        m_SipSession->signOut();
        return;
    }
    QMetaObject::invokeMethod(this, &Client::finishSignout, Qt::QueuedConnection);
}

void Client::finishSignout() {
    if (!m_Session) return;
    closeStoredContacts();
    if (m_SipSession) m_SipSession->deleteLater();
    m_SipSession = nullptr;
    if (m_XmppSession) m_XmppSession->deleteLater();
    m_XmppSession = nullptr;
    closeMeshtideRooms();
    SessionManagerBase* closing = m_Session;
    m_Session = nullptr;
    restoreConfiguration();
    closing->setState(SessionManagerBase::Closed);
    emit sessionClosed(*closing);
    emit sessionStateChange(closing, SessionManagerBase::Closed);
    closing->deleteLater();
    if (m_QuitAfterSignout) {
        m_QuitAfterSignout = false;
        emit quit();
    }
}

void Client::basicLoggingEnabled(bool enable) { m_BasicLogging = enable; }

void Client::advancedLoggingEnabled(bool enable) { m_AdvancedLogging = enable; }

void Client::clearLogs() {}

void Client::disclaimerAccepted() {}

void Client::disclaimerRejected() {}

void Client::maybeQuit() {
    if (!m_Session) emit quit();
}

}  // namespace Corlen

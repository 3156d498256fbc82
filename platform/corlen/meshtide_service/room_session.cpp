#include "platform/corlen/meshtide_service/room_session.h"

#include <QDomDocument>
#include <QGuiApplication>

#include "meshtide/bvStudio/appsharemgr.h"
#include "meshtide/bvsession/ContentItem.h"
#include "meshtide/bvsession/ContentType.h"
#include "meshtide/bvsession/SessionGroup.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvsession/SessionUser.h"
#include "ovra/core/log.h"

OVRA_LOG_SOURCE("corlen/meshtide_service/room_session")

namespace MeshtideService {

QPointer<RoomSession> RoomSession::s_Current;

namespace {

QDomElement addSection(QDomDocument& doc, QDomNode& parent, const QString& name) {
    QDomElement element = doc.createElement(name);
    parent.appendChild(element);
    return element;
}

void addText(QDomDocument& doc, QDomElement& parent, const QString& name, const QString& value) {
    addSection(doc, parent, name).appendChild(doc.createTextNode(value));
}

// The session description the manager reads, made from the account: the
// password stays out of it and goes to the manager's memory alone.
QDomDocument describe(const RoomSession::Account& account) {
    QDomDocument doc;
    QDomElement root = addSection(doc, doc, QStringLiteral("SessionInfo"));
    QDomElement settings = addSection(doc, root, QStringLiteral("Settings"));
    QDomElement servers = addSection(doc, settings, QStringLiteral("Servers"));
    const QUrl& server = account.room.server;
    const bool secure = server.scheme() == QLatin1String("https");
    const QString hostPort =
        QStringLiteral("%1:%2").arg(server.host()).arg(server.port(secure ? 443 : 80));
    addText(doc, servers, QStringLiteral("HTTP"), secure ? QString() : hostPort);
    addText(doc, servers, QStringLiteral("Secure"), secure ? hostPort : QString());
    addText(doc, servers, QStringLiteral("GUID"), account.room.room);
    QDomElement login = addSection(doc, settings, QStringLiteral("Login"));
    const qint32 userId = stableNumber(account.user.toLower());
    addText(doc, login, QStringLiteral("ID"), QString::number(userId));
    addText(doc, login, QStringLiteral("Name"), account.user);
    addText(doc, login, QStringLiteral("Password"), QString());
    addText(doc, login, QStringLiteral("FullName"), account.fullName.isEmpty() ? account.user : account.fullName);
    QDomElement session = addSection(doc, settings, QStringLiteral("Session"));
    addText(doc, session, QStringLiteral("ID"), QString::number(account.room.sessionNumber()));
    addText(doc, session, QStringLiteral("FullName"), account.room.room);
    addText(doc, session, QStringLiteral("Leader"), QString::number(account.owner ? userId : 0));
    addText(doc, session, QStringLiteral("LeaderFullName"), QString());
    addText(doc, session, QStringLiteral("FloorPolicy"), QStringLiteral("Instructor Led"));
    // Everyone in the room may hear the others come and go; the user's
    // sound settings decide whether anything plays.
    QDomElement config = addSection(doc, session, QStringLiteral("Config"));
    const QString everyRole = QString::number(TSessionConfig::kRoleParticipant | TSessionConfig::kRoleAssistant |
                                              TSessionConfig::kRoleLeader);
    addText(doc, config, QStringLiteral("PlayAlertAttendeeJoin"), everyRole);
    addText(doc, config, QStringLiteral("PlayAlertAttendeeLeave"), everyRole);
    // The sharer gives control of a share by the floor.
    addText(doc, config, QStringLiteral("AllowFloorholderTakeControl"), everyRole);
    // A share captures often enough for its viewers to follow a moving window.
    QDomElement share = addSection(doc, session, QStringLiteral("AppShare"));
    addText(doc, share, QStringLiteral("SnapFrameRate"), QStringLiteral("30"));
    // The content types the room's participants open: shares.
    QDomElement contents = addSection(doc, root, QStringLiteral("Contents"));
    QDomElement tasks = addSection(doc, contents, QStringLiteral("Tasks"));
    QDomElement sharing = addSection(doc, tasks, QStringLiteral("Task"));
    addText(doc, sharing, QStringLiteral("ID"), QString::number(TContentType::kTypeSharing));
    addText(doc, sharing, QStringLiteral("Name"), QStringLiteral("Sharing"));
    return doc;
}

}  // namespace

RoomSession::RoomSession(const Account& account, QObject* parent) : QObject(parent), m_Account(account) {}

RoomSession::~RoomSession() {
    stopSharing();
    if (m_State == Joined || m_State == Joining || m_State == Leaving) manager()->Leave();
    disconnectManager();
    if (s_Current == this) s_Current = nullptr;
}

TSessionMgr* RoomSession::manager() {
    if (!TSessionMgr::fgSession) TSessionMgr::fgSession = new TSessionMgr();
    return TSessionMgr::fgSession;
}

void RoomSession::releaseManager() {
    if (s_Current || !TSessionMgr::fgSession) return;
    delete TSessionMgr::fgSession;
    TSessionMgr::fgSession = nullptr;
}

bool RoomSession::join() {
    if (!m_Account.room.valid) {
        fail(QStringLiteral("The room address is not usable: ") + m_Account.room.error);
        return false;
    }
    if (s_Current && s_Current != this) {
        fail(QStringLiteral("Another collaboration session is running"));
        return false;
    }
    TSessionMgr* mgr = manager();
    QString error;
    if (!mgr->Initialize(describe(m_Account), error, true)) {
        fail(QStringLiteral("The room could not be described: ") + error);
        return false;
    }
    mgr->Config().fPassword = m_Account.password;
    s_Current = this;
    m_Error.clear();
    m_Failure = NoFailure;
    connectManager();
    setState(Finding);
    OVRA_INFO << "Joining the collaboration room " << m_Account.room.text();
    if (!mgr->FindServer(nullptr, QString(), TProxySettings::kDirectConnection)) {
        fail(QStringLiteral("The conference server could not be asked"));
        return false;
    }
    return true;
}

void RoomSession::leave() {
    switch (m_State) {
    case Joined:
        setState(Leaving);
        if (!manager()->Leave()) onEnded(Left);
        break;
    case Finding:
    case LoggingIn:
    case Joining:
        manager()->Leave();
        onEnded(Left);
        break;
    default:
        break;
    }
}

void RoomSession::setState(State state) {
    if (state == m_State) return;
    m_State = state;
    emit stateChanged(state);
}

void RoomSession::fail(const QString& reason, Failure failure) {
    OVRA_WARN << "Collaboration room " << m_Account.room.text() << ": " << reason;
    m_Error = reason;
    m_Failure = failure;
    stopSharing();
    disconnectManager();
    if (s_Current == this) s_Current = nullptr;
    setState(Failed);
    emit failed(reason);
}

void RoomSession::connectManager() {
    disconnectManager();
    TSessionMgr* mgr = manager();
    TSessionGroupMgr* groups = mgr->fGroupMgr;
    m_Connections << connect(mgr, &TSessionMgr::sigServersFound, this, &RoomSession::onServersFound)
                  << connect(mgr, &TSessionMgr::sigLogin, this, &RoomSession::onLogin)
                  << connect(mgr, &TSessionMgr::sigJoin, this, &RoomSession::onJoin)
                  << connect(mgr, &TSessionMgr::sigLeave, this, [this] { onEnded(Left); })
                  << connect(mgr, &TSessionMgr::sigConnectionLost, this, [this] { onEnded(Lost); })
                  << connect(mgr, &TSessionMgr::sigConnectionLockedOut, this, [this] { onEnded(Lost); })
                  << connect(groups, &TSessionGroupMgr::sigUserJoined, this, &RoomSession::refreshParticipants)
                  << connect(groups, &TSessionGroupMgr::sigUserLeft, this, &RoomSession::refreshParticipants)
                  << connect(groups, &TSessionGroupMgr::sigUserJoined, this,
                             [this](const TSessionUser& user) { alert(user, JoinedSound); })
                  << connect(groups, &TSessionGroupMgr::sigUserLeft, this,
                             [this](const TSessionUser& user) { alert(user, LeftSound); })
                  << connect(groups, &TSessionGroupMgr::sigFloorHolder, this, &RoomSession::refreshParticipants)
                  << connect(groups, &TSessionGroupMgr::sigUserStatus, this, &RoomSession::refreshParticipants)
                  << connect(groups, &TSessionGroupMgr::sigContentOpened, this,
                             [this](TContentItem item) { onContent(item, true); })
                  << connect(groups, &TSessionGroupMgr::sigContentClosed, this,
                             [this](TContentItem item) { onContent(item, false); });
}

void RoomSession::disconnectManager() {
    for (const QMetaObject::Connection& connection : qAsConst(m_Connections)) disconnect(connection);
    m_Connections.clear();
}

void RoomSession::refreshParticipants() {
    QList<TSessionUser> users;
    manager()->fGroupMgr->At(-1).GetUsers(users, TSessionGroup::kUserTypeAll);
    QList<Participant> now;
    for (const TSessionUser& user : users)
        now << Participant{user.GetID(), user.GetName(), user.IsMe(), user.IsFloorHolder(),
                           user.GetRole() == TSessionConfig::kRoleLeader};
    if (now == m_Participants) return;
    m_Participants = now;
    emit participantsChanged();
}

void RoomSession::alert(const TSessionUser& user, Sound sound) {
    // Those already in the room when the user arrives come before the join
    // ends: only later arrivals and departures sound.
    if (m_State != Joined || user.IsMe()) return;
    manager()->TPlaySound(sound);
}

void RoomSession::step(State expected, bool ok, const char* refusal, State next, bool (TSessionMgr::*start)(),
                       const char* startFailure) {
    if (m_State != expected) return;
    if (!ok) {
        fail(QString::fromLatin1(refusal), expected == LoggingIn ? LoginRefused : Unreachable);
        return;
    }
    setState(next);
    if (start && !(manager()->*start)()) fail(QString::fromLatin1(startFailure));
}

void RoomSession::onServersFound(bool found) {
    step(Finding, found, "The conference server did not answer", LoggingIn, &TSessionMgr::Login,
         "The conference server's login could not start");
}

void RoomSession::onLogin(bool ok) {
    step(LoggingIn, ok, "The conference server refused the login", Joining, &TSessionMgr::Join,
         "The room's session could not be joined");
}

void RoomSession::onJoin(bool ok) {
    step(Joining, ok, "The room refused the join", Joined, nullptr, nullptr);
    if (m_State != Joined) return;
    refreshParticipants();
    startSharing();
}

void RoomSession::startSharing() {
    // Made once the session has its transport: it opens its channels then.
    // Shares are shown and made on screens: a core without a GUI (the
    // command-line tools) has none, and the manager's actions need one.
    if (TAppShareMgr::fgAppShare || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    m_Sharing = new TAppShareMgr(nullptr);
}

void RoomSession::stopSharing() {
    TAppShareMgr* sharing = m_Sharing;
    m_Sharing = nullptr;
    delete sharing;
}

void RoomSession::onContent(const TContentItem& item, bool opened) {
    if (m_State != Joined || item.type().GetType() != TContentType::kTypeSharing) return;
    if (item.creatorID() == manager()->GetMe().GetID()) return;
    if (opened)
        emit shareOpened(item);
    else
        emit shareClosed(item);
}

void RoomSession::onEnded(State state) {
    if (m_State == Left || m_State == Lost || m_State == Failed || m_State == Idle) return;
    stopSharing();
    disconnectManager();
    if (s_Current == this) s_Current = nullptr;
    m_Participants.clear();
    emit participantsChanged();
    if (state == Lost) {
        m_Error = QStringLiteral("The connection to the conference server was lost");
        m_Failure = Unreachable;
    }
    setState(state);
}

}  // namespace MeshtideService

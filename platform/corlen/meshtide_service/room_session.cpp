#include "platform/corlen/meshtide_service/room_session.h"

#include <QDomDocument>

#include "meshtide/bvsession/SessionGroup.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvsession/SessionUser.h"
#include "ovra/core/log.h"

OVRA_LOG_SOURCE("corlen/meshtide_service/room_session")

namespace MeshtideService {

QPointer<RoomSession> RoomSession::s_Current;

namespace {

void addText(QDomDocument& doc, QDomElement& parent, const QString& name, const QString& value) {
    QDomElement element = doc.createElement(name);
    element.appendChild(doc.createTextNode(value));
    parent.appendChild(element);
}

// The session description the manager reads, made from the account: the
// password stays out of it and goes to the manager's memory alone.
QDomDocument describe(const RoomSession::Account& account) {
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("SessionInfo"));
    doc.appendChild(root);
    QDomElement settings = doc.createElement(QStringLiteral("Settings"));
    root.appendChild(settings);
    QDomElement servers = doc.createElement(QStringLiteral("Servers"));
    settings.appendChild(servers);
    const QUrl& server = account.room.server;
    const bool secure = server.scheme() == QLatin1String("https");
    const QString hostPort =
        QStringLiteral("%1:%2").arg(server.host()).arg(server.port(secure ? 443 : 80));
    addText(doc, servers, QStringLiteral("HTTP"), secure ? QString() : hostPort);
    addText(doc, servers, QStringLiteral("Secure"), secure ? hostPort : QString());
    addText(doc, servers, QStringLiteral("GUID"), account.room.room);
    QDomElement login = doc.createElement(QStringLiteral("Login"));
    settings.appendChild(login);
    const qint32 userId = stableNumber(account.user.toLower());
    addText(doc, login, QStringLiteral("ID"), QString::number(userId));
    addText(doc, login, QStringLiteral("Name"), account.user);
    addText(doc, login, QStringLiteral("Password"), QString());
    addText(doc, login, QStringLiteral("FullName"), account.fullName.isEmpty() ? account.user : account.fullName);
    QDomElement session = doc.createElement(QStringLiteral("Session"));
    settings.appendChild(session);
    addText(doc, session, QStringLiteral("ID"), QString::number(account.room.sessionNumber()));
    addText(doc, session, QStringLiteral("FullName"), account.room.room);
    addText(doc, session, QStringLiteral("Leader"), QString::number(account.owner ? userId : 0));
    addText(doc, session, QStringLiteral("LeaderFullName"), QString());
    addText(doc, session, QStringLiteral("FloorPolicy"), QStringLiteral("Instructor Led"));
    // The content a desktop share is shown as.
    QDomElement contents = doc.createElement(QStringLiteral("Contents"));
    root.appendChild(contents);
    QDomElement tasks = doc.createElement(QStringLiteral("Tasks"));
    contents.appendChild(tasks);
    QDomElement sharing = doc.createElement(QStringLiteral("Task"));
    sharing.setAttribute(QStringLiteral("ID"), QStringLiteral("101"));
    sharing.setAttribute(QStringLiteral("Name"), QStringLiteral("Sharing"));
    tasks.appendChild(sharing);
    return doc;
}

}  // namespace

RoomSession::RoomSession(const Account& account, QObject* parent) : QObject(parent), m_Account(account) {}

RoomSession::~RoomSession() {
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
                  << connect(groups, &TSessionGroupMgr::sigFloorHolder, this, &RoomSession::refreshParticipants)
                  << connect(groups, &TSessionGroupMgr::sigUserStatus, this, &RoomSession::refreshParticipants);
}

void RoomSession::disconnectManager() {
    for (const QMetaObject::Connection& connection : qAsConst(m_Connections)) disconnect(connection);
    m_Connections.clear();
}

void RoomSession::refreshParticipants() {
    QList<TSessionUser> users;
    manager()->fGroupMgr->At(-1).GetUsers(users, TSessionGroup::kUserTypeAll);
    QList<Participant> now;
    for (const TSessionUser& user : users) now << Participant{user.GetID(), user.GetName(), user.IsMe(), user.IsFloorHolder()};
    if (now == m_Participants) return;
    m_Participants = now;
    emit participantsChanged();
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
    if (m_State == Joined) refreshParticipants();
}

void RoomSession::onEnded(State state) {
    if (m_State == Left || m_State == Lost || m_State == Failed || m_State == Idle) return;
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

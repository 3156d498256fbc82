#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include "platform/corlen/controllers/chat_type.h"

class QXmppDataForm;

namespace Corlen {
namespace Controllers {
class CommunicationSession;
}
namespace Models {
class ChatRoomsModel;
}
namespace XmppService {
class Rooms;
}
namespace Sessions {
class SessionManagerBase;
namespace Xmpp {
class RoomChat;

// The session's chat rooms: what the controllers ask of rooms (make one,
// join one, configure, moderate, invite, destroy) goes to the XMPP rooms,
// and each room the user is in or is invited to becomes a communication
// session with its room chat. The kept rooms fill the rooms view.
class RoomChats : public QObject {
    Q_OBJECT
public:
    RoomChats(Corlen::Sessions::SessionManagerBase& session, Corlen::XmppService::Rooms& rooms,
              QObject* parent = nullptr);
    ~RoomChats() override;

    Corlen::Models::ChatRoomsModel* model() const { return m_Model; }
    // The room's chat while it has a session; null without.
    RoomChat* chatOf(const QString& roomJid) const;

    void create();
    // A private chat with those chat addresses: a room of its own, they
    // invited.
    void createPrivate(const QStringList& jids);
    // Joins the room and brings its window forward.
    void open(const QString& roomJid);
    // The chat of a collaboration room's session: the room of that name on
    // the conference service, entered under the nickname; the session's
    // participants stay its own, and its end leaves the chat. Null
    // without a conference service.
    RoomChat* attach(Corlen::Controllers::CommunicationSession& session, const QString& name, const QString& nick);
    void requestConfiguration(const QString& roomJid);
    void configure(const QString& roomJid, const QXmppDataForm& form);
    void cancelConfiguration(const QString& roomJid);
    void destroy(const QString& roomJid);
    void kick(const QString& roomJid, const QString& userId);
    void promote(const QString& roomJid, const QString& userId);
    void demote(const QString& roomJid, const QString& userId);
    void passwordEntered(const QString& roomJid, const QString& password);
    void passwordCanceled(const QString& roomJid);
    void requestMembers(const QString& roomJid);
    void removeMembers(const QString& roomJid, const QStringList& jids);
    // Invites the chat addresses to the room.
    void invite(const QString& roomJid, const QStringList& jids);
    // Invites the contacts, by their ids (comma separated), that have a
    // chat address.
    void inviteContacts(const QString& roomJid, const QString& contactIds);

private:
    // reason: what an invitation's notification says; roomName: the name
    // when the room's own is not known yet.
    RoomChat* make(const QString& roomJid, bool incoming, const QString& reason = QString(),
                   const QString& roomName = QString());
    void end(const QString& roomJid);
    void onJoinRefused(const QString& roomJid, int refusal);
    void onRefused(const QString& roomJid, int operation);
    void onConfigurationReceived(const QString& roomJid, const QXmppDataForm& form);

    // The session may go first, its sub-sessions after it.
    QPointer<Corlen::Sessions::SessionManagerBase> m_Session;
    Corlen::XmppService::Rooms& m_Rooms;
    Corlen::Models::ChatRoomsModel* m_Model;  // a child
    // By room address; the sessions are children.
    QHash<QString, QPointer<Corlen::Controllers::CommunicationSession>> m_Sessions;
    QSet<QString> m_Invited;
};

}  // namespace Xmpp
}  // namespace Sessions
}  // namespace Corlen

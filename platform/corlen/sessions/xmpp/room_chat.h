#pragma once

#include <QHash>
#include <QPointer>
#include <QString>

#include "platform/corlen/controllers/chat_interface.h"
#include "platform/corlen/utils/shared_pointer.h"

namespace Corlen {
namespace Contacts {
class Contacts;
class IContact;
}  // namespace Contacts
namespace Controllers {
class CommunicationSession;
}
namespace Data {
class CommsSessionParticipant;
}
namespace XmppService {
class Rooms;
struct RoomMessage;
}  // namespace XmppService
namespace Sessions {
namespace Xmpp {

// One multi-user chat room as its communication window sees it: the
// room's messages (the history sent at the join among them) and subject,
// its occupants as the session's participants with their affiliations,
// and the user's own place. Sending and closing go to the room.
class RoomChat : public Corlen::Controllers::XmppChat {
    Q_OBJECT
public:
    // The most messages a room window keeps; older ones go first.
    static constexpr int kMaxMessages = 1000;

    // Whose list the session's participants are: the room's occupants, or
    // the session's own (a collaboration room's chat), where the occupants
    // only tell who is in the chat.
    enum class Participants { Occupants, SessionsOwn };

    RoomChat(const QString& roomJid, Corlen::XmppService::Rooms& rooms,
             Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
             Corlen::Controllers::CommunicationSession& session,
             Participants participants = Participants::Occupants);

    Corlen::Controllers::CommunicationSession& session() const { return m_Session; }
    // The occupant of that nickname; null when none.
    const Corlen::Data::CommsSessionParticipant* occupant(const QString& nick) const;

signals:
    // Someone entered or left the chat, or changed there.
    void occupantsChanged();

public slots:
    void sendMessage(const QString& text) override;
    void requestRoomConfiguration() override;
    // Asks the room to take this subject; the title follows once it does.
    void setRoomSubject(const QString& subject);
    // Leaves the room.
    void close() override;

private:
    void onMessage(const QString& roomJid, const Corlen::XmppService::RoomMessage& message);
    void onOccupants(const QString& roomJid);
    void onTyping(const QString& roomJid, const QString& nick, bool typing);
    void setTyper(const QString& nick, bool typing);
    // How the chat names an occupant: the real address when the room tells
    // it, else the nickname.
    QString senderOf(const QString& nick) const;
    Corlen::Contacts::IContact* contactFor(const QString& jid, const QString& nick);
    void updateTitle();

    const QString m_Jid;
    Corlen::XmppService::Rooms& m_Rooms;
    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> m_Contacts;
    Corlen::Controllers::CommunicationSession& m_Session;
    Corlen::Models::ChatModel* m_Messages;  // a child
    // By nickname; children of the chat.
    QHash<QString, QPointer<Corlen::Data::CommsSessionParticipant>> m_Participants;
    // Occupants who are not the user's contacts, by nickname; children.
    QHash<QString, QPointer<Corlen::Contacts::IContact>> m_Strangers;
    // Occupants typing now, by nickname; only those in the room.
    QStringList m_Typers;
    const bool m_ListsParticipants;
};

}  // namespace Xmpp
}  // namespace Sessions
}  // namespace Corlen

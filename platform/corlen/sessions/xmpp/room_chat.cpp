#include "platform/corlen/sessions/xmpp/room_chat.h"

#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/data/comms_session_participant.h"
#include "platform/corlen/models/comms_session_participants.h"
#include "platform/corlen/xmpp_service/rooms.h"

namespace Corlen {
namespace Sessions {
namespace Xmpp {

using Data::CommsSessionParticipant;
using XmppService::Rooms;

namespace {

CommsSessionParticipant::ChatAffiliation affiliationOf(QXmppMucItem::Affiliation affiliation) {
    switch (affiliation) {
    case QXmppMucItem::OwnerAffiliation:
        return CommsSessionParticipant::Owner;
    case QXmppMucItem::AdminAffiliation:
        return CommsSessionParticipant::Admin;
    case QXmppMucItem::MemberAffiliation:
        return CommsSessionParticipant::Member;
    default:
        return CommsSessionParticipant::NoAffiliation;
    }
}

}  // namespace

RoomChat::RoomChat(const QString& roomJid, Rooms& rooms, Utils::SharedPointer<Contacts::Contacts> contacts,
                   Controllers::CommunicationSession& session, Participants participants)
    : Controllers::XmppChat(&session),
      m_Jid(roomJid),
      m_Rooms(rooms),
      m_Contacts(contacts),
      m_Session(session),
      m_Messages(new Models::ChatModel(this)),
      m_ListsParticipants(participants == Participants::Occupants) {
    setRoomJid(roomJid);
    setRoomKind(OrdinaryRoom);
    setMultiUserChat(true);
    setChatType(Room);
    setChatModel(m_Messages);
    setContactName(rooms.name(roomJid));
    updateTitle();
    connect(&rooms, &Rooms::messageReceived, this, &RoomChat::onMessage);
    connect(&rooms, &Rooms::occupantsChanged, this, &RoomChat::onOccupants);
    connect(&rooms, &Rooms::typingChanged, this, &RoomChat::onTyping);
    connect(this, &ChatInterface::isTypingChanged, this, [this] {
        m_Rooms.sendChatState(m_Jid, isTypingPaused() ? QXmppMessage::Paused
                                     : isTyping()     ? QXmppMessage::Composing
                                                      : QXmppMessage::Active);
    });
    connect(&rooms, &Rooms::subjectChanged, this, [this](const QString& jid) {
        if (jid == m_Jid) updateTitle();
    });
    connect(&rooms, &Rooms::nameChanged, this, [this](const QString& jid) {
        if (jid == m_Jid) updateTitle();
    });
    connect(&rooms, &Rooms::kicked, this, [this](const QString& jid, const QString& kicker, const QString& reason) {
        if (jid == m_Jid) emit kicked(kicker, reason);
    });
    connect(&rooms, &Rooms::refused, this, [this](const QString& jid, Rooms::Operation operation, const QString&) {
        if (jid == m_Jid && operation == Rooms::Operation::Send) emit messageSendingFailed();
    });
    onOccupants(roomJid);
}

void RoomChat::updateTitle() {
    // The window's title; a room without a subject goes by its name.
    const QString subject = m_Rooms.subject(m_Jid);
    const QString title = subject.isEmpty() ? m_Rooms.name(m_Jid) : subject;
    if (title.isEmpty() || title == getSubject()) return;
    setSubject(title);
    emit subjectChanged();
}

void RoomChat::sendMessage(const QString& text) {
    if (text.trimmed().isEmpty()) return;
    // The message itself says the typing stopped.
    setTyping(false);
    m_Rooms.send(m_Jid, text);
}

void RoomChat::requestRoomConfiguration() { m_Rooms.requestConfiguration(m_Jid); }

void RoomChat::setRoomSubject(const QString& subject) { m_Rooms.setSubject(m_Jid, subject); }

void RoomChat::close() {
    // A room never configured goes with its maker.
    if (m_Rooms.isBeingCreated(m_Jid)) m_Rooms.cancelConfiguration(m_Jid);
    else m_Rooms.leave(m_Jid);
}

void RoomChat::onMessage(const QString& roomJid, const XmppService::RoomMessage& message) {
    if (roomJid != m_Jid) return;
    Corlen::Data::Message::Data data;
    data.direction = message.own ? 0 : 1;
    data.timeStamp = message.stamp;
    data.text = message.text;
    data.sender = senderOf(message.nick);
    if (!message.history) setTyper(message.nick, false);
    if (m_Messages->rowCount() >= kMaxMessages) m_Messages->removeMessage(0);
    m_Messages->addMessage(data);
    if (!message.own && !message.history) {
        m_Messages->setLastMessageReceived(message.stamp);
        m_Messages->addUnread(message.stamp);
    }
}

void RoomChat::onOccupants(const QString& roomJid) {
    if (roomJid != m_Jid) return;
    const QString own = m_Rooms.ownNick(m_Jid);
    QList<CommsSessionParticipant*> rows;
    QStringList addresses;
    QHash<QString, QPointer<CommsSessionParticipant>> kept;
    QStringList arrived;
    for (const XmppService::Occupant& occupant : m_Rooms.occupants(m_Jid)) {
        CommsSessionParticipant* participant = m_Participants.take(occupant.nick);
        if (!participant) {
            participant = new CommsSessionParticipant(this);
            arrived << occupant.nick;
        }
        participant->setContact(contactFor(occupant.jid, occupant.nick));
        participant->setChatUserId(occupant.nick);
        participant->setChatAffiliation(affiliationOf(occupant.affiliation));
        participant->setState(CommsSessionParticipant::Chat);
        participant->setOwnParticipant(occupant.nick == own);
        kept.insert(occupant.nick, participant);
        rows << participant;
        addresses << (occupant.jid.isEmpty() ? m_Jid + QLatin1Char('/') + occupant.nick : occupant.jid);
        if (occupant.nick == own) {
            setOwnAffiliation(affiliationOf(occupant.affiliation));
            setRoomOwner(occupant.affiliation == QXmppMucItem::OwnerAffiliation);
            // Whose session it is stays the session's own word.
            if (m_ListsParticipants) {
                m_Session.setSessionOwner(occupant.affiliation == QXmppMucItem::OwnerAffiliation);
                m_Session.setAllowedToInvite(true);
            }
        }
    }
    if (m_ListsParticipants) m_Session.getParticipants()->resetParticipants(rows);
    // Those who left.
    for (const QPointer<CommsSessionParticipant>& gone : m_Participants)
        if (gone) gone->deleteLater();
    m_Participants = kept;
    // The chat view names senders and typers by what it learnt of the
    // participants at the start: tell it of those who came since.
    if (m_ListsParticipants)
        for (const QString& nick : qAsConst(arrived))
            if (const Contacts::IContact* contact = m_Participants.value(nick)->getContact())
                m_Session.getParticipants()->rename(senderOf(nick), contact->getDisplayName());
    for (const QString& typer : QStringList(m_Typers))
        if (!kept.contains(typer)) setTyper(typer, false);
    for (auto it = m_Strangers.begin(); it != m_Strangers.end();)
        if (!kept.contains(it.key())) {
            if (it.value()) it.value()->deleteLater();
            it = m_Strangers.erase(it);
        } else {
            ++it;
        }
    setParticipantAddresses(addresses);
    emit occupantsChanged();
    // The window's title follows the own affiliation too.
    emit m_Session.participantUpdated();
}

const CommsSessionParticipant* RoomChat::occupant(const QString& nick) const { return m_Participants.value(nick); }

QString RoomChat::senderOf(const QString& nick) const {
    const CommsSessionParticipant* participant = m_Participants.value(nick);
    const QString real = participant && participant->getContact() ? participant->getContact()->getJid() : QString();
    // A room that hides real addresses names its occupants by nickname.
    return real.isEmpty() ? nick : real;
}

void RoomChat::onTyping(const QString& roomJid, const QString& nick, bool typing) {
    if (roomJid == m_Jid) setTyper(nick, typing);
}

void RoomChat::setTyper(const QString& nick, bool typing) {
    // Only those in the room: the list never grows past the occupants.
    if (typing == m_Typers.contains(nick) || (typing && !m_Participants.contains(nick))) return;
    if (typing) m_Typers << nick;
    else m_Typers.removeAll(nick);
    QStringList typers;
    for (const QString& typer : qAsConst(m_Typers)) typers << senderOf(typer);
    emit typersChanged(typers);
}

Contacts::IContact* RoomChat::contactFor(const QString& jid, const QString& nick) {
    if (!jid.isEmpty() && m_Contacts)
        if (Contacts::IContact* known = m_Contacts->getContactByJid(jid).data()) return known;
    Contacts::IContact* stranger = m_Strangers.value(nick);
    if (!stranger) {
        stranger = new Contacts::IContact(this);
        m_Strangers.insert(nick, stranger);
    }
    stranger->setDisplayName(nick);
    stranger->setJid(jid);
    return stranger;
}

}  // namespace Xmpp
}  // namespace Sessions
}  // namespace Corlen

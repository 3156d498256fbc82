#include "platform/corlen/xmpp_service/rooms.h"

#include <QDomElement>
#include <QUuid>
#include <algorithm>
#include <QXmppBookmarkManager.h>
#include <QXmppBookmarkSet.h>
#include <QXmppClient.h>
#include <QXmppDiscoveryIq.h>
#include <QXmppDiscoveryManager.h>
#include <QXmppDataForm.h>
#include <QXmppElement.h>
#include <QXmppMessage.h>
#include <QXmppMucManager.h>
#include <QXmppPresence.h>
#include <QXmppUtils.h>

#include "ovra/core/log.h"
#include "platform/corlen/xmpp_service/connection.h"

OVRA_LOG_SOURCE("corlen/xmpp_service/rooms")

namespace Corlen {
namespace XmppService {

namespace {

const char kOwnerNs[] = "http://jabber.org/protocol/muc#owner";
// Requests the server never answers must not pile up.
constexpr int kMaxPending = 256;
// A nickname or an address, never a page of text.
constexpr int kMaxKickerLength = 1024;

QString key(const QString& roomJid) { return QXmppUtils::jidToBareJid(roomJid).toLower(); }

QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

void setField(QXmppDataForm& form, const QString& name, const QVariant& value) {
    for (QXmppDataForm::Field& field : form.fields())
        if (field.key() == name) {
            field.setValue(value);
            return;
        }
}

QString fieldText(const QXmppDataForm& form, const QString& name) {
    for (const QXmppDataForm::Field& field : form.fields())
        if (field.key() == name) return field.value().toString();
    return QString();
}

Rooms::JoinRefusal refusalOf(QXmppStanza::Error::Condition condition, bool passwordSent) {
    switch (condition) {
    case QXmppStanza::Error::NotAuthorized:
        return passwordSent ? Rooms::JoinRefusal::WrongPassword : Rooms::JoinRefusal::PasswordRequired;
    case QXmppStanza::Error::RegistrationRequired:
        return Rooms::JoinRefusal::MembersOnly;
    case QXmppStanza::Error::Forbidden:
        return Rooms::JoinRefusal::Banned;
    default:
        return Rooms::JoinRefusal::Other;
    }
}

// The library's discovery list names the invitations' feature already; a
// feature listed twice makes the advertised capabilities fail a strict
// peer's check.
// The room's password an invitation carries: a direct one's attribute, or
// a mediated one's element.
QString invitedPassword(const QXmppMessage& message) {
    if (!message.mucInvitationPassword().isEmpty()) return message.mucInvitationPassword();
    for (const QXmppElement& extension : message.extensions())
        if (extension.tagName() == QLatin1String("x") &&
            extension.attribute(QStringLiteral("xmlns")) == QLatin1String("http://jabber.org/protocol/muc#user"))
            return extension.firstChildElement(QStringLiteral("password")).value();
    return QString();
}

class MucManager : public QXmppMucManager {
public:
    QStringList discoveryFeatures() const override {
        QStringList features = QXmppMucManager::discoveryFeatures();
        features.removeAll(QStringLiteral("jabber:x:conference"));
        return features;
    }
    // QXmpp keeps only the actor's address, which a room hides; the room
    // names the kicker by nickname, so the latest kick in each room is
    // read here, before the room object sees the presence.
    bool handleStanza(const QDomElement& stanza) override {
        if (stanza.tagName() == QLatin1String("presence") &&
            stanza.attribute(QStringLiteral("type")) == QLatin1String("unavailable"))
            noteKick(stanza);
        return QXmppMucManager::handleStanza(stanza);
    }
    QString takeKicker(const QString& roomJid) { return m_Kickers.take(key(roomJid)); }

private:
    void noteKick(const QDomElement& presence) {
        const QDomElement x = presence.firstChildElement(QStringLiteral("x"));
        for (QDomElement user = x; !user.isNull(); user = user.nextSiblingElement(QStringLiteral("x"))) {
            if (user.namespaceURI() != QLatin1String("http://jabber.org/protocol/muc#user")) continue;
            bool kick = false;
            for (QDomElement status = user.firstChildElement(QStringLiteral("status")); !status.isNull();
                 status = status.nextSiblingElement(QStringLiteral("status")))
                kick = kick || status.attribute(QStringLiteral("code")) == QLatin1String("307");
            if (!kick) return;
            const QDomElement actor =
                user.firstChildElement(QStringLiteral("item")).firstChildElement(QStringLiteral("actor"));
            QString kicker = actor.attribute(QStringLiteral("nick"));
            if (kicker.isEmpty()) kicker = QXmppUtils::jidToBareJid(actor.attribute(QStringLiteral("jid")));
            const QString room = key(presence.attribute(QStringLiteral("from")));
            if (m_Kickers.size() >= kMaxPending && !m_Kickers.contains(room)) m_Kickers.erase(m_Kickers.begin());
            m_Kickers.insert(room, kicker.left(kMaxKickerLength));
            return;
        }
    }

    QHash<QString, QString> m_Kickers;
};

}  // namespace

Rooms::Rooms(Connection& connection, const QString& conferenceDomain, QObject* parent)
    : QObject(parent),
      m_Connection(connection),
      m_Domain(conferenceDomain.toLower()),
      m_Muc(new MucManager),
      m_Bookmarks(new QXmppBookmarkManager) {
    qRegisterMetaType<RoomMessage>();
    QXmppClient* client = m_Connection.client();
    client->addExtension(m_Muc);
    client->addExtension(m_Bookmarks);
    connect(m_Muc, &QXmppMucManager::invitationReceived, this, &Rooms::onInvitation);
    connect(client, &QXmppClient::messageReceived, this, [this](const QXmppMessage& message) {
        const QString jid = key(message.mucInvitationJid());
        const QString password = invitedPassword(message);
        if (jid.isEmpty() || password.isEmpty() || isJoined(jid)) return;
        if (m_InvitedPasswords.size() >= kMaxPending && !m_InvitedPasswords.contains(jid))
            m_InvitedPasswords.erase(m_InvitedPasswords.begin());
        m_InvitedPasswords.insert(jid, password);
    });
    if (auto* discovery = client->findExtension<QXmppDiscoveryManager>())
        connect(discovery, &QXmppDiscoveryManager::infoReceived, this, [this](const QXmppDiscoveryIq& iq) {
            const Invitation invitation = m_Invitations.take(iq.id());
            if (invitation.room.isEmpty()) return;
            const QString roomName = iq.identities().isEmpty() ? QString() : iq.identities().first().name();
            emit invitationReceived(invitation.room, invitation.inviter, invitation.reason, roomName);
        });
    connect(m_Bookmarks, &QXmppBookmarkManager::bookmarksReceived, this, [this](const QXmppBookmarkSet& set) {
        QList<QXmppBookmarkConference> conferences = set.conferences();
        // What the user did before the server's list came goes on top of it.
        for (const QXmppBookmarkConference& early : m_Early.conferences()) {
            conferences.erase(std::remove_if(conferences.begin(), conferences.end(),
                                             [&](const QXmppBookmarkConference& c) { return key(c.jid()) == key(early.jid()); }),
                              conferences.end());
            if (!early.name().isNull()) conferences << early;
        }
        m_Set = set;
        m_Set.setConferences(conferences);
        m_Received = true;
        if (!m_Early.conferences().isEmpty()) m_Bookmarks->setBookmarks(m_Set);
        m_Early = QXmppBookmarkSet();
        emit bookmarksChanged();
    });
    connect(client, &QXmppClient::iqReceived, this, &Rooms::onIq);
    // A refused join comes as an error presence, which the room object
    // passes on only when the server repeats the join's own element.
    connect(client, &QXmppClient::presenceReceived, this, [this](const QXmppPresence& presence) {
        if (presence.type() != QXmppPresence::Error) return;
        QXmppMucRoom* room = roomOf(presence.from());
        if (room && !room->isJoined()) onJoinRefused(room, presence.error().condition());
    });
    connect(&m_Connection, &Connection::stateChanged, this, &Rooms::onConnectionState);
}

Rooms::~Rooms() {
    QXmppClient* client = m_Connection.client();
    if (!client) return;
    disconnect(client, nullptr, this, nullptr);
    client->removeExtension(m_Muc);
    client->removeExtension(m_Bookmarks);
}

bool Rooms::areBookmarksReceived() const { return m_Received; }

QList<RoomBookmark> Rooms::bookmarks() const {
    QList<RoomBookmark> list;
    for (const QXmppBookmarkConference& conference : m_Set.conferences())
        list.append({key(conference.jid()), conference.name()});
    return list;
}

QString Rooms::create() {
    if (m_Domain.isEmpty() || m_Connection.state() != Connection::State::Connected) return QString();
    const QString jid = QStringLiteral("room-") + QUuid::createUuid().toString(QUuid::Id128).left(16) +
                        QLatin1Char('@') + m_Domain;
    m_Creating.insert(jid);
    join(jid);
    return jid;
}

QString Rooms::createPrivate(const QStringList& invitees) {
    const QString jid = create();
    if (jid.isEmpty()) return jid;
    QStringList bare;
    for (const QString& invitee : invitees) {
        const QString one = QXmppUtils::jidToBareJid(invitee).toLower();
        if (!one.isEmpty() && !bare.contains(one)) bare << one;
    }
    m_PrivateInvitees.insert(jid, bare);
    return jid;
}

void Rooms::join(const QString& roomJid, const QString& password) {
    const QString jid = key(roomJid);
    if (jid.isEmpty()) return;
    QXmppMucRoom* room = take(jid);
    m_Wanted.insert(jid);
    // An invitation that carried the password lets the user in without it.
    const QString given = password.isEmpty() ? m_InvitedPasswords.value(jid) : password;
    room->setPassword(given);
    m_PasswordSent[jid] = !given.isEmpty();
    if (room->nickName().isEmpty()) room->setNickName(nickFor());
    if (m_Connection.state() == Connection::State::Connected && !room->isJoined()) room->join();
}

void Rooms::joinUnlisted(const QString& roomJid, const QString& nick) {
    const QString jid = key(roomJid);
    if (jid.isEmpty()) return;
    m_Unlisted.insert(jid);
    QXmppMucRoom* room = take(jid);
    if (!room->isJoined() && !nick.trimmed().isEmpty()) room->setNickName(nick.trimmed());
    join(jid);
}

void Rooms::leave(const QString& roomJid) {
    const QString jid = key(roomJid);
    m_Wanted.remove(jid);
    m_Unlisted.remove(jid);
    m_Opening.remove(jid);
    m_Creating.remove(jid);
    m_PrivateInvitees.remove(jid);
    OVRA_INFO << "Leaving room " << jid;
    if (QXmppMucRoom* room = roomOf(jid)) {
        if (room->isJoined()) room->leave();
        else emit left(jid);
    }
}

bool Rooms::isJoined(const QString& roomJid) const {
    QXmppMucRoom* room = roomOf(roomJid);
    return room && room->isJoined();
}

QString Rooms::name(const QString& roomJid) const {
    // What the user last named it wins over what the room told at the join.
    const QString named = m_Names.value(key(roomJid));
    if (!named.isEmpty()) return named;
    QXmppMucRoom* room = roomOf(roomJid);
    if (room && !room->name().isEmpty()) return room->name();
    for (const RoomBookmark& mark : bookmarks())
        if (mark.jid == key(roomJid)) return mark.name;
    return QString();
}

QString Rooms::subject(const QString& roomJid) const {
    QXmppMucRoom* room = roomOf(roomJid);
    return room ? room->subject() : QString();
}

QString Rooms::ownNick(const QString& roomJid) const {
    QXmppMucRoom* room = roomOf(roomJid);
    return room ? room->nickName() : QString();
}

QList<Occupant> Rooms::occupants(const QString& roomJid) const {
    QList<Occupant> list;
    QXmppMucRoom* room = roomOf(roomJid);
    if (!room) return list;
    for (const QString& full : room->participants()) {
        const QXmppMucItem item = room->participantPresence(full).mucItem();
        list.append({QXmppUtils::jidToResource(full), QXmppUtils::jidToBareJid(item.jid()).toLower(), item.role(),
                     item.affiliation()});
    }
    return list;
}

QXmppMucItem::Affiliation Rooms::ownAffiliation(const QString& roomJid) const {
    QXmppMucRoom* room = roomOf(roomJid);
    if (!room || !room->isJoined()) return QXmppMucItem::NoAffiliation;
    return room->participantPresence(room->jid() + QLatin1Char('/') + room->nickName()).mucItem().affiliation();
}

void Rooms::send(const QString& roomJid, const QString& text) {
    QXmppMucRoom* room = roomOf(roomJid);
    if (!room || !room->isJoined() || text.isEmpty()) {
        emit refused(key(roomJid), Operation::Send, QString());
        return;
    }
    QXmppMessage message;
    message.setTo(room->jid());
    message.setType(QXmppMessage::GroupChat);
    message.setBody(text);
    message.setState(QXmppMessage::Active);
    m_Connection.client()->sendPacket(message);
}

void Rooms::setSubject(const QString& roomJid, const QString& subject) {
    QXmppMucRoom* room = roomOf(roomJid);
    if (!room || !room->isJoined()) {
        emit refused(key(roomJid), Operation::Send, QString());
        return;
    }
    room->setSubject(subject);
}

void Rooms::sendChatState(const QString& roomJid, QXmppMessage::State state) {
    QXmppMucRoom* room = roomOf(roomJid);
    if (!room || !room->isJoined()) return;
    QXmppMessage message;
    message.setTo(room->jid());
    message.setType(QXmppMessage::GroupChat);
    message.setState(state);
    m_Connection.client()->sendPacket(message);
}

void Rooms::kick(const QString& roomJid, const QString& who) {
    QXmppMucItem item;
    item.setNick(who.contains(QLatin1Char('@')) ? nickOf(roomJid, who) : who);
    item.setRole(QXmppMucItem::NoRole);
    sendAdmin(roomJid, {item}, Operation::Kick);
}

void Rooms::promote(const QString& roomJid, const QString& bareJid) {
    setAffiliation(roomJid, bareJid, QXmppMucItem::AdminAffiliation);
}

void Rooms::demote(const QString& roomJid, const QString& bareJid) {
    setAffiliation(roomJid, bareJid, QXmppMucItem::MemberAffiliation);
}

void Rooms::setAffiliation(const QString& roomJid, const QString& bareJid, QXmppMucItem::Affiliation affiliation) {
    QXmppMucItem item;
    item.setJid(QXmppUtils::jidToBareJid(bareJid).toLower());
    item.setAffiliation(affiliation);
    sendAdmin(roomJid, {item}, Operation::Moderate);
}

QString Rooms::nickOf(const QString& roomJid, const QString& bareJid) const {
    for (const Occupant& occupant : occupants(roomJid))
        if (occupant.jid == QXmppUtils::jidToBareJid(bareJid).toLower()) return occupant.nick;
    return QString();
}

void Rooms::invite(const QString& roomJid, const QString& bareJid) {
    const QString jid = key(roomJid);
    const QString invitee = QXmppUtils::jidToBareJid(bareJid).toLower();
    QXmppMucRoom* room = roomOf(jid);
    if (!room || !room->isJoined() || invitee.isEmpty()) {
        emit refused(jid, Operation::Invite, QString());
        return;
    }
    const QPointer<QXmppMucRoom> guarded(room);
    auto sendInvitation = [guarded, invitee] {
        if (guarded) guarded->sendInvitation(invitee, QString());
    };
    const QXmppMucItem::Affiliation own = ownAffiliation(jid);
    if (own != QXmppMucItem::OwnerAffiliation && own != QXmppMucItem::AdminAffiliation) {
        sendInvitation();
        return;
    }
    // A members-only room lets in only its members.
    QXmppMucItem member;
    member.setJid(invitee);
    member.setAffiliation(QXmppMucItem::MemberAffiliation);
    sendAdmin(jid, {member}, Operation::Invite, sendInvitation);
}

void Rooms::destroy(const QString& roomJid) {
    const QString jid = key(roomJid);
    QXmppElement destroy;
    destroy.setTagName(QStringLiteral("destroy"));
    QXmppElement query;
    query.setTagName(QStringLiteral("query"));
    query.setAttribute(QStringLiteral("xmlns"), QLatin1String(kOwnerNs));
    query.appendChild(destroy);
    QXmppIq iq(QXmppIq::Set);
    iq.setId(newId());
    iq.setTo(jid);
    iq.setExtensions({query});
    send(iq, jid, Operation::Destroy, [this, jid] {
        m_Wanted.remove(jid);
        forget(jid);
        emit destroyed(jid);
    });
}

void Rooms::forget(const QString& roomJid) {
    const QString jid = key(roomJid);
    QList<QXmppBookmarkConference> conferences = m_Set.conferences();
    const auto end = std::remove_if(conferences.begin(), conferences.end(),
                                    [&](const QXmppBookmarkConference& c) { return key(c.jid()) == jid; });
    if (end == conferences.end()) return;
    conferences.erase(end, conferences.end());
    m_Set.setConferences(conferences);
    storeBookmarks(jid, QString());
}

void Rooms::requestConfiguration(const QString& roomJid) {
    const QString jid = key(roomJid);
    take(jid);
    QXmppMucOwnerIq iq;
    iq.setId(newId());
    iq.setType(QXmppIq::Get);
    iq.setTo(jid);
    // Answered through the room's configurationReceived, which ends the wait.
    m_ConfigurationGets.insert(jid, iq.id());
    send(iq, jid, Operation::Configure);
}

void Rooms::submitConfiguration(const QString& roomJid, const QXmppDataForm& form) {
    const QString jid = key(roomJid);
    QXmppDataForm submitted = form;
    const bool creating = m_Creating.contains(jid);
    // A room made here is listed from the bookmarks, so it must outlive
    // its last occupant.
    if (creating) setField(submitted, QStringLiteral("muc#roomconfig_persistentroom"), true);
    const QString roomName = fieldText(submitted, QStringLiteral("muc#roomconfig_roomname"));
    sendConfiguration(jid, submitted, [this, jid, creating, roomName] {
        if (creating || isBookmarked(jid)) bookmark(jid, roomName);
        if (roomName.isEmpty() || roomName == m_Names.value(jid)) return;
        m_Names.insert(jid, roomName);
        emit nameChanged(jid, roomName);
    });
}

void Rooms::sendConfiguration(const QString& roomJid, QXmppDataForm form, std::function<void()> then) {
    form.setType(QXmppDataForm::Submit);
    QXmppMucOwnerIq iq;
    iq.setId(newId());
    iq.setType(QXmppIq::Set);
    iq.setTo(roomJid);
    iq.setForm(form);
    send(iq, roomJid, Operation::Configure, [this, roomJid, then] {
        m_Creating.remove(roomJid);
        then();
        emit configured(roomJid);
    });
}

void Rooms::configurePrivate(const QString& roomJid, QXmppDataForm form) {
    setField(form, QStringLiteral("muc#roomconfig_membersonly"), true);
    setField(form, QStringLiteral("muc#roomconfig_publicroom"), false);
    setField(form, QStringLiteral("muc#roomconfig_persistentroom"), false);
    sendConfiguration(roomJid, form, [this, roomJid] {
        // Members only: each invitation first makes the invitee a member.
        for (const QString& invitee : m_PrivateInvitees.take(roomJid)) invite(roomJid, invitee);
    });
}

void Rooms::cancelConfiguration(const QString& roomJid) {
    const QString jid = key(roomJid);
    QXmppDataForm cancel;
    cancel.setType(QXmppDataForm::Cancel);
    QXmppMucOwnerIq iq;
    iq.setId(newId());
    iq.setType(QXmppIq::Set);
    iq.setTo(jid);
    iq.setForm(cancel);
    send(iq, jid, Operation::Configure);
    // A room never configured is gone when its maker leaves.
    if (m_Creating.contains(jid)) leave(jid);
}

void Rooms::requestMembers(const QString& roomJid) {
    const QString jid = key(roomJid);
    m_MemberFetches.insert(jid);
    take(jid)->requestPermissions();
}

void Rooms::removeMembers(const QString& roomJid, const QStringList& bareJids) {
    QList<QXmppMucItem> items;
    for (const QString& bare : bareJids) {
        QXmppMucItem item;
        item.setJid(QXmppUtils::jidToBareJid(bare));
        item.setAffiliation(QXmppMucItem::NoAffiliation);
        items << item;
    }
    if (!items.isEmpty()) sendAdmin(roomJid, items, Operation::Moderate);
}

QXmppMucRoom* Rooms::roomOf(const QString& roomJid) const { return m_Rooms.value(key(roomJid)); }

QXmppMucRoom* Rooms::take(const QString& roomJid) {
    const QString jid = key(roomJid);
    if (QXmppMucRoom* room = m_Rooms.value(jid)) return room;
    QXmppMucRoom* room = m_Muc->addRoom(jid);
    m_Rooms.insert(jid, room);
    connect(room, &QXmppMucRoom::joined, this, [this, jid] {
        m_InvitedPasswords.remove(jid);
        if (m_Creating.contains(jid)) {
            requestConfiguration(jid);
        } else if (m_Unlisted.contains(jid)) {
            // Its owner is the one who made it: the room waits for its form.
            if (ownAffiliation(jid) == QXmppMucItem::OwnerAffiliation) {
                m_Opening.insert(jid);
                requestConfiguration(jid);
            }
        } else {
            bookmark(jid, name(jid));
        }
        emit joined(jid);
    });
    connect(room, &QXmppMucRoom::left, this, [this, jid] { emit left(jid); });
    connect(room, &QXmppMucRoom::kicked, this, [this, jid](const QString&, const QString& reason) {
        m_Wanted.remove(jid);
        const QString kicker = static_cast<MucManager*>(m_Muc)->takeKicker(jid);
        emit kicked(jid, kicker.isEmpty() ? jid : kicker, reason);
    });
    connect(room, &QXmppMucRoom::error, this, [this, jid, room](const QXmppStanza::Error& error) {
        if (room->isJoined()) emit refused(jid, Operation::Send, error.text());
    });
    connect(room, &QXmppMucRoom::messageReceived, this,
            [this, room](const QXmppMessage& message) { onMessage(room, message); });
    connect(room, &QXmppMucRoom::subjectChanged, this,
            [this, jid](const QString& subject) { emit subjectChanged(jid, subject); });
    connect(room, &QXmppMucRoom::nameChanged, this, [this, jid](const QString& roomName) {
        if (isBookmarked(jid)) bookmark(jid, roomName);
        m_Names.remove(jid);
        emit nameChanged(jid, roomName);
    });
    // The room tells of a participant who left before it forgets him.
    for (auto changed : {&QXmppMucRoom::participantAdded, &QXmppMucRoom::participantChanged,
                         &QXmppMucRoom::participantRemoved})
        connect(room, changed, this, [this, jid] { emit occupantsChanged(jid); }, Qt::QueuedConnection);
    connect(room, &QXmppMucRoom::configurationReceived, this, [this, jid](const QXmppDataForm& form) {
        m_Pending.remove(m_ConfigurationGets.take(jid));
        if (m_Creating.contains(jid) && m_PrivateInvitees.contains(jid)) {
            configurePrivate(jid, form);
            return;
        }
        if (m_Opening.remove(jid)) {
            // The people of a collaboration room know each other.
            QXmppDataForm open = form;
            setField(open, QStringLiteral("muc#roomconfig_whois"), QStringLiteral("anyone"));
            sendConfiguration(jid, open, [] {});
            return;
        }
        emit configurationReceived(jid, form);
    });
    connect(room, &QXmppMucRoom::permissionsReceived, this, [this, jid](const QList<QXmppMucItem>& items) {
        if (!m_MemberFetches.remove(jid)) return;
        QStringList members;
        for (const QXmppMucItem& item : items)
            if (item.affiliation() == QXmppMucItem::MemberAffiliation)
                members << QXmppUtils::jidToBareJid(item.jid()).toLower();
        emit membersReceived(jid, members);
    });
    return room;
}

void Rooms::onConnectionState() {
    if (m_Connection.state() != Connection::State::Connected) return;
    for (const QString& jid : m_Wanted)
        if (QXmppMucRoom* room = roomOf(jid))
            if (!room->isJoined()) room->join();
}

void Rooms::onJoinRefused(QXmppMucRoom* room, QXmppStanza::Error::Condition condition) {
    const QString jid = key(room->jid());
    if (!m_Wanted.remove(jid)) return;
    m_Creating.remove(jid);
    m_PrivateInvitees.remove(jid);
    OVRA_INFO << "Room " << jid << " refused the join: " << static_cast<int>(condition);
    emit joinRefused(jid, refusalOf(condition, m_PasswordSent.value(jid)));
}

void Rooms::onMessage(QXmppMucRoom* room, const QXmppMessage& message) {
    const QString nick = QXmppUtils::jidToResource(message.from());
    // The room reflects our own states back; history carries none worth showing.
    if (!nick.isEmpty() && nick != room->nickName() && !message.stamp().isValid() &&
        message.state() != QXmppMessage::None)
        emit typingChanged(key(room->jid()), nick, message.state() == QXmppMessage::Composing);
    if (message.body().isEmpty()) return;
    RoomMessage received;
    received.nick = nick;
    received.text = message.body();
    received.history = message.stamp().isValid();
    received.stamp = received.history ? message.stamp() : QDateTime::currentDateTimeUtc();
    received.own = !received.history && received.nick == room->nickName();
    emit messageReceived(key(room->jid()), received);
}

void Rooms::onInvitation(const QString& roomJid, const QString& inviter, const QString& reason) {
    const QString jid = key(roomJid);
    if (jid.isEmpty() || isJoined(jid)) return;
    const Invitation invitation{jid, QXmppUtils::jidToBareJid(inviter).toLower(), reason};
    // The invitation names no room: the room tells its name first.
    auto* discovery = m_Connection.client()->findExtension<QXmppDiscoveryManager>();
    const QString id = discovery ? discovery->requestInfo(jid) : QString();
    if (id.isEmpty()) {
        emit invitationReceived(invitation.room, invitation.inviter, invitation.reason, QString());
        return;
    }
    if (m_Invitations.size() >= kMaxPending) m_Invitations.erase(m_Invitations.begin());
    m_Invitations.insert(id, invitation);
}

void Rooms::onIq(const QXmppIq& iq) {
    if (iq.type() == QXmppIq::Error && m_Invitations.contains(iq.id())) {
        const Invitation invitation = m_Invitations.take(iq.id());
        emit invitationReceived(invitation.room, invitation.inviter, invitation.reason, QString());
        return;
    }
    const auto found = m_Pending.find(iq.id());
    if (found == m_Pending.end()) return;
    const Pending pending = found.value();
    if (iq.type() == QXmppIq::Result) {
        m_Pending.erase(found);
        if (pending.done) pending.done();
    } else if (iq.type() == QXmppIq::Error) {
        m_Pending.erase(found);
        if (pending.operation == Operation::Configure) m_ConfigurationGets.remove(pending.room);
        OVRA_INFO << "Room " << pending.room << " refused a request: " << iq.error().text();
        emit refused(pending.room, pending.operation, iq.error().text());
    }
}

void Rooms::sendAdmin(const QString& roomJid, const QList<QXmppMucItem>& items, Operation operation,
                      std::function<void()> done) {
    QXmppMucAdminIq iq;
    iq.setId(newId());
    iq.setType(QXmppIq::Set);
    iq.setTo(key(roomJid));
    iq.setItems(items);
    send(iq, key(roomJid), operation, std::move(done));
}

void Rooms::send(const QXmppIq& iq, const QString& roomJid, Operation operation, std::function<void()> done) {
    if (m_Connection.state() != Connection::State::Connected || !m_Connection.client()->sendPacket(iq)) {
        emit refused(roomJid, operation, QString());
        return;
    }
    if (m_Pending.size() >= kMaxPending) m_Pending.erase(m_Pending.begin());
    m_Pending.insert(iq.id(), {roomJid, operation, std::move(done)});
}

bool Rooms::isBookmarked(const QString& roomJid) const {
    for (const QXmppBookmarkConference& conference : m_Set.conferences())
        if (key(conference.jid()) == key(roomJid)) return true;
    return false;
}

void Rooms::bookmark(const QString& roomJid, const QString& roomName) {
    const QString jid = key(roomJid);
    QList<QXmppBookmarkConference> conferences = m_Set.conferences();
    for (QXmppBookmarkConference& conference : conferences)
        if (key(conference.jid()) == jid) {
            if (roomName.isEmpty() || conference.name() == roomName) return;
            conference.setName(roomName);
            m_Set.setConferences(conferences);
            storeBookmarks(jid, roomName);
            return;
        }
    QXmppBookmarkConference conference;
    conference.setJid(jid);
    conference.setName(roomName.isEmpty() ? QXmppUtils::jidToUser(jid) : roomName);
    conference.setNickName(nickFor());
    conferences << conference;
    m_Set.setConferences(conferences);
    storeBookmarks(jid, conference.name());
}

void Rooms::storeBookmarks(const QString& jid, const QString& roomName) {
    if (m_Received) {
        m_Bookmarks->setBookmarks(m_Set);
    } else {
        // Until the server's list is in, remember the change (a null name:
        // removed) and lay it over that list.
        QList<QXmppBookmarkConference> early = m_Early.conferences();
        early.erase(std::remove_if(early.begin(), early.end(),
                                   [&](const QXmppBookmarkConference& c) { return key(c.jid()) == jid; }),
                    early.end());
        QXmppBookmarkConference change;
        change.setJid(jid);
        change.setName(roomName);
        change.setNickName(nickFor());
        early << change;
        m_Early.setConferences(early);
    }
    emit bookmarksChanged();
}

QString Rooms::nickFor() const { return QXmppUtils::jidToUser(m_Connection.bareJid()); }

}  // namespace XmppService
}  // namespace Corlen

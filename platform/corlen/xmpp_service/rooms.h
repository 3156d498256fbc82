#pragma once

#include <QDateTime>
#include <functional>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QXmppBookmarkSet.h>
#include <QXmppMessage.h>
#include <QXmppMucIq.h>
#include <QXmppStanza.h>

class QXmppBookmarkManager;
class QXmppDataForm;
class QXmppIq;
class QXmppMessage;
class QXmppMucManager;
class QXmppMucRoom;

namespace Corlen {
namespace XmppService {

class Connection;

// One person in a room as the room reports them: the nickname, the real
// bare address when the room tells it, the role and the affiliation.
struct Occupant {
    QString nick;
    QString jid;
    QXmppMucItem::Role role = QXmppMucItem::NoRole;
    QXmppMucItem::Affiliation affiliation = QXmppMucItem::NoAffiliation;
};

struct RoomMessage {
    QString nick;
    QString text;
    QDateTime stamp;
    bool history = false;  // sent by the room at the join, from before it
    bool own = false;
};

// A room the user keeps in the bookmarks stored on the server.
struct RoomBookmark {
    QString jid;
    QString name;
};

// The user's multi-user chat rooms over the connection: the bookmarks
// stored on the server (so they follow the user), joining with or without
// a password, messages and the subject, the occupants with their roles and
// affiliations, moderation, the room's configuration form, invitations and
// destruction. Every request the server refuses comes back as refused().
class Rooms : public QObject {
    Q_OBJECT
public:
    enum class JoinRefusal { PasswordRequired, WrongPassword, MembersOnly, Banned, Other };
    Q_ENUM(JoinRefusal)
    // Kick: an occupant sent out; Moderate: a role or affiliation changed.
    enum class Operation { Configure, Kick, Moderate, Invite, Destroy, Send };
    Q_ENUM(Operation)

    // conferenceDomain: the service new rooms are made on; empty: none.
    Rooms(Connection& connection, const QString& conferenceDomain, QObject* parent = nullptr);
    ~Rooms() override;

    QString conferenceDomain() const { return m_Domain; }
    bool areBookmarksReceived() const;
    QList<RoomBookmark> bookmarks() const;

    // A new room on the conference service, joined as its owner; its
    // configuration form follows (configurationReceived) and the first
    // submitted one makes it persistent and bookmarks it. Empty without a
    // conference service or a connection.
    QString create();
    // A private room for a chat among the user and the invitees (bare
    // addresses): members only, hidden, gone when its last occupant leaves
    // and never bookmarked. It configures itself and then invites them.
    QString createPrivate(const QStringList& invitees);
    bool isBeingCreated(const QString& roomJid) const { return m_Creating.contains(roomJid.toLower()); }
    // Joins (again after a lost connection too) until left.
    void join(const QString& roomJid, const QString& password = QString());
    // Joins, under that nickname, a room that belongs to something else
    // (a collaboration room's chat): never bookmarked. The first to enter
    // makes it (a room the server locks until it is configured) and opens
    // it to the others as it is, with their addresses shown to everyone.
    void joinUnlisted(const QString& roomJid, const QString& nick);
    // Leaves the room; its bookmark stays.
    void leave(const QString& roomJid);
    bool isJoined(const QString& roomJid) const;
    QString name(const QString& roomJid) const;
    QString subject(const QString& roomJid) const;
    QString ownNick(const QString& roomJid) const;
    QList<Occupant> occupants(const QString& roomJid) const;
    // The user's own affiliation in the joined room.
    QXmppMucItem::Affiliation ownAffiliation(const QString& roomJid) const;

    void send(const QString& roomJid, const QString& text);
    // Asks the room to take this subject; subjectChanged() follows when it
    // does, refused() (Send) when it will not.
    void setSubject(const QString& roomJid, const QString& subject);
    // Tells the room what the user's typing is (a chat state of XEP-0085:
    // composing, paused with text left, or active).
    void sendChatState(const QString& roomJid, QXmppMessage::State state);
    // Sends an occupant, by nickname or real address, out of the room.
    void kick(const QString& roomJid, const QString& who);
    // Makes a member a moderator (an admin of the room), and back.
    void promote(const QString& roomJid, const QString& bareJid);
    void demote(const QString& roomJid, const QString& bareJid);
    // The nickname of the occupant with that real address; empty without.
    QString nickOf(const QString& roomJid, const QString& bareJid) const;
    // Members-only rooms admit the invited as members first.
    void invite(const QString& roomJid, const QString& bareJid);
    // Destroys a room the user owns and forgets its bookmark.
    void destroy(const QString& roomJid);
    void forget(const QString& roomJid);

    void requestConfiguration(const QString& roomJid);
    void submitConfiguration(const QString& roomJid, const QXmppDataForm& form);
    void cancelConfiguration(const QString& roomJid);
    // The member list (affiliation member), answered by membersReceived.
    void requestMembers(const QString& roomJid);
    void removeMembers(const QString& roomJid, const QStringList& bareJids);

signals:
    void bookmarksChanged();
    void joined(const QString& roomJid);
    void left(const QString& roomJid);
    void joinRefused(const QString& roomJid, Corlen::XmppService::Rooms::JoinRefusal refusal);
    // kicker: the moderator's nickname, else address, else the room's.
    void kicked(const QString& roomJid, const QString& kicker, const QString& reason);
    void destroyed(const QString& roomJid);
    void messageReceived(const QString& roomJid, const Corlen::XmppService::RoomMessage& message);
    // Another occupant, by nickname, started or stopped typing.
    void typingChanged(const QString& roomJid, const QString& nick, bool typing);
    void subjectChanged(const QString& roomJid, const QString& subject);
    void nameChanged(const QString& roomJid, const QString& name);
    void occupantsChanged(const QString& roomJid);
    void configurationReceived(const QString& roomJid, const QXmppDataForm& form);
    void configured(const QString& roomJid);
    void membersReceived(const QString& roomJid, const QStringList& bareJids);
    // roomName: what the room calls itself; empty when it does not say.
    void invitationReceived(const QString& roomJid, const QString& inviter, const QString& reason,
                            const QString& roomName);
    void refused(const QString& roomJid, Corlen::XmppService::Rooms::Operation operation, const QString& reason);

private:
    struct Invitation {
        QString room;
        QString inviter;
        QString reason;
    };
    struct Pending {
        QString room;
        Operation operation;
        std::function<void()> done;
    };
    QXmppMucRoom* roomOf(const QString& roomJid) const;
    // The room's object, made and wired on first use.
    QXmppMucRoom* take(const QString& roomJid);
    void onConnectionState();
    void onJoinRefused(QXmppMucRoom* room, QXmppStanza::Error::Condition condition);
    void onMessage(QXmppMucRoom* room, const QXmppMessage& message);
    void onIq(const QXmppIq& iq);
    void onInvitation(const QString& roomJid, const QString& inviter, const QString& reason);
    void setAffiliation(const QString& roomJid, const QString& bareJid, QXmppMucItem::Affiliation affiliation);
    void sendAdmin(const QString& roomJid, const QList<QXmppMucItem>& items, Operation operation,
                   std::function<void()> done = {});
    // Sends the request and waits for its answer: done on success,
    // refused() on an error.
    void send(const QXmppIq& iq, const QString& roomJid, Operation operation, std::function<void()> done = {});
    // Submits the form; once taken, then runs and configured() follows.
    void sendConfiguration(const QString& roomJid, QXmppDataForm form, std::function<void()> then);
    void configurePrivate(const QString& roomJid, QXmppDataForm form);
    bool isBookmarked(const QString& roomJid) const;
    void bookmark(const QString& roomJid, const QString& roomName);
    void storeBookmarks(const QString& jid, const QString& roomName);
    QString nickFor() const;

    Connection& m_Connection;
    QString m_Domain;
    QXmppMucManager* m_Muc;  // the client's
    QXmppBookmarkManager* m_Bookmarks;  // the client's
    // Our copy of the stored bookmarks: the manager's lags behind a change.
    QXmppBookmarkSet m_Set;
    QXmppBookmarkSet m_Early;
    bool m_Received = false;
    // By room address in lower case.
    QHash<QString, QPointer<QXmppMucRoom>> m_Rooms;
    QSet<QString> m_Wanted;
    QHash<QString, bool> m_PasswordSent;
    QSet<QString> m_Creating;
    QSet<QString> m_Unlisted;
    // Unlisted rooms whose configuration form the user's first entry asked for.
    QSet<QString> m_Opening;
    QHash<QString, QStringList> m_PrivateInvitees;  // by private room being made
    QSet<QString> m_MemberFetches;
    QHash<QString, QString> m_ConfigurationGets;  // request id by room
    QHash<QString, Pending> m_Pending;  // by request id
    QHash<QString, Invitation> m_Invitations;  // by the room name's request id
    // The passwords invitations carried, by room, until it is joined.
    QHash<QString, QString> m_InvitedPasswords;
    // Names the user gave in a submitted form, by room (one per room made
    // or edited here).
    QHash<QString, QString> m_Names;
};

}  // namespace XmppService
}  // namespace Corlen

Q_DECLARE_METATYPE(Corlen::XmppService::RoomMessage)

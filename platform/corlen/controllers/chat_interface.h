#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "platform/corlen/controllers/chat_error.h"
#include "platform/corlen/models/chat_model.h"

namespace Corlen {
namespace Controllers {

// The chat of a communication session as its window sees it: the kind of
// room and whether the user owns it.
class ChatInterface : public QObject {
    Q_OBJECT
    // What a chat notification shows.
    Q_PROPERTY(bool broadcast READ isBroadcast CONSTANT)
    Q_PROPERTY(int unreadMessageCount READ getUnreadMessageCount NOTIFY unreadMessageCountChanged)
    Q_PROPERTY(QString contactName READ getContactName CONSTANT)
    Q_PROPERTY(QString reasonText READ getReasonText CONSTANT)
    Q_PROPERTY(QDateTime timeStamp READ getTimeStamp CONSTANT)
    // The room's address and the user's place in it, as the menus read them.
    Q_PROPERTY(QString chatId READ getRoomJid NOTIFY roomJidChanged)
    Q_PROPERTY(int ownAffiliation READ getOwnAffiliation NOTIFY ownAffiliationChanged)
    // Whether messages reach an offline contact later, and whether the
    // chat's room still exists on the server.
    Q_PROPERTY(bool offlineMessagesSupported READ isOfflineMessagesSupported NOTIFY offlineMessagesSupportedChanged)
    Q_PROPERTY(bool roomExists READ roomExists NOTIFY roomExistsChanged)
    // What the chat view's input reads and writes.
    Q_PROPERTY(bool isTyping READ isTyping WRITE setTyping NOTIFY isTypingChanged)
    Q_PROPERTY(bool roomNotExistent READ isRoomNotExistent NOTIFY roomExistsChanged)
    Q_PROPERTY(bool isBroadcast READ isBroadcast CONSTANT)
    Q_PROPERTY(bool allowBroadcastReply READ isBroadcastReplyAllowed NOTIFY allowBroadcastReplyChanged)
public:
    // The group rooms the core tells apart; the two special kinds are the
    // user's own meeting room and a hangout.
    enum RoomKind { NoRoom = 0, OrdinaryRoom = 1, MyRoom = 2, Hangout = 3 };
    Q_ENUM(RoomKind)
    // What the chat is: a conversation, a room, or a message sent to many
    // (a broadcast to one contact's numbers, to a list, a group message).
    enum Type { OneToOne = 0, Room = 1, ContactBroadcast = 2, Broadcast = 3, GroupMessage = 4 };
    Q_ENUM(Type)

    explicit ChatInterface(QObject* parent = nullptr) : QObject(parent) {}

    int getUnreadMessageCount() const { return m_UnreadMessages; }
    // Set by the chat's service.
    void setUnreadMessageCount(int count) {
        m_UnreadMessages = count;
        emit unreadMessageCountChanged();
    }

    bool isGroupChatRoom() const { return m_Kind != NoRoom; }
    RoomKind getRoomKind() const { return m_Kind; }
    bool isRoomOwner() const { return m_Owner; }
    QString getRoomJid() const { return m_RoomJid; }
    // The user's own affiliation, on the participants' scale.
    int getOwnAffiliation() const { return m_OwnAffiliation; }
    Type getChatType() const { return m_Type; }
    // The two kinds of group chat whose window an outgoing session brings
    // forward: a room the user just created, and a chat the user widened
    // from a one-to-one chat.
    bool isUserCreatedRoom() const { return m_UserCreatedRoom; }
    bool isEscalatedChat() const { return m_Escalated; }
    // Whether the chat still waits for a window of its own; window creation
    // clears it.
    bool isWindowPending() const { return m_WindowPending; }
    void setWindowPending(bool pending) { m_WindowPending = pending; }
    bool isBroadcast() const { return m_Broadcast; }
    QString getSubject() const { return m_Subject; }
    // The name of the contact the chat is with, as the chat knows it.
    QString getContactName() const { return m_ContactName; }
    // The chat's messages; null before it has any.
    Corlen::Models::ChatModel* getChatModel() const { return m_Model; }
    // Why the chat alerts (the first words of a message, an invitation);
    // may be empty.
    QString getReasonText() const { return m_ReasonText; }
    QDateTime getTimeStamp() const { return m_TimeStamp; }
    // The addresses of the chat's participants, in the chat's order.
    QStringList getParticipantAddresses() const { return m_ParticipantAddresses; }

    // Set by the chat's service.
    void setRoomKind(RoomKind kind) { m_Kind = kind; }
    void setRoomOwner(bool owner) {
        m_Owner = owner;
        emit roomOwnerChanged();
    }
    void setRoomJid(const QString& jid) {
        if (jid == m_RoomJid) return;
        m_RoomJid = jid;
        emit roomJidChanged();
    }
    void setOwnAffiliation(int affiliation) {
        if (affiliation == m_OwnAffiliation) return;
        m_OwnAffiliation = affiliation;
        emit ownAffiliationChanged();
    }
    void setChatType(Type type) { m_Type = type; }
    void setUserCreatedRoom(bool created) { m_UserCreatedRoom = created; }
    void setEscalatedChat(bool escalated) { m_Escalated = escalated; }
    void setBroadcast(bool broadcast) { m_Broadcast = broadcast; }
    void setSubject(const QString& subject) { m_Subject = subject; }
    void setContactName(const QString& name) { m_ContactName = name; }
    void setReasonText(const QString& text) { m_ReasonText = text; }
    void setTimeStamp(const QDateTime& time) { m_TimeStamp = time; }
    void setParticipantAddresses(const QStringList& addresses) { m_ParticipantAddresses = addresses; }
    // Not owned. The chat's unread count is its messages' own.
    // Its messages' changes tell lastMessageChanged().
    void setChatModel(Corlen::Models::ChatModel* model) {
        for (const QMetaObject::Connection& connection : qAsConst(m_ModelConnections)) disconnect(connection);
        m_ModelConnections.clear();
        m_Model = model;
        if (!model) return;
        m_ModelConnections << connect(model, &Corlen::Models::ChatModel::unreadMessageCountChanged, this,
                                      [this, model] { setUnreadMessageCount(model->getUnreadMessageCount()); });
        m_ModelConnections << connect(model, &QAbstractItemModel::rowsInserted, this, &ChatInterface::lastMessageChanged)
                           << connect(model, &QAbstractItemModel::rowsRemoved, this, &ChatInterface::lastMessageChanged)
                           << connect(model, &QAbstractItemModel::modelReset, this, &ChatInterface::lastMessageChanged)
                           << connect(model, &QAbstractItemModel::dataChanged, this, &ChatInterface::lastMessageChanged);
    }
    bool isOfflineMessagesSupported() const { return m_OfflineMessages; }
    bool roomExists() const { return m_RoomExists; }
    // Set by the chat's service.
    void setOfflineMessagesSupported(bool supported) {
        if (supported == m_OfflineMessages) return;
        m_OfflineMessages = supported;
        emit offlineMessagesSupportedChanged();
    }
    void setRoomExists(bool exists) {
        if (exists == m_RoomExists) return;
        m_RoomExists = exists;
        emit roomExistsChanged();
    }
    bool isRoomNotExistent() const { return !m_RoomExists; }
    // Whether the user tells the others that he is writing.
    bool isTyping() const { return m_Typing; }
    void setTyping(bool typing) {
        if (typing == m_Typing) return;
        m_Typing = typing;
        m_TypingPaused = false;
        emit isTypingChanged();
    }
    // The user stopped typing with text left in the input.
    Q_INVOKABLE void pauseTyping() {
        if (!m_Typing) return;
        m_Typing = false;
        m_TypingPaused = true;
        emit isTypingChanged();
    }
    bool isTypingPaused() const { return m_TypingPaused; }
    // Whether the receivers of a broadcast may answer it.
    bool isBroadcastReplyAllowed() const { return m_BroadcastReply; }
    // Set by the chat's service.
    void setBroadcastReplyAllowed(bool allowed) {
        if (allowed == m_BroadcastReply) return;
        m_BroadcastReply = allowed;
        emit allowBroadcastReplyChanged();
    }
    // The chat's state by the core's numbers; 4 is a room being created.
    int getState() const { return m_State; }
    void setState(int state) { m_State = state; }
    // The chat ended.
    void announceClosed() { emit closed(this); }

public slots:
    virtual void sendMessage(const QString& text) = 0;
    // Asks the room for its configuration form; a chat that is no room has
    // none.
    virtual void requestRoomConfiguration() {}
    // Ends the chat; a chat that holds no place in a room leaves nothing.
    virtual void close() {}

    // Whether several users share the chat (a room), and its subject.
    virtual bool isMultiUserChat() const { return m_MultiUser; }
    void setMultiUserChat(bool multiUser) { m_MultiUser = multiUser; }
    // Asks the service for the participants' presence again; a chat whose
    // service keeps it current has nothing to ask.
    virtual void refreshPresence() {}

signals:
    void unreadMessageCountChanged();
    // The chat model's newest message may be another one now.
    void lastMessageChanged();
    void roomOwnerChanged();
    void roomJidChanged();
    void ownAffiliationChanged();
    void subjectChanged();
    // The user was dismissed from the room by that participant, with the
    // reason the participant gave (empty without).
    void kicked(QString kickerName, QString reason = QString());
    void offlineMessagesSupportedChanged();
    void roomExistsChanged();
    void isTypingChanged();
    void allowBroadcastReplyChanged();
    void typersChanged(QStringList typers);
    // A file was refused for its extension.
    void ftRejectedByExtension();
    // The room refused the user.
    void authorizationFailed(const QString& roomJid, Corlen::Controllers::ChatError::ChatRoomJoinError error);
    void messageSendingFailed();
    void closed(Corlen::Controllers::ChatInterface* chat);

private:
    RoomKind m_Kind = NoRoom;
    bool m_MultiUser = false;
    bool m_Owner = false;
    QString m_RoomJid;
    int m_OwnAffiliation = 0;
    Type m_Type = OneToOne;
    bool m_UserCreatedRoom = false;
    bool m_Escalated = false;
    bool m_WindowPending = true;
    bool m_Broadcast = false;
    QString m_Subject;
    QString m_ContactName;
    QString m_ReasonText;
    QDateTime m_TimeStamp;
    QStringList m_ParticipantAddresses;
    QPointer<Corlen::Models::ChatModel> m_Model;
    QList<QMetaObject::Connection> m_ModelConnections;
    bool m_OfflineMessages = false;
    bool m_RoomExists = true;
    int m_State = 0;
    int m_UnreadMessages = 0;
    bool m_Typing = false;
    bool m_TypingPaused = false;
    bool m_BroadcastReply = false;
};

// A chat of the XMPP service.
class XmppChat : public ChatInterface {
    Q_OBJECT
public:
    using ChatInterface::ChatInterface;
};

}  // namespace Controllers
}  // namespace Corlen

#pragma once

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>

#include "platform/corlen/data/message.h"

namespace Corlen {
namespace Models {

// The messages of one chat, oldest first.
class ChatModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ChatModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QList<Corlen::Data::Message::Data> getMessages() const { return m_Messages; }
    // Reloads the messages from that age of the history; the chats keep no
    // older history to reload yet.
    virtual void getMessagesFrom(int age) { Q_UNUSED(age) }
    QDateTime getLastMessageReceived() const { return m_LastReceived; }
    // The text of the newest message; empty without messages.
    QString getLastMessage() const {
        return m_Messages.isEmpty() ? QString() : m_Messages.last().text;
    }
    // The most unread messages counted; a chat with more shows this many.
    static constexpr int kMaxUnread = 1000;

    int getUnreadMessageCount() const { return m_Unread; }
    // The user saw the messages up to that time.
    virtual void setMessagesRead(const QDateTime* upTo);
    // A message arrived, at that time, that the user has not seen yet.
    void addUnread(const QDateTime& received);
    virtual void deleteHistory();

    // The chats (one-to-one and room) keep the rows: a message in or out, the
    // oldest dropped past the room's limit, a reload, a waiting message sent.
    // A correction would change a row's text; none arrives yet.
    void addMessage(const Corlen::Data::Message::Data& message);
    void removeMessage(int row);
    void setMessageText(int row, const QString& text);
    // The user's message of that id that waited went out.
    void markSent(const QString& id);
    void resetMessages(const QList<Corlen::Data::Message::Data>& messages);
    void setUnreadMessageCount(int count);
    void setLastMessageReceived(const QDateTime& time);
    void emitShowAddUsersInfo() { emit showAddUsersInfo(); }

signals:
    void messageAdded(int index, Corlen::Data::Message::Data& message);
    void showAddUsersInfo();
    void lastMessageReceivedChanged();
    void unreadMessageCountChanged();

private:
    QList<Corlen::Data::Message::Data> m_Messages;
    QDateTime m_LastReceived;
    int m_Unread = 0;
    QList<QDateTime> m_UnreadTimes;  // oldest first
};

}  // namespace Models
}  // namespace Corlen

#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

namespace Corlen {
namespace Controllers {
class ChatInterface;
}
namespace Models {
class ChatModel;
}
}  // namespace Corlen

namespace QML {

// Counts the changes of a chat's messages (one added, edited, removed,
// all reloaded), so that a binding that shows the newest one reads it
// again: a chat's model says nothing to QML of its own.
class ChatMessagesWatch : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* chat READ chat WRITE setChat NOTIFY chatChanged)
    Q_PROPERTY(int changes READ changes NOTIFY changesChanged)
public:
    explicit ChatMessagesWatch(QObject* parent = nullptr);

    QObject* chat() const;
    void setChat(QObject* chat);
    int changes() const { return m_Changes; }

signals:
    void chatChanged();
    void changesChanged();

private:
    // The chat gets its model with its first messages: looked up again
    // whenever its unread count moves.
    void followModel();
    void count();

    QPointer<Corlen::Controllers::ChatInterface> m_Chat;
    QPointer<Corlen::Models::ChatModel> m_Model;
    QList<QMetaObject::Connection> m_ModelConnections;
    QMetaObject::Connection m_ChatConnection;
    int m_Changes = 0;
};

}  // namespace QML

#include "ui/pc/libqml/items/chat_messages_watch.h"

#include "platform/corlen/controllers/chat_interface.h"
#include "platform/corlen/models/chat_model.h"

namespace QML {

ChatMessagesWatch::ChatMessagesWatch(QObject* parent) : QObject(parent) {}

QObject* ChatMessagesWatch::chat() const { return m_Chat.data(); }

void ChatMessagesWatch::setChat(QObject* chat) {
    auto* interface = qobject_cast<Corlen::Controllers::ChatInterface*>(chat);
    if (interface == m_Chat) return;
    disconnect(m_ChatConnection);
    m_Chat = interface;
    if (m_Chat)
        m_ChatConnection = connect(m_Chat.data(), &Corlen::Controllers::ChatInterface::unreadMessageCountChanged,
                                   this, &ChatMessagesWatch::followModel);
    followModel();
    emit chatChanged();
    count();
}

void ChatMessagesWatch::followModel() {
    Corlen::Models::ChatModel* model = m_Chat ? m_Chat->getChatModel() : nullptr;
    if (model == m_Model) return;
    for (const QMetaObject::Connection& connection : qAsConst(m_ModelConnections)) disconnect(connection);
    m_ModelConnections.clear();
    m_Model = model;
    if (model) {
        m_ModelConnections << connect(model, &QAbstractItemModel::rowsInserted, this, &ChatMessagesWatch::count)
                           << connect(model, &QAbstractItemModel::rowsRemoved, this, &ChatMessagesWatch::count)
                           << connect(model, &QAbstractItemModel::modelReset, this, &ChatMessagesWatch::count)
                           << connect(model, &QAbstractItemModel::dataChanged, this, &ChatMessagesWatch::count);
    }
    count();
}

void ChatMessagesWatch::count() {
    ++m_Changes;
    emit changesChanged();
}

}  // namespace QML

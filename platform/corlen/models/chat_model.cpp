#include "platform/corlen/models/chat_model.h"

#include <algorithm>

#include "platform/corlen/models/roles.h"

namespace Corlen {
namespace Models {

using namespace Roles;

namespace {
// The chat view shows a header's time to the minute: a later minute of the
// same sender opens a header of its own.
bool sameMinute(const QDateTime& earlier, const QDateTime& later) {
    return earlier.toSecsSinceEpoch() / 60 == later.toSecsSinceEpoch() / 60;
}
}  // namespace

ChatModel::ChatModel(QObject* parent) : QAbstractListModel(parent) {}

int ChatModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_Messages.size();
}

QVariant ChatModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_Messages.size()) return QVariant();
    const Data::Message::Data& message = m_Messages.at(index.row());
    switch (role) {
        case Qt::DisplayRole:
            return message.text;
        case SenderRole:
            return message.sender;
        case TimeStampRole:
            return message.timeStamp.toLocalTime();
        case UtcTimeStampRole:
            return message.timeStamp.toUTC();
        case DirectionRole:
            return message.direction;
        case ShowSenderRole: {
            if (index.row() == 0) return true;
            const Data::Message::Data& previous = m_Messages.at(index.row() - 1);
            return previous.sender != message.sender || !sameMinute(previous.timeStamp, message.timeStamp);
        }
        case TransferRole:
            return false;
        case WaitingRole:
            return message.waiting;
        default:
            return QVariant();
    }
}

QHash<int, QByteArray> ChatModel::roleNames() const {
    return {{Qt::DisplayRole, "display"}, {SenderRole, "sender"},
            {TimeStampRole, "timestamp"}, {UtcTimeStampRole, "utcTimestamp"},
            {DirectionRole, "direction"}, {ShowSenderRole, "showSender"},
            {TransferRole, "transfer"}, {WaitingRole, "waiting"}};
}

void ChatModel::setMessagesRead(const QDateTime* upTo) {
    if (!upTo) return;
    const int before = m_UnreadTimes.size();
    m_UnreadTimes.erase(std::remove_if(m_UnreadTimes.begin(), m_UnreadTimes.end(),
                                       [upTo](const QDateTime& received) { return received <= *upTo; }),
                        m_UnreadTimes.end());
    if (m_UnreadTimes.size() != before) setUnreadMessageCount(m_UnreadTimes.size());
}

void ChatModel::addUnread(const QDateTime& received) {
    if (m_UnreadTimes.size() >= kMaxUnread) m_UnreadTimes.removeFirst();
    m_UnreadTimes << received;
    setUnreadMessageCount(m_UnreadTimes.size());
}

void ChatModel::deleteHistory() {
    resetMessages({});
}

void ChatModel::addMessage(const Data::Message::Data& message) {
    const int row = m_Messages.size();
    beginInsertRows(QModelIndex(), row, row);
    m_Messages.append(message);
    endInsertRows();
    Data::Message::Data added = message;
    emit messageAdded(row, added);
}

void ChatModel::removeMessage(int row) {
    if (row < 0 || row >= m_Messages.size()) return;
    beginRemoveRows(QModelIndex(), row, row);
    m_Messages.removeAt(row);
    endRemoveRows();
}

void ChatModel::setMessageText(int row, const QString& text) {
    if (row < 0 || row >= m_Messages.size()) return;
    m_Messages[row].text = text;
    emit dataChanged(index(row), index(row), {Qt::DisplayRole});
}

void ChatModel::markSent(const QString& id) {
    for (int row = m_Messages.size() - 1; row >= 0; --row) {
        if (m_Messages.at(row).id != id || !m_Messages.at(row).waiting) continue;
        m_Messages[row].waiting = false;
        emit dataChanged(index(row), index(row), {WaitingRole});
        return;
    }
}

void ChatModel::resetMessages(const QList<Data::Message::Data>& messages) {
    beginResetModel();
    m_Messages = messages;
    endResetModel();
}

void ChatModel::setUnreadMessageCount(int count) {
    m_Unread = count;
    emit unreadMessageCountChanged();
}

void ChatModel::setLastMessageReceived(const QDateTime& time) {
    m_LastReceived = time;
    emit lastMessageReceivedChanged();
}

}  // namespace Models
}  // namespace Corlen

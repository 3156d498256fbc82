#include "platform/corlen/models/chat_rooms_model.h"

namespace Corlen {
namespace Models {

ChatRoomsModel::ChatRoomsModel(XmppService::Rooms& rooms, QObject* parent)
    : QAbstractListModel(parent), m_Rooms(rooms) {
    connect(&rooms, &XmppService::Rooms::bookmarksChanged, this, &ChatRoomsModel::reload);
    connect(&rooms, &XmppService::Rooms::joined, this, &ChatRoomsModel::changed);
    connect(&rooms, &XmppService::Rooms::left, this, &ChatRoomsModel::changed);
    reload();
}

int ChatRoomsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_Rows.size(); }

QVariant ChatRoomsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= m_Rows.size()) return QVariant();
    const XmppService::RoomBookmark& row = m_Rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.name.isEmpty() ? row.jid : row.name;
    case RoomJidRole:
        return row.jid;
    case JoinedRole:
        return m_Rooms.isJoined(row.jid);
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> ChatRoomsModel::roleNames() const {
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(RoomJidRole, "roomJid");
    names.insert(JoinedRole, "joined");
    return names;
}

void ChatRoomsModel::reload() {
    beginResetModel();
    m_Rows = m_Rooms.bookmarks();
    endResetModel();
}

void ChatRoomsModel::changed(const QString& roomJid) {
    for (int row = 0; row < m_Rows.size(); ++row)
        if (m_Rows.at(row).jid == roomJid) emit dataChanged(index(row), index(row), {JoinedRole});
}

}  // namespace Models
}  // namespace Corlen

#include "ui/pc/Models/Chat/room_members_model.h"

#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"

namespace Models {
namespace Chat {

RoomMembersModel::RoomMembersModel(
    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts, QObject* parent)
    : QAbstractListModel(parent), m_Contacts(contacts) {}

RoomMembersModel::~RoomMembersModel() = default;

int RoomMembersModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_Members.size();
}

QVariant RoomMembersModel::data(const QModelIndex& index, int role) const {
    if (!isRow(index)) return QVariant();
    if (role == Qt::DisplayRole) return m_Members.at(index.row()).second;
    if (role == Qt::CheckStateRole) return static_cast<int>(m_CheckStates.at(index.row()));
    return QVariant();
}

bool RoomMembersModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !isRow(index)) return false;
    m_CheckStates[index.row()] = static_cast<Qt::CheckState>(value.toInt());
    return true;
}

// The list's root is no row: Qt's models give it no flags.
Qt::ItemFlags RoomMembersModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
}

void RoomMembersModel::addMembers(const QStringList& jids) {
    for (const QString& jid : jids) {
        const QString name = nameFor(jid);
        const int row = m_Members.size();
        beginInsertRows(QModelIndex(), row, row);
        m_Members.append(qMakePair(jid, name));
        m_CheckStates.append(Qt::Unchecked);
        endInsertRows();
    }
}

QStringList RoomMembersModel::getSelectedJids() const {
    QStringList jids;
    for (int row = 0; row < m_Members.size(); ++row)
        if (m_CheckStates.at(row) == Qt::Checked) jids << m_Members.at(row).first;
    return jids;
}

// After a removal the next row has moved up into this one, so the same row
// is looked at again.
void RoomMembersModel::removeSelectedItems() {
    int row = 0;
    while (row < m_Members.size()) {
        if (m_CheckStates.at(row) != Qt::Checked) {
            ++row;
            continue;
        }
        beginRemoveRows(QModelIndex(), row, row);
        m_CheckStates.removeAt(row);
        m_Members.removeAt(row);
        endRemoveRows();
    }
}

bool RoomMembersModel::isRow(const QModelIndex& index) const {
    return index.isValid() && index.row() >= 0 && index.row() < m_Members.size();
}

// A contact's display name even when it is empty; the address when there is
// no contact to ask.
QString RoomMembersModel::nameFor(const QString& jid) const {
    if (!m_Contacts) return jid;
    const Corlen::Contacts::ContactPtr contact = m_Contacts->getContactByJid(jid);
    return contact ? contact->getDisplayName() : jid;
}

}  // namespace Chat
}  // namespace Models

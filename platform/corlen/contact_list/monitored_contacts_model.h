#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QPointer>

#include "platform/corlen/contact_list/contacts.h"

namespace Corlen {
namespace Contacts {

// The contacts whose lines the user monitors (team telephony), one a row,
// the contact object in Contacts::ContactRole ("contact").
class MonitoredContactsModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : m_Rows.size();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= m_Rows.size() || role != Contacts::ContactRole)
            return QVariant();
        return QVariant::fromValue<QObject*>(m_Rows.at(index.row()).data());
    }
    QHash<int, QByteArray> roleNames() const override {
        return {{Contacts::ContactRole, "contact"}};
    }

    // A row for any object, as the core's rows may hold other entries than
    // contacts; the monitored-lines controller adds its lines (addContact).
    void addObject(QObject* object) {
        beginInsertRows(QModelIndex(), m_Rows.size(), m_Rows.size());
        m_Rows << object;
        endInsertRows();
    }
    void addContact(Corlen::Contacts::IContact* contact) { addObject(contact); }
    void removeObject(QObject* object) {
        const int row = m_Rows.indexOf(object);
        if (row < 0) return;
        beginRemoveRows(QModelIndex(), row, row);
        m_Rows.removeAt(row);
        endRemoveRows();
    }

private:
    QList<QPointer<QObject>> m_Rows;
};

}  // namespace Contacts
}  // namespace Corlen

#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace Corlen {
namespace Contacts {

// The contact list as a model: one row per contact with its id and whether
// it is online (invalid while unknown), and, for rows made from a contact,
// the contact object and its name.
class ContactsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles { ContactRole = Qt::UserRole + 1, OnlineRole = Qt::UserRole + 2, ContactIdRole = Qt::UserRole + 3 };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : m_Rows.size();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= m_Rows.size()) return QVariant();
        if (role == OnlineRole) return m_Rows.at(index.row()).online;
        if (role == ContactIdRole) return m_Rows.at(index.row()).id;
        // A text set for the row (what a search matches), else the name.
        if (role == Qt::DisplayRole && !m_Rows.at(index.row()).text.isEmpty())
            return m_Rows.at(index.row()).text;
        QObject* contact = m_Rows.at(index.row()).contact;
        if (role == ContactRole) return QVariant::fromValue(contact);
        if (role == Qt::DisplayRole && contact) return contact->property("name");
        return QVariant();
    }
    QHash<int, QByteArray> roleNames() const override {
        QHash<int, QByteArray> names = QAbstractListModel::roleNames();
        names.insert(ContactRole, "contact");
        return names;
    }

    // Rows by id with their online state and the text a search matches. The
    // roster adds and removes its contacts' rows (addContactRow, removeRowOf);
    // nothing feeds a row's online state or its text yet (so the presence
    // sounds stay silent and a search matches names only); tests set them as
    // a presence feed would.
    void addRow(int contactId, const QVariant& online) {
        beginInsertRows(QModelIndex(), m_Rows.size(), m_Rows.size());
        m_Rows.append({contactId, online, nullptr, QString()});
        endInsertRows();
    }
    // A row of a contact object (an IContact), by its id.
    void addContactRow(QObject* contact) {
        if (!contact) return;
        beginInsertRows(QModelIndex(), m_Rows.size(), m_Rows.size());
        m_Rows.append({contact->property("id").toInt(), QVariant(), contact, QString()});
        endInsertRows();
    }
    void removeRowOf(int contactId) {
        for (int row = 0; row < m_Rows.size(); ++row) {
            if (m_Rows.at(row).id != contactId) continue;
            beginRemoveRows(QModelIndex(), row, row);
            m_Rows.removeAt(row);
            endRemoveRows();
            return;
        }
    }
    // What the row shows (name and numbers), which a search matches.
    void setRowText(int contactId, const QString& text) {
        for (int row = 0; row < m_Rows.size(); ++row) {
            if (m_Rows.at(row).id != contactId) continue;
            m_Rows[row].text = text;
            emit dataChanged(index(row), index(row), {Qt::DisplayRole});
        }
    }
    // One change announcement over the rows first to last.
    void setOnline(int first, int last, const QVariant& online) {
        for (int row = first; row <= last && row < m_Rows.size(); ++row) m_Rows[row].online = online;
        emit dataChanged(index(first), index(last), {OnlineRole});
    }

private:
    struct Row {
        int id;
        QVariant online;
        QPointer<QObject> contact;
        QString text;
    };
    QList<Row> m_Rows;
};

}  // namespace Contacts
}  // namespace Corlen

#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QVariant>

namespace Corlen {
namespace Contacts {

// The contact list as a model: one row per contact with its id and whether
// it is online (invalid while unknown).
class ContactsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles { OnlineRole = Qt::UserRole + 2, ContactIdRole = Qt::UserRole + 3 };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : m_Rows.size();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= m_Rows.size()) return QVariant();
        if (role == OnlineRole) return m_Rows.at(index.row()).online;
        if (role == ContactIdRole) return m_Rows.at(index.row()).id;
        if (role == Qt::DisplayRole) return m_Rows.at(index.row()).text;
        return QVariant();
    }

    // Control face.
    void addRow(int contactId, const QVariant& online) {
        beginInsertRows(QModelIndex(), m_Rows.size(), m_Rows.size());
        m_Rows.append({contactId, online, QString()});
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
        QString text;
    };
    QList<Row> m_Rows;
};

}  // namespace Contacts
}  // namespace Corlen

#pragma once

#include <QSortFilterProxyModel>

namespace Corlen {
namespace Models {

// The executives the user assists, by name as the contact list sorts them:
// the name field the user chose first. invalidate() sorts again after the
// choice or the reading aid changed.
class ExecutiveContacts : public QSortFilterProxyModel {
    Q_OBJECT
public:
    ExecutiveContacts(QAbstractItemModel* executives, QObject* parent);

    // The executives' own ("contact"), which the lists' delegates read.
    QHash<int, QByteArray> roleNames() const override;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

}  // namespace Models
}  // namespace Corlen

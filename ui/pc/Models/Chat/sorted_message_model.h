#pragma once

#include <QSortFilterProxyModel>

namespace Models {
namespace Chat {

// The order the chat view shows: the history-selection row first, then
// every row by its UTC time to the millisecond.
class SortedMessageModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

}  // namespace Chat
}  // namespace Models

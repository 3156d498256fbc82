#pragma once

#include <QSortFilterProxyModel>

namespace Corlen {
namespace Models {

// A contact list by groups, sorted; the view sets the sort column, order and
// case rule.
class ContactGroupSortProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    ContactGroupSortProxy(QAbstractItemModel* source, QObject* parent)
        : QSortFilterProxyModel(parent) {
        setSourceModel(source);
    }

    // Sorts again by the primary sort field the user chose.
    void updatePrimarySortField() {
        invalidate();
    }
};

}  // namespace Models
}  // namespace Corlen

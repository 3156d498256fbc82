#pragma once

#include <QSortFilterProxyModel>

namespace Corlen {
namespace Models {

// The contacts matching a search text, as the transfer, park and
// add-participant lists show them. Least form: a plain proxy; completed
// with the communication window's contact lists.
class SearchFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
};

}  // namespace Models
}  // namespace Corlen

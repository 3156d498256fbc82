#pragma once

#include <QAbstractListModel>

namespace Corlen {
namespace Models {

// The configured web-button groups.
class WebButtonGroups : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& = QModelIndex()) const override { return 0; }
    QVariant data(const QModelIndex&, int) const override { return QVariant(); }
};

}  // namespace Models
}  // namespace Corlen

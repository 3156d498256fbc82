#pragma once

#include <QAbstractListModel>

namespace Corlen {
namespace Models {

// The session's group-chat rooms. Control face: none yet; the model stays
// empty until a caller needs rows.
class ChatRoomsModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& = QModelIndex()) const override { return 0; }
    QVariant data(const QModelIndex&, int) const override { return QVariant(); }
};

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

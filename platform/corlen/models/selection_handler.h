#pragma once

#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QPointer>

#include "platform/corlen/models/groups.h"

namespace Corlen {
namespace Models {

// The proxy a list window puts between its model and the program's
// selection handler: it answers each row's item type and the row's core
// object. The source model gives each row's object under SourceObjectRole;
// its kind (contact, communication session, participant, history entry)
// makes the row's item type. Rows that stand for nothing cannot be selected.
class SelectionHandler : public QIdentityProxyModel {
    Q_OBJECT
public:
    enum Roles {
        SourceObjectRole = Qt::UserRole + 1,
        ItemTypeRole = Qt::UserRole + 180,
        ContactRole,
        CommsSessionRole,
        ParticipantRole,
        TimelineEntryRole,
        GroupRole,
        IsSelectedRole,
    };

    SelectionHandler(QAbstractItemModel* source, Groups::ItemType type,
                     QItemSelectionModel* selectionModel, QObject* parent);
    ~SelectionHandler() override;

    // The kind of list the window made the proxy for.
    Groups::ItemType getItemType() const { return m_Type; }
    QItemSelectionModel* getSelectionModel() const { return m_SelectionModel; }
    void setSelectionModel(QItemSelectionModel* selectionModel);

    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The names the lists' delegates read: "itemType", "isSelected" and the
    // row's object by its kind ("contact", "group", "activecomm",
    // "participant", "timeline_entry").
    QHash<int, QByteArray> roleNames() const override;

private:
    QObject* objectAt(const QModelIndex& index) const;
    static Groups::ItemType typeOf(const QObject* object);
    static int objectRoleOf(Groups::ItemType type);
    void watchSelection();
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected);

    Groups::ItemType m_Type;
    QPointer<QItemSelectionModel> m_SelectionModel;
    QMetaObject::Connection m_SelectionWatch;
};

}  // namespace Models
}  // namespace Corlen

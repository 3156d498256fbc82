#include "platform/corlen/models/selection_handler.h"

#include <QItemSelectionModel>

#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/contact_list/igroup.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/data/comms_session_participant.h"
#include "platform/corlen/models/timeline.h"

namespace Corlen {
namespace Models {

SelectionHandler::SelectionHandler(QAbstractItemModel* source, Groups::ItemType type,
                                   QItemSelectionModel* selectionModel, QObject* parent)
    : QIdentityProxyModel(parent), m_Type(type), m_SelectionModel(selectionModel) {
    setSourceModel(source);
    watchSelection();
}

SelectionHandler::~SelectionHandler() = default;

void SelectionHandler::setSelectionModel(QItemSelectionModel* selectionModel) {
    m_SelectionModel = selectionModel;
    watchSelection();
}

void SelectionHandler::watchSelection() {
    disconnect(m_SelectionWatch);
    if (m_SelectionModel)
        m_SelectionWatch = connect(m_SelectionModel, &QItemSelectionModel::selectionChanged, this,
                                   &SelectionHandler::selectionChanged);
}

// The selection model may sit on this proxy or on its source.
void SelectionHandler::selectionChanged(const QItemSelection& selected,
                                        const QItemSelection& deselected) {
    const bool onSource = m_SelectionModel && m_SelectionModel->model() != this;
    for (const QItemSelection& changed : {selected, deselected}) {
        for (const QItemSelectionRange& range : changed) {
            const QModelIndex top = onSource ? mapFromSource(range.topLeft()) : QModelIndex(range.topLeft());
            const QModelIndex bottom =
                onSource ? mapFromSource(range.bottomRight()) : QModelIndex(range.bottomRight());
            if (top.isValid() && bottom.isValid()) emit dataChanged(top, bottom, {IsSelectedRole});
        }
    }
}

QHash<int, QByteArray> SelectionHandler::roleNames() const {
    QHash<int, QByteArray> names = QIdentityProxyModel::roleNames();
    names.insert(ItemTypeRole, "itemType");
    names.insert(IsSelectedRole, "isSelected");
    names.insert(ContactRole, "contact");
    names.insert(GroupRole, "group");
    names.insert(CommsSessionRole, "activecomm");
    names.insert(ParticipantRole, "participant");
    names.insert(TimelineEntryRole, "timeline_entry");
    return names;
}

QVariant SelectionHandler::data(const QModelIndex& index, int role) const {
    if (role == ItemTypeRole) return static_cast<int>(typeOf(objectAt(index)));
    if (role == IsSelectedRole) {
        if (!m_SelectionModel || !index.isValid()) return false;
        return m_SelectionModel->isSelected(m_SelectionModel->model() == this ? index
                                                                              : mapToSource(index));
    }
    if (role == ContactRole) {
        // A history row's contact is its entry's.
        if (const auto* entry = qobject_cast<const TimelineEntry*>(objectAt(index)))
            return QVariant::fromValue<QObject*>(entry->getContact());
    }
    if (role >= ContactRole && role <= GroupRole) {
        QObject* object = objectAt(index);
        if (!object || objectRoleOf(typeOf(object)) != role) return QVariant();
        return QVariant::fromValue(object);
    }
    return QIdentityProxyModel::data(index, role);
}

Qt::ItemFlags SelectionHandler::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QIdentityProxyModel::flags(index);
    const Groups::ItemType type = index.isValid() ? typeOf(objectAt(index)) : Groups::NoItem;
    if (index.isValid() && (type == Groups::NoItem || type == Groups::TypeGroup))
        flags &= ~Qt::ItemIsSelectable;
    return flags;
}

QObject* SelectionHandler::objectAt(const QModelIndex& index) const {
    if (!index.isValid()) return nullptr;
    return QIdentityProxyModel::data(index, SourceObjectRole).value<QObject*>();
}

Groups::ItemType SelectionHandler::typeOf(const QObject* object) {
    if (qobject_cast<const Contacts::IContact*>(object)) return Groups::ContactItem;
    if (qobject_cast<const Controllers::CommunicationSession*>(object))
        return Groups::ActiveCommunicationItem;
    if (qobject_cast<const Data::CommsSessionParticipant*>(object)) return Groups::ParticipantItem;
    if (qobject_cast<const TimelineEntry*>(object)) return Groups::TimelineEntryItem;
    if (qobject_cast<const Contacts::IGroup*>(object)) return Groups::TypeGroup;
    return Groups::NoItem;
}

int SelectionHandler::objectRoleOf(Groups::ItemType type) {
    switch (type) {
        case Groups::ContactItem: return ContactRole;
        case Groups::ActiveCommunicationItem: return CommsSessionRole;
        case Groups::ParticipantItem: return ParticipantRole;
        case Groups::TimelineEntryItem: return TimelineEntryRole;
        case Groups::TypeGroup: return GroupRole;
        case Groups::NoItem: break;
    }
    return -1;
}

}  // namespace Models
}  // namespace Corlen

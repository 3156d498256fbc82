#include "platform/corlen/models/selection_handler.h"

#include <QItemSelectionModel>

#include "platform/corlen/contacts/icontact.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/data/comms_session_participant.h"
#include "platform/corlen/models/timeline.h"

namespace Corlen {
namespace Models {

SelectionHandler::SelectionHandler(QAbstractItemModel* source, Groups::ItemType type,
                                   QItemSelectionModel* selectionModel, QObject* parent)
    : QIdentityProxyModel(parent), m_Type(type) {
    setSourceModel(source);
    setSelectionModel(selectionModel);
}

SelectionHandler::~SelectionHandler() = default;

void SelectionHandler::setSelectionModel(QItemSelectionModel* selectionModel) {
    if (m_SelectionModel) disconnect(m_SelectionModel, nullptr, this, nullptr);
    m_SelectionModel = selectionModel;
    if (selectionModel)
        connect(selectionModel, &QItemSelectionModel::selectionChanged, this, &SelectionHandler::announceSelected);
}

void SelectionHandler::announceSelected(const QItemSelection& selected, const QItemSelection& deselected) {
    for (const QItemSelection& rows : {selected, deselected})
        for (const QItemSelectionRange& range : rows)
            emit dataChanged(range.topLeft(), range.bottomRight(), {IsSelectedRole});
}

QHash<int, QByteArray> SelectionHandler::roleNames() const {
    QHash<int, QByteArray> names = QIdentityProxyModel::roleNames();
    names.insert(IsSelectedRole, "isSelected");
    return names;
}

QVariant SelectionHandler::data(const QModelIndex& index, int role) const {
    if (role == ItemTypeRole) return static_cast<int>(typeOf(objectAt(index)));
    if (role == IsSelectedRole) return m_SelectionModel && m_SelectionModel->isSelected(index);
    if (role >= ContactRole && role <= TimelineEntryRole) {
        QObject* object = objectAt(index);
        if (!object || objectRoleOf(typeOf(object)) != role) return QVariant();
        return QVariant::fromValue(object);
    }
    return QIdentityProxyModel::data(index, role);
}

Qt::ItemFlags SelectionHandler::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QIdentityProxyModel::flags(index);
    if (index.isValid() && typeOf(objectAt(index)) == Groups::NoItem)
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
    return Groups::NoItem;
}

int SelectionHandler::objectRoleOf(Groups::ItemType type) {
    switch (type) {
        case Groups::ContactItem: return ContactRole;
        case Groups::ActiveCommunicationItem: return CommsSessionRole;
        case Groups::ParticipantItem: return ParticipantRole;
        case Groups::TimelineEntryItem: return TimelineEntryRole;
        case Groups::NoItem: break;
    }
    return -1;
}

}  // namespace Models
}  // namespace Corlen

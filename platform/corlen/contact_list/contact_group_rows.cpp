#include "platform/corlen/contact_list/contact_group_rows.h"

#include <QStandardItemModel>

#include <algorithm>

#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/contact_list/igroup.h"
#include "platform/corlen/models/helper.h"
#include "platform/corlen/models/selection_handler.h"

namespace Corlen {
namespace Contacts {
namespace {

QStandardItem* rowOf(QObject* object, const QString& sortKey) {
    auto* row = new QStandardItem(sortKey);
    row->setData(QVariant::fromValue(object), Models::SelectionHandler::SourceObjectRole);
    return row;
}

void clear(QStandardItemModel* model) {
    if (model && model->rowCount() > 0) model->removeRows(0, model->rowCount());
}

}  // namespace

ContactGroupRows::ContactGroupRows(Contacts& contacts)
    : m_Contacts(contacts),
      m_Favourites(std::make_unique<IGroup>(IGroup::kFavoritesId, QStringLiteral("Favorites"), -1)) {
    m_Favourites->setFixed(true);
}

ContactGroupRows::~ContactGroupRows() {
    // No row may name the Favorites group once it is gone.
    clear(qobject_cast<QStandardItemModel*>(m_Contacts.getGroupsModel()));
    clear(qobject_cast<QStandardItemModel*>(m_Contacts.getModel(Contacts::FavouritesModel)));
}

void ContactGroupRows::layOut() {
    auto* groupsModel = qobject_cast<QStandardItemModel*>(m_Contacts.getGroupsModel());
    auto* favouritesModel =
        qobject_cast<QStandardItemModel*>(m_Contacts.getModel(Contacts::FavouritesModel));
    if (!groupsModel) return;

    QList<IContact*> contacts = m_Contacts.getContacts();
    const int field = Models::Helper::getPrimarySortField();
    std::stable_sort(contacts.begin(), contacts.end(), [field](const IContact* a, const IContact* b) {
        return Models::Helper::sortKey(*a, field) < Models::Helper::sortKey(*b, field);
    });
    // Reserved groups first, then the user's by position.
    QList<IGroup*> groups = m_Contacts.getGroups();
    groups.prepend(m_Favourites.get());
    auto rank = [](const IGroup* group) {
        if (group->getId() == IGroup::kFavoritesId) return 0;
        return group->getId() == IGroup::kMyContactsId ? 1 : 2;
    };
    std::stable_sort(groups.begin(), groups.end(), [&](const IGroup* a, const IGroup* b) {
        if (rank(a) != rank(b)) return rank(a) < rank(b);
        return a->getPosition() < b->getPosition();
    });
    QList<int> userGroupIds;
    for (const IGroup* group : groups)
        if (rank(group) == 2) userGroupIds << group->getId();

    clear(groupsModel);
    clear(favouritesModel);
    int order = 0;
    for (IGroup* group : groups) {
        const QString prefix = QStringLiteral("%1 ").arg(order++, 6, 10, QLatin1Char('0'));
        QList<IContact*> members;
        for (IContact* contact : contacts) {
            const QList<int> ids = contact->getGroupIds();
            const bool member =
                group->getId() == IGroup::kFavoritesId   ? contact->isFavorite()
                : group->getId() == IGroup::kMyContactsId ? std::none_of(ids.begin(), ids.end(),
                                                                         [&](int id) { return userGroupIds.contains(id); })
                                                          : ids.contains(group->getId());
            if (member) members << contact;
        }
        group->setContactCount(members.size());
        if (rank(group) < 2 && members.isEmpty()) continue;
        groupsModel->appendRow(rowOf(group, prefix));
        for (IContact* contact : members)
            groupsModel->appendRow(rowOf(contact, prefix + QLatin1Char('1') + Models::Helper::sortKey(*contact, field)));
        if (group->getId() == IGroup::kFavoritesId && favouritesModel)
            for (IContact* contact : members) {
                auto* row = new QStandardItem(contact->getDisplayName());
                row->setData(QVariant::fromValue<QObject*>(contact), Contacts::ContactRole);
                favouritesModel->appendRow(row);
            }
    }
}

}  // namespace Contacts
}  // namespace Corlen

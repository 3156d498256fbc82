#include "platform/corlen/models/search_groups.h"

#include <QAbstractItemModel>

#include "platform/corlen/contacts/igroup.h"

namespace Corlen {
namespace Models {

SearchGroups::~SearchGroups() {
    for (const Made& made : qAsConst(m_Made)) delete made.group.data();
}

bool SearchGroups::hasGroup(const Contacts::GroupPtr& group) const {
    return group && m_Shown.contains(QPointer<Contacts::IGroup>(group.data()));
}

void SearchGroups::addGroup(const Contacts::GroupPtr& group) {
    if (!group || hasGroup(group)) return;
    m_Shown << group.data();
    emit groupsChanged();
}

void SearchGroups::removeGroup(const Contacts::GroupPtr& group) {
    if (!group) return;
    if (m_Shown.removeAll(QPointer<Contacts::IGroup>(group.data()))) emit groupsChanged();
}

Contacts::GroupPtr SearchGroups::addSearchModel(QAbstractItemModel* model) {
    auto* group = new Contacts::IGroup(-1 - m_Made.size(), QString(), m_Made.size());
    m_Made << Made{group, model};
    addGroup(group);
    return group;
}

QList<Contacts::IGroup*> SearchGroups::groups() const {
    QList<Contacts::IGroup*> shown;
    for (const auto& group : m_Shown)
        if (group) shown << group.data();
    return shown;
}

QAbstractItemModel* SearchGroups::modelOf(const Contacts::IGroup* group) const {
    for (const Made& made : m_Made)
        if (made.group == group) return made.model;
    return nullptr;
}

}  // namespace Models
}  // namespace Corlen

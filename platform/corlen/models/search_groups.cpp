#include "platform/corlen/models/search_groups.h"

#include <QAbstractItemModel>
#include <QConcatenateTablesProxyModel>
#include <QSortFilterProxyModel>

#include "platform/corlen/contact_list/igroup.h"

namespace Corlen {
namespace Models {

SearchGroups::SearchGroups(QObject* parent)
    : QObject(parent), m_Rows(new QConcatenateTablesProxyModel(this)) {
    connect(this, &SearchGroups::groupsChanged, this, &SearchGroups::updateRows);
}

QAbstractItemModel* SearchGroups::rowsModel() const { return m_Rows; }

void SearchGroups::updateRows() {
    for (QAbstractItemModel* source : qAsConst(m_RowSources)) m_Rows->removeSourceModel(source);
    m_RowSources.clear();
    for (const auto& group : qAsConst(m_Shown))
        for (const Made& made : qAsConst(m_Made))
            if (group && made.group == group && made.model && !m_RowSources.contains(made.rows)) {
                m_Rows->addSourceModel(made.rows);
                m_RowSources << made.rows;
            }
}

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
    auto* rows = new QSortFilterProxyModel(this);
    rows->setSourceModel(model);
    m_Made << Made{group, model, rows};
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

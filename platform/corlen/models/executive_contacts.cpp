#include "platform/corlen/models/executive_contacts.h"

#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/models/helper.h"

namespace Corlen {
namespace Models {

ExecutiveContacts::ExecutiveContacts(QAbstractItemModel* executives, QObject* parent)
    : QSortFilterProxyModel(parent) {
    setSourceModel(executives);
    setDynamicSortFilter(true);
    sort(0);
}

QHash<int, QByteArray> ExecutiveContacts::roleNames() const {
    return sourceModel() ? sourceModel()->roleNames() : QSortFilterProxyModel::roleNames();
}

bool ExecutiveContacts::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const auto* a = qobject_cast<const Contacts::IContact*>(left.data(Contacts::Contacts::ContactRole).value<QObject*>());
    const auto* b = qobject_cast<const Contacts::IContact*>(right.data(Contacts::Contacts::ContactRole).value<QObject*>());
    if (!a || !b) return a != nullptr && b == nullptr;
    const int field = Helper::getPrimarySortField();
    return Helper::sortKey(*a, field) < Helper::sortKey(*b, field);
}

}  // namespace Models
}  // namespace Corlen

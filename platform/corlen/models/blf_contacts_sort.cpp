#include "platform/corlen/models/blf_contacts_sort.h"

#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/models/helper.h"
#include "platform/corlen/models/selection_handler.h"

namespace Corlen {
namespace Models {

BlfContactsSort::BlfContactsSort(int primarySortField, QObject* parent)
    : QSortFilterProxyModel(parent), m_PrimarySortField(primarySortField) {
    setDynamicSortFilter(true);
}

void BlfContactsSort::changePrimarySortField(int field) {
    if (field == m_PrimarySortField) return;
    m_PrimarySortField = field;
    invalidate();
}

QString BlfContactsSort::sortKey(const QModelIndex& index) const {
    const auto* contact =
        qobject_cast<const Contacts::IContact*>(index.data(Contacts::Contacts::ContactRole).value<QObject*>());
    if (!contact) return QString();
    const QString first = contact->getFirstNameText();
    const QString last = contact->getSecondNameText();
    if (first.isEmpty() && last.isEmpty()) return contact->getDisplayName();
    return m_PrimarySortField == Helper::LastNameSort ? last + QLatin1Char(' ') + first
                                                      : first + QLatin1Char(' ') + last;
}

QVariant BlfContactsSort::data(const QModelIndex& index, int role) const {
    if (role == SelectionHandler::SourceObjectRole) role = Contacts::Contacts::ContactRole;
    return QSortFilterProxyModel::data(index, role);
}

bool BlfContactsSort::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    return QString::localeAwareCompare(sortKey(left), sortKey(right)) < 0;
}

}  // namespace Models
}  // namespace Corlen

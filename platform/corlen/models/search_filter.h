#pragma once

#include <QSortFilterProxyModel>

namespace Corlen {
namespace Models {

// The contacts matching a search text, as the transfer, park and
// add-participant lists show them: a proxy whose pattern, case rule,
// dynamic filtering and sort are the view's to set.
class SearchFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    // The flag asks the core for its own contact too; the stand-in keeps it.
    SearchFilter(QAbstractItemModel* source, bool includeOwnContact, QObject* parent)
        : QSortFilterProxyModel(parent), m_IncludeOwnContact(includeOwnContact) {
        setSourceModel(source);
    }
    bool includesOwnContact() const { return m_IncludeOwnContact; }

private:
    bool m_IncludeOwnContact;
};

}  // namespace Models
}  // namespace Corlen

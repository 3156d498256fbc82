#include "ui/pc/Models/dialpad_buttons_model.h"

#include "platform/corlen/actions/action.h"
#include "platform/corlen/actions/provider.h"
#include "platform/corlen/actions/source.h"

namespace Models {
namespace {

using Action = Corlen::Actions::Action;

}  // namespace

DialpadButtonsModel::DialpadButtonsModel(QObject* parent) : QSortFilterProxyModel(parent) {
    setDynamicSortFilter(true);
    connect(this, &QAbstractProxyModel::sourceModelChanged, this,
            &DialpadButtonsModel::watchSource);
}

DialpadButtonsModel::~DialpadButtonsModel() = default;

QVariant DialpadButtonsModel::data(const QModelIndex& index, int role) const {
    if (role == IsDefaultActionRole) return isDefaultAction(index);
    return QSortFilterProxyModel::data(index, role);
}

QHash<int, QByteArray> DialpadButtonsModel::roleNames() const {
    QHash<int, QByteArray> names = QSortFilterProxyModel::roleNames();
    names.insert(IsDefaultActionRole, QByteArrayLiteral("isDefaultAction"));
    return names;
}

bool DialpadButtonsModel::isDefaultAction(const QModelIndex& index) const {
    if (rowCount() == 1) return true;
    const auto* action = qobject_cast<const Action*>(
        index.data(Corlen::Actions::Provider::ActionRole).value<QObject*>());
    return action && action->getId() == Action::Call;
}

bool DialpadButtonsModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    if (!sourceModel()) return false;
    return Action::isCallAction(sourceActionId(sourceModel()->index(sourceRow, 0)));
}

// Three buttons read video, call, call from phone; two put the call first;
// otherwise the source order stays.
bool DialpadButtonsModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const int leftId = sourceActionId(left);
    if (leftId < 0) return false;
    switch (shownRows()) {
        case 3:
            if (leftId == Action::VideoCall) return true;
            return leftId == Action::Call && sourceActionId(right) == Action::CallFromPhone;
        case 2: return leftId == Action::Call;
        default: return false;
    }
}

// Qt sorts only the rows that come and go; since the order depends on how
// many rows there are, all rows are sorted again. A former source is ignored.
void DialpadButtonsModel::watchSource() {
    if (!sourceModel()) return;
    connect(sourceModel(), &QAbstractItemModel::rowsInserted, this,
            &DialpadButtonsModel::sortAgain, Qt::UniqueConnection);
    connect(sourceModel(), &QAbstractItemModel::rowsRemoved, this,
            &DialpadButtonsModel::sortAgain, Qt::UniqueConnection);
}

void DialpadButtonsModel::sortAgain() {
    if (sender() == sourceModel()) invalidate();
}

int DialpadButtonsModel::sourceActionId(const QModelIndex& sourceIndex) const {
    const auto* action = qobject_cast<const Action*>(
        sourceIndex.data(Corlen::Actions::Provider::ActionRole).value<QObject*>());
    return action ? action->getId() : -1;
}

int DialpadButtonsModel::shownRows() const {
    if (!sourceModel()) return 0;
    int shown = 0;
    for (int row = 0; row < sourceModel()->rowCount(); ++row)
        if (filterAcceptsRow(row, QModelIndex())) ++shown;
    return shown;
}

}  // namespace Models

#include "ui/pc/Models/Chat/sorted_message_model.h"

#include <QDateTime>

#include <limits>

#include "ui/pc/Models/Chat/message_model.h"

namespace Models {
namespace Chat {

void SortedMessageModel::sort(int column, Qt::SortOrder order) {
    // A whole sort compares every row many times; reading each row's role
    // data once keeps it near a plain sort of the times.
    const bool alreadySorted = dynamicSortFilter() && sortColumn() == column && sortOrder() == order;
    if (QAbstractItemModel* source = sourceModel(); source && column >= 0 && !alreadySorted) {
        const int rows = source->rowCount();
        m_SortKeys.reserve(rows);
        for (int row = 0; row < rows; ++row) m_SortKeys.append(keyOf(source->index(row, column)));
        m_KeyedModel = source;
    }
    QSortFilterProxyModel::sort(column, order);
    m_SortKeys.clear();
    m_KeyedModel = nullptr;
}

// Milliseconds since the epoch; a row without a time comes first.
SortedMessageModel::SortKey SortedMessageModel::keyOf(const QModelIndex& index) {
    SortKey key;
    key.history = index.data(MessageModel::ItemTypeRole).toInt() == MessageModel::TypeHistorySelection;
    const QDateTime time = index.data(MessageModel::UtcTimeStampRole).toDateTime();
    key.time = time.isValid() ? time.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    return key;
}

bool SortedMessageModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const SortKey l = cachedKeyOf(left), r = cachedKeyOf(right);
    if (l.history && r.history) return left.row() < right.row();
    if (l.history || r.history) return l.history;
    return l.time < r.time;
}

}  // namespace Chat
}  // namespace Models

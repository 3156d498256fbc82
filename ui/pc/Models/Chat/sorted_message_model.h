#pragma once

#include <QSortFilterProxyModel>
#include <QVector>

namespace Models {
namespace Chat {

// The order the chat view shows: the history-selection row first, then
// every row by its UTC time to the millisecond.
class SortedMessageModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    struct SortKey {
        bool history = false;
        qint64 time = 0;
    };
    static SortKey keyOf(const QModelIndex& index);
    // Inline: a sort asks for two per comparison.
    SortKey cachedKeyOf(const QModelIndex& index) const {
        if (index.model() == m_KeyedModel && index.row() < m_SortKeys.size()) return m_SortKeys.at(index.row());
        return keyOf(index);
    }

    // Each source row's key, read once while a whole sort runs, and the
    // model they were read from.
    QVector<SortKey> m_SortKeys;
    const QAbstractItemModel* m_KeyedModel = nullptr;
};

}  // namespace Chat
}  // namespace Models

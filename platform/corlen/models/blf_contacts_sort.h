#pragma once

#include <QSortFilterProxyModel>

namespace Corlen {
namespace Models {

// The monitored lines in name order: by first name then last name, or the
// other way round, as the primary sort field says.
class BlfContactsSort : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit BlfContactsSort(int primarySortField, QObject* parent = nullptr);

    int getPrimarySortField() const { return m_PrimarySortField; }
    void changePrimarySortField(int field);
    // The line's contact also as the row's object, for the selection models.
    QVariant data(const QModelIndex& index, int role) const override;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QString sortKey(const QModelIndex& index) const;

    int m_PrimarySortField;
};

}  // namespace Models
}  // namespace Corlen

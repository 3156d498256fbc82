#pragma once

#include <QSortFilterProxyModel>

namespace Corlen {
namespace Models {

// The communications history of one kind: the timeline's entries whose
// kind the filter was last reset to.
class TimelineFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    enum Type { Chat = 0, Call = 1, VoiceMail = 2 };
    Q_ENUM(Type)

    explicit TimelineFilter(QObject* parent = nullptr) : QSortFilterProxyModel(parent) {}

    int getType() const { return m_Type; }
    void resetFilter(int type) {
        m_Type = type;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    int m_Type = Call;
};

}  // namespace Models
}  // namespace Corlen

#include "platform/corlen/models/timeline.h"

#include <QStandardItemModel>

#include "platform/corlen/models/timeline_filter.h"

namespace Corlen {
namespace Models {

namespace {
constexpr int kEntryRole = Qt::UserRole + 1;
}

QAbstractItemModel* Timeline::getEntriesModel() const {
    if (!m_Entries) m_Entries = new QStandardItemModel(const_cast<Timeline*>(this));
    return m_Entries;
}

void Timeline::addEntry(TimelineEntry* entry) {
    auto* row = new QStandardItem;
    row->setData(QVariant::fromValue<QObject*>(entry), kEntryRole);
    static_cast<QStandardItemModel*>(getEntriesModel())->appendRow(row);
}

bool TimelineFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    const auto* entry = qobject_cast<const TimelineEntry*>(index.data(kEntryRole).value<QObject*>());
    if (!entry) return false;
    switch (entry->getType()) {
        case TimelineEntry::CallEntry: return m_Type == Call;
        case TimelineEntry::ChatEntry: return m_Type == Chat;
        case TimelineEntry::VoiceMailEntry: return m_Type == VoiceMail;
    }
    return false;
}

}  // namespace Models
}  // namespace Corlen

#include "platform/corlen/controllers/ring_numbers_watch.h"

#include <QPointer>

#include "platform/corlen/controllers/simultaneous_ring_detail.h"

namespace Corlen {
namespace Controllers {

namespace {
void watchDetails(SimultaneousRingDetailList& list, QObject* context, const std::function<void()>& changed) {
    for (SimultaneousRingDetail* detail : list.getList()) {
        // Unique: a detail already watched is not watched twice.
        QObject::connect(detail, &SimultaneousRingDetail::phoneNumberChanged, context,
                         [changed](const QString&) { changed(); }, Qt::UniqueConnection);
        QObject::connect(detail, &SimultaneousRingDetail::activeChanged, context,
                         [changed](bool) { changed(); }, Qt::UniqueConnection);
    }
}
}  // namespace

void watchRingNumbers(SimultaneousRingDetailList& list, QObject* context, std::function<void()> changed) {
    QPointer<SimultaneousRingDetailList> watched(&list);
    const auto listChanged = [watched, context, changed] {
        if (!watched) return;
        watchDetails(*watched, context, changed);
        changed();
    };
    QObject::connect(&list, &QAbstractItemModel::rowsInserted, context, listChanged);
    QObject::connect(&list, &QAbstractItemModel::rowsRemoved, context, listChanged);
    QObject::connect(&list, &QAbstractItemModel::modelReset, context, listChanged);
    watchDetails(list, context, changed);
}

}  // namespace Controllers
}  // namespace Corlen

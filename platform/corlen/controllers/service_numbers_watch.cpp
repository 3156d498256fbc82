#include "platform/corlen/controllers/service_numbers_watch.h"

#include <QPointer>

#include "platform/corlen/controllers/call_services_controllers.h"
#include "platform/corlen/controllers/simultaneous_ring_detail.h"
#include "platform/corlen/controllers/tamsu_location.h"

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

void watchAnywhereLocations(VantrelAnywhereController& controller, QObject* context, std::function<void()> changed) {
    const auto location = [changed](TamsuLocation*) { changed(); };
    QObject::connect(&controller, &VantrelAnywhereController::newLocationAdded, context, location);
    QObject::connect(&controller, &VantrelAnywhereController::locationDeleted, context, location);
    QObject::connect(&controller, &VantrelAnywhereController::operationSucceeded, context, location);
    QObject::connect(&controller, &VantrelAnywhereController::serviceStatusReady, context, changed);
}

}  // namespace Controllers
}  // namespace Corlen

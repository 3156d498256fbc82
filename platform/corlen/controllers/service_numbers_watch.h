#pragma once

#include <QObject>

#include <functional>

namespace Corlen {
namespace Controllers {

class SimultaneousRingDetailList;
class VantrelAnywhereController;

// Calls changed whenever the simultaneous-ring numbers change: one added,
// the list replaced, or a number or its answer confirmation edited. The
// calls end with context.
void watchRingNumbers(SimultaneousRingDetailList& list, QObject* context, std::function<void()> changed);

// Calls changed whenever the anywhere locations change: one added, saved
// (its number, its active flag) or removed. The calls end with context.
void watchAnywhereLocations(VantrelAnywhereController& controller, QObject* context, std::function<void()> changed);

}  // namespace Controllers
}  // namespace Corlen

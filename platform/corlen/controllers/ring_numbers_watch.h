#pragma once

#include <QObject>

#include <functional>

namespace Corlen {
namespace Controllers {

class SimultaneousRingDetailList;

// Calls changed whenever the simultaneous-ring numbers change: one added,
// the list replaced, or a number or its answer confirmation edited. The
// calls end with context.
void watchRingNumbers(SimultaneousRingDetailList& list, QObject* context, std::function<void()> changed);

}  // namespace Controllers
}  // namespace Corlen

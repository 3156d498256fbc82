#pragma once
// The Qt application and libovra's loop, for the targets whose readers
// deliver queued signals.
#include <QCoreApplication>

#include "ovra/events/eventloop.h"

namespace FuzzSupport {

inline int startOvraLoop(int* argc, char*** argv) {
    new QCoreApplication(*argc, *argv);
    Ovra::Events::Initialize();
    return 0;
}

// Runs the loop until no queued call is left.
inline void drainOvraLoop() {
    while (Ovra::Events::_globalEventloop->pendingEvents()) QCoreApplication::processEvents();
}

}  // namespace FuzzSupport

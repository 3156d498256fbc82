// The Qt application and libovra's event loop for the benchmarks that run
// sockets, and a spin that runs both until a condition holds.
#pragma once

#include <QCoreApplication>
#include <QEventLoop>

#include "ovra/events/eventloop.h"

namespace BenchSupport {

// One QCoreApplication for the process, with libovra's loop on it.
inline void ensureApplication(const char* programName) {
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(programName), nullptr};
    static QCoreApplication* app = [] {
        auto* a = new QCoreApplication(argc, argv);
        Ovra::Events::Initialize();
        return a;
    }();
    (void)app;
}

// Runs the loops until done() holds (or a very long bound passes).
template <typename Done>
bool spin(Done done) {
    for (int i = 0; i < 100000000 && !done(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return done();
}

}  // namespace BenchSupport

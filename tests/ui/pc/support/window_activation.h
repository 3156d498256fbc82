#pragma once

#include <QGuiApplication>
#include <QWindow>
#include <QX11Info>

#include "tests/support/event_loop_runner.h"

namespace PondrelTest {

// Makes the window the focus window, as the user's click would. The X server
// drops a focus request stamped before its last focus change, and Qt stamps
// the request with the last event time this process has seen; the program of
// a case running beside this one on the suite's display may have moved the
// focus since, so the request is stamped with the server's time now.
//
// A window of the program that comes forward by itself just then (a room's
// window once joined) may take the focus after the request: the request is
// made again until the window has it. A loaded machine can take seconds to
// close a box that still holds the focus, so the requests go on for 30 s.
inline bool activateWindow(QWindow* window) {
    for (int attempt = 0; attempt < 30; ++attempt) {
        if (QX11Info::isPlatformX11()) QX11Info::setAppTime(QX11Info::getTimestamp());
        window->requestActivate();
        if (TestSupport::spinUntil([window] { return QGuiApplication::focusWindow() == window; }, 1000))
            return true;
    }
    return false;
}

}  // namespace PondrelTest

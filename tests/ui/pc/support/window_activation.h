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
inline bool activateWindow(QWindow* window) {
    if (QX11Info::isPlatformX11()) QX11Info::setAppTime(QX11Info::getTimestamp());
    window->requestActivate();
    return TestSupport::spinUntil([window] { return QGuiApplication::focusWindow() == window; });
}

}  // namespace PondrelTest

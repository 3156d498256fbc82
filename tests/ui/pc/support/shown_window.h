#pragma once

#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

#include "tests/support/event_loop_runner.h"

namespace PondrelTest {

// The shown top-level window of that class (the last one when several),
// waited for; null when none shows in time.
template <class Window>
Window* waitForShownWindow(int timeoutMs = 10000) {
    QPointer<Window> shown;
    TestSupport::spinUntil([&] {
        for (QWindow* top : QGuiApplication::topLevelWindows())
            if (auto* window = qobject_cast<Window*>(top))
                if (window->isVisible()) shown = window;
        return !shown.isNull();
    }, timeoutMs);
    return shown.data();
}

}  // namespace PondrelTest

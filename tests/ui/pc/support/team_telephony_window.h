#pragma once

#include <QTest>

#include "tests/support/event_loop_runner.h"
#include "ui/pc/libqml/components/blf_window.h"
#include "ui/pc/libqml/components/mainwindow.h"

namespace PondrelTest {

// The main window's team-telephony window, once the session made it, shown
// and exposed; null when it did not come.
inline QML::BlfWindow* shownTeamTelephonyWindow(QML::MainWindow* main) {
    if (!TestSupport::spinUntil([&] { return main->getBlfWindow() != nullptr; }, 10000)) return nullptr;
    auto* window = qobject_cast<QML::BlfWindow*>(main->getBlfWindow());
    if (!window) return nullptr;
    main->showBlfWindow();
    return QTest::qWaitForWindowExposed(window) ? window : nullptr;
}

}  // namespace PondrelTest

#pragma once

// Another program's window of a flat colour on the X server in DISPLAY (the
// pyraclient_flat_window program), for cases that list, share and read it.
#include <QColor>
#include <QRect>
#include <QStringList>

#include "tests/support/peer_process.h"

namespace TestSupport {

// Starts the program with one window and waits until it is shown; with an
// icon colour the window carries a flat icon of it.
inline bool ShowFlatWindow(PeerProcess& program, const QString& title, const QColor& colour, const QRect& place,
                           const QColor& icon = QColor()) {
    PeerProcess::TLaunch launch;
    launch.program = QStringLiteral(PYRACLIENT_FLAT_WINDOW);
    launch.arguments = QStringList{title,
                                   colour.name(),
                                   QString::number(place.x()),
                                   QString::number(place.y()),
                                   QString::number(place.width()),
                                   QString::number(place.height())};
    if (icon.isValid()) launch.arguments << icon.name();
    launch.input = true;
    return program.start(launch) && program.waitForLog(QStringLiteral("shown"), 20000);
}

}  // namespace TestSupport

// Both ends of a share as the program runs them, each in a process of its
// own on the tests' conference server at the given address: Alice's core
// joins her room and shares her desktop (the display $DISPLAY names) when a
// line "share" arrives on its standard input; Bob's core joins the room and
// views the share, printing "frame MS N" whenever its frame buffer shows a
// change marker N higher than before. Both print "joined" once in the room
// and end when their standard input closes.
#pragma once

#include <QString>

namespace SharePace {

int runRoomSharer(const QString& server);
int runRoomViewer(const QString& server);

}  // namespace SharePace

#pragma once

#include <QRect>

class QObject;
class QWindow;

// Where the controller's keys may be taken for the share it controls: the
// view that shows the share, as its window and its area in that window.
// The keyboard watch takes a key only when it goes to that window while the
// pointer, as the input layer reads it, lies over the area; keys typed
// anywhere else stay the controller's. With no area named no key is taken.
// Main thread only.
class TControlKeyArea {
public:
    // Names the area (in the window's coordinates); replaces one named before.
    static void set(QWindow* window, const QRect& area);
    // Forgets the area when that window holds it.
    static void clear(QWindow* window);
    // Whether a key going to that window is taken now.
    static bool takes(const QObject* window);
};

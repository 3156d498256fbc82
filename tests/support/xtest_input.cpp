#include "tests/support/xtest_input.h"

#include <functional>

// Last: Xlib's macros clash with Qt's names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace TestSupport {

namespace {

bool onDisplay(const QString& name, const std::function<void(Display*)>& events) {
    Display* display = XOpenDisplay(name.toLocal8Bit().constData());
    if (!display) return false;
    events(display);
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

}  // namespace

bool typeKeyThroughXTest(const QString& display, unsigned long keysym) {
    return typeChordThroughXTest(display, {}, keysym);
}

bool typeChordThroughXTest(const QString& display, std::initializer_list<unsigned long> modifiers,
                           unsigned long keysym) {
    return onDisplay(display, [&](Display* x) {
        for (unsigned long modifier : modifiers)
            XTestFakeKeyEvent(x, XKeysymToKeycode(x, modifier), True, CurrentTime);
        for (bool down : {true, false})
            XTestFakeKeyEvent(x, XKeysymToKeycode(x, keysym), down, CurrentTime);
        for (unsigned long modifier : modifiers)
            XTestFakeKeyEvent(x, XKeysymToKeycode(x, modifier), False, CurrentTime);
    });
}

bool typeTextThroughXTest(const QString& display, const QString& text) {
    return onDisplay(display, [&text](Display* x) {
        const KeyCode shift = XKeysymToKeycode(x, XK_Shift_L);
        for (QChar c : text) {
            const KeySym symbol = c.unicode();
            const KeyCode key = XKeysymToKeycode(x, symbol);
            // A character on its key's second level (":", "@") takes Shift.
            const bool shifted = XkbKeycodeToKeysym(x, key, 0, 0) != symbol &&
                                 XkbKeycodeToKeysym(x, key, 0, 1) == symbol;
            if (shifted) XTestFakeKeyEvent(x, shift, True, CurrentTime);
            for (bool down : {true, false}) XTestFakeKeyEvent(x, key, down, CurrentTime);
            if (shifted) XTestFakeKeyEvent(x, shift, False, CurrentTime);
        }
    });
}

bool movePointerThroughXTest(const QString& display, QPoint to) {
    return onDisplay(display, [to](Display* x) {
        XTestFakeMotionEvent(x, -1, to.x(), to.y(), CurrentTime);
    });
}

bool clickThroughXTest(const QString& display, QPoint at) {
    return onDisplay(display, [at](Display* x) {
        XTestFakeMotionEvent(x, -1, at.x(), at.y(), CurrentTime);
        for (bool down : {true, false}) XTestFakeButtonEvent(x, 1, down, CurrentTime);
    });
}

bool pressThroughXTest(const QString& display, QPoint at, bool down) {
    return onDisplay(display, [at, down](Display* x) {
        XTestFakeMotionEvent(x, -1, at.x(), at.y(), CurrentTime);
        XTestFakeButtonEvent(x, 1, down, CurrentTime);
    });
}

}  // namespace TestSupport

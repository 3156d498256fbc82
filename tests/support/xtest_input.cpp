#include "tests/support/xtest_input.h"

#include <functional>

// Last: Xlib's macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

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
    return onDisplay(display, [keysym](Display* x) {
        for (bool down : {true, false})
            XTestFakeKeyEvent(x, XKeysymToKeycode(x, keysym), down, CurrentTime);
    });
}

bool typeTextThroughXTest(const QString& display, const QString& text) {
    return onDisplay(display, [&text](Display* x) {
        for (QChar c : text)
            for (bool down : {true, false})
                XTestFakeKeyEvent(x, XKeysymToKeycode(x, c.unicode()), down, CurrentTime);
    });
}

bool movePointerThroughXTest(const QString& display, QPoint to) {
    return onDisplay(display, [to](Display* x) {
        XTestFakeMotionEvent(x, -1, to.x(), to.y(), CurrentTime);
    });
}

}  // namespace TestSupport

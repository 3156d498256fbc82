#include "tests/support/suite_display.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace TestSupport {

bool UseSuiteDisplay() {
    const QByteArray display = qgetenv("PONDREL_XVFB_DISPLAY");
    if (display.isEmpty()) {
        ADD_FAILURE() << "PONDREL_XVFB_DISPLAY is not set: run the suite through scripts/test, "
                         "which starts Xvfb (Debian package xvfb)";
        return false;
    }
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}

bool UseSuiteDisplayForQuick() {
    if (!UseSuiteDisplay()) return false;
    qputenv("QT_QUICK_BACKEND", "software");
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    return true;
}

}  // namespace TestSupport

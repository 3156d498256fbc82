#pragma once

namespace TestSupport {

// Points Qt at the suite's Xvfb (PONDREL_XVFB_DISPLAY, which scripts/test
// sets): the xcb platform on that display, for a window that must really
// render. Call it before the first QGuiApplication. False, with a test
// failure, when the suite started no Xvfb.
bool UseSuiteDisplay();
// The same for Qt Quick windows, drawn by the software renderer and with no GL
// driver loaded.
bool UseSuiteDisplayForQuick();

}  // namespace TestSupport

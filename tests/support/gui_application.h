#pragma once

namespace TestSupport {

// Creates the process's QApplication on first call and keeps it until the
// process ends: Qt's offscreen platform leaks its screen objects when the
// application object is destroyed, which the leak checker would report.
void EnsureGuiApplication();

}  // namespace TestSupport

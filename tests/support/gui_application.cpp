#include "tests/support/gui_application.h"

#include <QApplication>

namespace TestSupport {

namespace {
QApplication* fgApplication = nullptr;
}

void EnsureGuiApplication() {
    if (QApplication::instance()) return;
    static int argc = 1;
    static char name[] = "gui_test";
    static char* argv[] = {name, nullptr};
    fgApplication = new QApplication(argc, argv);
}

}  // namespace TestSupport

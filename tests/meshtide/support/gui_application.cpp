#include "tests/meshtide/support/gui_application.h"

#include <QApplication>

namespace Meshtide {
namespace Test {

namespace {
QApplication* fgApplication = nullptr;
}

void EnsureGuiApplication() {
    if (QApplication::instance()) return;
    static int argc = 1;
    static char name[] = "meshtide_gui_test";
    static char* argv[] = {name, nullptr};
    fgApplication = new QApplication(argc, argv);
}

}  // namespace Test
}  // namespace Meshtide

#include "tests/support/gui_application.h"

#include <QApplication>

#include <vector>

namespace TestSupport {

namespace {
// Each application made here lives as long as the process. A case's own
// application made and destroyed meanwhile leaves none current, and the
// next call makes another: the earlier ones stay listed, not lost (the list
// itself is never destroyed, so nothing it holds is freed before exit).
std::vector<QApplication*>* const fgApplications = new std::vector<QApplication*>;
}

void EnsureGuiApplication() {
    if (QApplication::instance()) return;
    static int argc = 1;
    static char name[] = "gui_test";
    static char* argv[] = {name, nullptr};
    fgApplications->push_back(new QApplication(argc, argv));
}

}  // namespace TestSupport

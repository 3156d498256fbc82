/*
 * Readies the process and installs the test rows; the theme variable is cleared first, because Qt
 * reads it while the application starts.
 */
#include "tests/meshtide/actions/meta_action_fixture.h"

#include <QtGlobal>

#include "tests/support/gui_application.h"

namespace Meshtide {
namespace Test {

namespace {
TestCatalogue& installedCatalogue() {
    qunsetenv("QT_QPA_PLATFORMTHEME");
    TestSupport::EnsureGuiApplication();
    return TestCatalogue::Install();
}
}  // namespace

MetaActionTest::MetaActionTest() : catalogue(installedCatalogue()) {}

}  // namespace Test
}  // namespace Meshtide

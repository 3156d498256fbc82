// The main window's contact list offscreen: why it is empty, group headers
// and contact rows, and what the mouse and keys do on them.
#include "tests/ui/pc/libqml/components/main_page_fixture.h"

namespace {

using PondrelTest::MainPageTest;

}  // namespace

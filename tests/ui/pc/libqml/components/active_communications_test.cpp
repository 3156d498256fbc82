// The main window's active communications offscreen.
#include "tests/ui/pc/libqml/components/main_page_fixture.h"

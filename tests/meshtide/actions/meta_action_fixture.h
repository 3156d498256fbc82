#pragma once

#include <gtest/gtest.h>

#include "tests/meshtide/actions/test_catalogue.h"
#include "tests/meshtide/support/temp_user_home.h"

namespace Meshtide {
namespace Test {

// The registry over the test rows, with settings in a temporary folder and
// the platform's own key bindings. Every case runs in its own process, so the
// registry starts empty.
class MetaActionTest : public ::testing::Test {
protected:
    MetaActionTest();

    TempUserHome home;
    TestCatalogue& catalogue;
};

}  // namespace Test
}  // namespace Meshtide

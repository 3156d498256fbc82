// The presence helper's state texts.
#include <gtest/gtest.h>

#include "ui/pc/Utils/presence_helper.h"

#include "tests/support/gui_application.h"

namespace {

TEST(PresenceHelperTextTest, EachStateHasItsTextAndTheManualOnesTheirVariant) {
    // The helper is built after the application object, as in the other GUI tests, and with two
    // null collaborators, since availabilityText is all that is called on it here.
    TestSupport::EnsureGuiApplication();
    const Utils::PresenceHelper helper(nullptr, nullptr);
    // A state without a manual variant repeats its text in the third column: 4 gives Away and
    // Manual Away, 5 gives Mobile twice. States 0, -1 and 22 expect an empty text.
    const struct {
        int state;
        const char* text;
        const char* manual;
    } cases[] = {
        {1, "Pending", "Pending"},       {2, "Offline", "Manual Offline"},
        {3, "Offline", "Manual Offline"}, {4, "Away", "Manual Away"},
        {7, "Away", "Manual Away"},       {8, "Away", "Manual Away"},
        {5, "Mobile", "Mobile"},          {11, "Mobile", "Mobile"},
        {6, "Call", "Call"},              {16, "Call", "Call"},
        {17, "Call", "Call"},             {9, "Available", "Manual Available"},
        {12, "Available", "Manual Available"}, {10, "Deskphone", "Deskphone"},
        {13, "Busy", "Manual Busy"},      {18, "Busy", "Manual Busy"},
        {21, "Busy", "Manual Busy"},      {14, "Meeting", "Meeting"},
        {15, "Meeting", "Meeting"},       {0, "", ""},
        {-1, "", ""},                     {22, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        EXPECT_EQ(helper.availabilityText(c.state), QString::fromLatin1(c.text));
        // One flag alone must leave the plain text. Both single-flag calls are needed, because a
        // helper that looked at just one flag would still pass the call with both set.
        EXPECT_EQ(helper.availabilityText(c.state, true, false), QString::fromLatin1(c.text));
        EXPECT_EQ(helper.availabilityText(c.state, false, true), QString::fromLatin1(c.text));
        EXPECT_EQ(helper.availabilityText(c.state, true, true), QString::fromLatin1(c.manual));
    }
}

}  // namespace

// The key table in both directions and the key state's tables.
#include <gtest/gtest.h>

#include "meshtide/bvStudio/MacKeyState.h"
#include "tests/support/qt_message_capture.h"

namespace {

TEST(KeyMapping, QtKeysGiveTheCodeOfTheirLastPairing) {
    TMacKeyState keys(QStringLiteral("rc"));
    const struct {
        Qt::Key key;
        unsigned int vk;
    } cases[] = {{Qt::Key_Slash, 75}, {Qt::Key_Minus, 78}, {Qt::Key_0, 29}, {Qt::Key_Period, 47},
                 {Qt::Key_Equal, 24}, {Qt::Key_Alt, 55},   {Qt::Key_Meta, 58}, {Qt::Key_A, 0},
                 {Qt::Key_Asterisk, 67}, {Qt::Key_F15, 113}};
    for (const auto& c : cases) EXPECT_EQ(keys.mapFromQt(c.key), c.vk) << c.key;
}

TEST(KeyMapping, CodesGiveTheirMostRecentQtKey) {
    TMacKeyState keys(QStringLiteral("rc"));
    const struct {
        unsigned int vk;
        Qt::Key key;
    } cases[] = {{27, Qt::Key_Underscore}, {39, Qt::Key_Apostrophe}, {65, Qt::Key_Period},
                 {33, Qt::Key_BraceLeft},  {20, Qt::Key_3},          {107, Qt::Key_F14},
                 {55, Qt::Key_Alt},        {50, Qt::Key_AsciiTilde}, {82, Qt::Key_0},
                 {29, Qt::Key_0}};
    for (const auto& c : cases) EXPECT_EQ(keys.mapToQt(c.vk, 0, 0), int(c.key)) << c.vk;
}

TEST(KeyMapping, UnmappedKeysAndCodesAreLoggedOnce) {
    TMacKeyState keys(QStringLiteral("rc"));
    TestSupport::QtMessageCapture capture;
    EXPECT_EQ(keys.mapToQt(10, 0, 0), -1);
    EXPECT_EQ(capture.texts(QtDebugMsg), QStringList{"Can not map a to Qt value"});

    unsigned int vk = 7;
    bool extended = true;
    EXPECT_FALSE(keys.mapFromExtended(Qt::Key_F20, vk, extended));
    EXPECT_EQ(vk, 7u);
    EXPECT_TRUE(extended);
    EXPECT_EQ(keys.mapFromQt(Qt::Key_F20), TKeyState::kNoCode);
    EXPECT_EQ(capture.texts(QtDebugMsg).mid(1),
              QStringList({"Unable to map qt key 16777283", "Unable to map qt key 16777283"}));

    EXPECT_TRUE(keys.mapFromExtended(Qt::Key_B, vk, extended));
    EXPECT_EQ(vk, 11u);
    EXPECT_FALSE(extended);
}

TEST(KeyState, TablesFollowOnKeyAndAreClearedWithoutPosting) {
    TMacKeyState keys(QStringLiteral("rc"));
    keys.onKey(56, true, 0x200);
    keys.onKey(0, true, 0x100);
    EXPECT_TRUE(keys.isKeyDown(56));
    EXPECT_TRUE(keys.isKeyDown(56 + TKeyState::kKeys));
    EXPECT_FALSE(keys.isKeyDown(0));
    EXPECT_EQ(keys.getActiveModifiers(), 0x100u);
    keys.fakeAllKeysUp();
    EXPECT_FALSE(keys.isKeyDown(56));
    EXPECT_EQ(keys.getActiveModifiers(), 0u);
}

}  // namespace

#include "meshtide/bvutils/FileUtils.h"

#include <gtest/gtest.h>

namespace {

TEST(TFileVersion, ParsesDottedText) {
    const struct {
        const char* text;
        const char* version;
    } cases[] = {
        {"12.0.5", "12.0.5.0"},        {"12..5.1", "12.0.5.1"},
        {"12.x.5.1", "12.0.5.1"},      {"70000.1", "0.1.0.0"},
        {"", "0.0.0.0"},               {"1.2.3.4.5", "1.2.3.4"},
        {"65535.65535.65535.65535", "65535.65535.65535.65535"},
        {"-1.3", "0.3.0.0"},           {"010.2", "10.2.0.0"},
        {"12.0.5.2239", "12.0.5.2239"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TFileVersion(QString::fromLatin1(c.text)).GetString(),
                  QLatin1String(c.version))
            << c.text;
    }
}

TEST(TFileVersion, AssignmentAndClearStartAfresh) {
    TFileVersion version(1, 2, 3, 4);
    EXPECT_EQ(version.GetString(), QLatin1String("1.2.3.4"));
    version = QStringLiteral("7");
    EXPECT_EQ(version.GetString(), QLatin1String("7.0.0.0"));
    version.Clear();
    EXPECT_EQ(version.GetString(), QLatin1String("0.0.0.0"));
    EXPECT_EQ(TFileVersion().GetString(), QLatin1String("0.0.0.0"));
}

TEST(TFileVersion, LoadIsNotAvailableAndKeepsTheValue) {
    TFileVersion version(12, 0, 5, 0);
    EXPECT_FALSE(version.Load(QStringLiteral("/bin/sh")));
    EXPECT_EQ(version.GetString(), QLatin1String("12.0.5.0"));
}

TEST(TFileVersion, ComparesPartByPartAsUnsignedNumbers) {
    const TFileVersion v12(12, 0, 0, 0);
    EXPECT_TRUE(TFileVersion(QStringLiteral("11.65535.0.0")) < v12);
    EXPECT_FALSE(v12 < TFileVersion(QStringLiteral("11.65535.0.0")));
    const TFileVersion v1205(QStringLiteral("12.0.5.0"));
    EXPECT_FALSE(v1205 < TFileVersion(12, 0, 5, 0));
    EXPECT_TRUE(v1205 <= TFileVersion(12, 0, 5, 0));
    EXPECT_TRUE(TFileVersion(12, 0, 4, 65535) < v1205);
    EXPECT_TRUE(TFileVersion(12, 0, 5, 0) < TFileVersion(12, 0, 5, 1));
    EXPECT_FALSE(TFileVersion(12, 0, 5, 1) <= v1205);
    EXPECT_TRUE(TFileVersion(10, 3, 0, 2239) < TFileVersion(10, 3, 0, 2252));
    EXPECT_TRUE(TFileVersion(32767, 0, 0, 0) < TFileVersion(32768, 0, 0, 0));
}

}  // namespace

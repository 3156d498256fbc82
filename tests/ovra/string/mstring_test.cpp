#include "ovra/string/mstring.h"

#include <gtest/gtest.h>

#include <string>

#include "ovra/core/logger/logger.h"
#include "ovra/string/bytes.h"
#include "tests/support/log_capture.h"

using Ovra::Char;
using Ovra::String;
using Ovra::Test::LogCapture;

namespace {

String text(const char* ascii) {
    String s;
    for (; *ascii; ++ascii) s << Char(static_cast<short>(*ascii));
    return s;
}

struct Line : Ovra::Core::Logging::Logger {
    Line() : Logger("file", 1, "fn", 2, false) {}
    std::string str() const { return std::string(text(), length()); }
};

TEST(String, NullEmptyAndEquality) {
    const String null;
    EXPECT_TRUE(null.isNull());
    EXPECT_EQ(null.Length(), 0u);
    EXPECT_EQ(null.Ptr(), nullptr);

    short units[] = {0x41};
    const String empty(units, 0);
    EXPECT_FALSE(empty.isNull());
    EXPECT_EQ(empty.Length(), 0u);
    EXPECT_EQ(empty.Ptr(), nullptr);  // no room was ever reserved
    EXPECT_FALSE(String(nullptr, 3).isNull());

    EXPECT_TRUE(null == String());
    EXPECT_FALSE(null == empty);
    EXPECT_FALSE(empty == null);
    String longer = empty;
    longer << Char(0x41);
    EXPECT_FALSE(empty == longer);
    EXPECT_TRUE(text("AB") == text("AB"));
    EXPECT_FALSE(text("AB") == text("AC"));
    EXPECT_FALSE(text("AB") == text("ABC"));
}

TEST(String, ConstructionCopiesUnits) {
    short units[] = {0x41, 0x42, 0};
    const String s(units, -1);
    ASSERT_EQ(s.Length(), 2u);
    units[0] = 0x5A;
    EXPECT_EQ(static_cast<short>(s[0]), 0x41);  // a copy, never the caller's memory
    EXPECT_EQ(String::Use(units, 1).Length(), 1u);
    EXPECT_EQ(static_cast<short>(String::Copy(units, 3)[2]), 0);
}

TEST(String, CopyOnAppendLeavesTheOriginal) {
    const String first = text("AB");
    String copy = first;
    EXPECT_EQ(copy.Ptr(), first.Ptr());  // shared
    copy << Char(0x43);
    EXPECT_EQ(first.Length(), 2u);
    EXPECT_TRUE(first == text("AB"));
    EXPECT_TRUE(copy == text("ABC"));
    EXPECT_NE(copy.Ptr(), first.Ptr());
}

TEST(String, WritableAccessIsSeenByEverySharer) {
    String a = text("AB");
    const String b = a;
    a[0] = Char(0x5A);
    EXPECT_EQ(static_cast<short>(b[0]), 0x5A);
}

TEST(String, RoomGrowsInStepsOf32) {
    String s;
    for (int i = 0; i < 33; ++i) s << Char(static_cast<short>(i + 1));
    EXPECT_EQ(s.Length(), 33u);
    EXPECT_EQ(s.Capacity(), 64u);
    for (unsigned i = 0; i < 33; ++i) EXPECT_EQ(static_cast<short>(s[i]), static_cast<short>(i + 1));

    String reserved;
    reserved.guaranteeRoomFor(40);
    EXPECT_EQ(reserved.Capacity(), 64u);  // largest multiple of 32 not above 72
    EXPECT_TRUE(reserved.Preallocate(10));
    EXPECT_EQ(reserved.Capacity(), 64u);
}

TEST(String, ToRawIsTheUnitsInMemoryOrder) {
    const Ovra::Bytes raw = text("AB").toRaw();
    ASSERT_EQ(raw.Length(), 4u);
    const unsigned char expected[] = {0x41, 0x00, 0x42, 0x00};
    for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(static_cast<unsigned char>(raw[i]), expected[i]);
    short units[] = {0};
    EXPECT_TRUE(String(units, 0).toRaw().isNull());
    EXPECT_TRUE(String().toRaw().isNull());
}

TEST(String, LogForm) {
    Line line;
    line << String() << '|' << String(nullptr, 0) << '|' << text("AB");
    short high[] = {static_cast<short>(0xFFFE)};
    line << '|' << String(high, 1);
    EXPECT_EQ(line.str(), "<NULL>|UTF-16: |UTF-16: 0x0041 0x0042 |UTF-16: 0xfffe ");
}

TEST(String, AccessOutsideIsAnAssertion) {
    LogCapture capture;
    const String null;
    EXPECT_EQ(static_cast<short>(null[0]), 0);
    ASSERT_FALSE(capture.lines().empty());
    const auto first = capture.lines().front();
    EXPECT_EQ(first.level, LogCapture::error());
    EXPECT_NE(first.message.find("ovra/string/mstring("), std::string::npos) << first.message;
    EXPECT_NE(first.message.find(" operator[]: "), std::string::npos) << first.message;
    EXPECT_NE(first.message.find(
                  "Assertion 'm_Data && idx < Length()' failed: \"Invalid access\""),
              std::string::npos)
        << first.message;

    capture.clear();
    String ab = text("AB");
    ab[2] = Char(0x43);  // lands nowhere
    EXPECT_TRUE(capture.contains("\"Invalid access\""));
    EXPECT_TRUE(ab == text("AB"));
}

}  // namespace

#include "ovra/string/number.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

template <typename T>
std::string render(int radix, char fill, int width, T value, bool upper = false,
                   int* written = nullptr) {
    char buffer[64];
    const int n = Ovra::numberToString(buffer, radix, fill, width, value, upper);
    if (written) *written = n;
    return buffer;
}

TEST(NumberToString, Cases) {
    EXPECT_EQ(render<unsigned char>(16, 0, 0, 255, true), "FF");
    EXPECT_EQ(render<unsigned char>(16, 0, 0, 255, false), "ff");
    int written = -1;
    EXPECT_EQ(render<int>(10, 0, 0, 0, false, &written), "0");
    EXPECT_EQ(written, 1);
    EXPECT_EQ(render<signed char>(10, 0, 0, -128), "-128");
    EXPECT_EQ(render<int>(10, '0', 3, 5), "005");
    EXPECT_EQ(render<int>(10, 0, 3, 12345), "345");
    EXPECT_EQ(render<int>(10, 0, 3, -12345), "-345");
    EXPECT_EQ(render<int>(16, 0, 2, 0x1234), "34");
    EXPECT_EQ(render<long long>(10, 0, 0, LLONG_MIN), "-9223372036854775808");
    EXPECT_EQ(render<unsigned long long>(10, 0, 0, ULLONG_MAX), "18446744073709551615");
    EXPECT_EQ(render<int>(2, 0, 0, 5), "101");
    EXPECT_EQ(render<int>(36, 0, 0, 35, true), "Z");
}

TEST(NumberToString, NegativeWithWidthAndFill) {
    EXPECT_EQ(render<int>(10, 0, 6, -42), "   -42");   // blanks, sign beside digits
    EXPECT_EQ(render<int>(10, '0', 6, -42), "-00042");  // sign first, then fill
    EXPECT_EQ(render<int>(10, ' ', 6, -42), "-   42");
    // A high fill byte counts as "no fill" for the signed types only.
    EXPECT_EQ(render<int>(10, static_cast<char>(0xA0), 4, -1), "  -1");
    EXPECT_EQ(render<unsigned int>(10, '*', 4, 7u), "***7");
}

}  // namespace

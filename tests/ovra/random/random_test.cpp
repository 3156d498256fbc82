#include "ovra/random/random.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ovra/string/bytes.h"
#include "tests/support/log_capture.h"

using Ovra::Test::LogCapture;
namespace Random = Ovra::Random;

namespace {

bool lowerHex(const Ovra::Bytes& b) {
    for (unsigned long i = 0; i < b.Length(); ++i) {
        const char c = b[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

TEST(Random, HexStringsHaveTheirLength) {
    EXPECT_TRUE(Random::hexString(0).isEmpty());
    for (uint8_t length : {1, 3, 4, 6, 16, 23, 32, 255}) {
        const Ovra::Bytes digits = Random::hexString(length);
        EXPECT_EQ(digits.Length(), length);
        EXPECT_TRUE(lowerHex(digits)) << std::string(digits.Ptr(), digits.Length());
    }
    EXPECT_NE(Random::hexString(32), Random::hexString(32));
}

TEST(Random, EveryHexDigitTurnsUpInEachPosition) {
    std::set<char> seen[6];
    for (int i = 0; i < 2000; ++i) {
        const Ovra::Bytes digits = Random::hexString(6);
        for (int k = 0; k < 6; ++k) seen[k].insert(digits[k]);
    }
    for (const auto& position : seen) EXPECT_EQ(position.size(), 16u);
}

TEST(Random, NumbersStayInTheirRange) {
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::number(5, 6), 5u);
    std::set<uint32_t> seen;
    for (int i = 0; i < 1000; ++i) {
        const uint32_t value = Random::number(10, 20);
        EXPECT_GE(value, 10u);
        EXPECT_LT(value, 20u);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 10u);
    const uint32_t high = Random::number(0xFFFFFFF0u, 0xFFFFFFFFu);
    EXPECT_GE(high, 0xFFFFFFF0u);
}

TEST(Random, EmptyRangeIsAnAssertion) {
    LogCapture capture;
    EXPECT_EQ(Random::number(7, 7), 0u);
    EXPECT_TRUE(capture.contains("Assertion 'from < to' failed: \"from !< to\""));
    capture.clear();
    EXPECT_EQ(Random::number(9, 3), 0u);
    EXPECT_TRUE(capture.contains("\"from !< to\""));
}

TEST(Random, SourceGivesEveryBit) {
    uint32_t ones = 0;
    uint32_t zeros = 0;
    for (int i = 0; i < 64; ++i) {
        const uint32_t value = Random::Source::Next();
        ones |= value;
        zeros |= ~value;
    }
    EXPECT_EQ(ones, 0xFFFFFFFFu);
    EXPECT_EQ(zeros, 0xFFFFFFFFu);
}

}  // namespace

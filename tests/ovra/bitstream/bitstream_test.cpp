#include "ovra/bitstream/bitstream.h"

#include <gtest/gtest.h>

#include "tests/support/log_capture.h"

using Ovra::BitStream;
using Ovra::Test::LogCapture;

namespace {

TEST(BitStream, WriteAndReadBack) {
    unsigned char buffer[2] = {};
    BitStream writer(buffer, 2);
    EXPECT_EQ(writer.BitsFromEnd(), 16u);
    writer.PutBits(12, 0xABC);
    EXPECT_EQ(buffer[0], 0xAB);
    EXPECT_EQ(buffer[1], 0x0C);  // fewer than 8 bits sit in the low bits
    EXPECT_EQ(writer.BitsFromStart(), 12u);
    EXPECT_EQ(writer.BitsFromEnd(), 4u);

    BitStream reader(buffer, 2);
    EXPECT_EQ(reader.GetBits(8), 0xABu);
    EXPECT_EQ(reader.GetBits(4), 0x0u);
}

TEST(BitStream, BitsComeMostSignificantFirst) {
    unsigned char buffer[] = {0x81, 0x40};
    BitStream bits(buffer, 2);
    EXPECT_EQ(bits.GetBit(), 1u);
    EXPECT_EQ(bits.GetBits(6), 0u);
    EXPECT_EQ(bits.GetBits(3), 0x5u);  // last bit of 0x81, first two of 0x40
    EXPECT_EQ(bits.GetBits(6), 0u);
    EXPECT_EQ(bits.BitsFromEnd(), 0u);
    EXPECT_EQ(bits.BitsFromStart(), 16u);
}

TEST(BitStream, WideCallsMatchSingleBits) {
    // Odd widths straddle byte borders; a partly written last byte keeps its
    // old bits shifted up, exactly as bit-by-bit writing leaves it.
    const unsigned widths[] = {3, 7, 1, 13, 6, 9, 2, 5};
    unsigned char wide[7];
    unsigned char single[7];
    for (int i = 0; i < 7; ++i) wide[i] = single[i] = static_cast<unsigned char>(0x5A + 17 * i);
    BitStream w(wide, 7);
    BitStream s(single, 7);
    unsigned long long value = 0x9E3779B97F4A7C15ull;
    for (unsigned width : widths) {
        w.PutBits(width, value);
        for (unsigned i = width; i > 0; --i) s.PutBit(static_cast<unsigned>(value >> (i - 1)) & 1u);
        value = value * 6364136223846793005ull + 1;
    }
    for (int i = 0; i < 7; ++i) EXPECT_EQ(wide[i], single[i]) << i;
    EXPECT_EQ(w.BitsFromStart(), s.BitsFromStart());

    BitStream r1(wide, 7);
    BitStream r2(wide, 7);
    for (unsigned width : widths) {
        unsigned long long bitByBit = 0;
        for (unsigned i = 0; i < width; ++i) bitByBit = (bitByBit << 1) | r2.GetBit();
        EXPECT_EQ(r1.GetBits(width), bitByBit) << width;
    }
    EXPECT_EQ(r1.BitsFromEnd(), r2.BitsFromEnd());
}

TEST(BitStream, MovingAround) {
    unsigned char buffer[] = {0x12, 0x34, 0x56};
    BitStream bits(buffer, 3);
    bits.Advance(8);
    EXPECT_EQ(bits.GetBits(8), 0x34u);
    bits.Rewind(12);
    EXPECT_EQ(bits.GetBits(8), 0x23u);
    bits.Advance(bits.BitsFromEnd());
    EXPECT_EQ(bits.BitsFromEnd(), 0u);
    bits.Rewind(4);
    EXPECT_EQ(bits.GetBits(4), 0x6u);
    bits.Reset();
    EXPECT_EQ(bits.BitsFromStart(), 0u);
    EXPECT_EQ(bits.GetBits(24), 0x123456u);
}

TEST(BitStream, OverflowIsAnAssertionAndStaysInTheBuffer) {
    LogCapture capture;
    unsigned char buffer[2] = {0xFF, 0xFF};
    BitStream bits(buffer, 1);
    EXPECT_EQ(bits.GetBits(8), 0xFFu);
    EXPECT_TRUE(capture.lines().empty());
    EXPECT_EQ(bits.GetBit(), 0u);
    EXPECT_TRUE(capture.contains("Assertion 'm_BitsFromEnd > 0' failed: \"Bitstream overflow\""));
    bits.PutBit(0);
    EXPECT_EQ(buffer[1], 0xFF);  // the byte behind the buffer is never touched
    EXPECT_EQ(buffer[0], 0xFF);

    capture.clear();
    bits.Rewind(4);
    bits.PutBits(8, 0);
    EXPECT_TRUE(
        capture.contains("Assertion 'm_BitsFromEnd >= n' failed: \"Bitstream overflow\""));
    EXPECT_EQ(buffer[1], 0xFF);
    capture.clear();
    bits.Reset();
    EXPECT_EQ(bits.GetBits(9), 0xF0u);  // what there is
    EXPECT_TRUE(
        capture.contains("Assertion 'm_BitsFromEnd >= n' failed: \"Bitstream overflow\""));

    capture.clear();
    bits.Advance(1);
    EXPECT_TRUE(capture.contains("Assertion 'n <= m_BitsFromEnd' failed: \"Bitstream overflow\""));
    bits.Reset();
    bits.Rewind(1);
    EXPECT_TRUE(
        capture.contains("Assertion 'n <= m_BitsFromStart' failed: \"Bitstream underflow\""));
    EXPECT_EQ(bits.BitsFromStart(), 0u);
}

}  // namespace

#include "ovra/random/random.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>

#include "ovra/random/chacha20.h"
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

// The keystream's block function, against RFC 8439's example (2.3.2).
TEST(Random, ChaCha20BlockOfTheRfc) {
    uint32_t key[8];
    for (uint32_t i = 0; i < 8; ++i)
        key[i] = (4 * i) | (4 * i + 1) << 8 | (4 * i + 2) << 16 | (4 * i + 3) << 24;
    const uint32_t nonce[3] = {0x09000000, 0x4a000000, 0};
    unsigned char block[64];
    Random::chacha20Block(key, 1, nonce, block);
    static const char kExpected[] =
        "10f1e7e4d13b5915500fdd1fa32071c4c7d1f4c733c068030422aa9ac3d46c4e"
        "d2826446079faa0914c2d705d98b02a2b5129cd1de164eb9cbd083e8a2503c4e";
    std::string hex;
    for (unsigned char b : block) {
        hex += "0123456789abcdef"[b >> 4];
        hex += "0123456789abcdef"[b & 0xF];
    }
    EXPECT_EQ(hex, kExpected);
}

// A forked child does not go on with its parent's keystream: the two would
// hand the same tags and branches to their peers.
TEST(Random, AForkedChildDrawsItsOwnValues) {
    Random::hexString(8);  // the parent's keystream is in use
    int pipeEnds[2];
    ASSERT_EQ(0, pipe(pipeEnds));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const Ovra::Bytes drawn = Random::hexString(32);
        const ssize_t written = write(pipeEnds[1], drawn.Ptr(), drawn.Length());
        _exit(written == 32 ? 0 : 1);
    }
    close(pipeEnds[1]);
    const Ovra::Bytes ours = Random::hexString(32);
    char theirs[32];
    ssize_t got = 0;
    while (got < 32) {
        const ssize_t n = read(pipeEnds[0], theirs + got, sizeof theirs - static_cast<size_t>(got));
        if (n <= 0) break;
        got += n;
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(32, got);
    EXPECT_NE(std::string(theirs, 32), std::string(ours.Ptr(), 32));
}

}  // namespace

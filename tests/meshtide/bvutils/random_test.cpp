#include "meshtide/bvutils/Random.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TEST(TRandom, ReferenceOutputsForTheDefaultSeed) {
    TRandom generator(5489ul);
    EXPECT_EQ(generator.GetUlong(), 3499211612u);
    for (int i = 2; i < 10000; ++i) generator.GetUlong();
    EXPECT_EQ(generator.GetUlong(), 4123659995u);
}

TEST(TRandom, MatchesTheStandardLibraryForOtherSeeds) {
    for (unsigned long seed : {0ul, 1ul, 19650218ul, 0xFFFFFFFFul}) {
        SCOPED_TRACE(seed);
        TRandom generator(seed);
        std::mt19937 reference(static_cast<std::mt19937::result_type>(seed));
        for (int i = 0; i < 2000; ++i) ASSERT_EQ(generator.GetUlong(), reference()) << i;
    }
}

TEST(TRandom, SeedKeepsOnlyTheLow32Bits) {
    TRandom wide(0x0000000100001571ul);  // 5489 above the low word
    TRandom narrow(5489ul);
    for (int i = 0; i < 700; ++i) ASSERT_EQ(wide.GetUlong(), narrow.GetUlong());

    wide.Seed(0xABCD000000000001ul);
    narrow.Seed(1ul);
    EXPECT_EQ(wide.GetUlong(), narrow.GetUlong());
}

TEST(TRandom, DoubleUsesTwoOutputsAndStaysBelowOne) {
    TRandom generator(42ul);
    std::mt19937 reference(42);
    for (int i = 0; i < 5000; ++i) {
        const double a = reference() >> 5;
        const double b = reference() >> 6;
        const double value = generator.GetDouble();
        ASSERT_EQ(value, (a * 67108864.0 + b) / 9007199254740992.0);
        ASSERT_GE(value, 0.0);
        ASSERT_LT(value, 1.0);
    }
}

}  // namespace

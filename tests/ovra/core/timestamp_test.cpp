#include "ovra/events/timestamp.h"

#include <gtest/gtest.h>

using Ovra::Events::TimeStamp;

namespace {

TEST(TimeStamp, AddIntervalCarriesIntoSeconds) {
    struct Case {
        int64_t seconds;
        int32_t micro;
        long long addSeconds;
        long long addMilliseconds;
        int64_t wantSeconds;
        int32_t wantMicro;
    } cases[] = {
        {10, 800000, 0, 1500, 12, 300000},  // rest of the second exceeded
        {10, 100000, 0, 500, 10, 600000},   // stays in the second
        {10, 800000, 2, 200, 13, 0},        // lands exactly on the next second
        {10, 800500, 0, 200, 11, 500},      // sub-millisecond part kept on the carry
        {5, 0, 1, 3000, 9, 0},
    };
    for (const Case& c : cases) {
        TimeStamp stamp(c.seconds, c.micro);
        stamp.AddInterval(c.addSeconds, c.addMilliseconds);
        EXPECT_EQ(stamp.seconds(), c.wantSeconds) << c.seconds << "+" << c.addMilliseconds;
        EXPECT_EQ(stamp.microseconds(), c.wantMicro) << c.seconds << "+" << c.addMilliseconds;
    }
}

TEST(TimeStamp, FutureAndPast) {
    TimeStamp ahead;
    ahead.AddInterval(1, 500);
    EXPECT_GT(ahead.MillisecondsLeft(), 1400);
    EXPECT_LE(ahead.MillisecondsLeft(), 1500);
    EXPECT_FALSE(ahead.isDue());
    EXPECT_EQ(ahead.AgeInMilliseconds(), 0);

    TimeStamp past(ahead.seconds() - 10, ahead.microseconds());
    EXPECT_EQ(past.MillisecondsLeft(), 0);
    EXPECT_TRUE(past.isDue());
    EXPECT_GE(past.AgeInMilliseconds(), 8000);
}

TEST(TimeStamp, DifferenceAndEquality) {
    const TimeStamp a(100, 250000);
    const TimeStamp b(101, 750999);
    EXPECT_EQ(a.DifferenceInMilliseconds(b), 1500u);
    EXPECT_EQ(a, TimeStamp(100, 250000));
    EXPECT_NE(a, b);
}

}  // namespace

// The mix of a conference the user hosts, buffer by buffer: who hears
// whom, the host's mute, and the bound on what waits.
#include <gtest/gtest.h>

#include <vector>

#include "platform/corlen/media_engine/audio/conference_mix.h"

namespace {

using Corlen::MediaEngine::Audio::ConferenceMix;

std::vector<qint16> filled(int count, qint16 value) { return std::vector<qint16>(size_t(count), value); }

class ConferenceMixTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int leg : {1, 2, 3}) mix.addLeg(leg);
    }
    // What the leg's far end said reaches the mix (and, for the speaker
    // leg, the speaker); returns what that leg's speaker output plays.
    std::vector<qint16> farEndSays(int leg, qint16 value, int count = 160) {
        std::vector<qint16> samples = filled(count, value);
        mix.mixIntoPlayed(leg, samples.data(), count);
        return samples;
    }
    std::vector<qint16> sentOn(int leg, qint16 microphone, int count = 160) {
        std::vector<qint16> samples = filled(count, microphone);
        mix.mixIntoSent(leg, samples.data(), count);
        return samples;
    }
    ConferenceMix mix;
};

// Each leg is sent the host and the other legs, never its own far end.
TEST_F(ConferenceMixTest, EachLegIsSentTheOthersAndNeverItself) {
    farEndSays(2, 100);
    farEndSays(3, 1000);
    const struct {
        int leg;
        qint16 expected;
    } cases[] = {{1, 10 + 100 + 1000}, {2, 10 + 1000}, {3, 10 + 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leg);
        EXPECT_EQ(sentOn(c.leg, 10), filled(160, c.expected));
    }
}

// The first leg carries the speaker: it plays all far ends; the others
// play nothing themselves, so each far end is heard once.
TEST_F(ConferenceMixTest, TheSpeakerLegPlaysEveryFarEndOnce) {
    EXPECT_EQ(mix.speakerLeg(), 1);
    EXPECT_EQ(farEndSays(2, 100), filled(160, 0));
    EXPECT_EQ(farEndSays(3, 1000), filled(160, 0));
    EXPECT_EQ(farEndSays(1, 1), filled(160, 1101));
    mix.removeLeg(1);
    EXPECT_EQ(mix.speakerLeg(), 2);
    EXPECT_EQ(farEndSays(2, 5), filled(160, 5)) << "the old speaker's queue went with it";
}

// The host's mute silences the host's voice only; sums clip instead of
// wrapping round.
TEST_F(ConferenceMixTest, MuteSilencesTheHostAloneAndSumsSaturate) {
    farEndSays(2, 30000);
    farEndSays(3, 30000);
    EXPECT_EQ(sentOn(1, 100), filled(160, 32767));
    mix.setHostMuted(true);
    farEndSays(2, 7);
    EXPECT_EQ(sentOn(1, 5000), filled(160, 7));
}

// A far end that runs ahead is kept to the last 200 ms; a leg that left
// is sent nothing more and its far end no longer reaches the others.
TEST_F(ConferenceMixTest, QueuesStayBoundedAndALegThatLeftIsOut) {
    const int most = ConferenceMix::kRate * ConferenceMix::kMaxQueuedMs / 1000;
    for (int i = 0; i < 20; ++i) farEndSays(2, qint16(i), most / 4);
    std::vector<qint16> sent = sentOn(1, 0, most + 10);
    EXPECT_EQ(sent.front(), 16) << "the oldest samples were dropped";
    EXPECT_EQ(sent[size_t(most - 1)], 19);
    EXPECT_EQ(sent.back(), 0) << "nothing beyond what waited";
    mix.removeLeg(3);
    farEndSays(3, 500);
    EXPECT_EQ(sentOn(1, 0), filled(160, 0));
    EXPECT_EQ(sentOn(3, 9), filled(160, 9)) << "a leg out of the mix sends its own microphone";
}

}  // namespace

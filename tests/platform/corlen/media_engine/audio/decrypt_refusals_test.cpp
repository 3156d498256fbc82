// What a secure stream reports as refused by its decrypter.
#include <gtest/gtest.h>

#include "platform/corlen/media_engine/audio/rtp_transport.h"

namespace {

using Corlen::MediaEngine::Audio::DecryptRefusals;

TEST(DecryptRefusals, APacketBeingDecryptedIsNoRefusal) {
    DecryptRefusals refusals;
    for (int i = 0; i < 5; ++i) {
        refusals.packetIn();
        refusals.packetOut();
    }
    // Read while the next one is inside the decrypter.
    refusals.packetIn();
    EXPECT_EQ(refusals.refused(), 0);
    refusals.packetOut();
    EXPECT_EQ(refusals.refused(), 0);
}

TEST(DecryptRefusals, EachPacketThatNeverLeftCountsOnceTheNextComes) {
    DecryptRefusals refusals;
    refusals.packetIn();  // refused
    refusals.packetIn();  // passed
    refusals.packetOut();
    refusals.packetIn();  // refused
    refusals.packetIn();  // refused
    refusals.packetIn();  // still inside
    EXPECT_EQ(refusals.refused(), 3);
}

}  // namespace

// The RTP sources a stream lets in while new ones flood its port.
#include <gtest/gtest.h>

#include "platform/corlen/media_engine/audio/source_gate.h"

namespace {

using Corlen::MediaEngine::Audio::SourceGate;

TEST(SourceGate, AdmitsAFewSourcesAndMakesRoomOnlyForQuietOnes) {
    SourceGate gate(2, 1000);
    const struct {
        quint32 ssrc;
        qint64 atMs;
        bool admitted;
    } steps[] = {
        {1, 0, true},      // the peer
        {2, 10, true},     // a second source fits
        {3, 20, false},    // a third does not while both send
        {1, 900, true},    // the peer goes on
        {4, 1100, true},   // source 2 has been quiet for a second: 4 takes its place
        {2, 1150, false},  // and 2 is new again, with no room
        {1, 1200, true},
    };
    for (const auto& step : steps)
        EXPECT_EQ(gate.admit(step.ssrc, step.atMs), step.admitted) << step.ssrc << " at " << step.atMs;
}

TEST(SourceGate, ReadsTheSourceOfAPacketAndPassesRunts) {
    SourceGate gate(1, 1000);
    unsigned char packet[12] = {0x80, 96, 0, 1, 0, 0, 0, 0, 0x12, 0x34, 0x56, 0x78};
    EXPECT_TRUE(gate.admitPacket(packet, sizeof packet, 0));
    EXPECT_TRUE(gate.admit(0x12345678, 5));
    packet[11] = 0x79;
    EXPECT_FALSE(gate.admitPacket(packet, sizeof packet, 10));
    EXPECT_TRUE(gate.admitPacket(packet, 11, 10));
    EXPECT_TRUE(gate.admitPacket(nullptr, 0, 10));
}

}  // namespace

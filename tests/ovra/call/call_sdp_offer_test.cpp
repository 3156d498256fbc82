// The call media part's offers: lines by SRTP mode, crypto attributes, and
// what a provider sees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ovra/call/call_sdp_test_util.h"

using CallSdpTest::Part;
using CallSdpTest::text;
using Ovra::Bytes;
using Ovra::Sdp::Types::AV_Audio;
using Ovra::Sdp::Types::AV_Video;
using Ovra::Sdp::Types::None;
using Ovra::Sdp::Types::SendOnly;
using Ovra::Sdp::Types::SendRecv;
using Ovra::Test::LogCapture;
using Strings = std::vector<std::string>;

namespace {

const char kAudioCodecs[] =
    "a=rtpmap:0 PCMU/8000\r\na=rtpmap:8 PCMA/8000\r\na=rtpmap:101 telephone-event/8000\r\n"
    "a=fmtp:101 0-16\r\n";
const char kVideoCodecs[] = "a=rtpmap:96 VP8/90000\r\n";

// The lines of one kind per mode, true for "RTP/SAVP".
std::vector<bool> layout(int mode) {
    switch (mode) {
    case 0: return {false};
    case 1: return {false, true};
    case 2: return {true, false};
    case 3: return {true};
    default: return {};
    }
}

}  // namespace

TEST(CallSdpOffer, LinesBySrtpModeWithCryptoAndProviderOrder) {
    for (int mode : {0, 1, 2, 3, 5}) {
        for (bool video : {false, true}) {
            for (bool mediaSecurity : {false, true}) {
                SCOPED_TRACE("mode " + std::to_string(mode) + (video ? " video" : " audio") +
                             (mediaSecurity ? " mediasec" : ""));
                Part part;
                part.setMediaSecurity(mediaSecurity);
                part.provider.setSrtpMode(mode);
                LogCapture log;
                EXPECT_TRUE(part.sdp().createSdpOffer(SendRecv, video ? SendRecv : None, false));

                Strings expected;
                Strings calls;
                std::vector<Bytes> keys = part.provider.keysGiven();
                size_t key = 0;
                for (Ovra::Sdp::Types::AV kind : {AV_Audio, AV_Video}) {
                    if (kind == AV_Video && !video) continue;
                    const bool audio = kind == AV_Audio;
                    calls.push_back("getSrtpMode()");
                    for (bool secure : layout(mode)) {
                        calls.push_back(audio ? "getAudioPort()" : "getVideoPort()");
                        calls.push_back(audio ? "setAudioCodecs(null)" : "setVideoCodecs(null)");
                        std::string section = audio ? "m=audio 4000 " : "m=video 4002 ";
                        section += secure ? "RTP/SAVP" : "RTP/AVP";
                        section += audio ? " 0 8 101\r\n" : " 96\r\n";
                        section += "a=sendrecv\r\n";
                        section += audio ? kAudioCodecs : kVideoCodecs;
                        if (secure) {
                            calls.push_back(audio ? "getOurKeyForSRTP(1,true)" : "getOurKeyForSRTP(2,true)");
                            ASSERT_LT(key, keys.size());
                            if (mediaSecurity) section += "a=3ge2ae:requested\r\n";
                            section += "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:" + text(keys[key++]) + "\r\n";
                        }
                        expected.push_back(section);
                    }
                }
                EXPECT_EQ(part.oursSections(), expected);
                EXPECT_EQ(part.provider.calls(), calls);
                EXPECT_EQ(key, keys.size());
                // The mode per kind, and no key in the log.
                Strings modes(video ? 2 : 1, "srtp mode: " + std::to_string(mode));
                EXPECT_EQ(CallSdpTest::texts(log), modes);
                for (const Bytes& k : keys) EXPECT_FALSE(log.contains(text(k)));
            }
        }
    }
}

TEST(CallSdpOffer, PortIsTheLow16Bits) {
    Part part;
    part.provider.setAudioPort(70000);
    part.provider.setVideoPort(65536 + 5004);
    EXPECT_TRUE(part.sdp().createSdpOffer(SendRecv, SendRecv, false));
    const Strings lines = part.oursSections();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("m=audio 4464 RTP/AVP", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("m=video 5004 RTP/AVP", 0), 0u) << lines[1];
}

TEST(CallSdpOffer, EmptyKeyLeavesASecureLineWithoutCrypto) {
    Part part;
    part.setMediaSecurity(true);
    part.provider.setSrtpMode(3);
    part.provider.scriptKey(AV_Audio, Bytes(""));
    EXPECT_TRUE(part.sdp().createSdpOffer(SendOnly, None, false));
    EXPECT_EQ(part.oursSections(),
              Strings({std::string("m=audio 4000 RTP/SAVP 0 8 101\r\na=sendonly\r\n") + kAudioCodecs}));
}

TEST(CallSdpOffer, KindWithoutDirectionStaysAsItWas) {
    const std::string video = "m=video 5000 RTP/SAVP 97\r\na=rtpmap:97 H264/90000\r\na=recvonly\r\n";
    Part part;
    part.ours = CallSdpTest::description(video);
    EXPECT_TRUE(part.sdp().createSdpOffer(SendRecv, None, false));
    const Strings lines = part.oursSections();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], video);
    EXPECT_EQ(lines[1].rfind("m=audio 4000 RTP/AVP 0 8 101\r\n", 0), 0u) << lines[1];
    EXPECT_EQ(part.provider.calls(),
              Strings({"getSrtpMode()", "getAudioPort()", "setAudioCodecs(null)"}));
}

TEST(CallSdpOffer, StoredDirectionsReplaceTheArguments) {
    Part part;
    part.storedAudio = SendOnly;
    part.storedVideo = None;
    EXPECT_TRUE(part.sdp().createSdpOffer(SendRecv, SendRecv, true));
    const Strings lines = part.oursSections();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("m=audio 4000 RTP/AVP 0 8 101\r\na=sendonly\r\n", 0), 0u) << lines[0];
}

TEST(CallSdpOffer, ModeChangeKeepsFormerSecondLinesBlank) {
    Part part;
    part.provider.setSrtpMode(1);
    EXPECT_TRUE(part.sdp().createSdpOffer(SendRecv, SendRecv, false));
    ASSERT_EQ(part.oursSections().size(), 4u);
    part.provider.setSrtpMode(0);
    EXPECT_TRUE(part.sdp().createSdpOffer(SendRecv, SendRecv, false));
    const Strings lines = part.oursSections();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], std::string("m=audio 4000 RTP/AVP 0 8 101\r\na=sendrecv\r\n") + kAudioCodecs);
    EXPECT_EQ(lines[2], std::string("m=video 4002 RTP/AVP 96\r\na=sendrecv\r\n") + kVideoCodecs);
    // No formats of their own (the writer puts a placeholder "0" on the line).
    for (int blank : {1, 3}) {
        const Ovra::Sdp::Types::Media& media = part.ours->Medias()[blank];
        EXPECT_EQ(media.Port(), 0);
        EXPECT_TRUE(media.Formats().isEmpty()) << lines[blank];
        EXPECT_TRUE(media.Attributes().isEmpty()) << lines[blank];
        EXPECT_TRUE(media.Protocol() == "RTP/SAVP") << lines[blank];
    }
}

TEST(CallSdpOffer, WithoutProviderNothingIsWritten) {
    Part part;
    part.setProvider(nullptr);
    const std::string before = text(part.ours->toString());
    LogCapture log;
    EXPECT_FALSE(part.sdp().createSdpOffer(SendRecv, SendRecv, false));
    EXPECT_EQ(CallSdpTest::errors(log), Strings({"AudioMediaLines failed", "VideoMediaLines failed"}));
    EXPECT_EQ(CallSdpTest::texts(log).size(), 2u);
    EXPECT_EQ(text(part.ours->toString()), before);
    // An audio-only offer fails on audio alone.
    log.clear();
    EXPECT_FALSE(part.sdp().createSdpOffer(SendRecv, None, false));
    EXPECT_EQ(CallSdpTest::errors(log), Strings({"AudioMediaLines failed"}));
}

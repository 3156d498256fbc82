// The call media part's re-offer edits, the answer to a new remote
// description and the SDP side of accepting a call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ovra/call/call_sdp_test_util.h"

using CallSdpTest::Part;
using CallSdpTest::text;
using Ovra::Bytes;
using Ovra::Sdp::Types::AV_Audio;
using Ovra::Sdp::Types::AV_Video;
using Ovra::Sdp::Types::Direction;
using Ovra::Sdp::Types::None;
using Ovra::Sdp::Types::SendOnly;
using Ovra::Sdp::Types::SendRecv;
using Strings = std::vector<std::string>;

namespace {

const char kOurAudioKey[] = "QUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFB";
const char kTheirKey[] = "WFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhY";

// What a mode-1 offer of a video call left in our description, with a chat
// line beside it and an older key on the secure audio line.
const std::string kHeld =
    "m=audio 0 RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\na=sendrecv\r\n"
    "m=audio 4000 RTP/SAVP 8\r\na=rtpmap:8 PCMA/8000\r\na=sendrecv\r\n"
    "a=crypto:3 AES_CM_128_HMAC_SHA1_80 inline:WFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhY\r\n"
    "m=message 5020 TCP/MSRP *\r\na=sendrecv\r\n"
    "m=video 4002 RTP/AVP 96\r\na=rtpmap:96 VP8/90000\r\na=sendrecv\r\n";

size_t count(const std::string& haystack, const std::string& needle) {
    size_t n = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(CallSdpEdits, HoldAndResume) {
    for (bool hold : {true, false}) {
        SCOPED_TRACE(hold ? "hold" : "resume");
        const char* direction = hold ? "a=sendonly\r\n" : "a=sendrecv\r\n";
        Part part;
        part.provider.scriptKey(AV_Audio, Bytes(kOurAudioKey));
        part.ours = CallSdpTest::description(kHeld);
        part.storedAudio = part.storedVideo = Ovra::Sdp::Types::RecvOnly;
        part.sdp().PutOnHold(hold);

        const Strings lines = part.oursSections();
        ASSERT_EQ(lines.size(), 4u);
        for (const std::string& line : lines) {
            EXPECT_EQ(count(line, direction), 1u) << line;
            EXPECT_EQ(count(line, "a=send") + count(line, "a=recv") + count(line, "a=inactive"), 1u) << line;
        }
        // Port-0 line: direction only; its codecs stay as they were.
        EXPECT_EQ(lines[0], std::string("m=audio 0 RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\n") + direction);
        // The found lines get fresh codecs, and audio our crypto with tag 1.
        EXPECT_EQ(lines[1].rfind("m=audio 4000 RTP/SAVP 0 8 101\r\n", 0), 0u) << lines[1];
        EXPECT_NE(lines[1].find(std::string("a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:") + kOurAudioKey),
                  std::string::npos)
            << lines[1];
        EXPECT_EQ(lines[1].find(kTheirKey), std::string::npos) << lines[1];
        EXPECT_EQ(lines[2], std::string("m=message 5020 TCP/MSRP *\r\n") + direction);
        EXPECT_EQ(lines[3].rfind("m=video 4002 RTP/AVP 96\r\n", 0), 0u) << lines[3];
        EXPECT_EQ(lines[3].find("crypto"), std::string::npos);
        const Direction stored = hold ? SendOnly : SendRecv;
        EXPECT_EQ(part.storedAudio, stored);
        EXPECT_EQ(part.storedVideo, stored);
        EXPECT_EQ(part.provider.calls(),
                  Strings({"setAudioCodecs(null)", "getOurKeyForSRTP(1,true)", "setVideoCodecs(null)"}));
    }
}

TEST(CallSdpEdits, HoldKeepsTheStoredDirectionOfAKindWithoutALiveLine) {
    Part part;
    part.ours = CallSdpTest::description("m=audio 4000 RTP/AVP 0\r\na=sendrecv\r\n"
                                         "m=video 0 RTP/AVP 96\r\na=sendrecv\r\n");
    part.storedAudio = SendRecv;
    part.storedVideo = Ovra::Sdp::Types::RecvOnly;
    part.sdp().PutOnHold(true);
    EXPECT_EQ(part.storedAudio, SendOnly);
    EXPECT_EQ(part.storedVideo, Ovra::Sdp::Types::RecvOnly);
    // Still every line's direction.
    EXPECT_EQ(part.oursSections().back(), "m=video 0 RTP/AVP 96\r\na=sendonly\r\n");
    EXPECT_EQ(part.provider.calls(), Strings({"setAudioCodecs(null)"}));
}

TEST(CallSdpEdits, VideoOnRewritesBothKindsAndVideoOffOnlyClosesVideo) {
    Part part;
    part.provider.setSrtpMode(1);
    part.storedAudio = SendOnly;
    part.ours = CallSdpTest::description("m=audio 4000 RTP/AVP 0\r\na=sendrecv\r\n");
    part.sdp().SetVideo(SendRecv);
    EXPECT_EQ(part.storedVideo, SendRecv);
    Strings lines = part.oursSections();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].rfind("m=audio 4000 RTP/AVP 0 8 101\r\na=sendonly\r\n", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("m=audio 4000 RTP/SAVP 0 8 101\r\na=sendonly\r\n", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("m=video 4002 RTP/AVP 96\r\na=sendrecv\r\n", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3].rfind("m=video 4002 RTP/SAVP 96\r\na=sendrecv\r\n", 0), 0u) << lines[3];

    part.provider.clearCalls();
    part.sdp().SetVideo(None);
    EXPECT_EQ(part.storedVideo, None);
    const Strings after = part.oursSections();
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[0], lines[0]);
    EXPECT_EQ(after[1], lines[1]);
    for (int i : {2, 3}) {
        std::string expected = lines[i];
        expected.replace(expected.find(" 4002 "), 6, " 0 ");
        EXPECT_EQ(after[i], expected);
    }
    EXPECT_TRUE(part.provider.calls().empty());
}

TEST(CallSdpEdits, RecordPreference) {
    Part part;
    part.ours = CallSdpTest::description(
        "m=audio 4000 RTP/AVP 0\r\na=recordpref:never\r\na=sendrecv\r\na=recordpref:nopreference\r\n"
        "m=message 5020 TCP/MSRP *\r\na=recordpref:never\r\n"
        "m=video 0 RTP/AVP 96\r\na=sendrecv\r\n");
    part.sdp().SetRecordPref(Bytes("on"));
    EXPECT_EQ(part.oursSections(),
              Strings({"m=audio 4000 RTP/AVP 0\r\na=recordpref:on\r\na=sendrecv\r\na=recordpref:nopreference\r\n",
                       "m=message 5020 TCP/MSRP *\r\na=recordpref:never\r\n",
                       "m=video 0 RTP/AVP 96\r\na=sendrecv\r\na=recordpref:on\r\n"}));
}

TEST(CallSdpEdits, ClosingZeroesEveryPort) {
    Part part;
    part.ours = CallSdpTest::description(kHeld);
    part.sdp().closeCall();
    for (const Ovra::Sdp::Types::Media& media : part.ours->Medias()) EXPECT_EQ(media.Port(), 0);
    EXPECT_EQ(part.ours->Medias().Count(), 4u);
}

TEST(CallSdpEdits, NewRemoteDescriptionAnswersOurModeOneOffer) {
    for (bool withAck : {false, true}) {
        SCOPED_TRACE(withAck ? "with the ACK" : "in a 2xx");
        Part part;
        part.provider.setSrtpMode(1);
        part.provider.scriptKey(AV_Audio, Bytes(kOurAudioKey));
        ASSERT_TRUE(part.sdp().createSdpOffer(SendRecv, None, false));
        part.provider.clearCalls();
        // The answer keeps the secure line, refuses the plain one.
        part.theirPending = part.theirCurrent = CallSdpTest::description(
            "m=audio 0 RTP/AVP 0\r\n"
            "m=audio 6000 RTP/SAVP 0\r\na=sendonly\r\n"
            "a=crypto:5 AES_CM_128_HMAC_SHA1_80 inline:WFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhY\r\n");
        part.sdp().handleNewSdp(withAck);
        const Strings lines = part.oursSections();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], "m=audio 0 RTP/AVP 0\r\na=inactive\r\n");
        EXPECT_EQ(lines[1],
                  std::string("m=audio 4000 RTP/SAVP 0\r\na=rtpmap:0 PCMU/8000\r\n") +
                      "a=recvonly\r\na=crypto:5 AES_CM_128_HMAC_SHA1_80 inline:" + kOurAudioKey + "\r\n");
        const std::string flag = withAck ? "false" : "true";
        EXPECT_EQ(part.provider.calls(),
                  Strings({"getSrtpMode()", "setAudioCodecs(remote)", "setAudioCodecs(remote)",
                           "getSrtpMode()", "getAudioPort()", "getOurKeyForSRTP(1," + flag + ")"}));
    }
    // Without a remote current description nothing happens.
    Part part;
    part.theirPending = CallSdpTest::description("m=audio 6000 RTP/AVP 0\r\n");
    const std::string before = text(part.ours->toString());
    part.sdp().handleNewSdp(false);
    EXPECT_EQ(text(part.ours->toString()), before);
    EXPECT_TRUE(part.provider.calls().empty());
}

TEST(CallSdpEdits, AcceptAnswersOrOffersFromItsArguments) {
    {
        SCOPED_TRACE("INVITE without an offer");
        Part part;
        part.storedAudio = Ovra::Sdp::Types::Inactive;
        part.storedVideo = Ovra::Sdp::Types::Inactive;
        part.session->m_NoOffer = true;
        EXPECT_TRUE(part.sdp().Accept(SendOnly, SendRecv));
        EXPECT_EQ(part.storedAudio, SendOnly);
        EXPECT_EQ(part.storedVideo, SendRecv);
        const Strings lines = part.oursSections();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].rfind("m=audio 4000 RTP/AVP 0 8 101\r\na=sendonly\r\n", 0), 0u) << lines[0];
        EXPECT_EQ(lines[1].rfind("m=video 4002 RTP/AVP 96\r\na=sendrecv\r\n", 0), 0u) << lines[1];
    }
    {
        SCOPED_TRACE("INVITE with an offer");
        Part part;
        part.theirPending = CallSdpTest::description("m=audio 6000 RTP/AVP 8\r\nm=video 6002 RTP/AVP 96\r\n"
                                                     "a=rtpmap:96 VP8/90000\r\n");
        EXPECT_TRUE(part.sdp().Accept(SendRecv, None));
        EXPECT_EQ(part.storedAudio, SendRecv);
        EXPECT_EQ(part.storedVideo, None);
        EXPECT_EQ(part.oursSections(),
                  Strings({"m=audio 4000 RTP/AVP 8\r\na=rtpmap:8 PCMA/8000\r\na=sendrecv\r\n",
                           "m=video 0 RTP/AVP 96\r\na=rtpmap:96 VP8/90000\r\na=inactive\r\n"}));
    }
}

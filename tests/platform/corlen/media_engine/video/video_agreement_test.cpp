// What a call's two descriptions agree on for its video stream.
#include <gtest/gtest.h>

#include <string>

#include "ovra/sdp/sdp_types.h"
#include "platform/corlen/media_engine/video/video_description.h"

namespace {

using Corlen::MediaEngine::Video::agreedVideo;

Ovra::Sdp::MessageSmartPtr sdp(const std::string& media) {
    const std::string text = "v=0\r\no=x 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n" + media;
    Ovra::Sdp::MessageSmartPtr message = Ovra::Sdp::ParseMessage(Ovra::Bytes(text.c_str()));
    EXPECT_FALSE(message.isNull()) << text;
    return message;
}

const char kAudio[] = "m=audio 4000 RTP/AVP 0\r\n";

TEST(VideoAgreement, TakesThePeersFirstCommonFormatAndKeyFrameRequestsWhenBothAsk) {
    struct Case {
        const char* name;
        std::string ours;
        std::string theirs;
        const char* codec;  // null: no agreement
        int sendPayloadType;
        int receivePayloadType;
        bool keyFrameRequests;
    };
    const Case cases[] = {
        {"VP8 with feedback on both sides",
         "m=video 4002 RTP/AVP 96 97\r\na=rtpmap:96 VP8/90000\r\na=rtcp-fb:96 nack pli\r\n"
         "a=rtpmap:97 H264/90000\r\na=fmtp:97 packetization-mode=1\r\n",
         "m=video 5002 RTP/AVP 100\r\na=rtpmap:100 vp8/90000\r\na=rtcp-fb:100 nack pli\r\n", "VP8", 100, 96, true},
        {"the peer's order wins; it asks no feedback",
         "m=video 4002 RTP/AVP 96 97\r\na=rtpmap:96 VP8/90000\r\na=rtcp-fb:96 nack pli\r\na=rtpmap:97 H264/90000\r\n",
         "m=video 5002 RTP/AVP 98 96\r\na=rtpmap:98 H264/90000\r\na=rtpmap:96 VP8/90000\r\n", "H264", 98, 97, false},
        {"a format the engine cannot do is passed over",
         "m=video 4002 RTP/AVP 96\r\na=rtpmap:96 VP8/90000\r\na=rtpmap:99 VP9/90000\r\n",
         "m=video 5002 RTP/AVP 99 96\r\na=rtpmap:99 VP9/90000\r\na=rtpmap:96 VP8/90000\r\n", "VP8", 96, 96, false},
        {"nothing in common", "m=video 4002 RTP/AVP 96\r\na=rtpmap:96 VP8/90000\r\n",
         "m=video 5002 RTP/AVP 98\r\na=rtpmap:98 H264/90000\r\n", nullptr, 0, 0, false},
        {"the peer removed its video (port 0)", "m=video 4002 RTP/AVP 96\r\na=rtpmap:96 VP8/90000\r\n",
         "m=video 0 RTP/AVP 96\r\na=rtpmap:96 VP8/90000\r\n", nullptr, 0, 0, false},
        {"an audio-only answer", "m=video 4002 RTP/AVP 96\r\na=rtpmap:96 VP8/90000\r\n", "", nullptr, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const auto d = agreedVideo(sdp(kAudio + c.ours), sdp(kAudio + c.theirs), &error);
        if (!c.codec) {
            EXPECT_FALSE(d);
            EXPECT_FALSE(error.isEmpty());
            continue;
        }
        ASSERT_TRUE(d) << qPrintable(error);
        EXPECT_EQ(d->codec.name.toUpper(), QByteArray(c.codec));
        EXPECT_EQ(d->codec.clockRate, 90000);
        EXPECT_EQ(d->codec.sendPayloadType, c.sendPayloadType);
        EXPECT_EQ(d->codec.receivePayloadType, c.receivePayloadType);
        EXPECT_EQ(d->keyFrameRequests, c.keyFrameRequests);
        EXPECT_EQ(d->remoteRtpPort, 5002);
        EXPECT_FALSE(d->telephoneEvent.isSet());
    }
}

}  // namespace

namespace {

TEST(VideoAgreement, FullIntraRequestsWhenBothLinesTakeThem) {
    const std::string ours =
        "m=video 4002 RTP/AVP 96\r\na=rtpmap:96 VP8/90000\r\na=rtcp-fb:96 nack pli\r\na=rtcp-fb:96 ccm fir\r\n";
    const auto both = agreedVideo(sdp(kAudio + ours),
                                  sdp(std::string(kAudio) +
                                      "m=video 5002 RTP/AVP 100\r\na=rtpmap:100 VP8/90000\r\na=rtcp-fb:100 ccm fir\r\n"),
                                  nullptr);
    ASSERT_TRUE(both);
    EXPECT_TRUE(both->fullIntraRequests);
    EXPECT_FALSE(both->keyFrameRequests);
    EXPECT_TRUE(both->asksForKeyFrames());
    const auto theirsOnly = agreedVideo(
        sdp(std::string(kAudio) + "m=video 4002 RTP/AVP 96\r\na=rtpmap:96 VP8/90000\r\n"),
        sdp(std::string(kAudio) + "m=video 5002 RTP/AVP 96\r\na=rtpmap:96 VP8/90000\r\na=rtcp-fb:96 ccm fir\r\n"),
        nullptr);
    ASSERT_TRUE(theirsOnly);
    EXPECT_FALSE(theirsOnly->asksForKeyFrames());
}

}  // namespace

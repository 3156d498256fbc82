#include "tests/support/property_provider_double.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ovra/sdp/media_helper.h"
#include "ovra/string/base64.h"

using Ovra::Bytes;
using Ovra::Sdp::Helpers::AVMedia;
using Ovra::Sdp::MessageSmartPtr;
using Ovra::Sdp::Types::AV_Audio;
using Ovra::Sdp::Types::AV_Video;
using Ovra::Test::PropertyProviderDouble;

namespace {

std::string text(const Bytes& b) { return b.isNull() ? std::string() : std::string(b.Ptr(), b.Length()); }

std::string rendered(const MessageSmartPtr& description) { return text(description->toString()); }

MessageSmartPtr parse(const std::string& sdp) {
    MessageSmartPtr description = Ovra::Sdp::ParseMessage(Bytes(sdp.c_str()));
    EXPECT_FALSE(description.isNull()) << sdp;
    return description;
}

const char* const kOffer =
    "v=0\r\no=bob 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
    "m=audio 5000 RTP/AVP 111 8 97\r\na=rtpmap:111 opus/48000/2\r\n"
    "a=rtpmap:97 TELEPHONE-EVENT/8000\r\n"
    "m=video 5002 RTP/AVP 100\r\na=rtpmap:100 vp8/90000\r\n"
    "m=audio 5004 RTP/AVP 111 97\r\na=rtpmap:111 opus/48000/2\r\na=rtpmap:97 telephone-event/8000\r\n";

}  // namespace

TEST(PropertyProviderDouble, RecordsEveryCallInOrder) {
    PropertyProviderDouble provider;
    MessageSmartPtr ours = Ovra::Sdp::InitializeMessage();
    AVMedia line(ours, AV_Audio, 0);
    provider.getSrtpMode();
    provider.getAudioPort();
    provider.setAudioCodecs(line, nullptr);
    provider.getOurKeyForSRTP(AV_Audio, true);
    provider.getVideoPort();
    AVMedia remote(parse(kOffer), AV_Video, 0);
    AVMedia video(ours, AV_Video, 0);
    provider.setVideoCodecs(video, &remote);
    provider.getOurKeyForSRTP(AV_Video, false);
    provider.checkOfferedCodecs(ours);
    provider.checkOfferedCodecsFallback(ours);
    EXPECT_EQ(provider.calls(),
              std::vector<std::string>({"getSrtpMode()", "getAudioPort()", "setAudioCodecs(null)",
                                        "getOurKeyForSRTP(1,true)", "getVideoPort()",
                                        "setVideoCodecs(remote)", "getOurKeyForSRTP(2,false)",
                                        "checkOfferedCodecs()", "checkOfferedCodecsFallback()"}));
    provider.clearCalls();
    EXPECT_TRUE(provider.calls().empty());
}

TEST(PropertyProviderDouble, ScriptedValues) {
    PropertyProviderDouble provider;
    provider.setSrtpMode(5);
    provider.setAudioPort(70000);
    provider.setVideoPort(0);
    provider.setOfferedCodecsChecks(false, true);
    EXPECT_EQ(provider.getSrtpMode(), 5);
    EXPECT_EQ(provider.getAudioPort(), 70000);
    EXPECT_EQ(provider.getVideoPort(), 0);
    EXPECT_FALSE(provider.checkOfferedCodecs(MessageSmartPtr()));
    EXPECT_TRUE(provider.checkOfferedCodecsFallback(MessageSmartPtr()));

    provider.scriptKey(AV_Video, Bytes(""));
    provider.scriptKey(AV_Audio, Bytes("c2NyaXB0ZWQ="));
    EXPECT_TRUE(provider.getOurKeyForSRTP(AV_Video, true).isEmpty());
    EXPECT_EQ(text(provider.getOurKeyForSRTP(AV_Audio, true)), "c2NyaXB0ZWQ=");
    provider.unscriptKey(AV_Audio);
    EXPECT_EQ(provider.getOurKeyForSRTP(AV_Audio, true).Length(), 40);
    EXPECT_EQ(provider.keysGiven().size(), 3u);
}

TEST(PropertyProviderDouble, KeysAreFreshRandomMasterKeysAndSalts) {
    PropertyProviderDouble provider;
    std::set<std::string> keys;
    for (int i = 0; i < 8; ++i) {
        const Bytes key = provider.getOurKeyForSRTP(i % 2 ? AV_Video : AV_Audio, true);
        ASSERT_EQ(key.Length(), 40) << text(key);
        EXPECT_EQ(Ovra::Base64::Decode(key).Length(), 30);
        keys.insert(text(key));
    }
    EXPECT_EQ(keys.size(), 8u);
}

TEST(PropertyProviderDouble, OfferCodecsAreFixed) {
    PropertyProviderDouble provider;
    MessageSmartPtr ours = Ovra::Sdp::InitializeMessage();
    AVMedia audio(ours, AV_Audio, 0);
    AVMedia video(ours, AV_Video, 0);
    provider.setAudioCodecs(audio, nullptr);
    provider.setVideoCodecs(video, nullptr);
    const std::string sdp = rendered(ours);
    EXPECT_NE(sdp.find("m=audio 0 RTP/AVP 0 8 101\r\n"
                       "a=rtpmap:0 PCMU/8000\r\na=rtpmap:8 PCMA/8000\r\n"
                       "a=rtpmap:101 telephone-event/8000\r\na=fmtp:101 0-16\r\n"),
              std::string::npos)
        << sdp;
    EXPECT_NE(sdp.find("m=video 0 RTP/AVP 96\r\na=rtpmap:96 VP8/90000\r\n"), std::string::npos) << sdp;
}

TEST(PropertyProviderDouble, AnswerCodecsFollowTheOffer) {
    struct Case {
        const char* name;
        Ovra::Sdp::Types::AV kind;
        int index;
        bool result;
        const char* formats;
    } const cases[] = {
        // PCMA static, telephone-event under the offered type and letter case.
        {"audio with PCMA", AV_Audio, 0, true, "m=audio 0 RTP/AVP 8 97\r\n"},
        {"video VP8 under 100", AV_Video, 0, true, "m=video 0 RTP/AVP 100\r\n"},
        // Only telephone-event in common: no usable codec.
        {"audio with events only", AV_Audio, 1, false, "m=audio 0 RTP/AVP 97\r\n"},
    };
    const MessageSmartPtr offer = parse(kOffer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PropertyProviderDouble provider;
        MessageSmartPtr ours = Ovra::Sdp::InitializeMessage();
        AVMedia line(ours, c.kind, 0);
        AVMedia remote(offer, c.kind, c.index);
        const bool result = c.kind == AV_Audio ? provider.setAudioCodecs(line, &remote)
                                               : provider.setVideoCodecs(line, &remote);
        EXPECT_EQ(result, c.result);
        EXPECT_NE(rendered(ours).find(c.formats), std::string::npos) << rendered(ours);

        provider.scriptCodecAnswer(c.kind, !c.result);
        MessageSmartPtr again = Ovra::Sdp::InitializeMessage();
        AVMedia line2(again, c.kind, 0);
        const bool scripted = c.kind == AV_Audio ? provider.setAudioCodecs(line2, &remote)
                                                 : provider.setVideoCodecs(line2, &remote);
        EXPECT_EQ(scripted, !c.result);
        EXPECT_EQ(rendered(again), rendered(ours));
        provider.unscriptCodecAnswer(c.kind);
        AVMedia line3(Ovra::Sdp::InitializeMessage(), c.kind, 0);
        EXPECT_EQ(c.kind == AV_Audio ? provider.setAudioCodecs(line3, &remote)
                                     : provider.setVideoCodecs(line3, &remote),
                  c.result);
    }
}

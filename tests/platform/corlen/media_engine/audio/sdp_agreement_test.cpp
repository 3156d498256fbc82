// What a call's two descriptions agree on for its audio stream.
#include <gtest/gtest.h>

#include <string>

#include "ovra/sdp/sdp_types.h"
#include "platform/corlen/media_engine/audio/sdp_agreement.h"

namespace {

using Corlen::MediaEngine::Audio::agreedAudio;
using Corlen::MediaEngine::Audio::SrtpSuite;
using Corlen::MediaEngine::Audio::StreamDescription;

// 30 bytes each, Base64.
const char kOurKey[] = "WVNfX19zZW1jdGwgKCkgewkyMjA7fQp9CnVubGVz";
// Differs from our key, so a test can tell which side's key ended up in which direction.
const char kTheirKey[] = "d2hlcmUgdGhlIG1lZGlhIGZsb3dzIGZyb20gaGVy";

Ovra::Sdp::MessageSmartPtr sdp(const std::string& media) {
    const std::string text = "v=0\r\no=x 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n" + media;
    Ovra::Sdp::MessageSmartPtr message = Ovra::Sdp::ParseMessage(Ovra::Bytes(text.c_str()));
    // Not a fatal assertion, as those can be used just in functions returning void. After a parse
    // failure the null message is still returned.
    EXPECT_FALSE(message.isNull()) << text;
    return message;
}

// Our description comes first and the peer's second. The order matters, as the peer's list decides
// the preference and gives the address.
std::optional<StreamDescription> agree(const std::string& ours, const std::string& theirs, QString* error = nullptr) {
    return agreedAudio(sdp(ours), sdp(theirs), error);
}

TEST(AudioAgreement, TakesThePeersFirstCommonFormatWithEachSidesPayloadTypes) {
    // We list Opus (111) before PCMU (0), while the peer lists 0 before 96. The peer's order wins,
    // so PCMU is agreed although both sides know Opus.
    const auto d = agree(
        "m=audio 4000 RTP/AVP 111 0 101\r\na=rtpmap:111 opus/48000/2\r\na=rtpmap:101 telephone-event/48000\r\n",
        "m=audio 5000 RTP/AVP 0 96 97\r\na=rtpmap:96 opus/48000/2\r\na=rtpmap:97 telephone-event/8000\r\n"
        "a=ptime:30\r\n");
    // Fatal, because the lines below dereference the optional.
    ASSERT_TRUE(d);
    EXPECT_EQ(d->codec.name, "PCMU");
    EXPECT_EQ(d->codec.sendPayloadType, 0);
    EXPECT_EQ(d->ptimeMs, 30);
    EXPECT_EQ(d->remoteAddress.toString(), "127.0.0.1");
    EXPECT_EQ(d->remoteRtpPort, 5000);
    // Without an a=rtcp line the RTCP port is the RTP port plus one: 5000 gives 5001.
    EXPECT_EQ(d->remoteRtcpPort, 5001);
    // Events at another clock than ours are not common.
    EXPECT_FALSE(d->telephoneEvent.isSet());
    EXPECT_FALSE(d->isSecure());

    const auto opus = agree(
        "m=audio 4000 RTP/AVP 111 101\r\na=rtpmap:111 opus/48000/2\r\na=rtpmap:101 telephone-event/48000\r\n",
        "m=audio 5000 RTP/AVP 96 97\r\nc=IN IP4 127.0.0.2\r\na=rtpmap:96 OPUS/48000/2\r\n"
        "a=rtpmap:97 telephone-event/48000\r\na=rtcp:5009\r\n");
    ASSERT_TRUE(opus);
    // Each side names the numbers it wants to receive. We therefore send Opus as the peer's 96 and
    // expect it as our own 111; the events go out as 97 and come in as 101.
    EXPECT_EQ(opus->codec.sendPayloadType, 96);
    EXPECT_EQ(opus->codec.receivePayloadType, 111);
    EXPECT_EQ(opus->codec.clockRate, 48000);
    EXPECT_EQ(opus->telephoneEvent.sendPayloadType, 97);
    EXPECT_EQ(opus->telephoneEvent.receivePayloadType, 101);
    EXPECT_EQ(opus->remoteAddress.toString(), "127.0.0.2");
    EXPECT_EQ(opus->remoteRtcpPort, 5009);
    // No a=ptime was given, so packets of 20 ms are assumed.
    EXPECT_EQ(opus->ptimeMs, 20);
}

TEST(AudioAgreement, DirectionsOfBothSidesDecideSendingAndPlaying) {
    struct Case {
        const char* ours;
        const char* theirs;
        bool sending;
        bool receiving;
    };
    // We send if our side sends and the peer receives, and we play if the reverse holds. With
    // sendrecv against sendonly the peer takes nothing, so sending is false and receiving true.
    const Case cases[] = {
        {"sendrecv", "sendrecv", true, true},  {"sendonly", "recvonly", true, false},
        {"recvonly", "sendonly", false, true}, {"sendrecv", "sendonly", false, true},
        {"sendrecv", "inactive", false, false}, {"inactive", "inactive", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ours) + "/" + c.theirs);
        const auto d = agree(std::string("m=audio 4000 RTP/AVP 0\r\na=") + c.ours + "\r\n",
                             std::string("m=audio 5000 RTP/AVP 0\r\na=") + c.theirs + "\r\n");
        ASSERT_TRUE(d);
        EXPECT_EQ(d->sending, c.sending);
        EXPECT_EQ(d->receiving, c.receiving);
    }
    // An old-style hold: nowhere to send to.
    const auto held = agree("m=audio 4000 RTP/AVP 0\r\n", "m=audio 5000 RTP/AVP 0\r\nc=IN IP4 0.0.0.0\r\n");
    ASSERT_TRUE(held);
    EXPECT_FALSE(held->sending);
}

TEST(AudioAgreement, PairsSdesKeysByTagAndSuite) {
    // We offer two lines and the peer answers with tag 2, so the second must be used. Tag 1 holds
    // a different key and suite, so taking the first line would show in both the suite and the
    // master. The lifetime after the bar is not part of the key.
    const auto d = agree(std::string("m=audio 4000 RTP/SAVP 0\r\n"
                                     "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:") +
                             kTheirKey + "\r\na=crypto:2 AES_CM_128_HMAC_SHA1_32 inline:" + kOurKey + "|2^31\r\n",
                         std::string("m=audio 5000 RTP/SAVP 0\r\na=crypto:2 AES_CM_128_HMAC_SHA1_32 inline:") +
                             kTheirKey + "\r\n");
    ASSERT_TRUE(d);
    ASSERT_TRUE(d->isSecure());
    EXPECT_EQ(d->sendKey->suite, SrtpSuite::AesCm128HmacSha1_32);
    // We send with the key from our own line and receive with the one from the peer's.
    EXPECT_EQ(d->sendKey->master, QByteArray::fromBase64(kOurKey));
    EXPECT_EQ(d->receiveKey->master, QByteArray::fromBase64(kTheirKey));
}

TEST(AudioAgreement, RefusesWhatCannotCarryAudio) {
    // A complete line of ours with tag 1, shared by the cases so that each pair differs from a
    // working one in what its label says.
    const std::string key = std::string("a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:") + kOurKey;
    struct Case {
        const char* why;
        std::string ours;
        std::string theirs;
    };
    // Each row is a refusal of the whole stream. Where encryption does not fit, through a missing
    // line, another tag, a short key, an MKI or another suite, the agreement must not fall back to
    // plain RTP.
    const Case cases[] = {
        {"no common format", "m=audio 4000 RTP/AVP 0\r\n", "m=audio 5000 RTP/AVP 8\r\n"},
        {"a format the engine lacks", "m=audio 4000 RTP/AVP 18\r\n", "m=audio 5000 RTP/AVP 18\r\n"},
        {"the peer's port is 0", "m=audio 4000 RTP/AVP 0\r\n", "m=audio 0 RTP/AVP 0\r\n"},
        {"no audio line", "m=audio 4000 RTP/AVP 0\r\n", "m=video 5000 RTP/AVP 96\r\n"},
        {"only one side encrypts", "m=audio 4000 RTP/SAVP 0\r\n" + key + "\r\n", "m=audio 5000 RTP/AVP 0\r\n"},
        {"tags differ", "m=audio 4000 RTP/SAVP 0\r\n" + key + "\r\n",
         std::string("m=audio 5000 RTP/SAVP 0\r\na=crypto:7 AES_CM_128_HMAC_SHA1_80 inline:") + kTheirKey + "\r\n"},
        {"a short key", "m=audio 4000 RTP/SAVP 0\r\n" + key + "\r\n",
         "m=audio 5000 RTP/SAVP 0\r\na=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:c2hvcnQ=\r\n"},
        {"a key with an MKI", "m=audio 4000 RTP/SAVP 0\r\n" + key + "\r\n",
         std::string("m=audio 5000 RTP/SAVP 0\r\na=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:") + kTheirKey +
             "|2^20|1:4\r\n"},
        {"a suite the engine lacks", "m=audio 4000 RTP/SAVP 0\r\na=crypto:1 F8_128_HMAC_SHA1_80 inline:" +
                                         std::string(kOurKey) + "\r\n",
         std::string("m=audio 5000 RTP/SAVP 0\r\na=crypto:1 F8_128_HMAC_SHA1_80 inline:") + kTheirKey + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        QString error;
        EXPECT_FALSE(agree(c.ours, c.theirs, &error));
        // A refusal has to come with a reason, whatever its cause.
        EXPECT_FALSE(error.isEmpty());
    }
    // A null description is refused like the others, and the caller may pass no place for the
    // reason.
    EXPECT_FALSE(agreedAudio(Ovra::Sdp::MessageSmartPtr(), sdp("m=audio 5000 RTP/AVP 0\r\n"), nullptr));
}

}  // namespace

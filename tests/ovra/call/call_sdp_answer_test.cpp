// The call media part's answers: which offered line is taken under each
// SRTP mode, how every line is answered, and what is logged.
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
using Ovra::Test::LogCapture;
using Strings = std::vector<std::string>;

namespace {

// Base64 of 30 bytes, scripted so that the answers can be written out.
const char kOurAudioKey[] = "QUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFB";
const char kOurVideoKey[] = "VlZWVlZWVlZWVlZWVlZWVlZWVlZWVlZWVlZWVlZW";
// Differs from both of our keys, so an answer that copied the offered key back would fail the
// exact comparison of sections.
const char kTheirKey[] = "WFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhY";

// The offer maps only 101, yet a taken line is expected to spell out 0 and 8 too and to add an
// fmtp line. The expected codec lines therefore differ from an echo of the offer.
const std::string kAudioCodecs =
    "a=rtpmap:0 PCMU/8000\r\na=rtpmap:8 PCMA/8000\r\na=rtpmap:101 telephone-event/8000\r\n"
    "a=fmtp:101 0-16\r\n";
const std::string kOfferedAudioCodecs = "a=rtpmap:101 telephone-event/8000\r\n";

// Every offered audio line has the same formats, so a case differs only in port, protocol and what
// `more` appends, such as a crypto line or a direction. Without a direction attribute the offer
// counts as sendrecv.
std::string offeredAudio(int port, const char* protocol, const std::string& more = std::string()) {
    return "m=audio " + std::to_string(port) + " " + protocol + " 0 8 101\r\n" + kOfferedAudioCodecs +
           more;
}
// The tag matters because the answer has to repeat it: a line offered with tag 7 is answered with
// a=crypto:7, but with our key.
std::string crypto(int tag) {
    return "a=crypto:" + std::to_string(tag) + " AES_CM_128_HMAC_SHA1_80 inline:" + kTheirKey + "\r\n";
}
// Two formats are offered so that the answers show which one survives: both the taken and the
// refused video line keep 100 and drop 97.
const std::string kOfferedVideo = "m=video 5006 RTP/AVP 100 97\r\na=rtpmap:100 VP8/90000\r\n"
                                  "a=fmtp:100 max-fs=3600\r\na=rtpmap:97 H264/90000\r\n";

// Port 4000 is the one the provider double hands out, not the offered port. A cryptoTag of 0 means
// that no crypto line is expected.
std::string takenAudio(const char* protocol, const char* direction, int cryptoTag = 0) {
    std::string line = std::string("m=audio 4000 ") + protocol + " 0 8 101\r\n" + kAudioCodecs +
                       "a=" + direction + "\r\n";
    // The crypto line comes after the direction. The order counts, because sections are compared
    // as whole strings.
    if (cryptoTag)
        line += "a=crypto:" + std::to_string(cryptoTag) + " AES_CM_128_HMAC_SHA1_80 inline:" +
                kOurAudioKey + "\r\n";
    return line;
}
// The writer puts a placeholder format on a line without any.
std::string rejectedAudio(const char* protocol) {
    // Port 0 refuses a line while keeping its place, since SDP matches answers to offers by
    // position.
    return std::string("m=audio 0 ") + protocol + " 0\r\na=inactive\r\n";
}
const std::string kTakenVideo = "m=video 4002 RTP/AVP 100\r\na=rtpmap:100 VP8/90000\r\na=sendrecv\r\n";
// A refused video line keeps the offered fmtp of its first format, whereas the taken line in
// kTakenVideo has no fmtp.
const std::string kRejectedVideo =
    "m=video 0 RTP/AVP 100\r\na=rtpmap:100 VP8/90000\r\na=fmtp:100 max-fs=3600\r\na=inactive\r\n";

// One row of the table: `audio` and `video` are the directions passed to applyOfferedSdp, `answer`
// holds one string per expected media section, and `log` holds every expected log text in order.
struct AnswerCase {
    const char* name;
    int mode;
    std::string offer;
    Direction audio;
    Direction video;
    Strings answer;
    Strings log;
};

}  // namespace

TEST(CallSdpAnswer, OffersAgainstModes) {
    const std::string avp = offeredAudio(5000, "RTP/AVP");
    const std::string savp7 = offeredAudio(5002, "RTP/SAVP", crypto(7));
    const Strings noVideo = {"Preferred video medias at: -1 & -1"};
    // Builds the three log texts that every row starts with, then the row's own. In "x & y", x is
    // the index of the mode's first choice and y that of its fallback, with -1 for none. Indexes
    // count within one kind, so a video line that follows an audio line is still 0.
    auto log = [&](int mode, const char* audio, Strings more, const char* video = "-1 & -1") {
        Strings lines = {"srtp mode: " + std::to_string(mode),
                         std::string("Preferred audio medias at: ") + audio,
                         std::string("Preferred video medias at: ") + video};
        lines.insert(lines.end(), more.begin(), more.end());
        return lines;
    };
    const AnswerCase cases[] = {
        {"mode 2 takes RTP/SAVP over RTP/AVP", 2, avp + savp7, SendRecv, None,
         {rejectedAudio("RTP/AVP"), takenAudio("RTP/SAVP", "sendrecv", 7)},
         log(2, "1 & 0",
             {"srtp mode: 2  checking: RTP/SAVP  ok.", "Using tag: 7 from crypto offer."})},
        {"mode 2 falls back to RTP/AVP", 2, avp, SendRecv, None,
         {takenAudio("RTP/AVP", "sendrecv")},
         log(2, "-1 & 0", {"srtp mode: 2  checking: RTP/AVP  ok."})},
        {"mode 0 rejects a lone RTP/SAVP line", 0, savp7, SendRecv, None,
         {rejectedAudio("RTP/SAVP")}, log(0, "-1 & -1", {})},
        {"mode 3 rejects a lone RTP/AVP line", 3, avp, SendRecv, None, {rejectedAudio("RTP/AVP")},
         log(3, "-1 & -1", {})},
        {"mode 1 takes a lone RTP/SAVP line with its crypto", 1, savp7, SendRecv, None,
         {takenAudio("RTP/SAVP", "sendrecv", 7)},
         log(1, "0 & -1",
             {"srtp mode: 1  checking: RTP/SAVP  ok.", "Using tag: 7 from crypto offer."})},
        {"only the first of two qualifying lines", 0, avp + offeredAudio(5004, "RTP/AVP"), SendRecv,
         None, {takenAudio("RTP/AVP", "sendrecv"), rejectedAudio("RTP/AVP")},
         log(0, "0 & -1", {"srtp mode: 0  checking: RTP/AVP  ok."})},
        {"offered sendonly, wanted sendrecv", 0, offeredAudio(5000, "RTP/AVP", "a=sendonly\r\n"),
         SendRecv, None, {takenAudio("RTP/AVP", "recvonly")},
         log(0, "0 & -1", {"srtp mode: 0  checking: RTP/AVP  ok."})},
        {"offered sendonly, wanted sendonly", 0, offeredAudio(5000, "RTP/AVP", "a=sendonly\r\n"),
         SendOnly, None, {takenAudio("RTP/AVP", "sendonly")},
         log(0, "0 & -1", {"srtp mode: 0  checking: RTP/AVP  ok."})},
        {"mode 0 never answers crypto", 0, offeredAudio(5000, "RTP/AVP", crypto(3)), SendRecv, None,
         {takenAudio("RTP/AVP", "sendrecv")},
         log(0, "0 & -1", {"srtp mode: 0  checking: RTP/AVP  ok."})},
        {"mode 5 rejects every line", 5, avp + kOfferedVideo, SendRecv, SendRecv,
         {rejectedAudio("RTP/AVP"), kRejectedVideo}, log(5, "-1 & -1", {})},
        {"a taken video line without a video direction", 0, avp + kOfferedVideo, SendRecv, None,
         {takenAudio("RTP/AVP", "sendrecv"),
          "m=video 0 RTP/AVP 100\r\na=rtpmap:100 VP8/90000\r\na=inactive\r\n"},
         log(0, "0 & -1", {"srtp mode: 0  checking: RTP/AVP  ok.", "This should not happen!"},
             "0 & -1")},
        {"audio and video taken", 0, avp + kOfferedVideo, SendRecv, SendRecv,
         {takenAudio("RTP/AVP", "sendrecv"), kTakenVideo},
         log(0, "0 & -1",
             {"srtp mode: 0  checking: RTP/AVP  ok.", "srtp mode: 0  checking: RTP/AVP  ok."},
             "0 & -1")},
        {"an application line is refused in its place", 0,
         avp + "m=application 5010 UDP/DTLS/SCTP webrtc-datachannel\r\na=sctp-port:5000\r\n" +
             kOfferedVideo,
         SendRecv, SendRecv,
         {takenAudio("RTP/AVP", "sendrecv"), "m=application 0 UDP/DTLS/SCTP webrtc-datachannel\r\n",
          kTakenVideo},
         log(0, "0 & -1",
             {"srtp mode: 0  checking: RTP/AVP  ok.", "srtp mode: 0  checking: RTP/AVP  ok."},
             "0 & -1")},
        {"a message line is left to its own part", 0,
         "m=message 5020 TCP/MSRP *\r\na=path:msrp://127.0.0.1:5020/s;tcp\r\n" + avp, SendRecv, None,
         {takenAudio("RTP/AVP", "sendrecv")},
         log(0, "0 & -1", {"srtp mode: 0  checking: RTP/AVP  ok."})},
        {"a video line refused by the mode keeps its first format", 3, kOfferedVideo, None, SendRecv,
         {kRejectedVideo}, log(3, "-1 & -1", {})},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Part for each row keeps scripted keys, recorded calls and descriptions from
        // leaking into the next one.
        Part part;
        part.provider.setSrtpMode(c.mode);
        part.provider.scriptKey(AV_Audio, Bytes(kOurAudioKey));
        part.provider.scriptKey(AV_Video, Bytes(kOurVideoKey));
        // Our description starts with older audio and video lines on other ports. They must be
        // gone afterwards, or the comparison of sections fails.
        part.ours = CallSdpTest::description("m=audio 7000 RTP/AVP 0\r\nm=video 7002 RTP/AVP 96\r\n");
        part.theirPending = CallSdpTest::description(c.offer);
        // Taken before the call, to show below that answering reads the offer without changing it.
        const std::string offerBefore = text(part.theirPending->toString());
        LogCapture log;
        // The result is true even when every line is refused, as in the mode 5 row, so success
        // here does not mean that any media was accepted.
        EXPECT_TRUE(part.sdp().applyOfferedSdp(c.audio, c.video, true));
        EXPECT_EQ(part.oursSections(), c.answer);
        EXPECT_EQ(CallSdpTest::texts(log), c.log);
        EXPECT_EQ(text(part.theirPending->toString()), offerBefore);
        // Neither side's SRTP key may show up in the log, including in the rows that read an
        // offered crypto line and write our own.
        EXPECT_FALSE(log.contains(kOurAudioKey));
        EXPECT_FALSE(log.contains(kTheirKey));
        // The session lines stay ours.
        EXPECT_EQ(text(part.ours->toString()).rfind("v=0\r\no=alice 1 0 IN IP4 127.0.0.1\r\n", 0), 0u);
    }
}

TEST(CallSdpAnswer, ErrorsAndProviderCallsOfOneAnswer) {
    Part part;
    part.provider.setSrtpMode(2);
    // Mode 2 meets three lines: plain audio that loses to the secure one, secure audio that is
    // taken, and plain video that qualifies as fallback but has no wanted direction.
    part.theirPending = CallSdpTest::description(offeredAudio(5000, "RTP/AVP") +
                                                 offeredAudio(5002, "RTP/SAVP", crypto(7)) + kOfferedVideo);
    LogCapture log;
    EXPECT_TRUE(part.sdp().applyOfferedSdp(SendRecv, None, false));
    // Refusing the first audio line is not an error; only the video line without a direction is
    // logged as one.
    EXPECT_EQ(CallSdpTest::errors(log), Strings({"This should not happen!"}));
    // The codecs are set once per audio line, also for the refused one. The second getSrtpMode()
    // belongs to the protocol check of the taken line, and only that line asks for a port and a
    // key. The video line gets as far as its codecs but asks for no port.
    EXPECT_EQ(part.provider.calls(),
              Strings({"getSrtpMode()", "setAudioCodecs(remote)", "setAudioCodecs(remote)",
                       "getSrtpMode()", "getAudioPort()", "getOurKeyForSRTP(1,false)",
                       "setVideoCodecs(remote)"}));
    // Ours, not theirs, and a fresh one.
    const Strings lines = part.oursSections();
    ASSERT_EQ(lines.size(), 3u);
    // No key is scripted in this test, so the expected one has to be read back from what the
    // provider handed out.
    ASSERT_EQ(part.provider.keysGiven().size(), 1u);
    const std::string ourKey = text(part.provider.keysGiven()[0]);
    EXPECT_NE(lines[1].find("a=crypto:7 AES_CM_128_HMAC_SHA1_80 inline:" + ourKey + "\r\n"),
              std::string::npos)
        << lines[1];
    EXPECT_EQ(lines[1].find(kTheirKey), std::string::npos);
    EXPECT_FALSE(log.contains(ourKey));
}

TEST(CallSdpAnswer, RejectedAudioLineHasNoFormats) {
    Part part;
    part.provider.setSrtpMode(0);
    // The line suits mode 0, so it is the provider's refusal of the codecs that makes the answer
    // reject it.
    part.provider.scriptCodecAnswer(AV_Audio, false);
    part.theirPending = CallSdpTest::description(offeredAudio(5000, "RTP/AVP"));
    EXPECT_TRUE(part.sdp().applyOfferedSdp(SendRecv, None, true));
    ASSERT_EQ(part.ours->Medias().Count(), 1u);
    const Ovra::Sdp::Types::Media& line = part.ours->Medias()[0];
    EXPECT_EQ(line.Port(), 0);
    // Checked on the object and not on the text, because the written line would show a placeholder
    // format 0 even though the list is empty.
    EXPECT_TRUE(line.Formats().isEmpty());
    EXPECT_EQ(line.getDirection(), Ovra::Sdp::Types::Inactive);
    EXPECT_EQ(line.Attributes().Count(), 1u);
}

TEST(CallSdpAnswer, MissingProviderOrOffer) {
    Part part;
    part.theirPending = CallSdpTest::description(offeredAudio(5000, "RTP/AVP"));
    const std::string before = text(part.ours->toString());
    // Without a provider the call fails before it logs or changes anything.
    part.setProvider(nullptr);
    LogCapture log;
    EXPECT_FALSE(part.sdp().applyOfferedSdp(SendRecv, SendRecv, true));
    EXPECT_EQ(text(part.ours->toString()), before);
    EXPECT_TRUE(CallSdpTest::texts(log).empty());

    // With the provider back, only the offer is missing. That counts as success: our description
    // stays as it was and the provider is not even asked for its mode.
    part.setProvider(&part.provider);
    part.theirPending = Ovra::Sdp::MessageSmartPtr();
    EXPECT_TRUE(part.sdp().applyOfferedSdp(SendRecv, SendRecv, true));
    EXPECT_EQ(text(part.ours->toString()), before);
    EXPECT_TRUE(part.provider.calls().empty());
}

// Calls addCrypto directly. A matching suite keeps the offered tag 9. The _32 suite is not
// adopted: the answer falls back to tag 1 with the _80 suite and an error is logged. Our key is
// used both times.
TEST(CallSdpAnswer, AnsweringACryptoOfferUsesOurKeyAndSuite) {
    struct Case {
        const char* offered;
        const char* line;
        const char* log;
        int level;
    } const cases[] = {
        {"9 AES_CM_128_HMAC_SHA1_80 inline:WFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhY",
         "a=crypto:9 AES_CM_128_HMAC_SHA1_80 inline:QUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFB\r\n",
         "Using tag: 9 from crypto offer.", LogCapture::info()},
        {"4 AES_CM_128_HMAC_SHA1_32 inline:WFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhY",
         "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:QUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFB\r\n",
         "Trying to answer to crypto-offer with wrong suite, the stream will fail. Trying anyways "
         "with defaults.",
         LogCapture::error()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offered);
        Part part;
        part.provider.scriptKey(AV_Audio, Bytes(kOurAudioKey));
        Ovra::Sdp::Helpers::AVMedia line(part.ours, AV_Audio, 0);
        Ovra::Sdp::Attributes::crypto offered{Bytes(c.offered)};
        LogCapture log;
        part.sdp().addCrypto(AV_Audio, line, offered, true);
        const Strings lines = part.oursSections();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
        // The line was built without naming a protocol, so RTP/SAVP has to come from the code
        // under test. Its port is still 0, as addCrypto does not assign one.
        EXPECT_EQ(lines[0].rfind("m=audio 0 RTP/SAVP", 0), 0u) << lines[0];
        EXPECT_EQ(CallSdpTest::texts(log), Strings({c.log}));
        EXPECT_EQ(CallSdpTest::errors(log).size(), c.level == LogCapture::error() ? 1u : 0u);
        EXPECT_EQ(part.provider.calls(), Strings({"getOurKeyForSRTP(1,true)"}));
    }
}

// This check is looser than the choice of lines in OffersAgainstModes: mode 5 passes every
// protocol here, although it takes no line there.
TEST(CallSdpAnswer, ProtocolCheck) {
    const char* const protocols[] = {"RTP/AVP", "RTP/SAVP", "UDP/TLS/RTP/SAVPF", "RTP/AVPF", ""};
    for (int mode : {0, 1, 2, 3, 5}) {
        for (const char* protocol : protocols) {
            SCOPED_TRACE(std::to_string(mode) + " " + protocol);
            Part part;
            part.provider.setSrtpMode(mode);
            // Just two of the 25 pairs are refused, and by exact name: mode 0 refuses RTP/SAVP but
            // lets UDP/TLS/RTP/SAVPF pass, and even an empty protocol is accepted.
            const bool refused = (mode == 0 && std::string(protocol) == "RTP/SAVP") ||
                                 (mode == 3 && std::string(protocol) == "RTP/AVP");
            LogCapture log;
            EXPECT_EQ(part.sdp().checkSdpProtocol(Bytes(protocol)), !refused);
            EXPECT_EQ(CallSdpTest::texts(log),
                      Strings({"srtp mode: " + std::to_string(mode) + "  checking: " + protocol +
                               (refused ? "  not ok." : "  ok.")}));
        }
    }
    Part part;
    // Without a provider there is no mode to check against, so even RTP/AVP is refused, and
    // nothing is logged.
    part.setProvider(nullptr);
    LogCapture log;
    EXPECT_FALSE(part.sdp().checkSdpProtocol(Bytes("RTP/AVP")));
    EXPECT_TRUE(log.lines().empty());
}

TEST(CallSdpAnswer, DirectionAccordingOffer) {
    Part part;
    // Indexed by the numeric value of the offered Direction, so renumbering that enum means
    // reordering this list. For example, value 2 must be answered with RecvOnly and value 4 with
    // Inactive.
    const Direction answers[] = {SendRecv, SendRecv, Ovra::Sdp::Types::RecvOnly, SendOnly,
                                 Ovra::Sdp::Types::Inactive};
    for (int offered = 0; offered <= 4; ++offered)
        EXPECT_EQ(part.sdp().DirectionAccordingOffer(static_cast<Direction>(offered)), answers[offered])
            << offered;
}

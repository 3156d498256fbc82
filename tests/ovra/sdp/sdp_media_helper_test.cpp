/*
 * Checks how codecs and media settings are read from and written to SDP text through AVMedia, a
 * view that finds its line in a parsed message by media kind and index. A test usually parses text
 * with describe, reads or writes through a view, then looks at the message itself with line,
 * formatsOf and attributesOf, so a write is judged by the attributes it leaves and their order.
 * Views built on one message share it and see each other's changes, while a message from
 * CloneMessage must stay apart. Tests that count warnings create their LogCapture first, because
 * the expected counts are running totals.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ovra/sdp/media_helper.h"
#include "tests/ovra/sdp/sdp_test_util.h"
#include "tests/support/log_capture.h"

using namespace Ovra;
using namespace Ovra::Sdp;
using namespace Ovra::Sdp::Helpers;
using namespace SdpTest;

namespace {

// Holds no connection, bandwidth or direction line, so a value read through a view can't have come
// from the session level. The closing line break lets media lines be appended directly.
const std::string kSession = "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nt=0 0\r\n";

// Media text must end each line with CRLF, since it is joined to the session unchanged. The null
// check is an EXPECT because ASSERT can't be used in a function that returns a value; after a
// failed parse the caller still gets the null pointer.
MessageSmartPtr describe(const std::string& media, const std::string& session = kSession) {
    MessageSmartPtr d = ParseMessage(bytes(session + media));
    EXPECT_FALSE(d.isNull()) << media;
    return d;
}

std::vector<std::string> formatsOf(const Types::Media& media) {
    std::vector<std::string> out;
    for (const Bytes& f : media.Formats()) out.push_back(text(f));
    return out;
}

// Gives "field:value", or the bare field when the value is empty, so "a=sendrecv" becomes
// "sendrecv". List order is kept, which lets the writer tests check where an attribute ends up.
std::vector<std::string> attributesOf(const Types::Media& media) {
    std::vector<std::string> out;
    for (const Types::Attribute& a : media.Attributes()) {
        std::string line = text(a.Field());
        if (!a.Value().isEmpty()) line += ":" + text(a.Value());
        out.push_back(line);
    }
    return out;
}

// Here n counts all lines of the message, whatever their kind, while an AVMedia index counts only
// lines of its own kind. In kThreeLines the video line is n = 2 but video index 0. The reference
// points into the message, so it must not outlive d or a change to its list of lines.
const Types::Media& line(const MessageSmartPtr& d, unsigned int n) { return d->Medias()[n]; }

using Strings = std::vector<std::string>;

// Codecs.

TEST(Codec, StaticTableAndRtpmapOverrides) {
    // Each format takes a different path: 0 and 33 are filled from the static table, 96 from its
    // rtpmap, 14 is a number with no details to give, and x is no number at all.
    MessageSmartPtr d = describe(
        "m=audio 5000 RTP/AVP 0 96 33 14 x\r\n"
        "a=rtpmap:96 VP8/90000\r\n");
    AVMedia audio(d, Types::AV_Audio, 0);
    ASSERT_EQ(audio.Codecs(), 5);

    const Codec pcmu = audio.getCodec(0);
    EXPECT_EQ(pcmu.ID(), 0);
    EXPECT_EQ(text(pcmu.Name()), "PCMU");
    EXPECT_EQ(pcmu.ClockRate(), 8000u);
    EXPECT_EQ(pcmu.Channels(), 1);
    EXPECT_EQ(pcmu.Type(), Types::AV_Audio);

    const Codec vp8 = audio.getCodec(1);
    EXPECT_EQ(text(vp8.Name()), "VP8");
    EXPECT_EQ(vp8.ClockRate(), 90000u);
    // The type comes from the payload type, not from the line or the codec name, so a dynamic
    // number such as 96 has none.
    EXPECT_EQ(vp8.Type(), Types::AV_None);

    const Codec mp2t = audio.getCodec(2);
    EXPECT_EQ(text(mp2t.Name()), "MP2T");
    EXPECT_EQ(mp2t.ClockRate(), 90000u);
    EXPECT_EQ(mp2t.Type(), Types::AV_Video);

    const Codec mpa = audio.getCodec(3);
    EXPECT_EQ(mpa.ID(), 14);
    EXPECT_EQ(text(mpa.Name()), "");
    EXPECT_EQ(mpa.ClockRate(), 0u);
    EXPECT_EQ(mpa.Channels(), 0);

    EXPECT_EQ(audio.getCodec(4).ID(), -1);  // not a number
    EXPECT_EQ(audio.getCodec(5).ID(), -1);  // past the list

    EXPECT_EQ(Codec(10).Channels(), 2);
    EXPECT_EQ(Codec(34).Type(), Types::AV_Video);
    EXPECT_EQ(Codec(-1).Type(), Types::AV_None);
}

// An rtpmap that can't be fully read still replaces the static entry: 0 loses its table name and
// its rate of 8000. How much survives depends on where reading fails. Without a slash there is no
// name, while the trailing space after 8000 costs only the clock rate.
TEST(Codec, BrokenRtpmapStillNamesItsPayloadType) {
    MessageSmartPtr d = describe(
        "m=audio 5000 RTP/AVP 0 8\r\n"
        "a=rtpmap:0 PCMU\r\n"
        "a=rtpmap:8 PCMA/8000 \r\n");
    AVMedia audio(d, Types::AV_Audio, 0);
    const Codec first = audio.getCodec(0);
    EXPECT_EQ(text(first.Name()), "");
    EXPECT_EQ(first.ClockRate(), 0u);
    EXPECT_EQ(first.Channels(), 1);
    const Codec second = audio.getCodec(1);
    EXPECT_EQ(text(second.Name()), "PCMA");
    EXPECT_EQ(second.ClockRate(), 0u);
}

TEST(Codec, BrokenRtpmapLogsEachTimeItsCodecIsRead) {
    Ovra::Test::LogCapture log;
    MessageSmartPtr d = describe(
        "m=audio 5000 RTP/AVP 0 8\r\n"
        "a=rtpmap:0 PCMU\r\n"
        "a=rtpmap:8 PCMA/8000\r\n");
    AVMedia audio(d, Types::AV_Audio, 0);
    EXPECT_EQ(text(audio.getCodec(1).Name()), "PCMA");
    // Neither parsing the message nor reading the intact codec 8 may log, so the counts in the
    // loop below start from zero.
    EXPECT_EQ(log.count("rtpmap attribute incomplete"), 0u);
    for (int read = 1; read <= 3; ++read) {
        EXPECT_EQ(text(audio.getCodec(0).Name()), "");
        // The count must rise by one per read, giving 1, 2 and 3, so a codec kept from an earlier
        // read would fail here.
        EXPECT_EQ(log.count("rtpmap attribute incomplete"), static_cast<size_t>(read));
    }
}

// Gives write access to the first line of the message, past any view, so the cases below can
// change it without a view taking part.
Types::Media& firstLine(const MessageSmartPtr& d) { return *d->Medias().begin(); }

// A read after any change to the line sees the change, whoever made it.
TEST(Codec, ReadsFollowEveryChangeOfTheLine) {
    const std::string media =
        "m=video 5000 RTP/AVP 96 97\r\n"
        "a=rtpmap:96 VP8/90000\r\n"
        "a=rtcp-fb:96 nack\r\n"
        "a=rtpmap:97 H264/90000\r\n";
    struct Case {
        const char* change;
        // A plain function pointer, so the lambdas in the table can't capture anything and must
        // reach the line through d.
        void (*apply)(const MessageSmartPtr&);
        // The three expected values describe the codec at position 0 after the change, not payload
        // type 96. Renaming the first format to 97 therefore makes H264 the first codec.
        const char* firstName;
        unsigned int firstFeedback;
        unsigned char codecs;
    };
    const Case cases[] = {
        {"value rewritten in place",
         [](const MessageSmartPtr& d) {
             (*firstLine(d).Attributes().begin()).setValue(Bytes("96 AV1/90000"));
         },
         "AV1", 1, 2},
        {"attribute appended",
         [](const MessageSmartPtr& d) {
             // Joins the existing "96 nack", so the first codec then has two feedback entries.
             firstLine(d).Attributes().Append(Types::Attribute(Bytes("rtcp-fb"), Bytes("96 pli")));
         },
         "VP8", 2, 2},
        {"attributes replaced",
         [](const MessageSmartPtr& d) {
             // The new list has no rtcp-fb, so the feedback count drops to 0. The formats are
             // untouched and still give two codecs.
             Container::List<Types::Attribute> only;
             only.Append(Types::Attribute(Bytes("rtpmap"), Bytes("96 VP9/90000")));
             firstLine(d).setAttributes(only);
         },
         "VP9", 0, 2},
        {"format renamed",
         [](const MessageSmartPtr& d) { *firstLine(d).Formats().begin() = Bytes("97"); },
         "H264", 0, 2},
        {"formats replaced",
         [](const MessageSmartPtr& d) {
             Container::List<Bytes> formats;
             formats.Append(Bytes("97"));
             firstLine(d).setFormats(formats);
         },
         "H264", 0, 1},
        {"direction set on the line",
         [](const MessageSmartPtr& d) { firstLine(d).setDirection(Types::SendOnly); },
         "VP8", 1, 2},
        {"codec written by another view",
         [](const MessageSmartPtr& d) {
             // setCodec moves payload type 96 behind 97, so position 0 now reads H264, which has
             // no feedback of its own.
             Codec vp9(96);
             vp9.setName(Bytes("VP9"));
             vp9.setClockRate(90000);
             AVMedia(d, Types::AV_Video, 0).setCodec(vp9);
         },
         "H264", 0, 2},
        {"whole line replaced",
         [](const MessageSmartPtr& d) {
             // The copy keeps formats 96 and 97 but loses its attributes. The count stays 2, and
             // 96 has no name because only its rtpmap supplied one.
             Types::Media other = firstLine(d);
             other.Attributes().Clear();
             firstLine(d) = other;
         },
         "", 0, 2},
    };
    for (const Case& c : cases) {
        MessageSmartPtr d = describe(media);
        MessageSmartPtr clone = CloneMessage(d);
        const AVMedia video(d, Types::AV_Video, 0);
        const AVMedia cloned(clone, Types::AV_Video, 0);
        // Both views must read before the change. Otherwise the later reads would be first reads
        // and couldn't reveal a result held over from the old line.
        ASSERT_EQ(text(video.getCodec(0).Name()), "VP8") << c.change;
        ASSERT_EQ(text(cloned.getCodec(0).Name()), "VP8") << c.change;
        c.apply(d);
        EXPECT_EQ(video.Codecs(), c.codecs) << c.change;
        const Codec first = video.getCodec(0);
        EXPECT_EQ(text(first.Name()), c.firstName) << c.change;
        EXPECT_EQ(first.RtcpFbParams().Count(), c.firstFeedback) << c.change;
        // The clone shared the line until the change, and keeps what it read.
        EXPECT_EQ(text(cloned.getCodec(0).Name()), "VP8") << c.change;
        EXPECT_EQ(cloned.getCodec(0).RtcpFbParams().Count(), 1u) << c.change;
    }
}

// The token is read as a number, hex included, and cut to eight bits: 0x60 is 96, and 352 - 256 is
// 96 too. The wildcard belongs to no single codec, and 255 matches neither format.
TEST(Codec, RtcpFeedbackBelongsByTheLowEightBitsOfItsToken) {
    MessageSmartPtr d = describe(
        "m=video 5000 RTP/AVP 96 97\r\n"
        "a=rtpmap:96 VP8/90000\r\n"
        "a=rtcp-fb:96 nack\r\n"
        "a=rtcp-fb:96 nack pli\r\n"
        "a=rtcp-fb:96 nack\r\n"
        "a=rtcp-fb:* nack pli\r\n"
        "a=rtcp-fb:0x60 ccm fir\r\n"
        "a=rtcp-fb:352 goog-remb\r\n"
        "a=rtcp-fb:97\r\n"
        "a=rtcp-fb:255 trr-int 5\r\n");
    AVMedia video(d, Types::AV_Video, 0);
    const Codec vp8 = video.getCodec(0);
    EXPECT_EQ(text(vp8.RtcpFbParams()[0]), "nack");
    EXPECT_EQ(text(vp8.RtcpFbParams()[1]), "nack pli");
    // Five attributes resolve to 96, but the repeated "nack" is dropped, leaving four in order of
    // first appearance.
    ASSERT_EQ(vp8.RtcpFbParams().Count(), 4u);
    EXPECT_EQ(text(vp8.RtcpFbParams()[2]), "ccm fir");
    EXPECT_EQ(text(vp8.RtcpFbParams()[3]), "goog-remb");
    EXPECT_TRUE(vp8.RtcpFbParamExists(Bytes("nack pli")));
    // Feedback is compared as a whole text, so "pli" doesn't match "nack pli".
    EXPECT_FALSE(vp8.RtcpFbParamExists(Bytes("pli")));
    // Without a space the whole value is the feedback text.
    ASSERT_EQ(video.getCodec(1).RtcpFbParams().Count(), 1u);
    EXPECT_EQ(text(video.getCodec(1).RtcpFbParams()[0]), "97");

    // Writing the codec back removes each attribute that was read as belonging to 96, whatever its
    // spelling, and appends them again as plain 96 after the rtpmap. The wildcard, the 97 and the
    // 255 entries stay in place ahead of them.
    ASSERT_TRUE(video.setCodec(vp8));
    EXPECT_EQ(attributesOf(line(d, 0)),
              (Strings{"rtcp-fb:* nack pli", "rtcp-fb:97", "rtcp-fb:255 trr-int 5",
                       "rtpmap:96 VP8/90000", "rtcp-fb:96 nack", "rtcp-fb:96 nack pli",
                       "rtcp-fb:96 ccm fir", "rtcp-fb:96 goog-remb"}));
}

// The view's line.

const std::string kThreeLines =
    "m=audio 0 RTP/AVP 0\r\n"
    "m=audio 5000 RTP/AVP 8\r\n"
    "m=video 6000 RTP/AVP 96\r\n";

TEST(AVMedia, FindsTheLineOfItsKindAndIndex) {
    MessageSmartPtr d = describe(kThreeLines);
    EXPECT_EQ(AVMedia(d, Types::AV_Audio, 0).getPort(), 0);
    EXPECT_EQ(AVMedia(d, Types::AV_Audio, 1).getPort(), 5000);
    // Index -1 means the first line of the kind with a non-zero port, so the audio line with port
    // 0 is passed over.
    EXPECT_EQ(AVMedia(d, Types::AV_Audio, -1).getPort(), 5000);
    EXPECT_EQ(AVMedia(d, Types::AV_Video, 0).getPort(), 6000);
    EXPECT_EQ(AVMedia(d, Types::AV_None, 0).getPort(), 6000);  // anything but audio is video
    // With no matching line, reads return -1, None or 0 codecs and create nothing; only writes add
    // lines.
    EXPECT_EQ(AVMedia(d, Types::AV_Audio, 2).getPort(), -1);
    EXPECT_EQ(AVMedia(d, Types::AV_Audio, 2).numberOfPorts(), -1);
    EXPECT_EQ(AVMedia(d, Types::AV_Audio, 2).getDirection(), Types::None);
    EXPECT_EQ(AVMedia(d, Types::AV_Audio, 2).Codecs(), 0);

    EXPECT_EQ(FindNonZeroMedia(d, Types::AV_Audio, Types::Proto_Any), 1);
    EXPECT_EQ(FindNonZeroMedia(d, Types::AV_Audio, Types::Proto_SAVP), -1);
    EXPECT_EQ(FindNonZeroMedia(d, Types::AV_Audio, Types::Proto_AVP), 1);
    // The result counts within the kind: the video line is third in the message but still gives 0,
    // which can be passed on as an AVMedia index.
    EXPECT_EQ(FindNonZeroMedia(d, Types::AV_Video, Types::Proto_AVP), 0);
    EXPECT_EQ(FindNonZeroMedia(MessageSmartPtr(), Types::AV_Audio, Types::Proto_Any), -1);

    AVMedia(d, Types::AV_Audio, 1).setProtocol(Bytes("RTP/SAVP"));
    EXPECT_EQ(FindNonZeroMedia(d, Types::AV_Audio, Types::Proto_SAVP), 1);
    // The protocol name is matched with case, so the lower-case form is no longer found as SAVP,
    // though Proto_Any still accepts the line.
    AVMedia(d, Types::AV_Audio, 1).setProtocol(Bytes("rtp/savp"));
    EXPECT_EQ(FindNonZeroMedia(d, Types::AV_Audio, Types::Proto_SAVP), -1);
    EXPECT_EQ(FindNonZeroMedia(d, Types::AV_Audio, Types::Proto_Any), 1);
    AVMedia(d, Types::AV_Video, 0).setPort(0);
    EXPECT_EQ(FindNonZeroMedia(d, Types::AV_Video, Types::Proto_Any), -1);
}

// A write that finds no line appends one with port 0 and looks again. If the lookup still fails,
// the value is dropped and an error is logged, but the appended line remains.
TEST(AVMedia, WritesCreateTheirLine) {
    Ovra::Test::LogCapture log;
    MessageSmartPtr d = describe("");
    AVMedia first(d, Types::AV_Audio, 0);
    first.setPort(4000);
    ASSERT_EQ(d->Medias().Count(), 1u);
    EXPECT_EQ(text(line(d, 0).Type()), "audio");
    EXPECT_EQ(text(line(d, 0).Protocol()), "RTP/AVP");
    EXPECT_EQ(first.getPort(), 4000);
    EXPECT_EQ(log.count("Error creating new media!"), 0u);

    // Index 1 over no audio line: the first write appends line 0 only.
    MessageSmartPtr v = describe("m=video 1 RTP/AVP 96\r\n");
    AVMedia second(v, Types::AV_Audio, 1);
    second.setPort(7000);
    EXPECT_EQ(log.count("Error creating new media!"), 1u);
    ASSERT_EQ(v->Medias().Count(), 2u);
    // The appended line became audio index 0 while the view looks for index 1, so the port 7000
    // was not written.
    EXPECT_EQ(line(v, 1).Port(), 0);
    // The same call now appends a second audio line, which is index 1. It is found and receives
    // the port, so the error count stays at 1.
    second.setPort(7000);
    EXPECT_EQ(log.count("Error creating new media!"), 1u);
    ASSERT_EQ(v->Medias().Count(), 3u);
    EXPECT_EQ(second.getPort(), 7000);

    // Index -1 never finds the port-0 line it appends.
    MessageSmartPtr a = describe("");
    AVMedia active(a, Types::AV_Audio, -1);
    active.setPort(1);
    active.setDirection(Types::SendOnly);
    EXPECT_FALSE(active.setCodec(Codec(0)));
    EXPECT_EQ(a->Medias().Count(), 3u);
    // One error from the index 1 case plus one for each of the three writes here. The setCodec
    // message contains the shorter text, so it is counted in both totals.
    EXPECT_EQ(log.count("Error creating new media!"), 4u);
    EXPECT_EQ(log.count("setCodec: Error creating new media!"), 1u);
    for (const Types::Media& m : a->Medias()) {
        EXPECT_EQ(m.Port(), 0);
        EXPECT_TRUE(m.Attributes().isEmpty());
    }

    // Without a description nothing is created.
    AVMedia none(MessageSmartPtr(), Types::AV_Video, 0);
    none.setPort(1);
    EXPECT_FALSE(none.setCodec(Codec(0)));
    EXPECT_EQ(none.getPort(), -1);
    EXPECT_EQ(none.getCodec(0).ID(), -1);
    // The two writes without a message each log, taking the total from 4 to 6; the reads between
    // them add nothing.
    EXPECT_EQ(log.count("Error creating new media!"), 6u);
}

TEST(AVMedia, ReadsFallBackToTheSession) {
    MessageSmartPtr d = describe(
        "m=audio 5000/2 RTP/AVP 0\r\n"
        "m=audio 5002 RTP/AVP 0\r\n"
        "c=IN IP6 ::1\r\n"
        "b=AS:64\r\n"
        "a=recvonly\r\n",
        "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 10.0.0.1\r\nb=CT:128\r\nt=0 0\r\n"
        "a=sendonly\r\n");
    AVMedia first(d, Types::AV_Audio, 0), second(d, Types::AV_Audio, 1);
    // The "/2" after the port is the number of ports.
    EXPECT_EQ(first.numberOfPorts(), 2);
    EXPECT_EQ(text(first.getConnectionInfo().NetworkAddress()), "10.0.0.1");
    EXPECT_EQ(text(second.getConnectionInfo().NetworkAddress()), "::1");
    EXPECT_EQ(second.getConnectionInfo().AddressType(), AddrType::IP6);
    EXPECT_EQ(text(first.getBandwidth().Type()), "CT");
    EXPECT_EQ(second.getBandwidth().Value(), 64u);
    // The first line has no direction of its own and takes sendonly from the session, while
    // recvonly on the second line wins over it.
    EXPECT_EQ(first.getDirection(), Types::SendOnly);
    EXPECT_EQ(second.getDirection(), Types::RecvOnly);

    MessageSmartPtr bare = describe("m=audio 5000 RTP/AVP 0\r\n");
    EXPECT_TRUE(AVMedia(bare, Types::AV_Audio, 0).getConnectionInfo().NetworkAddress().isEmpty());
    // With no direction at either level the result is None, not an assumed SendRecv.
    EXPECT_EQ(AVMedia(bare, Types::AV_Audio, 0).getDirection(), Types::None);
}

// Writers.

TEST(AVMedia, SetCodecMovesTheCodecLast) {
    MessageSmartPtr d = describe(
        "m=audio 5000 RTP/AVP 0 8 101\r\n"
        "a=rtpmap:0 PCMU/8000\r\n"
        "a=rtpmap:8 PCMA/8000\r\n"
        "a=fmtp:8 x=1\r\n"
        "a=rtpmap:101 telephone-event/8000\r\n"
        "a=sendrecv\r\n");
    AVMedia audio(d, Types::AV_Audio, 0);
    // setCodec removes the payload type and its attributes and then appends them, so formats go
    // from 0 8 101 to 0 101 8 and the fmtp moves along with its rtpmap.
    ASSERT_TRUE(audio.setCodec(audio.getCodec(1)));
    EXPECT_EQ(formatsOf(line(d, 0)), (Strings{"0", "101", "8"}));
    EXPECT_EQ(attributesOf(line(d, 0)),
              (Strings{"rtpmap:0 PCMU/8000", "rtpmap:101 telephone-event/8000", "sendrecv",
                       "rtpmap:8 PCMA/8000", "fmtp:8 x=1"}));

    Codec opus(96);
    opus.setName(Bytes("opus"));
    opus.setClockRate(48000);
    // One channel is left out of the rtpmap; only a higher count such as 2 is written after the
    // clock rate.
    opus.setChannels(1);
    ASSERT_TRUE(audio.setCodec(opus));
    EXPECT_EQ(attributesOf(line(d, 0)).back(), "rtpmap:96 opus/48000");
    opus.setChannels(2);
    ASSERT_TRUE(audio.setCodec(opus));
    EXPECT_EQ(attributesOf(line(d, 0)).back(), "rtpmap:96 opus/48000/2");
    // Opus was set twice, yet 96 appears once, because the second call replaced the first entry.
    EXPECT_EQ(formatsOf(line(d, 0)), (Strings{"0", "101", "8", "96"}));

    // A codec without a name keeps only its payload type (and channels).
    Codec unnamed(97);
    unnamed.setChannels(2);
    ASSERT_TRUE(audio.setCodec(unnamed));
    EXPECT_EQ(attributesOf(line(d, 0)).back(), "rtpmap:97/2");

    // A codec without a valid payload type is refused and the line stays as it was.
    EXPECT_FALSE(audio.setCodec(Codec(-1)));
    EXPECT_EQ(formatsOf(line(d, 0)), (Strings{"0", "101", "8", "96", "97"}));
}

TEST(AVMedia, Framerate) {
    MessageSmartPtr d = describe(
        "m=video 5000 RTP/AVP 96\r\n"
        "a=framerate:25\r\n"
        "a=rtpmap:96 VP8/90000\r\n"
        "a=framerate:15\r\n");
    AVMedia video(d, Types::AV_Video, 0);
    signed char rate = 7;
    EXPECT_TRUE(video.getFramerate(rate));
    // With two framerate attributes the first one is read.
    EXPECT_EQ(rate, 25);
    // Setting the rate removes both old attributes and appends one at the end.
    video.setFramerate(30);
    EXPECT_EQ(attributesOf(line(d, 0)), (Strings{"rtpmap:96 VP8/90000", "framerate:30"}));
    EXPECT_TRUE(video.getFramerate(rate));
    EXPECT_EQ(rate, 30);
    video.setFramerate(200);
    EXPECT_TRUE(video.getFramerate(rate));
    // A signed char can't hold 200, so the value comes back as 200 - 256 = -56.
    EXPECT_EQ(rate, static_cast<signed char>(200));

    // An attribute that is present but isn't a whole number returns false and sets the rate to 0.
    // An empty value is written without its colon.
    for (const char* value : {"29.97", "", "+", "3x"}) {
        MessageSmartPtr f =
            describe(std::string("m=video 5000 RTP/AVP 96\r\na=framerate") +
                     (*value ? std::string(":") + value : std::string()) + "\r\n");
        rate = 7;
        EXPECT_FALSE(AVMedia(f, Types::AV_Video, 0).getFramerate(rate)) << value;
        EXPECT_EQ(rate, 0) << value;
    }
    MessageSmartPtr signedRate = describe("m=video 5000 RTP/AVP 96\r\na=framerate:-5\r\n");
    EXPECT_TRUE(AVMedia(signedRate, Types::AV_Video, 0).getFramerate(rate));
    EXPECT_EQ(rate, -5);
    MessageSmartPtr without = describe("m=video 5000 RTP/AVP 96\r\n");
    rate = 7;
    EXPECT_FALSE(AVMedia(without, Types::AV_Video, 0).getFramerate(rate));
    // With no attribute at all the output is left alone, so the 7 set beforehand tells this case
    // from an unreadable value.
    EXPECT_EQ(rate, 7);
}

TEST(AVMedia, CryptoReadAndWrite) {
    const std::string other = "a=crypto:1 AES_CM_128_HMAC_SHA1_32 inline:AAAA\r\n";
    const std::string wanted = "a=crypto:2 AES_CM_128_HMAC_SHA1_80 inline:BBBB\r\n";
    MessageSmartPtr both = describe("m=audio 5000 RTP/AVP 0\r\n" + other + wanted);
    Attributes::crypto out;
    // The SHA1_80 suite is preferred even when it comes second, hence tag 2 and not 1.
    EXPECT_TRUE(AVMedia(both, Types::AV_Audio, 0).getCrypto(out));
    EXPECT_EQ(text(out.Tag()), "2");
    EXPECT_EQ(text(out.KeyParams()[0].Value()), "BBBB");

    MessageSmartPtr onlyOther = describe("m=audio 5000 RTP/AVP 0\r\n" + other);
    // False means the wanted suite wasn't found, but out is still overwritten with the other one.
    // Callers must check the result and not whether out is filled.
    EXPECT_FALSE(AVMedia(onlyOther, Types::AV_Audio, 0).getCrypto(out));
    EXPECT_EQ(text(out.Suite()), "AES_CM_128_HMAC_SHA1_32");

    Attributes::crypto ours(Bytes("7 AES_CM_128_HMAC_SHA1_80 inline:CCCC"));
    MessageSmartPtr requested = describe(
        "m=audio 5000 RTP/AVP 0\r\n"
        "a=3ge2ae:requested\r\n" + other + "a=sendrecv\r\na=3ge2ae:requested\r\n");
    AVMedia audio(requested, Types::AV_Audio, 0);
    // Passing true removes the first "requested" attribute, and the one after sendrecv stays. The
    // old crypto is replaced and the protocol changes from RTP/AVP to RTP/SAVP.
    audio.setCrypto(ours, true);
    EXPECT_EQ(attributesOf(line(requested, 0)),
              (Strings{"sendrecv", "3ge2ae:requested",
                       "crypto:7 AES_CM_128_HMAC_SHA1_80 inline:CCCC"}));
    EXPECT_EQ(text(line(requested, 0).Protocol()), "RTP/SAVP");

    MessageSmartPtr kept = describe("m=audio 5000 RTP/AVP 0\r\na=3ge2ae:requested\r\n" + other);
    // Passing false keeps the "requested" attribute; the crypto and protocol change as before.
    AVMedia(kept, Types::AV_Audio, 0).setCrypto(ours, false);
    EXPECT_EQ(attributesOf(line(kept, 0)),
              (Strings{"3ge2ae:requested", "crypto:7 AES_CM_128_HMAC_SHA1_80 inline:CCCC"}));
    EXPECT_EQ(text(line(kept, 0).Protocol()), "RTP/SAVP");

    // An incomplete crypto still leaves its (empty) attribute.
    AVMedia(kept, Types::AV_Audio, 0).setCrypto(Attributes::crypto(), false);
    EXPECT_EQ(attributesOf(line(kept, 0)), (Strings{"3ge2ae:requested", "crypto"}));
}

TEST(AVMedia, ResetAndDirectionsOfAllLines) {
    MessageSmartPtr d = describe(
        "m=audio 5000 RTP/AVP 0\r\nc=IN IP4 10.0.0.2\r\na=sendrecv\r\n"
        "m=video 6000 RTP/AVP 96\r\na=rtpmap:96 VP8/90000\r\n"
        "m=audio 5002 RTP/SAVP 8\r\na=rtpmap:8 PCMA/8000\r\n"
        "m=audio 5004 RTP/AVP 0 8\r\n");
    // Index -1 resets all lines of the view's kind, here 0, 2 and 3 of the message. Port, formats
    // and attributes are cleared, but the lines remain in place with their protocol and
    // connection, so the positions of the others don't shift.
    AVMedia(d, Types::AV_Audio, 0).ResetMedia(-1);
    ASSERT_EQ(d->Medias().Count(), 4u);
    for (unsigned int n : {0u, 2u, 3u}) {
        EXPECT_EQ(line(d, n).Port(), 0);
        EXPECT_TRUE(line(d, n).Formats().isEmpty());
        EXPECT_TRUE(line(d, n).Attributes().isEmpty());
    }
    EXPECT_EQ(text(line(d, 2).Protocol()), "RTP/SAVP");
    EXPECT_EQ(text(line(d, 0).getConnectionInfo().NetworkAddress()), "10.0.0.2");
    EXPECT_EQ(line(d, 1).Port(), 6000);
    EXPECT_EQ(attributesOf(line(d, 1)), (Strings{"rtpmap:96 VP8/90000"}));

    MessageSmartPtr one = describe("m=video 1 RTP/AVP 96\r\nm=video 2 RTP/AVP 97\r\n");
    // A given index selects the line to reset, whatever line the view itself stands on.
    AVMedia(one, Types::AV_Video, 0).ResetMedia(1);
    EXPECT_EQ(line(one, 0).Port(), 1);
    EXPECT_EQ(line(one, 1).Port(), 0);

    MessageSmartPtr all = describe(
        "m=audio 5000 RTP/AVP 0\r\na=sendrecv\r\na=ptime:20\r\n"
        "m=video 6000 RTP/AVP 96\r\na=recvonly\r\na=inactive\r\n"
        "m=message 7000 TCP/MSRP *\r\na=path:msrp://x\r\n");
    // Reaches lines of all kinds, including the message line, although the view is an audio one.
    // Old direction attributes are removed, even two on one line, and the new one is appended.
    AVMedia(all, Types::AV_Audio, 0).setAllMediaDirections(Types::SendOnly);
    EXPECT_EQ(attributesOf(line(all, 0)), (Strings{"ptime:20", "sendonly"}));
    EXPECT_EQ(attributesOf(line(all, 1)), (Strings{"sendonly"}));
    EXPECT_EQ(attributesOf(line(all, 2)), (Strings{"path:msrp://x", "sendonly"}));
}

TEST(AVMedia, EqualityLooksAtTheMediaNotItsDetails) {
    const std::string base =
        "m=audio 5000 RTP/AVP 0 96\r\nc=IN IP4 10.0.0.1\r\na=rtpmap:96 opus/48000/2\r\n"
        "a=fmtp:96 useinbandfec=1\r\na=sendrecv\r\n";
    // The message is a temporary here, so the view has to keep it alive through its own smart
    // pointer for the comparisons below.
    auto view = [](const std::string& media) {
        return AVMedia(describe(media), Types::AV_Audio, 0);
    };
    const AVMedia reference = view(base);
    EXPECT_TRUE(reference == view(base));
    struct Case {
        std::string from, to;
        bool equal;
    };
    // Port, address, direction and the ordered list of payload types count. Changes to a codec
    // name's case, to fmtp parameters or to the protocol don't.
    const Case cases[] = {
        {"opus", "OPUS", true},
        {"useinbandfec=1", "useinbandfec=0", true},
        {"RTP/AVP", "RTP/SAVP", true},
        {"0 96", "96 0", false},
        {"5000", "5002", false},
        {"10.0.0.1", "10.0.0.2", false},
        {"sendrecv", "recvonly", false},
        {"0 96", "0 96 8", false},
    };
    for (const Case& c : cases) {
        std::string changed = base;
        // Only the first occurrence is replaced, and each "from" must occur in base, since replace
        // throws when find returns npos.
        changed.replace(changed.find(c.from), c.from.size(), c.to);
        EXPECT_EQ(reference == view(changed), c.equal) << c.from << " -> " << c.to;
    }
}

TEST(AVMedia, WritesNeverReachAClone) {
    // The rtpmap follows the last line of kThreeLines and so belongs to the video line.
    MessageSmartPtr d = describe(kThreeLines + "a=rtpmap:96 VP8/90000\r\n");
    MessageSmartPtr clone = CloneMessage(d);
    const std::string before = text(clone->toString());
    const std::string original = text(d->toString());

    AVMedia audio(d, Types::AV_Audio, 1);
    AVMedia video(d, Types::AV_Video, 0);
    audio.setPort(1234);
    audio.setCodec(Codec(18));
    audio.setCrypto(Attributes::crypto(Bytes("1 AES_CM_128_HMAC_SHA1_80 inline:K")), true);
    video.setFramerate(30);
    video.setDirection(Types::RecvOnly);
    // There is no audio index 5, so this write appends a line, which must not show up in the clone
    // either.
    AVMedia(d, Types::AV_Audio, 5).setPort(1);
    video.ResetMedia(-1);
    video.setAllMediaDirections(Types::Inactive);
    EXPECT_EQ(text(clone->toString()), before);

    // And the other way round.
    AVMedia(clone, Types::AV_Audio, 0).ResetMedia(-1);
    AVMedia(clone, Types::AV_Audio, 0).setAllMediaDirections(Types::SendOnly);
    const MessageSmartPtr fresh = describe(kThreeLines + "a=rtpmap:96 VP8/90000\r\n");
    EXPECT_EQ(text(fresh->toString()), original);
    // d has to differ from its first text, or the clone could have passed simply because no write
    // took effect.
    EXPECT_NE(text(d->toString()), original);
}

// The offer baresip 1.0 sends, captured by the interop harness.
TEST(AVMedia, ReadsTheBaresipOffer) {
    MessageSmartPtr d = ParseMessage(bytes(readFile(OVRA_SDP_BARESIP_OFFER)));
    ASSERT_FALSE(d.isNull());
    // Index -1 picks the first line of each kind with a non-zero port.
    AVMedia audio(d, Types::AV_Audio, -1), video(d, Types::AV_Video, -1);
    ASSERT_EQ(audio.Codecs(), 3);
    struct Expected {
        short id;
        const char* name;
        unsigned int rate;
        const char* parameters;
    };
    const Expected audioCodecs[] = {
        {0, "PCMU", 8000, ""}, {8, "PCMA", 8000, ""}, {101, "telephone-event", 8000, "0-15"}};
    for (unsigned char i = 0; i < 3; ++i) {
        const Codec c = audio.getCodec(i);
        EXPECT_EQ(c.ID(), audioCodecs[i].id);
        EXPECT_EQ(text(c.Name()), audioCodecs[i].name);
        EXPECT_EQ(c.ClockRate(), audioCodecs[i].rate);
        EXPECT_EQ(c.Channels(), 1);
        EXPECT_EQ(text(c.Parameters()), audioCodecs[i].parameters);
    }
    ASSERT_EQ(video.Codecs(), 1);
    const Codec vp8 = video.getCodec(0);
    EXPECT_EQ(text(vp8.Name()), "VP8");
    EXPECT_EQ(vp8.ClockRate(), 90000u);
    EXPECT_EQ(text(vp8.Parameters()), "max-fs=3600");
    // Feedback given with a wildcard isn't listed under the codec, so this stays empty although
    // the offer has such a line, counted at the end of the test.
    EXPECT_TRUE(vp8.RtcpFbParams().isEmpty());
    EXPECT_EQ(audio.getDirection(), Types::SendRecv);
    EXPECT_EQ(FindNonZeroMedia(d, Types::AV_Audio, Types::Proto_SAVP), 0);

    signed char rate = 7;
    EXPECT_FALSE(video.getFramerate(rate));
    // False together with 0 means a framerate attribute is present but isn't a whole number; a
    // missing one would have left the 7.
    EXPECT_EQ(rate, 0);

    Attributes::crypto keying;
    ASSERT_TRUE(audio.getCrypto(keying));
    EXPECT_EQ(text(keying.KeyParams()[0].Value()), "bhXDNsjZ78yjCjLW4vr43LTHFFuvRpGHUdFjmcCY");
    ASSERT_TRUE(video.getCrypto(keying));
    EXPECT_EQ(text(keying.KeyParams()[0].Value()), "Vt5gvBxWTmGGz9Nl+UWrs6yf6TK28IpOMcFVSovg");

    // Writing the codec back must leave the wildcard feedback alone, neither dropping it nor
    // adding a copy.
    ASSERT_TRUE(video.setCodec(vp8));
    unsigned int wildcards = 0;
    for (const Types::Attribute& a : line(d, 1).Attributes())
        if (a.Field() == "rtcp-fb" && a.Value() == "* nack pli") ++wildcards;
    EXPECT_EQ(wildcards, 1u);
}

}  // namespace

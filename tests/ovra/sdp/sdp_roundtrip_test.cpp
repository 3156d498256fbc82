/*
 * Parses whole SDP texts read from disk, writes them out again and demands the same bytes, then
 * checks chosen fields of some of them. The round trip ties parser and writer together: an element
 * that one of them drops, reorders or spells differently shows up as a difference in the text.
 * Fixture paths are built from macros that expand to string literals.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ovra/sdp/sdp_types.h"
#include "tests/ovra/sdp/sdp_test_util.h"
#include "tests/support/log_capture.h"

using namespace Ovra;
using namespace Ovra::Sdp;
using namespace SdpTest;

namespace {

struct Fixture {
    const char* path;
};

class SdpRoundTrip : public ::testing::TestWithParam<Fixture> {};

// Real texts parse, and writing and parsing again gives the same bytes.
TEST_P(SdpRoundTrip, WritesWhatItRead) {
    const std::string original = readFile(GetParam().path);
    // readFile gives an empty string for a file it cannot open, so a wrong path stops here with
    // the path named, and not later as a puzzling parse failure.
    ASSERT_FALSE(original.empty()) << GetParam().path;
    MessageSmartPtr parsed = ParseMessage(bytes(original));
    ASSERT_FALSE(parsed.isNull());
    const std::string written = text(parsed->toString());
    // Equality covers line ends and the order of lines as well, so a fixture must already be in
    // the form the writer produces.
    EXPECT_EQ(written, original);
    MessageSmartPtr again = ParseMessage(bytes(written));
    ASSERT_FALSE(again.isNull());
    EXPECT_EQ(text(again->toString()), written);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SdpRoundTrip,
    ::testing::Values(Fixture{OVRA_SDP_FIXTURES "/rfc4566-example.sdp"},
                      Fixture{OVRA_SDP_FIXTURES "/rfc3264-offer.sdp"},
                      Fixture{OVRA_SDP_FIXTURES "/rfc3264-answer.sdp"},
                      Fixture{OVRA_SDP_FIXTURES "/rfc3264-hold-offer.sdp"},
                      Fixture{OVRA_SDP_BARESIP_OFFER}),
    [](const ::testing::TestParamInfo<Fixture>& info) {
        // Test names may hold letters, digits and underscores, so a path ending in
        // /rfc4566-example.sdp becomes rfc4566_example. Two fixtures with the same base name would
        // clash. Without a slash rfind gives npos, and npos + 1 is 0, which keeps the whole
        // string.
        std::string n = info.param.path;
        n = n.substr(n.rfind('/') + 1);
        n = n.substr(0, n.find('.'));
        // isalnum is undefined for negative values other than EOF, hence the cast to unsigned
        // char.
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(SdpRealTexts, Rfc4566ExampleFields) {
    MessageSmartPtr d = ParseMessage(bytes(readFile(OVRA_SDP_FIXTURES "/rfc4566-example.sdp")));
    ASSERT_FALSE(d.isNull());
    EXPECT_EQ(d->SessionId(), 2890844526u);
    // The suffix /127 stays part of the address text and is not split off.
    EXPECT_EQ(text(d->getConnectionInfo().NetworkAddress()), "224.2.17.12/127");
    EXPECT_EQ(text(d->EmailAddresses()[0]), "j.doe@example.com (Jane Doe)");
    Types::Media video;
    ASSERT_TRUE(d->getMedia(Types::Video, video));
    EXPECT_EQ(video.Port(), 51372);
    EXPECT_EQ(text(video.Attributes()[0].Value()), "99 h263-1998/90000");
    // A section without a direction attribute reports None, not SendRecv.
    EXPECT_EQ(d->Medias()[0].getDirection(), Types::None);
}

// RFC 3264 prints its examples with an empty "s=", which RFC 4566 does not
// allow; the fixtures carry the single space RFC 4566 recommends instead.
TEST(SdpRealTexts, EmptySessionNameAsPrintedInRfc3264IsRefused) {
    std::string published = readFile(OVRA_SDP_FIXTURES "/rfc3264-offer.sdp");
    const size_t name = published.find("s= \r\n");
    ASSERT_NE(name, std::string::npos);
    // name + 2 is the position of the space after "s=". Erasing it puts the line end in its place,
    // so the same number is the error offset expected below.
    published.erase(name + 2, 1);
    Ovra::Test::LogCapture log;
    EXPECT_TRUE(ParseMessage(bytes(published)).isNull());
    EXPECT_TRUE(log.contains("SDP Parsing error at " + std::to_string(name + 2)));
}

TEST(SdpRealTexts, BaresipOfferCarriesSrtpAndVideo) {
    MessageSmartPtr d = ParseMessage(bytes(readFile(OVRA_SDP_BARESIP_OFFER)));
    ASSERT_FALSE(d.isNull());
    Types::Media audio, video;
    ASSERT_TRUE(d->getMedia(Types::Audio, audio));
    ASSERT_TRUE(d->getMedia(Types::Video, video));
    EXPECT_EQ(text(audio.Protocol()), "RTP/SAVP");
    EXPECT_EQ(text(video.Protocol()), "RTP/SAVP");
    const std::string all = text(d->toString());
    // The search text ends at "inline:", so the check does not depend on the key that follows.
    EXPECT_NE(all.find("a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:"), std::string::npos);
    EXPECT_NE(all.find("a=rtcp-fb:* nack pli"), std::string::npos);
    EXPECT_NE(all.find("a=framerate:30.00"), std::string::npos);
    EXPECT_NE(all.find("a=fmtp:101 0-15"), std::string::npos);
}

}  // namespace

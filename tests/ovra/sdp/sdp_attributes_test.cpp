#include <gtest/gtest.h>

#include <string>

#include "ovra/sdp/a_crypto.h"
#include "ovra/sdp/a_rtpmap.h"
#include "tests/ovra/sdp/sdp_test_util.h"
#include "tests/support/case_name.h"
#include "tests/support/log_capture.h"

using namespace Ovra;
using namespace Ovra::Sdp::Attributes;
using namespace SdpTest;

namespace {

// The error lines the attribute readers write, for counting.
size_t readerErrors(const Ovra::Test::LogCapture& log) {
    return log.count("Error at parsing") + log.count("attribute incomplete");
}

struct RtpmapCase {
    const char* name;
    std::string value;
    bool complete;
    short payloadType;
    std::string encoding;
    unsigned int clockRate;
    unsigned char channels;
    std::string rendered;
    std::string logLine;  // empty: none
};

const RtpmapCase kRtpmapCases[] = {
    {"plain", "0 PCMU/8000", true, 0, "PCMU", 8000, 1, "0 PCMU/8000", ""},
    {"two channels", "97 opus/48000/2", true, 97, "opus", 48000, 2, "97 opus/48000/2", ""},
    {"one channel never written", "97 L16/8000/1", true, 97, "L16", 8000, 1, "97 L16/8000", ""},
    {"tab separator", "96\tVP8/90000", true, 96, "VP8", 90000, 1, "96 VP8/90000", ""},
    {"two spaces start the name", "96  H264/90000", true, 96, " H264", 90000, 1,
     "96  H264/90000", ""},
    {"payload type keeps 16 bits", "65632 X/8000", true, 96, "X", 8000, 1, "96 X/8000", ""},
    {"blank after clock rate", "0 PCMU/8000 ", false, 0, "PCMU", 0, 1, "",
     "Error at parsing 11"},
    {"crlf after clock rate", "0 PCMU/8000\r\n", false, 0, "PCMU", 0, 1, "",
     "Error at parsing 11"},
    {"name without slash", "0 PCMU", false, 0, "", 0, 1, "", "rtpmap attribute incomplete"},
    {"leading letter", "x 0 PCMU/8000", false, -1, "", 0, 1, "", "Error at parsing 0"},
    {"empty", "", false, -1, "", 0, 1, "", "rtpmap attribute incomplete"},
    {"payload type alone", "96", false, -1, "", 0, 1, "", "rtpmap attribute incomplete"},
    {"slash and nothing", "96 VP8/", false, 96, "VP8", 0, 1, "", "rtpmap attribute incomplete"},
    {"second slash and nothing", "96 VP8/90000/", false, 96, "VP8", 90000, 1, "96 VP8/90000",
     "rtpmap attribute incomplete"},
    {"empty name", "96 /90000", false, 96, "", 0, 1, "", "Error at parsing 3"},
    {"letter in channels", "96 X/8000/2a", false, 96, "X", 8000, 1, "96 X/8000",
     "Error at parsing 11"},
    {"zero channels render empty", "96 X/8000/0", true, 96, "X", 8000, 0, "", ""},
};

class RtpmapEdges : public ::testing::TestWithParam<RtpmapCase> {};

TEST_P(RtpmapEdges, StoresFieldsAsTheyEnd) {
    const RtpmapCase& c = GetParam();
    Ovra::Test::LogCapture log;
    rtpmap map(-1);
    EXPECT_EQ(map.parse(bytes(c.value)), c.complete);
    EXPECT_EQ(map.Type(), c.payloadType);
    EXPECT_EQ(text(map.Name()), c.encoding);
    EXPECT_EQ(map.ClockRate(), c.clockRate);
    EXPECT_EQ(map.Channels(), c.channels);
    EXPECT_EQ(text(map.Render()), c.rendered);
    if (c.logLine.empty()) {
        EXPECT_EQ(readerErrors(log), 0u);
    } else {
        EXPECT_EQ(readerErrors(log), 1u);
        EXPECT_EQ(log.count(c.logLine), 1u);
    }

    // The text constructor reads the same way.
    const rtpmap constructed(bytes(c.value));
    EXPECT_EQ(constructed.Type(), c.payloadType);
    EXPECT_EQ(text(constructed.Render()), c.rendered);
}

INSTANTIATE_TEST_SUITE_P(Table, RtpmapEdges, ::testing::ValuesIn(kRtpmapCases),
                         Ovra::Test::CaseNameOf());

TEST(Rtpmap, ConstructedValuesRender) {
    EXPECT_EQ(text(rtpmap(8, Bytes("PCMA"), 8000, 1).Render()), "8 PCMA/8000");
    EXPECT_EQ(text(rtpmap(10, Bytes("L16"), 44100, 2).Render()), "10 L16/44100/2");
    EXPECT_EQ(text(rtpmap(8).Render()), "");
    rtpmap map(8);
    map.setName(Bytes("PCMA"));
    map.setClockRate(8000);
    map.setChannels(3);
    EXPECT_EQ(text(map.Render()), "8 PCMA/8000/3");
    const rtpmap copy = map;
    map.setName(Bytes("X"));
    EXPECT_EQ(text(copy.Name()), "PCMA");
}

struct FmtpCase {
    const char* name;
    std::string value;
    bool complete;
    short payloadType;
    std::string parameters;
    std::string rendered;
};

const FmtpCase kFmtpCases[] = {
    {"plain", "101 0-15", true, 101, "0-15", "101 0-15"},
    {"spaces and semicolons kept", "96 profile-level-id=42e01f; packetization-mode=1", true, 96,
     "profile-level-id=42e01f; packetization-mode=1",
     "96 profile-level-id=42e01f; packetization-mode=1"},
    {"second blank belongs to the value", "96  x", true, 96, " x", "96  x"},
    {"ends at the separator", "96 ", false, 96, "", ""},
    {"payload type alone", "96", false, -1, "", ""},
    {"leading letter", "a 1", false, -1, "", ""},
    {"line break in the value", "96 a\r\n", false, 96, "", ""},
};

class FmtpEdges : public ::testing::TestWithParam<FmtpCase> {};

TEST_P(FmtpEdges, KeepsTheWholeValueAndLogsNothing) {
    const FmtpCase& c = GetParam();
    Ovra::Test::LogCapture log;
    fmtp format(-1);
    EXPECT_EQ(format.parse(bytes(c.value)), c.complete);
    EXPECT_EQ(format.Type(), c.payloadType);
    EXPECT_EQ(text(format.Value()), c.parameters);
    EXPECT_EQ(text(format.Render()), c.rendered);
    EXPECT_EQ(text(fmtp(bytes(c.value)).Render()), c.rendered);
    EXPECT_TRUE(log.lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, FmtpEdges, ::testing::ValuesIn(kFmtpCases),
                         Ovra::Test::CaseNameOf());

// Key material of the crypto cases; none of it may reach a log line.
const char kKey1[] = "WVNfX19zZW1jdGwgKCkgewkyMjA7fQp9CnVubGVz";
const char kKey2[] = "QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphYmNk";

class CryptoTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (const std::string& line : log.messages()) {
            EXPECT_EQ(line.find("inline"), std::string::npos) << line;
            EXPECT_EQ(line.find(kKey1), std::string::npos) << line;
            EXPECT_EQ(line.find(kKey2), std::string::npos) << line;
        }
    }
    static std::string suiteAnd(const std::string& rest) {
        return "1 AES_CM_128_HMAC_SHA1_80 " + rest;
    }
    Ovra::Test::LogCapture log;
};

TEST_F(CryptoTest, OneKeyParameterRendersBack) {
    const std::string value = suiteAnd(std::string("inline:") + kKey1 + "|2^20|1:32");
    crypto keying;
    EXPECT_TRUE(keying.parse(bytes(value)));
    EXPECT_EQ(text(keying.Tag()), "1");
    EXPECT_EQ(text(keying.Suite()), "AES_CM_128_HMAC_SHA1_80");
    ASSERT_EQ(keying.KeyParams().Count(), 1u);
    EXPECT_EQ(text(keying.KeyParams()[0].Field()), "inline");
    EXPECT_EQ(text(keying.KeyParams()[0].Value()), std::string(kKey1) + "|2^20|1:32");
    EXPECT_TRUE(keying.SessionParams().isEmpty());
    EXPECT_EQ(text(keying.Render()), value);
    EXPECT_EQ(readerErrors(log), 0u);
}

TEST_F(CryptoTest, KeyAndSessionParametersKeepTheirOrder) {
    const std::string value = suiteAnd(std::string("inline:") + kKey1 + "|2^20|1:4;inline:" +
                                       kKey2 + "|2^20|2:4 KDR=1 UNENCRYPTED_SRTCP");
    const crypto keying(bytes(value));
    ASSERT_EQ(keying.KeyParams().Count(), 2u);
    EXPECT_EQ(text(keying.KeyParams()[0].Value()), std::string(kKey1) + "|2^20|1:4");
    EXPECT_EQ(text(keying.KeyParams()[1].Value()), std::string(kKey2) + "|2^20|2:4");
    ASSERT_EQ(keying.SessionParams().Count(), 2u);
    EXPECT_EQ(text(keying.SessionParams()[0].Field()), "KDR=1");
    EXPECT_EQ(text(keying.SessionParams()[1].Field()), "UNENCRYPTED_SRTCP");
    EXPECT_TRUE(keying.SessionParams()[1].Value().isEmpty());
    EXPECT_EQ(text(keying.Render()), value);
}

TEST_F(CryptoTest, EdgesOfTheGrammar) {
    struct Case {
        std::string value;
        bool complete;
        std::string tag;
        unsigned keys;
        std::string logLine;
    };
    const std::string key = std::string("inline:") + kKey1;
    const Case cases[] = {
        {"123456789 AES_CM_128_HMAC_SHA1_80 " + key, true, "123456789", 1, ""},
        {"1234567890 AES_CM_128_HMAC_SHA1_80 " + key, false, "", 0, "Error at parsing 9"},
        {"1  AES_CM_128_HMAC_SHA1_80 " + key, true, "1", 1, ""},
        {"1\tAES_CM_128_HMAC_SHA1_80 \t" + key, true, "1", 1, ""},
        {suiteAnd(key + " "), false, "1", 1, "crypto attribute incomplete"},
        {suiteAnd(key + ";"), false, "1", 1, "crypto attribute incomplete"},
        {suiteAnd(key + "; inline:x"), false, "1", 1, "Error at parsing 74"},
        {suiteAnd(key + "\x01"), false, "1", 0, "Error at parsing 73"},
        {suiteAnd("inline :x"), false, "1", 0, "Error at parsing 32"},
        {suiteAnd("inline:"), false, "1", 0, "crypto attribute incomplete"},
        {"1 AES_CM_128_HMAC_SHA1_80", false, "1", 0, "crypto attribute incomplete"},
        {"", false, "", 0, "crypto attribute incomplete"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.size());
        log.clear();
        crypto keying;
        EXPECT_EQ(keying.parse(bytes(c.value)), c.complete);
        EXPECT_EQ(text(keying.Tag()), c.tag);
        EXPECT_EQ(keying.KeyParams().Count(), c.keys);
        if (c.logLine.empty()) {
            EXPECT_EQ(readerErrors(log), 0u);
        } else {
            EXPECT_EQ(readerErrors(log), 1u);
            EXPECT_EQ(log.count(c.logLine), 1u) << c.logLine;
        }
    }
}

TEST_F(CryptoTest, RendersWhatItHolds) {
    crypto keying;
    EXPECT_EQ(text(keying.Render()), "");
    keying.setTag(Bytes("1"));
    EXPECT_EQ(text(keying.Render()), "");
    keying.setSuite(Bytes("AES_CM_128_HMAC_SHA1_80"));
    EXPECT_EQ(text(keying.Render()), "1 AES_CM_128_HMAC_SHA1_80 ");
    keying.setTag(Bytes(""));
    EXPECT_EQ(text(keying.Render()), "");

    keying.setTag(Bytes("2"));
    keying.KeyParams().Append(Sdp::Types::Attribute(Bytes("inline"), Bytes(kKey2)));
    keying.KeyParams().Append(Sdp::Types::Attribute(Bytes("method")));
    EXPECT_EQ(text(keying.Render()),
              std::string("2 AES_CM_128_HMAC_SHA1_80 inline:") + kKey2 + ";method");

    // Copies are independent.
    const crypto copy = keying;
    keying.KeyParams().Clear();
    EXPECT_EQ(copy.KeyParams().Count(), 2u);
}

}  // namespace

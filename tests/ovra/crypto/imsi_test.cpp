#include "ovra/crypto/imsi/imsi.h"

#include <gtest/gtest.h>

#include <string>

#include "ovra/string/bytes.h"
#include "tests/support/log_capture.h"

using Ovra::Bytes;
using Ovra::Crypto::Imsi::Imsi2Impu;
using Ovra::Test::LogCapture;

namespace {

std::string impu(const char* imsi, bool threeDigitMnc) {
    const Bytes result = Imsi2Impu(Bytes(imsi, -1), threeDigitMnc);
    return std::string(result.Ptr() ? result.Ptr() : "", result.Length());
}

TEST(Imsi, DerivesTheImsIdentity) {
    EXPECT_EQ(impu("310150123456789", false),
              "sip:310150123456789@ims.mnc015.mcc310.3gppnetwork.org");
    EXPECT_EQ(impu("310150123456789", true),
              "sip:310150123456789@ims.mnc150.mcc310.3gppnetwork.org");
    EXPECT_EQ(impu("3101-5012", false), "sip:31015012@ims.mnc015.mcc310.3gppnetwork.org");
    EXPECT_EQ(impu("2345678", true), "sip:2345678@ims.mnc567.mcc234.3gppnetwork.org");
}

TEST(Imsi, LogsInputAndOutput) {
    LogCapture capture;
    impu("3101-5012", false);
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, LogCapture::info());
    EXPECT_NE(lines[0].message.find(" in:3101-5012 (len=9)"), std::string::npos)
        << lines[0].message;
    EXPECT_NE(lines[1].message.find(
                  "out:sip:31015012@ims.mnc015.mcc310.3gppnetwork.org (len=46)"),
              std::string::npos)
        << lines[1].message;
}

TEST(Imsi, TooShortOrEmpty) {
    LogCapture capture;
    EXPECT_TRUE(Imsi2Impu(Bytes("31-01-50", -1), false).isEmpty());
    EXPECT_TRUE(capture.contains("too short imsi, cant create impu"));
    EXPECT_EQ(capture.lines().back().level, LogCapture::error());
    EXPECT_TRUE(Imsi2Impu(Bytes("123456", -1), true).isEmpty());

    capture.clear();
    EXPECT_TRUE(Imsi2Impu(Bytes(), false).isEmpty());
    EXPECT_TRUE(Imsi2Impu(Bytes("", -1), false).isEmpty());
    EXPECT_TRUE(capture.lines().empty());
}

}  // namespace

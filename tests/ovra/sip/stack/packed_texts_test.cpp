#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "ovra/sip/transactions/packed_texts.h"

namespace {

using Ovra::Sip::Transactions::PackedTexts;

struct PackCase {
    const char* name;
    std::array<std::string_view, 4> parts;
};

class PackedTextsTest : public ::testing::TestWithParam<PackCase> {};

// Each text comes back as given, empty ones included, wherever they stand.
TEST_P(PackedTextsTest, GivesBackEachTextAsPacked) {
    PackedTexts<4> texts;
    ASSERT_TRUE(texts.pack(GetParam().parts));
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(texts.text(i), GetParam().parts[i]) << i;
        const Ovra::Bytes copy = texts.copy(i);
        EXPECT_EQ(std::string(copy.Ptr() ? copy.Ptr() : "", copy.Length()), std::string(GetParam().parts[i])) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PackedTextsTest,
    ::testing::Values(PackCase{"AllSet", {"z9hG4bK-1", "invite", "10.0.0.1:5060", "SIP/2.0 200 OK\r\n\r\n"}},
                      PackCase{"FirstEmpty", {"", "bye", "host:5060", "tag"}},
                      PackCase{"MiddleEmpty", {"branch", "", "", "tag"}},
                      PackCase{"LastEmpty", {"branch", "ack", "host:1", ""}},
                      PackCase{"AllEmpty", {"", "", "", ""}}),
    [](const ::testing::TestParamInfo<PackCase>& info) { return std::string(info.param.name); });

// A datagram near the largest UDP payload with its key still fits; past the
// 16-bit ends nothing is packed, and the caller keeps the whole transaction.
TEST(PackedTexts, RefusesTextsPastItsReach) {
    const std::string datagram(65000, 'x');
    const std::string tooLong(600, 'y');
    PackedTexts<2> fits;
    EXPECT_TRUE(fits.pack({"z9hG4bK-branch", datagram}));
    EXPECT_EQ(fits.text(1).size(), datagram.size());
    PackedTexts<2> past;
    EXPECT_FALSE(past.pack({tooLong, datagram}));
}

}  // namespace

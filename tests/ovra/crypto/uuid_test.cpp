#include "ovra/crypto/uuid.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ovra/core/logger/logger.h"
#include "ovra/string/bytes.h"
#include "tests/support/log_capture.h"

using Ovra::Bytes;
using Ovra::Crypto::Uuid;
using Ovra::Test::LogCapture;

namespace {

std::string textOf(const Uuid& uuid) {
    Bytes text;
    text << uuid;
    return std::string(text.Ptr(), text.Length());
}

bool isLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

TEST(Uuid, NullAndFields) {
    const Uuid null;
    EXPECT_TRUE(null.isNull());
    EXPECT_EQ(null.Version(), 0);
    EXPECT_EQ(textOf(null), "00000000-0000-0000-0000-000000000000");

    const uint8_t node[6] = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};
    const Uuid uuid(0x0123abcd, 0x0e0f, 0x4a00, 0x9b, 0x07, node);
    EXPECT_EQ(textOf(uuid), "0123abcd-0e0f-4a00-9b07-001a2b3c4d5e");
    EXPECT_EQ(uuid.Version(), 4);
    const Uuid copy = uuid;
    EXPECT_TRUE(copy == uuid);
    EXPECT_FALSE(copy == null);
    EXPECT_EQ(Uuid(1, 0, 0x1000, 0x80, 0, node).Version(), -1);  // version 1
    EXPECT_EQ(Uuid(1, 0, 0x4000, 0xC0, 0, node).Version(), -1);  // wrong variant
}

TEST(Uuid, Create4IsVersion4WithTheVariantBits) {
    std::set<std::string> seen;
    std::set<char> variants;
    for (int i = 0; i < 1000; ++i) {
        Uuid uuid;
        uuid.Create4();
        EXPECT_EQ(uuid.Version(), 4);
        const std::string text = textOf(uuid);
        ASSERT_EQ(text.size(), 36u);
        for (size_t k = 0; k < text.size(); ++k) {
            if (k == 8 || k == 13 || k == 18 || k == 23) EXPECT_EQ(text[k], '-');
            else EXPECT_TRUE(isLowerHex(text[k])) << text;
        }
        EXPECT_EQ(text[14], '4');
        variants.insert(text[19]);
        seen.insert(text);
    }
    EXPECT_EQ(variants, (std::set<char>{'8', '9', 'a', 'b'}));
    EXPECT_EQ(seen.size(), 1000u);
}

TEST(Uuid, ParseTheTextForm) {
    Uuid uuid;
    uuid.Create4();
    const std::string text = textOf(uuid);
    EXPECT_TRUE(Uuid::Parse(Bytes(text.c_str(), -1)) == uuid);
    std::string upper = text;
    for (char& c : upper) c = static_cast<char>(toupper(c));
    EXPECT_TRUE(Uuid::Parse(Bytes(upper.c_str(), -1)) == uuid);

    const Uuid parsed = Uuid::Parse(Bytes("0123ABCD-0e0f-4a00-9B07-001a2b3c4d5e", -1));
    EXPECT_EQ(parsed.TimeLow(), 0x0123abcdu);
    EXPECT_EQ(parsed.TimeMid(), 0x0e0f);
    EXPECT_EQ(parsed.TimeHiAndVersion(), 0x4a00);
    EXPECT_EQ(parsed.ClockSeqHiAndReserved(), 0x9b);
    EXPECT_EQ(parsed.ClockSeqLow(), 0x07);
    EXPECT_EQ(parsed.Node()[0], 0x00);
    EXPECT_EQ(parsed.Node()[5], 0x5e);
}

TEST(Uuid, ParseRefusesOtherTexts) {
    LogCapture capture;
    for (const char* text : {"0123abcd-0e0f-4a00-9b07-001a2b3c4d5", "",
                             "0123abcd-0e0f-4a00-9b07-001a2b3c4d5e0"}) {
        capture.clear();
        EXPECT_TRUE(Uuid::Parse(Bytes(text, -1)).isNull()) << text;
        ASSERT_FALSE(capture.lines().empty()) << text;
        EXPECT_EQ(capture.lines().front().level, LogCapture::error());
        EXPECT_TRUE(capture.contains("Invalid length, expected UUID len is 36")) << text;
    }
    EXPECT_TRUE(Uuid::Parse(Bytes()).isNull());
    for (const char* text : {"0123abcd-0e0f-4a00-9b07_001a2b3c4d5e",
                             "0123abcg-0e0f-4a00-9b07-001a2b3c4d5e",
                             "0123abcd0-e0f-4a00-9b07-001a2b3c4d5e",
                             "{123abcd-0e0f-4a00-9b07-001a2b3c4d5}"}) {
        capture.clear();
        EXPECT_TRUE(Uuid::Parse(Bytes(text, -1)).isNull()) << text;
        EXPECT_TRUE(capture.contains("Parsing error")) << text;
    }
}

struct Line : Ovra::Core::Logging::Logger {
    Line() : Logger("file", 1, "fn", 2, false) {}
};

TEST(Uuid, LogForm) {
    const uint8_t node[6] = {1, 2, 3, 4, 5, 6};
    Line line;
    line << Uuid(0xA, 0xB, 0x4C, 0x8D, 0xE, node);
    EXPECT_EQ(std::string(line.text(), line.length()), "0000000a-000b-004c-8d0e-010203040506");
}

}  // namespace

// The parts of concatenated SMS held until their message is whole: one copy
// of each part, joined by their numbers, bounded in time and in number.
#include "ovra/sms/held_parts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/event_loop_runner.h"
#include "tests/support/events_environment.h"
#include "tests/support/log_capture.h"

using Ovra::Bytes;
using Ovra::SMS::HeldParts;
using Ovra::SMS::PartLimits;
using Ovra::Test::LogCapture;
using TestSupport::spinUntil;

namespace {

struct Part {
    const char* sender;
    int reference;
    int parts;
    int sequence;
    const char* frame;
};

// The frames given back, joined, or "-" while the message is not whole.
std::string addPart(HeldParts& held, const Part& p) {
    const std::vector<Bytes> whole =
        held.add(Bytes::Copy(p.sender), p.reference, p.parts, p.sequence, Bytes::Copy(p.frame));
    if (whole.empty()) return "-";
    std::string joined;
    for (const Bytes& frame : whole) joined.append(frame.Ptr(), frame.Length());
    return joined;
}

class HeldPartsTest : public ::testing::Test {
protected:
    std::string add(const Part& p) { return addPart(held, p); }

    Ovra::Test::EventsEnvironment events;
    LogCapture log;
    HeldParts held;
};

TEST_F(HeldPartsTest, JoinsEachPartOnceInTheOrderOfTheirNumbers) {
    struct Case {
        const char* name;
        std::vector<Part> parts;
        std::vector<std::string> results;
        size_t leftHeld;
    };
    const Case cases[] = {
        {"in order", {{"1234", 7, 2, 1, "ab"}, {"1234", 7, 2, 2, "cd"}}, {"-", "abcd"}, 0},
        {"the last part first", {{"1234", 7, 2, 2, "cd"}, {"1234", 7, 2, 1, "ab"}}, {"-", "abcd"}, 0},
        {"three copies of part 1",
         {{"1234", 7, 2, 1, "ab"}, {"1234", 7, 2, 1, "xx"}, {"1234", 7, 2, 1, "yy"},
          {"1234", 7, 2, 2, "cd"}},
         {"-", "-", "-", "abcd"},
         0},
        {"a repeat after the message was whole starts a new one",
         {{"1234", 7, 2, 1, "ab"}, {"1234", 7, 2, 2, "cd"}, {"1234", 7, 2, 2, "cd"}},
         {"-", "abcd", "-"},
         1},
        {"three parts in any order",
         {{"1234", 1, 3, 3, "ef"}, {"1234", 1, 3, 1, "ab"}, {"1234", 1, 3, 2, "cd"}},
         {"-", "-", "abcdef"},
         0},
        {"two senders under one reference",
         {{"1234", 7, 2, 1, "ab"}, {"5678", 7, 2, 2, "gh"}, {"5678", 7, 2, 1, "ef"},
          {"1234", 7, 2, 2, "cd"}},
         {"-", "-", "efgh", "abcd"},
         0},
        {"a single part", {{"1234", 7, 1, 1, "ab"}}, {"ab"}, 0},
        {"the reference comes round with another count",
         {{"1234", 7, 2, 1, "ab"}, {"1234", 7, 3, 1, "pq"}, {"1234", 7, 3, 2, "rs"},
          {"1234", 7, 3, 3, "tu"}},
         {"-", "-", "-", "pqrstu"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeldParts parts;
        std::vector<std::string> results;
        for (const Part& p : c.parts) results.push_back(addPart(parts, p));
        EXPECT_EQ(c.results, results);
        EXPECT_EQ(c.leftHeld, parts.partsHeld());
    }
}

TEST_F(HeldPartsTest, KnowsWhichElementsNameAPart) {
    EXPECT_TRUE(HeldParts::isPart(1, 1));
    EXPECT_TRUE(HeldParts::isPart(255, 255));
    EXPECT_FALSE(HeldParts::isPart(0, 0));
    EXPECT_FALSE(HeldParts::isPart(2, 0));
    EXPECT_FALSE(HeldParts::isPart(2, 3));
}

TEST_F(HeldPartsTest, DropsTheOldestMessageWhenASenderOrAllPassTheirLimit) {
    PartLimits limits;
    limits.perSender = 3;
    limits.inAll = 5;
    held.setLimits(limits);
    for (int reference = 1; reference <= 4; ++reference)
        EXPECT_EQ("-", add({"1234", reference, 2, 1, "ab"}));
    EXPECT_EQ(3u, held.partsHeldFrom(Bytes("1234")));
    EXPECT_TRUE(log.contains("Dropping concatenated SMS from 1234 (reference 1, 1 of 2 parts): "
                             "too many parts held from its sender"));
    // The dropped message's last part finds nothing to join.
    EXPECT_EQ("-", add({"1234", 1, 2, 2, "cd"}));
    EXPECT_TRUE(log.contains("(reference 2, 1 of 2 parts): too many parts held from its sender"));
    // Other senders push out the oldest of anybody.
    EXPECT_EQ("-", add({"5678", 1, 2, 1, "ab"}));
    EXPECT_EQ("-", add({"9999", 1, 2, 1, "ab"}));
    EXPECT_EQ("-", add({"9999", 2, 2, 1, "ab"}));
    EXPECT_EQ(5u, held.partsHeld());
    EXPECT_TRUE(log.contains("(reference 3, 1 of 2 parts): too many parts held"));
    // A message that alone fills the limit takes no more parts.
    limits.perSender = 2;
    limits.inAll = 100;
    held.setLimits(limits);
    HeldParts big;
    big.setLimits(limits);
    EXPECT_TRUE(big.add(Bytes("1"), 1, 4, 1, Bytes("a")).empty());
    EXPECT_TRUE(big.add(Bytes("1"), 1, 4, 2, Bytes("b")).empty());
    EXPECT_TRUE(big.add(Bytes("1"), 1, 4, 3, Bytes("c")).empty());
    EXPECT_EQ(2u, big.partsHeld());
    EXPECT_TRUE(log.contains("Dropping SMS part 3 of 4 from 1 (reference 1): no room to hold it"));
}

TEST(HeldParts, AFloodOfFirstPartsStaysWithinTheLimits) {
    Ovra::Test::EventsEnvironment events;
    HeldParts held;
    for (int i = 0; i < 24618; ++i) {
        const std::string sender = std::to_string(1000 + i % 97);
        held.add(Bytes::Copy(sender.c_str()), i % 256, 2, 1, Bytes("part 1 of 2"));
    }
    EXPECT_LE(held.partsHeld(), PartLimits().inAll);
    EXPECT_LE(held.partsHeldFrom(Bytes("1000")), PartLimits().perSender);
}

TEST_F(HeldPartsTest, DropsAPartialMessageAfterTheTimeOut) {
    PartLimits limits;
    limits.timeoutMs = 50;
    held.setLimits(limits);
    EXPECT_EQ("-", add({"1234", 7, 2, 1, "ab"}));
    ASSERT_TRUE(spinUntil([&] { return held.partsHeld() == 0; }));
    EXPECT_TRUE(log.contains("Dropping concatenated SMS from 1234 (reference 7, 1 of 2 parts): "
                             "its parts did not all come in time"));
    EXPECT_EQ("-", add({"1234", 7, 2, 2, "cd"}));
    // A message completed in time is not dropped afterwards.
    EXPECT_EQ("-", add({"5678", 1, 2, 1, "ab"}));
    EXPECT_EQ("abcd", add({"5678", 1, 2, 2, "cd"}));
    ASSERT_TRUE(spinUntil([&] { return held.partsHeld() == 0; }));
    EXPECT_FALSE(log.contains("from 5678"));
}

}  // namespace

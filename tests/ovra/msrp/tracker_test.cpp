#include "ovra/msrp/tracker/tracker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ovra/msrp/tracker/tracker_node.h"
#include "tests/support/log_capture.h"

using Ovra::Msrp::Util::Node;
using Ovra::Msrp::Util::Tracker;
using Ovra::Test::LogCapture;

namespace {

using Range = std::pair<uint32_t, uint32_t>;

TEST(MsrpTracker, MergesRangesIntoTheFewestIntervals) {
    const struct {
        const char* name;
        std::vector<Range> ranges;
        int count;
        int minimum;
        int maximum;
        bool contiguous;
    } cases[] = {
        {"empty", {}, 0, 0, 0, true},
        {"gap filled", {{1, 10}, {21, 30}, {11, 20}}, 30, 1, 30, true},
        {"gap open", {{1, 10}, {12, 20}}, 19, 1, 20, false},
        {"gap closed by one byte", {{1, 10}, {12, 20}, {11, 11}}, 20, 1, 20, true},
        {"inside", {{1, 20}, {5, 9}}, 20, 1, 20, true},
        {"covering several", {{30, 40}, {10, 15}, {1, 5}, {3, 35}}, 40, 1, 40, true},
        {"reaching below", {{10, 20}, {5, 12}}, 16, 5, 20, true},
        {"reaching above", {{10, 20}, {15, 25}}, 16, 10, 25, true},
        {"touching below", {{10, 20}, {5, 9}}, 16, 5, 20, true},
        {"touching above", {{10, 20}, {21, 22}}, 13, 10, 22, true},
        {"apart", {{10, 20}, {22, 22}, {1, 8}}, 20, 1, 22, false},
        {"top and bottom", {{4294967295u, 4294967295u}, {0, 0}}, 2, 0, -1, false},
        {"top meets its neighbour",
         {{4294967294u, 4294967294u}, {4294967295u, 4294967295u}},
         2,
         -2,
         -1,
         true},
        {"bottom meets its neighbour", {{1, 1}, {0, 0}}, 2, 0, 1, true},
        {"everything", {{0, 4294967295u}}, INT_MAX, 0, -1, true},
        {"just INT_MAX bytes", {{0, 2147483646u}}, INT_MAX, 0, INT_MAX - 1, true},
        {"one byte more", {{0, 2147483647u}}, INT_MAX, 0, INT_MAX, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tracker tracker;
        for (const Range& r : c.ranges) EXPECT_TRUE(tracker.addInterval(r.first, r.second));
        EXPECT_EQ(tracker.Count(), c.count);
        EXPECT_EQ(tracker.Minimum(), c.minimum);
        EXPECT_EQ(tracker.Maximum(), c.maximum);
        EXPECT_EQ(tracker.Contiguous(), c.contiguous);
    }
}

TEST(MsrpTracker, RefusesABackwardRangeWithItsLogLine) {
    LogCapture log;
    Tracker tracker;
    ASSERT_TRUE(tracker.addInterval(1, 5));
    EXPECT_FALSE(tracker.addInterval(20, 10));
    EXPECT_TRUE(log.contains("Adding illegal range 20 - 10"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogCapture::error());
    EXPECT_NE(log.lines()[0].message.find("ovra/msrp/tracker/tracker"), std::string::npos);
    EXPECT_EQ(tracker.Count(), 5);
    EXPECT_EQ(tracker.Maximum(), 5);
}

// The plain model: the ranges, merged where they overlap or touch.
std::vector<Range> mergedModel(std::vector<Range> ranges) {
    std::sort(ranges.begin(), ranges.end());
    std::vector<Range> merged;
    for (const Range& r : ranges) {
        if (!merged.empty() && uint64_t(merged.back().second) + 1 >= r.first)
            merged.back().second = std::max(merged.back().second, r.second);
        else
            merged.push_back(r);
    }
    return merged;
}

TEST(MsrpTracker, AgreesWithAPlainModelOverRandomRanges) {
    std::mt19937 random(4975);
    // Bounds cluster at both ends of the range and in the middle, so ranges
    // overlap, touch and stay apart in every arrangement.
    const uint32_t anchors[] = {0u, 2147483648u, 4294967295u - 60u};
    auto bound = [&] {
        const uint32_t anchor = anchors[random() % 3];
        return anchor + random() % 61;
    };
    for (int round = 0; round < 200; ++round) {
        Tracker tracker;
        std::vector<Range> added;
        const int inserts = 1 + random() % 60;
        for (int i = 0; i < inserts; ++i) {
            uint32_t a = bound(), b = bound();
            if (b < a) std::swap(a, b);
            if (random() % 2) {
                // A short range, so neighbours touch often.
                const uint32_t length = random() % 4;
                b = a <= UINT32_MAX - length ? a + length : a;
            }
            ASSERT_TRUE(tracker.addInterval(a, b));
            added.push_back({a, b});

            const std::vector<Range> model = mergedModel(added);
            uint64_t covered = 0;
            for (const Range& r : model) covered += uint64_t(r.second) - r.first + 1;
            SCOPED_TRACE("round " + std::to_string(round) + ", insert " + std::to_string(i));
            ASSERT_EQ(tracker.Count(), covered > INT_MAX ? INT_MAX : static_cast<int>(covered));
            ASSERT_EQ(tracker.Minimum(), static_cast<int>(model.front().first));
            ASSERT_EQ(tracker.Maximum(), static_cast<int>(model.back().second));
            ASSERT_EQ(tracker.Contiguous(), model.size() == 1);
        }
    }
}

// Ranges that arrive in order with gaps make a chain as deep as their
// number; freeing it must not recurse.
TEST(MsrpTracker, FreesAMillionNodeChainWithoutDeepRecursion) {
    constexpr uint32_t kNodes = 1000000;
    Node* head = new Node(0, 0);
    Node* tail = head;
    for (uint32_t i = 1; i < kNodes; ++i) {
        tail->right = new Node(2 * i, 2 * i);
        tail = tail->right;
    }
    delete head;

    head = new Node(2 * kNodes, 2 * kNodes);
    tail = head;
    for (uint32_t i = kNodes - 1; i > 0; --i) {
        tail->left = new Node(2 * i, 2 * i);
        tail = tail->left;
    }
    delete head;
}

TEST(MsrpTracker, AbsorbsADeepSubtreeInOneStep) {
    constexpr uint32_t kChain = 4000;
    Tracker tracker;
    ASSERT_TRUE(tracker.addInterval(100000, 100000));
    ASSERT_TRUE(tracker.addInterval(10, 10));
    // A chain to the right of 10 and left of 100000, in ascending order.
    for (uint32_t i = 0; i < kChain; ++i) ASSERT_TRUE(tracker.addInterval(12 + 2 * i, 12 + 2 * i));
    EXPECT_EQ(tracker.Count(), static_cast<int>(kChain) + 2);
    EXPECT_FALSE(tracker.Contiguous());

    ASSERT_TRUE(tracker.addInterval(5, 99999));
    EXPECT_TRUE(tracker.Contiguous());
    EXPECT_EQ(tracker.Count(), 100000 - 5 + 1);
    EXPECT_EQ(tracker.Minimum(), 5);
    EXPECT_EQ(tracker.Maximum(), 100000);
}

TEST(MsrpTrackerNode, PlacesRangesAgainstTheNode) {
    const Node node(10, 20);
    const struct {
        uint32_t first, last;
        int position;
    } cases[] = {
        {1, 8, Node::Below},          {1, 9, Node::ReachesBelow},
        {22, 30, Node::Above},        {21, 30, Node::ReachesAbove},
        {10, 20, Node::Inside},       {12, 15, Node::Inside},
        {9, 20, Node::ReachesBelow},  {9, 21, Node::Covers},
        {10, 21, Node::ReachesAbove}, {0, 4294967295u, Node::Covers},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + "-" + std::to_string(c.last));
        EXPECT_EQ(node.Overlap(c.first, c.last), c.position);
    }
    // The ends of the range are no neighbours of each other.
    EXPECT_EQ(Node(0, 0).Overlap(4294967295u, 4294967295u), Node::Above);
    EXPECT_EQ(Node(4294967295u, 4294967295u).Overlap(0, 0), Node::Below);
    EXPECT_EQ(Node(4294967295u, 4294967295u).Overlap(4294967294u, 4294967294u), Node::ReachesBelow);
}

}  // namespace

// The ranges of an incoming file on their own: a resend over part of a
// piece is checked against that piece's bytes while the bound keeps them.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ovra/sip/ft_msrp/file_ranges.h"

namespace {

using Ovra::Bytes;
using Ovra::Sip::Msrp::FileRanges;

const std::string kFile = "abcdefghijklmnopqrstuvwxyz0123";

FileRanges::Outcome place(FileRanges& ranges, int64_t first, int64_t last, char altered = 0) {
    std::string piece = kFile.substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1));
    if (altered) piece.back() = altered;
    return ranges.place(first, Bytes::Copy(piece.data(), static_cast<int>(piece.size())));
}

TEST(FileRanges, AResendOverPartOfAPieceGoesInWhenItsBytesAgree) {
    FileRanges ranges(30);
    ASSERT_EQ(place(ranges, 1, 10), FileRanges::Placed);
    ASSERT_EQ(place(ranges, 6, 15), FileRanges::Placed);
    ASSERT_EQ(ranges.fresh().size(), 1u);
    EXPECT_EQ(ranges.fresh()[0].first, 11);
    EXPECT_EQ(ranges.fresh()[0].offset, 5);
    EXPECT_EQ(ranges.fresh()[0].length, 5);
    EXPECT_EQ(place(ranges, 3, 12, 'X'), FileRanges::Conflict);
    EXPECT_EQ(place(ranges, 3, 12), FileRanges::Placed);
    EXPECT_TRUE(ranges.fresh().empty());
    EXPECT_EQ(ranges.bytesHeld(), 15);
}

// Past the bound the oldest pieces keep their digest only: a resend over
// the whole of one still goes in, one over part of it cannot be checked.
TEST(FileRanges, PastTheBoundOnlyWholeOldPiecesCanBeResent) {
    FileRanges ranges(30, 64, 10);
    ASSERT_EQ(place(ranges, 1, 10), FileRanges::Placed);
    ASSERT_EQ(place(ranges, 11, 20), FileRanges::Placed);
    EXPECT_EQ(place(ranges, 1, 10), FileRanges::Placed);
    EXPECT_EQ(place(ranges, 6, 10), FileRanges::Conflict);
    EXPECT_EQ(place(ranges, 16, 25), FileRanges::Placed);
    EXPECT_EQ(ranges.bytesHeld(), 25);
}

// Pieces that came in turn share the bound: a resend over part of the
// latest one is checked byte for byte however the earlier ones filled it.
TEST(FileRanges, TheLatestPiecesWithinTheBoundAreCheckedByteForByte) {
    FileRanges ranges(30, 64, 10);
    ASSERT_EQ(place(ranges, 1, 6), FileRanges::Placed);
    ASSERT_EQ(place(ranges, 7, 14), FileRanges::Placed);
    EXPECT_EQ(place(ranges, 9, 14, 'X'), FileRanges::Conflict);
    EXPECT_EQ(place(ranges, 9, 16, 'X'), FileRanges::Placed);
    EXPECT_EQ(place(ranges, 9, 16), FileRanges::Conflict);
    EXPECT_EQ(place(ranges, 9, 14), FileRanges::Placed);
    EXPECT_EQ(place(ranges, 3, 8), FileRanges::Conflict);
    EXPECT_EQ(ranges.bytesHeld(), 16);
}

// What pieces that meet held ones give, whether the held bytes are still
// kept or only their digest is: a disagreement anywhere they meet is a
// conflict that takes nothing in, so the gaps around it stay open.
struct Step {
    int64_t first;
    int64_t last;
    int64_t alteredAt;  // the file byte given another value; 0 for none
    FileRanges::Outcome outcome;
};
struct OverlapCase {
    const char* name;
    int64_t maxKept;
    std::vector<Step> steps;
    int64_t held;  // bytes held at the end
};

void PrintTo(const OverlapCase& c, std::ostream* os) {
    *os << c.name;
}

FileRanges::Outcome placeAltered(FileRanges& ranges, const Step& step) {
    std::string piece = kFile.substr(static_cast<size_t>(step.first - 1),
                                     static_cast<size_t>(step.last - step.first + 1));
    if (step.alteredAt) piece[static_cast<size_t>(step.alteredAt - step.first)] = '#';
    return ranges.place(step.first, Bytes::Copy(piece.data(), static_cast<int>(piece.size())));
}

class FileRangesOverlap : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(FileRangesOverlap, DisagreementIsAConflictThatTakesNothingIn) {
    const OverlapCase& c = GetParam();
    FileRanges ranges(30, 64, c.maxKept);
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        const int64_t before = ranges.bytesHeld();
        EXPECT_EQ(placeAltered(ranges, step), step.outcome) << "step " << i;
        if (step.outcome != FileRanges::Placed) {
            EXPECT_TRUE(ranges.fresh().empty()) << "step " << i;
            EXPECT_EQ(ranges.bytesHeld(), before) << "step " << i;
        }
    }
    EXPECT_EQ(ranges.bytesHeld(), c.held);
}

const FileRanges::Outcome P = FileRanges::Placed, C = FileRanges::Conflict;

INSTANTIATE_TEST_SUITE_P(
    Pieces, FileRangesOverlap,
    ::testing::Values(
        // All bytes kept: every byte where pieces meet is compared.
        OverlapCase{"KeptFirstByte", 1 << 20, {{1, 10, 0, P}, {1, 10, 1, C}}, 10},
        OverlapCase{"KeptSecondOfTwoPieces", 1 << 20,
                    {{1, 5, 0, P}, {6, 10, 0, P}, {1, 10, 8, C}, {1, 10, 0, P}}, 10},
        OverlapCase{"KeptBytesAcrossAGap", 1 << 20,
                    {{1, 5, 0, P}, {11, 15, 0, P}, {3, 13, 12, C}, {3, 13, 7, P}, {1, 15, 0, C}}, 15},
        OverlapCase{"KeptLastByteOfAPieceOverlappedAtItsEnd", 1 << 20,
                    {{5, 10, 0, P}, {1, 5, 5, C}, {1, 5, 1, P}}, 10},
        // Past the bound only the digest is left: a whole resend must repeat
        // every byte, one differing byte anywhere is a conflict.
        OverlapCase{"DigestFirstByte", 10, {{1, 10, 0, P}, {11, 20, 0, P}, {1, 10, 1, C}}, 20},
        OverlapCase{"DigestMiddleByte", 10, {{1, 10, 0, P}, {11, 20, 0, P}, {1, 10, 5, C}}, 20},
        OverlapCase{"DigestWithNewBytesBehind", 10,
                    {{1, 10, 0, P}, {11, 20, 0, P}, {1, 25, 4, C}, {1, 25, 23, P}}, 25},
        OverlapCase{"DigestBesideKeptBytes", 8,
                    {{1, 5, 0, P}, {6, 10, 0, P}, {11, 20, 0, P}, {1, 10, 3, C}, {1, 10, 7, C}, {1, 10, 0, P}},
                    20}),
    [](const ::testing::TestParamInfo<OverlapCase>& info) { return std::string(info.param.name); });

}  // namespace

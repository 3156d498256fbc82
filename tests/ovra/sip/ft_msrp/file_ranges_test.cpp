// The ranges of an incoming file on their own: a resend over part of a
// piece is checked against that piece's bytes while the bound keeps them.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace

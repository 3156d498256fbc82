// Changed rectangles between a record's picture and a newer frame, and the
// painting of a delta onto its base.
#include <gtest/gtest.h>

#include <random>

#include "meshtide/bvStudio/changedblocks.h"
#include "tests/meshtide/bvStudio/share_image_fixture.h"
#include "tests/support/gui_application.h"

using namespace Meshtide::Test;

namespace {

// Checks the search for changed rectangles against hand-worked boxes and against a slow search
// pixel by pixel, then the painting of deltas onto a base. DeltasBetween goes through a record, so
// the record's own refusals (null, size, format) are covered along with the search; one test calls
// ChangedBlocks32 directly to give it a region. The painting tests apply a delta to a blue base
// and look at single pixels, the version and the parts the record then gives. Random frames come
// from fixed seeds, so a failure can be repeated.
class ShareImageDeltas : public ::testing::Test {
protected:
    void SetUp() override { TestSupport::EnsureGuiApplication(); }
};

// A 400 x 300 frame falls into two columns and two rows of these, the lower row only 100 pixels
// high.
const QSize kBlock(200, 200);

QList<QRect> DeltasBetween(const QImage& before, const QImage& after, QSize block = kBlock) {
    TRecord record = Base(QStringLiteral("a.b.c"), 1, before);
    return record.calcDeltas(after, block);
}

// The pixel bounding box of the changes in each block, blocks row by row.
QList<QRect> BruteForceDeltas(const QImage& before, const QImage& after, QSize block) {
    QList<QRect> result;
    for (int y = 0; y < before.height(); y += block.height())
        for (int x = 0; x < before.width(); x += block.width()) {
            // A null box united with the first differing pixel becomes that pixel's 1 x 1
            // rectangle and grows from there. A block without changes keeps the null box and is
            // left out.
            QRect box;
            // Clips the blocks at the right and lower border: in a 400 x 300 frame the block at
            // (200, 200) shrinks to 200 x 100.
            const QRect area = QRect(QPoint(x, y), block).intersected(before.rect());
            for (int row = area.top(); row <= area.bottom(); ++row)
                for (int column = area.left(); column <= area.right(); ++column)
                    if (before.pixel(column, row) != after.pixel(column, row)) box |= QRect(column, row, 1, 1);
            if (!box.isNull()) result.append(box);
        }
    return result;
}

TEST_F(ShareImageDeltas, FramesThatCannotBeComparedOrAreEqualGiveNothing) {
    const QImage frame = TestScene(400, 300);
    // The first four cases have no comparable pair, the last has nothing to find. Its copy() owns
    // its own pixels, so equality has to be found in the bytes and not in a shared buffer.
    const struct {
        const char* name;
        QImage before;
        QImage after;
    } cases[] = {
        {"null record picture", QImage(), frame},
        {"null new frame", frame, QImage()},
        {"different sizes", frame, TestScene(401, 300)},
        {"different formats", frame, NoiseFrame(400, 300, 1, QImage::Format_ARGB32)},
        {"equal frames", frame, frame.copy()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(DeltasBetween(c.before, c.after).isEmpty());
    }
}

TEST_F(ShareImageDeltas, ChangesGiveTightBoxesPerBlockInBlockOrder) {
    const QImage before = FlatFrame(400, 300, qRgb(1, 2, 3));
    const auto changed = [&](std::initializer_list<QRect> areas) {
        QImage after = before.copy();
        // QRect's right() and bottom() are the last pixels inside, hence <= in both loops.
        for (const QRect& area : areas)
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x) after.setPixel(x, y, qRgb(200, 100, 50));
        return after;
    };
    // The areas of the second case are given lower block first, so the order expected is that of
    // the blocks. In the third, x runs from 190 to 210 and is cut at 200 into widths of 10 and 11.
    // In the last, two pixels in one block give a single box from 201 to 399 and 201 to 299, which
    // is 199 x 99.
    const struct {
        const char* name;
        QImage after;
        QList<QRect> expected;
    } cases[] = {
        {"one pixel", changed({QRect(137, 55, 1, 1)}), {QRect(137, 55, 1, 1)}},
        {"two blocks, block order", changed({QRect(10, 220, 1, 1), QRect(250, 10, 1, 1)}),
         {QRect(250, 10, 1, 1), QRect(10, 220, 1, 1)}},
        {"across a block border", changed({QRect(190, 50, 21, 11)}), {QRect(190, 50, 10, 11), QRect(200, 50, 11, 11)}},
        {"last, partial block", changed({QRect(399, 299, 1, 1), QRect(201, 201, 1, 1)}), {QRect(201, 201, 199, 99)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DeltasBetween(before, c.after), c.expected);
    }
}

TEST_F(ShareImageDeltas, PicturesWithFewerBytesPerLineThanPixelsGiveNone) {
    QImage before(100, 20, QImage::Format_Mono);
    before.fill(0);
    QImage after = before.copy();
    // A real change, so that the empty result cannot come from equal pictures.
    after.setPixel(37, 5, 1);
    // At one bit per pixel 100 pixels need 13 bytes, which Qt pads to 16 per line.
    ASSERT_LT(before.bytesPerLine(), before.width());
    EXPECT_TRUE(DeltasBetween(before, after).isEmpty());
}

TEST_F(ShareImageDeltas, SeededRandomChangesAgreeWithABruteForceSearch) {
    std::mt19937 random(20261218);
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGB888}) {
        const QImage before = NoiseFrame(600, 450, 7, format);
        // 64 x 48 does not divide the frame: 600 = 9 * 64 + 24 and 450 = 9 * 48 + 18, so partial
        // blocks occur on both sides. 200 x 200 leaves only a lower row of 50.
        for (const QSize block : {kBlock, QSize(64, 48)}) {
            QImage after = before.copy();
            for (int i = 0; i < 1000; ++i) {
                const int x = int(random() % 600);
                const int y = int(random() % 450);
                // One byte of the pixel only, so the byte search is what finds it.
                uchar* pixel = after.scanLine(y) + x * (after.depth() / 8);
                // % 3 stays off the fourth byte of an RGB32 pixel, which pixel() reports as opaque
                // whatever it holds; the pixel search would miss a change there. A byte hit twice
                // returns to its old value, which does no harm because the expected boxes are
                // computed from the finished frame.
                pixel[random() % 3] ^= 0x5A;
            }
            SCOPED_TRACE(block.width());
            EXPECT_EQ(DeltasBetween(before, after, block), BruteForceDeltas(before, after, block));
        }
    }
}

TEST_F(ShareImageDeltas, WholeFrameChangesAgreeWithABruteForceSearch) {
    std::mt19937 random(20261230);
    const QImage before = NoiseFrame(610, 455, 3, QImage::Format_ARGB32);
    const auto painted = [&](int rectangles) {
        QImage after = before.copy();
        for (int i = 0; i < rectangles; ++i) {
            const QRect area(int(random() % 610), int(random() % 455), 1 + int(random() % 90), 1 + int(random() % 70));
            // An area may reach over the border, for example from x = 600 with width 90 to 689,
            // and is cut at 609 and 454.
            for (int y = area.top(); y <= qMin(area.bottom(), 454); ++y)
                for (int x = area.left(); x <= qMin(area.right(), 609); ++x) after.setPixel(x, y, random() | 0xFF000000u);
        }
        return after;
    };
    QImage inverted = before.copy();
    // Inverts the colours and leaves alpha alone, so each pixel differs and each box must fill its
    // block.
    inverted.invertPixels();
    QImage corners = before.copy();
    for (const QPoint& corner : {QPoint(0, 0), QPoint(609, 0), QPoint(0, 454), QPoint(609, 454)})
        corners.setPixel(corner, ~corners.pixel(corner));
    const struct {
        const char* name;
        QImage after;
    } cases[] = {{"a few rectangles", painted(3)}, {"many rectangles", painted(60)}, {"everything", inverted},
                 {"the four corners", corners}};
    // 610 x 1 makes every row a block and 1 x 455 every column, the extremes where a block is a
    // single pixel high or wide.
    for (const auto& c : cases)
        for (const QSize block : {kBlock, QSize(64, 48), QSize(610, 1), QSize(1, 455)}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(block.width());
            EXPECT_EQ(DeltasBetween(before, c.after, block), BruteForceDeltas(before, c.after, block));
        }
}

// Told where the frames may differ, the search looks only at the blocks
// there and finds what the whole search finds.
TEST_F(ShareImageDeltas, SearchingWhereFramesMayDifferFindsWhatTheWholeSearchFinds) {
    std::mt19937 random(20261231);
    const QImage before = NoiseFrame(610, 455, 5, QImage::Format_ARGB32);
    QImage after = before.copy();
    QRegion painted;
    for (int i = 0; i < 12; ++i) {
        const QRect area = QRect(int(random() % 610), int(random() % 455), 1 + int(random() % 90), 1 + int(random() % 70)) &
                           before.rect();
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) after.setPixel(x, y, random() | 0xFF000000u);
        // The region gathers the clipped areas, so it covers each pixel that may differ. Random
        // paint can also hit the old colour, which makes the region larger than the change but
        // never smaller.
        painted += area;
    }
    for (const QSize block : {kBlock, QSize(64, 48), QSize(610, 1)}) {
        SCOPED_TRACE(block.width());
        const QList<QRect> whole = ChangedBlocks32(before, after, block);
        // Ties the whole search to the slow one first; otherwise the comparison below could pass
        // with both results wrong.
        EXPECT_EQ(whole, BruteForceDeltas(before, after, block));
        EXPECT_EQ(ChangedBlocks32(before, after, block, painted), whole);
        // Blocks outside what it is told are not searched.
        EXPECT_TRUE(ChangedBlocks32(before, after, block, QRegion()).isEmpty());
    }
}

// --- applyDiff --------------------------------------------------------------------------

const QList<QRect> kDiffRects = {QRect(10, 20, 30, 15), QRect(100, 5, 12, 40)};

// The strip is 42 x 40: red in columns 0 to 29 for the first rectangle, green in 30 to 41 for the
// second.
TRecord DiffOf(int version) {
    return Delta(QStringLiteral("a.b.c"), version, Strip(kDiffRects, {qRgb(255, 0, 0), qRgb(0, 255, 0)}), kDiffRects);
}

// Looks at the first and last pixel of both rectangles, (39, 34) being 10 + 30 - 1 and 20 + 15 -
// 1, and at the pixels just right of them, which must still be blue. Painting one column too far
// would show there.
bool Painted(TRecord base) {
    const QImage image = base.image();
    return image.pixel(10, 20) == qRgb(255, 0, 0) && image.pixel(39, 34) == qRgb(255, 0, 0) &&
           image.pixel(100, 5) == qRgb(0, 255, 0) && image.pixel(111, 44) == qRgb(0, 255, 0) &&
           image.pixel(40, 20) == qRgb(0, 0, 255) && image.pixel(112, 5) == qRgb(0, 0, 255);
}

TEST_F(ShareImageDeltas, DiffPaintsOnlyTheNextVersionOfABase) {
    // A diff must carry the version that follows the base's. After -1 comes 1, as 0 is skipped; 7
    // onto 5 leaves a gap and is ignored.
    const struct {
        const char* name;
        int baseVersion;
        bool baseIsDelta;
        int diffVersion;
        bool diffIsBase;
        bool paints;
    } cases[] = {
        {"6 onto 5", 5, false, 6, false, true},
        {"1 onto -1", -1, false, 1, false, true},
        {"7 onto 5", 5, false, 7, false, false},
        {"a base onto a base", 5, false, 6, true, false},
        {"a diff onto a delta", 5, true, 6, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage blue = FlatFrame(200, 100, qRgb(0, 0, 255));
        // The rectangle over the whole picture is what makes this record a delta, since one
        // without rectangles counts as a base.
        TRecord base = c.baseIsDelta ? Delta(QStringLiteral("a.b.c"), c.baseVersion, blue, {blue.rect()})
                                     : Base(QStringLiteral("a.b.c"), c.baseVersion, blue);
        TRecord diff = c.diffIsBase ? Base(QStringLiteral("a.b.c"), c.diffVersion, FlatFrame(200, 100, qRgb(255, 0, 0)))
                                    : DiffOf(c.diffVersion);
        // Fetched before applyDiff so that a built list exists, which painting must drop and a
        // refused diff must leave alone.
        const QList<TSessionMsg> before = PartsOf(base);
        base.applyDiff(diff);
        EXPECT_EQ(Painted(base), c.paints);
        // Also decides the case of a base onto a base: an all-red picture would not pass Painted
        // even if it had been taken over, but the version would have moved.
        EXPECT_EQ(base.version(), c.paints ? c.diffVersion : c.baseVersion);
        const QList<TSessionMsg> after = PartsOf(base);
        if (c.paints) {
            // Coded bytes and parts were dropped and rebuilt from the painted picture.
            TRecord received(after);
            EXPECT_EQ(received.version(), c.diffVersion);
            EXPECT_TRUE(Painted(received));
        } else {
            ASSERT_EQ(after.size(), before.size());
            EXPECT_EQ(after.first().ConstData(), before.first().ConstData());
        }
    }
}

TEST_F(ShareImageDeltas, DiffPaintsOntoAPaletteBase) {
    // A share at palette depth arrives as an indexed picture.
    const QImage blue = FlatFrame(200, 100, qRgb(0, 0, 255)).convertToFormat(QImage::Format_Indexed8);
    // Makes sure that the base really has a colour table and the test does not run on a
    // direct-colour picture.
    ASSERT_GT(blue.colorCount(), 0);
    TRecord base = Base(QStringLiteral("a.b.c"), 5, blue);
    // QPainter cannot paint on an Indexed8 picture, and a blue frame's table need not hold the
    // diff's red and green, so the record has to leave the palette format before it paints.
    base.applyDiff(DiffOf(6));
    EXPECT_TRUE(Painted(base));
    EXPECT_EQ(base.version(), 6);
}

TEST_F(ShareImageDeltas, DeltaWithoutRectanglesIsABase) {
    TRecord record = Delta(QStringLiteral("a.b.c"), 2, FlatFrame(50, 50, qRgb(9, 9, 9)), {});
    const QList<TSessionMsg> parts = PartsOf(record);
    ASSERT_FALSE(parts.isEmpty());
    EXPECT_EQ(parts.first().GetCommand(), TSessionMsg::kCmd_ShareBaseImage);
    const QVariantMap document = record.setLastMsgJson({}).GetJsonObject().toMap();
    EXPECT_EQ(document.value(QStringLiteral("object_name")).toString(), QStringLiteral("share_base"));
    TRecord base = Base(QStringLiteral("a.b.c"), 1, FlatFrame(50, 50, qRgb(0, 0, 0)));
    // Version 2 would be the right successor of 1, so only the missing rectangles can keep it from
    // being applied.
    base.applyDiff(record);
    EXPECT_EQ(base.version(), 1);
}

}  // namespace

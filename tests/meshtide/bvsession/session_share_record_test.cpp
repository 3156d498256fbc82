// The session manager's share record of the block-grid protocol: its grid,
// its blocks and composite, the coding of an own share's blocks, and the
// cursor.
#include "meshtide/bvsession/SessionMgr_SharingInfo.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include "tests/support/event_loop_runner.h"

namespace {

using TRecord = TSessionMgr::TSharingInfo;

// Places the area at the origin with an empty screen and clip region, so a test varies nothing but
// the grid, the ownership and the two coding qualities. own decides whether the record keeps coded
// bytes of its blocks: GridAsATable finds them for own records and none for received ones.
TRecord Record(QSize area, QSize block, bool own, short baseline = 80, short delta = 40) {
    return TRecord("s1", "c1", QRect(QPoint(0, 0), area), block, baseline, delta, QRegion(), QRegion(),
                   TSessionScope::Main, own);
}

// Builds the bytes a test expects from the record's own coding. The comparisons are byte for byte,
// so format and quality must both match what the record uses: 80 or 40 for JPG here, 6 for PNG.
QByteArray Coded(const QImage& image, const char* format, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

// The picture depends on size and seed alone, so two calls with the same arguments compare equal.
// Seeds one apart shift each channel by 1 modulo 256, so every pixel differs.
QImage Noise(QSize size, unsigned seed) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) image.setPixel(x, y, qRgb((x * 7 + seed) % 256, (y * 13 + seed) % 256, (x * y + seed) % 256));
    return image;
}

// The mask drops the alpha byte, so black counts as black whatever its alpha. An image with no
// pixels passes too, which is why GridAsATable checks the composite's size first.
bool AllBlack(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) != 0) return false;
    return true;
}

TEST(ShareRecord, GridAsATable) {
    TestSupport::CoreApplication app;
    const struct {
        QSize area;
        QSize block;
        int columns;
        int rows;
        QSize last;
    } cases[] = {
        {{1000, 700}, {256, 256}, 4, 3, {232, 188}},
        {{512, 512}, {256, 256}, 2, 2, {256, 256}},
        {{100, 50}, {200, 200}, 1, 1, {100, 50}},
        // A peer's block far larger than the share costs no more than the share.
        {{64, 32}, {1 << 30, 1 << 30}, 1, 1, {64, 32}},
    };
    for (const auto& c : cases) {
        // Names the failing row by its grid: the first case shows as 43, for 4 columns and 3 rows.
        // The two single-block cases both show as 11.
        SCOPED_TRACE(c.columns * 10 + c.rows);
        for (bool own : {false, true}) {
            const TRecord record = Record(c.area, c.block, own);
            EXPECT_EQ(record.data().columns, c.columns);
            EXPECT_EQ(record.data().rows, c.rows);
            // The last block takes what the full ones leave: 1000 - 3 * 256 = 232 wide and 700 - 2
            // * 256 = 188 high. Where the block divides the area evenly, as in 512 by 256, it is a
            // full block and not an empty one.
            EXPECT_EQ(record.data().lastBlockSize, c.last);
            EXPECT_EQ(record.data().blocks.size(), c.columns * c.rows);
            EXPECT_EQ(record.data().composite.size(), c.area);
            EXPECT_TRUE(AllBlack(record.data().composite));
            // Bit 0 is set for each block of a new record, own or received.
            // OwnBlocksCodedAtBaselineThenDelta finds it gone once a block has been coded.
            for (int flags : record.data().blockFlags) EXPECT_EQ(flags & 1, 1);
            // Blocks are numbered row by row. With 4 columns, index 11 is column 3, row 2. The
            // last column alone is narrower and the last row alone is lower, so a block in the
            // last column may still have the full height.
            for (int i = 0; i < c.columns * c.rows; ++i) {
                const int column = i % c.columns;
                const int row = i / c.columns;
                const QSize expected(column == c.columns - 1 ? c.last.width() : c.block.width(),
                                     row == c.rows - 1 ? c.last.height() : c.block.height());
                EXPECT_EQ(record.image(i).size(), expected) << i;
            }
            // An index just outside either end gives a null image, so callers can tell it from a
            // block that is black.
            EXPECT_TRUE(record.image(-1).isNull());
            EXPECT_TRUE(record.image(c.columns * c.rows).isNull());
            bool isPng = false;
            // An own record has bytes for block 0 before any setImage call; a received record has
            // none.
            EXPECT_EQ(record.compressedImage(0, isPng).isEmpty(), !own);
        }
    }
}

TEST(ShareRecord, BlocksCutPaintAndCompare) {
    TestSupport::CoreApplication app;
    TRecord record = Record({1000, 700}, {256, 256}, false);
    const QImage whole = Noise({1000, 700}, 3);
    // Block 11 is the last: 232 x 188 at (768, 512).
    ASSERT_TRUE(record.setImage(11, whole, true, false));
    // The third argument says that the picture is the whole share, from which setImage cuts the
    // block at its grid position. With false, as further down, the picture is the block itself.
    EXPECT_EQ(record.image(11), whole.copy(QRect(768, 512, 232, 188)));
    EXPECT_EQ(record.data().composite.copy(QRect(768, 512, 232, 188)), whole.copy(QRect(768, 512, 232, 188)));
    EXPECT_TRUE(AllBlack(record.data().composite.copy(QRect(0, 0, 768, 512))));

    // (2, 1) is block 6.
    const QImage block = Noise({256, 256}, 9);
    // The overload with column and row must reach the same block as the index: 1 * 4 + 2 = 6. Its
    // top left pixel lies at (2 * 256, 1 * 256) = (512, 256) in the composite.
    ASSERT_TRUE(record.setImage(2, 1, block, false, false));
    EXPECT_EQ(record.image(6), block);
    EXPECT_EQ(record.data().composite.pixel(512, 256), block.pixel(0, 0));

    // The same bytes, compared: nothing changes.
    const TRecord before = record;
    // The last argument asks for a comparison with the block held, and false then means "no
    // change". The calls without it return true for a block they store.
    EXPECT_FALSE(record.setImage(6, block, false, true));
    EXPECT_EQ(record.data().composite, before.data().composite);
    EXPECT_TRUE(record.setImage(6, Noise({256, 256}, 10), false, true));
    // The copy taken earlier still holds the old block after the record has changed, so a copied
    // record is a stable snapshot.
    EXPECT_EQ(before.image(6), block);
    // The grid has blocks 0 to 11, so 12 is refused even without a comparison.
    EXPECT_FALSE(record.setImage(12, block, false, false));
    // Starts as true so that a call writing false would show. A received record has no coded
    // bytes, and the flag still reads true afterwards.
    bool isPng = true;
    EXPECT_TRUE(record.compressedImage(6, isPng).isEmpty());
    EXPECT_TRUE(isPng);
}

TEST(ShareRecord, OwnBlocksCodedAtBaselineThenDelta) {
    TestSupport::CoreApplication app;
    TRecord record = Record({512, 512}, {256, 256}, true, 80, 40);
    const QImage first = Noise({256, 256}, 1);
    ASSERT_TRUE(record.setImage(0, first, false, false));
    bool isPng = true;
    const QByteArray baseline = Coded(first, "JPG", 80);
    const QByteArray png = Coded(first, "PNG", 6);
    // The record keeps the smaller of the two codings. This guard makes sure that JPEG wins for
    // the noise picture; otherwise the expectation below would fail for a reason that has nothing
    // to do with the quality.
    ASSERT_LT(baseline.size(), png.size());
    EXPECT_EQ(record.compressedImage(0, isPng), baseline);
    EXPECT_FALSE(isPng);
    const QImage second = Noise({256, 256}, 2);
    ASSERT_TRUE(record.setImage(0, second, false, false));
    // The first coding of block 0 used quality 80; the second picture for the same block uses 40.
    // The choice is made per block, so block 1 below still has its first coding ahead.
    EXPECT_EQ(record.compressedImage(0, isPng), Coded(second, "JPG", 40));
    // A flat block codes smaller as PNG.
    QImage flat(256, 256, QImage::Format_RGB32);
    flat.fill(qRgb(10, 20, 30));
    ASSERT_TRUE(record.setImage(1, flat, false, false));
    EXPECT_EQ(record.compressedImage(1, isPng), Coded(flat, "PNG", 6));
    EXPECT_TRUE(isPng);
    // Compared as a whole value, so bit 0, which a new record sets, must be cleared as well.
    EXPECT_EQ(record.data().blockFlags.at(1), 2);
}

TEST(ShareRecord, CursorChangesOnlyWhenItDiffers) {
    TestSupport::CoreApplication app;
    TRecord record = Record({64, 64}, {32, 32}, false);
    // A new record has its cursor at (0, 0) and hidden, so setting either of those values counts
    // as no change.
    EXPECT_FALSE(record.setCursorPos(QPoint(0, 0)));
    EXPECT_TRUE(record.setCursorPos(QPoint(3, 4)));
    EXPECT_FALSE(record.setCursorVisible(false));
    EXPECT_TRUE(record.setCursorVisible(true));
    const QImage arrow = Noise({8, 8}, 5);
    EXPECT_TRUE(record.setCursor(arrow, QPoint(1, 1)));
    // copy() makes an image with pixel data of its own, so this holds only if pictures are
    // compared by content. The next call keeps the picture and moves just the hot spot, which is a
    // change.
    EXPECT_FALSE(record.setCursor(arrow.copy(), QPoint(1, 1)));
    EXPECT_TRUE(record.setCursor(arrow, QPoint(2, 1)));
}

}  // namespace

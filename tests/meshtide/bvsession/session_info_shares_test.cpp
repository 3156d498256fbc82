// The session-state model's share records: their grid and tiles, the feeding
// operations, the queries that fall back on the records, and the bound on a
// share's grid.
#include "meshtide/bvsession/SessionInfo.h"
#include "meshtide/bvStudio/ShareMessages.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "tests/meshtide/bvStudio/share_image_fixture.h"
#include "tests/meshtide/support/logger_capture.h"
#include "tests/support/event_loop_runner.h"

namespace {

const QString kS1 = QStringLiteral("s1");
const QString kC1 = QStringLiteral("c1");

QByteArray Coded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 100);
    return bytes;
}

QImage Flat(int width, int height, Qt::GlobalColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

bool IsBlack(QRgb pixel) { return qRed(pixel) == 0 && qGreen(pixel) == 0 && qBlue(pixel) == 0; }

bool AllBlack(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!IsBlack(image.pixel(x, y))) return false;
    return true;
}

class SessionInfoShares : public ::testing::Test {
protected:
    bool announce(const QString& shareID, const QString& contentID, QRect rect, QSize blockSize) {
        return fModel.sharingInfo(shareID, contentID, rect, blockSize, QRegion(rect), QRegion(rect));
    }

    TestSupport::CoreApplication fApp;
    TSessionInfo fModel;
    Meshtide::Test::LoggerCapture fLog;
};

TEST_F(SessionInfoShares, GridOfBlackTilesRoundedUp) {
    const TSessionInfo::TSharingInfo record(kS1, kC1, QRect(0, 0, 450, 300), QSize(200, 200), QRegion(), QRegion());
    EXPECT_EQ(record.columns(), 3);
    EXPECT_EQ(record.rows(), 2);
    EXPECT_EQ(record.composite().size(), QSize(450, 300));
    EXPECT_EQ(record.composite().format(), QImage::Format_RGB32);
    EXPECT_TRUE(AllBlack(record.composite()));
    for (int index = 0; index < 6; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(record.image(index).size(), QSize(200, 200));
        EXPECT_EQ(record.image(index).format(), QImage::Format_RGB32);
        EXPECT_TRUE(AllBlack(record.image(index)));
    }
    EXPECT_TRUE(record.image(6).isNull());
    EXPECT_TRUE(record.image(-1).isNull());
    EXPECT_FALSE(record.cursorVisible());
}

TEST_F(SessionInfoShares, DeltasPaintTheCompositeAndKeepTileSizes) {
    ASSERT_TRUE(announce(kS1, kC1, QRect(0, 0, 450, 300), QSize(200, 200)));
    EXPECT_TRUE(fModel.sharingDelta(kS1, 4, Coded(Flat(200, 200, Qt::red), "PNG"), true));
    QImage composite = fModel.shareImage(kS1);
    EXPECT_EQ(composite.pixel(200, 200), qRgb(255, 0, 0));
    EXPECT_EQ(composite.pixel(399, 399 - 100), qRgb(255, 0, 0));
    EXPECT_TRUE(IsBlack(composite.pixel(199, 199)));

    EXPECT_TRUE(fModel.sharingDelta(kS1, 5, Coded(Flat(50, 100, Qt::green), "PNG"), true));
    composite = fModel.shareImage(kS1);
    EXPECT_EQ(composite.pixel(400, 200), qRgb(0, 255, 0));
    EXPECT_EQ(composite.pixel(449, 299), qRgb(0, 255, 0));
    const QImage tile = fModel.shareImage(kS1, 5);
    ASSERT_EQ(tile.size(), QSize(200, 200));
    EXPECT_EQ(tile.pixel(49, 99), qRgb(0, 255, 0));
    EXPECT_TRUE(IsBlack(tile.pixel(50, 0)));
    EXPECT_TRUE(IsBlack(tile.pixel(0, 100)));
    EXPECT_TRUE(IsBlack(tile.pixel(199, 199)));

    // A JPEG delta decodes too; bytes that are no picture change nothing.
    EXPECT_TRUE(fModel.sharingDelta(kS1, 0, Coded(Flat(200, 200, Qt::white), "JPG"), false));
    EXPECT_GT(qRed(fModel.shareImage(kS1).pixel(10, 10)), 240);
    EXPECT_FALSE(fModel.sharingDelta(kS1, 1, QByteArray("not a picture"), true));
    EXPECT_FALSE(fModel.sharingDelta(kS1, 1, Coded(Flat(200, 200, Qt::white), "PNG"), false));
    EXPECT_FALSE(fModel.sharingDelta(QStringLiteral("s9"), 1, Coded(Flat(200, 200, Qt::white), "PNG"), true));
    EXPECT_FALSE(fModel.sharingDelta(kS1, 6, Coded(Flat(200, 200, Qt::white), "PNG"), true));
    EXPECT_TRUE(IsBlack(fModel.shareImage(kS1).pixel(210, 10)));
}

TEST_F(SessionInfoShares, TwoCoordinateSetImageAddressesTheRow) {
    TSessionInfo::TSharingInfo record(kS1, kC1, QRect(0, 0, 450, 300), QSize(200, 200), QRegion(), QRegion());
    const TSessionInfo::TSharingInfo before = record;
    EXPECT_TRUE(record.setImage(2, 1, Flat(200, 200, Qt::blue)));
    EXPECT_EQ(record.image(5).pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(record.composite().pixel(400, 200), qRgb(0, 0, 255));
    // The copy taken before the change keeps its own picture.
    EXPECT_TRUE(IsBlack(before.image(5).pixel(0, 0)));
    EXPECT_TRUE(IsBlack(before.composite().pixel(400, 200)));
    EXPECT_FALSE(record.setImage(0, 2, Flat(200, 200, Qt::blue)));
}

TEST_F(SessionInfoShares, KnownIdNeverRecreatedAndEmptyContentRemoves) {
    ASSERT_TRUE(announce(kS1, kC1, QRect(0, 0, 450, 300), QSize(200, 200)));
    EXPECT_FALSE(announce(kS1, QStringLiteral("c2"), QRect(0, 0, 100, 100), QSize(10, 10)));
    EXPECT_EQ(fModel.shareScreenRect(kS1), QRect(0, 0, 450, 300));
    EXPECT_EQ(fModel.shareBlockSize(kS1), QSize(200, 200));
    EXPECT_EQ(fModel.shareContentID(kS1), kC1);
    EXPECT_TRUE(fModel.sharingDeltaList(kS1, {1, 2}));
    EXPECT_EQ(fModel.shareScreenRect(kS1), QRect(0, 0, 450, 300));

    EXPECT_TRUE(announce(kS1, QString(), QRect(), QSize()));
    EXPECT_FALSE(announce(kS1, QString(), QRect(), QSize()));
    EXPECT_EQ(fModel.shareBlockSize(kS1), QSize(0, 0));
    EXPECT_FALSE(fModel.sharingDeltaList(kS1, {}));
    EXPECT_TRUE(fModel.shareImage(kS1, 0).isNull());
    EXPECT_TRUE(fModel.shareImage(kS1).isNull());
}

TEST_F(SessionInfoShares, CursorChangesOnlyWhenItDiffers) {
    ASSERT_TRUE(announce(kS1, kC1, QRect(0, 0, 64, 64), QSize(32, 32)));
    EXPECT_FALSE(fModel.sharingCursorPos(kS1, QPoint(0, 0)));
    EXPECT_TRUE(fModel.sharingCursorPos(kS1, QPoint(5, 6)));
    EXPECT_FALSE(fModel.sharingCursorVisible(kS1, false));
    EXPECT_TRUE(fModel.sharingCursorVisible(kS1, true));
    const QImage arrow = Flat(8, 8, Qt::yellow);
    EXPECT_TRUE(fModel.sharingCursorImage(kS1, Coded(arrow, "PNG"), QPoint(1, 2)));
    EXPECT_FALSE(fModel.sharingCursorImage(kS1, Coded(arrow, "PNG"), QPoint(1, 2)));
    EXPECT_FALSE(fModel.sharingCursorImage(kS1, QByteArray("junk"), QPoint(1, 2)));
    EXPECT_FALSE(fModel.sharingCursorPos(QStringLiteral("s9"), QPoint(1, 1)));

    bool visible = false;
    QPoint position, hotSpot;
    QImage image;
    ASSERT_TRUE(fModel.shareCursorInfo(kS1, visible, position, image, hotSpot));
    EXPECT_TRUE(visible);
    EXPECT_EQ(position, QPoint(5, 6));
    EXPECT_EQ(hotSpot, QPoint(1, 2));
    EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), arrow);
    position = QPoint(-7, -7);
    EXPECT_FALSE(fModel.shareCursorInfo(QStringLiteral("s9"), visible, position, image, hotSpot));
    EXPECT_EQ(position, QPoint(-7, -7));
}

TEST_F(SessionInfoShares, QueriesFallBackOnTheRecords) {
    ASSERT_TRUE(announce(QStringLiteral("b"), kC1, QRect(0, 0, 20, 20), QSize(10, 10)));
    ASSERT_TRUE(announce(QStringLiteral("a"), kC1, QRect(0, 0, 30, 30), QSize(10, 10)));
    EXPECT_EQ(fModel.shareImage(QStringLiteral("a")).size(), QSize(30, 30));
    EXPECT_EQ(fModel.shareContentID(QStringLiteral("b")), kC1);
    EXPECT_EQ(fModel.shareIDForContentID(kC1), QStringLiteral("a"));
    EXPECT_TRUE(fModel.shareIDForContentID(QStringLiteral("c9")).isEmpty());
    EXPECT_EQ(fModel.shareScreenRegion(QStringLiteral("a")), QRegion(0, 0, 30, 30));
    EXPECT_EQ(fModel.shareClipRegion(QStringLiteral("b")), QRegion(0, 0, 20, 20));
    EXPECT_TRUE(fModel.shareClipRegion(QStringLiteral("s9")).isEmpty());
    EXPECT_TRUE(fModel.shareScreenRect(QStringLiteral("s9")).isNull());
    EXPECT_TRUE(fModel.shareContentID(QStringLiteral("s9")).isEmpty());
}

TEST_F(SessionInfoShares, SharingContentSearchNeedsType101AndTheSeparator) {
    const Brevan::EStatus shared = Brevan::EStatus(3);
    fModel.contentAdd(shared, QStringLiteral("other"), QString(), TContentType::kTypeSharing, 0,
                      QStringLiteral("k1"));
    fModel.contentAdd(shared, QStringLiteral("wrongtype"), QString(), Brevan::EContentTypes(102), 0,
                      QStringLiteral("k1,5,x"));
    fModel.contentAdd(shared, QStringLiteral("match"), QString(), TContentType::kTypeSharing, 0,
                      QStringLiteral("k1,5,x"));
    fModel.contentAdd(shared, QStringLiteral("later"), QString(), TContentType::kTypeSharing, 0,
                      QStringLiteral("k1,6"));
    const QRect rect(0, 0, 10, 10);
    ASSERT_TRUE(announce(QStringLiteral("s0"), QStringLiteral("other"), rect, QSize(10, 10)));
    ASSERT_TRUE(announce(QStringLiteral("s1"), QStringLiteral("wrongtype"), rect, QSize(10, 10)));
    ASSERT_TRUE(announce(QStringLiteral("s2"), QStringLiteral("match"), rect, QSize(10, 10)));
    ASSERT_TRUE(announce(QStringLiteral("s3"), QStringLiteral("later"), rect, QSize(10, 10)));
    ASSERT_TRUE(announce(QStringLiteral("s4"), QStringLiteral("unknown"), rect, QSize(10, 10)));
    EXPECT_EQ(fModel.findMatchingShareIDForSharingContent(QStringLiteral("k1")), QStringLiteral("s2"));
    EXPECT_TRUE(fModel.findMatchingShareIDForSharingContent(QStringLiteral("K1")).isEmpty());
    EXPECT_TRUE(fModel.findMatchingShareIDForSharingContent(QStringLiteral("k")).isEmpty());
}

// The registry's shares answer before the records, except for blocks.
TEST_F(SessionInfoShares, RegistryAnswersFirstWhereItKnowsTheShare) {
    fModel.sharingMessage(TShareInfoMsg::describe(QStringLiteral("r1"), QStringLiteral("c7"), QRect(0, 0, 40, 30), 80,
                                                  60, 24, 0, QRegion(0, 0, 40, 30), QRegion(0, 0, 40, 30)));
    ASSERT_EQ(fModel.shareContentID(QStringLiteral("r1")), QStringLiteral("c7"));
    EXPECT_EQ(fModel.shareScreenRect(QStringLiteral("r1")), QRect(0, 0, 40, 30));
    EXPECT_EQ(fModel.shareIDForContentID(QStringLiteral("c7")), QStringLiteral("r1"));
    EXPECT_EQ(fModel.shareBlockSize(QStringLiteral("r1")), QSize(0, 0));

    ASSERT_TRUE(announce(QStringLiteral("r1"), QStringLiteral("local"), QRect(0, 0, 20, 20), QSize(10, 10)));
    EXPECT_EQ(fModel.shareContentID(QStringLiteral("r1")), QStringLiteral("c7"));
    EXPECT_EQ(fModel.shareScreenRect(QStringLiteral("r1")), QRect(0, 0, 20, 20));
    EXPECT_EQ(fModel.shareBlockSize(QStringLiteral("r1")), QSize(10, 10));
}

// A grid that cannot be formed, or one of more blocks than the bound, is
// refused before anything is allocated.
TEST_F(SessionInfoShares, GridBoundRefusesBeforeAllocating) {
    const struct {
        const char* name;
        QSize area;
        QSize block;
    } refused[] = {
        {"block 0 x 0", {450, 300}, {0, 0}},
        {"negative block width", {450, 300}, {-1, 16}},
        {"65,792 blocks", {4096, 4097}, {16, 16}},
        {"268 million blocks", {16384, 16384}, {1, 1}},
        {"wider than a picture", {16385, 16}, {256, 256}},
        {"100,000 pixels a side in 10,000 blocks", {100000, 100000}, {1000, 1000}},
        {"empty", {0, 0}, {16, 16}},
    };
    const quint64 peakBefore = Meshtide::Test::PeakBytes();
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        const QString id = QString::fromLatin1(c.name);
        EXPECT_FALSE(announce(id, kC1, QRect(QPoint(0, 0), c.area), c.block));
        EXPECT_EQ(fModel.shareBlockSize(id), QSize(0, 0));
        EXPECT_TRUE(fLog.contains(QStringLiteral("TSessionInfo::sharingInfo() creating share id=%1 contentID=c1 "
                                                 "scrn=%2x%3 blk=%4x%5 FAILED!")
                                      .arg(id)
                                      .arg(c.area.width())
                                      .arg(c.area.height())
                                      .arg(c.block.width())
                                      .arg(c.block.height())));
    }
    // Edges far apart, whose width overflows QRect's own.
    EXPECT_FALSE(announce(QStringLiteral("far"), kC1, QRect(QPoint(-2000000000, 0), QPoint(2000000000, 15)),
                          QSize(16, 16)));
    const TSessionInfo::TSharingInfo record(kS1, kC1, QRect(0, 0, 100000, 100000), QSize(1000, 1000), QRegion(),
                                            QRegion());
    EXPECT_TRUE(record.composite().isNull());
    EXPECT_EQ(record.columns(), 0);
    EXPECT_LT(Meshtide::Test::PeakBytes() - peakBefore, quint64(64) << 20);

    EXPECT_TRUE(announce(QStringLiteral("bound"), kC1, QRect(0, 0, 4096, 4096), QSize(16, 16)));
    EXPECT_FALSE(fModel.shareImage(QStringLiteral("bound"), 65535).isNull());
    EXPECT_TRUE(fModel.shareImage(QStringLiteral("bound"), 65536).isNull());
}

}  // namespace

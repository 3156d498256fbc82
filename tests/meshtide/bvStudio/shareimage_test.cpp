// The sharing image toolbox: the lossless "ZIP!" block and streamed images
// byte for byte, blocks from peers that announce more than they carry, the
// JPEG choice and the smallest rectangle two pictures differ in.
#include <QBuffer>
#include <QDataStream>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "meshtide/bvStudio/ShareMessages.h"
#include "meshtide/bvStudio/shareimage.h"
#include "tests/meshtide/bvStudio/share_image_fixture.h"
#include "tests/meshtide/support/external_tool.h"
#include "tests/support/gui_application.h"
#include "tests/support/qt_message_capture.h"

using namespace Meshtide::Test;

namespace {

class ShareImageToolbox : public ::testing::Test {
protected:
    void SetUp() override { TestSupport::EnsureGuiApplication(); }
};

QByteArray Zipped(const QImage& image) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(TShareImage::compressImage(buffer, image, TShareImage::eZip, 0));
    return buffer.data();
}

QByteArray Block(qint16 width, qint16 height, qint32 format, const QByteArray& packed) {
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(kShareStreamVersion);
    stream << qint32(0x5A495021) << width << height << format << packed;
    return bytes;
}

QImage Indexed(bool grey) {
    QImage image(5, 3, QImage::Format_Indexed8);
    QVector<QRgb> colours;
    if (grey) {
        for (int i = 0; i < 256; ++i) colours.append(qRgb(i, i, i));
    } else {
        colours = {qRgb(200, 10, 10), qRgb(10, 200, 10), qRgb(10, 10, 200)};
    }
    image.setColorTable(colours);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, uint((x + y) % 3));
    return image;
}

TEST_F(ShareImageToolbox, ZipBlockOfTwoByTwoPictureIsByteExact) {
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(qRgb(1, 2, 3));
    const QByteArray bytes = Zipped(image);
    EXPECT_EQ(bytes.left(12).toHex(), QByteArray("5a49502100020002") + QByteArray("00000004"));
    QDataStream stream(bytes.mid(12));
    stream.setVersion(kShareStreamVersion);
    QByteArray packed;
    stream >> packed;
    EXPECT_EQ(packed.left(4).toHex(), "00000014");
    // zlib itself reads the stream after the declared length.
    const TToolResult inflated =
        RunTool(QStringLiteral("python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys, zlib; sys.stdout.write(zlib.decompress(sys.stdin.buffer.read()).hex())")},
                QString(), packed.mid(4));
    const QByteArray body = QByteArray::fromHex(inflated.fOutput);
    EXPECT_EQ(body.left(4).toHex(), "00000010");
    EXPECT_EQ(body.mid(4), QByteArray(reinterpret_cast<const char*>(image.constBits()), 16));
    QImage out;
    ASSERT_TRUE(TShareImage::decompressImage(bytes, out));
    EXPECT_EQ(out, image);
}

TEST_F(ShareImageToolbox, IndexedPicturesCarryTheirColoursUnlessGrey) {
    for (const bool grey : {true, false}) {
        SCOPED_TRACE(grey);
        const QImage image = Indexed(grey);
        QImage out;
        ASSERT_TRUE(TShareImage::decompressImage(Zipped(image), out));
        EXPECT_EQ(out.format(), QImage::Format_Indexed8);
        EXPECT_EQ(out.colorTable(), image.colorTable());
        EXPECT_EQ(out, image);
        QByteArray body = Zipped(image).mid(12);
        QDataStream stream(body);
        QByteArray packed;
        stream >> packed;
        const QByteArray plain = qUncompress(packed);
        EXPECT_EQ(plain.size(), 1 + (grey ? 0 : 2 + 3 * 4) + 4 + int(image.sizeInBytes()));
    }
}

TEST_F(ShareImageToolbox, SixteenBitPicturesComeBackAsThirtyTwoBit) {
    QImage image(7, 4, QImage::Format_RGB16);
    image.fill(qRgb(248, 0, 248));
    QImage fromBlock;
    ASSERT_TRUE(TShareImage::decompressImage(Zipped(image), fromBlock));
    EXPECT_EQ(fromBlock.format(), QImage::Format_RGB32);
    EXPECT_EQ(fromBlock, image.convertToFormat(QImage::Format_RGB32));

    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(kShareStreamVersion);
        TShareImage::streamImageOut(out, image);
    }
    EXPECT_EQ(bytes.left(8).toHex(), "0007000400000007");
    QDataStream in(bytes);
    in.setVersion(kShareStreamVersion);
    QImage streamed;
    ASSERT_TRUE(TShareImage::streamImageIn(in, streamed));
    EXPECT_EQ(streamed, fromBlock);
}

TEST_F(ShareImageToolbox, MethodsOtherThanZipAndTheirMessages) {
    QImage picture(8, 8, QImage::Format_RGB16);
    picture.fill(Qt::red);
    TestSupport::QtMessageCapture capture;
    QBuffer none;
    none.open(QIODevice::WriteOnly);
    EXPECT_FALSE(TShareImage::compressImage(none, picture, TShareImage::eNone, 60));
    EXPECT_TRUE(none.data().isEmpty());
    QBuffer unknown;
    unknown.open(QIODevice::WriteOnly);
    EXPECT_FALSE(TShareImage::compressImage(unknown, picture, TShareImage::EShareImageCompression(7), 60));
    QBuffer jpeg;
    jpeg.open(QIODevice::WriteOnly);
    EXPECT_TRUE(TShareImage::compressImage(jpeg, picture, TShareImage::eJpeg, 60));
    EXPECT_FALSE(jpeg.data().isEmpty());
    EXPECT_EQ(capture.texts(QtDebugMsg), QStringList({"Unknown compression method for image", "You can't do this"}));

    QBuffer png;
    png.open(QIODevice::WriteOnly);
    ASSERT_TRUE(TShareImage::compressImage(png, picture, TShareImage::ePng, 0));
    QImage out;
    ASSERT_TRUE(TShareImage::decompressImage(png.data(), out));
    EXPECT_EQ(out.size(), picture.size());
}

// Blocks a peer could send: each fails before anything of its size exists.
TEST_F(ShareImageToolbox, OverstatedBlocksFailAndLeaveThePictureAlone) {
    const QByteArray smallPacked = qCompress(QByteArray(20, '\0'));
    QByteArray hugeDeclared = smallPacked;
    qToBigEndian<quint32>(2000000000u, reinterpret_cast<uchar*>(hugeDeclared.data()));
    QByteArray manyColours;
    {
        QDataStream body(&manyColours, QIODevice::WriteOnly);
        body << qint8(0) << qint16(5000);
    }
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty body", Block(2, 2, QImage::Format_RGB32, QByteArray())},
        {"32767 square", Block(32767, 32767, QImage::Format_RGB32, smallPacked)},
        {"2,000,000,000 byte body", Block(100, 100, QImage::Format_RGB32, hugeDeclared)},
        {"5000 colours", Block(4, 4, QImage::Format_Indexed8, qCompress(manyColours))},
        {"format 99", Block(4, 4, 99, smallPacked)},
        {"no width", Block(0, 4, QImage::Format_RGB32, smallPacked)},
    };
    for (const auto& badCase : cases) {
        SCOPED_TRACE(badCase.name);
        QImage out(3, 3, QImage::Format_RGB32);
        out.fill(Qt::green);
        const QImage before = out;
        const quint64 peak = PeakBytes();
        EXPECT_FALSE(TShareImage::decompressImage(badCase.bytes, out));
        EXPECT_EQ(out, before);
        EXPECT_LT(PeakBytes() - peak, 64ull << 20);
    }
}

TEST_F(ShareImageToolbox, ShortPixelArrayLeavesTheRestBlack) {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(qRgb(9, 9, 9));
    QByteArray body;
    {
        QDataStream stream(&body, QIODevice::WriteOnly);
        stream << QByteArray(reinterpret_cast<const char*>(image.constBits()), int(image.sizeInBytes()) - 10);
    }
    QImage out;
    ASSERT_TRUE(TShareImage::decompressImage(Block(16, 16, QImage::Format_RGB32, qCompress(body)), out));
    const QByteArray pixels(reinterpret_cast<const char*>(out.constBits()), int(out.sizeInBytes()));
    EXPECT_EQ(pixels.right(10), QByteArray(10, '\0'));
    EXPECT_EQ(pixels.left(pixels.size() - 10), QByteArray(reinterpret_cast<const char*>(image.constBits()),
                                                          int(image.sizeInBytes()) - 10));
}

TEST_F(ShareImageToolbox, ReducedColourDepths) {
    QImage image(12, 12, QImage::Format_RGB32);
    image.fill(qRgb(10, 120, 230));
    EXPECT_EQ(TShareImage::adjustImageQuality(image, TSessionConfig::kColorDepthPalette).format(),
              QImage::Format_Indexed8);
    const QImage grey = TShareImage::adjustImageQuality(image, TSessionConfig::kColorDepthGrey);
    EXPECT_EQ(grey.format(), QImage::Format_Indexed8);
    EXPECT_TRUE(grey.isGrayscale());
    EXPECT_EQ(TShareImage::adjustImageQuality(image, TSessionConfig::kColorDepth16Bit).format(),
              QImage::Format_RGB16);
    EXPECT_EQ(TShareImage::adjustImageQuality(image, TSessionConfig::kColorDepthFull), image);
}

// Every second row is sampled in runs of ten pixel pairs: rows whose first
// run holds exactly that many differing pairs, the rest flat.
QImage Striped(int width, int differingPairs) {
    QImage image(width, 20, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qMin(x, differingPairs) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    return image;
}

TEST_F(ShareImageToolbox, JpegIsChosenForBusyPictures) {
    TShareImage::fUseJpegPct = 0;
    QImage narrow(39, 20, QImage::Format_RGB32);
    QImage sixteen = Striped(60, 10).convertToFormat(QImage::Format_RGB16);
    QImage tiny = Striped(40, 10).copy(0, 0, 40, 6);
    struct {
        const char* name;
        QImage image;
        bool expected;
    } cases[] = {
        {"39 wide", narrow, false},
        {"16-bit", sixteen, false},
        {"under 1000 bytes", tiny, false},
        {"uniform", Striped(60, 0), false},
        {"six differing pairs", Striped(60, 6), false},
        {"seven differing pairs", Striped(60, 7), true},
        {"width of 40, busy to the row end", Striped(40, 10), true},
    };
    for (auto& jpegCase : cases) {
        SCOPED_TRACE(jpegCase.name);
        EXPECT_EQ(TShareImage::ShouldIUseJpeg(jpegCase.image), jpegCase.expected);
    }
}

QRect BruteForce(const QImage& a, const QImage& b, const QRect& cell) {
    QRect found;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) found |= QRect(x, y, 1, 1);
    return found;
}

TEST_F(ShareImageToolbox, BoundingRectangleOfDifferences) {
    QImage a(64, 48, QImage::Format_RGB32);
    a.fill(Qt::white);
    const QRect cell(16, 16, 16, 16);
    QRect out;
    EXPECT_FALSE(TShareImage::minimumBoundingRect(a, a.copy(), cell, out));

    QImage one = a.copy();
    one.setPixel(20, 21, qRgb(1, 1, 1));
    ASSERT_TRUE(TShareImage::minimumBoundingRect(a, one, cell, out));
    EXPECT_EQ(out, QRect(20, 21, 1, 1));

    QImage corners = a.copy();
    corners.setPixel(cell.topLeft(), qRgb(1, 1, 1));
    corners.setPixel(cell.bottomRight(), qRgb(1, 1, 1));
    ASSERT_TRUE(TShareImage::minimumBoundingRect(a, corners, cell, out));
    EXPECT_EQ(out, cell);
}

TEST_F(ShareImageToolbox, BoundingRectangleAgreesWithBruteForce) {
    std::mt19937 random(215);
    // Narrow 24-bit pictures pad their rows: a pixel's size is never the
    // row's bytes over its width.
    const struct {
        QImage::Format format;
        int side;
    } pictures[] = {{QImage::Format_RGB32, 50}, {QImage::Format_RGB16, 50}, {QImage::Format_RGB888, 3},
                    {QImage::Format_RGB888, 1}, {QImage::Format_RGB888, 50}};
    for (const auto& picture : pictures) {
        const QImage::Format format = picture.format;
        QImage base(picture.side, 40, format);
        base.fill(Qt::black);
        for (int round = 0; round < 1000; ++round) {
            const int width = 1 + int(random() % std::min(16, picture.side));
            const int height = 1 + int(random() % 16);
            const QRect cell(int(random() % (picture.side + 1 - width)), int(random() % (41 - height)), width, height);
            QImage changed = base.copy();
            const int changes = int(random() % 4);
            for (int i = 0; i < changes; ++i)
                changed.setPixel(cell.left() + int(random() % width), cell.top() + int(random() % height),
                                 qRgb(255, 255, 255));
            QRect out;
            const QRect expected = BruteForce(base, changed, cell);
            ASSERT_EQ(TShareImage::minimumBoundingRect(base, changed, cell, out), !expected.isNull())
                << format << " " << round;
            if (!expected.isNull()) {
                ASSERT_EQ(out, expected) << format << " " << round;
            }
        }
    }
}

}  // namespace

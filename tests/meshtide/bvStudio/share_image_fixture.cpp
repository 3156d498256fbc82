/*
 * Makes the pictures, records and hand-written messages that the sharing tests work on. Frames are
 * filled pixel by pixel or from a seeded generator, so equal arguments give equal pictures.
 * Records are built through TRecord's own constructors, while Part writes a message field by field
 * and can thus produce parts no record would send. The checks at the end hand coded bytes to
 * outside programs or measure how far two pictures are apart.
 */
#include "tests/meshtide/bvStudio/share_image_fixture.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "tests/meshtide/support/external_tool.h"

namespace Meshtide {
namespace Test {

QImage FlatFrame(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QImage NoiseFrame(int width, int height, unsigned seed, QImage::Format format) {
    QImage image(width, height, format);
    std::mt19937 random(seed);
    const int bytesPerPixel = image.depth() / 8;
    for (int y = 0; y < height; ++y) {
        uchar* line = image.scanLine(y);
        // Uses the low byte of each random number, so the picture depends only on seed, size and
        // format.
        for (int x = 0; x < width * bytesPerPixel; ++x) line[x] = uchar(random());
        // Qt expects the unused byte of an RGB32 pixel to be 0xFF; random values there would break
        // that rule.
        if (format == QImage::Format_RGB32)
            for (int x = 0; x < width; ++x) line[x * 4 + 3] = 0xFF;
    }
    return image;
}

QImage TestScene(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    // Red grows to the right and green downwards, scaled in whole numbers: at width 320 the last
    // column has 319 * 255 / 320 = 254.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 128));
    QPainter painter(&image);
    painter.fillRect(QRect(width / 8, height / 8, width / 3, height / 4), QColor(200, 30, 40));
    painter.fillRect(QRect(width / 2, height / 2, width / 4, height / 3), QColor(20, 160, 60));
    painter.fillRect(QRect(width / 3, height * 2 / 3, width / 2, height / 8), Qt::white);
    return image;
}

namespace {

// With an empty rects the record is a base, otherwise a delta.
TRecord JpegOnlyRecord(const QImage& image, const QList<QRect>& rects) {
    // A PNG limit of 0 leaves JPEG as the only coding.
    return TRecord(QStringLiteral("s.u.1"), 1, image, rects, -1, 0, TSessionConfig::kColorDepthFull, {});
}

}  // namespace

// Codes the picture, measures the miss and changes the text by that many characters: a JPEG 40
// bytes too long loses 40 of them. It measures again each time instead of relying on one byte per
// character, and stops after four attempts.
TRecord RecordOfCodedSize(int size, const QList<QRect>& rects) {
    QImage image = FlatFrame(16, 16, qRgb(90, 120, 150));
    int padding = 0;
    for (int attempt = 0; attempt < 4; ++attempt) {
        image.setText(QStringLiteral("c"), QString(padding, QLatin1Char('x')));
        TRecord record = JpegOnlyRecord(image, rects);
        const int coded = record.compressedImage().size();
        if (coded == size) return record;
        padding += size - coded;
        // The size asked for is smaller than the picture can get even without padding.
        if (padding < 0) break;
    }
    // FAIL() returns without a value and cannot be used in a function that returns one, so the
    // failure is recorded and an empty record handed back.
    ADD_FAILURE() << "no JPEG of " << size << " bytes";
    return TRecord();
}

TRecord Base(const QString& shareId, int version, const QImage& image) {
    return TRecord(shareId, version, image, -1, 4194304, TSessionConfig::kColorDepthFull, {});
}

TRecord Delta(const QString& shareId, int version, const QImage& strip, const QList<QRect>& rects) {
    return TRecord(shareId, version, strip, rects, -1, 4194304, TSessionConfig::kColorDepthFull, {});
}

// Puts the areas side by side in list order, top aligned; the rectangles' own positions play no
// part. Widths 30 and 12 with heights 15 and 40 give a strip of 42 x 40, black below the first
// area. colours needs an entry for each rectangle.
QImage Strip(const QList<QRect>& rects, const QList<QRgb>& colours) {
    int width = 0;
    int height = 0;
    for (const QRect& rect : rects) {
        width += rect.width();
        height = qMax(height, rect.height());
    }
    QImage strip(width, height, QImage::Format_RGB32);
    strip.fill(Qt::black);
    QPainter painter(&strip);
    int left = 0;
    for (int i = 0; i < rects.size(); ++i) {
        painter.fillRect(QRect(left, 0, rects[i].width(), rects[i].height()), QColor(colours[i]));
        left += rects[i].width();
    }
    return strip;
}

TSessionMsg Part(const TPartFields& fields) {
    TSessionMsg msg(TSessionMsg::ECommands(fields.command), 64 + fields.data.size());
    // The order of the calls is the layout of the part, and the casts choose the width of each
    // field: one byte of flags, four of version, two each for count and index.
    msg.AddParam(static_cast<unsigned char>(fields.flags));
    msg.AddParam(static_cast<unsigned int>(fields.version));
    msg.AddParam(fields.shareId);
    msg.AddParam(static_cast<unsigned short>(fields.count));
    msg.AddParam(static_cast<unsigned short>(fields.index));
    if (fields.withRects) {
        // The count is written as given, even when rects holds fewer or more, so that a test can
        // announce a list that is not there.
        msg.AddParam(static_cast<unsigned int>(fields.rectCount));
        for (const TWireRect& rect : fields.rects)
            for (qint32 value : {rect.left, rect.top, rect.width, rect.height})
                msg.AddParam(static_cast<unsigned int>(value));
    }
    msg.AddParam(fields.data);
    return msg;
}

QList<TSessionMsg> PartsOf(TRecord record) {
    QList<TSessionMsg> parts;
    record.msgs(parts);
    return parts;
}

void ExpectAcceptedByCheckers(const QByteArray& coded, bool jpeg) {
    QTemporaryDir folder;
    const QString path = folder.filePath(jpeg ? QStringLiteral("picture.jpg") : QStringLiteral("picture.png"));
    QFile file(path);
    // ASSERT leaves only this function; the calling test goes on with the failure recorded.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(coded);
    // Closing flushes the bytes to disk before the tool opens the file.
    file.close();
    const TToolResult result =
        jpeg ? RunTool(QStringLiteral("djpeg"), {QStringLiteral("-outfile"), QStringLiteral("/dev/null"), path})
             : RunTool(QStringLiteral("pngcheck"), {path});
    EXPECT_EQ(result.fExitCode, 0) << result.fOutput.constData();
}

// The loops run over the size of a, so b must be at least as large. An error of 5 in every channel
// gives a mean square of 25 and 10 * log10(65025 / 25), about 34.2 dB.
double Psnr(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double squares = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row);
            const QRgb q = y.pixel(column, row);
            for (int channel : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)})
                squares += double(channel) * channel;
        }
    const double meanSquare = squares / (3.0 * x.width() * x.height());
    // Equal pictures would divide by zero; 100 stands for them.
    return meanSquare == 0 ? 100.0 : 10.0 * std::log10(255.0 * 255.0 / meanSquare);
}

}  // namespace Test
}  // namespace Meshtide

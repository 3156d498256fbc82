#include "meshtide/bvStudio/shareimage.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QVector>
#include <QtDebug>

#include <cstring>

#include "meshtide/bvStudio/PeerInflate.h"
#include "meshtide/bvStudio/PeerPicture.h"
#include "meshtide/bvStudio/ShareMessages.h"

quint32 TShareImage::fUseJpegPct = 0;

namespace {

constexpr qint32 kZipMagic = 0x5A495021;
constexpr int kMaxColours = 256;
constexpr int kZipLevel = 9;
constexpr int kRunLength = 10;
constexpr int kBusyPairs = 6;

// Grey flag, colours and pixels of the "ZIP!" body and the streamed image.
void writeBody(QDataStream& stream, const QImage& image) {
    if (image.format() == QImage::Format_Indexed8) {
        const bool grey = image.isGrayscale();
        stream << qint8(grey ? 1 : 0);
        if (!grey) {
            stream << qint16(image.colorCount());
            for (const QRgb colour : image.colorTable()) stream << qint32(colour);
        }
    }
    stream << QByteArray(reinterpret_cast<const char*>(image.constBits()), int(image.sizeInBytes()));
}

// The header of a picture as a peer announces it: width, height, format,
// and what its bytes and body can hold at most. Nothing is allocated.
struct TAnnounced {
    qint16 width = 0;
    qint16 height = 0;
    qint32 format = 0;

    bool acceptable() const {
        return TPeerPicture::isAcceptableSize(QSize(width, height)) && format > QImage::Format_Invalid &&
               format < QImage::NImageFormats;
    }
    qint64 pixelBytes() const {
        const qint64 depth = QImage(1, 1, QImage::Format(format)).depth();
        return (qint64(width) * depth + 31) / 32 * 4 * height;
    }
    // Grey flag, colour count, the largest colour table and the pixel array.
    qint64 largestBody() const { return 1 + 2 + 4 * kMaxColours + 4 + pixelBytes(); }
    // Zero bytes, so pixels the data leaves out show nothing of this process.
    QImage picture() const {
        QImage image(width, height, QImage::Format(format));
        if (!image.isNull()) std::memset(image.bits(), 0, size_t(image.sizeInBytes()));
        return image;
    }
};

QDataStream& operator>>(QDataStream& stream, TAnnounced& announced) {
    return stream >> announced.width >> announced.height >> announced.format;
}

// Reads the body fields into the picture; false for a colour count no
// picture has.
bool readBody(QDataStream& stream, QImage& picture) {
    if (picture.format() == QImage::Format_Indexed8) {
        qint8 grey = 0;
        stream >> grey;
        if (grey) {
            picture.setColorTable(TShareImage::greyTable());
        } else {
            qint16 count = 0;
            stream >> count;
            if (count < 0 || count > kMaxColours) return false;
            QVector<QRgb> colours;
            for (int i = 0; i < count; ++i) {
                qint32 colour = 0;
                stream >> colour;
                colours.append(QRgb(colour));
            }
            picture.setColorTable(colours);
        }
    }
    QByteArray pixels;
    stream >> pixels;
    std::memcpy(picture.bits(), pixels.constData(), size_t(qMin<qint64>(pixels.size(), picture.sizeInBytes())));
    return true;
}

QImage finished(const QImage& picture) {
    return picture.format() == QImage::Format_RGB16 ? picture.convertToFormat(QImage::Format_RGB32) : picture;
}

}  // namespace

bool TShareImage::compressImage(QBuffer& buffer, const QImage& image, EShareImageCompression method, quint16 quality) {
    switch (method) {
    case eJpeg:
        if (image.depth() <= 16) qDebug() << "You can't do this";
        return image.save(&buffer, "JPG", quality);
    case eZip: {
        QByteArray body;
        QDataStream bodyStream(&body, QIODevice::WriteOnly);
        bodyStream.setVersion(kShareStreamVersion);
        writeBody(bodyStream, image);
        QDataStream stream(&buffer);
        stream.setVersion(kShareStreamVersion);
        stream << kZipMagic << qint16(image.width()) << qint16(image.height()) << qint32(image.format())
               << qCompress(body, kZipLevel);
        return true;
    }
    case ePng:
        return image.save(&buffer, "PNG", -1);
    case eNone:
        return false;
    }
    qDebug() << "Unknown compression method for image";
    return false;
}

bool TShareImage::decompressImage(const QByteArray& bytes, QImage& out) {
    QDataStream stream(bytes);
    stream.setVersion(kShareStreamVersion);
    qint32 magic = 0;
    stream >> magic;
    if (magic != kZipMagic) {
        const QImage decoded = TPeerPicture::decode(bytes);
        if (decoded.isNull()) return false;
        out = decoded;
        return true;
    }
    TAnnounced announced;
    QByteArray packed;
    stream >> announced >> packed;
    if (!announced.acceptable()) return false;
    const QByteArray body = InflatePeerData(packed, quint64(announced.largestBody()));
    if (body.isEmpty()) return false;
    QImage picture = announced.picture();
    QDataStream bodyStream(body);
    bodyStream.setVersion(kShareStreamVersion);
    if (picture.isNull() || !readBody(bodyStream, picture)) return false;
    out = finished(picture);
    return true;
}

void TShareImage::streamImageOut(QDataStream& stream, QImage& image) {
    stream << qint16(image.width()) << qint16(image.height()) << qint32(image.format());
    writeBody(stream, image);
}

bool TShareImage::streamImageIn(QDataStream& stream, QImage& out) {
    TAnnounced announced;
    stream >> announced;
    QImage picture = announced.acceptable() ? announced.picture() : QImage();
    if (picture.isNull() || !readBody(stream, picture)) {
        out = QImage();
        return false;
    }
    out = finished(picture);
    return true;
}

QImage TShareImage::adjustImageQuality(QImage& image, TSessionConfig::EColorDepth depth) {
    switch (depth) {
    case TSessionConfig::kColorDepthPalette:
        return image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    case TSessionConfig::kColorDepthGrey:
        return image.convertToFormat(QImage::Format_Indexed8, TShareImage::greyTable(), Qt::ThresholdDither);
    case TSessionConfig::kColorDepth16Bit:
        return image.convertToFormat(QImage::Format_RGB16, Qt::ThresholdDither);
    default:
        return image.copy();
    }
}

bool TShareImage::ShouldIUseJpeg(QImage& image) {
    if (image.sizeInBytes() < 1000 || image.width() < 40 || image.depth() < 17 || image.height() <= 0) return false;
    const int runs = qMax(1, image.width() / kRunLength);
    // Words past the row (its last pair when the width is a multiple of ten,
    // or any of a 24-bit row) count as equal.
    const int words = qMin(image.width(), image.bytesPerLine() / 4);
    qint64 samples = 0;
    qint64 busy = 0;
    for (int y = 0; y < image.height(); y += 2) {
        const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
        for (int run = 0; run < runs; ++run) {
            int differing = 0;
            for (int i = 1; i <= kRunLength; ++i) {
                const int word = run * kRunLength + i;
                if (word < words && row[word] != row[word - 1]) ++differing;
            }
            busy += differing > kBusyPairs;
        }
        samples += runs;
    }
    return samples != 0 && busy * 100 / samples > fUseJpegPct;
}

// Rows compare as bytes, columns in the pictures' own pixel size (32-bit
// words for the 32-bit formats capture uses).
QVector<QRgb> TShareImage::greyTable() {
    QVector<QRgb> table;
    table.reserve(kMaxColours);
    for (int i = 0; i < kMaxColours; ++i) table.append(qRgb(i, i, i));
    return table;
}

bool TShareImage::minimumBoundingRect(const QImage& a, const QImage& b, const QRect& cell, QRect& out) {
    out = cell;
    if (a.isNull() || a.format() != b.format() || a.size() != b.size() || !a.rect().contains(cell) || cell.isEmpty())
        return false;
    // From the format: a row may be padded past its pixels.
    if (a.depth() % 8 != 0) return false;
    const int pixel = a.depth() / 8;
    const size_t length = size_t(cell.width()) * size_t(pixel);
    const auto rowOf = [&](const QImage& image, int y) { return image.constScanLine(y) + cell.left() * pixel; };
    const auto rowEqual = [&](int y) { return std::memcmp(rowOf(a, y), rowOf(b, y), length) == 0; };
    const auto pixelEqual = [&](int y, int x) {
        return std::memcmp(a.constScanLine(y) + x * pixel, b.constScanLine(y) + x * pixel, size_t(pixel)) == 0;
    };
    int top = cell.top();
    while (top <= cell.bottom() && rowEqual(top)) ++top;
    if (top > cell.bottom()) return false;
    int bottom = cell.bottom();
    while (bottom > top && rowEqual(bottom)) --bottom;
    int left = cell.right();
    int right = cell.left();
    for (int y = top; y <= bottom; ++y) {
        for (int x = cell.left(); x < left; ++x)
            if (!pixelEqual(y, x)) {
                left = x;
                break;
            }
        for (int x = cell.right(); x > right; --x)
            if (!pixelEqual(y, x)) {
                right = x;
                break;
            }
    }
    out = QRect(QPoint(left, top), QPoint(right, bottom));
    return true;
}

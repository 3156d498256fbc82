#include "meshtide/bvStudio/PeerPicture.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QImageReader>
#include <QString>
#include <QVariant>

#include <atomic>
#include <utility>

#include "meshtide/bvutils/Logger.h"

namespace {

std::atomic<qint64> gBytesHeld{0};

// A counted picture's own pixels: freed, and taken off the total, with the
// last copy of the picture made over them.
struct THeldPixels {
    QImage picture;
    qint64 bytes;
};

void releasePixels(void* info) {
    auto* held = static_cast<THeldPixels*>(info);
    gBytesHeld -= held->bytes;
    delete held;
}

void logRefusal(const QString& text) { TLogger::instance()->log(eLogWarning, text, QString(), QVariant()); }

}  // namespace

bool TPeerPicture::isAcceptableSize(const QSize& size) {
    return size.width() > 0 && size.height() > 0 && size.width() <= kMaxSide && size.height() <= kMaxSide &&
           qint64(size.width()) * size.height() <= kMaxPixels;
}

qint64 TPeerPicture::bytesHeld() { return gBytesHeld.load(); }

bool TPeerPicture::roomFor(const QSize& size, const char* what) {
    // At 32 bits a pixel, the most any format takes here.
    const qint64 bytes = qint64(size.width()) * size.height() * 4;
    if (gBytesHeld.load() + bytes <= kMaxTotalBytes) return true;
    logRefusal(QStringLiteral("TPeerPicture::%1() picture of %2 x %3 pixels refused: %4 bytes of pictures held")
                   .arg(QLatin1String(what))
                   .arg(size.width())
                   .arg(size.height())
                   .arg(gBytesHeld.load()));
    return false;
}

QImage TPeerPicture::counted(QImage picture) {
    if (picture.isNull()) return picture;
    const qint64 bytes = picture.sizeInBytes();
    // Moved, so that the pixels are the holder's alone and bits() copies nothing.
    auto* held = new THeldPixels{std::move(picture), bytes};
    const QImage& own = held->picture;
    QImage shown(held->picture.bits(), own.width(), own.height(), own.bytesPerLine(), own.format(), releasePixels,
                 held);
    gBytesHeld += bytes;
    shown.setColorTable(own.colorTable());
    shown.setDotsPerMeterX(own.dotsPerMeterX());
    shown.setDotsPerMeterY(own.dotsPerMeterY());
    return shown;
}

QImage TPeerPicture::allocate(const QSize& size, QImage::Format format) {
    if (!isAcceptableSize(size) || !roomFor(size, "allocate")) return QImage();
    return counted(QImage(size, format));
}

bool TPeerPicture::isAcceptableArea(qint64 left, qint64 top, qint64 width, qint64 height) {
    return width > 0 && height > 0 && left >= 0 && top >= 0 && left + width <= kMaxSide && top + height <= kMaxSide;
}

namespace {

constexpr qint64 kReach = qint64(1) << 30;

}  // namespace

bool TPeerPicture::offsetPoint(QPoint point, QPoint plus, QPoint minus, QPoint& out) {
    const qint64 x = qint64(point.x()) + plus.x() - minus.x();
    const qint64 y = qint64(point.y()) + plus.y() - minus.y();
    if (qAbs(x) > kReach || qAbs(y) > kReach) return false;
    out = QPoint(int(x), int(y));
    return true;
}

bool TPeerPicture::isAcceptableScreenArea(qint64 left, qint64 top, qint64 width, qint64 height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && qAbs(left) <= kReach &&
           qAbs(top) <= kReach;
}

bool TPeerPicture::isAcceptableScreenRect(const QRect& rect) {
    return isAcceptableScreenArea(rect.left(), rect.top(), qint64(rect.right()) - rect.left() + 1,
                                  qint64(rect.bottom()) - rect.top() + 1);
}

bool TPeerPicture::isAcceptableScreenRegion(const QRegion& region) {
    return region.isEmpty() || isAcceptableScreenRect(region.boundingRect());
}

QImage TPeerPicture::decode(const QByteArray& bytes) { return decode(bytes, nullptr); }

QImage TPeerPicture::decode(const QByteArray& bytes, const char* format) {
    if (bytes.isEmpty()) return QImage();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, QByteArray(format));
    if (format) reader.setAutoDetectImageFormat(false);
    return readChecked(reader);
}

QImage TPeerPicture::read(QDataStream& stream) {
    qint32 marker = 0;
    stream >> marker;
    if (marker == 0 || !stream.device()) return QImage();
    QImageReader reader(stream.device());
    return readChecked(reader);
}

QImage TPeerPicture::readChecked(QImageReader& reader) {
    const QSize announced = reader.size();
    if (!isAcceptableSize(announced)) {
        logRefusal(QStringLiteral("TPeerPicture::decode() picture of %1 x %2 pixels refused")
                       .arg(announced.width())
                       .arg(announced.height()));
        return QImage();
    }
    if (!roomFor(announced, "decode")) return QImage();
    return counted(reader.read());
}

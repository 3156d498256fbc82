#include "meshtide/bvStudio/PeerPicture.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QImageReader>
#include <QString>
#include <QVariant>

#include "meshtide/bvutils/Logger.h"

bool TPeerPicture::isAcceptableSize(const QSize& size) {
    return size.width() > 0 && size.height() > 0 && size.width() <= kMaxSide && size.height() <= kMaxSide;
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
        TLogger::instance()->log(eLogWarning,
                                 QStringLiteral("TPeerPicture::decode() picture of %1 x %2 pixels refused")
                                     .arg(announced.width())
                                     .arg(announced.height()),
                                 QString(), QVariant());
        return QImage();
    }
    return reader.read();
}

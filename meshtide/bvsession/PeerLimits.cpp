#include "meshtide/bvsession/PeerLimits.h"

#include <QDataStream>
#include <QIODevice>
#include <QRegion>
#include <QtEndian>

#include "meshtide/bvutils/Logger.h"

// The form Qt writes: a byte count (0xFFFFFFFF for the null array), then
// records of type 10 (rectangles), each with its count and the rectangles.
TPeerRegion::EVerdict TPeerRegion::check(const QByteArray& bytes, int& at, qint64 maxRects, qint64* counted) {
    constexpr quint32 kNullArray = 0xFFFFFFFFu;
    constexpr qint32 kRects = 10;
    constexpr qint64 kRectSize = 16;
    const auto word = [&bytes](qint64 from) {
        return qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(bytes.constData()) + from);
    };
    if (bytes.size() - at < 4) return kReadable;
    const quint32 length = word(at);
    const qint64 start = at + 4;
    if (length == kNullArray) {
        at = int(start);
        return kReadable;
    }
    const qint64 end = start + length;
    if (end > bytes.size()) return kReadable;
    qint64 rects = 0;
    for (qint64 op = start; op < end;) {
        if (end - op < 8 || qint32(word(op)) != kRects) return kMalformed;
        const qint64 count = word(op + 4);
        op += 8;
        if (count * kRectSize > end - op) return kMalformed;
        op += count * kRectSize;
        rects += count;
    }
    if (counted) *counted = rects;
    if (rects > maxRects) return kTooManyRects;
    at = int(end);
    return kReadable;
}

bool TPeerRegion::read(QDataStream& stream, QRegion& region, const QString& context) {
    QIODevice* device = stream.device();
    const QByteArray rest = device ? device->peek(device->bytesAvailable()) : QByteArray();
    int at = 0;
    qint64 rects = 0;
    switch (check(rest, at, kMaxRects, &rects)) {
    case kReadable:
        stream >> region;
        return true;
    case kMalformed:
        TLogger::instance()->log(eLogError, QStringLiteral("Region from a peer is not in Qt's form"), context);
        return false;
    case kTooManyRects:
        TLogger::instance()->log(
            eLogError,
            QStringLiteral("Region from a peer holds %1 rectangles, more than %2").arg(rects).arg(kMaxRects),
            context);
        return false;
    }
    return false;
}

#include "meshtide/bvsession/PeerLimits.h"

#include <QtEndian>

// The form Qt writes: a byte count (0xFFFFFFFF for the null array), then
// records of type 10 (rectangles), each with its count and the rectangles.
TPeerRegion::EVerdict TPeerRegion::check(const QByteArray& bytes, int& at, qint64 maxRects) {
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
    if (rects > maxRects) return kTooManyRects;
    at = int(end);
    return kReadable;
}

#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>

class QByteArray;
class QDataStream;
class QImageReader;

// The bound on pictures and geometry that other participants announce. Qt
// allocates a picture at the size its header announces before it reads the
// data, so a few bytes could otherwise claim gigabytes; every decoder of
// peer pictures and every peer-announced size of sharing asks here first.
// The pictures it makes count against one total while they live.
class TPeerPicture {
public:
    static constexpr int kMaxSide = 16384;
    // The most pixels of one picture: a whole shared desktop of one 8K
    // screen or three 4K screens side by side (144 MiB at 32 bits).
    static constexpr qint64 kMaxPixels = qint64(36) << 20;
    // The most bytes the pictures made here may take while alive together.
    static constexpr qint64 kMaxTotalBytes = qint64(256) << 20;

    // Both sides positive and at most kMaxSide, at most kMaxPixels pixels.
    static bool isAcceptableSize(const QSize& size);
    // An area of a peer's picture, given by its edges as read from the wire:
    // one that lies inside the largest acceptable picture.
    static bool isAcceptableArea(qint64 left, qint64 top, qint64 width, qint64 height);
    // A shared screen area: an acceptable size anywhere within a billion
    // pixels of the origin (screens left of or above the first are negative).
    static bool isAcceptableScreenArea(qint64 left, qint64 top, qint64 width, qint64 height);
    // The same for a peer's rectangle as read, its sides taken from its
    // edges in 64 bits: QRect's own width and height overflow for edges far
    // apart. An empty region is acceptable, as it holds no area.
    static bool isAcceptableScreenRect(const QRect& rect);
    static bool isAcceptableScreenRegion(const QRegion& region);
    // point + plus - minus, computed without overflow, for places made of a
    // peer's coordinates; false when it lies farther from the origin than
    // a shared screen area may.
    static bool offsetPoint(QPoint point, QPoint plus, QPoint minus, QPoint& out);
    // The picture in bytes, its format found from the data; a null image,
    // with one log line, when its announced size is not acceptable.
    static QImage decode(const QByteArray& bytes);
    // The same, read in the given format only ("PNG", "JPG").
    static QImage decode(const QByteArray& bytes, const char* format);
    // A picture as Qt's stream operator writes it (its marker, then the
    // picture's file bytes), bounded as decode is.
    static QImage read(QDataStream& stream);
    // A picture of an announced size, filled by the caller; null when the
    // size is not acceptable or the total has no room for it.
    static QImage allocate(const QSize& size, QImage::Format format);
    // The bytes of the pictures made here that are alive now.
    static qint64 bytesHeld();

private:
    static QImage readChecked(QImageReader& reader);
    // Whether the total has room for a picture of the size, with one log line when not.
    static bool roomFor(const QSize& size, const char* what);
    // The picture, counted against the total until its last copy goes.
    static QImage counted(QImage picture);
};

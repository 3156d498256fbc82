#pragma once

// Bounds on what other participants' messages make this process read or hold.

#include <QByteArray>
#include <QtGlobal>

class QDataStream;
class QRegion;

// Regions other participants send, as QDataStream holds them. Qt's reader
// trusts the counts it finds (and also takes ellipses and polygons, which
// can make it loop or allocate without bound) and unites the rectangles one
// by one, so its time grows with the square of their number: only the form
// Qt writes, with few enough rectangles, reaches it.
class TPeerRegion {
public:
    // Regions of sharing carry at most this many rectangles.
    static constexpr qint64 kMaxRects = 1024;

    enum EVerdict {
        // Qt's reader may run: the form Qt writes, or a byte array the data
        // does not hold (which Qt's reader drops with the bytes it has).
        kReadable,
        // Not the form Qt writes.
        kMalformed,
        // The form Qt writes, with more rectangles than allowed.
        kTooManyRects,
    };

    // Judges the region at offset at of bytes (the stream's own bytes) and
    // moves at past it when readable; the form is checked before the count.
    static EVerdict check(const QByteArray& bytes, int& at, qint64 maxRects = kMaxRects);
};

// The bytes that parts of messages still waiting for the rest of their
// parts may hold: channel reassembly's and each share registry's.
constexpr qint64 kReassemblyLimit = 64 * 1024 * 1024;

#pragma once

#include <QImage>
#include <QRect>
#include <QVector>
#include <QtGlobal>

#include "meshtide/bvsession/SessionConfig.h"

class QBuffer;
class QByteArray;
class QDataStream;

// The image toolbox of sharing: JPEG, PNG and the lossless "ZIP!" block,
// pictures inside a stream, colour reduction, whether a picture deserves
// JPEG, and the smallest rectangle two pictures differ in. Static only.
//
// Pictures read from peers are bounded before anything is allocated for
// them: their size (TPeerPicture), format, colour count and the length a
// packed body declares.
class TShareImage {
public:
    enum EShareImageCompression { eNone = 0, eJpeg = 1, eZip = 2, ePng = 3 };

    // Busy sample runs, in percent, above which JPEG is chosen.
    static quint32 fUseJpegPct;

    static bool compressImage(QBuffer& buffer, const QImage& image, EShareImageCompression method, quint16 quality);
    static bool decompressImage(const QByteArray& bytes, QImage& out);
    static void streamImageOut(QDataStream& stream, QImage& image);
    static bool streamImageIn(QDataStream& stream, QImage& out);
    static QImage adjustImageQuality(QImage& image, TSessionConfig::EColorDepth depth);
    static bool ShouldIUseJpeg(QImage& image);
    static bool minimumBoundingRect(const QImage& a, const QImage& b, const QRect& cell, QRect& out);
    // The 256 greys, black first, of 8-bit grey pictures.
    static QVector<QRgb> greyTable();
};

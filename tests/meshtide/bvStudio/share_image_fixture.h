#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include "meshtide/bvStudio/SharingMgr_ShareImage.h"

namespace Meshtide {
namespace Test {

// Pictures, records and hand-made image parts for the sharing tests.
using TRecord = TSharingMgr::TShareImage;

QImage FlatFrame(int width, int height, QRgb colour);
// Random pixels, written in the given format (no conversion: Qt converts
// large pictures on pool threads the thread checker cannot follow).
QImage NoiseFrame(int width, int height, unsigned seed, QImage::Format format = QImage::Format_RGB32);
// Coloured blocks on a gradient: what a shared window looks like.
QImage TestScene(int width, int height);

// A record whose coded form is a JPEG of exactly size bytes (a comment pads
// it), so part counts can be chosen; rects make it a delta.
TRecord RecordOfCodedSize(int size, const QList<QRect>& rects = {});

// A base or delta record at full colour, Qt's JPEG quality, the default PNG limit.
TRecord Base(const QString& shareId, int version, const QImage& image);
TRecord Delta(const QString& shareId, int version, const QImage& strip, const QList<QRect>& rects);
// The strip of rects, each area filled with its colour.
QImage Strip(const QList<QRect>& rects, const QList<QRgb>& colours);

// A rectangle as the wire gives it, whatever its values.
struct TWireRect {
    qint32 left, top, width, height;
};

struct TPartFields {
    int command = TSessionMsg::kCmd_ShareBaseImage;
    quint8 flags = 0;
    qint32 version = 1;
    QString shareId = QStringLiteral("a.b.c");
    quint16 count = 1;
    quint16 index = 0;
    // Written in part 0 of a 234 only when set.
    bool withRects = false;
    qint32 rectCount = 0;
    QList<TWireRect> rects;
    QByteArray data;
};
TSessionMsg Part(const TPartFields& fields);

// The parts of a record, in order.
QList<TSessionMsg> PartsOf(TRecord record);

// pngcheck or djpeg accepts the bytes (fails the test otherwise).
void ExpectAcceptedByCheckers(const QByteArray& coded, bool jpeg);

double Psnr(const QImage& a, const QImage& b);

}  // namespace Test
}  // namespace Meshtide

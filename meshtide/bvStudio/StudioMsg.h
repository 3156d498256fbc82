#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>

class QBuffer;
class QDataStream;

// A versioned sharing message ("msg-2"): a frame cell of a shared picture,
// or a request between participants about sharing.
class TStudioMsg {
public:
    explicit TStudioMsg(const QString& id);

    // Codes the image and writes the message; the result is the coding's.
    bool toByteArray(QByteArray& bytes);
    bool fromByteArray(const QByteArray& bytes);
    bool fromDataStream(QDataStream& stream);

    bool compressImage(QBuffer& buffer, const QString& format);
    bool decompressImage(const QByteArray& bytes);

    QString fId;
    qint32 fSenderId = 0;
    qint16 fCellNumber = 1;
    qint16 fCellCount = 0;
    qint32 fSizeFlag = 0;
    qint32 fType = 0;
    QSize fFrameSize{0, 0};
    QRegion fScreenRegion;
    QRegion fClipRegion;
    qint32 fListIndex = 0;
    qint32 fListCount = 0;
    QRect fRect{QPoint(-1, -1), QPoint(-3, -3)};
    qint32 fCellIndex = 0;
    qint32 fValue = 0;
    QPoint fCellPosition{-1, -1};
    qint32 fSubjectId = 0;
    QString fImageFormat = QStringLiteral("JPG");
    QPoint fOriginOffset{0, 0};
    QByteArray fCodedImage;

    QImage fImage;
    // A 16-bit copy of the picture, re-coded as "ZIP" in its own depth.
    QImage fCompanionImage;
    qint16 fJpegQuality = -1;
    qint32 fReceivedSize = 0;
    bool fChooseSmaller = false;

private:
    QByteArray codedImage(bool& coded);
    QByteArray coded(const QString& format, bool& result);
};

#include "meshtide/bvStudio/StudioMsg.h"

#include <QBuffer>
#include <QDataStream>
#include <QtEndian>

#include "meshtide/bvStudio/PeerPicture.h"
#include "meshtide/bvStudio/ShareMessages.h"
#include "meshtide/bvStudio/shareimage.h"
#include "meshtide/bvsession/PeerLimits.h"
#include "meshtide/bvutils/Logger.h"

namespace {

constexpr int kWrittenVersion = 2;
constexpr int kChooseFromBytes = 1000;
constexpr int kFewestChoiceColours = 9;
const QString kZip = QStringLiteral("ZIP");
const QString kJpg = QStringLiteral("JPG");

// Fields that version 1 carries in one unsigned byte.
qint32 readNarrow(QDataStream& stream, int version) {
    if (version != 1) {
        qint32 value = 0;
        stream >> value;
        return value;
    }
    quint8 value = 0;
    stream >> value;
    return value;
}

qint32 readSignedByte(QDataStream& stream) {
    qint8 value = 0;
    stream >> value;
    return value;
}

}  // namespace

TStudioMsg::TStudioMsg(const QString& id) : fId(id) {}

QByteArray TStudioMsg::coded(const QString& format, bool& result) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    result = compressImage(buffer, format);
    return bytes;
}

QByteArray TStudioMsg::codedImage(bool& result) {
    const bool choosable = fImage.sizeInBytes() >= kChooseFromBytes &&
                           (fImage.colorCount() == 0 || fImage.colorCount() >= kFewestChoiceColours);
    if (!fChooseSmaller || !choosable) return coded(fImageFormat, result);
    const QByteArray zip = coded(kZip, result);
    const QByteArray jpeg = coded(kJpg, result);
    fImageFormat = zip.size() > jpeg.size() ? kJpg : kZip;
    return fImageFormat == kJpg ? jpeg : zip;
}

bool TStudioMsg::toByteArray(QByteArray& bytes) {
    bool result = false;
    const QByteArray image = codedImage(result);
    if (fImageFormat.isEmpty()) fImageFormat = kZip;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    stream.setVersion(kShareStreamVersion);
    stream << QStringLiteral("msg-%1").arg(kWrittenVersion) << fId << fSenderId << fCellNumber << fCellCount
           << qint8(fSizeFlag) << qint8(fType) << fFrameSize << fScreenRegion << fClipRegion << fListIndex
           << fListCount << fRect << fCellIndex << fValue << fCellPosition << fSubjectId << fImageFormat
           << fOriginOffset << image;
    return result;
}

bool TStudioMsg::fromByteArray(const QByteArray& bytes) {
    fReceivedSize = bytes.size();
    QDataStream stream(bytes);
    stream.setVersion(kShareStreamVersion);
    return fromDataStream(stream);
}

bool TStudioMsg::fromDataStream(QDataStream& stream) {
    QString header;
    stream >> header;
    const int version = header.mid(4).toInt();
    const QString context = QStringLiteral("TStudioMsg::fromDataStream");
    if (version != 1 && version != 2) {
        TLogger::instance()->log(eLogError, QStringLiteral("Unexpected message version in sharing"), context);
        return false;
    }
    stream >> fId >> fSenderId >> fCellNumber >> fCellCount;
    fSizeFlag = readSignedByte(stream);
    fType = readSignedByte(stream);
    stream >> fFrameSize;
    if (!TPeerRegion::read(stream, fScreenRegion, context) || !TPeerRegion::read(stream, fClipRegion, context))
        return false;
    fListIndex = readNarrow(stream, version);
    fListCount = readNarrow(stream, version);
    stream >> fRect;
    fCellIndex = readNarrow(stream, version);
    fValue = readNarrow(stream, version);
    stream >> fCellPosition >> fSubjectId >> fImageFormat >> fOriginOffset >> fCodedImage;
    return fCodedImage.isEmpty() || decompressImage(fCodedImage);
}

bool TStudioMsg::compressImage(QBuffer& buffer, const QString& format) {
    if (format == kZip)
        return TShareImage::compressImage(buffer, fCompanionImage.isNull() ? fImage : fCompanionImage,
                                          TShareImage::eZip, 0);
    if (format == kJpg) return fImage.save(&buffer, "JPG", fJpegQuality);
    return fImage.save(&buffer, format.toLatin1().constData(), -1);
}

bool TStudioMsg::decompressImage(const QByteArray& bytes) {
    if (fImageFormat != kZip) {
        fCompanionImage = QImage();
        const QImage decoded = TPeerPicture::decode(bytes);
        if (decoded.isNull()) return false;
        fImage = decoded;
        return true;
    }
    // The block: its magic, the two sizes, then its format.
    const auto word = [&bytes](int at) {
        return bytes.size() >= at + 4 ? qFromBigEndian<qint32>(reinterpret_cast<const uchar*>(bytes.constData()) + at)
                                      : 0;
    };
    constexpr qint32 kZipMagic = 0x5A495021;
    QImage picture;
    if (word(0) != kZipMagic || !TShareImage::decompressImage(bytes, picture)) return false;
    // A 16-bit picture comes back as 32 bits, which converts back without loss.
    const bool sixteenBit = word(8) == QImage::Format_RGB16;
    fImage = picture;
    fCompanionImage = sixteenBit ? picture.convertToFormat(QImage::Format_RGB16) : QImage();
    return true;
}

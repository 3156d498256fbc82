#include "meshtide/bvStudio/SharingMgr_ShareImage.h"

#include <QBuffer>
#include <QPainter>
#include <QReadWriteLock>
#include <QSharedData>

#include "meshtide/bvStudio/PeerPicture.h"
#include "meshtide/bvStudio/ShareMessages.h"
#include "meshtide/bvStudio/changedblocks.h"
#include "meshtide/bvStudio/shareimage.h"
#include "meshtide/bvutils/System.h"
#include "meshtide/bvutils/ThreadLocks.h"

namespace {

constexpr int kPartDataSize = 2048;
constexpr int kPngQuality = 55;
// What a record coded again after joining or painting starts with.
constexpr int kDefaultJpegQuality = -1;
constexpr int kDefaultPngByteLimit = 4194304;

quint32 now() { return quint32(TSystem::GetTicks()); }

bool isImagePart(int command) {
    return command == TSessionMsg::kCmd_ShareBaseImage || command == TSessionMsg::kCmd_ShareDeltaImage;
}

// The copy that the colour depth asks for, dithered by threshold.
QImage reducedForDepth(const QImage& image, TSessionConfig::EColorDepth depth, const QVector<uint>& colourTable) {
    const QImage::Format format = image.format();
    switch (depth) {
    case TSessionConfig::kColorDepthPalette:
        if (format == QImage::Format_Indexed8) return image;
        return image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    case TSessionConfig::kColorDepthGrey:
        if (format == QImage::Format_Indexed8 && image.isGrayscale()) return image;
        return image.convertToFormat(QImage::Format_Indexed8, colourTable, Qt::ThresholdDither);
    case TSessionConfig::kColorDepth16Bit:
        if (format == QImage::Format_Indexed8 || format == QImage::Format_RGB16) return image;
        return image.convertToFormat(QImage::Format_RGB16, Qt::ThresholdDither);
    default:
        return image;
    }
}

QByteArray written(const QImage& image, const char* format, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format, quality)) return QByteArray();
    return bytes;
}

}  // namespace

class TSharingMgr::TShareImage::TImpl : public QSharedData {
public:
    mutable QReadWriteLock lock;
    QString shareId;
    qint32 version = 0;
    quint32 changedAt = now();
    QImage image;
    QByteArray codedImage;
    QList<QRect> rects;
    QVector<uint> colourTable;
    TSessionConfig::EColorDepth colourDepth = TSessionConfig::kColorDepthFull;
    qint32 jpegQuality = kDefaultJpegQuality;
    qint32 pngByteLimit = kDefaultPngByteLimit;
    bool jpeg = false;
    QList<TSessionMsg> msgs;
    qint32 msgsSize = 0;

    // The rest run with the lock held exclusively.
    void parseMessages();
    void encode();
    void decode();
    void buildParts();
    void dropCodedForms() {
        codedImage.clear();
        msgs.clear();
        msgsSize = 0;
    }
    bool isDeltaPart() const { return !msgs.isEmpty() && msgs.first().GetCommand() == TSessionMsg::kCmd_ShareDeltaImage; }
};

// Joins the parts into the coded bytes; any part that breaks the rules
// leaves the record without them. Counts from the wire only bound loops
// that stop at a message's end, never an allocation.
void TSharingMgr::TShareImage::TImpl::parseMessages() {
    QVector<QByteArray> parts(msgs.size());
    QVector<bool> seen(msgs.size(), false);
    QList<QRect> partRects;
    bool partJpeg = false;
    int joined = 0;
    for (const TSessionMsg& msg : qAsConst(msgs)) {
        int offset = TSessionMsg::kHeaderSize;
        TShareImagePartHeader header;
        if (!header.read(msg, offset)) continue;
        if (header.shareId != shareId || header.partCount != msgs.size() || header.partIndex >= header.partCount ||
            seen[header.partIndex])
            return;
        if (header.partIndex == 0) {
            partJpeg = header.flags & kShareFlag_Jpeg;
            if (msg.GetCommand() == TSessionMsg::kCmd_ShareDeltaImage) {
                unsigned int rawCount = 0;
                if (!msg.ParseData(offset, rawCount) || qint32(rawCount) < 0) return;
                for (quint32 i = 0; i < rawCount; ++i) {
                    unsigned int edges[4];
                    for (unsigned int& edge : edges)
                        if (!msg.ParseData(offset, edge)) return;
                    const qint32 left = qint32(edges[0]), top = qint32(edges[1]);
                    const qint32 width = qint32(edges[2]), height = qint32(edges[3]);
                    if (!TPeerPicture::isAcceptableArea(left, top, width, height)) return;
                    partRects.append(QRect(left, top, width, height));
                }
            }
        }
        msg.ParseData(offset, parts[header.partIndex], -1);
        seen[header.partIndex] = true;
        ++joined;
    }
    if (joined != msgs.size()) return;
    QByteArray bytes;
    for (const QByteArray& part : qAsConst(parts)) bytes += part;
    codedImage = bytes;
    rects = partRects;
    jpeg = partJpeg;
    changedAt = now();
}

// PNG of the copy reduced to the colour depth while it is small enough;
// JPEG of the picture itself for deep pictures or when PNG gave nothing;
// the smaller wins.
void TSharingMgr::TShareImage::TImpl::encode() {
    const QImage reduced = reducedForDepth(image, colourDepth, colourTable);
    if (reduced.sizeInBytes() <= pngByteLimit) codedImage = written(reduced, "PNG", kPngQuality);
    jpeg = false;
    if (image.depth() > 23 || codedImage.isEmpty()) {
        const QByteArray jpegBytes = written(image, "JPG", jpegQuality);
        if (!jpegBytes.isEmpty() && (codedImage.isEmpty() || jpegBytes.size() < codedImage.size())) {
            codedImage = jpegBytes;
            jpeg = true;
        }
    }
}

void TSharingMgr::TShareImage::TImpl::decode() {
    if (codedImage.isEmpty() && !msgs.isEmpty()) parseMessages();
    if (!codedImage.isEmpty()) image = TPeerPicture::decode(codedImage);
}

// Parts of about 2 KB of coded bytes each, the rectangles in part 0 of a
// delta only.
void TSharingMgr::TShareImage::TImpl::buildParts() {
    const int size = codedImage.size();
    const int n = ((size + kPartDataSize / 2) / kPartDataSize) & 0xFFFF;
    const int count = n ? n : 1;
    const int slice = size / count;
    const bool delta = !rects.isEmpty();
    const auto command = delta ? TSessionMsg::kCmd_ShareDeltaImage : TSessionMsg::kCmd_ShareBaseImage;
    const unsigned char flags = jpeg ? kShareFlag_Jpeg : 0;
    for (int index = 0; index < count; ++index) {
        TSessionMsg part(command, 16 * rects.size() + slice + 40);
        part.AddParam(flags);
        part.AddParam(static_cast<unsigned int>(version));
        part.AddParam(shareId);
        part.AddParam(static_cast<unsigned short>(count));
        part.AddParam(static_cast<unsigned short>(index));
        if (delta && index == 0) {
            part.AddParam(static_cast<unsigned int>(rects.size()));
            for (const QRect& rect : qAsConst(rects)) {
                part.AddParam(static_cast<unsigned int>(rect.left()));
                part.AddParam(static_cast<unsigned int>(rect.top()));
                part.AddParam(static_cast<unsigned int>(rect.width()));
                part.AddParam(static_cast<unsigned int>(rect.height()));
            }
        }
        const int length = index == count - 1 ? size - (count - 1) * slice : slice;
        part.AddParam(codedImage.constData() + index * slice, length);
        msgs.append(part);
        msgsSize += part.GetLength();
    }
}

TSharingMgr::TShareImage::TShareImage(QList<TSessionMsg> msgs) : d(new TImpl) {
    if (msgs.isEmpty()) return;
    const TSessionMsg& first = msgs.first();
    if (first.GetLength() < TSessionMsg::kHeaderSize || !isImagePart(first.GetCommand())) return;
    int offset = TSessionMsg::kHeaderSize;
    quint8 flags = 0;
    unsigned int version = 0;
    QString shareId;
    if (!first.ParseData(offset, flags) || !first.ParseData(offset, version) || !first.ParseData(offset, shareId)) return;
    d->shareId = shareId;
    d->version = qint32(version);
    d->msgs = msgs;
    for (const TSessionMsg& msg : qAsConst(msgs)) d->msgsSize += msg.GetLength();
}

TSharingMgr::TShareImage::TShareImage(QString shareId, int version, QImage image, int jpegQuality, int pngByteLimit,
                                      TSessionConfig::EColorDepth colourDepth, QVector<unsigned int> colourTable)
    : TShareImage(shareId, version, image, QList<QRect>(), jpegQuality, pngByteLimit, colourDepth, colourTable) {}

TSharingMgr::TShareImage::TShareImage(QString shareId, int version, QImage image, QList<QRect> rects, int jpegQuality,
                                      int pngByteLimit, TSessionConfig::EColorDepth colourDepth,
                                      QVector<unsigned int> colourTable)
    : d(new TImpl) {
    d->shareId = shareId;
    d->version = version;
    d->image = image;
    d->rects = rects;
    d->jpegQuality = jpegQuality;
    d->pngByteLimit = pngByteLimit;
    d->colourDepth = colourDepth;
    d->colourTable = colourTable;
}

TSharingMgr::TShareImage::TShareImage(const TShareImage& other) = default;
TSharingMgr::TShareImage& TSharingMgr::TShareImage::operator=(const TShareImage& other) = default;
TSharingMgr::TShareImage::~TShareImage() = default;

void TSharingMgr::TShareImage::setNewBaseImage(QImage image, int version) {
    TWriteLocker locker(&d->lock);
    d->image = image;
    d->version = version;
    d->changedAt = now();
    d->rects.clear();
    d->dropCodedForms();
}

QList<QRect> TSharingMgr::TShareImage::calcDeltas(const QImage& newImage, QSize blockSize) {
    TWriteLocker locker(&d->lock);
    const QImage& old = d->image;
    QList<QRect> result;
    if (old.isNull() || newImage.isNull() || old.format() != newImage.format() || old.size() != newImage.size() ||
        blockSize.width() <= 0 || blockSize.height() <= 0)
        return result;
    if (old.depth() == 32) return ChangedBlocks32(old, newImage, blockSize);
    const int width = old.width();
    const int height = old.height();
    for (int y = 0; y < height; y += blockSize.height()) {
        for (int x = 0; x < width; x += blockSize.width()) {
            const QRect block(QPoint(x, y), QPoint(qMin(x + blockSize.width(), width) - 1,
                                                   qMin(y + blockSize.height(), height) - 1));
            QRect changed;
            if (::TShareImage::minimumBoundingRect(old, newImage, block, changed)) result.append(changed);
        }
    }
    return result;
}

QByteArray TSharingMgr::TShareImage::compressedImage() {
    {
        TReadLocker locker(&d->lock);
        if (!d->codedImage.isEmpty()) return d->codedImage;
    }
    TWriteLocker locker(&d->lock);
    if (!d->codedImage.isEmpty()) return d->codedImage;
    if (!d->msgs.isEmpty())
        d->parseMessages();
    else if (!d->image.isNull())
        d->encode();
    return d->codedImage;
}

void TSharingMgr::TShareImage::generateMessages() {
    {
        TReadLocker locker(&d->lock);
        if (!d->msgs.isEmpty()) return;
    }
    if (compressedImage().isEmpty()) return;
    TWriteLocker locker(&d->lock);
    // Another caller may have built them meanwhile.
    if (!d->msgs.isEmpty() || d->codedImage.isEmpty()) return;
    d->msgsSize = 0;
    d->buildParts();
}

TSessionMsg TSharingMgr::TShareImage::setLastMsgJson(QMap<QString, QVariant> handshake) {
    generateMessages();
    TWriteLocker locker(&d->lock);
    if (d->msgs.isEmpty()) return TSessionMsg();
    const bool delta = d->isDeltaPart();
    if (delta && d->rects.isEmpty()) d->parseMessages();
    QVariantMap parameters;
    parameters.insert(QStringLiteral("share_id"), d->shareId);
    parameters.insert(QStringLiteral("version"), TShareMetadata::number(d->version));
    if (delta && !d->rects.isEmpty()) {
        QVariantList deltas;
        for (const QRect& rect : qAsConst(d->rects))
            deltas.append(QVariantMap{{QStringLiteral("l"), rect.left()},
                                      {QStringLiteral("t"), rect.top()},
                                      {QStringLiteral("w"), rect.width()},
                                      {QStringLiteral("h"), rect.height()}});
        parameters.insert(QStringLiteral("deltas"), deltas);
    }
    const QString objectName = delta ? QStringLiteral("share_delta") : QStringLiteral("share_base");
    TSessionMsg& last = d->msgs.last();
    last.SetJsonObject(TShareMetadata::document(handshake, d->msgs.first().GetTag(), objectName, parameters));
    return last;
}

TSessionMsg TSharingMgr::TShareImage::nodeOnlyMsg(QMap<QString, QVariant> handshake) {
    const TSessionMsg last = setLastMsgJson(handshake);
    if (last.GetLength() < TSessionMsg::kHeaderSize || last.GetCommand() == 0) return last;
    TSessionMsg metadata(TSessionMsg::kCmd_ShareMetadata, 128);
    metadata.SetJson(last.GetJson());
    return metadata;
}

int TSharingMgr::TShareImage::msgsDataSize() {
    generateMessages();
    TReadLocker locker(&d->lock);
    return d->msgsSize;
}

int TSharingMgr::TShareImage::msgs(QList<TSessionMsg>& out) {
    generateMessages();
    TReadLocker locker(&d->lock);
    out += d->msgs;
    return d->msgsSize;
}

bool TSharingMgr::TShareImage::isJpeg() {
    compressedImage();
    TReadLocker locker(&d->lock);
    return !d->codedImage.isEmpty() && d->jpeg;
}

QImage TSharingMgr::TShareImage::image() {
    {
        TReadLocker locker(&d->lock);
        if (!d->image.isNull()) return d->image;
    }
    TWriteLocker locker(&d->lock);
    if (d->image.isNull()) d->decode();
    return d->image;
}

void TSharingMgr::TShareImage::applyDiff(TSharingMgr::TShareImage diff) {
    // One record is never both the base and the delta; its lock would be taken twice.
    if (diff.d == d) return;
    if (image().isNull() || diff.image().isNull()) return;
    TWriteLocker baseLocker(&d->lock);
    TReadLocker deltaLocker(&diff.d->lock);
    const TImpl& delta = *diff.d;
    const bool follows = quint32(delta.version) == quint32(d->version) + 1u || (delta.version == 1 && d->version == -1);
    if (d->image.isNull() || delta.image.isNull() || !d->rects.isEmpty() || delta.rects.isEmpty() || !follows) return;
    // A palette picture (a share at palette depth) cannot be painted on; its
    // colours convert exactly.
    if (d->image.colorCount() > 0) d->image = d->image.convertToFormat(QImage::Format_RGB32);
    QPainter painter;
    if (!painter.begin(&d->image)) return;
    int stripLeft = 0;
    for (const QRect& rect : delta.rects) {
        painter.drawImage(rect.topLeft(), delta.image, QRect(stripLeft, 0, rect.width(), rect.height()));
        stripLeft += rect.width();
    }
    painter.end();
    d->version = delta.version;
    d->changedAt = now();
    d->dropCodedForms();
}

QList<QRect> TSharingMgr::TShareImage::rects() const {
    TReadLocker locker(&d->lock);
    return d->rects;
}

QString TSharingMgr::TShareImage::shareId() const {
    TReadLocker locker(&d->lock);
    return d->shareId;
}

int TSharingMgr::TShareImage::version() const {
    TReadLocker locker(&d->lock);
    return d->version;
}

bool TSharingMgr::TShareImage::jpeg() const {
    TReadLocker locker(&d->lock);
    return d->jpeg;
}

quint32 TSharingMgr::TShareImage::changedAt() const {
    TReadLocker locker(&d->lock);
    return d->changedAt;
}

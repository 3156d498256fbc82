#include "meshtide/bvsession/SessionMgr_SharingInfo.h"

#include <QBuffer>
#include <QPainter>

#include "meshtide/bvStudio/BlockGrid.h"

namespace {

constexpr int kPngQuality = 6;

QByteArray Coded(const QImage& image, const char* format, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

QImage Black(const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(0);
    return image;
}

}  // namespace

TSessionMgr::TSharingInfo::TSharingInfo() : d(new TImpl) {}

TSessionMgr::TSharingInfo::TSharingInfo(QString shareId, QString contentId, QRect screenRect, QSize blockSize,
                                        short baselineQuality, short deltaQuality, QRegion screenRegion,
                                        QRegion clipRegion, TSessionScope destination, bool own)
    : d(new TImpl) {
    d->shareId = shareId;
    d->contentId = contentId;
    d->screenRect = screenRect;
    d->screenRegion = screenRegion;
    d->clipRegion = clipRegion;
    d->blockSize = blockSize;
    d->lastBlockSize = blockSize;
    d->baselineQuality = baselineQuality;
    d->deltaQuality = deltaQuality;
    d->destination = destination;
    d->own = own;
    TBlockGrid grid;
    if (!TBlockGrid::Fit(screenRect.size(), blockSize, grid)) return;
    const int width = screenRect.width();
    const int height = screenRect.height();
    const int widthLeft = width % blockSize.width();
    const int heightLeft = height % blockSize.height();
    d->columns = grid.Columns();
    d->rows = grid.Rows();
    if (widthLeft != 0) d->lastBlockSize.setWidth(widthLeft);
    if (heightLeft != 0) d->lastBlockSize.setHeight(heightLeft);
    d->composite = Black(screenRect.size());
    // No block reaches past the area (here and for the edges): a peer's
    // block larger than the share would otherwise be allocated whole.
    const QImage blank = Black(blockSize.boundedTo(screenRect.size()));
    const int count = grid.Count();
    d->blocks = QVector<QImage>(count, blank);
    if (own) d->compressedBlocks = QVector<QByteArray>(count, Coded(blank, "PNG", kPngQuality));
    d->blockFlags = QVector<int>(count, 3);
    if (widthLeft != 0)
        for (int row = 0; row < d->rows; ++row) setEdgeBlock(d->columns - 1, row, QSize(widthLeft, blockSize.height()));
    if (heightLeft != 0) {
        for (int column = 0; column < d->columns; ++column)
            setEdgeBlock(column, d->rows - 1, QSize(blockSize.width(), heightLeft));
        setEdgeBlock(d->columns - 1, d->rows - 1, d->lastBlockSize);
    }
    for (int& flags : d->blockFlags) flags |= 1;
}

// The block takes its own size first: setImage keeps a block's stored size.
void TSessionMgr::TSharingInfo::setEdgeBlock(int column, int row, const QSize& size) {
    const QImage blank = Black(size.boundedTo(d->screenRect.size()));
    d->blocks[row * d->columns + column] = blank;
    setImage(column, row, blank, false, false);
}

bool TSessionMgr::TSharingInfo::setImage(int index, QImage image, bool cut, bool compare) {
    if (index < 0 || index >= d->blocks.size()) return false;
    const QPoint origin((index % d->columns) * d->blockSize.width(), (index / d->columns) * d->blockSize.height());
    const QSize size = d->blocks.at(index).size();
    QImage block;
    if (cut)
        block = image.copy(QRect(origin, size));
    else
        block = image.size() == size ? image : image.copy(QRect(QPoint(0, 0), size));
    if (compare) {
        const QImage& stored = d->blocks.at(index);
        if (stored.sizeInBytes() == block.sizeInBytes() &&
            std::equal(stored.constBits(), stored.constBits() + stored.sizeInBytes(), block.constBits()))
            return false;
    }
    {
        QPainter painter;
        if (painter.begin(&d->composite)) painter.drawImage(origin, block);
    }
    d->blocks[index] = block;
    if (d->own) {
        const int quality = (d->blockFlags.at(index) & 1) ? d->baselineQuality : d->deltaQuality;
        const QByteArray jpeg = Coded(block, "JPG", quality);
        const QByteArray png = Coded(block, "PNG", kPngQuality);
        const bool pngSmaller = png.size() < jpeg.size();
        d->compressedBlocks[index] = pngSmaller ? png : jpeg;
        d->blockFlags[index] = pngSmaller ? 2 : 0;
    }
    return true;
}

bool TSessionMgr::TSharingInfo::setImage(int column, int row, QImage image, bool cut, bool compare) {
    return setImage(row * d->columns + column, image, cut, compare);
}

QImage TSessionMgr::TSharingInfo::image(int index) const {
    return index < 0 || index >= d->blocks.size() ? QImage() : d->blocks.at(index);
}

QByteArray TSessionMgr::TSharingInfo::compressedImage(int index, bool& isPng) const {
    if (index < 0 || index >= d->compressedBlocks.size()) return QByteArray();
    isPng = (d->blockFlags.at(index) & 2) != 0;
    return d->compressedBlocks.at(index);
}

bool TSessionMgr::TSharingInfo::setCursor(QImage image, QPoint hotSpot) {
    if (hotSpot == d->cursorHotSpot && image == d->cursorImage) return false;
    d->cursorImage = image;
    d->cursorHotSpot = hotSpot;
    return true;
}

bool TSessionMgr::TSharingInfo::setCursorPos(QPoint position) {
    if (position == d->cursorPos) return false;
    d->cursorPos = position;
    return true;
}

bool TSessionMgr::TSharingInfo::setCursorVisible(bool visible) {
    if (visible == d->cursorVisible) return false;
    d->cursorVisible = visible;
    return true;
}

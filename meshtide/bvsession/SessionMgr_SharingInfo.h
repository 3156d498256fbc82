#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QSize>
#include <QString>
#include <QVector>

#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvsession/SessionScope.h"

// A share of the block-grid protocol, own or received: its geometry, the
// grid of blocks that cuts the shared rectangle (the last column and row
// take the remainders), the latest picture of every block and the composed
// whole, for an own share the smaller coding of every block, and the cursor.
// Copies share the data until one writes; the front keeps the records under
// its lock, so the record takes none.
class TSessionMgr::TSharingInfo {
public:
    class TImpl : public QSharedData {
    public:
        QString shareId;
        QString contentId;
        QRect screenRect;
        QRegion screenRegion;
        QRegion clipRegion;
        QSize blockSize;
        QSize lastBlockSize;
        int columns = 0;
        int rows = 0;
        qint16 baselineQuality = -1;
        qint16 deltaQuality = -1;
        TSessionScope destination = TSessionScope::Local;
        QImage composite;
        QVector<QImage> blocks;
        QVector<QByteArray> compressedBlocks;
        // Bit 0: not coded since the record was made; bit 1: the coded copy is PNG.
        QVector<int> blockFlags;
        QImage cursorImage;
        QPoint cursorHotSpot;
        QPoint cursorPos;
        bool cursorVisible = false;
        bool own = false;
    };

    TSharingInfo();
    // The grid must have been accepted (TBlockGrid) by the caller.
    TSharingInfo(QString shareId, QString contentId, QRect screenRect, QSize blockSize, short baselineQuality,
                 short deltaQuality, QRegion screenRegion, QRegion clipRegion, TSessionScope destination, bool own);

    // cut: the block is cut at its place out of a picture of the whole share;
    // compare: an unchanged block changes nothing. True when replaced.
    bool setImage(int index, QImage image, bool cut, bool compare);
    bool setImage(int column, int row, QImage image, bool cut, bool compare);
    QImage image(int index) const;
    QByteArray compressedImage(int index, bool& isPng) const;
    bool setCursor(QImage image, QPoint hotSpot);
    bool setCursorPos(QPoint position);
    bool setCursorVisible(bool visible);

    const TImpl& data() const { return *d; }

private:
    void setEdgeBlock(int column, int row, const QSize& size);

    QSharedDataPointer<TImpl> d;
};

#pragma once

#include <QList>
#include <QRect>
#include <QSize>

class QImage;
class QRegion;

// The smallest rectangle of changed pixels in each block of two 32-bit
// pictures of one size and format, blocks row by row. Bands of equal rows
// cost one memory comparison; only the rows that differ are searched, and
// each block's column search stops at the edges found so far. Empty when
// the pictures are not 32-bit or differ in size or format.
QList<QRect> ChangedBlocks32(const QImage& a, const QImage& b, QSize block);
// The same, searching only the blocks that meet within: where the pictures
// can differ. Each block searched is searched whole, so the rectangles are
// those of the whole search when no pixel outside within differs.
QList<QRect> ChangedBlocks32(const QImage& a, const QImage& b, QSize block, const QRegion& within);

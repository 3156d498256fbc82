#include "meshtide/bvStudio/BlockGrid.h"

#include "meshtide/bvStudio/PeerPicture.h"

namespace {

qint64 CeilDiv(qint64 length, qint64 block) { return (length + block - 1) / block; }

}  // namespace

bool TBlockGrid::Fit(const QSize& area, const QSize& block, TBlockGrid& grid) {
    grid = TBlockGrid();
    if (block.width() <= 0 || block.height() <= 0 || area.width() < 0 || area.height() < 0) return false;
    const qint64 columns = CeilDiv(area.width(), block.width());
    const qint64 rows = CeilDiv(area.height(), block.height());
    if (columns * rows > kMaxBlocks) return false;
    grid.fColumns = int(columns);
    grid.fRows = int(rows);
    return true;
}

bool TBlockGrid::FitShare(const QSize& area, const QSize& block, TBlockGrid& grid) {
    grid = TBlockGrid();
    return TPeerPicture::isAcceptableSize(area) && Fit(area, block, grid);
}

bool TBlockGrid::FitShare(const QRect& rect, const QSize& block, TBlockGrid& grid) {
    const auto side = [](qint64 length) { return int(qBound<qint64>(-1, length, TPeerPicture::kMaxSide + 1)); };
    const qint64 width = qint64(rect.right()) - rect.left() + 1;
    const qint64 height = qint64(rect.bottom()) - rect.top() + 1;
    return FitShare(QSize(side(width), side(height)), block, grid);
}

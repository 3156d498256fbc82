#pragma once

#include <QRect>
#include <QSize>
#include <QtGlobal>

// The blocks that cover a share's area: columns and rows rounded up, so the
// last column and row take what remains. Every share record, own or
// announced by a peer, builds its grid here, and the bound on the block
// count keeps a peer's announcement from asking for millions of pictures.
class TBlockGrid {
public:
    static constexpr qint64 kMaxBlocks = 65536;

    TBlockGrid() = default;

    // False, the grid left empty, when a block side is not positive, an
    // area side is negative, or the blocks would pass kMaxBlocks.
    static bool Fit(const QSize& area, const QSize& block, TBlockGrid& grid);
    // Fit for the block-grid protocol's shares, whose area must also be a
    // picture this process accepts (TPeerPicture): not empty, not huge.
    static bool FitShare(const QSize& area, const QSize& block, TBlockGrid& grid);
    // FitShare for a rectangle as a peer names it: its sides are taken from
    // its edges in 64 bits, as QRect's own width and height overflow for
    // edges far apart.
    static bool FitShare(const QRect& rect, const QSize& block, TBlockGrid& grid);

    int Columns() const { return fColumns; }
    int Rows() const { return fRows; }
    int Count() const { return fColumns * fRows; }

private:
    int fColumns = 0;
    int fRows = 0;
};

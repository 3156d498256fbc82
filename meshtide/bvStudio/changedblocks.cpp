#include "meshtide/bvStudio/changedblocks.h"

#include <QImage>
#include <QRegion>
#include <QVarLengthArray>

#include <cstring>
#include <vector>

#include "meshtide/bvutils/WorkCrew.h"

namespace {

struct TBlockEdges {
    int top = -1;
    int bottom = 0;
    int left = 0;
    int right = 0;
    // Both edges at the block's sides: only the bottom can still move.
    bool full = false;
};

bool comparable(const QImage& a, const QImage& b, QSize block) {
    return !a.isNull() && a.depth() == 32 && a.format() == b.format() && a.size() == b.size() &&
           a.bytesPerLine() == b.bytesPerLine() && block.width() > 0 && block.height() > 0;
}

// Which blocks of the band (rows top to bottom) meet within; counts them.
int wantedBlocks(const QRegion& within, int top, int bottom, int width, int blockWidth, QVarLengthArray<bool, 64>& wanted) {
    std::fill(wanted.begin(), wanted.end(), false);
    int count = 0;
    for (const QRect& rect : within & QRect(0, top, width, bottom - top)) {
        for (int k = rect.left() / blockWidth; k <= rect.right() / blockWidth; ++k)
            if (!wanted[k]) {
                wanted[k] = true;
                ++count;
            }
    }
    return count;
}

// One band of blocks, rows y to y + block height, searched for the
// smallest changed rectangle of each block.
struct TBandSearch {
    const uchar* bitsA;
    const uchar* bitsB;
    int width;
    int height;
    qsizetype stride;
    QSize block;
    const QRegion* within;

    QList<QRect> operator()(int y) const {
        QList<QRect> result;
        const size_t rowBytes = size_t(width) * sizeof(quint32);
        const int blocks = (width + block.width() - 1) / block.width();
        QVarLengthArray<TBlockEdges, 64> edges(blocks);
        QVarLengthArray<bool, 64> wanted(blocks);
        std::fill(wanted.begin(), wanted.end(), true);
        int wantedCount = blocks;
        const int end = qMin(y + block.height(), height);
        if (within) {
            wantedCount = wantedBlocks(*within, y, end, width, block.width(), wanted);
            if (wantedCount == 0) return result;
        }
        const bool wholeBand = wantedCount == blocks;
        const uchar* bandA = bitsA + y * stride;
        const uchar* bandB = bitsB + y * stride;
        // Rows lie back to back unless padded; then the band is one range.
        if (wholeBand && size_t(stride) == rowBytes && std::memcmp(bandA, bandB, rowBytes * size_t(end - y)) == 0)
            return result;
        std::fill(edges.begin(), edges.end(), TBlockEdges());
        const auto firstOf = [&](int k) { return k * block.width(); };
        const auto lastOf = [&](int k) { return qMin(firstOf(k) + block.width(), width) - 1; };
        const auto segmentDiffers = [&](int row, int k) {
            const size_t offset = size_t(row) * size_t(stride) + size_t(firstOf(k)) * sizeof(quint32);
            return std::memcmp(bitsA + offset, bitsB + offset, size_t(lastOf(k) - firstOf(k) + 1) * sizeof(quint32)) != 0;
        };
        int full = 0;
        for (int row = y; row < end && full < wantedCount; ++row) {
            const auto* rowA = reinterpret_cast<const quint32*>(bitsA + row * stride);
            const auto* rowB = reinterpret_cast<const quint32*>(bitsB + row * stride);
            if (wholeBand && std::memcmp(rowA, rowB, rowBytes) == 0) continue;
            for (int k = 0; k < blocks; ++k) {
                TBlockEdges& edge = edges[k];
                if (!wanted[k] || edge.full || !segmentDiffers(row, k)) continue;
                const int first = firstOf(k);
                const int last = lastOf(k);
                if (edge.top < 0) {
                    edge.top = row;
                    edge.left = last;
                    edge.right = first;
                }
                edge.bottom = row;
                for (int x = first; x < edge.left; ++x)
                    if (rowA[x] != rowB[x]) {
                        edge.left = x;
                        break;
                    }
                for (int x = last; x > edge.right; --x)
                    if (rowA[x] != rowB[x]) {
                        edge.right = x;
                        break;
                    }
                if (edge.left == first && edge.right == last) {
                    edge.full = true;
                    ++full;
                }
            }
        }
        // A full block's bottom is its last differing row, found from below.
        for (int k = 0; k < blocks; ++k) {
            TBlockEdges& edge = edges[k];
            if (!edge.full) continue;
            for (int row = end - 1; row > edge.bottom; --row)
                if (segmentDiffers(row, k)) {
                    edge.bottom = row;
                    break;
                }
        }
        for (const TBlockEdges& edge : edges)
            if (edge.top >= 0) result.append(QRect(QPoint(edge.left, edge.top), QPoint(edge.right, edge.bottom)));
        return result;
    }
};

// Pictures this large have their bands searched on several threads.
constexpr size_t kParallelBytes = size_t(1) << 20;

QList<QRect> changedBlocks(const QImage& a, const QImage& b, QSize block, const QRegion* within) {
    if (!comparable(a, b, block)) return QList<QRect>();
    const TBandSearch search{a.constBits(), b.constBits(), a.width(), a.height(), a.bytesPerLine(), block, within};
    const int bands = (a.height() + block.height() - 1) / block.height();
    std::vector<QList<QRect>> found(static_cast<size_t>(bands));
    const QRect searched = within ? within->boundingRect() & a.rect() : a.rect();
    const bool large = size_t(searched.width()) * size_t(searched.height()) * sizeof(quint32) >= kParallelBytes;
    const auto searchBand = [&](int band) { found[size_t(band)] = search(band * block.height()); };
    if (large && bands > 1)
        TWorkCrew::shared().run(bands, searchBand);
    else
        for (int band = 0; band < bands; ++band) searchBand(band);
    QList<QRect> result;
    for (const QList<QRect>& rects : found) result += rects;
    return result;
}

}  // namespace

QList<QRect> ChangedBlocks32(const QImage& a, const QImage& b, QSize block) {
    return changedBlocks(a, b, block, nullptr);
}

QList<QRect> ChangedBlocks32(const QImage& a, const QImage& b, QSize block, const QRegion& within) {
    return changedBlocks(a, b, block, &within);
}

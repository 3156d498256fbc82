// An own share's frames: full bases, delta strips packing the changed
// rectangles side by side, and the pacing of background bases.
#include "meshtide/bvStudio/SharingMgr_ShareImpl.h"

#include <QPainter>

#include <algorithm>

#include "meshtide/bvutils/System.h"
#include "meshtide/bvutils/ThreadLocks.h"

namespace {

// The middle height, or the mean of the two middle ones.
int medianHeight(const QList<QRect>& rects) {
    QVector<int> heights;
    heights.reserve(rects.size());
    for (const QRect& rect : rects) heights.append(rect.height());
    std::sort(heights.begin(), heights.end());
    const int middle = heights.size() / 2;
    return heights.size() % 2 ? heights[middle] : (heights[middle - 1] + heights[middle]) / 2;
}

// Tall changes across much of the width cost more as strips than the frame.
bool coverWholeFrame(const QList<QRect>& rects, const QSize& frame) {
    qint64 totalWidth = 0;
    int largest = 0;
    for (const QRect& rect : rects) {
        totalWidth += rect.width();
        largest = qMax(largest, rect.height());
    }
    const int median = medianHeight(rects);
    return median != 0 && qint64(qMin(2 * median, largest)) * totalWidth > qint64(frame.width()) * frame.height();
}

}  // namespace

QList<TSharingMgr::TShareImage> TSharingMgr::TShare::update(QImage image, QList<QRect> rects, bool compare) {
    TWriteLocker locker(&d->lock);
    QList<TSharingMgr::TShareImage> result;
    if (rects.isEmpty() && !compare) {
        const qint32 version = d->nextVersion();
        TSharingMgr::TShareImage base(d->shareId, version, image, d->baselineQuality, d->largestPngSize(),
                                      d->colourDepth, d->colourTable);
        d->bases.clear();
        d->bases.insert(version, base);
        d->latestBaseVersion = version;
        d->sentBaseVersion = version;
        d->sentBaseTime = base.changedAt();
        d->deltaBytesSinceBase = 0;
        result.append(base);
        return result;
    }
    if (d->latestBaseVersion == 0 || !d->bases.contains(d->latestBaseVersion)) return result;
    TSharingMgr::TShareImage base = d->bases.value(d->latestBaseVersion);
    if (compare) rects = base.calcDeltas(image, d->blockSize);
    if (rects.isEmpty()) return result;
    if (coverWholeFrame(rects, image.size())) rects = {image.rect()};

    const TSharingMgr* registry = d->registry;
    while (!rects.isEmpty()) {
        int count = 0;
        int width = 0;
        int height = 0;
        for (const QRect& rect : qAsConst(rects)) {
            if (registry && (count >= registry->maxDiffDeltaCount || width + rect.width() > registry->maxDiffWidth))
                break;
            width += rect.width();
            height = qMax(height, rect.height());
            ++count;
        }
        if (count == 0) {
            count = 1;
            width = rects.first().width();
            height = rects.first().height();
        }
        QImage strip(width, height,
                     d->colourDepth == TSessionConfig::kColorDepth16Bit ? QImage::Format_RGB16 : QImage::Format_RGB888);
        strip.fill(Qt::gray);
        QList<QRect> taken;
        QPainter painter(&strip);
        int left = 0;
        while (count-- > 0) {
            const QRect rect = rects.takeFirst();
            painter.drawImage(QPoint(left, 0), image, rect, Qt::ThresholdDither);
            left += rect.width();
            taken.append(rect);
        }
        painter.end();
        result.append(TSharingMgr::TShareImage(d->shareId, d->nextVersion(), strip, taken, d->deltaQuality,
                                               d->largestPngSize(), d->colourDepth, d->colourTable));
    }
    const qint32 newest = result.last().version();
    base.setNewBaseImage(image, newest);
    d->latestBaseVersion = newest;
    d->bases.clear();
    d->bases.insert(newest, base);
    for (TSharingMgr::TShareImage strip : qAsConst(result)) d->deltaBytesSinceBase += strip.msgsDataSize();
    return result;
}

QList<TSessionMsg> TSharingMgr::TShare::sharerBaseMsgs(unsigned long minInterval, int deltaBytesLimit) {
    TWriteLocker locker(&d->lock);
    QList<TSessionMsg> parts;
    if (d->latestBaseVersion <= d->sentBaseVersion) return parts;
    const quint32 now = quint32(TSystem::GetTicks());
    if (d->deltaBytesSinceBase <= deltaBytesLimit && quint32(now - d->sentBaseTime) <= minInterval) return parts;
    TSharingMgr::TShareImage base = d->bases.value(d->latestBaseVersion);
    base.msgs(parts);
    if (!parts.isEmpty()) {
        d->sentBaseVersion = d->latestBaseVersion;
        d->sentBaseTime = now;
        d->deltaBytesSinceBase = 0;
    }
    return parts;
}

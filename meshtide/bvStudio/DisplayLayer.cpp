#include "meshtide/bvStudio/DisplayLayer.h"

#include <atomic>
#include <cstring>

#include "meshtide/bvutils/ThreadLocks.h"

namespace {

std::atomic<TDisplayLayer*> gInstalledLayer{nullptr};

}  // namespace

TDisplayLayer::~TDisplayLayer() = default;

TDisplayLayer* TDisplayLayer::instance() {
    if (TDisplayLayer* installed = gInstalledLayer.load()) return installed;
    static TDisplayLayer* const x11 = CreateX11DisplayLayer();
    return x11;
}

void TDisplayLayer::setInstance(TDisplayLayer* layer) { gInstalledLayer.store(layer); }

QImage TDisplayLayer::createCaptureImage(const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

void TDisplayLayer::settleCaptureImage(QImage*) {}

bool TDisplayLayer::readDisplayImageInto(TDisplayId, const QRect&, QImage*, const QPoint&) { return false; }

void TDisplayLayer::setSharedWindows(const QList<quint32>&) {}

bool TDisplayLayer::takeChangedArea(QRegion*) { return false; }

TDisplayId TMemoryDisplayLayer::addDisplay(const QRect& geometry, const QImage& pixels) {
    TMutexLocker lock(&fLock);
    fDisplays.append({geometry, pixels});
    return static_cast<TDisplayId>(fDisplays.size());
}

void TMemoryDisplayLayer::setDisplayPixels(TDisplayId display, const QImage& pixels) {
    TMutexLocker lock(&fLock);
    if (display >= 1 && display <= static_cast<TDisplayId>(fDisplays.size()))
        fDisplays[static_cast<int>(display) - 1].pixels = pixels;
}

void TMemoryDisplayLayer::clear() {
    TMutexLocker lock(&fLock);
    fDisplays.clear();
    fRequests.clear();
}

void TMemoryDisplayLayer::setLookupFails(bool fails) {
    TMutexLocker lock(&fLock);
    fLookupFails = fails;
}

QList<TMemoryDisplayLayer::TRequest> TMemoryDisplayLayer::requests() const {
    TMutexLocker lock(&fLock);
    return fRequests;
}

bool TMemoryDisplayLayer::displaysWithRect(const QRect& rect, TDisplayId* ids, int max, int* count) {
    TMutexLocker lock(&fLock);
    *count = 0;
    if (fLookupFails) return false;
    for (int i = 0; i < fDisplays.size() && *count < max; ++i)
        if (fDisplays.at(i).geometry.intersects(rect)) ids[(*count)++] = static_cast<TDisplayId>(i + 1);
    return true;
}

void TMemoryDisplayLayer::readFrameBuffer(TDisplayId display, int firstRow, int rows,
                                          const TFrameBufferReader& reader) {
    TMutexLocker lock(&fLock);
    if (display < 1 || display > static_cast<TDisplayId>(fDisplays.size())) return;
    const TDisplay& shown = fDisplays.at(static_cast<int>(display) - 1);
    fRequests.append({display, QRect(0, firstRow, shown.geometry.width(), rows), true});
    TFrameBuffer buffer;
    buffer.base = shown.pixels.constBits();
    buffer.bitsPerPixel = shown.pixels.depth();
    buffer.bytesPerRow = static_cast<int>(shown.pixels.bytesPerLine());
    buffer.size = shown.pixels.size();
    reader(buffer);
}

void TMemoryDisplayLayer::readDisplayImage(TDisplayId display, const QRect& rect,
                                           const TImageReader& reader) {
    TMutexLocker lock(&fLock);
    if (display < 1 || display > static_cast<TDisplayId>(fDisplays.size())) return;
    const TDisplay& shown = fDisplays.at(static_cast<int>(display) - 1);
    fRequests.append({display, rect, false});
    // What lies outside the display's pixels comes back black.
    QImage image(rect.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    const QRect inside = rect & shown.pixels.rect();
    if (!inside.isEmpty()) {
        const QImage part = shown.pixels.copy(inside).convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < part.height(); ++y)
            memcpy(image.scanLine(y + inside.top() - rect.top()) + 4 * (inside.left() - rect.left()),
                   part.constScanLine(y), 4 * static_cast<size_t>(part.width()));
    }
    reader(image);
}

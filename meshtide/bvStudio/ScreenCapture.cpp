#include "meshtide/bvStudio/ScreenCapture.h"

#include <cstdio>
#include <cstring>

#include "meshtide/bvStudio/OpaquePixels.h"
#include "meshtide/bvStudio/ScreenList.h"
#include "meshtide/bvutils/System.h"
#include "meshtide/bvutils/ThreadLocks.h"

namespace {

constexpr quint32 kDisplayImageVersion = 0x1070;
constexpr int kMaxDisplays = 5;

// The part of src (of the given size, anchored at dst) that lies inside both
// the source area and the image; empty when nothing does.
struct TCopyArea {
    QRect src;
    QRect dst;
};

TCopyArea clipCopy(const QRect& src, const QRect& dst, const QSize& sourceSize, const QImage& image) {
    const QPoint shift = dst.topLeft() - src.topLeft();
    QRect source = src & QRect(QPoint(0, 0), sourceSize);
    source &= image.rect().translated(-shift);
    return {source, source.translated(shift)};
}

bool isWordImage(const QImage& image) { return image.depth() == 32; }

}  // namespace

std::atomic<int> TLowCapture::sCaptureMode{100};

TLowCapture::TLowCapture(const QRect& rect) : fRect(rect) {
    TDisplayId ids[kMaxDisplays] = {};
    int count = 0;
    if (!TDisplayLayer::instance()->displaysWithRect(fRect, ids, kMaxDisplays, &count))
        fputs("Error with CGGetDisplaysWithRect\n", stderr);
    fDisplay = ids[0];
    sCaptureMode = CaptureModeForVersion(TSystem::nativeOS());
}

void TLowCapture::Initialize() { TDisplayLayer::instance()->open(); }

void TLowCapture::Terminate() {}

int TLowCapture::CaptureModeForVersion(quint32 version) {
    return version >= kDisplayImageVersion ? 102 : 100;
}

bool TLowCapture::grab(const QRect& src, const QRect& dst, QImage* image) {
    const QRect display = src.translated(-fRect.topLeft());
    switch (sCaptureMode) {
        case 100:
            return CaptureImageCoreGraphics(display, dst, image);
        case 102:
            return CaptureImageCoreGraphicsEx(display, dst, image);
        default:
            return false;
    }
}

bool TLowCapture::CaptureImageCoreGraphics(const QRect& src, const QRect& dst, QImage* image) {
    if (!image || !isWordImage(*image)) return false;
    bool result = false;
    TDisplayLayer::instance()->settleCaptureImage(image);
    TDisplayLayer::instance()->readFrameBuffer(
        fDisplay, src.top(), src.height(), [&](const TDisplayLayer::TFrameBuffer& buffer) {
            const int bytesPerPixel = buffer.bitsPerPixel / 8;
            // What lies outside the frame buffer or the image is left alone.
            const TCopyArea area = clipCopy(src, dst, buffer.size, *image);
            if (buffer.bitsPerPixel == 32) {
                result = true;
                for (int k = 0; k < area.src.height(); ++k)
                    memcpy(image->scanLine(area.dst.top() + k) + 4 * area.dst.left(),
                           buffer.base + (area.src.top() + k) * buffer.bytesPerRow + area.src.left() * bytesPerPixel,
                           4 * static_cast<size_t>(area.src.width()));
            } else if (buffer.bitsPerPixel == 16) {
                for (int k = 0; k < area.src.height(); ++k) {
                    const auto* from = reinterpret_cast<const quint16*>(
                        buffer.base + (area.src.top() + k) * buffer.bytesPerRow + area.src.left() * bytesPerPixel);
                    auto* to = reinterpret_cast<quint32*>(image->scanLine(area.dst.top() + k)) + area.dst.left();
                    for (int x = 0; x < area.src.width(); ++x) {
                        const quint32 v = from[x];
                        to[x] = (v & 0x8000 ? 0xF8000000u : 0u) | (((v >> 10) & 0x1F) << 19) |
                                (((v >> 5) & 0x1F) << 11) | ((v & 0x1F) << 3);
                    }
                }
            }
        });
    return result;
}

bool TLowCapture::CaptureImageCoreGraphicsEx(const QRect& src, const QRect& dst, QImage* image) {
    if (!image || !isWordImage(*image) || src.isEmpty()) return false;
    TDisplayLayer* layer = TDisplayLayer::instance();
    if (dst.size() == src.size() && image->rect().contains(dst) &&
        layer->readDisplayImageInto(fDisplay, src, image, dst.topLeft()))
        return false;
    layer->settleCaptureImage(image);
    layer->readDisplayImage(fDisplay, src, [&](const QImage& shown) {
        if (!isWordImage(shown)) return;
        const TCopyArea area = clipCopy(QRect(QPoint(0, 0), src.size()), dst, shown.size(), *image);
        // A display image is opaque, whatever its spare byte holds.
        for (int k = 0; k < area.src.height(); ++k) {
            const auto* from = reinterpret_cast<const quint32*>(shown.constScanLine(area.src.top() + k)) + area.src.left();
            auto* to = reinterpret_cast<quint32*>(image->scanLine(area.dst.top() + k)) + area.dst.left();
            CopyOpaque(to, from, static_cast<size_t>(area.src.width()));
        }
    });
    return false;
}

VScreenRecord::VScreenRecord() : d(new TData) {}

VScreenRecord::VScreenRecord(int screen) : d(new TData) {
    d->fScreen = screen;
    d->fGeometry = TScreenList::instance()->snapshot().geometry(screen);
    d->fImage = QImage(d->fGeometry.size(), QImage::Format_ARGB32_Premultiplied);
    d->fImage.fill(0xFF000000u);
    d->fCapture = std::make_unique<TLowCapture>(d->fGeometry);
}

VScreenRecord::TData::TData(const TData& other)
    : QSharedData(other),
      fScreen(other.fScreen),
      fGeometry(other.fGeometry),
      fImage(other.fImage),
      fCapture(other.fCapture ? std::make_unique<TLowCapture>(*other.fCapture) : nullptr) {}

bool VScreenRecord::grab(const QRect& rect, QImage* image) const {
    return grabInto(rect, rect.topLeft(), image);
}

bool VScreenRecord::grab(const QRect& rect) const {
    return grabInto(rect, d->fGeometry.topLeft(), &d->fImage);
}

bool VScreenRecord::grabInto(const QRect& rect, const QPoint& origin, QImage* image) const {
    const QRect r = rect & d->fGeometry;
    if (r.isEmpty() || !d->fCapture) return false;
    return d->fCapture->grab(r, r.translated(-origin), image);
}

VScreen* VScreen::fsCapture = nullptr;

VScreen::VScreen(QObject* parent) : QObject(parent) {
    fsCapture = this;
    buildScreens();
    TScreenList* desktop = TScreenList::instance();
    connect(desktop, &TScreenList::resized, this, &VScreen::onScreenResized);
    connect(desktop, &TScreenList::screenCountChanged, this, &VScreen::onScreenCountChanged);
}

VScreen::~VScreen() {
    clearScreens();
    // A capture made later may have taken over.
    if (fsCapture == this) fsCapture = nullptr;
}

void VScreen::Initialize() { TLowCapture::Initialize(); }

void VScreen::Terminate() { TLowCapture::Terminate(); }

QImage VScreen::capture(const QRect& rect, bool transparent) {
    QImage result = TDisplayLayer::instance()->createCaptureImage(rect.size());
    for (const VScreenRecord& record : screens()) {
        TLowCapture* capturer = record.capture();
        const bool remembered = capturer ? capturer->fTransparent : false;
        if (capturer) capturer->fTransparent = transparent;
        record.grab(rect, &result);
        if (capturer) capturer->fTransparent = remembered;
    }
    TDisplayLayer::instance()->settleCaptureImage(&result);
    return result;
}

bool VScreen::grab(const QRect& rect) {
    bool any = false;
    for (const VScreenRecord& record : screens()) any = record.grab(rect) || any;
    return any;
}

void VScreen::buildScreens() {
    const QList<VScreenRecord> built = newScreens();
    TMutexLocker lock(&fScreensLock);
    fScreens.append(built);
}

QList<VScreenRecord> VScreen::newScreens() {
    const int count = TScreenList::instance()->snapshot().count();
    QList<VScreenRecord> built;
    for (int i = 0; i < count; ++i) built.append(VScreenRecord(i));
    return built;
}

void VScreen::rebuildScreens() {
    // A capture in progress keeps the records of its snapshot; the next one
    // sees the new list, never an empty one in between.
    QList<VScreenRecord> records = newScreens();
    TMutexLocker lock(&fScreensLock);
    records.swap(fScreens);
    lock.unlock();
}

void VScreen::clearScreens() {
    QList<VScreenRecord> gone;
    TMutexLocker lock(&fScreensLock);
    gone.swap(fScreens);
    lock.unlock();
}

QList<VScreenRecord> VScreen::screens() const {
    TMutexLocker lock(&fScreensLock);
    return fScreens;
}

void VScreen::onScreenResized(int) { rebuildScreens(); }

void VScreen::onScreenCountChanged(int) { rebuildScreens(); }

// Screen capture on X11: its own xcb connection, images of the root window
// through MIT-SHM where the server offers it, else through GetImage; the
// windows of an application share drawn over them from their redirected
// pixmaps where the server offers Composite; what changed on the root
// window from the server's Damage reports.
#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QHash>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/composite.h>
#include <xcb/damage.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include "meshtide/bvStudio/DisplayLayer.h"
#include "meshtide/bvStudio/OpaquePixels.h"
#include "meshtide/bvStudio/ScreenList.h"
#include "meshtide/bvutils/ApplicationDisplay.h"
#include "meshtide/bvutils/ThreadLocks.h"

namespace {

constexpr int kBytesPerPixel = 4;
// Capture images live in segments of their own, reused once released.
constexpr size_t kMostCaptureSegments = 8;
// The share of a capture the server copies in one request.
constexpr int kOpaqueBandBytes = 1 << 20;

// One shared-memory segment known to the server, grown on demand.
class TShmSegment {
public:
    ~TShmSegment() { release(nullptr); }

    uchar* data() const { return fData; }
    size_t size() const { return fSize; }
    xcb_shm_seg_t id() const { return fSegment; }
    bool holds(const uchar* address) const {
        return fData && address >= fData && address < fData + fSize;
    }

    bool reserve(xcb_connection_t* connection, size_t size) {
        if (fData && size <= fSize) return true;
        release(connection);
        const int shmId = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
        if (shmId < 0) return false;
        void* address = shmat(shmId, nullptr, 0);
        if (address == reinterpret_cast<void*>(-1)) {
            shmctl(shmId, IPC_RMID, nullptr);
            return false;
        }
        const xcb_shm_seg_t segment = xcb_generate_id(connection);
        xcb_generic_error_t* error =
            xcb_request_check(connection, xcb_shm_attach_checked(connection, segment, shmId, 0));
        // Gone once both sides detach.
        shmctl(shmId, IPC_RMID, nullptr);
        if (error) {
            free(error);
            shmdt(address);
            return false;
        }
        fData = static_cast<uchar*>(address);
        fSize = size;
        fSegment = segment;
        return true;
    }

    void release(xcb_connection_t* connection) {
        if (!fData) return;
        if (connection) xcb_shm_detach(connection, fSegment);
        shmdt(fData);
        fData = nullptr;
        fSize = 0;
    }

private:
    uchar* fData = nullptr;
    size_t fSize = 0;
    xcb_shm_seg_t fSegment = 0;
};

class TX11DisplayLayer : public TDisplayLayer {
public:
    ~TX11DisplayLayer() override {
        if (!fConnection) return;
        redirect(fSharedWindows, false);
        if (fDamage) {
            xcb_damage_destroy(fConnection, fDamage);
            xcb_xfixes_destroy_region(fConnection, fDamageParts);
        }
        fSegment.release(fConnection);
        for (const auto& pooled : fPool) pooled->segment.release(fConnection);
        xcb_disconnect(fConnection);
    }

    void open() override {
        TMutexLocker lock(&fLock);
        connectOnce();
    }

    bool displaysWithRect(const QRect& rect, TDisplayId* ids, int max, int* count) override {
        TMutexLocker lock(&fLock);
        connectOnce();
        *count = 0;
        TScreenList::TScreens screens = TScreenList::instance()->snapshot();
        // Without screens from Qt the root window is the one display.
        if (screens.count() == 0 && fConnection) screens.geometries << fRoot;
        for (int i = 0; i < screens.count() && *count < max; ++i) {
            if (!screens.geometry(i).intersects(rect)) continue;
            const TDisplayId id = static_cast<TDisplayId>(i + 1);
            fDisplays.insert(id, screens.geometry(i));
            ids[(*count)++] = id;
        }
        return *count > 0;
    }

    void readFrameBuffer(TDisplayId display, int firstRow, int rows,
                         const TFrameBufferReader& reader) override {
        TMutexLocker lock(&fLock);
        const QRect geometry = fDisplays.value(display);
        if (!fConnection || geometry.isEmpty()) return;
        const int bytesPerRow = geometry.width() * kBytesPerPixel;
        const size_t size = static_cast<size_t>(bytesPerRow) * static_cast<size_t>(geometry.height());
        uchar* buffer = frameBufferMemory(size);
        if (!buffer) return;
        const int top = qMax(0, firstRow);
        const int bottom = qMin(geometry.height(), firstRow + rows);
        if (bottom > top) {
            const QRect wanted(geometry.left(), geometry.top() + top, geometry.width(), bottom - top);
            const QRect visible = wanted & fRoot;
            uchar* rowsStart = buffer + static_cast<size_t>(top) * static_cast<size_t>(bytesPerRow);
            // Rows reaching past the root window are black there.
            if (visible != wanted) memset(rowsStart, 0, static_cast<size_t>(bytesPerRow) * (bottom - top));
            if (!visible.isEmpty())
                fetch(visible,
                      rowsStart + (visible.top() - wanted.top()) * bytesPerRow +
                          (visible.left() - wanted.left()) * kBytesPerPixel,
                      bytesPerRow);
        }
        TFrameBuffer view;
        view.base = buffer;
        view.bitsPerPixel = 8 * kBytesPerPixel;
        view.bytesPerRow = bytesPerRow;
        view.size = geometry.size();
        reader(view);
    }

    void readDisplayImage(TDisplayId display, const QRect& rect, const TImageReader& reader) override {
        TMutexLocker lock(&fLock);
        const QRect geometry = fDisplays.value(display);
        if (!fConnection || geometry.isEmpty() || rect.isEmpty()) return;
        const QRect wanted = rect.translated(geometry.topLeft());
        const int bytesPerRow = rect.width() * kBytesPerPixel;
        const size_t size = static_cast<size_t>(bytesPerRow) * static_cast<size_t>(rect.height());
        if (fHasShm && (wanted & fRoot) == wanted && fSegment.reserve(fConnection, size)) {
            if (!fetch(wanted, fSegment.data(), bytesPerRow)) return;
            reader(QImage(fSegment.data(), rect.width(), rect.height(), bytesPerRow, QImage::Format_RGB32));
            return;
        }
        // Partly off the root window: what lies outside stays black.
        QImage image(rect.size(), QImage::Format_RGB32);
        image.fill(0);
        const QRect visible = wanted & fRoot;
        if (!visible.isEmpty()) {
            uchar* start = image.bits() + (visible.top() - wanted.top()) * image.bytesPerLine() +
                           (visible.left() - wanted.left()) * kBytesPerPixel;
            if (!fetch(visible, start, static_cast<int>(image.bytesPerLine()))) return;
        }
        reader(image);
    }

    QImage createCaptureImage(const QSize& size) override {
        {
            TMutexLocker lock(&fLock);
            connectOnce();
            if (!fConnection || !fHasShm || size.isEmpty()) return TDisplayLayer::createCaptureImage(size);
        }
        const size_t bytes = static_cast<size_t>(size.width()) * static_cast<size_t>(size.height()) * kBytesPerPixel;
        TPooledSegment* pooled = takeSegment(bytes);
        if (!pooled) return TDisplayLayer::createCaptureImage(size);
        QImage image(pooled->segment.data(), size.width(), size.height(), size.width() * kBytesPerPixel,
                     QImage::Format_RGB32, &TX11DisplayLayer::releaseSegment, pooled);
        // Still holding an earlier capture: black is owed to every row the
        // server does not write.
        {
            TMutexLocker lock(&fPoolLock);
            pooled->owedRows.assign(static_cast<size_t>(size.height()), true);
        }
        return image;
    }

    void settleCaptureImage(QImage* image) override {
        TMutexLocker lock(&fPoolLock);
        TPooledSegment* pooled = poolHolding(image->constBits());
        if (!pooled) return;
        const size_t bytesPerRow = static_cast<size_t>(image->bytesPerLine());
        for (size_t row = 0; row < pooled->owedRows.size(); ++row)
            if (pooled->owedRows[row]) memset(pooled->segment.data() + row * bytesPerRow, 0, bytesPerRow);
        pooled->owedRows.clear();
    }

    bool readDisplayImageInto(TDisplayId display, const QRect& rect, QImage* image, const QPoint& at) override {
        TMutexLocker lock(&fLock);
        const QRect geometry = fDisplays.value(display);
        if (!fConnection || !fHasShm || geometry.isEmpty()) return false;
        const QRect wanted = rect.translated(geometry.topLeft());
        const int bytesPerRow = rect.width() * kBytesPerPixel;
        if ((wanted & fRoot) != wanted || at.x() != 0 || rect.width() != image->width() ||
            image->bytesPerLine() != bytesPerRow)
            return false;
        // A shared image detaches here into memory of its own, and is refused.
        uchar* start = image->bits() + static_cast<qsizetype>(at.y()) * bytesPerRow;
        TPooledSegment* pooled = nullptr;
        {
            TMutexLocker poolLock(&fPoolLock);
            pooled = poolHolding(start);
        }
        if (!pooled || !fetchOpaque(wanted, start, bytesPerRow, pooled->segment)) return false;
        TMutexLocker poolLock(&fPoolLock);
        const size_t end = std::min(pooled->owedRows.size(), static_cast<size_t>(at.y() + rect.height()));
        for (size_t row = static_cast<size_t>(at.y()); row < end; ++row) pooled->owedRows[row] = false;
        return true;
    }

    bool takeChangedArea(QRegion* changed) override {
        TMutexLocker lock(&fLock);
        connectOnce();
        if (!fConnection || !fDamage) return false;
        const bool reported = drainDamageReports();
        // A shared window's own pixels change also where others cover it,
        // which the root window's damage does not show.
        if (!fSharedWindows.isEmpty()) return false;
        if (!reported) return true;
        // The parts go to the region and leave the damage in one step: what
        // changes afterwards is reported anew.
        xcb_damage_subtract(fConnection, fDamage, XCB_NONE, fDamageParts);
        xcb_xfixes_fetch_region_reply_t* reply =
            xcb_xfixes_fetch_region_reply(fConnection, xcb_xfixes_fetch_region(fConnection, fDamageParts), nullptr);
        if (!reply) {
            *changed += fRoot;
            return true;
        }
        const xcb_rectangle_t* rects = xcb_xfixes_fetch_region_rectangles(reply);
        const int count = xcb_xfixes_fetch_region_rectangles_length(reply);
        for (int i = 0; i < count; ++i) *changed += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
        free(reply);
        return true;
    }

    void setSharedWindows(const QList<quint32>& windows) override {
        TMutexLocker lock(&fLock);
        if (windows.isEmpty() && fSharedWindows.isEmpty()) return;
        connectOnce();
        if (!fConnection || !fHasComposite) return;
        QList<quint32> gone = fSharedWindows;
        QList<quint32> added;
        for (quint32 window : windows) {
            if (!gone.removeOne(window)) added << window;
        }
        redirect(gone, false);
        // Automatic redirection: the server keeps showing the window as
        // before, and keeps its pixels also where others cover it.
        redirect(added, true);
        fSharedWindows = windows;
    }

private:
    struct TPooledSegment {
        TShmSegment segment;
        bool inUse = false;
        TX11DisplayLayer* layer = nullptr;
        std::vector<bool> owedRows;  // of the image made on it, not yet written or black
    };

    TPooledSegment* takeSegment(size_t bytes) {
        TMutexLocker lock(&fPoolLock);
        for (const auto& pooled : fPool)
            if (!pooled->inUse && pooled->segment.size() >= bytes) {
                pooled->inUse = true;
                return pooled.get();
            }
        if (fPool.size() >= kMostCaptureSegments) return nullptr;
        auto pooled = std::make_unique<TPooledSegment>();
        if (!pooled->segment.reserve(fConnection, bytes)) return nullptr;
        pooled->inUse = true;
        pooled->layer = this;
        fPool.push_back(std::move(pooled));
        return fPool.back().get();
    }

    static void releaseSegment(void* info) {
        auto* pooled = static_cast<TPooledSegment*>(info);
        TMutexLocker lock(&pooled->layer->fPoolLock);
        pooled->inUse = false;
    }

    // The pool's lock held.
    TPooledSegment* poolHolding(const uchar* address) {
        for (const auto& pooled : fPool)
            if (pooled->inUse && pooled->segment.holds(address)) return pooled.get();
        return nullptr;
    }

    // Opens the connection on first use; a failure is logged once and leaves
    // the layer inert.
    void connectOnce() {
        if (fTried) return;
        fTried = true;
        const QString refusal = refusalToConnect();
        if (!refusal.isEmpty()) {
            qWarning().noquote() << "Screen capture over X11 is off:" << refusal;
            return;
        }
        fConnection = xcb_connect(ApplicationX11Display().constData(), nullptr);
        if (xcb_connection_has_error(fConnection)) {
            xcb_disconnect(fConnection);
            fConnection = nullptr;
            qWarning().noquote() << "Screen capture over X11 is off: the display does not answer";
            return;
        }
        const xcb_setup_t* setup = xcb_get_setup(fConnection);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
        if (!screen || !hasWordPixels(setup, screen->root_depth)) {
            xcb_disconnect(fConnection);
            fConnection = nullptr;
            qWarning().noquote() << "Screen capture over X11 is off: the root window has no 32-bit pixels";
            return;
        }
        fRootWindow = screen->root;
        fRoot = QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
        const xcb_query_extension_reply_t* shm = xcb_get_extension_data(fConnection, &xcb_shm_id);
        fHasShm = shm && shm->present;
        fHasComposite = hasWindowPixmaps();
        watchDamage();
    }

    // Damage 1.1 and XFixes 2 report the changed area as a region; without
    // them every capture counts as all changed.
    void watchDamage() {
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(fConnection, &xcb_damage_id);
        const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(fConnection, &xcb_xfixes_id);
        if (!damage || !damage->present || !xfixes || !xfixes->present) return;
        xcb_xfixes_query_version_reply_t* fixesVersion = xcb_xfixes_query_version_reply(
            fConnection, xcb_xfixes_query_version(fConnection, 2, 0), nullptr);
        const bool regions = fixesVersion && fixesVersion->major_version >= 2;
        free(fixesVersion);
        xcb_damage_query_version_reply_t* damageVersion = xcb_damage_query_version_reply(
            fConnection, xcb_damage_query_version(fConnection, 1, 1), nullptr);
        const bool answered = damageVersion != nullptr;
        free(damageVersion);
        if (!regions || !answered) return;
        const xcb_damage_damage_t watched = xcb_generate_id(fConnection);
        if (xcb_generic_error_t* error = xcb_request_check(
                fConnection, xcb_damage_create_checked(fConnection, watched, fRootWindow,
                                                       XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY))) {
            free(error);
            return;
        }
        fDamageParts = xcb_generate_id(fConnection);
        xcb_xfixes_create_region(fConnection, fDamageParts, 0, nullptr);
        fDamage = watched;
        fDamageNotify = static_cast<uint8_t>(damage->first_event + XCB_DAMAGE_NOTIFY);
    }

    // Reads the events queued on the connection; whether the damage reported
    // a change. The connection asks for no other events.
    bool drainDamageReports() {
        bool reported = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(fConnection)) {
            if ((event->response_type & 0x7F) == fDamageNotify) reported = true;
            free(event);
        }
        return reported;
    }

    // Composite from 0.2 on names a window's pixmap.
    bool hasWindowPixmaps() {
        const xcb_query_extension_reply_t* composite = xcb_get_extension_data(fConnection, &xcb_composite_id);
        if (!composite || !composite->present) return false;
        xcb_composite_query_version_reply_t* version = xcb_composite_query_version_reply(
            fConnection, xcb_composite_query_version(fConnection, 0, 2), nullptr);
        const bool names = version && (version->major_version > 0 || version->minor_version >= 2);
        free(version);
        return names;
    }

    // A window gone meanwhile only makes the server answer an error.
    void redirect(const QList<quint32>& windows, bool on) {
        for (quint32 window : windows) {
            const xcb_void_cookie_t cookie =
                on ? xcb_composite_redirect_window_checked(fConnection, window, XCB_COMPOSITE_REDIRECT_AUTOMATIC)
                   : xcb_composite_unredirect_window_checked(fConnection, window, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
            free(xcb_request_check(fConnection, cookie));
        }
    }

    // Where the window lies on the root window; empty when it is not shown.
    QRect rootGeometry(xcb_window_t window) {
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(fConnection, xcb_get_geometry(fConnection, window), nullptr);
        xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
            fConnection, xcb_translate_coordinates(fConnection, window, fRootWindow, 0, 0), nullptr);
        QRect placed;
        if (geometry && origin) placed = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
        free(geometry);
        free(origin);
        return placed;
    }

    // Draws the shared windows' own pixels of the root area over rows of
    // bytesPerRow at destination, which show that area.
    void drawSharedWindows(const QRect& area, uchar* destination, int bytesPerRow) {
        if (!fHasComposite) return;
        for (quint32 window : fSharedWindows) {
            const QRect placed = rootGeometry(window);
            const QRect part = placed & area;
            if (part.isEmpty()) continue;
            // An unmapped window has no pixmap: the server refuses the name.
            const xcb_pixmap_t pixmap = xcb_generate_id(fConnection);
            if (xcb_generic_error_t* error = xcb_request_check(
                    fConnection, xcb_composite_name_window_pixmap_checked(fConnection, window, pixmap))) {
                free(error);
                continue;
            }
            const QPoint inside = part.topLeft() - placed.topLeft();
            xcb_get_image_reply_t* reply = xcb_get_image_reply(
                fConnection,
                xcb_get_image(fConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, static_cast<int16_t>(inside.x()),
                              static_cast<int16_t>(inside.y()), static_cast<uint16_t>(part.width()),
                              static_cast<uint16_t>(part.height()), ~0u),
                nullptr);
            xcb_free_pixmap(fConnection, pixmap);
            if (!reply) continue;
            const size_t rowBytes = static_cast<size_t>(part.width()) * kBytesPerPixel;
            const uchar* pixels = xcb_get_image_data(reply);
            if ((reply->depth == 24 || reply->depth == 32) &&
                static_cast<size_t>(xcb_get_image_data_length(reply)) >= rowBytes * static_cast<size_t>(part.height()))
                for (int y = 0; y < part.height(); ++y) {
                    uchar* row = destination + static_cast<size_t>(part.top() - area.top() + y) * static_cast<size_t>(bytesPerRow) +
                                 static_cast<size_t>(part.left() - area.left()) * kBytesPerPixel;
                    memcpy(row, pixels + static_cast<size_t>(y) * rowBytes, rowBytes);
                    MakeOpaque(reinterpret_cast<quint32*>(row), static_cast<size_t>(part.width()));
                }
            free(reply);
        }
    }

    static QString refusalToConnect() {
        if (ApplicationX11Display().isEmpty()) return QStringLiteral("no DISPLAY");
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
            QGuiApplication::platformName() != QLatin1String("xcb"))
            return QStringLiteral("the application runs on the platform ") + QGuiApplication::platformName();
        return QString();
    }

    static bool hasWordPixels(const xcb_setup_t* setup, uint8_t depth) {
        if (depth != 24 && depth != 32) return false;
        for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats))
            if (formats.data->depth == depth) return formats.data->bits_per_pixel == 32;
        return false;
    }

    uchar* frameBufferMemory(size_t size) {
        if (fHasShm && fSegment.reserve(fConnection, size)) return fSegment.data();
        if (fHeapBuffer.size() < static_cast<int>(size)) fHeapBuffer.resize(static_cast<int>(size));
        return reinterpret_cast<uchar*>(fHeapBuffer.data());
    }

    // The root window's pixels of a rectangle inside it into rows of
    // bytesPerRow at destination.
    bool fetch(const QRect& area, uchar* destination, int bytesPerRow, const TShmSegment* segment = nullptr) {
        if (!segment) segment = &fSegment;
        if (fHasShm && segment->holds(destination) && bytesPerRow == area.width() * kBytesPerPixel) {
            xcb_shm_get_image_cookie_t cookie = xcb_shm_get_image(
                fConnection, fRootWindow, static_cast<int16_t>(area.left()), static_cast<int16_t>(area.top()),
                static_cast<uint16_t>(area.width()), static_cast<uint16_t>(area.height()), ~0u,
                XCB_IMAGE_FORMAT_Z_PIXMAP, segment->id(), static_cast<uint32_t>(destination - segment->data()));
            xcb_shm_get_image_reply_t* reply = xcb_shm_get_image_reply(fConnection, cookie, nullptr);
            free(reply);
            if (reply) drawSharedWindows(area, destination, bytesPerRow);
            return reply != nullptr;
        }
        xcb_get_image_cookie_t cookie = xcb_get_image(
            fConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, fRootWindow, static_cast<int16_t>(area.left()),
            static_cast<int16_t>(area.top()), static_cast<uint16_t>(area.width()),
            static_cast<uint16_t>(area.height()), ~0u);
        xcb_get_image_reply_t* reply = xcb_get_image_reply(fConnection, cookie, nullptr);
        if (!reply) return false;
        const size_t rowBytes = static_cast<size_t>(area.width()) * kBytesPerPixel;
        const uchar* pixels = xcb_get_image_data(reply);
        if (static_cast<size_t>(xcb_get_image_data_length(reply)) >= rowBytes * static_cast<size_t>(area.height()))
            for (int y = 0; y < area.height(); ++y)
                memcpy(destination + static_cast<size_t>(y) * static_cast<size_t>(bytesPerRow),
                       pixels + static_cast<size_t>(y) * rowBytes, rowBytes);
        free(reply);
        drawSharedWindows(area, destination, bytesPerRow);
        return true;
    }

    // As fetch into a shared segment, with every pixel opaque: the server
    // leaves the spare byte of 24-bit pixels as it likes. The area is asked
    // for in bands, all at once; each band is made opaque as its reply
    // comes, while the server copies the next ones and while the band is
    // still in the cache (one pass over a whole screen came out of memory).
    bool fetchOpaque(const QRect& area, uchar* destination, int bytesPerRow, const TShmSegment& segment) {
        if (!segment.holds(destination) || bytesPerRow != area.width() * kBytesPerPixel) return false;
        const int bandRows = std::max(1, kOpaqueBandBytes / bytesPerRow);
        std::vector<xcb_shm_get_image_cookie_t> cookies;
        for (int top = area.top(); top <= area.bottom(); top += bandRows) {
            const uchar* band = destination + static_cast<size_t>(top - area.top()) * static_cast<size_t>(bytesPerRow);
            cookies.push_back(xcb_shm_get_image(
                fConnection, fRootWindow, static_cast<int16_t>(area.left()), static_cast<int16_t>(top),
                static_cast<uint16_t>(area.width()), static_cast<uint16_t>(std::min(bandRows, area.bottom() + 1 - top)),
                ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment.id(), static_cast<uint32_t>(band - segment.data())));
        }
        bool whole = true;
        for (size_t i = 0; i < cookies.size(); ++i) {
            xcb_shm_get_image_reply_t* reply = xcb_shm_get_image_reply(fConnection, cookies[i], nullptr);
            whole = whole && reply;
            free(reply);
            if (!whole) continue;  // the replies left are still taken
            const int rows = std::min(bandRows, area.height() - static_cast<int>(i) * bandRows);
            MakeOpaque(reinterpret_cast<quint32*>(destination + i * static_cast<size_t>(bandRows) * static_cast<size_t>(bytesPerRow)),
                       static_cast<size_t>(area.width()) * static_cast<size_t>(rows));
        }
        if (whole) drawSharedWindows(area, destination, bytesPerRow);
        return whole;
    }

    QMutex fLock;
    bool fTried = false;
    xcb_connection_t* fConnection = nullptr;
    xcb_window_t fRootWindow = 0;
    QRect fRoot;
    bool fHasShm = false;
    bool fHasComposite = false;
    QList<quint32> fSharedWindows;
    xcb_damage_damage_t fDamage = 0;
    xcb_xfixes_region_t fDamageParts = 0;
    uint8_t fDamageNotify = 0;
    TShmSegment fSegment;
    QByteArray fHeapBuffer;
    QHash<TDisplayId, QRect> fDisplays;
    // After fLock when both are held.
    QMutex fPoolLock;
    std::vector<std::unique_ptr<TPooledSegment>> fPool;
};

}  // namespace

TDisplayLayer* CreateX11DisplayLayer() { return new TX11DisplayLayer; }

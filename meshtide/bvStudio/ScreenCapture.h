#pragma once

#include <QImage>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QRect>
#include <QSharedDataPointer>

#include <atomic>
#include <memory>

#include "meshtide/bvStudio/DisplayLayer.h"

// The capturer of one display: reads pixels from the display's frame buffer
// (mode 100) or through a display image (mode 102), chosen by system version.
class TLowCapture {
public:
    explicit TLowCapture(const QRect& rect);

    // Opens the display layer; called once before the first capture.
    static void Initialize();
    static void Terminate();
    // 102 from system version 10.7 on, else 100.
    static int CaptureModeForVersion(quint32 version);

    // Copies the desktop rectangle src into the rectangle dst of image by the
    // current capture mode; src and dst have the same size.
    bool grab(const QRect& src, const QRect& dst, QImage* image);
    // src in display coordinates from here on.
    bool CaptureImageCoreGraphics(const QRect& src, const QRect& dst, QImage* image);
    bool CaptureImageCoreGraphicsEx(const QRect& src, const QRect& dst, QImage* image);

    // Written by every constructor, also while another thread captures after
    // a rebuild (with the same value); tests set it afterwards.
    static std::atomic<int> sCaptureMode;

    QRect fRect;
    // Set by VScreen::capture for one call; no capture method reads it.
    bool fTransparent = false;
    TDisplayId fDisplay = 0;
};

// One screen of the desktop: its index, geometry, a screen-sized image and
// the capturer bound to it. Copies share the record until one is changed.
class VScreenRecord {
public:
    VScreenRecord();
    explicit VScreenRecord(int screen);

    // Captures the part of rect on this screen into image, which shows rect;
    // false, capturing nothing, when rect misses the screen.
    bool grab(const QRect& rect, QImage* image) const;
    // The same into the record's own image of the whole screen.
    bool grab(const QRect& rect) const;

    int screen() const { return d->fScreen; }
    QRect geometry() const { return d->fGeometry; }
    QImage image() const { return d->fImage; }
    TLowCapture* capture() const { return d->fCapture.get(); }

private:
    struct TData : QSharedData {
        TData() = default;
        TData(const TData& other);

        qint32 fScreen = -1;
        QRect fGeometry;
        // Written by grabs of snapshot copies, which share the record.
        mutable QImage fImage;
        std::unique_ptr<TLowCapture> fCapture;
    };

    bool grabInto(const QRect& rect, const QPoint& origin, QImage* image) const;

    QSharedDataPointer<TData> d;
};

// The library's one screen capture: a record per screen of the desktop,
// rebuilt when the screens change, and captures of rectangles assembled from
// the screens they touch. Captures run on any thread, rebuilds on the main
// thread.
class VScreen : public QObject {
    Q_OBJECT

public:
    explicit VScreen(QObject* parent);
    ~VScreen() override;

    static VScreen* fsCapture;

    static void Initialize();
    static void Terminate();

    QImage capture(const QRect& rect, bool transparent);
    bool grab(const QRect& rect);

    void buildScreens();
    void clearScreens();

    QList<VScreenRecord> screens() const;

public slots:
    void onScreenResized(int);
    void onScreenCountChanged(int);

private:
    static QList<VScreenRecord> newScreens();
    // clearScreens and buildScreens in one step under the lock.
    void rebuildScreens();

    mutable QMutex fScreensLock;
    QList<VScreenRecord> fScreens;
};

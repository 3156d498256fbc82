#pragma once

#include <QImage>
#include <QList>
#include <QMutex>
#include <QRect>
#include <QRegion>

#include <functional>

// A display of the desktop; 0 names none.
using TDisplayId = quint32;

// What screen capture asks of the windowing system: which display shows a
// rectangle, a view of a display's frame buffer and an image of part of a
// display. Display coordinates have their origin at the display's top-left,
// y downwards. Any thread may call it; an implementation serialises itself.
class TDisplayLayer {
public:
    struct TFrameBuffer {
        const uchar* base = nullptr;  // row 0, column 0 of the display
        int bitsPerPixel = 0;
        int bytesPerRow = 0;
        QSize size;  // of the display, in pixels
    };
    using TFrameBufferReader = std::function<void(const TFrameBuffer&)>;
    using TImageReader = std::function<void(const QImage&)>;

    virtual ~TDisplayLayer();

    // The layer in use: the one a test installed, else the X11 layer.
    static TDisplayLayer* instance();
    // Test face: installs a layer (not owned); nullptr restores the X11 one.
    static void setInstance(TDisplayLayer* layer);

    // Prepares the layer for capture; later calls do nothing.
    virtual void open() {}
    // Up to max displays meeting the desktop rectangle into ids; false when
    // the windowing system gives no answer.
    virtual bool displaysWithRect(const QRect& rect, TDisplayId* ids, int max, int* count) = 0;
    // Calls reader with the display's frame buffer, whose rows firstRow to
    // firstRow + rows - 1 hold the current pixels, while the view is valid.
    // Not called when the display has no frame buffer to show.
    virtual void readFrameBuffer(TDisplayId display, int firstRow, int rows,
                                 const TFrameBufferReader& reader) = 0;
    // Calls reader with an image of the rectangle (display coordinates),
    // valid during the call; not called when no image could be made.
    virtual void readDisplayImage(TDisplayId display, const QRect& rect,
                                  const TImageReader& reader) = 0;

    // A 32-bit RGB image to capture into, black; a layer may place it where
    // the windowing system can write straight into it, and may owe the
    // black to the rows readDisplayImageInto does not write: settle the
    // image before writing it otherwise and before it is read.
    virtual QImage createCaptureImage(const QSize& size);
    // Makes black every row of a capture image still owed.
    virtual void settleCaptureImage(QImage* image);
    // Writes the rectangle's pixels (display coordinates), opaque, into the
    // image at the point without an image in between; false, writing
    // nothing, when the layer cannot for this image and place.
    virtual bool readDisplayImageInto(TDisplayId display, const QRect& rect, QImage* image, const QPoint& at);
    // Adds to changed the desktop area whose pixels changed since the last
    // call; false when the layer cannot tell, so that all of it may have.
    virtual bool takeChangedArea(QRegion* changed);
    // The windows an application share shows: from now on every capture
    // shows their own pixels where other windows cover them, where the
    // windowing system keeps them apart; none captures what the desktop
    // shows. This layer ignores it.
    virtual void setSharedWindows(const QList<quint32>& windows);
};

// Displays made of a geometry and an image of their pixels, counting what
// they were asked to capture: the layer of tests without a windowing system.
class TMemoryDisplayLayer : public TDisplayLayer {
public:
    struct TRequest {
        TDisplayId display;
        QRect rect;  // display coordinates; rows only for frame buffers
        bool frameBuffer;
    };

    // The display's id (1 for the first).
    TDisplayId addDisplay(const QRect& geometry, const QImage& pixels);
    // What the display shows from now on.
    void setDisplayPixels(TDisplayId display, const QImage& pixels);
    void clear();
    // Makes displaysWithRect fail, as a windowing system without an answer does.
    void setLookupFails(bool fails);
    QList<TRequest> requests() const;

    bool displaysWithRect(const QRect& rect, TDisplayId* ids, int max, int* count) override;
    void readFrameBuffer(TDisplayId display, int firstRow, int rows,
                         const TFrameBufferReader& reader) override;
    void readDisplayImage(TDisplayId display, const QRect& rect, const TImageReader& reader) override;

private:
    struct TDisplay {
        QRect geometry;
        QImage pixels;
    };

    mutable QMutex fLock;
    QList<TDisplay> fDisplays;
    QList<TRequest> fRequests;
    bool fLookupFails = false;
};

// The X11 layer of production; created by TDisplayLayer::instance.
TDisplayLayer* CreateX11DisplayLayer();

#pragma once

#include <QImage>
#include <QList>
#include <QMutex>

#include "meshtide/bvutils/ThreadLocks.h"
#include <QRect>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "meshtide/bvStudio/RemoteFrameBuffer.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "tests/meshtide/support/quiet_session.h"
#include "tests/meshtide/support/temp_user_home.h"

// Reaches into a frame buffer: holds its data mutex so that its run loop
// cannot start a pass, reads and takes its wake-up mark (of a buffer whose
// thread is not started), and calls its internal operations.
class RemoteFrameBufferProbe {
public:
    explicit RemoteFrameBufferProbe(TRemoteFrameBuffer& buffer) : fBuffer(buffer) {}
    ~RemoteFrameBufferProbe() { release(); }
    void hold() {
        if (!fHeld) fHeld = std::make_unique<TMutexLocker>(&fBuffer.fDataMutex);
    }
    void release() { fHeld.reset(); }
    // Whether a wake-up is pending; clears it.
    bool takeWake() {
        TMutexLocker lock(&fBuffer.fWakeMutex);
        const bool pending = fBuffer.fWakePending;
        fBuffer.fWakePending = false;
        return pending;
    }
    bool wakePending() {
        TMutexLocker lock(&fBuffer.fWakeMutex);
        return fBuffer.fWakePending;
    }
    void wake() { fBuffer.wake(); }
    // The dirty region's bounds; clears it, as a pass does.
    QRect takeDirty() {
        TMutexLocker lock(&fBuffer.fDataMutex);
        const QRect bounds = fBuffer.fDirtyRegion.boundingRect();
        fBuffer.fDirtyRegion = QRegion();
        return bounds;
    }
    QRect cursorRect() {
        TMutexLocker lock(&fBuffer.fDataMutex);
        return fBuffer.fCursorRect;
    }
    QPoint cursorHotSpot() {
        TMutexLocker lock(&fBuffer.fDataMutex);
        return fBuffer.fCursorHotSpot;
    }
    void createBackBuffer(QSize size) {
        TMutexLocker lock(&fBuffer.fDataMutex);
        fBuffer.createBackBuffer(size);
    }
    bool drawImage(const QImage& image, QPoint at) {
        TMutexLocker lock(&fBuffer.fDataMutex);
        return fBuffer.drawImage(image, at);
    }

private:
    TRemoteFrameBuffer& fBuffer;
    std::unique_ptr<TMutexLocker> fHeld;
};

namespace Meshtide {
namespace Test {

// What a frame buffer emitted, in order, recorded on the emitting thread:
// "resized 100x80", "modified 0,0 100x80 0", "cursor 3,4".
class FrameBufferEvents {
public:
    explicit FrameBufferEvents(TRemoteFrameBuffer& buffer);
    QStringList events() const;
    QStringList modifiedEvents() const;
    QList<QRect> modifiedRects() const;
    // Those that drew something: a pass for a wake-up whose change an
    // earlier pass already drew announces an empty one.
    QList<QRect> drawnRects() const;
    void clear();
    // Until count events were recorded.
    bool waitFor(int count, int timeoutMs = 10000) const;

private:
    void add(const QString& event);

    // Standard containers: a Qt list copied out shares its block, which
    // Qt's own (uninstrumented) growing then races with in the sanitizer.
    mutable QMutex fLock;
    std::vector<QString> fEvents;
    std::vector<QRect> fModifiedRects;
};

QString Modified(const QRect& rect, bool cursorMoved = false);

// The viewer is the process-wide session manager (the frame buffers'); a
// second manager, joined to a fake server that answers nothing, shares, and
// what the server received from it is handed to the viewer's registry as
// the session would relay it.
class RemoteFrameBufferTest : public ::testing::Test {
protected:
    static constexpr long kViewerId = 12;
    static constexpr long kSharerId = 5;

    void SetUp() override;
    void TearDown() override;

    // A content item of the viewer's roster.
    void openContent(const QString& id, int type, const QString& context);
    // A share of the sharer over (0, 0, width, height), announced to the
    // viewer, and its first frame.
    QString share(const QString& contentId, const QImage& frame);
    void update(const QString& shareId, const QImage& frame, const QList<QRect>& rects);
    // Hands what the server received from the sharer so far to the viewer's
    // registry.
    void deliver();
    // A started frame buffer, once its first pass was announced (its
    // registry connections are made by then).
    std::unique_ptr<TRemoteFrameBuffer> started(const QString& key, std::unique_ptr<FrameBufferEvents>& events);
    static void finish(std::unique_ptr<TRemoteFrameBuffer>& buffer);

    TSessionMgr* fViewer = nullptr;
    TempUserHome fHome;
    std::unique_ptr<TSessionMgr> fSharer;
    std::unique_ptr<QuietSession> fSharerServer;
};

// A frame of width x height in cells of 10 x 10 with few colours.
QImage CellPicture(int width, int height, int seed);

}  // namespace Test
}  // namespace Meshtide

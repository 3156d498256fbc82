#pragma once

#include <QImage>
#include <QList>
#include <QMutex>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

#include "meshtide/bvsession/SessionChannel.h"

class TRemoteEventMsg;
class TShareMsg;
class TStudioMsg;

// The composed picture of one viewed share, with the worker thread that
// announces its changes in batches. Pictures come from the session's share
// registries (by their signals), from the share and frame-cell messages a
// frame viewer hands in, and cursor messages from the mouse channel.
//
// The object lives on its owner's thread, where the slots run; the run loop
// emits resized, modified and remoteCursor from the buffer's own thread,
// with the data mutex held so that a direct receiver may read the picture.
// Producers release the data mutex before they wake the run loop.
class TRemoteFrameBuffer : public QThread, public VChannelNotification {
    Q_OBJECT

public:
    enum EFrameType { kFrameNone = 0, kFrameGeometry = 1, kFrameImage = 2, kFrameBlocks = 3 };

    // The content key names the share this buffer shows. Registers the
    // buffer on the command and mouse channels; without a transport nothing
    // is registered.
    TRemoteFrameBuffer(QString contentKey, QObject* parent);
    ~TRemoteFrameBuffer() override;

    const QString& contentKey() const { return fContentKey; }

    // A shallow copy of the back buffer, without cursor.
    QImage buffer();
    // Where the picture's top-left lies on the sharer's desktop: a viewer
    // that passes control maps its points with it.
    QPoint screenOrigin();
    // Null without a back buffer; with the argument true and the cursor
    // shown, a deep copy with the cursor painted, else a shallow copy.
    QImage image(bool withCursor);
    // Always a deep copy, the cursor painted as image does.
    QImage copyImage(bool withCursor);
    bool isValid();

    // Draws a whole picture as the back buffer (re-created at its size when
    // that differs) and announces it from the calling thread.
    void drawShareImage(const QImage& image);

    // Asks the run loop to end; returns at once.
    void stop();

    EFrameType handleShareMsg(TShareMsg& msg);
    // True when the cell completed a frame.
    bool handleMsg(TStudioMsg& msg);
    void handleCursorMsg(TRemoteEventMsg& msg);
    void processIncomingCursorData(QByteArray data);
    int processIncomingShareData(QByteArray data);
    // Places the remote cursor under the local pointer.
    void setCursor(QPoint position);
    // Paints the whole image black.
    void clear(QImage* image);

    void OnChannelResponse(QString name, uchar channel, bool granted) override;
    void OnDataFromChannel(uchar channel, QByteArray data) override;
    using VChannelNotification::OnDataFromChannel;

public slots:
    void onShareCreated(QString shareID);
    void onShareDestroyed(QString shareID);
    void onShareImageChanged(QString shareID, int index);
    void onShareImagesChanged(QString shareID, QList<int> indices);
    void onShareUpdated(QString shareID, QList<QRect> updateRects);
    void onShareCursorChanged(QString shareID);

signals:
    // Declared for frame viewers; the buffer emits neither.
    void sigFrame(bool last);
    void baseline();
    void resized(QSize size);
    void remoteCursor(QPoint position);
    void modified(QRect rect, bool cursorMoved);

protected:
    void run() override;

    // Both need the data mutex held by the caller. createBackBuffer emits
    // resized on the calling thread; drawImage answers whether it painted.
    void createBackBuffer(QSize size);
    bool drawImage(const QImage& image, QPoint at);

private:
    // Tests hold the data mutex to keep a pass from running.
    friend class RemoteFrameBufferProbe;

    void wake();
    // Steps of a pass: resized when the size changed, then modified and
    // remoteCursor; under the data mutex.
    void announce();
    // A share size a peer announced: a back buffer for it, or one debug line.
    bool acceptBackBufferSize(QSize size, const char* from);
    // Whether a cursor notice may move the cursor.
    bool followsCursor();
    void moveCursor();
    // The position part of a cursor notice; true when the run loop is to
    // be woken.
    bool placeNotifiedCursor(QPoint position);
    QImage withCursor(QImage copy, const char* failLine);
    void drawBlocks(TShareMsg& msg);
    void drawZipBlocks(const QByteArray& body);
    quint64 largestPeerBody() const;

    std::atomic<bool> fStop{false};
    QMutex fDataMutex{QMutex::Recursive};
    QMutex fWakeMutex;
    QWaitCondition fWakeCondition;
    bool fWakePending = false;
    QString fContentKey;
    QString fCurrentShareId;
    QSize fAnnouncedSize{-1, -1};
    QImage fBackBuffer;
    QImage fDefaultCursorImage;
    QImage fCursorImage;
    bool fCursorVisible = false;
    bool fFirstCursorNotice = true;
    QPoint fCursorPos;
    QPoint fCursorHotSpot;
    QRegion fScreenRegion;
    QRect fCursorRect;
    QRect fPrevCursorRect;
    bool fFrameInProgress = false;
    QRegion fDirtyRegion;
    bool fCursorMoved = false;
};

#pragma once

#include <QGraphicsScene>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <memory>

class QGraphicsPixmapItem;
class TRemoteEventMsg;
class TStudioMsg;

// Cells of type 1 or 5 that labels painted, in all.
extern int framesReceived;

// A scene that shows a share received as frame cells, composed into a
// background pixmap, with the remote cursor as an item on top. Lives on the
// GUI thread: cells are painted into a pixmap. The mutex serialises the
// two message slots, which emit with it held.
class TLabel : public QGraphicsScene {
    Q_OBJECT

public:
    explicit TLabel(QObject* parent);
    ~TLabel() override;

    // Both reset the label from the message and answer true.
    bool Initialize(const TStudioMsg* msg);
    bool Reset(const TStudioMsg* msg);
    void Shutdown() {}
    // Null without a background; with the argument true the cursor pixmap
    // painted over it, shown or not.
    QImage image(bool withCursor);
    // Moves the cursor item to the point minus the hot spot.
    void onSetCursor(QPoint position);

public slots:
    void onNextFrame(TStudioMsg* pMsg);
    void onSetCursor(TRemoteEventMsg* pMsg);
    void onZoom(int nZoomFactor) { fZoomFactor = nZoomFactor; }

signals:
    void sigRect(QRect rect);
    void sigFrame(bool last);

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
    struct TCell {
        QPixmap picture;
        QPoint position;
    };

    // Paints a cell into the background and has its area redrawn.
    void paintCell(const QPixmap& picture, QPoint at);
    void startGrid(const TStudioMsg& msg, int listCount);

    std::unique_ptr<QPixmap> fBackground;
    QList<QList<TCell>> fCellLists;
    bool fHasBaseFrame = false;
    QSize fFrameSize{-1, -1};
    int fZoomFactor = 100;
    QMutex fMutex;
    QImage fDefaultCursorImage;
    QGraphicsPixmapItem* fCursorItem;
    QPoint fCursorPos;
    QPoint fCursorHotSpot;
    QRect fScreenRect;
};

#include "meshtide/bvStudio/bvlabel.h"

#include <QBrush>
#include <QGraphicsPixmapItem>
#include <QPainter>
#include <QtDebug>

#include "meshtide/bvStudio/PeerPicture.h"
#include "meshtide/bvStudio/RemoteControlData.h"
#include "meshtide/bvStudio/RemoteEventMsg.h"
#include "meshtide/bvStudio/StudioMsg.h"
#include "meshtide/bvutils/Resources.h"
#include "meshtide/bvutils/ThreadLocks.h"

int framesReceived = 0;

namespace {

// The label reads these fields by their low byte, signed.
int LowByte(qint32 value) { return int(qint8(value & 0xFF)); }

}  // namespace

TLabel::TLabel(QObject* parent)
    : QGraphicsScene(parent), fDefaultCursorImage(TResources::GetImage(TResources::eRes_img_arrow)) {
    fCursorItem = addPixmap(QPixmap::fromImage(fDefaultCursorImage));
    fCursorItem->setVisible(false);
    fCursorItem->setZValue(100.0);
}

TLabel::~TLabel() = default;

bool TLabel::Initialize(const TStudioMsg* msg) { return Reset(msg); }

bool TLabel::Reset(const TStudioMsg* msg) {
    if (!TPeerPicture::isAcceptableSize(msg->fFrameSize)) {
        qDebug("TLabel: frame of %dx%d refused", msg->fFrameSize.width(), msg->fFrameSize.height());
        return true;
    }
    fFrameSize = msg->fFrameSize;
    fScreenRect = msg->fScreenRegion.boundingRect();
    if (qRound(sceneRect().width()) != fFrameSize.width() || qRound(sceneRect().height()) != fFrameSize.height()) {
        setSceneRect(QRectF(QPointF(0, 0), QSizeF(fFrameSize)));
        fBackground = std::make_unique<QPixmap>(fFrameSize);
    }
    if (fBackground && !fBackground->isNull()) {
        QPainter painter(fBackground.get());
        painter.setBrush(QBrush(Qt::black, Qt::SolidPattern));
        painter.setPen(Qt::black);
        painter.drawRect(QRect(QPoint(0, 0), fFrameSize));
    }
    return true;
}

void TLabel::drawBackground(QPainter* painter, const QRectF&) {
    if (fBackground) painter->drawPixmap(QPointF(0, 0), *fBackground);
}

QImage TLabel::image(bool withCursor) {
    if (!fBackground) return QImage();
    QImage result = fBackground->toImage();
    if (withCursor && !result.isNull()) {
        QPainter painter(&result);
        painter.drawPixmap(fCursorItem->pos(), fCursorItem->pixmap());
    }
    return result;
}

void TLabel::onSetCursor(QPoint position) { fCursorItem->setPos(position - fCursorHotSpot); }

void TLabel::paintCell(const QPixmap& picture, QPoint at) {
    if (!fBackground || fBackground->isNull()) return;
    {
        QPainter painter(fBackground.get());
        painter.drawPixmap(at, picture);
    }
    invalidate(QRectF(QRect(at, picture.size())), QGraphicsScene::BackgroundLayer);
}

void TLabel::startGrid(const TStudioMsg& msg, int listCount) {
    // A screen area past any shared screen drops the grid before its size is taken.
    if (!TPeerPicture::isAcceptableScreenRegion(msg.fScreenRegion)) {
        qDebug("TLabel: grid on a screen area no shared screen has refused");
        return;
    }
    const QRect screen = msg.fScreenRegion.boundingRect();
    QPoint moved;
    if (TPeerPicture::offsetPoint(screen.topLeft(), QPoint(), msg.fCellPosition, moved))
        emit sigRect(QRect(moved, screen.size()));
    Reset(&msg);
    fCellLists.clear();
    for (int i = 0; i < listCount; ++i) fCellLists.append(QList<TCell>());
}

void TLabel::onNextFrame(TStudioMsg* pMsg) {
    if (!pMsg) return;
    TMutexLocker lock(&fMutex);
    const TStudioMsg& msg = *pMsg;
    const TCell cell{QPixmap::fromImage(msg.fImage), msg.fCellPosition};
    const int listIndex = LowByte(msg.fListIndex);
    const int cellIndex = LowByte(msg.fCellIndex);
    if (msg.fCellNumber == 1) emit sigFrame(false);
    if (msg.fCellNumber == msg.fCellCount) emit sigFrame(true);
    const bool listKnown = listIndex >= 0 && listIndex < fCellLists.size();
    if (msg.fType == 1 || msg.fType == 5) {
        if (listIndex == 0 && cellIndex == 0) startGrid(msg, LowByte(msg.fListCount));
        // A place no screen area reaches drops the cell.
        QPoint at;
        if (!(listIndex >= 0 && listIndex < fCellLists.size()) ||
            !TPeerPicture::offsetPoint(msg.fCellPosition, msg.fOriginOffset, fScreenRect.topLeft(), at))
            return;
        fCellLists[listIndex].append(cell);
        paintCell(cell.picture, at);
        fHasBaseFrame = true;
        ++framesReceived;
    } else if (msg.fType == 2 && fHasBaseFrame && listKnown) {
        QList<TCell>& list = fCellLists[listIndex];
        const unsigned int index = unsigned(cellIndex);
        if (index >= unsigned(list.size())) {
            qDebug() << "BAD CELL ID " << index << " : " << list.size();
            return;
        }
        list[int(index)] = cell;
        QPoint at;
        if (TPeerPicture::offsetPoint(msg.fCellPosition, msg.fOriginOffset, fScreenRect.topLeft(), at))
            paintCell(cell.picture, at);
    }
}

void TLabel::onSetCursor(TRemoteEventMsg* pMsg) {
    if (!pMsg) return;
    TMutexLocker lock(&fMutex);
    TPeerPicture::offsetPoint(pMsg->fPosition, QPoint(), fScreenRect.topLeft(), fCursorPos);
    if (pMsg->fCommand == TRemoteEventMsg::kRemotePointerWithHotSpot) fCursorHotSpot = pMsg->fHotSpot;
    if (pMsg->fHasImage)
        fCursorItem->setPixmap(QPixmap::fromImage(pMsg->fImage.isNull() ? fDefaultCursorImage : pMsg->fImage));
    fCursorItem->setVisible(pMsg->fVisible);
    const TRemoteControlData* control = TRemoteControlData::fDataSingleton;
    if (control && control->remoteMachineActive()) fCursorItem->setPos(fCursorPos);
}

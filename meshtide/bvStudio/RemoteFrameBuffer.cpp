#include "meshtide/bvStudio/RemoteFrameBuffer.h"

#include <QBrush>
#include <QDataStream>
#include <QPainter>
#include <QStringList>
#include <QtDebug>

#include <utility>

#include "meshtide/bvStudio/PeerInflate.h"
#include "meshtide/bvStudio/PeerPicture.h"
#include "meshtide/bvStudio/RemoteControlData.h"
#include "meshtide/bvStudio/RemoteEventMsg.h"
#include "meshtide/bvStudio/ShareMessages.h"
#include "meshtide/bvStudio/ShareMsg.h"
#include "meshtide/bvStudio/SharingMgr.h"
#include "meshtide/bvStudio/SharingSession.h"
#include "meshtide/bvStudio/StudioMsg.h"
#include "meshtide/bvStudio/appsharemgr.h"
#include "meshtide/bvStudio/shareimage.h"
#include "meshtide/bvsession/ContentItem.h"
#include "meshtide/bvsession/ContentType.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvutils/Resources.h"
#include "meshtide/bvutils/ThreadLocks.h"

namespace {

// The content key a share's content item gives: a glimpse's two ids as
// the sharing manager names them, an application share's first field.
QString KeyOfContent(const TContentItem& item) {
    const QString context = item.context();
    switch (item.type().GetType()) {
    case TContentType::kTypeVoradav: {
        if (!context.contains(QLatin1Char(':'))) return QString();
        const QStringList ids = context.split(QLatin1Char(':'));
        if (ids.size() != 2) return QString();
        return TAppShareMgr::voradavId(ids[0].toLong(), ids[1].toLong());
    }
    case TContentType::kTypeSharing:
        return context.contains(QLatin1Char(',')) ? context.section(QLatin1Char(','), 0, 0) : QString();
    default:
        return QString();
    }
}

// Where a share's pictures come from: the share registry when it knows the
// share, else the session manager's block-grid front.
class TShareSource {
public:
    TShareSource(TSessionMgr& session, const QString& shareId)
        : fSession(session), fShareId(shareId), fContentId(session.fSharingMgr->shareContentID(shareId)),
          fInRegistry(!fContentId.isEmpty()) {
        if (!fInRegistry) fContentId = session.GetShareContentID(shareId);
    }

    const QString& contentId() const { return fContentId; }
    QRegion screenRegion() const {
        return fInRegistry ? fSession.fSharingMgr->shareScreenRegion(fShareId) : fSession.GetShareScreenRegion(fShareId);
    }
    QImage image() const {
        return fInRegistry ? fSession.fSharingMgr->shareImage(fShareId) : fSession.GetShareImage(fShareId);
    }

private:
    TSessionMgr& fSession;
    QString fShareId;
    QString fContentId;
    bool fInRegistry;
};

// A new back buffer may hold at most this many bytes per pixel in a peer's
// packed pictures, plus their headers and colour tables.
constexpr quint64 kPeerBytesPerPixel = 8;
constexpr quint64 kPeerBodyOverhead = 1 << 20;

}  // namespace

TRemoteFrameBuffer::TRemoteFrameBuffer(QString contentKey, QObject* parent)
    : QThread(parent),
      fContentKey(std::move(contentKey)),
      fDefaultCursorImage(TResources::GetImage(TResources::eRes_img_arrow)),
      fCursorImage(fDefaultCursorImage),
      fCursorRect(QPoint(0, 0), fDefaultCursorImage.size()) {
    TSessionMgr* session = SharingSession();
    session->AddChannel(this, false, TAppShareMgr::commandChannel(), TSessionMsg::ePriority3,
                        TSessionChannel::eNoSocket, 0);
    session->AddChannel(this, false, TAppShareMgr::cursorChannel(), TSessionMsg::ePriority3,
                        TSessionChannel::eNoSocket, 0);
}

TRemoteFrameBuffer::~TRemoteFrameBuffer() {
    SharingSession()->RemoveChannel(static_cast<VChannelNotification*>(this));
    stop();
    wait();
    // QThread::wait happens inside Qt, where ThreadSanitizer cannot see it.
    TMutexLocker lock(&fWakeMutex);
}

QImage TRemoteFrameBuffer::buffer() {
    TMutexLocker lock(&fDataMutex);
    return fBackBuffer;
}

QPoint TRemoteFrameBuffer::screenOrigin() {
    TMutexLocker lock(&fDataMutex);
    return fScreenRegion.boundingRect().topLeft();
}

QImage TRemoteFrameBuffer::withCursor(QImage copy, const char* failLine) {
    if (!fCursorVisible) return copy;
    QPainter painter;
    if (copy.isNull() || !painter.begin(&copy)) {
        qDebug("%s", failLine);
        return copy;
    }
    painter.drawImage(fCursorPos, fCursorImage);
    painter.end();
    return copy;
}

QImage TRemoteFrameBuffer::image(bool withCursorPainted) {
    TMutexLocker lock(&fDataMutex);
    if (fBackBuffer.isNull()) return QImage();
    if (!withCursorPainted || !fCursorVisible) return fBackBuffer;
    return withCursor(fBackBuffer.copy(), "TRemoteFrameBuffer::image fail");
}

QImage TRemoteFrameBuffer::copyImage(bool withCursorPainted) {
    TMutexLocker lock(&fDataMutex);
    if (fBackBuffer.isNull()) return QImage();
    QImage copy = fBackBuffer.copy();
    return withCursorPainted ? withCursor(copy, "TRemoteFrameBuffer::copyImage fail") : copy;
}

bool TRemoteFrameBuffer::isValid() {
    TMutexLocker lock(&fDataMutex);
    return !fBackBuffer.isNull();
}

void TRemoteFrameBuffer::drawShareImage(const QImage& image) {
    TMutexLocker lock(&fDataMutex);
    if (fBackBuffer.size() != image.size()) createBackBuffer(image.size());
    drawImage(image, QPoint(0, 0));
    announce();
}

void TRemoteFrameBuffer::stop() {
    fStop = true;
    wake();
}

void TRemoteFrameBuffer::clear(QImage* image) {
    QPainter painter;
    if (!image || image->isNull() || !painter.begin(image)) {
        qDebug("TRemoteFrameBuffer::clear fail");
        return;
    }
    painter.setBrush(QBrush(Qt::black, Qt::SolidPattern));
    painter.setPen(Qt::black);
    painter.drawRect(QRect(0, 0, image->width(), image->height()));
}

void TRemoteFrameBuffer::createBackBuffer(QSize size) {
    if (size.width() == 0 && size.height() == 0) qDebug("Create back buffer %d,%d", size.width(), size.height());
    fBackBuffer = TPeerPicture::allocate(size, QImage::Format_RGB32);
    // A new buffer shows black until pictures cover it.
    if (!fBackBuffer.isNull()) clear(&fBackBuffer);
    fAnnouncedSize = fBackBuffer.size();
    emit resized(fAnnouncedSize);
}

bool TRemoteFrameBuffer::acceptBackBufferSize(QSize size, const char* from) {
    if (fBackBuffer.size() == size) return true;
    if (!TPeerPicture::isAcceptableSize(size)) {
        qDebug("TRemoteFrameBuffer: %s of %dx%d refused", from, size.width(), size.height());
        return false;
    }
    createBackBuffer(size);
    return true;
}

bool TRemoteFrameBuffer::drawImage(const QImage& image, QPoint at) {
    QPainter painter;
    if (fBackBuffer.isNull() || !painter.begin(&fBackBuffer)) {
        qDebug("TRemoteFrameBuffer::drawImage fail");
        return false;
    }
    painter.drawImage(at, image);
    painter.end();
    fDirtyRegion |= QRect(at, image.size());
    return true;
}

void TRemoteFrameBuffer::wake() {
    TMutexLocker lock(&fWakeMutex);
    fWakePending = true;
    fWakeCondition.wakeAll();
}

void TRemoteFrameBuffer::announce() {
    if (fBackBuffer.size() != fAnnouncedSize) {
        fAnnouncedSize = fBackBuffer.size();
        emit resized(fAnnouncedSize);
    }
    emit modified(fDirtyRegion.boundingRect(), fCursorMoved);
    if (fCursorMoved) emit remoteCursor(fCursorPos);
    fCursorMoved = false;
    fDirtyRegion = QRegion();
}

void TRemoteFrameBuffer::run() {
    TSessionMgr* session = SharingSession();
    connect(session, SIGNAL(sigShareCreated(QString)), this, SLOT(onShareCreated(QString)));
    connect(session, SIGNAL(sigShareDestroyed(QString)), this, SLOT(onShareDestroyed(QString)));
    connect(session, SIGNAL(sigShareImageChanged(QString, int)), this, SLOT(onShareImageChanged(QString, int)));
    connect(session, SIGNAL(sigShareImagesChanged(QString, QList<int>)), this,
            SLOT(onShareImagesChanged(QString, QList<int>)));
    connect(session, SIGNAL(sigShareCursorChanged(QString)), this, SLOT(onShareCursorChanged(QString)));
    connect(session, SIGNAL(sigShareCursorPosChanged(QString)), this, SLOT(onShareCursorChanged(QString)));
    TSharingMgr* registry = session->fSharingMgr;
    connect(registry, SIGNAL(sigCreated(QString)), this, SLOT(onShareCreated(QString)));
    connect(registry, SIGNAL(sigDestroyed(QString)), this, SLOT(onShareDestroyed(QString)));
    connect(registry, SIGNAL(sigUpdated(QString, QList<QRect>)), this, SLOT(onShareUpdated(QString, QList<QRect>)));
    connect(registry, SIGNAL(sigCursorChanged(QString)), this, SLOT(onShareCursorChanged(QString)));

    QString existing = registry->findMatchingShareForSharingContent(fContentKey);
    if (existing.isEmpty()) existing = session->FindMatchingShareIDForSharingContent(fContentKey);
    if (!existing.isEmpty()) onShareCreated(existing);

    for (;;) {
        {
            // The stop flag is read under the wake mutex: its last release is
            // the thread's end as the destructor sees it.
            TMutexLocker lock(&fWakeMutex);
            while (!fWakePending) lock.wait(fWakeCondition);
            fWakePending = false;
            if (fStop) return;
        }
        TMutexLocker lock(&fDataMutex);
        announce();
    }
}

void TRemoteFrameBuffer::onShareCreated(QString shareID) {
    TSessionMgr* session = SharingSession();
    const TShareSource source(*session, shareID);
    QString key;
    if (!source.contentId().isEmpty()) key = KeyOfContent(session->fGroupMgr->GetContent(source.contentId()));
    if (key != fContentKey) return;
    const QRegion region = source.screenRegion();
    if (!TPeerPicture::isAcceptableScreenRegion(region)) {
        qDebug("TRemoteFrameBuffer: share on a screen area no shared screen has refused");
        return;
    }
    {
        TMutexLocker lock(&fDataMutex);
        if (!acceptBackBufferSize(region.boundingRect().size(), "share")) return;
        fCurrentShareId = shareID;
        const QImage whole = source.image();
        if (!whole.isNull()) drawImage(whole, QPoint(0, 0));
        fScreenRegion = region;
    }
    wake();
}

void TRemoteFrameBuffer::onShareDestroyed(QString shareID) {
    TMutexLocker lock(&fDataMutex);
    if (shareID == fCurrentShareId) fCurrentShareId.clear();
}

void TRemoteFrameBuffer::onShareImageChanged(QString, int) {}

void TRemoteFrameBuffer::onShareImagesChanged(QString shareID, QList<int> indices) {
    bool drawn = false;
    {
        TMutexLocker lock(&fDataMutex);
        if (shareID.isEmpty() || shareID != fCurrentShareId || fBackBuffer.isNull()) return;
        TSessionMgr* session = SharingSession();
        const QRegion screen = session->GetShareScreenRegion(shareID);
        if (!TPeerPicture::isAcceptableScreenRegion(screen)) return;
        const int rowWidth = screen.boundingRect().width();
        const QSize block = session->GetShareBlockSize(shareID);
        if (block.width() <= 0) return;
        const int perRow = rowWidth / block.width() + (rowWidth % block.width() ? 1 : 0);
        if (perRow <= 0) return;
        for (int index : indices) {
            const QImage picture = session->GetShareImage(shareID, index);
            if (picture.isNull()) continue;
            const QPoint at((index % perRow) * block.width(), (index / perRow) * block.height());
            drawn = drawImage(picture, at) || drawn;
        }
    }
    if (drawn) wake();
}

void TRemoteFrameBuffer::onShareUpdated(QString shareID, QList<QRect> updateRects) {
    {
        TMutexLocker lock(&fDataMutex);
        if (shareID.isEmpty() || shareID != fCurrentShareId || fBackBuffer.isNull()) return;
        const QImage whole = SharingSession()->fSharingMgr->shareImage(shareID);
        if (whole.isNull()) return;
        QRegion clip;
        for (const QRect& rect : updateRects) clip |= rect;
        QPainter painter(&fBackBuffer);
        painter.setClipRegion(clip);
        painter.drawImage(QPoint(0, 0), whole);
        painter.end();
        fDirtyRegion |= clip;
    }
    wake();
}

bool TRemoteFrameBuffer::followsCursor() {
    const TRemoteControlData* control = TRemoteControlData::fDataSingleton;
    if (!control) return true;
    if (fFirstCursorNotice) {
        fFirstCursorNotice = false;
        return true;
    }
    return !control->amIControlling() || control->remoteMachineActive();
}

void TRemoteFrameBuffer::moveCursor() {
    fPrevCursorRect = fCursorRect;
    fDirtyRegion |= fCursorRect;
    fCursorRect = fCursorVisible ? QRect(fCursorPos, fCursorImage.size()) : QRect();
    fDirtyRegion |= fCursorRect;
}

bool TRemoteFrameBuffer::placeNotifiedCursor(QPoint position) {
    if (!followsCursor()) return false;
    TPeerPicture::offsetPoint(position, QPoint(), fScreenRegion.boundingRect().topLeft(), fCursorPos);
    moveCursor();
    fCursorMoved = true;
    return !fFrameInProgress && !fBackBuffer.isNull();
}

void TRemoteFrameBuffer::onShareCursorChanged(QString shareID) {
    bool wakeUp = false;
    {
        TMutexLocker lock(&fDataMutex);
        if (shareID.isEmpty() || shareID != fCurrentShareId) return;
        TSessionMgr* session = SharingSession();
        bool visible = false;
        QPoint position;
        QImage picture;
        QPoint hotSpot;
        if (!session->fSharingMgr->shareCursorInfo(shareID, visible, position, picture, hotSpot) &&
            !session->GetShareCursorInfo(shareID, visible, position, picture, hotSpot)) {
            visible = false;
            position = hotSpot = QPoint();
            picture = QImage();
        }
        fCursorImage = picture.isNull() ? fDefaultCursorImage : picture;
        fCursorHotSpot = hotSpot;
        fCursorVisible = visible;
        wakeUp = placeNotifiedCursor(position);
    }
    if (wakeUp) wake();
}

void TRemoteFrameBuffer::handleCursorMsg(TRemoteEventMsg& msg) {
    if (msg.fId != fContentKey) return;
    bool wakeUp = false;
    {
        TMutexLocker lock(&fDataMutex);
        if (msg.fHasImage) fCursorImage = msg.fImage.isNull() ? fDefaultCursorImage : msg.fImage;
        fCursorHotSpot = msg.fCommand == TRemoteEventMsg::kRemotePointerWithHotSpot ? msg.fHotSpot : QPoint();
        fCursorVisible = msg.fVisible;
        wakeUp = placeNotifiedCursor(msg.fPosition);
    }
    if (wakeUp) wake();
}

void TRemoteFrameBuffer::processIncomingCursorData(QByteArray data) {
    TRemoteEventMsg msg(TRemoteEventMsg::ERemoteCommand(0), QString());
    msg.fromByteArray(data);
    if (msg.fId != fContentKey) return;
    if (msg.fCommand == TRemoteEventMsg::kRemotePointer || msg.fCommand == TRemoteEventMsg::kRemotePointerWithHotSpot)
        handleCursorMsg(msg);
}

int TRemoteFrameBuffer::processIncomingShareData(QByteArray) { return 0; }

void TRemoteFrameBuffer::OnChannelResponse(QString, uchar, bool) {}

void TRemoteFrameBuffer::OnDataFromChannel(uchar channel, QByteArray data) {
    const TAppShareMgr* manager = TAppShareMgr::fgAppShare;
    if (!manager || channel == manager->fCommandChannel) return;
    if (channel == manager->fMouseChannel) processIncomingCursorData(data);
}

void TRemoteFrameBuffer::setCursor(QPoint position) {
    const TRemoteControlData* control = TRemoteControlData::fDataSingleton;
    if (control && control->remoteMachineActive()) return;
    {
        TMutexLocker lock(&fDataMutex);
        QPoint inShare;
        if (TPeerPicture::offsetPoint(position, QPoint(), fScreenRegion.boundingRect().topLeft(), inShare))
            TPeerPicture::offsetPoint(inShare, QPoint(), fCursorHotSpot, fCursorPos);
        moveCursor();
    }
    wake();
}

quint64 TRemoteFrameBuffer::largestPeerBody() const {
    return quint64(fBackBuffer.width()) * quint64(fBackBuffer.height()) * kPeerBytesPerPixel + kPeerBodyOverhead;
}

TRemoteFrameBuffer::EFrameType TRemoteFrameBuffer::handleShareMsg(TShareMsg& msg) {
    EFrameType result = kFrameNone;
    bool wakeUp = false;
    {
        TMutexLocker lock(&fDataMutex);
        switch (msg.fType) {
        case TShareMsg::kShareMsgNone:
            return kFrameNone;
        case TShareMsg::kShareMsgGeometry:
            if (!msg.fRect.isEmpty() && !TPeerPicture::isAcceptableScreenRect(msg.fRect)) {
                qDebug("TRemoteFrameBuffer: share geometry on a screen area no shared screen has refused");
                return kFrameNone;
            }
            if (!acceptBackBufferSize(msg.fFrameSize, "share geometry")) return kFrameNone;
            fScreenRegion = QRegion(msg.fRect);
            result = kFrameGeometry;
            wakeUp = true;
            break;
        case TShareMsg::kShareMsgJpgBaseline:
            result = kFrameImage;
            if (!fBackBuffer.isNull()) {
                const QImage picture = TPeerPicture::decode(msg.fPayload, "JPG");
                wakeUp = !picture.isNull() && drawImage(picture, QPoint(0, 0));
            }
            break;
        case TShareMsg::kShareMsgZipBaseline: {
            if (fBackBuffer.isNull()) return kFrameNone;
            const QByteArray body = InflatePeerData(msg.fPayload, largestPeerBody());
            QDataStream stream(body);
            stream.setVersion(kShareStreamVersion);
            QImage picture;
            if (TShareImage::streamImageIn(stream, picture)) drawImage(picture, QPoint(0, 0));
            result = kFrameImage;
            wakeUp = true;
            break;
        }
        case TShareMsg::kShareMsgJpgCluster:
            result = kFrameBlocks;
            if (!fBackBuffer.isNull()) {
                drawBlocks(msg);
                wakeUp = true;
            }
            break;
        case TShareMsg::kShareMsgZipCluster:
            if (fBackBuffer.isNull()) return kFrameNone;
            drawZipBlocks(InflatePeerData(msg.fPayload, largestPeerBody()));
            result = kFrameBlocks;
            wakeUp = true;
            break;
        default:
            qDebug("Unknown TShareMsg type %d", int(msg.fType));
            return kFrameNone;
        }
    }
    if (wakeUp) wake();
    return result;
}

void TRemoteFrameBuffer::drawBlocks(TShareMsg& msg) {
    QDataStream stream(msg.fPayload);
    stream.setVersion(kShareStreamVersion);
    qint32 count = 0;
    stream >> count;
    for (qint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        QRect rect;
        quint32 skipped = 0;
        QByteArray coded;
        stream >> rect >> skipped >> coded;
        if (stream.status() != QDataStream::Ok) break;
        const QImage picture = TPeerPicture::decode(coded, "JPG");
        if (!picture.isNull()) drawImage(picture, rect.topLeft());
    }
}

void TRemoteFrameBuffer::drawZipBlocks(const QByteArray& body) {
    QDataStream stream(body);
    stream.setVersion(kShareStreamVersion);
    qint32 count = 0;
    stream >> count;
    for (qint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        QRect rect;
        stream >> rect;
        QImage picture;
        if (stream.status() != QDataStream::Ok || !TShareImage::streamImageIn(stream, picture)) break;
        drawImage(picture, rect.topLeft());
    }
}

bool TRemoteFrameBuffer::handleMsg(TStudioMsg& msg) {
    if (msg.fId != fContentKey) return false;
    if ((msg.fType == 1 || msg.fType == 5) && !TPeerPicture::isAcceptableScreenRegion(msg.fScreenRegion)) {
        qDebug("TRemoteFrameBuffer::handleMsg: screen area no shared screen has refused");
        return false;
    }
    {
        TMutexLocker lock(&fDataMutex);
        if (msg.fType == 1 && msg.fSizeFlag != 0) acceptBackBufferSize(msg.fFrameSize, "frame");
        if (fBackBuffer.isNull()) {
            qDebug("TRemoteFrameBuffer::handleMsg fail");
            return false;
        }
        if (msg.fCellNumber == 1) fFrameInProgress = true;
        if (msg.fType == 1 || msg.fType == 5) fScreenRegion = msg.fScreenRegion;
        QPoint at;
        if (TPeerPicture::offsetPoint(msg.fCellPosition, msg.fOriginOffset, fScreenRegion.boundingRect().topLeft(),
                                      at))
            drawImage(msg.fImage, at);
        if (msg.fCellNumber != msg.fCellCount) return false;
        if (fDirtyRegion.boundingRect().intersects(fCursorRect)) fDirtyRegion |= fCursorRect;
        fFrameInProgress = false;
    }
    wake();
    return true;
}

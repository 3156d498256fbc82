// The session-state model's shares: the records a host feeds, and the queries
// that ask the model's sharing registry first or the record first.
#include <QPainter>

#include "meshtide/bvStudio/BlockGrid.h"
#include "meshtide/bvStudio/PeerPicture.h"
#include "meshtide/bvStudio/SharingMgr.h"
#include "meshtide/bvsession/SessionInfo.h"
#include "meshtide/bvutils/Logger.h"

class TSessionInfo::TSharingInfo::TImpl : public QSharedData {
public:
    QString shareID;
    QString contentID;
    QRect rect;
    QRegion screenRegion;
    QRegion clipRegion;
    QSize blockSize{-1, -1};
    TBlockGrid grid;
    QImage composite;
    QVector<QImage> tiles;
    QImage cursorImage;
    QPoint cursorHotSpot;
    QPoint cursorPos;
    bool cursorVisible = false;
};

TSessionInfo::TSharingInfo::TSharingInfo() : d(new TImpl) {}

TSessionInfo::TSharingInfo::TSharingInfo(QString shareID, QString contentID, QRect rect, QSize blockSize,
                                         QRegion screenRegion, QRegion clipRegion)
    : d(new TImpl) {
    d->shareID = shareID;
    d->contentID = contentID;
    d->rect = rect;
    d->screenRegion = screenRegion;
    d->clipRegion = clipRegion;
    d->blockSize = blockSize;
    // The composite is as large as the rectangle: a peer's announcement
    // passes the peer-picture bound before anything is allocated.
    if (!TBlockGrid::FitShare(rect, blockSize, d->grid)) return;
    d->composite = QImage(rect.size(), QImage::Format_RGB32);
    d->composite.fill(Qt::black);
    QImage blank(blockSize, QImage::Format_RGB32);
    blank.fill(Qt::black);
    // The tiles share one blank picture until each is replaced.
    d->tiles = QVector<QImage>(d->grid.Count(), blank);
}

TSessionInfo::TSharingInfo::TSharingInfo(const TSharingInfo& other) = default;
TSessionInfo::TSharingInfo& TSessionInfo::TSharingInfo::operator=(const TSharingInfo& other) = default;
TSessionInfo::TSharingInfo::~TSharingInfo() = default;

bool TSessionInfo::TSharingInfo::setImage(int index, QImage image) {
    if (index < 0 || index >= d->tiles.size()) return false;
    const int columns = d->grid.Columns();
    const QPoint origin((index % columns) * d->blockSize.width(), (index / columns) * d->blockSize.height());
    const QSize tileSize = d->tiles.at(index).size();
    // QImage::copy fills what lies outside the picture with zero.
    const QImage tile = image.size() == tileSize ? image : image.copy(QRect(QPoint(0, 0), tileSize));
    {
        QPainter painter(&d->composite);
        painter.drawImage(origin, image);
    }
    d->tiles[index] = tile;
    return true;
}

bool TSessionInfo::TSharingInfo::setImage(int x, int y, QImage image) {
    return setImage(x + y * d->grid.Columns(), image);
}

QImage TSessionInfo::TSharingInfo::image(int index) const {
    return index < 0 || index >= d->tiles.size() ? QImage() : d->tiles.at(index);
}

bool TSessionInfo::TSharingInfo::setCursor(QImage image, QPoint hotSpot) {
    if (image == d->cursorImage && hotSpot == d->cursorHotSpot) return false;
    d->cursorImage = image;
    d->cursorHotSpot = hotSpot;
    return true;
}

bool TSessionInfo::TSharingInfo::setCursorPos(QPoint position) {
    if (position == d->cursorPos) return false;
    d->cursorPos = position;
    return true;
}

bool TSessionInfo::TSharingInfo::setCursorVisible(bool visible) {
    if (visible == d->cursorVisible) return false;
    d->cursorVisible = visible;
    return true;
}

QString TSessionInfo::TSharingInfo::shareID() const { return d->shareID; }
QString TSessionInfo::TSharingInfo::contentID() const { return d->contentID; }
QRect TSessionInfo::TSharingInfo::rect() const { return d->rect; }
QRegion TSessionInfo::TSharingInfo::screenRegion() const { return d->screenRegion; }
QRegion TSessionInfo::TSharingInfo::clipRegion() const { return d->clipRegion; }
QSize TSessionInfo::TSharingInfo::blockSize() const { return d->blockSize; }
int TSessionInfo::TSharingInfo::columns() const { return d->grid.Columns(); }
int TSessionInfo::TSharingInfo::rows() const { return d->grid.Rows(); }
QImage TSessionInfo::TSharingInfo::composite() const { return d->composite; }
QImage TSessionInfo::TSharingInfo::cursorImage() const { return d->cursorImage; }
QPoint TSessionInfo::TSharingInfo::cursorHotSpot() const { return d->cursorHotSpot; }
QPoint TSessionInfo::TSharingInfo::cursorPos() const { return d->cursorPos; }
bool TSessionInfo::TSharingInfo::cursorVisible() const { return d->cursorVisible; }

// --- Feeding ---------------------------------------------------------------------------

bool TSessionInfo::sharingInfo(QString shareID, QString contentID, QRect rect, QSize blockSize, QRegion screenRegion,
                               QRegion clipRegion) {
    if (contentID.isEmpty()) return fShares.remove(shareID) > 0;
    if (fShares.contains(shareID)) return false;
    TBlockGrid grid;
    if (!TBlockGrid::FitShare(rect, blockSize, grid)) {
        TLogger::instance()->log(eLogError,
                                 QStringLiteral("TSessionInfo::sharingInfo() creating share id=%1 contentID=%2 "
                                                "scrn=%3x%4 blk=%5x%6 FAILED!")
                                     .arg(shareID, contentID)
                                     .arg(qint64(rect.right()) - rect.left() + 1)
                                     .arg(qint64(rect.bottom()) - rect.top() + 1)
                                     .arg(blockSize.width())
                                     .arg(blockSize.height()),
                                 QString());
        return false;
    }
    fShares.insert(shareID, TSharingInfo(shareID, contentID, rect, blockSize, screenRegion, clipRegion));
    return true;
}

bool TSessionInfo::sharingDelta(QString shareID, int index, QByteArray data, bool png) {
    const QImage image = TPeerPicture::decode(data, png ? "PNG" : "JPG");
    const auto found = fShares.find(shareID);
    if (image.isNull() || found == fShares.end()) return false;
    return found.value().setImage(index, image);
}

bool TSessionInfo::sharingCursorImage(QString shareID, QByteArray data, QPoint hotSpot) {
    const QImage image = TPeerPicture::decode(data, "PNG");
    const auto found = fShares.find(shareID);
    if (image.isNull() || found == fShares.end()) return false;
    return found.value().setCursor(image, hotSpot);
}

bool TSessionInfo::sharingCursorVisible(QString shareID, bool visible) {
    const auto found = fShares.find(shareID);
    return found != fShares.end() && found.value().setCursorVisible(visible);
}

bool TSessionInfo::sharingCursorPos(QString shareID, QPoint position) {
    const auto found = fShares.find(shareID);
    return found != fShares.end() && found.value().setCursorPos(position);
}

bool TSessionInfo::sharingDeltaList(QString shareID, QList<int>) { return fShares.contains(shareID); }

QList<TSessionMsg> TSessionInfo::sharingMessage(TSessionMsg message) {
    QStringList dropped;
    return fSharingMgr->processShareMsg(message, dropped);
}

// --- Queries ---------------------------------------------------------------------------

QSize TSessionInfo::shareBlockSize(QString shareID) {
    const auto found = fShares.constFind(shareID);
    return found == fShares.constEnd() ? QSize(0, 0) : found.value().blockSize();
}

QImage TSessionInfo::shareImage(QString shareID, int index) { return fShares.value(shareID).image(index); }

QImage TSessionInfo::shareImage(QString shareID) {
    const QImage registered = fSharingMgr->shareImage(shareID);
    return registered.isNull() ? fShares.value(shareID).composite() : registered;
}

bool TSessionInfo::shareCursorInfo(QString shareID, bool& visible, QPoint& position, QImage& image, QPoint& hotSpot) {
    if (fSharingMgr->shareCursorInfo(shareID, visible, position, image, hotSpot)) return true;
    const auto found = fShares.constFind(shareID);
    if (found == fShares.constEnd()) return false;
    visible = found.value().cursorVisible();
    position = found.value().cursorPos();
    image = found.value().cursorImage();
    hotSpot = found.value().cursorHotSpot();
    return true;
}

QRegion TSessionInfo::shareClipRegion(QString shareID) {
    const auto found = fShares.constFind(shareID);
    return found == fShares.constEnd() ? fSharingMgr->shareClipRegion(shareID) : found.value().clipRegion();
}

QRegion TSessionInfo::shareScreenRegion(QString shareID) {
    const auto found = fShares.constFind(shareID);
    return found == fShares.constEnd() ? fSharingMgr->shareScreenRegion(shareID) : found.value().screenRegion();
}

QRect TSessionInfo::shareScreenRect(QString shareID) {
    const auto found = fShares.constFind(shareID);
    return found == fShares.constEnd() ? fSharingMgr->shareScreenRect(shareID) : found.value().rect();
}

QString TSessionInfo::shareContentID(QString shareID) {
    const QString registered = fSharingMgr->shareContentID(shareID);
    return registered.isEmpty() ? fShares.value(shareID).contentID() : registered;
}

QString TSessionInfo::shareIDForContentID(QString contentID) {
    const QString registered = fSharingMgr->shareForContentID(contentID);
    if (!registered.isEmpty()) return registered;
    for (auto share = fShares.constBegin(); share != fShares.constEnd(); ++share)
        if (share.value().contentID() == contentID) return share.key();
    return QString();
}

QString TSessionInfo::findMatchingShareIDForSharingContent(QString key) {
    const QString registered = fSharingMgr->findMatchingShareForSharingContent(key);
    if (!registered.isEmpty()) return registered;
    for (auto share = fShares.constBegin(); share != fShares.constEnd(); ++share) {
        const auto item = fContent.constFind(share.value().contentID());
        if (item == fContent.constEnd() || item.value().type() != TContentType::kTypeSharing) continue;
        const QString context = item.value().context();
        if (!context.contains(QLatin1Char(','))) continue;
        if (context.split(QLatin1Char(',')).first() == key) return share.key();
    }
    return QString();
}

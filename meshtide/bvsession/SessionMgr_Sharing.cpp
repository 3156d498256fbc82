// The session manager's block-grid sharing front: the local user's shares
// out as commands 224 to 230, other participants' shares in through the
// transport's sharing signals, the viewers' queries, and the newer sharing
// commands handed to the share registry. The share lock is released before
// every send, signal and log line.
#include "meshtide/bvsession/SessionMgr.h"

#include <QBuffer>
#include <QDataStream>

#include "meshtide/bvStudio/BlockGrid.h"
#include "meshtide/bvStudio/PeerPicture.h"
#include "meshtide/bvStudio/SharingContentMatch.h"
#include "meshtide/bvStudio/SharingMgr.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr_SharingInfo.h"
#include "meshtide/bvutils/Logger.h"
#include "meshtide/bvutils/ThreadLocks.h"
#include "meshtide/bvutils/idcode.h"

namespace {

constexpr unsigned int kClosingIndex = 0xFFFFFFFFu;
const QString kFailed = QStringLiteral(" FAILED!");

void log(ELogType type, const QString& text) { TLogger::instance()->log(type, text, QString(), QVariant()); }

// A number widened to 64 bits with its sign, as own share ids encode it.
QString encoded(qint64 value) { return EncodeID(quint64(value)); }

// A rectangle's sides in 64 bits: a peer's far edges may wrap around the
// wire's 32 bits, where QRect's own width() and height() would overflow.
qint64 widthOf(const QRect& rect) { return qint64(rect.right()) - rect.left() + 1; }
qint64 heightOf(const QRect& rect) { return qint64(rect.bottom()) - rect.top() + 1; }

// Whether a share of the rectangle and block size can be held.
bool fitsShare(const QRect& rect, const QSize& blockSize) {
    TBlockGrid grid;
    return TBlockGrid::FitShare(rect, blockSize, grid);
}

// The announcement's text of a received share.
QString receivedShareText(const QString& shareID, const QString& contentID, const QRect& rect, const QSize& blockSize) {
    return QStringLiteral("TSessionMgr::OnSharingInfo() creating share id=%1 contentID=%2 scrn=%3x%4 blk=%5x%6")
        .arg(shareID, contentID)
        .arg(widthOf(rect))
        .arg(heightOf(rect))
        .arg(blockSize.width())
        .arg(blockSize.height());
}

QByteArray regionStream(const QRegion& screenRegion, const QRegion& clipRegion) {
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << screenRegion << clipRegion;
    return bytes;
}

QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

bool addInt(TSessionMsg& msg, qint64 value) { return msg.AddParam((unsigned int)(quint32(value))); }

// A block's message: the coded bytes' length, the id's and 11 reserved.
TSessionMsg blockMessage(const QString& shareID, unsigned int index, const QByteArray& coded, bool isPng) {
    TSessionMsg msg(isPng ? TSessionMsg::kCmd_SharingDeltaPng : TSessionMsg::kCmd_SharingDelta,
                    coded.size() + shareID.size() + 11);
    const bool built = msg.AddParam(shareID) && msg.AddParam(index) && (coded.isEmpty() || msg.AddParam(coded));
    return built ? msg : TSessionMsg();
}

}  // namespace

// --- Own shares ----------------------------------------------------------------------

QString TSessionMgr::CreateShare(QString contentID, QRect screenRect, QSize blockSize, QRegion screenRegion,
                                 QRegion clipRegion, TSessionScope destination) {
    QString shareID;
    {
        TWriteLocker locker(&fShareLock);
        ++fShareCounter;
        shareID = QStringLiteral("%1-%2-%3")
                      .arg(encoded(GetCookie()), encoded(fGroupMgr->fMyFCID), encoded(fShareCounter));
    }
    const quint32 scope = destination.GetScopeParam();
    const QString line = QStringLiteral("TSessionMgr::CreateShare() shareID=%1 contentID=%2 scrn=%3x%4 blk=%5x%6 dest=%7")
                             .arg(shareID, contentID)
                             .arg(widthOf(screenRect))
                             .arg(heightOf(screenRect))
                             .arg(blockSize.width())
                             .arg(blockSize.height())
                             .arg(scope);
    if (!fitsShare(screenRect, blockSize)) {
        log(eLogError, line + kFailed);
        return QString();
    }
    const TSharingInfo record(shareID, contentID, screenRect, blockSize, fConfig.fShareBaselineQuality,
                              fConfig.fShareDeltaQuality, screenRegion, clipRegion, destination, true);
    {
        TWriteLocker locker(&fShareLock);
        fShares.insert(shareID, record);
    }
    log(eLogDebug, line);
    TSessionMsg msg(TSessionMsg::kCmd_SharingInfo, 128);
    const bool built = msg.AddParam(shareID) && msg.AddParam(contentID) && addInt(msg, screenRect.width()) &&
                       addInt(msg, screenRect.height()) && addInt(msg, blockSize.width()) &&
                       addInt(msg, blockSize.height()) && msg.AddParam((unsigned int)scope) &&
                       addInt(msg, screenRect.left()) && addInt(msg, screenRect.top()) &&
                       msg.AddParam(regionStream(screenRegion, clipRegion));
    SendBuilt(msg, built);
    return shareID;
}

void TSessionMgr::UpdateShare(QString shareID, QImage screen, unsigned int& bytesSent) {
    bytesSent = 0;
    QList<TSessionMsg> messages;
    {
        TWriteLocker locker(&fShareLock);
        const auto found = fShares.find(shareID);
        if (found == fShares.end() || !found.value().data().own) return;
        TSharingInfo& record = found.value();
        const int count = record.data().blocks.size();
        for (int index = 0; index < count; ++index) {
            if (!record.setImage(index, screen, true, true)) continue;
            bool isPng = false;
            const QByteArray coded = record.compressedImage(index, isPng);
            const TSessionMsg msg = blockMessage(shareID, (unsigned int)index, coded, isPng);
            if (msg.GetCommand() != 0) messages.append(msg);
        }
    }
    const int blocks = messages.size();
    if (blocks == 0) return;
    messages.append(blockMessage(shareID, kClosingIndex, QByteArray(), false));
    for (const TSessionMsg& msg : messages) {
        SendMsg(msg, TSessionMsg::ePriority3);
        bytesSent += (unsigned int)msg.GetLength();
    }
    log(eLogDebug, QStringLiteral("TSessionMgr::UpdateShare() sent %1 blocks (%2 bytes)").arg(blocks).arg(bytesSent));
}

void TSessionMgr::DestroyShare(QString shareID) {
    const QString text = QStringLiteral("TSessionMgr::DestroyShare() shareID=%1").arg(shareID);
    TSessionScope destination;
    if (!RemoveShare(shareID, true, &destination)) {
        log(eLogError, text + kFailed);
        return;
    }
    log(eLogDebug, text);
    TSessionMsg msg(TSessionMsg::kCmd_SharingInfo, 128);
    const bool built = msg.AddParam(shareID) && msg.AddParam(QString()) && addInt(msg, 0) && addInt(msg, 0) &&
                       addInt(msg, 0) && addInt(msg, 0) && msg.AddParam((unsigned int)destination.GetScopeParam());
    SendBuilt(msg, built);
}

bool TSessionMgr::RemoveShare(const QString& shareID, bool own, TSessionScope* destination) {
    TWriteLocker locker(&fShareLock);
    const auto found = fShares.find(shareID);
    if (found == fShares.end() || found.value().data().own != own) return false;
    if (destination) *destination = found.value().data().destination;
    fShares.erase(found);
    return true;
}

bool TSessionMgr::ChangeShare(const QString& shareID, bool own, const std::function<bool(TSharingInfo&)>& change) {
    TWriteLocker locker(&fShareLock);
    const auto found = fShares.find(shareID);
    return found != fShares.end() && found.value().data().own == own && change(found.value());
}

void TSessionMgr::SetShareCursorVisible(QString shareID, bool visible) {
    if (!ChangeShare(shareID, true, [&](TSharingInfo& record) { return record.setCursorVisible(visible); })) return;
    TSessionMsg msg(TSessionMsg::kCmd_SharingCursorVisible, 128);
    SendBuilt(msg, msg.AddParam(shareID) && msg.AddParam((unsigned char)(visible ? 1 : 0)));
}

void TSessionMgr::SetShareCursorPos(QString shareID, QPoint position) {
    if (!ChangeShare(shareID, true, [&](TSharingInfo& record) { return record.setCursorPos(position); })) return;
    TSessionMsg msg(TSessionMsg::kCmd_SharingCursorPos, 128);
    SendBuilt(msg, msg.AddParam(shareID) && addInt(msg, position.x()) && addInt(msg, position.y()));
}

void TSessionMgr::SetShareCursorImage(QString shareID, QImage image, QPoint hotSpot) {
    if (!ChangeShare(shareID, true, [&](TSharingInfo& record) { return record.setCursor(image, hotSpot); })) return;
    const QByteArray png = pngOf(image);
    TSessionMsg msg(TSessionMsg::kCmd_SharingCursorImage, 128);
    SendBuilt(msg, msg.AddParam(shareID) && addInt(msg, hotSpot.x()) && addInt(msg, hotSpot.y()) &&
                       !png.isEmpty() && msg.AddParam(png));
}

// --- Received shares -----------------------------------------------------------------

void TSessionMgr::OnSharingInfo(QString shareID, QString contentID, QRect screenRect, QSize blockSize,
                                QRegion screenRegion, QRegion clipRegion) {
    if (contentID.isEmpty()) {
        const QString text = QStringLiteral("TSessionMgr::OnSharingInfo() destroying share id=%1").arg(shareID);
        if (!RemoveShare(shareID, false)) {
            log(eLogError, text + kFailed);
            return;
        }
        log(eLogDebug, text);
        emit sigShareDestroyed(shareID);
        return;
    }
    const QString text = receivedShareText(shareID, contentID, screenRect, blockSize);
    // A peer's announcement may not make this process build a grid it
    // cannot hold (a zero block side, a huge area, millions of blocks).
    if (!fitsShare(screenRect, blockSize)) {
        log(eLogError, text + kFailed);
        return;
    }
    const TSharingInfo record(shareID, contentID, screenRect, blockSize, fConfig.fShareBaselineQuality,
                              fConfig.fShareDeltaQuality, screenRegion, clipRegion, TSessionScope::Local, false);
    bool stored = false;
    {
        TWriteLocker locker(&fShareLock);
        if (!fShares.contains(shareID)) {
            fShares.insert(shareID, record);
            stored = true;
        }
    }
    if (!stored) {
        log(eLogError, text + QStringLiteral(" FAILED, ALREADY EXISTS!"));
        return;
    }
    log(eLogDebug, text);
    emit sigShareCreated(shareID);
}

void TSessionMgr::OnSharingDelta(QString shareID, int index, QByteArray data, bool isPng) {
    const QImage picture = TPeerPicture::decode(data, isPng ? "PNG" : "JPG");
    if (picture.isNull()) return;
    if (ChangeShare(shareID, false, [&](TSharingInfo& record) { return record.setImage(index, picture, false, false); }))
        emit sigShareImageChanged(shareID, index);
}

void TSessionMgr::OnSharingDeltaList(QString shareID, QList<int> indices) {
    const QString text =
        QStringLiteral("TSessionMgr::OnSharingDeltaList() share id=%1 updating %2 blocks").arg(shareID).arg(indices.size());
    TSharingInfo record;
    if (!FindShare(shareID, record)) {
        log(eLogError, text + kFailed);
        return;
    }
    if (record.data().own) {
        log(eLogWarning, text + QStringLiteral(" ignored, from myself"));
        return;
    }
    log(eLogDebug, text);
    emit sigShareImagesChanged(shareID, indices);
}

void TSessionMgr::OnSharingCursorImage(QString shareID, QByteArray data, QPoint hotSpot) {
    const QImage picture = TPeerPicture::decode(data, "PNG");
    if (picture.isNull()) return;
    if (ChangeShare(shareID, false, [&](TSharingInfo& record) { return record.setCursor(picture, hotSpot); }))
        emit sigShareCursorChanged(shareID);
}

void TSessionMgr::OnSharingCursorPos(QString shareID, QPoint position) {
    if (ChangeShare(shareID, false, [&](TSharingInfo& record) { return record.setCursorPos(position); }))
        emit sigShareCursorPosChanged(shareID);
}

void TSessionMgr::OnSharingCursorVisible(QString shareID, bool visible) {
    if (ChangeShare(shareID, false, [&](TSharingInfo& record) { return record.setCursorVisible(visible); }))
        emit sigShareCursorChanged(shareID);
}

void TSessionMgr::OnShareMsgReceived(TSessionMsg msg) {
    QStringList log;
    fSharingMgr->processShareMsg(msg, log);
}

// --- Queries -------------------------------------------------------------------------

bool TSessionMgr::FindShare(const QString& shareID, TSharingInfo& record) const {
    TReadLocker locker(&fShareLock);
    const auto found = fShares.constFind(shareID);
    if (found == fShares.cend()) return false;
    record = found.value();
    return true;
}

QSize TSessionMgr::GetShareBlockSize(QString shareID) const {
    TSharingInfo record;
    return FindShare(shareID, record) ? record.data().blockSize : QSize(0, 0);
}

QRect TSessionMgr::GetShareScreenRect(QString shareID) const {
    TSharingInfo record;
    return FindShare(shareID, record) ? record.data().screenRect : QRect();
}

QString TSessionMgr::GetShareContentID(QString shareID) const {
    TSharingInfo record;
    return FindShare(shareID, record) ? record.data().contentId : QString();
}

bool TSessionMgr::GetShareCursorInfo(QString shareID, bool& visible, QPoint& position, QImage& image,
                                     QPoint& hotSpot) const {
    TSharingInfo record;
    if (!FindShare(shareID, record)) return false;
    visible = record.data().cursorVisible;
    position = record.data().cursorPos;
    image = record.data().cursorImage;
    hotSpot = record.data().cursorHotSpot;
    return true;
}

QImage TSessionMgr::GetShareImage(QString shareID, int index) const {
    TSharingInfo record;
    return FindShare(shareID, record) ? record.image(index) : QImage();
}

QImage TSessionMgr::GetShareImage(QString shareID) const {
    TSharingInfo record;
    return FindShare(shareID, record) ? record.data().composite : QImage();
}

QRegion TSessionMgr::GetShareClipRegion(QString shareID) const {
    TSharingInfo record;
    return FindShare(shareID, record) ? record.data().clipRegion : QRegion();
}

QRegion TSessionMgr::GetShareScreenRegion(QString shareID) const {
    TSharingInfo record;
    return FindShare(shareID, record) ? record.data().screenRegion : QRegion();
}

QString TSessionMgr::GetShareIDForContentID(QString contentID) const {
    TReadLocker locker(&fShareLock);
    for (auto it = fShares.cbegin(); it != fShares.cend(); ++it)
        if (it.value().data().contentId == contentID) return it.key();
    return QString();
}

QString TSessionMgr::FindMatchingShareIDForSharingContent(QString sharingContext) const {
    TReadLocker locker(&fShareLock);
    for (auto it = fShares.cbegin(); it != fShares.cend(); ++it) {
        const QString match =
            MatchSharingContent(fGroupMgr->GetContent(it.value().data().contentId), it.key(), sharingContext);
        if (!match.isEmpty()) return match;
    }
    return QString();
}

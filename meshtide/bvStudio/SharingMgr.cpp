#include "meshtide/bvStudio/SharingMgr.h"

#include "meshtide/bvStudio/ShareMessages.h"
#include "meshtide/bvStudio/SharingContentMatch.h"
#include "meshtide/bvStudio/SharingMgr_Share.h"
#include "meshtide/bvStudio/shareimage.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvutils/Logger.h"
#include "meshtide/bvutils/ThreadLocks.h"
#include "meshtide/bvutils/idcode.h"

namespace {

const QString kJpegContentType = QStringLiteral("Content-Type: image/jpeg\r\n");
const QString kPngContentType = QStringLiteral("Content-Type: image/png\r\n");

void logDebug(const QString& text) { TLogger::instance()->log(eLogDebug, text, QString(), QVariant()); }
void logError(const QString& text) { TLogger::instance()->log(eLogError, text, QString(), QVariant()); }

// A 32-bit value widened with its sign, as share ids encode it.
QString encoded(qint32 value) { return EncodeID(quint64(qint64(value))); }

// The coded bytes of a record that must be a delta (or a base) of exactly
// that version.
bool codedImageInfo(TSharingMgr::TShareImage record, int version, bool delta, QByteArray& data, QString& contentType) {
    if (record.rects().isEmpty() == delta || record.version() != version) return false;
    data = record.compressedImage();
    if (data.isEmpty()) return false;
    contentType = record.isJpeg() ? kJpegContentType : kPngContentType;
    return true;
}

}  // namespace

TSharingMgr::TSharingMgr(QObject* parent) : QObject(parent), sessionMgr(qobject_cast<TSessionMgr*>(parent)) {
    // sigUpdated reaches the frame buffers across threads.
    qRegisterMetaType<QList<QRect>>("QList<QRect>");
    greyTable = ::TShareImage::greyTable();
}

TSharingMgr::~TSharingMgr() = default;

TSharingMgr::TShare TSharingMgr::find(const QString& shareId) const {
    TReadLocker locker(&lock);
    return shares.value(shareId);
}

void TSharingMgr::send(const TSessionMsg& msg, TSessionMsg::EPriorities priority) const {
    if (TSessionMgr* manager = sessionMgr) manager->SendMsg(msg, priority);
}

QList<TSessionMsg> TSharingMgr::shareStateMsgs(QString shareId) const { return find(shareId).msgs(); }

bool TSharingMgr::shareDiffInfo(QString shareId, int version, QByteArray& data, QString& contentType) const {
    const TShare share = find(shareId);
    return !share.shareId().isEmpty() && codedImageInfo(share.diff(version), version, true, data, contentType);
}

bool TSharingMgr::shareBaseInfo(QString shareId, int version, QByteArray& data, QString& contentType) const {
    const TShare share = find(shareId);
    return !share.shareId().isEmpty() && codedImageInfo(share.base(version), version, false, data, contentType);
}

bool TSharingMgr::shareCursorInfo(QString shareId, bool& visible, QPoint& position, QImage& image,
                                  QPoint& hotSpot) const {
    const TShare share = find(shareId);
    if (share.shareId().isEmpty()) return false;
    share.cursorInfo(visible, position, image, hotSpot);
    return true;
}

bool TSharingMgr::shareCursorInfo(QString shareId, QByteArray& data, int& imageOffset) const {
    const TShare share = find(shareId);
    if (share.shareId().isEmpty()) return false;
    data = share.cursorImageMsg(imageOffset).GetBytes();
    return true;
}

bool TSharingMgr::shareDestination(QString shareId, TSessionScope& scope) const {
    const TShare share = find(shareId);
    if (share.shareId().isEmpty()) return false;
    scope = share.destination();
    return true;
}

bool TSharingMgr::hasShareImage(QString shareId, int version) const { return find(shareId).hasBase(version); }

QImage TSharingMgr::shareImage(QString shareId, int version) const { return find(shareId).base(version).image(); }

QImage TSharingMgr::shareImage(QString shareId) const { return find(shareId).latestBaseImage().image(); }

QRect TSharingMgr::shareScreenRect(QString shareId) const { return find(shareId).screenRect(); }

QString TSharingMgr::shareContentID(QString shareId) const { return find(shareId).contentId(); }

QRegion TSharingMgr::shareClipRegion(QString shareId) const { return find(shareId).clipRegion(); }

QRegion TSharingMgr::shareScreenRegion(QString shareId) const { return find(shareId).screenRegion(); }

QString TSharingMgr::shareForContentID(QString contentId) const {
    TReadLocker locker(&lock);
    for (auto it = shares.cbegin(); it != shares.cend(); ++it)
        if (it.value().contentId() == contentId) return it.key();
    return QString();
}

QString TSharingMgr::findMatchingShareForSharingContent(QString sharingContext) const {
    TSessionMgr* manager = sessionMgr;
    if (!manager) return QString();
    TReadLocker locker(&lock);
    for (auto it = shares.cbegin(); it != shares.cend(); ++it) {
        const QString match = MatchSharingContent(manager->fGroupMgr->GetContent(it.value().contentId()), it.key(),
                                                  sharingContext);
        if (!match.isEmpty()) return match;
    }
    return QString();
}

QString TSharingMgr::createShare(QString contentId, QRect screenRect, QRegion screenRegion, QRegion clipRegion,
                                 unsigned short baselineQuality, unsigned short deltaQuality,
                                 TSessionConfig::EColorDepth colourDepth, TSessionScope destination) {
    TSessionMgr* manager = sessionMgr;
    if (!manager) return QString();
    const long cookie = manager->GetCookie();
    const long ownId = manager->fGroupMgr->fMyFCID;
    const TSessionConfig& config = manager->GetConfig();
    QString shareId;
    QString text;
    TSessionMsg info;
    {
        TWriteLocker locker(&lock);
        do {
            ++shareCounter;
            shareId = QStringLiteral("%1.%2.%3").arg(encoded(qint32(cookie)), encoded(qint32(ownId)),
                                                      encoded(shareCounter));
        } while (shares.contains(shareId));
        text = QStringLiteral("TSharingMgr::createShare() shareID=%1 contentID=%2 scrn=%3x%4 dest=%5")
                   .arg(shareId, contentId)
                   .arg(screenRect.width())
                   .arg(screenRect.height())
                   .arg(destination.GetScopeParam());
        const TShare share(this, shareId, cookie, ownId, contentId, screenRect,
                           QSize(config.fBlockWidth, config.fBlockHeight), screenRegion, clipRegion,
                           short(baselineQuality), short(deltaQuality), colourDepth, greyTable, destination, true);
        shares.insert(shareId, share);
        info = share.infoMsg();
    }
    logDebug(text);
    send(info, TSessionMsg::ePriority3);
    return shareId;
}

int TSharingMgr::updateShare(QString shareId, QImage image, QList<QRect> rects, bool compare) {
    TSessionMgr* manager = sessionMgr;
    if (!manager) return 0;
    TShare share = find(shareId);
    if (share.shareId().isEmpty()) return 0;
    const QList<TShareImage> records = share.update(image, rects, compare);
    if (records.isEmpty()) return 0;
    QList<TSessionMsg> parts;
    int bytes = 0;
    bool delta = false;
    for (TShareImage record : records) {
        bytes += record.msgs(parts);
        delta = delta || !record.rects().isEmpty();
    }
    QList<TSessionMsg> lowPriorityBase;
    const TSessionConfig& config = manager->GetConfig();
    if (delta && config.fBaseFrameInterval != 0 && !manager->IsLowPrioShareBaseQueued()) {
        lowPriorityBase = share.sharerBaseMsgs(static_cast<unsigned long>(config.fBaseFrameInterval),
                                               config.fDeltaSizeBeforeBase);
        qint32 matchingVersion = 0;
        for (TSessionMsg& part : lowPriorityBase) {
            unsigned char flags = 0;
            int offset = TSessionMsg::kHeaderSize;
            if (!part.ParseData(offset, flags)) continue;
            part.SetData(TSessionMsg::kHeaderSize, static_cast<unsigned char>(flags | kShareFlag_LowPrioBase));
            unsigned int version = 0;
            if (matchingVersion == 0 && part.ParseData(offset, version)) matchingVersion = qint32(version);
        }
        if (matchingVersion != 0)
            for (TSessionMsg& part : parts) {
                int offset = TSessionMsg::kHeaderSize;
                TShareImagePartHeader header;
                if (part.GetCommand() == TSessionMsg::kCmd_ShareDeltaImage && header.read(part, offset) &&
                    header.version == matchingVersion)
                    part.SetData(TSessionMsg::kHeaderSize,
                                 static_cast<unsigned char>(header.flags | kShareFlag_MatchingBase));
            }
    }
    for (const TSessionMsg& part : qAsConst(parts)) send(part, TSessionMsg::ePriority3);
    for (const TSessionMsg& part : qAsConst(lowPriorityBase)) send(part, TSessionMsg::ePriority1);
    return bytes;
}

bool TSharingMgr::destroyShare(QString shareId) {
    if (!sessionMgr) return false;
    const QString text = QStringLiteral("TSessionMgr::DestroyShare() shareID=%1").arg(shareId);
    TSessionScope destination;
    bool removed = false;
    {
        TWriteLocker locker(&lock);
        auto it = shares.find(shareId);
        if (it != shares.end() && it.value().isOwn()) {
            destination = it.value().destination();
            shares.erase(it);
            removed = true;
        }
    }
    if (!removed) {
        logError(text + QStringLiteral(" FAILED!"));
        return false;
    }
    logDebug(text);
    send(TShareInfoMsg::endAnnouncement(shareId, destination.GetScopeParam()), TSessionMsg::ePriority3);
    return true;
}

QList<TSessionMsg> TSharingMgr::destroyMatchingShares(QString prefix) {
    QList<TSessionMsg> result;
    TWriteLocker locker(&lock);
    for (auto it = shares.begin(); it != shares.end();) {
        if (!it.key().startsWith(prefix)) {
            ++it;
            continue;
        }
        const TShare share = it.value();
        TSessionMsg end = TShareInfoMsg::endAnnouncement(it.key(), share.destination().GetScopeParam());
        end.SetTag(quint32(share.userId()));
        end.SetScope(share.destination());
        share.addJson(end, true);
        result.append(end);
        it = shares.erase(it);
    }
    return result;
}

void TSharingMgr::setShareCursorVisible(QString shareId, bool visible) {
    if (!sessionMgr) return;
    TShare share = find(shareId);
    if (share.shareId() == shareId && share.setCursorVisible(visible))
        send(share.cursorVisibleMsg(), TSessionMsg::ePriority3);
}

void TSharingMgr::setShareCursorPos(QString shareId, QPoint position) {
    if (!sessionMgr) return;
    TShare share = find(shareId);
    if (share.shareId() == shareId && share.setCursorPos(position)) send(share.cursorPosMsg(), TSessionMsg::ePriority3);
}

void TSharingMgr::setShareCursorImage(QString shareId, QImage image, QPoint hotSpot) {
    if (!sessionMgr) return;
    TShare share = find(shareId);
    int offset = 0;
    if (share.shareId() == shareId && share.setCursor(image, hotSpot))
        send(share.cursorImageMsg(offset), TSessionMsg::ePriority3);
}

// The registry's receiving side: sharing messages from other participants
// create and end shares and reach the share they name.
#include "meshtide/bvStudio/SharingMgr.h"

#include <QDataStream>

#include "meshtide/bvStudio/PeerPicture.h"
#include "meshtide/bvStudio/ShareMessages.h"
#include "meshtide/bvStudio/SharingMgr_Share.h"
#include "meshtide/bvsession/PeerLimits.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvutils/Logger.h"
#include "meshtide/bvutils/ThreadLocks.h"
#include "meshtide/bvutils/idcode.h"

namespace {

void logTo(QStringList& log, ELogType type, const QString& text) {
    TLogger::instance()->log(type, text, QString(), QVariant());
    log << text;
}

// The session id and user id a received share id holds, 0 without them.
void decodeShareId(const QString& shareId, long& sessionId, long& userId) {
    const QStringList fields = shareId.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    sessionId = fields.size() > 2 ? long(DecodeID(fields[0])) : 0;
    userId = fields.size() > 2 ? long(DecodeID(fields[1])) : 0;
}

}  // namespace

QList<TSessionMsg> TSharingMgr::processShareMsg(TSessionMsg msg, QStringList& log) {
    QList<TSessionMsg> result;
    const int command = msg.GetCommand();
    if (msg.GetLength() < TSessionMsg::kHeaderSize || command < TSessionMsg::kCmd_ShareInfo ||
        command > TSessionMsg::kCmd_ShareCursorVisible)
        return result;
    int offset = TSessionMsg::kHeaderSize;
    QString shareId;
    if (command == TSessionMsg::kCmd_ShareInfo) return processInfoMsg(msg, log);
    if (command >= TSessionMsg::kCmd_ShareCursorImage) {
        if (!msg.ParseData(offset, shareId)) return result;
        TShare share = find(shareId);
        if (share.shareId().isEmpty() || share.isOwn()) return result;
        result = share.processCursorMsg(msg, offset, log);
        if (!result.isEmpty()) emit sigCursorChanged(shareId);
        return result;
    }
    unsigned char flags = 0;
    unsigned int version = 0;
    if (!msg.ParseData(offset, flags) || (flags & kShareFlag_Reserved) || !msg.ParseData(offset, version) ||
        !msg.ParseData(offset, shareId))
        return result;
    TShare share = find(shareId);
    if (share.shareId().isEmpty() || share.isOwn()) return result;
    QList<QRect> rects;
    result = share.processImageMsg(msg, flags, qint32(version), offset, rects, log);
    trimHeldParts(log);
    if (!rects.isEmpty()) emit sigUpdated(shareId, rects);
    return result;
}

QList<TSessionMsg> TSharingMgr::processInfoMsg(TSessionMsg msg, QStringList& log) {
    QList<TSessionMsg> result;
    int offset = TSessionMsg::kHeaderSize;
    QString shareId;
    QString contentId;
    if (!msg.ParseData(offset, shareId) || !msg.ParseData(offset, contentId)) return result;
    if (contentId.isEmpty()) {
        QString text = QStringLiteral("TSharingMgr::processShareMsg() destroying share id=%1").arg(shareId);
        bool removed = false;
        {
            TWriteLocker locker(&lock);
            auto it = shares.find(shareId);
            if (it != shares.end() && !it.value().isOwn()) {
                msg.SetScope(it.value().destination());
                if (cacheLifetime != 0) it.value().addJson(msg, true);
                result << msg;
                shares.erase(it);
                removed = true;
            }
        }
        if (!removed) {
            logTo(log, eLogError, text + QStringLiteral(" FAILED!"));
            return result;
        }
        logTo(log, eLogDebug, text);
        emit sigDestroyed(shareId);
        return result;
    }

    unsigned int edges[4];
    for (unsigned int& edge : edges)
        if (!msg.ParseData(offset, edge)) return result;
    unsigned short baselineQuality = 0;
    unsigned short deltaQuality = 0;
    unsigned char depth = 0;
    unsigned int destination = 0;
    QByteArray regions;
    if (!msg.ParseData(offset, baselineQuality) || !msg.ParseData(offset, deltaQuality) ||
        !msg.ParseData(offset, depth) || !msg.ParseData(offset, destination))
        return result;
    msg.ParseData(offset, regions, -1);
    const qint32 left = qint32(edges[0]), top = qint32(edges[1]), width = qint32(edges[2]), height = qint32(edges[3]);
    const QString text = QStringLiteral("TSharingMgr::processShareMsg() creating share id=%1 contentID=%2 scrn=(%3,%4)-[%5x%6]")
                             .arg(shareId, contentId)
                             .arg(left)
                             .arg(top)
                             .arg(width)
                             .arg(height);
    // Geometry and regions past what a screen can be make no share.
    bool tooLarge = !TPeerPicture::isAcceptableScreenArea(left, top, width, height);
    int at = 0;
    for (int region = 0; region < 2 && !tooLarge; ++region) {
        const TPeerRegion::EVerdict verdict = TPeerRegion::check(regions, at);
        if (verdict == TPeerRegion::kMalformed) return result;
        tooLarge = verdict == TPeerRegion::kTooManyRects;
    }
    if (tooLarge) {
        logTo(log, eLogError, text + QStringLiteral(" FAILED!"));
        return result;
    }
    QRegion screenRegion;
    QRegion clipRegion;
    QDataStream stream(regions);
    stream.setVersion(kShareStreamVersion);
    stream >> screenRegion >> clipRegion;
    long sessionId = 0;
    long userId = 0;
    decodeShareId(shareId, sessionId, userId);
    // Depths past full colour are coded as full colour.
    const auto colourDepth = TSessionConfig::EColorDepth(qMin<int>(depth, TSessionConfig::kColorDepthFull));
    bool created = false;
    {
        TWriteLocker locker(&lock);
        if (!shares.contains(shareId)) {
            shares.insert(shareId, TShare(this, shareId, sessionId, userId, contentId, QRect(left, top, width, height),
                                          QSize(200, 200), screenRegion, clipRegion, short(baselineQuality),
                                          short(deltaQuality), colourDepth, greyTable,
                                          TSessionScope::FromScopeParam(destination, sessionMgr.data()), false));
            created = true;
        }
    }
    if (!created) {
        logTo(log, eLogError, text + QStringLiteral(" FAILED, ALREADY EXISTS!"));
        return result;
    }
    logTo(log, eLogDebug, text);
    emit sigCreated(shareId);
    return result;
}

// Drops the oldest unfinished images of any share while the registry holds
// more parts than channel reassembly would.
void TSharingMgr::trimHeldParts(QStringList& log) {
    while (heldPartBytes.loadRelaxed() > kReassemblyLimit) {
        QList<TShare> all;
        {
            TReadLocker locker(&lock);
            all = shares.values();
        }
        TShare* oldest = nullptr;
        quint64 oldestSequence = ~quint64(0);
        for (TShare& share : all) {
            const quint64 sequence = share.oldestPartialSequence();
            if (sequence < oldestSequence) {
                oldestSequence = sequence;
                oldest = &share;
            }
        }
        if (!oldest || !oldest->dropOldestPartial(log)) return;
    }
}

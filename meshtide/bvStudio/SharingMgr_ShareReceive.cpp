// A received share's image parts and cursor messages: parts joined into
// images, images kept (one current base, or a cache by version while
// metadata is on), and what to pass on to the other participants.
#include "meshtide/bvStudio/SharingMgr_ShareImpl.h"

#include "meshtide/bvStudio/PeerPicture.h"
#include "meshtide/bvStudio/ShareMessages.h"
#include "meshtide/bvutils/Logger.h"
#include "meshtide/bvutils/ThreadLocks.h"

namespace {

// A share keeps the parts of at most this many unfinished images.
constexpr int kMaxPartialImages = 16;

QString line(const char* pattern, const QString& shareId, qint32 version) {
    return QString::fromLatin1(pattern).arg(shareId).arg(version);
}

}  // namespace

void TSharingMgr::TShare::TImpl::holdBytes(qint64 bytes) {
    heldBytes += bytes;
    if (registry) registry->heldPartBytes.fetchAndAddRelaxed(bytes);
}

void TSharingMgr::TShare::TImpl::dropPartial(QMap<int, SImageMsgInfo>::iterator partial) {
    holdBytes(-partial.value().bytes);
    partialImages.erase(partial);
}

bool TSharingMgr::TShare::TImpl::dropOldestPartial(QStringList& log) {
    if (partialImages.isEmpty()) return false;
    auto oldest = partialImages.begin();
    for (auto it = partialImages.begin(); it != partialImages.end(); ++it)
        if (it.value().sequence < oldest.value().sequence) oldest = it;
    const QString text = line("processImageMsg(%1) dropping unfinished image(%2)", shareId, oldest.key());
    TLogger::instance()->log(eLogWarning, text, QString(), QVariant());
    log << text;
    dropPartial(oldest);
    return true;
}

quint64 TSharingMgr::TShare::oldestPartialSequence() const {
    TReadLocker locker(&d->lock);
    quint64 oldest = ~quint64(0);
    for (const SImageMsgInfo& partial : d->partialImages) oldest = qMin(oldest, partial.sequence);
    return oldest;
}

bool TSharingMgr::TShare::dropOldestPartial(QStringList& log) {
    TWriteLocker locker(&d->lock);
    return d->dropOldestPartial(log);
}

QList<TSessionMsg> TSharingMgr::TShare::processImageMsg(TSessionMsg msg, unsigned char flags, int version,
                                                        int offset, QList<QRect>& rects, QStringList& log) {
    QList<TSessionMsg> result;
    unsigned short count = 0;
    unsigned short index = 0;
    if (!msg.ParseData(offset, count) || !msg.ParseData(offset, index) || index >= count) return result;
    TWriteLocker locker(&d->lock);
    const QString& id = d->shareId;
    const bool base = msg.GetCommand() == TSessionMsg::kCmd_ShareBaseImage;
    msg.SetScope(d->destination);

    auto partial = d->partialImages.find(version);
    if (partial == d->partialImages.end()) {
        while (d->partialImages.size() >= kMaxPartialImages) d->dropOldestPartial(log);
        SImageMsgInfo fresh;
        fresh.count = count;
        fresh.sequence = d->registry ? quint64(d->registry->partialSequence.fetchAndAddRelaxed(1)) : 0;
        partial = d->partialImages.insert(version, fresh);
        if (!base && (flags & kShareFlag_MatchingBase)) {
            log << line("processImageMsg(%1) delta(%2) has matching base", id, version);
            d->pendingBaseVersions.insert(version);
        }
    }
    if (partial.value().parts.contains(index)) return result;
    partial.value().parts.insert(index, msg);
    partial.value().bytes += msg.GetLength();
    d->holdBytes(msg.GetLength());

    QList<TSessionMsg> extras;
    if (partial.value().parts.size() < partial.value().count) {
        // A background base is passed on whole, as its document, once complete.
        if (base && (flags & kShareFlag_LowPrioBase)) msg.SetCommand(TSessionMsg::ECommands(0), true);
    } else {
        TSharingMgr::TShareImage record(partial.value().parts.values());
        if (!record.compressedImage().isEmpty()) d->keep(record, flags, msg, rects, extras, log);
        d->dropPartial(partial);
    }

    if (!d->initialStateSent && msg.GetCommand() == TSessionMsg::kCmd_ShareBaseImage) {
        if (d->latestBaseVersion == 0) return result;
        log << QStringLiteral("processImageMsg(%1) sending state after initial base").arg(id);
        result << d->infoMsg;
        TSharingMgr::TShareImage latest = d->bases.value(d->latestBaseVersion);
        latest.msgs(result);
        for (const TSessionMsg* cursor : {&d->cursorImageMsg, &d->cursorPosMsg, &d->cursorVisibleMsg})
            if (IsPresent(*cursor)) result << *cursor;
        d->initialStateSent = true;
        return result;
    }
    if (IsPresent(msg)) result << msg << extras;
    return result;
}

void TSharingMgr::TShare::TImpl::keep(TSharingMgr::TShareImage record, unsigned char flags, TSessionMsg& msg,
                                      QList<QRect>& rects, QList<TSessionMsg>& extras, QStringList& log) {
    const qint32 version = record.version();
    const QList<QRect> strip = record.rects();
    const bool metadata = metadataOn();
    if (strip.isEmpty() && !metadata) {
        bases.clear();
        bases.insert(version, record);
        latestBaseVersion = version;
        rects << QRect(0, 0, screenRect.width(), screenRect.height());
    } else if (strip.isEmpty()) {
        bases.insert(version, record);
        if (version > latestBaseVersion) {
            latestBaseVersion = version;
            log << line("processImageMsg(%1) setting latest base(%2)", shareId, version);
        }
        if (flags & kShareFlag_LowPrioBase) {
            msg = record.nodeOnlyMsg(handshake);
            log << line("processImageMsg(%1) returning lowprio base(%2) JSON", shareId, version);
            if (pendingBaseVersions.remove(latestBaseVersion)) {
                qint32 through = latestDeltaVersion;
                for (const int pending : qAsConst(pendingBaseVersions)) through = qMin(through, pending);
                log << line("processImageMsg(%1) have pending deltas through %2", shareId, through);
                for (auto held = deltas.upperBound(version); held != deltas.end() && held.key() <= through; ++held) {
                    const TSessionMsg document = held.value().nodeOnlyMsg(handshake);
                    if (!IsPresent(document)) continue;
                    log << line("processImageMsg(%1) returning custom delta(%2) JSON", shareId, held.key());
                    extras << document;
                }
            }
        } else {
            msg = record.setLastMsgJson(handshake);
            log << line("processImageMsg(%1) setting regular base(%2) JSON", shareId, version);
        }
        expireCache();
    } else if (!metadata) {
        if (!bases.contains(latestBaseVersion)) return;
        TSharingMgr::TShareImage current = bases.value(latestBaseVersion);
        current.applyDiff(record);
        bases.clear();
        bases.insert(version, current);
        latestBaseVersion = version;
        rects << strip;
    } else {
        deltas.insert(version, record);
        if (version > latestDeltaVersion) {
            latestDeltaVersion = version;
            log << line("processImageMsg(%1) setting latest delta(%2)", shareId, version);
        }
        bool heldBack = false;
        for (const int pending : qAsConst(pendingBaseVersions)) heldBack = heldBack || pending < version;
        if (heldBack) {
            log << line("processImageMsg(%1) holding delta(%2) JSON for pending base", shareId, version);
        } else {
            msg = record.setLastMsgJson(handshake);
            log << line("processImageMsg(%1) setting delta(%2) JSON", shareId, version);
        }
        expireCache();
    }
}

QList<TSessionMsg> TSharingMgr::TShare::processCursorMsg(TSessionMsg msg, int offset, QStringList&) {
    QList<TSessionMsg> result;
    if (msg.GetLength() < TSessionMsg::kHeaderSize) return result;
    // The share's own message of that kind takes the sender and the audience
    // before the setter rebuilds it.
    const auto stamp = [&](TSessionMsg TImpl::*cursorMsg) {
        TWriteLocker locker(&d->lock);
        (d.data()->*cursorMsg).SetTag(msg.GetTag());
        (d.data()->*cursorMsg).SetScope(d->destination);
    };
    TSessionMsg TImpl::*cursorMsg = nullptr;
    bool changed = false;
    switch (msg.GetCommand()) {
    case TSessionMsg::kCmd_ShareCursorImage: {
        unsigned int x = 0, y = 0;
        QByteArray bytes;
        if (!msg.ParseData(offset, x) || !msg.ParseData(offset, y) || !msg.ParseData(offset, bytes, -1))
            return result;
        const QImage image = TPeerPicture::decode(bytes);
        if (image.isNull()) return result;
        cursorMsg = &TImpl::cursorImageMsg;
        stamp(cursorMsg);
        changed = setCursor(image, QPoint(qint32(x), qint32(y)));
        break;
    }
    case TSessionMsg::kCmd_ShareCursorPos: {
        unsigned int x = 0, y = 0;
        if (!msg.ParseData(offset, x) || !msg.ParseData(offset, y)) return result;
        cursorMsg = &TImpl::cursorPosMsg;
        stamp(cursorMsg);
        changed = setCursorPos(QPoint(qint32(x), qint32(y)));
        break;
    }
    case TSessionMsg::kCmd_ShareCursorVisible: {
        unsigned char visible = 0;
        if (!msg.ParseData(offset, visible)) return result;
        cursorMsg = &TImpl::cursorVisibleMsg;
        stamp(cursorMsg);
        changed = setCursorVisible(visible != 0);
        break;
    }
    default:
        return result;
    }
    if (!changed) return result;
    TReadLocker locker(&d->lock);
    if (d->initialStateSent) result << d.data()->*cursorMsg;
    return result;
}

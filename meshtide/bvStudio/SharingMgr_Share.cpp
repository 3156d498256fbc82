#include "meshtide/bvStudio/SharingMgr_ShareImpl.h"

#include <QBuffer>

#include "meshtide/bvStudio/ShareMessages.h"
#include "meshtide/bvutils/System.h"
#include "meshtide/bvutils/ThreadLocks.h"

namespace {

constexpr int kDefaultPngByteLimit = 0x400000;
constexpr int kCursorPngQuality = 25;

// Cuts a cursor message back to its header (its user id and destination
// stay, its document goes) and starts it again with the share id. Always
// in a copy of its own: the transport thread may be dropping its copy of the
// last one sent, which Qt's share check here reads without ordering.
void restart(TSessionMsg& msg, TSessionMsg::ECommands command, const QString& shareId) {
    const TSessionMsg sent = msg;
    msg.SetCommand(command, true);
    msg.AddParam(shareId);
}

}  // namespace

TSharingMgr::TShare::TImpl::~TImpl() {
    if (registry) registry->heldPartBytes.fetchAndAddRelaxed(-heldBytes);
}

bool TSharingMgr::TShare::TImpl::metadataOn() const { return registry && registry->cacheLifetime != 0; }

void TSharingMgr::TShare::TImpl::addJson(TSessionMsg& msg) const { TShareMetadata::attachTo(msg, handshake); }

void TSharingMgr::TShare::TImpl::expireCache() {
    if (!metadataOn()) return;
    const quint32 now = quint32(TSystem::GetTicks());
    const quint32 lifetime = quint32(registry->cacheLifetime);
    const auto expired = [&](const TSharingMgr::TShareImage& image) { return now - image.changedAt() > lifetime; };
    for (auto it = bases.begin(); it != bases.end();)
        it = (it.key() != latestBaseVersion && expired(it.value())) ? bases.erase(it) : std::next(it);
    for (auto it = deltas.begin(); it != deltas.end();)
        it = (it.key() <= latestBaseVersion && expired(it.value())) ? deltas.erase(it) : std::next(it);
}

qint32 TSharingMgr::TShare::TImpl::nextVersion() {
    versionCounter = qint32(quint32(versionCounter) + 1u);
    if (versionCounter == 0) versionCounter = 1;
    return versionCounter;
}

int TSharingMgr::TShare::TImpl::largestPngSize() const {
    return registry ? registry->maxPngByteCount : kDefaultPngByteLimit;
}

TSharingMgr::TShare::TShare() : d(new TImpl) {}

TSharingMgr::TShare::TShare(TSharingMgr* registry, QString shareId, long sessionId, long userId, QString contentId,
                            QRect screenRect, QSize blockSize, QRegion screenRegion, QRegion clipRegion,
                            short baselineQuality, short deltaQuality, TSessionConfig::EColorDepth depth,
                            QVector<unsigned int> colourTable, TSessionScope destination, bool own)
    : d(new TImpl) {
    d->registry = registry;
    d->shareId = shareId;
    d->sessionId = qint32(sessionId);
    d->userId = qint32(userId);
    d->contentId = contentId;
    d->screenRect = screenRect;
    d->blockSize = blockSize;
    d->screenRegion = screenRegion;
    d->clipRegion = clipRegion;
    d->baselineQuality = baselineQuality;
    d->deltaQuality = deltaQuality;
    d->colourTable = colourTable;
    d->colourDepth = depth;
    d->destination = destination;
    d->handshake.insert(QStringLiteral("sessionid"), QString::number(d->sessionId));
    setBreakout(0);
    d->own = own;
    d->infoMsg = TShareInfoMsg::describe(shareId, contentId, screenRect, baselineQuality, deltaQuality, quint8(depth),
                                         destination.GetScopeParam(), screenRegion, clipRegion);
    d->infoMsg.SetTag(quint32(d->userId));
    d->infoMsg.SetScope(destination);
    if (d->metadataOn()) d->addJson(d->infoMsg);
}

TSharingMgr::TShare::TShare(const TShare& other) = default;
TSharingMgr::TShare& TSharingMgr::TShare::operator=(const TShare& other) = default;
TSharingMgr::TShare::~TShare() = default;

void TSharingMgr::TShare::setBreakout(int group) {
    TWriteLocker locker(&d->lock);
    d->breakout = group;
    if (!d->metadataOn()) return;
    d->handshake.insert(QStringLiteral("breakout"), QString::number(group));
    for (TSessionMsg* msg : {&d->infoMsg, &d->cursorImageMsg, &d->cursorPosMsg, &d->cursorVisibleMsg})
        if (IsPresent(*msg)) d->addJson(*msg);
}

bool TSharingMgr::TShare::setCursorVisible(bool visible) {
    TWriteLocker locker(&d->lock);
    if (d->cursorVisible == visible) return false;
    d->cursorVisible = visible;
    restart(d->cursorVisibleMsg, TSessionMsg::kCmd_ShareCursorVisible, d->shareId);
    d->cursorVisibleMsg.AddParam(static_cast<unsigned char>(visible ? 1 : 0));
    if (d->metadataOn()) d->addJson(d->cursorVisibleMsg);
    return true;
}

bool TSharingMgr::TShare::setCursorPos(QPoint pos) {
    TWriteLocker locker(&d->lock);
    if (d->cursorPos == pos) return false;
    d->cursorPos = pos;
    restart(d->cursorPosMsg, TSessionMsg::kCmd_ShareCursorPos, d->shareId);
    d->cursorPosMsg.AddParam(static_cast<unsigned int>(pos.x()));
    d->cursorPosMsg.AddParam(static_cast<unsigned int>(pos.y()));
    if (d->metadataOn()) d->addJson(d->cursorPosMsg);
    return true;
}

bool TSharingMgr::TShare::setCursor(QImage image, QPoint hotSpot) {
    TWriteLocker locker(&d->lock);
    if (d->hotSpot == hotSpot && d->cursor == image) return false;
    d->cursor = image;
    d->hotSpot = hotSpot;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG", kCursorPngQuality)) png.clear();
    restart(d->cursorImageMsg, TSessionMsg::kCmd_ShareCursorImage, d->shareId);
    d->cursorImageMsg.AddParam(static_cast<unsigned int>(hotSpot.x()));
    d->cursorImageMsg.AddParam(static_cast<unsigned int>(hotSpot.y()));
    d->cursorImageOffset = d->cursorImageMsg.GetLength();
    d->cursorImageMsg.AddParam(png);
    if (d->metadataOn()) d->addJson(d->cursorImageMsg);
    return true;
}

TSessionMsg TSharingMgr::TShare::infoMsg() const {
    TReadLocker locker(&d->lock);
    return d->infoMsg;
}

QList<TSessionMsg> TSharingMgr::TShare::msgs() const {
    QList<TSessionMsg> result;
    TReadLocker locker(&d->lock);
    if (d->shareId.isEmpty()) return result;
    result.append(d->infoMsg);
    auto base = d->bases.find(d->latestBaseVersion);
    if (base != d->bases.end()) base.value().msgs(result);
    // The kept strips after the base up to the latest, ascending.
    for (auto strip = d->deltas.upperBound(d->latestBaseVersion);
         strip != d->deltas.end() && strip.key() <= d->latestDeltaVersion; ++strip)
        strip.value().msgs(result);
    for (const TSessionMsg* msg : {&d->cursorImageMsg, &d->cursorPosMsg, &d->cursorVisibleMsg})
        if (IsPresent(*msg)) result.append(*msg);
    return result;
}

bool TSharingMgr::TShare::hasBase(int version) const {
    TReadLocker locker(&d->lock);
    return d->bases.contains(version);
}

TSharingMgr::TShareImage TSharingMgr::TShare::base(int version) const {
    TReadLocker locker(&d->lock);
    return d->bases.value(version);
}

TSharingMgr::TShareImage TSharingMgr::TShare::diff(int version) const {
    TReadLocker locker(&d->lock);
    return d->deltas.value(version);
}

TSharingMgr::TShareImage TSharingMgr::TShare::latestBaseImage() const {
    TReadLocker locker(&d->lock);
    return d->bases.value(d->latestBaseVersion);
}

QImage TSharingMgr::TShare::cursor() const {
    TReadLocker locker(&d->lock);
    return d->cursor;
}

void TSharingMgr::TShare::addJson(TSessionMsg& msg, bool lock) const {
    if (!lock) {
        d->addJson(msg);
        return;
    }
    QMap<QString, QVariant> handshake;
    {
        TReadLocker locker(&d->lock);
        handshake = d->handshake;
    }
    TShareMetadata::attachTo(msg, handshake);
}

QString TSharingMgr::TShare::shareId() const {
    TReadLocker locker(&d->lock);
    return d->shareId;
}

long TSharingMgr::TShare::userId() const {
    TReadLocker locker(&d->lock);
    return d->userId;
}

QString TSharingMgr::TShare::contentId() const {
    TReadLocker locker(&d->lock);
    return d->contentId;
}

QRect TSharingMgr::TShare::screenRect() const {
    TReadLocker locker(&d->lock);
    return d->screenRect;
}

QRegion TSharingMgr::TShare::screenRegion() const {
    TReadLocker locker(&d->lock);
    return d->screenRegion;
}

QRegion TSharingMgr::TShare::clipRegion() const {
    TReadLocker locker(&d->lock);
    return d->clipRegion;
}

TSessionScope TSharingMgr::TShare::destination() const {
    TReadLocker locker(&d->lock);
    return d->destination;
}

bool TSharingMgr::TShare::isOwn() const {
    TReadLocker locker(&d->lock);
    return d->own;
}

void TSharingMgr::TShare::cursorInfo(bool& visible, QPoint& position, QImage& image, QPoint& hotSpot) const {
    TReadLocker locker(&d->lock);
    visible = d->cursorVisible;
    position = d->cursorPos;
    image = d->cursor;
    hotSpot = d->hotSpot;
}

TSessionMsg TSharingMgr::TShare::cursorImageMsg(int& imageOffset) const {
    TReadLocker locker(&d->lock);
    imageOffset = d->cursorImageOffset;
    return d->cursorImageMsg;
}

TSessionMsg TSharingMgr::TShare::cursorPosMsg() const {
    TReadLocker locker(&d->lock);
    return d->cursorPosMsg;
}

TSessionMsg TSharingMgr::TShare::cursorVisibleMsg() const {
    TReadLocker locker(&d->lock);
    return d->cursorVisibleMsg;
}

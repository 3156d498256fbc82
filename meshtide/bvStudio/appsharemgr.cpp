#include "meshtide/bvStudio/appsharemgr.h"

#include <QStringList>

#include "meshtide/bvStudio/ShareMsg.h"
#include "meshtide/bvStudio/capturethread.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvutils/Settings.h"
#include "meshtide/bvutils/ThreadLocks.h"
#include "meshtide/bvStudio/SharingSession.h"
#include "meshtide/bvsession/SessionMgr.h"

TAppShareMgr* TAppShareMgr::fgAppShare = nullptr;

namespace {

long localUserId() {
    const TSessionMgr* session = TSessionMgr::fgSession;
    return session && session->fGroupMgr ? session->fGroupMgr->fMyFCID : 0;
}

}  // namespace

QString TAppShareMgr::glimpseContentId(const QString& glimpseId) {
    // "Voradav[%08d][%08d]": the numbers start the second and third parts.
    const QStringList parts = glimpseId.split(QLatin1Char('['));
    if (parts.size() != 3) return QString();
    const auto leading = [](const QString& part) {
        int end = 0;
        while (end < part.size() && (part[end].isDigit() || (end == 0 && part[end] == QLatin1Char('-')))) ++end;
        return part.left(end).toLong();
    };
    const QString context = QStringLiteral("%1:%2").arg(leading(parts[1])).arg(leading(parts[2]));
    QList<TContentItem> items;
    SharingSession()->fGroupMgr->GetContent(items);
    for (const TContentItem& item : items)
        if (item.context() == context) return item.id();
    return QString();
}

QString TAppShareMgr::commandChannel() { return QStringLiteral("AppShareCommand"); }

QString TAppShareMgr::requestChannel() { return QStringLiteral("AppShareRequest"); }

QString TAppShareMgr::cursorChannel() { return QStringLiteral("AppShareMouse"); }

TAppShareMgr::TAppShareMgr(QObject* parent) : TBrevanData(parent) {
    TSessionMgr* session = SharingSession();
    connect(session->fGroupMgr, &TSessionGroupMgr::sigUserLeft, this, &TAppShareMgr::onUserLeft);
    connect(this, &TAppShareMgr::sigRequestData, this, &TAppShareMgr::onRequestData, Qt::QueuedConnection);
    openChannels();
    connectShareActions();
    fgAppShare = this;
}

TAppShareMgr::~TAppShareMgr() {
    SharingSession()->RemoveChannel(static_cast<VChannelNotification*>(this));
    if (fCurrentShare) deleteAppShare(fCurrentShare);
    while (!fShares.isEmpty()) deleteAppShare(fShares.begin().value());
    if (fgAppShare == this) fgAppShare = nullptr;
}

TAppShare* TAppShareMgr::appShareFactory(eAppShareType type, QString id, int sharerId) {
    if (TAppShare* existing = fShares.value(id)) return existing;
    auto* share = new TAppShare(id, type, nullptr);
    fShares.insert(id, share);
    fShareIds.insert(share, id);
    if (type == kAppShareViewed) {
        share->fSharerID = sharerId;
        fCurrentShare = share;
    } else if (type == kAppShareOutgoing || type == kAppShareControlled) {
        fCurrentShare = share;
    }
    if (type == kAppShareGlimpse) share->fContentID = glimpseContentId(id);
    // The kinds that capture the local screen.
    const bool captures = type == kAppShareOutgoing || type == kAppShareGlimpse || type == kAppShareRecorded ||
                          type == kAppShareRecording;
    if (captures && TScraperThread::sScraperThread) TScraperThread::sScraperThread->addClient(share);
    return share;
}

TAppShare* TAppShareMgr::fromContext(QString context, eAppShareType kind) {
    const QStringList fields = context.split(QLatin1Char(','));
    if (fields.isEmpty() || fields.first().isEmpty()) return nullptr;
    bool known = false;
    const int sharer = fields.value(1).toInt(&known);
    TAppShare* share = appShareFactory(kind, fields.first(), known ? sharer : -1);
    if (known) share->fSharerID = sharer;
    share->fContextMode = fields.value(4).toInt();
    return share;
}

void TAppShareMgr::Stop(bool) {
    forgetShareChoice();
    TAppShare* share = fCurrentShare;
    if (!share) {
        Cleanup(true);
        return;
    }
    if (share->fSharerID == localUserId()) {
        if (share->state() == TAppShare::kRunning || share->state() == TAppShare::kPaused) {
            share->setState(TAppShare::kStopped);
            emit sigShareUIStop(share->fShareID);
        }
        return;
    }
    share->setState(TAppShare::kStopped);
    emit sigShareUIStop(share->fShareID);
}

void TAppShareMgr::Cleanup(bool remote) {
    if (remote) cleanupRemoteShare();
    const int pending = fShareMode;
    fShareId.clear();
    fShareMode = 0;
    fRequesterFCID = -1;
    fRemoteSharerFCID = -1;
    fAcceptedGlimpseRequesters.clear();
    forgetShareChoice();
    emit sigShareUICleanup(pending);
}

void TAppShareMgr::deleteAppShare(TAppShare* share) {
    if (!share || !fShareIds.contains(share)) return;
    fShares.remove(fShareIds.take(share));
    // removeClient does nothing for a share the scraper does not hold.
    if (TScraperThread::sScraperThread) TScraperThread::sScraperThread->removeClient(share);
    delete share;
}

QString TAppShareMgr::voradavId(long first, long second) {
    return QString::asprintf("Voradav[%08ld][%08ld]", first, second);
}

TSessionConfig::EColorDepth TAppShareMgr::colorDepth() const {
    TSettings settings;
    settings.BeginGroup(TSettings::ksAppShare);
    const int depth = settings.GetValue(TSettings::ksColorDepth, int(TSessionConfig::kColorDepth16Bit)).toInt();
    return depth >= TSessionConfig::kColorDepthPalette && depth <= TSessionConfig::kColorDepthFull
               ? TSessionConfig::EColorDepth(depth)
               : TSessionConfig::kColorDepth16Bit;
}

bool TAppShareMgr::fullScreenOption() const {
    TSettings settings;
    settings.BeginGroup(TSettings::ksAppShare);
    return settings.GetValue(TSettings::ksAppShareDesktopFullScreen, false).toBool();
}

bool TAppShareMgr::floorholderControlOption() const {
    TSettings settings;
    settings.BeginGroup(TSettings::ksAppShare);
    return settings.GetValue(TSettings::ksAllowFloorHolderToControl, false).toBool();
}

void TAppShareMgr::scrapeNow(TAppShare* share, bool flag) {
    if (TScraperThread::sScraperThread) TScraperThread::sScraperThread->scrapeNow(share, flag);
}

QList<TAppShareMgr::TSentRequest> TAppShareMgr::sentRequests() const {
    TMutexLocker lock(&fSentLock);
    return fSentRequests;
}

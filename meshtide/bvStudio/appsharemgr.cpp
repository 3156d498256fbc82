#include "meshtide/bvStudio/appsharemgr.h"

#include <QStringList>

#include "meshtide/bvStudio/ShareMsg.h"
#include "meshtide/bvStudio/capturethread.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvutils/Settings.h"
#include "meshtide/bvutils/ThreadLocks.h"
#include "meshtide/bvsession/SessionMgr.h"

TAppShareMgr* TAppShareMgr::fgAppShare = nullptr;

namespace {

long localUserId() {
    const TSessionMgr* session = TSessionMgr::fgSession;
    return session && session->fGroupMgr ? session->fGroupMgr->fMyFCID : 0;
}

}  // namespace

QString TAppShareMgr::commandChannel() { return QStringLiteral("AppShareCommand"); }

QString TAppShareMgr::requestChannel() { return QStringLiteral("AppShareRequest"); }

QString TAppShareMgr::cursorChannel() { return QStringLiteral("AppShareMouse"); }

TAppShareMgr::TAppShareMgr(QObject* parent) : TBrevanData(parent) { fgAppShare = this; }

TAppShareMgr::~TAppShareMgr() {
    if (fCurrentShare) deleteAppShare(fCurrentShare);
    qDeleteAll(fShares);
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

void TAppShareMgr::Cleanup(bool) { fShareId.clear(); }

void TAppShareMgr::deleteAppShare(TAppShare* share) {
    if (!share || !fShareIds.contains(share)) return;
    fShares.remove(fShareIds.take(share));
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

bool TAppShareMgr::sendRequest(TStudioMsg& msg, TSessionScope scope) {
    TMutexLocker lock(&fSentLock);
    fSentRequests.append({msg, scope});
    return true;
}

bool TAppShareMgr::sendCommandEx(TShareMsg&, TSessionScope, unsigned int* bytes) {
    if (bytes) *bytes = 0;
    return true;
}

QList<TAppShareMgr::TSentRequest> TAppShareMgr::sentRequests() const {
    TMutexLocker lock(&fSentLock);
    return fSentRequests;
}

#include "meshtide/bvStudio/appsharemgr.h"

#include <QStringList>
#include <QUuid>
#include <QtDebug>

#include "meshtide/actions/MetaAction.h"
#include "meshtide/bvStudio/RemoteControlData.h"
#include "meshtide/bvStudio/ScreenCapture.h"
#include "meshtide/bvStudio/ScreenList.h"
#include "meshtide/bvStudio/ShareMsg.h"
#include "meshtide/bvStudio/SharingSession.h"
#include "meshtide/bvStudio/capturethread.h"
#include "meshtide/bvsession/ContentType.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvsession/SessionVariable.h"
#include "meshtide/bvutils/Logger.h"
#include "meshtide/bvutils/Settings.h"
#include "meshtide/bvutils/ThreadLocks.h"

TAppShareMgr* TAppShareMgr::fgAppShare = nullptr;
const QString TAppShareMgr::kSharingId = QStringLiteral("SharingId");
const QString TAppShareMgr::kSharingStateVariable = QStringLiteral("SharingState");
const QString TAppShareMgr::kShareZoomAll = QStringLiteral("SharingZoomAll");
// The same text as the session's well-known name (a copy of it could run before it is made).
const QString TAppShareMgr::kSharingPendingRequest = QStringLiteral("SharingPending");

namespace {

const QString kCommandChannel = QStringLiteral("AppShareCommand");
const QString kRequestChannel = QStringLiteral("AppShareRequest");
const QString kMouseChannel = QStringLiteral("AppShareMouse");
const QString kRcChannel = QStringLiteral("rcsharing");
constexpr int kViewedShareMode = 4;

// The local user's display name as the main group holds it.
QString localDisplayName() {
    TSessionMgr* session = SharingSession();
    return session->fGroupMgr->At(-1).GetUser(SharingLocalUserId()).GetName();
}

QString sharingContentName() { return QStringLiteral("Sharing (%1)").arg(localDisplayName()); }

// The decimal number a text starts with ("00000012]" reads 12); 0 without one.
long leadingNumber(const QString& text) {
    int end = 0;
    if (end < text.size() && text.at(end) == QLatin1Char('-')) ++end;
    while (end < text.size() && text.at(end).isDigit()) ++end;
    return text.leftRef(end).toLong();
}

// A glimpse id's content item: the first whose context names the same two
// participants.
QString glimpseContentId(const QString& glimpseId) {
    const QStringList parts = glimpseId.split(QLatin1Char('['));
    if (parts.size() != 3) return QString();
    const QString context = QStringLiteral("%1:%2").arg(leadingNumber(parts[1])).arg(leadingNumber(parts[2]));
    QList<TContentItem> items;
    SharingSession()->fGroupMgr->GetContent(items);
    for (const TContentItem& item : items)
        if (item.context() == context) return item.id();
    return QString();
}

}  // namespace

// --- Life of the manager -------------------------------------------------------------

TAppShareMgr::TAppShareMgr(QObject* parent) : TBrevanData(parent) {
    TSessionMgr* session = SharingSession();
    fStateScope = currentGroupScope();
    TSessionGroupMgr* groups = session->fGroupMgr;
    connect(groups, &TSessionGroupMgr::sigFloorHolder, this, &TAppShareMgr::onFloorHolder);
    connect(groups, &TSessionGroupMgr::sigUserLeft, this, &TAppShareMgr::onUserLeft);
    connect(groups, &TSessionGroupMgr::sigUserChangedGroup, this, &TAppShareMgr::onUserChangeGroup);
    connect(groups, &TSessionGroupMgr::sigContentOpened, this, &TAppShareMgr::onContentOpened);
    connect(this, &TAppShareMgr::sigRequestData, this, &TAppShareMgr::onRequestData, Qt::QueuedConnection);
    requestChannels();
    connectMetaActions();
    fgAppShare = this;
    // Nothing else makes the capture the scraper reads: without one every
    // cycle would be skipped and no share would send a picture.
    if (!VScreen::fsCapture) {
        VScreen::Initialize();
        fCapture = new VScreen(this);
    }
    fScraper = new TScraperThread(this);
    fScraper->start(QThread::InheritPriority);
    fSettings = new TSettings;
    fSettings->BeginGroup(TSettings::ksAppShare);
    // The screen list stands for the desktop widget's deprecated signal.
    connect(TScreenList::instance(), &TScreenList::resized, this, &TAppShareMgr::onWorkAreaResized);
    restoreSettings();
    const TSessionVariable zoom = session->GetVariable(kShareZoomAll, currentGroupScope());
    if (zoom.GetValue().isEmpty()) {
        fZoomAll = kZoomAuto;
        TMetaAction::SetChecked(mapZoomFactorToMetaAction(kZoomAuto, true), true, false);
    } else {
        fZoomAll = zoom.GetValue().toInt();
        setZoomAllChecked(EShareZoom(fZoomAll), true);
    }
    connect(&fUserMapper, &QSignalMapper::mappedInt, this, &TAppShareMgr::onUserRequest);
    for (const QString& name : {kSharingStateVariable, kShareZoomAll, kSharingPendingRequest})
        session->RegisterVariableNotification(name, this);
    const TSessionVariable state = session->GetVariable(kSharingStateVariable, currentGroupScope());
    if (!state.GetValue().isEmpty())
        OnRegisteredVariableSet(state);
    else
        setUserShareUIEnabled(true);
}

// The scraper stops first, so no capture reaches a share being deleted.
TAppShareMgr::~TAppShareMgr() {
    delete fScraper;
    fScraper = nullptr;
    // After the scraper, which captures with it.
    delete fCapture;
    fCapture = nullptr;
    QPointer<TAppShare> current = fCurrentShare;
    if (current) deleteAppShare(current.data());
    delete current.data();
    qDeleteAll(fShares);
    fShares.clear();
    // Shares still waiting for their deferred deletion end with the manager
    // too: their frame buffers' threads must not outlive the session.
    for (const QPointer<TAppShare>& pending : qAsConst(fSharesBeingDeleted)) delete pending.data();
    fShareIds.clear();
    if (TSessionMgr* session = TSessionMgr::fgSession) {
        session->UnregisterVariableNotification(this);
        session->RemoveChannel(static_cast<VChannelNotification*>(this));
    }
    delete fSettings;
    if (fgAppShare == this) fgAppShare = nullptr;
}

TSessionScope TAppShareMgr::currentGroupScope(int flags) const {
    TSessionMgr* session = SharingSession();
    // A group no scope can name keeps what would go to it on this client.
    return TSessionScope::ForGroup(session, QFlags<TSessionScope::EUserScope>(flags), session->fGroupMgr->fCurrentGroupID,
                                   QStringLiteral("TAppShareMgr::currentGroupScope()"))
        .value_or(TSessionScope::Local);
}

// --- The registry --------------------------------------------------------------------

QString TAppShareMgr::voradavId(long first, long second) {
    return QString::asprintf("Voradav[%08ld][%08ld]", first, second);
}

TAppShare* TAppShareMgr::appShareFactory(eAppShareType type, QString id, int sharerId) {
    if (id.isEmpty()) id = QUuid::createUuid().toString().remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    if (TAppShare* existing = fShares.value(id)) return existing;
    auto* share = new TAppShare(id, type, nullptr);
    share->Initialize(false, 0);
    fShares.insert(id, share);
    fShareIds.insert(share, id);
    const int monitor = fSettings->GetValue(TSettings::ksShareMonitor, 0).toInt();
    switch (type) {
    case kAppShareOutgoing:
        fCurrentShare = share;
        share->fMonitor = monitor;
        SharingSession()->SetVariable(kSharingId, id, currentGroupScope(), true);
        break;
    case kAppShareViewed: {
        fCurrentShare = share;
        share->fSharerID = sharerId;
        onFloorHolder(SharingSession()->fGroupMgr->At(-3).GetFloorHolder());
        emit sigShareUISetup(kViewedShareMode);
        emit sigShareUIStart(kViewedShareMode);
        break;
    }
    case kAppShareControlled:
        fCurrentShare = share;
        break;
    case kAppShareGlimpse:
        share->fMonitor = monitor;
        share->fContentID = glimpseContentId(id);
        break;
    case kAppShareHost:
        share->fMonitor = 0;
        break;
    case kAppShareRecorded:
        share->fMonitor = monitor;
        break;
    case kAppShareRecording:
        share->fDestination = TSessionScope::PVR;
        break;
    default:
        break;
    }
    const bool scraped = type == kAppShareOutgoing || type == kAppShareGlimpse || type == kAppShareRecorded ||
                         type == kAppShareRecording;
    if (scraped && fScraper) fScraper->addClient(share);
    return share;
}

TAppShare* TAppShareMgr::fromContext(QString context, eAppShareType kind) {
    const QStringList fields = context.split(QLatin1Char(','));
    if (fields.size() < 5) return nullptr;
    const int sharer = fields.at(1).toInt();
    TAppShare* share = fShares.value(fields.first());
    if (!share) share = appShareFactory(kind, fields.first(), sharer);
    share->fSharerID = sharer;
    share->fContextMode = fields.at(4).toInt();
    return share;
}

QString TAppShareMgr::toContext(TAppShare* share) {
    const QString context = QStringList{share ? share->fShareID : QString(), QString::number(fSharerId),
                                        QString::number(fRequesterId), QStringLiteral("full"),
                                        QString::number(fShareMode)}
                                .join(QLatin1Char(','));
    QString mode;
    switch (fShareMode) {
    case TAppShare::kModeRegion: mode = QStringLiteral(" Region share mode."); break;
    case TAppShare::kModeApplication: mode = QStringLiteral(" Application share mode."); break;
    case TAppShare::kModeDesktop: mode = QStringLiteral(" Desktop share mode."); break;
    default: break;
    }
    TLogger::instance()->log(eLogDebug, QStringLiteral("Share started in ") + mode, QString());
    return context;
}

QString TAppShareMgr::toContext(QString id) {
    TAppShare* share = fShares.value(id);
    return share ? toContext(share) : QString();
}

int TAppShareMgr::sneakPeekMode(QString context) const { return context.section(QLatin1Char(','), 4, 4).toInt(); }

void TAppShareMgr::deleteAppShare(QString id) {
    TAppShare* share = fShares.take(id);
    if (!share) return;
    if (fScraper) fScraper->removeClient(share);
    fShareIds.remove(share);
    if (share->fType == kAppShareOutgoing) {
        TSessionMgr* session = SharingSession();
        const int group = share->fGroupID == -3 ? session->fGroupMgr->fCurrentGroupID : share->fGroupID;
        if (const std::optional<TSessionScope> scope = TSessionScope::ForGroup(
                session, TSessionScope::kUserScopeAll, group, QStringLiteral("TAppShareMgr::deleteAppShare()")))
            session->RemoveVariable(kSharingId, *scope);
    }
    if (fRequesterId == SharingLocalUserId()) fRequesterId = -1;
    if (fCurrentShare == share) fCurrentShare.clear();
    fSharesBeingDeleted.removeAll(QPointer<TAppShare>());
    fSharesBeingDeleted.append(share);
    share->deleteLater();
}

void TAppShareMgr::deleteAppShare(TAppShare* share) {
    if (share) deleteAppShare(fShareIds.value(share));
}

// --- The life cycle ------------------------------------------------------------------

void TAppShareMgr::Setup(bool remote) {
    fShareId = QStringLiteral("Share");
    emit sigShareUISetup(fShareId);
    if (remote) setupRemoteShare();
}

void TAppShareMgr::Start(QString id, bool remote) {
    if (remote) {
        startRemoteShare();
    } else {
        TAppShare* share = appShareFactory(kAppShareOutgoing, id, -1);
        share->fSharerID = int(fSharerId);
        const QString context = toContext(share);
        TSessionMgr* session = SharingSession();
        const TContentType type = session->GetConfig().GetContentType(TContentType::kTypeSharing);
        share->fContentID = session->fGroupMgr->Invoke(type, context, TContentItem::kContentShared, sharingContentName());
        fShareId = share->fShareID;
        switch (fShareMode) {
        case TAppShare::kModeDesktop: share->onDesktopMode(); break;
        case TAppShare::kModeApplication: share->onApplicationMode(); break;
        case TAppShare::kModeRegion: share->onRegionMode(); break;
        default: break;
        }
        emit sigShareUIStart(fShareMode);
        share->Start();
        if (fShareMode >= TAppShare::kModeDesktop && fShareMode <= TAppShare::kModeRegion)
            session->AddVariable(kShareZoomAll, QStringLiteral("1"), currentGroupScope(), true);
    }
    TRemoteControlData::begin();
}

// The context carries the mode pending before the share turns to the desktop.
void TAppShareMgr::startPendingShare() {
    TAppShare* share = appShareFactory(kAppShareOutgoing, QString(), -1);
    share->fSharerID = int(fSharerId);
    const QString context = toContext(share);
    fShareMode = TAppShare::kModeDesktop;
    TSessionMgr* session = SharingSession();
    const TContentType type = session->GetConfig().GetContentType(TContentType::kTypeSharing);
    share->fContentID = session->fGroupMgr->Invoke(type, context, TContentItem::kContentShared, sharingContentName());
    fShareId = share->fShareID;
    share->onDesktopMode();
    emit sigShareUIStart(TAppShare::kModeDesktop);
    share->Start();
}

void TAppShareMgr::Stop(bool) {
    forgetShareChoice();
    TAppShare* share = fCurrentShare;
    if (share) {
        if (share->fSharerID == SharingLocalUserId()) {
            if (share->state() == TAppShare::kRunning || share->state() == TAppShare::kPaused) {
                share->Stop();
                emit sigShareUIStop(share->fShareID);
                TContentItem item = SharingSession()->fGroupMgr->GetContent(share->fContentID);
                if (!item.id().isEmpty()) item.close();
            }
        } else {
            stopRemoteShare();
            emit sigShareUIStop(share->fShareID);
        }
    } else {
        Cleanup(true);
    }
    TRemoteControlData::end();
    TMetaAction::SetChecked(mapZoomFactorToMetaAction(kZoomAuto, true), true, false);
    setUserShareUIEnabled(true);
}

void TAppShareMgr::Pause(bool remote) {
    if (TAppShare* share = fCurrentShare) {
        emit sigShareUIPause(share->fShareID);
        if (share->fType == kAppShareOutgoing) share->Pause();
    }
    TRemoteControlData::pause();
    if (remote) pauseRemoteShare();
}

void TAppShareMgr::Resume(bool remote) {
    if (TAppShare* share = fCurrentShare) {
        emit sigShareUIResume(share->fShareID);
        if (share->fType == kAppShareOutgoing) share->Resume();
    }
    TRemoteControlData::resume();
    if (remote) resumeRemoteShare();
}

// Cancel, which sends the cancel request, is with the requests.

void TAppShareMgr::Cleanup(bool remote) {
    const int mode = fShareMode;
    if (mode != 0) {
        SharingSession()->RemoveVariable(kSharingStateVariable, fStateScope);
        if (fCurrentShare) emit sigShareUIStop(fCurrentShare->fShareID);
    }
    fShareMode = 0;
    emit sigShareUICleanup(mode);
    if (remote) cleanupRemoteShare();
    fRemoteSharerFCID = -1;
    fRequesterFCID = -1;
    fAcceptedGlimpseRequesters.clear();
    forgetShareChoice();
    if (fCurrentShare) deleteAppShare(fCurrentShare.data());
    fShareId.clear();
}

bool TAppShareMgr::running() const { return fCurrentShare && fCurrentShare->state() == TAppShare::kRunning; }

bool TAppShareMgr::paused() const { return fCurrentShare && fCurrentShare->state() == TAppShare::kPaused; }

bool TAppShareMgr::amISharing() const { return fCurrentShare && fCurrentShare->fType == kAppShareOutgoing; }

bool TAppShareMgr::hasUIControl() const {
    return fCurrentShare && (fCurrentShare->fType == kAppShareOutgoing ||
                             (fCurrentShare->fType == kAppShareControlled && fRemoteSharerFCID > 0));
}

bool TAppShareMgr::isSharingActive(int mode) const { return fCurrentShare && fCurrentShare->mode() == mode; }

bool TAppShareMgr::running(QString id) const {
    const TAppShare* share = fShares.value(id);
    return share && share->state() == TAppShare::kRunning && !share->stealthPaused();
}

// --- The roster ----------------------------------------------------------------------

void TAppShareMgr::onContentOpened(TContentItem item) {
    if (item.type().GetType() != TContentType::kTypeSharing || item.creatorID() != SharingLocalUserId()) return;
    item.setName(sharingContentName());
    item.setActive();
}

void TAppShareMgr::onUserLeft(TSessionUser user) {
    // A glimpse granted to someone who left is not granted to the next one.
    fAcceptedGlimpseRequesters.remove(user.GetFCID());
    if (user.GetID() == SharingLocalUserId() && amISharing()) Stop(true);
    const TSessionVariable pending = SharingSession()->GetVariable(kSharingPendingRequest, currentGroupScope());
    if (!pending.GetValue().isEmpty() && pending.GetValue().toLong() == user.GetID()) setUserShareUIEnabled(true);
    // A sharer gone without ending its share (its program ended) would keep
    // announcing it: the server refuses every later announcement, the next
    // share would wait for ever, and its controller would control on.
    const TSessionVariable state = SharingSession()->GetVariable(kSharingStateVariable, currentGroupScope());
    if (user.GetID() != SharingLocalUserId() && !state.GetValue().isEmpty() && state.GetValue().toLong() == user.GetID()) {
        SharingSession()->RemoveVariable(kSharingStateVariable, state.GetScope());
        SharingSession()->RemoveVariable(kSharingId, state.GetScope());
    }
}

void TAppShareMgr::onUserChangeGroup(TSessionUser user, TSessionGroup, TSessionGroup) {
    TAppShare* share = fCurrentShare;
    if (!share) {
        cancelShareRequest(user.GetID());
        return;
    }
    if (user.GetID() != SharingLocalUserId()) return;
    cancelShareRequest(-1);
    if (share->fType == kAppShareOutgoing)
        Stop(true);
    else if (share->fType == kAppShareControlled && fRemoteSharerFCID > 0)
        emit sigShareUIStop(share->fShareID);
}

// --- Channels ------------------------------------------------------------------------

QString TAppShareMgr::commandChannel() { return kCommandChannel; }
QString TAppShareMgr::requestChannel() { return kRequestChannel; }
QString TAppShareMgr::cursorChannel() { return kMouseChannel; }

// A manager made before the session has a transport asks in vain and stays
// not ready.
void TAppShareMgr::requestChannels() {
    TSessionMgr* session = SharingSession();
    const auto socket = TSessionChannel::ESocketType(-1);
    session->AddChannel(this, false, kCommandChannel, TSessionMsg::ePriority3, socket, 0);
    session->AddChannel(this, true, kRequestChannel, TSessionMsg::ePriority3, socket, 0);
    session->AddChannel(this, false, kMouseChannel, TSessionMsg::ePriority3, socket, 0);
    session->AddChannel(this, false, kRcChannel, TSessionMsg::ePriority3, socket, 0);
}

void TAppShareMgr::OnChannelResponse(QString name, uchar channel, bool granted) {
    qDebug().noquote() << QStringLiteral("channel response:::::") + (granted ? "true" : "false");
    if (!granted) return;
    bool ready = false;
    {
        TMutexLocker lock(&fChannelLock);
        if (name == kCommandChannel) {
            fCommandChannel = channel;
            fCommandOpened = true;
        } else if (name == kRequestChannel) {
            fRequestChannel = channel;
            fRequestOpened = true;
        } else if (name == kMouseChannel) {
            fMouseChannel = channel;
            fMouseOpened = true;
        } else if (name == kRcChannel) {
            fRcChannel = channel;
            fRcOpened = true;
        } else {
            return;
        }
        ready = fCommandOpened && fRequestOpened && fMouseOpened && fRcOpened;
    }
    setReady(ready ? 1 : -1);
}

void TAppShareMgr::OnDataFromChannel(uchar channel, QByteArray data) {
    if (channel == fRequestChannel) emit sigRequestData(data);
}

// --- Sending -------------------------------------------------------------------------

// Fresh settings: the capture thread asks too.
TSessionConfig::EColorDepth TAppShareMgr::colorDepth() const {
    TSettings settings;
    settings.BeginGroup(TSettings::ksAppShare);
    const int depth = settings.GetValue(TSettings::ksColorDepth, int(TSessionConfig::kColorDepthPalette)).toInt();
    return depth >= TSessionConfig::kColorDepthPalette && depth <= TSessionConfig::kColorDepthFull
               ? TSessionConfig::EColorDepth(depth)
               : TSessionConfig::kColorDepthPalette;
}

bool TAppShareMgr::fullScreenOption() const {
    TSettings settings;
    settings.BeginGroup(TSettings::ksAppShare);
    return settings.GetValue(TSettings::ksAppShareDesktopFullScreen, false).toBool();
}

void TAppShareMgr::scrapeNow(TAppShare* share, bool flag) {
    if (TScraperThread::sScraperThread) TScraperThread::sScraperThread->scrapeNow(share, flag);
}


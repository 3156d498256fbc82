#include "meshtide/bvStudio/bvappshare.h"

#include <QBuffer>
#include <QCursor>
#include <QDataStream>
#include <QDebug>
#include <QWidget>

#include "meshtide/bvStudio/CursorSnapshot.h"
#include "meshtide/bvStudio/DisplayLayer.h"
#include "meshtide/bvStudio/RemoteFrameBuffer.h"
#include "meshtide/bvStudio/ShareMsg.h"
#include "meshtide/bvStudio/SharingMgr.h"
#include "meshtide/bvStudio/shareimage.h"
#include "meshtide/bvStudio/StudioMsg.h"
#include "meshtide/bvStudio/appsharemgr.h"
#include "meshtide/bvStudio/capturethread.h"
#include "meshtide/bvsession/ContentItem.h"
#include "meshtide/bvsession/SessionGroup.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvutils/Settings.h"
#include "meshtide/bvStudio/ScreenList.h"
#include "meshtide/bvStudio/SharingSession.h"
#include "meshtide/bvutils/Logger.h"
#include "meshtide/bvutils/System.h"
#include "meshtide/bvutils/ThreadLocks.h"

namespace {

constexpr unsigned kDefaultRate = 100;
constexpr quint16 kDefaultCursorFrameRate = 4;
// Request types of the request channel.
constexpr qint32 kRequestBaseline = 3;
constexpr qint32 kRequestGlimpse = 4;

unsigned periodFor(qint32 framesPerSecond) {
    return framesPerSecond == 0 ? kDefaultRate : 1000u / static_cast<unsigned>(framesPerSecond);
}

}  // namespace

TAppShare::TAppShare(QString id, eAppShareType type, QWidget* parent)
    : TBrevanData(parent),
      fShareID(id),
      fContentID(type == kAppShareRecording ? id : QString()),
      fType(type),
      fFrameBuffer(nullptr),
      fFrameBufferStarted(type != kAppShareOfflineNoViewer) {
    TSettings settings;
    settings.BeginGroup(TSettings::ksAppShare);
    fSpeedLimit = settings.GetValue(TSettings::ksSpeedLimit).toUInt();
    fThrottleMode = settings.GetValue(TSettings::ksAppShareThrottle, 0).toInt();
    settings.GetValue(TSettings::ksColorDepth).toUInt();
    TSessionMgr* session = SharingSession();
    const TSessionConfig& config = session->GetConfig();
    fThrottleCap = static_cast<quint32>(config.fThrottleCap);
    fBaselineQuality = config.fShareBaselineQuality;
    fDeltaQuality = config.fShareDeltaQuality;
    const int group = session->fGroupMgr->At(-3).GetID();
    fGroupID = group;
    // Everybody in the current group but the local user; nobody where no
    // scope can name the group.
    fDestination = TSessionScope::ForGroup(session, QFlags<TSessionScope::EUserScope>(14), group,
                                           QStringLiteral("TAppShare::TAppShare()"))
                       .value_or(TSessionScope::Local);
    setName(tr("Sharing"));
    fFrameBuffer = new TRemoteFrameBuffer(id, nullptr);
    if (fFrameBufferStarted) fFrameBuffer->start(QThread::InheritPriority);
}

TAppShare::~TAppShare() {
    if (fType == kAppShareOutgoing) setGrabWindows({});
    delete fCursor;
    delete fScrapeClient;
    fFrameBuffer->stop();
    fFrameBuffer->wait();
    fFrameBuffer->deleteLater();
}

bool TAppShare::Initialize(bool recording, long value) {
    fRecording = recording;
    fInitializeValue = value;
    const TSessionConfig& config = SharingSession()->GetConfig();
    fSnapFrameRate = static_cast<quint16>(config.fSnapFrameRate);
    fKeyFrameRate = static_cast<quint16>(config.fKeyFrameRate);
    fRecordFrameRate = static_cast<quint16>(config.fRecordFrameRate);
    fCursorFrameRate = static_cast<quint16>(config.fCursorFrameRate);
    const TScreenList::TScreens screens = TScreenList::instance()->snapshot();
    QRect desktop;
    for (const QRect& geometry : screens.geometries) desktop |= geometry;
    fDesktopSize = desktop.size();
    connect(TScreenList::instance(), &TScreenList::resized, this, &TAppShare::onWorkAreaResized);
    setScreenRect();
    // A rate of none keeps the default of four a second.
    fCursorTimer.setInterval(1000 / (fCursorFrameRate ? fCursorFrameRate : kDefaultCursorFrameRate));
    fCursor = new TCursor;
    return fCursor && connectSlots();
}

bool TAppShare::connectSlots() {
    const bool timer = connect(&fCursorTimer, SIGNAL(timeout()), this, SLOT(onSnapCursor()));
    connect(SharingSession(), SIGNAL(sigPvrStarted(TSessionUser)), this, SLOT(onPVRRecordingStarted(TSessionUser)));
    return timer;
}

void TAppShare::Start() {
    setName(tr("Sharing"));
    fActive = true;
    fStealth = false;
    switch (fType) {
        case kAppShareOutgoing: {
            if (TAppShareMgr::fgAppShare) fColorDepth = TAppShareMgr::fgAppShare->colorDepth();
            fState = kRunning;
            fSenderFCID = static_cast<qint32>(SharingSession()->fGroupMgr->fMyFCID);
            beginSending();
            break;
        }
        case kAppShareRecording:
            fState = kRunning;
            beginSending();
            break;
        case kAppShareViewed:
        case kAppShareRecorded:
        case kAppShareOffline:
        case kAppShareOfflineNoViewer:
            fState = kRunning;
            break;
        case kAppShareGlimpse:
            fState = kPaused;
            break;
        default:
            break;
    }
}

void TAppShare::beginSending() {
    fCounters[0] = fCounters[1] = 0;
    fStartTick = static_cast<quint32>(TSystem::GetTicks());
    fSending = true;
    fCursorTimer.start();
    fForceCursor = true;
    emit sigStartSending();
    emit sigStartAppRefresh();
    fNewBase = true;
}

// Pausing and ending share the same steps; they differ in the signal.
void TAppShare::endSending(bool paused) {
    fSending = false;
    fCursorTimer.stop();
    if (paused)
        emit sigPauseSending();
    else
        emit sigStopSending();
    emit sigStopAppRefresh();
}

void TAppShare::Stop() {
    fActive = false;
    if (fState == kStopped) return;
    fState = kStopped;
    fSenderFCID = -2;
    if (fType != kAppShareOutgoing) return;
    fSnapping = false;
    endSending(false);
    setGrabWindows({});
    fState = kEnded;
}

void TAppShare::Pause() {
    setName(tr("Sharing (Paused)"));
    if (fState == kPaused) return;
    fActive = false;
    fSavedState = fState;
    fState = kPaused;
    if (fType == kAppShareOutgoing || fType == kAppShareRecorded) endSending(true);
}

void TAppShare::Resume() {
    setName(tr("Sharing"));
    if (fState != kPaused) return;
    fActive = true;
    fState = fSavedState;
    fSavedState = kCreated;
    if (fType != kAppShareOutgoing) return;
    onResumeSending();
}

void TAppShare::setGrabRect(QRect rect) {
    TMutexLocker lock(&fGeometryLock);
    if (rect == fGrabRect) return;
    fGrabRect = rect;
    fNewBase = true;
}

void TAppShare::setGrabRegion(QRegion region) {
    TMutexLocker lock(&fGeometryLock);
    if (region == fGrabRegion) return;
    fGrabRegion = region;
    fNewBase = true;
}

void TAppShare::setGrabWindows(const QList<quint32>& windows) {
    TDisplayLayer::instance()->setSharedWindows(windows);
}

QRect TAppShare::grabRect() const {
    TMutexLocker lock(&fGeometryLock);
    return fGrabRect;
}

QRegion TAppShare::grabRegion() const {
    TMutexLocker lock(&fGeometryLock);
    return fGrabRegion;
}

void TAppShare::setScreenRect() {
    const TScreenList::TScreens screens = TScreenList::instance()->snapshot();
    QRect all;
    for (const QRect& geometry : screens.geometries) all |= geometry;
    fScreenRect = all;
}

QRegion TAppShare::shareRegion(bool grab) {
    if (fType == kAppShareOffline || fType == kAppShareOfflineNoViewer) return QRegion(fSubmittedImage.rect());
    QRegion region;
    switch (fMode) {
        case kModeDesktop: {
            const TScreenList::TScreens screens = TScreenList::instance()->snapshot();
            QRect shared = screens.geometry(0);
            const int monitor = fMonitor;
            if (monitor == -1) {
                for (int i = 1; i < screens.count(); ++i) shared |= screens.geometry(i);
            } else if (monitor >= 0 && monitor < screens.count()) {
                shared = screens.geometry(monitor);
            }
            region = QRegion(shared);
            break;
        }
        case kModeApplication:
            region = grab ? QRegion(grabRect()) : grabRegion();
            break;
        case kModeRegion:
            region = grabRegion();
            break;
        case kModeWidget:
            if (fWidget) region = QRegion(QRect(fWidget->mapToGlobal(QPoint(0, 0)), fWidget->size()));
            break;
        default:
            break;
    }
    if (fType == kAppShareGlimpse && !fActive) return QRegion();
    return region;
}

bool TAppShare::startInFullScreen() {
    if (fMode == kModeApplication) return fFullScreen;
    if (fMode == kModeDesktop) return TAppShareMgr::fgAppShare && TAppShareMgr::fgAppShare->fullScreenOption();
    return false;
}

void TAppShare::startApplicationRefresh() {
    if (fType == kAppShareOutgoing && fMode == kModeApplication) emit sigStartAppRefresh();
}

void TAppShare::stopApplicationRefresh() {
    if (fType == kAppShareOutgoing && fMode == kModeApplication) emit sigStopAppRefresh();
}

bool TAppShare::readyToScrape() {
    if (fType == kAppShareRecording && fMode == kModeWidget) return fActive && TSystem::applicationActive();
    return fActive;
}

unsigned TAppShare::rate() {
    const TSessionConfig& config = SharingSession()->GetConfig();
    switch (fType) {
        case kAppShareGlimpse:
        case kAppShareOffline:
        case kAppShareOfflineNoViewer:
            return 0;
        case kAppShareRecorded:
        case kAppShareRecording:
            return periodFor(config.fRecordFrameRate);
        case kAppShareOutgoing:
            return periodFor(config.fSnapFrameRate);
        default:
            qDebug("Why is this type of share being asked its rate %d", static_cast<int>(fType));
            return 1;
    }
}

unsigned TAppShare::scrapeCallback(TScraperReport& report) {
    const QImage frame = report.screen(0, report.fRect);
    const bool startedWithNewBase = fNewBase;
    TSessionMgr* session = SharingSession();
    TSharingMgr* registry = session->fSharingMgr;
    const bool resize = fResize.exchange(false);
    bool madeNew = false;
    const QRect old = fRegistryShareID.isEmpty() ? QRect() : registry->shareScreenRect(fRegistryShareID);
    // The geometry may change while a capture runs: the report made before
    // the change takes the new-base flag, and the next one shows the new
    // area. Whatever the flags say, a report of another area than its
    // registry share's makes a new share, whose area the viewers map by.
    const bool moved = !fRegistryShareID.isEmpty() && old != report.fRect;
    if (report.fResized || resize || startedWithNewBase || moved) {
        if (old != report.fRect) {
            qDebug("Starting new share old=%dx%d new=%dx%d", old.width(), old.height(), report.fRect.width(),
                   report.fRect.height());
            if (!fRegistryShareID.isEmpty()) registry->destroyShare(fRegistryShareID);
            switch (session->fGroupMgr->GetContent(fContentID).type().GetType()) {
                case TContentType::kTypeNone:
                case TContentType::kTypeQuenmar:
                case TContentType::kTypeSharing:
                case TContentType::kTypeVoradav:
                    fRegistryShareID = registry->createShare(
                        fContentID, report.fRect, shareRegion(true), shareRegion(false),
                        static_cast<unsigned short>(fBaselineQuality), static_cast<unsigned short>(fDeltaQuality),
                        fColorDepth, fDestination);
                    madeNew = true;
                    break;
                default:
                    fRegistryShareID.clear();
                    break;
            }
        }
        fNewBase = false;
    }
    unsigned bytes = 0;
    if (!fRegistryShareID.isEmpty()) {
        QList<QRect> rects;
        if (!madeNew)
            for (const QRect& rect : report.fRegion) rects << rect;
        if (madeNew || !rects.isEmpty())
            bytes = static_cast<unsigned>(qMax(0, registry->updateShare(fRegistryShareID, frame, rects, false)));
        qDebug("at tick %u UpdateShare() sent %u bytes", static_cast<unsigned>(TSystem::GetTicks()), bytes);
    }
    // A glimpse sends one picture per request.
    if (fType == kAppShareGlimpse) {
        fState = kPaused;
        fActive = false;
    }
    return paceFor(bytes, startedWithNewBase);
}

unsigned TAppShare::paceFor(unsigned bytes, bool startedWithNewBase) const {
    if (!fFrameBufferStarted) return 0;
    // No speed limit set: no pacing.
    unsigned wait = fSpeedLimit == 0 ? 0u : static_cast<unsigned>(quint64(bytes) * 8000u / fSpeedLimit);
    if (fThrottleCap != 0 && fThrottleCap < wait) wait = fThrottleCap;
    switch (fThrottleMode) {
        case 2:
            return 0;
        case 1:
            return startedWithNewBase ? 0 : wait;
        default:
            return wait;
    }
}

void TAppShare::requestBaseline() {
    ++fBaselineRequests;
    if (fSharerID == -1) {
        qDebug("Why is the sharer not set");
        return;
    }
    // FromFCID refuses ids that are not positive.
    if (fSharerID <= 0) {
        qDebug("requestBaseline: no participant %d to ask", fSharerID);
        return;
    }
    TStudioMsg msg(fShareID);
    msg.fSenderId = static_cast<qint32>(SharingSession()->fGroupMgr->fMyFCID);
    msg.fType = kRequestBaseline;
    if (TAppShareMgr::fgAppShare) TAppShareMgr::fgAppShare->sendRequest(msg, TSessionScope::FromFCID(fSharerID));
}

void TAppShare::handleRequestChannel(TStudioMsg* msg) {
    if (!msg) return;
    if (msg->fType == kRequestGlimpse) {
        // Only a glimpse may be retargeted to the requester: the outgoing
        // share's id is known to everybody.
        if (fType != kAppShareGlimpse) {
            qDebug("TAppShare::handleRequestChannel: glimpse request for share %s of kind %d ignored",
                   qPrintable(fShareID), static_cast<int>(fType));
            return;
        }
        onVoradavRequest(msg->fSenderId);
    } else if (msg->fType == kRequestBaseline) {
        onBaselineRequest(msg->fSenderId);
    }
}

QImage TAppShare::image(bool withCursor) { return fFrameBuffer ? fFrameBuffer->image(withCursor) : QImage(); }

bool TAppShare::createMsgJpgBaseline(const TScraperReport& report, TShareMsg& msg) {
    bool written = false;
    for (int i = 0; i < report.numScreens(); ++i) {
        const QImage picture = report.screen(i, report.fRect);
        if (picture.isNull()) continue;
        msg.fType = TShareMsg::kShareMsgJpgBaseline;
        QBuffer payload(&msg.fPayload);
        payload.open(QIODevice::WriteOnly);
        written = picture.save(&payload, "JPG", fBaselineQuality) || written;
    }
    return written;
}

bool TAppShare::createMsgZipBaseline(const TScraperReport& report, TShareMsg& msg) {
    QByteArray streamed;
    QDataStream stream(&streamed, QIODevice::WriteOnly);
    bool written = false;
    for (int i = 0; i < report.numScreens(); ++i) {
        QImage picture = report.screen(i, report.fRect);
        if (picture.isNull()) continue;
        msg.fType = TShareMsg::kShareMsgZipBaseline;
        QImage reduced = TShareImage::adjustImageQuality(picture, fColorDepth);
        TShareImage::streamImageOut(stream, reduced);
        msg.fPayload = qCompress(streamed, 9);
        written = true;
    }
    return written;
}

namespace {

// A cluster message's body: the count of the report's changed rectangles,
// then each rectangle's part of the frame as writePart streams it. False
// when nothing changed.
template <typename WritePart>
bool streamCluster(TScraperReport& report, QByteArray& streamed, WritePart writePart) {
    const QVector<QRect> rects(report.fRegion.begin(), report.fRegion.end());
    if (rects.isEmpty()) return false;
    const QImage frame = report.screen(report.fRect);
    QDataStream stream(&streamed, QIODevice::WriteOnly);
    stream << qint32(rects.size());
    for (const QRect& rect : rects) writePart(stream, rect, frame.copy(rect));
    return true;
}

}  // namespace

bool TAppShare::createMsgJpgCluster(TScraperReport& report, TShareMsg& msg) {
    msg.fType = TShareMsg::kShareMsgJpgCluster;
    QByteArray streamed;
    bool saved = false;
    const bool any =
        streamCluster(report, streamed, [&](QDataStream& stream, const QRect& rect, QImage part) {
            QByteArray jpeg;
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            saved = part.save(&buffer, "JPG", fDeltaQuality);
            stream << rect << qint32(jpeg.size()) << jpeg;
        });
    if (!any) return false;
    msg.fPayload = streamed;
    return saved;
}

bool TAppShare::createMsgZipCluster(TScraperReport& report, TShareMsg& msg) {
    msg.fType = TShareMsg::kShareMsgZipCluster;
    QByteArray streamed;
    const bool any = streamCluster(
        report, streamed, [this](QDataStream& stream, const QRect& rect, QImage part) {
            QImage reduced = TShareImage::adjustImageQuality(part, fColorDepth);
            stream << rect;
            TShareImage::streamImageOut(stream, reduced);
        });
    if (!any) return false;
    msg.fPayload = qCompress(streamed, 9);
    return true;
}

bool TAppShare::send(TShareMsg& msg, TSessionScope scope, unsigned int* bytes) {
    if (fType == kAppShareRecorded || fType == kAppShareOffline || fType == kAppShareOfflineNoViewer) {
        QByteArray serialised;
        if (!msg.serializeOut(serialised)) return false;
        fRecordBuffer.append(serialised);
        if (bytes) *bytes = static_cast<unsigned int>(serialised.size());
        return true;
    }
    return TAppShareMgr::fgAppShare && TAppShareMgr::fgAppShare->sendCommandEx(msg, scope, bytes);
}

QByteArray TAppShare::submitFrame1(QImage image, bool force) {
    fRecordBuffer.clear();
    if (!fScrapeClient) fScrapeClient = new TScraperClient(this);
    if (force) fNewBase = true;
    fSubmittedImage = image;
    fScrapeClient->scrapeRequest(QRegion());
    QRect whole = image.rect();
    fScrapeClient->distribute(image, whole, whole);
    fScrapeClient->report(0);
    return fRecordBuffer;
}

void TAppShare::setMode(EShareMode mode, bool settingUp) {
    fMoving = false;
    fMode = mode;
    fSnapping = true;
    if (settingUp) {
        fState = kSettingUp;
        setName(tr("Sharing (Setup)"));
    }
}

void TAppShare::onDesktopMode() { setMode(kModeDesktop, false); }
void TAppShare::onRegionMode() { setMode(kModeRegion, true); }
void TAppShare::onApplicationMode() { setMode(kModeApplication, true); }
void TAppShare::onWidgetMode() { setMode(kModeWidget, false); }

void TAppShare::onStartSnapping(TAppShare::EShareMode m) {
    fMode = m;
    fSnapping = true;
}

void TAppShare::onQuitSnapping() {
    fSnapping = false;
    endSending(false);
    fState = kEnded;
}
void TAppShare::onStartSending() { beginSending(); }
void TAppShare::onPauseSending() { endSending(true); }
void TAppShare::onResumeSending() {
    fSending = true;
    fNewBase = true;
    fCursorTimer.start();
    emit sigResumeSending();
    emit sigStartAppRefresh();
}
void TAppShare::onStopSending() { endSending(false); }
void TAppShare::onStartRecording() {
    emit sigStartRecording();
    fMode = kModeDesktop;
    fSnapping = true;
    for (quint32& counter : fCounters) counter = 0;
    fStartTick = static_cast<quint32>(TSystem::GetTicks());
    fRecording = true;
    fCursorTimer.start();
    if (fCursor) fCursor->initialize();
    fForceCursor = true;
    fNewBase = true;
    fState = kRunning;
    fActive = true;
    fColorDepth = TSessionConfig::kColorDepth16Bit;
}

void TAppShare::onPauseRecording() {
    fRecording = false;
    fState = kPaused;
    fCursorTimer.stop();
    emit sigPauseRecording();
}

void TAppShare::onResumeRecording() {
    fRecording = true;
    fNewBase = true;
    fState = kRunning;
    fCursorTimer.start();
    emit sigResumeRecording();
}

void TAppShare::onStopRecording() {
    fRecording = false;
    fCursorTimer.stop();
    fState = kEnded;
    emit sigStopRecording();
}
void TAppShare::onMovingSizing() { fMoving = true; }
void TAppShare::onDoneMovingSizing() {
    fMoving = false;
    if (fSending) fResize = true;
    fNewBase = true;
}
void TAppShare::onBaselineRequest(long) {
    fResize = true;
    fNewBase = true;
    if (TScraperThread::sScraperThread) TScraperThread::sScraperThread->baselineClient(this);
}

void TAppShare::onVoradavRequest(long fcid) {
    // FromFCID refuses ids that name no participant.
    if (!TSessionScope::IsParticipantID(fcid)) {
        qDebug("TAppShare::onVoradavRequest: no participant %ld to send to", fcid);
        return;
    }
    fNewBase = true;
    fState = kRunning;
    fActive = true;
    fDestination = TSessionScope::FromFCID(fcid);
    fMode = kModeDesktop;
    if (TAppShareMgr::fgAppShare) TAppShareMgr::fgAppShare->scrapeNow(this, true);
}
void TAppShare::onSnapCursor() {
    if (fState != kRunning || fStealth) return;
    const QPoint position = QCursor::pos();
    bool moved = position != fLastCursorPos;
    fLastCursorPos = position;
    // A point on the border of the rectangle counts as outside.
    auto within = [&position](const QRect& rect) {
        return position.x() > rect.left() && position.x() < rect.right() && position.y() > rect.top() &&
               position.y() < rect.bottom();
    };
    bool inside = false;
    switch (fMode) {
        case kModeDesktop:
            inside = true;
            break;
        case kModeApplication:
        case kModeRegion:
            inside = within(grabRegion().boundingRect());
            break;
        case kModeWidget:
            inside = fWidget && within(QRect(fWidget->mapToGlobal(QPoint(0, 0)), fWidget->size()));
            break;
        default:
            break;
    }
    if (fForceCursor) {
        fForceCursor = false;
        inside = moved = true;
    }
    if (!fCursor) return;
    if (inside && fCursorEnabled) {
        if (moved) {
            fCursorShown = true;
            fCursor->send(fRegistryShareID, fDestination);
        }
    } else if (fCursorShown) {
        fCursorShown = false;
        fCursor->sendErase(fRegistryShareID, fDestination);
    }
}
void TAppShare::onPVRRecordingStarted(TSessionUser) {
    fForceCursor = true;
    fNewBase = true;
}
void TAppShare::onNetMonStatus(bool, ulong) {}
void TAppShare::onWorkAreaResized(int) { setScreenRect(); }

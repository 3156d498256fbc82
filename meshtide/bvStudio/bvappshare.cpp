#include "meshtide/bvStudio/bvappshare.h"

#include <QDebug>
#include <QWidget>

#include "meshtide/bvStudio/RemoteFrameBuffer.h"
#include "meshtide/bvStudio/ScreenList.h"
#include "meshtide/bvStudio/SharingSession.h"
#include "meshtide/bvutils/Logger.h"
#include "meshtide/bvutils/System.h"
#include "meshtide/bvutils/ThreadLocks.h"

namespace {

constexpr unsigned kDefaultRate = 100;

unsigned periodFor(qint32 framesPerSecond) {
    return framesPerSecond == 0 ? kDefaultRate : 1000u / static_cast<unsigned>(framesPerSecond);
}

}  // namespace

TAppShare::TAppShare(QString id, eAppShareType type, QWidget* parent)
    : TBrevanData(parent),
      fShareID(id),
      fContentID(type == kAppShareRecording ? id : QString()),
      fType(type),
      fFrameBuffer(new TRemoteFrameBuffer(id, nullptr)),
      fFrameBufferStarted(type != kAppShareOfflineNoViewer) {
    setName(tr("Sharing"));
}

TAppShare::~TAppShare() {
    fFrameBuffer->stop();
    fFrameBuffer->wait();
    delete fFrameBuffer;
}

// Completed with the outgoing share.
bool TAppShare::Initialize(bool recording, long) {
    fRecording = recording;
    return false;
}

bool TAppShare::connectSlots() { return false; }

void TAppShare::Start() {
    setName(tr("Sharing"));
    fActive = true;
    fStealth = false;
    switch (fType) {
        case kAppShareOutgoing:
        case kAppShareRecording:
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

void TAppShare::Stop() {
    fActive = false;
    if (fState == kStopped) return;
    fState = kStopped;
    fSenderFCID = -2;
    if (fType == kAppShareOutgoing) fState = kEnded;
}

void TAppShare::Pause() {
    setName(tr("Sharing (Paused)"));
    if (fState == kPaused) return;
    fActive = false;
    fSavedState = fState;
    fState = kPaused;
}

void TAppShare::Resume() {
    setName(tr("Sharing"));
    if (fState != kPaused) return;
    fActive = true;
    fState = fSavedState;
    fSavedState = kCreated;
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

// Completed with the outgoing share.
bool TAppShare::startInFullScreen() { return fMode == kModeApplication && fFullScreen; }
void TAppShare::startApplicationRefresh() {}
void TAppShare::stopApplicationRefresh() {}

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

// Completed with the outgoing share: the report is not yet coded or sent.
unsigned TAppShare::scrapeCallback(TScraperReport&) { return 0; }

void TAppShare::requestBaseline() {
    if (fSharerID < 0) {
        TLogger::instance()->log(eLogDebug, QStringLiteral("requestBaseline: sharer of %1 not known").arg(fShareID),
                                 QStringLiteral("AppShare"));
        return;
    }
    ++fBaselineRequests;
}

// Completed with the outgoing share.
void TAppShare::handleRequestChannel(TStudioMsg*) {}
QImage TAppShare::image(bool) { return QImage(); }
bool TAppShare::createMsgJpgBaseline(const TScraperReport&, TShareMsg&) { return false; }
bool TAppShare::createMsgZipBaseline(const TScraperReport&, TShareMsg&) { return false; }
bool TAppShare::createMsgJpgCluster(TScraperReport&, TShareMsg&) { return false; }
bool TAppShare::createMsgZipCluster(TScraperReport&, TShareMsg&) { return false; }
bool TAppShare::send(TShareMsg&, TSessionScope, unsigned int*) { return false; }
QByteArray TAppShare::submitFrame1(QImage, bool) { return QByteArray(); }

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

// Completed with the outgoing share: sending, recording, cursor reports and
// requests.
void TAppShare::onQuitSnapping() {
    fSnapping = false;
    fSending = false;
    fState = kEnded;
}
void TAppShare::onStartSending() {}
void TAppShare::onPauseSending() {}
void TAppShare::onResumeSending() {}
void TAppShare::onStopSending() {}
void TAppShare::onStartRecording() {}
void TAppShare::onPauseRecording() {}
void TAppShare::onResumeRecording() {}
void TAppShare::onStopRecording() {}
void TAppShare::onMovingSizing() { fMoving = true; }
void TAppShare::onDoneMovingSizing() {}
void TAppShare::onBaselineRequest(long) {}
void TAppShare::onVoradavRequest(long) {}
void TAppShare::onSnapCursor() {}
void TAppShare::onPVRRecordingStarted(TSessionUser) {}
void TAppShare::onNetMonStatus(bool, ulong) {}
void TAppShare::onWorkAreaResized(int) { setScreenRect(); }

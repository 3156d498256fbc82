#include "meshtide/bvStudio/capturethread.h"

#include <QDebug>
#include <QPainter>

#include <cstring>

#include "meshtide/bvStudio/DisplayLayer.h"
#include "meshtide/bvStudio/ScreenCapture.h"
#include "meshtide/bvStudio/ScreenList.h"
#include "meshtide/bvStudio/SharingSession.h"
#include "meshtide/bvStudio/appsharemgr.h"
#include "meshtide/bvStudio/changedblocks.h"
#include "meshtide/bvStudio/bvappshare.h"
#include "meshtide/bvStudio/shareimage.h"
#include "meshtide/bvutils/System.h"
#include "meshtide/bvutils/ThreadLocks.h"

namespace {

constexpr qint32 kDefaultBlockSize = 200;
// A changed area of more rectangles is captured as its bounding rectangle:
// each rectangle costs the windowing system a round trip.
constexpr int kMostCaptureRects = 16;

// Ticks from tick until the client's report passes its due test on time
// (its rate and its share's pace); 0 when it is already due or has none.
quint32 ticksUntilDue(TScraperClient& client, quint32 tick) {
    const quint32 rate = client.rate();
    if (rate == 0 || client.fLastTick == 0) return 0;
    const quint32 since = tick - client.fLastTick;
    const quint32 wait = qMax(rate + 1, client.fDelay);
    return since >= wait ? 0 : wait - since;
}

bool transparentWindows() {
    return TAppShareMgr::fgAppShare && TAppShareMgr::fgAppShare->transparentWindowShare();
}

}  // namespace

int TScraperReport::numScreens() const {
    return TScraperThread::sScraperThread ? TScraperThread::sScraperThread->numScreens() : 0;
}

QImage TScraperReport::screen(int, const QRect&) const { return fClient ? fClient->currentBuffer() : QImage(); }

QImage TScraperReport::screen(const QRect& rect) const { return screen(0, rect); }

TScraperClient::TScraperClient(TAppShare* share) : fShare(share) {
    const TSessionConfig& config = SharingSession()->GetConfig();
    // A block of no size would never end the diff's walk; the description
    // may give one, so it counts as the default.
    fBlockSize[0] = config.fBlockWidth > 0 ? config.fBlockWidth : kDefaultBlockSize;
    fBlockSize[1] = config.fBlockHeight > 0 ? config.fBlockHeight : kDefaultBlockSize;
}

bool TScraperClient::scrapeRequest(QRegion& out, QRegion) {
    const bool ready = fShare->readyToScrape();
    fBounds = scrapeRegion(true).boundingRect();
    fScreenRegion = screenRegion();
    prepare(QRegion(fFieldRect) - fScreenRegion);
    out = fScreenRegion;
    return ready;
}

QRegion TScraperClient::scrapeRequest(QRegion) {
    // The share paints its own frame: nothing tells what it changed.
    noteAllChanged();
    fBounds = scrapeRegion(true).boundingRect();
    fScreenRegion = screenRegion();
    prepare(QRegion(fBounds) - fScreenRegion);
    return fScreenRegion;
}

void TScraperClient::prepare(const QRegion& outside) {
    fResized = false;
    if (fBuffers[0].size() != fBounds.size()) {
        // Black from the start: what no capture paints must not show what the
        // memory held before.
        for (QImage& buffer : fBuffers) {
            buffer = QImage(fBounds.size(), QImage::Format_ARGB32_Premultiplied);
            buffer.fill(Qt::black);
        }
        fResized = true;
    }
    // Buffers showing another area, or another shape of it, show nothing of
    // the screen as it is.
    if (fResized || fBounds != fPreparedBounds || fScreenRegion != fPreparedScreenRegion) noteAllChanged();
    fPreparedBounds = fBounds;
    fPreparedScreenRegion = fScreenRegion;
    const QRegion black = (outside & fBounds).translated(-fBounds.topLeft());
    clearRegion(black);
    fStale[fCurrent].remove(black, fBuffers[fCurrent].rect());
}

void TScraperClient::noteChanged(const QRegion& area) {
    const QRegion inBuffer = (area & fBounds).translated(-fBounds.topLeft());
    for (TStaleArea& stale : fStale) stale.add(inBuffer);
}

void TScraperClient::noteAllChanged() {
    for (TStaleArea& stale : fStale) stale.markAll();
    fDiffering.markAll();
}

QRegion TScraperClient::staleScreenRegion() const {
    return fStale[fCurrent].within(fBuffers[fCurrent].rect()).translated(fBounds.topLeft()) & fScreenRegion;
}

void TScraperClient::distribute(QImage& image, QRect& part, const QRect& source) {
    QImage& buffer = fBuffers[fCurrent];
    QPainter painter;
    if (!painter.begin(&buffer)) {
        qDebug("TScraperClient::distribute1 fail");
        return;
    }
    fBufferUsed[fCurrent] = true;
    // The pixels of part, wherever the image (which shows source) holds them.
    const QRect shown = part & source;
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(shown.topLeft() - fBounds.topLeft(), image,
                      QRect(shown.topLeft() - source.topLeft(), shown.size()));
    const QRect painted(shown.topLeft() - fBounds.topLeft(), shown.size());
    fStale[fCurrent].remove(painted, buffer.rect());
    fDiffering.add(painted);
}

void TScraperClient::clearRegion(QRegion region) {
    QImage& buffer = fBuffers[fCurrent];
    if (buffer.isNull() || region.isEmpty()) return;
    QPainter painter;
    if (!painter.begin(&buffer)) {
        qDebug("TScraperClient::clearRegion fail");
        return;
    }
    for (const QRect& rect : region) painter.fillRect(rect, QBrush(Qt::black, Qt::SolidPattern));
}

QRegion TScraperClient::diff() {
    const QImage& current = fBuffers[fCurrent];
    if (!fBufferUsed[0] || !fBufferUsed[1]) return QRegion(current.rect());
    const QImage& other = fBuffers[1 - fCurrent];
    const QSize block(fBlockSize[0], fBlockSize[1]);
    const QRect whole = current.rect();
    const QRegion differing = fDiffering.within(whole);
    QRegion changed;
    if (differing.isEmpty()) return changed;
    if (current.depth() == 32) {
        for (const QRect& rect : ChangedBlocks32(current, other, block, differing)) changed += rect;
        return changed;
    }
    for (int y = 0; y < current.height(); y += block.height())
        for (int x = 0; x < current.width(); x += block.width()) {
            const QRect cell = QRect(QPoint(x, y), block) & whole;
            QRect out;
            if (differing.intersects(cell) && TShareImage::minimumBoundingRect(current, other, cell, out))
                changed += out;
        }
    return changed;
}

bool TScraperClient::checkDoCallback(unsigned tick) {
    bool due = tick - fLastTick > rate();
    if (due && fLastTick != 0) {
        if (fLastTick + fDelay > tick)
            due = false;
        else if (SharingSession()->ShouldThrottleShareData())
            due = false;
    }
    if (tick == 0) return true;
    return due && fShare->state() == TAppShare::kRunning && !fShare->stealthPaused();
}

bool TScraperClient::report(unsigned tick) {
    if (!checkDoCallback(tick)) return false;
    TScraperReport report;
    report.fRegion = diff();
    report.fEmpty = report.fRegion.isEmpty();
    report.fResized = fResized;
    report.fRect = fBounds;
    report.fClient = this;
    // The buffer reported is the other one from now on: the two differ
    // where this report found changes.
    fDiffering.set(report.fRegion);
    fDelay = fShare->scrapeCallback(report);
    fLastTick = tick;
    fCurrent = 1 - fCurrent;
    return true;
}

void TScraperClient::reset() {
    clearBuffersUsed();
    noteAllChanged();
}

void TScraperClient::clearBuffersUsed() { fBufferUsed[0] = fBufferUsed[1] = false; }

unsigned TScraperClient::rate() { return fShare->rate(); }

QRegion TScraperClient::scrapeRegion(bool grab) { return fShare->shareRegion(grab); }

QRegion TScraperClient::screenRegion() { return fShare->shareRegion(false); }

TScraperThread* TScraperThread::sScraperThread = nullptr;

TScraperThread::TScraperThread(QObject* parent, QTimer* cycleTimer)
    : QThread(parent), fTimer(cycleTimer ? cycleTimer : new QTimer) {
    fTimer->setParent(this);
    sScraperThread = this;
    readScreenRects();
    fTimer->setSingleShot(true);
    connect(fTimer, &QTimer::timeout, this, &TScraperThread::onTimer);
    fDueTimer.setSingleShot(true);
    fDueTimer.setTimerType(Qt::PreciseTimer);
    connect(&fDueTimer, &QTimer::timeout, this, [this] { wake(); });
    // Screens added later are captured too.
    TScreenList* screens = TScreenList::instance();
    connect(screens, &TScreenList::resized, this, &TScraperThread::readScreenRects);
    connect(screens, &TScreenList::screenCountChanged, this, &TScraperThread::readScreenRects);
}

TScraperThread::~TScraperThread() {
    {
        TMutexLocker lock(&fWaitMutex);
        fQuit = true;
        fWakeCondition.wakeAll();
    }
    wait();
    // The cycle loop left while holding the wait mutex: taking it once more
    // shows the sanitizer that the thread is done with the members (the end
    // of QThread::wait happens inside Qt, where it cannot see).
    { TMutexLocker lock(&fWaitMutex); }
    qDeleteAll(fClients);
    if (sScraperThread == this) sScraperThread = nullptr;
}

void TScraperThread::readScreenRects() {
    const QList<QRect> geometries = TScreenList::instance()->snapshot().geometries;
    TMutexLocker lock(&fClientsMutex);
    fScreenRects = geometries;
}

TScraperClient* TScraperThread::client(TAppShare* share) {
    return share ? fClients.value(share->fShareID) : nullptr;
}

bool TScraperThread::hasClient(TAppShare* share) {
    TMutexLocker lock(&fClientsMutex);
    return client(share) != nullptr;
}

void TScraperThread::addClient(TAppShare* share) {
    TMutexLocker lock(&fClientsMutex);
    if (!share || fClients.contains(share->fShareID)) return;
    fClients.insert(share->fShareID, new TScraperClient(share));
    setTimerFrequency(true);
    calculateScrapeField();
}

void TScraperThread::removeClient(TAppShare* share) {
    TMutexLocker lock(&fClientsMutex);
    TScraperClient* gone = client(share);
    if (!gone) return;
    fClients.remove(share->fShareID);
    delete gone;
    setTimerFrequency(false);
    calculateScrapeField();
}

void TScraperThread::scrapeNow(TAppShare*, bool) {
    TMutexLocker lock(&fClientsMutex);
    const bool anything = calculateScrapeRegion();
    lock.unlock();
    if (anything) wake();
}

void TScraperThread::scrapeNow(QRegion& region, bool replace) {
    TMutexLocker lock(&fClientsMutex);
    if (replace) fAsyncRegion = QRegion();
    fAsyncRegion += region;
    const bool announced = !fAsyncRegion.isEmpty();
    lock.unlock();
    if (announced) wake();
}

void TScraperThread::updateAsyncRegion(const QRegion& region) {
    TMutexLocker lock(&fClientsMutex);
    fAsyncRegion += region;
}

bool TScraperThread::isActive() {
    TMutexLocker lock(&fClientsMutex);
    return !fClients.isEmpty();
}

void TScraperThread::resetClient(QString id) {
    TMutexLocker lock(&fClientsMutex);
    if (TScraperClient* found = fClients.value(id)) found->reset();
}

void TScraperThread::baselineClient(TAppShare* share) {
    TMutexLocker lock(&fClientsMutex);
    client(share);
}

void TScraperThread::resumeClient(TAppShare* share) {
    TMutexLocker lock(&fClientsMutex);
    client(share);
}

void TScraperThread::pauseClient(TAppShare* share) {
    TMutexLocker lock(&fClientsMutex);
    client(share);
}

QImage TScraperThread::scrapeScreenRect(const QRect& rect) {
    VScreen* capture = VScreen::fsCapture;
    return capture ? capture->capture(rect, transparentWindows()) : QImage();
}

int TScraperThread::numScreens() {
    TMutexLocker lock(&fClientsMutex);
    return fScreenRects.size();
}

void TScraperThread::onTimer() {
    if (TAppShareMgr::fgAppShare) TAppShareMgr::fgAppShare->keepAlive();
    wake();
    fTimer->start();
}

void TScraperThread::wake() {
    TMutexLocker lock(&fWaitMutex);
    fWakePending = true;
    fWakeCondition.wakeAll();
}

void TScraperThread::run() {
    for (;;) {
        {
            TMutexLocker lock(&fWaitMutex);
            while (!fQuit && !fWakePending) lock.wait(fWakeCondition);
            if (fQuit) return;
            fWakePending = false;
        }
        fTick = static_cast<quint32>(TSystem::GetTicks());
        TMutexLocker lock(&fClientsMutex);
        // Nothing to capture with until the capture exists.
        if (!VScreen::fsCapture) continue;
        calculateScrapeField();
        noteScreenChanges();
        if (setupClients() == 0 || !anyReportDue()) {
            wakeWhenDue();
            continue;
        }
        scrape();
        reportToClients();
        wakeWhenDue();
    }
}

void TScraperThread::setTimerFrequency(bool) {
    unsigned fastest = 0;
    for (TScraperClient* each : qAsConst(fClients)) {
        const unsigned rate = each->rate();
        if (rate != 0 && (fastest == 0 || rate < fastest)) fastest = rate;
    }
    // The timer belongs to the constructing thread.
    QMetaObject::invokeMethod(fTimer, [this, fastest] {
        if (fastest == 0) {
            fTimer->stop();
            return;
        }
        fTimer->setInterval(static_cast<int>(fastest));
        fTimer->start();
    }, QThread::currentThread() == fTimer->thread() ? Qt::DirectConnection : Qt::QueuedConnection);
}

void TScraperThread::calculateScrapeField() {
    QRect field;
    for (TScraperClient* each : qAsConst(fClients)) field |= each->scrapeRegion(true).boundingRect();
    for (TScraperClient* each : qAsConst(fClients)) each->fFieldRect = field;
}

bool TScraperThread::calculateScrapeRegion() {
    TMutexLocker lock(&fClientsMutex);
    fScrapeRegion = QRegion();
    for (TScraperClient* each : qAsConst(fClients)) fScrapeRegion += each->screenRegion();
    return !fScrapeRegion.isEmpty();
}

int TScraperThread::setupClients() {
    fScrapeRegion = QRegion();
    int ready = 0;
    for (TScraperClient* each : qAsConst(fClients)) {
        QRegion out;
        if (!each->scrapeRequest(out, fAsyncRegion)) continue;
        // Only what the screen changed needs capturing again.
        QRegion stale = each->staleScreenRegion();
        if (stale.rectCount() > kMostCaptureRects) stale = QRegion(stale.boundingRect()) & each->fScreenRegion;
        fScrapeRegion += stale;
        ++ready;
    }
    return ready;
}

void TScraperThread::noteScreenChanges() {
    QRegion changed;
    const bool known = TDisplayLayer::instance()->takeChangedArea(&changed);
    for (TScraperClient* each : qAsConst(fClients)) {
        if (known)
            each->noteChanged(changed);
        else
            each->noteAllChanged();
    }
}

void TScraperThread::scrape() {
    for (const QRect& rect : fScrapeRegion) scrapeRect(rect);
    fAsyncRegion = QRegion();
    fScrapeRegion = QRegion();
}

void TScraperThread::scrapeRect(const QRect& rect) {
    for (const QRect& geometry : qAsConst(fScreenRects)) {
        const QRect r = geometry & rect;
        if (r.isEmpty()) continue;
        QImage image = scrapeScreenRect(r);
        distribute(image, r, rect);
    }
}

void TScraperThread::distribute(QImage& image, const QRect& r, const QRect&) {
    for (TScraperClient* each : qAsConst(fClients)) {
        QRect part = r & each->screenRegion().boundingRect();
        // The image shows r: the client copies part from where r holds it.
        if (!part.isEmpty()) each->distribute(image, part, r);
    }
}

void TScraperThread::reportToClients() {
    for (TScraperClient* each : qAsConst(fClients)) each->report(fTick);
}

bool TScraperThread::anyReportDue() {
    for (TScraperClient* each : qAsConst(fClients))
        if (each->checkDoCallback(fTick)) return true;
    return false;
}

void TScraperThread::wakeWhenDue() {
    quint32 soonest = 0;
    for (TScraperClient* each : qAsConst(fClients)) {
        if (each->fShare->state() != TAppShare::kRunning || each->fShare->stealthPaused()) continue;
        const quint32 wait = ticksUntilDue(*each, fTick);
        if (wait != 0 && (soonest == 0 || wait < soonest)) soonest = wait;
    }
    if (soonest == 0) return;
    // The timer belongs to the constructing thread.
    QMetaObject::invokeMethod(&fDueTimer, [this, soonest] { fDueTimer.start(static_cast<int>(soonest)); });
}

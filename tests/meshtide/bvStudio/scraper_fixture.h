#pragma once

#include <QImage>
#include <QList>
#include <QMutex>
#include <QRect>
#include <QRegion>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "meshtide/bvStudio/DisplayLayer.h"
#include "meshtide/bvStudio/ScreenCapture.h"
#include "meshtide/bvStudio/bvappshare.h"
#include "meshtide/bvStudio/capturethread.h"
#include "tests/meshtide/support/change_telling_layer.h"
#include "tests/meshtide/support/recording_app_share.h"

namespace Meshtide::Test {

// A colour that tells its screen and place apart.
QRgb ScreenPattern(int screen, int x, int y);
QImage PatternImage(int screen, const QSize& size);

// What the scraper delivered: the report's values and a copy of the frame.
struct TSeenReport {
    const TAppShare* share;
    QRegion region;
    QRect rect;
    bool empty;
    bool resized;
    QImage frame;
};

// The scraper over displays in memory, its shares recording every delivered
// report, its cycle timer and the tick source under the case's control.
class ScraperTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Screens in the screen list and as displays of the memory layer, each
    // showing ScreenPattern.
    void setScreens(const QList<QRect>& geometries);
    // A started share of the kind, sharing the region in region mode.
    TAppShare* regionShare(const QString& id, const QRegion& region, eAppShareType kind = kAppShareOutgoing);
    // A share of the case, recording its reports; its content item is of a
    // kind that makes no registry share, so its reports go no further.
    TAppShare* makeShare(const QString& id, eAppShareType kind);
    // Starts the thread (once).
    TScraperThread& scraper();
    // The timer that paces the thread's cycles.
    const QTimer& cycleTimer() { return *fCycleTimer; }
    // Shown every report, on the scraper thread, after it was recorded.
    void observeReports(RecordingAppShare::Observer observer);
    void setTick(quint64 tick) { sTick = tick; }

    // For a case whose observer captures its locals: the scraper thread
    // calls the observer until it stops, so the guard, made after the
    // locals, stops the thread before they go.
    struct StopsScraperFirst {
        ScraperTest* test;
        ~StopsScraperFirst() { test->fScraper.reset(); }
    };

    QList<TSeenReport> reports() const;
    QList<TSeenReport> reportsOf(const TAppShare* share) const;
    // Spins until the share got count reports in all.
    bool waitForReports(const TAppShare* share, int count);

    TestSupport::ChangeTellingLayer fLayer;
    std::unique_ptr<VScreen> fCapture;
    std::unique_ptr<TScraperThread> fScraper;
    QList<TAppShare*> fShares;
    static std::atomic<quint64> sTick;

private:
    void record(const TScraperReport& report);

    QTimer* fCycleTimer = nullptr;  // the thread's from its start
    QMutex fObserverLock;
    RecordingAppShare::Observer fObserver;
    mutable QMutex fReportsLock;
    // Grown by the scraper's thread and read by the case's, under the lock;
    // handed out as copies of their own, never as a shared block that Qt's
    // library would grow in place after a reader dropped its share.
    std::vector<TSeenReport> fReports;
};

}  // namespace Meshtide::Test

// The scraper thread over displays in memory: its timer, the reports and
// their due test, one capture for every share, and the cycles while the
// main thread changes shares and screens.
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "meshtide/bvStudio/ScreenList.h"
#include "meshtide/bvStudio/SharingSession.h"
#include "meshtide/bvsession/ContentItem.h"
#include "meshtide/bvsession/ContentType.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "tests/meshtide/bvStudio/scraper_fixture.h"
#include "tests/support/event_loop_runner.h"

using namespace Meshtide::Test;

namespace {

bool isBlack(const QImage& image, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != qRgb(0, 0, 0)) return false;
    return true;
}

// The frame shows the desktop area from its top-left on, screen 0.
bool showsScreen(const QImage& frame, const QRect& area, const QPoint& desktopTopLeft) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (frame.pixel(x, y) != ScreenPattern(0, desktopTopLeft.x() + x, desktopTopLeft.y() + y)) return false;
    return true;
}

TEST_F(ScraperTest, TimerFollowsTheFastestNonZeroRate) {
    SharingSession()->Config().fSnapFrameRate = 10;   // kind 1: 100 ms
    SharingSession()->Config().fRecordFrameRate = 4;  // kind 8: 250 ms
    TAppShare* glimpse = regionShare("g", QRegion(0, 0, 10, 10), kAppShareGlimpse);
    TAppShare* outgoing = regionShare("o", QRegion(0, 0, 10, 10));
    TAppShare* recorded = regionShare("r", QRegion(0, 0, 10, 10), kAppShareRecorded);
    TScraperThread& thread = scraper();

    struct Step {
        const char* what;
        std::function<void()> change;
        bool active;
        int interval;
    };
    const Step steps[] = {
        {"a glimpse alone", [&] { thread.addClient(glimpse); }, false, 0},
        {"rates 0, 100 and 250", [&] { thread.addClient(outgoing), thread.addClient(recorded); }, true, 100},
        {"a second add", [&] { thread.addClient(outgoing); }, true, 100},
        {"the fastest gone", [&] { thread.removeClient(outgoing); }, true, 250},
        {"only rate 0 left", [&] { thread.removeClient(recorded); }, false, 0},
        {"the last gone", [&] { thread.addClient(recorded), thread.removeClient(recorded), thread.removeClient(glimpse); },
         false, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(cycleTimer().isActive(), step.active);
        if (step.active) {
            EXPECT_EQ(cycleTimer().interval(), step.interval);
        }
    }
    EXPECT_FALSE(thread.isActive());
}

TEST_F(ScraperTest, TimerAloneDrivesTheCycles) {
    SharingSession()->Config().fSnapFrameRate = 50;  // 20 ms
    TAppShare* share = regionShare("o", QRegion(0, 0, 20, 20));
    scraper().addClient(share);
    EXPECT_EQ(cycleTimer().interval(), 20);
    // No wake-up but the timer's, which fires while the main thread spins.
    for (int i = 1; i <= 3; ++i) {
        setTick(10000 + 100 * i);
        ASSERT_TRUE(waitForReports(share, i));
    }
    EXPECT_TRUE(cycleTimer().isActive());
}

TEST_F(ScraperTest, FirstReportsCoverTheBufferThenOnlyWhatChanged) {
    TAppShare* share = regionShare("o", QRegion(10, 20, 100, 50));
    scraper().addClient(share);
    scraper().scrapeNow(share, true);
    ASSERT_TRUE(waitForReports(share, 1));
    TSeenReport first = reportsOf(share).at(0);
    EXPECT_EQ(first.region, QRegion(0, 0, 100, 50));
    EXPECT_EQ(first.rect, QRect(10, 20, 100, 50));
    EXPECT_TRUE(first.resized);
    EXPECT_TRUE(showsScreen(first.frame, first.frame.rect(), QPoint(10, 20)));

    QImage changed = PatternImage(0, QSize(400, 300));
    changed.setPixel(47, 33, qRgb(1, 2, 3));
    fLayer.setDisplayPixels(1, changed);
    setTick(10000 + 1001);
    scraper().scrapeNow(share, true);
    ASSERT_TRUE(waitForReports(share, 2));
    TSeenReport second = reportsOf(share).at(1);
    EXPECT_EQ(second.region, QRegion(37, 13, 1, 1));
    EXPECT_FALSE(second.resized);
    EXPECT_EQ(second.frame.pixel(37, 13), qRgb(1, 2, 3));

    scraper().resetClient(share->fShareID);
    setTick(10000 + 2002);
    scraper().scrapeNow(share, true);
    ASSERT_TRUE(waitForReports(share, 3));
    EXPECT_EQ(reportsOf(share).at(2).region, QRegion(0, 0, 100, 50));
}

// With the windowing system telling what changed, a cycle captures only
// that, into each buffer in turn, and nothing once both show it.
TEST_F(ScraperTest, WhereTheScreenTellsItsChangesOnlyTheyAreCaptured) {
    fLayer.startTelling();
    TAppShare* share = regionShare("o", QRegion(0, 0, 200, 100));
    scraper().addClient(share);
    quint64 tick = 10000;
    const auto nextReport = [&](int count) {
        tick += 1001;
        setTick(tick);
        scraper().scrapeNow(share, true);
        return waitForReports(share, count);
    };
    // The first frame of each buffer is captured whole.
    ASSERT_TRUE(nextReport(1));
    ASSERT_TRUE(nextReport(2));
    EXPECT_TRUE(reportsOf(share).at(1).region.isEmpty());

    QImage changed = PatternImage(0, QSize(400, 300));
    changed.setPixel(47, 33, qRgb(1, 2, 3));
    fLayer.setDisplayPixels(1, changed);
    fLayer.changed(QRect(40, 30, 20, 10));
    const QRegion told(40, 30, 20, 10);
    struct Step {
        const char* what;
        QRegion reported;
        QRegion captured;
    };
    const Step steps[] = {{"the change", QRegion(47, 33, 1, 1), told},
                          {"the other buffer catches up", QRegion(), told},
                          {"nothing changed", QRegion(), QRegion()}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const int before = fLayer.requests().size();
        const int count = reportsOf(share).size() + 1;
        ASSERT_TRUE(nextReport(count));
        const TSeenReport seen = reportsOf(share).at(count - 1);
        EXPECT_EQ(seen.region, step.reported);
        EXPECT_EQ(seen.frame.pixel(47, 33), qRgb(1, 2, 3));
        QRegion captured;
        for (const TMemoryDisplayLayer::TRequest& request : fLayer.requests().mid(before)) captured += request.rect;
        EXPECT_EQ(captured, step.captured);
    }
}

TEST_F(ScraperTest, BlockDiffFindsEachChangeInItsBlock) {
    TAppShare* share = regionShare("o", QRegion(0, 0, 450, 250));
    const std::pair<QSize, QSize> sizes[] = {{QSize(200, 200), QSize(200, 200)},
                                             {QSize(100, 50), QSize(100, 50)},
                                             // no size: the default
                                             {QSize(0, -3), QSize(200, 200)}};
    for (const auto& [given, used] : sizes) {
        SCOPED_TRACE(given.width());
        SharingSession()->Config().fBlockWidth = given.width();
        SharingSession()->Config().fBlockHeight = given.height();
        TScraperClient client(share);
        EXPECT_EQ(QSize(client.fBlockSize[0], client.fBlockSize[1]), used);
        QImage before(450, 250, QImage::Format_ARGB32_Premultiplied);
        before.fill(Qt::black);
        QImage after = before.copy();
        after.setPixel(10, 10, 0xFFFFFFFFu);
        after.setPixel(210, 10, 0xFFFFFFFFu);
        after.setPixel(420, 240, 0xFFFFFFFFu);
        after.setPixel(425, 245, 0xFFFFFFFFu);
        client.fBuffers[0] = after;
        client.fBuffers[1] = before;
        client.fBufferUsed[0] = client.fBufferUsed[1] = true;
        // The last two share a block at every size given.
        EXPECT_EQ(client.diff(), QRegion(10, 10, 1, 1) + QRegion(210, 10, 1, 1) + QRegion(420, 240, 6, 6));
        client.fBuffers[0] = before;
        EXPECT_TRUE(client.diff().isEmpty());
    }
}

TEST_F(ScraperTest, DueTest) {
    TAppShare* share = regionShare("o", QRegion(0, 0, 10, 10));  // rate 1000
    TScraperClient client(share);
    struct Case {
        const char* what;
        quint32 lastTick;
        quint32 delay;
        unsigned tick;
        int state;
        bool stealth;
        bool due;
    };
    const Case cases[] = {
        {"the first report", 0, 0, 1001, TAppShare::kRunning, false, true},
        {"the first, rate not passed", 0, 0, 1000, TAppShare::kRunning, false, false},
        {"more than the rate", 5000, 0, 6001, TAppShare::kRunning, false, true},
        {"exactly the rate", 5000, 0, 6000, TAppShare::kRunning, false, false},
        {"the delay not passed", 5000, 1500, 6001, TAppShare::kRunning, false, false},
        {"the delay passed", 5000, 1500, 6500, TAppShare::kRunning, false, true},
        {"paused", 5000, 0, 9000, TAppShare::kPaused, false, false},
        {"stealth", 5000, 0, 9000, TAppShare::kRunning, true, false},
        {"tick 0 when paused", 5000, 0, 0, TAppShare::kPaused, false, true},
        {"tick 0 in stealth", 5000, 9000, 0, TAppShare::kRunning, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        client.fLastTick = c.lastTick;
        client.fDelay = c.delay;
        share->setState(c.state);
        share->fStealth = c.stealth;
        EXPECT_EQ(client.checkDoCallback(c.tick), c.due);
    }
}

TEST_F(ScraperTest, NoReportAndNoSwitchWhilePausedOrStealthy) {
    TAppShare* share = regionShare("o", QRegion(0, 0, 10, 10));
    TScraperClient client(share);
    QRegion out;
    client.scrapeRequest(out, QRegion());
    const std::function<void()> holds[] = {[&] { share->Pause(); },
                                           [&] {
                                               share->Resume();
                                               share->stealthPause();
                                           }};
    for (const auto& hold : holds) {
        hold();
        const int current = client.fCurrent;
        EXPECT_FALSE(client.report(5000));
        EXPECT_EQ(client.fCurrent, current);
        EXPECT_EQ(client.fLastTick, 0u);
    }
}

TEST_F(ScraperTest, OverlapIsCapturedOnceForBothShares) {
    TAppShare* left = regionShare("l", QRegion(0, 0, 200, 100));
    TAppShare* right = regionShare("r", QRegion(100, 0, 200, 100));
    scraper().addClient(left);
    scraper().addClient(right);
    const int before = fLayer.requests().size();
    scraper().scrapeNow(left, true);
    ASSERT_TRUE(waitForReports(left, 1) && waitForReports(right, 1));
    QRegion captured;
    qint64 area = 0;
    for (const TMemoryDisplayLayer::TRequest& request : fLayer.requests().mid(before)) {
        captured += request.rect;
        area += qint64(request.rect.width()) * request.rect.height();
    }
    EXPECT_EQ(captured, QRegion(0, 0, 300, 100));
    EXPECT_EQ(area, 300 * 100) << "some of the overlap was captured twice";
    EXPECT_TRUE(showsScreen(reportsOf(left).at(0).frame, QRect(0, 0, 200, 100), QPoint(0, 0)));
    EXPECT_TRUE(showsScreen(reportsOf(right).at(0).frame, QRect(0, 0, 200, 100), QPoint(100, 0)));
}

TEST_F(ScraperTest, GrabbedAreaOutsideTheSharedRegionIsBlack) {
    auto* share = makeShare("a", kAppShareOutgoing);
    share->onApplicationMode();
    share->setGrabRect(QRect(50, 50, 100, 100));
    share->setGrabRegion(QRegion(75, 75, 50, 50));
    share->Start();
    // A desktop share beside it makes the captured area larger than the
    // application's region.
    TAppShare* desktop = regionShare("d", QRegion(0, 0, 400, 300));
    scraper().addClient(share);
    scraper().addClient(desktop);
    scraper().scrapeNow(share, true);
    ASSERT_TRUE(waitForReports(share, 1));
    const QImage frame = reportsOf(share).at(0).frame;
    ASSERT_EQ(frame.size(), QSize(100, 100));
    EXPECT_TRUE(showsScreen(frame, QRect(25, 25, 50, 50), QPoint(50, 50)));
    QRegion outside = QRegion(0, 0, 100, 100) - QRegion(25, 25, 50, 50);
    for (const QRect& rect : outside) EXPECT_TRUE(isBlack(frame, rect)) << rect.x() << "," << rect.y();
}

TEST_F(ScraperTest, NewSizeRecreatesTheBuffersAndStartsANewImage) {
    TAppShare* share = regionShare("o", QRegion(0, 0, 40, 30));
    scraper().addClient(share);
    scraper().scrapeNow(share, true);
    ASSERT_TRUE(waitForReports(share, 1));
    share->setGrabRegion(QRegion(10, 10, 60, 20));
    setTick(10000 + 1001);
    scraper().scrapeNow(share, true);
    ASSERT_TRUE(waitForReports(share, 2));
    const TSeenReport resized = reportsOf(share).at(1);
    EXPECT_TRUE(resized.resized);
    EXPECT_EQ(resized.rect, QRect(10, 10, 60, 20));
    ASSERT_EQ(resized.frame.size(), QSize(60, 20));
    EXPECT_TRUE(showsScreen(resized.frame, resized.frame.rect(), QPoint(10, 10)));
}

// Fresh buffers under 4 KiB come from ASan filled with 0xbe: unpainted
// memory would show.
TEST_F(ScraperTest, BoundsHalfOffTheScreensAreBlackThere) {
    TAppShare* share = regionShare("o", QRegion(390, 290, 30, 30));
    scraper().addClient(share);
    scraper().scrapeNow(share, true);
    ASSERT_TRUE(waitForReports(share, 1));
    const QImage frame = reportsOf(share).at(0).frame;
    EXPECT_TRUE(showsScreen(frame, QRect(0, 0, 10, 10), QPoint(390, 290)));
    EXPECT_TRUE(isBlack(frame, QRect(10, 0, 20, 30)));
    EXPECT_TRUE(isBlack(frame, QRect(0, 10, 10, 20)));
}

TEST_F(ScraperTest, WakeUpDuringACycleIsServedByTheNext) {
    // Shares fed with pictures have no rate, so no timer runs, and stay
    // running after a report.
    auto offline = [this](const char* id) {
        TAppShare* share = makeShare(id, kAppShareOfflineNoViewer);
        share->fSubmittedImage = QImage(20, 20, QImage::Format_RGB32);
        share->Start();
        return share;
    };
    TAppShare* holder = offline("h");
    TAppShare* glimpse = offline("g");
    glimpse->Stop();
    std::atomic<bool> asked{false};
    std::atomic<bool> captured{false};
    observeReports([&](const TScraperReport& report) {
        if (report.fClient->fShare == holder && !asked.exchange(true)) {
            // The other share's callback, inside the cycle, asks for a
            // picture of the glimpse.
            glimpse->fActive = true;
            glimpse->fState = TAppShare::kRunning;
            setTick(20000);
            fScraper->scrapeNow(glimpse, true);
        }
        if (report.fClient->fShare == glimpse && report.screen(report.fRect).pixel(5, 5) == ScreenPattern(0, 5, 5))
            captured = true;
    });
    const StopsScraperFirst stopsFirst{this};
    scraper().addClient(holder);
    scraper().addClient(glimpse);
    ASSERT_FALSE(cycleTimer().isActive());
    scraper().scrapeNow(holder, true);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return captured.load(); }));
    EXPECT_FALSE(cycleTimer().isActive());
}

TEST_F(ScraperTest, ScreenAddedLaterIsCaptured) {
    auto* share = makeShare("d", kAppShareOutgoing);
    share->onDesktopMode();
    share->Start();
    scraper().addClient(share);
    const QList<QRect> two{QRect(0, 0, 400, 300), QRect(400, 0, 200, 100)};
    fLayer.addDisplay(two.at(1), PatternImage(1, two.at(1).size()));
    TScreenList::instance()->setScreens(two);
    scraper().scrapeNow(share, true);
    ASSERT_TRUE(waitForReports(share, 1));
    const TSeenReport seen = reportsOf(share).at(0);
    EXPECT_EQ(seen.rect, QRect(0, 0, 600, 300));
    EXPECT_EQ(seen.frame.pixel(450, 50), ScreenPattern(1, 50, 50));
    EXPECT_TRUE(isBlack(seen.frame, QRect(400, 100, 200, 200)));
    EXPECT_EQ(scraper().numScreens(), 2);
}

TEST_F(ScraperTest, MainThreadChangesWhileCyclesRun) {
    SharingSession()->Config().fSnapFrameRate = 200;  // 5 ms
    std::atomic<const TAppShare*> removed{nullptr};
    std::atomic<int> afterRemoval{0};
    std::atomic<int> seen{0};
    observeReports([&](const TScraperReport& report) {
        if (report.fClient->fShare == removed.load()) ++afterRemoval;
        ++seen;
    });
    const StopsScraperFirst stopsFirst{this};
    TAppShare* steady = regionShare("s", QRegion(0, 0, 100, 100));
    scraper().addClient(steady);
    for (int round = 0; round < 30; ++round) {
        TAppShare* passing = regionShare(QStringLiteral("p%1").arg(round), QRegion(round, round, 50, 50));
        scraper().addClient(passing);
        setTick(10000 + 10 * round);
        QRegion announced(0, 0, 10, 10);
        scraper().scrapeNow(announced, round % 2);
        if (round % 3 == 0) {
            scraper().stealthPause();
            steady->stealthPause();
        } else {
            scraper().stealthResume();
            steady->stealthResume();
        }
        steady->Pause();
        steady->Resume();
        const int before = seen.load();
        TestSupport::spinUntil([&] { return seen.load() > before; }, 1000);
        scraper().removeClient(passing);
        removed = passing;
    }
    EXPECT_EQ(afterRemoval.load(), 0);
    EXPECT_GT(seen.load(), 0);
}

TEST_F(ScraperTest, DestroyedDuringACycleEndsAfterIt) {
    TAppShare* share = regionShare("g", QRegion(0, 0, 20, 20), kAppShareGlimpse);
    share->fState = TAppShare::kRunning;
    std::atomic<bool> inCycle{false};
    std::atomic<bool> deleting{false};
    std::atomic<int> cycles{0};
    observeReports([&](const TScraperReport&) {
        if (++cycles > 1) return;
        // A wake-up waits for the next cycle, which the stop request forestalls.
        setTick(50000);
        fScraper->scrapeNow(share, true);
        inCycle = true;
        while (!deleting) QThread::yieldCurrentThread();
    });
    const StopsScraperFirst stopsFirst{this};
    scraper().addClient(share);
    scraper().scrapeNow(share, true);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return inCycle.load(); }));
    deleting = true;
    fScraper.reset();
    const int ended = cycles.load();
    EXPECT_GE(ended, 1);
    EXPECT_LE(ended, 2);
    TestSupport::spinFor(20);
    EXPECT_EQ(cycles.load(), ended);
}

TEST_F(ScraperTest, ShareChangesOnTheMainThreadWhileItsReportsRun) {
    SharingSession()->Config().fSnapFrameRate = 200;  // 5 ms
    std::atomic<int> reports{0};
    observeReports([&](const TScraperReport&) { ++reports; });
    const StopsScraperFirst stopsFirst{this};
    for (int round = 0; round < 10; ++round) {
        TAppShare* share = regionShare(QStringLiteral("c%1").arg(round), QRegion(0, 0, 60, 40));
        fShares.removeOne(share);
        scraper().addClient(share);
        for (int step = 0; step < 6; ++step) {
            setTick(10000 + 1000 * (10 * round + step));
            scraper().scrapeNow(share, true);
            const int before = reports.load();
            TestSupport::spinUntil([&] { return reports.load() > before; }, 1000);
            switch (step % 3) {
                case 0:
                    share->Pause();
                    share->Resume();
                    break;
                case 1:
                    share->onApplicationMode();
                    share->setGrabRect(QRect(0, 0, 80 + step, 50));
                    share->setGrabRegion(QRegion(step, step, 40, 30));
                    break;
                default:
                    share->onRegionMode();
                    share->setGrabRegion(QRegion(0, 0, 60 + step, 40));
                    share->Start();
                    break;
            }
        }
        scraper().removeClient(share);
        delete share;  // its frame buffer's thread runs
    }
    EXPECT_GT(reports.load(), 0);
}

// A report of a new size makes the share's registry share on the scraper
// thread from its content item, colour depth and destination, which the
// main thread sets meanwhile, as it opens and closes content.
TEST_F(ScraperTest, ReportsReadTheShareAndTheContentTheMainThreadChanges) {
    SharingSession()->Config().fSnapFrameRate = 200;  // 5 ms
    std::atomic<int> reports{0};
    observeReports([&](const TScraperReport&) { ++reports; });
    const StopsScraperFirst stopsFirst{this};
    TSessionGroupMgr& roster = *SharingSession()->fGroupMgr;
    const auto open = [&roster](const QString& id) {
        roster.HandleContentOpened(TContentItem::kContentShared, id, "item", TContentType(TContentType::kTypeSharing, "T"),
                                   TAgendaItem(), -1, 0, 0, QString());
    };
    open(QStringLiteral("shared-0"));
    TAppShare* share = regionShare("r", QRegion(0, 0, 60, 40));
    share->fContentID = QStringLiteral("shared-0");
    scraper().addClient(share);
    for (int round = 1; round <= 20; ++round) {
        setTick(10000 + 1000 * round);
        share->setGrabRegion(QRegion(0, 0, 60 + round, 40));
        scraper().scrapeNow(share, true);
        const QString next = QStringLiteral("shared-%1").arg(round);
        open(next);
        share->fContentID = next;
        share->fColorDepth = round % 2 ? TSessionConfig::kColorDepthFull : TSessionConfig::kColorDepth16Bit;
        share->fDestination = TSessionScope::FromFCID(round);
        roster.HandleContentClosed(QStringLiteral("shared-%1").arg(round - 1));
        const int before = reports.load();
        TestSupport::spinUntil([&] { return reports.load() > before; }, 1000);
    }
    scraper().removeClient(share);
    fScraper.reset();
    EXPECT_GT(reports.load(), 0);
    EXPECT_FALSE(share->fRegistryShareID.isEmpty()) << "the content made registry shares";
}

// What the scraper asks of the roster, asked on another thread while the
// main thread opens and closes content.
TEST_F(ScraperTest, TheRosterIsAskedForContentWhileTheMainThreadChangesIt) {
    TSessionGroupMgr& roster = *SharingSession()->fGroupMgr;
    std::atomic<bool> done{false};
    std::atomic<int> found{0};
    std::thread asker([&] {
        while (!done)
            if (roster.GetContent(QStringLiteral("asked")).type().GetType() == TContentType::kTypeSharing) ++found;
    });
    for (int round = 0; round < 200; ++round) {
        roster.HandleContentOpened(TContentItem::kContentShared, QStringLiteral("asked"), "item",
                                   TContentType(TContentType::kTypeSharing, "T"), TAgendaItem(), -1, 0, 0, QString());
        roster.HandleContentClosed(QStringLiteral("asked"));
    }
    roster.HandleContentOpened(TContentItem::kContentShared, QStringLiteral("asked"), "item",
                               TContentType(TContentType::kTypeSharing, "T"), TAgendaItem(), -1, 0, 0, QString());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return found.load() > 0; }, 5000));
    done = true;
    asker.join();
    roster.HandleContentClosed(QStringLiteral("asked"));
}

}  // namespace

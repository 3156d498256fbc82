#include "tests/meshtide/bvStudio/scraper_fixture.h"

#include "meshtide/bvStudio/ScreenList.h"
#include "meshtide/bvStudio/SharingSession.h"
#include "meshtide/bvsession/ContentItem.h"
#include "meshtide/bvsession/ContentType.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvutils/System.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"

#include <utility>

namespace Meshtide::Test {

namespace {

const QString kNoRegistryContent = QStringLiteral("scraper-only");

}  // namespace

std::atomic<quint64> ScraperTest::sTick{10000};

QRgb ScreenPattern(int screen, int x, int y) { return qRgb(screen * 100 + 20 + (x / 256) * 7, x % 256, y % 256); }

QImage PatternImage(int screen, const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) image.setPixel(x, y, ScreenPattern(screen, x, y));
    return image;
}

void ScraperTest::SetUp() {
    TestSupport::EnsureGuiApplication();
    TDisplayLayer::setInstance(&fLayer);
    TSystem::SetTickSource([] { return sTick.load(); });
    setScreens({QRect(0, 0, 400, 300)});
    SharingSession()->fGroupMgr->HandleContentOpened(TContentItem::kContentShared, kNoRegistryContent, "item",
                                                     TContentType(TContentType::kTypeSlatewell, "T"), TAgendaItem(),
                                                     -1, 0, 0, QString());
}

void ScraperTest::TearDown() {
    fScraper.reset();
    qDeleteAll(fShares);
    fCapture.reset();
    TSystem::SetTickSource(nullptr);
    TDisplayLayer::setInstance(nullptr);
}

void ScraperTest::setScreens(const QList<QRect>& geometries) {
    fLayer.clear();
    for (int i = 0; i < geometries.size(); ++i)
        fLayer.addDisplay(geometries.at(i), PatternImage(i, geometries.at(i).size()));
    TScreenList::instance()->setScreens(geometries);
    if (!fCapture) fCapture = std::make_unique<VScreen>(nullptr);
    TLowCapture::sCaptureMode = 102;
}

void ScraperTest::record(const TScraperReport& report) {
    TSeenReport seen{report.fClient->fShare, report.fRegion, report.fRect, report.fEmpty, report.fResized,
                     report.screen(report.fRect).copy()};
    {
        TMutexLocker lock(&fReportsLock);
        fReports.push_back(std::move(seen));
    }
    TMutexLocker lock(&fObserverLock);
    const RecordingAppShare::Observer observer = fObserver;
    lock.unlock();
    if (observer) observer(report);
}

void ScraperTest::observeReports(RecordingAppShare::Observer observer) {
    TMutexLocker lock(&fObserverLock);
    fObserver = std::move(observer);
}

TAppShare* ScraperTest::makeShare(const QString& id, eAppShareType kind) {
    auto* share = new RecordingAppShare(id, kind, [this](const TScraperReport& report) { record(report); });
    share->fContentID = kNoRegistryContent;
    fShares.append(share);
    return share;
}

TAppShare* ScraperTest::regionShare(const QString& id, const QRegion& region, eAppShareType kind) {
    auto* share = makeShare(id, kind);
    share->onRegionMode();
    share->setGrabRegion(region);
    share->Start();
    return share;
}

TScraperThread& ScraperTest::scraper() {
    if (!fScraper) {
        fCycleTimer = new QTimer;
        fScraper = std::make_unique<TScraperThread>(nullptr, fCycleTimer);
        fScraper->start();
    }
    return *fScraper;
}

QList<TSeenReport> ScraperTest::reports() const {
    TMutexLocker lock(&fReportsLock);
    return QList<TSeenReport>(fReports.begin(), fReports.end());
}

QList<TSeenReport> ScraperTest::reportsOf(const TAppShare* share) const {
    QList<TSeenReport> of;
    for (const TSeenReport& seen : reports())
        if (seen.share == share) of.append(seen);
    return of;
}

bool ScraperTest::waitForReports(const TAppShare* share, int count) {
    return TestSupport::spinUntil([&] { return reportsOf(share).size() >= count; });
}

}  // namespace Meshtide::Test

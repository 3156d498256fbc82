// The scraper's throttle on a connected session: reports wait while sharing
// messages are still queued (the fake server leaves every post unanswered),
// except a share's first.
#include <gtest/gtest.h>

#include "meshtide/bvStudio/SharingMgr.h"
#include "meshtide/bvStudio/bvappshare.h"
#include "meshtide/bvStudio/capturethread.h"
#include "meshtide/bvsession/SessionMgr_Transport.h"
#include "meshtide/bvsession/SessionTransport.h"
#include "tests/meshtide/bvStudio/share_registry_fixture.h"
#include "tests/meshtide/bvsession/session_mgr_fixture.h"

using namespace Meshtide::Test;

namespace {

class ScraperSession : public SessionMgrSessionTest {
protected:
    bool sendInProgress() const {
        TMutexLocker lock(fManager->fXportMutex);
        return fManager->fXportThread && fManager->fXportThread->transport &&
               fManager->fXportThread->transport->IsSendInProgress();
    }
    void TearDown() override {
        TSessionMgr::fgSession = nullptr;
        SessionMgrSessionTest::TearDown();
    }
};

TEST_F(ScraperSession, QueuedShareMessagesHoldBackAllButTheFirstReport) {
    ASSERT_TRUE(connected());
    TSessionMgr::fgSession = fManager;
    TAppShare share(QStringLiteral("o"), kAppShareOutgoing, nullptr);
    share.onRegionMode();
    share.setGrabRegion(QRegion(0, 0, 10, 10));
    share.Start();
    TScraperClient client(&share);
    client.fLastTick = 5000;
    ASSERT_FALSE(fManager->ShouldThrottleShareData());
    EXPECT_TRUE(client.checkDoCallback(7000));

    ASSERT_TRUE(fHarness->server().control(
        QJsonObject{{"cmd", "scenario"}, {"set", QJsonObject{{"posts", QJsonObject{{"hold", true}}}}}}));
    TSharingMgr& registry = *fManager->fSharingMgr;
    const QString id = registry.createShare(QStringLiteral("c1"), QRect(0, 0, 100, 100), QRegion(0, 0, 100, 100),
                                            QRegion(), 60, 50, TSessionConfig::kColorDepthFull,
                                            TSessionScope::FromFCID(7));
    registry.updateShare(id, CellFrame(0), {}, false);
    // A post stays unanswered: what follows waits in the queues.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return sendInProgress(); }, 20000));
    registry.updateShare(id, CellFrame(1), {}, true);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return fManager->ShouldThrottleShareData(); }, 20000));
    EXPECT_FALSE(client.checkDoCallback(7000));
    client.fLastTick = 0;
    EXPECT_TRUE(client.checkDoCallback(7000)) << "the first report is never held back";
}

}  // namespace

// The registry of a connected session: share ids from the connection's
// cookie and the own id, and background bases held back while one is still
// queued (the fake server leaves every post unanswered).
#include <gtest/gtest.h>

#include "meshtide/bvStudio/SharingMgr.h"
#include "meshtide/bvStudio/SharingMgr_Share.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr_Transport.h"
#include "meshtide/bvsession/SessionTransport.h"
#include "meshtide/bvutils/idcode.h"
#include "tests/meshtide/bvStudio/share_registry_fixture.h"
#include "tests/meshtide/support/logger_capture.h"
#include "tests/meshtide/support/server_inbox.h"

using namespace Meshtide::Test;

namespace {

class ShareRegistrySession : public SessionMgrSessionTest {
protected:
    QJsonObject scenario() const override { return QJsonObject{{"keep_alive_seconds", 60}, {"class", 5}}; }

    QString share() {
        return fManager->fSharingMgr->createShare(QStringLiteral("c1"), QRect(0, 0, 100, 100), QRegion(0, 0, 100, 100),
                                                  QRegion(), 60, 50, TSessionConfig::kColorDepthFull,
                                                  TSessionScope::FromFCID(7));
    }
    bool sendInProgress() const {
        TMutexLocker lock(fManager->fXportMutex);
        return fManager->fXportThread && fManager->fXportThread->transport &&
               fManager->fXportThread->transport->IsSendInProgress();
    }
};

TEST_F(ShareRegistrySession, OwnShareIdsComeFromTheCookieAndTheOwnId) {
    ASSERT_TRUE(connected());
    ASSERT_EQ(fManager->GetCookie(), 5);
    fManager->fGroupMgr->fMyFCID = 12;
    LoggerCapture log;
    ServerInbox inbox(*fManager, fHarness->server());
    ASSERT_TRUE(inbox.clear());
    ASSERT_TRUE(inbox.hold());
    const QString id = share();
    EXPECT_EQ(id, EncodeID(5) + "." + EncodeID(12) + "." + EncodeID(1));
    ASSERT_EQ(inbox.received().size(), 1);
    EXPECT_TRUE(inbox.received()[0].startsWith("232:"));
    EXPECT_EQ(inbox.priorities(), QList<int>{3});
    EXPECT_TRUE(log.contains(
        QStringLiteral("TSharingMgr::createShare() shareID=%1 contentID=c1 scrn=100x100 dest=7").arg(id)));
}

TEST_F(ShareRegistrySession, AQueuedBackgroundBaseHoldsBackTheNext) {
    ASSERT_TRUE(connected(SessionHarness::webServerOnly(), [](TSessionConfig& config) {
        config.fBaseFrameInterval = 1;
        config.fDeltaSizeBeforeBase = 0;
    }));
    ASSERT_TRUE(fHarness->server().control(
        QJsonObject{{"cmd", "scenario"}, {"set", QJsonObject{{"posts", QJsonObject{{"hold", true}}}}}}));
    TSharingMgr& registry = *fManager->fSharingMgr;
    const QString id = share();
    registry.updateShare(id, CellFrame(0), {}, false);
    // A post stays unanswered: what follows waits in the queues.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return sendInProgress(); }, 20000));
    registry.updateShare(id, CellFrame(1), {QRect(0, 0, 10, 10)}, false);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return fManager->IsLowPrioShareBaseQueued(); }, 20000));
    registry.updateShare(id, CellFrame(2), {QRect(10, 0, 10, 10)}, false);
    TSharingMgr::TShare own = registry.shares.value(id);
    EXPECT_FALSE(own.sharerBaseMsgs(0, -1).isEmpty()) << "the second frame's base was not handed out";
}

}  // namespace

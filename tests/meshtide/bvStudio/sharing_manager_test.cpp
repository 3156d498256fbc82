// The sharing manager without a connection: its factory and the context
// text, starting and ending the local user's share, the roster's reactions,
// the four channels' readiness and the manager's own end.
#include <gtest/gtest.h>

#include <QPointer>
#include <QSignalSpy>

#include <thread>

#include "meshtide/bvStudio/ScreenCapture.h"
#include "meshtide/bvStudio/appsharemgr.h"
#include "meshtide/bvStudio/capturethread.h"
#include "meshtide/bvsession/ContentType.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvStudio/SharingSession.h"
#include "tests/meshtide/support/logger_capture.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "tests/support/qt_message_capture.h"

using namespace Meshtide::Test;

namespace {

constexpr long kMe = 12;
constexpr long kOther = 34;

class SharingManager : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::EnsureGuiApplication();
        fSession = SharingSession();
        fSession->fGroupMgr->fMyFCID = kMe;
        fSession->fGroupMgr->HandleAddUser(kMe, "Lee Local", "", 101, 0, 0);
        fManager = std::make_unique<TAppShareMgr>(nullptr);
    }
    void TearDown() override {
        fManager.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TAppShareMgr& manager() { return *fManager; }
    bool scraped(TAppShare* share) { return TScraperThread::sScraperThread->hasClient(share); }
    void openContent(const QString& id, int type, long creator, const QString& context) {
        fSession->fGroupMgr->HandleContentOpened(TContentItem::kContentShared, id, "item " + id,
                                                 TContentType(TContentType::ETypes(type), "T"), TAgendaItem(), -1,
                                                 creator, 0, context);
    }

    TSessionMgr* fSession = nullptr;
    std::unique_ptr<TAppShareMgr> fManager;
};

// The scraper skips every cycle without a capture: the manager makes one when
// nobody has, ends it with itself, and leaves one made before it alone.
TEST_F(SharingManager, MakesTheCaptureItsScraperReadsWhenNoneExists) {
    ASSERT_NE(VScreen::fsCapture, nullptr);
    EXPECT_FALSE(VScreen::fsCapture->screens().isEmpty());
    fManager.reset();
    EXPECT_EQ(VScreen::fsCapture, nullptr);
    VScreen own(nullptr);
    fManager = std::make_unique<TAppShareMgr>(nullptr);
    EXPECT_EQ(VScreen::fsCapture, &own);
    fManager.reset();
    EXPECT_EQ(VScreen::fsCapture, &own);
}

TEST_F(SharingManager, FactoryAndContextAsTables) {
    // A viewed share from its context: current, set up and started for the view.
    QSignalSpy setup(&manager(), qOverload<int>(&TAppShareMgr::sigShareUISetup));
    QSignalSpy start(&manager(), &TAppShareMgr::sigShareUIStart);
    TAppShare* viewed = manager().fromContext("abc,5,-1,full,2", kAppShareViewed);
    ASSERT_TRUE(viewed);
    EXPECT_EQ(viewed->fShareID, "abc");
    EXPECT_EQ(viewed->fType, kAppShareViewed);
    EXPECT_EQ(viewed->fSharerID, 5);
    EXPECT_EQ(viewed->fContextMode, 2);
    EXPECT_EQ(manager().fCurrentShare, viewed);
    ASSERT_EQ(setup.size(), 1);
    ASSERT_EQ(start.size(), 1);
    EXPECT_EQ(setup[0][0].toInt(), 4);
    EXPECT_EQ(start[0][0].toInt(), 4);
    viewed->fSharerID = 99;
    viewed->fContextMode = 0;
    EXPECT_EQ(manager().fromContext("abc,5,-1,full,2", kAppShareOutgoing), viewed);
    EXPECT_EQ(viewed->fSharerID, 5);
    EXPECT_EQ(viewed->fContextMode, 2);
    EXPECT_EQ(viewed->fType, kAppShareViewed);
    EXPECT_EQ(setup.size(), 1);
    EXPECT_EQ(manager().fromContext("abc,5,-1,full", kAppShareViewed), nullptr);
    EXPECT_EQ(manager().find("abc"), viewed);
    EXPECT_EQ(manager().sneakPeekMode("abc,5,-1,full"), 0);
    EXPECT_EQ(manager().sneakPeekMode("abc,5,-1,full,3"), 3);

    // Which kinds the scraper captures for, and what else each kind gets.
    openContent("glimpse-item", TContentType::kTypeVoradav, kOther, "12:34");
    struct TKind {
        eAppShareType type;
        const char* id;
        bool scraped;
    } const kinds[] = {
        {kAppShareOutgoing, "k1", true},  {kAppShareControlled, "k4", false}, {kAppShareGlimpse, "Voradav[00000012][00000034]", true},
        {kAppShareHost, "k7", false},     {kAppShareRecorded, "k8", true},    {kAppShareRecording, "k12", true},
    };
    for (const TKind& k : kinds) {
        TAppShare* share = manager().fromContext(QStringLiteral("%1,7,-1,full,1").arg(k.id), k.type);
        ASSERT_TRUE(share) << k.id;
        EXPECT_EQ(scraped(share), k.scraped) << k.id;
    }
    EXPECT_FALSE(scraped(viewed));
    EXPECT_EQ(manager().find("Voradav[00000012][00000034]")->fContentID.get(), "glimpse-item");
    EXPECT_EQ(manager().find("k12")->fDestination.get().GetScopeParam(), TSessionScope::PVR.GetScopeParam());
    EXPECT_EQ(manager().find("k7")->fMonitor, 0);
    EXPECT_EQ(manager().fCurrentShare, manager().find("k4"));
}

TEST_F(SharingManager, StartingADesktopShareOnTheOwnInitiative) {
    LoggerCapture log;
    QSignalSpy start(&manager(), &TAppShareMgr::sigShareUIStart);
    manager().fSharerId = kMe;
    manager().fShareMode = TAppShare::kModeDesktop;
    manager().Start(false);
    TAppShare* share = manager().fCurrentShare;
    ASSERT_TRUE(share);
    // A braceless UUID of 36 characters.
    EXPECT_EQ(share->fShareID.size(), 36);
    EXPECT_EQ(share->fShareID.count('-'), 4);
    EXPECT_FALSE(share->fShareID.contains('{'));
    EXPECT_EQ(manager().fShareId, share->fShareID);
    EXPECT_EQ(manager().toContext(share), share->fShareID + ",12,-1,full,1");
    EXPECT_TRUE(log.contains("Share started in  Desktop share mode."));
    ASSERT_EQ(start.size(), 1);
    EXPECT_EQ(start[0][0].toInt(), 1);
    EXPECT_EQ(share->state(), TAppShare::kRunning);
    EXPECT_EQ(share->mode(), TAppShare::kModeDesktop);
    EXPECT_TRUE(manager().running());
    EXPECT_TRUE(manager().amISharing());
    EXPECT_TRUE(manager().hasUIControl());
    EXPECT_TRUE(manager().running(share->fShareID));
    EXPECT_TRUE(scraped(share));
    // The factory leaves a known id alone.
    EXPECT_EQ(manager().fromContext(share->fShareID + ",12,-1,full,1", kAppShareViewed)->fType, kAppShareOutgoing);
}

TEST_F(SharingManager, OwnSharingItemsAreNamedAfterTheLocalUser) {
    openContent("mine", TContentType::kTypeSharing, kMe, "x,12,-1,full,1");
    openContent("theirs", TContentType::kTypeSharing, kOther, "y,34,-1,full,1");
    openContent("other", 3, kMe, "");
    EXPECT_EQ(fSession->fGroupMgr->GetContent("mine").name(), "Sharing (Lee Local)");
    EXPECT_EQ(fSession->fGroupMgr->GetContent("theirs").name(), "item theirs");
    EXPECT_EQ(fSession->fGroupMgr->GetContent("other").name(), "item other");
}

TEST_F(SharingManager, OwnSharingItemsInABreakoutGroupAreNamedAfterTheLocalUserToo) {
    fSession->fGroupMgr->HandleUserGroupChange(kMe, 2);
    openContent("mine", TContentType::kTypeSharing, kMe, "x,12,-1,full,1");
    EXPECT_EQ(fSession->fGroupMgr->GetContent("mine").name(), "Sharing (Lee Local)");
}

TEST_F(SharingManager, EndingAsATable) {
    QSignalSpy stop(&manager(), &TAppShareMgr::sigShareUIStop);
    QSignalSpy cleanup(&manager(), &TAppShareMgr::sigShareUICleanup);
    // No current share: Stop cleans up.
    manager().Stop(true);
    EXPECT_TRUE(stop.isEmpty());
    ASSERT_EQ(cleanup.size(), 1);
    EXPECT_EQ(cleanup[0][0].toInt(), 0);

    // A local share neither running nor paused: nothing.
    TAppShare* own = manager().fromContext("own,12,-1,full,1", kAppShareOutgoing);
    openContent("own-item", TContentType::kTypeSharing, kMe, "own,12,-1,full,1");
    own->fContentID = "own-item";
    manager().Stop(true);
    EXPECT_TRUE(stop.isEmpty());
    // Running: stopped, signalled, its item closed.
    own->setState(TAppShare::kRunning);
    manager().Stop(true);
    ASSERT_EQ(stop.size(), 1);
    EXPECT_EQ(stop[0][0].toString(), "own");
    EXPECT_NE(own->state(), TAppShare::kRunning);
    EXPECT_TRUE(fSession->fGroupMgr->GetContent("own-item").id().isEmpty());

    // Deleting the current share: every query false at once, gone on the next turn.
    QPointer<TAppShare> gone = own;
    manager().fShareMode = TAppShare::kModeDesktop;
    manager().Cleanup(false);
    EXPECT_EQ(cleanup.size(), 2);
    EXPECT_EQ(cleanup[1][0].toInt(), 1);
    EXPECT_EQ(stop.size(), 2);
    EXPECT_FALSE(manager().running() || manager().paused() || manager().amISharing() || manager().hasUIControl() ||
                 manager().isSharingActive(TAppShare::kModeDesktop));
    EXPECT_FALSE(manager().find("own"));
    EXPECT_FALSE(scraped(gone));
    EXPECT_TRUE(manager().fShareId.isEmpty());
    ASSERT_TRUE(gone);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(gone);
}

TEST_F(SharingManager, TheLocalUserLeavingOrMovingStopsItsShare) {
    for (int move = 0; move < 2; ++move) {
        TAppShare* own = manager().fromContext(QStringLiteral("own%1,12,-1,full,1").arg(move), kAppShareOutgoing);
        own->setState(TAppShare::kRunning);
        QSignalSpy stop(&manager(), &TAppShareMgr::sigShareUIStop);
        const TSessionUser me = fSession->fGroupMgr->At(0).GetUser(kMe);
        if (move)
            manager().onUserChangeGroup(me, TSessionGroup(), TSessionGroup());
        else
            manager().onUserLeft(me);
        EXPECT_EQ(stop.size(), 1) << move;
        EXPECT_NE(own->state(), TAppShare::kRunning) << move;
    }
}

TEST_F(SharingManager, ChannelsAsATable) {
    const QString names[] = {"rcsharing", "AppShareMouse", "AppShareCommand", "AppShareRequest"};
    QSignalSpy ready(&manager(), &TBrevanData::sigReady);
    TestSupport::QtMessageCapture messages;
    manager().OnChannelResponse("AppShareCommand", 9, false);
    manager().OnChannelResponse("SomethingElse", 9, true);
    EXPECT_TRUE(ready.isEmpty());
    EXPECT_EQ(manager().fCommandChannel, 0xFF);
    quint8 number = 3;
    // The transport thread answers.
    std::thread([&] {
        for (const QString& name : names) manager().OnChannelResponse(name, number++, true);
    }).join();
    ASSERT_EQ(ready.size(), 4);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(ready[i][0].toBool()) << i;
    EXPECT_TRUE(ready[3][0].toBool());
    EXPECT_EQ(manager().fRcChannel, 3);
    EXPECT_EQ(manager().fMouseChannel, 4);
    EXPECT_EQ(manager().fCommandChannel, 5);
    EXPECT_EQ(manager().fRequestChannel, 6);
    const QStringList lines = messages.texts(QtDebugMsg);
    EXPECT_EQ(lines.count("channel response:::::true"), 5);
    EXPECT_EQ(lines.count("channel response:::::false"), 1);
    EXPECT_EQ(TAppShareMgr::commandChannel(), "AppShareCommand");
    EXPECT_EQ(TAppShareMgr::requestChannel(), "AppShareRequest");
    EXPECT_EQ(TAppShareMgr::cursorChannel(), "AppShareMouse");

    // Request data goes to the manager's thread; other channels' is ignored.
    QSignalSpy requests(&manager(), &TAppShareMgr::sigRequestData);
    std::thread([&] {
        manager().OnDataFromChannel(6, "request");
        manager().OnDataFromChannel(5, "frame");
    }).join();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0][0].toByteArray(), "request");
}

TEST_F(SharingManager, AManagerBeforeTheSessionConnectsStaysNotReady) {
    EXPECT_EQ(manager().ready(), 0);
    EXPECT_EQ(manager().fCommandChannel, 0xFF);
    EXPECT_EQ(manager().fRequestChannel, 0xFF);
    EXPECT_EQ(TAppShareMgr::fgAppShare, &manager());
}

TEST_F(SharingManager, DestroyingTheManagerDeletesItsShares) {
    TAppShare* own = manager().fromContext("own,12,-1,full,1", kAppShareOutgoing);
    own->setState(TAppShare::kRunning);
    QPointer<TAppShare> running = own;
    QPointer<TAppShare> viewed = manager().fromContext("seen,34,-1,full,1", kAppShareViewed);
    QPointer<TScraperThread> scraper = TScraperThread::sScraperThread;
    ASSERT_TRUE(running && viewed && scraper);
    fManager.reset();
    EXPECT_FALSE(running);
    EXPECT_FALSE(viewed);
    EXPECT_FALSE(scraper);
    EXPECT_EQ(TAppShareMgr::fgAppShare, nullptr);
    EXPECT_EQ(TScraperThread::sScraperThread, nullptr);
}

}  // namespace

// Sharing requests between participants in a session of the fake server:
// the process-wide manager's sharing manager (Lee) and the channel peer
// (Ann), which sends and records "AppShareRequest" data.
#include <QMap>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <memory>

#include "meshtide/actions/MetaAction.h"
#include "meshtide/bvStudio/RemoteEventMsg.h"
#include "meshtide/bvStudio/ShareMsg.h"
#include "meshtide/bvStudio/StudioMsg.h"
#include "meshtide/bvStudio/appsharemgr.h"
#include "meshtide/bvStudio/bvappshare.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionVariable.h"
#include "tests/meshtide/bvStudio/requests_received.h"
#include "tests/meshtide/bvStudio/sharing_session_fixture.h"
#include "tests/meshtide/support/channel_peer.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/qt_message_capture.h"

using namespace Meshtide::Test;
using TestSupport::spinUntil;

namespace {

const QString kPending = QStringLiteral("SharingPending");

class SharingRequestsTest : public SharingRequestPeerTest<SharedSessionTest> {
protected:
    static void SetUpTestSuite() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        SharedSessionTest::SetUpTestSuite();
    }
    long own() const { return id(0); }
    long peer() const { return id(1); }
    // A new manager once the last is gone, as a session has one at a time:
    // the last one's capture thread reads the manager the new one names.
    void freshManager() {
        fShares.reset();
        fShares = std::make_unique<TAppShareMgr>(nullptr);
    }
    // The peer sends a request; answers once the manager has handled it
    // (a kind-9 marker after it, on the same channel, has been handled).
    bool peerSends(int kind, const QString& shareId = QString(), qint32 value = 0, long sender = -1) {
        return peerSendsBytes(request(kind, shareId, value, sender));
    }
    bool peerSendsBytes(const QByteArray& bytes) {
        QSignalSpy marker(fShares.get(), &TAppShareMgr::sigAttendeeStop);
        return peerSendsToLee(bytes) && peerSendsToLee(request(9)) &&
               spinUntil([&] { return marker.size() == 1; }, 20000);
    }
    QList<TStudioMsg> peerReceived(int count) { return RequestsReceived(*fPeer, count); }
    // Ann sets a variable; once Lee has it, Lee sets one that Ann waits for:
    // what either sent before has then arrived.
    bool roundTripThroughLee(const QString& value) {
        const QString name = QStringLiteral("RoundTrip");
        const TSessionScope lees(fManagers[0], TSessionScope::kUserScopeAll, fManagers[0]->GetMe().GetGroupID());
        const TSessionScope anns(fManagers[1], TSessionScope::kUserScopeAll, fManagers[1]->GetMe().GetGroupID());
        return fPeer->setVariable(name, value) &&
               spinUntil([&] { return fManagers[0]->GetVariable(name, lees).GetValue() == value; }, 20000) &&
               fManagers[0]->SetVariable(name, value + QStringLiteral(" back"), lees, true) &&
               spinUntil([&] { return fManagers[1]->GetVariable(name, anns).GetValue() == value + " back"; }, 20000);
    }
    QString pending() {
        const TSessionScope group(fManagers[0], TSessionScope::kUserScopeAll, fManagers[0]->GetMe().GetGroupID());
        const TSessionVariable var = fManagers[0]->GetVariable(kPending, group);
        return var.GetName().isEmpty() ? QStringLiteral("none") : var.GetValue();
    }
    bool pendingBecomes(const QString& value) {
        return spinUntil([&] { return pending() == value; }, 20000);
    }
};

TEST_F(SharingRequestsTest, VoradavIdsArePaddedToEightCharacters) {
    EXPECT_EQ(TAppShareMgr::voradavId(12, 34), "Voradav[00000012][00000034]");
    EXPECT_EQ(TAppShareMgr::voradavId(-1, 7), "Voradav[-0000001][00000007]");
}

TEST_F(SharingRequestsTest, TheReceivedKindsAreDispatched) {
    QSignalSpy glimpseAsked(fShares.get(), &TAppShareMgr::sigVoradavRequest);
    ASSERT_TRUE(peerSends(4));
    ASSERT_EQ(glimpseAsked.size(), 1);
    EXPECT_EQ(glimpseAsked[0][0].toInt(), peer());

    QSignalSpy attendee(fShares.get(), &TAppShareMgr::sigAttendeeShare);
    ASSERT_TRUE(peerSends(7, "S7"));
    ASSERT_EQ(attendee.size(), 1);
    EXPECT_EQ(attendee[0][0].toInt(), peer());
    EXPECT_EQ(attendee[0][1].toString(), "S7");
    EXPECT_EQ(fShares->fRequesterFCID, peer());
    EXPECT_EQ(fShares->fRemoteSharerFCID, own());

    QSignalSpy setup(fShares.get(), qOverload<QString>(&TAppShareMgr::sigShareUISetup));
    ASSERT_TRUE(peerSends(12));
    ASSERT_EQ(setup.size(), 1);
    EXPECT_EQ(setup[0][0].toString(), "Share");

    // A viewed share's own state follows its sharer's frames; the manager
    // tells the share UI.
    TAppShare* viewed = fShares->fromContext(QStringLiteral("V1,%1,-1,full,1").arg(peer()), kAppShareViewed);
    viewed->setState(TAppShare::kRunning);
    QSignalSpy paused(fShares.get(), &TAppShareMgr::sigShareUIPause);
    QSignalSpy resumed(fShares.get(), &TAppShareMgr::sigShareUIResume);
    QSignalSpy stopped(fShares.get(), &TAppShareMgr::sigShareUIStop);
    ASSERT_TRUE(peerSends(15));
    ASSERT_EQ(paused.size(), 1);
    EXPECT_EQ(paused[0][0].toString(), "V1");
    ASSERT_TRUE(peerSends(16));
    ASSERT_EQ(resumed.size(), 1);
    EXPECT_EQ(resumed[0][0].toString(), "V1");
    ASSERT_TRUE(peerSends(14));
    ASSERT_EQ(stopped.size(), 1);
    EXPECT_EQ(stopped[0][0].toString(), "V1");
    QSignalSpy cleanup(fShares.get(), &TAppShareMgr::sigShareUICleanup);
    ASSERT_TRUE(peerSends(17));
    EXPECT_EQ(cleanup.size(), 1);
    fShares->deleteAppShare(viewed);

    QSignalSpy cancelled(fShares.get(), &TAppShareMgr::sigShareUIRemoteCancel);
    ASSERT_TRUE(peerSends(18));
    EXPECT_EQ(cancelled.size(), 1) << "no current share, none named: both absent";

    QSignalSpy glimpsed(fShares.get(), &TAppShareMgr::sigVoradavd);
    ASSERT_TRUE(peerSends(19, QString(), 1));
    const QString glimpseId = TAppShareMgr::voradavId(peer(), own());
    ASSERT_EQ(glimpsed.size(), 1);
    EXPECT_EQ(glimpsed[0][0].toString(), glimpseId);
    ASSERT_TRUE(fShares->find(glimpseId));
    EXPECT_EQ(fShares->find(glimpseId)->name(), "Ann");

    // Kinds the manager leaves to the named share change nothing here.
    const int before = fShares->shareCount();
    for (int kind : {5, 6, 8, 10, 11}) ASSERT_TRUE(peerSends(kind, glimpseId));
    EXPECT_EQ(fShares->shareCount(), before);
    ASSERT_TRUE(peerSendsBytes(QByteArray("not a request")));
    EXPECT_EQ(fShares->shareCount(), before);
}

TEST_F(SharingRequestsTest, AShareAnswerEndsThePendingRequest) {
    const struct {
        qint32 mode;
        int cancels;
    } cases[] = {{0, 1}, {2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        fShares->requestShare(peer());
        ASSERT_TRUE(pendingBecomes(QString::number(peer())));
        QSignalSpy cancelled(fShares.get(), &TAppShareMgr::sigShareUIRemoteCancel);
        ASSERT_TRUE(peerSends(21, QString(), c.mode));
        EXPECT_EQ(cancelled.size(), c.cancels);
        EXPECT_EQ(fShares->fShareMode, c.mode);
        EXPECT_TRUE(pendingBecomes("none"));
    }
}

TEST_F(SharingRequestsTest, RequestsReachTheirPeers) {
    QSignalSpy asked(fShares.get(), &TAppShareMgr::sigShareUIRemoteReq);
    fShares->requestShare(-1);
    fShares->requestShare(0);
    fShares->requestShare(peer());
    ASSERT_TRUE(pendingBecomes(QString::number(peer())));
    // Off at once, and again when the pending request comes back from the session.
    EXPECT_TRUE(spinUntil([&] { return fShares->shareUIDisabledCalls() == 2; }, 20000));
    for (int action : {186, 187, 188}) EXPECT_FALSE(TMetaAction::GetEnabled(action)) << action;
    EXPECT_EQ(asked.size(), 1);
    fShares->answerShareRequest(peer(), 2);
    fShares->Cancel(true);
    fShares->cleanupRemoteShare();
    const QList<TStudioMsg> got = peerReceived(4);
    ASSERT_EQ(got.size(), 4);
    EXPECT_EQ(got[0].fType, 7);
    EXPECT_EQ(got[0].fSenderId, own());
    EXPECT_EQ(got[0].fSubjectId, peer());
    EXPECT_EQ(got[1].fType, 21);
    EXPECT_EQ(got[1].fValue, 2);
    EXPECT_EQ(got[2].fType, 18);
    EXPECT_EQ(got[3].fType, 17);
    // The requester's own cancel removes the pending request.
    fShares->requestShare(peer());
    ASSERT_TRUE(pendingBecomes(QString::number(peer())));
    fShares->cancelShareRequest(-1);
    EXPECT_TRUE(pendingBecomes("none"));
}

// A viewer asks the sharer for a new base picture; without a known sharer
// nothing is sent.
TEST_F(SharingRequestsTest, ABaseRequestReachesTheSharer) {
    TestSupport::QtMessageCapture messages;
    TAppShare viewed(QStringLiteral("v"), kAppShareViewed, nullptr);
    viewed.requestBaseline();
    EXPECT_TRUE(messages.texts(QtDebugMsg).contains(QStringLiteral("Why is the sharer not set")));
    viewed.fSharerID = int(peer());
    viewed.requestBaseline();
    const QList<TStudioMsg> got = peerReceived(1);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].fId, QStringLiteral("v"));
    EXPECT_EQ(got[0].fType, 3);
    EXPECT_EQ(got[0].fSenderId, own());
    EXPECT_EQ(viewed.baselineRequests(), 2);
}

// Ids past the participant range would be sent as a group's scope
// (0x8000000F), everyone's (0xC000000F) or, cut to 32 bits, the peer's.
TEST_F(SharingRequestsTest, RequestsForIdsThatNameNoParticipantAreNeverSent) {
    for (long id : {0x8000000FL, 0xC000000FL, 0x100000000L + peer()}) {
        SCOPED_TRACE(id);
        fShares->requestShare(id);
        fShares->answerShareRequest(id, 2);
        fShares->requestVoradav(id);
        fShares->answerVoradavRequest(id, true);
    }
    // The one request for the peer itself, after all of them.
    fShares->requestVoradav(peer());
    const QList<TStudioMsg> got = peerReceived(1);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].fSubjectId, peer());
    EXPECT_EQ(pending(), "none");
}

TEST_F(SharingRequestsTest, PauseAndResumeReachTheRequesterOfTheOwnShare) {
    ASSERT_TRUE(peerSends(7));
    fShares->answerShareRequest(peer(), 1);
    ASSERT_TRUE(peerSends(13));
    ASSERT_TRUE(fShares->fCurrentShare);
    fShares->Pause(true);
    fShares->Resume(true);
    const QList<TStudioMsg> got = peerReceived(3);
    ASSERT_EQ(got.size(), 3);
    EXPECT_EQ(got[1].fType, 15);
    EXPECT_EQ(got[2].fType, 16);
}

TEST_F(SharingRequestsTest, ControlOfAViewedShareReachesItsSharerOrTheGroup) {
    TAppShare* viewed = fShares->fromContext(QStringLiteral("V1,%1,-1,full,1").arg(peer()), kAppShareViewed);
    viewed->setState(TAppShare::kRunning);
    fShares->fRemoteSharerFCID = peer();
    fShares->Pause(true);
    fShares->fRemoteSharerFCID = -1;
    // Neither peer known: to the current group, the peer among it.
    fShares->Resume(true);
    fShares->deleteAppShare(viewed);
    fShares->stopRemoteShare();
    const QList<TStudioMsg> got = peerReceived(3);
    ASSERT_EQ(got.size(), 3);
    EXPECT_EQ(got[0].fType, 15);
    EXPECT_EQ(got[1].fType, 16);
    EXPECT_EQ(got[2].fType, 14);
}

// The server echoes a request back to its sender when the sender is in its
// scope, where it arrives as a received one: a remote stop sent back to the
// local user would stop it again and send another, endlessly.
TEST_F(SharingRequestsTest, ARemoteStopIsNotSentBackToTheLocalUser) {
    const struct {
        const char* what;
        long remoteSharer;
    } cases[] = {{"the local user asked to share", own()}, {"no remote sharer known", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshManager();
        ASSERT_TRUE(spinUntil([&] { return fShares->ready() == 1; }, 20000));
        TAppShare* viewed = fShares->fromContext(QStringLiteral("V1,%1,-1,full,1").arg(peer()), kAppShareViewed);
        viewed->setState(TAppShare::kRunning);
        fShares->fRemoteSharerFCID = c.remoteSharer;
        QSignalSpy stopped(fShares.get(), &TAppShareMgr::sigShareUIStop);
        ASSERT_TRUE(peerSends(14));
        EXPECT_EQ(stopped.size(), 1);
        const QList<TStudioMsg> sent = peerReceived(1);
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].fType, 14);
        // Had the stop addressed Lee too, its echo would make Lee stop and
        // send again, before what Lee sends after Ann's variable reached it.
        ASSERT_TRUE(roundTripThroughLee(QString::fromLatin1(c.what)));
        EXPECT_EQ(stopped.size(), 1);
        EXPECT_EQ(fPeer->received(TAppShareMgr::requestChannel()).size(), 1);
        fPeer->clearReceived(TAppShareMgr::requestChannel());
        fShares->deleteAppShare(viewed);
    }
}

// A viewer's view of another share ends with a remote stop to the group,
// and a participant with nothing to stop answers it with a cleanup to
// everybody: neither ends an own share nobody asked for or wipes its
// announcement, and nothing more goes out.
TEST_F(SharingRequestsTest, AViewersStopAndCleanupLeaveAnOwnShareAlone) {
    freshManager();
    ASSERT_TRUE(spinUntil([&] { return fShares->ready() == 1; }, 20000));
    TAppShare* mine = fShares->fromContext(QStringLiteral("O1,%1,-1,full,1").arg(own()), kAppShareOutgoing);
    mine->setState(TAppShare::kRunning);
    fShares->fShareMode = TAppShare::kModeDesktop;
    QSignalSpy stopped(fShares.get(), &TAppShareMgr::sigShareUIStop);
    QSignalSpy cleaned(fShares.get(), &TAppShareMgr::sigShareUICleanup);
    ASSERT_TRUE(peerSends(14, "V9"));
    ASSERT_TRUE(peerSends(17, "V9"));
    EXPECT_TRUE(stopped.isEmpty());
    EXPECT_TRUE(cleaned.isEmpty());
    EXPECT_EQ(mine->state(), TAppShare::kRunning);
    EXPECT_EQ(fShares->fShareMode, TAppShare::kModeDesktop);

    fShares->deleteAppShare(mine);
    fPeer->clearReceived(TAppShareMgr::requestChannel());
    ASSERT_TRUE(peerSends(14));
    ASSERT_TRUE(roundTripThroughLee(QStringLiteral("no cleanup")));
    EXPECT_TRUE(cleaned.isEmpty());
    EXPECT_TRUE(fPeer->received(TAppShareMgr::requestChannel()).isEmpty());
}

TEST_F(SharingRequestsTest, ARemoteStartNeedsTheLocalUsersChoice) {
    const struct {
        const char* what;
        std::function<void()> before;
        bool starts;
    } cases[] = {
        {"no choice", [] {}, false},
        {"answered with a region", [this] { fShares->answerShareRequest(peer(), 3); }, true},
        {"region chosen", [this] { fShares->onRegionShare(); }, true},
        {"the region action",
         [this] {
             // The announcement's echo sets up; it must not reach the next case's manager.
             QSignalSpy setUp(fShares.get(), qOverload<int>(&TAppShareMgr::sigShareUISetup));
             TMetaAction::SetEnabled(188, true);
             TMetaAction::Trigger(188, false);
             ASSERT_TRUE(spinUntil([&] { return setUp.size() == 1; }, 20000));
         },
         true},
        {"chosen, then cancelled",
         [this] {
             fShares->onRegionShare();
             fShares->Cancel(false);
         },
         false},
        {"chosen, then cleaned up",
         [this] {
             fShares->onRegionShare();
             fShares->Cleanup(false);
         },
         false},
        {"chosen, then stopped",
         [this] {
             fShares->onRegionShare();
             fShares->Stop(false);
         },
         false},
        {"the peer's answer", [this] { ASSERT_TRUE(peerSends(21, QString(), 3)); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshManager();
        ASSERT_TRUE(spinUntil([&] { return fShares->ready() == 1; }, 20000));
        c.before();
        TestSupport::QtMessageCapture messages;
        ASSERT_TRUE(peerSends(13));
        TAppShare* started = fShares->fCurrentShare;
        EXPECT_EQ(started != nullptr, c.starts);
        if (c.starts) {
            ASSERT_TRUE(started);
            EXPECT_EQ(started->fType, kAppShareOutgoing);
            EXPECT_EQ(started->mode(), TAppShare::kModeRegion);
            EXPECT_EQ(started->state(), TAppShare::kRunning);
        } else {
            EXPECT_EQ(fShares->shareCount(), 0);
            EXPECT_FALSE(messages.texts(QtDebugMsg).filter("remote start").isEmpty());
        }
    }
}

TEST_F(SharingRequestsTest, GlimpsesNeedTheLocalUsersAcceptance) {
    const QString mine = TAppShareMgr::voradavId(own(), peer());
    const struct {
        const char* what;
        std::function<void()> before;
        QString shareId;
        long sender;
        bool starts;
    } cases[] = {
        {"before any acceptance", [] {}, mine, -1, false},
        {"accepted", [this] { fShares->answerVoradavRequest(peer(), true); }, mine, -1,
         true},
        {"another sender", [this] { fShares->answerVoradavRequest(peer(), true); }, mine,
         999, false},
        {"another participant first",
         [this] { fShares->answerVoradavRequest(peer(), true); },
         TAppShareMgr::voradavId(999, peer()), -1, false},
        {"another requester second",
         [this] { fShares->answerVoradavRequest(peer(), true); },
         TAppShareMgr::voradavId(own(), 999), -1, false},
        {"refused after accepting",
         [this] {
             fShares->answerVoradavRequest(peer(), true);
             fShares->answerVoradavRequest(peer(), false);
         },
         mine, -1, false},
        {"cleaned up after accepting",
         [this] {
             fShares->answerVoradavRequest(peer(), true);
             fShares->Cleanup(false);
         },
         mine, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshManager();
        ASSERT_TRUE(spinUntil([&] { return fShares->ready() == 1; }, 20000));
        c.before();
        ASSERT_TRUE(peerSends(20, c.shareId, 0, c.sender));
        TAppShare* glimpse = fShares->find(c.shareId);
        EXPECT_EQ(glimpse != nullptr, c.starts);
        if (glimpse) {
            EXPECT_EQ(glimpse->fType, kAppShareGlimpse);
            EXPECT_EQ(glimpse->state(), TAppShare::kRunning);
            EXPECT_EQ(glimpse->fDestination.get(), TSessionScope::FromFCID(peer()));
        }
    }
    // A glimpse request naming the own outgoing share changes it not.
    freshManager();
    ASSERT_TRUE(spinUntil([&] { return fShares->ready() == 1; }, 20000));
    fShares->onDesktopShare();
    fShares->Start(false);
    TAppShare* outgoing = fShares->fCurrentShare;
    ASSERT_TRUE(outgoing);
    const TSessionScope destination = outgoing->fDestination;
    ASSERT_TRUE(peerSends(4, outgoing->fShareID));
    EXPECT_EQ(outgoing->fDestination.get(), destination);
    EXPECT_EQ(outgoing->mode(), TAppShare::kModeDesktop);
}

TEST_F(SharingRequestsTest, TheGlimpseAnswerReachesTheRequester) {
    fShares->answerVoradavRequest(peer(), true);
    const QList<TStudioMsg> got = peerReceived(1);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].fType, 19);
    EXPECT_EQ(got[0].fValue, 1);
}

TEST_F(SharingRequestsTest, StealthPausesAndSends) {
    TAppShare* viewed = fShares->fromContext(QStringLiteral("V1,%1,-1,full,1").arg(peer()), kAppShareViewed);
    EXPECT_TRUE(fShares->stealthPause(true));
    EXPECT_FALSE(fShares->stealthPause(true));
    EXPECT_TRUE(viewed->stealthPaused());
    EXPECT_TRUE(fShares->stealthResume(true));
    EXPECT_FALSE(fShares->stealthResume(true));
    EXPECT_FALSE(viewed->stealthPaused());

    TShareMsg none(QStringLiteral("V1"), TShareMsg::kShareMsgNone);
    unsigned int bytes = 7;
    EXPECT_FALSE(fShares->sendCommandEx(none, fPeer->others(), &bytes));
    EXPECT_EQ(bytes, 7u);

    TAppShare* recording = fShares->fromContext(QStringLiteral("R1,%1,-1,full,1").arg(own()), kAppShareRecording);
    recording->fRecording = true;
    TRemoteEventMsg cursor(TRemoteEventMsg::kRemotePointer, "R1");
    // No mouse channel is granted here: only the recording path answers true.
    EXPECT_TRUE(fShares->sendCursor(&cursor, TSessionScope::FromFCID(peer())));
}

TEST_F(SharingRequestsTest, FramesOfTwoSharesLeaveWholeWhileRequestsAreSent) {
    ASSERT_TRUE(fPeer->open(TAppShareMgr::commandChannel()));
    constexpr int kFrames = 20;
    const auto sendFrames = [this](const QString& shareId) {
        for (int i = 0; i < kFrames; ++i) {
            TShareMsg msg(shareId, TShareMsg::kShareMsgJpgBaseline);
            // Larger than a channel packet: each frame travels in pieces.
            msg.fPayload = QByteArray(9000 + i, char('a' + i % 26));
            unsigned int bytes = 0;
            EXPECT_TRUE(fShares->sendCommandEx(msg, TSessionScope::FromFCID(peer()), &bytes));
            EXPECT_GT(bytes, 9000u);
        }
    };
    std::thread first(sendFrames, QStringLiteral("S1"));
    std::thread second(sendFrames, QStringLiteral("S2"));
    for (int i = 0; i < kFrames; ++i) fShares->requestVoradav(peer());
    first.join();
    second.join();
    const QString channel = TAppShareMgr::commandChannel();
    ASSERT_TRUE(spinUntil([&] { return fPeer->received(channel).size() >= 2 * kFrames; }, 20000));
    QMap<QString, int> next;
    for (QByteArray bytes : fPeer->received(channel)) {
        TShareMsg msg(QString(), TShareMsg::kShareMsgNone);
        msg.serializeIn(bytes);
        const int i = next[msg.fId]++;
        EXPECT_EQ(msg.fType, TShareMsg::kShareMsgJpgBaseline);
        EXPECT_EQ(msg.fPayload, QByteArray(9000 + i, char('a' + i % 26))) << qPrintable(msg.fId) << " " << i;
    }
    EXPECT_EQ(next.value("S1"), kFrames);
    EXPECT_EQ(next.value("S2"), kFrames);
    EXPECT_EQ(peerReceived(kFrames).size(), kFrames);
}

}  // namespace

// The sharing manager of the process-wide manager in a session of the fake
// server with a second participant: its four channels opened, and a desktop
// share started on its own initiative as the other participant sees it.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "meshtide/actions/MetaAction.h"
#include "meshtide/bvStudio/appsharemgr.h"
#include "meshtide/bvsession/ContentType.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "tests/meshtide/bvStudio/sharing_session_fixture.h"
#include "tests/support/event_loop_runner.h"

namespace {

constexpr size_t kSharer = 0;
constexpr size_t kPeer = 1;

class SharingManagerSession : public SharingSessionTest<SharedSessionTest> {
protected:
    void TearDown() override {
        fSharing.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SharedSessionTest::TearDown();
    }
    QString peerVariable(const QString& name) {
        TSessionMgr* peer = fManagers[kPeer];
        return peer->GetVariable(name, TSessionScope(peer, TSessionScope::kUserScopeAll, 0)).GetValue();
    }

    std::unique_ptr<TAppShareMgr> fSharing;
};

TEST_F(SharingManagerSession, ChannelsOpenAndADesktopShareIsSeenByThePeer) {
    ASSERT_TRUE(allConnected());
    ASSERT_EQ(fManagers[kSharer], TSessionMgr::fgSession);
    fSharing = std::make_unique<TAppShareMgr>(nullptr);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return fSharing->ready() > 0; }, 20000));
    EXPECT_NE(fSharing->fCommandChannel, 0xFF);
    EXPECT_NE(fSharing->fRequestChannel, 0xFF);
    EXPECT_NE(fSharing->fMouseChannel, 0xFF);
    EXPECT_NE(fSharing->fRcChannel, 0xFF);

    QSignalSpy opened(fManagers[kPeer]->fGroupMgr, &TSessionGroupMgr::sigContentOpened);
    fSharing->fSharerId = id(kSharer);
    fSharing->fShareMode = TAppShare::kModeDesktop;
    fSharing->Start(false);
    TAppShare* share = fSharing->fCurrentShare;
    ASSERT_TRUE(share);
    EXPECT_TRUE(fSharing->running());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !opened.isEmpty(); }, 20000));
    const TContentItem item = opened.last().at(0).value<TContentItem>();
    EXPECT_EQ(item.type().GetType(), TContentType::kTypeSharing);
    EXPECT_EQ(item.context(), QStringLiteral("%1,%2,-1,full,1").arg(share->fShareID).arg(id(kSharer)));
    EXPECT_EQ(item.id(), share->fContentID.get());
    EXPECT_EQ(item.status(), TContentItem::kContentShared);
    // The sharer names its own item after its user and makes it active.
    EXPECT_TRUE(TestSupport::spinUntil(
        [&] {
            const TContentItem seen = fManagers[kPeer]->fGroupMgr->GetContent(item.id());
            return seen.name() == QStringLiteral("Sharing (Lee)") && seen.active();
        },
        20000))
        << qPrintable(fManagers[kPeer]->fGroupMgr->GetContent(item.id()).name());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return peerVariable(TAppShareMgr::kShareZoomAll) == "1"; }, 20000));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return peerVariable(TAppShareMgr::kSharingId) == share->fShareID; }, 20000));

    // Stopping closes the item on both sides (once the sharer's roster has it).
    ASSERT_TRUE(TestSupport::spinUntil(
        [&] { return !fManagers[kSharer]->fGroupMgr->GetContent(item.id()).id().isEmpty(); }, 20000));
    ASSERT_TRUE(fSharing->running());
    QSignalSpy stopped(fSharing.get(), &TAppShareMgr::sigShareUIStop);
    fSharing->Stop(true);
    EXPECT_EQ(stopped.size(), 1);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return fManagers[kPeer]->fGroupMgr->GetContent(item.id()).id().isEmpty(); },
                                       20000));
    // Deleting the share takes its id from the group.
    fSharing->deleteAppShare(share);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return peerVariable(TAppShareMgr::kSharingId).isEmpty(); }, 20000));
}

// The share kinds' announcement and what the channel peer's variables do.
TEST_F(SharingManagerSession, SharingStateFromThePeerAndTheOwnAnnouncement) {
    ASSERT_TRUE(allConnected());
    fSharing = std::make_unique<TAppShareMgr>(nullptr);
    QSignalSpy setup(fSharing.get(), qOverload<int>(&TAppShareMgr::sigShareUISetup));
    // Action 188: region mode, announced with the own id; its echo sets up.
    fSharing->onSyncedShareStart(188);
    EXPECT_EQ(fSharing->fShareMode, 3);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return setup.size() == 1; }, 20000));
    EXPECT_EQ(setup[0][0].toInt(), 3);
    EXPECT_TRUE(TestSupport::spinUntil(
        [&] { return peerVariable(TAppShareMgr::kSharingStateVariable) == QString::number(id(kSharer)); }, 20000));
    EXPECT_FALSE(fSharing->fShareUIEnabled);
    // The peer ends it: the share UI comes back as far as the options allow.
    TSessionMgr* peer = fManagers[kPeer];
    const TSessionScope group(peer, TSessionScope::kUserScopeAll, 0);
    fSharing->fShareUIEnabled = true;
    ASSERT_TRUE(peer->RemoveVariable(TAppShareMgr::kSharingStateVariable, group));
    ASSERT_TRUE(TestSupport::spinUntil(
        [&] { return fManagers[kSharer]->GetVariable(TAppShareMgr::kSharingStateVariable, group).GetValue().isEmpty(); },
        20000));
    // The peer announces itself: no setup here, the share UI off.
    fSharing->fShareMode = 2;
    fSharing->fShareUIEnabled = true;
    ASSERT_TRUE(peer->SetVariable(TAppShareMgr::kSharingStateVariable, QString::number(id(kPeer)), group, true));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !fSharing->fShareUIEnabled; }, 20000));
    EXPECT_EQ(setup.size(), 1);
    // "SharingZoomAll" from the peer checks its action.
    ASSERT_TRUE(peer->SetVariable(TAppShareMgr::kShareZoomAll, "150", group, true));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return TMetaAction::GetChecked(37); }, 20000));
}

// The peer's variables, each case from the share UI on as the options allow
// (every role may share). Every change is awaited at the local session
// manager, which hands it to the manager's sink at once.
TEST_F(SharingManagerSession, SharingVariablesFromThePeer) {
    ASSERT_TRUE(allConnected());
    fManagers[kSharer]->Config().SetOption(TSessionConfig::kOptionCanLaunchAppShare, "7");
    fSharing = std::make_unique<TAppShareMgr>(nullptr);
    TSessionMgr* peer = fManagers[kPeer];
    QStringList heard;
    QObject::connect(fManagers[kSharer], &TSessionMgr::sigVariableSet, fSharing.get(), [&](TSessionVariable var) {
        heard << QStringLiteral("set %1 %2 %3").arg(var.GetName(), var.GetValue()).arg(var.GetScope().GetGroupID());
    });
    QObject::connect(fManagers[kSharer], &TSessionMgr::sigVariableRemoved, fSharing.get(), [&](TSessionVariable var) {
        heard << QStringLiteral("removed %1 %2").arg(var.GetName()).arg(var.GetScope().GetGroupID());
    });
    struct TStep {
        bool remove;
        QString name;
        QString value;  // "own", "peer" or the text itself
        int group;
    };
    const QString state = TAppShareMgr::kSharingStateVariable;
    const QString pending = TAppShareMgr::kSharingPendingRequest;
    auto text = [&](const QString& value) {
        return value == "own" ? QString::number(id(kSharer)) : value == "peer" ? QString::number(id(kPeer)) : value;
    };
    auto run = [&](const TStep& step) {
        const TSessionScope scope(peer, TSessionScope::kUserScopeAll, step.group);
        const QString expected = step.remove ? QStringLiteral("removed %1 %2").arg(step.name).arg(step.group)
                                             : QStringLiteral("set %1 %2 %3").arg(step.name, text(step.value)).arg(step.group);
        const bool sent = step.remove ? peer->RemoveVariable(step.name, scope)
                                      : peer->SetVariable(step.name, text(step.value), scope, true);
        return sent && TestSupport::spinUntil([&] { return heard.contains(expected); }, 20000);
    };
    struct TCase {
        const char* name;
        std::vector<TStep> steps;
        // Then the peer removes what the steps left.
        std::vector<TStep> cleanup;
        QList<int> setups;
        bool shareUI;
    } const cases[] = {
        {"the local user named, application pending", {{false, state, "own", 0}}, {{true, state, "", 0}}, {2}, false},
        {"another group", {{false, state, "peer", 3}}, {{true, state, "", 3}}, {}, true},
        {"-1", {{false, state, "-1", 0}}, {{true, state, "", 0}}, {}, true},
        {"not a number reads 0", {{false, state, "x", 0}}, {{true, state, "", 0}}, {}, false},
        {"removed in the current group", {{false, state, "peer", 0}, {true, state, "", 0}}, {}, {}, true},
        {"removed in another group",
         {{false, state, "peer", 0}, {false, state, "peer", 5}, {true, state, "", 5}},
         {{true, state, "", 0}},
         {},
         true},
        {"request pending", {{false, pending, "own", 0}}, {{true, pending, "", 0}}, {}, false},
        {"request no longer pending", {{false, pending, "own", 0}, {true, pending, "", 0}}, {}, {}, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        fSharing->fShareMode = TAppShare::kModeApplication;
        fSharing->setUserShareUIEnabled(true);
        QSignalSpy setup(fSharing.get(), qOverload<int>(&TAppShareMgr::sigShareUISetup));
        for (const TStep& step : c.steps) ASSERT_TRUE(run(step)) << step.name.toStdString();
        QList<int> setups;
        for (const QList<QVariant>& args : setup) setups << args.at(0).toInt();
        EXPECT_EQ(setups, c.setups);
        EXPECT_EQ(fSharing->fShareUIEnabled, c.shareUI);
        for (int action : {186, 187, 188}) EXPECT_EQ(TMetaAction::GetEnabled(action), c.shareUI) << action;
        EXPECT_EQ(TMetaAction::GetEnabled(103), c.shareUI && fSharing->fShareSelectedEnabled);
        for (const TStep& step : c.cleanup) ASSERT_TRUE(run(step)) << step.name.toStdString();
        heard.clear();
    }
}

}  // namespace

// A server may move a participant to any 16-bit group, but a scope names
// only groups up to 4095: the roles, the sharing manager and a new share in
// such a group keep running, send nothing to a wrong group and log why.
#include <gtest/gtest.h>

#include <QJsonObject>

#include "meshtide/bvStudio/bvappshare.h"
#include "meshtide/bvsession/SessionScope.h"
#include "tests/meshtide/bvStudio/remote_control_session_fixture.h"
#include "tests/meshtide/support/logger_capture.h"
#include "tests/support/event_loop_runner.h"

namespace {

using TestSupport::spinUntil;

class GroupBeyondScopes : public RemoteControlSessionTest, public ::testing::WithParamInterface<int> {
protected:
    // The server's own group move (120) of Lee, back once Lee's roster has it.
    void moveLee(int group) {
        ASSERT_TRUE(harness(kLee).server().control(
            QJsonObject{{"cmd", "group"}, {"client", int(id(kLee))}, {"group", group}}));
        ASSERT_TRUE(spinUntil([&] { return fManagers[kLee]->GetMe().GetGroupID() == group; }, 20000));
    }
};

TEST_P(GroupBeyondScopes, RolesSharingAndANewShareKeepRunning) {
    const int group = GetParam();
    Meshtide::Test::LoggerCapture log;
    moveLee(group);

    EXPECT_FALSE(fData->registerAsController());
    EXPECT_FALSE(fData->amIController());
    fData->registerAsControllee(int(id(kAnn)));
    EXPECT_FALSE(fData->amIControllee());
    EXPECT_TRUE(log.contains(QStringLiteral("TRemoteControlData::registerAsController() no scope for group %1").arg(group)));
    EXPECT_TRUE(log.contains(QStringLiteral("TRemoteControlData::registerAsControllee() no scope for group %1").arg(group)));

    // A sharing manager made in that group, and its outgoing share.
    fData.reset();
    fShares = std::make_unique<TAppShareMgr>(nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("TAppShareMgr::currentGroupScope() no scope for group %1").arg(group)));
    TAppShare* share = fShares->fromContext(QStringLiteral("share9,%1,-1,0,0").arg(id(kLee)), kAppShareOutgoing);
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(share->fGroupID, group);
    EXPECT_TRUE(share->fDestination.get().IsLocal()) << "what no scope can name stays here";
    fShares->deleteAppShare(share);
    EXPECT_TRUE(log.contains(QStringLiteral("TAppShareMgr::deleteAppShare() no scope for group %1").arg(group)));

    // Back in a group a scope names, the roles work again.
    moveLee(3);
    fData = std::make_unique<TRemoteControlData>(nullptr);
    EXPECT_TRUE(fData->registerAsController());
}

INSTANTIATE_TEST_SUITE_P(ServerSentGroups, GroupBeyondScopes, ::testing::Values(4096, 5000, 65535));

}  // namespace

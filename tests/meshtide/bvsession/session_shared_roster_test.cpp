// Three managers in one session of the fake server, its roster side on: the
// process-wide one (a leader) and two of the factory. What one of them does
// to the roster reaches every roster, with the roster's signals in order.
#include "meshtide/bvsession/SessionGroup.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvsession/SessionUser.h"

#include <gtest/gtest.h>

#include <QSet>

#include "tests/meshtide/bvsession/shared_session_fixture.h"
#include "tests/support/event_loop_runner.h"

namespace {

class SharedRoster : public SharedSessionTest {
protected:
    std::vector<Member> members() const override {
        return {{"Lee", 101, TSessionConfig::kRoleLeader},
                {"Ann", 102, TSessionConfig::kRoleParticipant},
                {"Bob", 103, TSessionConfig::kRoleParticipant}};
    }
};

TEST_F(SharedRoster, StatusMovesFloorAndLeavesReachEveryRoster) {
    ASSERT_TRUE(allConnected());

    // One roster of three, each manager its own participant, the roles as
    // each client announced itself.
    const QList<long> ids{id(0), id(1), id(2)};
    EXPECT_EQ(QSet<long>(ids.begin(), ids.end()).size(), 3);
    for (size_t j = 0; j < fManagers.size(); ++j) {
        EXPECT_TRUE(fManagers[j]->GetMe().IsMe());
        for (size_t i = 0; i < fManagers.size(); ++i) {
            const TSessionUser user = seenBy(j, i);
            EXPECT_EQ(user.GetReceivedName(), members()[i].name) << j << " sees " << i;
            EXPECT_EQ(user.GetDatabaseID(), members()[i].databaseId);
            EXPECT_EQ(user.GetRole(), members()[i].role);
            EXPECT_EQ(user.GetGroupID(), 0);
        }
    }
    for (size_t j = 0; j < fManagers.size(); ++j) {
        fLogs[j].watch(seenBy(j, 1));
        fLogs[j].watch(seenBy(j, 2));
    }

    // Bob raises his hand: his own roster at once, the others by the server.
    clearLogs();
    ASSERT_TRUE(fManagers[2]->GetMe().SetStatus(kStatusRaisedHand));
    EXPECT_EQ(fLogs[2].lines, (QStringList{"status " + tag(2), tag(2) + ".status 1"}));
    ASSERT_TRUE(everyLogHas(tag(2) + ".status 1"));
    for (size_t j = 0; j < fManagers.size(); ++j) EXPECT_EQ(seenBy(j, 2).GetStatus(), kStatusRaisedHand);

    // The leader gives Bob the floor of the main group. The server's echo of
    // Bob's status came to him before this, and added nothing.
    TSessionUser bobAtLeader = seenBy(0, 2);
    EXPECT_FALSE(bobAtLeader.GiveFloor());
    ASSERT_TRUE(everyLogHas(tag(2) + ".floor 1"));
    for (size_t j = 0; j < fManagers.size(); ++j) {
        EXPECT_EQ(fLogs[j].lines, (QStringList{"status " + tag(2), tag(2) + ".status 1", "floor " + tag(2),
                                               tag(2) + ".floor 1"}))
            << j;
        EXPECT_TRUE(seenBy(j, 2).IsFloorHolder());
    }
    EXPECT_TRUE(fManagers[2]->IsFloorHolder());

    // Ann moves to group 2: everyone sees the move, her own roster also the
    // new group's state.
    clearLogs();
    EXPECT_FALSE(fManagers[1]->GetMe().ChangeGroup(2));
    const QString moved = QStringLiteral("moved %1 0>2").arg(id(1));
    ASSERT_TRUE(everyLogHas(tag(1) + ".moved"));
    EXPECT_EQ(fLogs[0].lines, (QStringList{moved, tag(1) + ".moved"}));
    EXPECT_EQ(fLogs[2].lines, (QStringList{moved, tag(1) + ".moved"}));
    EXPECT_EQ(fLogs[1].lines, (QStringList{moved, tag(1) + ".moved", "floor -", tag(1) + ".floor 0",
                                           "question - -1", "counts", "shared 0"}));
    EXPECT_EQ(fManagers[1]->fGroupMgr->At(-3).GetID(), 2);
    for (size_t j = 0; j < fManagers.size(); ++j) EXPECT_EQ(seenBy(j, 1).GetGroupID(), 2);

    // Bob leaves: the others lose him, with a list of the two left; his own
    // manager ends its session.
    clearLogs();
    const long bob = id(2);
    const int listsBefore = listsSentTo(id(0)).size();
    ASSERT_TRUE(fManagers[2]->Leave());
    ASSERT_TRUE(harness(2).waitForEnd());
    EXPECT_EQ(harness(2).ends(), QStringList{"leave"});
    ASSERT_TRUE(TestSupport::spinUntil(
        [&] { return fLogs[0].lines.size() >= 2 && fLogs[1].lines.size() >= 2; }, 20000));
    for (size_t j = 0; j < 2; ++j) {
        EXPECT_EQ(fLogs[j].lines, (QStringList{"left " + QString::number(bob), QString::number(bob) + ".left present 1"}));
        EXPECT_EQ(roster(fManagers[j]).size(), 2);
    }
    ASSERT_TRUE(TestSupport::spinUntil([&] { return listsSentTo(id(1)).size() > 0 &&
                                                   listsSentTo(id(0)).size() > listsBefore; }, 20000));
    const QList<int> shorter{int(id(0)), int(id(1))};
    EXPECT_EQ(listsSentTo(id(0)).last(), shorter);
    EXPECT_EQ(listsSentTo(id(1)).last(), shorter);
    EXPECT_TRUE(fManagers[2]->GetMe().IsEmpty());
}

}  // namespace

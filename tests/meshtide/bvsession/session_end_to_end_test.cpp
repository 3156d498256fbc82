// A whole session as its users run it: a leader (the process-wide manager)
// and a participant (one of the factory) through description, discovery,
// login and join, content opened, activated and renamed, a status, both
// leaves. Once streaming, once polling, each with a fake server of its own.
#include "meshtide/bvsession/ContentItem.h"
#include "meshtide/bvsession/SessionGroup.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvsession/SessionUser.h"

#include <gtest/gtest.h>

#include "tests/meshtide/bvsession/shared_session_fixture.h"
#include "tests/support/event_loop_runner.h"

namespace {

constexpr int kWaitMs = 20000;
constexpr size_t kLeader = 0;
constexpr size_t kParticipant = 1;

class WholeSession : public SharedSessionTest, public ::testing::WithParamInterface<bool> {
protected:
    std::vector<Member> members() const override {
        return {{"Lee", 101, TSessionConfig::kRoleLeader}, {"Pat", 102, TSessionConfig::kRoleParticipant}};
    }
    bool polling() const override { return GetParam(); }
    Meshtide::Test::DescriptionBuilder description() const override {
        Meshtide::Test::DescriptionBuilder builder = SharedSessionTest::description();
        builder.append("Contents/Tasks", "<Task ID=\"13\" Name=\"Whiteboard\"/>");
        return builder;
    }
    TContentItem itemAt(size_t j, const QString& id) const { return fManagers[j]->fGroupMgr->GetContent(id); }
};

TEST_P(WholeSession, TwoManagersShareContentStatusAndLeaves) {
    ASSERT_TRUE(allConnected());
    // The join completes with the server's participant list.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return fEvents[kLeader].size() > 1 && fEvents[kParticipant].size() > 1; },
                                       kWaitMs));
    for (size_t j : {kLeader, kParticipant}) {
        EXPECT_EQ(fEvents[j], (QStringList{"found 1", "join 1 me"})) << j;
        EXPECT_EQ(roster(fManagers[j]).size(), 2);
        EXPECT_EQ(fManagers[j]->IsPolled(), polling());
    }
    EXPECT_TRUE(fLogs[kLeader].lines.contains("joined " + tag(kParticipant)));
    EXPECT_TRUE(fLogs[kParticipant].lines.contains("joined " + tag(kLeader)));

    // The leader opens a board: both rosters get it from the server.
    clearLogs();
    TSessionGroupMgr* leader = fManagers[kLeader]->fGroupMgr;
    const TContentType board = fManagers[kLeader]->GetConfig().GetContentType(13);
    ASSERT_EQ(board.GetName(), "Whiteboard");
    const QString boardId = leader->Invoke(board, TContentItem::kContentShared, "Board");
    ASSERT_EQ(boardId.size(), 36);
    ASSERT_TRUE(everyLogHas("opened " + boardId));
    for (size_t j : {kLeader, kParticipant}) {
        const TContentItem item = itemAt(j, boardId);
        EXPECT_EQ(item.name(), "Board");
        EXPECT_EQ(item.status(), TContentItem::kContentShared);
        EXPECT_EQ(item.group().GetID(), 0);
        EXPECT_EQ(item.creator().GetID(), id(kLeader));
    }

    // Activated and renamed by the leader.
    TContentItem leadersItem = itemAt(kLeader, boardId);
    EXPECT_TRUE(leadersItem.setActive());
    ASSERT_TRUE(everyLogHas("activated " + boardId + " 0"));
    EXPECT_TRUE(itemAt(kLeader, boardId).active());
    EXPECT_TRUE(itemAt(kParticipant, boardId).active());
    leadersItem.setName("Board 2");
    ASSERT_TRUE(everyLogHas("name " + boardId + " Board 2"));

    // The participant raises a hand: one status signal in each roster.
    clearLogs();
    ASSERT_TRUE(fManagers[kParticipant]->GetMe().SetStatus(kStatusRaisedHand));
    ASSERT_TRUE(everyLogHas("status " + tag(kParticipant)));
    EXPECT_FALSE(leader->At(-1).GetUser(id(kParticipant)).IsEmpty());
    QList<TSessionUser> raised;
    leader->At(-1).GetUsers(raised, TSessionGroup::kUserTypeStatusOne);
    ASSERT_EQ(raised.size(), 1);
    EXPECT_EQ(raised.first().GetID(), id(kParticipant));

    // The participant leaves; the leader closes the board and leaves.
    const long participant = id(kParticipant);
    ASSERT_TRUE(fManagers[kParticipant]->Leave());
    ASSERT_TRUE(harness(kParticipant).waitForEnd());
    EXPECT_EQ(harness(kParticipant).ends(), QStringList{"leave"});
    EXPECT_EQ(harness(kParticipant).connectionState(), -1) << "no transport thread";
    ASSERT_TRUE(TestSupport::spinUntil([&] { return roster(fManagers[kLeader]).size() == 1; }, kWaitMs));
    EXPECT_TRUE(fLogs[kLeader].lines.contains("left " + QString::number(participant)));
    itemAt(kLeader, boardId).close();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return fLogs[kLeader].lines.contains("closed " + boardId); }, kWaitMs));
    ASSERT_TRUE(fManagers[kLeader]->Leave());
    ASSERT_TRUE(harness(kLeader).waitForEnd());
    EXPECT_EQ(harness(kLeader).ends(), QStringList{"leave"});

    // Each status signal once: the participant's own and its echo make one.
    EXPECT_EQ(fLogs[kParticipant].lines.count("status " + QString::number(participant)), 1);
    EXPECT_EQ(fLogs[kLeader].lines.count("status " + QString::number(participant)), 1);
    EXPECT_EQ(commandsIn({112, 116, 118, 64, 3, 115}), (QList<int>{112, 116, 118, 64, 3, 115, 3}));
    for (TSessionMgr* manager : fManagers) EXPECT_TRUE(roster(manager).isEmpty());
    for (size_t j : {kLeader, kParticipant}) EXPECT_EQ(fEvents[j], (QStringList{"found 1", "join 1 me"})) << j;
}

INSTANTIATE_TEST_SUITE_P(StreamingAndPolling, WholeSession, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Polling" : "Streaming");
                         });

}  // namespace

// The roster's events through the session manager's slots: joins, leaves and
// id lists, statuses with their actions, group moves and group status,
// feedback, the seen list, the bridge relays and queries and the breakout
// commands. Signals are logged in the order they arrive.
#include "meshtide/actions/MetaAction.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvsession/SessionUser.h"
#include "meshtide/bvutils/System.h"

#include <gtest/gtest.h>

#include "tests/meshtide/bvsession/roster_signal_log.h"
#include "tests/meshtide/support/quiet_session.h"
#include "tests/meshtide/support/wire_params.h"
#include "tests/meshtide/support/temp_user_home.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"

namespace {

using namespace Meshtide::Test::Wire;
using Meshtide::Test::RosterSignalLog;
using Meshtide::Test::TempUserHome;

// Ids equal to this are the local participant, because the fixture's constructor stores it in
// fMyFCID; every other id used in the tests is somebody else.
constexpr long kMe = 7;

// The clock is set by hand and does not advance by itself, so a status time or creation time can
// be compared with an exact number.
quint64 gTicks = 0;
quint64 FakeTicks() { return gTicks; }

// The status actions need the widget application, made before the fixture's
// own core application would be.
struct GuiFirst {
    GuiFirst() { TestSupport::EnsureGuiApplication(); }
};

// Feeds server events straight into the manager's slots. The fake server is connected only in the
// tests that send commands; the others need no connection, because the slots work without one.
class RosterEvents : public ::testing::Test {
protected:
    // What reached the server that answers nothing.
    QStringList sent() { return fServer.inbox().received(); }

    // The checked action and the tick source are static state that outlives a fixture. Both are
    // set here so that no test starts with what the one before it left behind.
    RosterEvents() {
        groups()->fMyFCID = kMe;
        TMetaAction::SetGroupUnchecked(QStringLiteral("userStatus"));
        TSystem::SetTickSource(&FakeTicks);
        gTicks = 4242;
    }
    // Takes FakeTicks out again, since the tick source would otherwise stay installed after this
    // fixture is gone.
    ~RosterEvents() override { TSystem::SetTickSource(nullptr); }

    TSessionGroupMgr* groups() { return fManager.fGroupMgr; }
    // Looks in group -1, which holds the participants of all groups, so the result does not depend
    // on where someone sits. An id that has not joined gives an empty handle.
    TSessionUser at(long id) { return groups()->At(-1).GetUser(id); }

    // A database id of 0 makes the participant bridge-only. The default of 10 is the same for
    // every join, so tests about the seen list pass their own ids to keep the entries apart.
    void join(long id, long databaseId = 10, ushort group = 0, uchar role = 0, const QString& phone = QString()) {
        fManager.OnUserJoined(id, databaseId, QStringLiteral("user %1").arg(id), QStringLiteral("login"), phone,
                              group, role);
    }

    // Only signals sent after this call are logged, so tests set up their joins first. The
    // overload for one participant adds that participant's own signals, logged with the id in
    // front, as in "20.status".
    void watch() { fSignals.watch(groups()); }
    void watch(const TSessionUser& user) { fSignals.watch(user); }

    // Builds command 122: group, floor holder, asker and question take 2 + 4 + 4 + 2 = 12 bytes,
    // then one byte for the shared flag and four for each answer count. A negative flag leaves its
    // byte out, which makes the fixed part one byte short.
    static TSessionMsg groupStatus(quint16 group, quint32 floor, quint32 asker, quint16 question, int flag,
                                   const QList<quint32>& values = {}) {
        TSessionMsg msg(TSessionMsg::ECommands(122), 64);
        msg.AddParam(group);
        msg.AddParam(floor);
        msg.AddParam(asker);
        msg.AddParam(question);
        if (flag >= 0) msg.AddParam(quint8(flag));
        for (quint32 v : values) msg.AddParam(v);
        return msg;
    }

    GuiFirst fGui;
    TempUserHome fHome;
    TestSupport::CoreApplication fApp;
    TSessionMgr fManager;
    Meshtide::Test::QuietSession fServer{fManager};
    RosterSignalLog fSignals;
    // Refers to the list inside fSignals, which therefore has to be declared first. Clearing fLog
    // clears the recorder itself.
    QStringList& fLog = fSignals.lines;
};

// --- Joins and the seen list ----------------------------------------------------------

TEST_F(RosterEvents, TheRoleByteGivesTheRoleAndFloorExclusion) {
    // Bit 0x80 is the floor exclusion and the rest is the role, so 0x81 is an excluded assistant.
    // The role is compared as a whole value: 0x05 has the assistant's bit 0x01 set and still gives
    // a plain participant.
    const struct {
        uchar flags;
        TSessionConfig::ERoles role;
        bool excluded;
    } rows[] = {
        {0x81, TSessionConfig::kRoleAssistant, true},
        {0x02, TSessionConfig::kRoleLeader, false},
        {0x05, TSessionConfig::kRoleParticipant, false},
        {0x00, TSessionConfig::kRoleParticipant, false},
    };
    long id = 20;
    for (const auto& row : rows) {
        SCOPED_TRACE(int(row.flags));
        join(id, 100 + id, 0, row.flags);
        EXPECT_EQ(at(id).GetRole(), row.role);
        EXPECT_EQ(at(id).IsFloorExcluded(), row.excluded);
        // Each row uses a database id not seen before, such as 520 for the first, so the entry is
        // appended and last() is the one just made.
        fManager.OnUserWasInSession(id + 50, 500 + id, "was", "", "", 0, row.flags);
        EXPECT_EQ(fManager.fSeenUsers.last().GetRole(), row.role);
        EXPECT_EQ(fManager.fSeenUsers.last().IsFloorExcluded(), row.excluded);
        ++id;
    }
}

TEST_F(RosterEvents, ANewParticipantIsAnnouncedAndARepeatedJoinOnlyUpdates) {
    watch();
    join(20, 0, 2);
    EXPECT_EQ(fLog, (QStringList{"joined 20", "bridge-only"}));
    fLog.clear();
    // Name, phone, database id, role and exclusion are all taken over without a signal. The group
    // is not: the participant stays in 2 although 4 was sent, and no group 4 comes into being.
    fManager.OnUserJoined(20, 31, "renamed", "login", "555-0100", 4, 0x82);
    EXPECT_TRUE(fLog.isEmpty());
    const TSessionUser user = at(20);
    EXPECT_EQ(user.GetReceivedName(), "renamed");
    EXPECT_EQ(user.GetPhoneDigits(), "5550100");
    EXPECT_EQ(user.GetDatabaseID(), 31);
    EXPECT_EQ(user.GetRole(), TSessionConfig::kRoleLeader);
    EXPECT_TRUE(user.IsFloorExcluded());
    EXPECT_EQ(user.GetGroupID(), 2);
    EXPECT_FALSE(groups()->At(2).GetUser(20).IsEmpty());
    EXPECT_TRUE(groups()->At(4).IsEmpty());

    // The largest group id must stay positive. Read as a signed 16-bit number it would be -1,
    // which names the group of all participants.
    join(21, 10, 65535);
    EXPECT_EQ(groups()->At(65535).GetID(), 65535);
    EXPECT_EQ(at(21).GetGroupID(), 65535);
    EXPECT_FALSE(groups()->At(65535).GetUser(21).IsEmpty());
}

TEST_F(RosterEvents, TheSeenListKeepsOneEntryPerDatabaseIdAndReplacesOnlyAbsentOnes) {
    // Database id 0 identifies nobody, so a bridge-only participant gets no entry.
    join(20, 0);
    EXPECT_TRUE(fManager.fSeenUsers.isEmpty());
    fManager.OnUserWasInSession(30, 77, "first", "", "", 0, 0);
    // The entry for 77 belongs to someone absent and is replaced. Being listed as seen does not
    // make 31 a participant, so the lookup in the groups stays empty.
    fManager.OnUserWasInSession(31, 77, "second", "", "", 0, 0);
    ASSERT_EQ(fManager.fSeenUsers.size(), 1);
    EXPECT_EQ(fManager.fSeenUsers.at(0).GetID(), 31);
    EXPECT_FALSE(fManager.fSeenUsers.at(0).IsPresent());
    EXPECT_TRUE(at(31).IsEmpty());

    join(32, 77);
    ASSERT_EQ(fManager.fSeenUsers.size(), 1);
    // The entry is the same object as the live participant, not a copy. While 32 is present, 33
    // with the same database id leaves it in place.
    EXPECT_EQ(fManager.fSeenUsers.at(0).Impl(), at(32).Impl());
    join(33, 77);
    ASSERT_EQ(fManager.fSeenUsers.size(), 1);
    EXPECT_EQ(fManager.fSeenUsers.at(0).GetID(), 32);

    // Once gone, the next one with that database id takes the place.
    fManager.OnUserLeft(32);
    join(34, 77);
    EXPECT_EQ(fManager.fSeenUsers.at(0).GetID(), 34);
    join(35, 78);
    EXPECT_EQ(fManager.fSeenUsers.size(), 2);
}

TEST_F(RosterEvents, TheSeenListFollowsADatabaseIdChangedByARepeatedJoin) {
    join(20, 77);
    // The entry is the live object, so it now carries 79.
    join(20, 79);
    EXPECT_EQ(fManager.fSeenUsers.size(), 1);
    // No entry carries 77 any longer, so 21 is appended. Then 22 arrives with 79, which matches
    // the first entry, and its holder 20 is still present, so nothing changes.
    join(21, 77);
    ASSERT_EQ(fManager.fSeenUsers.size(), 2);
    EXPECT_EQ(fManager.fSeenUsers.at(1).GetID(), 21);
    join(22, 79);
    EXPECT_EQ(fManager.fSeenUsers.size(), 2);
    EXPECT_EQ(fManager.fSeenUsers.at(0).GetID(), 20);
}

TEST_F(RosterEvents, MakingASeenParticipantBridgeOnlyDetachesItsEntry) {
    // This participant has no entry in the seen list, so the call just sets the database id to 0.
    TSessionUser stranger(&fManager, 40, "stranger", QString(), 55, 0, TSessionConfig::kRoleParticipant, false);
    fManager.MakeSeenUserBridgeOnly(stranger);
    EXPECT_EQ(stranger.GetDatabaseID(), 0);

    gTicks = 777;
    join(20, 66, 0, 0, "555-0100");
    const TSessionUser live = at(20);
    fManager.MakeSeenUserBridgeOnly(live);
    EXPECT_EQ(live.GetDatabaseID(), 0);
    ASSERT_EQ(fManager.fSeenUsers.size(), 1);
    const TSessionUser copy = fManager.fSeenUsers.at(0);
    // The live object gives up its database id, and an entry sharing that object would lose it
    // too. The list therefore gets a separate, absent participant that keeps 66, the phone and the
    // creation time.
    EXPECT_NE(copy.Impl(), live.Impl());
    EXPECT_EQ(copy.GetID(), 20);
    EXPECT_EQ(copy.GetDatabaseID(), 66);
    EXPECT_EQ(copy.GetPhoneDigits(), "5550100");
    EXPECT_EQ(copy.GetCreationTime(), 777u);
    EXPECT_FALSE(copy.IsPresent());
}

// --- Leaves and id lists --------------------------------------------------------------

TEST_F(RosterEvents, ALeaveSignalsFirstThenClearsPresenceAndDropsAnEmptyBreakoutGroup) {
    join(20, 10, 3);
    join(21, 11, 0);
    watch();
    watch(at(20));
    fManager.OnUserLeft(20);
    // "present 1" shows that the signal goes out while the participant still counts as present, so
    // receivers can still query the one who leaves.
    EXPECT_EQ(fLog, (QStringList{"left 20", "20.left present 1"}));
    EXPECT_TRUE(groups()->At(3).IsEmpty());
    fManager.OnUserLeft(21);
    // Group 3 went with its last member, but group 0 stays even when it is empty.
    EXPECT_FALSE(groups()->At(0).IsEmpty());
    EXPECT_EQ(groups()->At(-1).GetCount(TSessionGroup::kUserTypeAll), 0);

    join(22, 0);
    fLog.clear();
    fManager.OnUserLeft(22);
    EXPECT_EQ(fLog, (QStringList{"left 22", "bridge-only"}));
    // An unknown id logs nothing, so the two lines from 22 remain the whole log.
    fManager.OnUserLeft(99);
    EXPECT_EQ(fLog.size(), 2);
}

TEST_F(RosterEvents, AnIdListRemovesWhoeverItLacksReadingWholeIdsOnly) {
    join(kMe);
    join(20);
    join(21, 11, 2);
    TSessionMsg list(TSessionMsg::kCmd_UserIDList, 64);
    // The list only takes participants away: 99 is named in it but never joined, and it is not
    // added.
    for (quint32 id : {21u, 99u, 20u}) list.AddParam(id);
    // Three bytes of the local user's id: not a whole id.
    list.AddParam(u32(kMe).left(3));
    watch();
    groups()->HandleUserIDList(list);
    // The cut-off id does not count, so the local user is missing from the list and leaves like
    // anyone else, which also resets fMyFCID to 0.
    EXPECT_EQ(fLog, (QStringList{"left 7"}));
    EXPECT_EQ(groups()->fMyFCID, 0);
    EXPECT_FALSE(at(20).IsEmpty());
    EXPECT_FALSE(at(21).IsEmpty());
    EXPECT_TRUE(at(99).IsEmpty());

    fLog.clear();
    // A list without ids removes everyone who is left, and group 2 disappears along with its only
    // member, 21.
    groups()->HandleUserIDList(TSessionMsg(TSessionMsg::kCmd_UserIDList, 16));
    EXPECT_EQ(fLog, (QStringList{"left 20", "left 21"}));
    EXPECT_TRUE(groups()->At(2).IsEmpty());
}

// --- Statuses ------------------------------------------------------------------------

TEST_F(RosterEvents, TheLocalStatusChecksItsActionAndAnUnknownOneClearsThem) {
    join(kMe, 10, 2);
    // Status 1 checks action 56 and status 3 checks 58. The count goes up both in the group of all
    // and in the participant's own group, and the two have to stay in step.
    fManager.OnUserSetStatus(kMe, 1);
    EXPECT_EQ(TMetaAction::GetGroupCheckedID("userStatus"), 56);
    EXPECT_EQ(groups()->At(-1).GetCount(TSessionGroup::kUserTypeStatusOne), 1);
    EXPECT_EQ(groups()->At(2).GetCount(TSessionGroup::kUserTypeStatusOne), 1);
    EXPECT_EQ(at(kMe).GetStatusTime(), 4242u);

    // Status 7 is not a known one and is stored as kStatusNone: the time goes back to 0, both
    // counts drop and no action stays checked, which reads as -1.
    fManager.OnUserSetStatus(kMe, 7);
    EXPECT_EQ(at(kMe).GetStatus(), kStatusNone);
    EXPECT_EQ(at(kMe).GetStatusTime(), 0u);
    EXPECT_EQ(groups()->At(-1).GetCount(TSessionGroup::kUserTypeStatusOne), 0);
    EXPECT_EQ(groups()->At(2).GetCount(TSessionGroup::kUserTypeStatusOne), 0);
    EXPECT_EQ(TMetaAction::GetGroupCheckedID("userStatus"), -1);

    gTicks = 9000;
    fManager.OnUserSetStatus(kMe, 3);
    EXPECT_EQ(TMetaAction::GetGroupCheckedID("userStatus"), 58);
    EXPECT_EQ(at(kMe).GetStatusTime(), 9000u);

    // Someone else's status leaves the actions alone.
    join(20);
    fManager.OnUserSetStatus(20, 5);
    EXPECT_EQ(TMetaAction::GetGroupCheckedID("userStatus"), 58);
}

TEST_F(RosterEvents, AStatusIsAnnouncedOnceAndTheServersEchoIsSilent) {
    ASSERT_TRUE(fServer.connect());
    join(kMe);
    watch();
    watch(at(kMe));
    // The change is applied and signalled at once, without waiting for the server. The echo then
    // brings the value already stored, so it adds no line.
    EXPECT_TRUE(fManager.GetMe().SetStatus(kStatusRaisedHand));
    EXPECT_EQ(fLog, (QStringList{"status 7", "7.status 1"}));
    EXPECT_EQ(sent().size(), 1);
    fManager.OnUserSetStatus(kMe, 1);
    EXPECT_EQ(fLog.size(), 2);
}

// --- Groups, floor and feedback -------------------------------------------------------

TEST_F(RosterEvents, AnotherGroupsStatusIsStoredAndAnnouncedWhenTheLocalUserMovesThere) {
    join(kMe);
    join(20, 11, 2, 0x02);
    watch();
    // The local user is in group 0, so this status is kept in group 2 without a signal.
    groups()->HandleGroupStatus(2, 20, 20, 4, {1, 2}, true);
    EXPECT_TRUE(fLog.isEmpty());
    EXPECT_EQ(groups()->At(2).GetFloorHolderFCID(), 20);

    watch(at(kMe));
    fManager.OnUserGroupChange(kMe, 2);
    // The move itself comes first, then the stored state of the new group. Receivers of the floor,
    // question, counts and shared signals can thus rely on the current group already being 2.
    EXPECT_EQ(fLog, (QStringList{"moved 7 0>2", "7.moved", "floor 20", "7.floor 0", "question 20 4", "counts",
                                 "shared 1"}));
    EXPECT_EQ(groups()->fCurrentGroupID, 2);
    EXPECT_EQ(groups()->At(-3).GetID(), 2);
    EXPECT_TRUE(groups()->At(0).GetUser(kMe).IsEmpty());

    fLog.clear();
    // A move to the group one is already in and a move of an unknown participant both do nothing;
    // the second does not create group 3 either.
    fManager.OnUserGroupChange(kMe, 2);
    fManager.OnUserGroupChange(99, 3);
    EXPECT_TRUE(fLog.isEmpty());
    EXPECT_TRUE(groups()->At(3).IsEmpty());
}

TEST_F(RosterEvents, TheCurrentGroupAnnouncesOnlyWhatChanged) {
    join(kMe);
    join(20);
    join(21);
    // Sets the starting state before anything is watched, so the log below holds only the
    // differences from it.
    groups()->HandleGroupStatus(0, 20, 21, 3, {1}, false);
    watch();
    watch(at(20));
    watch(at(21));

    groups()->HandleGroupStatus(0, 20, 21, 3, {1, 5}, false);
    EXPECT_EQ(fLog, (QStringList{"counts"}));

    fLog.clear();
    // The group's signal comes first, then the old holder hears of the loss before the new one
    // hears of the gain.
    groups()->HandleGroupStatus(0, 21, 21, 3, {1, 5}, false);
    EXPECT_EQ(fLog, (QStringList{"floor 21", "20.floor 0", "21.floor 1"}));

    fLog.clear();
    // A floor holder of 0 means nobody and a question of -1 means none. The counts are the same as
    // before, so they are missing from the log.
    groups()->HandleGroupStatus(0, 0, 0, -1, {1, 5}, true);
    EXPECT_EQ(fLog, (QStringList{"floor -", "21.floor 0", "question - -1", "shared 1"}));
}

TEST_F(RosterEvents, AGroupStatusMessageIsDecodedOnlyWithItsFixedPart) {
    join(kMe);
    join(20);
    groups()->HandleGroupStatus(0, 0, 0, -1, {5}, false);
    watch();
    // No counts follow the flag, so the stored {5} is emptied and announced. Question 0xFFFF is
    // taken as -1, which is already stored, hence no question line.
    fManager.OnGroupStatus(groupStatus(0, 20, 0, 0xFFFF, 1));
    // The 9 shows that the getter replaces what the caller's list held instead of adding to it.
    QList<long> counts{9};
    groups()->At(0).GetFeedbackAnswerCounts(counts);
    EXPECT_TRUE(counts.isEmpty());
    EXPECT_EQ(fLog, (QStringList{"floor 20", "counts", "shared 1"}));

    fManager.OnGroupStatus(groupStatus(0, 20, 0, 0xFFFF, 1, {3, 0xFFFFFFFF}));
    groups()->At(0).GetFeedbackAnswerCounts(counts);
    EXPECT_EQ(counts, (QList<long>{3, long(0xFFFFFFFFu)}));

    fLog.clear();
    // Without the flag the message has 12 bytes and is dropped whole: the floor stays with 20
    // although the message says 0.
    fManager.OnGroupStatus(groupStatus(0, 0, 0, 2, -1));
    EXPECT_TRUE(fLog.isEmpty());
    EXPECT_EQ(groups()->At(0).GetFloorHolderFCID(), 20);
}

TEST_F(RosterEvents, AFeedbackAnswerIsAnnouncedWhenItChanges) {
    join(20);
    watch();
    watch(at(20));
    fManager.OnUserAnsweredFeedback(20, 3);
    fManager.OnUserAnsweredFeedback(20, 3);
    fManager.OnUserAnsweredFeedback(99, 3);
    EXPECT_EQ(fLog, (QStringList{"feedback 20", "20.feedback 3"}));
    // An answer of 0xFFFF is stored as it is, unlike the question number in a group status, where
    // it becomes -1.
    fManager.OnUserAnsweredFeedback(20, 0xFFFF);
    EXPECT_EQ(at(20).GetFeedbackAnswer(), 0xFFFF);
}

// --- Bridge, breakout and queries -----------------------------------------------------

TEST_F(RosterEvents, BridgeCapsAreStoredWithTheReceivedBits) {
    int bridge = 0, recorder = 0;
    QObject::connect(&fManager, &TSessionMgr::sigBridgeCapsReceived, [&] { ++bridge; });
    QObject::connect(&fManager, &TSessionMgr::sigBridgeRecCapsReceived, [&] { ++recorder; });
    fManager.OnBridgeCaps(0x10, "x");
    fManager.OnBridgeRecCaps(0x100);
    // The low bits 0x3 are added to whatever arrives: 0x10 becomes 0x13 for the bridge and 0x100
    // becomes 0x103 for the recorder.
    EXPECT_EQ(fManager.fBridgeCaps.caps, 0x13u);
    EXPECT_EQ(fManager.fBridgeCaps.identCode, "x");
    EXPECT_EQ(fManager.fRecorderCaps.caps, 0x103u);
    EXPECT_EQ(bridge, 1);
    EXPECT_EQ(recorder, 1);
}

TEST_F(RosterEvents, BridgeAndBreakoutRelaysPassTheirValues) {
    join(20);
    join(21);
    watch();
    fManager.OnBridgeDialOutFailed(99);
    // A failed merge is relayed only when both participants are known, while a failed dial-out is
    // relayed even for an unknown one, as "-".
    fManager.OnBridgeMergeUserFailed(20, 99);
    fManager.OnBridgeMergeUserFailed(20, 21);
    fManager.OnBreakoutStart(0xFFFFFFFF);
    fManager.OnBreakoutTime(5);
    fManager.OnBreakoutTimeChange(90);
    fManager.OnBreakoutEnd();
    EXPECT_EQ(fLog, (QStringList{"dial-out -", "merge 20 21", "start 4294967295", "time 5", "change 90", "end"}));
}

TEST_F(RosterEvents, BreakoutCommandsCarryTheirSubCommandAndValue) {
    ASSERT_TRUE(fServer.connect());
    ASSERT_TRUE(fServer.inbox().hold());
    EXPECT_TRUE(fManager.BreakoutStart(7));
    EXPECT_TRUE(fManager.BreakoutStop());
    EXPECT_TRUE(fManager.BreakoutChangeTime(90));
    EXPECT_TRUE(fManager.BreakoutTime());
    // The first byte after the command is the sub-command, 0 to 3. Start and change add a
    // little-endian 32-bit value, so 90 is 5a000000; stop and time add a single zero byte.
    EXPECT_EQ(sent(), (QStringList{"121:000007000000", "121:0100", "121:02005a000000", "121:0300"}));
    EXPECT_EQ(fServer.inbox().priorities(), (QList<int>{3, 3, 3, 3}));
}

TEST_F(RosterEvents, BridgeQueriesLookAtParticipantsOnlineOnTheBridge) {
    join(20, 10, 0, 0x01);
    join(21, 0);
    EXPECT_FALSE(fManager.IsAnyOnLine());
    // Having joined is not enough, the participant must be online on the bridge. 20 is an
    // assistant with a database id, so there is still neither a leader nor a bridge-only
    // participant online.
    fManager.OnConfUserStatusChanged(20, TSessionUser::kBridgeOnline);
    EXPECT_TRUE(fManager.IsAnyOnLine());
    EXPECT_FALSE(fManager.IsLeaderOnLine());
    EXPECT_FALSE(fManager.IsAnyBridgeOnly());
    fManager.OnConfUserStatusChanged(21, TSessionUser::kBridgeOnline);
    EXPECT_TRUE(fManager.IsAnyBridgeOnly());
    join(22, 12, 0, 0x02);
    fManager.OnConfUserStatusChanged(22, TSessionUser::kBridgeOnline);
    EXPECT_TRUE(fManager.IsLeaderOnLine());
}

}  // namespace

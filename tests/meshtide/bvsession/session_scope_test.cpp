// Scopes and variables: the scope parameter's encoding, membership against a
// roster, the shared variable values and their names, and the manager's
// variable notification sinks.
#include "meshtide/bvsession/SessionGroup.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvsession/SessionScope.h"
#include "meshtide/bvsession/SessionUser.h"
#include "meshtide/bvsession/SessionVariable.h"

#include <gtest/gtest.h>

#include <QMap>

#include <functional>
#include <stdexcept>
#include <utility>

#include "tests/support/event_loop_runner.h"

namespace {

using Flags = QFlags<TSessionScope::EUserScope>;

// The cast lets the tables pass plain numbers, including -1 for the local scope and -2 for PVR,
// which are whole values rather than combinations of bits.
Flags flags(int value) { return Flags(TSessionScope::EUserScope(value)); }

// The text of the exception a construction throws, empty when none.
QString thrownBy(const std::function<void()>& build) {
    // Only std::out_of_range is turned into text. Any other exception passes through and fails the
    // calling test, so a wrong exception type cannot look like a successful construction.
    try {
        build();
    } catch (const std::out_of_range& error) {
        return QString::fromLatin1(error.what());
    }
    return QString();
}

// --- Encoding ----------------------------------------------------------------------

TEST(SessionScopeEncoding, FlagsAndGroupsGiveTheirParameters) {
    // For ordinary flags the parameter is bit 31, the group shifted left by four, and the flags in
    // the low four bits: flags 2 in group 3 give 0x80000000 + 0x30 + 2 = 0x80000032. Group -1 sets
    // bit 30 as well and leaves the group bits zero. Flags -2 and -1 have fixed parameters,
    // whatever group is passed.
    const struct {
        int flags;
        int group;
        quint32 param;
    } cases[] = {
        {15, 0, 0x8000000Fu},    {15, -1, 0xC000000Fu}, {15, 4095, 0x8000FFFFu}, {2, 3, 0x80000032u},
        {-2, 0, 0xBFFFFFF0u},    {-2, 9999, 0xBFFFFFF0u}, {-1, -7, 0xC0000001u},
    };
    for (const auto& c : cases) {
        // The null manager matters for the -1 row: with no own id to report, the local scope falls
        // back to 0xC0000001.
        const TSessionScope scope(nullptr, flags(c.flags), c.group);
        EXPECT_EQ(scope.GetScopeParam(), c.param) << c.flags << " in " << c.group;
        EXPECT_EQ(scope.IsLocal(), c.flags == -1);
    }
    EXPECT_EQ(TSessionScope(nullptr, flags(15), 0), TSessionScope::Main);
    EXPECT_EQ(TSessionScope(nullptr, flags(15), -1), TSessionScope::Global);
    EXPECT_EQ(TSessionScope::FromFCID(1).GetScopeParam(), 1u);
    EXPECT_EQ(TSessionScope::NDC.GetScopeParam(), 0xFFFFFFFDu);
    EXPECT_EQ(TSessionScope::PVR.GetScopeParam(), 0xBFFFFFF0u);
}

TEST(SessionScopeEncoding, OnlyUnencodableGroupsAndIdsThrow) {
    // 4095 is the largest group that still encodes, as the table above shows, and -1 is taken as
    // every group. These values lie just above and well below that range.
    for (int group : {4096, -3, -100})
        EXPECT_EQ(thrownBy([&] { TSessionScope(nullptr, flags(15), group); }), "invalid group ID") << group;
    // Above the participant range an id would reach a group (0x8000000F),
    // everyone (0xC000000F) or, cut to 32 bits, participant 8 (2^32 + 8).
    for (long fcid : {0L, -5L, 0x80000000L, 0x8000000FL, 0xC000000FL, 0x100000008L})
        EXPECT_EQ(thrownBy([&] { TSessionScope::FromFCID(fcid); }), "invalid floor control ID") << fcid;
    // The largest id that leaves bit 31 clear, so it still reads as a single participant.
    EXPECT_EQ(TSessionScope::FromFCID(0x7FFFFFFFL).GetScopeParam(), 0x7FFFFFFFu);
    // Flags -2 and -1 ignore the group, so 4096, which throws with flags 15, must pass here.
    EXPECT_TRUE(thrownBy([] { TSessionScope(nullptr, flags(-2), 4096); }).isEmpty());
    EXPECT_TRUE(thrownBy([] { TSessionScope(nullptr, flags(-1), 4096); }).isEmpty());
}

TEST(SessionScopeEncoding, TheDefaultScopeIsWhatANewMessageCarries) {
    const TSessionScope scope;
    EXPECT_EQ(scope.GetScopeParam(), 0xFFFFFFFFu);
    EXPECT_FALSE(scope.IsLocal());
    EXPECT_EQ(scope.Manager(), nullptr);
    EXPECT_TRUE(TSessionScope::Local.IsLocal());
    EXPECT_EQ(TSessionScope::Local.GetScopeParam(), 0xC0000001u);
}

TEST(SessionScopeEncoding, ManagersAreBoundAsTheSetterSays) {
    // Declared ahead of the managers so that the application object exists before them and is
    // destroyed after them.
    TestSupport::CoreApplication app;
    TSessionMgr first(nullptr);
    TSessionMgr second(nullptr);
    TSessionScope local(&first, flags(-1), 0);
    EXPECT_EQ(local.Manager(), &first);
    EXPECT_EQ(local.GetScopeParam(), 0xC0000001u) << "no own id yet";
    // Setting the id after the scope was built shows that a local scope works out its parameter at
    // each call: the same object answered 0xC0000001 a moment ago.
    first.fGroupMgr->fMyFCID = 0x80000022;
    EXPECT_EQ(local.GetScopeParam(), 0x22u) << "the own id, bit 31 cleared";

    EXPECT_EQ(TSessionScope::FromScopeParam(5, &second).Manager(), &second);
    // Without a second argument the setter keeps the manager already bound. The new value also
    // ends the local state, so the parameter no longer follows the manager's own id.
    local.SetScopeParam(5);
    EXPECT_EQ(local.Manager(), &first);
    EXPECT_FALSE(local.IsLocal());
    EXPECT_EQ(local.GetScopeParam(), 5u);
    local.SetScopeParam(6, &second);
    EXPECT_EQ(local.Manager(), &second);
    EXPECT_EQ(local.GetScopeParam(), 6u);
}

TEST(SessionScopeEncoding, OrderAndEqualityAreThoseOfTheValue) {
    TestSupport::CoreApplication app;
    TSessionMgr manager(nullptr);
    const TSessionScope withManager = TSessionScope::FromScopeParam(0x8000000Fu, &manager);
    EXPECT_EQ(withManager, TSessionScope::Main);
    // Five insertions leave three keys. The two Main scopes are equal despite their different
    // managers, and so are the two local ones, and QMap replaces the value of an equal key. That
    // is why the later values 2 and 5 survive.
    QMap<TSessionScope, int> keys;
    keys.insert(TSessionScope::Main, 1);
    keys.insert(withManager, 2);
    keys.insert(TSessionScope::FromFCID(3), 3);
    keys.insert(TSessionScope::Local, 4);
    keys.insert(TSessionScope(&manager, flags(-1), 0), 5);
    ASSERT_EQ(keys.size(), 3);
    EXPECT_EQ(keys.value(TSessionScope::Main), 2);
    // The local scope sorts first although its parameter here, 0xC0000001, is the largest of the
    // three. The order is therefore not simply that of GetScopeParam().
    EXPECT_TRUE(keys.firstKey().IsLocal());
    EXPECT_EQ(keys.first(), 5);
    EXPECT_LT(TSessionScope::FromFCID(3), TSessionScope::Main);
    EXPECT_NE(TSessionScope::Global, TSessionScope::Main);
}

TEST(SessionScopeEncoding, GroupsOfTheWellKnownScopes) {
    // PVR gets no special group: its 0xBFFFFFF0 without the top two bits is 0x3FFFFFF0, and
    // shifted right by four that is 0x3FFFFFF, or 67108863. NDC has bit 30 set, so it reads as
    // group -1 like Global.
    EXPECT_EQ(TSessionScope::PVR.GetGroupID(), 67108863);
    EXPECT_EQ(TSessionScope::NDC.GetGroupID(), -1);
    EXPECT_EQ(TSessionScope::Global.GetGroupID(), -1);
    EXPECT_EQ(TSessionScope::Main.GetGroupID(), 0);
    EXPECT_EQ(TSessionScope::Local.GetGroupID(), -1);
    EXPECT_EQ(TSessionScope::FromFCID(4).GetGroupID(), 0) << "no manager to ask";
    EXPECT_EQ(TSessionScope::Global.GetGroup().GetID(), -2) << "the empty handle without a manager";
}

// --- Membership ----------------------------------------------------------------------

constexpr long kMe = 7;
constexpr long kLeader = 11;
constexpr long kAssistant = 12;
constexpr long kParticipant = 13;
constexpr long kOtherGroupParticipant = 14;

// A roster: the local participant (a participant) and a leader, an
// assistant and a participant in group 2, one more participant in group 0.
class ScopeRoster : public ::testing::Test {
protected:
    ScopeRoster() {
        TSessionGroupMgr* groups = fManager.fGroupMgr;
        // Makes kMe the manager's own participant, which is what the self bit and the local scope
        // are matched against.
        groups->fMyFCID = kMe;
        // Brings group 2 into being.
        groups->HandleAddUser(99, "placeholder", QString(), 1, 2, 0);
        file(kMe, TSessionConfig::kRoleParticipant, 2);
        file(kLeader, TSessionConfig::kRoleLeader, 2);
        file(kAssistant, TSessionConfig::kRoleAssistant, 2);
        file(kParticipant, TSessionConfig::kRoleParticipant, 2);
        file(kOtherGroupParticipant, TSessionConfig::kRoleParticipant, 0);
    }

    // Files the participant twice, in group -1, which holds everybody and is where user() looks,
    // and in its own group. Group 2 has to exist by then, which the constructor's placeholder
    // entry takes care of.
    void file(long id, TSessionConfig::ERoles role, int group) {
        const TSessionUser user(&fManager, id, QStringLiteral("user %1").arg(id), QString(), 10, group, role, false);
        fManager.fGroupMgr->At(-1).HandleAddUser(user);
        fManager.fGroupMgr->At(group).HandleAddUser(user);
    }
    TSessionUser user(long id) const { return fManager.fGroupMgr->At(-1).GetUser(id); }
    // The leading :: is needed because the parameter named flags hides the helper function of the
    // same name.
    TSessionScope scope(int flags, int group) { return TSessionScope(&fManager, ::flags(flags), group); }
    // The ids of the roster inside the scope, in filing order.
    QList<long> inside(const TSessionScope& scope) const {
        QList<long> ids;
        // Participant 99, the placeholder, is left out on purpose of this list, so no expected
        // result has to name it although it sits in group 2.
        for (long id : {kMe, kLeader, kAssistant, kParticipant, kOtherGroupParticipant})
            if (scope.IsUserInScope(user(id))) ids << id;
        return ids;
    }

    // Must stay above fManager: members are built in this order and destroyed in reverse, so the
    // manager lives entirely within the application's lifetime.
    TestSupport::CoreApplication fApp;
    TSessionMgr fManager{nullptr};
};

TEST_F(ScopeRoster, TheUserClassesPickTheirParticipants) {
    // The bits are 1 for self, 2 for leaders, 4 for assistants and 8 for participants. The own
    // participant answers to bit 1 alone: flags 14 include bit 8, yet kMe, itself a participant,
    // stays outside. Bit 1 also disregards the group, so flags 1 in group 0 still find kMe in
    // group 2.
    const struct {
        const char* name;
        int flags;
        int group;
        QList<long> inside;
    } cases[] = {
        {"everybody everywhere", 15, -1, {kMe, kLeader, kAssistant, kParticipant, kOtherGroupParticipant}},
        {"all but self: the own role's bit is not enough", 14, -1,
         {kLeader, kAssistant, kParticipant, kOtherGroupParticipant}},
        {"self alone, whatever its group", 1, 0, {kMe}},
        {"group 2 leaves out group 0", 15, 2, {kMe, kLeader, kAssistant, kParticipant}},
        {"group 0", 14, 0, {kOtherGroupParticipant}},
        {"leaders", 2, -1, {kLeader}},
        {"assistants", 4, -1, {kAssistant}},
        {"participants", 8, -1, {kParticipant, kOtherGroupParticipant}},
        {"nobody in PVR", -2, 0, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(inside(scope(c.flags, c.group)), c.inside) << c.name;
    // A parameter without bit 31 is a participant id, so it selects that one participant without
    // regard to role or group.
    EXPECT_EQ(inside(TSessionScope::FromScopeParam(kAssistant, &fManager)), QList<long>{kAssistant});
    EXPECT_EQ(inside(scope(-1, 0)), QList<long>{kMe}) << "the local scope";
}

TEST_F(ScopeRoster, EmptyAndUnknownParticipantsAreOutsideEveryScope) {
    // Role and group would fit the everybody scope, so only the id of 0 can keep this participant
    // out.
    const TSessionUser nobody(&fManager, 0, "nobody", QString(), 10, 0, TSessionConfig::kRoleLeader, false);
    // One scope of each kind: user classes, local, and a single participant. Each has to reject an
    // empty user, an id of 0 and the id 4242, which the roster does not hold.
    for (const TSessionScope& s : {scope(15, -1), scope(-1, 0), TSessionScope::FromScopeParam(kMe, &fManager)}) {
        EXPECT_FALSE(s.IsUserInScope(TSessionUser()));
        EXPECT_FALSE(s.IsUserInScope(nobody));
        EXPECT_FALSE(s.IsUserInScope(0L));
        EXPECT_FALSE(s.IsUserInScope(4242L));
    }
    EXPECT_TRUE(scope(15, 2).IsUserInScope(kLeader));
    EXPECT_FALSE(scope(15, 0).IsUserInScope(kLeader));
}

TEST_F(ScopeRoster, WithoutAManagerOnlyTheOneParticipantFormCanAnswer) {
    // Comparing two ids needs no roster. Global would need the participant's role and Local the
    // own id, both of which come from a manager, so those two answer no.
    EXPECT_TRUE(TSessionScope::FromFCID(kLeader).IsUserInScope(kLeader));
    EXPECT_FALSE(TSessionScope::FromFCID(kLeader).IsUserInScope(kAssistant));
    EXPECT_FALSE(TSessionScope::Global.IsUserInScope(kLeader));
    EXPECT_FALSE(TSessionScope::Local.IsUserInScope(kMe));
}

TEST_F(ScopeRoster, TheGroupOfAScopeComesFromTheRoster) {
    // A single participant's parameter has no group bits, so the group is looked up by id. An id
    // missing from the roster gives -2, unlike the 0 returned when there is no manager at all.
    EXPECT_EQ(TSessionScope::FromScopeParam(kLeader, &fManager).GetGroupID(), 2);
    EXPECT_EQ(TSessionScope::FromScopeParam(kOtherGroupParticipant, &fManager).GetGroupID(), 0);
    EXPECT_EQ(TSessionScope::FromScopeParam(4242, &fManager).GetGroupID(), -2);
    EXPECT_EQ(scope(15, -1).GetGroup().GetID(), -1);
    // The five participants filed by the constructor plus the placeholder 99.
    EXPECT_EQ(scope(15, -1).GetGroup().GetCount(TSessionGroup::kUserTypeAll), 6);
    EXPECT_EQ(scope(15, 2).GetGroup().GetID(), 2);
    EXPECT_EQ(TSessionScope::FromScopeParam(kLeader, &fManager).GetGroup().GetID(), 2);
}

// --- Variables ---------------------------------------------------------------------

TEST(SessionVariableValue, CopiesShareUntilOneIsWritten) {
    TSessionVariable original("SharingState", "on", TSessionScope::Main);
    TSessionVariable copy = original;
    // The first write must separate the copy from the original, otherwise the value and scope set
    // here would show up in both.
    copy.SetValue("off");
    copy.SetScope(TSessionScope::FromFCID(3));
    EXPECT_EQ(original.GetValue(), "on");
    EXPECT_EQ(original.GetScope(), TSessionScope::Main);
    EXPECT_EQ(copy.GetValue(), "off");
    // Self-assignment must keep the data. The copy has already separated, so an assignment that
    // released the old data before taking the new would lose it.
    original = std::as_const(original);
    EXPECT_EQ(original.GetName(), "SharingState");
    EXPECT_EQ(original.GetValue(), "on");
    // The same rule in the other direction: after sharing again, a write to the source must not
    // reach the copy.
    copy = original;
    original.SetName("Other");
    EXPECT_EQ(copy.GetName(), "SharingState");
    EXPECT_EQ(TSessionVariable().GetScope(), TSessionScope::Global);
    EXPECT_TRUE(TSessionVariable().GetName().isEmpty());
}

TEST(SessionVariableValue, TheWellKnownNamesKeepTheirTexts) {
    // The texts cannot be derived from the constants' names: kShowCompactAttendeeView stands for
    // ShowAttendeePane, while kAttendeeVideoSizeAll keeps its leading k. Renaming a constant must
    // therefore leave its text alone.
    const struct {
        const QString& constant;
        const char* text;
    } names[] = {
        {kBandwidthState, "bandwidth"},
        {kParticipationScore, "participation"},
        {kAudioJoinMode, "AudioJoinMode"},
        {kMyVideoSetting, "myvidsetting"},
        {kShowCompactAttendeeView, "ShowAttendeePane"},
        {kHalfDuplexMicMuteState, "hdmutestate"},
        {kViewActive, "AttendeesActive"},
        {kAttendeesEmail, "emailaddy"},
        {kAttendeesOS, "ostype"},
        {kAttendeesPhone, "phonenumber"},
        {kAteendeesLang, "language"},
        {kIsBridgeStreamingAudio, "BridgeStreamingAudio"},
        {kIsBridgeReceivingAudio, "BridgeReceivingAudio"},
        {kIsBridgeConnecting, "BridgeConnecting"},
        {kIsBridgeConnectionComplete, "BridgeConnectionComplete"},
        {kUserIsConnectingToBridge, "UserConnectingToBridge"},
        {kSomeoneIsAttemptingAudioConnect, "AttemptingAudioConnect"},
        {kHasLeaderArrived, "BridgeHasLeaderArrived"},
        {kTurnOnUsersVidDebug, "showlights"},
        {kIsMuteAllActive, "IsMuteAllActive"},
        {kAudioInfoValues, "AudioInfo"},
        {kCaptionStreamForAllID, "CCStream"},
        {kCaptionEntry, "CCEntry"},
        {kVidFeedStreamID, "vidfeedstreamid"},
        {kVidFeedStreamZoomForAll, "vidfeedstreamzoomforall"},
        {kVidFeedStreamPaused, "vidfeedispaused"},
        {kSharingPendingRequest, "SharingPending"},
        {kRecordingSilentPause, "RecordSilentPause"},
        {kTabVideoSizeAll, "TabVideoSizeAll"},
        {kAttendeeVideoSizeAll, "kAttendeeVideoSizeAll"},
    };
    for (const auto& n : names) EXPECT_EQ(n.constant, QLatin1String(n.text));
}

// --- Notification sinks --------------------------------------------------------------

// Writes each call into the shared journal as "name:set" or "name:removed".
class JournalSink : public VSessionMgrVariableNotificationSink {
public:
    // The journal is held by reference, so it must outlive the sink.
    JournalSink(QStringList& journal, const char* name) : fJournal(journal), fName(name) {}
    void OnRegisteredVariableSet(TSessionVariable const& var) override {
        // Written before fOnCall runs, so the entry is there even when the callback unregisters
        // this very sink.
        fJournal << QStringLiteral("%1:set").arg(fName);
        if (fOnCall) fOnCall(var);
    }
    void OnRegisteredVariableRemoved(TSessionVariable const&) override {
        fJournal << QStringLiteral("%1:removed").arg(fName);
    }
    std::function<void(TSessionVariable const&)> fOnCall;

private:
    QStringList& fJournal;
    QString fName;
};

class VariableSinks : public ::testing::Test {
protected:
    VariableSinks() {
        // A connection to a plain lambda runs directly inside the emit, so the journal shows the
        // true order of the signal and the sink calls.
        QObject::connect(&fManager, &TSessionMgr::sigVariableSet, [this] { fJournal << "signal:set"; });
        QObject::connect(&fManager, &TSessionMgr::sigVariableRemoved, [this] { fJournal << "signal:removed"; });
    }
    QStringList set(const TSessionVariable& var) {
        // Starts from an empty journal so that the result covers this one dispatch only.
        fJournal.clear();
        fManager.OnVariableSet(var);
        return fJournal;
    }

    TestSupport::CoreApplication fApp;
    TSessionMgr fManager{nullptr};
    QStringList fJournal;
    JournalSink fA{fJournal, "A"};
    JournalSink fB{fJournal, "B"};
    // Carries both a name and a scope that the tests register for, so one variable can reach sinks
    // through either registry.
    const TSessionVariable fSharing{"SharingState", "1", TSessionScope::Main};
};

TEST_F(VariableSinks, RegistrationsDecideWhoHearsAndInWhichOrder) {
    const TSessionScope group2(&fManager, flags(15), 2);
    // The registrations are stored as functions and run one case at a time in the loop below,
    // since running them while the table is built would mix all the cases. The group 2 scope
    // encodes as 0x8000002F: participant 11's scope has another value and is not heard, while the
    // same value without a manager is.
    const struct {
        const char* name;
        std::function<void()> registrations;
        TSessionVariable var;
        QStringList heard;
    } cases[] = {
        {"no sink: the signal alone", [] {}, fSharing, {"signal:set"}},
        {"twice for one name: called twice",
         [&] {
             fManager.RegisterVariableNotification(QString("SharingState"), &fA);
             fManager.RegisterVariableNotification(QString("SharingState"), &fA);
         },
         fSharing,
         {"signal:set", "A:set", "A:set"}},
        {"A then B for one name: the newest first",
         [&] {
             fManager.RegisterVariableNotification(QString("SharingState"), &fA);
             fManager.RegisterVariableNotification(QString("SharingState"), &fB);
         },
         fSharing,
         {"signal:set", "B:set", "A:set"}},
        {"by name and by scope: the name first",
         [&] {
             // B is registered first but heard last: name registrations are served before scope
             // registrations, whatever order they were made in.
             fManager.RegisterVariableNotification(TSessionScope::Main, &fB);
             fManager.RegisterVariableNotification(QString("SharingState"), &fA);
         },
         fSharing,
         {"signal:set", "A:set", "B:set"}},
        {"the scope's value, not its members",
         [&] { fManager.RegisterVariableNotification(group2, &fA); },
         TSessionVariable("x", "1", TSessionScope::FromFCID(kLeader)),
         {"signal:set"}},
        {"an equal scope of another manager",
         [&] { fManager.RegisterVariableNotification(group2, &fA); },
         TSessionVariable("x", "1", TSessionScope(nullptr, flags(15), 2)),
         {"signal:set", "A:set"}},
        {"another name", [&] { fManager.RegisterVariableNotification(QString("SharingState"), &fA); },
         TSessionVariable("Sharing", "1", TSessionScope::Global),
         {"signal:set"}},
    };
    for (const auto& c : cases) {
        c.registrations();
        EXPECT_EQ(set(c.var), c.heard) << c.name;
        // Empties both registries for the next case. One call per sink is enough even after a
        // double registration, and it must also be harmless for a sink the case never registered.
        fManager.UnregisterVariableNotification(&fA);
        fManager.UnregisterVariableNotification(&fB);
    }
}

TEST_F(VariableSinks, OneUnregistrationRemovesASinkFromBothRegistries) {
    fManager.RegisterVariableNotification(QString("SharingState"), &fA);
    fManager.RegisterVariableNotification(QString("SharingState"), &fA);
    fManager.RegisterVariableNotification(TSessionScope::Main, &fA);
    fManager.RegisterVariableNotification(TSessionScope::Main, &fB);
    // This single call has to drop all three of A's entries, two by name and one by scope, and
    // leave B's entry for the same scope in place.
    fManager.UnregisterVariableNotification(&fA);
    EXPECT_EQ(set(fSharing), (QStringList{"signal:set", "B:set"}));
    // OnVariableRemoved is called directly rather than through set(), so the journal has to be
    // cleared by hand.
    fJournal.clear();
    fManager.OnVariableRemoved(fSharing);
    EXPECT_EQ(fJournal, (QStringList{"signal:removed", "B:removed"}));
}

TEST_F(VariableSinks, ACallbackMayChangeTheRegistriesDuringTheDispatch) {
    JournalSink late(fJournal, "late");
    // Runs inside A's first call. A's second entry and B's scope entry are still waiting at that
    // point and must be skipped once removed, while the entries added for late must wait for the
    // next dispatch. The dispatch therefore cannot rely on live iterators into the registries, nor
    // call blindly from a copy taken at the start.
    fA.fOnCall = [&](TSessionVariable const&) {
        fManager.UnregisterVariableNotification(&fA);
        fManager.UnregisterVariableNotification(&fB);
        fManager.RegisterVariableNotification(QString("SharingState"), &late);
        fManager.RegisterVariableNotification(TSessionScope::Main, &late);
    };
    fManager.RegisterVariableNotification(TSessionScope::Main, &fB);
    fManager.RegisterVariableNotification(QString("SharingState"), &fA);
    fManager.RegisterVariableNotification(QString("SharingState"), &fA);
    EXPECT_EQ(set(fSharing), (QStringList{"signal:set", "A:set"})) << "B went before its turn, late came after";
    // Late is heard twice because it was registered once by name and once by scope.
    EXPECT_EQ(set(fSharing), (QStringList{"signal:set", "late:set", "late:set"}));
    // Late is a local object and is destroyed before the fixture's manager, so its registrations
    // must not outlast this test body.
    fManager.UnregisterVariableNotification(&late);
}

}  // namespace

// Participants and groups: the shared handles, names and pictures, the
// participant and group commands read as the fake server receives them, the chunked
// captions, the user lists, content invocation and the group manager's core.
#include "meshtide/bvsession/ContentType.h"
#include "meshtide/bvsession/SessionGroup.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvsession/SessionPicture.h"
#include "meshtide/bvsession/SessionUser.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QThread>
#include <QTimer>
#include <utility>

#include "tests/meshtide/support/logger_capture.h"
#include "tests/meshtide/support/quiet_session.h"
#include "tests/meshtide/support/wire_params.h"
#include "tests/meshtide/bvutils/resources_fixture.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"

namespace {

using namespace Meshtide::Test::Wire;
using Meshtide::Test::PngImage;
using Meshtide::Test::WriteFile;

// The local participant's id, which also appears inside commands that name their sender, such as
// merge, rename and dial-out.
constexpr long kMe = 7;

// A session manager whose local participant is kMe, its sends recorded.
// Watching captions checks the caption action, which needs the widget
// application, made before the fixture's own core application would be.
class Roster : public ::testing::Test {
protected:
    // What reached the server that answers nothing.
    QStringList sent() { return fServer.inbox().received(); }

    // Sets just the id and adds no participant. Tests that need the local participant as an object
    // call HandleAddUser with kMe first.
    Roster() { fManager.fGroupMgr->fMyFCID = kMe; }

    struct GuiFirst {
        GuiFirst() { TestSupport::EnsureGuiApplication(); }
    };

    // Makes a participant that belongs to the manager but is filed in none of its groups, which is
    // enough for sending commands. A databaseId of 0 makes a bridge line; the default of 10 does
    // not.
    TSessionUser user(long id, TSessionConfig::ERoles role = TSessionConfig::kRoleParticipant, long databaseId = 10,
                      const QString& phone = QString(), bool floorExcluded = false, int group = 0) {
        return TSessionUser(&fManager, id, QStringLiteral("user %1").arg(id), phone, databaseId, group, role,
                            floorExcluded);
    }

    GuiFirst fGui;
    TestSupport::CoreApplication fApp;
    // Has to come before fServer, which is built on it, and after the applications. Destruction
    // runs the other way round.
    TSessionMgr fManager;
    Meshtide::Test::QuietSession fServer{fManager};
};

// --- Handles ----------------------------------------------------------------------

TEST_F(Roster, HandlesShareOneObjectThatGoesWithTheLastOfThem) {
    TSessionUser first = user(3);
    TSessionUser second = first;
    // The phone is set through one handle and read through the other, which works only because
    // both point at one object.
    second.SetPhoneNumber("555-0100");
    EXPECT_EQ(first.GetPhoneDigits(), "5550100");
    // Assigning a handle to itself must not release the object before taking it again. The const
    // reference picks the ordinary copy assignment.
    first = std::as_const(first);
    EXPECT_EQ(first.GetID(), 3);
    // A QPointer does not own its object and turns null when that is destroyed, so it shows the
    // moment the last handle lets go.
    QPointer<TSessionUserImpl> object = first.Impl();
    first = TSessionUser();
    EXPECT_FALSE(object.isNull());
    second = TSessionUser();
    // Directly, not through the event loop.
    EXPECT_TRUE(object.isNull());
}

TEST_F(Roster, TheEmptyParticipantIsNeutral) {
    // With the server connected, the silence at the end proves that the commands were refused and
    // not merely lost for want of a connection.
    ASSERT_TRUE(fServer.connect());
    TSessionUser empty;
    EXPECT_FALSE(empty.IsMe());
    EXPECT_EQ(empty.GetGroup().GetID(), -2);
    EXPECT_FALSE(empty.GetPicture().IsValid());
    EXPECT_FALSE(empty.IsBridgeOnline() || empty.IsVoIPMuted() || empty.IsParticipantMuteControlBlocked() ||
                 empty.IsOnlineStatusChanging() || empty.IsFloorHolder() || empty.IsRecorder());
    // There is no object to connect, so both calls answer false.
    EXPECT_FALSE(empty.Connect(SIGNAL(sigRenameUser()), &fManager, SLOT(deleteLater())));
    EXPECT_FALSE(empty.Disconnect(SIGNAL(sigRenameUser()), &fManager, SLOT(deleteLater())));
    // Besides the empty handle, this tries participants that do have an object but carry id 0,
    // which is no valid target for a command either.
    for (bool sent : {empty.Mute(true), empty.SetStatus(kStatusApplause), empty.AnswerFeedback(1), empty.SetCaption("x"),
                      empty.AppendCaption("x"), user(0).Mute(true), user(0).EnableCaptions(true)})
        EXPECT_FALSE(sent);
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(Roster, EachConferenceBitHasItsQuery) {
    using Query = bool (TSessionUser::*)() const;
    // Each bit is set alone and all sixteen queries are asked, so a query that looks at a wrong or
    // an additional bit fails in one of the 256 pairs.
    const struct {
        quint32 mask;
        Query query;
    } bits[] = {{0x1, &TSessionUser::IsBridgeOnline},       {0x2, &TSessionUser::IsBridgeTalking},
                {0x4, &TSessionUser::IsBridgeMuted},        {0x8, &TSessionUser::IsBridgeOnHold},
                {0x10, &TSessionUser::IsBridgeDialing},     {0x20, &TSessionUser::IsBridgeRecOnline},
                {0x80, &TSessionUser::IsBridgeRecording},   {0x100, &TSessionUser::IsBridgePaused},
                {0x1000, &TSessionUser::IsVoIPCanSend},     {0x2000, &TSessionUser::IsVoIPHalfDuplex},
                {0x4000, &TSessionUser::IsVoIPMuted},       {0x10000, &TSessionUser::IsVoIPListenOnly},
                {0x80000, &TSessionUser::IsSpeakerMuted},   {0x100000, &TSessionUser::IsVideoCanSend},
                {0x200000, &TSessionUser::IsVideoMuted},    {0x4000000, &TSessionUser::IsParticipantMuteControlBlocked}};
    TSessionUser participant = user(3);
    for (const auto& set : bits) {
        participant.Impl()->fConfStatus = set.mask;
        for (const auto& asked : bits)
            EXPECT_EQ((participant.*asked.query)(), asked.mask == set.mask) << std::hex << set.mask << " " << asked.mask;
    }
    // A change means that the bridge online bit 0x1 differs between the previous and the present
    // status. From 1 to 0x4001 only the VoIP mute bit changes, so the answer is false.
    participant.Impl()->fPrevConfStatus = 0;
    participant.Impl()->fConfStatus = 1;
    EXPECT_TRUE(participant.IsOnlineStatusChanging());
    participant.Impl()->fPrevConfStatus = 1;
    participant.Impl()->fConfStatus = 0x4001;
    EXPECT_FALSE(participant.IsOnlineStatusChanging());
}

TEST_F(Roster, ParticipantsAndGroupsTravelInQueuedSignalsAndConnectByText) {
    QThread thread;
    thread.start();
    QObject receiver;
    // Living in another thread, the receiver gets its arguments as copies queued by Qt, which
    // requires both handle types to be known to the metatype system.
    receiver.moveToThread(&thread);
    // Atomic, because the lambdas write in the receiver's thread while the test polls here. The
    // starting values 0 and -5 differ from the expected 3 and 0.
    std::atomic<long> received{0};
    std::atomic<int> group{-5};
    QObject::connect(&fManager, &TSessionMgr::sigPvrStarted, &receiver, [&](TSessionUser u) { received = u.GetID(); },
                     Qt::QueuedConnection);
    QObject::connect(fManager.fGroupMgr, &TSessionGroupMgr::sigContentActivated, &receiver,
                     [&](TContentItem, TSessionGroup g) { group = g.GetID(); }, Qt::QueuedConnection);
    emit fManager.sigPvrStarted(user(3));
    emit fManager.fGroupMgr->sigContentActivated(TContentItem(), fManager.fGroupMgr->At(0));
    EXPECT_TRUE(TestSupport::spinUntil([&] { return received == 3 && group == 0; }, 5000));
    // The thread must be stopped and waited for before the receiver and the captured variables go
    // out of scope.
    thread.quit();
    thread.wait();

    TSessionUser participant = user(3);
    QTimer timer;
    // QTimer::start is a convenient slot here, because isActive shows whether the signal got
    // through.
    ASSERT_TRUE(participant.Connect(SIGNAL(sigRenameUser()), &timer, SLOT(start())));
    participant.Impl()->emitRenameUser();
    EXPECT_TRUE(timer.isActive());
    timer.stop();
    ASSERT_TRUE(participant.Disconnect(SIGNAL(sigRenameUser()), &timer, SLOT(start())));
    participant.Impl()->emitRenameUser();
    EXPECT_FALSE(timer.isActive());
}

// --- Names and pictures ------------------------------------------------------------------

TEST(SessionUserNames, OnlyDigitsStayAndLeadingZerosAndDashesGo) {
    // The text is changed in place and the answer is the number of characters removed. In the
    // first case these are two brackets, two spaces, one dash and the two leading zeros: 7. Digits
    // of other scripts count as digits and stay.
    const struct {
        QString text;
        bool keepDashes;
        QString kept;
        int removed;
    } cases[] = {{"(0044) 20-7946 0000", false, "442079460000", 7},
                 {"-12-3", true, "12-3", 1},
                 {QString::fromUtf8("\u0661\u0662-\u0663"), false, QString::fromUtf8("\u0661\u0662\u0663"), 1},
                 {"", false, "", 0},
                 {"00-0", true, "", 4}};
    for (const auto& c : cases) {
        QString text = c.text;
        EXPECT_EQ(TSessionUser::StripNonNumeric(text, c.keepDashes), c.removed) << qPrintable(c.text);
        EXPECT_EQ(text, c.kept) << qPrintable(c.text);
    }
}

TEST_F(Roster, ABlankNameShowsTheDigitsToLeadersAndAssistantsOnly) {
    for (auto role : {TSessionConfig::kRoleLeader, TSessionConfig::kRoleAssistant, TSessionConfig::kRoleParticipant}) {
        // The role that matters is the viewer's, from the configuration, not that of the caller
        // whose name is asked.
        fManager.Config().fRole = role;
        TSessionUser caller(&fManager, 3, "  ", "+1 (555) 0100", 0, 0, TSessionConfig::kRoleParticipant, false);
        EXPECT_EQ(caller.GetName(), role == TSessionConfig::kRoleParticipant ? "Unidentified Number" : "15550100");
        // The shown name follows a later phone number, with the leading zero stripped: "0200"
        // gives "200".
        caller.SetPhoneNumber("0200");
        EXPECT_EQ(caller.GetName(), role == TSessionConfig::kRoleParticipant ? "Unidentified Number" : "200");
    }
    // The last pass of the loop left the viewer a plain participant, so a real name is shown to
    // everyone, trimmed of its blanks.
    EXPECT_EQ(TSessionUser(&fManager, 3, " Ann ", "1", 0, 0, TSessionConfig::kRoleParticipant, false).GetName(), "Ann");
}

TEST_F(Roster, ARecorderIsABridgeLineWithARecorderNumber) {
    fManager.Config().fRecorderNumbers = QStringList{"rec-1"};
    // Both conditions are needed: no database id, and a number equal to a configured one. The
    // comparison respects case and uses the number as received, not its digits.
    EXPECT_TRUE(user(3, TSessionConfig::kRoleParticipant, 0, "rec-1").IsRecorder());
    EXPECT_FALSE(user(3, TSessionConfig::kRoleParticipant, 0, "REC-1").IsRecorder());
    EXPECT_FALSE(user(3, TSessionConfig::kRoleParticipant, 5, "rec-1").IsRecorder());
}

class RosterPictures : public Meshtide::Test::ResourcesTest {
protected:
    TestSupport::CoreApplication fApp;
};

TEST_F(RosterPictures, WithoutACustomPictureTheRoleAndSessionKindChooseTheBuiltInOne) {
    // Each picture gets its own red value, so a single pixel tells which file was loaded.
    const struct {
        const char* name;
        int red;
    } pictures[] = {{"img_technician", 10}, {"img_instructor", 20}, {"img_leader", 30},
                    {"img_assistant", 40},  {"img_student", 50},    {"img_attendee", 60}};
    for (const auto& p : pictures) ASSERT_TRUE(WriteFile(root() + "G1/" + p.name + ".png", PngImage(p.red, 0, 0)));
    // The pictures are written first, then G1 is initialized, and only then are participants asked
    // for theirs.
    ASSERT_NE(initialize("G1"), nullptr);
    TSessionMgr manager;
    // For a leader the session kind decides: 3 gives the technician, 1 the instructor and 0 the
    // leader picture. For a participant, kind 1 gives the student and kind 2 the attendee.
    const struct {
        TSessionConfig::ERoles role;
        int kind;
        int red;
    } cases[] = {{TSessionConfig::kRoleLeader, 3, 10},      {TSessionConfig::kRoleLeader, 1, 20},
                 {TSessionConfig::kRoleLeader, 0, 30},      {TSessionConfig::kRoleAssistant, 1, 40},
                 {TSessionConfig::kRoleParticipant, 1, 50}, {TSessionConfig::kRoleParticipant, 2, 60}};
    for (const auto& c : cases) {
        manager.Config().fSessionKind = c.kind;
        const TSessionUser u(&manager, 3, "u", QString(), 12, 0, c.role, false);
        EXPECT_FALSE(u.HasCustomPicture());
        const TSessionPicture picture = u.GetPicture();
        ASSERT_TRUE(picture.IsValid()) << c.role << " " << c.kind;
        EXPECT_EQ(qRed(picture.GetImage().pixel(0, 0)), c.red) << c.role << " " << c.kind;
    }
    // Without a database id there is no built-in picture, whatever the role.
    EXPECT_FALSE(TSessionUser(&manager, 3, "u", "1", 0, 0, TSessionConfig::kRoleLeader, false).GetPicture().IsValid());
}

// --- Commands -----------------------------------------------------------------------------

TEST_F(Roster, EachCommandCarriesItsParametersUnderItsConditions) {
    ASSERT_TRUE(fServer.connect());
    TSessionUser voip = user(3);
    TSessionUser leader = user(4, TSessionConfig::kRoleLeader);
    TSessionUser bridgeOnline = user(5);
    // Being online on the bridge is what lets a mute take the bridge command 168; otherwise it
    // goes as the VoIP change 161.
    bridgeOnline.Impl()->fConfStatus = TSessionUser::kBridgeOnline;
    TSessionUser bridgeOnly = user(6, TSessionConfig::kRoleParticipant, 0, "555");
    TSessionUser excluded = user(8, TSessionConfig::kRoleParticipant, 10, QString(), true);
    TSessionUser me = user(kMe);
    TSessionUser account = user(9, TSessionConfig::kRoleParticipant, 42);
    // Command 161 carries the id, the bits to set and the bits to clear. Muting participant 3 sets
    // 0x4000; unmuting clears 0x04004000, the mute bit together with the mute control block
    // 0x4000000. Blocking a leader's control clears that bit instead of setting it.
    const struct {
        const char* name;
        // Bridge capability bits in force for the row. With 0x17 the mute goes over the bridge;
        // with 0x16 one bit is missing and it falls back to VoIP. Merge has no such fallback: it
        // works with 0x7, and with 0x3 it sends nothing.
        quint32 caps;
        // Called only after the row's capabilities are set, which is why the rows hold lambdas and
        // not results.
        std::function<bool()> command;
        // Does not tell whether something was sent: GiveFloor and ChangeGroup send their command
        // and still answer false. That is why the answer and the messages are checked separately.
        bool answer;
        QStringList sent;
    } cases[] = {
        {"unmute over VoIP", 0, [&] { return voip.Mute(false); }, true, {entry(161, u32(3) + u32(0) + u32(0x04004000))}},
        {"mute over VoIP", 0, [&] { return voip.Mute(true); }, true, {entry(161, u32(3) + u32(0x4000) + u32(0))}},
        {"mute on the bridge", 0x17, [&] { return bridgeOnline.Mute(true); }, true, {entry(168, u32(5) + u8(1))}},
        {"mute without every bridge bit", 0x16, [&] { return bridgeOnline.Mute(true); }, true,
         {entry(161, u32(5) + u32(0x4000) + u32(0))}},
        {"a leader's mute control is never blocked", 0, [&] { return leader.BlockParticipantMuteControl(true); }, true,
         {entry(161, u32(4) + u32(0) + u32(0x4000000))}},
        {"a participant's is", 0, [&] { return voip.BlockParticipantMuteControl(true); }, true,
         {entry(161, u32(3) + u32(0x4000000) + u32(0))}},
        {"listen only", 0, [&] { return voip.SetVoIPListenOnly(true); }, true, {entry(161, u32(3) + u32(0x10000) + u32(0))}},
        {"video unmuted", 0, [&] { return voip.MuteVideo(false); }, true, {entry(161, u32(3) + u32(0) + u32(0x200000))}},
        {"a leader is dismissed for now only", 0, [&] { return leader.Dismiss(true); }, true, {entry(17, u32(4) + u8(0))}},
        {"a participant for good", 0, [&] { return voip.Dismiss(true); }, true, {entry(17, u32(3) + u8(1))}},
        {"never oneself", 0, [&] { return me.Dismiss(true); }, false, {}},
        {"a leader is never blacklisted", 0, [&] { return leader.Blacklist(); }, false, {}},
        {"a participant by its account", 0, [&] { return account.Blacklist(); }, true, {entry(14, u32(42))}},
        {"merge a bridge line into an account", 0x7, [&] { return bridgeOnly.Merge(account); }, true,
         {entry(166, u32(kMe) + u32(6) + u32(9))}},
        {"merge needs the bridge", 0x3, [&] { return bridgeOnly.Merge(account); }, false, {}},
        {"merge needs a bridge line", 0x7, [&] { return voip.Merge(account); }, false, {}},
        {"rename a bridge line", 0x7, [&] { return bridgeOnly.Rename("Pat"); }, true,
         {entry(186, u32(kMe) + u32(6) + text("Pat"))}},
        {"dial out", 0xF, [&] { return voip.DialOut("555", "x"); }, true,
         {entry(164, u32(kMe) + u32(3) + text("555") + text("x") + text(""))}},
        {"dial out needs a number", 0xF, [&] { return voip.DialOut("", "x"); }, false, {}},
        {"hang up", 0x47, [&] { return voip.HangUp(); }, true, {entry(172, u32(3))}},
        {"hang up needs its bits", 0x7, [&] { return voip.HangUp(); }, false, {}},
        {"hold", 0x27, [&] { return voip.Hold(true); }, true, {entry(170, u32(3) + u8(1))}},
        {"voice level", 0x407, [&] { return voip.VoiceLevel(true); }, true, {entry(189, u32(3) + u8(1))}},
        {"cancel a dial-out that is not dialing", 0xFF, [&] { return voip.CancelDialOut(); }, false, {}},
        {"answer feedback", 0, [&] { return voip.AnswerFeedback(3); }, true, {entry(68, u32(3) + u16(3))}},
        {"give the floor, answered false", 0, [&] { return voip.GiveFloor(); }, false, {entry(77, u16(0) + u32(3))}},
        {"never to the floor-excluded", 0, [&] { return excluded.GiveFloor(); }, false, {}},
        {"change group, answered false", 0, [&] { return voip.ChangeGroup(2); }, false, {entry(120, u32(3) + u16(2))}},
        {"release a floor not held", 0, [&] { return voip.ReleaseFloor(); }, false, {}},
        {"status", 0, [&] { return voip.SetStatus(kStatusApplause); }, true, {entry(64, u32(3) + u32(3))}},
        {"enable captions", 0, [&] { return voip.EnableCaptions(true); }, true, {entry(58, u32(3) + u8(1))}},
        {"default captioner needs captions", 0, [&] { return voip.MakeDefaultCaptioner(); }, false, {}},
        {"a leader captions", 0, [&] { return leader.MakeDefaultCaptioner(); }, true, {entry(60, u32(4))}},
        {"caption name", 0, [&] { return leader.SetCaptionName("cc"); }, true, {entry(59, u32(4) + u8(0) + text("cc"))}},
    };
    for (const auto& c : cases) {
        fManager.fBridgeCaps.caps = c.caps;
        // Emptied before every command, so that a row with an empty list really proves that
        // nothing was sent.
        EXPECT_TRUE(fServer.inbox().clear());
        EXPECT_EQ(c.command(), c.answer) << c.name;
        EXPECT_EQ(sent(), c.sent) << c.name;
    }
    // Makes participant 3 the floor holder of group 0. The release refused in the table now goes
    // out as command 77 with holder 0, and the answer is false again.
    fManager.fGroupMgr->HandleGroupStatus(0, 3, 0, -1, {}, false);
    EXPECT_TRUE(fServer.inbox().clear());
    EXPECT_FALSE(voip.ReleaseFloor());
    EXPECT_EQ(sent(), QStringList{entry(77, u16(0) + u32(0))});
    // Watching needs captions.
    EXPECT_FALSE(voip.WatchCaptioner());
    // The leader may caption by role. The earlier EnableCaptions on participant 3 only sent a
    // request and changed nothing locally, so watching that one is still refused.
    EXPECT_TRUE(leader.WatchCaptioner());
    EXPECT_EQ(fManager.fWatchedCaptioner, 4);
}

// --- Captions --------------------------------------------------------------------------------

class Captions : public Roster {
protected:
    // Positions as sent on the wire. 0xFFFFFFFF is -1 as an unsigned number and stands for the end
    // of the caption.
    struct TChunk {
        quint32 start;
        quint32 end;
        QString text;
    };
    // The command-56 messages sent, decoded.
    QList<TChunk> chunks() {
        QList<TChunk> found;
        for (const QString& e : sent()) {
            // The colon is part of the prefix, so other commands whose number begins with 56 would
            // not match.
            if (!e.startsWith("56:")) continue;
            const QByteArray p = QByteArray::fromHex(e.mid(3).toLatin1());
            // Reads a little-endian 32-bit number. The bytes go through quint8 first, because a
            // signed char above 0x7F would spread its sign into the higher bytes.
            auto at = [&](int offset) {
                return quint32(quint8(p[offset])) | quint32(quint8(p[offset + 1])) << 8 |
                       quint32(quint8(p[offset + 2])) << 16 | quint32(quint8(p[offset + 3])) << 24;
            };
            // The participant's id takes bytes 0 to 3 and a single byte follows, so the start is
            // at 5, the end at 9 and the UTF-8 text from 13 on.
            found << TChunk{at(5), at(9), QString::fromUtf8(p.mid(13))};
        }
        return found;
    }
    // A leader, because that role may caption without captions being enabled first.
    TSessionUser fCaptioner = user(4, TSessionConfig::kRoleLeader);
};

TEST_F(Captions, ATextIsSetInChunksOfWholeCharacters) {
    ASSERT_TRUE(fServer.connect());
    // 10000 characters make chunks of 4096, 4096 and 1808. The first part takes two bytes per
    // character in UTF-8, 8192 in all, and still fits one chunk, so the limit counts characters
    // and not bytes.
    const QString text = QString(4096, QChar(0xE9)) + QString(4096, 'b') + QString(1808, 'c');
    ASSERT_TRUE(fCaptioner.SetCaption(text));
    const QList<TChunk> sent = chunks();
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0].start, 0u);
    // The first chunk replaces everything from 0 to the end, and the others are appended at the
    // end. A later chunk starting at 0 would wipe out those before it.
    EXPECT_EQ(sent[1].start, 0xFFFFFFFFu);
    EXPECT_EQ(sent[2].start, 0xFFFFFFFFu);
    for (const TChunk& c : sent) EXPECT_EQ(c.end, 0xFFFFFFFFu);
    EXPECT_EQ(sent[0].text, QString(4096, QChar(0xE9)));
    EXPECT_EQ(sent[1].text.size(), 4096);
    EXPECT_EQ(sent[2].text, QString(1808, 'c'));
}

TEST_F(Captions, AnEditGoesOnAfterItsPreviousChunk) {
    ASSERT_TRUE(fServer.connect());
    // Only the first chunk replaces the range 2 to 5. The next ones insert behind it with start
    // equal to end: 2 + 4096 = 4098, then 4098 + 4096 = 8194.
    ASSERT_TRUE(fCaptioner.ModifyCaption(2, 5, QString(9000, 'm')));
    QList<TChunk> sent = chunks();
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0].start, 2u);
    EXPECT_EQ(sent[0].end, 5u);
    EXPECT_EQ(sent[1].start, 4098u);
    EXPECT_EQ(sent[1].end, 4098u);
    EXPECT_EQ(sent[2].start, 8194u);
    EXPECT_EQ(sent[2].end, 8194u);

    // Counted from the end and running to it: the later chunks are appended.
    EXPECT_TRUE(fServer.inbox().clear());
    // A start of -1 must not be advanced by the chunk length, since -1 + 4096 would be the fixed
    // position 4095. The 5000 characters split into 4096 and 904.
    ASSERT_TRUE(fCaptioner.ModifyCaption(-1, -1, QString(5000, 'x')));
    sent = chunks();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].start, 0xFFFFFFFFu);
    EXPECT_EQ(sent[1].start, 0xFFFFFFFFu);
    EXPECT_EQ(sent[1].end, 0xFFFFFFFFu);
    EXPECT_EQ(sent[1].text.size(), 904);
}

TEST_F(Captions, AnEditCutBeforeAPairGoesOnRightAfterIt) {
    ASSERT_TRUE(fServer.connect());
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
    // The pair takes units 4095 and 4096 of the text, so a cut after 4096 units would split it.
    // The first chunk stops one unit earlier, and the second has to start at 2 + 4095 = 4097, not
    // at 4098.
    const QString text = QString(4095, 'a') + face + QString(10, 'b');
    ASSERT_TRUE(fCaptioner.ModifyCaption(2, 5, text));
    const QList<TChunk> sent = chunks();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].text, QString(4095, 'a'));
    EXPECT_EQ(sent[1].text, face + QString(10, 'b'));
    EXPECT_EQ(sent[1].start, 2u + 4095u) << "the next chunk starts where the cut one ended";
    EXPECT_EQ(sent[1].end, sent[1].start);
}

TEST_F(Captions, TrimClearEmptyTextsAndARefusedSend) {
    ASSERT_TRUE(fServer.connect());
    // Trimming 3 characters starts at 0xFFFFFFFC, which is -4: with -1 as the end, that lies three
    // characters before it.
    ASSERT_TRUE(fCaptioner.TrimCaption(3));
    ASSERT_TRUE(fCaptioner.ClearCaption());
    ASSERT_TRUE(fCaptioner.SetCaption(QString()));
    ASSERT_TRUE(fCaptioner.ModifyCaption(1, 2, QString()));
    // The only one of the five calls that sends nothing, though it still answers true. Setting an
    // empty text sends the same message as clearing, and an empty edit is sent because it deletes
    // its range.
    EXPECT_TRUE(fCaptioner.AppendCaption(QString()));
    EXPECT_EQ(sent(), (QStringList{entry(56, u32(4) + u8(0) + u32(0xFFFFFFFC) + u32(0xFFFFFFFF)),
                                         entry(56, u32(4) + u8(0) + u32(0) + u32(0xFFFFFFFF)),
                                         entry(56, u32(4) + u8(0) + u32(0) + u32(0xFFFFFFFF)),
                                         entry(56, u32(4) + u8(0) + u32(1) + u32(2))}));
    // Room for one chunk of 4096 characters, not for two.
    ASSERT_TRUE(fServer.inbox().leaveRoomInQueues(4200, 8000));
    // Taken before the append, so the growth of the queue shows how many chunks went in: more than
    // 4096 bytes for one, less than twice that for two.
    const int queued = fManager.GetOutgoingDataSize();
    Meshtide::Test::LoggerCapture log;
    EXPECT_FALSE(fCaptioner.AppendCaption(QString(9000, 'a')));
    // The first chunk queued, the second refused: the refused second chunk ends it.
    EXPECT_GT(fManager.GetOutgoingDataSize(), queued + 4096);
    EXPECT_LT(fManager.GetOutgoingDataSize(), queued + 2 * 4096);
    // The 9000 characters would make three chunks. A single refusal in the log means the third was
    // not tried after the second had failed.
    EXPECT_EQ(log.allTexts().filter(QStringLiteral("command 56 refused")).size(), 1);
}

// --- Groups ------------------------------------------------------------------------------------

TEST_F(Roster, AGroupFilesEachParticipantOnceInItsLists) {
    ASSERT_TRUE(fServer.connect());
    // A group on its own, not one of the manager's, filled directly through its handlers.
    TSessionGroup group(&fManager, 0, 0);
    TSessionUser caller = user(6, TSessionConfig::kRoleParticipant, 0, "555");
    // Set before the participant is added, because the group files a newcomer by the status it has
    // at that moment.
    caller.Impl()->fStatus = kStatusRaisedHand;
    group.HandleAddUser(user(4, TSessionConfig::kRoleLeader));
    group.HandleAddUser(caller);
    // Id 6 is already in the group, so this second one is ignored and does not turn up among the
    // leaders.
    group.HandleAddUser(user(6, TSessionConfig::kRoleLeader));
    group.HandleAddUser(user(8, TSessionConfig::kRoleAssistant, 10, QString(), true));
    // Collects the ids of one list in the order the group returns them, which is the order in
    // which they were added.
    auto ids = [&](TSessionGroup::EUserTypes type) {
        QList<TSessionUser> users;
        EXPECT_TRUE(group.GetUsers(users, type));
        QList<long> found;
        for (const TSessionUser& u : users) found << u.GetID();
        return found;
    };
    EXPECT_EQ(ids(TSessionGroup::kUserTypeAll), (QList<long>{4, 6, 8}));
    EXPECT_EQ(ids(TSessionGroup::kUserTypeLeaders), QList<long>{4});
    EXPECT_EQ(ids(TSessionGroup::kUserTypeAssistants), QList<long>{8});
    EXPECT_EQ(ids(TSessionGroup::kUserTypeLeadersAndAssistants), (QList<long>{4, 8}));
    EXPECT_EQ(ids(TSessionGroup::kUserTypeParticipants), QList<long>{6});
    EXPECT_EQ(ids(TSessionGroup::kUserTypeStatusOne), QList<long>{6});
    EXPECT_EQ(ids(TSessionGroup::kUserTypeBridgeOnly), QList<long>{6});
    // The leader and the assistant are captioners by role; nobody here had captions enabled.
    EXPECT_EQ(ids(TSessionGroup::kUserTypeCaptioners), (QList<long>{4, 8}));
    EXPECT_EQ(ids(TSessionGroup::kUserTypeFloorExcluded), QList<long>{8});
    group.HandleRemoveUser(caller);
    // Goes through all list types, because a participant left behind in one of them would still
    // show up there after leaving.
    for (int type = 0; type < TSessionGroup::kUserTypeCount; ++type)
        EXPECT_FALSE(ids(TSessionGroup::EUserTypes(type)).contains(6)) << type;
    EXPECT_EQ(group.GetFeedbackAnswerCount(-1), 0);
    EXPECT_EQ(group.GetFeedbackAnswerCount(0), 0);

    TSessionGroup empty;
    // The list starts with one entry to show that an empty group answers false and leaves the
    // caller's list as it was.
    QList<TSessionUser> untouched{caller};
    EXPECT_EQ(empty.GetID(), -2);
    EXPECT_FALSE(empty.GetUsers(untouched, TSessionGroup::kUserTypeAll));
    EXPECT_EQ(untouched.size(), 1);
    empty.ClearFeedback();
    EXPECT_FALSE(empty.SetFeedbackShared(true));
    EXPECT_TRUE(empty.Invoke(TContentType(TContentType::ETypes(7), "Board"), TContentItem::kContentShared, "b").isEmpty());
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(Roster, GroupCommandsCarryTheGroupId) {
    ASSERT_TRUE(fServer.connect());
    // Setting a question without an asker names the local participant, so one is added here. An
    // asker passed as an empty participant is sent as 0 instead.
    fManager.fGroupMgr->HandleAddUser(kMe, "me", QString(), 1, 0, 0);
    TSessionGroup group(&fManager, 2, 0);
    group.ClearFeedback();
    group.ClearAllStatuses();
    EXPECT_TRUE(group.SetFeedbackShared(true));
    EXPECT_TRUE(group.SetFeedbackQuestion(5));
    EXPECT_TRUE(group.SetFeedbackQuestion(6, TSessionUser()));
    EXPECT_EQ(sent(), (QStringList{entry(124, u16(2)), entry(67, u16(2)), entry(125, u16(2) + u8(1)),
                                         entry(123, u16(2) + u32(kMe) + u16(5)), entry(123, u16(2) + u32(0) + u16(6))}));
}

TEST_F(Roster, InvokeOpensContentUnderANewIdOrTheFixedOne) {
    ASSERT_TRUE(fServer.connect());
    TSessionGroup group(&fManager, 1, 0);
    const TContentType board(TContentType::kTypeSlatewell, "Board");
    // Type 18 opens under one fixed id instead of a new one. The empty name is replaced by the
    // type's own, "Fixed".
    const QString fixed = group.Invoke(TContentType(TContentType::ETypes(18), "Fixed"), TContentItem::kContentShared, "");
    EXPECT_EQ(fixed, "ZididAvivi");
    const QString id = group.Invoke(board, "ctx", TContentItem::kContentShared, "");
    // A UUID in text form has 36 characters without its braces.
    EXPECT_EQ(id.size(), 36);
    EXPECT_FALSE(id.contains('{') || id.contains('}'));
    // Lays out command 112: status, content id, name, type, agenda instance, group 1, the local
    // participant, a zero, then the context behind its 16-bit length. An agenda value of
    // 0xFFFFFFFF means the content comes from no agenda item.
    auto request = [&](quint8 status, const QString& contentId, const QString& name, quint32 type, quint32 agenda,
                       const QByteArray& context) {
        return entry(112, u8(status) + text(contentId) + text(name) + u32(type) + u32(agenda) + u16(1) + u32(kMe) +
                              u32(0) + u16(quint16(context.size())) + context);
    };
    EXPECT_EQ(sent(), (QStringList{request(3, fixed, "Fixed", 18, 0xFFFFFFFF, ""),
                                         request(3, id, "Board", 13, 0xFFFFFFFF, "ctx")}));

    // Never active, whatever was asked.
    TContentType inactive(TContentType::ETypes(9), "Poll");
    // Such a type is sent with status 2 where shared content has 3, and asking for local content
    // makes no difference.
    inactive.SetNoActivate(true);
    for (auto status : {TContentItem::kContentShared, TContentItem::kContentLocal}) {
        EXPECT_TRUE(fServer.inbox().clear());
        const QString opened = group.Invoke(inactive, status, "q");
        ASSERT_FALSE(opened.isEmpty());
        EXPECT_EQ(sent(), QStringList{request(2, opened, "q", 9, 0xFFFFFFFF, "")});
    }
    // Nothing to open on the server.
    EXPECT_TRUE(fServer.inbox().clear());
    TContentType local(TContentType::ETypes(10), "Notes");
    local.SetLocalOnly(true);
    EXPECT_TRUE(group.Invoke(local, TContentItem::kContentShared, "").isEmpty());
    EXPECT_TRUE(group.Invoke(board, TContentItem::kContentLocal, "").isEmpty());
    // The context length has 16 bits and ends at 65535, so 70000 bytes cannot be described. The
    // call is refused with an empty id and sends nothing, like the two before it.
    EXPECT_TRUE(group.Invoke(board, QString(70000, 'c'), TContentItem::kContentShared, "").isEmpty());
    EXPECT_TRUE(sent().isEmpty());

    // An agenda item: its instance, no context, never the fixed id.
    TAgendaItem item(3, "Intro", TContentType(TContentType::ETypes(18), "Fixed"), QString(), true, false, {});
    // The instance id 44 travels in the agenda field. The name sent is the item's "Intro", not the
    // type's "Fixed".
    item.SetInstanceID(44);
    const QString agendaId = group.Invoke(item, TContentItem::kContentShared, "");
    EXPECT_NE(agendaId, "ZididAvivi");
    EXPECT_EQ(sent(), QStringList{request(3, agendaId, "Intro", 18, 44, "")});
}

// --- The group manager's core -------------------------------------------------------------------

TEST_F(Roster, TheGroupManagerKeepsItsStandardGroupsAndStartsAgainAfterALeave) {
    TSessionGroupMgr* groups = fManager.fGroupMgr;
    // Group -1 holds everyone, 0 is the main group and -3 stands for the current one. A group that
    // does not exist comes back as the empty group with id -2.
    EXPECT_EQ(groups->At(-1).GetID(), -1);
    EXPECT_EQ(groups->At(0).GetID(), 0);
    EXPECT_EQ(groups->At(7).GetID(), -2);
    EXPECT_EQ(groups->At(7).GetID(), -2) << "looking created nothing";
    EXPECT_EQ(groups->At(-3).GetID(), 0);
    EXPECT_TRUE(groups->At(0).IsCurrent());

    // With id 0 there is no local participant, so the manager returns an empty one and does not
    // hold the floor.
    groups->fMyFCID = 0;
    EXPECT_TRUE(fManager.GetMe().IsEmpty());
    EXPECT_FALSE(fManager.IsFloorHolder());
    groups->fMyFCID = kMe;
    groups->HandleAddUser(kMe, "me", QString(), 1, 2, 0);
    groups->HandleGroupStatus(2, kMe, 0, -1, {}, false);
    // Group -3 is resolved through this field on each lookup, so changing it is enough to make -3
    // mean group 2.
    groups->fCurrentGroupID = 2;
    EXPECT_EQ(groups->At(-3).GetID(), 2);
    EXPECT_EQ(fManager.GetMe().GetID(), kMe);
    EXPECT_TRUE(fManager.IsFloorHolder());
    groups->HandleContentOpened(TContentItem::kContentShared, "c1", "Board", TContentType(TContentType::ETypes(7), "B"),
                                TAgendaItem(), 2, kMe, 0, QString());
    // Taken before the leave to show that the manager starts with new groups instead of emptying
    // the old ones: this handle still counts one participant.
    const TSessionGroup oldAll = groups->At(-1);

    groups->HandleSessionLeave();
    EXPECT_EQ(groups->fMyFCID, 0);
    EXPECT_EQ(groups->At(-1).GetCount(TSessionGroup::kUserTypeAll), 0);
    EXPECT_EQ(groups->At(0).GetCount(TSessionGroup::kUserTypeAll), 0);
    EXPECT_EQ(groups->At(2).GetID(), -2);
    EXPECT_EQ(oldAll.GetCount(TSessionGroup::kUserTypeAll), 1) << "handles held elsewhere keep their state";
    // The current group id and the opened content outlast the leave, although group 2 itself is
    // gone.
    EXPECT_EQ(groups->fCurrentGroupID, 2);
    EXPECT_EQ(groups->GetContent("c1").id(), "c1");
}

// The wire's 32-bit ids read as signed: 0x8000000F arrives as a negative id.
TEST_F(Roster, JoinsOfIdsThatNameNoParticipantAreRefused) {
    TSessionGroupMgr* groups = fManager.fGroupMgr;
    // Valid ids run from 1 to 0x7FFFFFFF. Besides zero and negative numbers the list has values
    // above that range; 0x100000008 would become the valid-looking 8 if it were cut to 32 bits.
    for (long id : {0L, -5L, long(qint32(0x8000000Fu)), 0x8000000FL, 0xC000000FL, 0x100000008L}) {
        fManager.OnUserJoined(id, 10, QStringLiteral("intruder"), QString(), QString(), 0, 0);
        EXPECT_TRUE(groups->At(-1).GetUser(id).IsEmpty()) << id;
    }
    EXPECT_EQ(groups->At(-1).GetCount(TSessionGroup::kUserTypeAll), 0);
    // The largest valid id, which guards against a limit that is one too low.
    fManager.OnUserJoined(0x7FFFFFFFL, 10, QStringLiteral("last"), QString(), QString(), 0, 0);
    EXPECT_FALSE(groups->At(-1).GetUser(0x7FFFFFFFL).IsEmpty());
}

TEST_F(Roster, AVideoOnlySessionIsAnAudioOneWhenTheLocalParticipantListensOnly) {
    TSessionMgr* process = new TSessionMgr(nullptr);
    TSessionMgr* previous = TSessionMgr::fgSession;
    // The static session is replaced for the test. The factory's configuration looks up the local
    // participant there, which is why that participant is added to this manager and not to the
    // factory.
    TSessionMgr::fgSession = process;
    TSessionMgr* factory = TSessionMgr::TSessionFactory();
    factory->Config().fConferenceType = 2;
    factory->Config().SetOption(TSessionConfig::kOptionAllowVoipOnPPC, "7");
    // Checked before the participant exists, so that the later true can only come from the
    // listen-only bit set below.
    EXPECT_FALSE(factory->GetConfig().IsAudioSession());
    process->fGroupMgr->fMyFCID = kMe;
    process->fGroupMgr->HandleAddUser(kMe, "me", QString(), 1, 0, 0);
    process->fGroupMgr->At(-1).GetUser(kMe).Impl()->fConfStatus = TSessionUser::kVoIPListenOnly;
    EXPECT_TRUE(factory->GetConfig().IsAudioSession());
    // The factory goes first, then the static pointer is put back, and only then is the manager it
    // pointed to deleted, so fgSession does not refer to a deleted object.
    TSessionMgr::FreeSession(factory);
    TSessionMgr::fgSession = previous;
    delete process;
}

}  // namespace

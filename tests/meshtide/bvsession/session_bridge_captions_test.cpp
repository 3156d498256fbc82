// The bridge, recorder, PVR and streaming-audio commands as the fake server
// receives them, the PVR's events, and the captions: edits, state, watching, style
// and the caption actions.
#include "meshtide/actions/MetaAction.h"
#include "meshtide/bvsession/ContentItem.h"
#include "meshtide/bvsession/SessionGroup.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <random>

#include "tests/meshtide/support/quiet_session.h"
#include "tests/meshtide/support/wire_params.h"
#include "tests/meshtide/support/temp_user_home.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"

namespace {

using namespace Meshtide::Test::Wire;

// The participant ID that the tests use as their own; several commands send it as their first
// field.
constexpr long kMe = 7;

// The caption actions need the widget application, made before the
// fixture's own core application would be.
struct GuiFirst {
    GuiFirst() { TestSupport::EnsureGuiApplication(); }
};

class SessionServices : public ::testing::Test {
protected:
    // What reached the server that answers nothing.
    QStringList sent() { return fServer.inbox().received(); }

    // The body runs when all members exist. The own ID is written straight into the group manager,
    // and the actions are reset because their state is static and would carry over from one case
    // to the next.
    SessionServices() {
        fManager.fGroupMgr->fMyFCID = kMe;
        TMetaAction::ResetToDefaults();
    }

    // Delivers the join the way the server would announce it, by calling the manager's handler, so
    // no connection is needed. Participants land in group 0 unless a test names another.
    void join(long id, ushort group = 0) {
        fManager.OnUserJoined(id, 10, QStringLiteral("user %1").arg(id), QStringLiteral("login"), QString(), group, 0);
    }
    // Group -1 holds everybody, so a participant is found here whichever group they joined.
    TSessionUser at(long id) { return fManager.fGroupMgr->At(-1).GetUser(id); }
    int captioners(int group) {
        return fManager.fGroupMgr->At(group).GetCount(TSessionGroup::kUserTypeCaptioners);
    }
    // Only builds the entry that the inbox should show for a command; it sends nothing, unlike
    // what its name shared with the reader above may suggest.
    QString sent(int command, const QByteArray& params) const { return entry(command, params); }

    // The members are built in this order and destroyed in reverse. The widget application must
    // come before the core one, and the quiet session last, since it refers to the manager and has
    // to go first.
    GuiFirst fGui;
    Meshtide::Test::TempUserHome fHome;
    TestSupport::CoreApplication fApp;
    TSessionMgr fManager;
    Meshtide::Test::QuietSession fServer{fManager};
};

// --- Commands --------------------------------------------------------------------

TEST_F(SessionServices, CommandsAsATable) {
    ASSERT_TRUE(fServer.connect());
    fManager.Config().fVoipListenOnly = true;
    const QByteArray me = u32(kMe);
    // The capabilities are a bit mask. 0x107 has bits 0 to 2 and bit 8, 0x207 has bit 9 in place
    // of bit 8, and 0x4007 has bit 14, so the refused rows lack just the bit that their command
    // asks for. An empty text in StopPvr leaves the field out altogether and does not send an
    // empty one.
    const struct {
        const char* name;
        quint32 recorderCaps;
        TSessionConfig::ERoles role;
        std::function<bool()> call;
        QString expected;  // empty: refused, nothing sent
    } cases[] = {
        {"Record without bit 8", 0x7, TSessionConfig::kRoleParticipant, [&] { return fManager.Record(true, "t"); }, ""},
        {"Record", 0x107, TSessionConfig::kRoleParticipant, [&] { return fManager.Record(true, "t"); },
         sent(178, me + u8(1) + text("t"))},
        {"RecDial without a third text", 0x107, TSessionConfig::kRoleParticipant,
         [&] { return fManager.RecDial("a", "b", "", true, false); }, ""},
        {"RecDial", 0x107, TSessionConfig::kRoleParticipant, [&] { return fManager.RecDial("a", "b", "c", true, false); },
         sent(176, text("a") + text("b") + u8(1) + u8(0) + text("c"))},
        {"CancelRecDial without bit 14", 0x107, TSessionConfig::kRoleParticipant, [&] { return fManager.CancelRecDial(); }, ""},
        {"CancelRecDial", 0x4007, TSessionConfig::kRoleParticipant, [&] { return fManager.CancelRecDial(); }, sent(177, {})},
        {"PauseRecord without bit 9", 0x107, TSessionConfig::kRoleParticipant, [&] { return fManager.PauseRecord(true); }, ""},
        {"PauseRecord", 0x207, TSessionConfig::kRoleParticipant, [&] { return fManager.PauseRecord(true); },
         sent(179, me + u8(1))},
        {"StartStreamingAudio", 0x107, TSessionConfig::kRoleParticipant, [&] { return fManager.StartStreamingAudio(); },
         sent(193, me)},
        {"StopStreamingAudio without caps", 0, TSessionConfig::kRoleParticipant, [&] { return fManager.StopStreamingAudio(); }, ""},
        {"StopStreamingAudio", 0x107, TSessionConfig::kRoleParticipant, [&] { return fManager.StopStreamingAudio(); },
         sent(194, me)},
        {"StopPvr without a text", 0, TSessionConfig::kRoleParticipant, [&] { return fManager.StopPvr("", true); },
         sent(209, me + u8(1))},
        {"StopPvr with a text", 0, TSessionConfig::kRoleParticipant, [&] { return fManager.StopPvr("why", false); },
         sent(209, me + u8(0) + text("why"))},
        {"StartVoIPListenOnly as a participant", 0, TSessionConfig::kRoleParticipant,
         [&] { return fManager.StartVoIPListenOnly(); }, ""},
        {"StartVoIPListenOnly as an assistant", 0, TSessionConfig::kRoleAssistant,
         [&] { return fManager.StartVoIPListenOnly(); }, sent(196, {})},
        {"SetPvrAudioConnecting", 0, TSessionConfig::kRoleParticipant, [&] { return fManager.SetPvrAudioConnecting(); },
         sent(215, me + u8(1))},
        {"CancelPvrAudioConnecting", 0, TSessionConfig::kRoleParticipant,
         [&] { return fManager.CancelPvrAudioConnecting(); }, sent(215, me + u8(0))},
        {"DialOut", 0, TSessionConfig::kRoleParticipant, [&] { return fManager.DialOut("1", "2", "3"); },
         sent(164, me + u32(0) + text("1") + text("2") + text("3"))},
        {"DialPin", 0, TSessionConfig::kRoleParticipant, [&] { return fManager.DialPin("4711"); }, sent(195, text("4711"))},
        {"DebugKillSocket", 0, TSessionConfig::kRoleParticipant, [&] { return fManager.DebugKillSocket(); }, sent(191, me)},
        {"StartPvr", 0, TSessionConfig::kRoleParticipant, [&] { return fManager.StartPvr(); }, sent(208, me)},
        {"PausePvr", 0, TSessionConfig::kRoleParticipant, [&] { return fManager.PausePvr(true); }, sent(210, me + u8(1))},
        {"ResumePvr", 0, TSessionConfig::kRoleParticipant, [&] { return fManager.ResumePvr(false); }, sent(211, me + u8(0))},
        {"ForwardPvrPollingEvent", 0, TSessionConfig::kRoleParticipant,
         [&] {
             // The wire order differs from the argument order: the item's text first, empty for
             // this empty item, then the event as one byte, then the text.
             return fManager.ForwardPvrPollingEvent(TContentItem(), "poll", TSessionMsg::EPvrPollEvent(3));
         },
         sent(214, text("") + u8(3) + text("poll"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts with an empty inbox, which is then held again, so the one expected entry
        // cannot be mixed up with the row before.
        EXPECT_TRUE(fServer.inbox().clear());
        ASSERT_TRUE(fServer.inbox().hold());
        // Capabilities and role are set for each row, so no row depends on what an earlier one
        // left.
        fManager.fRecorderCaps.caps = c.recorderCaps;
        fManager.Config().fRole = c.role;
        // The return value and the traffic have to agree: a refused command answers false and puts
        // nothing on the wire.
        EXPECT_EQ(c.call(), !c.expected.isEmpty());
        EXPECT_EQ(sent(), c.expected.isEmpty() ? QStringList() : QStringList{c.expected});
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(fServer.inbox().priorities(), QList<int>{3});
        }
    }
    fManager.Config().fVoipListenOnly = false;
    EXPECT_FALSE(fManager.StartVoIPListenOnly());
}

TEST_F(SessionServices, PvrEventsKeepTheStateAndName) {
    join(3);
    QSignalSpy started(&fManager, &TSessionMgr::sigPvrStarted);
    QSignalSpy stopped(&fManager, &TSessionMgr::sigPvrStopped);
    QSignalSpy connecting(&fManager, &TSessionMgr::sigPvrAudioConnecting);
    // Nobody with ID 99 has joined. The state still changes and the signal is still sent, with an
    // empty user.
    fManager.OnPvrStarted(99);
    EXPECT_EQ(fManager.fPvrState, 1);
    ASSERT_EQ(started.size(), 1);
    EXPECT_TRUE(started.at(0).at(0).value<TSessionUser>().IsEmpty());
    fManager.OnPvrPaused(3);
    EXPECT_EQ(fManager.fPvrState, 2);
    EXPECT_EQ(fManager.fPvrUser.GetID(), 3);
    fManager.OnPvrAudioConnecting(3, true);
    EXPECT_EQ(fManager.fPvrState, 3);
    // The end of connecting sets 0 and does not go back to the paused state 2 that was there
    // before.
    fManager.OnPvrAudioConnecting(3, false);
    EXPECT_EQ(fManager.fPvrState, 0);
    ASSERT_EQ(connecting.size(), 2);
    EXPECT_FALSE(connecting.at(1).at(1).toBool());
    fManager.OnPvrResumed(3);
    EXPECT_EQ(fManager.fPvrState, 1);
    // A lost connection leaves the PVR state as it was; only the stop event below brings it to 0.
    fManager.OnConnectionLost();
    EXPECT_EQ(fManager.fPvrState, 1);
    fManager.OnPvrStopped(3, true);
    EXPECT_EQ(fManager.fPvrState, 0);
    ASSERT_EQ(stopped.size(), 1);
    EXPECT_TRUE(stopped.at(0).at(1).toBool());
}

// --- Caption edits ----------------------------------------------------------------

TEST_F(SessionServices, CaptionEditsAsATable) {
    join(3);
    // A negative start counts back from just behind the text: -6 in 11 characters gives -6 + 11 +
    // 1 = 6, and -1 appends. A start beyond either end is moved to that end. An end before the
    // start or beyond the text means up to the end, so 3 to 1 in "abcde" removes "de". The
    // reported range is the adjusted one, in positions of the old text.
    const struct {
        const char* before;
        int start;
        int end;
        const char* caption;
        const char* after;
        long reportedStart;
        long reportedEnd;
        bool signalled;
    } cases[] = {
        {"abcde", -1, -1, "123456", "abcde123456", 5, 5, true},
        {"abcdefghijk", -6, -1, "", "abcdef", 6, 11, true},
        {"abcde", 20, -1, "x", "abcdex", 5, 5, true},
        {"abcde", 20, 30, "", "abcde", 0, 0, false},
        {"abcde", 0, -1, "new", "new", 0, 5, true},
        {"abcde", -100, 2, "", "cde", 0, 2, true},
        {"abcde", 1, 3, "XY", "aXYde", 1, 3, true},
        {"abcde", 3, 1, "", "abc", 3, 5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.before + QStringLiteral(" %1 %2 ").arg(c.start).arg(c.end) + c.caption));
        // Written straight into the participant, so that each row starts from its own text without
        // an edit that would send signals.
        at(3).Impl()->fCaptionText = c.before;
        QStringList order;
        QList<QList<QVariant>> reported;
        // The signal is overloaded: one form carries the range and the text, the other only the
        // user. All the handlers write to one list, which fixes the order across signals that
        // separate spies could not show.
        auto conn1 = QObject::connect(&fManager, qOverload<TSessionUser, long, long, QString>(&TSessionMgr::sigCaptionModified),
                             [&](TSessionUser, long s, long e, QString t) {
                                 order << "manager edit";
                                 reported << QList<QVariant>{qlonglong(s), qlonglong(e), t};
                             });
        auto conn2 = QObject::connect(&fManager, qOverload<TSessionUser>(&TSessionMgr::sigCaptionModified),
                             [&](TSessionUser) { order << "manager"; });
        auto conn3 = QObject::connect(at(3).Impl(), qOverload<long, long, QString>(&TSessionUserImpl::sigCaptionModified),
                             [&](long, long, QString) { order << "participant"; });
        fManager.OnCaptionModified(3, c.start, c.end, c.caption);
        // The handlers refer to this row's local lists, while the manager and the participant live
        // on. Left connected, they would write to lists that no longer exist in the next row.
        QObject::disconnect(conn1);
        QObject::disconnect(conn2);
        QObject::disconnect(conn3);
        EXPECT_EQ(at(3).GetCaptionText(), QString(c.after));
        if (c.signalled) {
            EXPECT_EQ(order, (QStringList{"manager edit", "manager", "participant"}));
            ASSERT_EQ(reported.size(), 1);
            EXPECT_EQ(reported[0][0].toLongLong(), c.reportedStart);
            EXPECT_EQ(reported[0][1].toLongLong(), c.reportedEnd);
            EXPECT_EQ(reported[0][2].toString(), QString(c.caption));
        } else {
            // An edit that neither removes nor inserts anything is not announced at all.
            EXPECT_TRUE(order.isEmpty());
        }
    }
    QSignalSpy any(&fManager, qOverload<TSessionUser>(&TSessionMgr::sigCaptionModified));
    // An edit for somebody who is not there is dropped without a signal.
    fManager.OnCaptionModified(42, 0, -1, "absent");
    EXPECT_EQ(any.size(), 0);
}

TEST_F(SessionServices, RandomCaptionEditsStayInsideTheText) {
    join(3);
    // The fixed seed makes the same 10,000 edits on each run, so the index printed on a failure
    // leads back to the same edit.
    std::mt19937 random(211);
    // The offsets reach beyond both ends of a short text, and the end is drawn apart from the
    // start, so reversed ranges come up as well.
    std::uniform_int_distribution<int> offset(-40, 40);
    std::uniform_int_distribution<int> length(0, 6);
    QString model;
    for (int i = 0; i < 10000; ++i) {
        const int start = offset(random);
        const int end = offset(random);
        const QString caption(length(random), QChar('a' + i % 26));
        fManager.OnCaptionModified(3, start, end, caption);
        // The same rule, worked out here.
        const int size = model.size();
        // With a size of 5, a start of -2 gives 4 and one of -40 gives 0. The end is then measured
        // against this adjusted start, so the order of the two lines matters.
        int from = start < 0 ? qMax(start + size + 1, 0) : start;
        int to = end < from || end > size ? size : end;
        // A start behind the text is pulled back to its end and nothing is removed; removal only
        // happens for a start inside the text and a range that is not empty.
        if (from > size)
            from = size;
        else if (from < to)
            model.remove(from, to - from);
        model.insert(from, caption);
        ASSERT_TRUE(at(3).GetCaptionText() == model) << i;
    }
}

// --- Caption state ----------------------------------------------------------------

TEST_F(SessionServices, EnablingFilesTheCaptionerAndTheOwnActionsFollow) {
    join(3, 2);
    join(kMe);
    QSignalSpy enabled(&fManager, &TSessionMgr::sigCaptionEnabled);
    fManager.OnCaptionEnabled(3, true);
    // The repeated call changes nothing, which is why one signal is expected.
    fManager.OnCaptionEnabled(3, true);
    EXPECT_EQ(enabled.size(), 1);
    EXPECT_EQ(captioners(-1), 1);
    // A captioner is counted both among everybody and in their own group, and the two have to rise
    // and fall together.
    EXPECT_EQ(captioners(2), 1);
    fManager.OnCaptionEnabled(3, false);
    EXPECT_EQ(enabled.size(), 2);
    EXPECT_EQ(captioners(-1), 0);
    EXPECT_EQ(captioners(2), 0);

    for (bool on : {true, true, false, false}) {
        SCOPED_TRACE(on);
        // The actions are first set to the opposite of what is expected. So the second call with
        // the same value must set them again too, although the caption state itself does not
        // change.
        TMetaAction::SetEnabled(259, !on);
        TMetaAction::SetEnabled(260, !on);
        fManager.OnCaptionEnabled(kMe, on);
        EXPECT_EQ(TMetaAction::GetEnabled(259), on);
        EXPECT_EQ(TMetaAction::GetEnabled(260), on);
    }
}

TEST_F(SessionServices, PositionNameAndDefaultSignalOnlyChanges) {
    join(3);
    join(4);
    QSignalSpy moved(&fManager, &TSessionMgr::sigCaptionMoved);
    QSignalSpy renamed(&fManager, &TSessionMgr::sigCaptionRenamed);
    fManager.OnCaptionPositionChanged(3, 5);
    fManager.OnCaptionPositionChanged(3, 5);
    fManager.OnCaptionSetName(3, "Live");
    fManager.OnCaptionSetName(3, "Live");
    // Nobody has ID 99, so this adds no signal to the count below.
    fManager.OnCaptionSetName(99, "x");
    EXPECT_EQ(moved.size(), 1);
    EXPECT_EQ(renamed.size(), 1);
    EXPECT_EQ(at(3).GetCaptionPosition(), 5u);
    EXPECT_EQ(at(3).GetCaptionName(), QStringLiteral("Live"));

    // Watching has to be on first, since the change of default is also expected to announce a new
    // watched captioner.
    fManager.WatchCaptions(true);
    QStringList order;
    QObject::connect(&fManager, &TSessionMgr::sigCaptionDefault,
            [&](TSessionUser user) { order << QStringLiteral("default %1").arg(user.GetID()); });
    QObject::connect(&fManager, &TSessionMgr::sigCaptionWatching, [&](bool watching, TSessionUser user) {
        order << QStringLiteral("watching %1 %2").arg(watching).arg(user.GetID());
    });
    fManager.OnCaptionSetDefault(4);
    fManager.OnCaptionSetDefault(4);
    // The second call with the same default adds nothing, and the default is announced before the
    // watching that follows from it.
    EXPECT_EQ(order, (QStringList{"default 4", "watching 1 4"}));
    EXPECT_EQ(fManager.GetDefaultCaptioner().GetID(), 4);
    EXPECT_EQ(fManager.GetWatchedCaptioner().GetID(), 4);
}

TEST_F(SessionServices, WatchingAndTheShowAction) {
    ASSERT_TRUE(fServer.connect());
    join(3);
    join(4);
    fManager.OnCaptionSetDefault(4);
    QSignalSpy watching(&fManager, &TSessionMgr::sigCaptionWatching);
    // Without captions: follow the default, answer false.
    EXPECT_FALSE(fManager.SetWatchedCaptioner(at(3)));
    // 0 stands for following the default, not for watching nobody; whether anything is watched is
    // kept in the separate flag below.
    EXPECT_EQ(fManager.fWatchedCaptioner, 0);
    EXPECT_TRUE(fManager.fCaptionWatching);
    EXPECT_TRUE(TMetaAction::GetChecked(258));
    ASSERT_EQ(watching.size(), 1);
    fManager.OnCaptionEnabled(3, true);
    EXPECT_TRUE(fManager.SetWatchedCaptioner(at(3)));
    EXPECT_EQ(watching.size(), 2);
    // Choosing the captioner already watched succeeds, but sends no second signal.
    EXPECT_TRUE(fManager.SetWatchedCaptioner(at(3)));
    EXPECT_EQ(watching.size(), 2);
    EXPECT_EQ(fManager.GetWatchedCaptioner().GetID(), 3);

    // The watched captioner leaves.
    fManager.OnUserLeft(3);
    EXPECT_EQ(fManager.fWatchedCaptioner, 0);
    ASSERT_EQ(watching.size(), 3);
    EXPECT_TRUE(watching.last().at(0).toBool());
    EXPECT_EQ(watching.last().at(1).value<TSessionUser>().GetID(), 4);

    EXPECT_TRUE(fServer.inbox().clear());
    fManager.WatchCaptions(false);
    EXPECT_FALSE(TMetaAction::GetChecked(258));
    EXPECT_TRUE(fManager.GetWatchedCaptioner().IsEmpty());
    fManager.WatchCaptions(true);
    // The setting's name is sent as a text field, its value as plain bytes behind it with no such
    // framing.
    EXPECT_EQ(sent().last(), entry(152, u32(kMe) + text("CaptionEnabled") + QByteArray("1")));
    const int signalCount = watching.size();
    // Brings only the action out of step. Switching on again must check it, yet send neither a
    // signal nor a setting, so the inbox keeps the two entries from switching off and on.
    TMetaAction::SetChecked(258, false, false);
    fManager.WatchCaptions(true);
    EXPECT_TRUE(TMetaAction::GetChecked(258));
    EXPECT_EQ(watching.size(), signalCount);
    EXPECT_EQ(sent().size(), 2);
    fManager.OnCaptionShowClicked();
    EXPECT_FALSE(fManager.fCaptionWatching);
    fManager.OnCaptionShowClicked();
    EXPECT_TRUE(fManager.fCaptionWatching);

    // An own ID of 0 means that there is no participant to save for, so the setting is refused
    // although the connection is still up.
    fManager.fGroupMgr->fMyFCID = 0;
    EXPECT_TRUE(fServer.inbox().clear());
    EXPECT_FALSE(fManager.SaveUserSetting("CaptionFont", "x"));
    EXPECT_TRUE(sent().isEmpty());
}

// --- Style ------------------------------------------------------------------------

TEST_F(SessionServices, ColoursCheckTheirActionAndSave) {
    ASSERT_TRUE(fServer.connect());
    QSignalSpy background(&fManager, &TSessionMgr::sigCaptionBackgroundChanged);
    fManager.SetCaptionBackground(QColor("#ffffff"));
    EXPECT_TRUE(TMetaAction::GetChecked(274));
    EXPECT_TRUE(fServer.inbox().clear());
    // The same colour again is neither saved nor announced; the count of 1 belongs to the first
    // call.
    fManager.SetCaptionBackground(QColor("#ffffff"));
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(background.size(), 1);

    fManager.SetCaptionBackground(QColor("#4c4c4c"));
    EXPECT_TRUE(TMetaAction::GetChecked(276));
    // The colour actions exclude one another, so checking the new one unchecks the old.
    EXPECT_FALSE(TMetaAction::GetChecked(274));
    EXPECT_EQ(sent(), QStringList{entry(152, u32(kMe) + text("CaptionBGColor") + QByteArray("#4c4c4c"))});
    EXPECT_EQ(background.size(), 2);

    QSignalSpy foreground(&fManager, &TSessionMgr::sigCaptionForegroundChanged);
    EXPECT_TRUE(fServer.inbox().clear());
    fManager.SetCaptionForeground(QColor(1, 2, 3));
    // No action stands for this colour, so none in the group stays checked. The colour is still
    // saved and announced.
    EXPECT_EQ(TMetaAction::GetGroupCheckedID("CCFore"), -1);
    EXPECT_EQ(sent(), QStringList{entry(152, u32(kMe) + text("CaptionFGColor") + QByteArray("#010203"))});
    EXPECT_EQ(foreground.size(), 1);
}

TEST_F(SessionServices, FontsCheckSizeAndFamilyActions) {
    ASSERT_TRUE(fServer.connect());
    QSignalSpy fonts(&fManager, &TSessionMgr::sigCaptionFontChanged);
    // 16 and 9 points have a size action of their own and 15 has none, which shows as -1. The
    // family actions work in the same way, with none for monospace.
    const struct {
        const char* name;
        int points;
        QFont::StyleHint hint;
        int sizeAction;
        int fontAction;
    } cases[] = {
        {"16 serif", 16, QFont::Serif, 287, 281},
        {"9 sans serif", 9, QFont::SansSerif, 283, 282},
        {"15 monospace", 15, QFont::Monospace, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFont font(QStringLiteral("Arial"), c.points);
        // The family name is "Arial" in each row, so the checked family action has to follow from
        // the style hint.
        font.setStyleHint(c.hint);
        // Unlike a colour, a font set twice is saved and announced twice, which makes 3 rows times
        // 2 calls and so the 6 signals counted below.
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(fServer.inbox().clear());
            fManager.SetCaptionFont(font);
            EXPECT_EQ(TMetaAction::GetGroupCheckedID("CCFontSize"), c.sizeAction);
            EXPECT_EQ(TMetaAction::GetGroupCheckedID("CCFont"), c.fontAction);
            EXPECT_EQ(sent(), QStringList{entry(152, u32(kMe) + text("CaptionFont") + font.toString().toUtf8())});
        }
    }
    EXPECT_EQ(fonts.size(), 6);
    EXPECT_EQ(fManager.fCaptionFont.pointSize(), 15);
}

}  // namespace

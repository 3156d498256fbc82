// The command families that decode into signals: one row per command with
// a well-formed message and what it must emit, every row cut inside its
// required fields, and the rows that depend on the server's version, the
// session key or a data stream.
#include "meshtide/bvsession/SessionDispatch.h"
#include "meshtide/bvutils/AesCipher.h"

#include "tests/meshtide/bvsession/command_test_support.h"
#include "tests/meshtide/bvsession/transport_fixture.h"

#include <QBuffer>
#include <QDataStream>
#include <QRegExp>
#include <QRegion>

#include <gtest/gtest.h>

#include <set>

namespace {

using Meshtide::Test::FakeConferenceServer;
using Meshtide::Test::MsgBuilder;
using Meshtide::Test::SignalRecorder;
using Meshtide::Test::TransportTest;

const QString kKey = QStringLiteral("00112233445566778899aabbccddeeff");

struct TRow {
    const char* name;
    MsgBuilder message;
    QStringList emitted;
    // Trailing bytes a cut may take and still leave a signal (optional or
    // open-ended tails); every shorter cut must emit nothing.
    int tail = 0;
};

// Regions as Qt's data stream writes them, one after the other.
QByteArray regions(std::initializer_list<QRegion> list) {
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    for (const QRegion& region : list) stream << region;
    return bytes;
}

std::vector<TRow> rows() {
    using M = MsgBuilder;
    const QByteArray stream = regions({QRegion(-1280, 0, 1280, 1024), QRegion(0, 0, 10, 10)});
    std::vector<TRow> table = {
        // Participants.
        {"UserLeft", M(41).u32(7), {"sigUserLeft(7)"}},
        {"UserJoinedEmptyTexts", M(45).u32(7).u32(42).u16(65535).u8(1).str("").str("").str(""),
         {"sigUserJoined(7,42,\"\",\"\",\"\",65535,1)"}},
        {"UserWasInSession", M(62).u32(0x80000001u).u32(43).u16(2).u8(4).str("Bo Li").str("bo").str("55"),
         {"sigUserWasInSession(-2147483647,43,\"Bo Li\",\"bo\",\"55\",2,4)"}},
        {"UserSetStatus", M(65).u32(7).u32(0xFFFFFFFFu), {"sigUserSetStatus(7,4294967295)"}},
        {"UserAnsweredFeedback", M(69).u32(7).u16(65535), {"sigUserAnsweredFeedback(7,65535)"}},
        {"UserGroupChange", M(120).u32(7).u16(65535), {"sigUserGroupChange(7,65535)"}},
        // Captions.
        {"CaptionModified", M(56).u32(7).u8(0).u32(3).u32(9).raw(QByteArray("hi\0you", 6)),
         {"sigCaptionModified(7,3,9,\"hi\\u0000you\")"}, 6},
        {"CaptionModifiedEmpty", M(56).u32(7).u8(0).u32(3).u32(9), {"sigCaptionModified(7,3,9,\"\")"}},
        {"CaptionPosition", M(57).u32(7).u32(12), {"sigCaptionPositionChanged(7,12)"}},
        {"CaptionEnabled", M(58).u32(7).u8(3), {"sigCaptionEnabled(7,true)"}},
        {"CaptionSetName", M(59).u32(7).u8(0).str("Ann"), {"sigCaptionSetName(7,\"Ann\")"}},
        {"CaptionSetDefault", M(60).u32(8), {"sigCaptionSetDefault(8)"}},
        // Content items.
        {"ContentOpened", M(112).u8(255).str("c1").str("Doc").u32(3).u32(4).u16(65535).u32(5).u32(6).u16(5)
                              .raw(QByteArray("ab\0cd", 5)),
         {"sigContentOpened(-1,\"c1\",\"Doc\",3,4,-1,5,6,\"ab\")"}, 4},
        {"ContentOpenedShortContext", M(112).u8(1).str("c1").str("Doc").u32(3).u32(4).u16(2).u32(5).u32(6).u16(10)
                                          .raw("wxyz"),
         {"sigContentOpened(1,\"c1\",\"Doc\",3,4,2,5,6,\"wxyz\")"}, 3},
        {"ContentOpenedNoContext", M(112).u8(0).str("c1").str("").u32(3).u32(4).u16(2).u32(5).u32(6).u16(0),
         {"sigContentOpened(0,\"c1\",\"\",3,4,2,5,6,\"\")"}},
        {"ContentMoved", M(113).str("c1").u16(65535), {"sigContentMoved(\"c1\",-1)"}},
        {"ContentClosed", M(115).str("c1"), {"sigContentClosed(\"c1\")"}},
        {"ContentActivated", M(116).str("c1").u16(65535), {"sigContentActivated(\"c1\",-1)"}},
        {"ContentSetContext", M(117).str("c1").u16(2).raw("ok"), {"sigContentSetContext(\"c1\",\"ok\")"}, 1},
        {"ContentSetName", M(118).str("c1").str("New"), {"sigContentSetName(\"c1\",\"New\")"}},
        {"ContentSetStatus", M(119).str("c1").u8(255), {"sigContentSetStatus(\"c1\",-1)"}},
        {"ContentSetAutoClose", M(126).str("c1").u32(9), {"sigContentSetAutoClose(\"c1\",9)"}},
        // Agenda, from a server whose version is not known.
        {"AgendaAdded", M(128).u32(1).u32(2).str("Intro").str("Desc").u32(7).u8(1).u8(0).str("colour").str("red")
                            .str("size").str("L"),
         {"sigAgendaAdded(1,2,0,7,\"Intro\",\"Desc\",[\"colour\",\"size\"],[\"red\",\"L\"],true,false)"}, 22},
        {"AgendaAddFailed", M(129).u32(2), {"sigAgendaAddFailed(2)"}},
        {"AgendaRemoved", M(130).u32(1), {"sigAgendaRemoved(1)"}},
        {"AgendaRemoveFailed", M(131).u32(4), {"sigAgendaRemoveFailed(4)"}},
        {"AgendaMoveFailed", M(133).u32(5), {"sigAgendaMoveFailed(5)"}},
        {"AgendaOrder", M(134).u32(3).u32(1).u32(0xFFFFFFFEu), {"sigAgendaOrder([3,1,-2])"}, 8},
        {"AgendaOrderEmpty", M(134), {}},
        // Groups, breakout, polls, media actions.
        {"BreakoutStart", M(121).u16(0).u32(60), {"sigBreakoutStart(60)"}},
        {"BreakoutEnd", M(121).u16(1), {"sigBreakoutEnd()"}},
        {"BreakoutTimeChange", M(121).u16(2).u32(5), {"sigBreakoutTimeChange(5)"}},
        {"BreakoutTime", M(121).u16(3).u32(30), {"sigBreakoutTime(30)"}},
        {"BreakoutOther", M(121).u16(4).u32(30), {}},
        {"GroupStatus", M(122).u8(1).u8(2), {"sigGroupStatus(msg:6c0000077a0102)"}, 2},
        {"PollPartChange", M(136).str("p1").str("go"), {"sigPollPartChange(\"p1\",\"go\")"}},
        {"PollLeadCheck", M(137).str("p1").str("stop"), {"sigPollLeadCheck(\"p1\",\"stop\")"}},
        {"MediaAction", M(138).str("m1").str("play"), {"sigMediaAction(\"m1\",\"play\")"}},
        // Audio bridge and recorder.
        {"ConfUserStatus", M(160).u32(7).u32(16), {"sigConfUserStatusChanged(7,16)"}},
        {"BridgeCaps", M(163).u32(99).u32(5).str("ID"), {"sigBridgeCaps(5,\"ID\")"}},
        {"BridgeCapsEmptyCode", M(163).u32(99).u32(5).str(""), {"sigBridgeCaps(5,\"\")"}},
        {"BridgeDialOutFailed", M(165).u32(99).u32(7), {"sigBridgeDialOutFailed(7)"}},
        {"BridgeMergeUserFailed", M(167).u32(99).u32(7).u32(8), {"sigBridgeMergeUserFailed(7,8)"}},
        {"BridgeRecCaps", M(180).u32(99).u32(3), {"sigBridgeRecCaps(3)"}},
        {"BridgeRecDialResult", M(181).u32(7).str("conf"), {"sigBridgeRecDialResult(7,\"conf\")"}},
        {"BridgeRecordResult", M(182).u32(7).u8(2), {"sigBridgeRecordResult(7,true)"}},
        {"BridgePauseRecordResult", M(183).u32(7), {"sigBridgePauseRecordResult(7)"}},
        {"BridgeRecordingAvail", M(184).u32(7).str("conf"), {"sigBridgeRecordingAvail(7,\"conf\")"}},
        {"BridgeRecDialStatus", M(185).u32(7).str("conf").str("ringing"),
         {"sigBridgeRecDialStatus(7,\"conf\",\"ringing\")"}},
        {"BridgeRenameUser", M(186).u32(99).u32(7).str("Ann"), {"sigBridgeRenameUser(7,\"Ann\")"}},
        {"BridgeReceivingAudio", M(188).u8(1), {"sigBridgeReceivingAudio(true)"}},
        {"BridgeRecordingEnd", M(192), {"sigBridgeRecordingEnd()"}},
        {"BridgeLeaderArrived", M(197).u8(0), {"sigBridgeLeaderArrived(false)"}},
        // Personal recording.
        {"PvrStarted", M(208).u32(7), {"sigPvrStarted(7)"}},
        {"PvrStopped", M(209).u32(7).u8(1), {"sigPvrStopped(7,true)"}},
        {"PvrPaused", M(210).u32(7), {"sigPvrPaused(7)"}},
        {"PvrResumed", M(211).u32(7), {"sigPvrResumed(7)"}},
        {"PvrAudioConnecting", M(215).u32(7).u8(0), {"sigPvrAudioConnecting(7,false)"}},
        // Variables: the set before the remove, whose cuts then find it there.
        {"SetVariable", M(144).u32(0xC000400Fu).str("Sharing").str("on"), {"sigVariableSet(Sharing=on@c000400f)"}},
        {"RemoveVariable", M(145).u32(0xC000400Fu).str("Sharing"), {"sigVariableRemoved(Sharing=on@c000400f)"}},
        // Application sharing.
        {"SharingInfoNoContent", M(224).str("s1").str(""), {"sigSharingInfo(\"s1\",\"\",(0,0)-(-1,-1),-1x-1,{},{})"}},
        {"SharingInfoNothingAfterTheContent", M(224).str("s1").str("c1"), {}},
        {"SharingDeltaNoBlock", M(225).str("s1").u32(3), {}},
        {"SharingDeltaListEmpty", M(226).str("s1"), {}},
    };
    const M info = M(224).str("s1").str("c1").u32(1280).u32(1024).u32(64).u32(32).u32(0xC000400Fu)
                       .u32(quint32(-1280)).u32(0).raw(stream);
    table.push_back({"SharingInfo", info,
                     {"sigSharingInfo(\"s1\",\"c1\",(-1280,0)-(-1,1023),64x32,{(-1280,0)-(-1,1023)},{(0,0)-(9,9)})"},
                     stream.size() - 1});
    const M delta = M(225).str("s1").u32(0xFFFFFFFFu).raw(QByteArray::fromHex("789c00"));
    table.push_back({"SharingDelta", delta, {"sigSharingDelta(\"s1\",-1,0x789c00,false)"}, 2});
    table.push_back({"SharingDeltaPng", M(230).str("s1").u32(0xFFFFFFFFu).raw(QByteArray::fromHex("789c00")),
                     {"sigSharingDelta(\"s1\",-1,0x789c00,true)"}, 2});
    const M list = M(226).str("s1").u32(1).u32(2);
    table.push_back({"SharingDeltaList", list, {"sigSharingDeltaList(\"s1\",[1,2])"}, 4});
    const M cursor = M(227).str("s1").u32(quint32(-2)).u32(3).raw("img");
    table.push_back({"SharingCursorImage", cursor, {"sigSharingCursorImage(\"s1\",0x696d67,(-2,3))"}, 2});
    table.push_back({"SharingCursorPos", M(228).str("s1").u32(quint32(-5)).u32(6), {"sigSharingCursorPos(\"s1\",(-5,6))"}});
    table.push_back({"SharingCursorVisible", M(229).str("s1").u8(255), {"sigSharingCursorVisible(\"s1\",true)"}});
    for (int code = 232; code <= 237; ++code) {
        const M share = M(code).raw("\x01\x02whatever");
        table.push_back({"ShareMsg", share, {"sigShareMsgReceived(msg:" + share.wire().toHex() + ")"}, share.size() - 5});
    }
    return table;
}

class SessionCommands : public Meshtide::Test::RecordedTransportTest {
protected:
    QStringList variables() const {
        QList<TSessionVariable> all;
        fTransport->GetAllVariables(all, QRegExp(".*"));
        return Meshtide::Test::variableTexts(all);
    }
};

TEST_F(SessionCommands, EveryRowEmitsItsSignalAndNothingWhenCutInsideItsFields) {
    for (const TRow& row : rows()) {
        const int required = row.message.size() - row.tail;
        const QStringList before = variables();
        for (int length = TSessionMsg::kHeaderSize; length < required; ++length) {
            EXPECT_EQ(handle(row.message.msg(length)), QStringList()) << row.name << " cut at " << length;
            EXPECT_EQ(variables(), before) << row.name << " cut at " << length;
        }
        EXPECT_EQ(handle(row.message.msg()), row.emitted) << row.name;
        EXPECT_TRUE(fTransport->VariableIndexesAgree()) << row.name;
    }
}

TEST_F(SessionCommands, TheTableCoversEveryCodeOfTheThreeFamilies) {
    std::set<int> handled{46, 63};  // the encrypted forms, below
    for (const TRow& row : rows()) handled.insert(row.message.msg().GetCommand());
    std::set<int> families;
    for (int code = 0; code < 256; ++code) {
        const TSessionDispatch::EFamily family = TSessionDispatch::FamilyOf(code);
        if (family == TSessionDispatch::eParticipant || family == TSessionDispatch::eBridge ||
            family == TSessionDispatch::eVariable) {
            families.insert(code);
        }
    }
    EXPECT_EQ(handled, families);
}

TEST_F(SessionCommands, OptionalAndOpenEndedTails) {
    const int firstRegion = regions({QRegion(0, 0, 10, 10)}).size();
    struct TCase {
        const char* name;
        MsgBuilder message;
        QStringList emitted;
    } const cases[] = {
        {"OneAgendaIdOfTwoWhole", MsgBuilder(134).u32(3).raw("\x01\x00"), {"sigAgendaOrder([3])"}},
        {"OneBlockIndexWhole", MsgBuilder(226).str("s1").u32(1).raw("\x02"), {"sigSharingDeltaList(\"s1\",[1])"}},
        {"ContextLengthZeroIgnoresWhatFollows",
         MsgBuilder(117).str("c1").u16(0).raw("zz"), {"sigContentSetContext(\"c1\",\"\")"}},
        {"ContextOfOneByte", MsgBuilder(117).str("c1").u16(3).raw("z"), {"sigContentSetContext(\"c1\",\"z\")"}},
        {"AttributeNameWithoutValue",
         MsgBuilder(128).u32(1).u32(2).str("n").str("d").u32(7).u8(0).u8(5).str("colour"),
         {"sigAgendaAdded(1,2,0,7,\"n\",\"d\",[],[],false,true)"}},
        {"EmptyAttributeNameEndsThePairs",
         MsgBuilder(128).u32(1).u32(2).str("n").str("d").u32(7).u8(0).u8(0).str("").str("x").str("a").str("b"),
         {"sigAgendaAdded(1,2,0,7,\"n\",\"d\",[],[],false,false)"}},
        {"RegionStreamCutAfterTheFirst",
         MsgBuilder(224).str("s1").str("c1").u32(10).u32(10).u32(5).u32(5).u32(0).u32(0).u32(0)
             .raw(regions({QRegion(0, 0, 10, 10), QRegion(1, 1, 2, 2)}).left(firstRegion + 6)),
         {"sigSharingInfo(\"s1\",\"c1\",(0,0)-(9,9),5x5,{(0,0)-(9,9)},{})"}},
        {"EncryptionFlagStillSetDropsTheCaption", MsgBuilder(56).u32(7).u8(1).u32(3).u32(9).raw("hi"), {}},
        {"EncryptionFlagStillSetDropsTheName", MsgBuilder(59).u32(7).u8(1).str("Ann"), {}},
        {"EncryptedJoinWithoutKey", MsgBuilder(46).raw(QByteArray(32, '\x11')), {}},
        {"EncryptedWasInSessionWithoutKey", MsgBuilder(63).raw(QByteArray(32, '\x11')), {}},
    };
    for (const TCase& c : cases) EXPECT_EQ(handle(c.message.msg()), c.emitted) << c.name;
}

// Only the form Qt writes reaches Qt's region reader, which trusts its
// counts; the far edges of a rectangle wrap as the wire's numbers do.
TEST_F(SessionCommands, SharingInfoOnHostileRegionsAndGeometry) {
    const auto be = [](std::initializer_list<quint32> words) {
        QByteArray bytes;
        for (quint32 w : words) {
            for (int shift = 24; shift >= 0; shift -= 8) bytes.append(char(w >> shift));
        }
        return bytes;
    };
    const auto info = [](qint32 left, qint32 width, const QByteArray& stream) {
        return MsgBuilder(224).str("s").str("c").u32(quint32(width)).u32(10).u32(5).u32(5).u32(0)
            .u32(quint32(left)).u32(0).raw(stream).msg();
    };
    const QByteArray oneRect = be({24, 10, 1, 0, 0, 9, 9});
    struct TCase {
        const char* name;
        QByteArray stream;
        const char* regions;
    } const cases[] = {
        {"CountBeyondTheBytes", be({24, 10, 0x7FFFFFFF, 0, 0, 9, 9}) + oneRect, "{},{}"},
        {"Ellipse", be({20, 2, 0, 0, 0x7FFFFFFF, 0x7FFFFFFF}) + oneRect, "{},{}"},
        {"PolygonOfFourBillionPoints", be({8, 3, 0xFFFFFFFF}), "{},{}"},
        {"SecondRefused", oneRect + be({12, 10, 1, 0}), "{(0,0)-(9,9)},{}"},
        {"NullArrayThenRects", be({0xFFFFFFFF}) + oneRect, "{},{(0,0)-(9,9)}"},
        {"LengthBeyondTheMessage", be({0x7FFFFFF0, 10}), "{},{}"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(handle(info(0, 10, c.stream)),
                  QStringList{QString("sigSharingInfo(\"s\",\"c\",(0,0)-(9,9),5x5,%1)").arg(c.regions)})
            << c.name;
    }
    EXPECT_EQ(handle(info(0x7FFFFFFF, 2, oneRect)),
              QStringList{"sigSharingInfo(\"s\",\"c\",(2147483647,0)-(-2147483648,9),5x5,{(0,0)-(9,9)},{})"});
}

// A region of many rectangles drops the announcement before Qt's reader,
// whose time grows with the square of their number; 1,024 still pass.
TEST_F(SessionCommands, SharingInfoRegionsAreBoundedInRectangles) {
    const auto rows = [](int count) {
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream << quint32(8 + 16 * count) << qint32(10) << qint32(count);
        for (int i = 0; i < count; ++i) stream << qint32(3 * i) << qint32(0) << qint32(3 * i) << qint32(0);
        return bytes;
    };
    const auto info = [](const QString& id, const QByteArray& stream) {
        return MsgBuilder(224).str(id).str("c").u32(4000).u32(10).u32(16).u32(16).u32(0).u32(0).u32(0)
            .raw(stream).msg();
    };
    const QByteArray none = rows(0);
    struct TCase {
        const char* id;
        QByteArray stream;
        int count;
    } const dropped[] = {{"screen1025", rows(1025) + none, 1025}, {"clip60000", none + rows(60000), 60000}};
    for (const TCase& c : dropped) {
        const int before = fLog.texts("Transport").size();
        EXPECT_TRUE(handle(info(c.id, c.stream)).isEmpty()) << c.id;
        const QStringList lines = fLog.texts("Transport").mid(before);
        ASSERT_EQ(lines.size(), 1) << c.id;
        EXPECT_TRUE(lines[0].contains(c.id) && lines[0].contains(QString::number(c.count))) << lines[0].toStdString();
    }
    QObject::connect(fTransport.get(), &TSessionTransport::sigSharingInfo, &fManager, &TSessionMgr::OnSharingInfo);
    handle(info("most", rows(1024) + none));
    EXPECT_EQ(fManager.GetShareScreenRegion("most").rectCount(), 1024);
}

TEST_F(SessionCommands, RecordingIdFollowsTheServersVersion) {
    const MsgBuilder oldLayout = MsgBuilder(128).u32(1).u32(2).str("Intro").str("").u32(7).u8(1).u8(1);
    const MsgBuilder newLayout =
        MsgBuilder(128).u32(1).u32(2).u64(0x100000005ull).str("Intro").str("").u32(7).u8(1).u8(1);
    EXPECT_EQ(handle(oldLayout.msg()), QStringList{"sigAgendaAdded(1,2,0,7,\"Intro\",\"\",[],[],true,true)"});

    fManager.SetServerVersion(TFileVersion(10, 3, 0, 2238));
    EXPECT_EQ(handle(oldLayout.msg()), QStringList{"sigAgendaAdded(1,2,0,7,\"Intro\",\"\",[],[],true,true)"});

    fManager.SetServerVersion(TFileVersion(10, 3, 0, 2239));
    EXPECT_EQ(handle(newLayout.msg()),
              QStringList{"sigAgendaAdded(1,2,4294967301,7,\"Intro\",\"\",[],[],true,true)"});
    // Lacking the id: dropped, however much of it is there.
    for (int length = 13; length < 21; ++length) EXPECT_EQ(handle(newLayout.msg(length)), QStringList()) << length;
    fManager.SetServerVersion(TFileVersion(12, 0, 5, 0));
    EXPECT_EQ(handle(newLayout.msg()),
              QStringList{"sigAgendaAdded(1,2,4294967301,7,\"Intro\",\"\",[],[],true,true)"});
}

TEST_F(SessionCommands, JoinLogLinesCarrySignedIds) {
    handle(MsgBuilder(45).u32(7).u32(42).u16(0).u8(1).str("Ann Lee").str("ann").str("").msg());
    handle(MsgBuilder(62).u32(0x80000007u).u32(0xFFFFFFFFu).u16(0).u8(1).str("Bo").str("").str("").msg());
    // A join that ends after the role flags says nothing.
    handle(MsgBuilder(45).u32(8).u32(42).u16(0).u8(1).msg());
    const QStringList lines = fLog.texts("Transport");
    EXPECT_TRUE(lines.contains("TSessionMsg::kCmd_UserJoinedSession user=7(42,Ann Lee)")) << qPrintable(lines.join('\n'));
    EXPECT_TRUE(lines.contains("TSessionMsg::kCmd_UserWasInSession user=-2147483641(-1,Bo)"))
        << qPrintable(lines.join('\n'));
    EXPECT_EQ(lines.filter("user=8").size(), 0);
}

// --- With the session key -------------------------------------------------------------

class KeyedCommands : public SessionCommands {
protected:
    void SetUp() override {
        Meshtide::Test::registerTransportTypes();
        joinWith("Class=12\nUser=34\nAesKey=" + kKey.toLatin1() + "\n");
        ASSERT_NE(fTransport->GetCipher(), nullptr);
        fRecorder = std::make_unique<SignalRecorder>(fTransport.get());
        ASSERT_TRUE(fCipher.SetKey(kKey));
    }

    TSessionMsg encrypted(const MsgBuilder& plain) {
        TSessionMsg msg = plain.msg();
        EXPECT_TRUE(msg.Encrypt(&fCipher));
        return msg;
    }

    TAesCipher fCipher;
};

TEST_F(KeyedCommands, EncryptedParticipantsArriveAsTheirPlainForms) {
    const MsgBuilder joined = MsgBuilder(45).u32(7).u32(42).u16(3).u8(1).str("Ann").str("ann").str("5");
    const MsgBuilder was = MsgBuilder(62).u32(8).u32(43).u16(3).u8(2).str("Bo").str("bo").str("");
    const TSessionMsg joinedForm = encrypted(joined);
    ASSERT_EQ(joinedForm.GetCommand(), 46);
    EXPECT_EQ(handle(joinedForm), QStringList{"sigUserJoined(7,42,\"Ann\",\"ann\",\"5\",3,1)"});
    const TSessionMsg wasForm = encrypted(was);
    ASSERT_EQ(wasForm.GetCommand(), 63);
    EXPECT_EQ(handle(wasForm), QStringList{"sigUserWasInSession(8,43,\"Bo\",\"bo\",\"\",3,2)"});
    // Too short to be an encrypted form: dropped, unlogged.
    const int lines = fLog.texts("Transport").size();
    EXPECT_EQ(handle(MsgBuilder(46).raw(QByteArray(15, '\0')).msg()), QStringList());
    EXPECT_EQ(fLog.texts("Transport").size(), lines);
}

TEST_F(KeyedCommands, EncryptedCaptionsArriveDecrypted) {
    const MsgBuilder text = MsgBuilder(56).u32(7).u8(0).u32(1).u32(4).raw("caption text");
    const MsgBuilder empty = MsgBuilder(56).u32(7).u8(0).u32(1).u32(4);
    const MsgBuilder name = MsgBuilder(59).u32(7).u8(0).str("Captioner");
    const TSessionMsg encryptedEmpty = encrypted(empty);
    ASSERT_EQ(encryptedEmpty.GetLength(), 28);
    EXPECT_EQ(handle(encrypted(text)), QStringList{"sigCaptionModified(7,1,4,\"caption text\")"});
    EXPECT_EQ(handle(encryptedEmpty), QStringList{"sigCaptionModified(7,1,4,\"\")"});
    EXPECT_EQ(handle(encrypted(name)), QStringList{"sigCaptionSetName(7,\"Captioner\")"});
    // A flag set on a message too short to decrypt stays set.
    EXPECT_EQ(handle(MsgBuilder(56).u32(7).u8(1).u32(1).u32(4).raw("abc").msg()), QStringList());
    // Plain captions pass as they are.
    EXPECT_EQ(handle(text.msg()), QStringList{"sigCaptionModified(7,1,4,\"caption text\")"});
}

// Two participants at the fake server, which encrypts the announcements
// with the session's key: the first hears of the second's join, the second
// of the first being there.
TEST_F(TransportTest, TheServersEncryptedAnnouncementsReachBothParticipants) {
    Meshtide::Test::registerTransportTypes();
    joinServer();
    ASSERT_TRUE(waitForConnection());
    SignalRecorder first(fTransport.get());
    auto second = makeTransport(QUrl(fServer.baseUrl()));
    SignalRecorder secondSignals(second.get());
    ASSERT_TRUE(join(*second));
    QStringList heard;
    QStringList secondHeard;
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        heard << first.take().filter("sigUser");
        secondHeard << secondSignals.take().filter("sigUser");
        return !heard.isEmpty() && !secondHeard.isEmpty();
    }, 15000));
    ASSERT_NE(fTransport->GetCipher(), nullptr);
    EXPECT_EQ(heard, QStringList{"sigUserJoined(35,7,\"Ann Lee\",\"ann\",\"555\",0,1)"});
    EXPECT_EQ(secondHeard, QStringList{"sigUserWasInSession(34,7,\"Ann Lee\",\"ann\",\"555\",0,1)"});
    EXPECT_TRUE(fServer.waitForEvent(FakeConferenceServer::message("out", "kCmd_UserJoinedSession")));
}

}  // namespace

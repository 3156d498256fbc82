/*
 * Checks TSessionMsg byte by byte: how its five-byte header and parameters look on the wire, how
 * received runs are framed, and how encryption changes a message. Expected bytes are written as
 * hexadecimal text and compared with GetBytes, while ParseData reads parameters back through a
 * cursor that moves on success. The framing and encryption tests are table driven, and the
 * encryption tests run once per key size with the openssl tool as an independent reference. The
 * last tests cover the message as a value: copies, passage through a queued signal to another
 * thread, and the fields and JSON text kept beside the wire bytes.
 */
#include "meshtide/bvsession/SessionMsg.h"

#include "meshtide/bvutils/AesCipher.h"

#include "tests/meshtide/support/external_tool.h"
#include "tests/support/event_loop_runner.h"

#include <gtest/gtest.h>

#include <QThread>
#include <QVariantMap>

#include <atomic>
#include <memory>

namespace {

// fromHex skips characters that are not hexadecimal digits, so a blank inside a literal does no
// harm.
QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// --- Wire bytes -----------------------------------------------------------------

TEST(SessionMsgBytes, HeaderAndParametersOnTheWire) {
    const TSessionMsg empty;
    EXPECT_EQ(empty.GetLength(), 5);
    EXPECT_EQ(empty.GetCommand(), 0);
    // The header is the marker 6c, three bytes holding the length, and the command. The length
    // counts the header itself, so an empty message says 5.
    EXPECT_EQ(empty.GetBytes(), hex("6c00000500"));

    // The 128 is capacity and not length: the message still reports 5 bytes. Command 240 is f0.
    EXPECT_EQ(TSessionMsg(TSessionMsg::kCmd_KeepAlive, 128).GetBytes(), hex("6c000005f0"));

    TSessionMsg text(TSessionMsg::kCmd_LockSession, 128);
    ASSERT_TRUE(text.AddParam(QStringLiteral("abc")));
    // A text is a two-byte count, low byte first, and then its bytes: 5 + 2 + 3 gives length 0a,
    // command 13 is 0d, and the count 3 is 03 00.
    EXPECT_EQ(text.GetBytes(), hex("6c00000a0d03006162 63"));

    TSessionMsg address(TSessionMsg::kCmd_UdpServerList, 128);
    ASSERT_TRUE(address.AddParam(QHostAddress(QStringLiteral("192.168.1.2"))));
    EXPECT_EQ(address.GetBytes().mid(5), hex("0201a8c0"));

    TSessionMsg wide(TSessionMsg::kCmd_ChannelData, 128);
    // Both values have their top bit set, so a sign extension while the bytes are put together
    // would change them.
    const unsigned long long value = 0x89ABCDEF80000001ull;
    ASSERT_TRUE(wide.AddParam(value));
    ASSERT_TRUE(wide.AddParam(static_cast<unsigned int>(0x80000000u)));
    int offset = 0;
    unsigned long long back = 0;
    unsigned int back32 = 0;
    ASSERT_TRUE(wide.ParseData(offset, back));
    ASSERT_TRUE(wide.ParseData(offset, back32));
    EXPECT_EQ(back, value);
    EXPECT_EQ(back32, 0x80000000u);
}

TEST(SessionMsgBytes, TwentyBitLengthIsBigEndianBehindTheReservedBits) {
    TSessionMsg message(TSessionMsg::kCmd_ChannelData, 128);
    // Writing one byte at offset 0x12344 makes the length 0x12345 without adding that many bytes
    // by hand.
    ASSERT_TRUE(message.SetData(0x12345 - 1, static_cast<unsigned char>(7)));
    EXPECT_EQ(message.GetLength(), 0x12345);
    const QByteArray bytes = message.GetBytes();
    // The length takes the low half of byte 1 and the whole of bytes 2 and 3: 0x12345 becomes 01
    // 23 45. Unlike the parameters, it has its high byte first.
    EXPECT_EQ(bytes.left(4), hex("6c012345"));
    EXPECT_EQ(bytes.size(), 0x12345);
}

TEST(SessionMsgBytes, CapacityAboveTheLimitGivesAMessageWhereEverythingFails) {
    // 0x100000 is one more than 20 bits can hold. The message then has no header either, which is
    // why its length is 0 and not 5. The last check shows that 0xFFFFF is still accepted.
    TSessionMsg none(TSessionMsg::kCmd_ChannelData, 0x100000);
    EXPECT_EQ(none.GetLength(), 0);
    EXPECT_EQ(none.GetCommand(), 0);
    EXPECT_TRUE(none.GetBytes().isEmpty());
    EXPECT_FALSE(none.AddParam(static_cast<unsigned char>(1)));
    EXPECT_FALSE(none.AddParam(QStringLiteral("x")));
    EXPECT_FALSE(none.SetCommand(TSessionMsg::kCmd_ChannelText, true));
    int offset = 5;
    unsigned char byte = 0;
    EXPECT_FALSE(none.ParseData(offset, byte));
    TAesCipher cipher;
    // The key is valid, so the refusals below come from the message and not from the cipher.
    ASSERT_TRUE(cipher.SetKey(QStringLiteral("000102030405060708090a0b0c0d0e0f")));
    EXPECT_FALSE(none.Encrypt(&cipher));
    EXPECT_FALSE(none.Decrypt(&cipher));
    EXPECT_EQ(TSessionMsg(TSessionMsg::kCmd_ChannelData, 0xFFFFF).GetLength(), 5);
}

TEST(SessionMsgCommands, EveryCodeHasItsName) {
    struct TCase {
        TSessionMsg::ECommands command;
        int code;
    };
    // The codes are wire values, written out as numbers so that moving or inserting an enumerator
    // shows up here. kCmd_ShareCursorVisible and kCmd_ShareMsg both stand for 237, so a switch
    // over the commands cannot have a case for each.
    const TCase cases[] = {
        {TSessionMsg::kCmd_ReceiveConnectionID, 1},
        {TSessionMsg::kCmd_LeaveSession, 3},
        {TSessionMsg::kCmd_RequestChannel, 4},
        {TSessionMsg::kCmd_ChannelOpened, 5},
        {TSessionMsg::kCmd_ChannelRefused, 6},
        {TSessionMsg::kCmd_CloseChannel, 7},
        {TSessionMsg::kCmd_LockSession, 13},
        {TSessionMsg::kCmd_BlacklistUser, 14},
        {TSessionMsg::kCmd_SetChannelSourceValid, 15},
        {TSessionMsg::kCmd_ResetChannelSources, 16},
        {TSessionMsg::kCmd_DismissUser, 17},
        {TSessionMsg::kCmd_ChannelData, 19},
        {TSessionMsg::kCmd_ChannelDataEcho, 20},
        {TSessionMsg::kCmd_EncryptedChannelData, 21},
        {TSessionMsg::kCmd_DontDropHttpAudio, 23},
        {TSessionMsg::kCmd_HttpFeedback, 25},
        {TSessionMsg::kCmd_UdpAvailable, 26},
        {TSessionMsg::kCmd_UdpServerList, 27},
        {TSessionMsg::kCmd_UdpLocalAddress, 28},
        {TSessionMsg::kCmd_EchoProbe, 29},
        {TSessionMsg::kCmd_NetMonitor, 30},
        {TSessionMsg::kCmd_ChannelText, 31},
        {TSessionMsg::kCmd_ChannelTextEcho, 32},
        {TSessionMsg::kCmd_EncryptedChannelText, 33},
        {TSessionMsg::kCmd_NamedChannelData, 34},
        {TSessionMsg::kCmd_NamedChannelDataEcho, 35},
        {TSessionMsg::kCmd_EncryptedNamedChannelData, 36},
        {TSessionMsg::kCmd_UserIDList, 40},
        {TSessionMsg::kCmd_UserLeftSession, 41},
        {TSessionMsg::kCmd_UserJoinedSession, 45},
        {TSessionMsg::kCmd_EncryptedUserJoinedSession, 46},
        {TSessionMsg::kCmd_CaptionModified, 56},
        {TSessionMsg::kCmd_CaptionPositionChanged, 57},
        {TSessionMsg::kCmd_CaptionEnabled, 58},
        {TSessionMsg::kCmd_CaptionSetName, 59},
        {TSessionMsg::kCmd_CaptionSetDefault, 60},
        {TSessionMsg::kCmd_UserWasInSession, 62},
        {TSessionMsg::kCmd_EncryptedUserWasInSession, 63},
        {TSessionMsg::kCmd_ChangeUserStatus, 64},
        {TSessionMsg::kCmd_UserSetStatus, 65},
        {TSessionMsg::kCmd_ClearAllStatuses, 67},
        {TSessionMsg::kCmd_AnswerFeedback, 68},
        {TSessionMsg::kCmd_UserAnsweredFeedback, 69},
        {TSessionMsg::kCmd_SetFloor, 77},
        {TSessionMsg::kCmd_SlatewellRequestGotoMarkup, 83},
        {TSessionMsg::kCmd_SlatewellRequestState, 84},
        {TSessionMsg::kCmd_SlatewellRequestMarkupList, 85},
        {TSessionMsg::kCmd_SlatewellAddInstance, 86},
        {TSessionMsg::kCmd_SlatewellRemoveInstance, 87},
        {TSessionMsg::kCmd_OpenSlatewellResource, 88},
        {TSessionMsg::kCmd_SlatewellOpenSucceeded, 89},
        {TSessionMsg::kCmd_SlatewellOpenFailed, 90},
        {TSessionMsg::kCmd_SlatewellSynchronizeState, 91},
        {TSessionMsg::kCmd_SlatewellSynchronizeMarkupList, 92},
        {TSessionMsg::kCmd_SlatewellNewDocument, 93},
        {TSessionMsg::kCmd_SlatewellGotoMarkup, 94},
        {TSessionMsg::kCmd_CreateMarkup, 96},
        {TSessionMsg::kCmd_DestroyMarkup, 97},
        {TSessionMsg::kCmd_UpdateMarkupAttributes, 98},
        {TSessionMsg::kCmd_UpdateMarkupOrder, 99},
        {TSessionMsg::kCmd_AddMarkupShape, 100},
        {TSessionMsg::kCmd_RemoveMarkupShape, 101},
        {TSessionMsg::kCmd_UpdateShapeAttributes, 102},
        {TSessionMsg::kCmd_ShapeDataChanged, 103},
        {TSessionMsg::kCmd_UpdateShapeData, 104},
        {TSessionMsg::kCmd_RequestMarkupSync, 105},
        {TSessionMsg::kCmd_RequestMarkupData, 106},
        {TSessionMsg::kCmd_MarkupSyncDataComplete, 107},
        {TSessionMsg::kCmd_ContentOpened, 112},
        {TSessionMsg::kCmd_ContentMoved, 113},
        {TSessionMsg::kCmd_CopyContent, 114},
        {TSessionMsg::kCmd_ContentClosed, 115},
        {TSessionMsg::kCmd_ContentActivated, 116},
        {TSessionMsg::kCmd_ContentSetContext, 117},
        {TSessionMsg::kCmd_ContentSetName, 118},
        {TSessionMsg::kCmd_ContentSetStatus, 119},
        {TSessionMsg::kCmd_UserGroupChange, 120},
        {TSessionMsg::kCmd_Breakout, 121},
        {TSessionMsg::kCmd_GroupStatus, 122},
        {TSessionMsg::kCmd_SetFeedbackQuestion, 123},
        {TSessionMsg::kCmd_ClearFeedback, 124},
        {TSessionMsg::kCmd_SetFeedbackShared, 125},
        {TSessionMsg::kCmd_ContentSetAutoClose, 126},
        {TSessionMsg::kCmd_AgendaAdded, 128},
        {TSessionMsg::kCmd_AgendaAddFailed, 129},
        {TSessionMsg::kCmd_AgendaRemoved, 130},
        {TSessionMsg::kCmd_AgendaRemoveFailed, 131},
        {TSessionMsg::kCmd_AgendaTrigger, 132},
        {TSessionMsg::kCmd_AgendaMoveFailed, 133},
        {TSessionMsg::kCmd_AgendaOrder, 134},
        {TSessionMsg::kCmd_PollPartChange, 136},
        {TSessionMsg::kCmd_PollLeadCheck, 137},
        {TSessionMsg::kCmd_MediaAction, 138},
        {TSessionMsg::kCmd_SetVariable, 144},
        {TSessionMsg::kCmd_RemoveVariable, 145},
        {TSessionMsg::kCmd_RemoveVariableAllScopes, 146},
        {TSessionMsg::kCmd_RemoveAllVariables, 147},
        {TSessionMsg::kCmd_AddVariable, 149},
        {TSessionMsg::kCmd_SaveUserSetting, 152},
        {TSessionMsg::kCmd_ConfUserStatusChanged, 160},
        {TSessionMsg::kCmd_SetUserMediaState, 161},
        {TSessionMsg::kCmd_BridgeCaps, 163},
        {TSessionMsg::kCmd_DialOut, 164},
        {TSessionMsg::kCmd_BridgeDialOutFailed, 165},
        {TSessionMsg::kCmd_MergeUser, 166},
        {TSessionMsg::kCmd_BridgeMergeUserFailed, 167},
        {TSessionMsg::kCmd_MuteUser, 168},
        {TSessionMsg::kCmd_HoldUser, 170},
        {TSessionMsg::kCmd_HangUpUser, 172},
        {TSessionMsg::kCmd_CancelDialOut, 174},
        {TSessionMsg::kCmd_RecDial, 176},
        {TSessionMsg::kCmd_CancelRecDial, 177},
        {TSessionMsg::kCmd_Record, 178},
        {TSessionMsg::kCmd_PauseRecord, 179},
        {TSessionMsg::kCmd_BridgeRecCaps, 180},
        {TSessionMsg::kCmd_BridgeRecDialResult, 181},
        {TSessionMsg::kCmd_BridgeRecordResult, 182},
        {TSessionMsg::kCmd_BridgePauseRecordResult, 183},
        {TSessionMsg::kCmd_BridgeRecordingAvail, 184},
        {TSessionMsg::kCmd_BridgeRecDialStatus, 185},
        {TSessionMsg::kCmd_BridgeRenameUser, 186},
        {TSessionMsg::kCmd_BridgeReceivingAudio, 188},
        {TSessionMsg::kCmd_VoiceLevel, 189},
        {TSessionMsg::kCmd_DebugKillSocket, 191},
        {TSessionMsg::kCmd_BridgeRecordingEnd, 192},
        {TSessionMsg::kCmd_StartStreamingAudio, 193},
        {TSessionMsg::kCmd_StopStreamingAudio, 194},
        {TSessionMsg::kCmd_DialPin, 195},
        {TSessionMsg::kCmd_StartVoIPListenOnly, 196},
        {TSessionMsg::kCmd_BridgeLeaderArrived, 197},
        {TSessionMsg::kCmd_PvrStarted, 208},
        {TSessionMsg::kCmd_PvrStopped, 209},
        {TSessionMsg::kCmd_PvrPaused, 210},
        {TSessionMsg::kCmd_PvrResumed, 211},
        {TSessionMsg::kCmd_PvrPollingEvent, 214},
        {TSessionMsg::kCmd_PvrAudioConnecting, 215},
        {TSessionMsg::kCmd_SharingInfo, 224},
        {TSessionMsg::kCmd_SharingDelta, 225},
        {TSessionMsg::kCmd_SharingDeltaList, 226},
        {TSessionMsg::kCmd_SharingCursorImage, 227},
        {TSessionMsg::kCmd_SharingCursorPos, 228},
        {TSessionMsg::kCmd_SharingCursorVisible, 229},
        {TSessionMsg::kCmd_SharingDeltaPng, 230},
        {TSessionMsg::kCmd_ShareInfo, 232},
        {TSessionMsg::kCmd_ShareBaseImage, 233},
        {TSessionMsg::kCmd_ShareDeltaImage, 234},
        {TSessionMsg::kCmd_ShareCursorImage, 235},
        {TSessionMsg::kCmd_ShareCursorPos, 236},
        {TSessionMsg::kCmd_ShareCursorVisible, 237},
        {TSessionMsg::kCmd_ShareMetadata, 238},
        {TSessionMsg::kCmd_ShareMsg, 237},
        {TSessionMsg::kCmd_KeepAlive, 240},
        {TSessionMsg::kCmd_UdpProbe, 243},
        {TSessionMsg::kCmd_UdpProbeReply, 244},
    };
    // Catches a row lost or added by accident, which the loop alone would not notice.
    EXPECT_EQ(sizeof(cases) / sizeof(cases[0]), 154u);
    for (const TCase& c : cases) EXPECT_EQ(int(c.command), c.code);
    const int priorities[] = {TSessionMsg::ePriority0, TSessionMsg::ePriority3, TSessionMsg::ePriority7};
    EXPECT_EQ(priorities[0], 0);
    EXPECT_EQ(priorities[1], 3);
    EXPECT_EQ(priorities[2], 7);
}

// --- Framing ----------------------------------------------------------------------

struct TFrameCase {
    const char* name;
    const char* bytes;  // hexadecimal
    // Passed to SetBuffer. It decides what happens to a run shorter than its header says: with
    // true the bytes at hand and the command are taken, with false the command is left at 0.
    bool partial;
    bool result;
    int length;
    int command;
    // May be shorter than the message, since only this many leading bytes are compared.
    const char* kept;  // the message's wire bytes afterwards
};

class SessionMsgFraming : public ::testing::TestWithParam<TFrameCase> {};

// gtest finds this by argument lookup and prints the case name; otherwise it would dump the raw
// bytes of the struct.
void PrintTo(const TFrameCase& c, std::ostream* out) { *out << c.name; }

TEST_P(SessionMsgFraming, ReadsAMessageOutOfARun) {
    const TFrameCase& c = GetParam();
    const QByteArray run = hex(c.bytes);
    // Starts with a command other than 0, so that a 0 afterwards proves that the old content was
    // discarded.
    TSessionMsg message(TSessionMsg::kCmd_ChannelData, 128);
    EXPECT_EQ(message.SetBuffer(run.constData(), run.size(), c.partial), c.result);
    EXPECT_EQ(message.GetLength(), c.length);
    EXPECT_EQ(message.GetCommand(), c.command);
    // Two hexadecimal digits make one byte, hence half the text's size. For shortPartial that is 7
    // bytes out of a length of 10.
    EXPECT_EQ(message.GetBytes().left(QByteArray(c.kept).size() / 2), hex(c.kept));
}

// "whole" carries two bytes too many, which are ignored because the header says 10. "reservedBits"
// has the upper half of byte 1 set, and that alone rules a header out. A run refused for its
// header leaves an empty message of length 5, while the two short runs keep the length 10 they
// announced.
INSTANTIATE_TEST_SUITE_P(
    Table, SessionMsgFraming,
    ::testing::Values(
        TFrameCase{"whole", "6c00000a0d0300616263ffff", false, true, 10, 13, "6c00000a0d0300616263"},
        TFrameCase{"fourBytes", "6c000004", false, false, 5, 0, "6c00000500"},
        TFrameCase{"reservedBits", "6c10000a0d03006162", false, false, 5, 0, "6c00000500"},
        TFrameCase{"wrongMarker", "6d00000a0d0300616263", false, false, 5, 0, "6c00000500"},
        TFrameCase{"shortPartial", "6c00000a0d0300", true, false, 10, 13, "6c00000a0d0300"},
        TFrameCase{"shortWhole", "6c00000a0d0300", false, false, 10, 0, "6c00000a00"}),
    [](const ::testing::TestParamInfo<TFrameCase>& info) { return std::string(info.param.name); });

TEST(SessionMsgFraming, TwoPiecesSplitAnywhereGiveTheSameMessage) {
    // Length 0x28 is 40: the header with command 0x13 (19), and 35 parameter bytes counting up
    // from 01 to 23, so a byte lost or repeated at the seam would show.
    QByteArray whole = hex("6c000028130102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f2021");
    whole.append(hex("2223"));
    ASSERT_EQ(whole.size(), 40);
    const TSessionMsg reference(whole);
    ASSERT_EQ(reference.GetLength(), 40);
    // Both ends are included: at 0 the first piece is empty, and at 40 the second holds nothing
    // but the surplus. Cuts 1 to 4 split the header itself.
    for (int cut = 0; cut <= whole.size(); ++cut) {
        const QByteArray first = whole.left(cut);
        // The two surplus bytes check that the header's length, not the size of the pieces, ends
        // the message.
        const QByteArray second = whole.mid(cut) + hex("ffff");
        TSessionMsg split(first, second);
        EXPECT_EQ(split.GetBytes(), reference.GetBytes()) << "cut at " << cut;
    }
    // The pieces now add up to 39 bytes, one less than announced. The outcome is the same as for
    // shortWhole: the length stays 40, the command is 0 and SetBuffer reports failure.
    for (int cut = 1; cut < 39; ++cut) {
        TSessionMsg shorter(whole.left(cut), whole.mid(cut, 39 - cut));
        EXPECT_EQ(shorter.GetLength(), 40) << cut;
        EXPECT_EQ(shorter.GetCommand(), 0) << cut;
        EXPECT_FALSE(shorter.SetBuffer(whole.constData(), cut, whole.constData() + cut, 39 - cut));
    }
    // The marker is in one piece and the reserved bits are in the other, so the header has to be
    // checked after it is put together.
    const QByteArray badFirst = hex("6c");
    const QByteArray badSecond = hex("1000280000");
    TSessionMsg refused(badFirst, badSecond);
    EXPECT_EQ(refused.GetBytes(), hex("6c00000500"));
}

// --- Readers and writers ---------------------------------------------------------------

TEST(SessionMsgParameters, ReadsStayInsideTheHeaderLength) {
    TSessionMsg message(TSessionMsg::kCmd_ChannelData, 128);
    ASSERT_TRUE(message.AddParam(static_cast<unsigned char>(0xAB)));
    ASSERT_TRUE(message.AddParam(static_cast<unsigned int>(0x01020304u)));
    const int length = message.GetLength();  // 10

    // A cursor in front of the parameters is moved up to byte 5, so 0 means "from the first
    // parameter". Reading one byte then leaves it at 6.
    int offset = 0;
    unsigned char first = 0;
    ASSERT_TRUE(message.ParseData(offset, first));
    EXPECT_EQ(first, 0xAB);
    EXPECT_EQ(offset, 6);

    struct TCase {
        int offset;
        bool ok;
    } const reads32[] = {{length - 3, false}, {length - 4, true}, {length, false}, {-7, true}};
    for (const auto& c : reads32) {
        int cursor = c.offset;
        unsigned int value = 0xDEADBEEFu;
        EXPECT_EQ(message.ParseData(cursor, value), c.ok) << c.offset;
        // A failed read must leave both cursor and value alone, so that a caller can try another
        // type at the same place.
        if (!c.ok) {
            EXPECT_EQ(cursor, c.offset);
            EXPECT_EQ(value, 0xDEADBEEFu);
        }
    }
    // One byte is left, too few for either type below.
    int cursor = length - 1;
    unsigned short half = 0x5555;
    EXPECT_FALSE(message.ParseData(cursor, half));
    EXPECT_EQ(half, 0x5555);
    unsigned long long wide = 7;
    EXPECT_FALSE(message.ParseData(cursor, wide));
    EXPECT_EQ(wide, 7u);
    EXPECT_EQ(cursor, length - 1);
}

TEST(SessionMsgParameters, TextsAndByteRuns) {
    TSessionMsg message(TSessionMsg::kCmd_ChannelText, 128);
    // A byte run is added without a count of its own, so the test can write the text's count by
    // hand. The explicit size 5 is needed, as the literal would otherwise end at its zero byte.
    ASSERT_TRUE(message.AddParam(hex("0500") + QByteArray("ab\0cd", 5)));
    ASSERT_TRUE(message.AddParam(QStringLiteral("Grüße")));
    ASSERT_TRUE(message.AddParam(QByteArray(10, 'z')));
    int offset = 0;
    QString text = QStringLiteral("kept");
    ASSERT_TRUE(message.ParseData(offset, text));
    // The text ends at the zero byte, but the cursor passes all five counted bytes: 5 + 2 + 5 =
    // 12. Otherwise the next parameter would be read from the middle of this one.
    EXPECT_EQ(text, QStringLiteral("ab"));
    EXPECT_EQ(offset, 12);
    ASSERT_TRUE(message.ParseData(offset, text));
    EXPECT_EQ(text, QStringLiteral("Grüße"));
    QByteArray rest;
    // The 16 is an upper limit: the 10 bytes that remain are returned and the read succeeds. With
    // nothing left, the same call fails.
    ASSERT_TRUE(message.ParseData(offset, rest, 16));
    EXPECT_EQ(rest, QByteArray(10, 'z'));
    EXPECT_EQ(offset, message.GetLength());
    EXPECT_FALSE(message.ParseData(offset, rest, 1));

    // A count past the end fails and changes nothing.
    TSessionMsg truncated(TSessionMsg::kCmd_ChannelText, 128);
    // The count says 9 and three bytes follow.
    ASSERT_TRUE(truncated.AddParam(hex("0900") + QByteArray("abc")));
    offset = 5;
    text = QStringLiteral("kept");
    EXPECT_FALSE(truncated.ParseData(offset, text));
    EXPECT_EQ(text, QStringLiteral("kept"));
    EXPECT_EQ(offset, 5);
}

TEST(SessionMsgParameters, WritersExtendTheLengthAndRefuseWhatDoesNotFit) {
    TSessionMsg message(TSessionMsg::kCmd_ChannelData, 128);
    // Writing past the end extends the message to the end of the value, 20 + 2 = 22. A write
    // inside it, like the next one, leaves the length alone.
    ASSERT_TRUE(message.SetData(20, static_cast<unsigned short>(0x0102)));
    EXPECT_EQ(message.GetLength(), 22);
    ASSERT_TRUE(message.SetData(6, static_cast<unsigned char>(9)));
    EXPECT_EQ(message.GetLength(), 22);
    // Offset 4 is the command byte. SetData does not reach into the header, so the command can be
    // changed only through SetCommand.
    EXPECT_FALSE(message.SetData(4, static_cast<unsigned char>(9)));
    EXPECT_EQ(message.GetCommand(), TSessionMsg::kCmd_ChannelData);

    TSessionMsg text(TSessionMsg::kCmd_ChannelText, 128);
    // The two-byte count goes up to 65535, so a longer text is cut there and the call still
    // succeeds. The message also grows far beyond its starting capacity of 128.
    ASSERT_TRUE(text.AddParam(QString(70000, QLatin1Char('x'))));
    EXPECT_EQ(text.GetLength(), 5 + 2 + 65535);
    int offset = 0;
    QString back;
    ASSERT_TRUE(text.ParseData(offset, back));
    EXPECT_EQ(back.size(), 65535);

    TSessionMsg full(TSessionMsg::kCmd_ChannelData, 128);
    // The four bytes end exactly at 0xFFFFF, the largest length the header can express. Starting
    // one byte later would pass it.
    ASSERT_TRUE(full.SetData(0xFFFFF - 4, static_cast<unsigned int>(1)));
    const QByteArray before = full.GetBytes();
    EXPECT_FALSE(full.AddParam(static_cast<unsigned char>(1)));
    EXPECT_FALSE(full.SetData(0xFFFFF - 3, static_cast<unsigned int>(1)));
    // Even an empty text needs its two count bytes, and there is no room for them.
    EXPECT_FALSE(full.AddParam(QStringLiteral("")));
    EXPECT_EQ(full.GetBytes(), before);
}

TEST(SessionMsgParameters, SetCommandWithResetStartsAfresh) {
    TSessionMsg message(TSessionMsg::kCmd_ChannelOpened, 128);
    ASSERT_TRUE(message.AddParam(QByteArray(300, 'p')));
    ASSERT_TRUE(message.SetJson("{\"a\":1}"));
    // With true the parameters and the JSON text go as well, leaving a bare header. With false,
    // below, only the command byte changes: the length stays 6 and the parameter 03 stays in
    // place.
    ASSERT_TRUE(message.SetCommand(TSessionMsg::kCmd_CloseChannel, true));
    EXPECT_EQ(message.GetBytes(), hex("6c00000507"));
    EXPECT_TRUE(message.GetJson().isEmpty());
    ASSERT_TRUE(message.AddParam(static_cast<unsigned char>(3)));
    ASSERT_TRUE(message.SetCommand(TSessionMsg::kCmd_ChannelRefused, false));
    EXPECT_EQ(message.GetBytes(), hex("6c0000060603"));
}

// --- Encryption ------------------------------------------------------------------------

struct TKeyCase {
    const char* name;
    const char* key;
};

class SessionMsgEncryption : public ::testing::TestWithParam<TKeyCase> {
protected:
    // A fatal failure in SetUp keeps the test body from running with a cipher that has no key.
    void SetUp() override { ASSERT_TRUE(fCipher.SetKey(QString::fromLatin1(GetParam().key))); }

    // What openssl makes of the bytes with the same key, block by block.
    QByteArray openssl(const QByteArray& plain) {
        // The key's size picks the variant: 32 hexadecimal digits are 16 bytes, hence aes-128.
        const QString bits = QString::number(QByteArray::fromHex(GetParam().key).size() * 8);
        const auto result = Meshtide::Test::RunTool(
            QStringLiteral("openssl"),
            {"enc", "-aes-" + bits + "-ecb", "-nopad", "-K", QString::fromLatin1(GetParam().key)},
            QString(), plain);
        // A non-fatal check, because the fatal form cannot be used in a function that returns a
        // value.
        EXPECT_EQ(result.fExitCode, 0) << result.fOutput.constData();
        return result.fOutput;
    }

    // The length includes the header, so the result has exactly that many bytes, filled with a
    // pattern whose neighbouring bytes differ.
    static TSessionMsg message(TSessionMsg::ECommands command, int length) {
        TSessionMsg m(command, 128);
        QByteArray params(length - 5, '\0');
        for (int i = 0; i < params.size(); ++i) params[i] = char(i * 7 + 1);
        // A caption's byte 9 is its encrypted flag.
        if (command == TSessionMsg::kCmd_CaptionModified || command == TSessionMsg::kCmd_CaptionSetName) {
            // Parameter byte 4 is message byte 9. The pattern would put a nonzero value there and
            // the caption would pass for encrypted already.
            params[4] = 0;
        }
        m.AddParam(params);
        return m;
    }

    TAesCipher fCipher;
};

void PrintTo(const TKeyCase& c, std::ostream* out) { *out << c.name; }

// The part from start on is filled up to whole 16-byte blocks, and some families add a two-byte
// trailer. ChannelData with 29 bytes has one byte to encrypt: 28 + 16 + 2 = 46. With 45 it has 17,
// so two blocks: 28 + 32 + 2 = 62. An exact multiple gets no extra block, but a participant
// message of 5 bytes, with nothing to encrypt, still gets one and grows to 21.
TEST_P(SessionMsgEncryption, FamiliesGrowToTheirSizesAndMatchOpenssl) {
    struct TCase {
        TSessionMsg::ECommands command;
        int plain;
        int encrypted;
        int start;
        bool trailer;
        int encryptedCommand;
    } const cases[] = {
        {TSessionMsg::kCmd_ChannelData, 29, 46, 28, true, 21},
        {TSessionMsg::kCmd_ChannelText, 44, 46, 28, true, 33},
        {TSessionMsg::kCmd_NamedChannelData, 45, 62, 28, true, 36},
        {TSessionMsg::kCmd_ChannelData, 61, 78, 28, true, 21},
        {TSessionMsg::kCmd_UserJoinedSession, 5, 21, 5, false, 46},
        {TSessionMsg::kCmd_UserWasInSession, 21, 21, 5, false, 63},
        {TSessionMsg::ECommands(44), 22, 37, 5, false, 47},
        {TSessionMsg::kCmd_CaptionModified, 11, 28, 10, true, 56},
        {TSessionMsg::kCmd_CaptionSetName, 26, 28, 10, true, 59},
        {TSessionMsg::kCmd_CaptionModified, 27, 44, 10, true, 56},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "command " << int(c.command) << ", " << c.plain << " bytes");
        TSessionMsg m = message(c.command, c.plain);
        const QByteArray plain = m.GetBytes();
        ASSERT_TRUE(m.Encrypt(&fCipher));
        const QByteArray encrypted = m.GetBytes();
        EXPECT_EQ(encrypted.size(), c.encrypted);
        EXPECT_EQ(m.GetCommand(), c.encryptedCommand);
        // Captions keep their command when encrypted, so byte 9 is what tells the two forms apart.
        // The other families change to a command of their own, as 19 does to 21.
        const bool caption =
            c.command == TSessionMsg::kCmd_CaptionModified || c.command == TSessionMsg::kCmd_CaptionSetName;
        // In clear up to the blocks; a caption's byte 9 becomes its flag.
        const int clearEnd = caption ? 9 : c.start;
        EXPECT_EQ(encrypted.mid(5, clearEnd - 5), plain.mid(5, clearEnd - 5));
        if (caption) {
            EXPECT_EQ(encrypted.at(9), char(1));
        }
        const int blocksEnd = c.trailer ? c.encrypted - 2 : c.encrypted;
        // Rebuilds what the cipher was given, the clear bytes and then zeros, so that openssl can
        // encrypt the same input.
        QByteArray filled = plain.mid(c.start);
        filled.append(QByteArray(blocksEnd - c.start - filled.size(), '\0'));
        EXPECT_EQ(encrypted.mid(c.start, blocksEnd - c.start), openssl(filled));
        if (c.trailer) {
            // The trailer is the length before encryption, low byte first, and stays in clear: 61
            // bytes give 3d 00.
            EXPECT_EQ(encrypted.right(2), QByteArray(1, char(c.plain)) + QByteArray(1, '\0'));
        }

        ASSERT_TRUE(m.Decrypt(&fCipher));
        EXPECT_EQ(m.GetCommand(), int(c.command));
        // With the trailer, decrypting cuts the filler off and gives back the original bytes.
        if (c.trailer) {
            EXPECT_EQ(m.GetBytes(), plain);
        } else {
            // No copy of the length travels: the filler stays.
            EXPECT_EQ(m.GetLength(), c.encrypted);
            // Compared from the command byte on, since the length in bytes 1 to 3 has grown and
            // cannot match.
            EXPECT_EQ(m.GetBytes().mid(4, c.plain - 4), plain.mid(4));
        }
    }
}

TEST_P(SessionMsgEncryption, WhatTheFamiliesCannotTakeStaysAsItIs) {
    // The encrypted part of a channel message begins at byte 28, so 28 bytes leave nothing to
    // encrypt and the call is refused; 29 is the smallest that works.
    TSessionMsg short28 = message(TSessionMsg::kCmd_ChannelData, 28);
    EXPECT_FALSE(short28.Encrypt(&fCipher));
    EXPECT_EQ(short28.GetCommand(), TSessionMsg::kCmd_ChannelData);
    EXPECT_EQ(short28.GetLength(), 28);

    TSessionMsg caption = message(TSessionMsg::kCmd_CaptionModified, 20);
    ASSERT_TRUE(caption.Encrypt(&fCipher));
    const QByteArray once = caption.GetBytes();
    // The command is the same as before, so only the flag in byte 9 prevents a second layer of
    // encryption.
    EXPECT_FALSE(caption.Encrypt(&fCipher));
    EXPECT_EQ(caption.GetBytes(), once);

    struct TCase {
        const char* name;
        QByteArray bytes;
    } const refused[] = {
        {"plain command", message(TSessionMsg::kCmd_ChannelData, 40).GetBytes()},
        {"channel form without room for a block", hex("6c00002d15") + QByteArray(40, 'x')},
        {"participant form without a block", hex("6c0000142e") + QByteArray(15, 'x')},
        {"caption not marked", hex("6c00002038") + QByteArray(27, '\0')},
        {"trailer past the length", hex("6c00002e15") + QByteArray(39, 'x') + hex("ff00")},
        {"caption trailer past the length", hex("6c00001c3800000000010000000000000000000000000000ffff")},
    };
    for (const auto& c : refused) {
        TSessionMsg m(c.bytes);
        const QByteArray before = m.GetBytes();
        EXPECT_FALSE(m.Decrypt(&fCipher)) << c.name;
        // A refused message has to keep its bytes, trailer cases included, so a caller can still
        // use or log what arrived.
        EXPECT_EQ(m.GetBytes(), before) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, SessionMsgEncryption,
                         ::testing::Values(TKeyCase{"aes128", "000102030405060708090a0b0c0d0e0f"},
                                           TKeyCase{"aes192", "000102030405060708090a0b0c0d0e0f1011121314151617"},
                                           TKeyCase{"aes256", "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4"}),
                         [](const ::testing::TestParamInfo<TKeyCase>& info) { return std::string(info.param.name); });

TEST(SessionMsgEncryptionWithoutKey, EveryMessageStaysPlain) {
    TAesCipher cipher;
    for (TSessionMsg::ECommands command :
         {TSessionMsg::kCmd_ChannelData, TSessionMsg::kCmd_UserJoinedSession, TSessionMsg::kCmd_CaptionModified}) {
        TSessionMsg m(command, 128);
        // Zeros keep byte 9 at 0, so the caption is refused for the missing key and not because it
        // looks encrypted.
        ASSERT_TRUE(m.AddParam(QByteArray(40, '\0')));
        const QByteArray before = m.GetBytes();
        EXPECT_FALSE(m.Encrypt(&cipher));
        EXPECT_FALSE(m.Encrypt(nullptr));
        EXPECT_EQ(m.GetBytes(), before);
    }
}

// --- Values ---------------------------------------------------------------------------

TEST(SessionMsgValues, CopiesShareUntilOneSideWrites) {
    TSessionMsg source(TSessionMsg::kCmd_ChannelData, 128);
    ASSERT_TRUE(source.AddParam(static_cast<unsigned int>(1)));
    TSessionMsg copy = source;
    // The first write to the copy has to separate it from the source: 9 + 4 = 13 bytes here, while
    // the source stays at 9. The tag is separate too.
    ASSERT_TRUE(copy.AddParam(static_cast<unsigned int>(2)));
    copy.SetTag(9);
    EXPECT_EQ(source.GetLength(), 9);
    EXPECT_EQ(copy.GetLength(), 13);
    EXPECT_EQ(source.GetTag(), 0u);
}

// Q_OBJECT in a source file needs the generated code included at the end of that same file;
// without it the meta-object functions are not defined at link time.
class Receiver : public QObject {
    Q_OBJECT
public slots:
    void take(const TSessionMsg& message) {
        fBytes = message.GetBytes();
        fThread = QThread::currentThread();
    }

public:
    QByteArray fBytes;
    // Published after fBytes; the test's thread waits for it.
    std::atomic<QThread*> fThread{nullptr};
};

class Sender : public QObject {
    Q_OBJECT
signals:
    void send(const TSessionMsg& message);
};

TEST(SessionMsgValues, QueuedSignalToAnotherThreadCarriesItsOwnCopy) {
    TestSupport::CoreApplication app;
    // A queued connection stores its arguments by type name, and Qt refuses to queue a type that
    // is not registered.
    qRegisterMetaType<TSessionMsg>("TSessionMsg");
    QThread thread;
    Receiver receiver;
    // The slot runs on the thread the receiver belongs to, so the move has to come before anything
    // is sent.
    receiver.moveToThread(&thread);
    Sender sender;
    QObject::connect(&sender, &Sender::send, &receiver, &Receiver::take, Qt::QueuedConnection);
    thread.start();

    TSessionMsg message(TSessionMsg::kCmd_ChannelData, 128);
    ASSERT_TRUE(message.AddParam(QByteArray("sent as it was")));
    const QByteArray sent = message.GetBytes();
    emit sender.send(message);
    // Written straight after the emit, when the slot may not have run yet. The receiver must still
    // see the bytes as they were when sent.
    ASSERT_TRUE(message.SetData(5, QByteArray("CHANGED")));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return receiver.fThread.load() != nullptr; }));
    // The thread has to finish before the locals go: receiver lives on it, and destroying a
    // running QThread ends the program.
    thread.quit();
    thread.wait();
    EXPECT_EQ(receiver.fBytes, sent);
    EXPECT_EQ(receiver.fThread.load(), &thread);
}

TEST(SessionMsgValues, DuplicateIsIndependentAndKeepsWhatNeverTravels) {
    // On the heap, so that the source can be destroyed before the duplicate is examined. A
    // duplicate that still leaned on the source's buffer would show up then.
    auto source = std::make_unique<TSessionMsg>(TSessionMsg::kCmd_ChannelData, 128);
    ASSERT_TRUE(source->AddParam(QByteArray("payload")));
    source->SetPeer(QHostAddress(QStringLiteral("127.0.0.7")), 4000);
    source->SetArrivalSocket(1);
    source->SetTag(77);
    ASSERT_TRUE(source->SetJson("{\"k\":\"v\"}"));
    const TSessionMsg duplicate = source->Duplicate();
    ASSERT_TRUE(source->SetData(5, QByteArray("PAYLOAD")));
    source->SetTag(1);
    source.reset();
    EXPECT_EQ(duplicate.GetBytes().mid(5), QByteArray("payload"));
    EXPECT_EQ(duplicate.GetPeerAddress(), QHostAddress(QStringLiteral("127.0.0.7")));
    EXPECT_EQ(duplicate.GetPeerPort(), 4000);
    EXPECT_EQ(duplicate.GetArrivalSocket(), 1);
    EXPECT_EQ(duplicate.GetTag(), 77u);
    EXPECT_EQ(duplicate.GetJson(), QByteArray("{\"k\":\"v\"}"));
    // No scope was set on the source, so the duplicate has the default one, which is not local and
    // has the parameter 0xFFFFFFFF.
    EXPECT_EQ(duplicate.GetScope(), TSessionScope());
    EXPECT_EQ(duplicate.GetScope().GetScopeParam(), 0xFFFFFFFFu);
    EXPECT_FALSE(duplicate.GetScope().IsLocal());
    EXPECT_EQ(TSessionMsg().GetArrivalSocket(), TSessionMsg::kNoArrivalSocket);
}

TEST(SessionMsgValues, JsonTextAndValue) {
    TSessionMsg message;
    ASSERT_TRUE(message.SetJson("{\"share\":\"s1\",\"n\":3}"));
    EXPECT_EQ(message.GetJsonObject().toMap().value("share").toString(), QStringLiteral("s1"));
    // A refused text leaves the earlier one in place, which the GetJson check below confirms after
    // two failures.
    EXPECT_FALSE(message.SetJson("{\"broken\":"));
    // A repeated key refuses the text before Qt builds (and leaks) the first value.
    EXPECT_FALSE(message.SetJson("{\"a\":{\"x\":1},\"a\":{\"y\":2}}"));
    EXPECT_EQ(message.GetJson(), QByteArray("{\"share\":\"s1\",\"n\":3}"));
    // An empty text is not an error: it succeeds and clears, after which the value is invalid.
    ASSERT_TRUE(message.SetJson(QByteArray()));
    EXPECT_TRUE(message.GetJson().isEmpty());
    EXPECT_FALSE(message.GetJsonObject().isValid());

    const QVariantMap map{{"a", 1}, {"b", QVariantList{"x", true}}};
    ASSERT_TRUE(message.SetJsonObject(map));
    // A second message parses the text afresh, so the comparison cannot be met by a value the
    // first one might have kept.
    TSessionMsg reader;
    ASSERT_TRUE(reader.SetJson(message.GetJson()));
    EXPECT_EQ(reader.GetJsonObject().toMap(), map);
}

}  // namespace

#include "session_msg_test.moc"

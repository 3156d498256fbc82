// The whiteboard's session commands: markup commands received and applied
// without an echo, shape data reassembled within its bounds, local edits
// as the server receives them, and the whiteboard documents' commands.
#include "tests/meshtide/bvsession/whiteboard_fixture.h"

#include "meshtide/bvsession/MarkupWire.h"
#include "meshtide/bvsession/SessionMgr.h"

#include <QSignalSpy>

#include "tests/meshtide/support/logger_capture.h"
#include "tests/meshtide/support/quiet_session.h"
#include "tests/meshtide/support/temp_user_home.h"
#include "tests/meshtide/support/wire_params.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/qt_message_capture.h"

namespace {

using namespace Meshtide::Test::Wire;
using Meshtide::Test::MarkupSignalLog;
using TMarkupWire::UuidBytes;

const QUuid kPage{QStringLiteral("{00112233-4455-6677-8899-aabbccddeeff}")};
const QUuid kShape{QStringLiteral("{10203040-5060-7080-90a0-b0c0d0e0f000}")};

QByteArray i32(qint32 value) { return u32(quint32(value)); }

TSessionMsg message(int command, const QByteArray& params) {
    TSessionMsg msg(TSessionMsg::ECommands(command), params.size() + 16);
    if (!params.isEmpty()) msg.AddParam(params);
    return msg;
}

QByteArray attributes(bool locked = false, const QString& owner = QStringLiteral("Ann")) {
    return i32(1) + i32(2) + i32(10) + i32(20)  // rectangle (1, 2)-(10, 20)
           + u32(0) + u32(0xFF112233) + u8(1) + u8(3) + u32(0x80445566) + u32(0) + u32(0) + u8(locked ? 1 : 0) +
           text(owner);
}

QByteArray piece(quint32 state, qint32 setter, quint16 sequence, quint32 total, quint32 offset, const QByteArray& bytes,
                 const QUuid& shape = kShape) {
    return u32(state) + UuidBytes(kPage) + UuidBytes(shape) + i32(setter) + u16(sequence) + u32(total) + u32(offset) +
           u16(quint16(bytes.size())) + bytes;
}

QByteArray pattern(int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) bytes[i] = char(i * 7 + i / 251);
    return bytes;
}

class MarkupMsgTest : public ::testing::Test {
protected:
    MarkupMsgTest() {
        fMarkups.fOwnUserID = 7;
        fMarkups.fOwnUserName = QStringLiteral("Me");
    }

    // What reached the server that answers nothing.
    QStringList sent() { return fServer.inbox().received(); }

    void receive(int command, const QByteArray& params) { fSession.HandleMarkupMsg(message(command, params)); }
    // A page and a shape of type 1 (data passes unencoded), as the session
    // announced them; the log is cleared afterwards.
    TShape remoteShape() {
        receive(96, u32(1) + UuidBytes(kPage) + u32(0xFFFFFFFF) + u32(0) + u32((768u << 16) | 1024) + text("P"));
        receive(100, u32(2) + UuidBytes(kPage) + UuidBytes(kShape) + u32(1) + attributes());
        fLog.clear();
        return fMarkups.Find(kPage).Find(kShape);
    }

    Meshtide::Test::TempUserHome fHome;
    TestSupport::CoreApplication fApp;
    TSessionMgr fSession;
    TMarkupMgr& fMarkups = *fSession.fMarkupMgr;
    MarkupSignalLog fLog{fMarkups};
    Meshtide::Test::QuietSession fServer{fSession};
};

// --- Receiving ---------------------------------------------------------------------

TEST_F(MarkupMsgTest, ReceivedCommandsApplyWithoutAnEcho) {
    ASSERT_TRUE(fServer.connect());
    receive(96, u32(4) + UuidBytes(kPage) + u32(0x80FF0000) + u32(3) + u32((768u << 16) | 1024) + text("Page"));
    TMarkup page = fMarkups.Find(kPage);
    ASSERT_FALSE(page.IsNull());
    EXPECT_EQ(page.GetSize(), QSize(1024, 768));
    EXPECT_EQ(page.GetBackColor(), QColor(255, 0, 0, 128));
    EXPECT_EQ(page.GetTransition(), TMarkup::ETransition(3));
    EXPECT_EQ(page.GetName(), QStringLiteral("Page"));
    receive(100, u32(5) + UuidBytes(kPage) + UuidBytes(kShape) + u32(2) + attributes(true));
    TShape shape = page.Find(kShape);
    ASSERT_FALSE(shape.IsNull());
    QRect rect;
    shape.GetRect(rect);
    EXPECT_EQ(rect, QRect(QPoint(1, 2), QPoint(10, 20)));
    EXPECT_EQ(shape.GetPenColor(), QColor::fromRgba(0xFF112233));
    EXPECT_EQ(shape.GetPenStyle(), Qt::SolidLine);
    EXPECT_EQ(shape.GetPenWidth(), 3);
    EXPECT_EQ(shape.GetFillColor(), QColor::fromRgba(0x80445566));
    EXPECT_EQ(shape.GetOwner(), QStringLiteral("Ann"));
    EXPECT_TRUE(shape.GetIsLocked());
    // A carrier of type 0 brings the lock before the owner.
    receive(102, u32(6) + UuidBytes(kPage) + UuidBytes(kShape) + attributes(false, QStringLiteral("Bob")));
    EXPECT_FALSE(shape.GetIsLocked());
    EXPECT_EQ(shape.GetOwner(), QStringLiteral("Bob"));
    EXPECT_EQ(fSession.fMarkupStateSync, 6u);
    EXPECT_EQ(fLog.all, (QStringList{"sigMarkupAdded", "sigShapeAdded", "sigShapeAttributeChanged"}));
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(MarkupMsgTest, APenStyleByteBeyondTheEnumerationIsHeldToItsMask) {
    remoteShape();
    QByteArray oddStyle = attributes();
    oddStyle[4 * 4 + 4 + 4] = char(0xFF);  // after the rectangle, group id and pen colour
    receive(100, u32(3) + UuidBytes(kPage) + UuidBytes(QUuid(QStringLiteral("{0000000a-0000-0000-0000-000000000000}"))) +
                     u32(1) + oddStyle);
    const TShape shape = fMarkups.Find(kPage).Find(QUuid(QStringLiteral("{0000000a-0000-0000-0000-000000000000}")));
    ASSERT_FALSE(shape.IsNull());
    EXPECT_EQ(int(shape.GetPenStyle()), int(Qt::MPenStyle));
}

TEST_F(MarkupMsgTest, MalformedCommandsAreDroppedAndTheCounterStays) {
    remoteShape();
    fSession.fMarkupStateSync = 3;
    struct TCase {
        const char* name;
        int command;
        QByteArray params;
    };
    const QByteArray twoShapes = UuidBytes(kShape) + UuidBytes(QUuid::createUuid());
    const QList<TCase> cases{
        {"CreateWithAShortUuid", 96, u32(9) + UuidBytes(QUuid::createUuid()).left(15)},
        {"OrderWithCountTwoAndThreeUuids", 99, u32(9) + UuidBytes(kPage) + u16(2) + twoShapes + UuidBytes(kShape)},
        {"OrderWithCountZero", 99, u32(9) + UuidBytes(kPage) + u16(0)},
        {"ShapeOfTypeEleven", 100, u32(9) + UuidBytes(kPage) + UuidBytes(QUuid::createUuid()) + u32(11) + attributes()},
        {"AnnouncementOfDataAlreadyHere", 103, u32(9) + UuidBytes(kPage) + UuidBytes(kShape) + i32(0) + u16(0xFFFF)},
        {"WithoutAStateNumber", 97, u16(1)},
        {"SyncRequest", 105, u32(9)},
        {"DataRequest", 106, u32(9) + UuidBytes(kPage)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::QtMessageCapture capture;
        fSession.HandleMarkupMsg(message(c.command, c.params));
        EXPECT_EQ(fSession.fMarkupStateSync, 3u);
        EXPECT_TRUE(fLog.all.isEmpty()) << fLog.all.join(' ').toStdString();
        EXPECT_EQ(capture.texts(QtDebugMsg).contains(QStringLiteral("ParseMsg failed")), c.command == 100);
    }
    QList<TShape> shapes;
    fMarkups.Find(kPage).GetShapes(shapes);
    EXPECT_EQ(shapes.size(), 1);
}

TEST_F(MarkupMsgTest, EveryHandledCommandWritesItsLine) {
    TestSupport::QtMessageCapture capture;
    const QStringList names{"CreateMarkup",         "DestroyMarkup",      "UpdateMarkupAttributes",
                            "UpdateMarkupOrder",    "AddMarkupShape",     "RemoveMarkupShape",
                            "UpdateShapeAttributes", "ShapeDataChanged",  "UpdateShapeData"};
    for (int command = 96; command <= 104; ++command) receive(command, u32(1));
    receive(107, UuidBytes(kPage));
    QStringList expected;
    for (const QString& name : names) expected << QStringLiteral("TSessionMgr::HandleMarkupMsg(kCmd_%1)").arg(name);
    expected << QStringLiteral("TSessionMgr::HandleMarkupMsg(kCmd_MarkupSyncDataComplete)");
    const QStringList lines = capture.texts(QtDebugMsg).filter(QStringLiteral("HandleMarkupMsg"));
    EXPECT_EQ(lines, expected);
}

TEST_F(MarkupMsgTest, PendingRecordsComeWithAnnouncementsAndGoWithTheirDataOrTheShape) {
    remoteShape();
    receive(103, u32(9) + UuidBytes(kPage) + UuidBytes(kShape) + i32(5) + u16(1));
    EXPECT_EQ(fSession.fPendingShapeData.value(kShape), 9ul);
    EXPECT_EQ(fLog.all, QStringList{"sigShapeDataChangeAvailable"});
    receive(104, piece(12, 5, 1, 4, 0, "abcd"));
    EXPECT_EQ(fSession.fPendingShapeData.value(kShape), 9ul);
    receive(104, piece(9, 5, 1, 4, 0, "abcd"));
    EXPECT_FALSE(fSession.fPendingShapeData.contains(kShape));
    EXPECT_EQ(fSession.fMarkupStateSync, 12u);
    receive(103, u32(13) + UuidBytes(kPage) + UuidBytes(kShape) + i32(5) + u16(2));
    receive(101, u32(14) + UuidBytes(kPage) + UuidBytes(kShape));
    EXPECT_TRUE(fSession.fPendingShapeData.isEmpty());
}

TEST_F(MarkupMsgTest, DataCompleteNeedsNoRequest) {
    remoteShape();
    receive(107, UuidBytes(kPage));
    EXPECT_EQ(fLog.all, QStringList{"sigMarkupSyncDataComplete"});
}

// --- Reassembly --------------------------------------------------------------------

TEST_F(MarkupMsgTest, DataInThreePiecesCompletesOnTheLast) {
    TShape shape = remoteShape();
    const QByteArray data = pattern(70000);
    receive(104, piece(20, 5, 1, 70000, 0, data.mid(0, 32768)));
    receive(104, piece(21, 5, 1, 70000, 32768, data.mid(32768, 32768)));
    EXPECT_TRUE(fLog.all.isEmpty());
    receive(104, piece(22, 5, 1, 70000, 65536, data.mid(65536)));
    EXPECT_EQ(fLog.all, QStringList{"sigShapeDataChanged"});
    EXPECT_EQ(shape.GetData(), data);
    EXPECT_EQ(shape.GetDataSetterUserID(), 5);
    EXPECT_TRUE(fSession.fShapeDataTransfers.isEmpty());
}

TEST_F(MarkupMsgTest, PiecesThatDoNotFitTheirTransferAreDropped) {
    TShape shape = remoteShape();
    fSession.fMarkupStateSync = 8;
    receive(104, piece(20, 5, 1, 70000, 32768, pattern(16)));
    EXPECT_TRUE(fSession.fShapeDataTransfers.isEmpty());
    // Longer than what is missing: the transfer goes, a new one starts at 0.
    receive(104, piece(21, 5, 1, 40, 0, pattern(30)));
    receive(104, piece(22, 5, 1, 40, 20, pattern(20)));
    EXPECT_TRUE(fSession.fShapeDataTransfers.isEmpty());
    receive(104, piece(5, 5, 1, 4, 0, "wxyz"));
    EXPECT_EQ(shape.GetData(), QByteArray("wxyz"));
    EXPECT_EQ(fSession.fMarkupStateSync, 8u);
    receive(97, u32(5) + UuidBytes(QUuid::createUuid()));
    EXPECT_EQ(fSession.fMarkupStateSync, 5u);
}

TEST_F(MarkupMsgTest, EmptyDataReplacesDataUnlessTheShapeIsLockedWithData) {
    TShape shape = remoteShape();
    shape.ChangeData("old", 3, 3);
    receive(104, piece(30, 5, 2, 0, 0, QByteArray()));
    EXPECT_TRUE(shape.GetData().isEmpty());
    EXPECT_EQ(fLog.all, QStringList{"sigShapeDataChanged"});
    shape.ChangeData("old", 3, 3);
    shape.ChangeIsLocked(true);
    fLog.clear();
    receive(104, piece(31, 5, 3, 0, 0, QByteArray()));
    EXPECT_EQ(shape.GetData(), QByteArray("old"));
    EXPECT_TRUE(fLog.all.isEmpty());
}

TEST_F(MarkupMsgTest, HostileTotalsAllocateNothingLarge) {
    remoteShape();
    receive(104, piece(40, 5, 1, 0xFFFFFFFF, 0xFFFFFFF0, pattern(32)));
    receive(104, piece(41, 5, 1, (64u << 20) + 1, 0, pattern(16)));
    EXPECT_TRUE(fSession.fShapeDataTransfers.isEmpty());
    for (int i = 0; i < 100; ++i) receive(104, piece(50 + i, 5, 1, 1u << 20, 0, pattern(16), QUuid::createUuid()));
    qint64 held = 0;
    for (const TSessionMgr::TMarkupShapeData* transfer : qAsConst(fSession.fShapeDataTransfers))
        held += transfer->fData.size();
    EXPECT_LE(held, qint64(64) << 20);
    EXPECT_EQ(fSession.fShapeDataTransfers.size(), 64);
}

// --- Sending -----------------------------------------------------------------------

TEST_F(MarkupMsgTest, LocalEditsLeaveAsCommandsWithStateZero) {
    ASSERT_TRUE(fServer.connect());
    TMarkup page = fMarkups.CreateMarkup(kPage, QStringLiteral("P"), 0x00FF0000, 128, TMarkup::ETransition(2),
                                         QSize(1024, 768), false);
    TShape shape(TShape::EType(3), kShape, &fMarkups);
    shape.ChangeRect(QRect(QPoint(1, 2), QPoint(10, 20)));
    shape.ChangePenColor(QColor::fromRgba(0xFF112233));
    shape.ChangePenWidth(3);
    shape.ChangeFillColor(QColor::fromRgba(0x80445566));
    shape.ChangeOwner(QStringLiteral("Ann"));
    page.Add(shape);
    page.SetName(QStringLiteral("Q"));
    page.MoveBack(shape);  // alone: no move
    shape.SetIsLocked(true);
    fMarkups.DestroyMarkup(kPage);
    const QByteArray page96 = UuidBytes(kPage) + u32(0x80FF0000) + u32(2) + u32((768u << 16) | 1024);
    const QByteArray shapeIds = UuidBytes(kPage) + UuidBytes(kShape);
    const QByteArray lockedByMe = i32(1) + i32(2) + i32(10) + i32(20) + u32(0) + u32(0xFF112233) + u8(1) + u8(3) +
                                  u32(0x80445566) + u32(0) + u32(0) + u8(1) + text("Me");
    EXPECT_EQ(sent(), (QStringList{entry(96, u32(0) + page96 + text("P")),
                                         entry(100, u32(0) + shapeIds + u32(3) + attributes(false)),
                                         entry(98, u32(0) + page96 + text("Q")),
                                         entry(102, u32(0) + shapeIds + lockedByMe),
                                         entry(97, u32(0) + UuidBytes(kPage))}));
    ASSERT_TRUE(fServer.inbox().clear());
    fSession.OnSyncShapeRemoved(page, shape);
    TMarkup empty(&fMarkups);
    fSession.OnSyncMarkupOrderChanged(empty);
    EXPECT_EQ(sent(), (QStringList{entry(101, u32(0) + shapeIds),
                                         entry(99, u32(0) + UuidBytes(empty.GetUuid()) + u16(0))}));
}

TEST_F(MarkupMsgTest, AShapesDataFollowsItInPieces) {
    ASSERT_TRUE(fServer.connect());
    TMarkup page = fMarkups.CreateMarkup(kPage, QString(), 0, 0, TMarkup::kTransitionNone, QSize(1, 1), true);
    TShape shape(TShape::EType(1), kShape, &fMarkups);
    const QByteArray data = pattern(70000);
    shape.ChangeData(data, 7, 9);
    page.Add(shape);
    fSession.OnSyncShapeAdded(page, shape);
    const QStringList sent = fServer.inbox().received();
    ASSERT_EQ(sent.size(), 4);
    EXPECT_TRUE(sent[0].startsWith(QStringLiteral("100:")));
    const QByteArray head = u32(0) + UuidBytes(kPage) + UuidBytes(kShape) + i32(7) + u16(9) + u32(70000);
    EXPECT_EQ(sent[1], entry(104, head + u32(0) + u16(32768) + data.mid(0, 32768)));
    EXPECT_EQ(sent[2], entry(104, head + u32(32768) + u16(32768) + data.mid(32768, 32768)));
    EXPECT_EQ(sent[3], entry(104, head + u32(65536) + u16(4464) + data.mid(65536)));

    ASSERT_TRUE(fServer.inbox().clear());
    shape.ChangeData(QByteArray(), 7, 10);
    fSession.OnSyncShapeDataChanged(page, shape);
    EXPECT_EQ(fServer.inbox().received(), QStringList{entry(104, u32(0) + UuidBytes(kPage) + UuidBytes(kShape) + i32(7) + u16(10) +
                                                       u32(0) + u32(0) + u16(0))});
}

TEST_F(MarkupMsgTest, ARefusedShapeIsNotFollowedByItsData) {
    ASSERT_TRUE(fServer.connect());
    TMarkup page = fMarkups.CreateMarkup(kPage, QString(), 0, 0, TMarkup::kTransitionNone, QSize(1, 1), true);
    TShape shape(TShape::EType(1), kShape, &fMarkups);
    shape.ChangeData("data", 7, 9);
    page.Add(shape);
    // Room for the data's message but not for the shape's.
    ASSERT_TRUE(fServer.inbox().leaveRoomInQueues(61, 88));
    const int queued = fSession.GetOutgoingDataSize();
    Meshtide::Test::LoggerCapture log;
    fSession.OnSyncShapeAdded(page, shape);
    EXPECT_EQ(fSession.GetOutgoingDataSize(), queued);
    // The shape was tried once and refused; its data not tried.
    EXPECT_EQ(log.allTexts().filter(QStringLiteral("command 100 refused")).size(), 1);
    EXPECT_TRUE(log.allTexts().filter(QStringLiteral("command 104 refused")).isEmpty());
}

// --- Documents ---------------------------------------------------------------------

TEST_F(MarkupMsgTest, TheDocumentSendersBytes) {
    ASSERT_TRUE(fServer.connect());
    ASSERT_TRUE(fServer.inbox().hold());
    const QUuid other = QUuid::createUuid();
    EXPECT_TRUE(fSession.SlatewellRequestGotoMarkup(QStringLiteral("d1")));
    EXPECT_TRUE(fSession.SlatewellRequestState(QStringLiteral("d1")));
    EXPECT_TRUE(fSession.SlatewellRequestMarkupList(QStringLiteral("d1")));
    EXPECT_TRUE(fSession.SlatewellAddInstance(QStringLiteral("d1")));
    EXPECT_TRUE(fSession.SlatewellRemoveInstance(QStringLiteral("d1")));
    EXPECT_TRUE(fSession.OpenSlatewellResource(77));
    EXPECT_TRUE(fSession.SlatewellSynchronizeState(2, 3, QStringLiteral("d1")));
    EXPECT_TRUE(fSession.SlatewellSynchronizeMarkupList(QStringLiteral("d1"), {kPage, other}));
    EXPECT_TRUE(fSession.SlatewellNewDocument(QStringLiteral("d1")));
    EXPECT_TRUE(fSession.SlatewellGotoMarkup(QStringLiteral("d1"), kPage));
    EXPECT_FALSE(fSession.SlatewellSynchronizeMarkupList(QStringLiteral("d1"), {}));
    const QByteArray id = text("d1");
    EXPECT_EQ(fServer.inbox().received(),
              (QStringList{entry(83, id), entry(84, id), entry(85, id), entry(86, id), entry(87, id),
                           entry(88, u32(77)), entry(91, u32(2) + u32(3) + id),
                           entry(92, id + u16(2) + UuidBytes(kPage) + UuidBytes(other)), entry(93, id),
                           entry(94, id + UuidBytes(kPage))}));
    EXPECT_EQ(fServer.inbox().priorities(), (QList<int>{3, 3, 3, 3, 3, 3, 3, 3, 3, 3}));
    ASSERT_TRUE(fServer.dropConnection());
    EXPECT_FALSE(fSession.SlatewellNewDocument(QStringLiteral("d1")));
}

TEST_F(MarkupMsgTest, DocumentResultsRaiseTheirSignalsOnlyWhenReadWhole) {
    qRegisterMetaType<QList<QUuid>>();
    QSignalSpy opened(&fSession, &TSessionMgr::sigSlatewellOpenSucceeded);
    QSignalSpy failed(&fSession, &TSessionMgr::sigSlatewellOpenFailed);
    QSignalSpy state(&fSession, &TSessionMgr::sigSlatewellSynchronizeState);
    QSignalSpy list(&fSession, &TSessionMgr::sigSlatewellSynchronizeMarkupList);
    QSignalSpy document(&fSession, &TSessionMgr::sigSlatewellNewDocument);
    QSignalSpy go(&fSession, &TSessionMgr::sigSlatewellGotoMarkup);
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid();
    const QByteArray id = text("d1");
    const QByteArray open = u32(77) + u8(1) + u32(800) + u32(600) + id;
    fSession.HandleSlatewellOpenResult(message(89, open + u16(3) + UuidBytes(a) + UuidBytes(b) + UuidBytes(c)));
    fSession.HandleSlatewellOpenResult(message(89, open + u16(0)));
    fSession.HandleSlatewellOpenResult(message(89, open + u16(2) + UuidBytes(a)));
    fSession.HandleSlatewellOpenResult(message(90, u32(5) + id));
    fSession.HandleSlatewellSynchronizeState(message(91, u32(2) + u32(3) + id));
    fSession.HandleSlatewellSynchronizeMarkupList(
        message(92, id + u16(3) + UuidBytes(a) + UuidBytes(b) + UuidBytes(c).left(8)));
    fSession.HandleSlatewellSynchronizeMarkupList(message(92, id + u16(3) + UuidBytes(a).left(8)));
    fSession.HandleSlatewellNewDocument(message(93, id));
    fSession.HandleSlatewellGotoMarkup(message(94, id + QByteArray(10, 'x')));
    fSession.HandleSlatewellGotoMarkup(message(94, id + UuidBytes(b) + "more"));

    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0][0].value<long>(), 77);
    EXPECT_EQ(opened[0][1].toInt(), 800);
    EXPECT_EQ(opened[0][2].toInt(), 600);
    EXPECT_TRUE(opened[0][3].toBool());
    EXPECT_EQ(opened[0][4].toInt(), 3);
    EXPECT_EQ(opened[0][5].value<QList<QUuid>>(), (QList<QUuid>{a, b, c}));
    EXPECT_EQ(opened[0][6].toString(), QStringLiteral("d1"));
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed[0][0].value<ulong>(), 5ul);
    ASSERT_EQ(state.size(), 1);
    EXPECT_EQ(state[0][0].toUInt(), 2u);
    EXPECT_EQ(state[0][1].toUInt(), 3u);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0][0].value<QList<QUuid>>(), (QList<QUuid>{a, b}));
    EXPECT_EQ(document.size(), 1);
    ASSERT_EQ(go.size(), 1);
    EXPECT_EQ(go[0][0].toUuid(), b);
}

}  // namespace

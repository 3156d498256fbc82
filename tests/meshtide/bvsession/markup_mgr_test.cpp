// The markup manager: creation and registry, the remote (Sync) operations
// that never announce, the session manager's data requests, and shapes used
// from several threads.
#include "tests/meshtide/bvsession/whiteboard_fixture.h"

#include "meshtide/bvsession/MarkupWire.h"
#include "meshtide/bvsession/SessionMgr.h"

#include <QThread>

#include <thread>

#include "tests/meshtide/support/quiet_session.h"
#include "tests/meshtide/support/temp_user_home.h"
#include "tests/support/event_loop_runner.h"

namespace {

using Meshtide::Test::WhiteboardTest;

const QUuid kPage{QStringLiteral("{00112233-4455-6677-8899-aabbccddeeff}")};

// --- Creation ----------------------------------------------------------------------

TEST_F(WhiteboardTest, CreatingIgnoresTheRgbAlphaAndRegistersOnlineMarkups) {
    TMarkup page = fManager.CreateMarkup(QString(), 0x00FF0000, 128, TMarkup::kTransitionNone, QSize(800, 600), false);
    EXPECT_EQ(page.GetBackColor(), QColor(255, 0, 0, 128));
    EXPECT_EQ(page.GetSize(), QSize(800, 600));
    EXPECT_FALSE(page.GetIsDirty());
    EXPECT_EQ(fManager.Find(page.GetUuid()), page);
    EXPECT_EQ(fLog.all, QStringList{"sigSyncMarkupAdded"});

    fLog.clear();
    EXPECT_TRUE(fManager.CreateMarkup(page.GetUuid(), QString(), 0, 0, TMarkup::kTransitionNone, QSize(), false)
                    .IsNull());
    EXPECT_TRUE(fLog.all.isEmpty());
}

TEST_F(WhiteboardTest, DestroyingAndResettingTheRegistry) {
    TMarkup offline = fManager.CreateMarkup(QString(), 0, 0, TMarkup::kTransitionNone, QSize(1, 1), true);
    TMarkup online = fManager.CreateMarkup(QString(), 0, 0, TMarkup::kTransitionNone, QSize(1, 1), false);
    fLog.clear();
    fManager.DestroyMarkup(offline.GetUuid());
    EXPECT_TRUE(fLog.all.isEmpty());
    fManager.ResetLocal();
    EXPECT_TRUE(fLog.all.isEmpty());
    EXPECT_TRUE(fManager.Find(online.GetUuid()).IsNull());
    // The handle outlives the registry.
    EXPECT_EQ(online.GetSize(), QSize(1, 1));
}

// --- Remote changes ----------------------------------------------------------------

class SyncTest : public WhiteboardTest {
protected:
    TMarkup remotePage(const QList<QRect>& rects) {
        fManager.SyncAddMarkup(1, kPage, QStringLiteral("Remote"), QColor(1, 2, 3, 4), TMarkup::kTransitionNone,
                               QSize(1024, 768));
        TMarkup page = fManager.Find(kPage);
        for (const QRect& rect : rects) fManager.SyncAddShape(2, kPage, shape(rect));
        page.GetShapes(fShapes);
        page.SetIsDirty(false);
        fLog.clear();
        return page;
    }
    void TearDown() override { EXPECT_TRUE(fLog.announced.isEmpty()) << fLog.announced.join(' ').toStdString(); }

    QList<TShape> fShapes;
};

TEST_F(SyncTest, AddingAMarkupOnceWithItsState) {
    fManager.SyncAddMarkup(42, kPage, QStringLiteral("Remote"), QColor(1, 2, 3, 4), TMarkup::kTransitionNone,
                           QSize(10, 20));
    TMarkup page = fManager.Find(kPage);
    ASSERT_FALSE(page.IsNull());
    EXPECT_FALSE(page.GetIsDirty());
    EXPECT_EQ(page.GetBackColor(), QColor(1, 2, 3, 4));
    EXPECT_EQ(fLog.all, QStringList{"sigMarkupAdded"});
    EXPECT_EQ(fLog.states, QList<unsigned long>{42});
    fManager.SyncAddMarkup(43, kPage, QString(), QColor(), TMarkup::kTransitionNone, QSize());
    EXPECT_EQ(fLog.all.size(), 1);
}

TEST_F(SyncTest, AttributesSignalOnlyWhatChanged) {
    TMarkup page = remotePage({});
    fManager.SyncSetMarkupAttributes(3, kPage, QStringLiteral("Remote"), QColor(1, 2, 3, 4),
                                     TMarkup::kTransitionNone, QSize(1024, 768));
    EXPECT_TRUE(fLog.all.isEmpty());
    EXPECT_FALSE(page.GetIsDirty());
    fManager.SyncSetMarkupAttributes(4, kPage, QStringLiteral("New"), QColor(1, 2, 3, 4), TMarkup::kTransitionNone,
                                     QSize(1024, 768));
    EXPECT_EQ(fLog.all, QStringList{"sigMarkupAttributeChanged"});
    EXPECT_TRUE(page.GetIsDirty());
}

TEST_F(SyncTest, AReceivedOrderPutsTheListedShapesFirst) {
    TMarkup page = remotePage({QRect(), QRect(), QRect()});
    const QUuid unknown = QUuid::createUuid();
    fManager.SyncSetMarkupOrder(5, kPage, {fShapes[2].GetUuid(), unknown, fShapes[0].GetUuid()});
    EXPECT_EQ(orderOf(page, fShapes, QStringLiteral("ABC")), QStringLiteral("CAB"));
    fManager.SyncSetMarkupOrder(6, kPage, {});
    EXPECT_EQ(orderOf(page, fShapes, QStringLiteral("ABC")), QStringLiteral("CAB"));
    EXPECT_EQ(fLog.all, (QStringList{"sigMarkupOrderChanged", "sigMarkupOrderChanged"}));
    EXPECT_FALSE(page.GetIsDirty());
}

TEST_F(SyncTest, UnlockingALockedShapeBringsOnlyOwnerAndLock) {
    remotePage({QRect(0, 0, 5, 5)});
    TShape& held = fShapes[0];
    held.ChangeIsLocked(true);
    TShape carrier(TShape::kTypeNone, held.GetUuid(), &fManager);
    carrier.ChangeRect(QRect(0, 0, 5, 5));
    carrier.ChangePenColor(QColor(Qt::red));
    carrier.ChangeOwner(QStringLiteral("Ann"));
    carrier.ChangeIsLocked(false);
    fManager.SyncSetShapeAttributes(7, kPage, held.GetUuid(), carrier);
    EXPECT_FALSE(held.GetIsLocked());
    EXPECT_EQ(held.GetOwner(), QStringLiteral("Ann"));
    EXPECT_EQ(held.GetPenColor(), QColor(Qt::black));
    EXPECT_EQ(fLog.all, QStringList{"sigShapeAttributeChanged"});
    fManager.SyncSetShapeAttributes(8, kPage, held.GetUuid(), carrier);
    EXPECT_EQ(held.GetPenColor(), QColor(Qt::red));
}

TEST_F(SyncTest, DataOfALockedShapeWithDataStays) {
    remotePage({QRect()});
    TShape& held = fShapes[0];
    held.ChangeData("old", 3, 1);
    held.ChangeIsLocked(true);
    fManager.SyncSetShapeData(9, kPage, held.GetUuid(), "new", 4, 2);
    EXPECT_EQ(held.GetData(), QByteArray("old"));
    EXPECT_TRUE(fLog.all.isEmpty());
    held.ChangeIsLocked(false);
    fManager.SyncSetShapeData(10, kPage, held.GetUuid(), "new", 4, 2);
    EXPECT_EQ(held.GetData(), QByteArray("new"));
    EXPECT_EQ(held.GetDataSetterUserID(), 4);
    EXPECT_EQ(fLog.all, QStringList{"sigShapeDataChanged"});
}

TEST_F(SyncTest, ShapesComeAndGoOnceAndUnknownsAreIgnored) {
    TMarkup page = remotePage({});
    TShape s = shape(QRect());
    fManager.SyncAddShape(11, kPage, s);
    fManager.SyncAddShape(12, kPage, s);
    fManager.SyncAddShape(13, QUuid::createUuid(), shape(QRect()));
    fManager.SyncNewShapeData(14, kPage, s.GetUuid(), 3, 4);
    fManager.SyncNewShapeData(15, kPage, QUuid::createUuid(), 3, 4);
    fManager.SyncRemoveShape(16, kPage, s.GetUuid());
    fManager.SyncRemoveShape(17, kPage, s.GetUuid());
    fManager.SyncMarkupDataComplete(kPage);
    fManager.SyncMarkupDataComplete(QUuid::createUuid());
    fManager.SyncRemoveMarkup(18, kPage);
    fManager.SyncRemoveMarkup(19, kPage);
    EXPECT_EQ(fLog.all, (QStringList{"sigShapeAdded", "sigShapeDataChangeAvailable", "sigShapeRemoved",
                                     "sigMarkupSyncDataComplete", "sigMarkupRemoved"}));
    EXPECT_EQ(fLog.states, (QList<unsigned long>{11, 14, 16, 18}));
    EXPECT_FALSE(page.GetIsDirty());
}

// --- Data requests -----------------------------------------------------------------

class MarkupDataRequestTest : public WhiteboardTest {
protected:
    Meshtide::Test::TempUserHome fHome;
    TestSupport::CoreApplication fApp;
};

TEST_F(MarkupDataRequestTest, NothingPendingCompletesAtOnceWithoutTraffic) {
    TSessionMgr session;
    Meshtide::Test::QuietSession server(session);
    ASSERT_TRUE(server.connect());
    Meshtide::Test::MarkupSignalLog log(*session.fMarkupMgr);
    session.fMarkupMgr->SyncAddMarkup(1, kPage, QString(), QColor(), TMarkup::kTransitionNone, QSize());
    session.RequestMarkupData(kPage);
    EXPECT_EQ(log.all, (QStringList{"sigMarkupAdded", "sigMarkupSyncDataComplete"}));
    EXPECT_TRUE(server.inbox().received().isEmpty());
}

TEST_F(MarkupDataRequestTest, TheSmallestPendingStateIsAskedFor) {
    TSessionMgr session;
    Meshtide::Test::QuietSession server(session);
    ASSERT_TRUE(server.connect());
    ASSERT_TRUE(server.inbox().hold());
    TMarkupMgr& markups = *session.fMarkupMgr;
    markups.SyncAddMarkup(1, kPage, QString(), QColor(), TMarkup::kTransitionNone, QSize());
    TShape first(TShape::EType(1), &markups), second(TShape::EType(1), &markups);
    markups.SyncAddShape(2, kPage, first);
    markups.SyncAddShape(3, kPage, second);
    session.fPendingShapeData.insert(first.GetUuid(), 7);
    session.fPendingShapeData.insert(second.GetUuid(), 4);
    session.fPendingShapeData.insert(QUuid::createUuid(), 1);  // of another page
    session.RequestMarkupData(markups.Find(kPage));
    EXPECT_EQ(server.inbox().received(), QStringList{"106:04000000" "33221100554477668899aabbccddeeff"});
    EXPECT_EQ(server.inbox().priorities(), QList<int>{3});
}

TEST(MarkupWire, UuidsTravelLittleEndianFieldsFirst) {
    EXPECT_EQ(TMarkupWire::UuidBytes(kPage).toHex(), QByteArray("33221100554477668899aabbccddeeff"));
    TSessionMsg msg(TSessionMsg::kCmd_DestroyMarkup, 128);
    ASSERT_TRUE(TMarkupWire::AddUuid(msg, kPage));
    int offset = TSessionMsg::kHeaderSize;
    QUuid read;
    ASSERT_TRUE(TMarkupWire::ReadUuid(msg, offset, read));
    EXPECT_EQ(read, kPage);
    EXPECT_FALSE(TMarkupWire::ReadUuid(msg, offset, read));
    TSessionMsg cut(TSessionMsg::kCmd_DestroyMarkup, 128);
    cut.AddParam(TMarkupWire::UuidBytes(kPage).left(15));
    offset = TSessionMsg::kHeaderSize;
    EXPECT_FALSE(TMarkupWire::ReadUuid(cut, offset, read));
    EXPECT_EQ(offset, TSessionMsg::kHeaderSize);
}

// --- Threads -----------------------------------------------------------------------

TEST_F(WhiteboardTest, ShapesEditedFromTwoThreadsWhileRemoteChangesApply) {
    TMarkup page = pageWith({QRect(0, 0, 10, 10), QRect(5, 5, 10, 10), QRect(20, 20, 5, 5)});
    QList<TShape> shapes;
    page.GetShapes(shapes);
    auto editor = [&](int seed) {
        for (int i = 0; i < 300; ++i) {
            TShape& s = shapes[(i + seed) % shapes.size()];
            s.SetPenWidth(1 + (i % 5));
            s.SetRect(i % 7, i % 11, 10 + i % 3, 10);
            s.SetData(QByteArray(i % 13, char(seed)));
            s.HitTest(QPoint(i % 20, i % 20));
            if (i % 17 == 0) s.MoveForward();
        }
    };
    std::thread a(editor, 1), b(editor, 2);
    int rounds = 0;
    while (rounds < 300) {
        fManager.SyncSetMarkupOrder(rounds, page.GetUuid(), {shapes[rounds % 3].GetUuid()});
        fManager.SyncSetShapeData(rounds, page.GetUuid(), shapes[(rounds + 1) % 3].GetUuid(), "x", 9, quint16(rounds));
        QList<TShape> seen;
        page.GetShapes(seen);
        EXPECT_EQ(seen.size(), 3);
        page.Select(QRect(0, 0, 30, 30));
        ++rounds;
    }
    a.join();
    b.join();
    QList<TShape> after;
    page.GetShapes(after);
    EXPECT_EQ(after.size(), 3);
}

}  // namespace

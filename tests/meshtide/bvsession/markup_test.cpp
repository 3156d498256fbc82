// Whiteboard pages: their values and announcements, shapes and selection, the
// stacking moves, going online and copies.
#include "tests/meshtide/bvsession/whiteboard_fixture.h"

#include <functional>

namespace {

using Meshtide::Test::WhiteboardTest;

// --- Values ------------------------------------------------------------------------

TEST_F(WhiteboardTest, ANewPageIsWhiteTransparentAndClean) {
    TMarkup page(&fManager);
    EXPECT_EQ(page.GetSize(), QSize(1024, 768));
    EXPECT_EQ(page.GetTransition(), TMarkup::kTransitionNone);
    EXPECT_EQ(page.GetBackColor(), QColor(255, 255, 255, 0));
    EXPECT_FALSE(page.GetIsDirty());
    EXPECT_EQ(page.GetBackAlpha(), 0);
    EXPECT_EQ(page.GetBackRgb(), 0xFFFFFFFFu);
}

TEST_F(WhiteboardTest, RgbKeepsTheAlphaAndAlphaIsAnnouncedOnce) {
    TMarkup page = pageWith({});
    page.SetBackRgb(0x12345678);
    const QColor colour = page.GetBackColor();
    EXPECT_EQ(colour.red(), 0x34);
    EXPECT_EQ(colour.green(), 0x56);
    EXPECT_EQ(colour.blue(), 0x78);
    EXPECT_EQ(colour.alpha(), 0);
    fLog.clear();
    page.SetBackAlpha(255);
    EXPECT_EQ(page.GetBackColor(), QColor(0x34, 0x56, 0x78, 255));
    EXPECT_EQ(fLog.all, QStringList{"sigSyncMarkupAttributeChanged"});
}

TEST_F(WhiteboardTest, SetAnnouncesOnlyRealChangesAndChangeNeverAnnounces) {
    TMarkup page = pageWith({});
    page.SetName(QStringLiteral("Page"));
    EXPECT_TRUE(fLog.all.isEmpty());
    EXPECT_FALSE(page.GetIsDirty());
    EXPECT_TRUE(page.ChangeName(QStringLiteral("Other")));
    EXPECT_TRUE(page.GetIsDirty());
    EXPECT_TRUE(fLog.all.isEmpty());
}

TEST_F(WhiteboardTest, ANullPageAnswersItsDefaults) {
    TMarkup page;
    EXPECT_EQ(page.GetUuid(), QUuid());
    EXPECT_EQ(page.GetName(), QString());
    EXPECT_EQ(page.GetSize(), QSize(-1, -1));
    EXPECT_EQ(page.GetBackColor(), QColor(0, 0, 0, 255));
    EXPECT_EQ(page.GetBackAlpha(), 255);
    EXPECT_EQ(page.GetBackRgb(), 0xFF000000u);
    EXPECT_FALSE(page.GetIsDirty());
    EXPECT_FALSE(page.GetIsOffline());
    EXPECT_FALSE(page.AreShapesSelected());
    EXPECT_FALSE(page.ChangeName(QStringLiteral("x")));
    EXPECT_FALSE(page.Add(shape(QRect(0, 0, 5, 5))));
    EXPECT_TRUE(page.Find(QPoint(1, 1)).IsNull());
    EXPECT_TRUE(page.Duplicate(false).IsNull());
    EXPECT_EQ(page, TMarkup());
    EXPECT_NE(page, TMarkup(&fManager));
}

// --- Shapes and selection ----------------------------------------------------------

TEST_F(WhiteboardTest, AShapeBelongsToOnePageAtATime) {
    TMarkup first = pageWith({});
    TMarkup second = fManager.CreateMarkup(QString(), 0, 0, TMarkup::kTransitionNone, QSize(10, 10), false);
    TShape s = shape(QRect(0, 0, 10, 10));
    s.ChangeGroupID(3);
    ASSERT_TRUE(first.Add(s));
    EXPECT_EQ(s.GetMarkupUuid(), first.GetUuid());
    EXPECT_FALSE(second.Add(s));
    EXPECT_TRUE(first.Remove(s));
    EXPECT_EQ(s.GetMarkupUuid(), QUuid());
    EXPECT_FALSE(first.InternalRemoveShape(s.GetUuid()));
    EXPECT_EQ(s.GetGroupID(), 0u);
    EXPECT_TRUE(second.Add(s));
}

TEST_F(WhiteboardTest, ALockedShapeIsNotRemoved) {
    TMarkup page = pageWith({QRect(0, 0, 10, 10)});
    QList<TShape> shapes;
    page.GetShapes(shapes);
    shapes[0].ChangeIsLocked(true);
    page.SetIsDirty(false);
    EXPECT_FALSE(page.Remove(shapes[0]));
    EXPECT_FALSE(page.Find(shapes[0].GetUuid()).IsNull());
    EXPECT_FALSE(page.GetIsDirty());
    EXPECT_TRUE(fLog.all.isEmpty());
}

TEST_F(WhiteboardTest, AreaSelectionTogglesAndListsFrontToBack) {
    TMarkup page = pageWith({QRect(0, 0, 10, 10), QRect(5, 5, 10, 10), QRect(100, 100, 5, 5)});
    QList<TShape> s;
    page.GetShapes(s);
    page.Select(s[0], true);
    page.Select(s[2], true);
    page.Select(QRect(0, 0, 30, 30));
    EXPECT_FALSE(s[0].IsSelected());
    EXPECT_TRUE(s[1].IsSelected());
    QList<TShape> selected;
    page.GetSelected(selected);
    // The one outside the rectangle stays listed, behind.
    EXPECT_EQ(selected, (QList<TShape>{s[2], s[1]}));
    EXPECT_TRUE(page.IsSelected(s[1]));
    EXPECT_FALSE(page.IsSelected(s[0]));
}

TEST_F(WhiteboardTest, LockedAndGroupedShapesKeepTheirSelection) {
    TMarkup page = pageWith({QRect(0, 0, 10, 10), QRect(0, 0, 10, 10)});
    QList<TShape> s;
    page.GetShapes(s);
    page.Select(s[0], true);
    s[0].ChangeIsLocked(true);
    s[1].ChangeGroupID(4);
    page.Select(QRect(-5, -5, 30, 30));
    EXPECT_TRUE(s[0].IsSelected());
    EXPECT_FALSE(s[1].IsSelected());
}

TEST_F(WhiteboardTest, PointSelectionStopsAtTheFirstToggle) {
    TMarkup page = pageWith({QRect(0, 0, 10, 10), QRect(0, 0, 10, 10)});
    QList<TShape> s;
    page.GetShapes(s);
    page.Select(QPoint(5, 5));
    EXPECT_TRUE(s[1].IsSelected());
    EXPECT_FALSE(s[0].IsSelected());
    QList<TShape> selected;
    page.GetSelected(selected);
    EXPECT_EQ(selected, QList<TShape>{s[1]});
}

TEST_F(WhiteboardTest, HitTestsAndFindFromTheFront) {
    TMarkup page = pageWith({QRect(0, 0, 10, 10), QRect(0, 0, 10, 10)});
    QList<TShape> s;
    page.GetShapes(s);
    EXPECT_FALSE(page.HitTest(QPoint(5, 5), s[1]));
    EXPECT_TRUE(page.HitTest(QPoint(5, 5), s[0]));
    EXPECT_TRUE(page.HitTest(QPoint(5, 5)));
    EXPECT_FALSE(page.HitTest(QPoint(50, 50)));
    s[1].ChangeIsLocked(true);
    EXPECT_EQ(page.Find(QPoint(5, 5)), s[1]);
    s[1].ChangeIsLocked(false);
    s[1].ChangeGroupID(2);
    EXPECT_EQ(page.Find(QPoint(5, 5)), s[0]);
}

TEST_F(WhiteboardTest, OwnerFiltersKeepTheStackingOrder) {
    TMarkup page = pageWith({QRect(0, 0, 1, 1), QRect(0, 0, 1, 1), QRect(0, 0, 1, 1)});
    QList<TShape> s;
    page.GetShapes(s);
    s[1].ChangeOwner(QStringLiteral("Ann"));
    QList<TShape> mine;
    page.GetShapes(mine, QStringLiteral("Me"));
    EXPECT_EQ(mine, (QList<TShape>{s[0], s[2]}));
    page.GetShapes(mine, QStringLiteral("Ann"));
    EXPECT_EQ(mine, QList<TShape>{s[1]});
}

// --- Stacking ----------------------------------------------------------------------

struct TStackingCase {
    const char* name;
    int shapes;
    std::function<void(TMarkup&, QList<TShape>&)> move;
    const char* order;  // "" when nothing may change
};

class StackingTest : public WhiteboardTest, public ::testing::WithParamInterface<TStackingCase> {};

TEST_P(StackingTest, MovesSetDirtyTakeOwnershipAndAnnounceTheOrderOnce) {
    const TStackingCase& c = GetParam();
    QList<QRect> rects;
    for (int i = 0; i < c.shapes; ++i) rects << QRect(i, i, 5, 5);
    TMarkup page = pageWith(rects);
    QList<TShape> s;
    page.GetShapes(s);
    for (TShape& shape : s) shape.ChangeOwner(QStringLiteral("Ann"));
    const QString before = orderOf(page, s, QStringLiteral("ABCD"));
    c.move(page, s);
    const QString expected = QLatin1String(c.order);
    if (expected.isEmpty()) {
        EXPECT_EQ(orderOf(page, s, QStringLiteral("ABCD")), before);
        EXPECT_FALSE(page.GetIsDirty());
        EXPECT_TRUE(fLog.all.isEmpty());
        return;
    }
    EXPECT_EQ(orderOf(page, s, QStringLiteral("ABCD")), expected);
    EXPECT_TRUE(page.GetIsDirty());
    EXPECT_EQ(fLog.all, QStringList{"sigSyncMarkupOrderChanged"});
    QStringList owners;
    for (const TShape& shape : s) owners << shape.GetOwner();
    EXPECT_EQ(owners.count(QStringLiteral("Me")), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, StackingTest,
    ::testing::Values(
        TStackingCase{"MoveBackOfTheBack", 3, [](TMarkup& p, QList<TShape>& s) { p.MoveBack(s[0]); }, ""},
        TStackingCase{"BringFrontToFront", 3, [](TMarkup& p, QList<TShape>& s) { p.BringToFront(s[2]); }, ""},
        TStackingCase{"MoveForward", 3, [](TMarkup& p, QList<TShape>& s) { p.MoveForward(s[0]); }, "BAC"},
        TStackingCase{"SendToBack", 3, [](TMarkup& p, QList<TShape>& s) { p.SendToBack(s[2]); }, "CAB"},
        TStackingCase{"MoveBeforeFromBehind", 4, [](TMarkup& p, QList<TShape>& s) { p.MoveBefore(s[0], s[2]); },
                      "BCAD"},
        TStackingCase{"MoveAfterFromInFront", 4, [](TMarkup& p, QList<TShape>& s) { p.MoveAfter(s[3], s[1]); },
                      "ADBC"},
        TStackingCase{"MoveBeforeTheFront", 4, [](TMarkup& p, QList<TShape>& s) { p.MoveBefore(s[0], s[3]); },
                      "BCDA"},
        TStackingCase{"MoveAfterItself", 4, [](TMarkup& p, QList<TShape>& s) { p.MoveAfter(s[0], s[0]); }, ""},
        TStackingCase{"ShapeForwarder", 3, [](TMarkup&, QList<TShape>& s) { s[2].SendToBack(); }, "CAB"}),
    [](const ::testing::TestParamInfo<TStackingCase>& info) { return std::string(info.param.name); });

TEST_F(WhiteboardTest, MovesOnAnOfflinePageAnnounceNothing) {
    TMarkup page = pageWith({QRect(0, 0, 1, 1), QRect(0, 0, 1, 1)}, true);
    QList<TShape> s;
    page.GetShapes(s);
    page.MoveForward(s[0]);
    EXPECT_EQ(orderOf(page, s, QStringLiteral("AB")), QStringLiteral("BA"));
    EXPECT_TRUE(page.GetIsDirty());
    EXPECT_TRUE(fLog.all.isEmpty());
}

TEST_F(WhiteboardTest, AShapeOfAnotherPageIsNotMoved) {
    TMarkup page = pageWith({QRect(0, 0, 1, 1), QRect(0, 0, 1, 1)});
    TMarkup other = fManager.CreateMarkup(QString(), 0, 0, TMarkup::kTransitionNone, QSize(1, 1), false);
    TShape stranger = shape(QRect(0, 0, 1, 1));
    other.Add(stranger);
    fLog.clear();
    page.SendToBack(stranger);
    page.MoveBefore(stranger, TShape());
    EXPECT_TRUE(fLog.all.isEmpty());
}

// --- Offline pages and copies ------------------------------------------------------

TEST_F(WhiteboardTest, AnOfflinePageIsUnseenUntilItGoesOnline) {
    TMarkup page = fManager.CreateMarkup(QStringLiteral("Draft"), 0, 0, TMarkup::kTransitionNone, QSize(1, 1), true);
    EXPECT_TRUE(fLog.all.isEmpty());
    EXPECT_TRUE(fManager.Find(page.GetUuid()).IsNull());
    TShape back = shape(QRect(0, 0, 1, 1));
    TShape front = shape(QRect(0, 0, 1, 1));
    page.Add(back);
    page.Add(front);
    back.SetPenWidth(3);
    front.SetIsLocked(true);
    page.SetName(QStringLiteral("Renamed"));
    EXPECT_TRUE(fLog.all.isEmpty());

    page.SetIsOffline(false);
    EXPECT_EQ(fLog.all, (QStringList{"sigSyncMarkupAdded", "sigSyncShapeAdded", "sigSyncShapeAttributeChanged",
                                     "sigSyncShapeAdded", "sigSyncShapeAttributeChanged"}));
    EXPECT_TRUE(front.GetIsLocked());
    EXPECT_EQ(fManager.Find(page.GetUuid()), page);
    EXPECT_FALSE(page.GetIsOffline());

    fLog.clear();
    page.SetIsOffline(false);
    EXPECT_FALSE(page.ChangeOffline(true));
    page.SetIsOffline(true);
    EXPECT_FALSE(page.GetIsOffline());
    EXPECT_TRUE(fLog.all.isEmpty());
}

TEST_F(WhiteboardTest, ADuplicateHasItsOwnShapesAndTheSameLook) {
    TMarkup page = pageWith({QRect(0, 0, 1, 1), QRect(2, 2, 1, 1)});
    page.SetBackColor(QColor(1, 2, 3, 4));
    page.SetTransition(TMarkup::ETransition(5));
    page.SetSize(QSize(640, 480));
    QList<TShape> s;
    page.GetShapes(s);
    page.Select(s[1], true);
    page.SetIsDirty(false);
    fLog.clear();

    TMarkup copy = page.Duplicate(false);
    ASSERT_FALSE(copy.IsNull());
    EXPECT_NE(copy.GetUuid(), page.GetUuid());
    EXPECT_EQ(copy.GetName(), page.GetName());
    EXPECT_EQ(copy.GetBackColor(), page.GetBackColor());
    EXPECT_EQ(copy.GetTransition(), page.GetTransition());
    EXPECT_EQ(copy.GetSize(), page.GetSize());
    EXPECT_FALSE(copy.GetIsDirty());
    QList<TShape> copies;
    copy.GetShapes(copies);
    ASSERT_EQ(copies.size(), 2);
    EXPECT_FALSE(s.contains(copies[0]));
    EXPECT_FALSE(s.contains(copies[1]));
    QRect rect;
    copies[1].GetRect(rect);
    EXPECT_EQ(rect, QRect(2, 2, 1, 1));
    QList<TShape> selected;
    copy.GetSelected(selected);
    EXPECT_EQ(selected, QList<TShape>{copies[1]});
    ASSERT_GE(fLog.announced.size(), 4);
    EXPECT_EQ(fLog.announced.first(), QStringLiteral("sigSyncMarkupAdded"));
    EXPECT_TRUE(fLog.announced.contains(QStringLiteral("sigSyncMarkupAttributeChanged")));
    EXPECT_EQ(fLog.announced.count(QStringLiteral("sigSyncShapeAdded")), 2);

    EXPECT_TRUE(page.Duplicate(page.GetUuid(), false).IsNull());
}

}  // namespace

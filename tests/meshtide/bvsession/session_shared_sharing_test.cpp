// Shares between two managers of one session of the fake server, which
// relays sharing commands to the destination their share announced: the
// block-grid front's and the share registry's.
#include "meshtide/bvStudio/SharingMgr.h"
#include "meshtide/bvsession/SessionMgr.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QSignalSpy>

#include "tests/meshtide/bvsession/shared_session_fixture.h"
#include "tests/support/event_loop_runner.h"

namespace {

constexpr size_t kSharer = 0;
constexpr size_t kViewer = 1;

// Flat areas a block's PNG holds exactly, with some detail for JPEG blocks.
QImage Screen(int seed) {
    // The seed sets the background's red to ten times itself and moves the yellow rectangle right
    // by as many pixels; the green square stays. Seeds must stay at 25 or below to keep the red
    // within 255. No pixel is black, so every block differs from a new share's black picture.
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(qRgb(10 * seed, 40, 200));
    QPainter painter(&image);
    painter.fillRect(QRect(20 + seed, 30, 100, 60), QColor(250, 250, 0));
    painter.fillRect(QRect(200, 120, 64, 64), QColor(0, 128, 0));
    return image;
}

class SharedSharing : public SharedSessionTest {
protected:
    std::vector<Member> members() const override {
        return {{"Lee", 101, TSessionConfig::kRoleLeader}, {"Pat", 102, TSessionConfig::kRoleParticipant}};
    }
};

TEST_F(SharedSharing, ABlockGridShareReachesTheViewerWhole) {
    ASSERT_TRUE(allConnected());
    TSessionMgr* sharer = fManagers[kSharer];
    TSessionMgr* viewer = fManagers[kViewer];
    ASSERT_EQ(sharer, TSessionMgr::fgSession);
    // The spies are attached before the share exists, so the counts below start from zero and miss
    // no signal.
    QSignalSpy created(viewer, &TSessionMgr::sigShareCreated);
    QSignalSpy block(viewer, &TSessionMgr::sigShareImageChanged);
    QSignalSpy cursor(viewer, &TSessionMgr::sigShareCursorChanged);
    QSignalSpy cursorPos(viewer, &TSessionMgr::sigShareCursorPosChanged);
    QSignalSpy destroyed(viewer, &TSessionMgr::sigShareDestroyed);

    const QRect rect(0, 0, 300, 200);
    // Must be read before the next statement: the local id declared there hides the fixture's id()
    // from its own initializer onwards.
    const long viewerId = id(kViewer);
    const QString id = sharer->CreateShare("c1", rect, QSize(64, 64), QRegion(rect), QRegion(),
                                           TSessionScope::FromFCID(viewerId));
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return created.size() == 1; }, 20000));
    EXPECT_EQ(created[0][0].toString(), id);
    // The announcement has to carry the rectangle, since the viewer has no other source for it.
    EXPECT_EQ(viewer->GetShareScreenRect(id), rect);

    unsigned int bytes = 0;
    const QImage screen = Screen(1);
    sharer->UpdateShare(id, screen, bytes);
    EXPECT_GT(bytes, 0u);
    // 5 x 4 blocks, every one changed from black.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return block.size() == 20; }, 20000)) << block.size();
    const QImage seen = viewer->GetShareImage(id);
    // The part compared is block 4, column 4 of row 0. The yellow rectangle ends before x = 121
    // and the green square starts at y = 120, so the block is plain background. Converting to the
    // viewer's format keeps a difference in format alone from failing the comparison.
    ASSERT_EQ(seen.size(), screen.size());
    // The flat blocks went as PNG: those agree to the pixel.
    EXPECT_EQ(seen.copy(QRect(256, 0, 44, 64)), screen.copy(QRect(256, 0, 44, 64)).convertToFormat(seen.format()));

    sharer->SetShareCursorVisible(id, true);
    sharer->SetShareCursorPos(id, QPoint(12, 13));
    QImage arrow(8, 8, QImage::Format_ARGB32);
    arrow.fill(qRgba(0, 0, 0, 255));
    sharer->SetShareCursorImage(id, arrow, QPoint(1, 1));
    // Visibility and picture share one signal, hence two for cursor, while the position has its
    // own. Waiting for all three matters because the query below reads the state they leave.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return cursor.size() == 2 && cursorPos.size() == 1; }, 20000));
    bool visible = false;
    QPoint position, hotSpot;
    QImage picture;
    ASSERT_TRUE(viewer->GetShareCursorInfo(id, visible, position, picture, hotSpot));
    EXPECT_TRUE(visible);
    EXPECT_EQ(position, QPoint(12, 13));
    EXPECT_EQ(hotSpot, QPoint(1, 1));

    sharer->DestroyShare(id);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return destroyed.size() == 1; }, 20000));
    // Once its end has arrived the share is unknown to the viewer, and a query for it answers
    // empty.
    EXPECT_TRUE(viewer->GetShareContentID(id).isEmpty());
}

TEST_F(SharedSharing, ARegistryShareTravelsTheSameRelay) {
    ASSERT_TRUE(allConnected());
    // This share goes through the managers' fSharingMgr objects and not through CreateShare, so
    // the viewer's state is read from its registry as well.
    TSharingMgr* sharer = fManagers[kSharer]->fSharingMgr;
    TSharingMgr* viewer = fManagers[kViewer]->fSharingMgr;
    QSignalSpy created(viewer, &TSharingMgr::sigCreated);
    const QRect rect(0, 0, 300, 200);
    const long viewerId = id(kViewer);
    const QString id = sharer->createShare("c2", rect, QRegion(rect), QRegion(), 60, 50,
                                           TSessionConfig::kColorDepthFull, TSessionScope::FromFCID(viewerId));
    ASSERT_FALSE(id.isEmpty());
    // The list of changed rectangles is empty for the first picture, and the viewer still ends up
    // with an image of the full size, so this call supplies the base.
    sharer->updateShare(id, Screen(2), {}, false);
    // Waits for the image and not for the creation signal. On a timeout the message shows how many
    // shares were created and which of the commands 232, 233 and 234 were seen, which tells a lost
    // announcement from a lost picture.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return viewer->shareImage(id).size() == rect.size(); }, 20000))
        << created.size() << " " << QStringList([&] {
               QStringList codes;
               for (int code : commandsIn({232, 233, 234})) codes << QString::number(code);
               return codes;
           }()).join(',').toStdString();
    EXPECT_EQ(created.size(), 1);
    EXPECT_EQ(viewer->shareContentID(id), "c2");
    // A strip of the changed rectangle (234) follows the base.
    const QImage next = Screen(9);
    sharer->updateShare(id, next, {QRect(20, 30, 120, 60)}, false);
    // The pixel is chosen to change. At (25, 50) Screen(2) is yellow, as its rectangle starts at x
    // = 22; in Screen(9) it starts at x = 29, so the background (90, 40, 200) shows. The point
    // lies inside the rectangle passed as changed.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return viewer->shareImage(id).pixel(25, 50) == next.pixel(25, 50); }, 20000));
    EXPECT_TRUE(commandsIn({234}).contains(234));
}

}  // namespace

// The frame label rendered in a graphics view on the suite's display: a new
// grid, replacement cells, the cursor item and the label's picture.
#include <QDir>
#include <QGraphicsPixmapItem>
#include <QGraphicsView>
#include <QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "meshtide/bvStudio/RemoteEventMsg.h"
#include "meshtide/bvStudio/StudioMsg.h"
#include "meshtide/bvStudio/bvlabel.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "tests/support/qt_message_capture.h"
#include "tests/support/suite_display.h"

namespace {

QImage Flat(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TStudioMsg Cell(int type, int listIndex, int cellIndex, QPoint position, const QImage& image) {
    TStudioMsg msg(QStringLiteral("K"));
    msg.fCellNumber = 1;
    msg.fCellCount = 1;
    msg.fType = type;
    msg.fListIndex = listIndex;
    msg.fListCount = 2;
    msg.fCellIndex = cellIndex;
    msg.fCellPosition = position;
    msg.fImage = image;
    msg.fFrameSize = QSize(160, 100);
    msg.fScreenRegion = QRegion(1000, 500, 160, 100);
    msg.fOriginOffset = QPoint(1000, 500);
    return msg;
}

class FrameLabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(TestSupport::UseSuiteDisplay());
        TestSupport::EnsureGuiApplication();
        fLabel = std::make_unique<TLabel>(nullptr);
        fView = std::make_unique<QGraphicsView>(fLabel.get());
        fView->setFrameShape(QFrame::NoFrame);
        fView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        fView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        fView->resize(160, 100);
        fView->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fView.get()));
    }
    void TearDown() override {
        fView.reset();
        fLabel.reset();
    }
    // What the view shows now.
    QImage shown() {
        fView->viewport()->repaint();
        return fView->viewport()->grab().toImage();
    }
    void saveArtifact(const char* name) {
        QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
        fView->grab().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/") + QLatin1String(name));
    }

    std::unique_ptr<TLabel> fLabel;
    std::unique_ptr<QGraphicsView> fView;
};

TEST_F(FrameLabelTest, ANewGridIsPaintedOnBlack) {
    QSignalSpy frames(fLabel.get(), &TLabel::sigFrame);
    QSignalSpy rects(fLabel.get(), &TLabel::sigRect);
    const int before = framesReceived;
    TStudioMsg first = Cell(1, 0, 0, QPoint(20, 10), Flat(40, 30, qRgb(255, 0, 0)));
    fLabel->onNextFrame(&first);
    ASSERT_EQ(frames.size(), 2);
    EXPECT_FALSE(frames[0][0].toBool());
    EXPECT_TRUE(frames[1][0].toBool());
    ASSERT_EQ(rects.size(), 1);
    EXPECT_EQ(rects[0][0].toRect(), QRect(980, 490, 160, 100));
    EXPECT_EQ(framesReceived, before + 1);
    EXPECT_EQ(fLabel->sceneRect(), QRectF(0, 0, 160, 100));
    const QImage picture = shown();
    EXPECT_EQ(picture.size(), QSize(160, 100));
    // At its position plus the origin offset, less the screen's top-left.
    EXPECT_EQ(picture.pixel(25, 15), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(59, 39), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(61, 15), qRgb(0, 0, 0));
    EXPECT_EQ(picture.pixel(150, 90), qRgb(0, 0, 0));
    saveArtifact("frame-label-grid.png");
}

TEST_F(FrameLabelTest, ReplacementCellsNeedABaseAndAKnownCell) {
    TestSupport::QtMessageCapture messages;
    TStudioMsg early = Cell(2, 0, 0, QPoint(0, 0), Flat(10, 10, qRgb(0, 255, 0)));
    fLabel->onNextFrame(&early);
    EXPECT_TRUE(fLabel->image(false).isNull()) << "nothing before a base";
    EXPECT_TRUE(messages.texts(QtDebugMsg).isEmpty());

    TStudioMsg base = Cell(1, 0, 0, QPoint(0, 0), Flat(40, 30, qRgb(255, 0, 0)));
    fLabel->onNextFrame(&base);
    TStudioMsg beyond = Cell(2, 0, 1, QPoint(100, 50), Flat(10, 10, qRgb(0, 255, 0)));
    fLabel->onNextFrame(&beyond);
    EXPECT_EQ(messages.texts(QtDebugMsg), QStringList{"BAD CELL ID  1  :  1"});
    // A place beyond every screen (its sum would overflow) paints nothing.
    TStudioMsg far = Cell(2, 0, 0, QPoint(2147483600, 50), Flat(10, 10, qRgb(0, 0, 255)));
    fLabel->onNextFrame(&far);
    TStudioMsg replacement = Cell(2, 0, 0, QPoint(100, 50), Flat(10, 10, qRgb(0, 255, 0)));
    fLabel->onNextFrame(&replacement);
    const QImage picture = shown();
    EXPECT_EQ(picture.pixel(105, 55), qRgb(0, 255, 0));
    EXPECT_EQ(picture.pixel(5, 5), qRgb(255, 0, 0));
    saveArtifact("frame-label-replaced.png");
}

// Corners far apart, or far out, make sides and sums past int: the grid is
// dropped before either is taken, and what was shown stays.
TEST_F(FrameLabelTest, AGridOnAScreenAreaNoSharedScreenHasIsDropped) {
    TStudioMsg base = Cell(1, 0, 0, QPoint(0, 0), Flat(40, 30, qRgb(255, 0, 0)));
    fLabel->onNextFrame(&base);
    QSignalSpy rects(fLabel.get(), &TLabel::sigRect);
    const QRect areas[] = {
        QRect(QPoint(-2000000000, 0), QPoint(2000000000, 99)),
        QRect(QPoint(0, -2147483647 - 1), QPoint(159, 2147483647)),
        QRect(QPoint(2147483000, 500), QPoint(2147483159, 599)),
    };
    for (const QRect& area : areas) {
        TStudioMsg far = Cell(1, 0, 0, QPoint(-2147483000, 50), Flat(10, 10, qRgb(0, 0, 255)));
        far.fScreenRegion = QRegion(area);
        fLabel->onNextFrame(&far);
    }
    EXPECT_EQ(rects.size(), 0);
    EXPECT_EQ(shown().pixel(5, 5), qRgb(255, 0, 0));
}

TEST_F(FrameLabelTest, TheCursorItemStaysWhileTheRemoteMachineIsNotActive) {
    TStudioMsg base = Cell(1, 0, 0, QPoint(0, 0), Flat(160, 100, qRgb(255, 255, 255)));
    fLabel->onNextFrame(&base);
    fLabel->onSetCursor(QPoint(30, 40));
    TRemoteEventMsg cursor(TRemoteEventMsg::kRemotePointerWithHotSpot, "K");
    cursor.fVisible = false;
    cursor.fHasImage = true;
    cursor.fImage = Flat(6, 6, qRgb(0, 0, 255));
    cursor.fHotSpot = QPoint(2, 2);
    cursor.fPosition = QPoint(1100, 550);
    fLabel->onSetCursor(&cursor);
    QGraphicsPixmapItem* item = nullptr;
    for (QGraphicsItem* each : fLabel->items())
        if ((item = dynamic_cast<QGraphicsPixmapItem*>(each))) break;
    ASSERT_TRUE(item);
    EXPECT_EQ(item->pos(), QPointF(30, 40)) << "no coordinator: the item stays";
    EXPECT_FALSE(item->isVisible());
    EXPECT_EQ(item->pixmap().size(), QSize(6, 6));
    EXPECT_EQ(shown().pixel(32, 42), qRgb(255, 255, 255)) << "hidden";
    // Painted into the label's picture all the same.
    EXPECT_EQ(fLabel->image(true).pixel(32, 42), qRgb(0, 0, 255));
    EXPECT_EQ(fLabel->image(false).pixel(32, 42), qRgb(255, 255, 255));
    fLabel->onSetCursor(QPoint(50, 50));
    EXPECT_EQ(item->pos(), QPointF(48, 48)) << "less the hot spot";
    cursor.fVisible = true;
    fLabel->onSetCursor(&cursor);
    EXPECT_EQ(shown().pixel(50, 50), qRgb(0, 0, 255));
}

}  // namespace

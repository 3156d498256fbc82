// Window placement, offscreen, over seamed screen areas.
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/support/gui_application.h"
#include "tests/support/log_capture.h"
#include "ui/pc/Utils/windowmanager.h"

namespace QML {

// Windows of one class that cascade over each other.
class CascadeTestWindow : public QWindow {
    Q_OBJECT
public:
    using QWindow::QWindow;
};

}  // namespace QML

namespace {

using Utils::WindowManager;

class WindowManagerTest : public ::testing::Test {
protected:
    WindowManagerTest() { TestSupport::EnsureGuiApplication(); }
    ~WindowManagerTest() override {
        WindowManager::setActiveScreenRectOverride(QRect());
        WindowManager::setScreenAreasOverride({});
    }
    static QRect area(int left, int top, int right, int bottom) {
        return QRect(QPoint(left, top), QPoint(right, bottom));
    }
};

TEST_F(WindowManagerTest, ActiveScreenIsThePrimaryWithoutAMainWindowUnlessOverridden) {
    QScreen* screen = nullptr;
    EXPECT_EQ(WindowManager::activeScreenRect(&screen),
              QGuiApplication::primaryScreen()->availableGeometry());
    EXPECT_EQ(screen, QGuiApplication::primaryScreen());
    EXPECT_EQ(WindowManager::activeScreenRect(), QGuiApplication::primaryScreen()->availableGeometry());
    WindowManager::setActiveScreenRectOverride(area(0, 22, 1439, 899));
    EXPECT_EQ(WindowManager::activeScreenRect(&screen), area(0, 22, 1439, 899));
    EXPECT_EQ(screen, QGuiApplication::primaryScreen());
}

TEST_F(WindowManagerTest, CentringUsesAtLeastAThirdOfTheAreaAndKeepsTheSize) {
    const struct {
        QRect area;
        QSize size;
        QPoint position;
    } cases[] = {
        {area(0, 22, 1439, 899), {300, 200}, {479, 314}},
        {area(0, 22, 1439, 899), {600, 400}, {419, 260}},
        {area(-1440, 0, -1, 899), {300, 200}, {-960, 299}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.area.left());
        WindowManager::setActiveScreenRectOverride(c.area);
        QWindow window;
        window.resize(c.size);
        WindowManager::positionWindowToActiveScreen(&window);
        EXPECT_EQ(window.position(), c.position);
        EXPECT_EQ(window.size(), c.size);
        // Qt gives an unshown widget a frame a pixel smaller than itself,
        // which shows only where the frame is larger than a third.
        if (c.size.width() > c.area.width() / 3) continue;
        QWidget widget;
        widget.resize(c.size);
        WindowManager::positionWindowToActiveScreen(&widget);
        EXPECT_EQ(widget.pos(), c.position);
        EXPECT_EQ(widget.size(), c.size);
    }
    WindowManager::positionWindowToActiveScreen(static_cast<QWindow*>(nullptr));
    WindowManager::positionWindowToActiveScreen(static_cast<QWidget*>(nullptr));
}

TEST_F(WindowManagerTest, CenterPointGrowsToAThirdAndToTheWindow) {
    QSize size;
    EXPECT_EQ(Utils::centerPoint(size, area(0, 22, 1439, 899), QSize(300, 200), QRect()),
              QPoint(479, 314));
    EXPECT_EQ(size, QSize(480, 292));
    EXPECT_EQ(Utils::centerPoint(size, area(0, 22, 1439, 899), QSize(300, 200),
                                 QRect(10, 10, 600, 100)),
              QPoint(419, 314));
    EXPECT_EQ(size, QSize(600, 292));
}

// Two screens side by side: (0, 0)-(799, 599) and (800, 0)-(1599, 599).
class SavedRectTest : public WindowManagerTest {
protected:
    SavedRectTest() {
        WindowManager::setScreenAreasOverride({area(0, 0, 799, 599), area(800, 0, 1599, 599)});
        m_Window.setGeometry(10, 10, 200, 100);
    }
    QWindow m_Window;
};

TEST_F(SavedRectTest, ARectangleStrictlyInsideAScreenIsRestored) {
    WindowManager::positionSingleWindowUsingRect(&m_Window, QRect(900, 50, 300, 200));
    EXPECT_EQ(m_Window.geometry(), QRect(900, 50, 300, 200));
}

TEST_F(SavedRectTest, ARectangleTouchingTheEdgeCentresOnThePrimary) {
    // Touches the second screen's right edge; 300 x 200 moved to the
    // primary's centre lies inside it, so the size is kept.
    WindowManager::positionSingleWindowUsingRect(&m_Window, QRect(1300, 50, 300, 200));
    EXPECT_EQ(m_Window.position(), QPoint(399 - 300 / 2, 299 - 200 / 2));
    EXPECT_EQ(m_Window.size(), QSize(300, 200));

    // Too large for the primary once moved there: centred, not resized.
    m_Window.setGeometry(10, 10, 200, 100);
    WindowManager::positionSingleWindowUsingRect(&m_Window, QRect(800, 0, 800, 600));
    EXPECT_EQ(m_Window.position(), QPoint(399 - 800 / 2, 299 - 600 / 2));
    EXPECT_EQ(m_Window.size(), QSize(200, 100));
}

TEST_F(SavedRectTest, TopLeftAtTheOriginResizesWithoutMoving) {
    WindowManager::setScreenAreasOverride({area(-100, -100, 699, 499)});
    WindowManager::positionSingleWindowUsingRect(&m_Window, QRect(0, 0, 300, 200));
    EXPECT_EQ(m_Window.geometry(), QRect(10, 10, 300, 200));
}

TEST_F(SavedRectTest, ANullRectangleCentresWithTheFrameAndKeepsTheSize) {
    WindowManager::positionSingleWindowUsingRect(&m_Window, QRect());
    EXPECT_EQ(m_Window.position(), QPoint(399 - 266 / 2, 299 - 200 / 2));
    EXPECT_EQ(m_Window.size(), QSize(200, 100));
    WindowManager::positionSingleWindowUsingRect(nullptr, QRect(900, 50, 300, 200));
}

class CascadeTest : public WindowManagerTest {
protected:
    CascadeTest() { WindowManager::setActiveScreenRectOverride(area(0, 0, 1439, 899)); }
    // A new window of the class, placed among the ones before.
    QWindow* cascade(QWindow* window = nullptr) {
        if (!window) window = new QML::CascadeTestWindow;
        m_Windows.emplace_back(window);
        window->resize(300, 200);
        WindowManager::positionCascadingWindow(window);
        return window;
    }
    // The centred place of a 480 x 300 third, one pixel up and left.
    const QPoint kFirst{(0 + 1439) / 2 - 480 / 2 - 1, (0 + 899) / 2 - 300 / 2 - 1};
    std::vector<std::unique_ptr<QWindow>> m_Windows;
};

TEST_F(CascadeTest, EachSiblingMovesTheNextOneStepRightAndDown) {
    Ovra::Test::LogCapture log;
    EXPECT_EQ(cascade()->position(), kFirst);
    EXPECT_EQ(cascade()->position(), kFirst + QPoint(20, 20));
    EXPECT_EQ(cascade()->position(), kFirst + QPoint(40, 40));
    EXPECT_EQ(log.count("Found possible position: "), 3u);
    EXPECT_TRUE(log.contains("Window position inside ranges."));
    EXPECT_TRUE(log.contains("Did not meet border, moving on..."));
    // Another class does not count.
    EXPECT_EQ(cascade(new QWindow)->position(), kFirst);
}

TEST_F(CascadeTest, AStepPastTheRightEdgeStartsAgainAtTheAreasCorner) {
    // Siblings from the start onwards to the right edge: the candidate then
    // leaves the area and wraps to left + 20 x column, top + 20 x row.
    WindowManager::setActiveScreenRectOverride(area(0, 0, 999, 1999));
    Ovra::Test::LogCapture log;
    const QPoint first = cascade()->position();
    QPoint last = first;
    for (int i = 0; i < 30 && last != QPoint(19, 19); ++i) last = cascade()->position();
    EXPECT_EQ(last, QPoint(20 - 1, 20 - 1));
    EXPECT_TRUE(log.contains("Desktop does not contain next expected."));
    EXPECT_TRUE(log.contains("Outside to the right."));
    EXPECT_TRUE(log.contains("Using x: 20, y: 20"));
    // The next one steps on from the wrapped place.
    EXPECT_EQ(cascade()->position(), QPoint(39, 39));
}

TEST_F(CascadeTest, SiblingsAtOnePlaceAreCountedOnce) {
    QWindow* first = cascade();
    auto* twin = new QML::CascadeTestWindow;
    m_Windows.emplace_back(twin);
    twin->setPosition(first->position());
    QSize extra(-1, -1);
    QWindow* next = new QML::CascadeTestWindow;
    EXPECT_EQ(Utils::windowPositions(next, QGuiApplication::primaryScreen(), extra).size(), 2);
    EXPECT_EQ(extra, QSize(0, 0));
    EXPECT_EQ(cascade(next)->position(), kFirst + QPoint(20, 20));
}

TEST_F(WindowManagerTest, FittingPullsAShownWindowBackInsideWithoutResizing) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWindow window;
    window.resize(200, 100);
    window.show();
    // The frame's width at a content width of 230.
    const QMargins margins = window.frameMargins();
    const int frameWidth = 230 + margins.left() + margins.right();
    // Placed so that that frame ends 30 beyond the right edge.
    window.setPosition(screen.right() + 30 - frameWidth + 1 + margins.left(), screen.top() + 50);
    QRect frame = window.frameGeometry();
    WindowManager::makeSureWindowFitsScreen(&window, QSize(230, 100));
    EXPECT_EQ(window.position(), QPoint(frame.left() - 35, frame.top()));
    EXPECT_EQ(window.size(), QSize(200, 100));

    // Above the area: five pixels below its top.
    window.setPosition(screen.left() + 50, screen.top() - 20);
    frame = window.frameGeometry();
    WindowManager::makeSureWindowFitsScreen(&window, QSize(200, 100));
    EXPECT_EQ(window.position(), QPoint(frame.left(), screen.top() + 5));

    // A frame as large as the area, or one strictly inside: left alone.
    window.setPosition(screen.left() + margins.left(), screen.top() + margins.top());
    const QPoint atCorner = window.position();
    WindowManager::makeSureWindowFitsScreen(
        &window, screen.size() - QSize(margins.left() + margins.right(), margins.top() + margins.bottom()));
    EXPECT_EQ(window.position(), atCorner);
    window.setPosition(screen.left() + 10, screen.top() + 10);
    WindowManager::makeSureWindowFitsScreen(&window, QSize(100, 100));
    EXPECT_EQ(window.position(), QPoint(screen.left() + 10, screen.top() + 10));

    window.hide();
    window.setPosition(screen.right() - 50, screen.top() + 10);
    WindowManager::makeSureWindowFitsScreen(&window, QSize(300, 100));
    EXPECT_EQ(window.position(), QPoint(screen.right() - 50, screen.top() + 10));
    WindowManager::makeSureWindowFitsScreen(nullptr, QSize(300, 100));
}

TEST_F(WindowManagerTest, RaisingAndBlinkingLeaveTheWindowAsItIs) {
    QWindow window;
    window.setGeometry(100, 100, 200, 100);
    window.show();
    const Qt::WindowStates states = window.windowStates();
    WindowManager::forceRaiseAllWindowsInFront(&window);
    WindowManager::makeWindowBlinkInTaskBar(&window);
    EXPECT_EQ(window.geometry(), QRect(100, 100, 200, 100));
    EXPECT_EQ(window.windowStates(), states);
    WindowManager::forceRaiseAllWindowsInFront(nullptr);
    WindowManager::makeWindowBlinkInTaskBar(nullptr);
}

TEST_F(WindowManagerTest, RegisteredWindowsCloseAtSignOutAndGoWithTheSession) {
    WindowManager manager;
    QSignalSpy closes(&manager, &WindowManager::closeWindows);
    QSignalSpy hides(&manager, &WindowManager::hideWindows);
    QSignalSpy deletes(&manager, &WindowManager::deleteWindows);
    QPointer<QWidget> window = new QWidget;
    auto* child = new QWidget(window);
    manager.registerWindow(window);
    manager.registerWindow(child);
    window->show();
    child->show();
    manager.cbSigningOut();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(closes.count(), 1);
    EXPECT_EQ(hides.count(), 0);

    window->show();
    manager.cbSessionClosed();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window.isNull());
    // The child was never registered, so it was not hidden itself.
    EXPECT_FALSE(child->isHidden());
    // Deleted on the next turn of the loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(hides.count(), 1);
    EXPECT_EQ(deletes.count(), 1);
    EXPECT_EQ(closes.count(), 1);
}

}  // namespace

#include "windowmanager_test.moc"

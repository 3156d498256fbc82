#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;
class QWidget;
class QWindow;

namespace Utils {

// Where the program's windows appear: centred on the active screen, at a
// saved rectangle, cascaded over their siblings, pulled back inside their
// screen. Every placement is static and reads the screens afresh; rectangles
// have inclusive edges and divisions truncate toward zero. The one object
// also closes, hides and deletes the registered widget windows with the
// session.
class WindowManager : public QObject {
    Q_OBJECT
public:
    WindowManager();
    ~WindowManager() override;

    // The available geometry of the main window's screen, else of the
    // primary screen; null when there is no screen.
    static QRect activeScreenRect(QScreen** screen = nullptr);
    // Tests stand a screen of their chosen size in; an empty rectangle
    // gives the real screens back.
    static void setActiveScreenRectOverride(const QRect& rect);
    // Tests stand the screens' available areas in, the primary first; an
    // empty list gives the real screens back.
    static void setScreenAreasOverride(const QList<QRect>& areas);
    // Centres the widget on the active screen; a window narrower or lower
    // than a third of the screen is placed as if it were a third.
    static void positionWindowToActiveScreen(QWidget* widget);
    static void positionWindowToActiveScreen(QWindow* window);
    // Restores a saved rectangle on the screen that holds it strictly
    // (top-left (0, 0): not moved; null: not resized), else centres on the
    // primary screen.
    static void positionSingleWindowUsingRect(QWindow* window, const QRect& saved);
    // Centres, then steps 20 pixels right and down past each sibling of the
    // same class, wrapping at the area's edges.
    static void positionCascadingWindow(QWindow* window);
    // Moves a shown window whose frame at that content size would stick out
    // of its screen back inside; never resizes.
    static void makeSureWindowFitsScreen(QWindow* window, QSize size);
    // Nothing to do on this desktop.
    static void forceRaiseAllWindowsInFront(QWindow* window);
    static void makeWindowBlinkInTaskBar(QWindow* window);

    // Links a top-level widget to the sign-out and session-end requests;
    // child widgets are ignored.
    void registerWindow(QWidget* widget);

signals:
    void hideWindows();
    void closeWindows();
    void deleteWindows();

public slots:
    // Closes the registered windows.
    void cbSigningOut();
    // Hides the registered windows, then deletes them.
    void cbSessionClosed();
};

// The client-area top-left of the application's other top-level windows of
// the window's class ("QML::" left out) on that screen, the main window
// excepted; frameExtra takes a sibling's frame size while it is below 1.
QList<QPoint> windowPositions(QWindow* window, const QScreen* screen, QSize& frameExtra);
// The top-left that centres a window in the area; size receives the size
// centred: at least a third of the area, the minimum and a non-null window
// rectangle's size.
QPoint centerPoint(QSize& size, QRect area, QSize minimum, QRect window);

}  // namespace Utils

#pragma once

#include <QObject>
#include <QRect>

#include <functional>

class QScreen;
class QWidget;
class QWindow;

// Least form; completed with the communication windows it places.
namespace Utils {

// Keeps the windows registered for placement and closes them at sign-out.
class WindowManager : public QObject {
    Q_OBJECT
public:
    WindowManager();
    ~WindowManager() override;

    // The available geometry of the main window's screen, else of the
    // primary screen; empty when there is no screen.
    static QRect activeScreenRect(QScreen** screen = nullptr);
    // Tests stand a screen of their chosen size in; an empty rectangle
    // gives the real screens back.
    static void setActiveScreenRectOverride(const QRect& rect);
    // Centres the widget on the active screen; a window narrower or lower
    // than a third of the screen is placed as if it were a third.
    static void positionWindowToActiveScreen(QWidget* widget);
    static void positionWindowToActiveScreen(QWindow* window);

    // Links a top-level widget to the sign-out and session-end requests;
    // child widgets are ignored.
    void registerWindow(QWidget* widget);

    int signingOutCount() const { return m_SigningOut; }
    int sessionClosedCount() const { return m_SessionClosed; }
    // Control face: called inside cbSessionClosed().
    void setSessionClosedObserver(std::function<void()> observer) {
        m_SessionClosedObserver = std::move(observer);
    }

signals:
    void hideWindows();
    void closeWindows();
    void deleteWindows();

public slots:
    // Closes the registered windows.
    void cbSigningOut();
    // Hides the registered windows, then deletes them.
    void cbSessionClosed();

private:
    int m_SigningOut = 0;
    int m_SessionClosed = 0;
    std::function<void()> m_SessionClosedObserver;
};

}  // namespace Utils

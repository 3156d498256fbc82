#pragma once

#include <QObject>
#include <QRect>

#include <functional>

class QScreen;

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

    int signingOutCount() const { return m_SigningOut; }
    int sessionClosedCount() const { return m_SessionClosed; }
    // Control face: called inside cbSessionClosed().
    void setSessionClosedObserver(std::function<void()> observer) {
        m_SessionClosedObserver = std::move(observer);
    }

public slots:
    void cbSigningOut();
    void cbSessionClosed();

private:
    int m_SigningOut = 0;
    int m_SessionClosed = 0;
    std::function<void()> m_SessionClosedObserver;
};

}  // namespace Utils

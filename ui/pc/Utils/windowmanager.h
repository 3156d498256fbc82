#pragma once

#include <QObject>

// Least form; completed with the communication windows it places.
namespace Utils {

// Keeps the windows registered for placement and closes them at sign-out.
class WindowManager : public QObject {
    Q_OBJECT
public:
    WindowManager();
    ~WindowManager() override;

    int signingOutCount() const { return m_SigningOut; }
    int sessionClosedCount() const { return m_SessionClosed; }

public slots:
    void cbSigningOut();
    void cbSessionClosed();

private:
    int m_SigningOut = 0;
    int m_SessionClosed = 0;
};

}  // namespace Utils

#pragma once

#include <QPointer>
#include <QString>

#include "platform/corlen/sessions/session_manager_base.h"
#include "ui/pc/libqml/window/qml_window.h"

class QAction;

namespace Corlen {
namespace Utils {
namespace Credentials {
class CredentialsManager;
}
}  // namespace Utils
}  // namespace Corlen

namespace Utils {
namespace Settings {
class SettingsModel;
}
}  // namespace Utils

namespace QML {

// The sign-in window. Least form: it shows itself and records what the
// program asks of it; completed with the login window itself.
class LoginWindow : public Window {
    Q_OBJECT
public:
    LoginWindow(Corlen::Utils::Credentials::CredentialsManager* credentials,
                Utils::Settings::SettingsModel* settings, QWindow* parent = nullptr);
    ~LoginWindow() override;

    void activate();
    void showLoginDialog(bool allowAutoSignIn, bool noRaise);
    bool isAutoLoginEnabled() const { return false; }
    bool getRememberPassword() const { return m_RememberPassword; }
    void setPreferencesAction(QAction* action);
    // Shows the settings panel while signed out.
    void showSettings() { ++m_ShowSettings; }

    Corlen::Utils::Credentials::CredentialsManager* credentialsManager() const {
        return m_Credentials;
    }
    QAction* preferencesAction() const;
    // Control face for tests: what the window was asked.
    void setRememberPassword(bool remember) { m_RememberPassword = remember; }
    int loginDialogCount() const { return m_LoginDialogs; }
    bool lastAllowAutoSignIn() const { return m_LastAllowAutoSignIn; }
    int signoutCount() const { return m_Signouts; }
    int quitCount() const { return m_Quits; }
    bool lastQuitExisted() const { return m_LastQuitExisted; }
    int sessionClosedCount() const { return m_SessionClosed; }
    int showSettingsCount() const { return m_ShowSettings; }

public slots:
    void cbActionQuit(bool existed = true);
    void cbActionSignout();
    void cbSessionClosed();
    void sessionStateChange(Corlen::Sessions::SessionManagerBase* session,
                            Corlen::Sessions::SessionManagerBase::State state);
    void preferencesChanged() {}

signals:
    void signin(QString username, QString password, QString teqaAddress);
    void signoutClicked();
    void windowClosed();
    void showHelpClicked();

private:
    Corlen::Utils::Credentials::CredentialsManager* m_Credentials;
    Utils::Settings::SettingsModel* m_Settings;
    QPointer<QAction> m_PreferencesAction;
    bool m_RememberPassword = false;
    int m_LoginDialogs = 0;
    bool m_LastAllowAutoSignIn = false;
    int m_Signouts = 0;
    int m_Quits = 0;
    bool m_LastQuitExisted = false;
    int m_SessionClosed = 0;
    int m_ShowSettings = 0;
};

}  // namespace QML

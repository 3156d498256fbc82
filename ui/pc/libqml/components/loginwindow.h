/*
 * Holds the state behind the sign-in page and publishes it to QML as properties whose getters read
 * cached members. The page writes user name, password, address and the two check boxes through
 * setters, and the change signals tell it to read again. Control leaves through signals such as
 * the three-argument signin() and signoutClicked(). It comes back through slots for session state,
 * session opening and closing, and menu actions. activate() has to load the page before
 * showLoginDialog() has anything to show.
 */
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include "platform/corlen/sessions/session_manager_base.h"
#include "ui/pc/libqml/window/qml_window.h"

class QAction;

namespace Corlen {
namespace Utils {
class SettingsValueBool;
namespace Credentials {
class CredentialsManager;
}
}  // namespace Utils
}  // namespace Corlen

namespace Utils {
class MenuBarHandler;
namespace Settings {
class SettingsModel;
}
}  // namespace Utils

namespace QML {

// The small fixed window in which the user signs in and out. It never signs
// in by itself: it emits signin() and follows the core's session state.
// Passwords are only read back from the credentials manager, never written
// anywhere by this window.
class LoginWindow : public Window {
    Q_OBJECT
    Q_PROPERTY(QStringList usernames READ getUsernames NOTIFY usernamesChanged)
    Q_PROPERTY(QString username READ getUsername WRITE setUsername NOTIFY usernameChanged)
    Q_PROPERTY(QString password READ getPassword WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(bool autologinChecked READ getAutologin WRITE setAutologin NOTIFY autologinChanged)
    Q_PROPERTY(bool rememberPasswordChecked READ getRememberPassword WRITE setRememberPassword
                   NOTIFY rememberPasswordChanged)
    Q_PROPERTY(bool showTeqaField READ getShowTeqaField NOTIFY showTeqaFieldChanged)
    Q_PROPERTY(QString teqaAddress READ getTeqaAddress WRITE setTeqaAddress NOTIFY teqaAddressChanged)
    Q_PROPERTY(QString versionInfo READ getVersionInfo CONSTANT)
    Q_PROPERTY(bool showHelpLink READ getShowHelpLink NOTIFY showHelpLinkChanged)
    Q_PROPERTY(bool showPreferencesLink READ getShowPreferencesLink NOTIFY showPreferencesLinkChanged)
    Q_PROPERTY(bool showPwHelpLink READ getShowPwHelpLink CONSTANT)
    Q_PROPERTY(int loginState READ getLoginStateValue NOTIFY loginStateChanged)
    Q_PROPERTY(bool settingsVisible READ getSettingsVisible WRITE setSettingsVisible
                   NOTIFY settingsVisibleChanged)
    Q_PROPERTY(QObject* settingsModel READ getSettingsModel CONSTANT)
public:
    // The numbers are part of the interface to the page: the loginState property hands them out as
    // plain ints, so renumbering a state changes what QML compares against.
    enum LoginState { SignedOut = 0, DetectingProxy = 1, SigningIn = 2, SignedIn = 3, SigningOut = 4 };
    Q_ENUM(LoginState)

    LoginWindow(Corlen::Utils::Credentials::CredentialsManager* manager,
                Utils::Settings::SettingsModel* model, QWindow* parent = nullptr);
    ~LoginWindow() override;

    // Loads the page, then the address and the remembered user; false (and
    // nothing more) when the page does not load.
    bool activate();
    // allowAutoSignIn: a fresh start may sign in by itself; noRaise: shown
    // without being brought to the front.
    void showLoginDialog(bool allowAutoSignIn, bool noRaise);
    void setPreferencesAction(QAction* action);
    QAction* preferencesAction() const;

    QStringList getUsernames() const { return m_Usernames; }
    QString getUsername() const { return m_Username; }
    void setUsername(const QString& name);
    QString getPassword() const { return m_Password; }
    void setPassword(const QString& password);
    bool getAutologin() const { return m_Autologin; }
    bool getRememberPassword() const { return m_RememberPassword; }
    // Both halves are needed. With the box ticked and an empty password this is false, so a caller
    // never takes the tick alone as enough to sign in.
    bool isAutoLoginEnabled() const { return m_Autologin && !m_Password.isEmpty(); }
    bool getShowTeqaField() const { return m_ShowTeqaField; }
    QString getTeqaAddress() const { return m_TeqaAddress; }
    void setTeqaAddress(const QString& text);
    QString getVersionInfo() const;
    bool getShowHelpLink() const;
    bool getShowPreferencesLink() const { return !m_PreferencesAction.isNull(); }
    bool getShowPwHelpLink() const;
    LoginState getLoginState() const { return m_LoginState; }
    // Feeds the int property: a state of SigningIn reads as 2 in QML, while C++ callers use the
    // typed getter.
    int getLoginStateValue() const { return m_LoginState; }
    bool getSettingsVisible() const { return m_SettingsVisible; }
    void setSettingsVisible(bool visible);
    // Defined out of line because the settings model is only forward declared here, and turning it
    // into a QObject pointer needs the full class.
    QObject* getSettingsModel() const;

    // "QML::LoginWindow::LoginState(SignedIn)"; the number for a value
    // without a key.
    static QString enumToString(LoginState state);

    bool handleClose() override;
    QSize componentMinimumSize() const override;
    QSize componentMaximumSize() const override;
    QString getHelpContext() const override;

public slots:
    // Each stores and signals only a change.
    void setAutologin(bool autologin);
    void setRememberPassword(bool remember);
    void sessionStateChange(Corlen::Sessions::SessionManagerBase* manager,
                            Corlen::Sessions::SessionManagerBase::State state);
    // Shares its name with the signal below. A call without arguments picks this slot and one with
    // a user name and password emits the signal, so a pointer-to-member connect has to select the
    // overload explicitly.
    void signin();
    void showPwHelp();
    void cbSessionOpened();
    void cbSessionClosed();
    void cbActionSignout();
    void cbActionQuit(bool checkSavePassword = false);
    void preferencesChanged();
    void showSettings();
    void hideSettings();

public:
    Q_INVOKABLE void triggerPreferencesAction();

signals:
    void signin(QString username, QString password, QString teqaAddress = QString());
    void signoutClicked();
    void windowClosed();
    void usernamesChanged();
    void usernameChanged();
    void passwordChanged();
    void autologinChanged(bool autologin);
    void rememberPasswordChanged(bool rememberPassword);
    void showTeqaFieldChanged();
    void teqaAddressChanged();
    void showHelpLinkChanged();
    void showPreferencesLinkChanged();
    void loginStateChanged();
    void showHelpClicked();
    void settingsVisibleChanged(bool settingsVisible);

private:
    void initTeqaAddress();
    void initLoginUser();
    void updateUserNames();
    QString getPasswordForUsername(const QString& name) const;
    void setShowTeqaField(bool show);
    void setLoginState(LoginState state);

    QString m_Username;
    QString m_Password;
    bool m_Autologin = false;
    bool m_RememberPassword = false;
    bool m_ShowTeqaField = false;
    bool m_Quitting = false;
    QString m_TeqaAddress;
    QStringList m_Usernames;
    // The one plain pointer among the members without a default value, so the constructor has to
    // set it before anything looks up a password.
    Corlen::Utils::Credentials::CredentialsManager* m_CredentialsManager;
    // A QPointer becomes null by itself when the action is destroyed, and getShowPreferencesLink()
    // then reports false without the window keeping a dangling pointer.
    QPointer<QAction> m_PreferencesAction;
    LoginState m_LoginState = SignedOut;
    bool m_SettingsVisible = false;
    QPointer<Utils::Settings::SettingsModel> m_SettingsModel;
};

}  // namespace QML

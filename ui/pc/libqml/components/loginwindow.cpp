#include "ui/pc/libqml/components/loginwindow.h"

#include <QAction>

namespace QML {

LoginWindow::LoginWindow(Corlen::Utils::Credentials::CredentialsManager* credentials,
                         Utils::Settings::SettingsModel* settings, QWindow* parent)
    : Window(false, false, false, parent), m_Credentials(credentials), m_Settings(settings) {}

LoginWindow::~LoginWindow() = default;

void LoginWindow::setPreferencesAction(QAction* action) { m_PreferencesAction = action; }

QAction* LoginWindow::preferencesAction() const { return m_PreferencesAction; }

void LoginWindow::activate() { setTitle(QStringLiteral("Pondrel")); }

void LoginWindow::showLoginDialog(bool allowAutoSignIn, bool noRaise) {
    ++m_LoginDialogs;
    m_LastAllowAutoSignIn = allowAutoSignIn;
    showNormal();
    if (!noRaise) raise();
}

void LoginWindow::cbActionQuit(bool existed) {
    ++m_Quits;
    m_LastQuitExisted = existed;
}

void LoginWindow::cbActionSignout() { ++m_Signouts; }

void LoginWindow::cbSessionClosed() { ++m_SessionClosed; }

void LoginWindow::sessionStateChange(Corlen::Sessions::SessionManagerBase*,
                                     Corlen::Sessions::SessionManagerBase::State) {}

}  // namespace QML

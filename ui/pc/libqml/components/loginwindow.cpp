#include "ui/pc/libqml/components/loginwindow.h"

namespace QML {

LoginWindow::LoginWindow(Corlen::Utils::Credentials::CredentialsManager*,
                         Utils::Settings::SettingsModel*, QWindow* parent)
    : Window(parent) {}

void LoginWindow::activate() { setTitle(QStringLiteral("Pondrel")); }

void LoginWindow::showLoginDialog(bool, bool noRaise) {
    showNormal();
    if (!noRaise) raise();
}

}  // namespace QML

#include "ui/pc/Dialogs/password_change_notification.h"

namespace Dialogs {

PasswordChangeNotification::PasswordChangeNotification(
    const Corlen::Utils::Credentials::UserCredentials& credentials,
    Corlen::Utils::Credentials::Type type, bool, bool alwaysOnTop, QWidget* parent)
    : QWidget(parent), m_Credentials(credentials), m_Type(type) {
    setAttribute(Qt::WA_DeleteOnClose);
    if (alwaysOnTop) setWindowFlag(Qt::WindowStaysOnTopHint);
}

void PasswordChangeNotification::showNotify() {
    m_Mode = Notify;
    show();
}

void PasswordChangeNotification::showChange() {
    m_Mode = Change;
    show();
}

void PasswordChangeNotification::showAndActivate() {
    ++m_Activations;
    show();
    raise();
    activateWindow();
}

void PasswordChangeNotification::passwordChangeResult(bool, const Corlen::Teqa::TeqaErrorInfo&) {}

}  // namespace Dialogs

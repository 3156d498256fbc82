#pragma once

#include <QString>

#include "ui/pc/libqml/window/qml_window.h"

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

// The sign-in window. Least form; completed with the login window itself.
class LoginWindow : public Window {
    Q_OBJECT
public:
    LoginWindow(Corlen::Utils::Credentials::CredentialsManager* credentials,
                Utils::Settings::SettingsModel* settings, QWindow* parent = nullptr);

    void activate();
    void showLoginDialog(bool flag, bool noRaise);
    bool isAutoLoginEnabled() const { return false; }

signals:
    void signin(QString username, QString password, QString teqaAddress);
};

}  // namespace QML

#pragma once

#include <QWidget>

#include "platform/corlen/teqa/teqa_error_info.h"
#include "platform/corlen/utils/credentials/credentials.h"
#include "ui/pc/Utils/Settings/settings_model.h"

namespace Dialogs {

// The password expiry notice and change form for one credential type. Least
// form: it shows itself in the asked mode; completed with the widget dialogs.
class PasswordChangeNotification : public QWidget {
    Q_OBJECT
public:
    enum Mode { NotShown, Notify, Change };

    PasswordChangeNotification(const Corlen::Utils::Credentials::UserCredentials& credentials,
                               Corlen::Utils::Credentials::Type type, bool sessionOpen,
                               bool alwaysOnTop, QWidget* parent = nullptr);

    void showNotify();
    void showChange();
    void showAndActivate();

    Mode mode() const { return m_Mode; }
    int activationCount() const { return m_Activations; }

public slots:
    void passwordChangeResult(bool success, const Corlen::Teqa::TeqaErrorInfo& error);
    void pwdUpdateNetworkError() {}

signals:
    void saveCredentials(const Corlen::Utils::Credentials::UserCredentials& credentials);
    void sendCredentials(const QString& username, const QString& password);
    void pwdUpdateFailedOrCancelled();
    void pwdUpdateSuccessful();
    void openSettings(Utils::Settings::SettingsPageType::Value page,
                      Utils::Settings::SettingsSectionType::Value section,
                      Utils::Settings::SettingsItemTextId::Value item);
    void expiryNotifyCancelled();

private:
    Corlen::Utils::Credentials::UserCredentials m_Credentials;
    Corlen::Utils::Credentials::Type m_Type;
    Mode m_Mode = NotShown;
    int m_Activations = 0;
};

}  // namespace Dialogs

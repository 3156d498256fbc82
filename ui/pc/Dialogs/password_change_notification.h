/*
 * Carries one popup through the steps that Mode names, from the notice through the form to the
 * answer. Entries leave the window through signals and the verdict comes back through the two
 * public slots, so whoever creates it has to connect both directions. The current step and the
 * flag for a reported outcome are kept per window, not shared between windows.
 */
#pragma once

#include "platform/corlen/teqa/teqa_error_info.h"
#include "platform/corlen/utils/credentials/credentials.h"
#include "ui/pc/Utils/Settings/settings_model.h"
#include "ui/pc/Widgets/window.h"

class QLineEdit;
class QWidget;
class Ui_passwordChange;

namespace Dialogs {

// The notice that a password is about to expire, and the form that changes
// it: checks the entries locally, hands old and new password on, and shows
// the core's answer. Reports its outcome once per close.
class PasswordChangeNotification : public PopupWindow {
    Q_OBJECT
public:
    // Q_ENUM has to follow the enum; it registers the names, so the meta-object system can turn a
    // mode into text and back.
    enum Mode { Notify = 0, Change = 1, Sending = 2, Succeeded = 3, Failed = 4, NetworkError = 5 };
    Q_ENUM(Mode)

    PasswordChangeNotification(const Corlen::Utils::Credentials::UserCredentials& credentials,
                               Corlen::Utils::Credentials::Type type, bool signedIn,
                               bool alwaysOnTop, QWidget* parent = nullptr);
    // Defined out of line, since Ui_passwordChange is only declared here and deleting an
    // incomplete type would not run its destructor.
    ~PasswordChangeNotification() override;

    void showNotify();
    void showChange();
    Mode mode() const { return m_Mode; }

signals:
    void saveCredentials(const Corlen::Utils::Credentials::UserCredentials& credentials);
    void sendCredentials(const QString& oldp, const QString& newp);
    // moc registers a signal with a default argument in both forms, so a slot without a bool
    // connects too; emitted bare, it sends false.
    void pwdUpdateFailedOrCancelled(bool storeTimeStamp = false);
    void pwdUpdateSuccessful();
    void expiryNotifyCancelled();
    void openSettings(Utils::Settings::SettingsPageType::Value page,
                      Utils::Settings::SettingsSectionType::Value section,
                      Utils::Settings::SettingsItemTextId::Value item);

public slots:
    void passwordChangeResult(bool succeeded, const Corlen::Teqa::TeqaErrorInfo& error);
    void pwdUpdateNetworkError();

protected slots:
    void okClicked();
    void onCancelled();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setMessageText(const QString& text);
    void setMode(Mode mode);
    void applyButtonTexts();
    void prepareChangeForm();
    void showWarning(const QString& text);
    void clearPwdFields();
    void clearAllWarnings();
    void formatErrorneousLineEdit(QLineEdit* edit, bool clear);
    void rejectEntry(QLineEdit* edit, const QString& warning);
    void rememberPwdSelectionChanged(bool checked);
    void reportOutcome();

    Ui_passwordChange* m_Ui;
    QWidget* m_Contents;
    Corlen::Utils::Credentials::UserCredentials m_Credentials;
    Corlen::Utils::Credentials::Type m_Type;
    Mode m_Mode = Notify;
    // Has no initial value here, unlike m_Mode, so the constructor must set it.
    bool m_SignedIn;
    bool m_OutcomeReported = false;
};

}  // namespace Dialogs

#pragma once

#include <QMap>
#include <QPointer>
#include <QString>

#include "platform/corlen/settings.h"
#include "ui/pc/Utils/Settings/page_content_provider.h"

namespace Corlen {
namespace Teqa {
struct TeqaErrorInfo;
}
namespace Utils {
namespace Credentials {
class CredentialsManager;
}
}  // namespace Utils
}  // namespace Corlen

namespace Utils {

class SessionStateWatcherEnabler;

namespace Settings {

// The General page: the interface language, remembering the password and
// signing in automatically, the password change on the service platform,
// and the confirmation questions of the rest of the program. Its values live
// in the core's settings store; the password change goes through the
// session manager.
class GeneralPageHandler : public PageContentProvider {
    Q_OBJECT
public:
    explicit GeneralPageHandler(QObject* parent);

    QList<SettingsItem*> getSectionContent(SettingsSectionType::Value section,
                                           const Corlen::Sessions::SessionManagerBase* manager,
                                           QObject* parent) override;
    QString getDescriptionText(const SettingsItem& item, bool refresh) const override;
    QString getErrorText(const SettingsItem& item, bool refresh) const override;
    QString getText(const SettingsItem& item, bool refresh) const override;
    bool setText(const SettingsItem& item, const QString& text) override;
    QStringList getValues(const SettingsItem& item, bool refresh) const override;

signals:
    void updatePassword(const QString& currentPassword, const QString& newPassword);

private slots:
    void languageChanged(QString language);
    void savePassword(bool on);
    void passwordUpdateSwitchChanged(bool on);
    void checkAndUpdatePassword();
    void forgotPasswordClicked();
    void passwordChangeResult(bool success, const Corlen::Teqa::TeqaErrorInfo& errorInfo);

private:
    void bindSession(const Corlen::Sessions::SessionManagerBase* manager);
    QList<SettingsItem*> languageContent(QObject* parent);
    QList<SettingsItem*> loginContent(const Corlen::Sessions::SessionManagerBase* manager,
                                      QObject* parent);
    QList<SettingsItem*> notificationsContent(const Corlen::Sessions::SessionManagerBase* manager,
                                              QObject* parent);
    // The update-password switch with its three fields and the link.
    SettingsItem* passwordChangeItem(QObject* parent);
    SettingsItem* passwordField(SettingsItemTextId::Value id, SettingsItem* parent);
    // Shows the stored key on the switch and keeps both in step; inverted
    // shows and stores the negation.
    void bindSwitch(SettingsItem* item, Corlen::Settings::SettingsType scope, const QString& key,
                    bool defaultValue, bool inverted = false);
    // The stored password of the platform entry of the current account, when
    // the credentials store gives one.
    bool storedPassword(QString* password) const;
    QString* passwordText(SettingsItemTextId::Value id);

    QPointer<Utils::SessionStateWatcherEnabler> m_SessionWatcher;
    // Display name to language code, in name order.
    QMap<QString, QString> m_Languages;
    QString m_ActiveLanguage;
    QPointer<Corlen::Utils::Credentials::CredentialsManager> m_CredentialsManager;
    QPointer<SettingsItem> m_UpdatePasswordItem;
    QString m_CurrentPassword;
    QPointer<SettingsItem> m_CurrentPasswordItem;
    QString m_NewPassword;
    QPointer<SettingsItem> m_NewPasswordItem;
    QString m_VerifyPassword;
    QPointer<SettingsItem> m_VerifyNewPasswordItem;
    int m_LastPasswordErrorCode = 0;
    QString m_LastPasswordErrorText;
};

}  // namespace Settings
}  // namespace Utils

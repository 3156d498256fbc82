#pragma once

#include <QString>

#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/utils/shared_pointer.h"
#include "ui/pc/Utils/Settings/page_content_provider.h"

namespace Utils {
namespace Settings {

class SettingsCredentialItem;

// The Advanced page: logging, the proxy, the account's credentials and the
// user's own call bridge. Logging is switched, shown and cleared by the
// application, which this page only signals; the proxy takes effect at the
// next start.
class AdvancedPageHandler : public PageContentProvider {
    Q_OBJECT
public:
    explicit AdvancedPageHandler(QObject* parent);

    QList<SettingsItem*> getSectionContent(SettingsSectionType::Value section,
                                           const Corlen::Sessions::SessionManagerBase* manager,
                                           QObject* parent) override;
    QString getDescriptionText(const SettingsItem& item, bool refresh) const override;
    QString getText(const SettingsItem& item, bool refresh) const override;
    bool setText(const SettingsItem& item, const QString& text) override;

signals:
    void enableBasicLogging(bool on);
    void enableAdvancedLogging(bool on);
    void clearAllLogs();
    void openLogsFolder();
    void myRoomDialInNumberChanged(QString number);
    void myRoomHostPinChanged(QString pin);
    void myRoomPin1Changed(QString pin);
    void myRoomPin2Changed(QString pin);

private slots:
    void clearAllLogsConfirmation();
    void saveMeshtideCredentials();
    void saveLdapCredentials();
    void onMyRoomDataChanged(const QString& bridgeId, const QString& dialinNumber,
                             const QString& conferenceId, const QString& moderatorCode,
                             const QString& securityPin);

private:
    QString textIdToCredentialsTypeName(SettingsItemTextId::Value id) const;
    void updateCredentials(int type, const SettingsCredentialItem* item);

    QList<SettingsItem*> troubleshootContent(QObject* parent);
    QList<SettingsItem*> credentialsContent(QObject* parent);
    QList<SettingsItem*> credentialItems(bool withDmUrl, QObject* parent);
    QList<SettingsItem*> callBridgeContent(QObject* parent);
    // The field that holds the text id's my-room value, or null.
    QString* myRoomField(SettingsItemTextId::Value id);

    Corlen::Utils::Const::SharedPointer<Corlen::Sessions::SessionManagerBase> m_Session;
    QString m_MyRoomDialInNumber;
    QString m_MyRoomHostPin;
    QString m_MyRoomPin1;
    QString m_MyRoomPin2;
};

}  // namespace Settings
}  // namespace Utils

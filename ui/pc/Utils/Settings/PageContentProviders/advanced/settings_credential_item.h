#pragma once

#include <QString>

#include "ui/pc/Utils/Settings/settings_item.h"

namespace Utils {
namespace Settings {

// One kind of the account's credentials: its user name and password, as
// the credential control edits them.
class SettingsCredentialItem : public SettingsItem {
    Q_OBJECT
    Q_PROPERTY(QString username READ getUsername WRITE setUsername NOTIFY usernameChanged)
    Q_PROPERTY(QString password READ getPassword WRITE setPassword NOTIFY passwordChanged)

public:
    SettingsCredentialItem(PageContentProvider* provider, SettingsItemTextId::Value textId,
                           QObject* parent);

    QString getUsername() const { return m_Username; }
    QString getPassword() const { return m_Password; }

public slots:
    void setUsername(const QString& username);
    void setPassword(const QString& password);

signals:
    void usernameChanged(const QString& username);
    void passwordChanged(const QString& password);

private:
    QString m_Username;
    QString m_Password;
};

}  // namespace Settings
}  // namespace Utils

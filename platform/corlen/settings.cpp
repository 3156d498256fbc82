#include "platform/corlen/settings.h"

#include <QMap>

#include "platform/corlen/utils/credentials/credentials_manager.h"
#include "platform/corlen/utils/path.h"

namespace Corlen {
namespace {

QMap<int, QString>& folders() {
    static QMap<int, QString> map;
    return map;
}

QString baseName(Settings::SettingsType type) {
    switch (type) {
        case Settings::User: return QStringLiteral("user_setting.ini");
        case Settings::Application: return QStringLiteral("application_setting.ini");
        case Settings::Proxy: return QStringLiteral("proxy_setting.ini");
        case Settings::ConferenceRoom: return QStringLiteral("conference_room_setting.ini");
    }
    return QStringLiteral("setting.ini");
}

}  // namespace

QString Settings::KHelpFileUrl;
QString Settings::KForgotPasswordUrl;
// No built-in server: the login window offers its address field, where an
// empty address signs in to the local service and a SIP address to that
// server.
QString Settings::KDefaultDmUrl;

Settings::Settings(SettingsType type, QObject* parent)
    : QSettings(fileName(type), QSettings::IniFormat, parent), m_Type(type) {}

Settings::~Settings() = default;

void Settings::setValue(const QString& key, const QVariant& value) {
    QSettings::setValue(key, value);
    emit getNotifier()->settingsChanged(m_Type, key, value);
}

void Settings::remove(const QString& key) {
    QSettings::remove(key);
    emit getNotifier()->settingsChanged(m_Type, key, QVariant());
}

void Settings::setPath(SettingsType type, const QString& folder) { folders()[type] = folder; }

QString Settings::path(SettingsType type) {
    const auto it = folders().constFind(type);
    return it != folders().constEnd() ? *it : Utils::Path::writableDataPath();
}

QString Settings::fileName(SettingsType type) {
    return path(type) + QLatin1Char('/') + baseName(type);
}

SettingsNotifier* Settings::getNotifier() {
    static SettingsNotifier notifier;
    return &notifier;
}

namespace {
// Not "login/username": the program removes that one as its own old key.
const QString kLoginUsernameKey = QStringLiteral("corlen/lastLoginUsername");
}  // namespace

void Settings::setLoginUsername(const QString& username) {
    Settings(Application).setValue(kLoginUsernameKey, username);
}

QString Settings::getLoginUsername(const Utils::Credentials::CredentialsManager*, bool fullUri) {
    QString name = Settings(Application).value(kLoginUsernameKey).toString();
    if (fullUri) Utils::Credentials::CredentialsManager::toFullUri(name);
    return name;
}

}  // namespace Corlen

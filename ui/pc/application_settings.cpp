#include <QDir>
#include <QFile>
#include <QSettings>

#include "ovra/core/log.h"
#include "platform/corlen/settings.h"
#include "platform/corlen/utils/path.h"
#include "ui/pc/Utils/folder_name.h"
#include "ui/pc/Utils/owner_only_files.h"
#include "ui/pc/application.h"

OVRA_LOG_SOURCE("ui/pc/application")

namespace {

constexpr char kBuiltInSettings[] = ":/settings/application_setting.ini";
constexpr char kSettingsFile[] = "/application_setting.ini";
constexpr char kSimplifiedSsl[] = "settings/simplifiedSslHandling";

bool has(const QSettings& settings, const char* key) {
    return settings.value(QLatin1String(key)).isValid();
}

// Moves a boolean from its old key to its new one; an existing new key wins.
void renameBool(QSettings& settings, const char* oldKey, const char* newKey, bool fallback) {
    if (!has(settings, oldKey)) return;
    const bool value = settings.value(QLatin1String(oldKey), fallback).toBool();
    OVRA_DEBUG << "Removing " << oldKey << " = " << value;
    if (!has(settings, newKey)) settings.setValue(QLatin1String(newKey), value);
    settings.remove(QLatin1String(oldKey));
}

}  // namespace

void Application::createSettingsPaths() {
    const QString folder = Corlen::Utils::Path::writableDataPath();
    // Private from birth; an older, wider folder is narrowed once logging is up.
    Utils::OwnerOnlyFiles::createFolder(folder);
    migrateApplicationSettings(QLatin1String(kBuiltInSettings), folder);
    Corlen::Settings::setPath(Corlen::Settings::Application, folder);
    Corlen::Settings::setPath(Corlen::Settings::Proxy, folder);
    Corlen::Settings::setPath(Corlen::Settings::ConferenceRoom,
                              Corlen::Utils::Path::confRoomAppDataPath());
}

void Application::migrateApplicationSettings(const QString& builtInFile, const QString& folder) {
    const QString userFile = folder + QLatin1String(kSettingsFile);
    if (QFile::exists(builtInFile)) {
        if (QFile::exists(userFile)) {
            QSettings user(userFile, QSettings::IniFormat);
            const QSettings builtIn(builtInFile, QSettings::IniFormat);
            if (!has(user, kSimplifiedSsl) &&
                builtIn.value(QLatin1String(kSimplifiedSsl), false).toBool())
                user.setValue(QLatin1String(kSimplifiedSsl), true);
        } else {
            // The data folder's parents may not exist yet on a first start.
            QDir().mkpath(folder);
            // A copy of a resource is read-only; the user's file must not be.
            if (QFile::copy(builtInFile, userFile))
                QFile::setPermissions(userFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
    }

    if (!QFile::exists(userFile)) {
        OVRA_DEBUG << "File: " << userFile << " did not exist.";
        return;
    }
    QSettings settings(userFile, QSettings::IniFormat);
    const char* const kEnabled = "security/api_provider_enabled";
    const char* const kAllowConnectors = "settings/api_provider_allow_connectors";
    if (has(settings, kEnabled)) {
        const bool enabled = settings.value(QLatin1String(kEnabled), false).toBool();
        OVRA_DEBUG << "Removing " << kEnabled << " = " << enabled;
        if (!has(settings, kAllowConnectors)) {
            const QString value = enabled ? QStringLiteral("all") : QStringLiteral("first-party");
            OVRA_DEBUG << "Going to set " << kAllowConnectors << " as value: " << value;
            settings.setValue(QLatin1String(kAllowConnectors), value);
        }
        settings.remove(QLatin1String(kEnabled));
    }
    renameBool(settings, "settings/api_provider_noconfirmations",
               "settings/api_connection_no_confirmation", false);
    renameBool(settings, "settings/api_provider_confirmations_accept",
               "settings/api_connection_accept_by_default", true);
}

void Application::ensureUserSettingsDirExists(QDir& dir, const QString& name) {
    // The name comes from the user name; mapped so that it stays one folder
    // inside the data folder and two users never share one.
    const QString path =
        Corlen::Utils::Path::writableDataPath() + QLatin1Char('/') + Utils::safeFolderName(name);
    m_UserSettingsDir = QDir(path);
    dir = m_UserSettingsDir;
    Corlen::Settings::setPath(Corlen::Settings::User, path);
}

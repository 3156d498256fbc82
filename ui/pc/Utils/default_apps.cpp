#include "ui/pc/Utils/default_apps.h"

#include <QDir>
#include <QFileInfo>

#include "ovra/core/log.h"
#include "platform/mac/scheme_handlers.h"
#include "ui/pc/Utils/mac_helper.h"

OVRA_LOG_SOURCE("ui/pc/Utils/default_apps")

namespace Utils {
namespace {

const QString kMailScheme = QStringLiteral("mailto");
const QString kMailApplication = QStringLiteral("Mail.app");

}  // namespace

bool DefaultApps::isDefaultAppSetForProtocol(const QString& protocol) {
    if (protocol.isEmpty()) {
        OVRA_WARN << "No valid search data given.";
        return false;
    }
    const QString handler = registeredHandler(protocol);
    if (!handler.isEmpty()) {
        OVRA_INFO << "Found app: " << handler << " for ext/protocol: " << protocol;
        return true;
    }
    if (protocol != kMailScheme) return false;
    OVRA_DEBUG << "Did not find preset app for ext/protocol: " << protocol;
    return !lookupFileOrFolderFromSystem(QStandardPaths::ApplicationsLocation, kMailApplication,
                                         QStandardPaths::LocateDirectory)
                .isEmpty();
}

QString DefaultApps::lookupFileOrFolderFromSystem(QStandardPaths::StandardLocation location,
                                                  const QString& name,
                                                  QStandardPaths::LocateOptions options) {
    const QString path = QStandardPaths::locate(location, name, options);
    if (!path.isEmpty())
        OVRA_INFO << "Found '" << path << "' for search value '" << name << "' of default app.";
    return path;
}

// The Launch Services preferences exist only where macOS wrote them; without
// them the desktop's own scheme handlers answer.
QString DefaultApps::registeredHandler(const QString& protocol) {
    const QString preferences =
        QStringLiteral("%1%2").arg(QDir::homePath(),
                                   QStringLiteral("/Library/Preferences/com.apple.LaunchServices.plist"));
    if (!QFileInfo::exists(preferences)) return Mac::desktopSchemeHandler(protocol);
    return MacHelper::lookupValueForKeyFromPreferencesPlist(
        preferences, QStringLiteral("LSHandlerURLScheme"), protocol);
}

}  // namespace Utils

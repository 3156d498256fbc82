#include "platform/corlen/utils/path.h"

#include <QStandardPaths>

namespace Corlen {
namespace Utils {

QString Path::writableDataPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

namespace {
QString gBrandingPath;
}  // namespace

QString Path::confRoomAppDataPath() { return writableDataPath() + QStringLiteral("/confroom"); }

QString Path::confRoomAppBrandingDataPath() {
    return gBrandingPath.isEmpty() ? confRoomAppDataPath() + QStringLiteral("/branding")
                                   : gBrandingPath;
}

void Path::setConfRoomAppBrandingDataPath(const QString& path) { gBrandingPath = path; }

}  // namespace Utils
}  // namespace Corlen

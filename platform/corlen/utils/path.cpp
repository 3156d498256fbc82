#include "platform/corlen/utils/path.h"

#include <QStandardPaths>

namespace Corlen {
namespace Utils {

QString Path::writableDataPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString Path::confRoomAppDataPath() { return writableDataPath() + QStringLiteral("/confroom"); }

}  // namespace Utils
}  // namespace Corlen

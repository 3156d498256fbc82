#include "platform/corlen/utils/crash_reporter.h"

#include <QFileInfo>

namespace Corlen {
namespace Utils {
namespace CrashHandling {

bool CrashReporter::installExceptionHandler(const QString& servicePath, const QString&) {
    const QFileInfo service(servicePath);
    return service.exists() && service.isExecutable();
}

}  // namespace CrashHandling
}  // namespace Utils
}  // namespace Corlen

#include "platform/corlen/utils/system_info.h"

#include <QCoreApplication>
#include <QSysInfo>

#include "ovra/core/log.h"

OVRA_LOG_SOURCE("corlen/utils/system_info")

namespace Corlen {
namespace Utils {

void SystemInfo::logSystemData() {
    OVRA_INFO << "System: " << QSysInfo::prettyProductName() << ", kernel "
              << QSysInfo::kernelVersion() << ", " << QSysInfo::currentCpuArchitecture()
              << ", Qt " << qVersion();
}

QString userAgent() {
    return QCoreApplication::applicationName() + QLatin1Char('/') +
           QCoreApplication::applicationVersion() + QStringLiteral(" (") +
           QSysInfo::prettyProductName() + QLatin1Char(')');
}

}  // namespace Utils
}  // namespace Corlen

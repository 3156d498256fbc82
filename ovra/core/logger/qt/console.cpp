#include "ovra/core/logger/qt/console.h"

#include <QDateTime>
#include <QDebug>

#include "ovra/core/log.h"
#include "ovra/core/version.h"

OVRA_LOG_SOURCE("ovra/core/logger/qt/console")

namespace Ovra {
namespace Core {
namespace Logging {

void Console::Start() {
    ApacheLogger(ovraLogFile, __LINE__, "Start", LevelInfo, "AppLogger").makeReference()
        << "Ovra Release " << kLibraryVersion << " (" << kLibraryRevision << ")";
}

void Console::log(unsigned int sequence, unsigned short level, const char* file, int line,
                  const char* function, const char* text) {
    qDebug() << file << "(" << line << "): \t"
             << QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
             << " [" << sequence << "][" << level << "][" << function << "] " << text;
}

Console* addConsoleLogger() {
    Console* sink = new Console;
    if (!addLogger(sink)) {
        delete sink;
        return nullptr;
    }
    return sink;
}

}  // namespace Logging
}  // namespace Core
}  // namespace Ovra

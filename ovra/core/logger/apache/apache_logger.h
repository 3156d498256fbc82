#pragma once

#include "ovra/core/logger/logger.h"

class QString;
class QStringList;

namespace Ovra {
namespace Core {
namespace Logging {

class ApacheLoggerImpl;

// A log line bound to the log4cxx logger named by its channel. Lines built
// while file logging is not configured collect their pieces and write nothing.
class ApacheLogger : public Logger {
public:
    ApacheLogger(const char* file, int line, const char* function, unsigned short level,
                 const char* channel);
    ~ApacheLogger() override;

    // Puts the source, line, function and trace indentation in front.
    Logger& makeReference() override;

    // Writes the finished line (called by the destructor of a bound line).
    void log();

    // Configures log4cxx from "LogConfig.xml" in the working directory when
    // a configuration is pending; returns whether file logging is on.
    static bool Start();
    // Makes a configuration pending unless file logging is already on.
    static void ReStart();
    static bool Stop();
    static void CopyLogConfiguration(const QString& sourceFolder, const QString& targetFolder);
    // Stops file logging, deletes every file getLogFiles() names and starts
    // logging again when restart is set; nothing here throws.
    static void clearLogs(bool restart);
    // The appenders' files named in "LogConfig.xml", then the "*.log.*"
    // files of "logs" under the working directory and of its subfolders.
    static QStringList getLogFiles();
    static void setFile(const char* loggerName, const char* appenderName, const char* fileName,
                        bool append);
    static void setLevel(const char* loggerName, const char* levelName);
    static void setLevel(const char* loggerName, int level);
    // The logger's own log4cxx level number, or OFF's number when it has none.
    static int getLevel(const char* loggerName);
    // Whether a line of that level on that channel would be written; lets a
    // loop decide once instead of building lines nobody takes.
    static bool isEnabled(const char* loggerName, unsigned short level);

private:
    // Tells every channel gate whether file logging is on.
    static void publishState();

    ApacheLoggerImpl* m_impl;
};

}  // namespace Logging
}  // namespace Core
}  // namespace Ovra

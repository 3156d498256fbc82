#pragma once

#include <log4cxx/logger.h>

namespace Ovra {
namespace Core {
namespace Logging {

// Binding of one line (or one back-end call) to a log4cxx logger.
class ApacheLoggerImpl {
public:
    explicit ApacheLoggerImpl(const char* name);

    void setFile(const char* appenderName, const char* fileName, bool append);
    int getLevel() const;

    const log4cxx::LoggerPtr& logger() const { return m_logger; }

private:
    log4cxx::LoggerPtr m_logger;
};

}  // namespace Logging
}  // namespace Core
}  // namespace Ovra

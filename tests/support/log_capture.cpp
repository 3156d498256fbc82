#include "tests/support/log_capture.h"

#include <log4cxx/appenderskeleton.h>
#include <log4cxx/logger.h>
#include <log4cxx/logmanager.h>
#include <log4cxx/spi/loggingevent.h>

#include <mutex>

#include "ovra/core/logger/apache/apache_logger.h"

namespace Ovra {
namespace Test {
namespace {

constexpr char kSilentConfiguration[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<log4j:configuration xmlns:log4j=\"http://jakarta.apache.org/log4j/\">\n"
    "  <root><priority value=\"all\"/></root>\n"
    "</log4j:configuration>\n";

}  // namespace

class LogCapture::Appender : public log4cxx::AppenderSkeleton {
public:
    void close() override {}
    bool requiresLayout() const override { return false; }

    std::vector<CapturedLine> lines() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.clear();
    }

protected:
    void append(const log4cxx::spi::LoggingEventPtr& event, log4cxx::helpers::Pool&) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(
            {event->getLoggerName(), event->getLevel()->toInt(), event->getRenderedMessage()});
    }

private:
    mutable std::mutex m_mutex;
    std::vector<CapturedLine> m_lines;
};

LogCapture::LogCapture() : m_appender(std::make_shared<Appender>()) {
    m_dir.writeFile(QStringLiteral("LogConfig.xml"), kSilentConfiguration);
    Core::Logging::ApacheLogger::ReStart();
    log4cxx::LogManager::getRootLogger()->addAppender(m_appender);
}

LogCapture::~LogCapture() {
    log4cxx::LogManager::getRootLogger()->removeAppender(m_appender);
    Core::Logging::ApacheLogger::Stop();
}

std::vector<CapturedLine> LogCapture::lines() const { return m_appender->lines(); }

std::vector<std::string> LogCapture::messages() const {
    std::vector<std::string> result;
    for (const CapturedLine& line : lines()) result.push_back(line.message);
    return result;
}

bool LogCapture::contains(const std::string& text) const { return count(text) > 0; }

size_t LogCapture::count(const std::string& text) const {
    size_t n = 0;
    for (const CapturedLine& line : lines())
        if (line.message.find(text) != std::string::npos) ++n;
    return n;
}

void LogCapture::clear() { m_appender->clear(); }

int LogCapture::trace() { return log4cxx::Level::TRACE_INT; }
int LogCapture::debug() { return log4cxx::Level::DEBUG_INT; }
int LogCapture::info() { return log4cxx::Level::INFO_INT; }
int LogCapture::warn() { return log4cxx::Level::WARN_INT; }
int LogCapture::error() { return log4cxx::Level::ERROR_INT; }
int LogCapture::fatal() { return log4cxx::Level::FATAL_INT; }

}  // namespace Test
}  // namespace Ovra

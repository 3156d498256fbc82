#include "ovra/core/logger/apache/apache_logger.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <log4cxx/fileappender.h>
#include <log4cxx/file.h>
#include <log4cxx/helpers/exception.h>
#include <log4cxx/helpers/pool.h>
#include <log4cxx/logmanager.h>
#include <log4cxx/spi/loggerrepository.h>
#include <log4cxx/xml/domconfigurator.h>

#include <mutex>

#include "ovra/core/logger/apache/apache_logger_impl.h"
#include "ovra/core/logger/apache/channel_gate.h"
#include "ovra/core/logger/trace_scope.h"

namespace Ovra {
namespace Core {
namespace Logging {
namespace {

constexpr const char kConfigurationFile[] = "LogConfig.xml";
constexpr int kLevelOff = 2147483647;

bool gConfigurationPending = false;
bool gConfigured = false;

// The channel gates statements have used, told of every change of the above.
std::mutex gGatesMutex;
ChannelGate* gGates = nullptr;

// Stands for every channel while file logging is off: its level is off, so
// the gates' inline test refuses at once. Outside log4cxx's hierarchy (which
// stays untouched without a configuration); never freed.
log4cxx::Logger* offLogger() {
    static log4cxx::helpers::Pool* const pool = new log4cxx::helpers::Pool;
    static log4cxx::Logger* const off = [] {
        auto* logger = new log4cxx::Logger(*pool, LOG4CXX_STR("ovra.off"));
        logger->setLevel(log4cxx::Level::getOff());
        return logger;
    }();
    return off;
}

log4cxx::LevelPtr toLog4cxxLevel(unsigned short level) {
    switch (level) {
        case LevelTrace: return log4cxx::Level::getTrace();
        case LevelDebug: return log4cxx::Level::getDebug();
        case LevelWarning: return log4cxx::Level::getWarn();
        case LevelError: return log4cxx::Level::getError();
        case LevelFatal: return log4cxx::Level::getFatal();
        default: return log4cxx::Level::getInfo();
    }
}

bool configurationFileExists() {
    log4cxx::helpers::Pool pool;
    return log4cxx::File(kConfigurationFile).exists(pool);
}

bool isPlainAscii(const char* text) {
    for (; *text; ++text)
        if (static_cast<unsigned char>(*text) >= 0x80) return false;
    return true;
}

}  // namespace

ApacheLoggerImpl::ApacheLoggerImpl(const char* name)
    : m_logger(name ? log4cxx::LogManager::getLogger(name)
                    : log4cxx::LogManager::getRootLogger()) {}

void ApacheLoggerImpl::setFile(const char* appenderName, const char* fileName, bool append) {
    if (!m_logger || !appenderName || !fileName) return;
    log4cxx::AppenderPtr appender = m_logger->getAppender(appenderName);
    auto fileAppender = log4cxx::cast<log4cxx::FileAppender>(appender);
    if (!fileAppender) return;
    fileAppender->setFile(fileName);
    fileAppender->setAppend(append);
    log4cxx::helpers::Pool pool;
    fileAppender->activateOptions(pool);
}

int ApacheLoggerImpl::getLevel() const {
    if (!m_logger) return kLevelOff;
    log4cxx::LevelPtr level = m_logger->getLevel();
    return level ? level->toInt() : kLevelOff;
}

ApacheLogger::ApacheLogger(const char* file, int line, const char* function,
                           unsigned short level, const char* channel)
    : Logger(file, line, function, level, false), m_impl(nullptr) {
    if (Start()) m_impl = new ApacheLoggerImpl(channel);
}

ApacheLogger::~ApacheLogger() {
    if (m_impl) {
        log();
        delete m_impl;
    }
}

Logger& ApacheLogger::makeReference() {
    if (!m_impl) return *this;
    // A line its logger will not take is never written; skip the prefix work.
    if (!m_impl->logger()->isEnabledFor(toLog4cxxLevel(level()))) return *this;

    QByteArray prefix;
    const char* fileName = file() ? file() : "";
    prefix += isPlainAscii(fileName) ? QByteArray(fileName)
                                     : QString::fromLatin1(fileName).toLocal8Bit();
    if (line() != 0) prefix += '(' + QByteArray::number(line()) + ')';
    if (*fileName || line() != 0) prefix += ": ";
    const char* functionName = function();
    if (functionName && *functionName) {
        prefix += ' ';
        prefix += isPlainAscii(functionName) ? QByteArray(functionName)
                                             : QString::fromLatin1(functionName).toLocal8Bit();
        prefix += ": ";
    }
    prefix.append(static_cast<int>(CTraceScope::getIndentation()), ' ');

    if (guaranteeSpace(static_cast<unsigned int>(prefix.size())))
        append(prefix.constData(), static_cast<size_t>(prefix.size()));
    return *this;
}

void ApacheLogger::log() {
    if (!m_impl) return;
    const log4cxx::LoggerPtr& logger = m_impl->logger();
    const log4cxx::LevelPtr level = toLog4cxxLevel(this->level());
    try {
        if (logger->isEnabledFor(level))
            logger->forcedLog(level, std::string(text()), LOG4CXX_LOCATION);
    } catch (const log4cxx::helpers::IOException&) {
        // A failing appender must not take the statement down with it.
    }
}

void ApacheLogger::publishState() {
    std::lock_guard<std::mutex> lock(gGatesMutex);
    for (ChannelGate* gate = gGates; gate; gate = gate->m_next) gate->refresh();
}

bool ApacheLogger::Start() {
    if (!gConfigurationPending) return gConfigured;
    gConfigurationPending = false;

    log4cxx::spi::LoggerRepositoryPtr repository = log4cxx::LogManager::getLoggerRepository();
    if (configurationFileExists()) {
        try {
            // A start without the file set the threshold to OFF, and log4cxx
            // keeps it across later configurations; open it up again first.
            repository->setThreshold(log4cxx::Level::getAll());
            log4cxx::xml::DOMConfigurator::configure(std::string(kConfigurationFile));
            gConfigured = true;
        } catch (const log4cxx::helpers::Exception&) {
        }
    } else {
        repository->setThreshold(log4cxx::Level::getOff());
    }
    publishState();
    return gConfigured;
}

void ApacheLogger::ReStart() {
    gConfigurationPending = !gConfigured;
    publishState();
    if (!gConfigured) Start();
}

bool ApacheLogger::Stop() {
    const bool wasConfigured = gConfigured;
    gConfigured = false;
    publishState();
    try {
        log4cxx::LogManager::shutdown();
        return true;
    } catch (const log4cxx::helpers::Exception&) {
        return !wasConfigured;
    }
}

void ApacheLogger::CopyLogConfiguration(const QString& sourceFolder, const QString& targetFolder) {
    const QString source = sourceFolder + QLatin1String(kConfigurationFile);
    const QString target = targetFolder + QLatin1String(kConfigurationFile);
    const QFileInfo sourceInfo(source);
    const QFileInfo targetInfo(target);
    if (targetInfo.exists() && targetInfo.lastModified() < sourceInfo.lastModified())
        QFile::remove(target);
    QFile::copy(source, target);
}

void ApacheLogger::setFile(const char* loggerName, const char* appenderName,
                           const char* fileName, bool append) {
    ApacheLoggerImpl(loggerName).setFile(appenderName, fileName, append);
}

void ApacheLogger::setLevel(const char* loggerName, const char* levelName) {
    if (!levelName) return;
    ApacheLoggerImpl(loggerName).logger()->setLevel(log4cxx::Level::toLevel(std::string(levelName)));
}

void ApacheLogger::setLevel(const char* loggerName, int level) {
    ApacheLoggerImpl(loggerName).logger()->setLevel(log4cxx::Level::toLevel(level));
}

int ApacheLogger::getLevel(const char* loggerName) { return ApacheLoggerImpl(loggerName).getLevel(); }

bool ApacheLogger::isEnabled(const char* loggerName, unsigned short level) {
    if (!Start()) return false;
    return ApacheLoggerImpl(loggerName).logger()->isEnabledFor(toLog4cxxLevel(level));
}

void ChannelGate::refresh() {
    log4cxx::Logger* current = nullptr;
    if (gConfigured)
        current = m_logger ? m_logger->get() : nullptr;
    else if (!gConfigurationPending)
        current = offLogger();
    m_current.store(current, std::memory_order_release);
}

bool ChannelGate::attachAndAllow(unsigned short level) {
    // A waiting configuration runs first, as the line itself would run it.
    const bool on = ApacheLogger::Start();
    std::lock_guard<std::mutex> lock(gGatesMutex);
    if (!m_listed) {
        m_next = gGates;
        gGates = this;
        m_listed = true;
    }
    // Without file logging the hierarchy is never asked for a logger.
    if (on && !m_logger) m_logger = new log4cxx::LoggerPtr(ApacheLoggerImpl(m_channel).logger());
    refresh();
    log4cxx::Logger* const current = m_current.load(std::memory_order_relaxed);
    return on && current && levelOn(current, level);
}

}  // namespace Logging
}  // namespace Core
}  // namespace Ovra

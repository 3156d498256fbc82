// Cost of one log statement on a disabled and on an enabled channel, beside a
// plain log4cxx call with the same text. Run from a scratch folder: it writes
// its own LogConfig.xml there, with an appender that discards its output.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <log4cxx/logger.h>

#include "ovra/core/log.h"

OVRA_LOG_SOURCE("ovra/bench/logging")

namespace {

void configureOnce() {
    static QTemporaryDir dir;
    static bool done = false;
    if (done) return;
    done = true;
    QDir::setCurrent(dir.path());
    QFile file(QStringLiteral("LogConfig.xml"));
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<log4j:configuration xmlns:log4j=\"http://jakarta.apache.org/log4j/\">\n"
        "  <appender name=\"null\" class=\"org.apache.log4j.FileAppender\">\n"
        "    <param name=\"File\" value=\"/dev/null\"/>\n"
        "    <layout class=\"org.apache.log4j.PatternLayout\">\n"
        "      <param name=\"ConversionPattern\" value=\"%m%n\"/>\n"
        "    </layout>\n"
        "  </appender>\n"
        "  <logger name=\"Disabled\"><level value=\"off\"/></logger>\n"
        "  <root><priority value=\"all\"/><appender-ref ref=\"null\"/></root>\n"
        "</log4j:configuration>\n");
    file.close();
    Ovra::Core::Logging::ApacheLogger::ReStart();
}

void BM_OvraDisabledChannel(benchmark::State& state) {
    configureOnce();
    for (auto _ : state) OVRA_LOG_ON(2, "Disabled") << "call id " << 12345 << " state " << "open";
}
BENCHMARK(BM_OvraDisabledChannel);

void BM_OvraEnabledChannel(benchmark::State& state) {
    configureOnce();
    for (auto _ : state) OVRA_LOG_ON(2, "Enabled") << "call id " << 12345 << " state " << "open";
}
BENCHMARK(BM_OvraEnabledChannel);

void BM_Log4cxxEnabled(benchmark::State& state) {
    configureOnce();
    log4cxx::LoggerPtr logger = log4cxx::Logger::getLogger("Enabled");
    for (auto _ : state) LOG4CXX_INFO(logger, "call id " << 12345 << " state " << "open");
}
BENCHMARK(BM_Log4cxxEnabled);

void BM_Log4cxxDisabled(benchmark::State& state) {
    configureOnce();
    log4cxx::LoggerPtr logger = log4cxx::Logger::getLogger("Disabled");
    for (auto _ : state) LOG4CXX_INFO(logger, "call id " << 12345 << " state " << "open");
}
BENCHMARK(BM_Log4cxxDisabled);

}  // namespace

// Cost of one log statement beside a plain log4cxx call with the same text:
// a debug statement whose level is off (with and without a log
// configuration), an info statement on a disabled channel and a line on an
// enabled one. Runs in a scratch folder: it writes its own LogConfig.xml
// there, with an appender that discards its output. Prints ours/log4cxx for each pair.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <log4cxx/logger.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/support/ratio_reporter.h"
#include "ovra/core/log.h"

// This file's statements go to the channel whose level is off.
OVRA_LOG_SOURCE_CHANNEL("ovra/bench/logging", "Disabled")

namespace {

using Ovra::Core::Logging::ApacheLogger;

QTemporaryDir& scratch() {
    static QTemporaryDir dir;
    return dir;
}

// File logging on, from a configuration that turns "Disabled" off.
void configure() {
    static bool written = false;
    if (!written) {
        written = true;
        QDir::setCurrent(scratch().path());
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
    }
    if (!ApacheLogger::Start()) ApacheLogger::ReStart();
}

// File logging off; log4cxx's own logger keeps its level off.
void unconfigure() {
    if (ApacheLogger::Start()) ApacheLogger::Stop();
    log4cxx::Logger::getLogger("Disabled")->setLevel(log4cxx::Level::getOff());
}

void oursDebugOff(benchmark::State& state) {
    int callId = 12345;
    for (auto _ : state) {
        OVRA_DEBUG << "call id " << callId << " state " << "open";
        benchmark::DoNotOptimize(callId);
    }
}

void log4cxxDebugOff(benchmark::State& state) {
    const log4cxx::LoggerPtr logger = log4cxx::Logger::getLogger("Disabled");
    int callId = 12345;
    for (auto _ : state) {
        LOG4CXX_DEBUG(logger, "call id " << callId << " state " << "open");
        benchmark::DoNotOptimize(callId);
    }
}

void BM_DebugOff_Ours_WithConfiguration(benchmark::State& state) {
    configure();
    oursDebugOff(state);
}
BENCHMARK(BM_DebugOff_Ours_WithConfiguration);

void BM_DebugOff_Log4cxx_WithConfiguration(benchmark::State& state) {
    configure();
    log4cxxDebugOff(state);
}
BENCHMARK(BM_DebugOff_Log4cxx_WithConfiguration);

void BM_DebugOff_Ours_WithoutConfiguration(benchmark::State& state) {
    unconfigure();
    oursDebugOff(state);
}
BENCHMARK(BM_DebugOff_Ours_WithoutConfiguration);

void BM_DebugOff_Log4cxx_WithoutConfiguration(benchmark::State& state) {
    unconfigure();
    log4cxxDebugOff(state);
}
BENCHMARK(BM_DebugOff_Log4cxx_WithoutConfiguration);

// An info statement on a channel whose level is off.
void BM_DisabledChannel_Ours(benchmark::State& state) {
    configure();
    for (auto _ : state)
        OVRA_INFO << "call id " << 12345 << " state "
                  << "open";
}
BENCHMARK(BM_DisabledChannel_Ours);

void BM_DisabledChannel_Log4cxx(benchmark::State& state) {
    configure();
    log4cxx::LoggerPtr logger = log4cxx::Logger::getLogger("Disabled");
    for (auto _ : state) LOG4CXX_INFO(logger, "call id " << 12345 << " state " << "open");
}
BENCHMARK(BM_DisabledChannel_Log4cxx);

void BM_EnabledChannel_Ours(benchmark::State& state) {
    configure();
    for (auto _ : state) OVRA_LOG_ON(2, "Enabled") << "call id " << 12345 << " state " << "open";
}
BENCHMARK(BM_EnabledChannel_Ours);

void BM_EnabledChannel_Log4cxx(benchmark::State& state) {
    configure();
    log4cxx::LoggerPtr logger = log4cxx::Logger::getLogger("Enabled");
    for (auto _ : state) LOG4CXX_INFO(logger, "call id " << 12345 << " state " << "open");
}
BENCHMARK(BM_EnabledChannel_Log4cxx);

// Each statement's time and ours over log4cxx's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // The time of each benchmark's median run (or its only run), by name.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            m_Figures[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }

    // "BM_<case>_Ours<rest>" beside "BM_<case>_Log4cxx<rest>".
    void PrintRatios() const {
        const std::map<std::string, double>& times = m_Figures;
        std::printf("\n%-42s %10s %12s %12s\n", "statement", "ours ns", "log4cxx ns", "ours/log4cxx");
        for (const auto& [name, ours] : times) {
            const size_t at = name.find("_Ours");
            if (at == std::string::npos) continue;
            std::string peer = name;
            peer.replace(at, 5, "_Log4cxx");
            const auto them = times.find(peer);
            if (them == times.end() || them->second <= 0) continue;
            std::string label = name.substr(3, at - 3) + name.substr(at + 5);
            std::printf("%-42s %10.2f %12.2f %12.2f\n", label.c_str(), ours, them->second,
                        ours / them->second);
        }
    }

private:
    std::map<std::string, double> m_Figures;
};

}  // namespace

int main(int argc, char** argv) {
    RatioReporter reporter;
    return BenchSupport::RunInterleavedWith(argc, argv, reporter);
}

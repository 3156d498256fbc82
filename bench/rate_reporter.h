#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// The usual console table, keeping each run's bytes per second by benchmark
// name for the ratios a program prints after it.
class RateReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto it = run.counters.find("bytes_per_second");
            if (it != run.counters.end() && !run.error_occurred) m_Rates[run.benchmark_name()] = it->second;
        }
    }

protected:
    const std::map<std::string, double>& Rates() const { return m_Rates; }

private:
    std::map<std::string, double> m_Rates;
};

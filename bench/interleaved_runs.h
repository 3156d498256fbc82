#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace Ovra {
namespace Bench {

// Prints the usual table and keeps the median run of each benchmark (or its
// only run), by function name, for the ratios a benchmark prints after.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            if (!run.error_occurred) m_Medians[run.run_name.function_name] = run;
        }
    }

protected:
    const std::map<std::string, Run>& medians() const { return m_Medians; }

private:
    std::map<std::string, Run> m_Medians;
};

// On a shared machine the rate drifts over seconds: short runs of each
// benchmark, interleaved at random, with the median of each, keep a ratio
// taken in one process steady. Flags given on the command line come later
// and win.
inline void runInterleaved(int argc, char** argv, const char* minTimeFlag,
                           benchmark::BenchmarkReporter& reporter) {
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=10";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    std::string minTime(minTimeFlag);
    args.insert(args.begin() + 1, {repetitions, interleaving, &minTime[0], aggregates});
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks(&reporter);
}

}  // namespace Bench
}  // namespace Ovra

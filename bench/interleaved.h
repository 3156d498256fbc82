#pragma once

// For benchmarks that compare runs with each other on a shared machine, whose
// speed drifts over seconds: short repetitions of each benchmark, interleaved
// at random, with the median of each. Flags given on the command line come
// later and win.
#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Bench {

// The usual table, and one figure per benchmark (its median run's) kept by
// name for the comparison printed at the end.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            if (const std::optional<double> figure = Figure(run))
                m_Figures[run.run_name.function_name] = *figure;
        }
    }

    virtual void PrintRatios() const = 0;

protected:
    virtual std::optional<double> Figure(const Run& run) const = 0;

    std::map<std::string, double> m_Figures;
};

// Runs the registered benchmarks so, then prints the reporter's comparison.
// Returns main's result.
inline int RunInterleaved(int argc, char** argv, int repetitions, MedianReporter& reporter) {
    std::vector<char*> args(argv, argv + argc);
    std::string count = "--benchmark_repetitions=" + std::to_string(repetitions);
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    char minTime[] = "--benchmark_min_time=0.2";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, {count.data(), interleaving, minTime, aggregates});
    int size = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&size, args.data());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}

}  // namespace Bench

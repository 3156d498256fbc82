// Shared by the benchmarks that measure ours beside a peer library: a
// benchmark named "<What>_Ours[/args]" is compared with every
// "<What>_<Peer>[/args]" of the same run, and a table of rates and
// ours/peer ratios follows the usual output (ratio > 1: ours is faster).
// The table gives the median of the repetitions and their best (the run
// least disturbed by the rest of a busy machine).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace BenchSupport {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> shown;
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate) {
                shown.push_back(run);
                continue;
            }
            if (run.error_occurred) {
                shown.push_back(run);
                continue;
            }
            const double rate = rateOf(run);
            const std::string& function = run.run_name.function_name;
            const size_t cut = function.rfind('_');
            if (rate <= 0 || cut == std::string::npos) continue;
            std::string what = function.substr(0, cut);
            if (!run.run_name.args.empty()) what += "/" + run.run_name.args;
            m_Rates[what][function.substr(cut + 1)].push_back(rate);
        }
        // The console shows the aggregates only (or the single run).
        ConsoleReporter::ReportRuns(shown.empty() ? runs : shown);
    }

    void PrintRatios() const {
        std::printf("\n%-28s %-8s %12s %12s %10s %10s\n", "comparison", "side", "median",
                    "best", "ours/them", "(best)");
        for (const auto& [what, sides] : m_Rates) {
            const auto ours = sides.find("Ours");
            for (const auto& [side, rates] : sides) {
                const double median = medianOf(rates), best = bestOf(rates);
                std::printf("%-28s %-8s %12.4g %12.4g", what.c_str(), side.c_str(), median, best);
                if (ours != sides.end() && side != "Ours")
                    std::printf(" %10.2f %10.2f", medianOf(ours->second) / median,
                                bestOf(ours->second) / best);
                std::printf("\n");
            }
        }
    }

private:
    static double rateOf(const Run& run) {
        for (const char* counter : {"bytes_per_second", "items_per_second"}) {
            const auto it = run.counters.find(counter);
            if (it != run.counters.end()) return it->second.value;
        }
        return 0;
    }
    static double medianOf(std::vector<double> rates) {
        std::sort(rates.begin(), rates.end());
        const size_t n = rates.size();
        return n % 2 ? rates[n / 2] : (rates[n / 2 - 1] + rates[n / 2]) / 2;
    }
    static double bestOf(const std::vector<double>& rates) {
        return *std::max_element(rates.begin(), rates.end());
    }

    // what -> side -> the rate per second (bytes or items) of each repetition
    std::map<std::string, std::map<std::string, std::vector<double>>> m_Rates;
};

// Runs every benchmark with the reporter above. On a shared machine the rate
// drifts over seconds, so by default each runs in short repetitions,
// interleaved at random; flags given on the command line come later and win.
inline int RunInterleaved(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    static char repetitions[] = "--benchmark_repetitions=10";
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    static char minTime[] = "--benchmark_min_time=0.1";
    args.insert(args.begin() + 1, {repetitions, interleaving, minTime});
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}

}  // namespace BenchSupport

// Shared by the benchmarks that measure ours beside a peer library: a
// benchmark named "<What>_Ours[/args]" is compared with every
// "<What>_<Peer>[/args]" of the same run, and a table of rates and
// ours/peer ratios follows the usual output (ratio > 1: ours is faster).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace BenchSupport {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With repetitions, the median stands for the runs.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            if (run.error_occurred) continue;
            const double rate = rateOf(run);
            if (rate <= 0) continue;
            const std::string& function = run.run_name.function_name;
            const size_t cut = function.rfind('_');
            if (cut == std::string::npos) continue;
            std::string what = function.substr(0, cut);
            if (!run.run_name.args.empty()) what += "/" + run.run_name.args;
            m_Rates[what][function.substr(cut + 1)] = rate;
        }
    }

    void PrintRatios() const {
        std::printf("\n%-34s %-8s %16s %10s\n", "comparison", "side", "rate", "ours/them");
        for (const auto& [what, sides] : m_Rates) {
            const auto ours = sides.find("Ours");
            for (const auto& [side, rate] : sides) {
                if (ours == sides.end() || side == "Ours")
                    std::printf("%-34s %-8s %16s\n", what.c_str(), side.c_str(), text(rate).c_str());
                else
                    std::printf("%-34s %-8s %16s %10.2f\n", what.c_str(), side.c_str(),
                                text(rate).c_str(), ours->second / rate);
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
    static std::string text(double rate) {
        char out[32];
        std::snprintf(out, sizeof out, "%.4g", rate);
        return out;
    }

    // what -> side -> rate per second (bytes or items)
    std::map<std::string, std::map<std::string, double>> m_Rates;
};

// Runs every benchmark with the reporter above. On a shared machine the rate
// drifts over seconds, so by default each runs in short repetitions,
// interleaved at random, and the median stands for it; flags given on the
// command line come later and win.
inline int RunInterleaved(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    static char repetitions[] = "--benchmark_repetitions=10";
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    static char minTime[] = "--benchmark_min_time=0.1";
    static char aggregates[] = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, {repetitions, interleaving, minTime, aggregates});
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

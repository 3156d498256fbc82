#pragma once

#include <benchmark/benchmark.h>

#include <vector>

// On a shared machine the rate drifts over seconds: short runs of each
// contender, interleaved at random, with the median of each, keep a ratio
// steady. Flags given on the command line come later and win.
template <class Reporter>
void runInterleaved(int argc, char** argv, Reporter& reporter) {
    std::vector<char*> args(argv, argv + argc);
    static char repetitions[] = "--benchmark_repetitions=10";
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    static char minTime[] = "--benchmark_min_time=0.2";
    static char aggregates[] = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, {repetitions, interleaving, minTime, aggregates});
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks(&reporter);
}

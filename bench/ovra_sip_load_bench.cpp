// A long sipp call load on the stack at the rate given on the command line
// (calls a second, then minutes; 1000 for 10 by default): every 30 s the
// calls completed and failed, the retransmissions sipp counted, the stack's
// resident memory and the share of a core it spent; at the end whether no
// call failed, nothing was retransmitted and the resident memory stayed
// within 10 % from minute 1 to the end, at 64 MiB at most.
//
// The stack runs in this process through the interop harness's driver with
// the default timers, answering every call through the session manager,
// with the library's logging off, as in the calls benchmark.
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/support/sipp_figures.h"
#include "tests/interop/driver/driver.h"
#include "tests/support/event_loop_runner.h"

namespace {

using BenchSupport::SippFigures;

constexpr int kPeriodSeconds = 30;
// What the finished calls of the load may hold with the stack at most.
constexpr long kResidentGoalKb = 64 * 1024;

struct Watched {
    long residentAtMinuteOneKb = 0;
    long residentAtEndKb = 0;
};

// Every period until the load's time is up, one line of figures.
void watchLoad(const std::string& statistics, int seconds, Watched& watched) {
    std::printf("%8s %10s %8s %16s %14s %10s\n", "seconds", "completed", "failed", "retransmissions",
                "resident KiB", "core %");
    QElapsedTimer clock;
    clock.start();
    double cpuBefore = BenchSupport::cpuSecondsOfSelf();
    for (int at = kPeriodSeconds; at <= seconds; at += kPeriodSeconds) {
        TestSupport::spinFor(static_cast<int>(at * 1000 - clock.elapsed()));
        const double cpu = BenchSupport::cpuSecondsOfSelf();
        const long resident = BenchSupport::residentKb();
        SippFigures now;
        BenchSupport::readStatistics(statistics, now);
        std::printf("%8d %10ld %8ld %16ld %14ld %10.1f\n", at, now.successful, now.failed,
                    now.retransmissions, resident, 100.0 * (cpu - cpuBefore) / kPeriodSeconds);
        std::fflush(stdout);
        cpuBefore = cpu;
        if (at == 60) watched.residentAtMinuteOneKb = resident;
        watched.residentAtEndKb = resident;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int rate = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int minutes = argc > 2 ? std::atoi(argv[2]) : 10;
    if (rate <= 0 || minutes <= 0) {
        std::fprintf(stderr, "usage: %s [calls a second] [minutes]\n", argv[0]);
        return 2;
    }
    BenchSupport::SippBench bench;
    if (!bench.ok) return 1;
    bench.driver.setRecording(false);
    bench.driver.setAnswerCalls(true);
    const std::string stack = bench.startDriver("load-benchmark");
    if (stack.empty()) return 1;

    const int seconds = minutes * 60;
    const long calls = static_cast<long>(rate) * seconds;
    std::printf("sipp calls (INVITE with audio, 200, ACK, BYE): -r %d -m %ld, %d min\n", rate, calls,
                minutes);
    Watched watched;
    BenchSupport::SippWatch watch;
    watch.timeoutSeconds = seconds + 120;
    watch.statisticsSeconds = 5;
    watch.whileRunning = [&](const std::string& statistics) { watchLoad(statistics, seconds, watched); };
    const SippFigures f = BenchSupport::sippRun(
        "uac_call.xml", stack, static_cast<int>(calls),
        {"-r", std::to_string(rate), "-l", std::to_string(rate * 4)}, bench.ports,
        {{"HEADERS", ""}, {"HOLD", "0"}}, &BenchSupport::cpuSecondsOfSelf, watch);
    bench.driver.stop();
    if (!f.ok) {
        std::printf("load failed: %s\n", f.problem.c_str());
        return 1;
    }
    const long first = watched.residentAtMinuteOneKb;
    const double growth = first ? 100.0 * (watched.residentAtEndKb - first) / first : 0.0;
    std::printf("completed %ld calls at %.1f calls/s, %ld failed, %ld retransmissions, "
                "%.1f us of CPU per call, median response %.3f ms\n",
                f.successful, f.rate, f.failed, f.retransmissions, f.cpuMicrosecondsPerCall(), f.medianMs);
    std::printf("resident: %ld KiB at minute 1, %ld KiB at the end (%+.1f %%)\n", first,
                watched.residentAtEndKb, growth);
    const bool met = f.failed == 0 && f.retransmissions == 0 && first > 0 && growth <= 10.0 &&
                     watched.residentAtEndKb <= kResidentGoalKb;
    std::printf("goal (no failed call, no retransmission, resident within 10 %% and at most %ld MiB): %s\n",
                kResidentGoalKb / 1024, met ? "met" : "not met");
    return 0;
}

// The stack and kamailio under one sipp OPTIONS flood, each answering 480:
// requests answered per second, the retransmissions sipp counted, the
// median response time and the CPU spent per answered request of each, and
// the ratio of the rates; then a second flood of the stack, whose resident
// memory must stay near the first's, and the memory the stack holds per
// answered request while their timers J run.
//
// The stack runs in this process through the interop harness's driver, with
// the default timers and the library's logging off (no log configuration
// in the working folder). kamailio runs with one UDP worker twice: with tm
// (TLSF shared memory, its transactions kept as long as the stack's timer
// J), the stateful peer the goal names, and stateless.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/sipp_figures.h"
#include "ovra/sip/stack.h"
#include "tests/interop/driver/driver.h"
#include "tests/interop/support/peers.h"
#include "tests/support/port_block.h"

namespace {

using BenchSupport::SippFigures;

constexpr int kCalls = 20000;

SippFigures flood(const std::string& remote, const TestSupport::PortBlock& ports,
                  const std::function<double()>& cpu) {
    return BenchSupport::sippRun("flood_options.xml", remote, kCalls, {"-r", "50000", "-l", "200"},
                                 ports, {}, cpu);
}

}  // namespace

int main() {
    BenchSupport::SippBench bench;
    if (!bench.ok) return 1;
    const TestSupport::PortBlock& ports = bench.ports;
    Interop::Driver& driver = bench.driver;
    // The harness's event log would count in the memory held per request.
    driver.setRecording(false);
    const std::string stack = bench.startDriver("flood-benchmark");
    if (stack.empty()) return 1;
    BenchSupport::SippReport report{
        "sipp OPTIONS flood: -r 50000 -l 200 -m " + std::to_string(kCalls) + ", answered 480",
        "kamailio tm",
        1.0,
        {},
        {},
        {}};
    // The memory the first flood's transactions hold while their timers J
    // run, read as soon as it ends.
    long heldKb = 0;
    long answered = 0;
    // The second flood starts once every answered request has left the
    // registry and the records of completed ones (timer J: 64 T1).
    BenchSupport::runTwice(
        report,
        [&] {
            const long before = BenchSupport::residentKb();
            SippFigures f = flood(stack, ports, &BenchSupport::cpuSecondsOfSelf);
            if (heldKb == 0) {
                heldKb = BenchSupport::residentKb() - before;
                answered = f.successful;
            }
            return f;
        },
        [&] {
            return driver.stack()->m_ActiveTransactions.isEmpty() &&
                   driver.stack()->m_CompletedNists.isEmpty();
        },
        64 * BenchSupport::SippBench::kT1 + 60000);
    driver.stop();

    const auto floodPeer = [&](const std::string& remote, const std::function<double()>& cpu) {
        return flood(remote, ports, cpu);
    };
    report.other = BenchSupport::loadKamailio(
        "tm", {"--config", "flood_tm.cfg", "--shm", "512", "--shm-manager", "tlsf"}, floodPeer);
    const SippFigures stateless = BenchSupport::loadKamailio("sl", {"--config", "flood.cfg"}, floodPeer);

    const int code = BenchSupport::printReport(report);
    BenchSupport::printFigures("kamailio sl", stateless);
    if (report.first.ok && report.other.ok && report.other.cpuMicrosecondsPerCall() > 0)
        std::printf(
            "CPU per answered request, stack/kamailio tm: %.3f (goal: at most 1; "
            "stack/kamailio sl: %.3f)\n",
            report.first.cpuMicrosecondsPerCall() / report.other.cpuMicrosecondsPerCall(),
            stateless.ok && stateless.cpuMicrosecondsPerCall() > 0
                ? report.first.cpuMicrosecondsPerCall() / stateless.cpuMicrosecondsPerCall()
                : 0.0);
    if (answered > 0)
        std::printf(
            "stack resident memory held per answered request during timer J: %.2f KiB "
            "(%ld KiB over %ld requests; goal: at most 1 KiB)\n",
            static_cast<double>(heldKb) / static_cast<double>(answered), heldKb, answered);
    return code == 0 && stateless.ok ? 0 : 1;
}

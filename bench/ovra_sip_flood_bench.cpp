// The stack and kamailio under one sipp OPTIONS flood, each answering 480:
// requests answered per second, the retransmissions sipp counted and the
// median response time of each, and the ratio of the rates; then a second
// flood of the stack, whose resident memory must stay near the first's.
//
// The stack runs in this process through the interop harness's driver, with
// the default timers and the library's logging off (no log configuration
// in the working folder); kamailio runs with one UDP worker.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/sipp_figures.h"
#include "ovra/sip/stack.h"
#include "tests/interop/driver/driver.h"
#include "tests/interop/support/peers.h"
#include "tests/interop/support/peers.h"
#include "tests/support/port_block.h"

namespace {

using BenchSupport::SippFigures;

constexpr int kCalls = 20000;

SippFigures flood(const std::string& remote, const TestSupport::PortBlock& ports) {
    return BenchSupport::sippRun("flood_options.xml", remote, kCalls, {"-r", "50000", "-l", "200"},
                                 ports);
}

bool runKamailio(TestSupport::PeerProcess& launcher, const std::string& command,
                 const std::string& state) {
    const std::string script = Interop::interopSourceDir() + "/peers/kamailio.py";
    std::vector<std::string> arguments{script, command, "--state", state};
    if (command == "up") arguments.insert(arguments.end(), {"--config", "flood.cfg"});
    if (!Interop::startProgram(launcher, "python3", arguments, "python3") || !launcher.waitForExit(60000)) return false;
    if (launcher.exitCode() != 0) std::fprintf(stderr, "%s\n", qPrintable(launcher.report()));
    return launcher.exitCode() == 0;
}

}  // namespace

int main() {
    BenchSupport::SippBench bench;
    if (!bench.ok) return 1;
    const TestSupport::PortBlock& ports = bench.ports;
    Interop::Driver& driver = bench.driver;
    const std::string stack = bench.startDriver("flood-benchmark");
    if (stack.empty()) return 1;
    BenchSupport::SippReport report{
        "sipp OPTIONS flood: -r 50000 -l 200 -m " + std::to_string(kCalls) + ", answered 480",
        "kamailio", 0.5, {}, {}, {}};
    // The second flood starts once every answered request has left the
    // registry (timer J: 64 T1).
    BenchSupport::runTwice(
        report, [&] { return flood(stack, ports); },
        [&] { return driver.stack()->m_ActiveTransactions.isEmpty(); },
        64 * BenchSupport::SippBench::kT1 + 60000);
    driver.stop();

    {
        TestSupport::PeerProcess up("kamailio-flood-up");
        const std::string state = up.folder().toStdString() + "/state.json";
        if (runKamailio(up, "up", state)) {
            setenv("PONDREL_KAMAILIO_STATE", state.c_str(), 1);
            const Interop::KamailioState k = Interop::KamailioState::load();
            report.other = flood("127.0.0.1:" + std::to_string(k.sipPort), ports);
            TestSupport::PeerProcess down("kamailio-flood-down");
            runKamailio(down, "down", state);
        } else {
            report.other.problem = "kamailio did not start";
        }
    }

    return BenchSupport::printReport(report);
}

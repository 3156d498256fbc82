// The stack and kamailio under one sipp OPTIONS flood, each answering 480:
// requests answered per second, the retransmissions sipp counted and the
// median response time of each, and the ratio of the rates; then a second
// flood of the stack, whose resident memory must stay near the first's.
//
// The stack runs in this process through the interop harness's driver, with
// the default timers and the library's logging off (no log configuration
// in the working folder); kamailio runs with one UDP worker.
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/sipp_figures.h"
#include "ovra/sip/stack.h"
#include "tests/interop/driver/driver.h"
#include "tests/interop/support/peer_process.h"
#include "tests/interop/support/peers.h"
#include "tests/support/events_environment.h"
#include "tests/support/port_block.h"

namespace {

using BenchSupport::SippFigures;

constexpr int kCalls = 20000;

SippFigures flood(const std::string& remote, const TestSupport::PortBlock& ports) {
    return BenchSupport::sippRun("flood_options.xml", remote, kCalls, {"-r", "50000", "-l", "200"},
                                 ports);
}

bool runKamailio(Interop::PeerProcess& launcher, const std::string& command,
                 const std::string& state) {
    const std::string script = Interop::interopSourceDir() + "/peers/kamailio.py";
    std::vector<std::string> arguments{script, command, "--state", state};
    if (command == "up") arguments.insert(arguments.end(), {"--config", "flood.cfg"});
    if (!launcher.start("python3", arguments, "python3") || !launcher.waitForExit(60000)) return false;
    if (launcher.exitCode() != 0) std::fprintf(stderr, "%s\n", launcher.report().c_str());
    return launcher.exitCode() == 0;
}

}  // namespace

int main() {
    setenv("PONDREL_INTEROP_DIR", OVRA_BENCH_INTEROP_DIR, 0);
    Ovra::Test::EventsEnvironment events;
    // sipp writes its response times into the working folder; so would a
    // log configuration be read from it: there is none here.
    QTemporaryDir work;
    if (!work.isValid() || !QDir::setCurrent(work.path())) return 1;
    TestSupport::PortBlock ports;
    if (ports.first() == 0) return 1;

    Interop::Description description;
    description.t1 = 500;
    description.t2 = 4000;
    description.t4 = 5000;
    description.password = "flood-benchmark";
    description.firstPort = ports.first();
    description.serverPort = ports.port(30);
    Interop::Driver driver;
    if (!driver.start(description)) return 1;
    const std::string stack = "127.0.0.1:" + std::to_string(driver.sipPort());
    const SippFigures first = flood(stack, ports);
    const long firstPeak = BenchSupport::residentPeakKb();
    // The second flood starts once every answered request has left the
    // registry (timer J: 64 T1).
    TestSupport::spinUntil([&] { return driver.stack()->m_ActiveTransactions.isEmpty(); },
                           64 * 500 + 60000);
    const SippFigures second = flood(stack, ports);
    const long secondPeak = BenchSupport::residentPeakKb();
    driver.stop();

    SippFigures kamailio;
    {
        Interop::PeerProcess up("kamailio-flood-up");
        const std::string state = up.folder() + "/state.json";
        if (runKamailio(up, "up", state)) {
            setenv("PONDREL_KAMAILIO_STATE", state.c_str(), 1);
            const Interop::KamailioState k = Interop::KamailioState::load();
            kamailio = flood("127.0.0.1:" + std::to_string(k.sipPort), ports);
            Interop::PeerProcess down("kamailio-flood-down");
            runKamailio(down, "down", state);
        } else {
            kamailio.problem = "kamailio did not start";
        }
    }

    std::printf("\nsipp OPTIONS flood: -r 50000 -l 200 -m %d, answered 480\n", kCalls);
    std::printf("%-12s %12s %16s %14s\n", "side", "calls/s", "retransmissions", "median ms");
    BenchSupport::printFigures("stack", first);
    BenchSupport::printFigures("stack again", second);
    BenchSupport::printFigures("kamailio", kamailio);
    if (first.ok && kamailio.ok && kamailio.rate > 0)
        std::printf("ratio stack/kamailio: %.3f (goal: at least 0.5)\n", first.rate / kamailio.rate);
    std::printf("stack peak resident: %ld KiB after the first flood, %ld KiB after the second "
                "(%+.1f %%, goal: at most +10 %%)\n",
                firstPeak, secondPeak,
                firstPeak ? 100.0 * (secondPeak - firstPeak) / firstPeak : 0.0);
    return first.ok && second.ok && kamailio.ok ? 0 : 1;
}

// The stack, kamailio and baresip answering one sipp call load each (INVITE
// with an audio offer, 200, ACK, BYE), offered faster than any answers: calls
// completed per second, the retransmissions sipp counted and the median
// response time of each, the CPU per call of the stack and of kamailio, and
// the ratios; then a second load on the stack, whose resident memory must
// stay near the first's.
//
// The stack runs in this process through the interop harness's driver,
// which answers every call through the session manager, with the library's
// logging off (no log configuration in the working folder); baresip
// answers by itself (answermode=auto). kamailio answers through tm with one
// UDP worker (templates/calls_tm.cfg): 180 and 200 by t_reply, the ACK
// absorbed, BYE 200.
#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/sipp_figures.h"
#include "ovra/sip/sessions/manager/ss_session_manager.h"
#include "tests/interop/driver/driver.h"
#include "tests/interop/support/peers.h"
#include "tests/support/port_block.h"

namespace {

using BenchSupport::SippFigures;

constexpr int kCalls = 5000;
// baresip's RTP, two ports a call for a hundred calls at once, beyond the
// port blocks; it moves on to another port of the range when one is taken.
constexpr int kRtpFirst = 45000;
constexpr int kRtpLast = 45999;

// cpu reads the answering side's CPU time; none for a peer whose
// processes the benchmark does not know.
SippFigures load(const std::string& remote, const TestSupport::PortBlock& ports,
                 const std::function<double()>& cpu) {
    return BenchSupport::sippRun("uac_call.xml", remote, kCalls, {"-r", "2000", "-l", "100"}, ports,
                                 {{"HEADERS", ""}, {"HOLD", "0"}}, cpu);
}

}  // namespace

int main() {
    BenchSupport::SippBench bench;
    if (!bench.ok) return 1;
    const TestSupport::PortBlock& ports = bench.ports;
    Interop::Driver& driver = bench.driver;
    bench.driver.setRecording(false);
    bench.driver.setAnswerCalls(true);
    const std::string stack = bench.startDriver("calls-benchmark");
    if (stack.empty()) return 1;
    BenchSupport::SippReport report{
        "sipp calls (INVITE with audio, 200, ACK, BYE): -r 2000 -l 100 -m " + std::to_string(kCalls),
        "baresip", 1, {}, {}, {}};
    // The second load starts once every ended call has left the stack (the
    // INVITE session's closing timer: 64 T1).
    BenchSupport::runTwice(
        report, [&] { return load(stack, ports, &BenchSupport::cpuSecondsOfSelf); },
        [&] {
            // The finished calls' records too: they wait out the same 64*T1.
            const Ovra::Sip::StackPtr& s = *driver.stack().Raw();
            return s.m_Dialogs.isEmpty() && s.m_FinishedDialogs.isEmpty() && s.m_ServerRecords.isEmpty() &&
                   s.m_CompletedNists.isEmpty() && s.getDialogManager()->m_Sessions.isEmpty();
        },
        64 * BenchSupport::SippBench::kT1 + 60000);
    driver.stop();

    const SippFigures kamailio = BenchSupport::loadKamailio(
        "calls", {"--config", "calls_tm.cfg", "--shm", "512", "--shm-manager", "tlsf"},
        [&](const std::string& remote, const std::function<double()>& cpu) { return load(remote, ports, cpu); });

    {
        TestSupport::PeerProcess ua("baresip-calls");
        const unsigned short port = ports.port(20);
        const std::vector<std::string> arguments{
            Interop::interopSourceDir() + "/peers/baresip_console.py", ua.folder().toStdString() + "/ua",
            std::to_string(port), "alice", std::to_string(kRtpFirst), std::to_string(kRtpLast)};
        if (Interop::startProgram(ua, "python3", arguments, "python3", true) && ua.waitForLog("ready", 30000)) {
            report.other = load("127.0.0.1:" + std::to_string(port), ports, {});
        } else {
            report.other.problem = "baresip did not start: " + ua.report().toStdString();
        }
        ua.stop();
    }

    const int code = BenchSupport::printReport(report);
    BenchSupport::printFigures("kamailio tm", kamailio);
    if (report.first.ok)
        std::printf("stack CPU per call: %.1f us (goal: at most 250, aim 150)\n",
                    report.first.cpuMicrosecondsPerCall());
    if (report.first.ok && kamailio.ok && kamailio.cpuMicrosecondsPerCall() > 0)
        std::printf("CPU per call, stack/kamailio tm: %.3f (goal: at most 1)\n",
                    report.first.cpuMicrosecondsPerCall() / kamailio.cpuMicrosecondsPerCall());
    return code == 0 && kamailio.ok ? 0 : 1;
}

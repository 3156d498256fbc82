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
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ovra/sip/stack.h"
#include "tests/interop/driver/driver.h"
#include "tests/interop/support/peer_process.h"
#include "tests/interop/support/peers.h"
#include "tests/support/events_environment.h"
#include "tests/support/port_block.h"

namespace {

constexpr int kCalls = 20000;

struct Figures {
    bool ok = false;
    double rate = 0;             // CallRate(C): calls answered per second
    long retransmissions = 0;    // Retransmissions(C)
    double medianMs = 0;         // of the response times sipp traced
    std::string problem;
};

std::vector<std::string> splitText(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    return parts;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// The last line of sipp's statistics file, read by the header's names.
bool readStatistics(const std::string& path, Figures& figures) {
    std::vector<std::string> lines;
    for (const std::string& line : splitText(readAll(path), '\n'))
        if (!line.empty() && line != "\r") lines.push_back(line);
    if (lines.size() < 2) return false;
    const std::vector<std::string> names = splitText(lines.front(), ';');
    const std::vector<std::string> values = splitText(lines.back(), ';');
    bool rate = false, retransmissions = false;
    for (size_t i = 0; i < names.size() && i < values.size(); ++i) {
        if (names[i] == "CallRate(C)") {
            figures.rate = std::atof(values[i].c_str());
            rate = true;
        } else if (names[i] == "Retransmissions(C)") {
            figures.retransmissions = std::atol(values[i].c_str());
            retransmissions = true;
        }
    }
    return rate && retransmissions;
}

// The median of every response time in the trace files sipp left in the
// working folder (date;time;rtd lines after a header), which it then loses.
bool readResponseTimes(Figures& figures) {
    std::vector<double> times;
    const QDir here(QDir::currentPath());
    for (const QString& name : here.entryList({"*_rtt.csv"}, QDir::Files)) {
        const std::string path = here.filePath(name).toStdString();
        for (const std::string& line : splitText(readAll(path), '\n')) {
            const std::vector<std::string> fields = splitText(line, ';');
            if (fields.size() >= 2 && !fields[1].empty() && std::isdigit(fields[1][0]))
                times.push_back(std::atof(fields[1].c_str()));
        }
        QFile::remove(QString::fromStdString(path));
    }
    if (times.empty()) return false;
    std::nth_element(times.begin(), times.begin() + static_cast<long>(times.size() / 2), times.end());
    figures.medianMs = times[times.size() / 2];
    return true;
}

Figures flood(const std::string& remote, const TestSupport::PortBlock& ports) {
    Figures figures;
    Interop::SippSession session;
    const std::string statistics = session.folder() + "/statistics.csv";
    Interop::SippRun run;
    run.scenario = "flood_options.xml";
    run.remote = remote;
    run.port = ports.port(10);
    run.mediaPort = ports.port(11);
    run.controlPort = ports.port(14);
    run.calls = kCalls;
    run.timeoutSeconds = 600;
    run.extra = {"-r", "50000", "-l", "200", "-trace_stat", "-stf", statistics, "-fd", "1",
                 "-trace_rtt", "-rtt_freq", "1000"};
    if (!session.start(run)) {
        figures.problem = "sipp did not start";
        return figures;
    }
    const Interop::SippResult result = session.finish();
    if (!readStatistics(statistics, figures)) figures.problem = "no statistics from sipp";
    if (!readResponseTimes(figures)) figures.problem = "no response times from sipp";
    if (!result.passed && figures.problem.empty())
        figures.problem = "sipp exited with " + std::to_string(result.exitCode);
    if (!figures.problem.empty()) figures.problem += "\n" + result.output;
    figures.ok = figures.problem.empty();
    return figures;
}

// The process's peak resident size, in KiB.
long residentPeakKb() {
    for (const std::string& line : splitText(readAll("/proc/self/status"), '\n'))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

void print(const char* side, const Figures& f) {
    if (!f.ok) {
        std::printf("%-12s failed: %s\n", side, f.problem.c_str());
        return;
    }
    std::printf("%-12s %12.1f %16ld %14.3f\n", side, f.rate, f.retransmissions, f.medianMs);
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
    const Figures first = flood(stack, ports);
    const long firstPeak = residentPeakKb();
    // The second flood starts once every answered request has left the
    // registry (timer J: 64 T1).
    TestSupport::spinUntil([&] { return driver.stack()->m_ActiveTransactions.isEmpty(); },
                           64 * 500 + 60000);
    const Figures second = flood(stack, ports);
    const long secondPeak = residentPeakKb();
    driver.stop();

    Figures kamailio;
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
    print("stack", first);
    print("stack again", second);
    print("kamailio", kamailio);
    if (first.ok && kamailio.ok && kamailio.rate > 0)
        std::printf("ratio stack/kamailio: %.3f (goal: at least 0.5)\n", first.rate / kamailio.rate);
    std::printf("stack peak resident: %ld KiB after the first flood, %ld KiB after the second "
                "(%+.1f %%, goal: at most +10 %%)\n",
                firstPeak, secondPeak,
                firstPeak ? 100.0 * (secondPeak - firstPeak) / firstPeak : 0.0);
    return first.ok && second.ok && kamailio.ok ? 0 : 1;
}

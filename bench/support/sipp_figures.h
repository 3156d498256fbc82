// Shared by the benchmarks that measure a SIP side under a sipp run: the
// statistics sipp writes with -trace_stat, the median of its -trace_rtt
// files, the CPU the answering side spent and the process's peak resident
// size.
#pragma once

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/interop/driver/driver.h"
#include "tests/interop/support/peers.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/events_environment.h"
#include "tests/support/port_block.h"

namespace BenchSupport {

struct SippFigures {
    bool ok = false;
    double rate = 0;             // calls completed per second
    long failed = 0;             // FailedCall(C)
    long retransmissions = 0;    // Retransmissions(C)
    double medianMs = 0;         // of the response times sipp traced
    long successful = 0;         // SuccessfulCall(C)
    double cpuSeconds = 0;       // the answering side's, over the run; 0 unknown
    std::string problem;

    double cpuMicrosecondsPerCall() const {
        return successful > 0 ? 1e6 * cpuSeconds / static_cast<double>(successful) : 0;
    }
};

// This process's user and system time.
inline double cpuSecondsOfSelf() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The user and system time of every live process of a process group (a
// peer and its workers), from /proc.
inline double cpuSecondsOfGroup(int group) {
    double ticks = 0;
    DIR* proc = opendir("/proc");
    if (!proc) return 0;
    while (dirent* entry = readdir(proc)) {
        if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0]))) continue;
        std::ifstream in(std::string("/proc/") + entry->d_name + "/stat");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The fields after the command's closing parenthesis: state is the
        // third, the group the fifth, utime and stime the fourteenth and
        // fifteenth of the line.
        const size_t close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(text.substr(close + 2));
        std::vector<std::string> f;
        std::string field;
        while (fields >> field) f.push_back(field);
        if (f.size() < 13 || std::atoi(f[2].c_str()) != group) continue;
        ticks += std::atof(f[11].c_str()) + std::atof(f[12].c_str());
    }
    closedir(proc);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

inline std::vector<std::string> splitText(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    return parts;
}

inline std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// A time of sipp's statistics file, "date<TAB>time<TAB>epoch", as epoch seconds.
inline double epochSeconds(const std::string& value) {
    const std::vector<std::string> parts = splitText(value, '\t');
    return parts.size() == 3 ? std::atof(parts[2].c_str()) : 0;
}

// The last line of sipp's statistics file, read by the header's names.
inline bool readStatistics(const std::string& path, SippFigures& figures) {
    std::vector<std::string> lines;
    for (const std::string& line : splitText(readAll(path), '\n'))
        if (!line.empty() && line != "\r") lines.push_back(line);
    if (lines.size() < 2) return false;
    const std::vector<std::string> names = splitText(lines.front(), ';');
    const std::vector<std::string> values = splitText(lines.back(), ';');
    long successful = -1;
    double start = 0;
    double now = 0;
    bool retransmissions = false;
    for (size_t i = 0; i < names.size() && i < values.size(); ++i) {
        if (names[i] == "SuccessfulCall(C)") {
            successful = std::atol(values[i].c_str());
            figures.successful = successful;
        } else if (names[i] == "FailedCall(C)") {
            figures.failed = std::atol(values[i].c_str());
        } else if (names[i] == "Retransmissions(C)") {
            figures.retransmissions = std::atol(values[i].c_str());
            retransmissions = true;
        } else if (names[i] == "StartTime") {
            start = epochSeconds(values[i]);
        } else if (names[i] == "CurrentTime") {
            now = epochSeconds(values[i]);
        }
    }
    // The file's elapsed times are whole seconds; the run's own clock is finer.
    const double seconds = now - start;
    if (successful < 0 || start <= 0 || seconds <= 0 || !retransmissions) return false;
    figures.rate = successful / seconds;
    return true;
}

// The median of every response time in the trace files sipp left in the
// working folder (date;time;rtd lines after a header), which it then loses.
inline bool readResponseTimes(SippFigures& figures) {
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

// For a long sipp run: its time-out, and what runs while it goes on (given
// the statistics file, which sipp rewrites every statisticsSeconds).
struct SippWatch {
    int timeoutSeconds = 600;
    int statisticsSeconds = 1;
    std::function<void(const std::string& statistics)> whileRunning;
};

// One sipp run against remote with statistics and response times traced;
// extra holds the run's rate, limit and the like, fields the scenario's.
inline SippFigures sippRun(const char* scenario, const std::string& remote, int calls,
                           const std::vector<std::string>& extra,
                           const TestSupport::PortBlock& ports,
                           const std::vector<std::pair<std::string, std::string>>& fields = {},
                           const std::function<double()>& cpu = &cpuSecondsOfSelf,
                           const SippWatch& watch = {}) {
    SippFigures figures;
    Interop::SippSession session;
    const std::string statistics = session.folder() + "/statistics.csv";
    Interop::SippRun run;
    run.scenario = scenario;
    run.remote = remote;
    run.port = ports.port(10);
    run.mediaPort = ports.port(11);
    run.controlPort = ports.port(14);
    run.calls = calls;
    run.timeoutSeconds = watch.timeoutSeconds;
    run.extra = extra;
    run.fields = fields;
    run.extra.insert(run.extra.end(), {"-trace_stat", "-stf", statistics, "-fd",
                                       std::to_string(watch.statisticsSeconds), "-trace_rtt",
                                       "-rtt_freq", "1000"});
    const double cpuBefore = cpu ? cpu() : 0;
    if (!session.start(run)) {
        figures.problem = "sipp did not start";
        return figures;
    }
    if (watch.whileRunning) watch.whileRunning(statistics);
    const Interop::SippResult result = session.finish();
    if (cpu) figures.cpuSeconds = cpu() - cpuBefore;
    // Failed calls are part of the figures; only a run without them fails.
    if (!readStatistics(statistics, figures)) figures.problem = "no statistics from sipp";
    else if (!readResponseTimes(figures)) figures.problem = "no response times from sipp";
    // sipp's output of a failed load is long: its beginning tells enough.
    if (!figures.problem.empty()) figures.problem += "\n" + result.output.substr(0, 3000);
    figures.ok = figures.problem.empty();
    return figures;
}

// Where a benchmark of the stack under sipp runs: the library's loops, an
// empty working folder (sipp writes its response times there; a log
// configuration would be read from it, and there is none, so the library
// does not log) and a port block. The target defines OVRA_BENCH_INTEROP_DIR.
class SippBench {
public:
    SippBench() {
        setenv("PONDREL_INTEROP_DIR", OVRA_BENCH_INTEROP_DIR, 0);
        ok = work.isValid() && QDir::setCurrent(work.path()) && ports.first() != 0;
    }
    // The driver's stack with the default timers (T1 500 ms) on the block;
    // its address for sipp, empty when it did not start.
    std::string startDriver(const char* password) {
        Interop::Description d;
        d.t1 = kT1;
        d.t2 = 4000;
        d.t4 = 5000;
        d.password = password;
        d.firstPort = ports.first();
        d.serverPort = ports.port(30);
        if (!driver.start(d)) return std::string();
        return "127.0.0.1:" + std::to_string(driver.sipPort());
    }

    static constexpr unsigned int kT1 = 500;
    Ovra::Test::EventsEnvironment events;
    QTemporaryDir work;
    TestSupport::PortBlock ports;
    Interop::Driver driver;
    bool ok = false;
};

// A field of this process's status, in KiB.
inline long statusKb(const char* field) {
    const size_t length = std::char_traits<char>::length(field);
    for (const std::string& line : splitText(readAll("/proc/self/status"), '\n'))
        if (line.compare(0, length, field) == 0) return std::atol(line.c_str() + length);
    return 0;
}

// The process's peak resident size, in KiB.
inline long residentPeakKb() {
    return statusKb("VmHWM:");
}
// Its resident size now, in KiB.
inline long residentKb() {
    return statusKb("VmRSS:");
}

// kamailio.py run with the command ("up", "down") on the state file.
inline bool runKamailio(TestSupport::PeerProcess& launcher, const std::string& command,
                        const std::string& state, const std::vector<std::string>& options = {}) {
    const std::string script = Interop::interopSourceDir() + "/peers/kamailio.py";
    std::vector<std::string> arguments{script, command, "--state", state};
    arguments.insert(arguments.end(), options.begin(), options.end());
    if (!Interop::startProgram(launcher, "python3", arguments, "python3") || !launcher.waitForExit(60000))
        return false;
    if (launcher.exitCode() != 0) std::fprintf(stderr, "%s\n", qPrintable(launcher.report()));
    return launcher.exitCode() == 0;
}

// One load (remote, cpu) -> SippFigures of a kamailio started with the
// options, its CPU counted over its whole process group.
template <class Load>
SippFigures loadKamailio(const char* name, const std::vector<std::string>& options, Load load) {
    SippFigures figures;
    TestSupport::PeerProcess up(QString("kamailio-%1-up").arg(name));
    const std::string state = up.folder().toStdString() + "/state.json";
    if (!runKamailio(up, "up", state, options)) {
        figures.problem = "kamailio did not start";
        return figures;
    }
    setenv("PONDREL_KAMAILIO_STATE", state.c_str(), 1);
    const Interop::KamailioState k = Interop::KamailioState::load();
    const int group = k.pid;
    figures = load("127.0.0.1:" + std::to_string(k.sipPort),
                   std::function<double()>([group] { return cpuSecondsOfGroup(group); }));
    TestSupport::PeerProcess down(QString("kamailio-%1-down").arg(name));
    runKamailio(down, "down", state);
    return figures;
}

inline void printFigures(const char* side, const SippFigures& f) {
    if (!f.ok) {
        std::printf("%-12s failed: %s\n", side, f.problem.c_str());
        return;
    }
    std::printf("%-12s %12.1f %8ld %16ld %14.3f %12.1f\n", side, f.rate, f.failed,
                f.retransmissions, f.medianMs, f.cpuMicrosecondsPerCall());
}

// The table of a stack's two runs beside the peer's, the ratio of the
// stack's first rate to the peer's against its goal and the growth of the
// peak resident size; the exit code (0 when every run worked).
struct SippReport {
    std::string title;     // the load, as its own line
    const char* peer;      // the peer's name in the table
    double ratioGoal;      // stack/peer at least
    SippFigures first, second, other;
    long firstPeakKb = 0, secondPeakKb = 0;
};

// The stack's two runs into the report, the second once drained() holds
// (at most waitMs later), each followed by the peak resident size.
template <class Run, class Drained>
void runTwice(SippReport& r, Run run, Drained drained, int waitMs) {
    r.first = run();
    r.firstPeakKb = residentPeakKb();
    TestSupport::spinUntil(drained, waitMs);
    r.second = run();
    r.secondPeakKb = residentPeakKb();
}

inline int printReport(const SippReport& r) {
    std::printf("\n%s\n", r.title.c_str());
    std::printf("%-12s %12s %8s %16s %14s %12s\n", "side", "calls/s", "failed", "retransmissions",
                "median ms", "CPU us/call");
    printFigures("stack", r.first);
    printFigures("stack again", r.second);
    printFigures(r.peer, r.other);
    if (r.first.ok && r.other.ok && r.other.rate > 0)
        std::printf("ratio stack/%s: %.3f (goal: at least %g)\n", r.peer, r.first.rate / r.other.rate,
                    r.ratioGoal);
    std::printf("stack peak resident: %ld KiB after the first run, %ld KiB after the second "
                "(%+.1f %%, goal: at most +10 %%)\n",
                r.firstPeakKb, r.secondPeakKb,
                r.firstPeakKb ? 100.0 * (r.secondPeakKb - r.firstPeakKb) / r.firstPeakKb : 0.0);
    return r.first.ok && r.second.ok && r.other.ok ? 0 : 1;
}

}  // namespace BenchSupport

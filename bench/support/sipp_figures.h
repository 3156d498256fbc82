// Shared by the benchmarks that measure a SIP side under a sipp run: the
// statistics sipp writes with -trace_stat, the median of its -trace_rtt
// files, and the process's peak resident size.
#pragma once

#include <QDir>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/interop/support/peers.h"
#include "tests/support/port_block.h"

namespace BenchSupport {

struct SippFigures {
    bool ok = false;
    double rate = 0;             // CallRate(C): calls completed per second
    long retransmissions = 0;    // Retransmissions(C)
    double medianMs = 0;         // of the response times sipp traced
    std::string problem;
};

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

// The last line of sipp's statistics file, read by the header's names.
inline bool readStatistics(const std::string& path, SippFigures& figures) {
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

// One sipp run against remote with statistics and response times traced;
// extra holds the run's rate, limit and the like.
inline SippFigures sippRun(const char* scenario, const std::string& remote, int calls,
                           const std::vector<std::string>& extra,
                           const TestSupport::PortBlock& ports) {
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
    run.timeoutSeconds = 600;
    run.extra = extra;
    run.extra.insert(run.extra.end(), {"-trace_stat", "-stf", statistics, "-fd", "1",
                                       "-trace_rtt", "-rtt_freq", "1000"});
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
inline long residentPeakKb() {
    for (const std::string& line : splitText(readAll("/proc/self/status"), '\n'))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

inline void printFigures(const char* side, const SippFigures& f) {
    if (!f.ok) {
        std::printf("%-12s failed: %s\n", side, f.problem.c_str());
        return;
    }
    std::printf("%-12s %12.1f %16ld %14.3f\n", side, f.rate, f.retransmissions, f.medianMs);
}

}  // namespace BenchSupport

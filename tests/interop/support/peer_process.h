#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace Interop {

// A program of the test (kamailio's launcher, sipp, a Python peer) in a
// process group of its own, its standard output and error in a log file of
// the run folder. It is stopped by its pid, SIGTERM first and SIGKILL to its
// group after five seconds, also when the test fails; a failing test prints
// its log. Nothing here waits without a deadline.
class PeerProcess {
public:
    explicit PeerProcess(std::string name);
    ~PeerProcess();

    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // False when the program cannot be found (the failure names package)
    // or does not start.
    // With input, its standard input is a pipe that writeInput feeds;
    // else /dev/null.
    bool start(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& package, bool input = false);
    // Writes text whole to the program's standard input; false without a
    // pipe or when the program is gone.
    bool writeInput(const std::string& text);
    // Until the log holds text; false when the program exits first or the
    // deadline passes.
    bool waitForLog(const std::string& text, int deadlineMs);
    // Until the program ends by itself; false at the deadline.
    bool waitForExit(int deadlineMs);
    // Stops it; true when no process of its group is left.
    bool stop();

    bool running();
    bool groupAlive() const;
    int exitCode() const { return m_ExitCode; }
    pid_t pid() const { return m_Pid; }
    std::string log() const;
    const std::string& logPath() const { return m_LogPath; }
    // The run folder of this program (made on first use); removed with the
    // process unless the test failed, so a failure leaves its files to read.
    const std::string& folder();
    // The log with a heading, for a failure message.
    std::string report() const;

private:
    void reap(bool block);

    std::string m_Name;
    std::string m_Folder;
    std::string m_LogPath;
    pid_t m_Pid = -1;
    int m_Input = -1;
    bool m_Exited = false;
    int m_ExitCode = -1;
};

// The program's full path, or empty.
std::string findProgram(const std::string& program);
// A fresh folder for a run, below the system's temporary folder.
std::string makeRunFolder(const std::string& prefix);
// The source folder of the harness (scripts, templates, scenarios).
std::string interopSourceDir();

}  // namespace Interop

#include "tests/interop/support/peer_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <QThread>
#include <cerrno>
#include <functional>
#include <iostream>

#include "tests/support/event_loop_runner.h"

namespace Interop {

namespace {

constexpr int kStopGraceMs = 5000;

// Waits for a condition while the Qt loop and libovra's loop run, so a
// stack under test keeps answering.
bool waitFor(const std::function<bool()>& done, int deadlineMs) {
    return TestSupport::spinUntil(done, deadlineMs);
}

}  // namespace

std::string findProgram(const std::string& program) {
    if (program.find('/') != std::string::npos)
        return access(program.c_str(), X_OK) == 0 ? program : "";
    QString path = QStandardPaths::findExecutable(QString::fromStdString(program));
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(QString::fromStdString(program),
                                              {"/usr/sbin", "/sbin", "/usr/local/sbin"});
    return path.toStdString();
}

std::string makeRunFolder(const std::string& prefix) {
    std::string pattern = QDir::tempPath().toStdString() + "/" + prefix + "XXXXXX";
    char* made = mkdtemp(&pattern[0]);
    return made ? std::string(made) : std::string();
}

std::string interopSourceDir() {
    const char* dir = getenv("PONDREL_INTEROP_DIR");
    return dir ? std::string(dir) : std::string();
}

PeerProcess::PeerProcess(std::string name) : m_Name(std::move(name)) {}

PeerProcess::~PeerProcess() {
    if (m_Input >= 0) ::close(m_Input);
    if (m_Pid > 0 && !stop())
        ADD_FAILURE() << m_Name << ": processes were left after stopping it\n" << report();
    if (::testing::Test::HasFailure()) {
        if (!m_LogPath.empty()) std::cerr << report();
    } else if (!m_Folder.empty()) {
        QDir(QString::fromStdString(m_Folder)).removeRecursively();
    }
}

const std::string& PeerProcess::folder() {
    if (m_Folder.empty()) m_Folder = makeRunFolder("pondrel-" + m_Name + "-");
    return m_Folder;
}

bool PeerProcess::start(const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& package, bool input) {
    const std::string path = findProgram(program);
    if (path.empty()) {
        ADD_FAILURE() << program << " is not installed: install the Debian package " << package
                      << " (scripts/install-deps)";
        return false;
    }
    const std::string& folder = this->folder();
    if (folder.empty()) {
        ADD_FAILURE() << "no run folder for " << m_Name;
        return false;
    }
    m_LogPath = folder + "/" + m_Name + ".log";
    const int log = ::open(m_LogPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (log < 0) {
        ADD_FAILURE() << "cannot write " << m_LogPath;
        return false;
    }
    std::vector<std::string> all{path};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(&a[0]);
    argv.push_back(nullptr);

    int pipeEnds[2] = {-1, -1};
    if (input && ::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        ::close(log);
        ADD_FAILURE() << "no pipe for the input of " << m_Name;
        return false;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();
        const int in = input ? pipeEnds[0] : ::open("/dev/null", O_RDONLY);
        ::dup2(in, 0);
        ::dup2(log, 1);
        ::dup2(log, 2);
        ::execv(path.c_str(), argv.data());
        _exit(127);
    }
    ::close(log);
    if (input) {
        ::close(pipeEnds[0]);
        if (m_Input >= 0) ::close(m_Input);
        m_Input = pipeEnds[1];
    }
    if (pid < 0) {
        ADD_FAILURE() << "cannot start " << path;
        return false;
    }
    m_Pid = pid;
    m_Exited = false;
    m_ExitCode = -1;
    return true;
}

void PeerProcess::reap(bool block) {
    if (m_Pid <= 0 || m_Exited) return;
    int status = 0;
    const pid_t done = ::waitpid(m_Pid, &status, block ? 0 : WNOHANG);
    if (done == m_Pid) {
        m_Exited = true;
        m_ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    } else if (done < 0 && errno == ECHILD) {
        m_Exited = true;
    }
}

bool PeerProcess::running() {
    reap(false);
    return m_Pid > 0 && !m_Exited;
}

bool PeerProcess::groupAlive() const {
    return m_Pid > 0 && (::killpg(m_Pid, 0) == 0 || errno == EPERM);
}

bool PeerProcess::waitForLog(const std::string& text, int deadlineMs) {
    bool found = false;
    waitFor(
        [&] {
            found = log().find(text) != std::string::npos;
            return found || !running();
        },
        deadlineMs);
    if (!found) found = log().find(text) != std::string::npos;
    return found;
}

bool PeerProcess::writeInput(const std::string& text) {
    if (m_Input < 0 || !running()) return false;
    // A program that ended meanwhile must fail the write, not the test process.
    ::signal(SIGPIPE, SIG_IGN);
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(m_Input, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool PeerProcess::waitForExit(int deadlineMs) {
    return waitFor([&] { return !running(); }, deadlineMs);
}

bool PeerProcess::stop() {
    if (m_Pid <= 0) return true;
    if (running()) ::kill(m_Pid, SIGTERM);
    waitFor([&] { return !running() && !groupAlive(); }, kStopGraceMs);
    const bool clean = !groupAlive();
    if (!clean) {
        ::killpg(m_Pid, SIGKILL);
        waitFor([&] { return !running() && !groupAlive(); }, kStopGraceMs);
    }
    reap(false);
    return clean;
}

std::string PeerProcess::log() const {
    QFile file(QString::fromStdString(m_LogPath));
    if (!file.open(QIODevice::ReadOnly)) return std::string();
    return file.readAll().toStdString();
}

std::string PeerProcess::report() const {
    return "----- log of " + m_Name + " (" + m_LogPath + ") -----\n" + log() + "\n----- end of " +
           m_Name + " -----\n";
}

}  // namespace Interop

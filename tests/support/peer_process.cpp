#include "tests/support/peer_process.h"

#include "tests/support/event_loop_runner.h"
#include "tests/support/peer_groups.h"
#include "tests/support/port_block.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace TestSupport {

namespace {

// On a loaded machine a peer (prosody closing its sessions, then its
// sockets, about 11 s at most of its own) can take longer than that to end
// on SIGTERM.
constexpr int kStopGraceMs = 30000;

bool accepts(quint16 port) {
    QTcpSocket probe;
    probe.connectToHost(QStringLiteral("127.0.0.1"), port);
    const bool connected = probe.waitForConnected(200);
    probe.abort();
    return connected;
}

qint64 readPid(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    return file.readAll().trimmed().toLongLong();
}

bool inFailedTest() {
    return ::testing::UnitTest::GetInstance()->current_test_info() &&
           ::testing::Test::HasFailure();
}

}  // namespace

PeerProcess::PeerProcess(const QString& name) : m_name(name) {}

PeerProcess::~PeerProcess() {
    closeInput();
    if (!m_released && !stop() && ::testing::UnitTest::GetInstance()->current_test_info())
        ADD_FAILURE() << qPrintable(m_name) << ": processes were left after stopping it\n"
                      << qPrintable(report());
    const bool failed = inFailedTest();
    if (failed && QFile::exists(logPath())) std::cerr << qPrintable(report());
    if (!failed && !m_ownFolder.isEmpty() && !m_released) QDir(m_ownFolder).removeRecursively();
}

QString PeerProcess::findProgram(const QString& name) {
    if (name.contains(QLatin1Char('/'))) return QFileInfo(name).isExecutable() ? name : QString();
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty()) {
        path = QStandardPaths::findExecutable(
            name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/local/sbin")});
    }
    return path;
}

quint16 PeerProcess::freeLoopbackPort() {
    // Ports below the kernel's ephemeral range, from blocks this process
    // holds until it ends: a port bound to 0 elsewhere (another test's) can
    // be handed out again before its peer binds it, and a probe connecting to
    // an ephemeral port nobody listens on can connect to itself; either way
    // a peer that never got its port looked ready.
    static std::mutex lock;
    static std::vector<std::unique_ptr<PortBlock>> blocks;
    static int next = PortBlock::kSize;
    std::lock_guard<std::mutex> guard(lock);
    for (int tries = 0; tries < 4 * PortBlock::kSize; ++tries) {
        if (next == PortBlock::kSize) {
            auto block = std::make_unique<PortBlock>();
            if (block->first() == 0) return 0;
            blocks.push_back(std::move(block));
            next = 0;
        }
        const quint16 port = blocks.back()->port(next++);
        QTcpServer server;
        if (server.listen(QHostAddress(QStringLiteral("127.0.0.1")), port)) return port;
    }
    return 0;
}

bool PeerProcess::isAlive(qint64 pid) {
    if (pid <= 0) return false;
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH) return false;
    // An ended child that nobody reaped yet is no peer any more.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray text = stat.readAll();
    const int end = text.lastIndexOf(')');
    return end < 0 || text.mid(end + 2, 1) != "Z";
}

bool PeerProcess::stopPid(qint64 pid, int graceMs) {
    if (!isAlive(pid)) return true;
    ::kill(pid_t(pid), SIGTERM);
    if (spinUntil([pid] { return !isAlive(pid); }, graceMs)) return true;
    ::kill(pid_t(pid), SIGKILL);
    return spinUntil([pid] { return !isAlive(pid); }, 3000);
}

QString PeerProcess::folder() {
    if (!m_launch.folder.isEmpty()) return m_launch.folder;
    if (m_ownFolder.isEmpty()) {
        QByteArray pattern =
            QFile::encodeName(QDir::tempPath() + QStringLiteral("/pondrel-") + m_name + QStringLiteral("-XXXXXX"));
        if (::mkdtemp(pattern.data())) m_ownFolder = QFile::decodeName(pattern);
    }
    return m_ownFolder;
}

QString PeerProcess::logPath() const {
    const QString where = m_launch.folder.isEmpty() ? m_ownFolder : m_launch.folder;
    return where.isEmpty() ? QString() : QDir(where).filePath(m_name + QStringLiteral(".log"));
}

QString PeerProcess::log() const {
    QFile file(logPath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString PeerProcess::report() const {
    return QStringLiteral("----- log of %1 (%2) -----\n%3\n----- end of %1 -----\n")
        .arg(m_name, logPath(), log());
}

bool PeerProcess::fail(const QString& reason) {
    m_error = reason + QStringLiteral("\n--- ") + m_launch.program + QStringLiteral(" log ---\n") +
              log();
    stop();
    return false;
}

void PeerProcess::reap(bool block) {
    if (!m_attached || m_pid <= 0 || m_exited) return;
    int status = 0;
    const pid_t done = ::waitpid(pid_t(m_pid), &status, block ? 0 : WNOHANG);
    if (done == pid_t(m_pid)) {
        m_exited = true;
        m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    } else if (done < 0 && errno == ECHILD) {
        m_exited = true;
    }
}

bool PeerProcess::running() {
    if (m_attached) {
        reap(false);
        return m_pid > 0 && !m_exited;
    }
    return isAlive(m_wrapperPid) && (m_launch.pidFile.isEmpty() || m_pid == 0 || isAlive(m_pid));
}

bool PeerProcess::groupAlive() const {
    if (!m_attached) return isAlive(m_pid) || isAlive(m_wrapperPid);
    return m_pid > 0 && (::killpg(pid_t(m_pid), 0) == 0 || errno == EPERM);
}

void PeerProcess::closeInput() {
    if (m_input >= 0) ::close(m_input);
    m_input = -1;
}

bool PeerProcess::start(const TLaunch& launch) {
    m_launch = launch;
    m_error.clear();
    m_pid = 0;
    m_wrapperPid = 0;
    m_exited = false;
    m_exitCode = -1;
    const QString program = findProgram(launch.program);
    if (program.isEmpty()) {
        m_error = launch.program + QStringLiteral(" is missing (Debian package ") + launch.package +
                  QStringLiteral(", scripts/install-deps)");
        return false;
    }
    if (folder().isEmpty()) return fail(QStringLiteral("no folder for ") + m_name);
    const bool started = launch.lifetimeSeconds > 0 ? startDetached(program) : startAttached(program);
    if (!started) return fail(QStringLiteral("could not start"));
    // Without a port or pid file to wait for, started is ready: what it
    // does next (also ending at once) is the caller's to judge.
    if (launch.port == 0 && launch.pidFile.isEmpty()) return true;

    const bool ready = spinUntil(
        [&] {
            if (!running()) return true;
            if (m_pid == 0) m_pid = readPid(launch.pidFile);
            return m_pid != 0 && (launch.port == 0 || accepts(launch.port));
        },
        launch.deadlineMs);
    if (!running()) return fail(QStringLiteral("ended before it answered"));
    if (!ready) {
        return fail(QStringLiteral("did not answer on 127.0.0.1:%1 within %2 ms")
                        .arg(launch.port)
                        .arg(launch.deadlineMs));
    }
    return true;
}

bool PeerProcess::startAttached(const QString& program) {
    m_attached = true;
    const QByteArray logFile = QFile::encodeName(logPath());
    const int log = ::open(logFile.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (log < 0) return false;
    std::vector<std::string> all{QFile::encodeName(program).toStdString()};
    for (const QString& argument : m_launch.arguments) all.push_back(argument.toStdString());
    std::vector<char*> argv;
    for (std::string& argument : all) argv.push_back(&argument[0]);
    argv.push_back(nullptr);
    // A launch without a folder runs where the test runs.
    const QByteArray workingFolder = QFile::encodeName(m_launch.folder);

    int pipeEnds[2] = {-1, -1};
    if (m_launch.input && ::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        ::close(log);
        return false;
    }
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // A group of its own, so a peer's children end with it, and an end
        // with the case's process.
        PeerGroups::becomePeer(parent);
        const int in = m_launch.input ? pipeEnds[0] : ::open("/dev/null", O_RDONLY);
        ::dup2(in, 0);
        ::dup2(log, 1);
        ::dup2(log, 2);
        // Nothing else of the case's: a descriptor it waits on (a pipe of a
        // death test) would stay open for as long as the peer runs.
        if (::close_range(3, ~0U, 0) != 0)
            for (int fd = 3; fd < 4096; ++fd) ::close(fd);
        if (!workingFolder.isEmpty() && ::chdir(workingFolder.constData()) != 0) _exit(126);
        ::execv(argv[0], argv.data());
        _exit(127);
    }
    ::close(log);
    if (m_launch.input) {
        ::close(pipeEnds[0]);
        closeInput();
        m_input = pipeEnds[1];
    }
    if (pid < 0) return false;
    m_pid = pid;
    PeerGroups::add(pid);
    return true;
}

bool PeerProcess::startDetached(const QString& program) {
    m_attached = false;
    QProcess detached;
    detached.setProgram(findProgram(QStringLiteral("timeout")));
    detached.setArguments(QStringList{QString::number(m_launch.lifetimeSeconds), program} +
                          m_launch.arguments);
    detached.setWorkingDirectory(folder());
    detached.setStandardInputFile(QProcess::nullDevice());
    detached.setStandardOutputFile(logPath(), QIODevice::Append);
    detached.setStandardErrorFile(logPath(), QIODevice::Append);
    if (!detached.startDetached(&m_wrapperPid)) return false;
    m_pid = m_launch.pidFile.isEmpty() ? m_wrapperPid : 0;
    return true;
}

bool PeerProcess::writeInput(const QByteArray& text) {
    if (m_input < 0 || !running()) return false;
    // A peer that ended meanwhile must fail the write, not the test process.
    ::signal(SIGPIPE, SIG_IGN);
    qint64 done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(m_input, text.constData() + done, size_t(text.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

bool PeerProcess::waitForLog(const QString& text, int deadlineMs) {
    bool found = false;
    spinUntil(
        [&] {
            found = log().contains(text);
            return found || !running();
        },
        deadlineMs);
    return found || log().contains(text);
}

bool PeerProcess::waitForExit(int deadlineMs) {
    return spinUntil([&] { return !running(); }, deadlineMs);
}

bool PeerProcess::stop() {
    closeInput();
    bool clean = true;
    if (m_attached) {
        if (m_pid <= 0) return true;
        if (running()) ::kill(pid_t(m_pid), SIGTERM);
        spinUntil([&] { return !running() && !groupAlive(); }, kStopGraceMs);
        clean = !groupAlive();
        if (!clean) {
            ::killpg(pid_t(m_pid), SIGKILL);
            spinUntil([&] { return !running() && !groupAlive(); }, kStopGraceMs);
        }
        reap(false);
        if (!groupAlive()) PeerGroups::remove(pid_t(m_pid));
        // The pid stays readable; the group is gone.
        return clean;
    }
    if (m_pid > 0 && m_pid != m_wrapperPid) clean = stopPid(m_pid) && clean;
    clean = stopPid(m_wrapperPid) && clean;
    // The wrapper was started detached; reap it if it is ours after all.
    if (m_wrapperPid > 0) ::waitpid(pid_t(m_wrapperPid), nullptr, WNOHANG);
    m_pid = 0;
    m_wrapperPid = 0;
    return clean;
}

}  // namespace TestSupport

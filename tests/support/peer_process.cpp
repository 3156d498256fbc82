#include "tests/support/peer_process.h"

#include "tests/support/event_loop_runner.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>

#include <errno.h>
#include <signal.h>
#include <sys/wait.h>

namespace TestSupport {

namespace {

const QString kLogName = QStringLiteral("peer.log");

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

}  // namespace

PeerProcess::~PeerProcess() {
    if (!m_released) stop();
}

QString PeerProcess::findProgram(const QString& name) {
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty()) {
        path = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"),
                                                     QStringLiteral("/sbin")});
    }
    return path;
}

quint16 PeerProcess::freeLoopbackPort() {
    QTcpServer server;
    if (!server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0)) return 0;
    return server.serverPort();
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

QString PeerProcess::log() const {
    QFile file(QDir(m_launch.folder).filePath(kLogName));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool PeerProcess::fail(const QString& reason) {
    m_error = reason + QStringLiteral("\n--- ") + m_launch.program + QStringLiteral(" log ---\n") +
              log();
    stop();
    return false;
}

bool PeerProcess::running() const {
    if (m_child) return m_child->state() != QProcess::NotRunning;
    return isAlive(m_wrapperPid) && (m_launch.pidFile.isEmpty() || m_pid == 0 || isAlive(m_pid));
}

bool PeerProcess::start(const TLaunch& launch) {
    m_launch = launch;
    m_error.clear();
    const QString program = findProgram(launch.program);
    if (program.isEmpty()) {
        m_error = launch.program + QStringLiteral(" is missing (Debian package ") + launch.package +
                  QStringLiteral(", scripts/install-deps)");
        return false;
    }
    const QString logPath = QDir(launch.folder).filePath(kLogName);

    if (launch.lifetimeSeconds > 0) {
        QProcess detached;
        detached.setProgram(findProgram(QStringLiteral("timeout")));
        detached.setArguments(QStringList{QString::number(launch.lifetimeSeconds), program} +
                              launch.arguments);
        detached.setWorkingDirectory(launch.folder);
        detached.setStandardInputFile(QProcess::nullDevice());
        detached.setStandardOutputFile(logPath, QIODevice::Append);
        detached.setStandardErrorFile(logPath, QIODevice::Append);
        if (!detached.startDetached(&m_wrapperPid)) return fail(QStringLiteral("could not start"));
        m_pid = launch.pidFile.isEmpty() ? m_wrapperPid : 0;
    } else {
        m_child = std::make_unique<QProcess>();
        m_child->setWorkingDirectory(launch.folder);
        m_child->setStandardInputFile(QProcess::nullDevice());
        m_child->setStandardOutputFile(logPath, QIODevice::Append);
        m_child->setStandardErrorFile(logPath, QIODevice::Append);
        m_child->start(program, launch.arguments);
        if (!m_child->waitForStarted(launch.deadlineMs)) return fail(QStringLiteral("could not start"));
        m_pid = m_child->processId();
    }

    const bool ready = spinUntil(
        [&] {
            if (!running()) return true;
            if (m_pid == 0) m_pid = readPid(launch.pidFile);
            return m_pid != 0 && accepts(launch.port);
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

void PeerProcess::stop() {
    if (m_child) {
        if (m_child->state() != QProcess::NotRunning) {
            stopPid(m_child->processId());
            m_child->waitForFinished(3000);
        }
        m_child.reset();
    } else {
        if (m_pid > 0 && m_pid != m_wrapperPid) stopPid(m_pid);
        stopPid(m_wrapperPid);
        // The wrapper was started detached; reap it if it is ours after all.
        if (m_wrapperPid > 0) ::waitpid(pid_t(m_wrapperPid), nullptr, WNOHANG);
    }
    m_pid = 0;
    m_wrapperPid = 0;
}

}  // namespace TestSupport

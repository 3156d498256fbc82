#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

namespace TestSupport {

// A Debian program run as a test peer on 127.0.0.1: started with a
// configuration the caller generated, waited for until its port accepts a
// connection, stopped by its process id (SIGTERM, then SIGKILL). Its output
// goes to "peer.log" in its folder, which error() quotes when it fails.
class PeerProcess {
public:
    struct TLaunch {
        QString program;     // looked up on PATH (and /usr/sbin)
        QString package;     // the Debian package to name when it is missing
        QStringList arguments;
        QString folder;      // working folder; holds "peer.log"
        quint16 port = 0;    // ready once 127.0.0.1:port accepts
        int deadlineMs = 10000;
        // Above 0: runs detached from the caller (a shared peer that outlives
        // its setup), under coreutils' timeout so it ends by itself after
        // that many seconds.
        int lifetimeSeconds = 0;
        // For a detached peer that writes its own pid: that is the pid kept.
        QString pidFile;
    };

    PeerProcess() = default;
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // Starts and waits; false with error() naming why, with the peer's log.
    bool start(const TLaunch& launch);
    // Stops it (also a detached one) and waits until it is gone.
    void stop();
    // Leaves a detached peer running when this object ends.
    void release() { m_released = true; }

    quint16 port() const { return m_launch.port; }
    qint64 pid() const { return m_pid; }
    qint64 wrapperPid() const { return m_wrapperPid; }
    QString error() const { return m_error; }
    QString log() const;

    // A port of 127.0.0.1 that nothing listens on just now.
    static quint16 freeLoopbackPort();
    static bool isAlive(qint64 pid);
    // SIGTERM, then SIGKILL once graceMs passed; true when it is gone.
    static bool stopPid(qint64 pid, int graceMs = 3000);
    // Full path of a program, or empty.
    static QString findProgram(const QString& name);

private:
    bool fail(const QString& reason);
    bool running() const;

    TLaunch m_launch;
    std::unique_ptr<QProcess> m_child;
    qint64 m_pid = 0;
    qint64 m_wrapperPid = 0;
    QString m_error;
    bool m_released = false;
};

}  // namespace TestSupport

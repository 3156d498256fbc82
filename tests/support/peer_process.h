#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>



namespace TestSupport {

// A program run as a test peer on 127.0.0.1 (a Debian server, sipp, baresip,
// a Python peer of the tests): started with a configuration the caller
// generated, in a process group of its own with its output in a log of its
// folder, waited for until its port accepts a connection, and stopped by its
// process id (SIGTERM, then SIGKILL to the group), also when the test fails.
// A failing test prints the peer's log; a run folder of the peer's own is
// removed unless the test failed. Nothing here waits without a deadline.
class PeerProcess {
public:
    struct TLaunch {
        QString program;     // looked up on PATH (and the sbin folders), or a path
        QString package;     // the Debian package to name when it is missing
        QStringList arguments;
        // Working folder, holding the log. Empty: the peer runs in the
        // test's working folder and logs into folder().
        QString folder;
        quint16 port = 0;    // ready once 127.0.0.1:port accepts; 0: once started
        int deadlineMs = 10000;
        // Standard input a pipe that writeInput() feeds, else /dev/null.
        bool input = false;
        // Above 0: runs detached from the caller (a shared peer that outlives
        // its setup), under coreutils' timeout so it ends by itself after
        // that many seconds.
        int lifetimeSeconds = 0;
        // For a detached peer that writes its own pid: that is the pid kept.
        QString pidFile;
    };

    // name names the log ("<name>.log") and the run folder.
    explicit PeerProcess(const QString& name = QStringLiteral("peer"));
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // Starts and waits until it is ready; false with error() naming why,
    // with the peer's log.
    bool start(const TLaunch& launch);
    // Writes text whole to the peer's standard input; false without a pipe
    // or when the peer is gone.
    bool writeInput(const QByteArray& text);
    // Closes the peer's standard input, for a peer that ends when it closes.
    void closeInput();
    // Until the log holds text; false when the peer ends first or the
    // deadline passes.
    bool waitForLog(const QString& text, int deadlineMs);
    // Until the peer ends by itself; false at the deadline.
    bool waitForExit(int deadlineMs);
    // Stops it (also a detached one) and waits until it is gone; true when
    // no process of its group was left after SIGTERM.
    bool stop();
    // Leaves a detached peer running when this object ends.
    void release() { m_released = true; }

    bool running();
    bool groupAlive() const;
    quint16 port() const { return m_launch.port; }
    qint64 pid() const { return m_pid; }
    qint64 wrapperPid() const { return m_wrapperPid; }
    // The exit code once it ended by itself (128 + signal when killed).
    int exitCode() const { return m_exitCode; }
    QString error() const { return m_error; }
    QString log() const;
    QString logPath() const;
    // The launch's folder, else a run folder of this peer's own (made on
    // first use, so a caller may write the configuration there first).
    QString folder();
    // The log with a heading, for a failure message.
    QString report() const;

    // A port of 127.0.0.1 that nothing listens on just now, outside the
    // kernel's ephemeral range and handed to no other test process.
    static quint16 freeLoopbackPort();
    static bool isAlive(qint64 pid);
    // SIGTERM, then SIGKILL once graceMs passed; true when it is gone.
    static bool stopPid(qint64 pid, int graceMs = 3000);
    // Full path of a program, or empty.
    static QString findProgram(const QString& name);

private:
    bool fail(const QString& reason);
    bool startAttached(const QString& program);
    bool startDetached(const QString& program);
    void reap(bool block);

    QString m_name;
    TLaunch m_launch;
    QString m_ownFolder;
    qint64 m_pid = 0;
    qint64 m_wrapperPid = 0;
    bool m_attached = false;
    bool m_exited = false;
    int m_exitCode = -1;
    int m_input = -1;
    QString m_error;
    bool m_released = false;
};

}  // namespace TestSupport

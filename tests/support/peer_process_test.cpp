#include <QDir>
#include <QFile>
#include <QSet>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/support/case_bound_process.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/peer_process.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>

// The peer launcher's own rules, beside the failures its users check.

namespace {

using TestSupport::PeerProcess;

qint64 readPid(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
}

class PeerLauncher : public ::testing::Test {
protected:
    TestSupport::CoreApplication m_App;
    QTemporaryDir m_Folder;
};

// How a case starts its peer: through the launcher, or through QProcess
// when it reads the peer's output as it runs.
enum class Start { Launcher, QProcess };

const QStringList kPeerThatStartsAChild{
    QStringLiteral("-c"), QStringLiteral("sleep 300 & echo $! > child.pid; echo $$ > peer.pid; exec sleep 300")};

// The case's process dies with a peer running, which started a process of
// its own. The dying case runs the test again in a process of its own,
// which finds the folder by the name it inherits.
void dieWithAPeerRunning(int signal, bool groupEnds, Start start = Start::Launcher) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (qEnvironmentVariableIsEmpty("PONDREL_PEER_DIES_FOLDER"))
        qputenv("PONDREL_PEER_DIES_FOLDER",
                QDir::temp().filePath(QStringLiteral("peer-dies-%1-%2").arg(::getpid()).arg(signal)).toUtf8());
    const QString folder = qEnvironmentVariable("PONDREL_PEER_DIES_FOLDER");
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto caseThatDies = [&] {
        PeerProcess::TLaunch launch;
        launch.program = QStringLiteral("sh");
        launch.package = QStringLiteral("dash");
        launch.folder = folder;
        launch.arguments = kPeerThatStartsAChild;
        PeerProcess peer(QStringLiteral("peer"));
        TestSupport::CaseBoundProcess process;
        if (start == Start::Launcher && !peer.start(launch)) std::_Exit(3);
        if (start == Start::QProcess) {
            process.setWorkingDirectory(folder);
            process.start(PeerProcess::findProgram(QStringLiteral("sh")), kPeerThatStartsAChild);
            if (!process.waitForStarted(5000)) std::_Exit(3);
        }
        TestSupport::spinUntil([&] { return QFile::exists(folder + QStringLiteral("/child.pid")); }, 5000);
        TestSupport::spinFor(100);
        ::raise(signal);
    };
    EXPECT_DEATH(caseThatDies(), "");
    qunsetenv("PONDREL_PEER_DIES_FOLDER");
    const qint64 peerPid = readPid(folder + QStringLiteral("/peer.pid"));
    const qint64 childPid = readPid(folder + QStringLiteral("/child.pid"));
    QDir(folder).removeRecursively();
    ASSERT_GT(peerPid, 0);
    ASSERT_GT(childPid, 0);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return !PeerProcess::isAlive(peerPid); }, 3000));
    if (groupEnds) EXPECT_TRUE(TestSupport::spinUntil([&] { return !PeerProcess::isAlive(childPid); }, 3000));
    if (PeerProcess::isAlive(childPid)) ::kill(pid_t(childPid), SIGKILL);
}

// Aborting ends the peer's whole group.
TEST_F(PeerLauncher, ACaseThatAbortsLeavesNoPeerBehind) { dieWithAPeerRunning(SIGABRT, true); }

// Killed outright, the kernel ends the peer itself.
TEST_F(PeerLauncher, ACaseKilledOutrightTakesItsPeerWithIt) { dieWithAPeerRunning(SIGKILL, false); }

// The same for a peer the case started through QProcess.
TEST_F(PeerLauncher, ACaseThatAbortsLeavesNoQProcessPeerBehind) {
    dieWithAPeerRunning(SIGABRT, true, Start::QProcess);
}

TEST_F(PeerLauncher, ACaseKilledOutrightTakesItsQProcessPeerWithIt) {
    dieWithAPeerRunning(SIGKILL, false, Start::QProcess);
}

// A QProcess peer's end takes what it started and left running with it.
TEST_F(PeerLauncher, AQProcessPeerEndsWithWhatItStarted) {
    ASSERT_TRUE(m_Folder.isValid());
    qint64 peerPid = 0;
    {
        TestSupport::CaseBoundProcess process;
        process.setWorkingDirectory(m_Folder.path());
        process.start(PeerProcess::findProgram(QStringLiteral("sh")), kPeerThatStartsAChild);
        ASSERT_TRUE(process.waitForStarted(5000));
        ASSERT_TRUE(TestSupport::spinUntil(
            [&] { return QFile::exists(m_Folder.filePath(QStringLiteral("child.pid"))); }, 5000));
        TestSupport::spinFor(100);
        peerPid = process.processId();
        EXPECT_EQ(::getpgid(pid_t(peerPid)), pid_t(peerPid));  // a group of its own
    }
    const qint64 childPid = readPid(m_Folder.filePath(QStringLiteral("child.pid")));
    ASSERT_GT(childPid, 0);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return !PeerProcess::isAlive(peerPid); }, 3000));
    EXPECT_TRUE(TestSupport::spinUntil([&] { return !PeerProcess::isAlive(childPid); }, 3000));
    if (PeerProcess::isAlive(childPid)) ::kill(pid_t(childPid), SIGKILL);
}

// SIGTERM goes to the peer; what it started and left behind is killed with
// its group, and stop() says that it had to.
TEST_F(PeerLauncher, StoppingAPeerEndsWhatItLeftBehindAndSaysSo) {
    PeerProcess::TLaunch launch;
    launch.program = QStringLiteral("sh");
    launch.package = QStringLiteral("dash");
    launch.folder = m_Folder.path();
    launch.arguments = QStringList{QStringLiteral("-c"),
                                   QStringLiteral("sleep 300 & echo $! > child.pid; echo started; exec sleep 300")};
    PeerProcess peer(QStringLiteral("parent"));
    ASSERT_TRUE(peer.start(launch)) << qPrintable(peer.error());
    ASSERT_TRUE(peer.waitForLog(QStringLiteral("started"), 5000)) << qPrintable(peer.report());
    QFile pidFile(m_Folder.filePath(QStringLiteral("child.pid")));
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const qint64 child = pidFile.readAll().trimmed().toLongLong();
    ASSERT_TRUE(PeerProcess::isAlive(child));

    EXPECT_FALSE(peer.stop());
    EXPECT_FALSE(peer.groupAlive());
    EXPECT_TRUE(TestSupport::spinUntil([child] { return !PeerProcess::isAlive(child); }, 3000));
}

TEST_F(PeerLauncher, APeerReadsWhatTheTestWritesToItsInput) {
    PeerProcess::TLaunch launch;
    launch.program = QStringLiteral("sh");
    launch.package = QStringLiteral("dash");
    launch.arguments = QStringList{QStringLiteral("-c"),
                                   QStringLiteral("read line; echo \"heard $line\"; exit 3")};
    launch.input = true;
    PeerProcess peer(QStringLiteral("reader"));
    ASSERT_TRUE(peer.start(launch)) << qPrintable(peer.error());
    ASSERT_TRUE(peer.writeInput("hello\n"));
    ASSERT_TRUE(peer.waitForExit(5000));
    EXPECT_EQ(peer.exitCode(), 3);
    EXPECT_TRUE(peer.log().contains(QStringLiteral("heard hello"))) << qPrintable(peer.report());
    // Its log lives in a run folder of its own until the peer goes.
    EXPECT_TRUE(peer.logPath().startsWith(peer.folder() + QLatin1Char('/')));
    EXPECT_FALSE(peer.writeInput("again\n"));
}

// Ports handed to peers lie where no socket bound to port 0 or connecting out
// lands, and no two are the same, also past one block.
TEST_F(PeerLauncher, FreePortsAreOwnAndOutsideTheEphemeralRange) {
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    ASSERT_TRUE(range.open(QIODevice::ReadOnly));
    const QList<QByteArray> bounds = range.readAll().simplified().split(' ');
    ASSERT_EQ(bounds.size(), 2);
    const int lowest = bounds[0].toInt();
    const int highest = bounds[1].toInt();
    QSet<quint16> seen;
    for (int i = 0; i < 40; ++i) {
        const quint16 port = PeerProcess::freeLoopbackPort();
        ASSERT_NE(port, 0);
        EXPECT_TRUE(port < lowest || port > highest) << port;
        EXPECT_FALSE(seen.contains(port)) << port;
        seen.insert(port);
        QTcpServer server;
        EXPECT_TRUE(server.listen(QHostAddress(QStringLiteral("127.0.0.1")), port)) << port;
    }
}

}  // namespace

#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <unistd.h>

#include "tests/ui/pc/support/program_environment.h"
#include "ui/pc/application.h"

namespace {

using PondrelTest::ApplicationHolder;
using PondrelTest::ProgramEnvironment;

// This process is the running instance; the real program is started again.
class SingleInstance : public ::testing::Test {
protected:
    // Starts the program with the arguments and waits for it to exit while
    // this instance's event loop runs; returns its exit code.
    int startAgain(const QStringList& arguments) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(QStringLiteral(PONDREL_PROGRAM), arguments);
        if (!process.waitForStarted(10000)) return -1;
        if (!QTest::qWaitFor([&process]() { return process.state() == QProcess::NotRunning; },
                             60000))
            process.kill();
        process.waitForFinished(1000);
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    ProgramEnvironment m_Environment;
    ApplicationHolder m_App;
};

TEST_F(SingleInstance, ASecondStartHandsItsArgumentsOverAndExits) {
    ASSERT_FALSE(m_App->isRunning());
    // The first instance has nobody to hand anything to.
    EXPECT_FALSE(m_App->sendMessage(QStringLiteral("a"), 100));
    QStringList received;
    QObject::connect(&*m_App, &QtSingleApplication::messageReceived,
                     [&received](const QString& message) { received << message; });

    EXPECT_EQ(startAgain({QStringLiteral("a"), QStringLiteral("b")}), 0);
    ASSERT_TRUE(QTest::qWaitFor([&received]() { return !received.isEmpty(); }, 5000));
    EXPECT_EQ(received, QStringList{QStringLiteral("a b")});

    EXPECT_EQ(startAgain({}), 0);
    ASSERT_TRUE(QTest::qWaitFor([&received]() { return received.size() == 2; }, 5000));
    EXPECT_EQ(received.at(1), QStringLiteral("activate!"));
}

TEST_F(SingleInstance, TheInstanceIsReachableOnlyInTheUsersOwnFolder) {
    const QString server = m_App->serverName();
    EXPECT_TRUE(server.startsWith(m_Environment.runtimeFolder() + QLatin1Char('/')));
    EXPECT_TRUE(server.endsWith(QStringLiteral("-VORQ-") + QString::number(::getuid())));
    const QFile::Permissions permissions = QFile::permissions(server);
    EXPECT_FALSE(permissions & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup |
                                QFile::WriteGroup));
    QLocalSocket socket;
    socket.connectToServer(server);
    EXPECT_TRUE(socket.waitForConnected(5000));
}

TEST(SingleInstanceRecovery, ASocketAndLockLeftByACrashAreTakenOver) {
    ProgramEnvironment environment;
    const QString server = environment.runtimeFolder() + QStringLiteral("/qtsingleapp-VORQ-") +
                           QString::number(::getuid());
    {
        // What a killed instance leaves: its socket file, and a lock naming a
        // process that no longer exists.
        QFile socket(server);
        ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
        QFile lock(server + QStringLiteral(".lock"));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write("2147483000\nPondrel\nnowhere\n");
    }
    ApplicationHolder app;
    EXPECT_FALSE(app->isRunning());
    EXPECT_EQ(app->serverName(), server);
    QLocalSocket socket;
    socket.connectToServer(server);
    EXPECT_TRUE(socket.waitForConnected(5000));
}

}  // namespace

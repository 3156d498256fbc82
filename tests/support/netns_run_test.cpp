#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The launcher of the cases that run in a network namespace of their own.

namespace {

struct Outcome {
    int exitCode = -1;
    QString output;
    QString errors;
};

class NetnsRun : public ::testing::Test {
protected:
    // Puts an unshare first on PATH that refuses as a chroot or a plain
    // container does.
    void refuseNamespaces() {
        ASSERT_TRUE(m_Bin.isValid());
        QFile unshare(m_Bin.filePath(QStringLiteral("unshare")));
        ASSERT_TRUE(unshare.open(QIODevice::WriteOnly));
        unshare.write(
            "#!/bin/sh\n"
            "echo 'unshare: cannot change root filesystem propagation: Invalid argument' >&2\n"
            "exit 1\n");
        unshare.close();
        unshare.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_Environment.insert(QStringLiteral("PATH"),
                             m_Bin.path() + QLatin1Char(':') +
                                 m_Environment.value(QStringLiteral("PATH")));
    }

    Outcome netnsRun(const QString& hosts, const QStringList& command) {
        QProcess process;
        process.setProcessEnvironment(m_Environment);
        process.start(QStringLiteral(PONDREL_NETNS_RUN), QStringList{hosts} + command);
        Outcome run;
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished(1000);
            return run;
        }
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.output = QString::fromLocal8Bit(process.readAllStandardOutput());
        run.errors = QString::fromLocal8Bit(process.readAllStandardError());
        return run;
    }

    QTemporaryDir m_Bin;
    QProcessEnvironment m_Environment = QProcessEnvironment::systemEnvironment();
};

TEST_F(NetnsRun, ListingTheCasesNeedsNoNamespace) {
    refuseNamespaces();
    const Outcome run = netnsRun(QStringLiteral("127.0.0.1 localhost"),
                             {QStringLiteral("/bin/echo"), QStringLiteral("--gtest_list_tests")});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.output.toStdString(), "--gtest_list_tests\n");
}

TEST_F(NetnsRun, ACaseWhereNamespacesAreRefusedFailsWithOneLineNamingIt) {
    refuseNamespaces();
    const Outcome run =
        netnsRun(QStringLiteral("127.0.0.1 localhost"), {QStringLiteral("/bin/echo"), QStringLiteral("ran")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.output.isEmpty()) << "the case ran: " << run.output.toStdString();
    const QStringList lines = run.errors.trimmed().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 1) << run.errors.toStdString();
    EXPECT_TRUE(lines.front().contains(QStringLiteral("refuses a private network and mount namespace")))
        << lines.front().toStdString();
    EXPECT_TRUE(lines.front().contains(QStringLiteral("cannot change root filesystem propagation")))
        << lines.front().toStdString();
}

TEST_F(NetnsRun, OnlyTheGivenNamesResolveInside) {
    const QString hosts = QStringLiteral("127.0.0.1 localhost,127.0.0.1 srv.test");
    const Outcome listed = netnsRun(hosts, {QStringLiteral("getent"), QStringLiteral("hosts"),
                                        QStringLiteral("srv.test")});
    EXPECT_EQ(listed.exitCode, 0) << listed.errors.toStdString();
    EXPECT_EQ(listed.output.simplified().toStdString(), "127.0.0.1 srv.test");

    const Outcome unlisted = netnsRun(hosts, {QStringLiteral("getent"), QStringLiteral("hosts"),
                                          QStringLiteral("elsewhere.test")});
    EXPECT_NE(unlisted.exitCode, 0) << unlisted.output.toStdString();
}

}  // namespace

// The program itself, started as a user starts it on a fresh home: what its
// start writes, to the terminal and to its log.
#include <QFile>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/ui/pc/support/program_environment.h"

namespace {

TEST(ProgramStart, TheWebEngineStartsBeforeTheApplicationWithoutWarnings) {
    PondrelTest::ProgramEnvironment environment;
    const QString log = environment.dataFolder() + QStringLiteral("/logs/Pondrel.log");
    auto logText = [&log] {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(PONDREL_PROGRAM), {QStringLiteral("--disable-breakpad")});
    ASSERT_TRUE(program.waitForStarted(10000));
    const bool started = QTest::qWaitFor(
        [&] { return logText().contains(QStringLiteral("Application initialization is complete")); }, 60000);
    program.terminate();
    if (!program.waitForFinished(10000)) program.kill();
    program.waitForFinished(5000);
    ASSERT_TRUE(started) << logText().right(2000).toStdString();

    const QString written = QString::fromLocal8Bit(program.readAll()) + logText();
    for (const char* warning : {"QCoreApplication object already created",
                                "must be set before QCoreApplication"}) {
        SCOPED_TRACE(warning);
        EXPECT_FALSE(written.contains(QLatin1String(warning))) << written.toStdString();
    }
}

}  // namespace

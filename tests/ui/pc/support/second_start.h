#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include "tests/support/event_loop_runner.h"

namespace PondrelTest {

// Starts a process (the built program again, a desktop's link opener) and
// runs it to its end while this instance's event loop serves what it hands
// over; its exit code, or -1 when it did not end normally.
inline int runWhileServing(QProcess& process, const QString& program, const QStringList& arguments) {
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) return -1;
    if (!TestSupport::spinUntil([&process] { return process.state() == QProcess::NotRunning; }, 60000))
        process.kill();
    process.waitForFinished(1000);
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

}  // namespace PondrelTest

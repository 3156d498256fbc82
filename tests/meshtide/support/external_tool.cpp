#include "tests/meshtide/support/external_tool.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

namespace Meshtide {
namespace Test {

TToolResult RunTool(const QString& program, const QStringList& arguments,
                    const QString& workingDirectory, const QByteArray& input) {
    TToolResult result;
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        ADD_FAILURE() << qPrintable(program) << " is not installed (scripts/install-deps)";
        return result;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!workingDirectory.isEmpty()) process.setWorkingDirectory(workingDirectory);
    process.start(path, arguments);
    if (!process.waitForStarted(30000)) {
        ADD_FAILURE() << qPrintable(program) << " did not start";
        return result;
    }
    result.fStarted = true;
    if (!input.isEmpty()) process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(5000);
        ADD_FAILURE() << qPrintable(program) << " did not finish";
        return result;
    }
    result.fOutput = process.readAll();
    result.fExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

}  // namespace Test
}  // namespace Meshtide

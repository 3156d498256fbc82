#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Meshtide {
namespace Test {

struct TToolResult {
    bool fStarted = false;
    int fExitCode = -1;
    QByteArray fOutput;  // standard output and error, merged
};

// Runs an installed program (zip, unzip, gzip, python3) to completion. A
// program that is missing or does not finish fails the calling test; it is
// never skipped.
TToolResult RunTool(const QString& program, const QStringList& arguments,
                    const QString& workingDirectory = QString(),
                    const QByteArray& input = QByteArray());

}  // namespace Test
}  // namespace Meshtide

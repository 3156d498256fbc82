#include "tests/ovra/date/python_reference.h"

#include <gtest/gtest.h>

#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace Ovra {
namespace Test {

std::vector<std::string> runPython(const std::string& program, const std::string& input) {
    QProcess python;
    python.start(QStringLiteral(OVRA_TEST_PYTHON),
                 QStringList{QStringLiteral("-c"), QString::fromStdString(program)});
    if (!python.waitForStarted(30000)) {
        ADD_FAILURE() << "python did not start: " << OVRA_TEST_PYTHON;
        return {};
    }
    python.write(input.data(), static_cast<qint64>(input.size()));
    python.closeWriteChannel();
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit ||
        python.exitCode() != 0) {
        ADD_FAILURE() << "python failed: " << python.readAllStandardError().toStdString();
        return {};
    }
    std::vector<std::string> lines;
    for (const QByteArray& line : python.readAllStandardOutput().split('\n'))
        if (!line.isEmpty()) lines.push_back(line.toStdString());
    return lines;
}

short quarterHours(int quarters) {
    const int magnitude = quarters < 0 ? -quarters : quarters;
    return static_cast<short>((quarters < 0 ? -1 : 1) * (magnitude / 4 * 100 + magnitude % 4 * 15));
}

}  // namespace Test
}  // namespace Ovra

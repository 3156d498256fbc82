#include "tests/meshtide/support/second_participant_process.h"

#include <gtest/gtest.h>

#include "tests/meshtide/support/participant_part.h"
#include "tests/support/event_loop_runner.h"

namespace Meshtide {
namespace Test {

SecondParticipant::SecondParticipant(const QString& name) : fProcess(name) {}

bool SecondParticipant::start(const QString& descriptionPath, const TMember& member, const QStringList& parts) {
    TestSupport::PeerProcess::TLaunch launch;
    launch.program = QStringLiteral(MESHTIDE_SECOND_PARTICIPANT);
    launch.arguments = QStringList{QStringLiteral("--description"), descriptionPath, QStringLiteral("--name"),
                                   member.name, QStringLiteral("--user-id"), QString::number(member.userId)};
    if (member.leader) launch.arguments << QStringLiteral("--leader");
    for (const QString& part : parts) launch.arguments << QStringLiteral("--part") << part;
    launch.input = true;
    if (!fProcess.start(launch)) {
        ADD_FAILURE() << qPrintable(fProcess.error());
        return false;
    }
    const int joined = waitForLine(QStringLiteral("joined "));
    if (joined < 0) {
        ADD_FAILURE() << "the second participant did not join\n" << qPrintable(fProcess.report());
        return false;
    }
    fId = lines().at(joined).section(QLatin1Char(' '), 1, 1).toLong();
    return true;
}

QStringList SecondParticipant::lines() const {
    const QLatin1String prefix(TestSupport::kParticipantLinePrefix);
    QStringList printed;
    const QStringList logLines = fProcess.log().split(QLatin1Char('\n'));
    // The last piece may be a line still being written.
    for (int i = 0; i + 1 < logLines.size(); ++i)
        if (logLines[i].startsWith(prefix)) printed << logLines[i].mid(prefix.size());
    return printed;
}

int SecondParticipant::waitForLine(const QString& start, int from, int timeoutMs) {
    int found = -1;
    TestSupport::spinUntil(
        [&] {
            const QStringList printed = lines();
            for (int i = from; i < printed.size(); ++i) {
                if (printed[i].startsWith(start)) {
                    found = i;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

QString SecondParticipant::ask(const QString& line, const QString& answerStart, int timeoutMs) {
    const int before = lines().size();
    if (!fProcess.writeInput(line.toUtf8() + '\n')) return QString();
    const int answer = waitForLine(answerStart, before, timeoutMs);
    return answer < 0 ? QString() : lines().at(answer);
}

bool SecondParticipant::finish(int timeoutMs) {
    fProcess.closeInput();
    return fProcess.waitForExit(timeoutMs) && fProcess.exitCode() == 0;
}

}  // namespace Test
}  // namespace Meshtide

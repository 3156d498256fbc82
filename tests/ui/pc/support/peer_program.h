#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include "tests/support/event_loop_runner.h"

namespace PondrelTest {

// The second program of a case (pondrel_peer_program) as the case drives
// it: started with its sign-in, sent commands, its answers read line by
// line; ended by its process id when the object goes.
class PeerProgram {
public:
    ~PeerProgram() {
        if (m_Process.state() == QProcess::NotRunning) return;
        m_Process.kill();
        m_Process.waitForFinished(5000);
    }

    // True once it answered "ok signin".
    bool start(const QString& address, const QString& user, const QString& password, const QString& caFile) {
        m_Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_Process.start(QStringLiteral(PONDREL_PEER_PROGRAM),
                        {address, user, password, caFile, QStringLiteral(PONDREL_ARTIFACTS_DIR)});
        return answer(QStringLiteral("signin"), 40000);
    }
    // Sends the command and waits for its answer; true for "ok".
    bool run(const QString& command, int timeoutMs = 20000) {
        m_Process.write((command + QLatin1Char('\n')).toUtf8());
        return answer(command.section(QLatin1Char(' '), 0, 0), timeoutMs);
    }
    // Signs out and waits for the end.
    bool quit() {
        if (!run(QStringLiteral("quit"))) return false;
        return TestSupport::spinUntil([this] { return m_Process.state() == QProcess::NotRunning; }, 15000) &&
               m_Process.exitCode() == 0;
    }
    // Ends it at once, as when the program crashes or its machine goes.
    bool kill() {
        m_Process.kill();
        return m_Process.waitForFinished(5000);
    }
    // The lines it wrote, for a failure's message.
    QString transcript() const { return m_Lines.join(QLatin1Char('\n')); }

private:
    bool answer(const QString& command, int timeoutMs) {
        QString found;
        TestSupport::spinUntil([&] {
            while (m_Process.canReadLine()) {
                const QString line = QString::fromUtf8(m_Process.readLine()).trimmed();
                m_Lines << line;
                if (line == QStringLiteral("ok ") + command || line.startsWith(QStringLiteral("error ") + command))
                    found = line;
            }
            return !found.isEmpty() || m_Process.state() == QProcess::NotRunning;
        }, timeoutMs);
        return found.startsWith(QStringLiteral("ok "));
    }

    QProcess m_Process;
    QStringList m_Lines;
};

}  // namespace PondrelTest

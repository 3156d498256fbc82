#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace Corlen {
namespace Utils {
namespace CrashHandling {

// Crash reporting: on a crash the reporter program is started with the
// restart command. On this platform no exception handler is installed; the
// settings are kept for the reporter.
class CrashReporter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void setCrashReporterExe(const QString& path) { m_Exe = path; }
    void setRestartOptions(const QString& program, const QStringList& arguments) {
        m_RestartProgram = program;
        m_RestartArguments = arguments;
    }
    void setBuildVersion(const QString& version) { m_Version = version; }
    // False when the crash service cannot be found.
    bool installExceptionHandler(const QString& servicePath, const QString& pipeName);

    QString crashReporterExe() const { return m_Exe; }
    QString restartProgram() const { return m_RestartProgram; }
    QStringList restartArguments() const { return m_RestartArguments; }
    QString buildVersion() const { return m_Version; }

private:
    QString m_Exe;
    QString m_RestartProgram;
    QStringList m_RestartArguments;
    QString m_Version;
};

}  // namespace CrashHandling
}  // namespace Utils
}  // namespace Corlen

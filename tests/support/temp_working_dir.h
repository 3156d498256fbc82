#pragma once

#include <QString>
#include <QTemporaryDir>

namespace Ovra {
namespace Test {

// Makes a fresh temporary folder the working directory for its lifetime;
// the logging back end reads "LogConfig.xml" from there.
class TempWorkingDir {
public:
    TempWorkingDir();
    ~TempWorkingDir();

    TempWorkingDir(const TempWorkingDir&) = delete;
    TempWorkingDir& operator=(const TempWorkingDir&) = delete;

    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

    // Writes a file below the folder; returns false when it could not.
    bool writeFile(const QString& name, const QByteArray& content) const;
    QByteArray readFile(const QString& name) const;

private:
    QString m_previous;
    QTemporaryDir m_dir;
};

}  // namespace Test
}  // namespace Ovra

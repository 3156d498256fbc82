#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QJsonObject;

namespace Corlen {
namespace UserFiles {

// The JSON object a file holds; false, with why, for anything else.
bool jsonObjectOf(const QByteArray& bytes, QJsonObject& root, QString* why);

// One file of a user's data folder that only its owner reads. Every write
// replaces the file whole or not at all, so a write cut short leaves it as
// it was; a file that cannot be read is renamed aside, never overwritten.
class UserDataFile {
public:
    enum class ReadResult {
        Read,      // the file's contents were accepted
        NoFile,    // nothing written yet
        SetAside,  // unreadable, renamed to setAsidePath()
    };
    // What a reader makes of the bytes: false, with why, refuses them.
    using Accept = std::function<bool(const QByteArray& bytes, QString* why)>;

    // what names the file in log lines ("contact list"); larger files than
    // maxSize are not read and set aside.
    UserDataFile(const QString& folder, const QString& fileName, const QString& what, qint64 maxSize);

    QString filePath() const { return m_Path; }
    // Where read() put the last unreadable file; empty when none.
    QString setAsidePath() const { return m_SetAside; }

    ReadResult read(const Accept& accept);
    // False, with a log line, when the file could not be written; the
    // previous file is then untouched.
    bool write(const QByteArray& bytes) const;

private:
    void setAside(const QString& why);

    QString m_Folder;
    QString m_Path;
    QString m_What;
    qint64 m_MaxSize;
    QString m_SetAside;
};

}  // namespace UserFiles
}  // namespace Corlen

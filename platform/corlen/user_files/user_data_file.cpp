#include "platform/corlen/user_files/user_data_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include "ovra/core/log.h"
#include "trust/peer_json.h"

OVRA_LOG_SOURCE("corlen/user_files/user_data_file")

namespace Corlen {
namespace UserFiles {

bool jsonObjectOf(const QByteArray& bytes, QJsonObject& root, QString* why) {
    QString error;
    const QJsonDocument document = Trust::PeerJson::read(bytes, &error);
    if (document.isNull()) {
        if (why) *why = error;
        return false;
    }
    if (!document.isObject()) {
        if (why) *why = QStringLiteral("not an object");
        return false;
    }
    root = document.object();
    return true;
}

UserDataFile::UserDataFile(const QString& folder, const QString& fileName, const QString& what,
                           qint64 maxSize)
    : m_Folder(folder), m_Path(QDir(folder).filePath(fileName)), m_What(what), m_MaxSize(maxSize) {}

UserDataFile::ReadResult UserDataFile::read(const Accept& accept) {
    m_SetAside.clear();
    QFile file(m_Path);
    if (!file.exists()) return ReadResult::NoFile;
    if (file.size() > m_MaxSize) {
        setAside(QStringLiteral("larger than %1 bytes").arg(m_MaxSize));
        return ReadResult::SetAside;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        setAside(file.errorString());
        return ReadResult::SetAside;
    }
    const QByteArray bytes = file.read(m_MaxSize + 1);
    file.close();
    QString why;
    if (!accept(bytes, &why)) {
        setAside(why);
        return ReadResult::SetAside;
    }
    return ReadResult::Read;
}

void UserDataFile::setAside(const QString& why) {
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = m_Path + QStringLiteral(".unreadable-") + stamp;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = m_Path + QStringLiteral(".unreadable-%1-%2").arg(stamp).arg(n);
    if (QFile::rename(m_Path, target)) {
        m_SetAside = target;
        OVRA_WARN << "The " << m_What << " " << m_Path << " cannot be read (" << why
                  << "); it was set aside as " << target;
        return;
    }
    // Not even renamed: the next write must not replace it, so nothing is
    // saved until the user moves the file.
    m_SetAside = m_Path;
    OVRA_ERROR << "The " << m_What << " " << m_Path << " cannot be read (" << why << ") nor set aside";
}

bool UserDataFile::write(const QByteArray& bytes) const {
    if (m_SetAside == m_Path) {
        OVRA_ERROR << "Not writing over the unreadable " << m_What << " " << m_Path;
        return false;
    }
    if (!QDir().mkpath(m_Folder)) {
        OVRA_ERROR << "No folder for the " << m_What << ": " << m_Folder;
        return false;
    }
    QSaveFile file(m_Path);
    if (!file.open(QIODevice::WriteOnly)) {
        OVRA_ERROR << "The " << m_What << " " << m_Path << " cannot be written: " << file.errorString();
        return false;
    }
    // Only the owner reads a user's data.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        OVRA_ERROR << "The " << m_What << " " << m_Path << " was not written: " << file.errorString()
                   << "; the previous one is kept";
        file.cancelWriting();
        return false;
    }
    return true;
}

}  // namespace UserFiles
}  // namespace Corlen

#include "ui/pc/Utils/owner_only_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ovra/core/log.h"

OVRA_LOG_SOURCE("ui/pc/owner_only_files")

namespace Utils {
namespace {

OwnerOnlyFiles::CreationObserver& creationObserver() {
    static OwnerOnlyFiles::CreationObserver observer;
    return observer;
}

}  // namespace

int OwnerOnlyFiles::createFile(const QString& path) {
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
               S_IRUSR | S_IWUSR);
    if (descriptor >= 0 && creationObserver()) creationObserver()(path, descriptor);
    return descriptor;
}

bool OwnerOnlyFiles::createFolder(const QString& path) {
    const QFileInfo info(path);
    if (info.exists()) return info.isDir();
    const QString parent = info.absolutePath();
    if (!QDir().mkpath(parent)) return false;
    if (::mkdir(QFile::encodeName(path).constData(), S_IRWXU) == 0) return true;
    return QFileInfo(path).isDir();  // made by someone else meanwhile
}

bool OwnerOnlyFiles::narrow(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat status;
    if (::stat(name.constData(), &status) != 0) return false;
    const mode_t rights = status.st_mode & 07777;
    if ((rights & (S_IRWXG | S_IRWXO)) == 0) return true;
    const mode_t narrowed = rights & ~(S_IRWXG | S_IRWXO);
    if (::chmod(name.constData(), narrowed) != 0) {
        OVRA_ERROR << "Unable to narrow " << path << " to its owner";
        return false;
    }
    OVRA_WARN << "Narrowed " << path << " to its owner (mode "
              << QString::number(rights, 8).rightJustified(4, QLatin1Char('0')) << " became "
              << QString::number(narrowed, 8).rightJustified(4, QLatin1Char('0')) << ")";
    return true;
}

void OwnerOnlyFiles::setCreationObserver(CreationObserver observer) {
    creationObserver() = std::move(observer);
}

}  // namespace Utils

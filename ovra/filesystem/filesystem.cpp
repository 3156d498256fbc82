#include "ovra/filesystem/filesystem.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>

#include <cstring>

#include "ovra/string/bytes.h"

namespace Ovra {

namespace {

QString pathOf(const Bytes& path) {
    const char* p = path.Ptr();
    const size_t n = strnlen(p, path.Length());
    return QString::fromUtf8(p, static_cast<int>(n));
}

}  // namespace

Bytes Filesystem::readFile(const Bytes& path) {
    if (path.isNull()) return Bytes();
    QFile file(pathOf(path));
    if (!file.open(QIODevice::ReadOnly)) return Bytes();
    const QByteArray content = file.readAll();
    // A read that failed half-way must not pass for the whole file.
    const bool failed = file.error() != QFileDevice::NoError;
    file.close();
    if (failed) return Bytes();
    return Bytes::Copy(content.constData(), content.size());
}

bool Filesystem::writeFile(const Bytes& path, const Bytes& data, int) {
    if (path.isNull()) return false;
    QFile file(pathOf(path));
    if (!file.open(QIODevice::WriteOnly)) return false;
    const char* p = data.Ptr();
    qint64 left = static_cast<qint64>(data.Length());
    while (left > 0) {
        const qint64 written = file.write(p, left);
        if (written <= 0) return false;
        p += written;
        left -= written;
    }
    // Buffered bytes reach the file only here; a full disk shows up now.
    if (!file.flush()) return false;
    file.close();
    return file.error() == QFileDevice::NoError;
}

}  // namespace Ovra

#include "ui/pc/Utils/credential_key_file.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include "ovra/core/log.h"
#include "ovra/random/random.h"
#include "ui/pc/Utils/owner_only_files.h"

OVRA_LOG_SOURCE("ui/pc/credential_key")

namespace Utils {

QByteArray CredentialKeyFile::load() const {
    QFile file(m_Path);
    if (!file.exists()) return make();
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    const QByteArray key = file.read(kLength + 1);
    file.close();
    if (key.size() == kLength) {
        // A key others could read is narrowed, not replaced: the stores need it.
        OwnerOnlyFiles::narrow(m_Path);
        return key;
    }

    const QString aside =
        m_Path + QStringLiteral(".unreadable-") + QDate::currentDate().toString(Qt::ISODate);
    QString target = aside;
    for (int n = 2; QFile::exists(target); ++n) target = aside + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(m_Path, target)) return QByteArray();
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    OVRA_WARN << "The credential key " << m_Path << " is damaged; kept aside as " << target
              << " and replaced by a new key";
    return make();
}

QByteArray CredentialKeyFile::make() const {
    QByteArray key(kLength, '\0');
    for (int i = 0; i < kLength; i += 4) {
        const uint32_t word = Ovra::Random::Source::Next();
        for (int j = 0; j < 4 && i + j < kLength; ++j) key[i + j] = static_cast<char>(word >> (8 * j));
    }
    if (!OwnerOnlyFiles::createFolder(QFileInfo(m_Path).absolutePath())) return QByteArray();
    const int descriptor = OwnerOnlyFiles::createFile(m_Path);
    if (descriptor < 0) return QByteArray();
    QFile out;
    if (!out.open(descriptor, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        QFile::remove(m_Path);
        return QByteArray();
    }
    const bool written = out.write(key) == key.size() && out.flush();
    out.close();
    if (!written) {
        QFile::remove(m_Path);
        return QByteArray();
    }
    return key;
}

}  // namespace Utils

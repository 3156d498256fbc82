#include "platform/mac/trust_settings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSet>

namespace Mac {
namespace {

QString folderFrom(const char* variable, const char* fallback) {
    const QString folder = qEnvironmentVariable(variable);
    return folder.isEmpty() ? QString::fromLatin1(fallback) : folder;
}

}  // namespace

QString trustedCertificatesFolder() {
    return folderFrom("PONDREL_TRUSTED_CERTS_DIR", "/etc/pondrel/trusted-certs");
}

QString deniedCertificatesFolder() {
    return folderFrom("PONDREL_DENIED_CERTS_DIR", "/etc/pondrel/denied-certs");
}

QList<QSslCertificate> certificatesInFolder(const QString& folder) {
    QList<QSslCertificate> result;
    if (folder.isEmpty()) return result;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Readable, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QByteArray data = file.readAll();
        QList<QSslCertificate> certificates = QSslCertificate::fromData(data, QSsl::Pem);
        if (certificates.isEmpty()) certificates = QSslCertificate::fromData(data, QSsl::Der);
        result << certificates;
    }
    return result;
}

QList<QSslCertificate> withoutDenied(const QList<QSslCertificate>& certificates,
                                     const QList<QSslCertificate>& denied) {
    QSet<QByteArray> fingerprints;
    for (const QSslCertificate& certificate : denied)
        fingerprints.insert(certificate.digest(QCryptographicHash::Sha256));
    QList<QSslCertificate> result;
    for (const QSslCertificate& certificate : certificates)
        if (!fingerprints.contains(certificate.digest(QCryptographicHash::Sha256)))
            result << certificate;
    return result;
}

}  // namespace Mac

#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>

namespace Mac {

// The certificate authorities the user and administrator trust beyond the
// system's. Here they are files in a folder (PEM or DER): the folder named
// by PONDREL_TRUSTED_CERTS_DIR, else /etc/pondrel/trusted-certs.
// Certificates in the denied folder (PONDREL_DENIED_CERTS_DIR, else
// /etc/pondrel/denied-certs) are distrusted by their SHA-256 fingerprint.
QString trustedCertificatesFolder();
QString deniedCertificatesFolder();

// Every certificate read from the files of a folder; none when it is absent.
QList<QSslCertificate> certificatesInFolder(const QString& folder);

// Removes from the list every certificate whose fingerprint a denied one has.
QList<QSslCertificate> withoutDenied(const QList<QSslCertificate>& certificates,
                                     const QList<QSslCertificate>& denied);

}  // namespace Mac

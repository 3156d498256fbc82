#pragma once

#include <QString>
#include <QStringList>

namespace TestSupport {

// Makes test certificates with openssl in a folder the caller owns: a CA,
// server certificates it signs, and self-signed ones, each with the subject
// alternative names a case needs ("DNS:host", "IP:127.0.0.1"). Keys are
// P-256, valid for two days. A missing openssl or a failing step fails the
// calling test (outside a test, error() says why); nothing is skipped.
class CertificateMaker {
public:
    explicit CertificateMaker(const QString& folder);

    // "ca.pem" and "ca.key".
    bool makeCa(const QString& commonName);
    // "<base>.pem" and "<base>.key", signed by the CA made before; an
    // expired one ended yesterday.
    bool makeServer(const QString& base, const QString& commonName,
                    const QStringList& subjectAltNames, bool expired = false);
    // "<base>.pem" and "<base>.key", signed by their own key.
    bool makeSelfSigned(const QString& base, const QString& commonName,
                        const QStringList& subjectAltNames,
                        const QString& organisation = QString());

    QString path(const QString& file) const;
    QString caPath() const { return path(QStringLiteral("ca.pem")); }
    // Adds the CA to Qt's default TLS configuration of this process.
    bool trustCa();
    QString error() const { return m_error; }

private:
    bool run(const QStringList& arguments);
    bool writeExtensions(const QString& file, const QStringList& subjectAltNames);

    QString m_folder;
    QString m_error;
};

}  // namespace TestSupport

#include "tests/support/certificate_maker.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStandardPaths>

namespace TestSupport {

namespace {

// Inside a test a failure fails it; a fixture tool outside gtest reads error().
void report(QString& error, const QString& text) {
    error = text;
    if (::testing::UnitTest::GetInstance()->current_test_info()) ADD_FAILURE() << qPrintable(text);
}

const QString kKeyType = QStringLiteral("ec");
const QString kCurve = QStringLiteral("ec_paramgen_curve:prime256v1");
const QString kDays = QStringLiteral("2");

QString subject(const QString& commonName, const QString& organisation) {
    QString text;
    if (!organisation.isEmpty()) text += QStringLiteral("/O=") + organisation;
    return text + QStringLiteral("/CN=") + commonName;
}

}  // namespace

CertificateMaker::CertificateMaker(const QString& folder) : m_folder(folder) {}

QString CertificateMaker::path(const QString& file) const { return QDir(m_folder).filePath(file); }

bool CertificateMaker::run(const QStringList& arguments) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (program.isEmpty()) {
        report(m_error, QStringLiteral("openssl is not installed (Debian package openssl, scripts/install-deps)"));
        return false;
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(m_folder);
    p.start(program, arguments);
    if (!p.waitForStarted(10000) || !p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(5000);
        report(m_error, QStringLiteral("openssl ") + arguments.join(' ') + QStringLiteral(" did not finish"));
        return false;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        report(m_error, QStringLiteral("openssl ") + arguments.join(' ') + QStringLiteral(" failed:\n") +
                            QString::fromLocal8Bit(p.readAll()));
        return false;
    }
    return true;
}

bool CertificateMaker::writeExtensions(const QString& file, const QStringList& subjectAltNames) {
    QFile ext(path(file));
    if (!ext.open(QIODevice::WriteOnly)) {
        report(m_error, QStringLiteral("cannot write ") + ext.fileName());
        return false;
    }
    QByteArray text("basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
    if (!subjectAltNames.isEmpty()) {
        text += "subjectAltName=" + subjectAltNames.join(QLatin1Char(',')).toUtf8() + "\n";
    }
    return ext.write(text) == text.size();
}

bool CertificateMaker::makeCa(const QString& commonName) {
    return run({"req", "-x509", "-newkey", kKeyType, "-pkeyopt", kCurve, "-nodes", "-keyout",
                "ca.key", "-out", "ca.pem", "-days", kDays, "-subj", subject(commonName, QString()),
                "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                "keyUsage=critical,keyCertSign,cRLSign"});
}

bool CertificateMaker::makeServer(const QString& base, const QString& commonName,
                                  const QStringList& subjectAltNames, bool expired) {
    const QString ext = base + QStringLiteral(".ext");
    return writeExtensions(ext, subjectAltNames) &&
           run({"req", "-newkey", kKeyType, "-pkeyopt", kCurve, "-nodes", "-keyout",
                base + ".key", "-out", base + ".csr", "-subj", subject(commonName, QString())}) &&
           run({"x509", "-req", "-in", base + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                "-CAcreateserial", "-out", base + ".pem", "-days",
                expired ? QStringLiteral("-1") : kDays, "-extfile", ext});
}

bool CertificateMaker::makeSelfSigned(const QString& base, const QString& commonName,
                                      const QStringList& subjectAltNames,
                                      const QString& organisation) {
    QStringList arguments{"req", "-x509", "-newkey", kKeyType, "-pkeyopt", kCurve, "-nodes",
                          "-keyout", base + ".key", "-out", base + ".pem", "-days", kDays,
                          "-subj", subject(commonName, organisation)};
    if (!subjectAltNames.isEmpty()) {
        arguments << "-addext" << QStringLiteral("subjectAltName=") + subjectAltNames.join(',');
    }
    return run(arguments);
}

bool CertificateMaker::trustCa() {
    const QList<QSslCertificate> ca = QSslCertificate::fromPath(caPath());
    if (ca.size() != 1) {
        report(m_error, QStringLiteral("the CA certificate does not load"));
        return false;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(ca);
    QSslConfiguration::setDefaultConfiguration(configuration);
    return true;
}

}  // namespace TestSupport

#include "tests/support/tls_server.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <csignal>
#include <sys/types.h>

#include "tests/support/event_loop_runner.h"

namespace TestSupport {

namespace {

QString openssl() {
    const QString path = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (path.isEmpty()) ADD_FAILURE() << "openssl is not installed (scripts/install-deps)";
    return path;
}

}  // namespace

TlsServer::~TlsServer() { stop(); }

QString TlsServer::caPath() const { return m_dir.filePath(QStringLiteral("ca.pem")); }

QString TlsServer::certificatePath() const { return m_dir.filePath(QStringLiteral("server.pem")); }

QString TlsServer::keyPath() const { return m_dir.filePath(QStringLiteral("server.key")); }

bool TlsServer::run(const QStringList& arguments) {
    const QString program = openssl();
    if (program.isEmpty()) return false;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(m_dir.path());
    p.start(program, arguments);
    if (!p.waitForStarted(10000) || !p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(5000);
        ADD_FAILURE() << "openssl " << qPrintable(arguments.join(' ')) << " did not finish";
        return false;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "openssl " << qPrintable(arguments.join(' ')) << " failed:\n"
                      << p.readAll().constData();
        return false;
    }
    return true;
}

bool TlsServer::makeCertificates(const Certificate& certificate) {
    if (!m_dir.isValid()) {
        ADD_FAILURE() << "no temporary folder";
        return false;
    }
    const QString ec = QStringLiteral("ec");
    const QString curve = QStringLiteral("ec_paramgen_curve:prime256v1");
    QFile ext(m_dir.filePath(QStringLiteral("server.ext")));
    if (!ext.open(QIODevice::WriteOnly)) return false;
    ext.write(QByteArray("basicConstraints=CA:FALSE\n"
                         "extendedKeyUsage=serverAuth\n"
                         "subjectAltName=") +
              certificate.subjectAltNames.join(',').toLatin1() + "\n");
    ext.close();
    const bool made =
        run({"req", "-x509", "-newkey", ec, "-pkeyopt", curve, "-nodes", "-keyout", "ca.key",
             "-out", "ca.pem", "-days", "2", "-subj", "/CN=Ovra Test CA", "-addext",
             "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"}) &&
        run({"req", "-newkey", ec, "-pkeyopt", curve, "-nodes", "-keyout", "server.key", "-out",
             "server.csr", "-subj", QStringLiteral("/CN=") + kServerName}) &&
        run({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
             "-CAcreateserial", "-out", "server.pem", "-days",
             certificate.expired ? QStringLiteral("-1") : QStringLiteral("2"), "-extfile",
             "server.ext"});
    if (!made) return false;

    const QList<QSslCertificate> ca = QSslCertificate::fromPath(caPath());
    if (ca.size() != 1) {
        ADD_FAILURE() << "the CA certificate does not load";
        return false;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(ca);
    QSslConfiguration::setDefaultConfiguration(configuration);
    return true;
}

bool TlsServer::start(const Certificate& certificate) {
    if (!makeCertificates(certificate)) return false;
    const QString program = openssl();
    if (program.isEmpty()) return false;
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    m_server.setWorkingDirectory(m_dir.path());
    QObject::connect(&m_server, &QProcess::readyRead,
                     [this] { m_output += m_server.readAll(); });
    m_server.start(program, {"s_server", "-accept", "127.0.0.1:0", "-cert", "server.pem", "-key",
                             "server.key", "-rev"});
    if (!m_server.waitForStarted(10000)) {
        ADD_FAILURE() << "openssl s_server did not start";
        return false;
    }
    const QRegularExpression accept(QStringLiteral("ACCEPT 127\\.0\\.0\\.1:(\\d+)"));
    QRegularExpressionMatch match;
    TestSupport::spinUntil(
        [&] {
            match = accept.match(QString::fromLatin1(m_output));
            return match.hasMatch() || m_server.state() == QProcess::NotRunning;
        },
        15000);
    if (!match.hasMatch()) {
        ADD_FAILURE() << "openssl s_server does not listen:\n" << m_output.constData();
        return false;
    }
    m_port = static_cast<quint16>(match.captured(1).toUInt());
    return true;
}

void TlsServer::stop() {
    if (m_server.state() == QProcess::NotRunning) return;
    const qint64 pid = m_server.processId();
    if (pid > 0) ::kill(static_cast<pid_t>(pid), SIGTERM);
    if (!m_server.waitForFinished(5000)) {
        if (pid > 0) ::kill(static_cast<pid_t>(pid), SIGKILL);
        m_server.waitForFinished(5000);
    }
}

}  // namespace TestSupport

#include "tests/support/tls_server.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStandardPaths>
#include <csignal>
#include <sys/types.h>

#include "tests/support/certificate_maker.h"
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

bool TlsServer::makeCertificates(const Certificate& certificate) {
    if (!m_dir.isValid()) {
        ADD_FAILURE() << "no temporary folder";
        return false;
    }
    TestSupport::CertificateMaker maker(m_dir.path());
    return maker.makeCa(QStringLiteral("Ovra Test CA")) &&
           maker.makeServer(QStringLiteral("server"), QString::fromLatin1(kServerName),
                            certificate.subjectAltNames, certificate.expired) &&
           maker.trustCa();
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

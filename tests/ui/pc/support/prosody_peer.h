#pragma once

// Prosody on 127.0.0.1 for the tests that need a real XMPP server: a
// configuration of the test's own in its folder, a free port, the users
// "one" and "two" (passwords from password()), the multi-user chat
// component "conference.localhost", and the modules roster, saslauth,
// disco and ping. Stopped by its process id when the object goes.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "tests/support/peer_process.h"

namespace PondrelTest {

class Prosody {
public:
    bool start(const QString& folder) {
        const quint16 port = TestSupport::PeerProcess::freeLoopbackPort();
        const QString config = folder + QStringLiteral("/prosody.cfg.lua");
        QDir(folder).mkpath(QStringLiteral("data"));
        QDir(folder).mkpath(QStringLiteral("certs"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) return fail("cannot write " + config);
        file.write(QStringLiteral(
                       "daemonize = false\n"
                       "run_as_root = true\n"
                       "pidfile = \"%1/prosody.pid\"\n"
                       "data_path = \"%1/data\"\n"
                       "certificates = \"%1/certs\"\n"
                       "log = { info = \"%1/prosody.log\" }\n"
                       "interfaces = { \"127.0.0.1\" }\n"
                       "c2s_ports = { %2 }\n"
                       "s2s_ports = { }\n"
                       "component_ports = { }\n"
                       "http_ports = { }\n"
                       "https_ports = { }\n"
                       "c2s_require_encryption = false\n"
                       "allow_unencrypted_plain_auth = true\n"
                       "authentication = \"internal_plain\"\n"
                       "modules_enabled = { \"roster\", \"saslauth\", \"disco\", \"ping\" }\n"
                       "modules_disabled = { \"s2s\", \"tls\", \"http\" }\n"
                       "VirtualHost \"localhost\"\n"
                       "Component \"conference.localhost\" \"muc\"\n")
                       .arg(folder)
                       .arg(port)
                       .toUtf8());
        file.close();
        const QString prosodyctl = TestSupport::PeerProcess::findProgram(QStringLiteral("prosodyctl"));
        if (prosodyctl.isEmpty()) return fail("prosodyctl is missing: install the package prosody");
        for (const char* user : {"one", "two"}) {
            QProcess registration;
            registration.start(prosodyctl, {QStringLiteral("--config"), config,
                                            QStringLiteral("register"), QString::fromLatin1(user),
                                            QStringLiteral("localhost"), password(user)});
            if (!registration.waitForFinished(30000) || registration.exitCode() != 0)
                return fail(QStringLiteral("registering %1 failed: ").arg(user) +
                            QString::fromLocal8Bit(registration.readAllStandardError()));
        }
        TestSupport::PeerProcess::TLaunch launch;
        launch.program = QStringLiteral("prosody");
        launch.package = QStringLiteral("prosody");
        // Nothing but the configuration: prosody takes an unknown option as
        // a reason to run on as a server.
        launch.arguments = QStringList{QStringLiteral("--config"), config};
        launch.folder = folder;
        launch.port = port;
        launch.deadlineMs = 30000;
        if (!m_Process.start(launch)) return fail(m_Process.error());
        return true;
    }
    static QString password(const char* user) { return QStringLiteral("pw-") + QLatin1String(user); }
    quint16 port() const { return m_Process.port(); }
    qint64 pid() const { return m_Process.pid(); }
    // One more account on the host "localhost", with its own password
    // (scripts/servers' users); prosody may run already.
    bool registerUser(const QString& folder, const QString& user, const QString& password) {
        QProcess registration;
        registration.start(TestSupport::PeerProcess::findProgram(QStringLiteral("prosodyctl")),
                           {QStringLiteral("--config"), folder + QStringLiteral("/prosody.cfg.lua"),
                            QStringLiteral("register"), user, QStringLiteral("localhost"), password});
        if (registration.waitForFinished(30000) && registration.exitCode() == 0) return true;
        return fail(QStringLiteral("registering %1 failed: ").arg(user) +
                    QString::fromLocal8Bit(registration.readAllStandardError()));
    }
    QString error() const { return m_Error; }

private:
    bool fail(const QString& reason) {
        m_Error = reason;
        return false;
    }
    TestSupport::PeerProcess m_Process;
    QString m_Error;
};

}  // namespace PondrelTest

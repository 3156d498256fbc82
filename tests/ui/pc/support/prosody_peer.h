#pragma once

// Prosody on 127.0.0.1 for the tests that need a real XMPP server: a
// configuration of the test's own in its folder, a free port, users made
// with prosodyctl (passwords from password()), the multi-user chat
// component "conference.<domain>", and the modules roster, saslauth, disco
// and ping. start(folder) runs the plain server the older cases use (users
// "one" and "two" at "localhost", no TLS); start(folder, options) adds
// STARTTLS with a certificate the caller made (then required, with no plain
// text authentication before it), vCards, personal eventing, offline
// messages, message carbons, stream management, the message archive, and
// rosters and vCards filled before the start. Stopped by its process id
// when the object goes; restart() stops it and starts it again on the same
// port with the same data.
#include <cctype>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "tests/support/peer_process.h"

namespace PondrelTest {

class Prosody {
public:
    struct Options {
        QString domain = QStringLiteral("localhost");
        QStringList users{QStringLiteral("one"), QStringLiteral("two")};
        // A user's own password; password(user) for the others.
        QMap<QString, QString> passwords;
        // PEM files of the server; empty: no TLS.
        QString certificate;
        QString key;
        // Each user's roster before the start: the contacts, each with
        // presence shared both ways.
        QMap<QString, QStringList> rosters;
        // Each user's own vCard before the start (with TLS, which loads the
        // vCard module).
        struct VCard {
            QString given;
            QString family;
            QString email;
            // A SIP address or number the others call the user at.
            QString workPhone;
        };
        QMap<QString, VCard> vCards;
        // 0: a free one.
        quint16 port = 0;
    };

    bool start(const QString& folder) { return start(folder, Options()); }
    bool start(const QString& folder, const Options& options) {
        m_Options = options;
        const quint16 port = options.port ? options.port : TestSupport::PeerProcess::freeLoopbackPort();
        const QString config = folder + QStringLiteral("/prosody.cfg.lua");
        QDir(folder).mkpath(QStringLiteral("data"));
        QDir(folder).mkpath(QStringLiteral("certs"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) return fail("cannot write " + config);
        file.write(configuration(folder, port).toUtf8());
        file.close();
        const QString prosodyctl = TestSupport::PeerProcess::findProgram(QStringLiteral("prosodyctl"));
        if (prosodyctl.isEmpty()) return fail("prosodyctl is missing: install the package prosody");
        for (const QString& user : options.users) {
            QProcess registration;
            registration.start(prosodyctl, {QStringLiteral("--config"), config,
                                            QStringLiteral("register"), user,
                                            options.domain, options.passwords.value(user, password(user))});
            if (!registration.waitForFinished(30000) || registration.exitCode() != 0)
                return fail(QStringLiteral("registering %1 failed: ").arg(user) +
                            QString::fromLocal8Bit(registration.readAllStandardError()));
        }
        for (auto roster = options.rosters.constBegin(); roster != options.rosters.constEnd(); ++roster)
            if (!writeRoster(folder, roster.key(), roster.value())) return fail("cannot write the roster of " + roster.key());
        for (auto vCard = options.vCards.constBegin(); vCard != options.vCards.constEnd(); ++vCard)
            if (!writeVCard(folder, vCard.key(), vCard.value())) return fail("cannot write the vCard of " + vCard.key());
        TestSupport::PeerProcess::TLaunch launch;
        launch.program = QStringLiteral("prosody");
        launch.package = QStringLiteral("prosody");
        // Nothing but the configuration: prosody takes an unknown option as
        // a reason to run on as a server.
        launch.arguments = QStringList{QStringLiteral("--config"), config};
        launch.folder = folder;
        launch.port = port;
        launch.deadlineMs = 30000;
        m_Launch = launch;
        if (!m_Process.start(launch)) return fail(m_Process.error());
        return true;
    }
    // Stops the server and starts it again on its port, its data kept.
    bool restart() {
        if (!stop()) return fail(QStringLiteral("prosody did not stop"));
        if (!m_Process.start(m_Launch)) return fail(m_Process.error());
        return true;
    }
    bool stop() { return m_Process.stop(); }
    static QString password(const char* user) { return password(QLatin1String(user)); }
    static QString password(const QString& user) { return QStringLiteral("pw-") + user; }
    quint16 port() const { return m_Process.port(); }
    QString domain() const { return m_Options.domain; }
    qint64 pid() const { return m_Process.pid(); }
    // One more account on the server's domain, with its own password
    // (scripts/servers' users); prosody may run already.
    bool registerUser(const QString& folder, const QString& user, const QString& password) {
        QProcess registration;
        registration.start(TestSupport::PeerProcess::findProgram(QStringLiteral("prosodyctl")),
                           {QStringLiteral("--config"), folder + QStringLiteral("/prosody.cfg.lua"),
                            QStringLiteral("register"), user, m_Options.domain, password});
        if (registration.waitForFinished(30000) && registration.exitCode() == 0) return true;
        return fail(QStringLiteral("registering %1 failed: ").arg(user) +
                    QString::fromLocal8Bit(registration.readAllStandardError()));
    }
    QString error() const { return m_Error; }
    QString log() const { return m_Process.log(); }

private:
    QString configuration(const QString& folder, quint16 port) const {
        const bool tls = !m_Options.certificate.isEmpty();
        QString text = QStringLiteral(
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
                           "authentication = \"internal_plain\"\n")
                           .arg(folder)
                           .arg(port);
        if (tls) {
            text += QStringLiteral(
                        "c2s_require_encryption = true\n"
                        "allow_unencrypted_plain_auth = false\n"
                        "ssl = { certificate = \"%1\"; key = \"%2\"; }\n"
                        "modules_enabled = { \"roster\", \"saslauth\", \"tls\", \"disco\", \"ping\","
                        " \"vcard\", \"pep\", \"offline\", \"carbons\", \"smacks\", \"private\", \"mam\" }\n"
                        "modules_disabled = { \"s2s\", \"http\" }\n")
                        .arg(m_Options.certificate, m_Options.key);
        } else {
            text += QStringLiteral(
                "c2s_require_encryption = false\n"
                "allow_unencrypted_plain_auth = true\n"
                "modules_enabled = { \"roster\", \"saslauth\", \"disco\", \"ping\" }\n"
                "modules_disabled = { \"s2s\", \"tls\", \"http\" }\n");
        }
        text += QStringLiteral("VirtualHost \"%1\"\nComponent \"conference.%1\" \"muc\"\n").arg(m_Options.domain);
        return text;
    }
    // Prosody's own roster store: one Lua table a user, the contacts keyed
    // by bare address, the roster's version under false.
    bool writeRoster(const QString& folder, const QString& user, const QStringList& contacts) const {
        const QString dir = folder + QStringLiteral("/data/") + storeName(m_Options.domain) + QStringLiteral("/roster");
        QDir().mkpath(dir);
        QFile file(dir + QLatin1Char('/') + storeName(user) + QStringLiteral(".dat"));
        if (!file.open(QIODevice::WriteOnly)) return false;
        QString text = QStringLiteral("return {\n\t[false] = { [\"version\"] = 1; [\"pending\"] = {}; };\n");
        for (const QString& contact : contacts)
            text += QStringLiteral("\t[\"%1@%2\"] = { [\"subscription\"] = \"both\"; [\"groups\"] = {}; [\"name\"] = \"%1\"; };\n")
                        .arg(contact, m_Options.domain);
        text += QStringLiteral("};\n");
        return file.write(text.toUtf8()) > 0;
    }
    // The vCard module's store: the vCard as a stanza in Lua, one file a
    // user.
    bool writeVCard(const QString& folder, const QString& user, const Options::VCard& vCard) const {
        const QString dir = folder + QStringLiteral("/data/") + storeName(m_Options.domain) + QStringLiteral("/vcard");
        QDir().mkpath(dir);
        QFile file(dir + QLatin1Char('/') + storeName(user) + QStringLiteral(".dat"));
        if (!file.open(QIODevice::WriteOnly)) return false;
        const auto element = [](const QString& name, const QString& children) {
            return QStringLiteral("{ [\"name\"] = \"%1\"; [\"attr\"] = {}; %2 };").arg(name, children);
        };
        const auto text = [](const QString& value) { return luaString(value) + QLatin1Char(';'); };
        const QString fullName = (vCard.given + QLatin1Char(' ') + vCard.family).trimmed();
        QString children = element(QStringLiteral("FN"), text(fullName)) +
                           element(QStringLiteral("N"), element(QStringLiteral("FAMILY"), text(vCard.family)) +
                                                            element(QStringLiteral("GIVEN"), text(vCard.given)));
        if (!vCard.email.isEmpty())
            children += element(QStringLiteral("EMAIL"), element(QStringLiteral("INTERNET"), QString()) +
                                                             element(QStringLiteral("USERID"), text(vCard.email)));
        if (!vCard.workPhone.isEmpty())
            children += element(QStringLiteral("TEL"), element(QStringLiteral("WORK"), QString()) +
                                                           element(QStringLiteral("VOICE"), QString()) +
                                                           element(QStringLiteral("NUMBER"), text(vCard.workPhone)));
        const QString stanza = QStringLiteral(
                                   "return { [\"name\"] = \"vCard\"; [\"attr\"] = { [\"xmlns\"] = \"vcard-temp\"; }; %1 };\n")
                                   .arg(children);
        return file.write(stanza.toUtf8()) > 0;
    }
    static QString luaString(const QString& value) {
        QString quoted = value;
        quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        quoted.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        return QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    // How prosody names a store file: every byte but letters and digits
    // as %XX.
    static QString storeName(const QString& name) {
        QString encoded;
        for (const char c : name.toUtf8()) {
            if (std::isalnum(static_cast<unsigned char>(c))) encoded += QLatin1Char(c);
            else encoded += QStringLiteral("%%%1").arg(static_cast<unsigned char>(c), 2, 16, QLatin1Char('0')).toLower();
        }
        return encoded;
    }
    bool fail(const QString& reason) {
        m_Error = reason;
        return false;
    }
    Options m_Options;
    TestSupport::PeerProcess::TLaunch m_Launch;
    TestSupport::PeerProcess m_Process;
    QString m_Error;
};

}  // namespace PondrelTest

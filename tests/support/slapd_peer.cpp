#include "tests/support/slapd_peer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUuid>

namespace TestSupport {

QString Slapd::attribute(const QString& name, const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    bool plain = !utf8.isEmpty() && utf8.front() != ' ' && utf8.front() != ':' && utf8.front() != '<' &&
                 utf8.back() != ' ';
    for (const char c : utf8)
        if (static_cast<unsigned char>(c) > 126 || c == '\n' || c == '\r' || c == '\0') plain = false;
    return plain ? name + QStringLiteral(": ") + value + '\n'
                 : name + QStringLiteral(":: ") + QString::fromLatin1(utf8.toBase64()) + '\n';
}

bool Slapd::start(const QString& folder) {
    m_RootPassword = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString config = folder + QStringLiteral("/slapd.conf");
    QDir(folder).mkpath(QStringLiteral("db"));
    // TLS settings are global; the security rule below holds for the database.
    if (!write(config, QStringLiteral("include /etc/ldap/schema/core.schema\n"
                                      "include /etc/ldap/schema/cosine.schema\n"
                                      "include /etc/ldap/schema/inetorgperson.schema\n"
                                      "pidfile %1/slapd.pid\n"
                                      "argsfile %1/slapd.args\n").arg(folder) +
                           tlsCertificates() +
                           QStringLiteral("modulepath /usr/lib/ldap\n"
                                          "moduleload back_mdb\n"
                                          "database mdb\n"
                                          "suffix \"%2\"\n"
                                          "rootdn \"%3\"\n"
                                          "rootpw %4\n"
                                          "directory %1/db\n")
                               .arg(folder, QLatin1String(kBaseDn), QLatin1String(kRootDn), m_RootPassword) +
                           (m_TlsRequired ? QStringLiteral("security tls=1\n") : QString())))
        return false;
    const QString ldif = folder + QStringLiteral("/people.ldif");
    if (!write(ldif, QStringLiteral("dn: %1\nobjectClass: dcObject\nobjectClass: organization\n"
                                    "o: Example\ndc: example\n\n"
                                    "dn: %2\nobjectClass: organizationalUnit\nou: people\n\n")
                             .arg(QLatin1String(kBaseDn), QLatin1String(kPeopleDn)) +
                         m_People))
        return false;
    const QString slapadd = PeerProcess::findProgram(QStringLiteral("slapadd"));
    if (slapadd.isEmpty()) return fail(QStringLiteral("slapadd is missing: install the package slapd"));
    QProcess load;
    load.start(slapadd, {QStringLiteral("-f"), config, QStringLiteral("-l"), ldif});
    if (!load.waitForFinished(30000) || load.exitCode() != 0)
        return fail(QStringLiteral("slapadd failed: ") + QString::fromLocal8Bit(load.readAllStandardError()));

    const quint16 port = PeerProcess::freeLoopbackPort();
    QString listeners = QStringLiteral("ldap://127.0.0.1:%1/").arg(port);
    if (!m_Certificate.isEmpty()) {
        m_LdapsPort = PeerProcess::freeLoopbackPort();
        if (m_LdapsPort == port) m_LdapsPort = port + 1;
        listeners += QStringLiteral(" ldaps://127.0.0.1:%1/").arg(m_LdapsPort);
    }
    PeerProcess::TLaunch launch;
    launch.program = QStringLiteral("slapd");
    launch.package = QStringLiteral("slapd");
    launch.arguments = QStringList{QStringLiteral("-f"), config, QStringLiteral("-h"), listeners,
                                   QStringLiteral("-d"), QStringLiteral("0")};
    launch.folder = folder;
    launch.port = port;
    if (!m_Process.start(launch)) return fail(m_Process.error());
    return true;
}

QString Slapd::tlsCertificates() const {
    if (m_Certificate.isEmpty()) return QString();
    return QStringLiteral("TLSCertificateFile %1\nTLSCertificateKeyFile %2\n").arg(m_Certificate, m_Key);
}

bool Slapd::write(const QString& path, const QString& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return fail(QStringLiteral("cannot write ") + path);
    file.write(text.toUtf8());
    return true;
}

bool Slapd::fail(const QString& reason) {
    m_Error = reason;
    return false;
}

}  // namespace TestSupport

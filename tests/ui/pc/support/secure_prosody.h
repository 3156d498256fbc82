#pragma once

#include <QDir>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmppClient.h>
#include <QXmppConfiguration.h>

#include <memory>

#include "tests/support/certificate_maker.h"
#include "tests/ui/pc/support/prosody_peer.h"

namespace PondrelTest {

// How a client of a case signs in to prosody on loopback at that port as
// that user, over STARTTLS verified with the CA in that file.
inline QXmppConfiguration tlsClientConfiguration(quint16 port, const QString& user, const QString& password,
                                                 const QString& resource, const QString& caPath) {
    QXmppConfiguration configuration;
    configuration.setHost(QStringLiteral("127.0.0.1"));
    configuration.setPort(port);
    configuration.setDomain(QStringLiteral("localhost"));
    configuration.setUser(user);
    configuration.setPassword(password);
    configuration.setResource(resource);
    configuration.setStreamSecurityMode(QXmppConfiguration::TLSRequired);
    configuration.setIgnoreSslErrors(false);
    configuration.setCaCertificates(QSslCertificate::fromPath(caPath));
    return configuration;
}

// Prosody with STARTTLS on loopback for program cases: a CA of the case's
// own, trusted by this process, a server certificate for "localhost", and
// the users with their passwords, each with all the others in the roster;
// strangers have accounts but are in no one's roster.
class SecureProsody {
public:
    // Empty on success, else why it did not start. Each roster may list
    // that many more contacts, "c0@localhost" on, who have no account.
    QString start(const QMap<QString, QString>& passwords, const QStringList& strangers = {}, int moreContacts = 0) {
        const QString certs = m_Folder.filePath(QStringLiteral("certs"));
        QDir().mkpath(certs);
        m_Certificates = std::make_unique<TestSupport::CertificateMaker>(certs);
        if (!m_Certificates->makeCa(QStringLiteral("Test CA")) ||
            !m_Certificates->makeServer(QStringLiteral("server"), QStringLiteral("localhost"),
                                        {QStringLiteral("DNS:localhost")}) ||
            !m_Certificates->trustCa())
            return m_Certificates->error();
        Prosody::Options options;
        options.users = passwords.keys();
        options.passwords = passwords;
        for (const QString& user : options.users) {
            QStringList others = options.users;
            others.removeAll(user);
            for (int more = 0; more < moreContacts; ++more) others << QStringLiteral("c%1").arg(more);
            options.rosters.insert(user, others);
        }
        options.users += strangers;
        options.certificate = m_Certificates->path(QStringLiteral("server.pem"));
        options.key = m_Certificates->path(QStringLiteral("server.key"));
        if (!m_Prosody.start(m_Folder.filePath(QStringLiteral("prosody")), options)) return m_Prosody.error();
        return QString();
    }
    // A device-management document naming this server alone; with rooms,
    // its multi-user chat too. A port other than 0 is where the server is
    // reached instead (a relay's).
    QByteArray document(bool rooms = false, quint16 port = 0) const {
        return QStringLiteral(R"({"version": 1, "services": {)"
                              R"("xmpp": {"server": "127.0.0.1", "port": %1, "domain": "localhost"%2}}})")
            .arg(port ? port : m_Prosody.port())
            .arg(rooms ? QStringLiteral(R"(, "conferenceDomain": "conference.localhost")") : QString())
            .toUtf8();
    }
    QString caPath() const { return m_Certificates->caPath(); }
    // A client of the case's own signing in as that user, over STARTTLS
    // with the case's CA; connected a little later.
    std::unique_ptr<QXmppClient> client(const QString& user, const QString& password, const QString& resource) {
        auto client = std::make_unique<QXmppClient>();
        client->connectToServer(tlsClientConfiguration(m_Prosody.port(), user, password, resource, caPath()));
        return client;
    }
    Prosody& prosody() { return m_Prosody; }

private:
    QTemporaryDir m_Folder;
    std::unique_ptr<TestSupport::CertificateMaker> m_Certificates;
    Prosody m_Prosody;
};

}  // namespace PondrelTest

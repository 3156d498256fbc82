#pragma once

#include <QString>

#include "tests/support/peer_process.h"

namespace TestSupport {

// slapd on 127.0.0.1 for the tests and scripts/servers: a configuration of
// its own in the folder, one mdb database under kBaseDn with the people
// below kPeopleDn, a free port, stopped by its process id when it goes.
// The people come as LDIF entries (with their "dn:" lines); a person with
// a userPassword may bind as its DN.
class Slapd {
public:
    static constexpr const char* kBaseDn = "dc=example,dc=test";
    static constexpr const char* kPeopleDn = "ou=people,dc=example,dc=test";
    static constexpr const char* kRootDn = "cn=admin,dc=example,dc=test";

    // The entries loaded at start, after the base and the people's unit.
    void setPeople(const QString& ldif) { m_People = ldif; }
    // Serves TLS with that certificate and key (PEM files): StartTLS on the
    // ldap:// port, and ldaps:// on a port of its own. With required, every
    // operation on a plain connection is refused.
    void setTls(const QString& certificate, const QString& key, bool required) {
        m_Certificate = certificate;
        m_Key = key;
        m_TlsRequired = required;
    }
    bool start(const QString& folder);
    bool stop() { return m_Process.stop(); }

    QString url() const { return QStringLiteral("ldap://127.0.0.1:%1/").arg(m_Process.port()); }
    // Empty without TLS.
    QString ldapsUrl() const {
        return m_LdapsPort ? QStringLiteral("ldaps://127.0.0.1:%1/").arg(m_LdapsPort) : QString();
    }
    qint64 pid() const { return m_Process.pid(); }
    QString rootPassword() const { return m_RootPassword; }
    QString error() const { return m_Error; }

    // An LDIF value: plain when it may be, else base64 ("attr:: ...").
    static QString attribute(const QString& name, const QString& value);

private:
    bool write(const QString& path, const QString& text);
    QString tlsCertificates() const;
    bool fail(const QString& reason);

    PeerProcess m_Process{QStringLiteral("slapd")};
    QString m_People;
    QString m_Certificate;
    QString m_Key;
    bool m_TlsRequired = false;
    quint16 m_LdapsPort = 0;
    QString m_RootPassword;
    QString m_Error;
};

}  // namespace TestSupport

#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace TestSupport {

// What a test server certificate says: its subject alternative names
// ("DNS:...", "IP:...") and whether it expired yesterday.
struct TlsCertificate {
    QStringList subjectAltNames{QStringLiteral("DNS:sip.example.test"),
                                QStringLiteral("IP:127.0.0.1"), QStringLiteral("IP:::1")};
    bool expired = false;
};

// A TLS peer for tests: makes a CA and a server certificate (by default for
// kServerName, 127.0.0.1 and ::1), adds the CA to Qt's default TLS
// configuration and runs `openssl s_server` on 127.0.0.1 with a port the
// system picks; the server answers every line with the line reversed. It is
// stopped by its pid. Any step that fails fails the test; nothing is skipped.
class TlsServer {
public:
    static constexpr const char* kServerName = "sip.example.test";

    using Certificate = TlsCertificate;

    TlsServer() = default;
    ~TlsServer();

    TlsServer(const TlsServer&) = delete;
    TlsServer& operator=(const TlsServer&) = delete;

    // Certificates and CA only; true when they were made.
    bool makeCertificates(const Certificate& certificate = Certificate());
    // Certificates, CA and the running server; true when it listens.
    bool start(const Certificate& certificate = Certificate());
    void stop();

    quint16 port() const { return m_port; }
    QString caPath() const;
    QString certificatePath() const;
    QString keyPath() const;

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    QByteArray m_output;
    quint16 m_port = 0;
};

}  // namespace TestSupport

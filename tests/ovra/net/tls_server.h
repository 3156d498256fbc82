#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace NetTest {

// A TLS peer for tests: makes a CA and a server certificate for
// kServerName, 127.0.0.1 and ::1, adds the CA to Qt's default TLS
// configuration and runs `openssl s_server` on 127.0.0.1 with a port the
// system picks; the server answers every line with the line reversed. It is
// stopped by its pid. Any step that fails fails the test; nothing is skipped.
class TlsServer {
public:
    static constexpr const char* kServerName = "sip.example.test";

    TlsServer() = default;
    ~TlsServer();

    TlsServer(const TlsServer&) = delete;
    TlsServer& operator=(const TlsServer&) = delete;

    // Certificates and CA only; true when they were made.
    bool makeCertificates();
    // Certificates, CA and the running server; true when it listens.
    bool start();
    void stop();

    quint16 port() const { return m_port; }
    QString caPath() const;

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    QByteArray m_output;
    quint16 m_port = 0;
};

}  // namespace NetTest

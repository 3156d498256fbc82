#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ovra/net/qt/tcp_socket.h"
#include "platform/mac/trust_store.h"
#include "tests/ovra/net/net_test.h"
#include "tests/ovra/net/socket_recorder.h"
#include "tests/support/tls_server.h"

namespace {

using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Net::Address;
using Ovra::Net::Tls::SocketPtr;
using NetTest::SocketRecorder;
using TestSupport::TlsServer;
using TestSupport::spinUntil;

// The handshake with a fresh key is quick, but sanitizers slow it down.
constexpr int kHandshakeMs = 15000;

const std::string kHandshakeFailed =
    "error " + std::to_string(static_cast<int>(QAbstractSocket::SslHandshakeFailedError));

class Tls : public NetTest::Fixture {
protected:
    void SetUp() override { ASSERT_TRUE(peer.start()); }

    Address peerAt(const char* name) const {
        return Address(Bytes(name), QHostAddress(QHostAddress::LocalHost), peer.port());
    }
    // Connects a new TLS socket and waits for the outcome.
    SmartPtr<SocketPtr> connect(const char* name, bool ignoreErrors) {
        SmartPtr<SocketPtr> s = factory->createTlsSocket();
        EXPECT_TRUE(s.Raw());
        s->setIgnoreSslErrors(ignoreErrors);
        rec.watch(*s.Raw());
        EXPECT_TRUE(s->Connect(peerAt(name)));
        EXPECT_EQ(s->Status(), 1);
        EXPECT_TRUE(spinUntil([&] { return !rec.events.empty(); }, kHandshakeMs));
        return s;
    }

    TlsServer peer;
    SocketRecorder rec;
};

TEST_F(Tls, ConnectsAfterTheHandshakeAndCarriesData) {
    SmartPtr<SocketPtr> s = connect(TlsServer::kServerName, false);
    EXPECT_EQ(rec.events, std::vector<std::string>{"connected"});
    EXPECT_EQ(rec.statusWhenConnected, 3);
    EXPECT_EQ(s->Status(), 3);
    EXPECT_FALSE(log.contains("SSL socket error(s): "));
    EXPECT_TRUE(log.contains(std::string("Connecting: ") + TlsServer::kServerName + " / 127.0.0.1"));

    s->enableReading(true);
    ASSERT_TRUE(s->Send(Bytes("OPTIONS\n")));
    ASSERT_TRUE(spinUntil([&] { return rec.data == "SNOITPO\n"; }, kHandshakeMs));
}

TEST_F(Tls, NameThatDoesNotMatchTheCertificateFails) {
    SmartPtr<SocketPtr> s = connect("other.example.test", false);
    EXPECT_EQ(rec.events, (std::vector<std::string>{"connect-failed", kHandshakeFailed}));
    EXPECT_EQ(s->Status(), 0);
    EXPECT_TRUE(log.contains(
        "SSL socket error(s): The host name did not match any of the valid hosts for this "
        "certificate"));
    for (const auto& line : log.lines()) EXPECT_NE(line.level, Ovra::Test::LogCapture::warn());
}

TEST_F(Tls, CertificateErrorsIgnoredOnlyWhenAskedAndThenWarned) {
    SmartPtr<SocketPtr> s = connect("other.example.test", true);
    EXPECT_EQ(rec.events, std::vector<std::string>{"connected"});
    EXPECT_TRUE(log.contains("SSL socket error(s): The host name did not match"));
    size_t warnings = 0;
    for (const auto& line : log.lines())
        if (line.level == Ovra::Test::LogCapture::warn() &&
            line.message.find("other.example.test") != std::string::npos)
            ++warnings;
    EXPECT_EQ(warnings, 1u);
}

TEST_F(Tls, UntrustedIssuerFails) {
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> cas = c.caCertificates();
    ASSERT_TRUE(cas.removeAll(QSslCertificate::fromPath(peer.caPath()).value(0)) > 0);
    c.setCaCertificates(cas);
    QSslConfiguration::setDefaultConfiguration(c);

    SmartPtr<SocketPtr> s = connect(TlsServer::kServerName, false);
    EXPECT_EQ(rec.events, (std::vector<std::string>{"connect-failed", kHandshakeFailed}));
    EXPECT_TRUE(log.contains("SSL socket error(s): "));
}

// Start-up reads the trust store in the background. The system store held
// back until a connection waits for it shows that the connection, made at
// once, decides on the finished list: the trusted folder's CA verifies the
// peer, and the same CA in the denied folder too is refused.
QList<QSslCertificate> systemStoreHeldUntilAConnectionWaits() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Mac::TrustStore::waitingCallers() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    return {};
}

TEST_F(Tls, AConnectionMadeWhileTheStoreLoadsWaitsForIt) {
    const struct {
        const char* name;
        bool denied;
        std::vector<std::string> events;
    } cases[] = {
        {"trusted", false, {"connected"}},
        {"trusted and denied", true, {"connect-failed", kHandshakeFailed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folders;
        ASSERT_TRUE(QDir(folders.path()).mkdir("trusted") && QDir(folders.path()).mkdir("denied"));
        ASSERT_TRUE(QFile::copy(peer.caPath(), folders.filePath("trusted/ca.pem")));
        if (c.denied) {
            ASSERT_TRUE(QFile::copy(peer.caPath(), folders.filePath("denied/ca.pem")));
        }
        qputenv("PONDREL_TRUSTED_CERTS_DIR", folders.filePath("trusted").toUtf8());
        qputenv("PONDREL_DENIED_CERTS_DIR", folders.filePath("denied").toUtf8());
        // Until the load ends the default list is one without the CA.
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setCaCertificates({});
        QSslConfiguration::setDefaultConfiguration(configuration);

        Mac::TrustStore::loadInBackground(&systemStoreHeldUntilAConnectionWaits);
        rec.events.clear();
        SmartPtr<SocketPtr> s = connect(TlsServer::kServerName, false);
        EXPECT_EQ(rec.events, c.events);
        // The server takes one connection at a time.
        s->Close();
        qunsetenv("PONDREL_TRUSTED_CERTS_DIR");
        qunsetenv("PONDREL_DENIED_CERTS_DIR");
    }
}

// A peer that takes the TCP connection but never answers the handshake.
TEST(TlsTimeout, SilentPeerFailsWithTimeoutAfterTheLimit) {
    Ovra::Test::EventsEnvironment events;
    Ovra::Test::LogCapture log;
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    {
        SmartPtr<SocketPtr> s = Ovra::Net::createFactory()->createTlsSocket();
        SocketRecorder rec;
        rec.watch(*s.Raw());
        s->setConnectTimeout(300);
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(s->Connect(Address(Bytes(TlsServer::kServerName),
                                       QHostAddress(QHostAddress::LocalHost), silent.serverPort())));
        ASSERT_TRUE(spinUntil([&] { return rec.events.size() >= 2; }, kHandshakeMs));
        // A coarse QTimer may fire up to 5% early.
        EXPECT_GE(clock.elapsed(), 285);
        EXPECT_EQ(rec.events,
                  (std::vector<std::string>{
                      "connect-failed",
                      "error " + std::to_string(static_cast<int>(QAbstractSocket::SocketTimeoutError))}));
        EXPECT_EQ(s->Status(), 0);
        EXPECT_TRUE(silent.hasPendingConnections());
    }
    TestSupport::spinUntil([] { return Ovra::Events::_globalEventloop->pendingEvents() == 0; }, 2000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

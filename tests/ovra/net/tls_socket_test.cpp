#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTcpServer>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ovra/net/qt/tcp_socket.h"
#include "tests/ovra/net/net_test.h"
#include "tests/ovra/net/socket_recorder.h"
#include "tests/support/tls_server.h"
#include "trust/ca_list.h"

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

// The program announces the CA list at start-up and delivers it once it has
// read the desktop's store. A list delivered only once a connection waits
// shows that the connection, made at once, decides on the delivered list:
// with the peer's CA the peer is verified, without it refused.
TEST_F(Tls, AConnectionMadeWhileTheListIsExpectedWaitsForIt) {
    const QSslCertificate ca = QSslCertificate::fromPath(peer.caPath()).value(0);
    ASSERT_FALSE(ca.isNull());
    const struct {
        const char* name;
        QList<QSslCertificate> delivered;
        std::vector<std::string> events;
    } cases[] = {
        {"with the peer's CA", {ca}, {"connected"}},
        {"without it", {}, {"connect-failed", kHandshakeFailed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Until the list comes the default list is one without the CA.
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setCaCertificates({});
        QSslConfiguration::setDefaultConfiguration(configuration);

        Trust::CaList::expect();
        std::thread deliverer([&c] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (Trust::CaList::waitingCallers() == 0 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            Trust::CaList::deliver(c.delivered);
        });
        rec.events.clear();
        SmartPtr<SocketPtr> s = connect(TlsServer::kServerName, false);
        deliverer.join();
        EXPECT_EQ(rec.events, c.events);
        // The server takes one connection at a time.
        s->Close();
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

#include "ovra/sip/transport_tcp.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>
#include <string>
#include <vector>

#include "ovra/sip/sip_writer.h"
#include "tests/ovra/sip/stack/stack_fixture.h"

namespace {

using namespace SipStackTest;
using Ovra::Sip::RequestPtr;
using Ovra::Sip::ResponsePtr;
using Ovra::Sip::TcpConnectionPtr;
using Ovra::Sip::Headers::ViaPtr;
using TestSupport::spinFor;
using TestSupport::spinUntil;

size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

std::string request(const std::string& method, const std::string& transport,
                    const std::string& extra = "Content-Length: 0\r\n", const std::string& body = "") {
    return method + " sip:alice@127.0.0.1 SIP/2.0\r\n"
                    "Via: SIP/2.0/" + transport + " 127.0.0.1:5099;branch=z9hG4bK" + method + "\r\n"
                    "From: <sip:bob@127.0.0.1>;tag=b1\r\n"
                    "To: <sip:alice@127.0.0.1>\r\n"
                    "Call-ID: tcp-" + method + "@127.0.0.1\r\n"
                    "CSeq: 1 " + method + "\r\n" +
           extra + "\r\n" + body;
}

// A plain Qt client of the test, connected to the stack's SIP port.
class StreamPeer {
public:
    bool connectTo(unsigned short port, unsigned short from = 0) {
        if (from && !m_Socket.bind(QHostAddress::LocalHost, from)) return false;
        m_Socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_Socket.connectToHost(QHostAddress::LocalHost, port);
        return spinUntil([this] { return m_Socket.state() == QAbstractSocket::ConnectedState; });
    }
    void send(const std::string& data) {
        m_Socket.write(data.data(), static_cast<qint64>(data.size()));
        m_Socket.flush();
    }
    // Everything received, after waiting until it holds text.
    std::string receivedOnce(const std::string& text, int timeoutMs = 3000) {
        spinUntil(
            [&] {
                m_Received += m_Socket.readAll().toStdString();
                return has(m_Received, text);
            },
            timeoutMs);
        return m_Received;
    }
    bool closedByPeer(int timeoutMs = 3000) {
        return spinUntil([this] { return m_Socket.state() == QAbstractSocket::UnconnectedState; },
                         timeoutMs);
    }
    unsigned short port() const { return m_Socket.localPort(); }

private:
    QTcpSocket m_Socket;
    std::string m_Received;
};

// A listening peer of the test that keeps every accepted connection.
class StreamServer {
public:
    bool listen(unsigned short port) { return m_Server.listen(QHostAddress::LocalHost, port); }
    size_t accepted() {
        while (m_Server.hasPendingConnections()) m_Sockets.emplace_back(m_Server.nextPendingConnection());
        return m_Sockets.size();
    }
    bool waitAccepted(size_t n, int timeoutMs = 3000) {
        return spinUntil([&] { return accepted() >= n; }, timeoutMs);
    }
    // What connection i received once it holds text.
    std::string read(size_t i, const std::string& text, int timeoutMs = 3000) {
        if (!waitAccepted(i + 1, timeoutMs)) return std::string();
        std::string& got = received(i);
        spinUntil(
            [&] {
                got += m_Sockets[i]->readAll().toStdString();
                return has(got, text);
            },
            timeoutMs);
        return got;
    }
    QTcpSocket& socket(size_t i) { return *m_Sockets[i]; }

private:
    std::string& received(size_t i) {
        if (m_Received.size() <= i) m_Received.resize(i + 1);
        return m_Received[i];
    }
    QTcpServer m_Server;
    std::vector<QTcpSocket*> m_Sockets;
    std::vector<std::string> m_Received;
};

class TcpFraming : public StackFixture {
protected:
    void SetUp() override {
        StackFixture::SetUp();
        ASSERT_TRUE(start());
        collector.watch(layer());
        ASSERT_TRUE(peer.connectTo(ports.first()));
        // The listener hands the connection over on a later turn.
        ASSERT_TRUE(spinUntil([this] { return log.contains("Connection from 127.0.0.1:"); }));
    }
    Collector collector;
    StreamPeer peer;
};

TEST_F(TcpFraming, TwoRequestsInOneChunkGoUpInOrder) {
    peer.send(request("OPTIONS", "TCP") + request("MESSAGE", "TCP"));
    ASSERT_TRUE(spinUntil([&] { return collector.requests.size() == 2; }));
    EXPECT_EQ("OPTIONS", str(collector.requests[0]->getMethod()));
    EXPECT_EQ("MESSAGE", str(collector.requests[1]->getMethod()));
    for (const auto& r : collector.requests) {
        const Ovra::Sip::ParamList& params = (*r->getVias().begin())->Params();
        EXPECT_EQ("127.0.0.1", str(params.Get(Bytes("received")).Value()));
        EXPECT_EQ(std::to_string(peer.port()), str(params.Get(Bytes("rport")).Value()));
    }
}

TEST_F(TcpFraming, SplitRequestGoesUpOnceWhenItsLastByteArrives) {
    const std::string whole = request("MESSAGE", "TCP", "Content-Length: 5\r\n", "hello");
    peer.send(whole.substr(0, 40));
    spinFor(50);
    peer.send(whole.substr(40, 100));
    spinFor(50);
    EXPECT_TRUE(collector.requests.empty());
    peer.send(whole.substr(140));
    ASSERT_TRUE(spinUntil([&] { return !collector.requests.empty(); }));
    spinFor(50);
    ASSERT_EQ(1u, collector.requests.size());
    EXPECT_EQ("hello", str(collector.requests[0]->getBody()));
}

TEST_F(TcpFraming, ShortBodyWaitsAndLineEndsBetweenMessagesAreSkipped) {
    const std::string whole = request("MESSAGE", "TCP", "Content-Length: 10\r\n", "0123456789");
    peer.send("\r\n\r\n" + whole.substr(0, whole.size() - 4));
    spinFor(100);
    EXPECT_TRUE(collector.requests.empty());
    peer.send(whole.substr(whole.size() - 4) + "\r\n\r\n" + request("OPTIONS", "TCP"));
    ASSERT_TRUE(spinUntil([&] { return collector.requests.size() == 2; }));
    EXPECT_EQ("0123456789", str(collector.requests[0]->getBody()));
    EXPECT_EQ("OPTIONS", str(collector.requests[1]->getMethod()));
}

TEST_F(TcpFraming, SyntaxErrorClosesAndRemovesTheConnection) {
    peer.send("@@@@ not SIP @@@@\r\n\r\n");
    EXPECT_TRUE(peer.closedByPeer());
    ASSERT_TRUE(spinUntil([&] { return log.contains("Removing TCP socket!"); }));
    EXPECT_TRUE(log.contains("Parser could not handle message:"));
    EXPECT_TRUE(collector.requests.empty());
}

TEST_F(TcpFraming, ViaThatSaysUdpIsAnsweredOnTheSameConnection) {
    peer.send(request("OPTIONS", "UDP"));
    const std::string answer = peer.receivedOnce("Content-Length: 0\r\n\r\n");
    EXPECT_EQ(0u, answer.find("SIP/2.0 480 Via protocol mismatch\r\n")) << answer;
    const std::string error = ": Received over TCP from 127.0.0.1:" + std::to_string(peer.port()) +
                              " but Via says UDP\r\n";
    EXPECT_TRUE(has(answer, "X-Error" + error) || has(answer, "x-error" + error)) << answer;
    EXPECT_TRUE(collector.requests.empty());
    EXPECT_TRUE(log.contains("Protocol mismatch Via says otherwise"));
}

TEST_F(TcpFraming, ResponseWithTwoViasIsDropped) {
    const std::string rest =
        "From: <sip:alice@127.0.0.1>;tag=a1\r\nTo: <sip:bob@127.0.0.1>;tag=b1\r\n"
        "Call-ID: two@127.0.0.1\r\nCSeq: 3 OPTIONS\r\nContent-Length: 0\r\n\r\n";
    peer.send("SIP/2.0 200 OK\r\nVia: SIP/2.0/TCP 127.0.0.1:5099;branch=z9hG4bKa\r\n"
              "Via: SIP/2.0/TCP 127.0.0.1:5098;branch=z9hG4bKb\r\n" + rest +
              "SIP/2.0 200 OK\r\nVia: SIP/2.0/TCP 127.0.0.1:5099;branch=z9hG4bKc\r\n" + rest);
    ASSERT_TRUE(spinUntil([&] { return !collector.responses.empty(); }));
    EXPECT_EQ(1u, collector.responses.size());
    EXPECT_TRUE(log.contains("Response should contain exactly 1 Via, but 2 found, dropping response"));
}

class TcpSending : public StackFixture {
protected:
    StreamServer tcpServer;
};

TEST_F(TcpSending, PortTakenForTcpIsPassedOver) {
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::AnyIPv4, ports.first()));
    ASSERT_TRUE(start());
    EXPECT_TRUE(log.contains("Selected port " + std::to_string(ports.port(1)) +
                             " as our SIP port UDP/TCP/TLS"));
}

TEST_F(TcpSending, LargeFirstSendingGoesOverTcpWithTheConnectionsOwnSentBy) {
    ASSERT_TRUE(tcpServer.listen(serverPort()));
    ASSERT_TRUE(start());
    SmartPtr<RequestPtr> large = makeRequest("MESSAGE");
    large->getContacts().Append(route("sip:alice@127.0.0.1:5060"));
    large->setBody(bytes(std::string(1400, 'x')));
    bool reliable = false;
    ASSERT_TRUE(layer().transmitRequest(large, serverAddress(), reliable));
    EXPECT_TRUE(reliable);
    const std::string text = tcpServer.read(0, std::string(1400, 'x'));
    ASSERT_TRUE(has(text, "MESSAGE sip:bob@127.0.0.1 SIP/2.0\r\n")) << text;
    EXPECT_TRUE(has(text, "transport=tcp")) << text;
    const std::string sentBy =
        "Via: SIP/2.0/TCP 127.0.0.1:" + std::to_string(tcpServer.socket(0).peerPort()) + ";";
    EXPECT_TRUE(has(text, sentBy)) << text;
}

TEST_F(TcpSending, RequestsShareAConnectionOnceItIsUp) {
    ASSERT_TRUE(tcpServer.listen(serverPort()));
    StreamServer other;
    ASSERT_TRUE(other.listen(ports.port(29)));
    settings.setAddress(Ovra::Net::Address(Bytes("127.0.0.1"), serverPort()));
    ASSERT_TRUE(start());
    const auto sendTcp = [this](const Ovra::Net::Address& to, const char* method) {
        SmartPtr<RequestPtr> r = makeRequest(method);
        SmartPtr<ViaPtr> via(new ViaPtr);
        via->setProtocol(Ovra::Net::Protocol::TCP);
        r->AppendVia(via);
        return layer().transmitRequest(r, to);
    };
    // While the first connect runs, a second request opens its own.
    ASSERT_TRUE(sendTcp(serverAddress(), "OPTIONS"));
    ASSERT_TRUE(sendTcp(serverAddress(), "MESSAGE"));
    ASSERT_TRUE(tcpServer.waitAccepted(2));
    tcpServer.read(0, "Content-Length: 0\r\n\r\n");
    tcpServer.read(1, "Content-Length: 0\r\n\r\n");
    // Once they are up, the oldest carries the next one.
    ASSERT_TRUE(sendTcp(serverAddress(), "INFO"));
    const std::string first = tcpServer.read(0, "INFO sip:");
    EXPECT_TRUE(has(first, "INFO sip:")) << first;
    EXPECT_EQ(2u, tcpServer.accepted());
    // Another port opens a connection of its own.
    ASSERT_TRUE(sendTcp(Ovra::Net::Address(Bytes("127.0.0.1"), ports.port(29)), "NOTIFY"));
    EXPECT_TRUE(has(other.read(0, "NOTIFY sip:"), "NOTIFY sip:"));
    EXPECT_EQ(2u, tcpServer.accepted());
}

TEST_F(TcpSending, ResponseFindsItsConnectionByRportThenSentByPort) {
    ASSERT_TRUE(start());
    Collector collector;
    collector.watch(layer());
    StreamPeer byRport, bySentBy;
    ASSERT_TRUE(byRport.connectTo(ports.first(), ports.port(20)));
    ASSERT_TRUE(bySentBy.connectTo(ports.first(), ports.port(21)));
    ASSERT_TRUE(spinUntil([&] { return log.count("Connection from 127.0.0.1:") == 2; }));
    StreamServer fresh;
    ASSERT_TRUE(fresh.listen(ports.port(22)));

    const auto respond = [this](int rport, int sentByPort) {
        SmartPtr<RequestPtr> r = makeRequest("OPTIONS");
        SmartPtr<ViaPtr> via(new ViaPtr);
        via->setProtocol(Ovra::Net::Protocol::TCP);
        via->getUri()->setDomain(Bytes("192.0.2.7"));  // never used
        via->getUri()->setPort(sentByPort);
        via->Params().Set(Bytes("received"), Bytes("127.0.0.1"), false);
        via->Params().Set(Bytes("rport"), bytes(std::to_string(rport)), false);
        r->AppendVia(via);
        SmartPtr<ResponsePtr> response = r->generateResponse();
        response->setStatusCode(200);
        response->setReasonPhrase(bytes("OK " + std::to_string(rport)));
        return layer().transmitResponse(response);
    };
    ASSERT_TRUE(respond(ports.port(20), ports.port(21)));
    EXPECT_TRUE(has(byRport.receivedOnce("OK " + std::to_string(ports.port(20))), "SIP/2.0 200"));
    ASSERT_TRUE(respond(ports.port(25), ports.port(21)));
    EXPECT_TRUE(has(bySentBy.receivedOnce("OK " + std::to_string(ports.port(25))), "SIP/2.0 200"));
    ASSERT_TRUE(respond(ports.port(26), ports.port(22)));
    EXPECT_TRUE(has(fresh.read(0, "OK " + std::to_string(ports.port(26))), "SIP/2.0 200"));
    EXPECT_TRUE(log.contains("Socket does not exist anymore for reply, trying to open new"));
}

TEST_F(TcpSending, RegisterOnAReusedConnectionGivesItsLocalAddress) {
    ASSERT_TRUE(tcpServer.listen(serverPort()));
    ASSERT_TRUE(start());
    const auto sendTcp = [this](const char* method) {
        SmartPtr<RequestPtr> r = makeRequest(method);
        SmartPtr<ViaPtr> via(new ViaPtr);
        via->setProtocol(Ovra::Net::Protocol::TCP);
        r->AppendVia(via);
        return layer().transmitRequest(r, serverAddress());
    };
    ASSERT_TRUE(sendTcp("OPTIONS"));
    tcpServer.read(0, "Content-Length: 0\r\n\r\n");
    ASSERT_TRUE(sendTcp("REGISTER"));
    tcpServer.read(0, "REGISTER sip:");
    EXPECT_EQ(1u, tcpServer.accepted());
    const Ovra::Net::Address local = stack->listeningAddress();
    EXPECT_EQ("127.0.0.1", str(local.IP()));
    EXPECT_EQ(ports.first(), local.getPort());
}

TEST_F(TcpSending, TlsStackSendsEveryFirstSendingOverTls) {
    ASSERT_TRUE(tcpServer.listen(serverPort()));
    stack->setServerSettings(settings);
    ASSERT_TRUE(stack->Initialize(factory, true, ports.first()));
    SmartPtr<RequestPtr> small = makeRequest("OPTIONS");
    small->getContacts().Append(route("sip:alice@127.0.0.1:5060"));
    bool reliable = false;
    ASSERT_TRUE(layer().transmitRequest(small, serverAddress(), reliable));
    EXPECT_TRUE(reliable);
    EXPECT_EQ("tls", str((*small->getContacts().begin())->getUri()->Params().Get(Bytes("transport")).Value()));
    EXPECT_EQ(Ovra::Net::Protocol::TLS, (*small->getVias().begin())->Protocol());
    // The handshake starts: a client hello, no SIP text.
    ASSERT_TRUE(tcpServer.waitAccepted(1));
    EXPECT_FALSE(has(tcpServer.read(0, "OPTIONS", 300), "OPTIONS"));

    SmartPtr<RequestPtr> tcp = makeRequest("OPTIONS");
    SmartPtr<ViaPtr> via(new ViaPtr);
    via->setProtocol(Ovra::Net::Protocol::TCP);
    tcp->AppendVia(via);
    EXPECT_FALSE(layer().transmitRequest(tcp, serverAddress()));
    EXPECT_TRUE(log.contains("protocol does not match to transport: 1"));
}

class TcpConnection : public StackFixture {};

TEST_F(TcpConnection, RequestsQueuedWhileConnectingGoOutInOrder) {
    StreamServer server;
    ASSERT_TRUE(server.listen(ports.port(28)));
    SmartPtr<TcpConnectionPtr> connection(new TcpConnectionPtr(0, Bytes()));
    ASSERT_TRUE(connection->Initialize(Ovra::Net::Address(Bytes("127.0.0.1"), ports.port(28)),
                                       factory, false, false));
    // Nothing completes the connect before the loop runs again.
    for (const char* method : {"OPTIONS", "MESSAGE", "INFO"}) {
        SmartPtr<RequestPtr> r = makeRequest(method);
        r->AppendVia(SmartPtr<ViaPtr>(new ViaPtr));
        (*r->getVias().begin())->setProtocol(Ovra::Net::Protocol::TCP);
        EXPECT_TRUE(connection->transmitRequest(r));
    }
    EXPECT_FALSE(log.contains("Writing request"));
    const std::string text = server.read(0, "INFO sip:");
    const size_t options = text.find("OPTIONS sip:"), message = text.find("MESSAGE sip:"),
                 info = text.find("INFO sip:");
    ASSERT_NE(std::string::npos, info) << text;
    EXPECT_LT(options, message);
    EXPECT_LT(message, info);
    EXPECT_EQ(3u, occurrences(text, "Via: SIP/2.0/TCP 127.0.0.1:" +
                                        std::to_string(server.socket(0).peerPort()) + "\r\n"))
        << text;
}

TEST_F(TcpConnection, RefusedConnectWritesNothing) {
    SmartPtr<TcpConnectionPtr> connection(new TcpConnectionPtr(0, Bytes()));
    ASSERT_TRUE(connection->Initialize(Ovra::Net::Address(Bytes("127.0.0.1"), ports.port(27)),
                                       factory, false, false));
    SmartPtr<RequestPtr> r = makeRequest("OPTIONS");
    r->AppendVia(SmartPtr<ViaPtr>(new ViaPtr));
    connection->transmitRequest(r);
    ASSERT_TRUE(spinUntil([&] { return log.contains("Connect failed"); }));
    EXPECT_FALSE(log.contains("Writing request"));
}

TEST_F(TcpConnection, KeepAliveOnlyOnConnectionsOpenedAfterwards) {
    StreamServer before, after;
    ASSERT_TRUE(before.listen(serverPort()));
    ASSERT_TRUE(after.listen(ports.port(29)));
    ASSERT_TRUE(start());
    const auto sendTcp = [this](unsigned short port) {
        SmartPtr<RequestPtr> r = makeRequest("OPTIONS");
        SmartPtr<ViaPtr> via(new ViaPtr);
        via->setProtocol(Ovra::Net::Protocol::TCP);
        r->AppendVia(via);
        return layer().transmitRequest(r, Ovra::Net::Address(Bytes("127.0.0.1"), port));
    };
    const std::string end = "Content-Length: 0\r\n\r\n";
    ASSERT_TRUE(sendTcp(serverPort()));
    ASSERT_TRUE(has(before.read(0, end), end));
    layer().startTCPKeepalive(1, Bytes("\r\n\r\n"));
    ASSERT_TRUE(sendTcp(ports.port(29)));
    ASSERT_TRUE(has(after.read(0, end), end));
    QElapsedTimer clock;
    clock.start();
    // The new connection writes the payload after a second of silence.
    const std::string withPing = after.read(0, end + "\r\n\r\n", 3000);
    EXPECT_TRUE(has(withPing, end + "\r\n\r\n")) << withPing;
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_EQ(end.size(), before.read(0, end).size() - before.read(0, end).find(end));

    layer().stopTCPKeepalive();
    const size_t sofar = after.read(0, "").size();
    spinFor(1500);
    EXPECT_EQ(sofar, after.read(0, "", 10).size());
}

}  // namespace

#include "tests/support/tls_server.h"

namespace {

// Which server certificates an outgoing TLS connection accepts.
struct TlsCase {
    const char* name;
    std::vector<const char*> altNames;
    bool expired;
    const char* sipDomain;  // empty: none set
    bool ignoreErrors;
    bool comesUp;
};

void PrintTo(const TlsCase& c, std::ostream* out) { *out << c.name; }

class TlsVerification : public StackFixture, public ::testing::WithParamInterface<TlsCase> {};

TEST_P(TlsVerification, ServerCertificateNamesTheAddressOrTheSipDomain) {
    const TlsCase& c = GetParam();
    TestSupport::TlsCertificate certificate;
    certificate.subjectAltNames.clear();
    for (const char* name : c.altNames) certificate.subjectAltNames << QString::fromLatin1(name);
    certificate.expired = c.expired;
    TestSupport::TlsServer server;
    ASSERT_TRUE(server.start(certificate));

    SmartPtr<TcpConnectionPtr> connection(new TcpConnectionPtr(0, Bytes()));
    ASSERT_TRUE(connection->Initialize(Ovra::Net::Address(Bytes("127.0.0.1"), server.port()),
                                       factory, true, c.ignoreErrors, Bytes(c.sipDomain)));
    SmartPtr<RequestPtr> r = makeRequest("OPTIONS");
    r->AppendVia(SmartPtr<ViaPtr>(new ViaPtr));
    connection->transmitRequest(r);
    // Once up, the queued request is written at once.
    ASSERT_TRUE(spinUntil(
        [&] { return log.contains("Writing request") || log.contains("Connect failed"); }, 15000));
    EXPECT_EQ(!c.comesUp, log.contains("Connect failed"));
    EXPECT_EQ(c.comesUp, log.contains("Writing request")) << [&] {
        std::string all;
        for (const std::string& m : log.messages()) all += m + "\n";
        return all;
    }();
    // Certificate errors are reported unless the names settle them.
    EXPECT_EQ(!c.comesUp || c.ignoreErrors, log.contains("SSL socket error(s): "));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TlsVerification,
    ::testing::Values(
        TlsCase{"DomainNameWithThatDomain", {"DNS:example.test"}, false, "example.test", false, true},
        TlsCase{"DomainNameWithItsCaseChanged", {"DNS:Example.TEST"}, false, "example.test", false, true},
        TlsCase{"WildcardForTheDomain", {"DNS:*.test"}, false, "example.test", false, true},
        TlsCase{"DomainNameWithAnotherDomain", {"DNS:example.test"}, false, "other.test", false, false},
        TlsCase{"DomainNameWithoutDomain", {"DNS:example.test"}, false, "", false, false},
        TlsCase{"AddressNameWithADomain", {"IP:127.0.0.1"}, false, "other.test", false, true},
        TlsCase{"AddressNameWithoutDomain", {"IP:127.0.0.1"}, false, "", false, true},
        TlsCase{"HarnessCertificate", {"DNS:example.test", "IP:127.0.0.1"}, false, "example.test", false, true},
        TlsCase{"AnotherName", {"DNS:other.test"}, false, "example.test", false, false},
        TlsCase{"Expired", {"DNS:example.test", "IP:127.0.0.1"}, true, "example.test", false, false},
        TlsCase{"AnotherNameIgnoringErrors", {"DNS:other.test"}, false, "example.test", true, true}),
    [](const ::testing::TestParamInfo<TlsCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Waits in real time, beside the rest of the suite.
TEST_F(TcpFraming, AcceptedConnectionIdlesOutAfterAMinuteWithoutKeepAlives) {
    layer().startTCPKeepalive(1, Bytes("\r\n\r\n"));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(spinUntil([&] { return log.contains("Closing idle TCP connection"); }, 70000));
    EXPECT_GE(clock.elapsed(), static_cast<qint64>(Ovra::Sip::TcpTransport::kAcceptedIdleMs) - 100);
    ASSERT_TRUE(spinUntil([&] { return log.contains("Removing TCP socket!"); }));
    EXPECT_TRUE(peer.receivedOnce("\r\n", 10).empty());
    EXPECT_TRUE(peer.closedByPeer());
}

}  // namespace

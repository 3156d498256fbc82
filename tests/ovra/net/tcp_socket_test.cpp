#include "ovra/net/qt/tcp_socket.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <algorithm>
#include <string>
#include <vector>

#include "ovra/events/signal.h"
#include "ovra/net/qt/tcp_listener.h"
#include "tests/ovra/net/net_test.h"
#include "tests/ovra/net/socket_recorder.h"

namespace {

using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Net::Address;
using Ovra::Net::Tcp::ListenerPtr;
using Ovra::Net::Tcp::SocketPtr;
using NetTest::SocketRecorder;
using TestSupport::spinFor;
using TestSupport::spinUntil;

constexpr int kSettleMs = 100;

// A loopback port that nothing listens on any more; 0 when none was had.
quint16 freePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

std::string errorEvent(QAbstractSocket::SocketError e) {
    return "error " + std::to_string(static_cast<int>(e));
}

// Collects what a listener announces.
class Acceptor : public Ovra::Events::Object {
public:
    void watch(ListenerPtr& listener) {
        Ovra::Events::Connect(listener.sigNewConnection, this, &Acceptor::onNew);
        Ovra::Events::Connect(listener.sigListening, this, &Acceptor::onListening);
        Ovra::Events::Connect(listener.sigStoppedListening, this, &Acceptor::onStopped);
    }
    void onNew(ListenerPtr::Ptr, SocketPtr::Ptr socket) {
        statusOnArrival.push_back(socket->Status());
        if (recorder) recorder->watch(*socket.Raw());
        accepted.push_back(socket);
    }
    void onListening(ListenerPtr::Ptr) { ++listening; }
    void onStopped(ListenerPtr::Ptr) { ++stopped; }

    std::vector<SocketPtr::Ptr> accepted;
    std::vector<int> statusOnArrival;
    int listening = 0;
    int stopped = 0;
    SocketRecorder* recorder = nullptr;
};

class Tcp : public NetTest::Fixture {
protected:
    void TearDown() override {
        acceptor.accepted.clear();
        NetTest::Fixture::TearDown();
    }

    // A listener on ip with a port the system picks, announcing to acceptor.
    ListenerPtr::Ptr listen(const char* ip = "127.0.0.1") {
        ListenerPtr::Ptr l = factory->createTcpListener(Address(Bytes(ip), 0));
        EXPECT_TRUE(l.Raw());
        if (l.Raw()) acceptor.watch(*l.Raw());
        return l;
    }
    static Address at(const char* ip, const ListenerPtr::Ptr& l) {
        return Address(Bytes(ip), l->serverPort());
    }
    // A client connected to l, with its accepted peer in acceptor.
    SocketPtr::Ptr connectTo(const ListenerPtr::Ptr& l, SocketRecorder& rec,
                             const char* ip = "127.0.0.1") {
        SocketPtr::Ptr c = factory->createTcpSocket();
        EXPECT_TRUE(c.Raw());
        rec.watch(*c.Raw());
        const size_t before = acceptor.accepted.size();
        EXPECT_TRUE(c->Connect(at(ip, l)));
        EXPECT_TRUE(spinUntil([&] { return rec.saw("connected") && acceptor.accepted.size() > before; }));
        return c;
    }

    Acceptor acceptor;
    SocketRecorder server;
};

TEST_F(Tcp, ConnectsAndCarriesDataBothWays) {
    for (const char* ip : {"127.0.0.1", "::1"}) {
        SCOPED_TRACE(ip);
        ListenerPtr::Ptr l = listen(ip);
        acceptor.recorder = &server;
        SocketRecorder client;
        SocketPtr::Ptr c = connectTo(l, client, ip);
        ASSERT_FALSE(acceptor.accepted.empty());
        SocketPtr::Ptr s = acceptor.accepted.back();
        s->enableReading(true);
        server.data.clear();

        EXPECT_EQ(client.events, std::vector<std::string>{"connected"});
        EXPECT_EQ(client.statusWhenConnected, 3);
        EXPECT_EQ(c->Status(), 3);
        EXPECT_EQ(c->remoteAddress(), s->localAddress());
        EXPECT_EQ(s->remoteAddress(), c->localAddress());
        EXPECT_EQ(c->remoteAddress().getPort(), l->serverPort());
        EXPECT_FALSE(c->Connect(at(ip, l)));

        ASSERT_TRUE(c->Send(Bytes("REGISTER sip:x SIP/2.0\r\n")));
        ASSERT_TRUE(spinUntil([&] { return server.data == "REGISTER sip:x SIP/2.0\r\n"; }));
        ASSERT_TRUE(s->Send(Bytes("SIP/2.0 200 OK\r\n")));
        c->enableReading(true);
        ASSERT_TRUE(spinUntil([&] { return client.data == "SIP/2.0 200 OK\r\n"; }));
        EXPECT_TRUE(log.contains("Connecting: " + std::string(ip) + " / " + ip));
    }
}

TEST_F(Tcp, AcceptedConnectionArrivesQueuedConnectedWithReadingOff) {
    ListenerPtr::Ptr l = listen();
    acceptor.recorder = &server;

    SocketPtr::Ptr c = factory->createTcpSocket();
    SocketRecorder client;
    client.watch(*c.Raw());
    ASSERT_TRUE(c->Connect(at("127.0.0.1", l)));
    // Accepting runs the hook at once; the announcement waits for the loop.
    ASSERT_TRUE(l->waitForNewConnection(5000));
    EXPECT_TRUE(acceptor.accepted.empty());
    EXPECT_EQ(Ovra::Events::_globalEventloop->pendingEvents(), 1u);
    EXPECT_TRUE(log.contains("Accepting new socket"));

    ASSERT_TRUE(spinUntil([&] { return acceptor.accepted.size() == 1 && client.saw("connected"); }));
    EXPECT_EQ(acceptor.statusOnArrival, std::vector<int>{3});

    // Reading is off: what the peer sent waits until it is switched on.
    ASSERT_TRUE(c->Send(Bytes("early")));
    spinFor(kSettleMs);
    EXPECT_EQ(server.pieces, 0);
    acceptor.accepted[0]->enableReading(true);
    EXPECT_EQ(server.data, "early");
    // Twice on delivers nothing new.
    acceptor.accepted[0]->enableReading(true);
    EXPECT_EQ(server.data, "early");
}

TEST_F(Tcp, UnclaimedConnectionIsClosedAtOnce) {
    ListenerPtr::Ptr l = factory->createTcpListener(Address(Bytes("127.0.0.1"), 0));
    ASSERT_TRUE(l.Raw());
    SocketPtr::Ptr c = factory->createTcpSocket();
    SocketRecorder client;
    client.watch(*c.Raw());
    ASSERT_TRUE(c->Connect(at("127.0.0.1", l)));
    ASSERT_TRUE(spinUntil([&] { return client.saw("disconnected"); }));
    EXPECT_EQ(client.events.front(), "connected");
    EXPECT_EQ(c->Status(), 0);
}

TEST_F(Tcp, RefusedConnectionFailsThenTheSocketConnectsAgain) {
    const quint16 closedPort = freePort();
    ASSERT_NE(closedPort, 0);
    SocketPtr::Ptr c = factory->createTcpSocket();
    SocketRecorder client;
    client.watch(*c.Raw());
    ASSERT_TRUE(c->Connect(Address(Bytes("127.0.0.1"), closedPort)));
    ASSERT_TRUE(spinUntil([&] { return client.events.size() >= 2; }));
    EXPECT_EQ(client.events, (std::vector<std::string>{
                                 "connect-failed", errorEvent(QAbstractSocket::ConnectionRefusedError)}));
    EXPECT_EQ(c->Status(), 0);

    ListenerPtr::Ptr l = listen();
    client.events.clear();
    ASSERT_TRUE(c->Connect(at("127.0.0.1", l)));
    ASSERT_TRUE(spinUntil([&] { return client.saw("connected"); }));
    EXPECT_EQ(client.events, std::vector<std::string>{"connected"});
    EXPECT_EQ(c->Status(), 3);
}

// A name without an ip is never looked up: the attempt fails.
TEST_F(Tcp, AddressWithoutIpFails) {
    for (bool tls : {false, true}) {
        SCOPED_TRACE(tls);
        SocketPtr::Ptr c = tls ? SocketPtr::Ptr(factory->createTlsSocket()) : factory->createTcpSocket();
        SocketRecorder client;
        client.watch(*c.Raw());
        ASSERT_TRUE(c->Connect(Address(Bytes("sip.example.test"), 5060)));
        ASSERT_TRUE(spinUntil([&] { return client.events.size() >= 2; }));
        EXPECT_EQ(client.events,
                  (std::vector<std::string>{"connect-failed",
                                            errorEvent(QAbstractSocket::HostNotFoundError)}));
        EXPECT_EQ(c->Status(), 0);
    }
}

TEST_F(Tcp, ConnectFailedHandlerMayRetryAtOnce) {
    const quint16 closedPort = freePort();
    ASSERT_NE(closedPort, 0);
    ListenerPtr::Ptr l = listen();
    SocketPtr::Ptr c = factory->createTcpSocket();
    SocketRecorder client;
    client.watch(*c.Raw());
    const Address good = at("127.0.0.1", l);
    client.afterConnectFailed = [&good](SocketPtr::Ptr& s) { EXPECT_TRUE(s->Connect(good)); };
    ASSERT_TRUE(c->Connect(Address(Bytes("127.0.0.1"), closedPort)));
    ASSERT_TRUE(spinUntil([&] { return client.saw("connected"); }));
    EXPECT_EQ(client.events,
              (std::vector<std::string>{"connect-failed",
                                        errorEvent(QAbstractSocket::ConnectionRefusedError),
                                        "connected"}));
}

TEST_F(Tcp, CloseIsSilentAndOnlyForConnectedSockets) {
    ListenerPtr::Ptr l = listen();
    acceptor.recorder = &server;
    SocketRecorder client;
    SocketPtr::Ptr c = connectTo(l, client);

    EXPECT_TRUE(c->Close());
    EXPECT_EQ(c->Status(), 0);
    EXPECT_FALSE(c->Close());
    // The peer sees the end; the closing side hears nothing.
    ASSERT_TRUE(spinUntil([&] { return server.saw("disconnected"); }));
    spinFor(kSettleMs);
    EXPECT_FALSE(client.saw("disconnected"));

    log.clear();
    EXPECT_FALSE(c->Send(Bytes("late")));
    EXPECT_TRUE(log.contains("Cannot send QSslSocket("));
    EXPECT_TRUE(log.contains("Status: 0"));
}

TEST_F(Tcp, PeerClosingGivesErrorAndDisconnected) {
    ListenerPtr::Ptr l = listen();
    SocketRecorder client;
    SocketPtr::Ptr c = connectTo(l, client);
    ASSERT_TRUE(acceptor.accepted.back()->Close());
    ASSERT_TRUE(spinUntil([&] { return client.saw("disconnected"); }));
    EXPECT_EQ(client.events,
              (std::vector<std::string>{"connected",
                                        errorEvent(QAbstractSocket::RemoteHostClosedError),
                                        "disconnected"}));
    EXPECT_EQ(c->Status(), 0);
}

TEST_F(Tcp, MisuseIsRefused) {
    SmartPtr<SocketPtr> bare(new SocketPtr(false));
    EXPECT_FALSE(bare->Connect(Address(Bytes("127.0.0.1"), 9)));
    EXPECT_FALSE(bare->Close());
    EXPECT_TRUE(bare->remoteAddress().getHost().isEmpty());
    EXPECT_TRUE(bare->localAddress().getHost().isEmpty());
    EXPECT_TRUE(bare->Initialize());
    EXPECT_FALSE(bare->Initialize());

    SocketPtr::Ptr c = factory->createTcpSocket();
    EXPECT_FALSE(c->Send(Bytes()));
    EXPECT_TRUE(log.contains("No request?"));
    EXPECT_FALSE(c->Send(Bytes("x")));
    EXPECT_TRUE(log.contains("Cannot send"));
    EXPECT_FALSE(c->InitializeConnected(nullptr));

    // While connecting: neither Connect nor Close.
    ListenerPtr::Ptr l = listen();
    ASSERT_TRUE(c->Connect(at("127.0.0.1", l)));
    EXPECT_EQ(c->Status(), 1);
    EXPECT_FALSE(c->Connect(at("127.0.0.1", l)));
    EXPECT_FALSE(c->Close());
}

TEST_F(Tcp, ConnectTimeLimits) {
    EXPECT_EQ(factory->createTcpSocket()->connectTimeout(), 5000);
    EXPECT_EQ(factory->createTlsSocket()->connectTimeout(), 10000);
}

// A handler that closes the connection while data is being delivered.
TEST_F(Tcp, HandlerClosingDuringDelivery) {
    ListenerPtr::Ptr l = listen();
    acceptor.recorder = &server;
    SocketRecorder client;
    SocketPtr::Ptr c = connectTo(l, client);
    server.afterData = [](SocketRecorder::Ptr& s) { EXPECT_TRUE(s->Close()); };
    ASSERT_TRUE(c->Send(Bytes("BYE")));
    spinFor(kSettleMs);
    acceptor.accepted[0]->enableReading(true);
    EXPECT_EQ(server.data, "BYE");
    EXPECT_EQ(acceptor.accepted[0]->Status(), 0);
    ASSERT_TRUE(spinUntil([&] { return client.saw("disconnected"); }));
    EXPECT_FALSE(server.saw("disconnected"));
}

// A handler that drops the last reference: the socket lives until the
// delivery loop is over, then goes.
TEST_F(Tcp, HandlerReleasingDuringDeliveryKeepsTheSocketToTheEndOfTheLoop) {
    ListenerPtr::Ptr l = listen();
    acceptor.recorder = &server;
    SocketRecorder client;
    SocketPtr::Ptr c = connectTo(l, client);
    size_t deletionsInHandler = 99;
    server.afterData = [&](SocketRecorder::Ptr& s) {
        acceptor.accepted.clear();
        deletionsInHandler = log.count("Entering ~SocketPtr");
        EXPECT_EQ(s->Status(), 3);
    };
    ASSERT_TRUE(c->Send(Bytes("INVITE")));
    spinFor(kSettleMs);
    SocketPtr* raw = acceptor.accepted[0].Raw();
    raw->enableReading(true);
    EXPECT_EQ(server.data, "INVITE");
    EXPECT_EQ(deletionsInHandler, 0u);
    EXPECT_EQ(log.count("Entering ~SocketPtr"), 1u);
    // Released from the test body, outside any event: Qt deletes it only
    // when asked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(spinUntil([&] { return client.saw("disconnected"); }));
}

TEST_F(Tcp, LargeTransferArrivesInOrderInSmallPieces) {
    ListenerPtr::Ptr l = listen();
    acceptor.recorder = &server;
    SocketRecorder client;
    SocketPtr::Ptr c = connectTo(l, client);
    size_t largest = 0;
    size_t seen = 0;
    server.afterData = [&](SocketRecorder::Ptr&) {
        largest = std::max(largest, server.data.size() - seen);
        seen = server.data.size();
    };
    acceptor.accepted[0]->enableReading(true);
    std::string sent;
    for (int i = 0; i < 200000; ++i) sent.push_back(static_cast<char>('a' + i % 26));
    ASSERT_TRUE(c->Send(Bytes(sent.data(), static_cast<int>(sent.size()))));
    ASSERT_TRUE(spinUntil([&] { return server.data.size() >= sent.size(); }, 20000));
    EXPECT_TRUE(server.data == sent);
    EXPECT_LE(largest, 2048u);
}

TEST_F(Tcp, ListenerStartsAndStopsOnce) {
    ListenerPtr::Ptr l(new ListenerPtr);
    acceptor.watch(*l.Raw());
    EXPECT_TRUE(l->Initialize());
    EXPECT_FALSE(l->stopListening());
    EXPECT_TRUE(l->startListening(Address(Bytes("127.0.0.1"), 0)));
    EXPECT_FALSE(l->startListening(Address(Bytes("127.0.0.1"), 0)));
    // Announcements are queued.
    EXPECT_EQ(acceptor.listening, 0);
    ASSERT_TRUE(spinUntil([&] { return acceptor.listening == 1; }));

    // The port is taken while it listens.
    EXPECT_FALSE(factory->createTcpListener(at("127.0.0.1", l)).Raw());

    EXPECT_TRUE(l->stopListening());
    EXPECT_FALSE(l->stopListening());
    EXPECT_EQ(acceptor.stopped, 0);
    ASSERT_TRUE(spinUntil([&] { return acceptor.stopped == 1; }));
    EXPECT_TRUE(l->startListening(Address(Bytes("127.0.0.1"), 0)));
}

}  // namespace

#include "ovra/net/qt/udp_socket.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QUdpSocket>
#include <functional>
#include <string>
#include <vector>

#include "ovra/events/signal.h"
#include "tests/ovra/net/net_test.h"

namespace {

using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Net::Address;
using Ovra::Net::Udp::SocketPtr;
using TestSupport::spinFor;
using TestSupport::spinUntil;

// Long enough for loopback datagrams to land while nothing may be delivered.
constexpr int kSettleMs = 100;

std::string str(const Bytes& b) { return b.isEmpty() ? std::string() : std::string(b.Ptr(), b.Length()); }

struct Datagram {
    std::string data;
    std::string host;
    Address from;
};

class Receiver : public Ovra::Events::Object {
public:
    void watch(SocketPtr& socket) {
        Ovra::Events::Connect(socket.sigPacketReceived, this, &Receiver::onPacket);
    }
    void onPacket(SmartPtr<SocketPtr> socket, Address from, Bytes data) {
        got.push_back({str(data), str(from.getHost()), from});
        nulls += data.isNull() ? 1 : 0;
        if (after) after(socket);
    }
    std::vector<Datagram> got;
    int nulls = 0;
    std::function<void(SmartPtr<SocketPtr>&)> after;
};

class Udp : public NetTest::Fixture {
protected:
    SmartPtr<SocketPtr> bound(const char* ip = "127.0.0.1") {
        SmartPtr<SocketPtr> s = factory->createUdpSocket(Address(Bytes(ip), 0));
        EXPECT_TRUE(s.Raw());
        return s;
    }
};

TEST_F(Udp, BindsToAPortTheSystemChoosesOnce) {
    SmartPtr<SocketPtr> s = factory->createUdpSocket(Address(Bytes("0.0.0.0"), 0));
    ASSERT_TRUE(s.Raw());
    EXPECT_EQ(s->Status(), 1);
    const Address local = s->localAddress();
    EXPECT_NE(local.getPort(), 0);
    EXPECT_TRUE(log.contains("Socket bound: Ovra::Net::Udp::SocketPtr("));

    EXPECT_FALSE(s->Bind(Address(Bytes("127.0.0.1"), 0)));
    EXPECT_EQ(s->localAddress().getPort(), local.getPort());
}

TEST_F(Udp, FailedBindGivesNoSocket) {
    // 192.0.2.1 is no address of this machine.
    EXPECT_FALSE(factory->createUdpSocket(Address(Bytes("192.0.2.1"), 0)).Raw());
    EXPECT_TRUE(log.contains("Unable to bind"));

}

TEST_F(Udp, UnboundSocketRefusesEverything) {
    SmartPtr<SocketPtr> s(new SocketPtr);
    EXPECT_TRUE(s->Initialize());
    EXPECT_EQ(s->Status(), 0);
    EXPECT_TRUE(s->localAddress().getHost().isEmpty());
    EXPECT_FALSE(s->Send(Address(Bytes("127.0.0.1"), 9), Bytes("x")));
    EXPECT_FALSE(s->Close());

    // Switching reading on before the bind does not stick.
    s->enableReading(true);
    ASSERT_TRUE(s->Bind(Address(Bytes("127.0.0.1"), 0)));
    Receiver r;
    r.watch(*s.Raw());
    SmartPtr<SocketPtr> peer = bound();
    ASSERT_TRUE(peer->Send(s->localAddress(), Bytes("early")));
    spinFor(kSettleMs);
    EXPECT_TRUE(r.got.empty());
    s->enableReading(true);
    ASSERT_EQ(r.got.size(), 1u);
}

TEST_F(Udp, SendRefusesEmptyDataAndPortZero) {
    SmartPtr<SocketPtr> s = bound();
    EXPECT_FALSE(s->Send(Address(Bytes("127.0.0.1"), 0), Bytes("x")));
    EXPECT_FALSE(s->Send(Address(Bytes("127.0.0.1"), 9), Bytes()));
    EXPECT_FALSE(s->Send(Address(Bytes("127.0.0.1"), 9), Bytes::Copy("", 0)));
}

TEST_F(Udp, WaitingDatagramsArriveOnceInOrderWhenReadingStarts) {
    for (const char* ip : {"127.0.0.1", "::1"}) {
        SCOPED_TRACE(ip);
        SmartPtr<SocketPtr> rx = bound(ip);
        SmartPtr<SocketPtr> tx = bound(ip);
        ASSERT_TRUE(rx.Raw() && tx.Raw());
        Receiver r;
        r.watch(*rx.Raw());
        for (const char* d : {"one", "two", "three"}) ASSERT_TRUE(tx->Send(rx->localAddress(), Bytes(d)));
        spinFor(kSettleMs);
        EXPECT_TRUE(r.got.empty());

        rx->enableReading(true);
        ASSERT_EQ(r.got.size(), 3u);
        EXPECT_EQ(r.got[0].data, "one");
        EXPECT_EQ(r.got[1].data, "two");
        EXPECT_EQ(r.got[2].data, "three");
        // The sender's numeric address is the host text.
        EXPECT_EQ(r.got[0].host, ip);
        EXPECT_EQ(r.got[0].from, tx->localAddress());

        rx->enableReading(true);
        spinFor(kSettleMs);
        EXPECT_EQ(r.got.size(), 3u);

        // Live datagrams, one signal each.
        ASSERT_TRUE(tx->Send(rx->localAddress(), Bytes("four")));
        ASSERT_TRUE(spinUntil([&] { return r.got.size() == 4; }));
        EXPECT_EQ(r.got[3].data, "four");

        // Off again: they wait once more.
        rx->enableReading(false);
        ASSERT_TRUE(tx->Send(rx->localAddress(), Bytes("five")));
        spinFor(kSettleMs);
        EXPECT_EQ(r.got.size(), 4u);
        rx->enableReading(true);
        ASSERT_EQ(r.got.size(), 5u);
    }
}

TEST_F(Udp, EmptyDatagramArrivesAsEmptyBytes) {
    SmartPtr<SocketPtr> rx = bound();
    Receiver r;
    r.watch(*rx.Raw());
    rx->enableReading(true);
    QUdpSocket peer;
    ASSERT_EQ(peer.writeDatagram(QByteArray(), QHostAddress::LocalHost, rx->localAddress().getPort()), 0);
    ASSERT_TRUE(spinUntil([&] { return !r.got.empty(); }));
    EXPECT_EQ(r.got[0].data, "");
    EXPECT_EQ(r.nulls, 0);
}

TEST_F(Udp, LargeDatagramArrivesWhole) {
    SmartPtr<SocketPtr> rx = bound();
    SmartPtr<SocketPtr> tx = bound();
    Receiver r;
    r.watch(*rx.Raw());
    rx->enableReading(true);
    const std::string big(60000, 'x');
    ASSERT_TRUE(tx->Send(rx->localAddress(), Bytes(big.data(), static_cast<int>(big.size()))));
    ASSERT_TRUE(spinUntil([&] { return !r.got.empty(); }));
    EXPECT_EQ(r.got[0].data.size(), big.size());
}

TEST_F(Udp, SendingToAClosedPortLeavesTheSocketWorking) {
    SmartPtr<SocketPtr> rx = bound();
    SmartPtr<SocketPtr> tx = bound();
    SmartPtr<SocketPtr> gone = bound();
    const Address closed = gone->localAddress();
    ASSERT_TRUE(gone->Close());
    Receiver r;
    r.watch(*rx.Raw());
    Receiver back;
    back.watch(*tx.Raw());
    rx->enableReading(true);
    tx->enableReading(true);

    for (int i = 0; i < 3; ++i) EXPECT_TRUE(tx->Send(closed, Bytes("lost")));
    spinFor(kSettleMs);
    EXPECT_TRUE(back.got.empty());
    EXPECT_EQ(tx->Status(), 1);

    ASSERT_TRUE(tx->Send(rx->localAddress(), Bytes("still here")));
    ASSERT_TRUE(spinUntil([&] { return r.got.size() == 1; }));
    ASSERT_TRUE(rx->Send(tx->localAddress(), Bytes("and back")));
    ASSERT_TRUE(spinUntil([&] { return back.got.size() == 1; }));
    EXPECT_EQ(back.got[0].data, "and back");
}

TEST_F(Udp, CloseTwiceAndBindAgain) {
    SmartPtr<SocketPtr> s = bound();
    const Address local = s->localAddress();
    EXPECT_TRUE(s->Close());
    EXPECT_FALSE(s->Close());
    EXPECT_EQ(s->Status(), 0);
    EXPECT_FALSE(s->Send(Address(Bytes("127.0.0.1"), 9), Bytes("x")));
    // The port is free again at once.
    ASSERT_TRUE(s->Bind(local));
    EXPECT_EQ(s->localAddress().getPort(), local.getPort());
}

// A handler that closes the socket stops the delivery loop.
TEST_F(Udp, HandlerClosingTheSocketStopsDelivery) {
    SmartPtr<SocketPtr> rx = bound();
    SmartPtr<SocketPtr> tx = bound();
    Receiver r;
    r.watch(*rx.Raw());
    r.after = [](SmartPtr<SocketPtr>& s) { EXPECT_TRUE(s->Close()); };
    for (const char* d : {"a", "b", "c"}) ASSERT_TRUE(tx->Send(rx->localAddress(), Bytes(d)));
    spinFor(kSettleMs);
    rx->enableReading(true);
    ASSERT_EQ(r.got.size(), 1u);
    EXPECT_EQ(rx->Status(), 0);
    spinFor(kSettleMs);
    EXPECT_EQ(r.got.size(), 1u);
}

// A handler that drops the last reference: the socket goes, the loop stops
// and touches nothing of it afterwards.
TEST_F(Udp, HandlerReleasingTheSocketStopsDelivery) {
    SmartPtr<SocketPtr> rx = bound();
    SmartPtr<SocketPtr> tx = bound();
    Receiver r;
    r.watch(*rx.Raw());
    SmartPtr<SocketPtr>* holder = &rx;
    r.after = [holder](SmartPtr<SocketPtr>&) { *holder = nullptr; };
    for (const char* d : {"a", "b", "c"}) ASSERT_TRUE(tx->Send(rx->localAddress(), Bytes(d)));
    spinFor(kSettleMs);
    SocketPtr* raw = rx.Raw();
    raw->enableReading(true);
    EXPECT_FALSE(rx.Raw());
    EXPECT_EQ(r.got.size(), 1u);
    EXPECT_EQ(log.count("Deleting Udp socket"), 1u);
}

// Reads that fail while datagrams stay pending must end the loop instead of
// spinning on the same datagram.
class FailingReads : public SocketPtr {
public:
    int reads = 0;

protected:
    qint64 readDatagram(QByteArray&, QHostAddress&, quint16&) override {
        ++reads;
        return -1;
    }
};

TEST_F(Udp, FailedDatagramReadStopsReading) {
    SmartPtr<FailingReads> rx(new FailingReads);
    ASSERT_TRUE(rx->Bind(Address(Bytes("127.0.0.1"), 0)));
    Receiver r;
    r.watch(*rx.Raw());
    SmartPtr<SocketPtr> tx = bound();
    ASSERT_TRUE(tx->Send(rx->localAddress(), Bytes("stuck")));
    spinFor(kSettleMs);
    rx->enableReading(true);
    EXPECT_EQ(rx->reads, 1);
    EXPECT_TRUE(r.got.empty());
}

}  // namespace

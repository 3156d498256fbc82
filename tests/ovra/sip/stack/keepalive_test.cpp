#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <ostream>
#include <string>
#include <vector>

#include "tests/ovra/sip/stack/stack_fixture.h"

namespace {

using namespace SipStackTest;
using TestSupport::spinUntil;

constexpr int kIntervalSeconds = 2;
const char kPayload[] = "keep-alive\r\n";

// Arrival no earlier than 50 ms before the expected time, no later than one
// second after it: the two outcomes of every case lie further apart.
void expectArrivalNear(qint64 arrivedMs, qint64 expectedMs) {
    EXPECT_GE(arrivedMs, expectedMs - 50);
    EXPECT_LE(arrivedMs, expectedMs + 1000);
}

class KeepAlive : public StackFixture {
protected:
    void SetUp() override {
        StackFixture::SetUp();
        settings.setUDPKeepalive(kIntervalSeconds, Bytes(kPayload));
        ASSERT_TRUE(start());
    }
    // The next datagram at the server and when it came, from the clock.
    bool next(std::string& payload, qint64& atMs, int timeoutMs = 5000) {
        if (!server->receive(payload, timeoutMs)) return false;
        atMs = clock.elapsed();
        return true;
    }
    void spinUntilMs(qint64 ms) {
        spinUntil([&] { return clock.elapsed() >= ms; }, static_cast<int>(ms) + 1000);
    }

    QElapsedTimer clock;
};

TEST_F(KeepAlive, PayloadComesAfterAnIntervalOfSilence) {
    clock.start();
    stack->startKeepalive();
    std::string payload;
    qint64 at = 0;
    ASSERT_TRUE(next(payload, at));
    EXPECT_EQ(kPayload, payload);
    expectArrivalNear(at, 2000);
    // Re-armed after each sending.
    ASSERT_TRUE(next(payload, at));
    expectArrivalNear(at, 4000);
}

// What happens 1.5 s after the start, and when the first payload is due.
struct Traffic {
    const char* name;
    int fromOffset;  // port of the block the peer sends from; -1: sends nothing
    int size;        // bytes of the datagram the peer sends
    bool sendRequest;
    qint64 dueMs;
};

// Names the case in test listings instead of its bytes.
void PrintTo(const Traffic& traffic, std::ostream* out) { *out << traffic.name; }

class KeepAliveTraffic : public KeepAlive, public ::testing::WithParamInterface<Traffic> {};

TEST_P(KeepAliveTraffic, PostponesOnlyForTrafficWithTheDestination) {
    const Traffic& t = GetParam();
    clock.start();
    stack->startKeepalive();
    spinUntilMs(1500);
    if (t.fromOffset >= 0) {
        const unsigned short from =
            t.fromOffset == kServerOffset ? serverPort() : ports.port(t.fromOffset);
        std::unique_ptr<UdpPeer> other;
        UdpPeer* sender = server.get();
        if (from != serverPort()) {
            other = std::make_unique<UdpPeer>(from);
            ASSERT_TRUE(other->bound());
            sender = other.get();
        }
        ASSERT_TRUE(sender->send(std::string(static_cast<size_t>(t.size), '\n'), ports.first()));
    }
    if (t.sendRequest) {
        SmartPtr<Ovra::Sip::RequestPtr> options = makeRequest("OPTIONS");
        ASSERT_TRUE(layer().transmitRequest(options, serverAddress()));
        std::string request;
        ASSERT_TRUE(server->receive(request));
        ASSERT_EQ(0u, request.find("OPTIONS "));
    }
    std::string payload;
    qint64 at = 0;
    ASSERT_TRUE(next(payload, at));
    EXPECT_EQ(kPayload, payload);
    expectArrivalNear(at, t.dueMs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeepAliveTraffic,
    ::testing::Values(Traffic{"TenBytesFromTheServer", KeepAlive::kServerOffset, 10, false, 3500},
                      Traffic{"NineBytesFromTheServer", KeepAlive::kServerOffset, 9, false, 2000},
                      Traffic{"TenBytesFromAnotherPort", 20, 10, false, 2000},
                      Traffic{"RequestSentToTheServer", -1, 0, true, 3500}),
    [](const ::testing::TestParamInfo<Traffic>& info) { return std::string(info.param.name); });

TEST_F(KeepAlive, FirstEntryForADestinationStaysInCharge) {
    clock.start();
    stack->startKeepalive();
    layer().startUDPKeepalive(1, Bytes("second entry"), serverAddress());
    std::vector<std::string> payloads;
    std::string payload;
    qint64 at = 0;
    while (clock.elapsed() < 4500 && next(payload, at, static_cast<int>(4500 - clock.elapsed())))
        payloads.push_back(payload);
    ASSERT_EQ(2u, payloads.size());
    for (const std::string& p : payloads) EXPECT_EQ(kPayload, p);
}

TEST_F(KeepAlive, StopEndsThemAndAStartBeginsAfresh) {
    clock.start();
    stack->startKeepalive();
    std::string payload;
    qint64 at = 0;
    ASSERT_TRUE(next(payload, at));
    stack->stopKeepalive();
    EXPECT_FALSE(server->receive(payload, 3000));

    clock.restart();
    stack->startKeepalive();
    ASSERT_TRUE(next(payload, at));
    EXPECT_EQ(kPayload, payload);
    expectArrivalNear(at, 2000);
}

TEST_F(KeepAlive, TerminateStopsThem) {
    stack->startKeepalive();
    stack->Terminate();
    std::string payload;
    EXPECT_FALSE(server->receive(payload, 2500));
}

}  // namespace

#include "ovra/sip/transport_udp.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/ovra/sip/stack/stack_fixture.h"
#include "tests/support/recording_net_factory.h"

namespace {

using namespace SipStackTest;
using Ovra::Sip::RequestPtr;
using Ovra::Sip::ResponsePtr;
using Ovra::Sip::Headers::ViaPtr;
using TestSupport::spinFor;
using TestSupport::spinUntil;

const char kSdp[] =
    "v=0\r\no=- 7 7 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
    "m=audio 49170 RTP/AVP 0\r\n";

std::string request(const std::string& method, const std::string& via,
                    const std::string& extra = "") {
    return method + " sip:alice@127.0.0.1 SIP/2.0\r\n"
                    "Via: " + via + "\r\n"
                    "From: <sip:bob@127.0.0.1>;tag=b1\r\n"
                    "To: <sip:alice@127.0.0.1>\r\n"
                    "Call-ID: c-" + method + "@127.0.0.1\r\n"
                    "CSeq: 1 " + method + "\r\n" +
           extra + "\r\n";
}

class Receiving : public StackFixture {
protected:
    void SetUp() override {
        StackFixture::SetUp();
        ASSERT_TRUE(start());
        collector.watch(layer());
        peer = std::make_unique<UdpPeer>(ports.port(kServerOffset - 1));
        ASSERT_TRUE(peer->bound());
    }
    unsigned short sipPort() const { return ports.first(); }
    bool deliver(const std::string& datagram) { return peer->send(datagram, sipPort()); }
    std::string logged(const std::string& start) const {
        for (const std::string& line : log.messages())
            if (has(line, start)) return line;
        return std::string();
    }

    Collector collector;
    std::unique_ptr<UdpPeer> peer;
};

TEST_F(Receiving, DatagramWithoutContentLengthKeepsItsWholeBody) {
    ASSERT_TRUE(deliver(request("INVITE", "SIP/2.0/UDP 127.0.0.1:5099;branch=z9hG4bKa1",
                                "Content-Type: application/sdp\r\n") +
                        kSdp));
    ASSERT_TRUE(spinUntil([&] { return !collector.requests.empty(); }));
    EXPECT_EQ(kSdp, str(collector.requests[0]->getBody()));
}

TEST_F(Receiving, BytesAfterTheFirstMessageAreNoMessage) {
    ASSERT_TRUE(deliver(
        request("REGISTER", "SIP/2.0/UDP 127.0.0.1:5099;branch=z9hG4bKr1", "Content-Length: 0\r\n") +
        request("OPTIONS", "SIP/2.0/UDP 127.0.0.1:5099;branch=z9hG4bKo1", "Content-Length: 0\r\n")));
    ASSERT_TRUE(deliver(request("MESSAGE", "SIP/2.0/UDP 127.0.0.1:5099;branch=z9hG4bKm1",
                                "Content-Length: 0\r\n")));
    ASSERT_TRUE(spinUntil([&] { return collector.requests.size() >= 2; }));
    spinFor(50);
    ASSERT_EQ(2u, collector.requests.size());
    EXPECT_EQ("REGISTER", str(collector.requests[0]->getMethod()));
    EXPECT_TRUE(collector.requests[0]->getBody().isEmpty());
    EXPECT_EQ("MESSAGE", str(collector.requests[1]->getMethod()));
}

TEST_F(Receiving, RequestLearnsItsRealSource) {
    ASSERT_TRUE(deliver(request("OPTIONS", "SIP/2.0/UDP 127.0.0.1:5099;branch=z9hG4bKp1")));
    ASSERT_TRUE(deliver(request(
        "MESSAGE", "SIP/2.0/UDP 192.0.2.4:5099;received=198.51.100.1;rport=7;branch=z9hG4bKp2")));
    ASSERT_TRUE(spinUntil([&] { return collector.requests.size() == 2; }));
    const std::string port = std::to_string(peer->port());
    for (const auto& r : collector.requests) {
        const Ovra::Sip::ParamList& params = (*r->getVias().begin())->Params();
        EXPECT_EQ("127.0.0.1", str(params.Get(Bytes("received")).Value()));
        EXPECT_EQ(port, str(params.Get(Bytes("rport")).Value()));
    }

    // The response goes back to exactly that source.
    SmartPtr<ResponsePtr> response = collector.requests[1]->generateResponse();
    response->setStatusCode(200);
    ASSERT_TRUE(layer().transmitResponse(response));
    std::string answer;
    ASSERT_TRUE(peer->receive(answer));
    EXPECT_EQ(0u, answer.find("SIP/2.0 200 "));
}

TEST_F(Receiving, ViaThatSaysTcpIsAnsweredAndNotPassedUp) {
    ASSERT_TRUE(deliver(request("OPTIONS", "SIP/2.0/TCP 127.0.0.1:5099;branch=z9hG4bKt1")));
    std::string answer;
    ASSERT_TRUE(peer->receive(answer));
    EXPECT_EQ(0u, answer.find("SIP/2.0 480 Via protocol mismatch\r\n")) << answer;
    // Header names compare without case.
    const std::string error = ": Received over UDP from 127.0.0.1:" +
                              std::to_string(peer->port()) + " but Via says TCP\r\n";
    EXPECT_TRUE(has(answer, "X-Error" + error) || has(answer, "x-error" + error)) << answer;
    EXPECT_TRUE(has(answer, "\r\nTo: ")) << answer;
    EXPECT_TRUE(has(answer.substr(answer.find("\r\nTo: ")), "alice@127.0.0.1;tag=") ||
                has(answer.substr(answer.find("\r\nTo: ")), "alice@127.0.0.1>;tag="))
        << answer;
    EXPECT_TRUE(collector.requests.empty());
    EXPECT_TRUE(log.contains("Protocol mismatch, received over Udp, Via says otherwise"));
}

TEST_F(Receiving, ResponseNeedsExactlyOneVia) {
    const std::string head = "SIP/2.0 200 OK\r\n";
    const std::string rest =
        "From: <sip:alice@127.0.0.1>;tag=a1\r\nTo: <sip:bob@127.0.0.1>;tag=b1\r\n"
        "Call-ID: resp@127.0.0.1\r\nCSeq: 3 OPTIONS\r\nContent-Length: 0\r\n\r\n";
    ASSERT_TRUE(deliver(head + "Via: SIP/2.0/UDP 127.0.0.1:5099;branch=z9hG4bKv1\r\n"
                               "Via: SIP/2.0/UDP 127.0.0.1:5098;branch=z9hG4bKv2\r\n" + rest));
    ASSERT_TRUE(deliver(head + "Via: SIP/2.0/UDP 127.0.0.1:5099;branch=z9hG4bKv3\r\n" + rest));
    ASSERT_TRUE(spinUntil([&] { return !collector.responses.empty(); }));
    EXPECT_EQ(1u, collector.responses.size());
    EXPECT_EQ("z9hG4bKv3", str((*collector.responses[0]->getVias().begin())->Branch()));
    EXPECT_TRUE(log.contains("Response should contain exactly 1 Via, but 2 found, dropping response."));
}

TEST_F(Receiving, ShortDatagramsAreNoMessage) {
    ASSERT_TRUE(deliver("@@@@@@@@@"));
    ASSERT_TRUE(deliver("@@@@@@@@@@"));
    ASSERT_TRUE(spinUntil([&] { return log.contains("Parser could not handle this:"); }));
    spinFor(50);
    EXPECT_EQ(1u, log.count("Parser could not handle this:"));
    EXPECT_TRUE(log.contains("@@@@@@@@@@"));
}

TEST_F(Receiving, UnparsableDatagramIsLoggedWithItsSecretsMasked) {
    const std::string secret = "6629fae49393a05397450978507c4ef1";
    const std::string key = "PS1uQCVeeCFCanVmcjkpPywjNWhcYD0mXXtxaVBR";
    // Ends long before its Content-Length.
    ASSERT_TRUE(deliver(request("INVITE", "SIP/2.0/UDP 127.0.0.1:5099;branch=z9hG4bKs1",
                                "Authorization: Digest username=\"bob\", response=\"" + secret +
                                    "\"\r\nContent-Length: 900\r\n") +
                        "v=0\r\na=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:" + key + "|2^20|1:32\r\n"));
    ASSERT_TRUE(spinUntil([&] { return log.contains("Parser could not handle this:"); }));
    spinFor(20);
    EXPECT_TRUE(collector.requests.empty());
    const std::string shown = logged("Authorization:");
    ASSERT_FALSE(shown.empty());
    EXPECT_FALSE(log.contains(secret));
    EXPECT_FALSE(log.contains(key));
    EXPECT_TRUE(has(shown, "inline:" + std::string(key.size(), '*') + "|2^20|1:32"));
}

TEST_F(Receiving, IllegalMessageLinesMaskTheirSecrets) {
    const std::string text =
        "OPTIONS sip:a@127.0.0.1 SIP/2.0\r\nProxy-Authorization: Digest response=\"abcdef\"\r\n"
        "\r\nv=0\r\nk=base64:c2VjcmV0a2V5\r\na=crypto:2 AES_256 inline:KEYKEYKEY;inline:OTHER\r\n";
    Ovra::Sip::UdpTransport transport;
    transport.illegalRequest(SmartPtr<RequestPtr>(), bytes(text));
    transport.illegalResponse(SmartPtr<ResponsePtr>(), bytes(text));
    const std::string request = logged("Illegal request: ");
    const std::string response = logged("Illegal response: ");
    for (const std::string& line : {request, response}) {
        ASSERT_FALSE(line.empty());
        EXPECT_FALSE(has(line, "abcdef")) << line;
        EXPECT_FALSE(has(line, "c2VjcmV0a2V5")) << line;
        EXPECT_FALSE(has(line, "KEYKEYKEY")) << line;
        EXPECT_FALSE(has(line, "OTHER")) << line;
        EXPECT_TRUE(has(line, "k=base64:************\r\n")) << line;
        EXPECT_TRUE(has(line, "inline:*********;inline:*****\r\n")) << line;
    }
}

// Where a response to a request that came through a NAT goes, as the
// socket is asked to send it.
class ResponseDestination : public StackFixture {};

TEST_F(ResponseDestination, RportWithoutNumberMeansTheDefaultPort) {
    SmartPtr<Ovra::Test::RecordingNetFactory> recording(new Ovra::Test::RecordingNetFactory);
    factory = recording.Raw();
    ASSERT_TRUE(start());
    const struct {
        const char* rport;  // null: no rport parameter
        unsigned short port;
    } cases[] = {{nullptr, 5060}, {"", 5060}, {"x1", 5060}, {"5072", 5072}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rport ? c.rport : "<none>");
        recording->clear();
        SmartPtr<RequestPtr> request = makeRequest("OPTIONS");
        SmartPtr<ViaPtr> via(new ViaPtr);
        via->setProtocol(Ovra::Net::Protocol::UDP);
        via->getUri()->setDomain(Bytes("192.0.2.9"));
        via->getUri()->setPort(5999);
        via->Params().Set(Bytes("received"), Bytes("127.0.0.5"), false);
        if (c.rport && !*c.rport) via->Params().Set(Bytes("rport"));
        if (c.rport && *c.rport) via->Params().Set(Bytes("rport"), Bytes(c.rport), false);
        request->AppendVia(via);
        SmartPtr<ResponsePtr> response = request->generateResponse();
        response->setStatusCode(200);
        ASSERT_TRUE(layer().transmitResponse(response));
        ASSERT_EQ(1u, recording->sent().size());
        EXPECT_EQ("127.0.0.5", str(recording->sent()[0].destination.IP()));
        EXPECT_EQ(c.port, recording->sent()[0].destination.getPort());
    }
}

}  // namespace

namespace {

TEST_F(ResponseDestination, KeepAliveDueAfterStopSendsNothing) {
    ASSERT_TRUE(start());  // the stack's listening address is where the transport binds
    SmartPtr<Ovra::Test::RecordingNetFactory> recording(new Ovra::Test::RecordingNetFactory);
    SmartPtr<Ovra::Net::FactoryPtr> net(recording.Raw());
    Ovra::Sip::TransportLayer standalone;
    ASSERT_TRUE(standalone.Initialize(stack.Raw(), net));
    Ovra::Sip::UdpTransport transport;
    ASSERT_TRUE(transport.tryPort(&standalone, ports.port(3)));
    ASSERT_TRUE(transport.Initialize());

    // A timeout already queued when the entries went.
    SmartPtr<Ovra::Sip::UdpTransport::KeepAlivePtr> stale(
        new Ovra::Sip::UdpTransport::KeepAlivePtr(serverAddress(), 30, Bytes("stale")));
    transport.cbSendKeepAlive(stale);
    EXPECT_TRUE(recording->sent().empty());

    transport.startKeepalive(30, Bytes("live"), serverAddress());
    transport.cbSendKeepAlive(stale);
    EXPECT_TRUE(recording->sent().empty());
    transport.stopKeepalive();
}

}  // namespace

// The stack's stream transport against kamailio over TCP and TLS, and a TLS
// peer that holds its handshake back.
#include <string>
#include <vector>

#include "ovra/sip/sipmes.h"
#include "ovra/sip/transport.h"
#include "ovra/sip/uriparser.h"
#include "tests/interop/driver/driver.h"
#include "tests/interop/support/interop_test.h"
#include "tests/interop/support/peers.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/tls_server.h"

namespace {

using Interop::Description;
using Interop::Driver;
using Interop::KamailioState;
using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sip::RequestPtr;
using Ovra::Sip::ResponsePtr;
using TestSupport::spinUntil;

// The length is passed because the bytes need not end in a zero; empty input is answered without
// touching the pointer.
std::string str(const Bytes& b) {
    return b.isEmpty() ? std::string() : std::string(b.Ptr(), b.Length());
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// An OPTIONS as a transaction hands it to the layer; protocol names the
// Via's transport (undecided leaves the choice to the layer).
SmartPtr<RequestPtr> options(const std::string& uri, Ovra::Net::Protocol::Type protocol) {
    SmartPtr<RequestPtr> r(new RequestPtr);
    r->setMethod(Bytes("OPTIONS"));
    r->setRequestUri(Ovra::Sip::parseUri(Bytes::Copy(uri.data(), static_cast<int>(uri.size()))));
    r->setTo(SmartPtr<Ovra::Sip::UriHeaderPtr>(
        new Ovra::Sip::UriHeaderPtr(Ovra::Sip::parseUri(Bytes("sip:example.test")))));
    r->setFrom(SmartPtr<Ovra::Sip::UriHeaderPtr>(
        new Ovra::Sip::UriHeaderPtr(Ovra::Sip::parseUri(Bytes("sip:harness@client.invalid")))));
    // A Call-ID of its own for each request lets a test tell two otherwise equal OPTIONS apart in
    // what the peer received.
    r->generateCallId();
    r->setCSeq(1);
    SmartPtr<Ovra::Sip::Headers::ViaPtr> via(new Ovra::Sip::Headers::ViaPtr);
    via->generateBranch();
    via->setProtocol(protocol);
    r->AppendVia(via);
    return r;
}

// Keeps messages in order of arrival and does not clear them. A waiting test therefore notes the
// size first, waits for it to grow and reads back().
class Collector : public Ovra::Events::Object {
public:
    void watch(Ovra::Sip::TransportLayer& layer) {
        Ovra::Events::Connect(layer.requestReceived, this, &Collector::onRequest);
        Ovra::Events::Connect(layer.responseReceived, this, &Collector::onResponse);
    }
    void onRequest(SmartPtr<RequestPtr> r) { requests.push_back(r); }
    void onResponse(SmartPtr<ResponsePtr> r) { responses.push_back(r); }
    std::vector<SmartPtr<RequestPtr>> requests;
    std::vector<SmartPtr<ResponsePtr>> responses;
};

// A response brings back the Via of its request, so the topmost one names the port our side wrote
// there. The response must have a Via, as begin() is dereferenced unchecked.
int sentByPort(const SmartPtr<ResponsePtr>& response) {
    return (*response->getVias().begin())->getUri()->Port();
}

// Reads the topmost Via, where the receiver of a request notes the source it saw: the address in
// "received", the port in "rport".
std::string param(const SmartPtr<RequestPtr>& r, const char* name) {
    return str((*r->getVias().begin())->Params().Get(Bytes(name)).Value());
}

class OverKamailio : public Interop::InteropTest {
protected:
    void SetUp() override {
        InteropTest::SetUp();
        state = KamailioState::load();
        ASSERT_TRUE(state.loaded);
        for (const auto& account : state.users) addSecret(account.second);
    }
    // The flag picks the server port and the transport together. The collector is connected only
    // after a successful start, since the layer is reached through the running stack.
    bool startDriver(bool tls) {
        Description d;
        d.password = state.users.empty() ? std::string() : state.users[0].second;
        d.serverPort = tls ? state.tlsPort : state.sipPort;
        d.firstPort = ports.first();
        d.tls = tls;
        d.caPath = state.ca;
        // One second, so that the 2.5 s pause in the TCP test spans more than one keep-alive.
        d.tcpKeepaliveSeconds = 1;
        if (!driver.start(d)) return false;
        collector.watch(*driver.stack()->m_TransportLayer);
        return true;
    }
    Ovra::Sip::TransportLayer& layer() { return *driver.stack()->m_TransportLayer; }
    const Ovra::Net::Address& server() { return driver.stack()->m_ServerSettings.getAddress(); }
    // Sends an OPTIONS to kamailio and waits for its answer; the connection's
    // local port (the answer's sent-by), or 0.
    int optionsAnswered(Ovra::Net::Protocol::Type protocol) {
        // Counted before sending, so an answer to an earlier OPTIONS cannot end the wait.
        const size_t before = collector.responses.size();
        SmartPtr<RequestPtr> r = options("sip:example.test", protocol);
        bool reliable = false;
        // The layer reports through reliable whether it chose a stream transport; a sending over
        // UDP counts as a failure here.
        if (!layer().transmitRequest(r, server(), reliable) || !reliable) return 0;
        if (!spinUntil([&] { return collector.responses.size() > before; }, 10000)) return 0;
        const SmartPtr<ResponsePtr>& answer = collector.responses.back();
        return answer->StatusCode() == 200 ? sentByPort(answer) : 0;
    }
    // kamailio's own list of its TCP and TLS connections.
    size_t connectionsFrom(int port) {
        const std::string list = state.kamcmd({"core.tcp_list"});
        size_t n = 0;
        // The compare starts 10 characters on, past "src_port: ", and includes the line break.
        // Port 5060 is thus compared as "5060\n" and does not match 50601.
        for (size_t at = list.find("src_port: "); at != std::string::npos;
             at = list.find("src_port: ", at + 1))
            if (list.compare(at + 10, std::to_string(port).size() + 1, std::to_string(port) + "\n") == 0)
                ++n;
        return n;
    }
    bool notifyArrives(const std::string& uri) {
        // Any new request ends the wait, whatever its method, so the callers look at the method or
        // the Via themselves.
        const size_t before = collector.requests.size();
        state.tmStart("NOTIFY", uri, "Event: presence\r\n");
        return spinUntil([&] { return collector.requests.size() > before; }, 10000);
    }

    KamailioState state;
    // Members are destroyed in reverse order, so the collector goes before the driver whose layer
    // it listens to.
    Driver driver;
    Collector collector;
};

TEST_F(OverKamailio, TcpCarriesBothWaysOnOneConnection) {
    ASSERT_TRUE(startDriver(false));
    // The local port identifies the connection from here on: the same port later means that it was
    // reused.
    const int local = optionsAnswered(Ovra::Net::Protocol::TCP);
    ASSERT_NE(0, local) << state.logTail();
    // Polled, because kamailio is another process and its log line may come after its answer.
    EXPECT_TRUE(spinUntil([&] {
        return has(state.logTail(), "request OPTIONS from 127.0.0.1:" + std::to_string(local) + " over tcp");
    }));
    EXPECT_EQ(1u, connectionsFrom(local));

    // Down our own connection, named by its ephemeral port.
    ASSERT_TRUE(notifyArrives("sip:alice@127.0.0.1:" + std::to_string(local) + ";transport=tcp"));
    EXPECT_EQ("NOTIFY", str(collector.requests.back()->getMethod()));
    EXPECT_EQ("127.0.0.1", param(collector.requests.back(), "received"));
    // The source port is kamailio's own SIP port because the NOTIFY came down the connection we
    // had opened to that port.
    EXPECT_EQ(std::to_string(state.sipPort), param(collector.requests.back(), "rport"));

    // To the SIP port kamailio opens a connection to our listener.
    ASSERT_TRUE(notifyArrives("sip:alice@127.0.0.1:" + std::to_string(ports.first()) + ";transport=tcp"));
    EXPECT_TRUE(log.contains("Incoming TCP connection"));

    // Keep-alives every second; kamailio's CRLF answers leave the connection open.
    TestSupport::spinFor(2500);
    // Had the connection been closed in the pause, this request would have needed a new one,
    // normally with another ephemeral port.
    EXPECT_EQ(local, optionsAnswered(Ovra::Net::Protocol::TCP));
    EXPECT_EQ(1u, connectionsFrom(local));
}

TEST_F(OverKamailio, TlsCarriesBothWaysOnOneConnection) {
    ASSERT_TRUE(startDriver(true));
    // A TLS stack sends every first sending over TLS.
    const int local = optionsAnswered(Ovra::Net::Protocol::Undecided);
    ASSERT_NE(0, local) << state.logTail();
    EXPECT_TRUE(spinUntil([&] {
        return has(state.logTail(), "request OPTIONS from 127.0.0.1:" + std::to_string(local) + " over tls");
    }));
    EXPECT_EQ(1u, connectionsFrom(local));
    // The URI names the ephemeral port of our outgoing connection, so kamailio has to send down
    // that connection.
    ASSERT_TRUE(notifyArrives("sip:alice@127.0.0.1:" + std::to_string(local) + ";transport=tls"));
    EXPECT_EQ("NOTIFY", str(collector.requests.back()->getMethod()));
    // The TLS port, not the plain SIP port, shows which of kamailio's connections carried the
    // NOTIFY.
    EXPECT_EQ(std::to_string(state.tlsPort), param(collector.requests.back(), "rport"));
}

class HeldHandshake : public Interop::InteropTest {};

TEST_F(HeldHandshake, SecondRequestWaitsInTheSameConnection) {
    TestSupport::TlsCertificate names;
    // Covers both the domain in the request URI and the address the stack connects to.
    names.subjectAltNames = QStringList{QStringLiteral("DNS:example.test"), QStringLiteral("IP:127.0.0.1")};
    TestSupport::TlsServer certificates;
    ASSERT_TRUE(certificates.makeCertificates(names));
    Interop::PythonPeer peer("tls-peer");
    ASSERT_TRUE(peer.startTls(ports.port(30), certificates.certificatePath().toStdString(),
                              certificates.keyPath().toStdString(), 1500));
    Description d;
    d.serverPort = ports.port(30);
    d.firstPort = ports.first();
    d.tls = true;
    Driver driver;
    ASSERT_TRUE(driver.start(d));
    Ovra::Sip::TransportLayer& layer = *driver.stack()->m_TransportLayer;
    const Ovra::Net::Address& server = driver.stack()->m_ServerSettings.getAddress();

    SmartPtr<RequestPtr> first = options("sip:example.test", Ovra::Net::Protocol::Undecided);
    // True means only that the layer accepted the request; it cannot be written until the
    // handshake is done.
    ASSERT_TRUE(layer.transmitRequest(first, server));
    // The TCP connection stands; the handshake waits on the peer.
    ASSERT_TRUE(spinUntil([&] { return log.contains("Socket state: ConnectedState"); }));
    SmartPtr<RequestPtr> second = options("sip:example.test", Ovra::Net::Protocol::Undecided);
    ASSERT_TRUE(layer.transmitRequest(second, server));
    // Checked straight after the second sending, before the event loop runs again. It proves that
    // both requests were handed over while the handshake was still pending, without which the rest
    // would show nothing about waiting.
    EXPECT_FALSE(log.contains("Writing request"));

    // The records are joined on each poll, since a TCP stream keeps no message boundaries and a
    // Call-ID may be split between two records. Seeing the second Call-ID ends the wait.
    ASSERT_TRUE(spinUntil([&] {
        std::string all;
        for (const auto& r : peer.records()) all += r.data;
        return has(all, str(second->getCallId()));
    }, 8000));
    std::string all;
    int from = 0;
    for (const auto& r : peer.records()) {
        all += r.data;
        // Zero means not yet set: the first record gives the port, and each later one must come
        // from the same, hence one connection.
        if (!from) from = r.fromPort;
        EXPECT_EQ(from, r.fromPort);
    }
    // Also fails when the first request is missing, as find() then returns npos, the largest
    // value.
    EXPECT_LT(all.find(str(first->getCallId())), all.find(str(second->getCallId())));
    driver.stop();
}

}  // namespace

#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QCoreApplication>
#include <QEvent>
#include <QHostAddress>
#include <QUdpSocket>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ovra/events/eventloop.h"
#include "ovra/net/qt/factory.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/transport.h"
#include "ovra/sip/uriparser.h"
#include "tests/ovra/sip/listed_sessions.h"
#include "tests/ovra/sip/stack/sip_peer_text.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/events_environment.h"
#include "tests/support/log_capture.h"
#include "tests/support/port_block.h"

namespace SipStackTest {

using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;

inline std::string str(const Bytes& b) {
    return b.isEmpty() ? std::string() : std::string(b.Ptr(), b.Length());
}

inline bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

inline Bytes bytes(const std::string& s) { return Bytes(s.data(), static_cast<int>(s.size())); }

// A request as a transaction would hand it to the layer: addressing set,
// no Via yet.
inline SmartPtr<Ovra::Sip::RequestPtr> makeRequest(const char* method, const char* toTag = "") {
    using namespace Ovra::Sip;
    SmartPtr<RequestPtr> request(new RequestPtr);
    request->setMethod(Bytes(method));
    request->setRequestUri(parseUri(Bytes("sip:bob@127.0.0.1")));
    SmartPtr<UriHeaderPtr> to(new UriHeaderPtr(parseUri(Bytes("sip:bob@127.0.0.1"))));
    if (*toTag) to->setTag(Bytes(toTag));
    request->setTo(to);
    request->setFrom(SmartPtr<UriHeaderPtr>(new UriHeaderPtr(parseUri(Bytes("sip:alice@127.0.0.1")))));
    request->generateCallId();
    request->setCSeq(1);
    return request;
}

inline SmartPtr<Ovra::Sip::UriHeaderPtr> route(const char* uri) {
    return SmartPtr<Ovra::Sip::UriHeaderPtr>(
        new Ovra::Sip::UriHeaderPtr(Ovra::Sip::parseUri(Bytes(uri))));
}

// A plain Qt socket of the test on 127.0.0.1, standing where the stack's
// server would be, or posing as any other peer.
class UdpPeer {
public:
    explicit UdpPeer(unsigned short port) { m_Bound = m_Socket.bind(QHostAddress::LocalHost, port); }

    bool bound() const { return m_Bound; }
    unsigned short port() const { return m_Socket.localPort(); }

    // The next datagram, or false after timeoutMs.
    bool receive(std::string& data, int timeoutMs = 3000, quint16* fromPort = nullptr) {
        if (!TestSupport::spinUntil([this] { return m_Socket.hasPendingDatagrams(); }, timeoutMs))
            return false;
        QByteArray buffer(static_cast<int>(m_Socket.pendingDatagramSize()), '\0');
        QHostAddress sender;
        quint16 senderPort = 0;
        m_Socket.readDatagram(buffer.data(), buffer.size(), &sender, &senderPort);
        if (fromPort) *fromPort = senderPort;
        data.assign(buffer.constData(), static_cast<size_t>(buffer.size()));
        return true;
    }
    bool send(const std::string& data, unsigned short toPort) {
        return m_Socket.writeDatagram(data.data(), static_cast<qint64>(data.size()),
                                      QHostAddress::LocalHost, toPort) ==
               static_cast<qint64>(data.size());
    }

private:
    QUdpSocket m_Socket;
    bool m_Bound = false;
};

// Keeps what the transport layer hands up.
class Collector : public Ovra::Events::Object {
public:
    void watch(Ovra::Sip::TransportLayer& layer) {
        Ovra::Events::Connect(layer.requestReceived, this, &Collector::onRequest);
        Ovra::Events::Connect(layer.responseReceived, this, &Collector::onResponse);
    }
    void onRequest(SmartPtr<Ovra::Sip::RequestPtr> request) { requests.push_back(request); }
    void onResponse(SmartPtr<Ovra::Sip::ResponsePtr> response) { responses.push_back(response); }

    std::vector<SmartPtr<Ovra::Sip::RequestPtr>> requests;
    std::vector<SmartPtr<Ovra::Sip::ResponsePtr>> responses;
};

// The server peer as a UAS: new requests one by one (retransmissions of
// earlier ones skipped), responses that arrive meanwhile kept apart, and
// answers built from a request's text.
class UasPeer {
public:
    // The fixture makes its peer in SetUp, after this is constructed.
    explicit UasPeer(std::unique_ptr<UdpPeer>& peer) : m_Peer(peer) {}

    bool next(std::string& text, int timeoutMs = 3000) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            if (!m_Peer->receive(text, static_cast<int>(timeoutMs - clock.elapsed()))) return false;
            if (statusOf(text) != 0) {
                responses.push_back(text);
            } else if (m_Branches.insert(branchOf(text)).second) {
                return true;
            }
        }
        return false;
    }
    // The next response the stack sent, or an empty text after timeoutMs.
    std::string response(int timeoutMs = 3000) {
        std::string text;
        QElapsedTimer clock;
        clock.start();
        while (responses.empty() && clock.elapsed() < timeoutMs) {
            if (!m_Peer->receive(text, static_cast<int>(timeoutMs - clock.elapsed()))) break;
            if (statusOf(text) != 0)
                responses.push_back(text);
            else
                m_Branches.insert(branchOf(text));
        }
        if (responses.empty()) return std::string();
        text = responses.front();
        responses.erase(responses.begin());
        return text;
    }
    bool send(const std::string& text, unsigned short toPort) { return m_Peer->send(text, toPort); }

    std::vector<std::string> responses;

private:
    std::unique_ptr<UdpPeer>& m_Peer;
    std::set<std::string> m_Branches;
};

// A stack on a port block of its own: the SIP port search starts at the
// block's first port and the test's server stands at its last one.
class StackFixture : public ::testing::Test {
public:
    static constexpr int kServerOffset = TestSupport::PortBlock::kSize - 1;

protected:
    void SetUp() override {
        ASSERT_NE(0, ports.first()) << "no free port block";
        server = std::make_unique<UdpPeer>(serverPort());
        ASSERT_TRUE(server->bound());
        settings.setAddress(Ovra::Net::Address(Bytes("127.0.0.1"), serverPort()));
        settings.setSipTimerT1(50);
        settings.setSipTimerT2(200);
        settings.setSipTimerT4(250);
        settings.setUseRport(true);
    }

    void TearDown() override {
        // Sessions the case left behind let go of the stack with its end.
        stack->Terminate();
        stack = nullptr;
        factory = nullptr;
        TestSupport::spinUntil(
            [] { return Ovra::Events::_globalEventloop->pendingEvents() == 0; }, 2000);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Timers long enough that a test playing the peer answers before any
    // retransmission.
    void answeringTimers() {
        settings.setSipTimerT1(300);
        settings.setSipTimerT2(1200);
        settings.setSipTimerT4(100);
    }

    unsigned short serverPort() const { return ports.port(kServerOffset); }
    const Ovra::Net::Address& serverAddress() const { return settings.getAddress(); }

    bool start() {
        stack->setServerSettings(settings);
        return stack->Initialize(factory, false, ports.first());
    }
    Ovra::Sip::TransportLayer& layer() { return *stack->m_TransportLayer; }

    Ovra::Test::EventsEnvironment events;
    Ovra::Test::LogCapture log;
    TestSupport::PortBlock ports;
    std::unique_ptr<UdpPeer> server;
    Ovra::Sip::ServerSettings settings;
    SmartPtr<Ovra::Net::FactoryPtr> factory = Ovra::Net::createFactory();
    SmartPtr<Ovra::Sip::StackPtr> stack{new Ovra::Sip::StackPtr};
};

}  // namespace SipStackTest

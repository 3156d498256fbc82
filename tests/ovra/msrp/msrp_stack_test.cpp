// The MSRP stack: its settings, its listener and the sessions that wait for
// the peer, with two stacks of ours in one process and plain Qt sockets as
// misbehaving peers.
#include "ovra/msrp/msrp_stack.h"

#include <gtest/gtest.h>

#include <QTcpSocket>
#include <memory>
#include <string>
#include <vector>

#include "ovra/msrp/identifiers.h"
#include "ovra/msrp/msrp_connection.h"
#include "ovra/msrp/msrp_in.h"
#include "ovra/msrp/msrp_out.h"
#include "ovra/msrp/msrp_session.h"
#include "ovra/msrp/msrp_timing.h"
#include "ovra/msrp/msrp_uri.h"
#include "ovra/net/qt/factory.h"
#include "tests/ovra/msrp/msrp_test_support.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/events_environment.h"
#include "tests/support/log_capture.h"
#include "tests/support/port_block.h"
#include "tests/support/recording_net_factory.h"

using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Msrp::ConnectionSettings;
using Ovra::Msrp::SessionPtr;
using Ovra::Msrp::StackPtr;
using Ovra::Net::Address;
using Ovra::Test::LogCapture;
using TestSupport::spinUntil;
using namespace Ovra::Test::Msrp;

namespace Outgoing = Ovra::Msrp::Outgoing;

namespace {

// Each row gives arguments for Initialize and what the stack must make of them. Ports 1 and 65535
// are kept as the ends of the range, while 0 and 70000 lie outside it and become 8500.
TEST(MsrpStackInitialize, StoresAndLogsItsSettingsAndListensOnItsPort) {
    struct Case {
        int port;
        int defaultChunk;
        int maxChunk;
        const char* policy;
        int maxChat;
        uint16_t expectedPort;
        // Policy names are matched by case: use_msrp_path gives 0, use_sdp_c 1 and use_p2p 2,
        // while USE_P2P counts as unknown and ends as 1.
        int expectedPolicy;
        std::vector<std::string> lines;
        bool fallback;
    } cases[] = {
        {12345,
         2048,
         1000,
         "use_sdp_c",
         0,
         12345,
         1,
         {"No maximum message size for MSRP chat messages", "  Default chunk size is 2048 bytes",
          "  Maximum chunk size is 1000 bytes"},
         false},
        {0,
         2048,
         0,
         "USE_P2P",
         4096,
         8500,
         1,
         {"Maximum MSRP chat message size: 4096", "  No maximum chunk size in force",
          "Unknown MSRP connection policy 'USE_P2P', falling back to use_sdp_c"},
         true},
        {70000, 1024, 4096, "use_p2p", 0, 8500, 2, {"  Maximum chunk size is 4096 bytes"}, false},
        {1, 2048, 0, "use_msrp_path", 0, 1, 0, {}, false},
        {65535, 2048, 0, "use_sdp_c", 0, 65535, 1, {}, false},
    };
    Ovra::Test::EventsEnvironment events;
    for (const Case& c : cases) {
        LogCapture log;
        SmartPtr<Ovra::Test::RecordingNetFactory> factory = new Ovra::Test::RecordingNetFactory;
        SmartPtr<StackPtr> stack = new StackPtr;
        EXPECT_TRUE(stack->Initialize(SmartPtr<Ovra::Net::FactoryPtr>(factory.Raw()), c.port,
                                      c.defaultChunk, c.maxChunk, true, Bytes::Copy(c.policy),
                                      c.maxChat));
        SCOPED_TRACE(c.policy);
        EXPECT_EQ(c.expectedPort, stack->m_Port);
        ASSERT_EQ(1u, factory->listenerAddresses().size());
        EXPECT_EQ(c.expectedPort, factory->listenerAddresses()[0].getPort());
        EXPECT_EQ(c.expectedPolicy, stack->m_Settings.connectionPolicy);
        // Widened as given: the stack corrects nothing.
        EXPECT_EQ(c.defaultChunk, stack->m_Settings.defaultChunkSize);
        EXPECT_EQ(c.maxChunk, stack->m_Settings.maxChunkSize);
        EXPECT_EQ(c.maxChat, stack->m_MaxChatMessageSize);
        EXPECT_TRUE(stack->m_Settings.cpimForAllChats);
        for (const std::string& line : c.lines) EXPECT_TRUE(log.contains(line)) << line;
        // Stays false when the line is not logged at all, so the comparison below catches a
        // missing line and an unexpected one, besides a wrong level.
        bool errorLevel = false;
        for (const Ovra::Test::CapturedLine& line : log.lines())
            if (line.message.find("Unknown MSRP connection policy") != std::string::npos)
                errorLevel = line.level == LogCapture::error();
        EXPECT_EQ(c.fallback, errorLevel);
    }
}

TEST(MsrpStackInitialize, ConnectionsMadeAfterwardsCorrectTheirOwnChunkSize) {
    Ovra::Test::EventsEnvironment events;
    TestSupport::PortBlock ports;
    SmartPtr<Ovra::Test::RecordingNetFactory> factory = new Ovra::Test::RecordingNetFactory;
    SmartPtr<StackPtr> stack = new StackPtr;
    // The default of 2048 is above the maximum of 1000. The stack keeps both as given; the
    // connection made below has settings of its own, in which the default is cut to 1000.
    stack->Initialize(SmartPtr<Ovra::Net::FactoryPtr>(factory.Raw()), 0, 2048, 1000, false,
                      Bytes::Use("use_sdp_c"), 0);
    SmartPtr<SessionPtr> s = new SessionPtr;
    s->Initialize(stack);
    // Connect gives true although nothing answers at that port, because the refusal reaches us
    // only through the event loop. The connection therefore has to be inspected before the loop
    // runs.
    ASSERT_TRUE(s->Connect(Address(Bytes::Use("127.0.0.1"), ports.port(3))));
    ASSERT_EQ(1u, stack->m_Connections.Count());
    EXPECT_EQ(1000, (*stack->m_Connections.begin())->settings().defaultChunkSize);
    EXPECT_EQ(2048, stack->m_Settings.defaultChunkSize);
    // Nothing listens there: the session ends and the stack lets go.
    EXPECT_TRUE(spinUntil([&] { return stack->m_Connections.isEmpty(); }));
}

// The waiting list takes a session again without checking whether it is already there: s, other, s
// counts 3. One cancel must take out both entries of s, or the stack would go on holding a session
// that no longer waits, and it must leave the other session alone.
TEST(MsrpStackWaiting, ASessionRegisteredTwiceLeavesWithOneCancel) {
    Ovra::Test::EventsEnvironment events;
    SmartPtr<StackPtr> stack = new StackPtr;
    SmartPtr<SessionPtr> s = new SessionPtr, other = new SessionPtr;
    stack->acceptSession(s);
    stack->acceptSession(other);
    stack->acceptSession(s);
    EXPECT_EQ(3u, stack->m_WaitingSessions.Count());
    EXPECT_TRUE(stack->cancelAcceptSession(s));
    ASSERT_EQ(1u, stack->m_WaitingSessions.Count());
    EXPECT_EQ(other.Raw(), stack->m_WaitingSessions.begin()->Raw());
}

// Two stacks of ours on ports of the block: A's session waits, B's connects.
class TwoStacksTest : public ::testing::Test {
protected:
    // The time scale belongs to the process, not to the fixture, so it is set before the stacks
    // exist and put back in TearDown.
    void SetUp() override {
        Ovra::Msrp::Timing::setTestScale(100);
        // A port of 0 would not fail in Initialize but become 8500, outside the block, so it is
        // caught here.
        ASSERT_NE(0, ports.first());
        for (SmartPtr<StackPtr>* stack : {&a, &b}) {
            *stack = new StackPtr;
            (*stack)->Initialize(Ovra::Net::createFactory(), stack == &a ? portA() : portB(), 2048,
                                 0, false, Bytes::Use("use_sdp_c"), 0);
            ASSERT_FALSE((*stack)->m_Listener.isNull());
        }
    }
    // The sessions are ended first, then the loop runs until both stacks have dropped their
    // connections. The scale goes back last, so that the closing still runs on test time.
    void TearDown() override {
        for (SmartPtr<SessionPtr>& s : sessions) s->Disconnect();
        sessions.clear();
        spinUntil([&] { return a->m_Connections.isEmpty() && b->m_Connections.isEmpty(); });
        Ovra::Msrp::Timing::setTestScale(1);
    }

    unsigned short portA() const { return ports.port(0); }
    unsigned short portB() const { return ports.port(1); }
    std::string pathA() const {
        return "msrp://127.0.0.1:" + std::to_string(portA()) + "/aaaa1;tcp";
    }
    std::string pathB() const {
        return "msrp://127.0.0.1:" + std::to_string(portB()) + "/bbbb1;tcp";
    }

    // Only prepares the session; the test then calls waitForIncoming or Connect on it. It is also
    // held in sessions, so that TearDown can disconnect it even after a failed assertion.
    SmartPtr<SessionPtr> session(const SmartPtr<StackPtr>& stack, const std::string& from,
                                 const std::string& to) {
        SmartPtr<SessionPtr> s = new SessionPtr;
        s->Initialize(stack);
        s->setFromPath(Ovra::Msrp::parseUri(bytes(from)));
        s->setToPath(Ovra::Msrp::parseUri(bytes(to)));
        sessions.push_back(s);
        return s;
    }

    // True only for a single success: a refused set-up, a failed Start, a failure event or running
    // out of time all give false.
    bool send(const SmartPtr<SessionPtr>& from, const std::string& text) {
        SmartPtr<Outgoing::MessagePtr> m = new Outgoing::MessagePtr;
        if (!from->setupOutgoingMessage(m)) return false;
        m->m_MessageId = Ovra::Msrp::generateMessageId();
        m->m_ContentType = Bytes::Use("text/plain");
        m->m_Source = new Outgoing::BytesSource(bytes(text));
        // Attached before Start so that no event is missed, and kept in outcomes because the
        // message can still report, as with terminated, after this function has returned. The
        // plain pointer is taken before the move empties watcher.
        auto watcher = std::make_unique<MessageWatcher>(*m.Raw());
        MessageWatcher* w = watcher.get();
        outcomes.push_back(std::move(watcher));
        return m->Start() &&
               spinUntil([&] { return w->count("success") == 1 || w->count("failure") == 1; }) &&
               w->count("success") == 1;
    }

    // A plain socket to A's listener, as a peer of its own.
    std::unique_ptr<QTcpSocket> rawPeer() {
        auto peer = std::make_unique<QTcpSocket>();
        peer->connectToHost(QHostAddress::LocalHost, portA());
        spinUntil([&] { return peer->state() == QAbstractSocket::ConnectedState; });
        return peer;
    }
    static void write(QTcpSocket& peer, const std::string& text) {
        peer.write(text.data(), static_cast<qint64>(text.size()));
        peer.flush();
    }
    // Bytes are added to seen as they come, so the end mark is found even when it arrives split
    // over two reads. The result of the wait is dropped: after a time-out the caller gets what has
    // come so far, and its own checks fail.
    static std::string read(QTcpSocket& peer, std::string& seen, const std::string& until) {
        spinUntil([&] {
            seen += peer.readAll().toStdString();
            return seen.find(until) != std::string::npos;
        });
        return seen;
    }
    // extra goes between Message-ID and Content-Type and must bring its own CR LF. The body is 4
    // bytes long, which the ranges 1-4/8 and 5-8/8 rely on, and the Message-ID is fixed, so two
    // frames can be chunks of one request.
    static std::string frame(const std::string& tid, const std::string& to, const std::string& from,
                             const std::string& extra = "", char flag = '$') {
        return "MSRP " + tid + " SEND\r\nTo-Path: " + to + "\r\nFrom-Path: " + from +
               "\r\nMessage-ID: request001\r\n" + extra +
               "Content-Type: text/plain\r\n\r\nbody\r\n-------" + tid + flag + "\r\n";
    }

    Ovra::Test::EventsEnvironment events;
    LogCapture log;
    TestSupport::PortBlock ports;
    SmartPtr<StackPtr> a, b;
    std::vector<SmartPtr<SessionPtr> > sessions;
    std::vector<std::unique_ptr<MessageWatcher> > outcomes;
};

TEST_F(TwoStacksTest, TheConnectingSidesBindingSendAttachesTheWaitingSession) {
    SmartPtr<SessionPtr> waiting = session(a, pathA(), pathB());
    SessionWatcher waitingWatcher(*waiting.Raw());
    // A has to wait before B connects: the binding SEND is matched against the sessions known to A
    // when it arrives, and one that fits none is answered with 481.
    ASSERT_TRUE(waiting->waitForIncoming());
    SmartPtr<SessionPtr> connecting = session(b, pathB(), pathA());
    SessionWatcher connectingWatcher(*connecting.Raw());
    ASSERT_TRUE(connecting->Connect(Address(Bytes::Use("127.0.0.1"), portA())));

    ASSERT_TRUE(spinUntil([&] { return waitingWatcher.openings == 1; }));
    EXPECT_EQ(1, connectingWatcher.openings);
    EXPECT_TRUE(log.contains("Listening for MSRP connections on port " + std::to_string(portA())));
    EXPECT_TRUE(log.contains("Incoming MSRP connection"));
    ASSERT_FALSE(waiting->m_Connection.isNull());
    EXPECT_EQ(1u, a->m_Connections.Count());
    // The binding SEND was the first message; it is not announced.
    ASSERT_EQ(1u, waiting->m_Incoming.Count());
    EXPECT_TRUE((*waiting->m_Incoming.begin())->m_ContentType.isEmpty());
    EXPECT_TRUE(waitingWatcher.messages.empty());

    EXPECT_TRUE(send(waiting, "from A"));
    EXPECT_TRUE(send(connecting, "from B"));
    EXPECT_EQ("from A", connectingWatcher.content);
    EXPECT_EQ("from B", waitingWatcher.content);
    TestSupport::spinFor(300);  // beyond the attach time
    EXPECT_EQ(0, waitingWatcher.closings);
}

TEST_F(TwoStacksTest, ASecondConnectionForAnAttachedSessionIsAnsweredInUse) {
    SmartPtr<SessionPtr> waiting = session(a, pathA(), pathB());
    SessionWatcher waitingWatcher(*waiting.Raw());
    ASSERT_TRUE(waiting->waitForIncoming());
    SmartPtr<SessionPtr> connecting = session(b, pathB(), pathA());
    ASSERT_TRUE(connecting->Connect(Address(Bytes::Use("127.0.0.1"), portA())));
    ASSERT_TRUE(spinUntil([&] { return waitingWatcher.openings == 1; }));

    std::unique_ptr<QTcpSocket> peer = rawPeer();
    // The ports and the peer's host differ from those of the attached session, while the ids aaaa1
    // and bbbb1 are the same. The request still finds the session and so gets 506, not the 481
    // that a request without a session gets.
    const std::string elsewhere = "msrp://127.0.0.9:7/bbbb1;tcp";
    write(*peer, frame("second0001", "msrp://127.0.0.1:1/aaaa1;tcp", elsewhere));
    std::string seen;
    read(*peer, seen, "-------second0001$\r\n");
    // The answer swaps the request's paths and repeats them as received, port 1 included, rather
    // than using the session's own.
    EXPECT_EQ("MSRP second0001 506 Not acceptable\r\nTo-Path: " + elsewhere +
                  "\r\nFrom-Path: msrp://127.0.0.1:1/aaaa1;tcp\r\n-------second0001$\r\n",
              seen);
    EXPECT_TRUE(log.contains("This session is already associated with a connection!"));
    EXPECT_TRUE(waitingWatcher.messages.empty());
    EXPECT_EQ(1u, waiting->m_Incoming.Count());
}

TEST_F(TwoStacksTest, ARequestForNoWaitingSessionIsAnsweredNoSuchSession) {
    SmartPtr<SessionPtr> waiting = session(a, pathA(), pathB());
    ASSERT_TRUE(waiting->waitForIncoming());
    std::unique_ptr<QTcpSocket> peer = rawPeer();
    const std::string to = "msrp://127.0.0.1:1/nobody1;tcp", from = "msrp://127.0.0.1:2/x1;tcp";
    // One request in two chunks, then one that asks for no reports.
    write(*peer, frame("chunkone01", to, from, "Byte-Range: 1-4/8\r\n", '+'));
    write(*peer, frame("chunktwo01", to, from, "Byte-Range: 5-8/8\r\n"));
    write(*peer, frame("noreport01", to, from, "Failure-Report: no\r\n"));
    write(*peer, frame("lastone001", to, from));
    std::string seen;
    // Answers come back in the order of the requests, so once the one to lastone001 is in, an
    // answer to noreport01 would have been seen too. That gives its absence below a meaning.
    read(*peer, seen, "-------lastone001$\r\n");
    for (const char* tid : {"chunkone01", "chunktwo01", "lastone001"})
        EXPECT_NE(std::string::npos,
                  seen.find(std::string("MSRP ") + tid + " 481 Not acceptable\r\nTo-Path: " + from +
                            "\r\nFrom-Path: " + to + "\r\n-------" + tid + "$\r\n"))
            << tid;
    EXPECT_EQ(std::string::npos, seen.find("noreport01"));
    // Four drops but three answers: "Failure-Report: no" holds back the 481, not the drop or its
    // log line. The two chunks count one each although they share a Message-ID.
    EXPECT_EQ(4u, log.count("Message did not fit any existing or expected sessions, dropping"));
    EXPECT_TRUE(log.contains("From " + from));
    EXPECT_TRUE(log.contains("To " + to));
    EXPECT_TRUE(log.contains("ID request001"));
    EXPECT_TRUE(log.contains("Incoming message did not match!"));
    EXPECT_TRUE(waiting->m_Connection.isNull());
}

TEST_F(TwoStacksTest, AnAcceptedConnectionWithoutAFittingFrameClosesAtItsIdleTime) {
    std::unique_ptr<QTcpSocket> peer = rawPeer();
    // The peer writes nothing, so the close has to come from A. rawPeer has already waited for the
    // connected state; without that wait this condition could hold from the start.
    ASSERT_TRUE(spinUntil([&] { return peer->state() != QAbstractSocket::ConnectedState; }));
    EXPECT_TRUE(log.contains("Incoming MSRP connection"));
    EXPECT_TRUE(log.contains("Connection does not have any sessions attached to it, closing"));
    EXPECT_TRUE(a->m_Connections.isEmpty());
}

TEST_F(TwoStacksTest, AnEndedSessionIsNotAttachedAgain) {
    SmartPtr<SessionPtr> waiting = session(a, pathA(), pathB());
    SessionWatcher watcher(*waiting.Raw());
    ASSERT_TRUE(waiting->waitForIncoming());
    // Ended before a peer came, the session leaves the waiting list at once, and its watcher
    // counts a closing without an opening. TearDown disconnects it again, so a second Disconnect
    // has to be harmless.
    waiting->Disconnect();
    EXPECT_TRUE(a->m_WaitingSessions.isEmpty());
    std::unique_ptr<QTcpSocket> peer = rawPeer();
    write(*peer, frame("late000001", pathA(), pathB()));
    std::string seen;
    read(*peer, seen, "-------late000001$\r\n");
    EXPECT_NE(std::string::npos, seen.find("MSRP late000001 481 Not acceptable"));
    EXPECT_TRUE(waiting->m_Connection.isNull());
    EXPECT_EQ(0, watcher.openings);
    EXPECT_EQ(1, watcher.closings);
}

}  // namespace

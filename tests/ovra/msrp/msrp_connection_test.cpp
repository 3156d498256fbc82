// Sessions and connections over a real loopback socket whose far end the
// test writes and reads itself.
#include "ovra/msrp/msrp_connection.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <memory>
#include <string>
#include <vector>

#include "ovra/msrp/msrp_in.h"
#include "ovra/msrp/msrp_out.h"
#include "ovra/msrp/msrp_processor.h"
#include "ovra/msrp/msrp_session.h"
#include "ovra/msrp/msrp_stack.h"
#include "ovra/msrp/msrp_timing.h"
#include "ovra/msrp/msrp_uri.h"
#include "ovra/net/qt/factory.h"
#include "ovra/net/qt/tcp_listener.h"
#include "ovra/net/qt/tcp_socket.h"
#include "tests/ovra/msrp/msrp_test_support.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/events_environment.h"
#include "tests/support/log_capture.h"
#include "tests/support/port_block.h"
#include "tests/support/recording_net_factory.h"

using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Msrp::ConnectionPtr;
using Ovra::Msrp::ConnectionSettings;
using Ovra::Msrp::SessionPtr;
using Ovra::Msrp::StackPtr;
using Ovra::Msrp::UriPtr;
using Ovra::Net::Address;
using Ovra::Test::LogCapture;
using TestSupport::spinUntil;
using namespace Ovra::Test::Msrp;

namespace Incoming = Ovra::Msrp::Incoming;
namespace Outgoing = Ovra::Msrp::Outgoing;
namespace Tcp = Ovra::Net::Tcp;

namespace {

SmartPtr<UriPtr> uri(const char* text) {
    return Ovra::Msrp::parseUri(Bytes::Use(text));
}

// The far end: an accepted connection of ours on one side, a plain Qt
// socket the test drives on the other.
class ConnectionTest : public ::testing::Test {
protected:
    // The time scale is not tied to the fixture object, so TearDown has to put 1 back for the
    // tests that follow.
    void SetUp() override {
        Ovra::Msrp::Timing::setTestScale(100);
        // Fills both ends of the loopback: socket is ours, peer is the far one. A failure here
        // skips the test body but not TearDown, which is why TearDown checks connection for null.
        // The connection is not initialized here; tests that need traffic hand it the socket
        // themselves.
        ASSERT_TRUE(loopback.open(socket, peer));
        connection = new ConnectionPtr;
    }
    // Sessions are ended before the last reference held here is dropped. The short spin then lets
    // queued events run while the event environment, the socket and the peer still exist.
    void TearDown() override {
        if (!connection.isNull()) connection->closeAllSessions();
        connection = SmartPtr<ConnectionPtr>();
        TestSupport::spinFor(20);
        Ovra::Msrp::Timing::setTestScale(1);
    }

    // From is our own path and To is the peer's, the reverse of what an incoming request carries.
    // The session is neither attached nor tied to a stack.
    SmartPtr<SessionPtr> session(const char* from, const char* to) {
        SmartPtr<SessionPtr> s = new SessionPtr;
        s->setFromPath(uri(from));
        s->setToPath(uri(to));
        return s;
    }

    void write(const std::string& text) {
        peer->write(text.data(), static_cast<qint64>(text.size()));
        peer->flush();
    }
    // What our side wrote so far, read off the far end.
    std::string received() {
        // Waits at most 50 ms and treats silence as no error. The octets are added to wire, so the
        // result is the whole stream since the test began and not just the newest piece.
        spinUntil([&] { return peer->bytesAvailable() > 0; }, 50);
        wire += peer->readAll().toStdString();
        return wire;
    }
    // Works when the text arrives split over several reads, since received() returns the
    // accumulated stream.
    bool waitForWire(const std::string& text) {
        return spinUntil([&] { return received().find(text) != std::string::npos; });
    }

    // Builds one complete SEND chunk. The end line is seven dashes, the transaction id and a flag:
    // '$' ends the message, '+' announces more chunks. The id must be the same in the first and
    // the last line, so both come from tid.
    static std::string send(const std::string& tid, const std::string& to, const std::string& from,
                            const std::string& messageId, const std::string& body,
                            char flag = '$') {
        return "MSRP " + tid + " SEND\r\nTo-Path: " + to + "\r\nFrom-Path: " + from +
               "\r\nMessage-ID: " + messageId + "\r\nContent-Type: text/plain\r\n\r\n" + body +
               "\r\n-------" + tid + flag + "\r\n";
    }

    // Members are destroyed in reverse order: the connection goes before the peer and the socket,
    // and the event environment goes last.
    Ovra::Test::EventsEnvironment events;
    LogCapture log;
    LoopbackPeer loopback;
    SmartPtr<Tcp::SocketPtr> socket;
    std::unique_ptr<QTcpSocket> peer;
    SmartPtr<ConnectionPtr> connection;
    std::string wire;
};

// Hands back a message of its own for requests nobody claimed.
class UnknownRequests : public Ovra::Events::Object {
public:
    // The last argument is a reference the slot fills in. The message put there becomes the
    // receiver of the request's content.
    void unknown(SmartPtr<ConnectionPtr>, SmartPtr<UriPtr>, SmartPtr<UriPtr>, Bytes messageId,
                 SmartPtr<Incoming::MessagePtr>& message) {
        ids.push_back(str(messageId));
        message = stored;
    }
    // Exists before the request comes in, so a test can connect to its data signal in time to see
    // the first piece.
    SmartPtr<Incoming::MessagePtr> stored = new Incoming::MessagePtr;
    std::vector<std::string> ids;
};

// Both sessions have the same pair of ids, so the order of attachment decides. The test then
// checks that chunks are grouped by Message-ID, that the answer carries the session's paths, and
// that a request nobody owns reaches sigUnknownMessage.
TEST_F(ConnectionTest, RoutesFramesBySessionIdsToTheFirstAttachedSession) {
    ASSERT_TRUE(connection->Initialize(socket));
    SmartPtr<SessionPtr> first =
        session("msrp://10.0.0.1:8500/ours;tcp", "msrp://10.0.0.2:9/peer;tcp");
    SmartPtr<SessionPtr> second =
        session("msrp://10.0.0.1:8500/ours;tcp", "msrp://10.0.0.2:9/peer;tcp");
    SessionWatcher firstWatcher(*first.Raw()), secondWatcher(*second.Raw());
    connection->attachSession(first);
    connection->attachSession(second);
    UnknownRequests unknown;
    Ovra::Events::Connect(connection->sigUnknownMessage, &unknown, &UnknownRequests::unknown);

    // Host, port and transport differ: still the session.
    write(send("tid00001", "msrps://elsewhere:1/ours;sctp", "msrp://x.test:2/peer;tcp", "msg00001",
               "one", '+'));
    ASSERT_TRUE(spinUntil([&] { return firstWatcher.messages.size() == 1; }));
    EXPECT_TRUE(secondWatcher.messages.empty());
    // A later chunk of msg00001 reaches the same message; a new id makes a new one.
    write(send("tid00002", "msrp://a/ours;tcp", "msrp://b/peer;tcp", "msg00001", "two"));
    write(send("tid00003", "msrp://a/ours;tcp", "msrp://b/peer;tcp", "msg00002", "three"));
    ASSERT_TRUE(spinUntil([&] { return firstWatcher.messages.size() == 2; }));
    // The second announced message is msg00002, so the later chunk of msg00001 did not announce a
    // new one.
    EXPECT_EQ("msg00002", str(firstWatcher.messages[1]->m_MessageId));
    // One entry for a message id, not for a chunk: three chunks have come in and two entries are
    // held.
    EXPECT_TRUE(spinUntil([&] { return first->m_Incoming.Count() == 2; }));
    EXPECT_TRUE(second->m_Incoming.isEmpty());
    EXPECT_TRUE(
        waitForWire("MSRP tid00003 200 OK\r\nTo-Path: msrp://10.0.0.2:9/peer;tcp\r\n"
                    "From-Path: msrp://10.0.0.1:8500/ours;tcp\r\n-------tid00003$\r\n"));

    // The two ids swapped: nobody's, so the stack's slot gets it directly and
    // the message it hands back takes the content.
    std::vector<std::string> pieces;
    // Derives from Events::Object so that its method can be connected as a slot. It writes through
    // a pointer to pieces, which is declared earlier and so outlives it.
    struct Pieces : Ovra::Events::Object {
        std::vector<std::string>* out;
        void data(int64_t, Bytes piece) { out->push_back(str(piece)); }
    } collector;
    collector.out = &pieces;
    Ovra::Events::Connect(unknown.stored->sigDataReceived, &collector, &Pieces::data);
    // The To-Path names the peer's id and the From-Path ours. Both ids are known, but in the wrong
    // roles, so matching has to look at them as an ordered pair.
    write(send("tid00004", "msrp://a/peer;tcp", "msrp://b/ours;tcp", "msg00003", "swapped"));
    ASSERT_TRUE(spinUntil([&] { return !pieces.empty(); }));
    EXPECT_EQ(std::vector<std::string>{"msg00003"}, unknown.ids);
    EXPECT_EQ("swapped", pieces[0]);
    EXPECT_TRUE(log.contains("Did not match any session"));
    EXPECT_EQ(2u, firstWatcher.messages.size());
}

// Sends two responses: one for an id no session has, and one that fits the session but whose
// transaction id belongs to no message. Neither may close or detach the session.
TEST_F(ConnectionTest, DropsAnUnmatchedResponseWithFiveLinesAndFailsNoSession) {
    ASSERT_TRUE(connection->Initialize(socket));
    SmartPtr<SessionPtr> s = session("msrp://10.0.0.1:8500/ours;tcp", "msrp://10.0.0.2:9/peer;tcp");
    SessionWatcher watcher(*s.Raw());
    connection->attachSession(s);
    write(
        "MSRP tid00009 481 No such session\r\nTo-Path: msrp://h/nobody;tcp\r\n"
        "From-Path: msrp://h/peer;tcp\r\n-------tid00009$\r\n");
    ASSERT_TRUE(spinUntil([&] { return log.contains("Incoming status did not match!"); }));
    EXPECT_TRUE(log.contains("From: msrp://h/peer;tcp"));
    EXPECT_TRUE(log.contains("To:   msrp://h/nobody;tcp"));
    EXPECT_TRUE(log.contains("Chunk:tid00009"));
    // The status line's own comment is not passed on.
    EXPECT_TRUE(log.contains("Code: 481 "));
    // A matching response no message knows changes nothing either.
    write(
        "MSRP tid00010 200 OK\r\nTo-Path: msrp://h/ours;tcp\r\n"
        "From-Path: msrp://h/peer;tcp\r\n-------tid00010$\r\n");
    // Nothing observable follows the second response, so a fixed wait has to stand in for a
    // condition before the counts are read.
    TestSupport::spinFor(100);
    EXPECT_EQ(0, watcher.closings);
    EXPECT_EQ(1u, connection->sessions().Count());
    // Still one, so the second response did find its session and was dropped later, without this
    // line.
    EXPECT_EQ(1u, log.count("Incoming status did not match!"));
}

TEST_F(ConnectionTest, AttachingTwiceKeepsOneEntryAndEndingAllEmptiesTheList) {
    SmartPtr<SessionPtr> s = session("msrp://h/ours;tcp", "msrp://h/peer;tcp");
    // Both calls must also cope with an empty list.
    connection->failAllSessions();
    connection->closeAllSessions();
    EXPECT_TRUE(connection->sessions().isEmpty());
    connection->attachSession(s);
    connection->attachSession(s);
    EXPECT_EQ(1u, connection->sessions().Count());
    // The second attach is logged like the first but adds no entry, so the log line alone does not
    // prove that the list grew.
    EXPECT_EQ(2u, log.count("Session attached to connection"));
    // Failing the sessions empties the list and also cuts the link back: the session loses its
    // connection and ends.
    connection->failAllSessions();
    EXPECT_TRUE(connection->sessions().isEmpty());
    EXPECT_TRUE(s->m_Connection.isNull());
    EXPECT_EQ(SessionPtr::Ended, s->m_State);
    // Uses a fresh session, since the first one is already Ended.
    SmartPtr<SessionPtr> t = session("msrp://h/ours;tcp", "msrp://h/peer;tcp");
    connection->attachSession(t);
    connection->closeAllSessions();
    EXPECT_TRUE(connection->sessions().isEmpty());
    EXPECT_TRUE(log.contains("Fail"));
    EXPECT_TRUE(log.contains("Close"));
}

// With the default of 2048, a maximum of 1024 lowers the default to 1024 and logs two lines. A
// maximum of 0 sets no limit and leaves 2048, and an equal maximum needs no correction.
TEST_F(ConnectionTest, CorrectsTheDefaultChunkSizeOnlyBelowANonZeroMaximum) {
    struct Case {
        int64_t maximum;
        int64_t expectedDefault;
        bool logged;
    } cases[] = {{1024, 1024, true}, {0, 2048, false}, {2048, 2048, false}};
    for (const Case& c : cases) {
        // A capture for each round, so the lines of the 1024 case cannot show up in the two that
        // expect none.
        LogCapture lines;
        SmartPtr<ConnectionPtr> fresh = new ConnectionPtr;
        ConnectionSettings settings;
        settings.maxChunkSize = c.maximum;
        fresh->setConnectionSettings(settings);
        EXPECT_EQ(c.expectedDefault, fresh->settings().defaultChunkSize) << c.maximum;
        EXPECT_EQ(c.logged,
                  lines.contains("Error: default chunk size is larger than maximum chunk size"));
        EXPECT_EQ(c.logged, lines.contains("       correcting by lowering default chunk size "
                                           "to match maximum"));
    }
    // The settings are given before Initialize, and the processor has to see the corrected 1024
    // rather than the 2048 it was handed.
    ConnectionSettings settings;
    settings.maxChunkSize = 1024;
    connection->setConnectionSettings(settings);
    ASSERT_TRUE(connection->Initialize(socket));
    EXPECT_EQ(1024, connection->processor()->m_Settings.defaultChunkSize);
}

// Initialize was not called, so there is no processor to take the status. The call reports this by
// returning false and logging the failed condition, rather than by crashing.
TEST_F(ConnectionTest, QueueingWithoutAProcessorIsABug) {
    SmartPtr<Outgoing::StatusPtr> status = new Outgoing::StatusPtr;
    EXPECT_FALSE(connection->queueStatus(status));
    EXPECT_TRUE(log.contains("!m_Processor.isNull()"));
    EXPECT_TRUE(log.contains("BUG"));
}

// A stream that is not MSRP makes our side close. That counts as closed and not as failed, and the
// signal comes once.
TEST_F(ConnectionTest, GarbageClosesTheSocketBeforeOneClosedSignal) {
    ASSERT_TRUE(connection->Initialize(socket));
    struct Ends : Ovra::Events::Object {
        int closed = 0;
        int failed = 0;
        void onClosed(SmartPtr<ConnectionPtr>) { ++closed; }
        void onFailed(SmartPtr<ConnectionPtr>) { ++failed; }
    } ends;
    Ovra::Events::Connect(connection->sigClosed, &ends, &Ends::onClosed);
    Ovra::Events::Connect(connection->sigFailed, &ends, &Ends::onFailed);
    write("HTTP/1.1 200 OK\r\n\r\n");
    ASSERT_TRUE(spinUntil([&] { return ends.closed == 1; }));
    // Read right after the signal was noticed: the socket is already down by then, so a slot need
    // not close it.
    EXPECT_EQ(0, socket->Status());
    EXPECT_TRUE(log.contains("Invalid data stream, forced to close the connection"));
    EXPECT_TRUE(spinUntil([&] { return peer->state() != QAbstractSocket::ConnectedState; }));
    // Leaves time for a late second signal, which the counts below would show.
    TestSupport::spinFor(100);
    EXPECT_EQ(1, ends.closed);
    EXPECT_EQ(0, ends.failed);
    // Our own close must not be reported as a disconnect by the other end.
    EXPECT_FALSE(log.contains("Socket disconnected"));
}

// The first connection has no session when the idle check comes and fails. The second gets one
// before its check, so it has to survive.
TEST_F(ConnectionTest, IdleTimeFailsAConnectionWithoutSessionsOnly) {
    struct Ends : Ovra::Events::Object {
        int failed = 0;
        void onFailed(SmartPtr<ConnectionPtr>) { ++failed; }
    } ends;
    ASSERT_TRUE(connection->Initialize(socket));
    Ovra::Events::Connect(connection->sigFailed, &ends, &Ends::onFailed);
    ASSERT_TRUE(spinUntil([&] { return ends.failed == 1; }));
    EXPECT_TRUE(log.contains("Connection does not have any sessions attached to it, closing"));

    // A second accepted connection with a session stays up, and no later
    // check follows.
    std::unique_ptr<QTcpSocket> other;
    // Reuses the fixture's socket variable for a new pair; the first connection has already failed
    // by this point.
    ASSERT_TRUE(loopback.open(socket, other));
    SmartPtr<ConnectionPtr> busy = new ConnectionPtr;
    Ends busyEnds;
    Ovra::Events::Connect(busy->sigFailed, &busyEnds, &Ends::onFailed);
    ASSERT_TRUE(busy->Initialize(socket));
    SmartPtr<SessionPtr> s = session("msrp://h/ours;tcp", "msrp://h/peer;tcp");
    busy->attachSession(s);
    // Waits well past the time the first connection was given, so a check that ignored sessions
    // would show.
    TestSupport::spinFor(400);
    EXPECT_EQ(0, busyEnds.failed);
    // The one line stems from the first connection; the busy one added none.
    EXPECT_EQ(1u, log.count("Connection does not have any sessions attached to it, closing"));
    // TearDown knows just the fixture's connection, so this local one has to end its sessions
    // itself.
    busy->closeAllSessions();
}

// For tests that need no ready-made socket pair; they create their own stack, where one is needed,
// and share the shortened times and the log.
class SessionLifeTest : public ::testing::Test {
protected:
    void SetUp() override { Ovra::Msrp::Timing::setTestScale(100); }
    void TearDown() override { Ovra::Msrp::Timing::setTestScale(1); }
    Ovra::Test::EventsEnvironment events;
    LogCapture log;
};

// Without Initialize a session has no stack. Connect and waitForIncoming must refuse before they
// change anything, so the state is still Created afterwards and both log lines appear twice.
TEST_F(SessionLifeTest, WithoutAStackNeitherConnectsNorWaits) {
    SmartPtr<SessionPtr> s = new SessionPtr;
    EXPECT_FALSE(s->Connect(Address(Bytes::Use("127.0.0.1"), 9)));
    EXPECT_FALSE(s->waitForIncoming());
    EXPECT_EQ(2u, log.count("!m_Stack.isNull()"));
    EXPECT_EQ(2u, log.count("Stack is NULL"));
    EXPECT_EQ(SessionPtr::Created, s->m_State);
    SmartPtr<Outgoing::MessagePtr> message = new Outgoing::MessagePtr;
    EXPECT_FALSE(s->setupOutgoingMessage(message));
}

// Waiting twice must neither extend the time nor close the session twice.
TEST_F(SessionLifeTest, AnUnattachedWaitingSessionClosesOnceAtTheAttachTime) {
    SmartPtr<StackPtr> stack = new StackPtr;
    SmartPtr<SessionPtr> s = new SessionPtr;
    s->Initialize(stack);
    SessionWatcher watcher(*s.Raw());
    ASSERT_TRUE(s->waitForIncoming());
    // Taken before the pause. A timer restarted by the second call would have more time left than
    // this, which the comparison below would catch.
    const long long dueFirst = s->m_AttachTimer.DueTime().MillisecondsLeft();
    TestSupport::spinFor(20);
    ASSERT_TRUE(s->waitForIncoming());  // the running timer keeps its time
    EXPECT_LE(s->m_AttachTimer.MillisecondsLeft(), dueFirst);
    // The second call lists the session again; both entries must be gone after the closing.
    EXPECT_EQ(2u, stack->m_WaitingSessions.Count());
    ASSERT_TRUE(spinUntil([&] { return watcher.closings == 1; }));
    EXPECT_TRUE(log.contains("Session closing, did not get attached to a connection"));
    EXPECT_TRUE(stack->m_WaitingSessions.isEmpty());
    // Running out of time raises the closing signal but leaves the state at Waiting.
    EXPECT_EQ(SessionPtr::Waiting, s->m_State);
    TestSupport::spinFor(200);
    EXPECT_EQ(1, watcher.closings);
}

// Attaching before the time is up is enough; the session neither closes nor logs when the time
// passes.
TEST_F(SessionLifeTest, AnAttachedWaitingSessionIgnoresItsAttachTime) {
    SmartPtr<StackPtr> stack = new StackPtr;
    SmartPtr<SessionPtr> s = new SessionPtr;
    s->Initialize(stack);
    SessionWatcher watcher(*s.Raw());
    ASSERT_TRUE(s->waitForIncoming());
    SmartPtr<ConnectionPtr> connection = new ConnectionPtr;
    connection->attachSession(s);
    TestSupport::spinFor(300);
    EXPECT_EQ(0, watcher.closings);
    EXPECT_FALSE(log.contains("Session closing, did not get attached to a connection"));
    connection->closeAllSessions();
}

// Connect succeeds at first because the refusal arrives later through the event loop. Until then
// the session is Connecting and holds a connection; afterwards the session and the stack must both
// have let go of it.
TEST_F(SessionLifeTest, AFailedConnectClosesTheSessionAndDropsTheConnection) {
    TestSupport::PortBlock ports;
    SmartPtr<StackPtr> stack = new StackPtr;
    stack->Initialize(Ovra::Net::createFactory(), ports.port(4), 2048, 0, false,
                      Bytes::Use("use_sdp_c"), 0);
    SmartPtr<SessionPtr> s = new SessionPtr;
    s->Initialize(stack);
    s->setFromPath(uri("msrp://127.0.0.1:8500/ours;tcp"));
    s->setToPath(uri("msrp://127.0.0.1:9/peer;tcp"));
    SessionWatcher watcher(*s.Raw());
    // Nothing listens on a port of the block.
    ASSERT_TRUE(s->Connect(Address(Bytes::Use("127.0.0.1"), ports.port(5))));
    EXPECT_EQ(SessionPtr::Connecting, s->m_State);
    EXPECT_FALSE(s->m_Connection.isNull());
    ASSERT_TRUE(spinUntil([&] { return watcher.closings == 1; }));
    // The session closes without having reported an opening, so a user of these signals cannot
    // count on one before the other.
    EXPECT_EQ(0, watcher.openings);
    EXPECT_TRUE(s->m_Connection.isNull());
    EXPECT_TRUE(stack->m_Connections.isEmpty());
    // log.contains looks at the text alone, so the level is checked by walking through the lines.
    bool errorLevel = false;
    for (const Ovra::Test::CapturedLine& line : log.lines())
        if (line.message.find("Connection failed!") != std::string::npos &&
            line.level == LogCapture::error())
            errorLevel = true;
    EXPECT_TRUE(errorLevel);
}

// Sends a message of 1 MiB with nothing else queued and compares two views of it: the octets the
// far end reads and the sizes of the writes the recording factory saw.
TEST_F(ConnectionTest, AMessageAloneGoesToTheSocketInWritesOfAtMostOneBatch) {
    SmartPtr<Ovra::Test::RecordingNetFactory> factory = new Ovra::Test::RecordingNetFactory;
    SmartPtr<StackPtr> stack = new StackPtr;
    stack->Initialize(SmartPtr<Ovra::Net::FactoryPtr>(factory.Raw()), 0, 2048, 0, false,
                      Bytes::Use("use_sdp_c"), 0);
    QTcpServer server;
    // Port 0 lets the system choose a free port. Connect is given the real one, while the port 9
    // in the path is not used for dialing.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    SmartPtr<SessionPtr> s =
        session("msrp://127.0.0.1:8500/ours;tcp", "msrp://127.0.0.1:9/peer;tcp");
    s->Initialize(stack);
    SessionWatcher watcher(*s.Raw());
    ASSERT_TRUE(s->Connect(Address(Bytes::Use("127.0.0.1"), server.serverPort())));
    ASSERT_TRUE(spinUntil([&] { return server.hasPendingConnections(); }));
    // Qt makes the pending socket a child of the server. It is declared after the server, so it is
    // deleted first and not a second time by its parent.
    std::unique_ptr<QTcpSocket> far(server.nextPendingConnection());
    ASSERT_TRUE(spinUntil([&] { return watcher.openings == 1; }));

    const int64_t size = 1 << 20;
    SmartPtr<PatternSource> source = new PatternSource(size);
    SmartPtr<Outgoing::MessagePtr> m = new Outgoing::MessagePtr;
    ASSERT_TRUE(s->setupOutgoingMessage(m));
    m->m_MessageId = Bytes::Use("big00001");
    m->m_ContentType = Bytes::Use("text/plain");
    m->m_Source = SmartPtr<Outgoing::Source>(source.Raw());
    ASSERT_TRUE(m->Start());
    std::string stream;
    // The size condition keeps the loop from stopping at the end line of an earlier, shorter
    // message, and it makes the subtraction behind it valid.
    ASSERT_TRUE(spinUntil([&] {
        stream += far->readAll().toStdString();
        return stream.size() > static_cast<size_t>(size) &&
               stream.compare(stream.size() - 3, 3, "$\r\n") == 0;
    }));

    // One chunk with the whole pattern, as before.
    const size_t body = stream.find("Content-Type: text/plain\r\n\r\n", stream.find("big00001"));
    ASSERT_NE(body, std::string::npos);
    // 28 is the length of the Content-Type line plus the empty line: 24 characters and two CRLFs.
    // The search began at the message id to pass over earlier traffic. An end line in the middle
    // of the data would break the comparison, so equality also proves a single chunk.
    EXPECT_EQ(pattern(0, size), stream.substr(body + 28, static_cast<size_t>(size)));
    // The range end is left open as "*", while the total is known: 1 << 20 is 1048576.
    EXPECT_EQ(stream.find("Byte-Range: 1-*/1048576\r\n"), stream.find("Byte-Range:"));
    // Every write fits Qt's write block, and most are full ones.
    size_t written = 0;
    for (size_t w : factory->tcpWrites()) {
        EXPECT_LE(w, ConnectionPtr::kWriteBatch);
        written += w;
    }
    // The recorded sizes add up to what arrived, so no write was lost and none went past the
    // recorder.
    EXPECT_EQ(stream.size(), written);
    // Full writes alone would need written / kWriteBatch calls. Twice that plus 4 leaves room for
    // partial ones but fails if the data goes out in small pieces.
    EXPECT_LE(factory->tcpWrites().size(), 2 * written / ConnectionPtr::kWriteBatch + 4);
    s->Disconnect();
}

TEST_F(ConnectionTest, ASocketThatRefusesAWriteFailsTheConnection) {
    SmartPtr<Ovra::Test::RecordingNetFactory> factory = new Ovra::Test::RecordingNetFactory;
    // Set before Connect: the TCP connection itself comes up, and the first write on it is the one
    // refused.
    factory->refuseTcpWrites(true);
    SmartPtr<StackPtr> stack = new StackPtr;
    stack->Initialize(SmartPtr<Ovra::Net::FactoryPtr>(factory.Raw()), 0, 2048, 0, false,
                      Bytes::Use("use_sdp_c"), 0);
    SmartPtr<SessionPtr> s =
        session("msrp://127.0.0.1:8500/ours;tcp", "msrp://127.0.0.1:9/peer;tcp");
    s->Initialize(stack);
    SessionWatcher watcher(*s.Raw());
    ASSERT_TRUE(s->Connect(Address(Bytes::Use("127.0.0.1"), loopback.port())));
    // The binding message cannot be written.
    ASSERT_TRUE(spinUntil([&] { return watcher.closings == 1; }));
    EXPECT_TRUE(log.contains("Sending data to socket failed!"));
    EXPECT_TRUE(log.contains("Connection failed!"));
    EXPECT_TRUE(stack->m_Connections.isEmpty());
    // A failed write ends the session through the same path as a failed connection, down to the
    // stack's emptied list.
    EXPECT_EQ(SessionPtr::Ended, s->m_State);
}

}  // namespace

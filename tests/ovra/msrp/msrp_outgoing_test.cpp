#include "ovra/msrp/msrp_out.h"

#include <gtest/gtest.h>

#include <QTcpSocket>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ovra/msrp/msrp_connection.h"
#include "ovra/msrp/msrp_processor.h"
#include "ovra/msrp/msrp_session.h"
#include "ovra/msrp/msrp_timing.h"
#include "ovra/msrp/msrp_uri.h"
#include "ovra/net/qt/tcp_socket.h"
#include "tests/ovra/msrp/msrp_test_support.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/events_environment.h"
#include "tests/support/log_capture.h"

using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Msrp::ConnectionPtr;
using Ovra::Msrp::ConnectionSettings;
using Ovra::Msrp::ProcessorPtr;
using Ovra::Msrp::SessionPtr;
using Ovra::Msrp::Outgoing::MessagePtr;
using Ovra::Msrp::Outgoing::Source;
using Ovra::Test::LogCapture;
using namespace Ovra::Test::Msrp;
namespace Timing = Ovra::Msrp::Timing;

namespace {

constexpr int No = 0, Yes = 1, Partial = 2;

class OutgoingMessageTest : public ::testing::Test {
protected:
    // Cuts 5,000 bytes into three chunks of at most 2,048.
    OutgoingMessageTest() {
        ConnectionSettings settings;
        settings.maxChunkSize = 2048;
        processor->setConnectionSettings(settings);
    }
    ~OutgoingMessageTest() override { Timing::setTestScale(1); }

    SmartPtr<MessagePtr> message(int failureReport, int successReport) {
        return outgoingMessage("m1", SmartPtr<Source>(new PatternSource(5000)), processor,
                               failureReport, successReport);
    }
    // Writes the 5,000-byte message out whole, in three chunks.
    void sendAll(const SmartPtr<MessagePtr>& m) {
        processor->scheduleMessage(m);
        for (int i = 0; i < 6; ++i) processor->sendNext();
    }
    SmartPtr<MessagePtr> sendWhole(int failureReport, int successReport) {
        SmartPtr<MessagePtr> m = message(failureReport, successReport);
        sendAll(m);
        return m;
    }
    static std::vector<std::string> pending(const MessagePtr& m) {
        std::vector<std::string> ids;
        for (const Bytes& id : m.m_PendingTransactions) ids.push_back(str(id));
        return ids;
    }

    Ovra::Test::EventsEnvironment environment;
    SmartPtr<ProcessorPtr> processor = new ProcessorPtr;
    Wire wire{*processor.Raw()};
};

TEST_F(OutgoingMessageTest, FollowsEveryReportModeToItsOutcome) {
    Timing::setTestScale(1000);
    const struct {
        int failureReport, successReport;
        const char* outcome;
        const char* line;  // null: no wait runs out
        bool settledBeforeAnswers;
    } cases[] = {
        {Yes, No, "success", nullptr, false},
        {Yes, Yes, "failure", "Did not receive expected success report in time", false},
        {Partial, No, "success", nullptr, true},
        {Partial, Yes, "failure", "Did not receive expected success report in time", false},
        {No, No, "success", nullptr, true},
        {No, Yes, "failure", "Did not receive expected success report in time", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("Failure-Report " + std::to_string(c.failureReport) + ", Success-Report " +
                     std::to_string(c.successReport));
        LogCapture log;
        SmartPtr<MessagePtr> m = message(c.failureReport, c.successReport);
        MessageWatcher watcher(*m.Raw());
        sendAll(m);
        const std::vector<std::string> ids = pending(*m.Raw());
        ASSERT_EQ(ids.size(), 3u);
        EXPECT_EQ(m->m_SendState == MessagePtr::SendFinished, c.settledBeforeAnswers);
        for (const std::string& id : ids)
            EXPECT_TRUE(m->chunkAcked(200, Bytes::Use("OK"), bytes(id)));
        ASSERT_TRUE(TestSupport::spinUntil([&] { return watcher.count("terminated") == 1; }));
        TestSupport::spinFor(60);
        EXPECT_EQ(watcher.events, (std::vector<std::string>{c.outcome, "terminated"}));
        EXPECT_EQ(m->m_SendState, MessagePtr::SendFinished);
        if (c.line) {
            EXPECT_EQ(log.count(c.line), 1u);
            EXPECT_EQ(log.count("cbTimeout: cbTimeout"), 1u);
        } else {
            EXPECT_FALSE(log.contains("cbTimeout"));
        }
    }
}

TEST_F(OutgoingMessageTest, SucceedsOnceAfterTheLastAnswerInAnyOrder) {
    std::vector<int> order = {0, 1, 2};
    do {
        SmartPtr<MessagePtr> m = sendWhole(Yes, No);
        MessageWatcher watcher(*m.Raw());
        const std::vector<std::string> ids = pending(*m.Raw());
        ASSERT_EQ(ids.size(), 3u);
        for (int step = 0; step < 3; ++step) {
            EXPECT_TRUE(m->chunkAcked(200, Bytes::Use("OK"), bytes(ids[order[step]])));
            TestSupport::spinFor(step < 2 ? 5 : 50);
            EXPECT_EQ(watcher.count("success"), step < 2 ? 0 : 1);
        }
        EXPECT_EQ(watcher.events, (std::vector<std::string>{"success", "terminated"}));
        EXPECT_FALSE(m->m_ReportTimer.IsRunning());
        // A repeated answer is no longer pending.
        EXPECT_FALSE(m->chunkAcked(200, Bytes::Use("OK"), bytes(ids[0])));
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(OutgoingMessageTest, FailsWhenAChunkStaysUnanswered) {
    Timing::setTestScale(1000);
    LogCapture log;
    SmartPtr<MessagePtr> m = sendWhole(Yes, No);
    MessageWatcher watcher(*m.Raw());
    const std::vector<std::string> ids = pending(*m.Raw());
    ASSERT_EQ(ids.size(), 3u);
    m->chunkAcked(200, Bytes::Use("OK"), bytes(ids[2]));
    m->chunkAcked(200, Bytes::Use("OK"), bytes(ids[0]));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return watcher.count("terminated") == 1; }));
    EXPECT_EQ(watcher.events, (std::vector<std::string>{"failure", "terminated"}));
    EXPECT_TRUE(log.contains("Did not receive expected chunk in time"));
    // The late answer changes nothing.
    EXPECT_TRUE(m->chunkAcked(200, Bytes::Use("OK"), bytes(ids[1])));
    TestSupport::spinFor(50);
    EXPECT_EQ(watcher.events.size(), 2u);
}

TEST_F(OutgoingMessageTest, AFailureResponseFailsTheMessageAtOnce) {
    LogCapture log;
    SmartPtr<MessagePtr> m = sendWhole(Yes, No);
    MessageWatcher watcher(*m.Raw());
    const std::vector<std::string> ids = pending(*m.Raw());
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_FALSE(m->chunkAcked(200, Bytes::Use("OK"), Bytes::Use("unknown-transaction-id")));
    EXPECT_EQ(pending(*m.Raw()).size(), 3u);

    EXPECT_TRUE(m->chunkAcked(481, Bytes::Use("No such session"), bytes(ids[0])));
    EXPECT_TRUE(log.contains("Failure code 481: No such session"));
    EXPECT_EQ(m->m_SendState, MessagePtr::SendFinished);
    EXPECT_FALSE(m->m_ReportTimer.IsRunning());
    EXPECT_TRUE(m->chunkAcked(200, Bytes::Use("OK"), bytes(ids[1])));
    EXPECT_TRUE(m->chunkAcked(200, Bytes::Use("OK"), bytes(ids[2])));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return watcher.count("terminated") == 1; }));
    TestSupport::spinFor(20);
    EXPECT_EQ(watcher.events, (std::vector<std::string>{"failure", "terminated"}));
    const std::vector<Ovra::Test::CapturedLine> lines = log.lines();
    const auto failure =
        std::find_if(lines.begin(), lines.end(), [](const Ovra::Test::CapturedLine& l) {
            return l.message.find("Failure code 481") != std::string::npos;
        });
    ASSERT_NE(failure, lines.end());
    EXPECT_EQ(failure->level, LogCapture::error());
}

TEST_F(OutgoingMessageTest, ArmsTheRealWaits) {
    {
        SmartPtr<MessagePtr> m = sendWhole(Yes, No);
        EXPECT_TRUE(m->m_ReportTimer.IsRunning());
        EXPECT_EQ(m->m_ReportTimer.GetTimeout(), 20000u);
    }
    {
        SmartPtr<MessagePtr> m = sendWhole(Partial, Yes);
        EXPECT_TRUE(m->m_ReportTimer.IsRunning());
        EXPECT_EQ(m->m_ReportTimer.GetTimeout(), 25000u);
        EXPECT_TRUE(m->m_WaitingForSuccessReport);
    }
    {
        SmartPtr<MessagePtr> m = sendWhole(Yes, Yes);
        EXPECT_EQ(m->m_ReportTimer.GetTimeout(), 20000u);
        for (const std::string& id : pending(*m.Raw()))
            m->chunkAcked(200, Bytes::Use("OK"), bytes(id));
        EXPECT_TRUE(m->m_ReportTimer.IsRunning());
        EXPECT_EQ(m->m_ReportTimer.GetTimeout(), 15000u);
        EXPECT_TRUE(m->m_WaitingForSuccessReport);
    }
}

TEST_F(OutgoingMessageTest, StartWithoutProcessorOrSessionReportsTheBug) {
    LogCapture log;
    SmartPtr<MessagePtr> m = new MessagePtr;
    EXPECT_FALSE(m->Start());
    EXPECT_TRUE(log.contains("Assertion '!m_Processor.isNull()' failed: \"BUG\""));
    EXPECT_TRUE(log.contains("Assertion '!m_Session.isNull()' failed: \"BUG\""));
    EXPECT_FALSE(log.contains("MSRP outgoing message started"));
}

TEST_F(OutgoingMessageTest, ARefusedMessageIsFinished) {
    LogCapture log;
    SmartPtr<SessionPtr> session = new SessionPtr;
    SmartPtr<MessagePtr> m = new MessagePtr;
    m->Initialize(SmartPtr<ProcessorPtr>(), session);
    EXPECT_FALSE(m->Start());
    EXPECT_EQ(m->m_SendState, MessagePtr::SendFinished);
    EXPECT_TRUE(session->m_Outgoing.isEmpty());
    EXPECT_EQ(m->ReferenceCount(), 1u);
}

// A session attached to a connection over loopback, the wire read at the
// connection's processor.
class SessionOverLoopback {
public:
    SessionOverLoopback() : session(new SessionPtr), connection(new ConnectionPtr) {
        opened = loopback.open(socket, far) && connection->Initialize(socket);
        session->setFromPath(ourPath());
        session->setToPath(peerPath());
        connection->attachSession(session);
        if (opened) wire = std::make_unique<Wire>(*connection->processor().Raw());
    }
    ~SessionOverLoopback() { connection->closeAllSessions(); }

    LoopbackPeer loopback;
    SmartPtr<Ovra::Net::Tcp::SocketPtr> socket;
    std::unique_ptr<QTcpSocket> far;
    SmartPtr<SessionPtr> session;
    SmartPtr<ConnectionPtr> connection;
    std::unique_ptr<Wire> wire;
    bool opened = false;
};

TEST_F(OutgoingMessageTest, AStartedMessageLivesUntilItsOutcome) {
    LogCapture log;
    SessionOverLoopback over;
    ASSERT_TRUE(over.opened);
    SmartPtr<MessagePtr> m = new MessagePtr;
    ASSERT_TRUE(over.session->setupOutgoingMessage(m));
    m->m_MessageId = Bytes::Use("m1");
    m->m_ContentType = Bytes::Use("text/plain");
    m->m_Source = new Ovra::Msrp::Outgoing::BytesSource(Bytes::Use("hello"));
    MessageWatcher watcher(*m.Raw());
    ASSERT_TRUE(m->Start());
    EXPECT_TRUE(log.contains("MSRP outgoing message started"));
    Wire& wire = *over.wire;
    ASSERT_EQ(wire.outputs.size(), 1u);
    EXPECT_NE(
        wire.outputs[0].find(std::string("To-Path: ") + kPeerPath + "\r\nFrom-Path: " + kOurPath),
        std::string::npos);
    EXPECT_NE(wire.outputs[0].find("\r\n\r\nhello\r\n-------T1$\r\n"), std::string::npos);

    MessagePtr* const raw = m.Raw();
    m = SmartPtr<MessagePtr>();
    TestSupport::spinFor(20);
    EXPECT_EQ(watcher.events, (std::vector<std::string>{"started", "started"}));
    EXPECT_FALSE(log.contains("MSRP ~MessageBase()"));

    EXPECT_TRUE(raw->chunkAcked(200, Bytes::Use("OK"), bytes(wire.id("T1"))));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return log.contains("MSRP ~MessageBase()"); }));
    EXPECT_EQ(watcher.events,
              (std::vector<std::string>{"started", "started", "success", "terminated"}));
    EXPECT_TRUE(over.session->m_Outgoing.isEmpty());
}

TEST_F(OutgoingMessageTest, ReportsEachPercentOnce) {
    ConnectionSettings settings;
    settings.defaultChunkSize = 300;
    processor->setConnectionSettings(settings);
    SmartPtr<MessagePtr> m =
        outgoingMessage("m1", SmartPtr<Source>(new PatternSource(1000)), processor);
    MessageWatcher watcher(*m.Raw());
    processor->scheduleMessage(m);
    for (int i = 0; i < 5; ++i) processor->sendNext();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return watcher.percents.size() >= 4; }));
    TestSupport::spinFor(20);
    EXPECT_EQ(watcher.percents, (std::vector<int>{30, 60, 90, 100}));
}

// The owner cancels while the chunk is open: the chunk ends with "#", the
// message terminates at once, and nothing is kept alive.
class Owner : public Ovra::Events::Object, public Ovra::Core::RefCountable {
public:
    explicit Owner(bool* destroyed) : m_Destroyed(destroyed) {}
    ~Owner() override { *m_Destroyed = true; }
    void hold(const SmartPtr<MessagePtr>& message) {
        m_Message = message;
        m_Self = this;
        Ovra::Events::Connect(message->sigTerminated, this, &Owner::terminated);
    }
    void terminated(Ovra::Msrp::MessageBasePtr::MessageRef) {
        m_Message = SmartPtr<MessagePtr>();
        const SmartPtr<Owner> last = m_Self;
        m_Self = SmartPtr<Owner>();
    }
    SmartPtr<MessagePtr> m_Message;

private:
    SmartPtr<Owner> m_Self;
    bool* m_Destroyed;
};

TEST_F(OutgoingMessageTest, ACancelledMessageEndsItsOpenChunkAndTerminates) {
    LogCapture log;
    bool sourceDestroyed = false, ownerDestroyed = false;
    {
        SessionOverLoopback over;
        ASSERT_TRUE(over.opened);
        // Far more than the unread far end lets through: the chunk stays open.
        SmartPtr<PatternSource> source = new PatternSource(int64_t(1) << 30);
        source->destroyed = &sourceDestroyed;
        SmartPtr<MessagePtr> m = new MessagePtr;
        ASSERT_TRUE(over.session->setupOutgoingMessage(m));
        m->m_MessageId = Bytes::Use("m1");
        m->m_ContentType = Bytes::Use("text/plain");
        m->m_Source = SmartPtr<Source>(source.Raw());
        SmartPtr<Owner> owner = new Owner(&ownerDestroyed);
        owner->hold(m);
        MessageWatcher watcher(*m.Raw());
        ASSERT_TRUE(m->Start());
        ProcessorPtr& processor = *over.connection->processor().Raw();
        ASSERT_TRUE(TestSupport::spinUntil(
            [&] { return over.socket->bytesToWrite() >= ConnectionPtr::kMaxWaitingBytes; }));
        ASSERT_TRUE(processor.m_OpenChunk.Active());
        m->m_SendState = MessagePtr::SendCancelRequested;
        processor.sendNext();
        EXPECT_EQ(over.wire->outputs.back(), "\r\n-------T1#\r\n");
        ASSERT_TRUE(TestSupport::spinUntil([&] { return watcher.count("terminated") == 1; }));
        EXPECT_EQ(watcher.events, (std::vector<std::string>{"started", "started", "terminated"}));
        EXPECT_FALSE(processor.isBusy());
        m = SmartPtr<MessagePtr>();
        source = SmartPtr<PatternSource>();
    }
    ASSERT_TRUE(TestSupport::spinUntil([&] { return ownerDestroyed && sourceDestroyed; }));
    EXPECT_TRUE(log.contains("MSRP ~MessageBase()"));
}

}  // namespace

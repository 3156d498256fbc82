#include "ovra/msrp/msrp_in.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ovra/msrp/msrp_test_support.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/events_environment.h"
#include "tests/support/log_capture.h"

using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Msrp::Incoming::MessagePtr;
using Ovra::Test::LogCapture;
using namespace Ovra::Test::Msrp;

namespace {

// What an incoming message asks of its session and tells its holder.
class Listener : public Ovra::Events::Object {
public:
    explicit Listener(MessagePtr& message) : watcher(message) {
        Ovra::Events::Connect(message.sigSendStatus, this, &Listener::status);
        Ovra::Events::Connect(message.sigSendSuccessReport, this, &Listener::report);
        Ovra::Events::Connect(message.sigDataReceived, this, &Listener::data);
    }
    void status(Bytes tid, int code, Bytes comment) {
        statuses.push_back(str(tid) + " " + std::to_string(code) + " " + str(comment));
    }
    void report(const MessagePtr::IncomingRef& message, int code, Bytes comment) {
        reports.push_back(str(message->m_MessageId) + " " + std::to_string(code) + " " +
                          str(comment));
    }
    void data(int64_t offset, Bytes piece) { pieces.push_back({offset, str(piece)}); }

    MessageWatcher watcher;
    std::vector<std::string> statuses;
    std::vector<std::string> reports;
    std::vector<std::pair<int64_t, std::string> > pieces;
};

class IncomingMessageTest : public ::testing::Test {
protected:
    SmartPtr<MessagePtr> message(int failureReport = 1, int successReport = 0) {
        SmartPtr<MessagePtr> m = new MessagePtr;
        m->m_MessageId = Bytes::Use("in1");
        m->m_FailureReport = failureReport;
        m->m_SuccessReport = successReport;
        return m;
    }
    Ovra::Test::EventsEnvironment environment;
};

TEST_F(IncomingMessageTest, DeliversPiecesAndReportsProgressByTheirLastByte) {
    SmartPtr<MessagePtr> m = message();
    Listener listener(*m.Raw());
    m->setTotalSize(10);
    m->setContent(1, Bytes::Use("abcd"));
    m->setContent(5, Bytes::Use("efghij"));
    EXPECT_EQ(m->m_State, MessagePtr::Receiving);
    EXPECT_TRUE(listener.pieces.empty());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return listener.watcher.percents.size() == 2; }));
    EXPECT_EQ(listener.watcher.percents, (std::vector<int>{40, 100}));
    EXPECT_EQ(listener.pieces,
              (std::vector<std::pair<int64_t, std::string> >{{1, "abcd"}, {5, "efghij"}}));
}

TEST_F(IncomingMessageTest, AnswersChunksByTheFailureReportMode) {
    const struct {
        int failureReport;
        std::vector<std::string> statuses;
    } cases[] = {
        {1, {"t1 200 OK"}},
        {2, {"t1 200 OK"}},
        {0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failureReport);
        SmartPtr<MessagePtr> m = message(c.failureReport);
        Listener listener(*m.Raw());
        m->chunkReceived(Bytes::Use("t1"));
        // Direct: the answer is asked for within the parser's step.
        EXPECT_EQ(listener.statuses, c.statuses);
    }
}

TEST_F(IncomingMessageTest, ARejectedMessageDropsContentAndAnswersWithItsCode) {
    SmartPtr<MessagePtr> m = message(1, 1);
    Listener listener(*m.Raw());
    m->setTotalSize(10);
    m->reject(481);
    m->setContent(1, Bytes::Use("abcd"));
    m->chunkReceived(Bytes::Use("t1"));
    m->chunkReceived(Bytes::Use("t2"));
    m->Done();
    EXPECT_EQ(listener.statuses,
              (std::vector<std::string>{"t1 481 Not acceptable", "t2 481 Not acceptable"}));
    EXPECT_TRUE(listener.reports.empty());
    EXPECT_EQ(m->m_State, MessagePtr::Received);
    TestSupport::spinFor(30);
    EXPECT_TRUE(listener.pieces.empty());
    EXPECT_TRUE(listener.watcher.events.empty());
    EXPECT_TRUE(listener.watcher.percents.empty());
}

TEST_F(IncomingMessageTest, DoneAsksForASuccessReportWhenTheSenderWantsOne) {
    for (int successReport : {1, 0}) {
        SCOPED_TRACE(successReport);
        SmartPtr<MessagePtr> m = message(1, successReport);
        Listener listener(*m.Raw());
        m->Done();
        EXPECT_EQ(m->m_State, MessagePtr::Received);
        EXPECT_EQ(listener.reports, successReport ? std::vector<std::string>{"in1 200 OK"}
                                                  : std::vector<std::string>{});
        ASSERT_TRUE(TestSupport::spinUntil([&] { return listener.watcher.count("success") == 1; }));
    }
}

TEST_F(IncomingMessageTest, AbortingLogsAndOnlyAsksForTheReport) {
    LogCapture log;
    SmartPtr<MessagePtr> m = message(1, 1);
    Listener listener(*m.Raw());
    m->abortMessage();
    EXPECT_TRUE(log.contains("Aborting message"));
    EXPECT_EQ(m->m_State, MessagePtr::Received);
    EXPECT_EQ(listener.reports, std::vector<std::string>{"in1 200 OK"});
    TestSupport::spinFor(20);
    EXPECT_TRUE(listener.watcher.events.empty());
}

TEST_F(IncomingMessageTest, KeepsOffsetsBeyondTwoGigabytes) {
    SmartPtr<MessagePtr> m = message();
    Listener listener(*m.Raw());
    m->setTotalSize(4000000000LL);
    m->setContent(3000000000LL, Bytes::Use("xyz"));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return listener.pieces.size() == 1; }));
    EXPECT_EQ(listener.pieces[0].first, 3000000000LL);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return listener.watcher.percents.size() == 1; }));
    EXPECT_EQ(listener.watcher.percents[0], 75);
}

TEST_F(IncomingMessageTest, LogsItsLifeAndTerminatesQueued) {
    LogCapture log;
    {
        SmartPtr<MessagePtr> m = message();
        Listener listener(*m.Raw());
        m->Terminate();
        EXPECT_EQ(m->m_State, MessagePtr::Received);
        ASSERT_TRUE(
            TestSupport::spinUntil([&] { return listener.watcher.count("terminated") == 1; }));
        m->reportReceived(0);
    }
    EXPECT_TRUE(log.contains("MessagePtr()"));
    EXPECT_TRUE(log.contains("~MessagePtr()"));
    EXPECT_TRUE(log.contains("Report received"));
    EXPECT_TRUE(log.contains("ovra/msrp/msrp_in"));
}

}  // namespace

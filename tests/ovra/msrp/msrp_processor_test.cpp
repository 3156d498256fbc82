/*
 * Drives an MSRP processor by hand and compares what it writes with frames that the helpers build
 * as text. A case queues messages, responses or REPORTs, calls sendNext a fixed number of times
 * and reads the outputs collected by the wire, where transaction ids made by the processor appear
 * as T1, T2 and so on. Processor and wire are replaced together between table cases, so the
 * numbering starts again. Later tests cover sources that give little or nothing, ranges beyond 32
 * bits and a session leaving while a chunk is open.
 */
#include "ovra/msrp/msrp_processor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ovra/msrp/msrp_out.h"
#include "ovra/msrp/msrp_session.h"
#include "ovra/msrp/msrp_uri.h"
#include "tests/ovra/msrp/msrp_test_support.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/events_environment.h"
#include "tests/support/log_capture.h"

using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Msrp::ConnectionSettings;
using Ovra::Msrp::ProcessorPtr;
using Ovra::Msrp::Outgoing::MessagePtr;
using Ovra::Msrp::Outgoing::ReportPtr;
using Ovra::Msrp::Outgoing::Source;
using Ovra::Msrp::Outgoing::StatusPtr;
using Ovra::Test::LogCapture;
using namespace Ovra::Test::Msrp;

namespace {

const std::string kPaths =
    std::string("To-Path: ") + kPeerPath + "\r\nFrom-Path: " + kOurPath + "\r\n";

// The lines before a chunk's data.
std::string sendHead(const std::string& tid, const std::string& messageId, const std::string& range,
                     const std::string& reportHeaders = "") {
    return "MSRP " + tid + " SEND\r\n" + kPaths + "Message-ID: " + messageId +
           "\r\nByte-Range: " + range + "\r\n" + reportHeaders + "Content-Type: text/plain\r\n\r\n";
}

// The flag tells the peer how the chunk ended: $ completes the message, + promises more in a later
// chunk, # gives the message up. The CR LF before the hyphens is left to the caller, because a
// frame without a body goes straight from its last header line to the end-line.
std::string endline(const std::string& tid, char flag) {
    return "-------" + tid + flag + "\r\n";
}

// A whole chunk: head, data from..from+count, CR LF and the end-line.
std::string chunk(const std::string& tid, const std::string& messageId, const std::string& range,
                  int64_t from, int64_t count, char flag) {
    // range is taken as given and not checked against from and count, so a case has to keep them
    // in step. Ranges count from 1 while from counts from 0: 2049-4096/5000 goes with from 2048
    // and count 2048.
    return sendHead(tid, messageId, range) + pattern(from, count) + "\r\n" + endline(tid, flag);
}

SmartPtr<Source> source(int64_t size) {
    return new PatternSource(size);
}

SmartPtr<StatusPtr> status(const char* tid, int code, const char* comment) {
    SmartPtr<StatusPtr> s = new StatusPtr;
    s->m_TransactionId = Bytes::Copy(tid);
    s->m_StatusCode = code;
    s->m_Comment = Bytes::Copy(comment);
    s->m_FromPath = ourPath();
    s->m_ToPath = peerPath();
    return s;
}

SmartPtr<ReportPtr> report(const char* tid, int64_t total) {
    SmartPtr<ReportPtr> r = new ReportPtr;
    r->m_TransactionId = Bytes::Copy(tid);
    r->m_MessageId = Bytes::Use("m9");
    r->m_StatusCode = 200;
    r->m_Comment = Bytes::Use("OK");
    r->m_FromPath = ourPath();
    r->m_ToPath = peerPath();
    r->m_TotalSize = total;
    return r;
}

// Public: the cases' set-up functions use it from outside.
class ProcessorTest : public ::testing::Test {
public:
    // failureReport 0 writes "Failure-Report: no", 2 writes "partial" and the default 1 writes no
    // header; successReport 1 writes "Success-Report: yes" and 0 nothing. The message is tied to
    // the current processor, so make it after reset, not before.
    SmartPtr<MessagePtr> message(const char* id, int64_t size, int failureReport = 1,
                                 int successReport = 0) {
        return outgoingMessage(id, source(size), processor, failureReport, successReport);
    }
    SmartPtr<MessagePtr> message(const char* id, const SmartPtr<Source>& from) {
        return outgoingMessage(id, from, processor);
    }
    void queue(const SmartPtr<MessagePtr>& m) { processor->scheduleMessage(m); }
    // Runs sendNext calls times; the outputs it gave, ids named.
    std::vector<std::string> send(int calls) {
        // Outputs from before the call are left out, so a set-up function may call sendNext itself
        // without its frames being compared. A call with nothing to write adds no output, hence
        // fewer outputs than calls in several cases.
        const size_t before = wire->outputs.size();
        for (int i = 0; i < calls; ++i) processor->sendNext();
        return std::vector<std::string>(wire->outputs.begin() + before, wire->outputs.end());
    }
    // A new processor and wire; the old processor lets go of its messages,
    // which hold it in turn.
    void reset() {
        releaseAll();
        processor = new ProcessorPtr;
        wire = std::make_unique<Wire>(*processor.Raw());
    }
    // The open chunk and the queue can each hold a message, and a message holds the processor.
    // Clearing just one of them could leave such a cycle standing and keep the objects alive after
    // the test.
    void releaseAll() {
        processor->m_OpenChunk = Ovra::Msrp::Frame();
        while (!processor->m_MessageQueue.isEmpty()) processor->m_MessageQueue.Take();
    }
    void TearDown() override { releaseAll(); }

    Ovra::Test::EventsEnvironment environment;
    SmartPtr<ProcessorPtr> processor = new ProcessorPtr;
    std::unique_ptr<Wire> wire = std::make_unique<Wire>(*processor.Raw());
};

// The cases fix the order of work within sendNext as well as the text of the frames. A piece is
// 2048 bytes here, the D of the first case, so 5000 bytes leave as 2048, 2048 and 904.
TEST_F(ProcessorTest, WritesFramesByteForByte) {
    const struct {
        const char* name;
        std::function<void(ProcessorTest&)> setUp;
        int calls;
        std::vector<std::string> outputs;
    } cases[] = {
        {"messages of at most D bytes, one chunk each",
         [](ProcessorTest& t) {
             t.queue(t.message("m1", 1));
             t.queue(t.message("m2", 2048));
         },
         3,
         {chunk("T1", "m1", "1-1/1", 0, 1, '$'), chunk("T2", "m2", "1-2048/2048", 0, 2048, '$')}},
        {"5000 bytes alone stream into one open chunk",
         [](ProcessorTest& t) { t.queue(t.message("m1", 5000)); },
         4,
         {sendHead("T1", "m1", "1-*/5000") + pattern(0, 2048), pattern(2048, 2048),
          pattern(4096, 904) + "\r\n" + endline("T1", '$')}},
        {"two messages of 5000 bytes take turns in closed pieces",
         [](ProcessorTest& t) {
             // With a second message waiting, a chunk is closed after one piece to give the other
             // its turn, so its range end is known up front. A message alone writes * there, since
             // its chunk may go on. The seventh call finds nothing left to write.
             t.queue(t.message("a", 5000));
             t.queue(t.message("b", 5000));
         },
         7,
         {chunk("T1", "a", "1-2048/5000", 0, 2048, '+'),
          chunk("T2", "b", "1-2048/5000", 0, 2048, '+'),
          chunk("T3", "a", "2049-4096/5000", 2048, 2048, '+'),
          chunk("T4", "b", "2049-4096/5000", 2048, 2048, '+'),
          chunk("T5", "a", "4097-5000/5000", 4096, 904, '$'),
          chunk("T6", "b", "4097-5000/5000", 4096, 904, '$')}},
        {"a response while a chunk is open ends the chunk with +",
         [](ProcessorTest& t) {
             // This first sendNext opens the chunk with bytes 1-2048, outside the compared
             // outputs. The single call that follows adds the bytes up to 4096, closes with +
             // because 904 remain, writes the response and resumes the message in a new chunk, all
             // in one output.
             t.queue(t.message("m1", 5000));
             t.processor->sendNext();
             t.processor->scheduleStatus(status("r1", 200, "OK"));
         },
         1,
         {pattern(2048, 2048) + "\r\n" + endline("T1", '+') + "MSRP r1 200 OK\r\n" + kPaths +
          endline("r1", '$') + chunk("T2", "m1", "4097-5000/5000", 4096, 904, '$')}},
        {"a response while the last piece is open ends the chunk with $",
         [](ProcessorTest& t) {
             t.queue(t.message("m1", 3000));
             t.processor->sendNext();
             t.processor->scheduleStatus(status("r1", 481, ""));
         },
         2,
         {pattern(2048, 952) + "\r\n" + endline("T1", '$') + "MSRP r1 481\r\n" + kPaths +
          endline("r1", '$')}},
        {"M = 4096 continues once and ends with +",
         [](ProcessorTest& t) {
             // The limit applies to the data of one chunk, not of the message: two pieces of 2048
             // reach 4096, and the remaining 904 bytes need a chunk of their own.
             ConnectionSettings settings;
             settings.maxChunkSize = 4096;
             t.processor->setConnectionSettings(settings);
             t.queue(t.message("m1", 5000));
         },
         4,
         {sendHead("T1", "m1", "1-*/5000") + pattern(0, 2048),
          pattern(2048, 2048) + "\r\n" + endline("T1", '+'),
          chunk("T2", "m1", "4097-5000/5000", 4096, 904, '$')}},
        {"cancelled while queued: header lines and #, never again",
         [](ProcessorTest& t) {
             // The state is set before queueing, so no data has gone out and the frame has neither
             // Byte-Range nor Content-Type nor blank line. The two further calls show that the
             // message has left the queue.
             SmartPtr<MessagePtr> m = t.message("m1", 100);
             m->m_SendState = MessagePtr::SendCancelRequested;
             t.queue(m);
         },
         3,
         {"MSRP T1 SEND\r\n" + kPaths + "Message-ID: m1\r\n" + endline("T1", '#')}},
        {"an empty source: report headers and $, no Byte-Range",
         [](ProcessorTest& t) { t.queue(t.message("m1", 0, 2, 1)); },
         1,
         {"MSRP T1 SEND\r\n" + kPaths +
          "Message-ID: m1\r\nFailure-Report: partial\r\nSuccess-Report: yes\r\n" +
          endline("T1", '$')}},
        {"report headers for no and no",
         [](ProcessorTest& t) { t.queue(t.message("m1", 3, 0, 0)); },
         1,
         {"MSRP T1 SEND\r\n" + kPaths + "Message-ID: m1\r\nByte-Range: 1-3/3\r\n" +
          "Failure-Report: no\r\nContent-Type: text/plain\r\n\r\nabc\r\n" + endline("T1", '$')}},
        {"a source of unknown size announces /*",
         [](ProcessorTest& t) {
             SmartPtr<PatternSource> unknown = new PatternSource(3000);
             unknown->sizeOverride = -1;
             t.queue(t.message("m1", SmartPtr<Source>(unknown.Raw())));
         },
         1,
         {sendHead("T1", "m1", "1-*/*") + pattern(0, 2048)}},
        {"REPORTs with and without a total",
         [](ProcessorTest& t) {
             t.processor->scheduleReport(report("p1", 0));
             t.processor->scheduleReport(report("p2", 10));
         },
         3,
         {"MSRP p1 REPORT\r\n" + kPaths + "Message-ID: m9\r\nStatus: 000 200 OK\r\n" +
              endline("p1", '$'),
          "MSRP p2 REPORT\r\n" + kPaths +
              "Message-ID: m9\r\nByte-Range: 1-10/10\r\nStatus: 000 200 OK\r\n" +
              endline("p2", '$')}},
        {"a response, a REPORT and a chunk in one output",
         [](ProcessorTest& t) {
             // Queued in the reverse of the order they leave in: a response goes first, then a
             // REPORT, then message data. One call takes one response, so r2 waits for the second
             // call.
             t.queue(t.message("m1", 5));
             t.processor->scheduleReport(report("p1", 5));
             t.processor->scheduleStatus(status("r1", 200, "OK"));
             t.processor->scheduleStatus(status("r2", 200, "OK"));
         },
         3,
         {"MSRP r1 200 OK\r\n" + kPaths + endline("r1", '$') + "MSRP p1 REPORT\r\n" + kPaths +
              "Message-ID: m9\r\nByte-Range: 1-5/5\r\nStatus: 000 200 OK\r\n" + endline("p1", '$') +
              chunk("T1", "m1", "1-5/5", 0, 5, '$'),
          "MSRP r2 200 OK\r\n" + kPaths + endline("r2", '$')}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        c.setUp(*this);
        EXPECT_EQ(send(c.calls), c.outputs);
        EXPECT_FALSE(processor->haveMoreToSend());
    }
}

TEST_F(ProcessorTest, LogsChangedSettings) {
    LogCapture log;
    ConnectionSettings settings;
    settings.defaultChunkSize = 1000;
    settings.maxChunkSize = 8000;
    processor->setConnectionSettings(settings);
    const std::vector<std::string> lines = log.messages();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("MSRP settings changed for this connection:"), std::string::npos);
    EXPECT_NE(lines[1].find(":      default chunksize 1000"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find(":      maximum chunksize 8000"), std::string::npos) << lines[2];
    EXPECT_EQ(processor->m_Settings.defaultChunkSize, 1000);
}

// A source that gives less than asked while data remains: no "$" before
// the last byte, and every byte in order.
TEST_F(ProcessorTest, ShortPiecesNeverEndTheMessageEarly) {
    for (bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "sharing the connection" : "alone");
        SmartPtr<PatternSource> stingy = new PatternSource(5000);
        // Each piece is now shorter than the 2048 bytes a chunk could take, although data still
        // follows. A short piece must not be taken for the end of the source.
        stingy->pieceLimit = 1000;
        queue(message("m1", SmartPtr<Source>(stingy.Raw())));
        // At one piece of up to 2048 bytes a call, the 12 calls below carry no more than 24576
        // bytes, so this message outlasts them and m1 has to share throughout.
        SmartPtr<MessagePtr> other = message("other", 2000000);
        if (shared) queue(other);

        send(12);
        std::string content;
        std::string all;
        for (const std::string& out : wire->raw) all += out;
        // The frames of m1 only: drop the other message's chunks.
        size_t at = 0;
        int dollars = 0;
        while ((at = all.find("Message-ID: m1\r\n", at)) != std::string::npos) {
            // The outputs were joined first because one chunk can stretch over several of them;
            // its data runs from the blank line to the CR LF before the end-line.
            const size_t data = all.find("\r\n\r\n", at) + 4;
            const size_t end = all.find("\r\n-------", data);
            ASSERT_NE(end, std::string::npos);
            content += all.substr(data, end - data);
            // end + 2 skips the CR LF in front of the hyphens, so the next CR LF closes the
            // end-line and the character before it is the flag.
            const char flag = all[all.find("\r\n", end + 2) - 1];
            if (flag == '$') {
                ++dollars;
                EXPECT_EQ(content.size(), 5000u);
            }
            at = end;
        }
        EXPECT_EQ(content, pattern(0, 5000));
        EXPECT_EQ(dollars, 1);
        reset();
    }
}

TEST_F(ProcessorTest, ASourceThatGivesNothingWhileDataRemainsFailsTheMessage) {
    const struct {
        const char* name;
        // Bytes the source gives before it dries up. At 0 nothing has gone out and the frame is
        // header lines with #; at 2048 a chunk is open, so only CR LF and its end-line can follow.
        int64_t stallAfter;
        std::vector<std::string> outputs;
    } cases[] = {
        {"at the first piece",
         0,
         {"MSRP T1 SEND\r\n" + kPaths + "Message-ID: m1\r\n" + endline("T1", '#')}},
        {"in the open chunk",
         2048,
         {sendHead("T1", "m1", "1-*/5000") + pattern(0, 2048), "\r\n" + endline("T1", '#')}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        SmartPtr<PatternSource> dry = new PatternSource(5000);
        dry->stallAfter = c.stallAfter;
        SmartPtr<MessagePtr> m = message("m1", SmartPtr<Source>(dry.Raw()));
        MessageWatcher watcher(*m.Raw());
        LogCapture log;
        queue(m);
        for (int i = 0; i < 4; ++i) processor->sendNext();
        EXPECT_EQ(wire->outputs, c.outputs);
        EXPECT_EQ(m->m_SendState, MessagePtr::SendFinished);
        EXPECT_TRUE(log.contains("No data from the source while"));
        // Events arrive through the event loop, so the list is compared once terminated, the last
        // of them, is in.
        ASSERT_TRUE(TestSupport::spinUntil([&] { return watcher.count("terminated") == 1; }));
        EXPECT_EQ(watcher.events, (std::vector<std::string>{"failure", "terminated"}));
    }
}

TEST_F(ProcessorTest, WritesByteRangesBeyondFourGigabytesInFull) {
    // 100 bytes at offset 5000000000 make the first position 5000000001, which cut to 32 bits
    // would read 705032705. The body still starts at pattern position 0.
    queue(message("m1", SmartPtr<Source>(new PatternSource(100, 5000000000LL))));
    EXPECT_EQ(send(1), (std::vector<std::string>{
                           chunk("T1", "m1", "5000000001-5000000100/5000000100", 0, 100, '$')}));
}

}  // namespace

// A session leaving its connection: only its own cancelled message still in
// its chunk is ended there, with "#"; anything else is left as it is.
TEST_F(ProcessorTest, ALeavingSessionEndsOnlyItsCancelledOpenChunk) {
    const struct {
        const char* name;
        bool cancelled;
        bool sameSession;
        bool open;
        std::vector<std::string> outputs;
    } cases[] = {
        {"cancelled, its session", true, true, true, {"\r\n" + endline("T1", '#')}},
        {"still sending", false, true, true, {}},
        {"another session's", true, false, true, {}},
        {"no open chunk", true, true, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        SmartPtr<Ovra::Msrp::SessionPtr> leaving = new Ovra::Msrp::SessionPtr;
        SmartPtr<Ovra::Msrp::SessionPtr> staying = new Ovra::Msrp::SessionPtr;
        SmartPtr<MessagePtr> m = message("m1", 100000);
        m->m_Session = c.sameSession ? leaving : staying;
        MessageWatcher watcher(*m.Raw());
        if (c.open) {
            queue(m);
            send(1);
        }
        // Set after the first call, which sent 2048 of 100000 bytes and left the chunk open. Set
        // before it, the message would end with header lines and # and never open a chunk.
        if (c.cancelled) m->m_SendState = MessagePtr::SendCancelRequested;
        const size_t before = wire->outputs.size();
        processor->endCancelledChunk(leaving);
        EXPECT_EQ(std::vector<std::string>(wire->outputs.begin() + before, wire->outputs.end()),
                  c.outputs);
        // endCancelledChunk writes the end-line itself, without another sendNext. Where it writes
        // nothing, a chunk that was open must stay open.
        EXPECT_EQ(processor->m_OpenChunk.Active(), c.open && c.outputs.empty());
        // A cancelled message that ended there terminates without an outcome.
        TestSupport::spinFor(10);
        EXPECT_EQ(watcher.count("success") + watcher.count("failure"), 0);
        m->m_Session = nullptr;
    }
}

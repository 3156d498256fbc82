/*
 * Feeds MSRP frames as text to a parser and checks which calls and signals come out, in which
 * order and with which content offsets. Frame text comes from hand-written samples, from the
 * project's own processor and from the send() builder, and goes in through ParserHarness, which
 * cuts it into blocks and records the results as lines in its events list. Calls on a message
 * happen while a block is being fed, but status and parsing-error signals are queued, so a test
 * must call settle() before it looks for them. Tests that compare different cuts use joined() or
 * add up pieces(), because the size of each content piece depends on where the blocks ended.
 * Several tests rebuild positions in the stream from the length of the headers, so a change to the
 * frame builders moves their cuts.
 */
#include "ovra/msrp/msrp_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ovra/msrp/msrp_out.h"
#include "ovra/msrp/msrp_processor.h"
#include "ovra/msrp/msrp_uri.h"
#include "tests/ovra/msrp/msrp_parser_harness.h"
#include "tests/ovra/msrp/msrp_test_support.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/events_environment.h"
#include "tests/support/log_capture.h"

using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Msrp::Parser;
using Ovra::Test::LogCapture;
using namespace Ovra::Test::Msrp;

namespace {

// The two ends used by most frames here. Expected events repeat these strings whole, so they must
// stay valid MSRP URIs that the parser renders back unchanged.
const char kAlice[] = "msrp://alicepc.example.com:7777/iau39soe2843z;tcp";
const char kBob[] = "msrp://bob.example.com:8888/9di4eae923wzd;tcp";

// To-Path has to come first: the syntax test below expects a frame with From-Path before it to be
// refused. The defaults describe a request from kAlice to kBob, and a response passes the two the
// other way round. The result already ends in CR LF, so a caller adds the next header or the
// end-line directly.
std::string paths(const char* to = kBob, const char* from = kAlice) {
    return std::string("To-Path: ") + to + "\r\nFrom-Path: " + from + "\r\n";
}

// Nothing of the frames fed is still held: a response fed next is read
// from its first byte and reported.
void expectNothingHeld(ParserHarness& h) {
    // If bytes of an earlier frame were still waiting, this start line would be read as their
    // continuation and no status would come. settle() is needed because the status is queued, and
    // only the last event is looked at, so events from before the call do not matter. The ASSERTs
    // leave this helper only; the calling test goes on after a failure.
    ASSERT_TRUE(h.feed(crlf({"MSRP held0001 200 OK", paths(kAlice, kBob) + "-------held0001$"})));
    h.settle();
    ASSERT_FALSE(h.events.empty());
    EXPECT_EQ(h.events.back().rfind("status ", 0), 0u) << h.events.back();
    EXPECT_NE(h.events.back().find(" held0001 200 "), std::string::npos) << h.events.back();
}

// The example frames of RFC 4975's overview and examples.
std::string rfcBasicSession() {
    // The text is 23 bytes long although the range announces 25. The test that reads this session
    // expects the total of 25 from the header, the 23 bytes as content and still a "done", so it
    // is the end-line that closes the content, not the byte count.
    return crlf({"MSRP a786hjs2 SEND",
                 "To-Path: msrp://biloxi.example.com:12763/kjhd37s2s20w2a;tcp",
                 "From-Path: msrp://atlanta.example.com:7654/jshA7weztas;tcp",
                 "Message-ID: 87652491", "Byte-Range: 1-25/25", "Content-Type: text/plain", "",
                 "Hey Bob, are you there?", "-------a786hjs2$"}) +
           crlf({"MSRP a786hjs2 200 OK", "To-Path: msrp://atlanta.example.com:7654/jshA7weztas;tcp",
                 "From-Path: msrp://biloxi.example.com:12763/kjhd37s2s20w2a;tcp",
                 "-------a786hjs2$"});
}

std::string rfcChunkedMessage() {
    // One message in two chunks with a response between them. The first chunk leaves its end open
    // with "*" and closes with "+", meaning more follows; the second starts at byte 5, right
    // behind "abcd", and closes with "$". Both carry the same Message-ID but different transaction
    // ids, so the parser has to join them by Message-ID.
    return crlf({"MSRP dkei38sd SEND", std::string("To-Path: ") + kAlice,
                 std::string("From-Path: ") + kBob, "Message-ID: 4564dpwd", "Byte-Range: 1-*/8",
                 "Content-Type: text/plain", "", "abcd", "-------dkei38sd+"}) +
           crlf({"MSRP dkei38sd 200 OK", std::string("To-Path: ") + kBob,
                 std::string("From-Path: ") + kAlice, "-------dkei38sd$"}) +
           crlf({"MSRP satj28dk SEND", std::string("To-Path: ") + kAlice,
                 std::string("From-Path: ") + kBob, "Message-ID: 4564dpwd", "Byte-Range: 5-8/8",
                 "Content-Type: text/plain", "", "EFGH", "-------satj28dk$"});
}

std::string rfcCpimPayload() {
    // The content holds header-like lines, a second Content-Type and an empty line of its own.
    // Only the empty line after "message/cpim" ends the frame's headers; all that follows up to
    // the end-line must stay content.
    return crlf({"MSRP d93kswow SEND", std::string("To-Path: ") + kBob,
                 std::string("From-Path: ") + kAlice, "Message-ID: 12339sdqwer",
                 "Byte-Range: 1-137/137", "Success-Report: yes", "Failure-Report: no",
                 "Content-Type: message/cpim", "", "To: Bob <sip:bob@example.com>",
                 "From: Alice <sip:alice@example.com>", "DateTime: 2006-05-15T15:02:31-03:00",
                 "Content-Type: text/plain", "", "ABCD", "-------d93kswow$"});
}

std::string rfcPositiveReport() {
    return crlf({"MSRP dkei38sd REPORT", std::string("To-Path: ") + kAlice,
                 std::string("From-Path: ") + kBob, "Message-ID: 12339sdqwer",
                 "Byte-Range: 1-106/106", "Status: 000 200 OK", "-------dkei38sd$"});
}

// Frames our own processor writes, as one stream.
std::string processorFrames() {
    // The frames are written by the sending side instead of by hand, so the parser is also held to
    // what this library really emits. Wire is attached before anything is scheduled, so it sees
    // the output from the first frame on. The chunk size of 100 is smaller than each of the
    // pattern sources used below, which keeps the stream short while still making the messages
    // span several chunks.
    SmartPtr<Ovra::Msrp::ProcessorPtr> processor = new Ovra::Msrp::ProcessorPtr;
    Ovra::Msrp::ConnectionSettings small;
    small.defaultChunkSize = 100;
    processor->setConnectionSettings(small);
    Wire wire(*processor.Raw());
    // A lone message in one open chunk.
    processor->scheduleMessage(outgoingMessage(
        "lone", SmartPtr<Ovra::Msrp::Outgoing::Source>(new PatternSource(350)), processor));
    for (int i = 0; i < 5; ++i) processor->sendNext();
    // Two messages in alternating "+" pieces, one of them aborted.
    SmartPtr<Ovra::Msrp::Outgoing::MessagePtr> a = outgoingMessage(
        "alt-a", SmartPtr<Ovra::Msrp::Outgoing::Source>(new PatternSource(250)), processor);
    SmartPtr<Ovra::Msrp::Outgoing::MessagePtr> b = outgoingMessage(
        "alt-b", SmartPtr<Ovra::Msrp::Outgoing::Source>(new PatternSource(250)), processor);
    processor->scheduleMessage(a);
    processor->scheduleMessage(b);
    for (int i = 0; i < 3; ++i) processor->sendNext();
    // Set between two runs of sendNext(), so the cancel request meets the message while both are
    // being sent and not before they start. The calls that follow run with the request standing.
    b->m_SendState = Ovra::Msrp::Outgoing::MessagePtr::SendCancelRequested;
    for (int i = 0; i < 4; ++i) processor->sendNext();
    // The empty SEND that binds a connection.
    processor->scheduleMessage(
        outgoingMessage("bind", SmartPtr<Ovra::Msrp::Outgoing::Source>(), processor, 0, 0));
    processor->sendNext();
    // A REPORT and two responses.
    SmartPtr<Ovra::Msrp::Outgoing::ReportPtr> report = new Ovra::Msrp::Outgoing::ReportPtr;
    report->m_TransactionId = Bytes::Use("rep12345");
    report->m_MessageId = Bytes::Use("alt-a");
    report->m_StatusCode = 200;
    report->m_Comment = Bytes::Use("OK");
    report->m_FromPath = ourPath();
    report->m_ToPath = peerPath();
    report->m_TotalSize = 250;
    processor->scheduleReport(report);
    for (int code : {200, 481}) {
        SmartPtr<Ovra::Msrp::Outgoing::StatusPtr> status = new Ovra::Msrp::Outgoing::StatusPtr;
        // The two responses differ in more than their code: the 200 carries a comment and the 481
        // an empty one, so the stream covers both forms of the start line. Separate transaction
        // ids keep their status events apart.
        status->m_TransactionId = Bytes::Use(code == 200 ? "resp0001" : "resp0002");
        status->m_StatusCode = code;
        status->m_Comment = code == 200 ? Bytes::Use("OK") : Bytes();
        status->m_FromPath = ourPath();
        status->m_ToPath = peerPath();
        processor->scheduleStatus(status);
    }
    processor->sendNext();
    processor->sendNext();
    // wire.raw holds the output in the order it was written. It is joined into one string so that
    // the test can choose its own cuts, without regard to where the processor ended a write.
    std::string stream;
    for (const std::string& out : wire.raw) stream += out;
    return stream;
}

class ParserTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so this exists before the test body creates a
    // harness and is destroyed after the harness has gone. Harnesses queue signals and run the
    // event loop in settle(), so they must stay local to the test body.
    Ovra::Test::EventsEnvironment environment;
};

// Declared ahead because the first test needs it. The default for the flag is given only at the
// definition further down, so calls above that point have to pass all four arguments.
std::string send(const std::string& tid, const std::string& content, const std::string& range,
                 char flag);

// The whole stream fed in one block sets the expected events; the same bytes fed one at a time,
// and then cut once at each inner position, must give the same joined events. The cost grows with
// the square of the stream's length, as each cut parses the stream again: the 5,000-byte sample
// alone takes more than 5,000 runs. Keep new samples short.
TEST_F(ParserTest, GivesTheSameEventsHoweverTheBytesAreCut) {
    const struct {
        const char* name;
        std::string stream;
    } streams[] = {
        // Content long enough to go on before its end-line has come: still
        // all of it before the chunk's answer.
        {"long content", send("tx0001", std::string(5000, 'x'), "1-5000/5000", '$')},
        {"basic session", rfcBasicSession()},
        {"chunked message", rfcChunkedMessage()},
        {"CPIM payload", rfcCpimPayload()},
        {"positive REPORT", rfcPositiveReport()},
        {"our processor's frames", processorFrames()},
    };
    for (const auto& s : streams) {
        SCOPED_TRACE(s.name);
        ParserHarness whole;
        ASSERT_TRUE(whole.feed(s.stream));
        whole.settle();
        // Needed besides the comparisons: if the stream were refused in the same way for each cut,
        // the event lists would still be equal.
        EXPECT_EQ(std::count(whole.events.begin(), whole.events.end(), "parsing error"), 0);

        ParserHarness bytewise;
        ASSERT_TRUE(bytewise.feedBytewise(s.stream));
        bytewise.settle();
        EXPECT_EQ(bytewise.joined(), whole.joined());

        // Runs from 1 to size - 1, so neither of the two blocks is empty. ASSERT stops at the
        // first cut that differs, which keeps one fault from printing thousands of failures.
        for (size_t cut = 1; cut < s.stream.size(); ++cut) {
            ParserHarness split;
            ASSERT_TRUE(split.feed(s.stream, {cut}));
            split.settle();
            ASSERT_EQ(split.joined(), whole.joined()) << "cut at " << cut;
        }
    }
}

TEST_F(ParserTest, ReadsTheBasicSessionIntoItsCalls) {
    ParserHarness h;
    ASSERT_TRUE(h.feed(rfcBasicSession()));
    h.settle();
    // A "get" line names the From-Path, the To-Path and the Message-ID, and a "status" line names
    // From-Path before To-Path too. The status ends in a blank because its comment is empty: the
    // "OK" of the start line is not passed on. Only a Status header supplies a comment, as the
    // case with "481 Session gone" shows.
    EXPECT_EQ(h.events,
              (std::vector<std::string>{
                  "get msrp://atlanta.example.com:7654/jshA7weztas;tcp "
                  "msrp://biloxi.example.com:12763/kjhd37s2s20w2a;tcp 87652491",
                  "announce 87652491 text/plain total 25 modes 10",
                  "content 87652491 1 Hey Bob, are you there?", "chunk 87652491 a786hjs2",
                  "done 87652491",
                  "status msrp://biloxi.example.com:12763/kjhd37s2s20w2a;tcp "
                  "msrp://atlanta.example.com:7654/jshA7weztas;tcp a786hjs2 200 "}));
    expectNothingHeld(h);
}

TEST_F(ParserTest, BindsAMessageOnceAndKeepsItsFirstChunk) {
    ParserHarness h;
    ASSERT_TRUE(h.feed(rfcChunkedMessage()));
    h.settle();
    // Each SEND asks for its message, so "get" appears twice, but "announce" comes once, with the
    // first chunk. The first chunk ends in "+" and yields "chunk" without "done"; "done" waits for
    // the "$" of the second.
    EXPECT_EQ(h.events, (std::vector<std::string>{
                            std::string("get ") + kBob + " " + kAlice + " 4564dpwd",
                            "announce 4564dpwd text/plain total 8 modes 10",
                            "content 4564dpwd 1 abcd", "chunk 4564dpwd dkei38sd",
                            std::string("get ") + kBob + " " + kAlice + " 4564dpwd",
                            "content 4564dpwd 5 EFGH", "chunk 4564dpwd satj28dk", "done 4564dpwd",
                            // Queued: it arrives after what the same Consume called directly.
                            std::string("status ") + kAlice + " " + kBob + " dkei38sd 200 "}));
    // Both chunks ended up in this one recording message. Its paths are those of the frames as
    // sent, from kBob to kAlice, and its total of 8 comes from the part of Byte-Range behind the
    // slash.
    const SmartPtr<RecordingMessage> m = h.messages["4564dpwd"];
    EXPECT_EQ(str(m->m_FromPath->Render()), kBob);
    EXPECT_EQ(str(m->m_ToPath->Render()), kAlice);
    EXPECT_EQ(m->m_State, Ovra::Msrp::Incoming::MessagePtr::Received);
    EXPECT_EQ(m->getTotalSize(), 8);
}

TEST_F(ParserTest, DropsTheContentOfAnUnknownMessage) {
    // With false the harness leaves the request for a message unanswered. The frame is still read
    // to its end and accepted, but with no message to call there is no announce, content, chunk or
    // done, so the "get" stands alone.
    ParserHarness h(false);
    ASSERT_TRUE(h.feed(rfcCpimPayload()));
    h.settle();
    EXPECT_EQ(h.events, (std::vector<std::string>{std::string("get ") + kAlice + " " + kBob +
                                                  " 12339sdqwer"}));
}

// A SEND with content bytes of the pattern, cut into the given blocks.
std::string send(const std::string& tid, const std::string& content, const std::string& range,
                 char flag = '$') {
    // The CR LF in front of the dashes belongs to the end-line and not to the content. With empty
    // content the frame therefore has the headers' empty line followed by one more CR LF. The
    // Message-ID is fixed, so each frame built here, whatever its transaction id, belongs to
    // message m001.
    return "MSRP " + tid + " SEND\r\n" + paths() + "Message-ID: m001\r\nByte-Range: " + range +
           "\r\nContent-Type: application/octet-stream\r\n\r\n" + content + "\r\n-------" + tid +
           flag + "\r\n";
}

TEST_F(ParserTest, HandsContentOnInPiecesAtTheEndOfBlocks) {
    const std::string tid = "tx0001";
    const std::string content = pattern(0, 10000);
    const std::string frame = send(tid, content, "1-10000/10000");
    // The first empty line ends the headers, and its four bytes are skipped. Searching from the
    // front is enough because the headers precede the content, even if the content held the same
    // four bytes.
    const size_t contentStart = frame.find("\r\n\r\n") + 4;
    std::vector<size_t> cuts;
    for (size_t at = 1500; at < frame.size(); at += 1500) cuts.push_back(at);

    ParserHarness h;
    ASSERT_TRUE(h.feed(frame, cuts));
    const auto pieces = h.pieces();
    ASSERT_GE(pieces.size(), 3u);
    std::string joined;
    int64_t offset = 1;
    // The length of a complete end-line: CR LF and seven dashes make 9, the flag 1 and the closing
    // CR LF 2, so 12 plus the transaction id, here 18. That many bytes at a block's end may be the
    // start of an end-line, so they are held back until more data has come.
    const size_t tail = tid.size() + 12;
    // The headers take 223 bytes here. At the first cut, 1,500, only 1,500 - 223 - 18 = 1,259
    // bytes could go, which is too few. At 3,000 it is 2,759, so the first piece ends at stream
    // position 2,982, and adding the tail of 18 gives the cut again. The last piece is left out of
    // these checks because the end-line closes it, not a block's end.
    for (size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(pieces[i].first, offset);
        joined += pieces[i].second;
        offset += static_cast<int64_t>(pieces[i].second.size());
        if (i + 1 < pieces.size()) {
            // Handed on at a block's end, all but the tail, more than 2,048 bytes.
            const size_t end = contentStart + joined.size();
            EXPECT_GT(pieces[i].second.size(), 2048u);
            EXPECT_NE(std::find(cuts.begin(), cuts.end(), end + tail), cuts.end()) << end;
        }
    }
    EXPECT_EQ(joined, content);
    EXPECT_EQ(h.events.back(), "done m001");

    // With the end-line in the same block there is no reason to split, so the same frame arrives
    // as a single piece.
    ParserHarness whole;
    ASSERT_TRUE(whole.feed(frame));
    ASSERT_EQ(whole.pieces().size(), 1u);
    EXPECT_EQ(whole.pieces()[0].second, content);
}

TEST_F(ParserTest, HandsOnLargeBlocksWholeUnlessACarriageReturnEndsThem) {
    const std::string tid = "tx0009";
    const size_t tail = tid.size() + 12;
    for (bool returns : {false, true}) {
        std::string content = pattern(0, 100000);
        // Measured before any byte is changed. The loop below overwrites bytes in place, so the
        // frame keeps its length and the position stays right.
        const size_t contentStart = send(tid, content, "1-100000/100000").find("\r\n\r\n") + 4;
        std::vector<size_t> cuts;
        for (size_t at = 10000; at < contentStart + content.size(); at += 10000) {
            cuts.push_back(at);
            // A CR among a block's last bytes may begin an end-line.
            if (returns && at - 3 > contentStart) content[at - 3 - contentStart] = '\r';
        }
        size_t whole = 0;
        ParserHarness h;
        ASSERT_TRUE(h.feed(send(tid, content, "1-100000/100000"), cuts)) << returns;
        const auto pieces = h.pieces();
        std::string joined;
        for (size_t i = 0; i < pieces.size(); ++i) {
            joined += pieces[i].second;
            if (i + 1 == pieces.size()) break;
            const size_t end = contentStart + joined.size();
            // A piece that ends exactly at a cut means that nothing was held back. With a CR near
            // the end of each block this must not happen, and each piece has to stop a full tail
            // of 18 bytes short of its cut.
            const bool atCut = std::find(cuts.begin(), cuts.end(), end) != cuts.end();
            // The first block ends inside its headers' reading: its tail stays.
            if (atCut && i > 0 && !returns) ++whole;
            EXPECT_TRUE(atCut || std::find(cuts.begin(), cuts.end(), end + tail) != cuts.end())
                << end;
            if (returns) {
                EXPECT_FALSE(atCut) << end;
            }
        }
        EXPECT_EQ(joined, content);
        EXPECT_EQ(h.events.back(), "done m001");
        if (!returns) {
            ASSERT_GE(pieces.size(), 3u);
            // All pieces but two end at a cut: the first, whose block also held the headers, and
            // the last, which the end-line closes.
            EXPECT_EQ(whole, pieces.size() - 2);
        }
    }
}

TEST_F(ParserTest, FindsTheEndlineRightBehindABlockHandedOnWhole) {
    const std::string tid = "tx0010";
    const std::string content = pattern(0, 30000);
    const std::string frame = send(tid, content, "1-30000/30000");
    const size_t contentEnd = frame.find("\r\n\r\n") + 4 + content.size();
    // Places the last cut one byte before the content's end, at it, behind the CR and behind the
    // CR LF of the end-line. The blocks before it are about 10,000 bytes, large enough to be
    // handed on without a tail. A CR or CR LF wrongly passed on would show as extra bytes in the
    // joined content, and a missed end-line as a missing "done".
    for (size_t last : {contentEnd - 1, contentEnd, contentEnd + 1, contentEnd + 2}) {
        ParserHarness h;
        ASSERT_TRUE(h.feed(frame, {contentEnd - 20000, contentEnd - 10000, last}));
        std::string joined;
        for (const auto& piece : h.pieces()) joined += piece.second;
        EXPECT_EQ(joined, content) << last;
        EXPECT_EQ(h.events.back(), "done m001") << last;
    }
}

TEST_F(ParserTest, KeepsForeignAndUnconfirmedEndlinesAsContent) {
    const std::string tid = "tx0002";
    // Holds two near misses: a complete end-line with another transaction id, and one with the
    // right id that is followed by "X" instead of a new frame. Both must come out as content, and
    // only the real end-line, with nothing behind it, ends the message.
    const std::string content =
        "line\r\n-------othertid$\r\nmore\r\n-------" + tid + "$\r\nXnot the end";
    const std::string frame = send(tid, content, "1-*/*");
    // The 11 bytes are the 8 of "othertid", the "$" and the CR LF, so this is the position just
    // behind the foreign end-line. A block cut there ends as a finished frame would, apart from
    // the id; the cut one byte earlier leaves its LF for the next block.
    const size_t foreignEnd = frame.find("othertid$\r\n") + 11;
    for (const std::vector<size_t>& cuts : {std::vector<size_t>{}, std::vector<size_t>{foreignEnd},
                                            std::vector<size_t>{foreignEnd - 1}}) {
        ParserHarness h;
        ASSERT_TRUE(h.feed(frame, cuts));
        h.settle();
        std::string joined;
        for (const auto& piece : h.pieces()) joined += piece.second;
        EXPECT_EQ(joined, content);
        EXPECT_EQ(h.events.back(), "done m001");
        EXPECT_EQ(h.pieces()[0].first, 1);
    }
}

TEST_F(ParserTest, CompletesAFrameWhoseEndlineEndsTheData) {
    ParserHarness h;
    // Nothing follows the end-line, so the frame must be completed without waiting for the start
    // of a next one. The "+" means the last event is "chunk" and no "done" comes, although the
    // range 1-3/3 is already full.
    const std::string frame = send("tx0003", "abc", "1-3/3", '+');
    ASSERT_TRUE(h.feed(frame));
    // The content reaches the message before its chunk is answered.
    EXPECT_EQ(h.events.back(), "chunk m001 tx0003");
    EXPECT_EQ(h.events[h.events.size() - 2], "content m001 1 abc");
    expectNothingHeld(h);
}

TEST_F(ParserTest, HoldsNoMoreThanABlockAndTheTail) {
    const std::string tid = "big00001";
    const std::string header =
        "MSRP " + tid + " SEND\r\n" + paths() +
        "Message-ID: m001\r\nByte-Range: 1-*/52428800\r\nContent-Type: a/b\r\n\r\n";
    const std::string block = pattern(0, 65536);
    // At most one block of 65,536 bytes plus a tail of 8 + 12 = 20 may be held. The 800 blocks
    // make 52,428,800 bytes, the total named in the header, so a parser that gathered content
    // would pass this bound at once.
    const size_t bound = 65536u + tid.size() + 12;
    // Bound, the parser holds the content it has not handed on; unbound, it
    // drops the content and what it keeps is the heap it leaves in use.
    for (bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "bound" : "unbound");
        ParserHarness h(answered);
        ASSERT_TRUE(h.feed(header));
        // Called after the headers were fed, so what the parser keeps of them is part of the
        // baseline and only growth caused by the content counts.
        h.watchHeap();
        for (int i = 0; i < 800; ++i) ASSERT_TRUE(h.feed(block));
        ASSERT_TRUE(h.feed("\r\n-------" + tid + "$\r\n"));
        if (answered) {
            EXPECT_EQ(h.handedOn, 800u * block.size());
            // The harness counts the bytes fed but not handed on, and header bytes are never
            // handed on, so their length is added to the bound.
            EXPECT_LE(h.largestNotHandedOn, header.size() + bound);
        } else {
            EXPECT_LE(h.largestHeapGrowth, bound);
        }
        expectNothingHeld(h);
    }
}

enum Verdict { Accepted, SyntaxError };

TEST_F(ParserTest, AcceptsAndRefusesByTheFrameSyntax) {
    // Exactly 32 characters, the longest id accepted here; one more is refused. At the lower end
    // "abc" is refused, while "abcd" serves in the accepted cases.
    const std::string tid32 = "a234567890123456789012345678901x";
    const std::string tid33 = tid32 + "y";
    // In the expected "announce" lines the first digit after "modes" follows Failure-Report (1 for
    // yes or no header, 0 for no, 2 for partial) and the second Success-Report. A header value
    // that does not fit leaves the default, 10. The strings with a zero byte are given their
    // length, 15 and 13, because a plain literal would stop at the zero.
    const struct {
        const char* name;
        std::string text;
        Verdict verdict;
        std::vector<std::string> events;  // checked when not empty
    } cases[] = {
        {"3-character transaction id",
         crlf({"MSRP abc SEND"}) + paths() + crlf({"-------abc$"}),
         SyntaxError,
         {}},
        {"33-character transaction id",
         crlf({"MSRP " + tid33 + " SEND"}) + paths() + crlf({"-------" + tid33 + "$"}),
         SyntaxError,
         {}},
        {"32-character transaction id",
         crlf({"MSRP " + tid32 + " SEND"}) + paths() +
             crlf({"Message-ID: m001", "-------" + tid32 + "$"}),
         Accepted,
         {std::string("get ") + kAlice + " " + kBob + " m001", "announce m001  total 0 modes 10",
          "chunk m001 " + tid32, "done m001"}},
        {"a zero byte in the transaction id",
         crlf({std::string("MSRP ab\0cd SEND", 15)}) + paths() +
             crlf({std::string("-------ab\0cd$", 13)}),
         SyntaxError,
         {}},
        {"msrp in small letters",
         crlf({"msrp abcd SEND"}) + paths() + crlf({"-------abcd$"}),
         SyntaxError,
         {}},
        {"From-Path before To-Path",
         crlf({"MSRP abcd SEND", std::string("From-Path: ") + kAlice,
               std::string("To-Path: ") + kBob, "-------abcd$"}),
         SyntaxError,
         {}},
        {"a bare LF", "MSRP abcd SEND\n" + paths() + crlf({"-------abcd$"}), SyntaxError, {}},
        {"a response with Content-Type",
         crlf({"MSRP abcd 200 OK"}) + paths() +
             crlf({"Content-Type: text/plain", "", "x", "-------abcd$"}),
         SyntaxError,
         {}},
        {"an empty line without Content-Type",
         crlf({"MSRP abcd SEND"}) + paths() + crlf({"Message-ID: m001", "", "x", "-------abcd$"}),
         SyntaxError,
         {}},
        {"an empty line after a Content-Type that does not fit",
         crlf({"MSRP abcd SEND"}) + paths() + crlf({"Content-Type: text", "", "x", "-------abcd$"}),
         SyntaxError,
         {}},
        {"a header after Content-Type",
         crlf({"MSRP abcd SEND"}) + paths() +
             crlf({"Content-Type: text/plain", "Message-ID: m001", "", "x", "-------abcd$"}),
         SyntaxError,
         {}},
        {"a header without its blank",
         crlf({"MSRP abcd SEND"}) + paths() + crlf({"Message-ID:m1", "-------abcd$"}),
         SyntaxError,
         {}},
        {"a path that is no MSRP URI",
         crlf({"MSRP abcd SEND", "To-Path: sip:bob@example.com",
               std::string("From-Path: ") + kAlice, "-------abcd$"}),
         SyntaxError,
         {}},
        {"an end-line of another frame",
         crlf({"MSRP abcd SEND"}) + paths() + crlf({"-------abce$"}),
         SyntaxError,
         {}},
        {"unknown headers and values that do not fit",
         crlf({"MSRP abcd SEND"}) + paths() +
             crlf({"Message-ID: m001", "X-Thing: caf\xc3\xa9 \xe2\x82\xac", "Success-Report: maybe",
                   "Failure-Report: sometimes", "Byte-Range: 1-x/3", "Status: 2 OK",
                   "-------abcd$"}),
         Accepted,
         {std::string("get ") + kAlice + " " + kBob + " m001", "announce m001  total 0 modes 10",
          "chunk m001 abcd", "done m001"}},
        {"report modes in any case",
         crlf({"MSRP abcd SEND"}) + paths() +
             crlf(
                 {"Message-ID: m001", "Failure-Report: No", "Success-Report: YES", "-------abcd$"}),
         Accepted,
         {std::string("get ") + kAlice + " " + kBob + " m001", "announce m001  total 0 modes 01",
          "chunk m001 abcd", "done m001"}},
        {"partial",
         crlf({"MSRP abcd SEND"}) + paths() +
             crlf({"Message-ID: m001", "Failure-Report: PARTIAL", "-------abcd#"}),
         Accepted,
         {std::string("get ") + kAlice + " " + kBob + " m001", "announce m001  total 0 modes 20",
          "chunk m001 abcd", "abort m001"}},
        {"UTF-8 in a response comment",
         crlf({"MSRP abcd 200 d\xc3\xa9j\xc3\xa0 vu"}) + paths() + crlf({"-------abcd$"}),
         Accepted,
         {std::string("status ") + kAlice + " " + kBob + " abcd 200 "}},
        {"a response with a Message-ID, as kamailio writes it",
         crlf({"MSRP abcd 200 OK"}) + paths() + crlf({"Message-ID: m001", "-------abcd$"}),
         Accepted,
         {std::string("status ") + kAlice + " " + kBob + " abcd 200 "}},
        {"a Status header replaces the code",
         crlf({"MSRP abcd 200 OK"}) + paths() +
             crlf({"Status: 000 481 Session gone", "-------abcd$"}),
         Accepted,
         {std::string("status ") + kAlice + " " + kBob + " abcd 481 Session gone"}},
        {"an unknown method is a SEND",
         crlf({"MSRP abcd NICKNAME"}) + paths() + crlf({"Message-ID: m001", "-------abcd$"}),
         Accepted,
         {std::string("get ") + kAlice + " " + kBob + " m001", "announce m001  total 0 modes 10",
          "chunk m001 abcd", "done m001"}},
        {"a REPORT", rfcPositiveReport(), Accepted, {}},
        {"the last of several URIs",
         crlf({"MSRP abcd SEND", std::string("To-Path: msrp://relay.example.com/r1;tcp ") + kBob,
               std::string("From-Path: msrp://relay.example.com/r2;tcp ") + kAlice,
               "Message-ID: m001", "-------abcd$"}),
         Accepted,
         {std::string("get ") + kAlice + " " + kBob + " m001", "announce m001  total 0 modes 10",
          "chunk m001 abcd", "done m001"}},
        {"Byte-Range 1-*/*",
         crlf({"MSRP abcd SEND"}) + paths() +
             crlf({"Message-ID: m001", "Byte-Range: 1-*/*", "Content-Type: text/plain", "", "xy",
                   "-------abcd$"}),
         Accepted,
         {std::string("get ") + kAlice + " " + kBob + " m001",
          "announce m001 text/plain total 0 modes 10", "content m001 1 xy", "chunk m001 abcd",
          "done m001"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParserHarness h;
        const bool ok = h.feed(c.text);
        EXPECT_EQ(ok, c.verdict == Accepted);
        if (c.verdict == SyntaxError) {
            // Queued: nothing yet; once from the loop; dead from then on.
            EXPECT_EQ(std::count(h.events.begin(), h.events.end(), "parsing error"), 0);
            // Goes to the parser directly, with a session that is accepted elsewhere, to show that
            // a refusal is final. It comes before settle(), so the count of one below also proves
            // that this second refusal queues no further signal.
            EXPECT_FALSE(h.parser.Consume(bytes(rfcBasicSession())));
            h.settle();
            EXPECT_EQ(std::count(h.events.begin(), h.events.end(), "parsing error"), 1);
            EXPECT_EQ(h.events.back(), "parsing error");
        } else {
            h.settle();
            EXPECT_EQ(std::count(h.events.begin(), h.events.end(), "parsing error"), 0);
            if (!c.events.empty()) {
                EXPECT_EQ(h.events, c.events);
            } else {
                EXPECT_TRUE(h.events.empty());  // the REPORT
            }
        }
    }
}

// A connection's frames repeat their paths: a path seen before is taken as
// it was read then, and one that differs by a byte meets the grammar again.
TEST_F(ParserTest, RepeatedPathsReadAsBeforeAndChangedOnesAreCheckedAgain) {
    // Uses the id as transaction id and as Message-ID, so each frame asks for a message of its own
    // and the "get" lines can be told apart.
    const auto frame = [](const std::string& id, const std::string& to) {
        return crlf({"MSRP " + id + " SEND"}) + paths(to.c_str()) +
               crlf({"Message-ID: " + id, "-------" + id + "$"});
    };
    // Begins with the whole of the path used before and adds a second URI. A comparison that
    // looked only at the shared beginning would return kBob for m0003, whereas the last URI,
    // kAlice, is the right answer. The second frame of each pair repeats the path of the one
    // before it.
    const std::string longer = std::string(kBob) + " " + kAlice;
    ParserHarness h;
    ASSERT_TRUE(h.feed(frame("m0001", kBob) + frame("m0002", kBob) + frame("m0003", longer) +
                       frame("m0004", longer)));
    h.settle();
    const std::vector<std::string> gets = [&] {
        std::vector<std::string> found;
        for (const std::string& e : h.events)
            if (e.rfind("get ", 0) == 0) found.push_back(e);
        return found;
    }();
    // From-Path, then the last URI of the To-Path.
    EXPECT_EQ(gets,
              (std::vector<std::string>{std::string("get ") + kAlice + " " + kBob + " m0001",
                                        std::string("get ") + kAlice + " " + kBob + " m0002",
                                        std::string("get ") + kAlice + " " + kAlice + " m0003",
                                        std::string("get ") + kAlice + " " + kAlice + " m0004"}));
    std::string broken = kBob;
    // Changes one digit of the port to a letter and keeps the length, so neither the length nor
    // the start of the path gives the difference away. The same harness is used because its parser
    // has already read the correct path.
    broken.replace(broken.find(":8888"), 5, ":88x8");
    EXPECT_FALSE(h.feed(frame("m0005", broken)));
}

TEST_F(ParserTest, DeliversAnEmptyContentOrWorksAroundTheMissingCrLf) {
    // Ends with the empty line behind the headers. Adding CR LF and the end-line gives a frame
    // with empty content, which is delivered as one piece of no bytes. Adding the end-line alone
    // leaves out the CR LF that belongs to it; the frame is accepted with a warning and no content
    // call.
    const std::string head = crlf({"MSRP abcd SEND"}) + paths() +
                             crlf({"Message-ID: m001", "Content-Type: text/plain", ""});
    {
        LogCapture log;
        ParserHarness h;
        ASSERT_TRUE(h.feed(head + "\r\n-------abcd$\r\n"));
        ASSERT_EQ(h.pieces().size(), 1u);
        EXPECT_EQ(h.pieces()[0].second, "");
        EXPECT_EQ(h.events.back(), "done m001");
        EXPECT_FALSE(log.contains("Working around missing CRLF bug"));
    }
    {
        LogCapture log;
        ParserHarness h;
        ASSERT_TRUE(h.feed(head + "-------abcd$\r\n"));
        EXPECT_TRUE(h.pieces().empty());
        EXPECT_EQ(h.events.back(), "done m001");
        EXPECT_TRUE(log.contains("Working around missing CRLF bug, please read the RFC !!!"));
        // Checks the level and that the line names its source, on the workaround's own lines only,
        // as other log lines may be captured too.
        for (const Ovra::Test::CapturedLine& line : log.lines()) {
            if (line.message.find("Working around") == std::string::npos) continue;
            EXPECT_EQ(line.level, LogCapture::warn());
            EXPECT_NE(line.message.find("msrp_parser"), std::string::npos);
        }
        EXPECT_EQ(log.count("Working around missing CRLF bug"), 1u);
    }
}

TEST_F(ParserTest, CapsTheHeaderSectionAt64KiB) {
    for (size_t extra : {0u, 1u}) {
        SCOPED_TRACE(extra);
        const std::string start = crlf({"MSRP abcd SEND"}) + paths() + "Message-ID: m001\r\n";
        // One long unknown header brings the section to 64 KiB (+ extra).
        const size_t fill =
            Parser::kMaxHeaderBytes + extra - start.size() - std::string("X-Fill: \r\n").size();
        const std::string frame =
            start + "X-Fill: " + std::string(fill, 'f') + "\r\n" + "-------abcd$\r\n";
        LogCapture log;
        ParserHarness h;
        EXPECT_EQ(h.feed(frame), extra == 0);
        EXPECT_EQ(log.contains("MSRP frame header too long"), extra == 1);
    }
    // A line that never ends is refused once it passes the cap.
    LogCapture log;
    ParserHarness h;
    ASSERT_TRUE(h.feed("MSRP abcd SEND\r\nTo-Path: "));
    bool ok = true;
    // The first feed gives 25 bytes and 15 blocks bring that to 61,465, still under the cap of
    // 65,536. The 16th makes 65,561 and must be refused, so the limit of 20 rounds only keeps a
    // parser without a cap from looping on.
    for (int i = 0; i < 20 && ok; ++i) ok = h.feed(std::string(4096, 'x'));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(log.contains("MSRP frame header too long"));
    // Refused by the block that passed the cap: never more was held.
    EXPECT_LE(h.fed, Parser::kMaxHeaderBytes + 4096);
}

TEST_F(ParserTest, KeepsOffsetsBeyondTwoGigabytes) {
    ParserHarness h;
    // The start lies above 2,147,483,647, so a 32-bit offset would overflow. The headers take 242
    // bytes, so the cut at 3,000 lets 3,000 - 242 - 18 = 2,740 bytes go, and the second piece has
    // to begin at 3,000,002,740.
    ASSERT_TRUE(
        h.feed(send("tx0004", pattern(0, 5000), "3000000000-3000004999/4000000000"), {3000}));
    const auto pieces = h.pieces();
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].first, 3000000000LL);
    EXPECT_EQ(pieces[1].first, 3000000000LL + static_cast<int64_t>(pieces[0].second.size()));
    // A start too wide for 64 bits makes the header not fit: ignored.
    ParserHarness wide;
    ASSERT_TRUE(wide.feed(send("tx0005", "ab", "99999999999999999999-2/2")));
    // The offset is 0 and not 1: without a usable Byte-Range, counting starts at zero.
    EXPECT_EQ(wide.pieces()[0].first, 0);
}

// A Byte-Range whose numbers would pass the largest 64-bit byte number
// refuses its message with 400 and hands nothing on.
TEST_F(ParserTest, RefusesARangeThatCannotHoldItsContent) {
    const std::string big(5000, 'b');
    struct Case {
        const char* name;
        std::string content;
        std::vector<size_t> cuts;
    };
    // Built with empty content only to find where the content begins. Transaction id and range
    // must match those of the frames fed below, or the cuts would fall elsewhere.
    const std::string head = send("tx0007", "", "9223372036854775807-*/*");
    const size_t body = head.find("\r\n\r\n") + 4;
    const Case cases[] = {
        {"a short piece at the end-line", "hello", {}},
        {"pieces handed on before the end-line", big, {body + 3000}},
        {"a large block passed straight through", big, {body}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParserHarness h;
        // The feed itself succeeds: the frame is well formed and the parser goes on reading. The
        // refusal shows only in the message, which was requested and exists, but has code 400 and
        // no content.
        ASSERT_TRUE(h.feed(send("tx0007", c.content, "9223372036854775807-*/*"), c.cuts));
        h.settle();
        ASSERT_EQ(1u, h.messages.count("m001"));
        EXPECT_EQ(400, h.messages["m001"]->m_ResponseCode);
        EXPECT_TRUE(h.pieces().empty());
    }
    // The last byte number itself still holds one byte.
    ParserHarness edge;
    // One byte from 9223372036854775806 moves the offset to 9223372036854775807, which still fits
    // in 64 signed bits. Starting one higher, even a single byte would pass the limit.
    ASSERT_TRUE(edge.feed(send("tx0009", "x", "9223372036854775806-*/*")));
    ASSERT_EQ(1u, edge.pieces().size());
    EXPECT_EQ(200, edge.messages["m001"]->m_ResponseCode);
}

}  // namespace

namespace {

// Large blocks of plain content pass straight through to the message;
// a block that holds an end-line candidate takes the full reading.
TEST_F(ParserTest, StreamsLargeBlocksStraightThrough) {
    const std::string tid = "tx0006";
    std::string content = pattern(0, 300000);
    // Both replacements put in as many bytes as they take out, 20 here and 9 below, so the content
    // keeps the 300,000 bytes its range announces. Each begins like an end-line but is not this
    // frame's, so it has to reach the message unchanged.
    content.replace(200000, 20, "\r\n-------othertid$\r\n");
    content.replace(131070, 9, "\r\n-------");  // across a block edge
    const std::string frame = send(tid, content, "1-300000/300000");
    std::vector<size_t> cuts;
    for (size_t at = 65536; at < frame.size(); at += 65536) cuts.push_back(at);
    ParserHarness h;
    ASSERT_TRUE(h.feed(frame, cuts));
    std::string joined;
    int64_t offset = 1;
    for (const auto& piece : h.pieces()) {
        // Each piece must start where the one before it ended, whether its block was passed
        // straight on or read in full. A gap, a repeat or a swap between the two ways would show
        // here.
        EXPECT_EQ(piece.first, offset);
        offset += static_cast<int64_t>(piece.second.size());
        joined += piece.second;
    }
    EXPECT_EQ(joined, content);
    EXPECT_EQ(h.events.back(), "done m001");
    const size_t headerBytes = frame.find("\r\n\r\n") + 4;
    // Even where a candidate forces the full reading, no more than the headers, one block of
    // 65,536 bytes and a tail of 18 may wait at the end of a block.
    EXPECT_LE(h.largestNotHandedOn, headerBytes + 65536u + tid.size() + 12);
}

}  // namespace

// The HTTP client against servers that answer with a fault: broken framing,
// endless lines and bodies, challenges that never end, silence. Each fault
// must end its request with an error in bounded time and memory, and the
// next request must succeed on a new connection.

#include "meshtide/bvutils/HttpRequest.h"
#include "meshtide/bvutils/Settings.h"
#include "meshtide/bvutils/qhttp.h"
#include "tests/meshtide/support/both_back_ends.h"
#include "tests/meshtide/support/http_client_recorder.h"
#include "tests/meshtide/support/logger_capture.h"
#include "tests/meshtide/support/raw_http_peer.h"
#include "tests/meshtide/support/temp_user_home.h"
#include "tests/support/compression_bomb.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/qt_message_capture.h"
#include "tests/support/nested_json.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QTcpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

using Meshtide::Test::HttpClientRecorder;
using Meshtide::Test::RawHttpPeer;
using Meshtide::Test::TempUserHome;

namespace {

// The fixture writes this to the settings. It must stay longer than the 150 ms pauses between the
// pieces of a cut head, and far shorter than kBoundMs, or a silent peer could not be told from a
// hang.
constexpr int kIdleTimeoutMs = 400;
// Also the base of the lower bound in AConnectionThatNeverOpensTimesOut, which takes off 50 ms for
// timer slack.
constexpr int kConnectTimeoutMs = 400;
// Every fault must end well within this.
constexpr int kBoundMs = 8000;

// The length matches the two bytes of the body, so the answer is complete without the server
// closing the connection.
const QByteArray kOk = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";

// The process's peak resident size, from the kernel's own counter.
qint64 statusKiB(const QByteArray& field) {
    // Returns the value of one field in KiB, or -1 when the file does not open or has no such
    // field. The field is named without its colon.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // With field "VmHWM", a line such as "VmHWM:   90000 kB" loses its first 6 characters,
        // then the blanks around it, and the part before the next space gives 90000. Matching the
        // colon too keeps a longer name with the same beginning from being taken.
        if (line.startsWith(field + ':')) return line.mid(field.size() + 1).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// VmHWM is the high-water mark of resident memory. It catches a buffer that was filled and freed
// again before the case ended, which the present size would miss.
qint64 peakResidentKiB() { return statusKiB("VmHWM"); }

// Starts the peak over from the present size, so that each case measures its own.
void resetPeakResident() {
    // Linux sets VmHWM back to the present resident size when 5 is written here. Where the file
    // does not open, the old peak stays and the measure errs to the strict side.
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly)) clearRefs.write("5");
}

// Each field passed in must bring its own CRLF; the one added here is the blank line that ends the
// head. Whatever a case appends to the result therefore stands where the body begins.
QByteArray headWith(const QByteArray& fields) { return "HTTP/1.1 200 OK\r\n" + fields + "\r\n"; }

// stale=true tells the client that its nonce ran out, not that the password was wrong, so a retry
// with the new nonce is in order. The empty body lets the same connection carry that retry. Fields
// in extra must end in CRLF.
QByteArray digestStale(const QByteArray& nonce, const QByteArray& extra = QByteArray()) {
    return "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Digest realm=\"r\", nonce=\"" + nonce +
           "\", qop=\"auth\", stale=true\r\n" + extra + "Content-Length: 0\r\n\r\n";
}

// Left open on purpose: the cases add the field that frames the body, if there is one, and the
// blank line.
const QByteArray kBasicChallenge =
    "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"r\"\r\n";

// A script for one connection, its steps in the order the peer takes them. The answer goes out
// after a request head came in, so it cannot be mistaken for bytes sent unasked.
QJsonArray answerWith(const QByteArray& answer) {
    return QJsonArray{RawHttpPeer::readHead(), RawHttpPeer::send(answer), RawHttpPeer::drain()};
}

// No step follows the repeated send, so the script brings no end of its own: the client has to
// give up by a limit it keeps.
QJsonArray answerForever(const QByteArray& head, const QByteArray& repeated) {
    return QJsonArray{RawHttpPeer::readHead(), RawHttpPeer::send(head),
                      RawHttpPeer::sendRepeated(repeated, -1)};
}

// The peer goes on once the case released it.
QJsonArray silentAfter(const QByteArray& bytes) {
    // With no bytes the send step is left out, and the client hears nothing after its request. The
    // name "go" must be the one that expectRecovery() and the TearDown() of
    // HostileLengthOverBackEnds release, or the peer would stay in this step.
    QJsonArray steps{RawHttpPeer::readHead()};
    if (!bytes.isEmpty()) steps.append(RawHttpPeer::send(bytes));
    steps.append(RawHttpPeer::waitFile(QStringLiteral("go")));
    steps.append(RawHttpPeer::close());
    return steps;
}

// Counts the tries seen on one connection. The whole request line is matched, so it fits requests
// for "/" alone.
int requestsIn(const QByteArray& raw) { return raw.count("GET / HTTP/1.1\r\n"); }

// Sets up short time-outs, a scripted peer and a recorded client, and checks at the end of a case
// how much memory it took. A case gives its scripts to startWith(), runs the fault with
// getToTheEnd() and closes with expectRecovery(), which relies on the count that startWith() kept.
class HostileServerTest : public ::testing::Test {
protected:
    // The order matters: the time-outs are written and synced before the client exists, so it can
    // find them from its first moment. The memory baseline is taken before the client too, which
    // makes the client's own buffers part of the growth measured.
    HostileServerTest() {
        TSettings settings;
        settings.BeginGroup(TSettings::ksNetwork);
        settings.BeginGroup(TSettings::ksHTTP);
        settings.SetValue(TSettings::ksConnectTimeout, kConnectTimeoutMs);
        settings.SetValue(TSettings::ksIdleTimeout, kIdleTimeoutMs);
        settings.Sync();
        resetPeakResident();
        residentAtStart = statusKiB("VmRSS");
        http = std::make_unique<QHttp>();
        recorder = std::make_unique<HttpClientRecorder>(*http);
    }

    void TearDown() override {
        // The fault must not have cost the process its memory. ctest runs
        // each case in a process of its own, where the whole peak counts; a
        // run of many cases in one process keeps what the sanitizer holds
        // back from earlier ones, so there only this case's growth counts.
        static bool firstCase = true;
        // Read once, before the checks, so that both limits judge the same figure.
        const qint64 peak = peakResidentKiB();
        // A failed reading gives -1, which would pass both upper limits below unnoticed.
        EXPECT_GT(peak, 0);
        // Both figures are in KiB, so the limit is 32 MiB of growth: from 90000 at the start, a
        // peak of 100000 passes and one of 123000 does not.
        EXPECT_LT(peak - residentAtStart, 32 * 1024) << "peak resident KiB " << peak;
        // The libraries alone (Qt's GUI and multimedia stacks under the
        // sanitizers) take about 80 MiB of the whole before the first case.
        if (firstCase) {
            EXPECT_LT(peak, 128 * 1024) << "peak resident KiB";
        }
        // The flag is one for the whole process, shared by the fixtures derived from this one,
        // because they run this same function.
        firstCase = false;
    }

    // The fault's connections, then one that answers well.
    bool startWith(QJsonArray connections) {
        // The array is a copy, so the caller's scripts stay as they were.
        connections.append(answerWith(kOk));
        // The good connection is not counted. Three faulty scripts make an array of 4 and a count
        // of 3, and expectRecovery() then wants exactly 4 connections.
        faultConnections = connections.size() - 1;
        return peer.start(connections);
    }

    // Runs one GET to its end; false when it did not end in bounded time.
    bool getToTheEnd() {
        // Setting the host again for each call lets the recovery request use the same path as the
        // faulty one.
        http->setHost(QStringLiteral("127.0.0.1"), peer.port());
        http->get(QStringLiteral("/"));
        QElapsedTimer clock;
        clock.start();
        // Waits for one more end than was seen so far, so an earlier request's end does not
        // satisfy the wait.
        const bool ended = recorder->waitForDone(recorder->doneCount + 1, kBoundMs);
        elapsedMs = clock.elapsed();
        // True says that the request ended, not that it went well; the callers look at error() for
        // that.
        return ended;
    }

    // The next request goes out on a new connection and succeeds.
    void expectRecovery() {
        // A peer held in silentAfter() must be let go first, since it takes the next connection
        // after it has finished this one.
        peer.release(QStringLiteral("go"));
        // The recorder still holds what came before the fault, such as "abc", and would put the
        // new body behind it.
        recorder->body.clear();
        ASSERT_TRUE(getToTheEnd());
        EXPECT_EQ(http->error(), QHttp::NoError) << http->errorString().toStdString();
        EXPECT_EQ(recorder->body, "ok");
        // An exact count shows two things: the broken connection was not used again, and the fault
        // did not make the client open more connections than its scripts foresee.
        EXPECT_EQ(peer.connections(), faultConnections + 1);
    }

    // Members are built in this order before the constructor's body runs and go in reverse. The
    // home is thus in place before the settings are opened, and the application outlives the peer
    // and the client.
    TempUserHome home;
    TestSupport::CoreApplication app;
    RawHttpPeer peer;
    // A pointer, because the client may be built only after the constructor's body has written the
    // settings. The recorder refers to it and, declared later, is destroyed first.
    std::unique_ptr<QHttp> http;
    std::unique_ptr<HttpClientRecorder> recorder;
    int faultConnections = 0;
    qint64 elapsedMs = 0;
    // VmRSS in KiB at the start of the case, taken off the peak in TearDown().
    qint64 residentAtStart = 0;
};

// One fault and the end it must lead to. The error code alone does not tell the limits apart,
// since broken chunks, a body too large and a body cut short share WrongContentLength; the text
// does.
struct TFaultCase {
    const char* name;
    // A plain function, which a lambda without captures converts to. The scripts are so built when
    // the case runs, not when the table is set up. One inner array stands for one connection.
    QJsonArray (*connections)();
    // Gives the client a name and password, so that it has something to answer a challenge with.
    bool withUser;
    QHttp::Error error;
    const char* text;
    // What may reach the caller before the fault: nothing behind a broken
    // head is ever handed over as a body.
    const char* bodyBefore = "";
};

// GoogleTest finds this through the type's namespace; without it a failing case would be shown as
// the raw bytes of the struct.
void PrintTo(const TFaultCase& c, std::ostream* os) { *os << c.name; }

class HostileServer : public HostileServerTest, public ::testing::WithParamInterface<TFaultCase> {};

TEST_P(HostileServer, FailsInBoundedTimeAndTheNextRequestSucceeds) {
    const TFaultCase& c = GetParam();
    // Must come before the request is made, so that the first challenge already finds the
    // credentials.
    if (c.withUser) http->setUser(QStringLiteral("user"), QStringLiteral("secret"));
    ASSERT_TRUE(startWith(c.connections()));
    ASSERT_TRUE(getToTheEnd()) << "no end after " << elapsedMs << " ms";
    EXPECT_TRUE(recorder->doneError);
    EXPECT_EQ(http->error(), c.error);
    EXPECT_EQ(http->errorString().toStdString(), c.text);
    // Checked before the recovery, which clears the recorded body.
    EXPECT_EQ(recorder->body, c.bodyBefore);
    expectRecovery();
}

// These texts are compared whole with errorString(), so a change of wording in the client has to
// be made here as well.
const char* const kInvalidHead = "Invalid HTTP response header";
const char* const kBadChunks = "Invalid HTTP chunked body";
const char* const kTooLarge = "HTTP response body too large";
// A complete answer placed behind a broken head. A client that ended the head too early and kept
// the connection would take it for the next request's answer, and expectRecovery() would read
// "forged" where it wants "ok".
const QByteArray kForged = "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nforged";

INSTANTIATE_TEST_SUITE_P(
    Faults, HostileServer,
    ::testing::Values(
        // Authentication that never ends.
        TFaultCase{"StaleNonceEveryTime",
                   [] {
                       // The script holds one more challenge than
                       // AStaleNonceStormEndsAfterOneRetry finds requests for, so a client that
                       // retried once too often would get a further 401 and not silence.
                       return TestSupport::arrayOfOne(QJsonArray{
                           RawHttpPeer::readHead(), RawHttpPeer::send(digestStale("n1")),
                           RawHttpPeer::readHead(), RawHttpPeer::send(digestStale("n2")),
                           RawHttpPeer::readHead(), RawHttpPeer::send(digestStale("n3")),
                           RawHttpPeer::readHead(), RawHttpPeer::send(digestStale("n4")),
                           RawHttpPeer::drain()});
                   },
                   true, QHttp::AuthenticationRequiredError, "Authentication required"},
        TFaultCase{"StaleNonceOnClosingConnections",
                   [] {
                       // The same storm with a new connection for each try. A count of retries
                       // kept per connection would start over each time; here it has to belong to
                       // the request. First try, answer and one retry use up the three scripts,
                       // and the recovery is the fourth connection.
                       QJsonArray connections;
                       for (const char* nonce : {"n1", "n2", "n3"}) {
                           connections.append(QJsonArray{
                               RawHttpPeer::readHead(),
                               RawHttpPeer::send(digestStale(nonce, "Connection: close\r\n")),
                               RawHttpPeer::close()});
                       }
                       return connections;
                   },
                   true, QHttp::AuthenticationRequiredError, "Authentication required"},
        // Heads whose lines hide their ends or are no fields.
        TFaultCase{"NulInsideAHeaderLine",
                   [] {
                       // The size is given because the literal holds a NUL, where the array would
                       // otherwise end. It counts 9 characters before the NUL, the NUL, a CRLF, 17
                       // characters of the length field and a last CRLF: 31.
                       return TestSupport::arrayOfOne(answerWith(
                           headWith(QByteArray("X-Junk: a\0\r\nContent-Length: 0\r\n", 31)) + kForged));
                   },
                   false, QHttp::InvalidResponseHeader, kInvalidHead},
        TFaultCase{"BareCrInsideAHeaderLine",
                   [] { return TestSupport::arrayOfOne(answerWith(headWith("X-Junk: a\rContent-Length: 0\r\n") + kForged)); },
                   false, QHttp::InvalidResponseHeader, kInvalidHead},
        TFaultCase{"LineWithoutAColon",
                   [] { return TestSupport::arrayOfOne(answerWith(headWith("NotAField\r\nContent-Length: 2\r\n") + "ok")); },
                   false, QHttp::InvalidResponseHeader, kInvalidHead},
        TFaultCase{"FieldNameWithASpace",
                   [] { return TestSupport::arrayOfOne(answerWith(headWith("Content Length: 2\r\n") + "ok")); },
                   false, QHttp::InvalidResponseHeader, kInvalidHead},
        // Lengths and codes that do not read as numbers.
        // A length of 2^32 is a length: the body it announces is owed.
        TFaultCase{"LengthOfTwoToThe32",
                   [] {
                       // Cut to 32 bits this length would be 0, and the request would end well
                       // with no body. The peer closes after 3 bytes, so the shortfall shows as a
                       // wrong length and the "abc" has already been handed over.
                       return TestSupport::arrayOfOne(QJsonArray{RawHttpPeer::readHead(),
                                                    RawHttpPeer::send(headWith("Content-Length: 4294967296\r\n") + "abc"),
                                                    RawHttpPeer::close()});
                   },
                   false, QHttp::WrongContentLength, "Wrong content length", "abc"},
        TFaultCase{"NegativeLength",
                   [] { return TestSupport::arrayOfOne(answerWith(headWith("Content-Length: -1\r\n"))); }, false,
                   QHttp::InvalidResponseHeader, kInvalidHead},
        TFaultCase{"LengthNotAllDigits",
                   [] { return TestSupport::arrayOfOne(answerWith(headWith("Content-Length: 2x\r\n") + "ok")); },
                   false, QHttp::InvalidResponseHeader, kInvalidHead},
        TFaultCase{"LengthBeyond64Bits",
                   [] { return TestSupport::arrayOfOne(answerWith(headWith("Content-Length: 99999999999999999999\r\n"))); },
                   false, QHttp::InvalidResponseHeader, kInvalidHead},
        TFaultCase{"TwoLengthsThatDiffer",
                   [] {
                       // The first length fits the body sent, yet the answer must be refused:
                       // taking either value would be a guess about where the body ends.
                       return TestSupport::arrayOfOne(answerWith(headWith("Content-Length: 2\r\nContent-Length: 3\r\n") + "ok"));
                   },
                   false, QHttp::InvalidResponseHeader, kInvalidHead},
        TFaultCase{"StatusOfTwentyDigits",
                   [] {
                       // 2 followed by 19 zeros is more than 64 bits can hold, even unsigned, so
                       // the code must be refused and not wrap round to some other status.
                       return TestSupport::arrayOfOne(answerWith("HTTP/1.1 20000000000000000000 OK\r\nContent-Length: 2\r\n\r\nok"));
                   },
                   false, QHttp::InvalidResponseHeader, kInvalidHead},
        // Buffers without an end.
        TFaultCase{"HeadLineWithoutEnd",
                   [] { return TestSupport::arrayOfOne(answerForever("HTTP/1.1 200 OK\r\nX-Long: ", QByteArray(65536, 'a'))); },
                   false, QHttp::InvalidResponseHeader, kInvalidHead},
        TFaultCase{"HeadOfEndlessFields",
                   [] { return TestSupport::arrayOfOne(answerForever("HTTP/1.1 200 OK\r\n", "X-F: v\r\n")); }, false,
                   QHttp::InvalidResponseHeader, kInvalidHead},
        TFaultCase{"EndlessContinueAnswers",
                   [] { return TestSupport::arrayOfOne(answerForever(QByteArray(), "HTTP/1.1 100 Continue\r\n\r\n")); },
                   false, QHttp::InvalidResponseHeader, kInvalidHead},
        TFaultCase{"ChunkSizeLineWithoutEnd",
                   [] {
                       // The line has no CRLF, just hex digits. A 1 with 16 zeros behind it is
                       // already 2^64, so the size overflows long before the first block of 65536
                       // digits is through.
                       return TestSupport::arrayOfOne(answerForever(headWith("Transfer-Encoding: chunked\r\n") + "1",
                                                       QByteArray(65536, '0')));
                   },
                   false, QHttp::WrongContentLength, kBadChunks},
        TFaultCase{"ChunkExtensionWithoutEnd",
                   [] {
                       // Here the size, 5, is in order and just the extension grows, so a check of
                       // the digits alone would not end it.
                       return TestSupport::arrayOfOne(answerForever(headWith("Transfer-Encoding: chunked\r\n") + "5;x=",
                                                       QByteArray(65536, 'e')));
                   },
                   false, QHttp::WrongContentLength, kBadChunks},
        TFaultCase{"TrailerLineWithoutEnd",
                   [] {
                       // The chunk of size 0 ends the body, so no byte reaches the caller; what
                       // grows is the trailer line behind it.
                       return TestSupport::arrayOfOne(answerForever(
                           headWith("Transfer-Encoding: chunked\r\n") + "0\r\nX-Trailer: ", QByteArray(65536, 't')));
                   },
                   false, QHttp::WrongContentLength, kBadChunks},
        TFaultCase{"EndlessTrailerFields",
                   [] {
                       // Every trailer line is short and well formed, 8 bytes with its CRLF, so a
                       // limit on the length of one line does not help: the trailer as a whole
                       // needs one.
                       return TestSupport::arrayOfOne(answerForever(headWith("Transfer-Encoding: chunked\r\n") + "0\r\n", "X-T: v\r\n"));
                   },
                   false, QHttp::WrongContentLength, kBadChunks},
        // Challenge bodies read only to be dropped.
        TFaultCase{"ChallengeAnnouncingAGibibyte",
                   [] {
                       // The user is set, so the client means to answer the challenge and must
                       // first get past its body. It has to give up on that body instead of
                       // reading the whole GiB.
                       return TestSupport::arrayOfOne(answerForever(kBasicChallenge + "Content-Length: 1073741824\r\n\r\n", QByteArray(65536, 'x')));
                   },
                   true, QHttp::WrongContentLength, kTooLarge},
        TFaultCase{"ChallengeWithEndlessChunks",
                   [] {
                       // 8000 in hex is 0x8000, the 32768 bytes that follow, and the CRLF closes
                       // the chunk. The framing is thus correct and the error must come from the
                       // size of the body, not from bad chunks.
                       return TestSupport::arrayOfOne(answerForever(kBasicChallenge + "Transfer-Encoding: chunked\r\n\r\n",
                                                       "8000\r\n" + QByteArray(0x8000, 'x') + "\r\n"));
                   },
                   true, QHttp::WrongContentLength, kTooLarge},
        TFaultCase{"ChallengeUntilTheServerCloses",
                   [] { return TestSupport::arrayOfOne(answerForever(kBasicChallenge + "\r\n", QByteArray(65536, 'x'))); },
                   true, QHttp::WrongContentLength, kTooLarge},
        // Silence.
        TFaultCase{"NoAnswerAtAll", [] { return TestSupport::arrayOfOne(silentAfter(QByteArray())); }, false,
                   QHttp::UnknownError, "HTTP request failed"},
        TFaultCase{"StopsHalfWayThroughTheHead",
                   [] { return TestSupport::arrayOfOne(silentAfter("HTTP/1.1 200 OK\r\nContent-Le")); }, false,
                   QHttp::UnknownError, "HTTP request failed"},
        TFaultCase{"StopsHalfWayThroughTheBody",
                   [] { return TestSupport::arrayOfOne(silentAfter("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc")); },
                   false, QHttp::UnknownError, "HTTP request failed", "abc"}),
    [](const ::testing::TestParamInfo<TFaultCase>& info) { return std::string(info.param.name); });

TEST_F(HostileServerTest, AStaleNonceIsRetriedOnceWithTheNewNonce) {
    http->setUser(QStringLiteral("user"), QStringLiteral("secret"));
    // One connection for two requests. The first meets n1 before it has a nonce, then n2 as stale,
    // then gets its answer; the second meets n3 as stale and gets its answer.
    ASSERT_TRUE(startWith(TestSupport::arrayOfOne(QJsonArray{
        RawHttpPeer::readHead(), RawHttpPeer::send(digestStale("n1")), RawHttpPeer::readHead(),
        RawHttpPeer::send(digestStale("n2")), RawHttpPeer::readHead(), RawHttpPeer::send(kOk),
        RawHttpPeer::readHead(), RawHttpPeer::send(digestStale("n3")), RawHttpPeer::readHead(),
        RawHttpPeer::send(kOk), RawHttpPeer::drain()})));
    ASSERT_TRUE(getToTheEnd());
    EXPECT_EQ(http->error(), QHttp::NoError) << http->errorString().toStdString();
    EXPECT_EQ(recorder->body, "ok");
    const QByteArray sent = peer.received(0);
    EXPECT_TRUE(sent.contains("nonce=\"n2\""));
    // The next request has its own single retry, here for the nonce the
    // first one ended with.
    recorder->body.clear();
    // No setHost() here: the request stays on the connection that the first one left open, where
    // the script goes on.
    http->get(QStringLiteral("/"));
    ASSERT_TRUE(recorder->waitForDone(recorder->doneCount + 1, kBoundMs));
    EXPECT_EQ(http->error(), QHttp::NoError) << http->errorString().toStdString();
    EXPECT_EQ(recorder->body, "ok");
    // A retry count carried over from the first request would be used up by now, and this one
    // would have failed on n3.
    EXPECT_TRUE(peer.received(0).contains("nonce=\"n3\""));
}

TEST_F(HostileServerTest, AStaleNonceStormEndsAfterOneRetry) {
    http->setUser(QStringLiteral("user"), QStringLiteral("secret"));
    ASSERT_TRUE(startWith(TestSupport::arrayOfOne(QJsonArray{
        RawHttpPeer::readHead(), RawHttpPeer::send(digestStale("n1")), RawHttpPeer::readHead(),
        RawHttpPeer::send(digestStale("n2")), RawHttpPeer::readHead(),
        RawHttpPeer::send(digestStale("n3")), RawHttpPeer::drain()})));
    ASSERT_TRUE(getToTheEnd());
    EXPECT_EQ(http->error(), QHttp::AuthenticationRequiredError);
    // The count is taken after the close, when no further request can arrive on this connection.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return peer.sawClose(0); }));
    // The first try, its answer, and one retry with the new nonce.
    EXPECT_EQ(requestsIn(peer.received(0)), 3);
}

TEST_F(HostileServerTest, ALengthBesideChunkingIsIgnoredAndTheConnectionDropped) {
    // By its length the body would be the 3 bytes "5", CR and LF; by its chunks it is "hello".
    // Chunking wins, as HTTP/1.1 lays down, and the forged answer behind the last chunk must be
    // lost with the connection.
    ASSERT_TRUE(startWith(TestSupport::arrayOfOne(answerWith(
        headWith("Content-Length: 3\r\nTransfer-Encoding: chunked\r\n") + "5\r\nhello\r\n0\r\n\r\n" + kForged))));
    ASSERT_TRUE(getToTheEnd());
    EXPECT_EQ(http->error(), QHttp::NoError) << http->errorString().toStdString();
    EXPECT_EQ(recorder->body, "hello");
    // Awaited before the recovery, so that the drop is seen as the client's own doing and not as a
    // result of the next request.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return peer.sawClose(0); }));
    expectRecovery();
}

TEST_F(HostileServerTest, EqualLengthsInAListAreOneLength) {
    // Three values in two fields, all of them 2, so there is no doubt about the end of the body.
    // TwoLengthsThatDiffer is the counterpart that must fail.
    ASSERT_TRUE(startWith(TestSupport::arrayOfOne(answerWith(headWith("Content-Length: 2, 2\r\nContent-Length: 2\r\n") + "ok"))));
    ASSERT_TRUE(getToTheEnd());
    EXPECT_EQ(http->error(), QHttp::NoError) << http->errorString().toStdString();
    EXPECT_EQ(recorder->body, "ok");
}

// A POST that waits for its 100 gets heads cut at every line, while the
// continue wait runs out in between.
struct TCutCase {
    const char* name;
    // Sent in this order with a pause after each, so that the client sees them as separate
    // arrivals.
    QList<QByteArray> pieces;
};

void PrintTo(const TCutCase& c, std::ostream* os) { *os << c.name; }

class HostileCutHeads : public HostileServerTest, public ::testing::WithParamInterface<TCutCase> {};

TEST_P(HostileCutHeads, AreReadToTheirBlankLine) {
    QJsonArray steps{RawHttpPeer::readHead(false)};
    for (const QByteArray& piece : GetParam().pieces) {
        steps.append(RawHttpPeer::send(piece));
        // Shorter than the idle time-out of 400 ms, though the pauses add up to more: in
        // EveryLineApart the last piece leaves after 5 pauses, or 750 ms. The idle time must
        // therefore count from the latest arrival.
        steps.append(RawHttpPeer::pause(150));
    }
    steps.append(RawHttpPeer::drain());
    ASSERT_TRUE(peer.start(TestSupport::arrayOfOne(steps)));
    http->setHost(QStringLiteral("127.0.0.1"), peer.port());
    QHttpRequestHeader header(QStringLiteral("POST"), QStringLiteral("/"));
    header.setValue(QStringLiteral("Host"), QStringLiteral("127.0.0.1"));
    header.setValue(QStringLiteral("Expect"), QStringLiteral("100-continue"));
    // The client gets a pointer to this buffer, so it has to live until the request is done.
    QBuffer body;
    body.setData("payload");
    http->request(header, &body);
    ASSERT_TRUE(recorder->waitForDone(1, kBoundMs));
    EXPECT_EQ(http->error(), QHttp::NoError) << http->errorString().toStdString();
    ASSERT_FALSE(recorder->heads.isEmpty());
    // The last head counts, since a 100 may have been recorded before it; the final answer must be
    // the 200.
    EXPECT_EQ(recorder->heads.last().statusCode(), 200);
    EXPECT_EQ(recorder->body, "ok");
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, HostileCutHeads,
    ::testing::Values(TCutCase{"ContinueCutAfterItsStatusLine",
                               {"HTTP/1.1 100 Continue\r\n", "\r\nHTTP/1.1 200 OK\r\n", "Content-Length: 2\r\n\r\nok"}},
                      TCutCase{"FinalCutAfterItsStatusLine", {"HTTP/1.1 200 OK\r\n", "Content-Length: 2\r\n\r\nok"}},
                      TCutCase{"EveryLineApart",
                               {"HTTP/1.1 100 Continue\r\n", "\r\n", "HTTP/1.1 200 OK\r\n", "Content-Length: 2\r\n",
                                "\r\n", "ok"}}),
    [](const ::testing::TestParamInfo<TCutCase>& info) { return std::string(info.param.name); });

// A listener whose queue is full takes no further connection: the connect
// time-out must end the request.
TEST_F(HostileServerTest, AConnectionThatNeverOpensTimesOut) {
    // A bare socket, because the case needs control over the length of the queue and nobody may
    // accept from it.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    // The port stays 0 from the initialisation, so the kernel picks a free one, which
    // getsockname() reads back below.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
    // Linux still lets one connection into a queue of length 0; the filler takes that place.
    ASSERT_EQ(::listen(listener, 0), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const quint16 port = ntohs(address.sin_port);
    // Must stay connected until the end of the case, or the place in the queue could come free.
    QTcpSocket filler;
    filler.connectToHost(QStringLiteral("127.0.0.1"), port);
    ASSERT_TRUE(filler.waitForConnected(2000));

    http->setHost(QStringLiteral("127.0.0.1"), port);
    http->get(QStringLiteral("/"));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(recorder->waitForDone(1, kBoundMs));
    // An immediate refusal would give the same error code and text, so the time shows that the
    // connection timed out: at least 350 ms must have passed.
    EXPECT_GE(clock.elapsed(), kConnectTimeoutMs - 50);
    EXPECT_EQ(http->error(), QHttp::ConnectionRefused);
    EXPECT_EQ(http->errorString(), QStringLiteral("Connection refused (or timed out)"));
    ::close(listener);
}

// A body of 5 GB announced: its length is reported whole, not read as none
// or cut to 32 bits, while its first bytes come (the rest is never sent).
const QByteArray kPast32Bits = "HTTP/1.1 200 OK\r\nContent-Length: 5000000000\r\n\r\n" + QByteArray(1000, 'x');
// Must match the length in kPast32Bits. Cut to 32 bits it would read 705032704.
constexpr qint64 kAnnounced = 5000000000LL;

TEST_F(HostileServerTest, ALengthPast32BitsIsReportedWhole) {
    ASSERT_TRUE(startWith(TestSupport::arrayOfOne(silentAfter(kPast32Bits))));
    http->setHost(QStringLiteral("127.0.0.1"), peer.port());
    http->get(QStringLiteral("/"));
    // Waits for the 1000 bytes that are sent, so that the totals checked below come from a body
    // under way.
    ASSERT_TRUE(TestSupport::spinUntil(
        [&] { return !recorder->readProgress.isEmpty() && recorder->readProgress.last() == 1000; }));
    EXPECT_EQ(http->lastResponse().contentLength(), kAnnounced);
    EXPECT_EQ(recorder->readTotals.last(), kAnnounced);
    // The rest of the body does not come, so the case ends the request itself.
    http->abort();
    // The end may have been recorded already; then the present count satisfies the wait at once.
    // Otherwise the first end is awaited.
    ASSERT_TRUE(recorder->waitForDone(recorder->doneCount > 0 ? recorder->doneCount : 1, kBoundMs));
    expectRecovery();
}

// Runs the same announcement through THttpRequest on both back-ends. The request is a member so
// that TearDown() can end it, whatever point the test reached.
class HostileLengthOverBackEnds : public HostileServerTest, public Meshtide::Test::OverBothBackEnds {
protected:
    // Runs a request to the peer until its head came and, with the HTTP
    // client, the first 1000 bytes of its body (the network back-end holds
    // back progress that comes soon after the start).
    void receiveTheHead() {
        ASSERT_TRUE(peer.start(TestSupport::arrayOfOne(silentAfter(kPast32Bits))));
        ASSERT_TRUE(request.Initialize(TWebAddress()));
        QObject::connect(&request, &THttpRequest::sigDataReadProgress, [this](qint64 done, qint64 announced) {
            received = done;
            total = announced;
        });
        ASSERT_TRUE(
            request.SetUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(peer.port())), THttpRequest::eGet));
        ASSERT_TRUE(request.SubmitRequest(QString()));
        // The total stays at kUnknownLength until the head has been read, so a change of it marks
        // the head's arrival.
        ASSERT_TRUE(TestSupport::spinUntil(
            [&] { return request.GetResponseTotalLength() != THttpRequest::kUnknownLength; }, 20000));
        if (HttpClient()) {
            ASSERT_TRUE(TestSupport::spinUntil([&] { return received == 1000; }, 20000));
        }
    }
    void TearDown() override {
        // Cancelled before the peer is released, so the request does not see the close as a body
        // cut short. The base's TearDown() comes last, since its memory check should cover the
        // whole case.
        request.CancelRequest();
        peer.release(QStringLiteral("go"));
        HostileServerTest::TearDown();
    }

    THttpRequest request;
    qint64 received = 0;
    qint64 total = 0;
};

INSTANTIATE_TEST_SUITE_P(BackEnds, HostileLengthOverBackEnds, Meshtide::Test::BothBackEnds(),
                         Meshtide::Test::BackEndName);

TEST_P(HostileLengthOverBackEnds, TheRequestReportsALengthPast32BitsWhole) {
    receiveTheHead();
    EXPECT_EQ(request.GetResponseTotalLength(), kAnnounced);
    // With the network back-end no progress may have come yet; a total of 0 would then say nothing
    // about the length.
    if (received > 0) {
        EXPECT_EQ(total, kAnnounced);
    }
}

// The back-ends' traces are the library's log's to keep, never standard error's.
TEST_P(HostileLengthOverBackEnds, TracesGoThroughTheLibrarysLog) {
    // Both captures start before the request, so that traces from its very beginning are caught.
    Meshtide::Test::LoggerCapture log;
    TestSupport::QtMessageCapture messages;
    receiveTheHead();
    const QString source = HttpClient() ? QStringLiteral("meshtide/bvutils/HttpRequestQHttpHelper")
                                        : QStringLiteral("meshtide/bvutils/HttpRequestQNetworkHelper");
    // Shows that the back-end does trace; without this the loop below would also pass for one that
    // says nothing at all.
    EXPECT_FALSE(log.texts(source).isEmpty());
    for (const QString& text : messages.texts(QtDebugMsg))
        EXPECT_FALSE(text.startsWith("THttpRequestQ")) << text.toStdString();
}

class HostileBodyOverBackEnds : public HostileServerTest, public Meshtide::Test::OverBothBackEnds {};

INSTANTIATE_TEST_SUITE_P(BackEnds, HostileBodyOverBackEnds, Meshtide::Test::BothBackEnds(),
                         Meshtide::Test::BackEndName);

// 64 MiB of zeros sent deflated although nobody asked: the body arrives as
// sent, within the fixture's bound on the peak, never inflated.
TEST_P(HostileBodyOverBackEnds, ACompressedBodyComesAsSentNeverInflated) {
    // 64 MiB is twice the growth that the fixture allows, so inflating the body whole in memory
    // would fail the case in TearDown() even if the bytes were dropped later.
    const QByteArray bomb = TestSupport::compressionBomb(qint64(64) << 20);
    ASSERT_TRUE(peer.start(TestSupport::arrayOfOne(answerWith(
        headWith("Content-Encoding: deflate\r\nContent-Length: " + QByteArray::number(bomb.size()) + "\r\n") +
        bomb))));
    THttpRequest request;
    ASSERT_TRUE(request.Initialize(TWebAddress()));
    QByteArray body;
    bool done = false;
    // Pieces are appended as they come, so the comparison below also fails if a piece were handed
    // out twice.
    QObject::connect(&request, &THttpRequest::sigReadyRead, [&] { body += request.GetResponseData(); });
    QObject::connect(&request, &THttpRequest::sigDone, [&](bool) {
        // Takes what came in after the last sigReadyRead.
        body += request.GetResponseData();
        done = true;
    });
    ASSERT_TRUE(request.SetUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(peer.port())), THttpRequest::eGet));
    ASSERT_TRUE(request.SubmitRequest(QString()));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return done; }, 20000));
    EXPECT_EQ(body.size(), bomb.size());
    // Compared inside EXPECT_TRUE so that a failure does not print both bodies; the sizes above
    // already give a readable hint.
    EXPECT_TRUE(body == bomb);
    // Lower-cased first, since the case of letters carries no meaning in header names and codings.
    EXPECT_FALSE(peer.received(0).toLower().contains("gzip")) << peer.received(0).toStdString();
}

}  // namespace

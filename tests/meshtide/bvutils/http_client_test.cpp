// The library's own HTTP client over plain loopback connections: its queue
// and signals, what it writes, how it reads scripted responses, its
// connections and errors, and its receive buffer.

#include "meshtide/bvutils/Timing.h"
#include "meshtide/bvutils/qhttp.h"
#include "meshtide/bvutils/qringbuffer_p.h"
#include "tests/meshtide/support/http_client_recorder.h"
#include "tests/meshtide/support/raw_http_peer.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/peer_process.h"
#include "tests/support/qt_message_capture.h"
#include "tests/support/nested_json.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

using Meshtide::Test::HttpClientRecorder;
using Meshtide::Test::RawHttpPeer;

namespace {

const QByteArray kOk = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";

// The length is computed from the body, so a case can change the text without breaking the framing
// of the responses that follow it.
QByteArray okWith(const QByteArray& body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" +
           body;
}

// The head lines of a recorded request, without their CR LF.
QList<QByteArray> headLines(const QByteArray& raw) {
    // The cut is made before the CR LF of the last field, so splitting at LF leaves a CR on each
    // line but the last: "GET / HTTP/1.1\r\nHost: x\r\n\r\n" gives "GET / HTTP/1.1\r" and "Host:
    // x". A recording without a blank line is split as a whole.
    const int end = raw.indexOf("\r\n\r\n");
    return raw.left(end < 0 ? raw.size() : end).split('\n');
}

// The loop variable is a copy because its CR, if there is one, is chopped off. The comparison is
// for the whole line and its case, so the callers also pin down how the client spells a field.
bool hasLine(const QByteArray& raw, const QByteArray& line) {
    for (QByteArray each : headLines(raw)) {
        if (each.endsWith('\r')) each.chop(1);
        if (each == line) return true;
    }
    return false;
}

// The name is compared without regard to case, so that an absent field is really absent in any
// spelling. The colon keeps "Host" from matching a longer name that starts in the same way.
bool hasFieldNamed(const QByteArray& raw, const QByteArray& name) {
    for (const QByteArray& each : headLines(raw)) {
        if (each.toLower().startsWith(name.toLower() + ":")) return true;
    }
    return false;
}

// A socket that notes each write and each write report, with the time.
class RecordingSocket : public QTcpSocket {
public:
    // A true write marks bytes handed to the socket, and a false one marks the socket's report
    // that bytes have left. The time counts from the making of the socket.
    struct TEvent {
        bool write;
        qint64 bytes;
        qint64 atMs;
    };

    RecordingSocket() {
        // The clock must run before the first event. Connecting in the constructor puts this slot
        // ahead of those the client connects later, and Qt calls slots in the order of their
        // connection. A report is therefore noted before the write that the client makes in answer
        // to it.
        clock.start();
        connect(this, &QIODevice::bytesWritten, this,
                [this](qint64 n) { events.push_back({false, n, clock.elapsed()}); });
    }

    std::vector<TEvent> events;
    QElapsedTimer clock;

protected:
    qint64 writeData(const char* data, qint64 length) override {
        // The call is noted before it is passed on, with the length that was asked for and not the
        // one the socket accepted.
        events.push_back({true, length, clock.elapsed()});
        return QTcpSocket::writeData(data, length);
    }
};

class HttpClientTest : public ::testing::Test {
protected:
    // The scale is shared by the whole process, and two of the cases change it. The destructor
    // puts it back even when a failed assertion has left the case early.
    ~HttpClientTest() override { TTiming::SetScale(1.0); }

    // One connection that reads a request and sends the answer.
    bool startAnswering(const QByteArray& answer) {
        return peer.start(TestSupport::arrayOfOne(QJsonArray{RawHttpPeer::readHead(), RawHttpPeer::send(answer)}));
    }

    // The peer must be started first, since its port is read here. The call just queues the host,
    // so it has to come before the requests that are meant for it.
    void toPeer() { http.setHost(QStringLiteral("127.0.0.1"), peer.port()); }

    TestSupport::CoreApplication app;
    RawHttpPeer peer;
    // Outlives the client that may use it.
    RecordingSocket socket;
    QHttp http;
    HttpClientRecorder recorder{http};
};

// ---------------------------------------------------------------- queue

TEST_F(HttpClientTest, SetHostThenGetReportInTheQueuesOrder) {
    ASSERT_TRUE(peer.start(
        TestSupport::arrayOfOne(QJsonArray{RawHttpPeer::readHead(), RawHttpPeer::send(kOk), RawHttpPeer::drain()})));
    const int hostId = http.setHost(QStringLiteral("127.0.0.1"), peer.port());
    const int getId = http.get(QStringLiteral("/a"));
    // Each queued call takes the next id, and the setting of the host counts as a request like any
    // other.
    EXPECT_EQ(getId, hostId + 1);
    EXPECT_TRUE(recorder.events.isEmpty()) << "the first request starts on the next turn";

    ASSERT_TRUE(recorder.waitForDone());
    // Setting the host is finished before any connection is made. The states then run from
    // connecting (2) over sending (3) and reading (4) to connected (5), which is reached before
    // the request is reported as finished. No unconnected state follows, so the connection still
    // stands when done is emitted.
    const QStringList expected = {
        QStringLiteral("started %1").arg(hostId), QStringLiteral("finished %1 0").arg(hostId),
        QStringLiteral("started %1").arg(getId),  QStringLiteral("state 2"),
        QStringLiteral("state 3"),                QStringLiteral("state 4"),
        QStringLiteral("state 5"),                QStringLiteral("finished %1 0").arg(getId),
        QStringLiteral("done 0")};
    EXPECT_EQ(recorder.events, expected);
    EXPECT_EQ(recorder.body, QByteArray("ok"));
    EXPECT_EQ(http.lastResponse().statusCode(), 200);
    EXPECT_EQ(http.error(), QHttp::NoError);
}

TEST_F(HttpClientTest, IdsAreUniqueAndGrowingAcrossClientsOnTwoThreads) {
    std::vector<int> ids[2];
    // The client is made, used and destroyed in the thread that runs this function, as a QObject
    // requires. No event loop runs there, so the requests are queued for their ids and none of
    // them is started.
    auto queueMany = [](std::vector<int>& out) {
        QHttp http;
        for (int i = 0; i < 500; ++i) out.push_back(http.setHost(QStringLiteral("127.0.0.1"), 1));
    };
    // Joined, so that the lists are read after the threads' writes (a
    // QThread's wait can find the thread ended through Qt's own mutex alone).
    std::thread first(queueMany, std::ref(ids[0]));
    std::thread second(queueMany, std::ref(ids[1]));
    first.join();
    second.join();

    std::set<int> all;
    for (const auto& list : ids) {
        // Sorted alone would allow equal neighbours. Together with the count of 1000 different ids
        // from two lists of 500 it means that the ids grow strictly within each client.
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
        all.insert(list.begin(), list.end());
    }
    EXPECT_EQ(all.size(), 1000u);
}

TEST_F(HttpClientTest, EmptyPathSendsTheRootAndWarnsOnce) {
    ASSERT_TRUE(startAnswering(kOk));
    // The capture begins before the request is queued, so it does not matter whether the warning
    // comes at the call or at the start of the request.
    TestSupport::QtMessageCapture capture;
    toPeer();
    http.get(QString());
    ASSERT_TRUE(recorder.waitForDone());
    EXPECT_TRUE(peer.received(0).startsWith("GET / HTTP/1.1\r\n")) << peer.received(0).constData();
    // The full list of warnings is compared, so a second copy or a warning of another kind would
    // fail the case too.
    EXPECT_EQ(capture.texts(QtWarningMsg),
              QStringList{QStringLiteral("QHttp: empty path requested is invalid -- using '/'")});
}

TEST_F(HttpClientTest, AbortDuringATransferEndsItOnceAndDropsLaterRequests) {
    // The response promises 100 bytes and delivers five, and the script then waits for a file that
    // the case does not release. Neither the length nor a close can end the transfer, which leaves
    // the abort.
    ASSERT_TRUE(peer.start(TestSupport::arrayOfOne(QJsonArray{
        RawHttpPeer::readHead(),
        RawHttpPeer::send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nfirst"),
        RawHttpPeer::waitFile(QStringLiteral("never"))})));
    toPeer();
    const int getId = http.get(QStringLiteral("/slow"));
    const int laterId = http.get(QStringLiteral("/later"));
    // The abort comes from inside one of the client's own signals, while it is still handling the
    // bytes that have arrived.
    QObject::connect(&http, &QHttp::readyRead, &http, [this] { http.abort(); });

    ASSERT_TRUE(recorder.waitForDone());
    // The extra turns of the event loop give a second finish or done the chance to show up before
    // they are counted.
    TestSupport::spinFor(200);
    EXPECT_EQ(recorder.finishedOf(getId), QStringList{QStringLiteral("finished %1 1").arg(getId)});
    EXPECT_EQ(recorder.doneCount, 1);
    EXPECT_TRUE(recorder.doneError);
    EXPECT_FALSE(recorder.events.contains(QStringLiteral("started %1").arg(laterId)));
    EXPECT_TRUE(recorder.finishedOf(laterId).isEmpty());
    EXPECT_EQ(http.error(), QHttp::Aborted);
    EXPECT_EQ(http.errorString(), QStringLiteral("Request aborted"));
    // An id of 0 means that no request is running.
    EXPECT_EQ(http.currentId(), 0);
}

TEST_F(HttpClientTest, ClearPendingRequestsKeepsTheRunningOne) {
    ASSERT_TRUE(startAnswering(kOk));
    toPeer();
    const int getId = http.get(QStringLiteral("/a"));
    const int secondId = http.get(QStringLiteral("/b"));
    http.get(QStringLiteral("/c"));
    // The signal also comes for the setting of the host, so the slot waits for the first GET. The
    // running request does not count as pending: after the clearing nothing is pending, yet
    // currentId still names it and it finishes without an error.
    QObject::connect(&http, &QHttp::requestStarted, &http, [&](int id) {
        if (id != getId) return;
        EXPECT_TRUE(http.hasPendingRequests());
        http.clearPendingRequests();
        EXPECT_FALSE(http.hasPendingRequests());
        EXPECT_EQ(http.currentId(), getId);
    });
    ASSERT_TRUE(recorder.waitForDone());
    EXPECT_EQ(recorder.finishedOf(getId), QStringList{QStringLiteral("finished %1 0").arg(getId)});
    EXPECT_FALSE(recorder.events.contains(QStringLiteral("started %1").arg(secondId)));
    EXPECT_FALSE(recorder.doneError);
}

TEST_F(HttpClientTest, DestroyingAClientWithQueuedRequestsEmitsTheAbortFirst) {
    // The client lives on the heap so that the case can choose the moment of its destruction. The
    // fixture's recorder watches another client, so the signals are gathered by hand.
    auto client = std::make_unique<QHttp>();
    QStringList events;
    const int hostId = client->setHost(QStringLiteral("127.0.0.1"), 1);
    client->get(QStringLiteral("/never"));
    QObject::connect(client.get(), &QHttp::requestFinished, [&](int id, bool error) {
        events << QStringLiteral("finished %1 %2").arg(id).arg(int(error));
    });
    QObject::connect(client.get(), &QHttp::done,
                     [&](bool error) { events << QStringLiteral("done %1").arg(int(error)); });
    // No turn of the event loop has passed, so neither request was started. The destructor reports
    // the head of the queue, the setting of the host, as finished with an error and then emits
    // done; the GET behind it is dropped without a signal.
    client.reset();
    EXPECT_EQ(events, (QStringList{QStringLiteral("finished %1 1").arg(hostId),
                                   QStringLiteral("done 1")}));
}

TEST_F(HttpClientTest, SlotThatAbortsInsideRequestFinishedIsSurvived) {
    ASSERT_TRUE(startAnswering(kOk));
    toPeer();
    const int getId = http.get(QStringLiteral("/a"));
    http.get(QStringLiteral("/b"));
    QObject::connect(&http, &QHttp::requestFinished, &http, [&](int id, bool) {
        // The abort falls between the end of one request and the start of the next. The first
        // keeps its result, hence "finished" with 0, while the queue as a whole ends with an
        // error.
        if (id == getId) http.abort();
    });
    ASSERT_TRUE(recorder.waitForDone());
    TestSupport::spinFor(100);
    EXPECT_EQ(recorder.finishedOf(getId), QStringList{QStringLiteral("finished %1 0").arg(getId)});
    EXPECT_EQ(recorder.doneCount, 1);
    EXPECT_TRUE(recorder.doneError);
}

// ---------------------------------------------------------------- writing

TEST_F(HttpClientTest, HostFieldCarriesThePortAndRequestAddsNone) {
    // Both requests are served on one connection, so received(0) holds them one behind the other
    // and has to be split before the fields of each can be checked.
    ASSERT_TRUE(peer.start(TestSupport::arrayOfOne(QJsonArray{RawHttpPeer::readHead(), RawHttpPeer::send(kOk),
                                                 RawHttpPeer::readHead(), RawHttpPeer::send(kOk)})));
    toPeer();
    http.get(QStringLiteral("/a"));
    // A header passed to request() is sent without a Host field being added, whereas get() fills
    // in Host and Connection itself.
    http.request(QHttpRequestHeader(QStringLiteral("GET"), QStringLiteral("/b")));
    ASSERT_TRUE(recorder.waitForDone());
    const QByteArray raw = peer.received(0);
    const int second = raw.indexOf("GET /b");
    ASSERT_GT(second, 0) << raw.constData();
    EXPECT_TRUE(hasLine(raw.left(second), "Host: 127.0.0.1:" + QByteArray::number(peer.port())));
    EXPECT_TRUE(hasLine(raw.left(second), "Connection: Keep-Alive"));
    EXPECT_FALSE(hasFieldNamed(raw.mid(second), "Host"));
}

TEST_F(HttpClientTest, PostOfEmptyBytesSendsALengthOfZero) {
    ASSERT_TRUE(startAnswering(kOk));
    toPeer();
    // Even a null byte array counts as a body here, one of length zero. The server therefore
    // learns that nothing follows the head.
    http.post(QStringLiteral("/p"), QByteArray());
    ASSERT_TRUE(recorder.waitForDone());
    EXPECT_TRUE(hasLine(peer.received(0), "content-length: 0")) << peer.received(0).constData();
}

TEST_F(HttpClientTest, PostOfADeviceThatCannotOpenSendsNeitherBodyNorLength) {
    ASSERT_TRUE(startAnswering(kOk));
    QFile missing(QStringLiteral("/nonexistent/folder/body.bin"));
    http.setHost(QStringLiteral("127.0.0.1"), peer.port());
    // The device cannot be opened, yet the request is sent all the same, and it ends with the
    // blank line behind its head.
    http.post(QStringLiteral("/p"), &missing);
    ASSERT_TRUE(recorder.waitForDone());
    const QByteArray raw = peer.received(0);
    EXPECT_FALSE(hasFieldNamed(raw, "content-length")) << raw.constData();
    EXPECT_TRUE(raw.endsWith("\r\n\r\n"));
    EXPECT_EQ(recorder.body, QByteArray("ok"));
}

TEST_F(HttpClientTest, DeviceBodyLeavesInPiecesOfAtMost4096AfterEachWriteReport) {
    ASSERT_TRUE(startAnswering(kOk));
    QByteArray body(10000, 'x');
    // The letters repeat every 26 bytes, which does not divide 4096: the second piece begins with
    // the 15th letter. Pieces that were swapped or sent twice would thus change the body.
    for (int i = 0; i < body.size(); ++i) body[i] = char('a' + i % 26);
    QBuffer device(&body);
    // The recording socket has to be in place before the connection is made, or the events would
    // go unrecorded.
    http.setSocket(&socket);
    toPeer();
    http.post(QStringLiteral("/upload"), &device);
    ASSERT_TRUE(recorder.waitForDone());
    ASSERT_FALSE(recorder.doneError) << http.errorString().toStdString();

    const QByteArray raw = peer.received(0);
    // The four bytes added are the blank line's CR LF CR LF, which belong to the head.
    const int headLength = raw.indexOf("\r\n\r\n") + 4;
    EXPECT_EQ(raw.mid(headLength), body);
    std::vector<std::pair<bool, qint64>> seen;
    for (const auto& event : socket.events) seen.emplace_back(event.write, event.bytes);
    // Writes and reports must alternate, which shows that the client does not load the whole
    // device into the socket at once. The sizes follow from the body: 10000 is 4096 twice and a
    // rest of 1808.
    const std::vector<std::pair<bool, qint64>> expected = {
        {true, headLength}, {false, headLength}, {true, 4096}, {false, 4096},
        {true, 4096},       {false, 4096},       {true, 1808}, {false, 1808}};
    EXPECT_EQ(seen, expected);
    // The progress is a running total that includes the head, so it ends at the length of the head
    // plus 10000.
    EXPECT_EQ(recorder.sendProgress,
              (QList<int>{headLength, headLength + 4096, headLength + 8192, headLength + 10000}));
}

QHttpRequestHeader expectingContinue(quint16 port) {
    QHttpRequestHeader header(QStringLiteral("POST"), QStringLiteral("/wait"));
    // The Host field is set by hand because request() sends the header without adding one.
    header.setValue(QStringLiteral("Host"), QStringLiteral("127.0.0.1:%1").arg(port));
    header.setValue(QStringLiteral("Expect"), QStringLiteral("100-continue"));
    return header;
}

TEST_F(HttpClientTest, ExpectContinueHoldsTheBodyForTheWaitWithoutAnAnswer) {
    // The scale shortens the wait to keep the case quick: 500 ms at a quarter means 2000 ms at
    // full scale.
    TTiming::SetScale(0.25);
    const qint64 wait = TTiming::Find(QStringLiteral("QHttp/ContinueWait"))->Milliseconds();
    ASSERT_EQ(wait, 500);
    // The body is read in a step of its own behind the head, and no interim answer is sent. So it
    // is the client's wait running out that lets the body go.
    ASSERT_TRUE(peer.start(TestSupport::arrayOfOne(QJsonArray{RawHttpPeer::readHead(false),
                                                 QJsonObject{{QStringLiteral("read"), 100}},
                                                 RawHttpPeer::send(kOk)})));
    QByteArray body(100, 'b');
    QBuffer device(&body);
    http.setSocket(&socket);
    toPeer();
    http.request(expectingContinue(peer.port()), &device);
    ASSERT_TRUE(recorder.waitForDone());
    ASSERT_FALSE(recorder.doneError);
    // The first event is the write of the head, the second its report and the third the write of
    // the body. The size is asserted first because the entries are read by index.
    ASSERT_GE(socket.events.size(), 3u);
    ASSERT_TRUE(socket.events[0].write);
    ASSERT_TRUE(socket.events[2].write);
    EXPECT_EQ(socket.events[2].bytes, 100);
    // A coarse timer may fire up to 5 % early, and the clock rounds down.
    EXPECT_GE(socket.events[2].atMs - socket.events[0].atMs, wait * 90 / 100);
}

TEST_F(HttpClientTest, AHundredAnswerReleasesTheBodyAtOnce) {
    // A wait far beyond the case's deadline: only the 100 can release it.
    TTiming::SetScale(60);
    ASSERT_TRUE(peer.start(TestSupport::arrayOfOne(QJsonArray{RawHttpPeer::readHead(false), RawHttpPeer::send("HTTP/1.1 100 Continue\r\n\r\n"),
                   QJsonObject{{QStringLiteral("read"), 100}}, RawHttpPeer::send(kOk)})));
    QByteArray body(100, 'b');
    QBuffer device(&body);
    toPeer();
    http.request(expectingContinue(peer.port()), &device);
    ASSERT_TRUE(recorder.waitForDone(1, 30000));
    EXPECT_FALSE(recorder.doneError);
    EXPECT_TRUE(peer.received(0).endsWith(body));
    // The interim 100 is consumed inside the client; the head that is announced is the final one.
    ASSERT_EQ(recorder.heads.size(), 1);
    EXPECT_EQ(recorder.heads.first().statusCode(), 200);
}

// ---------------------------------------------------------------- reading

TEST_F(HttpClientTest, HeadSplitInsideALineIsAssembled) {
    // The cuts fall inside the reason phrase, inside a known field name and inside an unknown one.
    // The pauses make it likely that the pieces arrive in separate reads, so that the client has
    // to keep an unfinished line until its rest comes.
    ASSERT_TRUE(peer.start(TestSupport::arrayOfOne(QJsonArray{
        RawHttpPeer::readHead(), RawHttpPeer::send("HTTP/1.1 200 O"), RawHttpPeer::pause(100),
        RawHttpPeer::send("K\r\nContent-Le"), RawHttpPeer::pause(100),
        RawHttpPeer::send("ngth: 3\r\nX-Fi"), RawHttpPeer::pause(100),
        RawHttpPeer::send("eld: v\r\n\r\nabc")})));
    toPeer();
    http.get(QStringLiteral("/"));
    ASSERT_TRUE(recorder.waitForDone());
    ASSERT_EQ(recorder.heads.size(), 1);
    EXPECT_EQ(recorder.heads.first().reasonPhrase(), QStringLiteral("OK"));
    // The field was sent as X-Field, so this also shows that names are looked up without regard to
    // case.
    EXPECT_EQ(recorder.heads.first().value(QStringLiteral("x-field")), QStringLiteral("v"));
    EXPECT_EQ(recorder.body, QByteArray("abc"));
}

TEST_F(HttpClientTest, AHundredAndTheFinalHeadInOneReadAnnounceOneHead) {
    // Both heads arrive together. The client must go on parsing what it already holds after the
    // 100, as no further data will come to wake it.
    ASSERT_TRUE(startAnswering("HTTP/1.1 100 Continue\r\n\r\n" + kOk));
    toPeer();
    http.get(QStringLiteral("/"));
    ASSERT_TRUE(recorder.waitForDone());
    ASSERT_EQ(recorder.heads.size(), 1);
    EXPECT_EQ(recorder.heads.first().statusCode(), 200);
    EXPECT_EQ(recorder.body, QByteArray("ok"));
}

struct TNoBodyCase {
    const char* method;
    const char* status;
};

class HttpClientNoBody : public HttpClientTest,
                         public ::testing::WithParamInterface<TNoBodyCase> {};

TEST_P(HttpClientNoBody, FinishesWithoutABodyAndTheNextResponseReadsRight) {
    const TNoBodyCase& row = GetParam();
    // The head announces five bytes that are not sent. A client that waited for them would swallow
    // "HTTP/" from the start of the next response, so the second head and the body "next" show
    // that it takes the response as finished at the blank line.
    const QByteArray first = QByteArray("HTTP/1.1 ") + row.status + "\r\nContent-Length: 5\r\n\r\n";
    ASSERT_TRUE(peer.start(TestSupport::arrayOfOne(QJsonArray{RawHttpPeer::readHead(), RawHttpPeer::send(first),
                                                 RawHttpPeer::readHead(),
                                                 RawHttpPeer::send(okWith("next"))})));
    toPeer();
    http.request(QHttpRequestHeader(QString::fromLatin1(row.method), QStringLiteral("/x")));
    http.get(QStringLiteral("/y"));
    ASSERT_TRUE(recorder.waitForDone());
    EXPECT_FALSE(recorder.doneError) << http.errorString().toStdString();
    ASSERT_EQ(recorder.heads.size(), 2);
    EXPECT_EQ(recorder.heads.at(1).statusCode(), 200);
    EXPECT_EQ(recorder.body, QByteArray("next"));
    EXPECT_EQ(peer.connections(), 1);
}

INSTANTIATE_TEST_SUITE_P(Statuses, HttpClientNoBody,
                         ::testing::Values(TNoBodyCase{"HEAD", "200 OK"},
                                           TNoBodyCase{"GET", "204 No Content"},
                                           TNoBodyCase{"GET", "205 Reset Content"},
                                           TNoBodyCase{"GET", "304 Not Modified"}));

const QByteArray kChunkedHead = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
// The second chunk's size line carries an extension that has to be skipped. The third is sized in
// hex: E is 14, for " in" with 3 bytes, two line ends with 4 and "chunks." with 7, so it holds
// line ends that must not be taken for framing. A trailer field stands between the last chunk and
// the blank line.
const QByteArray kChunkedBody =
    "4\r\nWiki\r\n5;name=value\r\npedia\r\nE\r\n in\r\n\r\nchunks.\r\n0\r\nTrailer: t\r\n\r\n";

TEST_F(HttpClientTest, ChunkedBodyFedByteByByteEqualsTheWholeOne) {
    ASSERT_TRUE(peer.start(TestSupport::arrayOfOne(QJsonArray{RawHttpPeer::readHead(), RawHttpPeer::send(kChunkedHead + kChunkedBody),
                   RawHttpPeer::readHead(), RawHttpPeer::send(kChunkedHead),
                   RawHttpPeer::sendBytewise(kChunkedBody)})));
    toPeer();
    const int wholeId = http.get(QStringLiteral("/whole"));
    QByteArray whole;
    QObject::connect(&http, &QHttp::requestFinished, &http, [&](int id, bool) {
        // The first body is moved aside and the recorder emptied before the next request fills it
        // again. The comma puts both steps under the one condition.
        if (id == wholeId) whole = recorder.body, recorder.body.clear();
    });
    http.get(QStringLiteral("/bytewise"));
    ASSERT_TRUE(recorder.waitForDone());
    EXPECT_FALSE(recorder.doneError) << http.errorString().toStdString();
    EXPECT_EQ(whole, QByteArray("Wikipedia in\r\n\r\nchunks."));
    EXPECT_EQ(recorder.body, whole);
}

class HttpClientBadChunk : public HttpClientTest,
                           public ::testing::WithParamInterface<const char*> {};

TEST_P(HttpClientBadChunk, EndsWithWrongContentLength) {
    // A good chunk goes first, so the error has to be found at a later size line while part of the
    // body has already arrived.
    ASSERT_TRUE(startAnswering(kChunkedHead + "3\r\nabc\r\n" + GetParam() + "\r\nxyz\r\n0\r\n\r\n"));
    toPeer();
    http.get(QStringLiteral("/"));
    ASSERT_TRUE(recorder.waitForDone());
    EXPECT_TRUE(recorder.doneError);
    EXPECT_EQ(http.error(), QHttp::WrongContentLength);
    EXPECT_EQ(http.errorString(), QStringLiteral("Invalid HTTP chunked body"));
}

// In turn these are no hex digits, two negative numbers, 2 to the power of 31, which is one more
// than a signed 32-bit int can hold, a prefix that number parsers often accept, and an empty line.
INSTANTIATE_TEST_SUITE_P(SizeLines, HttpClientBadChunk,
                         ::testing::Values("zz", "-1", "-2", "80000000", "0x3", ""));

TEST_F(HttpClientTest, AChunkWithoutItsCrLfIsDeliveredButItsLastByte) {
    // The chunk's five bytes are all sent, but the line end that closes it is held back until the
    // case releases the file.
    ASSERT_TRUE(peer.start(TestSupport::arrayOfOne(QJsonArray{
        RawHttpPeer::readHead(), RawHttpPeer::send(kChunkedHead + "5\r\nabcde"),
        RawHttpPeer::waitFile(QStringLiteral("go")), RawHttpPeer::send("\r\n0\r\n\r\n")})));
    toPeer();
    http.get(QStringLiteral("/"));
    // Four bytes are the most that may come before the release. The extra 200 ms show that the
    // fifth is really kept back and not just late.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return recorder.body.size() >= 4; }, 20000));
    TestSupport::spinFor(200);
    EXPECT_EQ(recorder.body, QByteArray("abcd"));
    peer.release(QStringLiteral("go"));
    ASSERT_TRUE(recorder.waitForDone());
    EXPECT_FALSE(recorder.doneError);
    EXPECT_EQ(recorder.body, QByteArray("abcde"));
}

TEST_F(HttpClientTest, BytesBeyondTheContentLengthStayForTheNextResponse) {
    // The first send runs on into the head of the second response, before the second request has
    // been read. The client has to end the first body after three bytes and keep the rest until it
    // reads the next head.
    ASSERT_TRUE(peer.start(TestSupport::arrayOfOne(QJsonArray{
        RawHttpPeer::readHead(), RawHttpPeer::send(okWith("abc") + "HTTP/1.1 200 OK\r\nContent-Len"),
        RawHttpPeer::readHead(), RawHttpPeer::send("gth: 3\r\n\r\nxyz")})));
    toPeer();
    http.get(QStringLiteral("/1"));
    http.get(QStringLiteral("/2"));
    ASSERT_TRUE(recorder.waitForDone());
    EXPECT_FALSE(recorder.doneError) << http.errorString().toStdString();
    EXPECT_EQ(recorder.body, QByteArray("abcxyz"));
    ASSERT_EQ(recorder.heads.size(), 2);
    EXPECT_EQ(recorder.heads.at(1).contentLength(), 3);
}

TEST_F(HttpClientTest, ALengthBodyArrivingInPiecesUnreadEndsAtItsLength) {
    ASSERT_TRUE(peer.start(TestSupport::arrayOfOne(QJsonArray{
        RawHttpPeer::readHead(), RawHttpPeer::send("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nabc"),
        RawHttpPeer::pause(100), RawHttpPeer::send("defHTTP/1.1 200 OK\r\nContent-Len"),
        RawHttpPeer::readHead(), RawHttpPeer::send("gth: 3\r\n\r\nxyz")})));
    // The bodies stay in the client's buffer. It must therefore count what has arrived against the
    // length itself and cannot rely on how much was read out.
    recorder.readBody = false;
    toPeer();
    const int firstId = http.get(QStringLiteral("/1"));
    QByteArray first;
    // The first body is taken when its request finishes, before the second response adds to the
    // same buffer. "abc" and "def" make up the six bytes; what followed them in the same send must
    // not be among them.
    QObject::connect(&http, &QHttp::requestFinished, &http, [&](int id, bool) {
        if (id == firstId) first = http.readAll();
    });
    http.get(QStringLiteral("/2"));
    ASSERT_TRUE(recorder.waitForDone());
    EXPECT_FALSE(recorder.doneError) << http.errorString().toStdString();
    EXPECT_EQ(first, QByteArray("abcdef"));
    EXPECT_EQ(http.readAll(), QByteArray("xyz"));
}

TEST_F(HttpClientTest, ABodyWithoutLengthEndsOnlyWhenTheServerCloses) {
    // With neither a length nor chunks, the close is the regular end of the body, so the request
    // finishes without an error.
    ASSERT_TRUE(peer.start(TestSupport::arrayOfOne(QJsonArray{
        RawHttpPeer::readHead(), RawHttpPeer::send("HTTP/1.1 200 OK\r\n\r\npart1"),
        RawHttpPeer::waitFile(QStringLiteral("go")), RawHttpPeer::send("part2"),
        RawHttpPeer::close()})));
    toPeer();
    const int getId = http.get(QStringLiteral("/"));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return recorder.body == "part1"; }, 20000));
    // The pause shows that a gap in the data is not taken for the end of the body.
    TestSupport::spinFor(200);
    EXPECT_TRUE(recorder.finishedOf(getId).isEmpty());
    peer.release(QStringLiteral("go"));
    ASSERT_TRUE(recorder.waitForDone());
    EXPECT_EQ(recorder.finishedOf(getId), QStringList{QStringLiteral("finished %1 0").arg(getId)});
    EXPECT_EQ(recorder.body, QByteArray("part1part2"));
}

class HttpClientBrokenOff : public HttpClientTest,
                            public ::testing::WithParamInterface<const char*> {};

// The server's close is reported before the disconnection.
TEST_P(HttpClientBrokenOff, ABodyTheServerBreaksOffFails) {
    ASSERT_TRUE(peer.start(TestSupport::arrayOfOne(QJsonArray{RawHttpPeer::readHead(),
                                                 RawHttpPeer::send(GetParam()), RawHttpPeer::close()})));
    toPeer();
    http.get(QStringLiteral("/"));
    ASSERT_TRUE(recorder.waitForDone());
    EXPECT_TRUE(recorder.doneError);
    EXPECT_EQ(http.error(), QHttp::WrongContentLength);
}

// The first row announces ten bytes and sends five; the second lacks the closing chunk of size 0.
// In both the client can tell that something is missing, so the close is an error here, unlike for
// a body without a length.
INSTANTIATE_TEST_SUITE_P(
    Bodies, HttpClientBrokenOff,
    ::testing::Values("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhalf!",
                      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n"));

// The pair holds the padding in KiB and whether the head must be refused.
class HttpClientHeadLimit : public HttpClientTest,
                            public ::testing::WithParamInterface<std::pair<int, bool>> {};

TEST_P(HttpClientHeadLimit, AHeadBeyond64KiBFails) {
    // Padding of 63 KiB is 64512 bytes, and the other parts of the head add 47, which stays below
    // 65536. With 65 KiB the padding alone is 66560 bytes and beyond the limit.
    const QByteArray pad(GetParam().first * 1024, 'p');
    ASSERT_TRUE(startAnswering("HTTP/1.1 200 OK\r\nX-Pad: " + pad + "\r\nContent-Length: 2\r\n\r\nok"));
    toPeer();
    http.get(QStringLiteral("/"));
    ASSERT_TRUE(recorder.waitForDone());
    const bool fails = GetParam().second;
    EXPECT_EQ(recorder.doneError, fails);
    if (fails) {
        EXPECT_EQ(http.error(), QHttp::InvalidResponseHeader);
        EXPECT_EQ(http.errorString(), QStringLiteral("Invalid HTTP response header"));
        EXPECT_TRUE(recorder.heads.isEmpty());
    } else {
        EXPECT_EQ(recorder.body, QByteArray("ok"));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, HttpClientHeadLimit,
                         ::testing::Values(std::make_pair(63, false), std::make_pair(65, true)));

TEST_F(HttpClientTest, ReadRefusesANullPointerAndGivesWhatIsBuffered) {
    ASSERT_TRUE(startAnswering(okWith("hello")));
    // The body is left in the client so that the reads below find it there.
    recorder.readBody = false;
    toPeer();
    http.get(QStringLiteral("/"));
    ASSERT_TRUE(recorder.waitForDone());
    ASSERT_EQ(http.bytesAvailable(), 5);
    {
        TestSupport::QtMessageCapture capture;
        EXPECT_EQ(http.read(nullptr, 5), -1);
        EXPECT_EQ(capture.texts(QtWarningMsg),
                  QStringList{QStringLiteral("QHttp::read: Null pointer error")});
    }
    // The zeros behind the five bytes end the text for the QByteArray made from it. The read asks
    // for more than there is and gets what is buffered.
    char buffer[100] = {};
    EXPECT_EQ(http.read(buffer, sizeof buffer), 5);
    EXPECT_EQ(QByteArray(buffer), QByteArray("hello"));
    EXPECT_EQ(http.bytesAvailable(), 0);
}

// ---------------------------------------------------------------- connections

TEST_F(HttpClientTest, TwoRequestsShareOneConnectionAndCloseEndsIt) {
    // The second response asks for the connection to be closed, and it is the client that has to
    // do it, since the script goes on draining instead of closing.
    ASSERT_TRUE(peer.start(TestSupport::arrayOfOne(QJsonArray{RawHttpPeer::readHead(), RawHttpPeer::send(okWith("a")), RawHttpPeer::readHead(),
                   RawHttpPeer::send("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 1\r\n\r\nb"),
                   RawHttpPeer::drain()})));
    toPeer();
    http.get(QStringLiteral("/1"));
    http.get(QStringLiteral("/2"));
    ASSERT_TRUE(recorder.waitForDone());
    EXPECT_FALSE(recorder.doneError);
    EXPECT_EQ(recorder.body, QByteArray("ab"));
    EXPECT_EQ(peer.connections(), 1);
    // The close can reach the peer after the client has reported done, so it is polled for.
    EXPECT_TRUE(TestSupport::spinUntil([&] { return peer.sawClose(0); }, 20000));
    EXPECT_EQ(http.state(), QHttp::Unconnected);
}

TEST_F(HttpClientTest, ServerClosingWhileSendingGetsTheRequestTwiceMoreThenFails) {
    // The script closes after the head without sending any response. It is given three times, for
    // the first attempt and two repeats; the count of connections shows that no fourth attempt is
    // made.
    const QJsonArray closeAfterHead{RawHttpPeer::readHead(false), RawHttpPeer::close()};
    ASSERT_TRUE(peer.start(QJsonArray{closeAfterHead, closeAfterHead, closeAfterHead}));
    toPeer();
    http.post(QStringLiteral("/again"), QByteArray("body"));
    ASSERT_TRUE(recorder.waitForDone());
    EXPECT_TRUE(recorder.doneError);
    EXPECT_EQ(http.error(), QHttp::UnexpectedClose);
    EXPECT_EQ(http.errorString(), QStringLiteral("Server closed connection unexpectedly"));
    EXPECT_EQ(peer.connections(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(peer.received(i).startsWith("POST /again HTTP/1.1\r\n")) << i;
    }
}

TEST_F(HttpClientTest, AClosedPortIsRefused) {
    // The port was free when it was picked and nothing is started on it, so the connection is
    // refused.
    http.setHost(QStringLiteral("127.0.0.1"), TestSupport::PeerProcess::freeLoopbackPort());
    http.get(QStringLiteral("/"));
    ASSERT_TRUE(recorder.waitForDone());
    EXPECT_EQ(http.error(), QHttp::ConnectionRefused);
    EXPECT_EQ(http.errorString(), QStringLiteral("Connection refused (or timed out)"));
}

TEST_F(HttpClientTest, CloseOnAnUnconnectedClientFinishesAtOnce) {
    // There is nothing to close, so the request runs through without a change of state and without
    // an error.
    const int closeId = http.close();
    ASSERT_TRUE(recorder.waitForDone());
    EXPECT_EQ(recorder.events, (QStringList{QStringLiteral("started %1").arg(closeId),
                                            QStringLiteral("finished %1 0").arg(closeId),
                                            QStringLiteral("done 0")}));
}

TEST_F(HttpClientTest, NoServerSetIsAnError) {
    // No host was queued before the request, so it fails without a connection being tried.
    http.get(QStringLiteral("/"));
    ASSERT_TRUE(recorder.waitForDone());
    EXPECT_EQ(http.error(), QHttp::UnknownError);
    EXPECT_EQ(http.errorString(), QStringLiteral("No server set to connect to"));
}

// ---------------------------------------------------------------- receive buffer

struct TBlockCase {
    const char* name;
    int first;   // bytes already in the buffer (0: empty)
    int second;  // bytes reserved next
    std::vector<int> blocks;
};

class ReceiveBufferBlocks : public ::testing::TestWithParam<TBlockCase> {};

TEST_P(ReceiveBufferBlocks, FollowTheBlockRule) {
    const TBlockCase& row = GetParam();
    QRingBuffer buffer(4096);
    // A first value of 0 stands for an untouched buffer, so that the reservation below is the
    // first one.
    if (row.first) buffer.reserve(row.first);
    buffer.reserve(row.second);
    std::vector<int> blocks;
    for (int i = 0; i < buffer.blockCount(); ++i) blocks.push_back(buffer.blockSize(i));
    EXPECT_EQ(blocks, row.blocks);
    // The buffer's size counts the bytes reserved and not the room in its blocks.
    EXPECT_EQ(buffer.size(), row.first + row.second);
}

// A small reservation still gets a full block of 4096. Adding 1000 to 1000 fits into it. Adding
// 4000 to 1000 does not, and as the block is less than half full it grows to 5000. With 3000 in
// use it is past half, so it is cut to those 3000 and a new block begins.
INSTANTIATE_TEST_SUITE_P(Cases, ReceiveBufferBlocks,
                         ::testing::Values(TBlockCase{"SmallIntoEmpty", 0, 10, {4096}},
                                           TBlockCase{"PastHalfStartsNew", 3000, 3000, {3000, 4096}},
                                           TBlockCase{"FitsInLast", 1000, 1000, {4096}},
                                           TBlockCase{"BelowHalfGrows", 1000, 4000, {5000}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReceiveBuffer, ReadsAcrossBlocksAndGivesItsMemoryBack) {
    QRingBuffer buffer(4096);
    QByteArray all;
    for (int i = 0; i < 5; ++i) {
        // Each piece has a letter of its own, so bytes that were lost or out of order would change
        // the result.
        const QByteArray piece(3000, char('a' + i));
        buffer.append(piece);
        all += piece;
    }
    ASSERT_GT(buffer.blockCount(), 1);
    QByteArray out(int(all.size()), Qt::Uninitialized);
    // Of the 15000 bytes the first read takes 7000 and ends inside the third piece. The second
    // asks for far more than is left and gets the remaining 8000.
    EXPECT_EQ(buffer.read(out.data(), 7000), 7000);
    EXPECT_EQ(buffer.read(out.data() + 7000, 100000), all.size() - 7000);
    EXPECT_EQ(out, all);
    EXPECT_TRUE(buffer.isEmpty());
    // An emptied buffer keeps a single block of size 0, so the memory for the data is gone while
    // the block list is not empty.
    EXPECT_EQ(buffer.blockCount(), 1);
    EXPECT_EQ(buffer.blockSize(0), 0);
}

TEST(HttpClientSymbols, NoneOfTheClientsInternalsIsExported) {
    QProcess nm;
    // The options make nm list the dynamic symbols that the library itself defines, with their C++
    // names readable, so that they can be searched for class names.
    nm.start(QStringLiteral("nm"), {QStringLiteral("-DC"), QStringLiteral("--defined-only"),
                                    QStringLiteral(MESHTIDE_LIBRARY_FILE)});
    ASSERT_TRUE(nm.waitForFinished(60000));
    const QString symbols = QString::fromLatin1(nm.readAllStandardOutput());
    // A symbol that must be exported is looked for first. Without it, an empty or failed listing
    // would pass the checks for absence below.
    ASSERT_TRUE(symbols.contains(QStringLiteral("QHttp::get(")));
    // The request base is named apart from the exported QHttpRequestHeader.
    for (const char* name :
         {"QRingBuffer", "QHttpPrivate", "\\bQHttpRequest\\b(?!Header)", "QHttpNormalRequest",
          "QHttpPGHRequest", "QHttpSettingRequest", "QHttpSetHostRequest", "QHttpSetUserRequest",
          "QHttpSetProxyRequest", "QHttpSetSocketRequest", "QHttpCloseRequest"}) {
        // The names are used as patterns and match anywhere in the listing, so a member function
        // or type information of such a class would be found as well.
        EXPECT_FALSE(symbols.contains(QRegularExpression(QLatin1String(name)))) << name;
    }
}

}  // namespace

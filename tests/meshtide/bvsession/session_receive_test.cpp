// The receive side against the fake conference server: the streaming GET and
// its framing, the polling fallback, the retry decision, the loss and the
// leave. Intervals run at a tenth; ticks come from the case's tick source.
#include "tests/meshtide/bvsession/transport_fixture.h"
#include "tests/meshtide/support/nginx_front.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

#include <thread>

namespace {

using Meshtide::Test::TransportTest;

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

qint64 interval(const char* name) { return TTiming::Find(QString("TSessionTransport/") + name)->Milliseconds(); }

class ReceiveTest : public TransportTest {
protected:
    void SetUp() override { TTiming::SetScale(0.1); }
    void TearDown() override {
        fTransport.reset();
        TTiming::SetScale(1);
    }

    // Joins and records the connection signals in order.
    void start(const QJsonObject& scenario = QJsonObject(), const QString& serverUrl = QString(),
               const TWebAddress& proxy = TWebAddress()) {
        ASSERT_TRUE(fServer.start(scenario));
        fTransport = makeTransport(QUrl(serverUrl.isEmpty() ? fServer.baseUrl() : serverUrl), proxy);
        record();
        ASSERT_TRUE(join(*fTransport));
    }

    void record() {
        TSessionTransport* t = fTransport.get();
        QObject::connect(t, &TSessionTransport::sigConnectionSuccessful,
                         [this](bool ok) { fSignals << QString("successful %1").arg(ok); });
        QObject::connect(t, &TSessionTransport::sigConnectionLost, [this] { fSignals << "lost"; });
        QObject::connect(t, &TSessionTransport::sigConnectionRestored, [this] { fSignals << "restored"; });
        QObject::connect(t, &TSessionTransport::sigOtherMsgReceived,
                         [this](const TSessionMsg& m) { fDispatched << m.GetBytes(); });
        QObject::connect(t, &TSessionTransport::sigSessionLocked, [this](bool) { fDispatched << "locked"; });
    }

    bool endStream(bool error) {
        return fServer.control(QJsonObject{{"cmd", "end_stream"}, {"client", client()}, {"error", error}});
    }


    static QStringList queryKeys(const QJsonObject& request) {
        QStringList keys;
        for (const QJsonValue& item : request.value("query").toArray()) keys << item.toArray().at(0).toString();
        return keys;
    }

    // Keep-alive messages of 5 bytes the server received (the probes are
    // keep-alives too, with filler).
    int sentKeepAlives() const {
        int count = 0;
        for (const QJsonObject& e : fServer.events()) {
            count += e.value("event").toString() == "message" && e.value("dir").toString() == "in" &&
                     e.value("code").toInt() == TSessionMsg::kCmd_KeepAlive &&
                     e.value("fields").toObject().value("length").toInt() == 5;
        }
        return count;
    }

    // The ten bandwidth probes went out and nothing waits to be sent.
    bool waitForIdleSendPath() {
        return TestSupport::spinUntil(
            [&] {
                bool lastProbe = false;
                for (const QJsonObject& e : fServer.events()) {
                    lastProbe |= e.value("event").toString() == "message" &&
                                 e.value("fields").toObject().value("length").toInt() == 64005;
                }
                return lastProbe && !fTransport->IsSendInProgress() && !fTransport->IsOutgoingDataQueued();
            },
            15000);
    }

    QByteArray serverLog() const {
        QByteArray all;
        for (const QJsonObject& e : fServer.events()) {
            if (e.value("event").toString() != "control") all += QJsonDocument(e).toJson(QJsonDocument::Compact) + "\n";
        }
        return all;
    }

    QStringList fSignals;
    QList<QByteArray> fDispatched;
};

const QJsonObject kQuiet{{"keep_alive_seconds", 60}};

// --- Streaming -------------------------------------------------------------------

TEST_F(ReceiveTest, CommandOneOnTheStreamConnectsOnce) {
    start(kQuiet);
    ASSERT_TRUE(waitForConnection());
    EXPECT_EQ(fSignals, QStringList{"successful 1"});
    EXPECT_EQ(fTransport->GetReceiveMode(), 3);
    EXPECT_TRUE(fTransport->IsStreamingActive());
    const auto streams = requestsTo("r");
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].value("http").toString(), "GET");
    EXPECT_EQ(streams[0].value("path").toString(), "/bv/bv.dll/S1/r");
    EXPECT_EQ(queryKeys(streams[0]), (QStringList{"c", "guid"}));
    // Command 1 stopped the receive-connect timer.
    TestSupport::spinFor(int(3 * interval("RecvConnTimer")));
    EXPECT_FALSE(fLog.contains(
        "TSessionTransport::OnRecvConnTimer() receive connection timed out, trying polled mode"));
    EXPECT_EQ(fSignals, QStringList{"successful 1"});
}

TEST_F(ReceiveTest, MessagesAreCutFromThePiecesAsTheyComplete) {
    start(kQuiet);
    ASSERT_TRUE(waitForConnection());
    const QByteArray twelve = hex("6c00000c03" "01020304050607");
    ASSERT_TRUE(push(twelve.left(3)));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return fTransport->GetReceiveBufferSize() == 3; }));
    EXPECT_TRUE(fDispatched.isEmpty());
    ASSERT_TRUE(push(twelve.mid(3)));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !fDispatched.isEmpty(); }));
    EXPECT_EQ(fDispatched, QList<QByteArray>{twelve});
    EXPECT_EQ(fTransport->GetReceiveBufferSize(), 0);

    // Two in one piece, in order.
    fDispatched.clear();
    const QByteArray other = hex("6c0000075a0a0b");
    ASSERT_TRUE(push(twelve + other));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return fDispatched.size() == 2; }));
    EXPECT_EQ(fDispatched, (QList<QByteArray>{twelve, other}));

    // Exactly four bytes wait.
    fDispatched.clear();
    ASSERT_TRUE(push(other.left(4)));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return fTransport->GetReceiveBufferSize() == 4; }));
    ASSERT_TRUE(push(other.mid(4)));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !fDispatched.isEmpty(); }));
    EXPECT_EQ(fDispatched, QList<QByteArray>{other});
    EXPECT_FALSE(fLog.contains("TSessionTransport::OnReceiveData() messages out of sync, failing!!!"));
}

class OutOfStep : public ReceiveTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(OutOfStep, FailsTheReceive) {
    start(kQuiet);
    ASSERT_TRUE(waitForConnection());
    ASSERT_TRUE(push(hex(GetParam())));
    ASSERT_TRUE(waitForLog("TSessionTransport::OnReceiveData() messages out of sync, failing!!!"));
    EXPECT_TRUE(fLog.contains("TSessionTransport::HandleReceiveFailed() reason=0"));
    EXPECT_TRUE(fLog.contains("TSessionTransport::HandleReceiveFailed() retrying receive (polled=0)"));
    EXPECT_TRUE(fDispatched.isEmpty());
}

// A marker of 0x6D; reserved bits set in byte 1; a whole message of command 0;
// headers announcing 3 and 0 bytes, which no later byte can complete.
INSTANTIATE_TEST_SUITE_P(Bytes, OutOfStep,
                         ::testing::Values("6d00000500", "6c10000500", "6c00000500", "6c00000300ff",
                                           "6c0000000d"));

TEST_F(ReceiveTest, AStreamWithAContentLengthFails) {
    start(QJsonObject{{"stream", QJsonObject{{"content_length", 4096}}}, {"keep_alive_seconds", 60}});
    ASSERT_TRUE(waitForLog("TSessionTransport::OnReceiveResponse(ERROR) statusCode=200 contentLength=4096"));
    EXPECT_TRUE(fLog.contains("TSessionTransport::HandleReceiveFailed() reason=0"));
    EXPECT_TRUE(fLog.contains("TSessionTransport::HandleReceiveFailed() retrying receive (polled=1)"));
}

class HeldBack : public ReceiveTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(HeldBack, UntilTheSilenceFailsTheReceive) {
    start(kQuiet);
    ASSERT_TRUE(waitForConnection());
    ASSERT_TRUE(push(hex(GetParam()) + hex("6c0000060d01")));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return fTransport->GetReceiveBufferSize() > 6; }));
    TestSupport::spinFor(int(2 * interval("KeepAliveTimer")));
    EXPECT_TRUE(fDispatched.isEmpty());
    EXPECT_FALSE(fLog.contains("TSessionTransport::OnKeepAliveTimer() no data from server!!!"));
    gTicks += quint64(interval("ServerSilence")) + 1;
    ASSERT_TRUE(waitForLog("TSessionTransport::OnKeepAliveTimer() no data from server!!!"));
    EXPECT_TRUE(fDispatched.isEmpty());
}

// Headers announcing more bytes than have come.
INSTANTIATE_TEST_SUITE_P(Fronts, HeldBack, ::testing::Values("6c0000ff0d01", "6c0100000d"));

TEST_F(ReceiveTest, TheKeepAliveMessageLeavesOnceAfterTheQuietTimeWhileStreaming) {
    start(QJsonObject{{"keep_alive_seconds", 60}, {"udp", QJsonObject{{"server_list", false}}}});
    ASSERT_TRUE(waitForConnection());
    ASSERT_TRUE(waitForIdleSendPath());
    TestSupport::spinFor(int(3 * interval("KeepAliveTimer")));
    EXPECT_EQ(sentKeepAlives(), 0);
    // The keep-alive runs the HTTP feedback too, here without a UDP path.
    EXPECT_EQ(fTransport->GetLastFeedbackTick(), quint32(gTicks));
    gTicks += quint64(interval("KeepAliveMessageAfter"));
    TestSupport::spinFor(int(3 * interval("KeepAliveTimer")));
    EXPECT_EQ(sentKeepAlives(), 0);
    gTicks += 1;
    ASSERT_TRUE(TestSupport::spinUntil([&] { return sentKeepAlives() >= 1; }, 15000)) << serverLog().constData();
    TestSupport::spinFor(int(3 * interval("KeepAliveTimer")));
    EXPECT_EQ(sentKeepAlives(), 1);
}

// --- Polling ---------------------------------------------------------------------

TEST_F(ReceiveTest, WithoutCommandOneTheTransportPollsEvenWithTheResponseLive) {
    start(QJsonObject{{"withhold_command1", true}, {"keep_alive_seconds", 60}});
    ASSERT_TRUE(TestSupport::spinUntil([&] { return fTransport->GetReceiveMode() == 3; }));
    ASSERT_TRUE(waitForLog("TSessionTransport::OnRecvConnTimer() receive connection timed out, trying polled mode"));
    EXPECT_TRUE(fTransport->IsForcedPolling());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !requestsTo("CreateConnection").empty(); }));
    const QJsonObject poll = requestsTo("CreateConnection").front();
    EXPECT_EQ(poll.value("http").toString(), "GET");
    EXPECT_EQ(poll.value("path").toString(), "/bv/bv.dll/S1/CreateConnection");
    EXPECT_EQ(queryKeys(poll), (QStringList{"c", "guid"}));
    EXPECT_EQ(poll.value("query").toArray().at(0).toArray().at(1).toString(), "12");

    // No command 1 within the poll-connect time: a new join request and a
    // retry, which polls again.
    ASSERT_TRUE(waitForLog("TSessionTransport::OnPollConnTimer() polled connection failed, trying to reconnect"));
    EXPECT_TRUE(fLog.contains("TSessionTransport::HandleReceiveFailed() retrying receive (polled=1)"));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return requestsTo("CreateConnection").size() >= 2; }));
    EXPECT_EQ(requestsTo("r").size(), 1u);
}

TEST_F(ReceiveTest, CompatibilityModeNeverStreams) {
    setNetwork(TSettings::ksHTTPCompatibilityMode, 1);
    start(kQuiet);
    ASSERT_TRUE(waitForConnection());
    EXPECT_EQ(fTransport->GetReceiveMode(), 5);
    EXPECT_EQ(fSignals, QStringList{"successful 1"});
    EXPECT_TRUE(requestsTo("r").empty());
    EXPECT_EQ(requestsTo("CreateConnection").size(), 1u);

    // While polling neither the silence nor the HTTP keep-alive is looked at.
    gTicks += quint64(interval("ServerSilence")) + 1;
    TestSupport::spinFor(int(4 * interval("KeepAliveTimer")));
    EXPECT_FALSE(fLog.contains("TSessionTransport::OnKeepAliveTimer() no data from server!!!"));
    EXPECT_EQ(sentKeepAlives(), 0);
    EXPECT_EQ(fTransport->GetReceiveMode(), 5);
}

TEST_F(ReceiveTest, AReplyWithoutAWholeMessageRetries) {
    setNetwork(TSettings::ksHTTPCompatibilityMode, 1);
    start(QJsonObject{{"create_connection", QJsonObject{{"partial", true}}}});
    ASSERT_TRUE(waitForLog("TSessionTransport::OnInitialDone(ERROR) createconn nodata!!!"));
    EXPECT_TRUE(fLog.contains("TSessionTransport::OnInitialDone(FAILING!!!)"));
    ASSERT_TRUE(waitForLog("TSessionTransport::HandleReceiveFailed() retrying receive (polled=1)"));
    EXPECT_TRUE(fLog.contains("TSessionTransport::HandleReceiveFailed() disconnected!!! wait state=5"));
}

// --- Retries ----------------------------------------------------------------------

// Before any connection: each failure forces polling; the fourth gives up.
TEST_F(ReceiveTest, BeforeTheFirstConnectionTheFourthFailureGivesUp) {
    start(QJsonObject{{"answers", QJsonArray{QJsonObject{{"path", "r"}, {"status", 404}}}},
                      {"create_connection", QJsonObject{{"partial", true}}}});
    ASSERT_TRUE(TestSupport::spinUntil([&] { return fSignals.contains("lost"); }, 30000));
    EXPECT_EQ(fSignals, QStringList{"lost"});
    EXPECT_EQ(logCount("TSessionTransport::HandleReceiveFailed() retrying receive (polled=1)"), 3);
    EXPECT_EQ(logCount("TSessionTransport::HandleReceiveFailed() retrying receive (polled=0)"), 0);
    EXPECT_EQ(TSessionTransport::fgReceiveRetryCount, 3);
    EXPECT_TRUE(TSessionTransport::fgLastRetryTime.isValid());
    EXPECT_EQ(requestsTo("r").size(), 1u);
    EXPECT_EQ(requestsTo("CreateConnection").size(), 3u);
}

TEST_F(ReceiveTest, AfterTheFirstConnectionTheFifteenthFailureGivesUp) {
    start(kQuiet);
    ASSERT_TRUE(waitForConnection());
    for (int failure = 1; failure <= 14; ++failure) {
        SCOPED_TRACE(failure);
        ASSERT_TRUE(waitForConnection(failure));
        ASSERT_TRUE(TestSupport::spinUntil([&] {
            return fTransport->GetReceiveMode() == 3 || fTransport->GetReceiveMode() == 5;
        }));
        const QDateTime before = TSessionTransport::fgLastRetryTime;
        fTransport->HandleReceiveFailed(TSessionTransport::eLost);
        EXPECT_EQ(fTransport->GetReceiveRetryAllowance(), 15 - failure);
        EXPECT_EQ(TSessionTransport::fgReceiveRetryCount, failure);
        EXPECT_TRUE(TSessionTransport::fgLastRetryTime.isValid());
        EXPECT_FALSE(before.isValid() && TSessionTransport::fgLastRetryTime < before);
    }
    ASSERT_TRUE(waitForConnection(15));
    EXPECT_FALSE(fSignals.contains("lost"));
    fTransport->HandleReceiveFailed(TSessionTransport::eLost);
    EXPECT_EQ(fTransport->GetConnectionState(), 0);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return fSignals.contains("lost"); }));
    EXPECT_EQ(logCount("TSessionTransport::OnRecvConnLostTimer() connection lost!!!"), 1);
    EXPECT_EQ(TSessionTransport::fgReceiveRetryCount, 14);
}

TEST_F(ReceiveTest, AFailureLongAfterTheReceiveModeTickRenewsTheAllowance) {
    start(kQuiet);
    ASSERT_TRUE(waitForConnection());
    ASSERT_EQ(fTransport->GetReceiveRetryAllowance(), 15);
    gTicks = fTransport->GetReceiveModeTick() + quint64(interval("RetryAllowanceRenewal"));
    fTransport->HandleReceiveFailed(TSessionTransport::eLost);
    EXPECT_EQ(fTransport->GetReceiveRetryAllowance(), 14);  // counted down
    ASSERT_TRUE(waitForConnection(2));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return fTransport->GetReceiveMode() == 3; }));
    gTicks = fTransport->GetReceiveModeTick() + quint64(interval("RetryAllowanceRenewal")) + 1;
    fTransport->HandleReceiveFailed(TSessionTransport::eLost);
    EXPECT_EQ(fTransport->GetReceiveRetryAllowance(), 14);  // renewed
    EXPECT_EQ(logCount("TSessionTransport::HandleReceiveFailed() retrying receive (polled=0)"), 2);
}

TEST_F(ReceiveTest, FourFastConnectionsForcePollingThreeDoNot) {
    start(kQuiet);
    for (int connection = 1; connection <= 4; ++connection) {
        ASSERT_TRUE(waitForConnection(connection));
        ASSERT_TRUE(TestSupport::spinUntil([&] {
            return fTransport->GetReceiveMode() == 3 || fTransport->GetReceiveMode() == 5;
        }));
        ASSERT_LT(fTransport->GetConnectionInterval(), quint32(interval("FastReconnection")));
        fTransport->HandleReceiveFailed(TSessionTransport::eLost);
        EXPECT_EQ(fTransport->IsForcedPolling(), connection == 4) << connection;
    }
    EXPECT_EQ(logCount("TSessionTransport::HandleReceiveFailed() retrying receive (polled=0)"), 3);
    EXPECT_EQ(logCount("TSessionTransport::HandleReceiveFailed() retrying receive (polled=1)"), 1);
    ASSERT_TRUE(waitForConnection(5));
    EXPECT_EQ(fTransport->GetReceiveMode(), 5);
}

TEST_F(ReceiveTest, SilenceFailsAStreamingReceive) {
    start(kQuiet);
    ASSERT_TRUE(waitForConnection());
    gTicks += quint64(interval("ServerSilence"));
    TestSupport::spinFor(int(3 * interval("KeepAliveTimer")));
    EXPECT_FALSE(fLog.contains("TSessionTransport::OnKeepAliveTimer() no data from server!!!"));
    gTicks += 1;
    ASSERT_TRUE(waitForLog("TSessionTransport::OnKeepAliveTimer() no data from server!!!"));
    EXPECT_TRUE(fLog.contains("TSessionTransport::HandleReceiveFailed() retrying receive (polled=0)"));
    EXPECT_FALSE(fTransport->IsKeepAliveRunning() && fTransport->GetConnectionCount() == 1);
}

// --- Loss and leave ------------------------------------------------------------------

TEST_F(ReceiveTest, AStreamEndingWithoutErrorIsALoss) {
    setNetwork(TSettings::ksHTTPCompatibilityMode, 0);
    start(kQuiet);
    ASSERT_TRUE(waitForConnection());
    const QString guid = fTransport->GetSessionGUID();
    ASSERT_FALSE(guid.isEmpty());
    ASSERT_TRUE(endStream(false));
    ASSERT_TRUE(waitForLog("TSessionTransport::OnReceiveDone() disconnected"));
    EXPECT_TRUE(fLog.contains("TSessionTransport::OnReceiveDone(error=0)"));
    EXPECT_TRUE(fLog.contains("TSessionTransport::OnReceiveDone() status != closing!!!"));
    EXPECT_FALSE(fSignals.contains("lost"));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return fSignals.contains("lost"); }));
    EXPECT_EQ(fSignals, (QStringList{"successful 1", "lost"}));
    EXPECT_EQ(fTransport->GetConnectionState(), 0);
    EXPECT_EQ(fTransport->GetReceiveMode(), 0);
    EXPECT_EQ(fTransport->GetClassID(), -1);
    EXPECT_TRUE(fTransport->GetClassIDText().isEmpty());
    EXPECT_EQ(fTransport->GetUserID(), -1);
    EXPECT_EQ(fTransport->GetReceiveRetryAllowance(), 0);
    EXPECT_TRUE(fTransport->IsFirstConnection());
    EXPECT_EQ(fTransport->GetDisconnectReason(), TSessionTransport::eLost);
    EXPECT_EQ(fTransport->GetSessionGUID(), guid);
    EXPECT_EQ(fTransport->GetPathPrefix(), "S1");
    EXPECT_FALSE(fTransport->IsForcedPolling());
    EXPECT_TRUE(fTransport->IsStreamingActive());
    EXPECT_EQ(fTransport->GetConnectionCount(), 1);
    EXPECT_EQ(fTransport->GetCipher(), nullptr);
    EXPECT_FALSE(fTransport->IsKeepAliveRunning());
    EXPECT_EQ(logCount("TSessionTransport::OnRecvConnLostTimer() connection lost!!!"), 1);
    // Destroyed after the loss, everything it made goes with it.
    fTransport.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ReceiveTest, AStreamEndingWithAnErrorRetries) {
    start(QJsonObject{{"stream", QJsonObject{{"chunked", true}}}, {"keep_alive_seconds", 60}});
    ASSERT_TRUE(waitForConnection());
    ASSERT_TRUE(endStream(true));
    ASSERT_TRUE(waitForLog("TSessionTransport::OnReceiveDone() receive failed!!!"));
    EXPECT_TRUE(fLog.contains("TSessionTransport::OnReceiveDone(error=1)"));
    ASSERT_TRUE(waitForConnection(2));
    EXPECT_EQ(fSignals, (QStringList{"successful 1", "successful 1"}));
    EXPECT_EQ(requestsTo("r").size(), 2u);
}

TEST_F(ReceiveTest, LeaveWhileNotConnectedHandsNothingOn) {
    fTransport = makeTransport();
    int stops = 0;
    QObject::connect(fTransport.get(), &TSessionTransport::sigStopTimersInCorrectThread, [&] { ++stops; });
    EXPECT_FALSE(fTransport->Leave());
    EXPECT_FALSE(fTransport->IsOutgoingDataQueued());
    EXPECT_EQ(stops, 0);
}

// The session manager leaves from its own thread; the timers stop and the
// poll-close timer starts on the transport's. The server ends the stream of
// a participant that left.
TEST_F(ReceiveTest, LeaveFromAnotherThreadSendsTheLeaveAndEndsTheSession) {
    // The poll-close timer at its own 2000 ms, so that the leave's POST is
    // answered before it on a loaded machine.
    TTiming::SetScale(1);
    start(kQuiet);
    ASSERT_TRUE(waitForConnection());
    ASSERT_EQ(fTransport->GetUserID(), 34);
    ASSERT_TRUE(fTransport->IsKeepAliveRunning());
    ASSERT_TRUE(waitForIdleSendPath());
    QStringList order;
    QObject::connect(fTransport.get(), &TSessionTransport::sigStopTimersInCorrectThread,
                     [&] { order << "stop"; });
    QObject::connect(fTransport.get(), &TSessionTransport::sigStartConCloseTimer, [&] { order << "start"; });
    bool left = false;
    std::thread manager([&] { left = fTransport->Leave(); });
    manager.join();
    EXPECT_TRUE(left);
    EXPECT_EQ(order, (QStringList{"stop", "start"}));
    EXPECT_EQ(fTransport->GetConnectionState(), 3);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !fTransport->IsKeepAliveRunning(); }));
    QJsonObject leave;
    ASSERT_TRUE(fServer.waitForEvent(Meshtide::Test::FakeConferenceServer::message("in", "kCmd_LeaveSession"),
                                     &leave, 15000));
    EXPECT_EQ(leave.value("fields").toObject().value("user").toInt(), 34);
    EXPECT_EQ(leave.value("fields").toObject().value("length").toInt(), 9);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return fSignals.contains("lost"); }, 15000));
    EXPECT_EQ(fSignals, (QStringList{"successful 1", "lost"}));
    fTransport.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// --- Behind nginx ------------------------------------------------------------------

// One nginx of the case in front of the case's fake server.
class NginxReceiveTest : public ReceiveTest {
protected:
    bool startNginx() { return fNginx.start(fServer.port(), true); }

    void joinThrough(const QString& url) {
        fTransport = makeTransport(QUrl(url));
        record();
        ASSERT_TRUE(join(*fTransport));
    }

    Meshtide::Test::NginxFront fNginx;
};

TEST_F(NginxReceiveTest, ABufferingProxyEndsInPolling) {
    ASSERT_TRUE(fServer.start(QJsonObject{{"keep_alive_seconds", 60}}));
    ASSERT_TRUE(startNginx());
    joinThrough(QString("http://127.0.0.1:%1").arg(fNginx.bufferedPort()));
    ASSERT_TRUE(waitForConnection());
    EXPECT_EQ(fTransport->GetReceiveMode(), 5);
    EXPECT_TRUE(fTransport->IsForcedPolling());
    EXPECT_TRUE(fLog.contains("TSessionTransport::OnRecvConnTimer() receive connection timed out, trying polled mode"));
}

TEST_F(NginxReceiveTest, AnUnbufferedProxyStreams) {
    // Full-length timers: on a loaded machine the TLS hop through the proxy can outlast the
    // shortened receive-connect timer, which would end in polling for the wrong reason.
    TTiming::SetScale(2);
    ASSERT_TRUE(fServer.start(QJsonObject{{"keep_alive_seconds", 60}}));
    ASSERT_TRUE(startNginx());
    for (const QString& url : {QString("http://127.0.0.1:%1").arg(fNginx.unbufferedPort()),
                               QString("https://127.0.0.1:%1").arg(fNginx.tlsPort())}) {
        SCOPED_TRACE(qPrintable(url));
        fSignals.clear();
        joinThrough(url);
        ASSERT_TRUE(waitForConnection());
        EXPECT_EQ(fTransport->GetReceiveMode(), 3);
        EXPECT_FALSE(fTransport->IsForcedPolling());
        EXPECT_EQ(fSignals, QStringList{"successful 1"});
        fTransport.reset();
    }
}

}  // namespace

// The send path against the fake conference server, which records the
// messages of every POST: the bandwidth probes, bundling by priority, the
// send URLs, retries and time-outs, polling and the leave, the bandwidth
// meter and the net monitor; and the proxy route through tinyproxy.
#include "meshtide/bvsession/BandwidthMeter.h"
#include "meshtide/bvsession/SendQueues.h"

#include "tests/meshtide/bvsession/transport_fixture.h"
#include "tests/support/shared_peer.h"
#include "tests/support/nested_json.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <atomic>
#include <thread>

namespace {

using Meshtide::Test::FakeConferenceServer;
using Meshtide::Test::TransportTest;

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

qint64 interval(const char* name) { return TTiming::Find(QString("TSessionTransport/") + name)->Milliseconds(); }

// A message of that command and total length, its parameters filler.
TSessionMsg sized(int command, int length) {
    TSessionMsg message(TSessionMsg::ECommands(command), length);
    message.AddParam(QByteArray(length - TSessionMsg::kHeaderSize, '\x33'));
    return message;
}

using TBody = QList<QPair<int, int>>;  // (code, length) of each message of a POST

class SendTest : public TransportTest {
protected:
    void SetUp() override { TTiming::SetScale(0.1); }
    void TearDown() override {
        fTransport.reset();
        TTiming::SetScale(1);
    }

    void start(const QJsonObject& scenario = QJsonObject{{"keep_alive_seconds", 60}}, int bundleSize = 65536,
               const TWebAddress& proxy = TWebAddress()) {
        ASSERT_TRUE(fServer.start(scenario));
        fTransport = makeTransport(QUrl(fServer.baseUrl()), proxy, bundleSize);
        QObject::connect(fTransport.get(), &TSessionTransport::sigConnectionLost, [this] { fSignals << "lost"; });
        QObject::connect(fTransport.get(), &TSessionTransport::sigOtherMsgReceived,
                         [this](const TSessionMsg& m) { fDispatched << m.GetBytes(); });
        QObject::connect(fTransport.get(), &TSessionTransport::sigSessionLocked,
                         [this](bool locked) { fDispatched << QByteArray(locked ? "locked" : "unlocked"); });
        ASSERT_TRUE(join(*fTransport));
    }

    // The POSTs of the send path, in order, with what each carried.
    std::vector<QJsonObject> posts() const {
        std::vector<QJsonObject> found;
        for (const QJsonObject& e : fServer.events()) {
            const QString path = e.value("path").toString();
            if (e.value("event").toString() == "request" && e.value("http").toString() == "POST" &&
                (path.endsWith("/s") || path.endsWith("/t"))) {
                found.push_back(e);
            }
        }
        return found;
    }
    static TBody bodyOf(const QJsonObject& post) {
        TBody body;
        for (const QJsonValue& m : post.value("body_messages").toArray()) {
            body << qMakePair(m.toArray().at(0).toInt(), m.toArray().at(1).toInt());
        }
        return body;
    }
    // The bodies of the POSTs after the ten probes that carried something.
    QList<TBody> bodiesAfterProbes() const {
        QList<TBody> bodies;
        const auto all = posts();
        for (size_t i = 10; i < all.size(); ++i) {
            const TBody body = bodyOf(all[i]);
            if (!body.isEmpty()) bodies << body;
        }
        return bodies;
    }

    bool waitForProbes() {
        if (TestSupport::spinUntil([&] { return posts().size() >= 10 && !fTransport->IsSendInProgress(); },
                                   60000)) {
            return true;
        }
        ADD_FAILURE() << posts().size() << " posts, mode " << fTransport->GetReceiveMode() << ":\n"
                      << qPrintable(fLog.texts("Transport").join('\n'));
        return false;
    }



    QStringList fSignals;
    QList<QByteArray> fDispatched;
};

// --- Probes, URLs, encryption, the proxy --------------------------------------------------

TEST_F(SendTest, TheTenProbesGoFirstOnePerPostSmallestFirst) {
    start();
    QObject::connect(fTransport.get(), &TSessionTransport::sigConnectionSuccessful, [this](bool) {
        EXPECT_TRUE(fTransport->SendSessionMsg(sized(64, 50), TSessionMsg::ePriority7));
    });
    ASSERT_TRUE(waitForConnection());
    // A probe that times out on a loaded machine is posted again whole; count it once.
    const auto attempts = [this] {
        std::vector<QJsonObject> distinct;
        for (const QJsonObject& post : posts()) {
            if (distinct.empty() || bodyOf(distinct.back()) != bodyOf(post)) distinct.push_back(post);
        }
        return distinct;
    };
    ASSERT_TRUE(TestSupport::spinUntil([&] { return attempts().size() >= 11; }, 20000));
    const auto all = attempts();
    const int sizes[] = {130, 255, 505, 1005, 2005, 4005, 8005, 16005, 32005, 64005};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(bodyOf(all[size_t(i)]), (TBody{{240, sizes[i]}})) << i;
        EXPECT_EQ(all[size_t(i)].value("path").toString(), "/bv/bv.dll/S1/s");
        EXPECT_EQ(all[size_t(i)].value("query").toArray(), (TestSupport::arrayOfOne(QJsonArray{"c", "12"})));
    }
    EXPECT_TRUE(bodyOf(all[10]).contains(qMakePair(64, 50)));
}

TEST_F(SendTest, PolledPostsGoToTheirOwnUrlWithTheConnectionId) {
    setNetwork(TSettings::ksHTTPCompatibilityMode, 1);
    start();
    ASSERT_TRUE(waitForConnection());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !posts().empty(); }));
    const QJsonObject first = posts().front();
    EXPECT_EQ(first.value("path").toString(), "/bv/bv.dll/S1/t");
    EXPECT_EQ(first.value("query").toArray(),
              (QJsonArray{QJsonArray{"c", "12"},
                          QJsonArray{"id", QString::number(fTransport->GetConnectionID())}}));
    EXPECT_EQ(fTransport->GetSendUrl().path(), "/bv/bv.dll/S1/t");
}

// A join that is not secure but brings a key still encrypts.
TEST_F(SendTest, ParticipantCommandsLeaveEncryptedWithTheSessionKey) {
    start();
    ASSERT_TRUE(waitForConnection());
    ASSERT_NE(fTransport->GetCipher(), nullptr);
    TSessionMsg joined(TSessionMsg::kCmd_UserJoinedSession, 128);
    joined.AddParam(quint32(34));
    joined.AddParam(quint32(7));
    joined.AddParam(quint16(0));
    joined.AddParam(quint8(1));
    joined.AddParam(QStringLiteral("Ann Lee, with a name long enough for a block"));
    joined.AddParam(QStringLiteral("ann"));
    joined.AddParam(QStringLiteral("555"));
    ASSERT_TRUE(fTransport->SendSessionMsg(joined, TSessionMsg::ePriority3));
    QJsonObject arrived;
    ASSERT_TRUE(fServer.waitForEvent(
        [](const QJsonObject& e) {
            return e.value("event").toString() == "message" && e.value("dir").toString() == "in" &&
                   e.value("code").toInt() == TSessionMsg::kCmd_EncryptedUserJoinedSession;
        },
        &arrived, 20000));
    EXPECT_EQ(arrived.value("fields").toObject().value("decrypted").toString(), "kCmd_UserJoinedSession");
    EXPECT_EQ(arrived.value("fields").toObject().value("display_name").toString(),
              "Ann Lee, with a name long enough for a block");
}

class ProxiedSendTest : public SendTest {
protected:
    TestSupport::SharedPeer fProxy{QStringLiteral("tinyproxy")};
};

// Every request of the transport takes the session's proxy, the POSTs too.
TEST_F(ProxiedSendTest, JoinStreamAndPostsPassTheProxy) {
    ASSERT_TRUE(fProxy.isReady()) << qPrintable(fProxy.error());
    start(QJsonObject{{"keep_alive_seconds", 60}}, 65536, TWebAddress("127.0.0.1", fProxy.state().port));
    ASSERT_TRUE(waitForConnection(1, 20000));
    ASSERT_TRUE(waitForProbes());
    const QString origin = QString("http://127.0.0.1:%1/bv/bv.dll/S1/").arg(fServer.port());
    QStringList seen;
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        seen.clear();
        QFile log(fProxy.state().folder + "/tinyproxy.log");
        if (!log.open(QIODevice::ReadOnly)) return false;
        for (const QByteArray& line : log.readAll().split('\n')) {
            const int at = line.indexOf("Request (file descriptor");
            if (at >= 0 && line.contains(origin.toUtf8())) seen << QString::fromUtf8(line.mid(line.indexOf("): ") + 3));
        }
        return seen.filter(" " + origin + "s?").size() >= 10;
    }, 20000)) << qPrintable(seen.join('\n'));
    EXPECT_EQ(seen.filter("POST " + origin + "JoinSession").size(), 1);
    EXPECT_EQ(seen.filter("GET " + origin + "r?").size(), 1);
    EXPECT_EQ(seen.filter("POST " + origin + "s?c=12").size(), int(posts().size()));
}

// --- Bundling ---------------------------------------------------------------------

struct TBundleCase {
    const char* name;
    QList<QPair<int, int>> queued;  // (priority, length), queued in this order
    QList<TBody> posts;             // the bodies that follow the probes
};

class Bundling : public SendTest, public ::testing::WithParamInterface<TBundleCase> {};

TEST_P(Bundling, FollowsPriorityAndTheLimit) {
    const TBundleCase& c = GetParam();
    start(QJsonObject{{"keep_alive_seconds", 60}}, 1024);
    ASSERT_TRUE(waitForConnection());
    ASSERT_TRUE(waitForProbes());
    const size_t before = posts().size();
    for (const auto& item : c.queued) {
        ASSERT_TRUE(fTransport->SendSessionMsg(sized(64, item.second), TSessionMsg::EPriorities(item.first)));
    }
    ASSERT_TRUE(TestSupport::spinUntil([&] { return posts().size() >= before + size_t(c.posts.size()); }, 20000));
    const auto ourBodies = [this] {
        QList<TBody> bodies;
        for (const TBody& body : bodiesAfterProbes()) {
            TBody ours;
            for (const auto& m : body) {
                if (m.first == 64) ours << m;  // the UDP-available message may share a POST
            }
            if (!ours.isEmpty()) bodies << ours;
        }
        return bodies;
    };
    const auto messages = [](const QList<TBody>& bodies) {
        int count = 0;
        for (const TBody& body : bodies) count += body.size();
        return count;
    };
    // Until the server has logged every message queued.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return messages(ourBodies()) >= messages(c.posts); }, 20000));
    EXPECT_EQ(ourBodies(), c.posts);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Bundling,
    ::testing::Values(
        TBundleCase{"ThreeOfSixHundred", {{3, 600}, {3, 600}, {3, 600}}, {{{64, 600}}, {{64, 600}}, {{64, 600}}}},
        TBundleCase{"LargerThanTheLimitAlone", {{3, 5000}, {3, 100}}, {{{64, 5000}}, {{64, 100}}}},
        // A and C at 7 before B and D at 3: C does not fit behind A, and
        // nothing of priority 3 joins that POST, though D would fit.
        TBundleCase{"HigherFirstAndNoFillingFromBelow",
                    {{3, 600}, {7, 400}, {3, 200}, {7, 700}},
                    {{{64, 400}}, {{64, 700}}, {{64, 600}, {64, 200}}}}),
    [](const ::testing::TestParamInfo<TBundleCase>& info) { return std::string(info.param.name); });

// --- Queries, without a server ----------------------------------------------------------

class QueuedTest : public TransportTest {
protected:
    void SetUp() override {
        fTransport = makeTransport();
        // Connected but not receiving: messages queue and nothing posts.
        fTransport->HandleIncomingMessage(TSessionMsg(hex("6c000007010100")));
        // With probe sockets, the UDP-available message waits already.
        fBase = fTransport->GetOutgoingDataSize();
    }
    qint64 fBase = 0;
};

TEST_F(QueuedTest, OutgoingDataSizeCountsHeaderLengthsNotCapacities) {
    TSessionMsg roomy(TSessionMsg::ECommands(64), 4096);
    roomy.AddParam(QByteArray(595, 'x'));
    ASSERT_TRUE(fTransport->SendSessionMsg(roomy, TSessionMsg::ePriority3));
    ASSERT_TRUE(fTransport->SendSessionMsg(sized(64, 10), TSessionMsg::ePriority6));
    EXPECT_EQ(fTransport->GetOutgoingDataSize() - fBase, 610);
    EXPECT_TRUE(fTransport->IsOutgoingDataQueued());
}

TEST_F(QueuedTest, ShareDataQueries) {
    struct TCase {
        int command;
        int priority;
        bool throttle;
        bool lowBase;
    } const cases[] = {
        {225, 3, true, false}, {230, 3, true, false}, {233, 3, true, false}, {234, 3, true, false},
        {225, 2, false, false}, {233, 1, false, true}, {234, 1, false, false}, {64, 3, false, false},
    };
    for (const TCase& c : cases) {
        fTransport = makeTransport();
        fTransport->HandleIncomingMessage(TSessionMsg(hex("6c000007010100")));
        ASSERT_TRUE(fTransport->SendSessionMsg(sized(c.command, 20), TSessionMsg::EPriorities(c.priority)));
        EXPECT_EQ(fTransport->ShouldThrottleShareData(), c.throttle) << c.command << "@" << c.priority;
        EXPECT_EQ(fTransport->IsLowPrioShareBaseQueued(), c.lowBase) << c.command << "@" << c.priority;
    }
}

TEST_F(QueuedTest, MessagesThatCannotBeSentAreRefused) {
    EXPECT_FALSE(fTransport->SendSessionMsg(TSessionMsg(hex("6c000005")), TSessionMsg::ePriority3));
    EXPECT_FALSE(fTransport->SendSessionMsg(TSessionMsg(hex("6c00000500")), TSessionMsg::ePriority3));
    EXPECT_EQ(fTransport->GetOutgoingDataSize(), fBase);
    auto idle = makeTransport();
    EXPECT_FALSE(idle->SendSessionMsg(sized(64, 20), TSessionMsg::ePriority3));
    EXPECT_FALSE(idle->IsOutgoingDataQueued());
}

// A sender faster than the connection: the queues refuse what passes their
// bound, with a log line, and still take the leave.
TEST_F(QueuedTest, AFloodingSenderIsRefusedAtTheBoundButTheLeaveStillGoes) {
    const int kMessage = TSessionMsg::kMaxLength;
    int accepted = 0;
    while (fTransport->SendSessionMsg(sized(64, kMessage), TSessionMsg::ePriority3)) {
        ++accepted;
        ASSERT_LT(accepted, 100) << "the queues never refused";
    }
    EXPECT_EQ(accepted, int((TSendQueues::kMaxBytes - fBase) / kMessage));
    EXPECT_LE(fTransport->GetOutgoingDataSize(), TSendQueues::kMaxBytes);
    EXPECT_EQ(logCount(QStringLiteral("TSessionTransport::SendSessionMsg() command 64 refused: %1 bytes wait to be sent")
                           .arg(fTransport->GetOutgoingDataSize())),
              1);
    EXPECT_FALSE(fTransport->SendSessionMsg(sized(64, kMessage), TSessionMsg::ePriority7)) << "every priority";
    EXPECT_TRUE(fTransport->SendSessionMsg(sized(TSessionMsg::kCmd_LeaveSession, 5), TSessionMsg::ePriority7));
}

// --- The bandwidth meter ----------------------------------------------------------------

TEST(BandwidthMeter, EstimatesFromTheAnswerTimeAgainstTheShortestLatency) {
    TBandwidthMeter meter;
    meter.Submitted(130, 1000);
    meter.Answered(1100);  // the first POST only sets the shortest latency
    EXPECT_EQ(meter.Estimate(), 0);
    EXPECT_EQ(meter.ShortestLatency(), 100u);
    meter.Submitted(10000, 2000);
    meter.Answered(2500);
    EXPECT_EQ(meter.Estimate(), 5000);
    meter.Submitted(0, 3000);  // an empty poll
    meter.Answered(3300);
    EXPECT_EQ(meter.Estimate(), 0);
    // Fast answers: too fast to tell, or a gentle rise of a full estimate.
    meter.SetEstimate(4000);
    meter.Submitted(4000, 4000);
    meter.Answered(4120);
    EXPECT_EQ(meter.Estimate(), 4000);
    meter.Submitted(4000, 5000);
    meter.Answered(5200);
    EXPECT_EQ(meter.Estimate(), 4200);
}

TEST(BandwidthMeter, ThrottledLimits) {
    EXPECT_EQ(TBandwidthMeter::ThrottledLimit(3000), 8192);
    EXPECT_EQ(TBandwidthMeter::ThrottledLimit(9000), 9000);
    EXPECT_EQ(TBandwidthMeter::LimitAfterUdp(TBandwidthMeter::ThrottledLimit(9000), 6000), 4096);
    EXPECT_EQ(TBandwidthMeter::LimitAfterUdp(20000, 6000), 14000);
}

TEST_F(SendTest, TheTransportMeasuresItsPosts) {
    start();
    ASSERT_TRUE(waitForConnection());
    ASSERT_TRUE(waitForProbes());
    // Ticks stand still: every answer took 0 ms, too fast to tell.
    EXPECT_EQ(fTransport->GetShortestSendLatency(), 0u);
    EXPECT_EQ(fTransport->GetBandwidthEstimate(), 0);
}

// --- Failures ---------------------------------------------------------------------

TEST_F(SendTest, APostFailingAgainAndAgainIsSentSixTimesMoreThenTheConnectionIsLost) {
    // Counted from before the start: the first retry may come while the test
    // still waits for the connection.
    const int before = TSessionTransport::fgSendRetryCount;
    start(QJsonObject{{"keep_alive_seconds", 60}, {"posts", QJsonObject{{"status", 500}}}});
    ASSERT_TRUE(waitForConnection());
    ASSERT_TRUE(waitForLog("TSessionTransport::OnRetrySendTimer() send setup failed!!! (retries=0)"));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return fSignals.contains("lost"); }));
    // The server logs each post as it reads it, which may be after the loss.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return posts().size() >= 7; }, 20000));
    EXPECT_EQ(TSessionTransport::fgSendRetryCount - before, 6);
    EXPECT_EQ(posts().size(), 7u);
    for (const QJsonObject& post : posts()) EXPECT_EQ(bodyOf(post), (TBody{{240, 130}}));
    // Each failed post logs one error ending: the error answer itself or, on a
    // loaded machine where the answer comes after the send time-out, the
    // missing request. The first post may instead be resubmitted by the
    // connection's arrival before its answer, which then goes unread.
    const auto endings = fLog.texts("Transport").filter("TSessionTransport::OnSendDone(ERROR)").size();
    EXPECT_TRUE(endings == 6 || endings == 7) << endings << " endings:\n"
                                              << qPrintable(fLog.texts("Transport").join('\n'));
}

TEST_F(SendTest, APostWithoutAnswerTimesOutAndIsSentAgain) {
    start(QJsonObject{{"keep_alive_seconds", 60}, {"posts", QJsonObject{{"hold", true}}}});
    ASSERT_TRUE(waitForConnection());
    ASSERT_TRUE(waitForLog("TSessionTransport::OnSendTimeoutTimer() send timed out!!!", 30000));
    EXPECT_TRUE(fLog.contains("TSessionTransport::OnSendDone(ERROR) no send request!!!"));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return posts().size() >= 2; }, 20000));
    EXPECT_EQ(bodyOf(posts()[1]), bodyOf(posts()[0]));
}

// The network back-end delivers a 400 as a failed request: retried like
// any failed POST, never the end of polling.
TEST_F(SendTest, AFourHundredOnAPollIsRetriedLikeAnyFailedPost) {
    setNetwork(TSettings::ksHTTPCompatibilityMode, 1);
    start(QJsonObject{{"keep_alive_seconds", 60}, {"poll_status", 400}});
    ASSERT_TRUE(waitForConnection());
    ASSERT_TRUE(waitForLog("TSessionTransport::OnSendDone(ERROR) response error=302"));
    ASSERT_TRUE(waitForLog("TSessionTransport::OnRetrySendTimer() send setup failed!!! (retries=0)"));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return fSignals.contains("lost"); }));
    EXPECT_FALSE(fLog.contains("TSessionTransport::OnSendDone(ERROR) polling timed out!!!"));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return posts().size() >= 7; }, 20000));
    EXPECT_EQ(posts().size(), 7u);
}

TEST_F(SendTest, CommandOneWhileAPostIsOutstandingResubmitsIt) {
    start(QJsonObject{{"keep_alive_seconds", 60}, {"posts", QJsonObject{{"hold", true}}}});
    ASSERT_TRUE(waitForConnection());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return posts().size() == 1 && fTransport->IsSendInProgress(); }));
    ASSERT_TRUE(push(hex("6c000007016500")));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return posts().size() >= 2; }, 20000));
    EXPECT_FALSE(fLog.contains("TSessionTransport::OnSendTimeoutTimer() send timed out!!!"));
    // The kept body again; the server may see it cut short, since dropping
    // the held request closes its connection.
    EXPECT_EQ(posts()[1].value("fields").toObject().value("Content-Length").toString(), "130");
}

// A command 1 during a POST that then completes within the 10 ms: nothing
// to resubmit, and no reason to end the connection.
TEST_F(SendTest, APostCompletedBeforeTheResubmitAfterCommandOneIsLeftAlone) {
    // Slow timers (the resubmit 100 ms after command 1), so the POST has
    // completed when it fires.
    TTiming::SetScale(10);
    start();
    ASSERT_TRUE(waitForConnection());
    ASSERT_TRUE(waitForProbes());
    for (int round = 0; round < 5; ++round) {
        ASSERT_TRUE(fTransport->SendSessionMsg(sized(64, 20), TSessionMsg::ePriority3));
        ASSERT_TRUE(TestSupport::spinUntil([&] { return fTransport->IsSendInProgress(); }));
        fTransport->HandleIncomingMessage(TSessionMsg(hex("6c000007016500")));
        ASSERT_TRUE(TestSupport::spinUntil([&] { return !fTransport->IsSendInProgress(); }));
        TestSupport::spinFor(int(2 * interval("RetrySendAfterConnect")));
    }
    EXPECT_FALSE(fLog.contains("TSessionTransport::OnRetrySendTimer() send setup failed!!! (retries=7)"));
    EXPECT_EQ(fTransport->GetConnectionState(), 2);
    EXPECT_FALSE(fSignals.contains("lost"));
}

// --- Polling and the leave ----------------------------------------------------------------

TEST_F(SendTest, PollsBringTheServersMessagesInOrderAndAPartThatIsNoMessageDropsTheRest) {
    setNetwork(TSettings::ksHTTPCompatibilityMode, 1);
    start();
    ASSERT_TRUE(waitForConnection());
    ASSERT_TRUE(waitForProbes());
    const QByteArray first = hex("6c0000075a0102");
    ASSERT_TRUE(push(first + hex("6c0000060d01")));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return fDispatched.size() == 2; }, 20000));
    EXPECT_EQ(fDispatched, (QList<QByteArray>{first, "locked"}));
    fDispatched.clear();
    // A command-0 message in one push: what follows it in that poll is dropped.
    ASSERT_TRUE(push(hex("6c00000500") + hex("6c0000060d00")));
    const size_t polls = posts().size();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return posts().size() > polls + 1; }, 20000));
    ASSERT_TRUE(push(first));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !fDispatched.isEmpty(); }, 20000));
    EXPECT_EQ(fDispatched, QList<QByteArray>{first});
}

TEST_F(SendTest, TheLeaveGoesAndTheLastCompletionDisconnects) {
    setNetwork(TSettings::ksHTTPCompatibilityMode, 1);
    start();
    ASSERT_TRUE(waitForConnection());
    ASSERT_TRUE(waitForProbes());
    ASSERT_TRUE(fTransport->Leave());
    EXPECT_EQ(fTransport->GetConnectionState(), 3);
    EXPECT_FALSE(fTransport->SendSessionMsg(sized(64, 20), TSessionMsg::ePriority3));
    ASSERT_TRUE(waitForLog("TSessionTransport::OnSendDone() all data sent, disconnecting"));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return fSignals.contains("lost"); }));
    bool leaveSent = false;
    for (const QJsonObject& post : posts()) leaveSent |= bodyOf(post).contains(qMakePair(3, 9));
    EXPECT_TRUE(leaveSent);
    QJsonObject leave;
    ASSERT_TRUE(fServer.waitForEvent(FakeConferenceServer::message("in", "kCmd_LeaveSession"), &leave));
    EXPECT_EQ(leave.value("fields").toObject().value("user").toInt(), 34);
    EXPECT_FALSE(fLog.contains(
        "TSessionTransport::OnPollConnCloseTimer() polling shutdown timed out, forcing shutdown"));
}

TEST_F(SendTest, ALeaveThatIsNeverAnsweredEndsByThePollCloseTimer) {
    start();
    ASSERT_TRUE(waitForConnection());
    ASSERT_TRUE(waitForProbes());
    ASSERT_TRUE(fServer.control(QJsonObject{{"cmd", "scenario"},
                                            {"set", QJsonObject{{"posts", QJsonObject{{"hold", true}}}}}}));
    ASSERT_TRUE(fTransport->Leave());
    ASSERT_TRUE(waitForLog(
        "TSessionTransport::OnPollConnCloseTimer() polling shutdown timed out, forcing shutdown"));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return fSignals.contains("lost"); }));
    EXPECT_EQ(fTransport->GetConnectionState(), 0);
    EXPECT_FALSE(fTransport->IsOutgoingDataQueued());
}

// --- The net monitor and threads ----------------------------------------------------------

TEST_F(SendTest, AnEchoProbeWithoutEchoRaisesTheRoundTripTime) {
    start(QJsonObject{{"keep_alive_seconds", 60}, {"echo_probes", false}});
    QList<ulong> reported;
    QObject::connect(fTransport.get(), &TSessionTransport::sigNetMonStatus,
                     [&](bool, ulong roundTrip) { reported << roundTrip; });
    ASSERT_TRUE(waitForConnection());
    TSessionMsg probe(TSessionMsg::kCmd_EchoProbe, 128);
    probe.AddParam(quint8(0));
    probe.AddParam(quint32(34));
    probe.AddParam(quint32(12));
    probe.AddParam(quint32(34));
    probe.AddParam(quint16(0));
    probe.AddParam(quint16(0));
    probe.AddParam(quint16(1));
    probe.AddParam(quint32(0));
    ASSERT_TRUE(fTransport->SendSessionMsg(probe, TSessionMsg::ePriority3));
    EXPECT_EQ(fTransport->GetEchoPendingCount(), 1);
    gTicks += 1000;
    reported.clear();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !reported.isEmpty(); }));
    EXPECT_GE(reported.last(), 2000ul);
}

TEST_F(SendTest, SendingFromTwoThreadsWhileTheConnectionDropsAgainAndAgain) {
    start(QJsonObject{{"keep_alive_seconds", 60}, {"stream", QJsonObject{{"chunked", true}}}});
    ASSERT_TRUE(waitForConnection());
    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    auto sender = [&](int priority) {
        while (!stop) {
            if (fTransport->SendSessionMsg(sized(64, 40 + priority), TSessionMsg::EPriorities(priority))) ++sent;
            std::this_thread::yield();
        }
    };
    std::thread a(sender, 2);
    std::thread b(sender, 6);
    // Four drops: the fourth fast reconnection then polls, which no stream
    // end reaches.
    int reconnected = 0;
    for (int drop = 1; drop <= 4; ++drop) {
        if (!fServer.control(QJsonObject{{"cmd", "end_stream"}, {"client", client()}, {"error", true}}) ||
            !waitForConnection(drop + 1, 20000)) {
            break;
        }
        reconnected = drop;
    }
    stop = true;
    a.join();
    b.join();
    EXPECT_EQ(reconnected, 4);
    EXPECT_GT(sent.load(), 0);
    EXPECT_EQ(fTransport->GetReceiveMode(), 5);
    fTransport.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

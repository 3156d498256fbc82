// Data channels: requests, grants and refusals, data in parts to a scope,
// echoes and stamps, reassembly and its bounds, the dispatcher threads and
// the channels' lifetimes. Injected commands drive a connected transport;
// two transports of the case meet at the fake conference server.
#include "meshtide/bvsession/SessionChannel.h"
#include "meshtide/bvsession/SessionChannelDispatcher.h"

#include "tests/meshtide/bvsession/transport_fixture.h"
#include "meshtide/bvutils/ThreadLocks.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

namespace {

using Meshtide::Test::FakeConferenceServer;
using Meshtide::Test::TransportTest;

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// A sink that records what reaches it, from any thread.
class RecordingSink : public VChannelNotification {
public:
    struct TItem {
        uchar channel;
        QString name;
        QByteArray data;
        QString text;
        bool isText;
        QThread* thread = nullptr;
    };

    void OnChannelResponse(QString name, uchar channel, bool granted) override {
        TMutexLocker lock(&fLock);
        fResponses << QString("%1 %2 %3").arg(name).arg(channel).arg(granted);
        fResponseThreads << QThread::currentThread();
    }
    void OnDataFromChannel(uchar channel, QByteArray data) override { add({channel, QString(), data, QString(), false, nullptr}); }
    void OnDataFromChannel(uchar channel, QString name, QString text) override {
        add({channel, name, QByteArray(), text, true, nullptr});
    }
    void OnDataFromChannel(uchar channel, QString name, QByteArray data) override {
        add({channel, name, data, QString(), false, nullptr});
    }

    QStringList responses() const {
        TMutexLocker lock(&fLock);
        return fResponses;
    }
    QList<QThread*> responseThreads() const {
        TMutexLocker lock(&fLock);
        return fResponseThreads;
    }
    QList<TItem> items() const {
        TMutexLocker lock(&fLock);
        return fItems;
    }

    std::function<void(const TItem&)> fOnData;

private:
    void add(TItem item) {
        item.thread = QThread::currentThread();
        {
            TMutexLocker lock(&fLock);
            fItems << item;
        }
        if (fOnData) fOnData(item);
    }

    mutable QMutex fLock;
    QStringList fResponses;
    QList<QThread*> fResponseThreads;
    QList<TItem> fItems;
};

// A sink that overrides nothing but the answer.
class AnswerOnlySink : public VChannelNotification {
public:
    void OnChannelResponse(QString, uchar, bool) override { ++fAnswers; }
    int fAnswers = 0;
};

TSessionMsg grant(uchar number, quint16 packetSize, const QString& name) {
    TSessionMsg m(TSessionMsg::kCmd_ChannelOpened, 128);
    m.AddParam(quint8(number));
    m.AddParam(quint16(packetSize));
    m.AddParam(name);
    return m;
}

TSessionMsg refusal(const QString& name) {
    TSessionMsg m(TSessionMsg::kCmd_ChannelRefused, 128);
    m.AddParam(name);
    return m;
}

// Channel data as another participant sends it.
TSessionMsg channelData(int command, uchar channel, quint32 sender, quint16 counter, quint16 part, quint16 parts,
                        const QByteArray& bytes, const QString& name = QString(), quint32 stamp = 7) {
    TSessionMsg m(TSessionMsg::ECommands(command), 64 + bytes.size() + name.size() * 3);
    m.AddParam(quint8(channel));
    m.AddParam(quint32(0xC000400F));
    m.AddParam(quint32(12));
    m.AddParam(quint32(sender));
    m.AddParam(quint16(counter));
    m.AddParam(quint16(part));
    m.AddParam(quint16(parts));
    m.AddParam(quint32(stamp));
    if (!name.isNull()) m.AddParam(name);
    m.AddParam(bytes);
    return m;
}

// A connected transport that receives nothing: what it sends stays queued.
class ChannelTest : public TransportTest {
protected:
    void SetUp() override {
        fTransport = makeTransport();
        fTransport->HandleIncomingMessage(TSessionMsg(hex("6c000007016500")));
        ASSERT_EQ(fTransport->GetConnectionState(), 2);
    }
    void TearDown() override {
        fTransport.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opens a channel through a request and its grant.
    void open(RecordingSink& sink, const QString& name, uchar number, quint16 packetSize, bool shared = true,
              TSessionChannel::ESocketType socket = TSessionChannel::eNoSocket) {
        ASSERT_TRUE(fTransport->AddChannel(&sink, shared, name, TSessionMsg::ePriority3, socket, packetSize));
        fTransport->HandleIncomingMessage(grant(number, packetSize, name));
        ASSERT_NE(fTransport->GetChannel(number), nullptr);
    }

    bool waitForItems(const RecordingSink& sink, int count) {
        return TestSupport::spinUntil([&] { return sink.items().size() >= count; });
    }

    RecordingSink fSink;
};

// --- Requests, grants, refusals ------------------------------------------------------------

TEST_F(ChannelTest, TheGrantAnswersEverySinkAndASecondAddAnswersAtOnce) {
    RecordingSink other;
    ASSERT_TRUE(fTransport->AddChannel(&fSink, true, "share", TSessionMsg::ePriority3, TSessionChannel::eNoSocket, 0));
    ASSERT_TRUE(fTransport->AddChannel(&other, true, "share", TSessionMsg::ePriority3, TSessionChannel::eNoSocket, 0));
    EXPECT_EQ(fTransport->GetPendingChannelCount(), 1);
    fTransport->HandleIncomingMessage(grant(9, 1200, "share"));
    EXPECT_EQ(fSink.responses(), QStringList{"share 9 1"});
    EXPECT_EQ(other.responses(), QStringList{"share 9 1"});
    EXPECT_EQ(fSink.responseThreads(), QList<QThread*>{QThread::currentThread()});
    EXPECT_EQ(fTransport->GetChannel(9)->GetPacketSize(), 1200);
    RecordingSink late;
    ASSERT_TRUE(fTransport->AddChannel(&late, false, "share", TSessionMsg::ePriority7, TSessionChannel::eSocket0, 500));
    EXPECT_EQ(late.responses(), QStringList{"share 9 1"});
    EXPECT_EQ(fTransport->GetChannel(9)->GetPriority(), TSessionMsg::ePriority3);
    EXPECT_EQ(fTransport->GetChannel(9)->GetPacketSize(), 1200);
}

TEST_F(ChannelTest, ARefusedNameAnswersFalseAndTheChannelGoes) {
    ASSERT_TRUE(fTransport->AddChannel(&fSink, false, "closed", TSessionMsg::ePriority3, TSessionChannel::eNoSocket, 0));
    fTransport->HandleIncomingMessage(refusal("closed"));
    EXPECT_EQ(fSink.responses(), QStringList{"closed 0 0"});
    EXPECT_EQ(fTransport->GetPendingChannelCount(), 0);
    // A refusal without a request changes nothing.
    fTransport->HandleIncomingMessage(refusal("closed"));
    EXPECT_EQ(fSink.responses(), QStringList{"closed 0 0"});
}

TEST_F(ChannelTest, GrantsAsATable) {
    RecordingSink first, second;
    ASSERT_TRUE(fTransport->AddChannel(&first, true, "twice", TSessionMsg::ePriority3, TSessionChannel::eNoSocket, 0));
    ASSERT_TRUE(fTransport->RemoveChannel(QString("none")) == false);
    // Two pending requests of one name: only reachable through a removal
    // and a new request, so the first is the one still pending.
    const qint64 before = fTransport->GetOutgoingDataSize();
    fTransport->HandleIncomingMessage(grant(4, 1000, "twice"));
    EXPECT_EQ(first.responses(), QStringList{"twice 4 1"});
    // Slot 4 taken: a second grant for it changes and sends nothing.
    ASSERT_TRUE(fTransport->AddChannel(&second, true, "other", TSessionMsg::ePriority3, TSessionChannel::eNoSocket, 0));
    const qint64 afterRequest = fTransport->GetOutgoingDataSize();
    fTransport->HandleIncomingMessage(grant(4, 1000, "other"));
    EXPECT_TRUE(second.responses().isEmpty());
    EXPECT_EQ(fTransport->GetChannel(4)->GetName(), "twice");
    EXPECT_EQ(fTransport->GetOutgoingDataSize(), afterRequest);
    // A grant of no request of ours: command 7 with the number and the connection id.
    fTransport->HandleIncomingMessage(grant(11, 1000, "stranger"));
    EXPECT_EQ(fTransport->GetOutgoingDataSize() - afterRequest, 8);
    EXPECT_EQ(fTransport->GetChannel(11), nullptr);
    EXPECT_GT(afterRequest, before);
}

TEST_F(ChannelTest, AGrantMatchingTwoPendingRequestsOpensTheFirst) {
    RecordingSink first, second;
    ASSERT_TRUE(fTransport->AddChannel(&first, true, "dup", TSessionMsg::ePriority3, TSessionChannel::eNoSocket, 0));
    // The second joins the first request (same name): one pending request.
    ASSERT_TRUE(fTransport->AddChannel(&second, false, "dup", TSessionMsg::ePriority3, TSessionChannel::eNoSocket, 0));
    EXPECT_EQ(fTransport->GetPendingChannelCount(), 1);
    fTransport->HandleIncomingMessage(grant(3, 700, "dup"));
    EXPECT_EQ(first.responses(), QStringList{"dup 3 1"});
    EXPECT_EQ(second.responses(), QStringList{"dup 3 1"});
    EXPECT_EQ(fTransport->GetPendingChannelCount(), 0);
}

TEST_F(ChannelTest, AddChannelWhileNotConnectedFails) {
    auto idle = makeTransport();
    EXPECT_FALSE(idle->AddChannel(&fSink, true, "share", TSessionMsg::ePriority3, TSessionChannel::eNoSocket, 0));
    EXPECT_TRUE(fLog.contains("TSessionTransport::AddChannel(share) not connected!!!"));
}

// --- Data, parts and reassembly ------------------------------------------------------------

TEST_F(ChannelTest, PartsArrivingOutOfOrderDeliverOneItemOnADispatcherThread) {
    open(fSink, "share", 5, 300);
    const QByteArray a(300, 'a'), b(120, 'b');
    fTransport->HandleIncomingMessage(channelData(TSessionMsg::kCmd_NamedChannelData, 5, 40, 9, 1, 2, b));
    EXPECT_EQ(fTransport->GetSplitMessageCount(), 1);
    fTransport->HandleIncomingMessage(channelData(TSessionMsg::kCmd_NamedChannelData, 5, 40, 9, 0, 2, a, "pic"));
    ASSERT_TRUE(waitForItems(fSink, 1));
    const auto items = fSink.items();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].name, "pic");
    EXPECT_EQ(items[0].data, a + b);
    EXPECT_NE(items[0].thread, QThread::currentThread());
    EXPECT_EQ(fTransport->GetSplitMessageCount(), 0);
    EXPECT_EQ(fTransport->GetLastServerStamp(), 7u);
}

TEST_F(ChannelTest, SinglePartKinds) {
    open(fSink, "share", 6, 1000);
    AnswerOnlySink quiet;
    ASSERT_TRUE(fTransport->AddChannel(&quiet, true, "share", TSessionMsg::ePriority3, TSessionChannel::eNoSocket, 0));
    fTransport->HandleIncomingMessage(channelData(TSessionMsg::kCmd_ChannelText, 6, 40, 1, 0, 1, "hi\0there", "t"));
    fTransport->HandleIncomingMessage(channelData(TSessionMsg::kCmd_ChannelText, 6, 40, 2, 0, 1, "", "empty"));
    fTransport->HandleIncomingMessage(channelData(TSessionMsg::kCmd_ChannelData, 6, 40, 3, 0, 0, "raw"));
    ASSERT_TRUE(waitForItems(fSink, 2));
    TestSupport::spinFor(50);
    const auto items = fSink.items();
    ASSERT_EQ(items.size(), 2);
    EXPECT_TRUE(items[0].isText);
    EXPECT_EQ(items[0].text, "hi");
    EXPECT_EQ(items[0].name, "t");
    EXPECT_TRUE(items[1].name.isNull());
    EXPECT_EQ(items[1].data, "raw");
}

TEST_F(ChannelTest, DataForAnEmptySlotIsDroppedAfterItsStamp) {
    fTransport->HandleIncomingMessage(channelData(TSessionMsg::kCmd_ChannelData, 77, 40, 1, 0, 1, "x", QString(), 99));
    EXPECT_EQ(fTransport->GetLastServerStamp(), 99u);
}

TEST_F(ChannelTest, FeedbackSlotsRecordHttpDataOfUdpChannels) {
    open(fSink, "udp", 8, 1000, true, TSessionChannel::eSocket1);
    TSessionMsg byUdp = channelData(TSessionMsg::kCmd_ChannelData, 8, 50, 1, 0, 1, "u");
    byUdp.SetArrivalSocket(1);
    fTransport->HandleIncomingMessage(byUdp);
    EXPECT_FALSE(fTransport->GetFeedbackSlot(0).fFlag);
    for (quint32 sender = 1; sender <= 8; ++sender) {
        fTransport->HandleIncomingMessage(channelData(TSessionMsg::kCmd_ChannelData, 8, sender, quint16(sender), 0, 1, "h"));
    }
    for (int slot = 0; slot < 8; ++slot) {
        EXPECT_TRUE(fTransport->GetFeedbackSlot(slot).fFlag) << slot;
        EXPECT_EQ(fTransport->GetFeedbackSlot(slot).fUserId, quint32(slot + 1)) << slot;
    }
    // The same sender keeps its slot; a ninth takes slot 0.
    fTransport->HandleIncomingMessage(channelData(TSessionMsg::kCmd_ChannelData, 8, 3, 300, 0, 1, "h"));
    EXPECT_EQ(fTransport->GetFeedbackSlot(2).fCounter, 300u);
    fTransport->HandleIncomingMessage(channelData(TSessionMsg::kCmd_ChannelData, 8, 9, 900, 0, 1, "h"));
    EXPECT_EQ(fTransport->GetFeedbackSlot(0).fUserId, 9u);
    EXPECT_EQ(fTransport->GetFeedbackSlot(0).fCounter, 900u);
}

TEST_F(ChannelTest, AnEchoMatchingNothingOnlyMovesTheLastEchoTime) {
    gTicks = 777000;
    TSessionMsg echo = channelData(TSessionMsg::kCmd_ChannelDataEcho, 1, 34, 5, 0, 1, QByteArray());
    fTransport->HandleIncomingMessage(echo);
    EXPECT_EQ(fTransport->GetLastEchoTime(), 777000u);
    EXPECT_EQ(fTransport->GetSmoothedRoundTrip(), 0u);
}

// --- Bounds --------------------------------------------------------------------------------

TEST_F(ChannelTest, ARepeatedPartCountsOnceAndAShortPartLeavesZerosInItsPlace) {
    open(fSink, "share", 5, 100);
    const QByteArray a(100, 'a'), b(40, 'b'), d(100, 'd');
    auto part = [&](quint16 index, const QByteArray& bytes) {
        fTransport->HandleIncomingMessage(channelData(TSessionMsg::kCmd_ChannelData, 5, 40, 3, index, 3, bytes));
    };
    part(0, a);
    part(0, QByteArray(100, 'c'));
    part(2, d);
    TestSupport::spinFor(20);
    EXPECT_TRUE(fSink.items().isEmpty());
    EXPECT_EQ(fTransport->GetSplitMessageCount(), 1);
    part(1, b);
    ASSERT_TRUE(waitForItems(fSink, 1));
    // The message ends where the bytes received end, as always.
    EXPECT_EQ(fSink.items()[0].data, a + b + QByteArray(60, '\0') + d.left(40));
    EXPECT_EQ(fTransport->GetSplitMessageCount(), 0);
}

// Buffers are reused for later messages; one a sink still holds never is.
TEST_F(ChannelTest, MessagesOfOneSizeInARowEachArriveWhole) {
    open(fSink, "share", 5, 100);
    for (int counter = 0; counter < 6; ++counter) {
        const char fill = char('a' + counter);
        for (quint16 index = 0; index < 2; ++index)
            fTransport->HandleIncomingMessage(
                channelData(TSessionMsg::kCmd_ChannelData, 5, 40, quint16(counter), index, 2, QByteArray(100, fill)));
    }
    ASSERT_TRUE(waitForItems(fSink, 6));
    const auto items = fSink.items();
    for (int counter = 0; counter < 6; ++counter)
        EXPECT_EQ(items[counter].data, QByteArray(200, char('a' + counter))) << counter;
}

TEST_F(ChannelTest, AMessageOfTooManyPartsIsDroppedWithoutItsBuffer) {
    open(fSink, "big", 2, 65000);
    fTransport->HandleIncomingMessage(channelData(TSessionMsg::kCmd_ChannelData, 2, 40, 1, 0, 65535, "x"));
    EXPECT_EQ(fTransport->GetSplitMessageCount(), 0);
    EXPECT_EQ(fTransport->GetSplitMessageBytes(), 0);
    EXPECT_TRUE(fLog.contains("TSessionTransport::HandleIncomingMessage() split message of 4259775000 bytes dropped!!!"));
}

TEST_F(ChannelTest, PartsOutOfRangeWriteNothingAndIncompleteMessagesStayBounded) {
    open(fSink, "big", 2, 65000);
    // Index not below the count, and a part larger than its place.
    fTransport->HandleIncomingMessage(channelData(TSessionMsg::kCmd_ChannelData, 2, 40, 1, 5, 2, "x"));
    fTransport->HandleIncomingMessage(channelData(TSessionMsg::kCmd_ChannelData, 2, 40, 1, 1, 2, QByteArray(65001, 'y')));
    // 1000-part messages of 65 MB each: each new one pushes out the older.
    for (quint16 counter = 10; counter < 14; ++counter) {
        fTransport->HandleIncomingMessage(channelData(TSessionMsg::kCmd_ChannelData, 2, 41, counter, 0, 1000, "z"));
        EXPECT_LE(fTransport->GetSplitMessageBytes(), 64ll * 1024 * 1024);
    }
    EXPECT_EQ(fTransport->GetSplitMessageCount(), 1);
    TestSupport::spinFor(20);
    EXPECT_TRUE(fSink.items().isEmpty());
}

// --- Lifetimes -------------------------------------------------------------------------------

TEST_F(ChannelTest, RemovalsByNameAndBySink) {
    RecordingSink other;
    ASSERT_TRUE(fTransport->AddChannel(&fSink, true, "pending", TSessionMsg::ePriority3, TSessionChannel::eNoSocket, 0));
    const qint64 queued = fTransport->GetOutgoingDataSize();
    EXPECT_FALSE(fTransport->RemoveChannel(QString("pending")));
    EXPECT_EQ(fTransport->GetOutgoingDataSize(), queued);
    EXPECT_EQ(fTransport->GetPendingChannelCount(), 0);

    open(fSink, "both", 12, 1000);
    ASSERT_TRUE(fTransport->AddChannel(&other, true, "both", TSessionMsg::ePriority3, TSessionChannel::eNoSocket, 0));
    EXPECT_FALSE(fTransport->RemoveChannel(&fSink));
    EXPECT_NE(fTransport->GetChannel(12), nullptr);
    EXPECT_TRUE(fTransport->RemoveChannel(&other));
    EXPECT_EQ(fTransport->GetChannel(12), nullptr);
}

// Holding the channel lock (this is the transport thread) keeps the
// dispatcher from delivering, so the deliveries stay pending.
TEST_F(ChannelTest, AChannelClosedWithDeliveriesPendingGoesAfterTheLastWithItsDispatcher) {
    open(fSink, "closing", 15, 1000, false);
    QPointer<TSessionChannel> channel = fTransport->GetChannel(15);
    QPointer<TSessionChannelDispatcher> dispatcher = channel->Dispatcher();
    ASSERT_FALSE(dispatcher->IsShared());
    {
        TMutexLocker lock(fTransport->ChannelLock());
        fTransport->HandleIncomingMessage(channelData(TSessionMsg::kCmd_ChannelData, 15, 40, 1, 0, 1, "one"));
        fTransport->HandleIncomingMessage(channelData(TSessionMsg::kCmd_ChannelData, 15, 40, 2, 0, 1, "two"));
        EXPECT_EQ(channel->PendingDeliveries(), 2);
        EXPECT_TRUE(fTransport->RemoveChannel(uchar(15)));
        TestSupport::spinFor(50);
        EXPECT_FALSE(channel.isNull());
    }
    // Dropped (the slot is free), counted down, then released with its thread.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return channel.isNull() && dispatcher.isNull(); }))
        << channel.isNull() << dispatcher.isNull();
    EXPECT_TRUE(fSink.items().isEmpty());
}

TEST_F(ChannelTest, DeliveriesPendingOnAnOpenChannelStillArrive) {
    open(fSink, "busy", 17, 1000);
    {
        TMutexLocker lock(fTransport->ChannelLock());
        for (quint16 i = 0; i < 3; ++i) {
            fTransport->HandleIncomingMessage(channelData(TSessionMsg::kCmd_ChannelData, 17, 40, i, 0, 1, "d"));
        }
        TestSupport::spinFor(20);
        EXPECT_TRUE(fSink.items().isEmpty());
    }
    ASSERT_TRUE(waitForItems(fSink, 3));
}

TEST_F(ChannelTest, ASinkThatSendsFromItsDeliveryDoesNotDeadlock) {
    std::atomic<bool> sent{false};
    fSink.fOnData = [&](const RecordingSink::TItem& item) {
        sent = fTransport->SendData(item.channel, QByteArray("answer"), TSessionScope::FromFCID(40));
    };
    open(fSink, "talk", 16, 1000);
    fTransport->HandleIncomingMessage(channelData(TSessionMsg::kCmd_ChannelData, 16, 40, 1, 0, 1, "question"));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return sent.load(); }));
}

// --- Sending ---------------------------------------------------------------------------------

TEST_F(ChannelTest, PriorityAboveThreeSwitchesThrottlingOnUnlessForcedOff) {
    EXPECT_FALSE(fTransport->IsThrottlingActive());
    ASSERT_TRUE(fTransport->AddChannel(&fSink, true, "fast", TSessionMsg::ePriority5, TSessionChannel::eNoSocket, 0));
    EXPECT_TRUE(fTransport->IsThrottlingActive());
    fTransport->ForceBandwidthThrottling(false);
    ASSERT_TRUE(fTransport->AddChannel(&fSink, true, "faster", TSessionMsg::ePriority6, TSessionChannel::eNoSocket, 0));
    EXPECT_FALSE(fTransport->IsThrottlingActive());
    fTransport->DontForceBandwidthThrottling();
    EXPECT_TRUE(fTransport->IsThrottlingActive());
}

TEST_F(ChannelTest, EmptyDataAndFreeSlotsSendNothing) {
    open(fSink, "share", 30, 300);
    const qint64 before = fTransport->GetOutgoingDataSize();
    EXPECT_FALSE(fTransport->SendData(30, QString("n"), QString(), TSessionScope::FromFCID(40)));
    EXPECT_FALSE(fTransport->SendData(30, QByteArray(), TSessionScope::FromFCID(40)));
    EXPECT_FALSE(fTransport->SendData(31, QByteArray("x"), TSessionScope::FromFCID(40)));
    EXPECT_EQ(fTransport->GetOutgoingDataSize(), before);
    EXPECT_TRUE(fTransport->SendData(30, QByteArray(1000, 'q'), TSessionScope::FromFCID(40)));
    EXPECT_EQ(fTransport->GetOutgoingDataSize() - before, 4 * 28 + 1000);
}

TEST_F(ChannelTest, EachMessageTakesTheNextCounterAndItWraps) {
    open(fSink, "count", 40, 300);
    const TSessionScope scope = TSessionScope::FromFCID(41);
    ASSERT_TRUE(fTransport->SendData(40, QByteArray(700, 'm'), scope));  // three parts, one counter
    EXPECT_EQ(fTransport->GetChannelMessageCounter(), 1);
    ASSERT_TRUE(fTransport->SendData(40, QByteArray("n"), scope));
    EXPECT_EQ(fTransport->GetChannelMessageCounter(), 2);
    for (int i = 2; i < 65535; ++i) ASSERT_TRUE(fTransport->SendData(40, QByteArray("c"), scope));
    EXPECT_EQ(fTransport->GetChannelMessageCounter(), 65535);
    ASSERT_TRUE(fTransport->SendData(40, QByteArray("last"), scope));
    EXPECT_EQ(fTransport->GetChannelMessageCounter(), 0);
}

// --- Two participants at the fake server ---------------------------------------------------

class TwoParticipants : public TransportTest {
protected:
    void SetUp() override { TTiming::SetScale(0.1); }
    void TearDown() override {
        fSecond.reset();
        fTransport.reset();
        TTiming::SetScale(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void startBoth(const QJsonObject& scenario) {
        ASSERT_TRUE(fServer.start(scenario));
        fTransport = makeTransport(QUrl(fServer.baseUrl()));
        fSecond = makeTransport(QUrl(fServer.baseUrl()));
        ASSERT_TRUE(join(*fTransport));
        ASSERT_TRUE(waitForConnection());
        ASSERT_TRUE(join(*fSecond));
        ASSERT_TRUE(TestSupport::spinUntil([&] { return fSecond->GetConnectionState() == 2; }, 15000));
    }

    std::unique_ptr<TSessionTransport> fSecond;
    RecordingSink fAnn, fBob;
};

TEST_F(TwoParticipants, DataInPartsReachesTheOtherAndTheEchoTheSender) {
    startBoth(QJsonObject{{"keep_alive_seconds", 60}, {"channels", QJsonObject{{"max_packet_size", 300}}}});
    fManager.Config().SetOption(TSessionConfig::kOptionDefaultChannelChunkSize, "1500");
    ASSERT_TRUE(fTransport->AddChannel(&fAnn, true, "share", TSessionMsg::ePriority3, TSessionChannel::eNoSocket, 0));
    ASSERT_TRUE(fSecond->AddChannel(&fBob, false, "share", TSessionMsg::ePriority3, TSessionChannel::eSocket0, 0));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !fAnn.responses().isEmpty() && !fBob.responses().isEmpty(); }, 20000));
    const auto requests = received(TSessionMsg::kCmd_RequestChannel);
    ASSERT_EQ(requests.size(), 2u);
    // Both requests race to the server; tell them apart by their connection.
    const bool annFirst =
        requests[0].value("fields").toObject().value("connection").toInt() == fTransport->GetConnectionID();
    const QJsonObject annRequest = requests[annFirst ? 0 : 1].value("fields").toObject();
    const QJsonObject bobRequest = requests[annFirst ? 1 : 0].value("fields").toObject();
    EXPECT_EQ(annRequest.value("packet_size").toInt(), 1500);
    EXPECT_EQ(annRequest.value("name").toString(), "share");
    EXPECT_EQ(annRequest.value("connection").toInt(), fTransport->GetConnectionID());
    EXPECT_EQ(annRequest.value("priority").toInt(), 3);
    EXPECT_EQ(bobRequest.value("connection").toInt(), fSecond->GetConnectionID());
    EXPECT_EQ(bobRequest.value("priority").toInt(), 3 + 8);
    const uchar channel = fTransport->GetChannel(1) ? 1 : 0;
    ASSERT_NE(fTransport->GetChannel(channel), nullptr);
    EXPECT_EQ(fTransport->GetChannel(channel)->GetPacketSize(), 300);

    QByteArray payload(1000, '\0');
    for (int i = 0; i < payload.size(); ++i) payload[i] = char(i * 7);
    // Ann to everyone, herself included (the server echoes it to her).
    TSessionScope everyone;
    everyone.SetScopeParam(0xC000400F);
    ASSERT_TRUE(fTransport->SendData(channel, QString("pic"), payload, everyone));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !fBob.items().isEmpty(); }, 20000));
    const auto items = fBob.items();
    EXPECT_EQ(items[0].data, payload);
    EXPECT_EQ(items[0].name, "pic");
    EXPECT_NE(items[0].thread, QThread::currentThread());
    // The parts at the server, encrypted with the session key.
    const auto parts = received(TSessionMsg::kCmd_EncryptedNamedChannelData);
    ASSERT_EQ(parts.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const QJsonObject f = parts[size_t(i)].value("fields").toObject();
        EXPECT_EQ(f.value("part").toInt(), i);
        EXPECT_EQ(f.value("parts").toInt(), 4);
        EXPECT_EQ(f.value("counter").toInt(), 0);
        EXPECT_EQ(f.value("payload").toString().size() / 2, i == 0 ? 2 + 3 + 300 : i < 3 ? 300 : 100) << i;
    }
    EXPECT_TRUE(fTransport->SendData(channel, QByteArray("next"), everyone));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return received(TSessionMsg::kCmd_EncryptedChannelData).size() == 1; }, 20000));
    EXPECT_EQ(received(TSessionMsg::kCmd_EncryptedChannelData)[0].value("fields").toObject().value("counter").toInt(), 1);
}

TEST_F(TwoParticipants, PacketSizesAsTheServerSeesThem) {
    startBoth(QJsonObject{{"keep_alive_seconds", 60}});
    struct TCase {
        const char* option;
        quint16 asked;
        int expected;
    } const cases[] = {{"1500", 0, 1500}, {"x", 0, 2048}, {"", 100, 300}, {"", 65535, 65000}};
    int n = 0;
    for (const TCase& c : cases) {
        fManager.Config().SetOption(TSessionConfig::kOptionDefaultChannelChunkSize, c.option);
        ASSERT_TRUE(fTransport->AddChannel(&fAnn, true, QString("size%1").arg(n++), TSessionMsg::ePriority3,
                                           TSessionChannel::eNoSocket, c.asked));
    }
    ASSERT_TRUE(TestSupport::spinUntil([&] { return received(TSessionMsg::kCmd_RequestChannel).size() == 4; }, 20000));
    const auto requests = received(TSessionMsg::kCmd_RequestChannel);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(requests[size_t(i)].value("fields").toObject().value("packet_size").toInt(), cases[i].expected) << i;
    }
}

TEST_F(TwoParticipants, TextTravelsEncryptedAndArrivesDecrypted) {
    startBoth(QJsonObject{{"keep_alive_seconds", 60}});
    ASSERT_TRUE(fTransport->AddChannel(&fAnn, true, "chat", TSessionMsg::ePriority3, TSessionChannel::eNoSocket, 0));
    ASSERT_TRUE(fSecond->AddChannel(&fBob, true, "chat", TSessionMsg::ePriority3, TSessionChannel::eNoSocket, 0));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !fAnn.responses().isEmpty() && !fBob.responses().isEmpty(); }, 20000));
    const uchar channel = uchar(fAnn.responses().at(0).split(' ').at(1).toInt());
    TSessionScope everyone;
    everyone.SetScopeParam(0xC000400F);
    ASSERT_TRUE(fTransport->SendData(channel, QString("line"), QString("héllo, a text long enough"), everyone));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !fBob.items().isEmpty(); }, 20000));
    EXPECT_TRUE(fBob.items()[0].isText);
    EXPECT_EQ(fBob.items()[0].text, QString("héllo, a text long enough"));
    EXPECT_EQ(fBob.items()[0].name, "line");
    EXPECT_EQ(received(TSessionMsg::kCmd_EncryptedChannelText).size(), 1u);
}

TEST_F(TwoParticipants, AnEchoProbeIsMeasuredAndNeverDelivered) {
    TTiming::SetScale(1);
    startBoth(QJsonObject{{"keep_alive_seconds", 60}});
    ASSERT_TRUE(fTransport->AddChannel(&fAnn, true, "self", TSessionMsg::ePriority3, TSessionChannel::eNoSocket, 0));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !fAnn.responses().isEmpty(); }, 20000));
    TSessionMsg probe = channelData(TSessionMsg::kCmd_EchoProbe, 0, 34, 0, 0, 1, QByteArray(), QString(), 0);
    probe.SetData(6, quint32(34));
    ASSERT_TRUE(fTransport->SendSessionMsg(probe, TSessionMsg::ePriority3));
    ASSERT_EQ(fTransport->GetEchoPendingCount(), 1);
    gTicks += 200;
    ASSERT_TRUE(TestSupport::spinUntil([&] { return fTransport->GetEchoPendingCount() == 0; }, 20000));
    EXPECT_EQ(fTransport->GetSmoothedRoundTrip(), 150u);  // (3 * 200 + 0) / 4
    TestSupport::spinFor(50);
    EXPECT_TRUE(fAnn.items().isEmpty());
}

TEST_F(TwoParticipants, TheEchoDeliversTheKeptCopyWithItsStampAndMeasures) {
    // The net monitor at its own 2500 ms, so that it does not raise the
    // round-trip time from the waiting entry before the echo comes.
    TTiming::SetScale(1);
    startBoth(QJsonObject{{"keep_alive_seconds", 60}});
    ASSERT_TRUE(fTransport->AddChannel(&fAnn, true, "self", TSessionMsg::ePriority3, TSessionChannel::eNoSocket, 0));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !fAnn.responses().isEmpty(); }, 20000));
    const uchar channel = uchar(fAnn.responses().at(0).split(' ').at(1).toInt());
    ASSERT_TRUE(fTransport->SendData(channel, QByteArray("to myself"), TSessionScope::FromFCID(34)));
    EXPECT_EQ(fTransport->GetEchoPendingCount(), 1);
    gTicks += 400;
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !fAnn.items().isEmpty(); }, 20000));
    EXPECT_EQ(fAnn.items()[0].data, "to myself");
    EXPECT_EQ(fTransport->GetEchoPendingCount(), 0);
    EXPECT_EQ(fTransport->GetSmoothedRoundTrip(), 300u);  // (3 * 400 + 0) / 4
    EXPECT_NE(fTransport->GetLastServerStamp(), 0u);
    EXPECT_TRUE(fBob.items().isEmpty());
    // The net monitor reports the new stamp once.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !received(TSessionMsg::kCmd_NetMonitor).empty(); }, 20000));
    TestSupport::spinFor(int(3 * TTiming::Find("TSessionTransport/NetMonTimer")->Milliseconds()));
    EXPECT_EQ(received(TSessionMsg::kCmd_NetMonitor).size(), 1u);

    // With a stamp, a reconnection asks from it and is a restoration.
    QStringList signalled;
    QObject::connect(fTransport.get(), &TSessionTransport::sigConnectionSuccessful,
                     [&](bool ok) { signalled << QString("successful %1").arg(ok); });
    QObject::connect(fTransport.get(), &TSessionTransport::sigConnectionRestored, [&] { signalled << "restored"; });
    const quint32 stamp = fTransport->GetLastServerStamp();
    fTransport->HandleReceiveFailed(TSessionTransport::eLost);
    ASSERT_TRUE(waitForConnection(2));
    EXPECT_EQ(signalled, QStringList{"restored"});
    // The server may note the new stream after the client took it as open.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return requestsTo("r").size() >= 3u; }));
    const auto streams = requestsTo("r");
    EXPECT_TRUE(streams.back().value("query").toArray().contains(QJsonArray{"lsn", QString::number(stamp)}));
    // A CreateConnection that fails now retries instead of ending the attempt.
    ASSERT_TRUE(fServer.control(QJsonObject{{"cmd", "answer"}, {"path", "CreateConnection"}, {"status", 404}}));
    fTransport->TryPolledMode();
    ASSERT_TRUE(waitForLog("TSessionTransport::HandleReceiveFailed() disconnected!!! wait state=4"));
    EXPECT_FALSE(fLog.contains("TSessionTransport::HandleReceiveFailed() connection failed!!! (other)"));
    ASSERT_TRUE(waitForConnection(3));
}

}  // namespace

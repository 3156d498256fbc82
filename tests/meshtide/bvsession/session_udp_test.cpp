// The UDP path: coded datagrams, probing after the server's list, the
// adopted socket's receiving and sending, the send report, the keep-alive
// datagram and the HTTP feedback. Sessions run against the fake conference
// server, whose Reed-Solomon code is libfec's; the cases about several
// probe sockets or several senders in one batch answer from sockets of
// their own. Intervals run at a tenth; ticks come from the case's tick source.
#include "tests/meshtide/bvsession/transport_fixture.h"
#include "tests/support/qt_message_capture.h"

#include "meshtide/bvsession/UdpDatagram.h"
#include "meshtide/bvutils/ReedSolomon.h"
#include "meshtide/bvutils/ThreadLocks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QPointer>
#include <QUdpSocket>

#include <map>

namespace {

using Meshtide::Test::TransportTest;

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

qint64 interval(const char* name) { return TTiming::Find(QString("TSessionTransport/") + name)->Milliseconds(); }

// A message of a command with that many parameter bytes 0, 1, 2 ...
TSessionMsg numbered(int command, int parameterBytes) {
    QByteArray bytes(parameterBytes, '\0');
    for (int i = 0; i < bytes.size(); ++i) bytes[i] = char(i);
    TSessionMsg msg(TSessionMsg::ECommands(command), parameterBytes + TSessionMsg::kHeaderSize);
    msg.AddParam(bytes);
    return msg;
}

// --- The datagram format --------------------------------------------------------------------

TEST(UdpDatagram, CodesLikeTheServerAndReadsOnlyWholeMessages) {
    TReedSolomon rs;
    EXPECT_EQ(TUdpDatagram::Code(rs, TSessionMsg(TSessionMsg::kCmd_UdpProbe, 128)).toHex(' '),
              "fe 22 bd fa 1d 93 6c 00 00 05 f3");
    EXPECT_EQ(TUdpDatagram::Code(rs, TSessionMsg(TSessionMsg::kCmd_KeepAlive, 128)).toHex(' '),
              "4a 3a a6 c6 01 b2 6c 00 00 05 f0");
    // Blocks of 249, 249 and 2 data bytes.
    EXPECT_EQ(TUdpDatagram::Code(rs, numbered(96, 495)).size(), 518);

    const TSessionMsg big = numbered(96, 595);
    const QByteArray coded = TUdpDatagram::Code(rs, big);
    QByteArray flipped = coded;
    for (int start = 0; start < flipped.size(); start += 255) {
        const int size = qMin(255, flipped.size() - start);
        for (int i = 0; i < 3; ++i) flipped[start + i * size / 3] = char(~flipped[start + i * size / 3]);
    }
    // 110 bytes, the header saying 100.
    QByteArray shortHeader = numbered(96, 105).GetBytes();
    shortHeader[3] = char(100);
    struct TCase {
        const char* what;
        QByteArray datagram;
        bool read;
    } const cases[] = {
        {"whole", coded, true},
        {"three bytes flipped in each block", flipped, true},
        {"four bytes", coded.left(4), false},
        {"a header length below the decoded size", rs.Encode(shortHeader), false},
        {"the decoded size below the header length", TUdpDatagram::Code(rs, big).left(300), false},
        {"command 0", rs.Encode(hex("6c00000500")), false},
        {"no message", rs.Encode("not a session message"), false},
        {"beyond 65535 bytes", QByteArray(65536, '\0'), false},
    };
    for (const TCase& c : cases) {
        TSessionMsg msg(TSessionMsg::kCmd_LockSession, 128);
        EXPECT_EQ(TUdpDatagram::Read(rs, c.datagram, msg), c.read) << c.what;
        if (c.read) {
            EXPECT_EQ(msg.GetBytes(), big.GetBytes()) << c.what;
        } else {
            EXPECT_EQ(msg.GetCommand(), TSessionMsg::kCmd_LockSession) << c.what;  // left alone
        }
    }
}

// --- Sessions -------------------------------------------------------------------------------

class UdpTest : public TransportTest {
protected:
    void SetUp() override { TTiming::SetScale(0.1); }
    void TearDown() override {
        fTransport.reset();
        TTiming::SetScale(1);
    }

    void start(const QJsonObject& scenario = QJsonObject()) {
        ASSERT_TRUE(fServer.start(scenario));
        fTransport = makeTransport(QUrl(fServer.baseUrl()));
        QObject::connect(fTransport.get(), &TSessionTransport::sigOtherMsgReceived,
                         [this](const TSessionMsg& m) { fDispatched << m; });
        ASSERT_TRUE(join(*fTransport));
    }

    // Starts, connects and waits for the UDP path.
    void startWithUdp(const QJsonObject& scenario = QJsonObject()) {
        start(scenario);
        ASSERT_TRUE(waitForConnection());
        ASSERT_TRUE(TestSupport::spinUntil([&] { return fTransport->GetUdpSocket(0) != nullptr; }, 15000));
        // The server knows the address once it reported it.
        ASSERT_TRUE(TestSupport::spinUntil([&] { return !datagrams("in", "kCmd_UdpLocalAddress").empty(); }));
    }

    std::vector<QJsonObject> datagrams(const QString& dir, const QString& command = QString()) const {
        std::vector<QJsonObject> found;
        for (const QJsonObject& e : fServer.events()) {
            if (e.value("event").toString() == "datagram" && e.value("dir").toString() == dir &&
                (command.isEmpty() || e.value("command").toString() == command)) {
                found.push_back(e);
            }
        }
        return found;
    }

    // A message pushed to the client as a datagram, with the push's faults.
    bool pushUdp(const TSessionMsg& msg, const QJsonObject& faults = QJsonObject()) {
        QJsonObject command{{"cmd", "push"}, {"udp", true}, {"client", client()},
                            {"hex", QString::fromLatin1(msg.GetBytes().toHex())}};
        for (auto it = faults.begin(); it != faults.end(); ++it) command.insert(it.key(), it.value());
        return fServer.control(command);
    }

    // A channel granted by the server, bound to a socket kind.
    uchar openChannel(const QString& name, TSessionChannel::ESocketType socket) {
        EXPECT_TRUE(fTransport->AddChannel(&fSink, false, name, TSessionMsg::ePriority3, socket, 0));
        EXPECT_TRUE(TestSupport::spinUntil([&] { return fSink.granted(name) != 0; }, 15000));
        return fSink.granted(name);
    }

    class GrantSink : public VChannelNotification {
    public:
        void OnChannelResponse(QString name, uchar channel, bool granted) override {
            TMutexLocker lock(&fLock);
            if (granted) fGranted[name] = channel;
        }
        uchar granted(const QString& name) const {
            TMutexLocker lock(&fLock);
            auto found = fGranted.find(name);
            return found == fGranted.end() ? 0 : found->second;
        }

    private:
        mutable QMutex fLock;
        std::map<QString, uchar> fGranted;
    };

    QList<TSessionMsg> fDispatched;
    GrantSink fSink;
};

// A socket of the case, answering probes or sending datagrams itself.
class OwnPeer {
public:
    explicit OwnPeer(const char* address) { EXPECT_TRUE(fSocket.bind(QHostAddress(address), 0)) << address; }
    void send(const TSessionMsg& msg, const QUdpSocket* to) {
        const QByteArray datagram = TUdpDatagram::Code(fCodec, msg);
        ASSERT_EQ(fSocket.writeDatagram(datagram, to->localAddress(), to->localPort()), datagram.size());
    }
    // The next datagram, decoded; a null message when none comes.
    TSessionMsg next() {
        TSessionMsg msg(TSessionMsg::ECommands(0), 128);
        TestSupport::spinUntil([&] { return fSocket.hasPendingDatagrams(); }, 5000);
        if (!fSocket.hasPendingDatagrams()) return msg;
        QByteArray datagram(int(fSocket.pendingDatagramSize()), '\0');
        fSocket.readDatagram(datagram.data(), datagram.size());
        TUdpDatagram::Read(fCodec, datagram, msg);
        return msg;
    }
    quint16 port() const { return fSocket.localPort(); }

    QUdpSocket fSocket;
    TReedSolomon fCodec;
};

TSessionMsg serverList(quint16 port, std::initializer_list<const char*> addresses) {
    TSessionMsg list(TSessionMsg::kCmd_UdpServerList, 128);
    list.AddParam(quint16(port));
    for (const char* address : addresses) list.AddParam(QHostAddress(address));
    return list;
}

// --- Probing --------------------------------------------------------------------------------

TEST_F(UdpTest, ProbesLeaveEveryTimeoutForTheRetriesAndTheFourthFiringClosesTheSockets) {
    setUdp(TSettings::ksRetries, 3);
    setUdp(TSettings::ksTimeout, 1000);
    start(QJsonObject{{"udp", QJsonObject{{"answer_probes", false}}}});
    ASSERT_TRUE(waitForConnection());
    ASSERT_EQ(fTransport->GetUdpConnectInterval(), 100);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return fTransport->GetUdpProbeSockets().isEmpty(); }, 15000));
    EXPECT_EQ(fTransport->GetUdpProbeCount(), 0);
    EXPECT_EQ(fTransport->GetUdpSocket(0), nullptr);
    // The server logs each probe as it reads it, which may be after the close.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return datagrams("in", "kCmd_UdpProbe").size() >= 3; }, 15000));
    const auto probes = datagrams("in", "kCmd_UdpProbe");
    ASSERT_EQ(probes.size(), 3u);
    for (const QJsonObject& probe : probes) {
        EXPECT_EQ(probe.value("hex").toString(), "fe22bdfa1d936c000005f3");
        EXPECT_EQ(probe.value("peer").toArray().at(0).toString(), "127.0.0.1");
    }
    // Two intervals of 100 ms between the first and the last, with room for
    // the server reading the first one late.
    EXPECT_GE(probes[2].value("at").toDouble() - probes[0].value("at").toDouble(), 0.15);
    EXPECT_TRUE(fLog.contains("TSessionTransport::OnUdpConnTimer() no UDP server answered, using HTTP"));
}

TEST_F(UdpTest, AReplyAdoptsItsSocketWhichRegistersItsAddressAndIds) {
    startWithUdp();
    const QUdpSocket* slot = fTransport->GetUdpSocket(0);
    EXPECT_EQ(fTransport->GetUdpPeerAddress(0), QHostAddress("127.0.0.1"));
    EXPECT_EQ(fTransport->GetUdpPeerPort(0), fServer.udpPort());
    EXPECT_TRUE(fTransport->GetUdpProbeSockets().isEmpty());
    QJsonObject registered;
    ASSERT_TRUE(fServer.waitForEvent(
        [](const QJsonObject& e) {
            return e.value("event").toString() == "datagram" && e.value("command").toString() == "kCmd_UdpLocalAddress";
        },
        &registered));
    const QJsonObject fields = registered.value("fields").toObject();
    EXPECT_EQ(fields.value("address").toString(), "127.0.0.1");
    EXPECT_EQ(fields.value("port").toInt(), slot->localPort());
    EXPECT_EQ(fields.value("class").toInt(), fTransport->GetClassID());
    EXPECT_EQ(fields.value("user").toInt(), fTransport->GetUserID());
    EXPECT_EQ(fields.value("length").toInt(), 19);
    // The server list named the server's UDP port; the other kinds stay shut.
    EXPECT_EQ(fTransport->GetUdpServerPort(), fServer.udpPort());
    EXPECT_EQ(fTransport->GetUdpSocket(1), nullptr);
    EXPECT_EQ(fTransport->GetUdpSocket(2), nullptr);
    EXPECT_FALSE(fTransport->OpenMulticastSocket(TSessionChannel::eSocket1, TWebAddress("127.0.0.1", 5000)));
    EXPECT_EQ(fTransport->GetUdpSocket(1), nullptr);
}

TEST_F(UdpTest, OfTwoAnsweredProbeSocketsTheFirstStaysAndTheOtherIsClosed) {
    THostLookup::SetResolver([](const QString& host) {
        QHostInfo info;
        if (host == QLatin1String("meshtide-test-host")) {
            info.setAddresses({QHostAddress("127.0.0.1"), QHostAddress("127.0.0.4")});
        }
        return info;
    });
    start(QJsonObject{{"udp", QJsonObject{{"answer_probes", false}}}});
    ASSERT_TRUE(waitForConnection());
    ASSERT_EQ(fTransport->GetUdpProbeSockets().size(), 2);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !datagrams("in", "kCmd_UdpProbe").empty(); }, 15000));
    QPointer<QUdpSocket> first = fTransport->GetUdpProbeSockets().at(1);
    QPointer<QUdpSocket> second = fTransport->GetUdpProbeSockets().at(0);
    const quint16 secondPort = second->localPort();
    // The server's own address, another port.
    OwnPeer peer("127.0.0.1");
    peer.send(TSessionMsg(TSessionMsg::kCmd_UdpProbeReply, 128), first);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return fTransport->GetUdpSocket(0) != nullptr; }));
    EXPECT_EQ(fTransport->GetUdpSocket(0), first.data());
    EXPECT_EQ(fTransport->GetUdpPeerPort(0), peer.port());
    const TSessionMsg registration = peer.next();
    ASSERT_EQ(registration.GetCommand(), TSessionMsg::kCmd_UdpLocalAddress);
    int offset = 0;
    unsigned int address = 0;
    unsigned short port = 0;
    ASSERT_TRUE(registration.ParseData(offset, address) && registration.ParseData(offset, port));
    EXPECT_EQ(QHostAddress(address), QHostAddress("127.0.0.4"));
    EXPECT_EQ(port, first->localPort());
    // The other is closed and goes.
    EXPECT_TRUE(fTransport->GetUdpProbeSockets().isEmpty());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return second.isNull(); }));
    QUdpSocket late;
    ASSERT_TRUE(late.bind(QHostAddress("127.0.0.1"), 0));
    late.writeDatagram(TUdpDatagram::Code(peer.fCodec, TSessionMsg(TSessionMsg::kCmd_UdpProbeReply, 128)),
                       QHostAddress("127.0.0.1"), secondPort);
    TestSupport::spinFor(100);
    EXPECT_EQ(fTransport->GetUdpSocket(0), first.data());
}

TEST_F(UdpTest, InOneBatchOfRepliesFromTwoListedServersTheLaterDecides) {
    fTransport = makeTransport();
    ASSERT_EQ(fTransport->GetUdpProbeSockets().size(), 1);
    const QUdpSocket* probe = fTransport->GetUdpProbeSockets().at(0);
    OwnPeer one("127.0.0.1"), three("127.0.0.3");
    fTransport->HandleIncomingMessage(serverList(one.port(), {"127.0.0.1", "127.0.0.3"}));
    ASSERT_EQ(fTransport->GetUdpServerList().size(), 2);
    // Both arrive before the transport reads: loopback delivers at once.
    one.send(TSessionMsg(TSessionMsg::kCmd_UdpProbeReply, 128), probe);
    three.send(TSessionMsg(TSessionMsg::kCmd_UdpProbeReply, 128), probe);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return fTransport->GetUdpSocket(0) != nullptr; }));
    EXPECT_EQ(fTransport->GetUdpPeerAddress(0), QHostAddress("127.0.0.3"));
    EXPECT_EQ(fTransport->GetUdpPeerPort(0), three.port());
    EXPECT_EQ(three.next().GetCommand(), TSessionMsg::kCmd_UdpLocalAddress);
}

TEST_F(UdpTest, AReplyFromAnAddressTheServerListDoesNotNameAdoptsNothing) {
    setUdp(TSettings::ksRetries, 3);
    setUdp(TSettings::ksTimeout, 1000);
    start(QJsonObject{{"udp", QJsonObject{{"reply_from", "second"}}}});
    ASSERT_TRUE(waitForConnection());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return fTransport->GetUdpProbeSockets().isEmpty(); }, 15000));
    EXPECT_EQ(fTransport->GetUdpSocket(0), nullptr);
    const auto replies = datagrams("out", "kCmd_UdpProbeReply");
    ASSERT_FALSE(replies.empty());
    EXPECT_EQ(replies[0].value("local").toArray().at(0).toString(), "127.0.0.2");
    // Each probe was answered, and the socket kept probing until the last.
    EXPECT_EQ(datagrams("in", "kCmd_UdpProbe").size(), 3u);
    EXPECT_TRUE(datagrams("in", "kCmd_UdpLocalAddress").empty());
}

// --- Receiving on slot 0 ----------------------------------------------------------------------

TEST_F(UdpTest, DatagramsFromTheServerAreDispatchedWithPeerAndSocketAlsoWithThreeFlippedBytesABlock) {
    startWithUdp();
    const TSessionMsg small = numbered(96, 20);
    const TSessionMsg large = numbered(96, 700);
    ASSERT_TRUE(pushUdp(small));
    ASSERT_TRUE(pushUdp(large, QJsonObject{{"flip", 3}}));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return fDispatched.size() == 2; }));
    EXPECT_EQ(fDispatched[0].GetBytes(), small.GetBytes());
    EXPECT_EQ(fDispatched[1].GetBytes(), large.GetBytes());
    for (const TSessionMsg& msg : fDispatched) {
        EXPECT_EQ(msg.GetPeerAddress(), QHostAddress("127.0.0.1"));
        EXPECT_EQ(msg.GetPeerPort(), fServer.udpPort());
        EXPECT_EQ(msg.GetArrivalSocket(), 0);
    }
    // Over HTTP a message has no arrival socket.
    ASSERT_TRUE(push(small.GetBytes()));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return fDispatched.size() == 3; }));
    EXPECT_EQ(fDispatched[2].GetArrivalSocket(), TSessionMsg::kNoArrivalSocket);
}

struct TReceiveFault {
    const char* name;
    const char* faults;  // the push's faults, as JSON
    int parameterBytes;
    bool closes;
};

class UdpReceiveFault : public UdpTest, public ::testing::WithParamInterface<TReceiveFault> {};

TEST_P(UdpReceiveFault, ClosesSlotZeroOrIsDropped) {
    const TReceiveFault& fault = GetParam();
    startWithUdp();
    const QJsonObject faults = QJsonDocument::fromJson(fault.faults).object();
    ASSERT_TRUE(pushUdp(numbered(96, fault.parameterBytes), faults));
    const TSessionMsg after = numbered(97, 8);
    if (fault.closes) {
        ASSERT_TRUE(TestSupport::spinUntil([&] { return fTransport->GetUdpSocket(0) == nullptr; }));
        // The session goes on over HTTP.
        ASSERT_TRUE(push(after.GetBytes()));
    } else {
        ASSERT_TRUE(pushUdp(after));
    }
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !fDispatched.isEmpty(); }));
    TestSupport::spinFor(50);
    ASSERT_EQ(fDispatched.size(), 1);
    EXPECT_EQ(fDispatched[0].GetBytes(), after.GetBytes());
    EXPECT_EQ(fTransport->GetUdpSocket(0) != nullptr, !fault.closes);
    EXPECT_EQ(fTransport->GetConnectionState(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, UdpReceiveFault,
    ::testing::Values(TReceiveFault{"FourBytes", R"({"runt": 4})", 20, true},
                      // 110 bytes decoded, the header says 100.
                      TReceiveFault{"HeaderLengthBelowTheDecodedSize", R"({"length_delta": -10})", 105, true},
                      TReceiveFault{"FromAnUnlistedAddress", R"({"send_from": "second"})", 20, false}),
    [](const ::testing::TestParamInfo<TReceiveFault>& info) { return info.param.name; });

// --- Sending ----------------------------------------------------------------------------------

TEST_F(UdpTest, ChannelDataOfASlotZeroChannelLeavesAsOneDatagramAndOthersDoNot) {
    startWithUdp();
    const uchar udp = openChannel("udp", TSessionChannel::eSocket0);
    const uchar http = openChannel("http", TSessionChannel::eNoSocket);
    ASSERT_NE(udp, 0);
    ASSERT_NE(http, 0);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !fTransport->IsOutgoingDataQueued(); }, 15000));
    gTicks += 100;
    const int budget = fTransport->GetUdpBudgetBytes();
    TSessionScope everyone;
    everyone.SetScopeParam(0xC000400F);
    const QByteArray payload("channel data over the UDP path, longer than one AES block");
    ASSERT_TRUE(fTransport->SendData(udp, payload, everyone));
    EXPECT_FALSE(fTransport->IsOutgoingDataQueued());
    EXPECT_EQ(fTransport->GetSlot0LastSendTick(), quint32(gTicks));
    const TSessionTransport::TUdpSendStats stats = fTransport->GetUdpSendStats();
    EXPECT_TRUE(stats.fWindowOpen);
    EXPECT_EQ(stats.fPackets, 1);
    EXPECT_EQ(fTransport->GetUdpBudgetBytes() - budget, stats.fBytes);
    QJsonObject sent;
    ASSERT_TRUE(fServer.waitForEvent(
        [](const QJsonObject& e) {
            return e.value("event").toString() == "datagram" &&
                   e.value("command").toString() == "kCmd_EncryptedChannelData";
        },
        &sent));
    EXPECT_EQ(sent.value("size").toInt(), stats.fBytes);
    EXPECT_EQ(sent.value("fields").toObject().value("payload").toString(), QString::fromLatin1(payload.toHex()));
    EXPECT_TRUE(received(TSessionMsg::kCmd_EncryptedChannelData).empty());

    // A channel of socket kind -1 is the send queues' alone.
    TSessionMsg data(TSessionMsg::kCmd_ChannelData, 64);
    data.AddParam(quint8(http));
    data.AddParam(quint32(0xC000400F));
    EXPECT_FALSE(fTransport->TryToSendUnreliableMessage(data));
    EXPECT_EQ(fTransport->GetUdpSendStats().fBytes, stats.fBytes);
    EXPECT_EQ(fTransport->GetUdpSendStats().fPackets, 1);
    EXPECT_FALSE(fTransport->TryToSendUnreliableMessage(TSessionMsg(TSessionMsg::kCmd_LockSession, 128)));
}

TEST_F(UdpTest, TheSendReportCoversItsWindow) {
    startWithUdp();
    const uchar udp = openChannel("udp", TSessionChannel::eSocket0);
    ASSERT_NE(udp, 0);
    TestSupport::QtMessageCapture qt;
    TSessionScope everyone;
    everyone.SetScopeParam(0xC000400F);
    const int budget = fTransport->GetUdpBudgetBytes();
    ASSERT_TRUE(fTransport->SendData(udp, QByteArray(100, 'a'), everyone));
    ASSERT_TRUE(fTransport->SendData(udp, QByteArray(600, 'b'), everyone));
    gTicks += quint64(interval("UdpReportWindow")) - 1;
    ASSERT_TRUE(fTransport->SendData(udp, QByteArray(10, 'c'), everyone));
    for (const auto& entry : fLog.entries()) EXPECT_FALSE(entry.text.startsWith("UDP DATA:")) << qPrintable(entry.text);
    gTicks += 1;
    const TSessionTransport::TUdpSendStats before = fTransport->GetUdpSendStats();
    ASSERT_TRUE(fTransport->SendData(udp, QByteArray(20, 'd'), everyone));
    const qint64 bytes = fTransport->GetUdpBudgetBytes() - budget;
    const qint64 largest = before.fLargest;
    const qint64 packets = before.fPackets + 1;
    const QString report = QString("UDP DATA: #Bytes sent %1, Largest packet sent %2, Number of packets sent %3")
                               .arg(bytes)
                               .arg(largest)
                               .arg(packets);
    QStringList reports;
    for (const auto& entry : fLog.entries()) {
        if (entry.text.startsWith("UDP DATA:")) {
            reports << entry.text;
            EXPECT_EQ(entry.type, eLogDebug);
            EXPECT_EQ(entry.context, QString());
        }
    }
    EXPECT_EQ(reports, QStringList{report});
    EXPECT_TRUE(qt.texts(QtDebugMsg).contains(QString("UDP Send: %1 %2 %3").arg(bytes).arg(largest).arg(packets)))
        << qPrintable(qt.texts(QtDebugMsg).join('\n'));
    EXPECT_FALSE(fTransport->GetUdpSendStats().fWindowOpen);
    // The next send opens a new window.
    ASSERT_TRUE(fTransport->SendData(udp, QByteArray(10, 'e'), everyone));
    EXPECT_EQ(fTransport->GetUdpSendStats().fPackets, 1);
    EXPECT_EQ(fTransport->GetUdpSendStats().fWindowStart, quint32(gTicks));
}

class UdpKeepAlive : public UdpTest, public ::testing::WithParamInterface<bool> {};

TEST_P(UdpKeepAlive, TheKeepAliveDatagramGoesAfterTheQuietTime) {
    const bool polling = GetParam();
    if (polling) setNetwork(TSettings::ksHTTPCompatibilityMode, 1);
    startWithUdp(QJsonObject{{"keep_alive_seconds", 60}});
    EXPECT_EQ(fTransport->GetReceiveMode(), polling ? 5 : 3);
    gTicks += quint64(interval("KeepAliveMessageAfter"));
    TestSupport::spinFor(int(3 * interval("KeepAliveTimer")));
    EXPECT_TRUE(datagrams("in", "kCmd_KeepAlive").empty());
    gTicks += 1;
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !datagrams("in", "kCmd_KeepAlive").empty(); }, 15000));
    EXPECT_EQ(datagrams("in", "kCmd_KeepAlive")[0].value("hex").toString(), "4a3aa6c601b26c000005f0");
    EXPECT_EQ(fTransport->GetSlot0LastSendTick(), quint32(gTicks));
    TestSupport::spinFor(int(3 * interval("KeepAliveTimer")));
    EXPECT_EQ(datagrams("in", "kCmd_KeepAlive").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Modes, UdpKeepAlive, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Polling" : "Streaming";
                         });

// --- HTTP feedback ----------------------------------------------------------------------------

TEST_F(UdpTest, FlaggedFeedbackSlotsLeaveEighthFirstAtMostOncePerInterval) {
    start(QJsonObject{{"keep_alive_seconds", 60}, {"udp", QJsonObject{{"server_list", false}}}});
    ASSERT_TRUE(waitForConnection());
    fTransport->SetFeedbackSlot(2, {true, 0x01020304, 0x0506});
    fTransport->SetFeedbackSlot(6, {true, 77, 9});
    gTicks += quint64(interval("HttpFeedbackInterval"));
    fTransport->SendHttpFeedback();
    EXPECT_FALSE(fTransport->GetFeedbackSlot(2).fFlag);
    EXPECT_FALSE(fTransport->GetFeedbackSlot(6).fFlag);
    EXPECT_EQ(fTransport->GetLastFeedbackTick(), quint32(gTicks));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return received(TSessionMsg::kCmd_HttpFeedback).size() == 2; }, 15000));
    const auto feedback = received(TSessionMsg::kCmd_HttpFeedback);
    EXPECT_EQ(feedback[0].value("fields").toObject().value("params").toString(), "004d00000009000000");
    EXPECT_EQ(feedback[1].value("fields").toObject().value("params").toString(), "000403020106050000");

    // Within the interval nothing leaves and the flag stays.
    fTransport->SetFeedbackSlot(1, {true, 5, 6});
    gTicks += quint64(interval("HttpFeedbackInterval")) - 1;
    fTransport->SendHttpFeedback();
    EXPECT_TRUE(fTransport->GetFeedbackSlot(1).fFlag);
    gTicks += 1;
    fTransport->SendHttpFeedback();
    EXPECT_FALSE(fTransport->GetFeedbackSlot(1).fFlag);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return received(TSessionMsg::kCmd_HttpFeedback).size() == 3; }, 15000));
}

TEST_F(UdpTest, WithSlotZeroOpenNoFeedbackLeaves) {
    startWithUdp(QJsonObject{{"keep_alive_seconds", 60}});
    const quint32 last = fTransport->GetLastFeedbackTick();
    fTransport->SetFeedbackSlot(3, {true, 40, 1});
    gTicks += quint64(interval("HttpFeedbackInterval"));
    fTransport->SendHttpFeedback();
    EXPECT_TRUE(fTransport->GetFeedbackSlot(3).fFlag);
    EXPECT_EQ(fTransport->GetLastFeedbackTick(), last);
    TestSupport::spinFor(int(3 * interval("KeepAliveTimer")));
    EXPECT_TRUE(received(TSessionMsg::kCmd_HttpFeedback).empty());
}

}  // namespace

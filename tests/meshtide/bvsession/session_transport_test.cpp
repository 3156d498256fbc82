#include "meshtide/bvutils/AesCipher.h"

#include "tests/meshtide/bvsession/transport_fixture.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QMetaMethod>
#include <QThread>
#include <QUdpSocket>

#include <atomic>
#include <memory>

namespace {

using Meshtide::Test::TransportTest;

const QString kKey = QStringLiteral("00112233445566778899aabbccddeeff");
const QString kSecondKey = QStringLiteral("ffeeddccbbaa99887766554433221100");

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// --- The join request ---------------------------------------------------------------

TEST_F(TransportTest, JoinQueryFollowsTheOrderAndTheBodyItsLines) {
    ASSERT_TRUE(fServer.start());
    TContentType doc(TContentType::kTypePolling, "Doc", TButtonImageSet(), QString(), "a/b");
    TAgendaItem plain(3, "Intro", doc, QString(), true, false, {});
    plain.SetInstanceID(4);
    TAgendaItem wide = plain;
    wide.SetPvrInstanceID(0x100000005ll);
    wide.SetDescription("More");
    wide.setAttributes({{"colour", "red"}});
    auto transport = makeTransport(QUrl(fServer.baseUrl() + "/?keep=1"));
    ASSERT_TRUE(join(*transport, 0, TSessionConfig::kRoleParticipant, false, {doc}, {plain, wide}));
    const QJsonObject request = joinRequest();
    EXPECT_EQ(request.value("path").toString(), "/bv/bv.dll/S1/JoinSession");
    QStringList keys;
    for (const QJsonValue& item : request.value("query").toArray()) keys << item.toArray().at(0).toString();
    EXPECT_EQ(keys, (QStringList{"keep", "cn", "cfn", "uid", "dn", "fn", "ph", "em", "pwr", "z", "d"}));
    EXPECT_TRUE(request.value("query").toArray().contains(QJsonArray{"fn", "Ann Lee"}));
    const QJsonArray lines = request.value("body_lines").toArray();
    EXPECT_EQ(lines.at(0).toString(), "Type=7&Name=RG9j&Path=YS9i");
    EXPECT_EQ(lines.at(1).toString(), "AgendaID=3&InstanceID=4&TypeID=7&Name=SW50cm8=&Visible=1&Start=0");
    EXPECT_EQ(lines.at(2).toString(),
              "AgendaID=3&InstanceID=4&PvrInstanceID=4294967301&TypeID=7&Name=SW50cm8="
              "&Description=TW9yZQ==&Visible=1&Start=0&colour=cmVk");
    EXPECT_TRUE(fLog.contains("TSessionTransport::Join(user=ann session=0 secure=0)"));
}

TEST_F(TransportTest, SessionNumberAndRoleInTheQuery) {
    ASSERT_TRUE(fServer.start());
    struct TCase {
        TSessionConfig::ERoles role;
        const char* pwr;
    } const cases[] = {{TSessionConfig::kRoleLeader, "l"},
                       {TSessionConfig::kRoleAssistant, "a"},
                       {TSessionConfig::kRoleParticipant, "p"}};
    std::vector<std::unique_ptr<TSessionTransport>> transports;
    for (const TCase& c : cases) {
        transports.push_back(makeTransport(QUrl(fServer.baseUrl())));
        ASSERT_TRUE(join(*transports.back(), 17, c.role));
    }
    ASSERT_TRUE(fServer.waitForEvent([&](const QJsonObject&) {
        int joins = 0;
        for (const QJsonObject& e : fServer.events()) {
            if (e.value("path").toString().endsWith("/JoinSession")) ++joins;
        }
        return joins == 3;
    }));
    QStringList roles;
    for (const QJsonObject& e : fServer.events()) {
        if (!e.value("path").toString().endsWith("/JoinSession")) continue;
        const QJsonArray query = e.value("query").toArray();
        EXPECT_EQ(query.at(0).toArray(), (QJsonArray{"id", "17"}));
        for (const QJsonValue& item : query) {
            if (item.toArray().at(0).toString() == "pwr") roles << item.toArray().at(1).toString();
        }
    }
    roles.sort();
    EXPECT_EQ(roles, (QStringList{"a", "l", "p"}));
}

TEST_F(TransportTest, InitializeClampsTheBundleAndRefusesRelativeUrls) {
    struct TCase {
        int given;
        int stored;
    } const cases[] = {{100, 1024}, {5000000, 1048576}, {65536, 65536}};
    for (const TCase& c : cases) {
        TSessionTransport transport(nullptr, &fManager);
        ASSERT_TRUE(transport.Initialize(QUrl("http://127.0.0.1/"), TWebAddress(), c.given));
        EXPECT_EQ(transport.GetBundleSize(), c.stored);
    }
    TSessionTransport relative(nullptr, &fManager);
    EXPECT_FALSE(relative.Initialize(QUrl("/relative"), TWebAddress(), 65536));
    EXPECT_TRUE(relative.GetServerUrl().isEmpty());
}

TEST_F(TransportTest, UdpConnectIntervalComesFromTheSettingClamped) {
    EXPECT_EQ(TSessionTransport(nullptr, &fManager).GetUdpConnectInterval(), 10000);
    setUdp(TSettings::ksTimeout, 500);
    EXPECT_EQ(TSessionTransport(nullptr, &fManager).GetUdpConnectInterval(), 1000);
    setUdp(TSettings::ksTimeout, 60000);
    EXPECT_EQ(TSessionTransport(nullptr, &fManager).GetUdpConnectInterval(), 30000);
    ASSERT_NE(TTiming::Find("TSessionTransport/KeepAliveTimer"), nullptr);
    EXPECT_EQ(TTiming::Find("TSessionTransport/KeepAliveTimer")->Milliseconds(), 1000);
    EXPECT_EQ(TTiming::Find("TSessionTransport/ServerSilence")->Milliseconds(), 30000);
    EXPECT_EQ(TTiming::Find("TSessionTransport/KeepAliveMessageAfter")->Milliseconds(), 15000);
    EXPECT_EQ(TTiming::Find("TSessionTransport/RetryAllowanceRenewal")->Milliseconds(), 300000);
}

TEST_F(TransportTest, ProbeSocketsAreBoundToTheLocalHostsAddresses) {
    auto transport = makeTransport();
    ASSERT_EQ(transport->GetUdpProbeSockets().size(), 1);
    EXPECT_EQ(transport->GetUdpProbeSockets().at(0)->localAddress(), QHostAddress("127.0.0.1"));
    EXPECT_TRUE(transport->HasReedSolomon());
    EXPECT_TRUE(fAsked.contains("meshtide-test-host"));

    setUdp(TSettings::ksEnabled, 0);
    auto off = makeTransport();
    EXPECT_TRUE(off->GetUdpProbeSockets().isEmpty());
    EXPECT_FALSE(off->HasReedSolomon());
}

TEST_F(TransportTest, JoinOnAConnectedTransportSendsNothing) {
    ASSERT_TRUE(fServer.start());
    auto transport = makeTransport(QUrl(fServer.baseUrl()));
    transport->HandleIncomingMessage(TSessionMsg(hex("6c00000701" "0500")));
    ASSERT_EQ(transport->GetConnectionState(), 2);
    EXPECT_FALSE(join(*transport));
    TestSupport::spinFor(200);
    for (const QJsonObject& e : fServer.events()) EXPECT_NE(e.value("event").toString(), "request");
}

// --- The join reply -------------------------------------------------------------------

TEST_F(TransportTest, AcceptedReplySetsTheSessionValuesAndStartsReceiving) {
    gTicks = 424242;
    joinWith("Class=12\r\n\r\nUser=33\nUser=34\r\r\nGUID=g\n\ndlid=5\nTotal=2\nAesKey=" + kKey.toLatin1() +
             "\r\n");
    EXPECT_FALSE(fLog.contains("TSessionTransport::OnInitialDone(FAILING!!!)"));
    EXPECT_EQ(logCount("TSessionTransport::ContinueAfterJoinAccepted()"), 1);
    EXPECT_EQ(fTransport->GetClassID(), 12);
    EXPECT_EQ(fTransport->GetClassIDText(), "12");
    EXPECT_EQ(fTransport->GetUserID(), 34);
    EXPECT_EQ(fTransport->GetSessionGUID(), "g");
    EXPECT_EQ(fTransport->GetReceiveRetryAllowance(), 4);
    EXPECT_EQ(fTransport->GetReceiveModeTick(), 424242u);
    ASSERT_NE(fTransport->GetCipher(), nullptr);
    TAesCipher expected;
    ASSERT_TRUE(expected.SetKey(kKey));
    quint8 ours[16] = {1, 2, 3};
    quint8 theirs[16] = {1, 2, 3};
    ASSERT_TRUE(fTransport->GetCipher()->Encrypt(ours));
    ASSERT_TRUE(expected.Encrypt(theirs));
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(ours), 16), QByteArray(reinterpret_cast<char*>(theirs), 16));
    for (const auto& entry : fLog.entries()) EXPECT_FALSE(entry.text.contains(kKey)) << qPrintable(entry.text);
}

struct TRefusal {
    const char* name;
    const char* body;
    int status;
    bool secure;
    TSessionTransport::EDisconnectReason reason;
    const char* logLine;  // a line the log must hold, or nullptr
};

class JoinRefusal : public TransportTest, public ::testing::WithParamInterface<TRefusal> {};

// Reason 0 answers at once; the other reasons one connection-lost delay
// later, by their own signal, and never as a failed connection.
TEST_P(JoinRefusal, FailsWithItsReason) {
    const TRefusal& c = GetParam();
    QStringList signalled;
    joinWith(c.body, c.secure, c.status);
    QObject::connect(fTransport.get(), &TSessionTransport::sigConnectionSuccessful,
                     [&](bool ok) { signalled << QString("successful %1").arg(ok); });
    for (auto pair : {std::make_pair(&TSessionTransport::sigConnectionLockedOut, "locked out"),
                      std::make_pair(&TSessionTransport::sigConnectionOldServer, "old server"),
                      std::make_pair(&TSessionTransport::sigConnectionOldSharingProtocol, "old sharing"),
                      std::make_pair(&TSessionTransport::sigConnectionLost, "lost")}) {
        const QString name = pair.second;
        QObject::connect(fTransport.get(), pair.first, [&signalled, name] { signalled << name; });
    }
    EXPECT_EQ(logCount("TSessionTransport::ContinueAfterJoinAccepted()"), 0);
    EXPECT_TRUE(fLog.contains("TSessionTransport::OnInitialDone(FAILING!!!)"));
    EXPECT_TRUE(fLog.contains(QString("TSessionTransport::HandleReceiveFailed() reason=%1").arg(int(c.reason))));
    if (c.logLine) {
        EXPECT_TRUE(fLog.contains(QString::fromLatin1(c.logLine)))
            << qPrintable(fLog.texts("Transport").join('\n'));
    }
    if (c.reason == TSessionTransport::eLost) {
        EXPECT_TRUE(fLog.contains("TSessionTransport::HandleReceiveFailed() connection failed!!!"));
        EXPECT_EQ(fTransport->GetConnectionState(), 0);
        // Emitted inside the reply's handling, before the case connected.
        EXPECT_TRUE(signalled.isEmpty());
        TestSupport::spinFor(3 * TTiming::Find("TSessionTransport/RecvConnLostTimer")->Milliseconds());
        EXPECT_TRUE(signalled.isEmpty()) << qPrintable(signalled.join(','));
        return;
    }
    const char* const expected[] = {"", "locked out", "old server", "old sharing"};
    const char* const lines[] = {"", "TSessionTransport::HandleReceiveFailed() disconnecting on lockout",
                                 "TSessionTransport::HandleReceiveFailed() disconnecting on old server",
                                 "TSessionTransport::HandleReceiveFailed() disconnecting on pre-12.0.5 server"};
    EXPECT_TRUE(fLog.contains(lines[c.reason]));
    EXPECT_TRUE(signalled.isEmpty());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !signalled.isEmpty(); }));
    EXPECT_EQ(signalled, QStringList{expected[c.reason]});
    EXPECT_EQ(fTransport->GetDisconnectReason(), c.reason);
}

// The refusals of reason 0 end in sigConnectionSuccessful(false) at once.
TEST_F(TransportTest, RefusalOfReasonZeroSignalsAFailedConnectionAtOnce) {
    ASSERT_TRUE(fServer.start(QJsonObject{{"answers", QJsonArray{QJsonObject{
        {"path", "JoinSession"}, {"status", 200}, {"body", "Class=12\n"}}}}}));
    fTransport = makeTransport(QUrl(fServer.baseUrl()));
    QList<bool> results;
    QObject::connect(fTransport.get(), &TSessionTransport::sigConnectionSuccessful,
                     [&](bool ok) { results << ok; });
    ASSERT_TRUE(join(*fTransport));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !results.isEmpty(); }, 15000));
    EXPECT_EQ(results, QList<bool>{false});
    EXPECT_EQ(fTransport->GetConnectionState(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, JoinRefusal,
    ::testing::Values(
        TRefusal{"LockedOutFirst", "LockedOut=1\nClass=12\nUser=34\n", 200, false, TSessionTransport::eLockedOut, nullptr},
        TRefusal{"OldServer", "Class=12\nUser=34\nServerVersion=10.9.9.9\n", 200, false, TSessionTransport::eOldServer, nullptr},
        TRefusal{"OldSharing", "Class=12\nUser=34\nServerVersion=12.0.4.99\n", 200, false,
                 TSessionTransport::eOldSharingProtocol, nullptr},
        TRefusal{"TwoPartVersion", "Class=12\nUser=34\nServerVersion=12.1\n", 200, false, TSessionTransport::eOldServer, nullptr},
        TRefusal{"ClassZero", "Class=0\nUser=34\n", 200, false, TSessionTransport::eLost, nullptr},
        TRefusal{"ClassNotANumber", "Class=x\nUser=34\n", 200, false, TSessionTransport::eLost, nullptr},
        TRefusal{"NoUser", "Class=12\n", 200, false, TSessionTransport::eLost, nullptr},
        TRefusal{"UnknownKey", "Class=12\nUser=34\nColour=red\n", 200, false, TSessionTransport::eLost,
                 "TSessionTransport::OnInitialDone(ERROR) unknown key Colour"},
        TRefusal{"MissingEquals", "Class=12\nnonsense\n", 200, false, TSessionTransport::eLost,
                 "TSessionTransport::OnInitialDone(ERROR) nonsense missing equals"},
        TRefusal{"ShortKey", "Class=12\nUser=34\nAesKey=0011223344556677889900aabbccdde\n", 200, false,
                 TSessionTransport::eLost, "TSessionTransport::OnInitialDone(ERROR) invalid AES key"},
        TRefusal{"NotFound", "", 404, false, TSessionTransport::eLost,
                 "TSessionTransport::OnInitialDone(ERROR) response error=203"},
        TRefusal{"EmptyBody", "", 200, false, TSessionTransport::eLost, "TSessionTransport::OnInitialDone() response=<>"},
        TRefusal{"SecureWithoutKey", "Class=12\nUser=34\n", 200, true, TSessionTransport::eLost,
                 "TSessionTransport::OnInitialDone(ERROR) combined: error=0 lockedOut=0 oldServer=0 "
                 "oldSharing = 0 gotSessionID=1 gotUserID=1 fAesRequired=1 fAes=0"}),
    [](const ::testing::TestParamInfo<TRefusal>& info) { return std::string(info.param.name); });

TEST_F(TransportTest, CurrentServerVersionPasses) {
    joinWith("Class=12\nUser=34\nServerVersion=12.0.5.0\n");
    EXPECT_EQ(logCount("TSessionTransport::ContinueAfterJoinAccepted()"), 1);
    EXPECT_EQ(fTransport->GetServerVersion().GetString(), "12.0.5.0");
}

TEST_F(TransportTest, EveryKeyIsMaskedInTheReplysLogLine) {
    joinWith("Class=12\nAesKey=" + kKey.toLatin1() + "\nUser=34\nAesKey=" + kSecondKey.toLatin1() + "\n");
    EXPECT_EQ(logCount("TSessionTransport::ContinueAfterJoinAccepted()"), 1);
    const QString masked = QString("AesKey=") + QString(32, '*');
    bool found = false;
    for (const QString& line : fLog.texts("Transport")) {
        EXPECT_FALSE(line.contains(kKey) || line.contains(kSecondKey)) << qPrintable(line);
        if (line.startsWith("TSessionTransport::OnInitialDone() response=<")) {
            found = true;
            EXPECT_EQ(line.count(masked), 2) << qPrintable(line);
        }
    }
    EXPECT_TRUE(found);
}

// --- The dispatch frame ---------------------------------------------------------------

class DispatchFrame : public TransportTest {
protected:
    void SetUp() override {
        fTransport = makeTransport();
        fCatcher = std::make_unique<QObject>();
        QObject::connect(fTransport.get(), &TSessionTransport::sigSessionLocked, fCatcher.get(),
                         [this](bool locked) { fSignals << QString("locked %1").arg(locked); });
        QObject::connect(fTransport.get(), &TSessionTransport::sigDismissed, fCatcher.get(),
                         [this] { fSignals << "dismissed"; });
        QObject::connect(fTransport.get(), &TSessionTransport::sigOtherMsgReceived, fCatcher.get(),
                         [this](const TSessionMsg& m) { fSignals << "other " + m.GetBytes().toHex(); });
        QObject::connect(fTransport.get(), &TSessionTransport::sigConnectionSuccessful, fCatcher.get(),
                         [this](bool ok) { fSignals << QString("successful %1").arg(ok); });
        QObject::connect(fTransport.get(), &TSessionTransport::sigConnectionRestored, fCatcher.get(),
                         [this] { fSignals << "restored"; });
    }

    QStringList handle(const QByteArray& bytes) {
        fSignals.clear();
        fTransport->HandleIncomingMessage(TSessionMsg(bytes));
        return fSignals;
    }

    std::unique_ptr<QObject> fCatcher;
    QStringList fSignals;
};

TEST_F(DispatchFrame, EveryMessageMovesTheLastReceiveTimeFirst) {
    struct TCase {
        const char* bytes;
        QStringList emitted;
    } const cases[] = {
        {"6c0000050d", {}},
        {"6c00000500", {}},
        {"6c000005ee", {}},
        {"6c000005ff", {}},
        {"6c0000060d00", {"locked 0"}},
        {"6c0000060d02", {"locked 1"}},
        {"6c000006500000", {}},  // 80, sent by the manager, ignored when it comes back
    };
    for (const auto& c : cases) {
        gTicks += 7;
        EXPECT_EQ(handle(hex(c.bytes)), c.emitted) << c.bytes;
        EXPECT_EQ(fTransport->GetLastReceiveTime(), quint32(gTicks)) << c.bytes;
    }
}

TEST_F(DispatchFrame, DismissalNamesTheOwnId) {
    joinWith("Class=12\nUser=34\n");
    int dismissed = 0;
    QObject::connect(fTransport.get(), &TSessionTransport::sigDismissed, [&] { ++dismissed; });
    fTransport->HandleIncomingMessage(TSessionMsg(hex("6c0000091123000000")));
    EXPECT_EQ(dismissed, 0);
    fTransport->HandleIncomingMessage(TSessionMsg(hex("6c0000091122000000")));
    EXPECT_EQ(dismissed, 1);
}

TEST_F(DispatchFrame, OtherMessagesArriveWholeAndTheIgnoredRowEmitsNothing) {
    QList<int> passed{3, 39, 40, 42, 107};
    for (int code = 89; code <= 94; ++code) passed << code;
    for (int code = 96; code <= 104; ++code) passed << code;
    for (int code : passed) {
        const QByteArray bytes = hex("6c00000700") + hex("abcd");
        QByteArray message = bytes;
        message[4] = char(code);
        EXPECT_EQ(handle(message), QStringList{"other " + message.toHex()}) << code;
    }
    const QList<QPair<int, int>> ignored{{2, 2},     {4, 4},     {7, 12},    {14, 16},   {18, 18},
                                         {22, 26},   {28, 28},   {30, 30},   {37, 38},   {43, 44},
                                         {47, 55},   {61, 61},   {64, 64},   {66, 68},   {70, 88},
                                         {95, 95},   {105, 106}, {108, 111}, {114, 114}, {123, 125},
                                         {127, 127}, {132, 132}, {135, 135}, {139, 143}, {146, 159},
                                         {161, 161}, {162, 162}, {164, 164}, {166, 166}, {168, 179},
                                         {187, 187}, {189, 191}, {193, 196}, {198, 207}, {212, 214},
                                         {216, 223}, {231, 231}};
    for (const auto& range : ignored) {
        for (int code = range.first; code <= range.second; ++code) {
            QByteArray message = hex("6c0000090001020304");
            message[4] = char(code);
            EXPECT_EQ(handle(message), QStringList()) << code;
        }
    }
}

TEST_F(DispatchFrame, OtherMessageReachesAReceiverInAnotherThread) {
    QThread thread;
    QObject receiver;
    receiver.moveToThread(&thread);
    QByteArray got;
    // Published after got, read by this thread while the slot may run.
    std::atomic<QThread*> where{nullptr};
    QObject::connect(fTransport.get(), &TSessionTransport::sigOtherMsgReceived, &receiver,
                     [&](const TSessionMsg& m) {
                         got = m.GetBytes();
                         where = QThread::currentThread();
                     },
                     Qt::QueuedConnection);
    thread.start();
    fTransport->HandleIncomingMessage(TSessionMsg(hex("6c0000085a010203")));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return where != nullptr; }));
    thread.quit();
    thread.wait();
    EXPECT_EQ(got, hex("6c0000085a010203"));
    EXPECT_EQ(where.load(), &thread);
}

TEST_F(DispatchFrame, ConnectionIdCommand) {
    EXPECT_EQ(handle(hex("6c00000601" "05")), QStringList());
    EXPECT_EQ(fTransport->GetConnectionState(), 0);
    EXPECT_EQ(fTransport->GetConnectionCount(), 0);
    EXPECT_TRUE(fTransport->IsFirstConnection());

    gTicks = 5000;
    EXPECT_EQ(handle(hex("6c00000701" "3412")), QStringList{"successful 1"});
    EXPECT_EQ(fTransport->GetConnectionState(), 2);
    EXPECT_EQ(fTransport->GetConnectionID(), 0x1234);
    EXPECT_EQ(fTransport->GetConnectionCount(), 1);
    EXPECT_EQ(fTransport->GetReceiveRetryAllowance(), 15);
    EXPECT_FALSE(fTransport->IsFirstConnection());
    // With probe sockets: UDP available, queued.
    EXPECT_EQ(fTransport->GetOutgoingDataSize(), 5);

    gTicks = 5900;
    EXPECT_EQ(handle(hex("6c00000701" "3512")), QStringList{"successful 1"});
    EXPECT_EQ(fTransport->GetConnectionCount(), 2);
    EXPECT_EQ(fTransport->GetConnectionInterval(), 900u);
    EXPECT_EQ(fLog.texts("Transport").count("TSessionMsg::kCmd_ReceiveConnectionID successful connection"), 2);
}

TEST_F(DispatchFrame, UdpServerListTakesItsAddressesAndTheServerHost) {
    fTransport = makeTransport(QUrl("http://conference.test/"));
    struct TCase {
        const char* bytes;
        QStringList servers;
        bool resolved;
    } const cases[] = {
        {"6c00000a1b" "3930" "000000", {}, false},                                  // length 10
        {"6c00000b1b" "3930" "0500007f", {"127.0.0.5", "127.0.0.1"}, true},       // one address
        {"6c00000e1b" "3930" "0500007f" "010203", {"127.0.0.5", "127.0.0.1"}, true},
        {"6c00000b1b" "3930" "0100007f", {"127.0.0.1"}, true},                    // equal to the host's
    };
    setUdp(TSettings::ksRetries, 5);
    for (const auto& c : cases) {
        fAsked.clear();
        const int before = fTransport->GetUdpProbeCount();
        handle(hex(c.bytes));
        QStringList servers;
        for (const QHostAddress& address : fTransport->GetUdpServerList()) servers << address.toString();
        EXPECT_EQ(servers, c.servers) << c.bytes;
        EXPECT_EQ(fAsked.contains("conference.test"), c.resolved) << c.bytes;
        // A list starts the probing: "Retries" attempts, one made at once.
        EXPECT_EQ(fTransport->GetUdpProbeCount(), c.servers.isEmpty() ? before : 4) << c.bytes;
    }
    EXPECT_EQ(fTransport->GetUdpServerPort(), 0x3039);
}

// --- The signals ------------------------------------------------------------------------

class AnySignal : public QObject {
    Q_OBJECT
public slots:
    void any() {}
};

TEST(TransportSignals, AllSeventyFourConnectByNameInTheirOrder) {
    const char* const signatures[] = {
        "sigConnectionSuccessful(bool)", "sigConnectionLost()", "sigConnectionLockedOut()",
        "sigConnectionOldServer()", "sigConnectionOldSharingProtocol()", "sigConnectionRestored()",
        "sigSessionLocked(bool)", "sigDismissed()",
        "sigUserJoined(long,long,QString,QString,QString,ushort,uchar)",
        "sigUserWasInSession(long,long,QString,QString,QString,ushort,uchar)", "sigUserLeft(long)",
        "sigUserSetStatus(long,uint)", "sigUserAnsweredFeedback(long,ushort)",
        "sigCaptionModified(long,int,int,QString)", "sigCaptionPositionChanged(long,uint)",
        "sigCaptionEnabled(long,bool)", "sigCaptionSetName(long,QString)", "sigCaptionSetDefault(long)",
        "sigConfUserStatusChanged(long,uint)", "sigOtherMsgReceived(TSessionMsg)",
        "sigNetMonStatus(bool,ulong)", "sigInternalSendMessage()", "sigVariableSet(TSessionVariable)",
        "sigVariableRemoved(TSessionVariable)", "sigBridgeCaps(uint,QString)", "sigBridgeRecCaps(uint)",
        "sigBridgeRecDialStatus(long,QString,QString)", "sigBridgeRecDialResult(long,QString)",
        "sigBridgeRecordingAvail(long,QString)", "sigBridgeRecordResult(long,bool)",
        "sigBridgePauseRecordResult(long)", "sigBridgeDialOutFailed(long)",
        "sigBridgeMergeUserFailed(long,long)", "sigBridgeRenameUser(long,QString)",
        "sigBridgeReceivingAudio(bool)", "sigBridgeRecordingEnd()", "sigBridgeLeaderArrived(bool)",
        "sigContentOpened(signed char,QString,QString,int,int,short,long,long,QString)",
        "sigContentMoved(QString,short)", "sigContentClosed(QString)", "sigContentActivated(QString,short)",
        "sigContentSetContext(QString,QString)", "sigContentSetName(QString,QString)",
        "sigContentSetStatus(QString,signed char)", "sigContentSetAutoClose(QString,long)",
        "sigAgendaAdded(int,int,qlonglong,int,QString,QString,QStringList,QStringList,bool,bool)",
        "sigAgendaAddFailed(int)", "sigAgendaRemoved(int)", "sigAgendaRemoveFailed(int)",
        "sigAgendaOrder(QList<qint32>)", "sigAgendaMoveFailed(int)", "sigUserGroupChange(long,ushort)",
        "sigGroupStatus(TSessionMsg)", "sigPollPartChange(QString,QString)",
        "sigPollLeadCheck(QString,QString)", "sigMediaAction(QString,QString)", "sigBreakoutStart(uint)",
        "sigBreakoutEnd()", "sigBreakoutTimeChange(uint)", "sigBreakoutTime(uint)",
        "sigStopTimersInCorrectThread()", "sigStartConCloseTimer()", "sigPvrStarted(long)",
        "sigPvrStopped(long,bool)", "sigPvrPaused(long)", "sigPvrResumed(long)",
        "sigPvrAudioConnecting(long,bool)",
        "sigSharingInfo(QString,QString,QRect,QSize,QRegion,QRegion)",
        "sigSharingDelta(QString,int,QByteArray,bool)", "sigSharingDeltaList(QString,QList<int>)",
        "sigSharingCursorImage(QString,QByteArray,QPoint)", "sigSharingCursorPos(QString,QPoint)",
        "sigSharingCursorVisible(QString,bool)", "sigShareMsgReceived(TSessionMsg)",
    };
    ASSERT_EQ(sizeof(signatures) / sizeof(signatures[0]), 74u);
    const QMetaObject& meta = TSessionTransport::staticMetaObject;
    QStringList declared;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        if (meta.method(i).methodType() == QMetaMethod::Signal) declared << meta.method(i).methodSignature();
    }
    QStringList expected;
    for (const char* signature : signatures) expected << QMetaObject::normalizedSignature(signature);
    EXPECT_EQ(declared, expected);

    TSessionMgr manager;
    TSessionTransport transport(nullptr, &manager);
    AnySignal receiver;
    for (const char* signature : signatures) {
        const QByteArray text = "2" + QMetaObject::normalizedSignature(signature);
        EXPECT_TRUE(QObject::connect(&transport, text.constData(), &receiver, SLOT(any()))) << signature;
    }
}

}  // namespace

#include "session_transport_test.moc"

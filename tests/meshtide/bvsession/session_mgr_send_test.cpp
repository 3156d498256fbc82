// The session manager's connection handling and send API: the commands after
// command 1, joining complete with the participant-id list, the queries on the
// live connection, the builders as the server receives them, and the data
// channels, against the fake conference server.
#include "meshtide/bvsession/MarkupMgr.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvsession/SessionMgr_Transport.h"
#include "meshtide/bvsession/SessionTransport.h"
#include "meshtide/bvutils/Settings.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QMutex>
#include "meshtide/bvutils/ThreadLocks.h"
#include <QThread>

#include <atomic>
#include <thread>

#include "tests/meshtide/bvsession/session_mgr_fixture.h"
#include "tests/meshtide/support/quiet_session.h"
#include "tests/meshtide/support/wire_params.h"

namespace {

using Meshtide::Test::DescriptionBuilder;
using Meshtide::Test::FakeConferenceServer;
using Meshtide::Test::SessionHarness;
using namespace Meshtide::Test::Wire;
using Meshtide::Test::QuietSession;

constexpr quint32 kOwnId = 34;  // the fake server's first participant

// The texts after the leading own id of a received message's parameters.
QStringList textsAfterId(const QByteArray& params) {
    QStringList texts;
    int offset = 4;
    while (offset + 2 <= params.size()) {
        const int size = quint8(params[offset]) | (quint8(params[offset + 1]) << 8);
        texts << QString::fromUtf8(params.mid(offset + 2, size));
        offset += 2 + size;
    }
    return texts;
}

TSessionMsg message(int command, const QByteArray& params = QByteArray()) {
    TSessionMsg msg(TSessionMsg::ECommands(command), 128);
    if (!params.isEmpty()) msg.AddParam(params);
    return msg;
}

// --- Without a connection --------------------------------------------------------

class SessionMgrSend : public SessionMgrHostTest {
protected:
    TSessionMgr fManager;
};

TEST_F(SessionMgrSend, TheBuildersHandTheirCommandsOnAtPriorityThree) {
    QuietSession session(fManager);
    ASSERT_TRUE(session.connect());
    ASSERT_TRUE(session.inbox().hold());
    EXPECT_TRUE(fManager.LockSession(true));
    EXPECT_TRUE(fManager.LockSession(false));
    EXPECT_TRUE(fManager.DontDropHttpAudio(7));
    EXPECT_TRUE(fManager.SendPollingPartChange("i", "a"));
    EXPECT_TRUE(fManager.SendPollingLeadCheck("j", "b"));
    EXPECT_TRUE(fManager.SendMediaAction("k", "c"));
    EXPECT_TRUE(fManager.AddNewH264Usage("baseline"));
    EXPECT_EQ(session.inbox().received(),
              (QStringList{entry(13, u8(1)), entry(13, u8(0)), entry(23, u32(7)), entry(136, text("i") + text("a")),
                           entry(137, text("j") + text("b")), entry(138, text("k") + text("c")),
                           entry(250, text("baseline"))}));
    EXPECT_EQ(session.inbox().priorities(), (QList<int>{3, 3, 3, 3, 3, 3, 3}));
}

TEST_F(SessionMgrSend, OnlyAWholeMessageWithACommandReachesTheTransport) {
    EXPECT_FALSE(fManager.SendMsg(message(13, u8(1)), TSessionMsg::ePriority3)) << "not connected";
    QuietSession session(fManager);
    ASSERT_TRUE(session.connect());
    TSessionMsg noCommand = message(13, u8(1));
    noCommand.SetCommand(TSessionMsg::ECommands(0), false);
    EXPECT_FALSE(fManager.SendMsg(noCommand, TSessionMsg::ePriority3));
    EXPECT_FALSE(fManager.SendMsg(TSessionMsg(QByteArray::fromHex("6c000004")), TSessionMsg::ePriority3));
    EXPECT_TRUE(session.inbox().received().isEmpty());
    ASSERT_TRUE(session.inbox().hold());
    EXPECT_TRUE(fManager.SendMsg(message(13, u8(1)), TSessionMsg::ePriority5));
    EXPECT_EQ(session.inbox().received(), QStringList{entry(13, u8(1))});
    EXPECT_EQ(session.inbox().priorities(), QList<int>{5});
}

TEST_F(SessionMgrSend, WithoutAConnectionEveryQueryIsNeutral) {
    TFileVersion version(1, 2, 3, 4);
    fManager.GetServerVersion(version);
    EXPECT_EQ(version.GetString(), "1.2.3.4");
    EXPECT_FALSE(fManager.IsThrottlingEnabled());
    EXPECT_FALSE(fManager.HasAes());
    EXPECT_FALSE(fManager.HasUdp());
    EXPECT_FALSE(fManager.IsPolled());
    EXPECT_EQ(fManager.GetServerVersion(), QString());
    EXPECT_FALSE(fManager.CheckServerVersion(TFileVersion(1, 0, 0, 0)));
    EXPECT_EQ(fManager.GetCookie(), -1);
    EXPECT_FALSE(fManager.IsLowPrioShareBaseQueued());
    EXPECT_FALSE(fManager.ShouldThrottleShareData());
    EXPECT_FALSE(fManager.IsChannelDataQueued(3));
    EXPECT_FALSE(fManager.ShouldThrottleChannel(3));
    EXPECT_EQ(fManager.GetOutgoingDataSize(), 0);
    EXPECT_FALSE(fManager.IsOutgoingDataQueued());
    EXPECT_EQ(fManager.GetConnectionHealth(), "OK");
    // Nor is there a transport for the channels.
    EXPECT_FALSE(fManager.AddChannel(nullptr, true, "c", TSessionMsg::ePriority3, TSessionChannel::eNoSocket, 0));
    EXPECT_FALSE(fManager.RemoveChannel(QString("c")));
    EXPECT_FALSE(fManager.RemoveAllChannels());
    EXPECT_FALSE(fManager.SendData(3, QString("c"), QByteArray("x"), TSessionScope::FromFCID(kOwnId)));
    // The tests' version answers while no transport exists.
    fManager.SetServerVersion(TFileVersion(10, 3, 0, 2239));
    EXPECT_TRUE(fManager.CheckServerVersion(TFileVersion(10, 3, 0, 2239)));
    EXPECT_FALSE(fManager.CheckServerVersion(TFileVersion(13, 0, 0, 0)));
}

TEST_F(SessionMgrSend, TheParticipantListCompletesTheJoinOnceAndOtherMessagesChangeNothing) {
    int joins = 0;
    QObject::connect(&fManager, &TSessionMgr::sigJoin, [&](bool joined) { joins += joined ? 1 : 100; });
    for (int command : {95, 105, 106}) fManager.OnOtherMsgReceived(message(command, u32(0)));
    fManager.OnOtherMsgReceived(TSessionMsg(QByteArray::fromHex("6c000004")));
    EXPECT_EQ(joins, 0);
    EXPECT_FALSE(fManager.fJoined);
    fManager.OnOtherMsgReceived(message(TSessionMsg::kCmd_UserIDList, u32(kOwnId)));
    EXPECT_EQ(joins, 1);
    EXPECT_TRUE(fManager.fJoined);
    fManager.OnOtherMsgReceived(message(TSessionMsg::kCmd_UserIDList, u32(kOwnId)));
    EXPECT_EQ(joins, 1);
}

TEST_F(SessionMgrSend, IncomingPollsMediaLocksAndDismissalsAreSignalled) {
    QStringList seen;
    QObject::connect(&fManager, &TSessionMgr::sigPollPartChange, [&](QString id, QString a) { seen << "part " + id + a; });
    QObject::connect(&fManager, &TSessionMgr::sigPollLeadCheck, [&](QString id, QString a) { seen << "lead " + id + a; });
    QObject::connect(&fManager, &TSessionMgr::sigMediaAction, [&](QString id, QString a) { seen << "media " + id + a; });
    QObject::connect(&fManager, &TSessionMgr::sigSessionLocked, [&](bool locked) { seen << QString("locked %1").arg(locked); });
    QObject::connect(&fManager, &TSessionMgr::sigDismissed, [&] { seen << "dismissed"; });
    fManager.OnPollPartChange("i", "a");
    fManager.OnPollLeadCheck("j", "b");
    fManager.OnMediaAction("k", "c");
    fManager.OnSessionLocked(true);
    fManager.OnDismissed();
    EXPECT_EQ(seen, (QStringList{"part ia", "lead jb", "media kc", "locked 1", "dismissed"}));
    EXPECT_TRUE(fManager.fSessionLocked);
    EXPECT_TRUE(fManager.fDismissed);
    fManager.OnSessionLocked(false);
    EXPECT_FALSE(fManager.fSessionLocked);
    EXPECT_TRUE(fManager.fDismissed);
}

// --- Connected --------------------------------------------------------------------

class SessionMgrConnection : public SessionMgrSessionTest {
protected:
    QJsonObject scenario() const override { return QJsonObject{{"keep_alive_seconds", 60}, {"roster", true}}; }

    // The manager's own commands the server received, in order, as
    // "command:params"; the transport's probes, keep-alives and channel
    // requests aside.
    QStringList commandsIn() const {
        static const QList<int> kManagers{13, 23, 59, 80, 81, 82, 95, 105, 136, 137, 138, 161, 162, 175, 250};
        QStringList found;
        for (const QJsonObject& e : fHarness->server().events()) {
            if (e.value("event").toString() != "message" || e.value("dir").toString() != "in") continue;
            const int code = e.value("code").toInt();
            if (kManagers.contains(code))
                found << QStringLiteral("%1:%2").arg(code).arg(e.value("fields").toObject().value("params").toString());
        }
        return found;
    }
    bool waitForCommand(int code) {
        return TestSupport::spinUntil([&] { return countOf(code) > 0; }, 20000);
    }
    // The parameters of the latest command of that code.
    QByteArray paramsOf(int code) const {
        QByteArray params;
        for (const QString& c : commandsIn())
            if (c.startsWith(QString::number(code) + ":")) params = QByteArray::fromHex(c.section(':', 1).toLatin1());
        return params;
    }
    int countOf(int code) const {
        int count = 0;
        for (const QString& c : commandsIn()) count += c.startsWith(QString::number(code) + ":");
        return count;
    }
    static DescriptionBuilder leader() {
        DescriptionBuilder builder = SessionHarness::webServerOnly();
        builder.set(kSession, "Leader", "2");
        return builder;
    }
};

TEST_F(SessionMgrConnection, ALeaderAnnouncesItsRoleAndRestartsTheWhiteboard) {
    ASSERT_TRUE(connected(leader(), [](TSessionConfig& c) {
        c.SetOption(TSessionConfig::kOptionCaptionStreamName, "cc");
        c.SetOption(TSessionConfig::kOptionAllowSlatewellFreeMovement, "1");
    }));
    ASSERT_TRUE(waitForCommand(59));
    EXPECT_EQ(commandsIn(), (QStringList{entry(80, u32(kOwnId)), entry(105, u32(0)), entry(95, u32(1)),
                                         entry(59, u32(kOwnId) + u8(0) + text("cc"))}));
    EXPECT_EQ(fManager->fBridgeCaps.caps, 0u);
    EXPECT_EQ(fManager->fRecorderCaps.caps, 0u);
}

TEST_F(SessionMgrConnection, AParticipantMutedOnEntryAsksForItsMediaStateWithoutABridge) {
    ASSERT_TRUE(connected(SessionHarness::webServerOnly(), [](TSessionConfig& c) { c.fMuteParticipantOnEntry = true; }));
    ASSERT_TRUE(waitForCommand(95));
    EXPECT_EQ(commandsIn(), (QStringList{entry(82, u32(kOwnId)), entry(161, u32(kOwnId) + u32(0x04004000) + u32(0)),
                                         entry(105, u32(0)), entry(95, u32(0))}));
}

TEST_F(SessionMgrConnection, AParticipantWithABridgeBringsTheBridgeInsteadOfTheMute) {
    ASSERT_TRUE(connected(SessionHarness::webServerOnly(), [](TSessionConfig& c) {
        c.fMuteParticipantOnEntry = true;
        c.fBridgeID = "b-1";
    }));
    ASSERT_TRUE(waitForCommand(95));
    QStringList codes;
    for (const QString& c : commandsIn()) codes << c.section(':', 0, 0);
    EXPECT_EQ(codes, (QStringList{"82", "162", "105", "95"}));
    EXPECT_EQ(fManager->fBridgeCaps.caps, 1u);
    EXPECT_EQ(fManager->fRecorderCaps.caps, 0u);
}

TEST_F(SessionMgrConnection, AnAssistantAnnouncesItselfAsOne) {
    ASSERT_TRUE(connected(SessionHarness::webServerOnly(),
                          [](TSessionConfig& c) { c.fRole = TSessionConfig::kRoleAssistant; }));
    ASSERT_TRUE(waitForCommand(95));
    EXPECT_EQ(commandsIn(), (QStringList{entry(81, u32(kOwnId)), entry(105, u32(0)), entry(95, u32(0))}));
}

TEST_F(SessionMgrConnection, TheBridgeAndRecorderCarryTheirTextsInOrder) {
    ASSERT_TRUE(connected(SessionHarness::webServerOnly(), [](TSessionConfig& c) {
        c.fBridgeID = "IHB1";
        c.fConferenceRecorder = "rec";
        c.fBridgeConfID = "conf";
        c.fBridgeModeratorCode = "";
        c.fBridgePasscode = "p";
        c.fBridgeUniquePasscode = "";
        c.fBridgePrePasscodePause = "2";
        c.fBridgePostPasscodePause = "3";
        c.fVoipListenOnly = true;
        c.fForceVoipListenOnly = false;
        c.fMuteParticipantOnEntry = true;
        c.fBridgeNumber = "555";
        c.fBridgeAccountID = "acct";
    }));
    ASSERT_TRUE(waitForCommand(95));
    EXPECT_EQ(paramsOf(162).left(4), u32(kOwnId));
    EXPECT_EQ(textsAfterId(paramsOf(162)),
              (QStringList{"IHB1", "rec", "conf", "", "p", "p", "2", "3", "1", "0", "1", "555", "acct"}));
    EXPECT_EQ(textsAfterId(paramsOf(175)), (QStringList{"rec", "conf", "", "p", "p", "2", "3", "1", "0", "1", "555"}));
    EXPECT_EQ(fManager->fBridgeCaps.caps, 1u);
    EXPECT_EQ(fManager->fRecorderCaps.caps, 1u);
    EXPECT_TRUE(paramsOf(161).isEmpty());
}

// The pass code of the bridge, as the sixth text of 162 and the fifth of 175,
// one join after the other.
TEST_F(SessionMgrConnection, ThePassCodeIsTheUniqueOneOrForTheHouseBridgeTheModeratorsOrTheSessions) {
    const struct {
        const char* bridge;
        const char* unique;
        const char* moderator;
        const char* passCode;
    } cases[] = {{"IHB1", "", "", "p"}, {"IHB1", "", "m", "m"}, {"ihb1", "", "m", ""}, {"IHB1", "u", "m", "u"}};
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1/%2/%3").arg(c.bridge, c.unique, c.moderator).toStdString());
        auto adjust = [&](TSessionConfig& config) {
            config.fBridgeID = c.bridge;
            config.fConferenceRecorder = "rec";
            config.fBridgeUniquePasscode = c.unique;
            config.fBridgeModeratorCode = c.moderator;
            config.fBridgePasscode = "p";
        };
        if (round == 0) {
            ASSERT_TRUE(connected(SessionHarness::webServerOnly(), adjust));
        } else {
            ASSERT_TRUE(fManager->Leave());
            ASSERT_TRUE(TestSupport::spinUntil([&] { return fHarness->ends().size() == round; }, 20000));
            adjust(fManager->Config());
            ASSERT_TRUE(fHarness->join());
        }
        ++round;
        ASSERT_TRUE(TestSupport::spinUntil([&] { return countOf(95) == round; }, 20000));
        EXPECT_EQ(textsAfterId(paramsOf(162)).value(5), c.passCode);
        EXPECT_EQ(textsAfterId(paramsOf(175)).value(4), c.passCode);
    }
}

TEST_F(SessionMgrConnection, TheParticipantListCompletesEachJoinOnce) {
    int joins = 0;
    QObject::connect(fManager, &TSessionMgr::sigJoin, [&](bool joined) { joins += joined ? 1 : 100; });
    ASSERT_TRUE(connected(leader()));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return joins > 0; }, 20000));
    EXPECT_TRUE(fManager->fJoined);
    EXPECT_EQ(fManager->fGroupMgr->fMyFCID, long(kOwnId));
    EXPECT_TRUE(fManager->fSessionGUID.startsWith(QStringLiteral("g%1-").arg(kOwnId)))
        << qPrintable(fManager->fSessionGUID);
    EXPECT_EQ(fManager->fMarkupMgr->fOwnUserID, long(kOwnId));
    EXPECT_EQ(fManager->fMarkupMgr->fOwnUserName, "Pat Example");

    // A second list (another participant came) completes nothing.
    ASSERT_TRUE(fHarness->server().control(QJsonObject{
        {"cmd", "push"}, {"client", int(kOwnId)}, {"command", 40}, {"params", QJsonArray{QJsonObject{{"u32", 34}}, QJsonObject{{"u32", 35}}}}}));
    ASSERT_TRUE(fHarness->server().waitForEvent(
        [](const QJsonObject& e) {
            return e.value("event").toString() == "message" && e.value("dir").toString() == "out" &&
                   e.value("code").toInt() == 40 && e.value("fields").toObject().value("users").toArray().size() == 2;
        },
        nullptr, 10000));
    TestSupport::spinFor(300);
    EXPECT_EQ(joins, 1);

    // The whiteboard asks again from its counter when the connection returns.
    fManager->fMarkupStateSync = 9;
    fManager->OnConnectionRestored();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return commandsIn().contains(entry(105, u32(9))); }, 20000));

    // After an end, the next join completes again.
    ASSERT_TRUE(fManager->Leave());
    ASSERT_TRUE(fHarness->waitForEnd());
    EXPECT_FALSE(fManager->fJoined);
    ASSERT_TRUE(fHarness->join());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return joins == 2; }, 20000));
}

TEST_F(SessionMgrConnection, TheQueriesAnswerFromTheConnectedTransport) {
    ASSERT_TRUE(connected());
    EXPECT_TRUE(fManager->HasAes());
    EXPECT_FALSE(fManager->IsPolled());
    EXPECT_EQ(fManager->GetServerVersion(), "12.0.5.0");
    TFileVersion version(1, 2, 3, 4);
    fManager->GetServerVersion(version);
    EXPECT_EQ(version.GetString(), "12.0.5.0");
    EXPECT_TRUE(fManager->CheckServerVersion(TFileVersion(10, 3, 0, 2239)));
    EXPECT_FALSE(fManager->CheckServerVersion(TFileVersion(13, 0, 0, 0)));
    // The tests' version does not count once connected.
    fManager->SetServerVersion(TFileVersion(20, 0, 0, 0));
    EXPECT_FALSE(fManager->CheckServerVersion(TFileVersion(13, 0, 0, 0)));
    EXPECT_EQ(fManager->GetCookie(), 12);

    // Every transport thread counts under the statistics lock, so the case
    // sets and restores the figures under it too.
    struct TRetries {
        int sends;
        int receives;
        QDateTime last;
    };
    const auto swapRetries = [](const TRetries& next) {
        TMutexLocker statistics(TSessionTransport::RetryStatisticsLock());
        const TRetries previous{TSessionTransport::fgSendRetryCount, TSessionTransport::fgReceiveRetryCount,
                                TSessionTransport::fgLastRetryTime};
        TSessionTransport::fgSendRetryCount = next.sends;
        TSessionTransport::fgReceiveRetryCount = next.receives;
        TSessionTransport::fgLastRetryTime = next.last;
        return previous;
    };
    const TRetries saved = swapRetries({0, 0, QDateTime()});
    EXPECT_EQ(fManager->GetConnectionHealth(), "OK");
    swapRetries({3, 1, QDateTime(QDate(2026, 1, 2), QTime(9, 5))});
    EXPECT_EQ(fManager->GetConnectionHealth(), "0/3,1,09:05");
    swapRetries(saved);
}

TEST_F(SessionMgrConnection, ACompatibilityModeConnectionIsPolled) {
    {
        TSettings settings;
        settings.BeginGroup(TSettings::ksNetwork);
        settings.SetValue(TSettings::ksHTTPCompatibilityMode, 1);
    }
    ASSERT_TRUE(connected());
    EXPECT_TRUE(TestSupport::spinUntil([&] { return fManager->IsPolled(); }, 10000));
}

// A sink that records the answers and the data on its dispatcher thread.
class ChannelSink : public VChannelNotification {
public:
    void OnChannelResponse(QString name, uchar channel, bool granted) override {
        TMutexLocker lock(&fLock);
        fResponses << QString("%1 %2").arg(name).arg(granted);
        fChannel = channel;
    }
    void OnDataFromChannel(uchar, QByteArray data) override {
        TMutexLocker lock(&fLock);
        fData << data;
    }
    QStringList responses() const {
        TMutexLocker lock(&fLock);
        return fResponses;
    }
    QList<QByteArray> data() const {
        TMutexLocker lock(&fLock);
        return fData;
    }
    uchar channel() const {
        TMutexLocker lock(&fLock);
        return fChannel;
    }

private:
    mutable QMutex fLock;
    QStringList fResponses;
    QList<QByteArray> fData;
    uchar fChannel = 0;
};

TEST_F(SessionMgrConnection, AChannelIsGrantedOnceConnectedAndCarriesDataBackToItsSender) {
    ChannelSink sink;
    ASSERT_TRUE(connected());
    EXPECT_FALSE(fManager->SendData(1, QString(), QByteArray("x"), TSessionScope::FromFCID(kOwnId)));
    EXPECT_FALSE(fManager->SendData(1, QString("n"), QByteArray(), TSessionScope::FromFCID(kOwnId)));
    EXPECT_FALSE(fManager->SendData(1, QByteArray(), TSessionScope::FromFCID(kOwnId)));
    ASSERT_TRUE(fManager->AddChannel(&sink, true, "notes", TSessionMsg::ePriority3, TSessionChannel::eNoSocket, 0));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !sink.responses().isEmpty(); }, 20000));
    EXPECT_EQ(sink.responses(), QStringList{"notes 1"});
    ASSERT_TRUE(fManager->SendData(sink.channel(), QByteArray("to myself"), TSessionScope::FromFCID(kOwnId)));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !sink.data().isEmpty(); }, 20000));
    EXPECT_EQ(sink.data(), QList<QByteArray>{"to myself"});
    EXPECT_TRUE(fManager->RemoveChannel(&sink));
}

TEST_F(SessionMgrConnection, AChannelIsThrottledOnlyWithThrottlingOnAndItsDataQueued) {
    ChannelSink sink;
    ASSERT_TRUE(connected());
    ASSERT_TRUE(waitForCommand(95));
    ASSERT_TRUE(fManager->AddChannel(&sink, true, "bulk", TSessionMsg::ePriority3, TSessionChannel::eNoSocket, 0));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !sink.responses().isEmpty(); }, 20000));
    const uchar channel = sink.channel();
    // Posts go unanswered from now on: what is sent stays queued.
    ASSERT_TRUE(fHarness->server().control(
        QJsonObject{{"cmd", "scenario"}, {"set", QJsonObject{{"posts", QJsonObject{{"hold", true}}}}}}));
    auto throttle = [&](bool on) {
        TMutexLocker lock(fManager->fXportMutex);
        fManager->fXportThread->transport->ForceBandwidthThrottling(on);
    };
    throttle(true);
    EXPECT_TRUE(fManager->IsThrottlingEnabled());
    EXPECT_FALSE(fManager->ShouldThrottleChannel(channel)) << "nothing queued yet";
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(fManager->SendData(channel, QByteArray(100, 'b'), TSessionScope::FromFCID(kOwnId)));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return fManager->IsChannelDataQueued(channel); }, 20000));
    EXPECT_TRUE(fManager->ShouldThrottleChannel(channel));
    EXPECT_FALSE(fManager->ShouldThrottleChannel(uchar(channel + 1)));
    EXPECT_TRUE(fManager->IsOutgoingDataQueued());
    EXPECT_GT(fManager->GetOutgoingDataSize(), 0);
    throttle(false);
    EXPECT_FALSE(fManager->IsThrottlingEnabled());
    EXPECT_FALSE(fManager->ShouldThrottleChannel(channel));
    fManager->RemoveChannel(&sink);
}

class SessionMgrWithheld : public SessionMgrSessionTest {
protected:
    QJsonObject scenario() const override { return QJsonObject{{"keep_alive_seconds", 60}, {"withhold_command1", true}}; }
};

TEST_F(SessionMgrWithheld, BeforeCommandOneTheTransportRefusesAChannelAndNoDataIsSent) {
    ChannelSink sink;
    ASSERT_TRUE(joined());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return fHarness->connectionState() >= 0; }, 20000));
    EXPECT_FALSE(fManager->AddChannel(&sink, true, "notes", TSessionMsg::ePriority3, TSessionChannel::eNoSocket, 0));
    EXPECT_FALSE(fManager->SendData(1, QString("notes"), QByteArray("x"), TSessionScope::FromFCID(kOwnId)));
    EXPECT_FALSE(fManager->LockSession(true));
    EXPECT_FALSE(fManager->HasAes());
    for (const QJsonObject& e : fHarness->server().events())
        EXPECT_NE(e.value("command").toString(), "kCmd_RequestChannel");
}

// A stream in chunks, so that the server's end of it is an error the
// transport recovers from.
class SessionMgrReconnecting : public SessionMgrConnection {
protected:
    QJsonObject scenario() const override {
        return QJsonObject{{"keep_alive_seconds", 60}, {"stream", QJsonObject{{"chunked", true}}}};
    }
};

// Two threads sending while the server breaks the stream again and again:
// each message is queued or refused whole, and the server sees only whole
// ones.
TEST_F(SessionMgrReconnecting, SendsFromTwoThreadsMeetDropsAndRestoresWhole) {
    ASSERT_TRUE(connected());
    ASSERT_TRUE(waitForCommand(95));
    std::atomic<bool> stop{false};
    std::atomic<int> queued{0};
    auto sender = [&](quint8 tag) {
        while (!stop) {
            // A steady stream, not a flood that would bury the announcements.
            if (fManager->GetOutgoingDataSize() > 4096) {
                QThread::yieldCurrentThread();
                continue;
            }
            TSessionMsg msg(TSessionMsg::ECommands(136), 128);
            msg.AddParam(QString(40, QChar('a' + tag)));
            msg.AddParam(QString("whole"));
            if (fManager->SendMsg(msg, TSessionMsg::ePriority3)) ++queued;
            QThread::yieldCurrentThread();
        }
    };
    std::thread first(sender, 0), second(sender, 1);
    struct TJoin {
        std::atomic<bool>& stop;
        std::thread& a;
        std::thread& b;
        ~TJoin() {
            stop = true;
            if (a.joinable()) a.join();
            if (b.joinable()) b.join();
        }
    } joinAtEnd{stop, first, second};
    for (int round = 0; round < 4; ++round) {
        ASSERT_TRUE(fHarness->server().control(
            QJsonObject{{"cmd", "end_stream"}, {"client", int(kOwnId)}, {"error", true}}));
        // Restored: the manager announces itself again.
        ASSERT_TRUE(TestSupport::spinUntil([&] { return countOf(95) == round + 2; }, 20000));
    }
    stop = true;
    first.join();
    second.join();
    EXPECT_GT(queued, 0);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !fManager->IsOutgoingDataQueued(); }, 20000));
    int seen = 0;
    for (const QJsonObject& e : fHarness->server().events()) {
        if (e.value("event").toString() != "message" || e.value("code").toInt() != 136) continue;
        ++seen;
        const QByteArray params = QByteArray::fromHex(e.value("fields").toObject().value("params").toString().toLatin1());
        EXPECT_EQ(params.size(), 2 + 40 + 2 + 5);
        EXPECT_TRUE(params.endsWith("whole"));
    }
    EXPECT_GT(seen, 0);
}

}  // namespace

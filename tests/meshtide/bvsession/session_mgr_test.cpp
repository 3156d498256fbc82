#include "meshtide/bvsession/SessionMgr.h"

#include "meshtide/bvStudio/SharingMgr.h"
#include "meshtide/bvsession/MarkupMgr.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr_Transport.h"
#include "meshtide/bvsession/SessionPictureCache.h"
#include "meshtide/bvsession/SessionTransport.h"
#include "meshtide/bvutils/Settings.h"
#include "meshtide/bvutils/HostLookup.h"
#include "meshtide/bvutils/Login.h"

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QHostInfo>
#include <QJsonArray>
#include <QMetaType>

#include "tests/meshtide/bvsession/description_fixture.h"
#include "tests/meshtide/support/fake_conference_server.h"
#include "tests/meshtide/support/logger_capture.h"
#include "tests/support/event_loop_runner.h"

using Meshtide::Test::DescriptionBuilder;

TEST(SessionMgrCreation, TheFactoryNumbersItsManagersAndLeavesTheProcessWideOneAlone) {
    TSessionMgr::fgSession = nullptr;
    TSessionMgr* first = TSessionMgr::TSessionFactory();
    TSessionMgr* second = TSessionMgr::TSessionFactory();
    EXPECT_EQ(first->fSessionID, 1);
    EXPECT_EQ(second->fSessionID, 2);
    EXPECT_EQ(TSessionMgr::fgSession, nullptr);
    EXPECT_EQ(first->parent(), nullptr);
    TSessionMgr::FreeSession(first);
    TSessionMgr::FreeSession(second);
    TSessionMgr::FreeSession(nullptr);

    TSessionMgr processWide;
    EXPECT_EQ(processWide.fSessionID, 0);
}

TEST(SessionMgrCreation, OwnsItsObjectsAsChildren) {
    TSessionMgr manager;
    const QObject* children[] = {manager.fLogin,      manager.fGroupMgr,   manager.fPictureCache,
                                 manager.fMarkupMgr,  manager.fSharingMgr, &manager.GetConfig()};
    for (const QObject* child : children) {
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->parent(), &manager) << child->metaObject()->className();
    }
    EXPECT_EQ(manager.fSharingMgr->sessionMgr, &manager);
    EXPECT_EQ(manager.GetConfig().fSessionMgr, &manager);
    EXPECT_EQ(manager.fMarkupMgr->fOwnUserID, -1);
    EXPECT_EQ(manager.fBridgeCaps.caps, 0u);
    EXPECT_TRUE(manager.fBridgeCaps.identCode.isEmpty());
    EXPECT_TRUE(manager.fFloorHolderActivatesContent);
    EXPECT_FALSE(manager.Rejoin());
    EXPECT_FALSE(manager.SaveAttendeesList("x"));
}

TEST(SessionMgrCreation, TheLocalParticipantIsKnownOnceTheRosterNamesIt) {
    TSessionMgr manager;
    EXPECT_EQ(manager.GetMe().GetID(), 0);
    manager.fGroupMgr->HandleAddUser(7, "Pat", QString(), 70, 0, 1);
    EXPECT_EQ(manager.GetMe().GetID(), 0);
    manager.fGroupMgr->fMyFCID = 7;
    EXPECT_EQ(manager.GetMe().GetID(), 7);
}

TEST(SessionMgrCreation, TheParticipationScoreStaysWithinItsRange) {
    const struct {
        const char* name;
        qint16 start;
        QList<int> types;
        qint16 score;
        int hundreds;
    } cases[] = {{"a raise at the top", 1500, {1}, 1500, 15},
                 {"eight drops", 1500, {0, 0, 0, 0, 0, 0, 0, 0}, 0, 0},
                 {"an unknown type", 1500, {7}, 1490, 14},
                 {"each known delta", 0, {2, 3, 5, 4}, 250, 2},
                 {"below zero", 40, {4}, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSessionMgr manager;
        manager.fParticipationScore = c.start;
        for (const int type : c.types)
            manager.AdjustParticipationScore(TSessionMgr::EParticipationScoreType(type));
        EXPECT_EQ(manager.fParticipationScore, c.score);
        EXPECT_EQ(manager.GetParticipationScore(), c.hundreds);
    }
}

class SessionMgrInitialize : public DescriptionTest {};

TEST_F(SessionMgrInitialize, RegistersTheSessionTypesAndHandsOverTheShareLimitsWhateverTheReading) {
    TSessionMgr manager;
    DescriptionBuilder builder;
    builder.set(kShare, "MaxDiffWidth", "1234")
        .set(kShare, "MaxDiffPixels", "5678")
        .set(kShare, "MaxPngByteCount", "99")
        .set(kBridge, "BridgeID", "b-1");
    const QString path = writeFile(builder);
    QString error = "keep";
    EXPECT_FALSE(manager.Initialize(path, error));
    EXPECT_EQ(error, "keep");
    EXPECT_EQ(manager.fSharingMgr->maxDiffWidth, 1234);
    EXPECT_EQ(manager.fSharingMgr->maxDiffPixels, 5678);
    EXPECT_EQ(manager.fSharingMgr->maxDiffDeltaCount, 32);
    EXPECT_EQ(manager.fSharingMgr->maxPngByteCount, 99);
    for (const char* name : {"TSessionUser", "TSessionGroup", "TSessionMsg", "TSessionVariable", "TSessionScope",
                             "QList<qint32>", "QList<int>"})
        EXPECT_NE(QMetaType::type(name), int(QMetaType::UnknownType)) << name;

    TSessionMgr fromDocument;
    QDomDocument document = DescriptionBuilder().document();
    EXPECT_TRUE(fromDocument.Initialize(document, error, true));
    EXPECT_EQ(fromDocument.GetConfig().fSessionID, 4711);
    EXPECT_EQ(fromDocument.fSharingMgr->maxDiffWidth, 16384);
}

class SessionMgrTransport : public DescriptionTest {
protected:
    static void setNetwork(const QString& key, const QVariant& value) {
        TSettings settings;
        settings.BeginGroup(TSettings::ksNetwork);
        settings.SetValue(key, value);
    }
};

TEST_F(SessionMgrTransport, EveryTransportSignalReachesTheManagersSlotOfTheSameName) {
    TSessionMgr manager;
    TSessionTransport transport(nullptr, &manager);
    Meshtide::Test::LoggerCapture log;
    EXPECT_TRUE(TSessionMgr_XportThread::ConnectTransport(&transport, &manager));
    for (const auto& entry : log.entries()) EXPECT_FALSE(entry.text.contains("_check___")) << qPrintable(entry.text);

    // A transport without the signals has every connection reported by number.
    QObject stranger;
    EXPECT_FALSE(TSessionMgr_XportThread::ConnectTransport(&stranger, &manager));
    EXPECT_TRUE(log.contains("___connect1_check___ failed"));
    EXPECT_TRUE(log.contains("___connect71_check___ failed"));
    EXPECT_FALSE(log.contains("___connect72_check___ failed"));
}

TEST_F(SessionMgrTransport, TheBundleSizeFollowsTheBandwidthWithinItsBounds) {
    const struct {
        const char* name;
        QVariant bandwidth;
        QVariant force;
        QVariant maxBundle;
        int conferencing;
        int alone;
    } cases[] = {{"no bandwidth", QVariant(), QVariant(), QVariant(), 65536, 65536},
                 {"a broadband line", 256000, QVariant(), QVariant(), 8000, 64000},
                 {"a slow line", 8000, QVariant(), QVariant(), 4096, 4096},
                 {"a very fast line", 4000000, QVariant(), QVariant(), 125000, 650000},
                 {"a forced small bundle", 256000, true, 2000, 4096, 4096},
                 {"a forced bundle", 256000, true, 300000, 300000, 300000},
                 {"forced without a size", 256000, true, QVariant(), 8000, 64000},
                 {"a size not forced", 256000, false, 300000, 8000, 64000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& key : {TSettings::ksBandwidth, TSettings::ksForceMaxBundleSize, TSettings::ksMaxBundleSize}) {
            TSettings settings;
            settings.BeginGroup(TSettings::ksNetwork);
            settings.RemoveValue(key);
        }
        if (c.bandwidth.isValid()) setNetwork(TSettings::ksBandwidth, c.bandwidth);
        if (c.force.isValid()) setNetwork(TSettings::ksForceMaxBundleSize, c.force);
        if (c.maxBundle.isValid()) setNetwork(TSettings::ksMaxBundleSize, c.maxBundle);
        EXPECT_EQ(TSessionMgr_XportThread::BundleSize(true), c.conferencing);
        EXPECT_EQ(TSessionMgr_XportThread::BundleSize(false), c.alone);
    }
}

TEST_F(SessionMgrTransport, JoiningNeedsALoginAndOneTransportAtATime) {
    TSessionMgr manager;
    Meshtide::Test::LoggerCapture log;
    EXPECT_FALSE(manager.Join());
    EXPECT_TRUE(log.contains("TSessionMgr::Join() failed!!! userhandle=0 xportthread=0"));
    EXPECT_EQ(manager.fXportThread, nullptr);
    EXPECT_FALSE(manager.Leave());

    // The transport's end without a leave asked for is a lost connection.
    int lost = 0;
    int left = 0;
    QObject::connect(&manager, &TSessionMgr::sigConnectionLost, [&] { ++lost; });
    QObject::connect(&manager, &TSessionMgr::sigLeave, [&] { ++left; });
    manager.OnConnectionLost();
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(manager.ConnectionLosses(), 1);

    int joins = 0;
    QObject::connect(&manager, &TSessionMgr::sigJoin, [&](bool joined) { joins += joined ? 10 : 1; });
    manager.OnConnectionSuccessful(false);
    EXPECT_EQ(joins, 1);
    EXPECT_TRUE(log.contains("TSessionMgr::OnConnectionSuccessful(false)!!!"));
}

class SessionMgrJoin : public DescriptionTest {
protected:
    // The transport names the local host in its join.
    void SetUp() override {
        DescriptionTest::SetUp();
        THostLookup::SetLocalHostName(QStringLiteral("meshtide-test-host"));
        THostLookup::SetResolver([](const QString& host) {
            QHostInfo info;
            if (host == QLatin1String("meshtide-test-host"))
                info.setAddresses({QHostAddress(QStringLiteral("127.0.0.1"))});
            return info;
        });
    }
    void TearDown() override {
        THostLookup::SetLocalHostName(QString());
        DescriptionTest::TearDown();
    }

    // A manager with the description read and the user logged in at the
    // case's fake server.
    void loggedIn(TSessionMgr& manager) {
        ASSERT_TRUE(fServer.start(QJsonObject{{"users", QJsonObject{{"u1", "pw1"}}}}));
        DescriptionBuilder builder;
        builder.set(kServers, "HTTP", QStringLiteral("127.0.0.1:%1").arg(fServer.port()));
        QString error;
        ASSERT_TRUE(manager.Initialize(writeFile(builder), error)) << qPrintable(error);
        int loggedIn = -1;
        QObject::connect(manager.fLogin, &TLogin::sigLoggedIn, [&](int code) { loggedIn = code; });
        ASSERT_TRUE(manager.fLogin->Initialize(QUrl(fServer.baseUrl() + "/"), TWebAddress()));
        ASSERT_TRUE(manager.fLogin->Login("u1", "pw1"));
        ASSERT_TRUE(TestSupport::spinUntil([&] { return loggedIn != -1; }, 20000));
        ASSERT_EQ(loggedIn, 0);
        manager.fWebServerURL = QUrl(fServer.baseUrl() + "/");
    }

    QJsonObject joinRequest() {
        QJsonObject event;
        EXPECT_TRUE(fServer.waitForEvent(
            [](const QJsonObject& e) {
                return e.value("event").toString() == "request" &&
                       e.value("path").toString().endsWith("/JoinSession");
            },
            &event, 20000));
        return event;
    }

    TestSupport::CoreApplication fApp;
    Meshtide::Test::FakeConferenceServer fServer;
};

TEST_F(SessionMgrJoin, JoinsOnItsOwnThreadWithTheDescriptionsValuesAndOnlyOnce) {
    auto* manager = TSessionMgr::TSessionFactory();
    loggedIn(*manager);
    manager->Config().fAgendaItems << TAgendaItem();
    Meshtide::Test::LoggerCapture log;
    ASSERT_TRUE(manager->Join());
    EXPECT_FALSE(manager->Join());
    EXPECT_TRUE(log.contains("TSessionMgr::Join() failed!!! userhandle=1 xportthread=1"));

    const QJsonObject request = joinRequest();
    EXPECT_EQ(request.value("path").toString(),
              "/bv/bv.dll/" + manager->fLogin->SessionPrefix() + "/JoinSession");
    const QJsonArray query = request.value("query").toArray();
    EXPECT_TRUE(query.contains(QJsonArray{"fn", "Pat Example"}));
    EXPECT_TRUE(query.contains(QJsonArray{"pwr", "p"}));
    for (const auto& entry : log.entries()) EXPECT_FALSE(entry.text.contains("_check___")) << qPrintable(entry.text);
    {
        QMutexLocker lock(manager->fXportMutex);
        ASSERT_NE(manager->fXportThread->transport, nullptr);
        EXPECT_NE(manager->fXportThread->transport->thread(), manager->thread());
    }
    EXPECT_TRUE(manager->GetConfig().fAgendaItems.isEmpty());

    // A joined manager goes without waiting for anything but its thread.
    TSessionMgr::FreeSession(manager);
}

TEST_F(SessionMgrJoin, ATransportThatCannotStartIsOneLostConnectionOnTheManagersThread) {
    TSessionMgr manager;
    loggedIn(manager);
    manager.fWebServerURL = QUrl();
    int lost = 0;
    bool onManagersThread = false;
    QObject::connect(&manager, &TSessionMgr::sigConnectionLost, [&] {
        ++lost;
        onManagersThread = QThread::currentThread() == manager.thread();
    });
    ASSERT_TRUE(manager.Join());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return lost > 0; }, 20000));
    EXPECT_TRUE(onManagersThread);
    EXPECT_EQ(manager.fXportThread, nullptr);
    TestSupport::spinUntil([] { return false; }, 200);
    EXPECT_EQ(lost, 1);
    for (const QJsonObject& e : fServer.events())
        EXPECT_FALSE(e.value("path").toString().endsWith("/JoinSession"));
}

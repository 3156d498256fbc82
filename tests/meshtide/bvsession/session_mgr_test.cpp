#include "meshtide/bvsession/SessionMgr.h"

#include "meshtide/bvStudio/SharingMgr.h"
#include "meshtide/bvsession/MarkupMgr.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr_Transport.h"
#include "meshtide/bvsession/SessionPictureCache.h"
#include "meshtide/bvsession/ServerUrl.h"
#include "meshtide/bvsession/SessionTransport.h"
#include "meshtide/bvutils/HttpRequest.h"
#include "meshtide/bvutils/HttpRequestAuthenticationHandler.h"
#include "meshtide/bvutils/Timing.h"
#include "meshtide/bvutils/Settings.h"
#include "meshtide/bvutils/HostLookup.h"
#include "meshtide/bvutils/Login.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QHostInfo>
#include <QJsonArray>
#include <QMetaType>

#include "tests/meshtide/bvsession/description_fixture.h"
#include "tests/meshtide/bvsession/session_mgr_fixture.h"
#include "tests/meshtide/support/fake_conference_server.h"
#include "tests/meshtide/support/logger_capture.h"
#include "tests/meshtide/support/nginx_front.h"
#include "tests/meshtide/support/session_harness.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/shared_peer.h"

#include <QFile>

#include <atomic>
#include <thread>

using Meshtide::Test::DescriptionBuilder;
using Meshtide::Test::SessionHarness;

namespace {

// The handler a program gives to discovery: it answers every realm with
// fixed credentials and accepts every certificate, counting the questions.
class CountingHandler : public VHttpRequestAuthenticationHandler {
public:
    bool GetAuthParams(const QString& realm, bool proxy, QString& user, QString& password) override {
        realms << QStringLiteral("%1 %2").arg(realm).arg(proxy);
        user = "web";
        password = "web-secret";
        return true;
    }
    bool AcceptSslErrors(QSslError::SslError, const QString&, const QString&, const QString&,
                         const QString&) override {
        ++certificates;
        return true;
    }
    QStringList realms;
    int certificates = 0;
};

}  // namespace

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

class SessionMgrJoin : public SessionMgrHostTest {
protected:
    // A manager with the description read and the user logged in at the
    // case's fake server.
    void loggedIn(TSessionMgr& manager) {
        if (fServer.port() == 0) {
            ASSERT_TRUE(fServer.start(QJsonObject{{"users", QJsonObject{{"u1", "pw1"}}}}));
        }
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
        TMutexLocker lock(manager->fXportMutex);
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

class SessionMgrDiscovery : public SessionMgrJoin {
protected:
    // The proxy switches are the process's.
    void TearDown() override {
        TProxySettings::fgSkipAuto = false;
        TProxySettings::fgSkipDirect = false;
        SessionMgrJoin::TearDown();
    }
    // The description read with the web server at the case's fake server.
    void described(DescriptionBuilder builder) {
        ASSERT_TRUE(fServer.start(QJsonObject{{"users", QJsonObject{{"pat", "pat-secret"}}}}));
        builder.set(kServers, "HTTP", QStringLiteral("127.0.0.1:%1").arg(fServer.port()));
        QString error;
        ASSERT_TRUE(fManager.Initialize(writeFile(builder), error)) << qPrintable(error);
        QObject::connect(&fManager, &TSessionMgr::sigCheckingServer,
                         [this](TSessionMgr::EServers server, const QString& host, const QString& status) {
                             fChecks << QStringLiteral("%1 %2 %3").arg(server).arg(host, status);
                         });
        QObject::connect(&fManager, &TSessionMgr::sigServersFound, [this](bool found) { fFound << found; });
    }
    static DescriptionBuilder webServerOnly() {
        DescriptionBuilder builder;
        builder.set(kServers, "Secure", "").set(kServers, "Content", "").set(kServers, "RevoVarazu", "");
        return builder;
    }
    int requestsTo(const QString& path) const {
        int count = 0;
        for (const QJsonObject& e : fServer.events())
            if (e.value("event").toString() == "request" && e.value("path").toString() == path) ++count;
        return count;
    }

    TSessionMgr fManager;
    QStringList fChecks;
    QList<bool> fFound;
};

TEST_F(SessionMgrDiscovery, WithoutADescriptionNothingIsProbed) {
    TSessionMgr manager;
    int found = 0;
    QObject::connect(&manager, &TSessionMgr::sigServersFound, [&] { ++found; });
    EXPECT_FALSE(manager.FindServer(nullptr, QString(), TProxySettings::kDirectConnection));
    EXPECT_EQ(found, 0);
    EXPECT_FALSE(manager.Login());
    EXPECT_FALSE(manager.Logout());
}

TEST_F(SessionMgrDiscovery, FindsTheWebServerOverHttpAndGivesItsRouteToTheOtherServers) {
    described(webServerOnly());
    TProxySettings::fgSkipDirect = true;
    EXPECT_TRUE(fManager.FindServer(nullptr, QString(), TProxySettings::kDirectConnection));
    EXPECT_FALSE(TProxySettings::fgSkipDirect);
    EXPECT_EQ(fFound, QList<bool>{true});
    EXPECT_FALSE(fManager.fUseSecure);
    EXPECT_EQ(fManager.fWebServerURL, QUrl(fServer.baseUrl()));
    EXPECT_EQ(fManager.fContentServerURL.get(), fManager.fWebServerURL);
    EXPECT_EQ(fManager.fRevoVarazuURL, fManager.fWebServerURL);
    EXPECT_EQ(requestsTo("/bv/bv.dll/EnumServices"), 1);
    ASSERT_FALSE(fChecks.isEmpty());
    EXPECT_EQ(fChecks.first(), "0 127.0.0.1 Checking direct connection");
}

TEST_F(SessionMgrDiscovery, TheContentAndRevoVarazuServersAreProbedWhereTheDescriptionNamesThem) {
    DescriptionBuilder builder = webServerOnly();
    const QString there = QStringLiteral("127.0.0.1:%1");
    described(builder);
    fManager.Config().fContentServer = there.arg(fServer.port());
    fManager.Config().fRevoVarazu = there.arg(fServer.port());
    EXPECT_TRUE(fManager.FindServer(nullptr, QString(), TProxySettings::kDirectConnection));
    EXPECT_EQ(fManager.fContentServerURL.get().port(), fServer.port());
    EXPECT_EQ(fManager.fContentServerURL.get().path(), "/bv/bv.dll/EnumServices");
    EXPECT_EQ(fManager.fRevoVarazuURL.path(), "/");
    // The connectivity check itself always asks for the services.
    EXPECT_TRUE(TestSupport::spinUntil([&] { return requestsTo("/bv/bv.dll/EnumServices") == 3; }));
    QStringList servers;
    for (const QString& check : fChecks) servers << check.left(1);
    servers.removeDuplicates();
    EXPECT_EQ(servers, (QStringList{"0", "2", "3"}));

    // A content server that does not answer ends the search (no proxy
    // detection: it would look up a name).
    TProxySettings::fgSkipAuto = true;
    fManager.Config().fContentServer = "127.0.0.1:1";
    EXPECT_FALSE(fManager.FindServer(nullptr, QString(), TProxySettings::kDirectConnection));
    EXPECT_TRUE(fManager.fContentServerURL.get().isEmpty());
    EXPECT_TRUE(fManager.fRevoVarazuURL.isEmpty());
    EXPECT_EQ(fFound, (QList<bool>{true, false}));
}

TEST_F(SessionMgrDiscovery, LogsInAndOutAtTheWebServerFound) {
    described(webServerOnly());
    EXPECT_FALSE(fManager.Login());
    ASSERT_TRUE(fManager.FindServer(nullptr, QString(), TProxySettings::kDirectConnection));
    EXPECT_FALSE(fManager.Logout());
    QList<bool> logins;
    int logouts = 0;
    QObject::connect(&fManager, &TSessionMgr::sigLogin, [&](bool ok) { logins << ok; });
    QObject::connect(&fManager, &TSessionMgr::sigLogout, [&] { ++logouts; });
    const TLogin* first = fManager.fLogin;
    ASSERT_TRUE(fManager.Login());
    EXPECT_NE(fManager.fLogin, first);
    EXPECT_EQ(fManager.fLogin->parent(), &fManager);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !logins.isEmpty(); }, 20000));
    EXPECT_EQ(logins, QList<bool>{true});
    EXPECT_FALSE(fManager.fLogin->SessionPrefix().isEmpty());
    ASSERT_TRUE(fManager.Logout());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return logouts > 0; }, 20000));
    EXPECT_EQ(logouts, 1);

    // A password the server refuses.
    fManager.Config().fPassword = "wrong";
    ASSERT_TRUE(fManager.Login());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return logins.size() == 2; }, 20000));
    EXPECT_EQ(logins.last(), false);
}

TEST_F(SessionMgrDiscovery, TheProxySearchsProgressIsTheServersStatus) {
    const struct {
        int kind;
        const char* info;
        const char* status;
    } cases[] = {{0, "", "Checking direct connection"},
                 {1, "127.0.0.1:3128", "Checking proxy server at 127.0.0.1:3128"},
                 {2, "http://127.0.0.1/p.pac", "Retrieving PAC file at http://127.0.0.1/p.pac"},
                 {3, "", "Detecting proxy settings"},
                 {4, "", "Detecting proxy settings"},
                 {7, "x", ""}};
    fManager.fCheckingServer = TSessionMgr::kContentServer;
    fManager.fCheckingHost = "content.host";
    QStringList statuses;
    QObject::connect(&fManager, &TSessionMgr::sigCheckingServer,
                     [&](TSessionMgr::EServers server, const QString& host, const QString& status) {
                         EXPECT_EQ(server, TSessionMgr::kContentServer);
                         EXPECT_EQ(host, "content.host");
                         statuses << status;
                     });
    for (const auto& c : cases) fManager.OnCheckingProxy(TProxySettings::EProxyCheck(c.kind), c.info);
    QStringList expected;
    for (const auto& c : cases) expected << c.status;
    EXPECT_EQ(statuses, expected);
}

TEST_F(SessionMgrDiscovery, TheSecurityTypeChoosesWhetherHttpIsTriedFirst) {
    const struct {
        const char* name;
        QVariant securityType;
        bool forceSsl;
        QString first;
    } cases[] = {{"unset", QVariant(), false, "1"},
                 {"never forced, even with ForceSSL", 2, true, "0"},
                 {"only with ForceSSL, without it", 0, false, "0"},
                 {"only with ForceSSL, with it", 0, true, "1"}};
    described(DescriptionBuilder());
    // The plain server answers no TLS: every secure probe fails, without
    // proxy detection (it would look up a name).
    TProxySettings::fgSkipAuto = true;
    fManager.Config().fSecureServer = TWebAddress(QStringLiteral("127.0.0.1:%1").arg(fServer.port()), 0);
    fManager.Config().fContentServer.clear();
    fManager.Config().fRevoVarazu.clear();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            TSettings settings;
            settings.BeginGroup(TSettings::ksNetwork);
            if (c.securityType.isValid())
                settings.SetValue(TSettings::ksSecurityType, c.securityType);
            else
                settings.RemoveValue(TSettings::ksSecurityType);
        }
        fManager.Config().fForceSSL = c.forceSsl;
        fChecks.clear();
        const bool found = fManager.FindServer(nullptr, QString(), TProxySettings::kDirectConnection);
        ASSERT_FALSE(fChecks.isEmpty());
        EXPECT_EQ(fChecks.first().left(1), c.first);
        // Over HTTP the web server is found and HTTPS never asked.
        EXPECT_EQ(found, c.first == "0");
        EXPECT_EQ(fManager.fWebServerURL.isEmpty(), c.first == "1");
    }
}

TEST_F(SessionMgrJoin, AManagerFreedRightAfterItsJoinEndsCleanly) {
    auto* manager = TSessionMgr::TSessionFactory();
    loggedIn(*manager);
    ASSERT_TRUE(manager->Join());
    TSessionMgr::FreeSession(manager);

    auto* failing = TSessionMgr::TSessionFactory();
    loggedIn(*failing);
    failing->fWebServerURL = QUrl();
    ASSERT_TRUE(failing->Join());
    TSessionMgr::FreeSession(failing);
}

TEST(SessionMgrServerUrl, OnlyAPortOtherThanTheSchemesOwnIsWritten) {
    const struct {
        const char* address;
        const char* scheme;
        unsigned short defaultPort;
        const char* url;
    } cases[] = {{"127.0.0.1:8080", "http", 80, "http://127.0.0.1:8080"},
                 {"127.0.0.1:80", "http", 80, "http://127.0.0.1"},
                 {"127.0.0.1", "http", 80, "http://127.0.0.1"},
                 {"127.0.0.1:443", "https", 443, "https://127.0.0.1"},
                 {"127.0.0.1:8443", "https", 443, "https://127.0.0.1:8443"},
                 {"127.0.0.1:8080", "http", 0, "http://127.0.0.1:8080"}};
    for (const auto& c : cases) {
        EXPECT_EQ(TServerUrl::WithAddress(QUrl(), TWebAddress(c.address, 0), c.scheme, c.defaultPort).toString(),
                  c.url)
            << c.address << " " << c.scheme;
    }
}

TEST(SessionMgrServerUrl, AnotherServersPortChoosesItsSchemeWhereItIsTheSchemesOwn) {
    const QUrl web("http://127.0.0.1:8080");
    const struct {
        const char* address;
        const char* url;
    } cases[] = {{"127.0.0.2:443", "https://127.0.0.2:443/p"},
                 {"127.0.0.2:80", "http://127.0.0.2:80/p"},
                 {"127.0.0.2:9000", "http://127.0.0.2:9000/p"},
                 {"127.0.0.2", "http://127.0.0.2:8080/p"}};
    for (const auto& c : cases) EXPECT_EQ(TServerUrl::AtServer(web, c.address, "/p").toString(), c.url) << c.address;
    EXPECT_EQ(TServerUrl::AtServer(QUrl("https://127.0.0.1:8443"), "127.0.0.2:80", "/").toString(),
              "http://127.0.0.2:80/");
}

TEST_F(SessionMgrDiscovery, ASecureServerIsTriedFirstThroughTheHandlersCertificateChoice) {
    described(DescriptionBuilder());
    Meshtide::Test::NginxFront nginx;
    ASSERT_TRUE(nginx.start(fServer.port(), false));
    fManager.Config().fSecureServer = TWebAddress(QStringLiteral("127.0.0.1:%1").arg(nginx.tlsPort()), 0);
    fManager.Config().fContentServer.clear();
    fManager.Config().fRevoVarazu.clear();
    CountingHandler handler;
    EXPECT_TRUE(fManager.FindServer(&handler, QString(), TProxySettings::kDirectConnection));
    ASSERT_FALSE(fChecks.isEmpty());
    EXPECT_TRUE(fChecks.first().startsWith("1 127.0.0.1 ")) << qPrintable(fChecks.first());
    for (const QString& check : fChecks) EXPECT_FALSE(check.startsWith("0 ")) << qPrintable(check);
    EXPECT_TRUE(fManager.fUseSecure);
    EXPECT_EQ(fManager.fWebServerURL, QUrl(QStringLiteral("https://127.0.0.1:%1").arg(nginx.tlsPort())));
    EXPECT_EQ(fManager.fContentServerURL.get(), fManager.fWebServerURL);
    // The case's CA is trusted by no one but the handler.
    EXPECT_GT(handler.certificates, 0);
    EXPECT_EQ(requestsTo("/bv/bv.dll/EnumServices"), 1);
    EXPECT_EQ(fFound, QList<bool>{true});
}

TEST_F(SessionMgrDiscovery, TheHandlerAnswersChallengesOnlyWhileTheServersAreSought) {
    described(webServerOnly());
    const QJsonObject challenge{{"cmd", "answer"},
                                {"path", "EnumServices"},
                                {"status", 401},
                                {"fields", QJsonObject{{"WWW-Authenticate", "Basic realm=\"conference\""}}}};
    ASSERT_TRUE(fServer.control(challenge));
    CountingHandler handler;
    EXPECT_TRUE(fManager.FindServer(&handler, QString(), TProxySettings::kDirectConnection));
    EXPECT_EQ(handler.realms, QStringList{"conference 0"});
    QJsonObject retried;
    ASSERT_TRUE(fServer.waitForEvent(
        [](const QJsonObject& e) {
            return e.value("path").toString() == "/bv/bv.dll/EnumServices" &&
                   e.value("fields").toObject().value("Authorization").toString().startsWith("Basic ");
        },
        &retried));

    // A request of its own after discovery, under a realm of its own: the
    // handler is not asked.
    QJsonObject later = challenge;
    later["fields"] = QJsonObject{{"WWW-Authenticate", "Basic realm=\"later\""}};
    ASSERT_TRUE(fServer.control(later));
    THttpRequest request;
    bool done = false;
    QObject::connect(&request, &THttpRequest::sigDone, [&] { done = true; });
    ASSERT_TRUE(request.Initialize(TWebAddress()));
    ASSERT_TRUE(request.SetUrl(QUrl(fServer.baseUrl() + "/bv/bv.dll/Other/EnumServices"), THttpRequest::eGet));
    ASSERT_TRUE(request.SubmitRequest(QString()));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return done; }, 20000));
    EXPECT_EQ(handler.realms, QStringList{"conference 0"});
}

TEST_F(SessionMgrDiscovery, ASiteProxyCarriesTheProbeAndSkipsTheDirectRouteForTheProcess) {
    TestSupport::SharedPeer tinyproxy(QStringLiteral("tinyproxy"));
    ASSERT_TRUE(tinyproxy.isReady()) << qPrintable(tinyproxy.error());
    described(webServerOnly());
    const QString site = QStringLiteral("127.0.0.1:%1").arg(tinyproxy.state().port);
    EXPECT_TRUE(fManager.FindServer(nullptr, site, TProxySettings::kUseSiteProxy));
    EXPECT_TRUE(TProxySettings::fgSkipDirect);
    EXPECT_EQ(fFound, QList<bool>{true});
    EXPECT_EQ(fManager.fWebServerURL, QUrl(fServer.baseUrl()));
    QFile log(tinyproxy.state().folder + QStringLiteral("/tinyproxy.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains(QStringLiteral("%1/bv/bv.dll/EnumServices").arg(fServer.baseUrl()).toUtf8()));

    EXPECT_TRUE(fManager.FindServer(nullptr, site, TProxySettings::kDirectConnection));
    EXPECT_FALSE(TProxySettings::fgSkipDirect);
    EXPECT_EQ(fFound, (QList<bool>{true, true}));
}

// --- A whole session ---------------------------------------------------------------

class SessionMgrSession : public SessionMgrSessionTest {
protected:
    // Described, found and logged in, with a whiteboard agenda item the join
    // is to announce.
    void loggedInWithAnAgendaItem(DescriptionBuilder builder) {
        ASSERT_TRUE(fHarness->describe(builder, fFolder.path()));
        ASSERT_TRUE(fHarness->findServer());
        ASSERT_TRUE(fHarness->login());
        const TContentType whiteboard(TContentType::ETypes(7), "Whiteboard");
        fManager->Config().fContentTypes << whiteboard;
        fManager->Config().fAgendaItems << TAgendaItem(3, "Intro", whiteboard, QString(), true, false, {});
    }
};

TEST_F(SessionMgrSession, TheJoinCarriesTheDescriptionsUserSessionRoleAndContents) {
    DescriptionBuilder builder = SessionHarness::webServerOnly();
    builder.set(kSession, "Leader", "2").set("Settings", "CustomerID", "42");
    ASSERT_NO_FATAL_FAILURE(loggedInWithAnAgendaItem(builder));
    ASSERT_TRUE(fHarness->join());
    const QJsonObject request = fHarness->joinRequest();
    EXPECT_EQ(queryValue(request, "dn"), "pat");
    EXPECT_EQ(queryValue(request, "uid"), "2");
    EXPECT_EQ(queryValue(request, "fn"), "Pat Example");
    EXPECT_EQ(queryValue(request, "cn"), "4711");
    EXPECT_EQ(queryValue(request, "cfn"), "Weekly review");
    EXPECT_EQ(queryValue(request, "pwr"), "l");
    const QString client = queryValue(request, "d");
    EXPECT_TRUE(client.contains(",Weekly review,Pat Example,4711,AccountHolder,2,")) << qPrintable(client);
    EXPECT_TRUE(client.endsWith(QStringLiteral(",127.0.0.1:%1,42").arg(fHarness->server().port())))
        << qPrintable(client);
    const QJsonArray lines = request.value("body_lines").toArray();
    bool agenda = false, types = false;
    for (const QJsonValue& line : lines) {
        agenda |= line.toString().startsWith("AgendaID=3&");
        types |= line.toString().startsWith("Type=7&Name=V2hpdGVib2FyZA==&");
    }
    EXPECT_TRUE(agenda);
    EXPECT_TRUE(types);
    EXPECT_TRUE(fManager->GetConfig().fAgendaItems.isEmpty());
}

// A session name and a user name as the description gives them.
struct JoinNames {
    const char* name;
    const char* session;
    const char* user;
};

void PrintTo(const JoinNames& names, std::ostream* out) { *out << names.name; }

class SessionMgrJoinNames : public SessionMgrSessionTest, public ::testing::WithParamInterface<JoinNames> {};

TEST_P(SessionMgrJoinNames, TheJoinTextCarriesThemAsTheyAre) {
    DescriptionBuilder builder = SessionHarness::webServerOnly();
    builder.set(kSession, "FullName", GetParam().session).set("Settings/Login", "FullName", GetParam().user);
    ASSERT_TRUE(fHarness->describe(builder, fFolder.path()));
    ASSERT_TRUE(fHarness->findServer());
    ASSERT_TRUE(fHarness->login());
    ASSERT_TRUE(fHarness->join());
    const QString client = queryValue(fHarness->joinRequest(), "d");
    EXPECT_TRUE(client.contains(
        QStringLiteral(",%1,%2,4711,AccountHolder,2,").arg(GetParam().session, GetParam().user)))
        << qPrintable(client);
    EXPECT_TRUE(client.endsWith(QStringLiteral(",127.0.0.1:%1").arg(fHarness->server().port())))
        << qPrintable(client);
}

INSTANTIATE_TEST_SUITE_P(PlaceholderLike, SessionMgrJoinNames,
                         ::testing::Values(JoinNames{"InTheSessionName", "Sales %1 review", "Pat Example"},
                                           JoinNames{"InTheUserName", "Weekly review", "Pat %2 %7"},
                                           JoinNames{"InBoth", "%3%4%5", "%6 %1"}),
                         [](const ::testing::TestParamInfo<JoinNames>& info) { return std::string(info.param.name); });

TEST_F(SessionMgrSession, AnAgendaItemArrivingAsTheJoinStartsIsKept) {
    ASSERT_NO_FATAL_FAILURE(loggedInWithAnAgendaItem(SessionHarness::webServerOnly()));
    // The server's event comes in on this thread while the transport thread
    // starts: the join announced the earlier item, the list keeps the new one.
    ASSERT_TRUE(fManager->Join());
    fManager->OnAgendaAdded(600, 99, 0, 7, "Theirs", "d", {}, {}, true, false);
    ASSERT_TRUE(fHarness->waitForConnection());
    ASSERT_EQ(fManager->GetConfig().fAgendaItems.size(), 1);
    EXPECT_EQ(fManager->GetConfig().fAgendaItems.at(0).GetName(), "Theirs");
}

TEST_F(SessionMgrSession, ALeaveAfterTheConnectionEndsInOneLeaveAndAllowsANewJoin) {
    EXPECT_FALSE(fManager->Leave());
    ASSERT_TRUE(joined());
    ASSERT_TRUE(fHarness->waitForConnection());
    ASSERT_TRUE(fManager->Leave());
    ASSERT_TRUE(fHarness->waitForEnd());
    TestSupport::spinFor(300);
    EXPECT_EQ(fHarness->ends(), QStringList{"leave"});
    EXPECT_EQ(fManager->fXportThread, nullptr);
    EXPECT_FALSE(fManager->fJoined);

    ASSERT_TRUE(fHarness->join());
    EXPECT_TRUE(fHarness->waitForConnection());
}

TEST_F(SessionMgrSession, AServerThatDropsTheSessionForGoodIsOneLostConnection) {
    ASSERT_TRUE(joined());
    ASSERT_TRUE(fHarness->waitForConnection());
    bool onManagersThread = false;
    QObject::connect(fManager, &TSessionMgr::sigConnectionLost,
                     [&] { onManagersThread = QThread::currentThread() == fManager->thread(); });
    ASSERT_TRUE(fHarness->server().control(
        QJsonObject{{"cmd", "end_stream"}, {"client", fHarness->client()}, {"error", false}}));
    ASSERT_TRUE(fHarness->waitForEnd());
    TestSupport::spinFor(300);
    EXPECT_EQ(fHarness->ends(), QStringList{"lost"});
    EXPECT_TRUE(onManagersThread);
    EXPECT_EQ(fManager->fXportThread, nullptr);
    EXPECT_EQ(fManager->ConnectionLosses(), 1);
}

// The transport thread may report a failed receive after the loss it
// reported first: once the loss ended the connection, nothing of that
// transport reaches the session's listeners.
TEST_F(SessionMgrSession, WhatTheEndedTransportReportsAfterItsLossIsDropped) {
    ASSERT_TRUE(joined());
    ASSERT_TRUE(fHarness->waitForConnection());
    TSessionTransport* transport = nullptr;
    {
        TMutexLocker lock(fManager->fXportMutex);
        transport = fManager->fXportThread->transport;
    }
    ASSERT_NE(transport, nullptr);
    // Both are queued to the manager before it handles the first.
    ASSERT_TRUE(QMetaObject::invokeMethod(
        transport,
        [transport] {
            emit transport->sigConnectionLost();
            emit transport->sigConnectionSuccessful(false);
            emit transport->sigConnectionLockedOut();
        },
        Qt::BlockingQueuedConnection));
    ASSERT_TRUE(fHarness->waitForEnd());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(fHarness->ends(), QStringList{"lost"});
    EXPECT_EQ(fManager->ConnectionLosses(), 1);
    EXPECT_EQ(fManager->fXportThread, nullptr);

    ASSERT_TRUE(fHarness->join());
    EXPECT_TRUE(fHarness->waitForConnection());
}

TEST_F(SessionMgrSession, ADiscoveryThatFailsAfterTheLoginLeavesATransportThatCannotStart) {
    ASSERT_TRUE(fHarness->describe(SessionHarness::webServerOnly(), fFolder.path()));
    ASSERT_TRUE(fHarness->findServer());
    ASSERT_TRUE(fHarness->login());
    const QString handle = fManager->fLogin->SessionPrefix();
    fHarness->server().stop();
    // No proxy detection: it would look up a name.
    TProxySettings::fgSkipAuto = true;
    EXPECT_FALSE(fHarness->findServer());
    EXPECT_TRUE(fManager->fWebServerURL.isEmpty());
    EXPECT_EQ(fManager->fLogin->SessionPrefix(), handle);
    ASSERT_TRUE(fManager->Join());
    ASSERT_TRUE(fHarness->waitForEnd());
    TestSupport::spinFor(300);
    EXPECT_EQ(fHarness->ends(), QStringList{"lost"});
    EXPECT_EQ(fManager->fXportThread, nullptr);
}

// A second thread that uses the transport under its lock, as the send API
// does, while joins fail and connections end: no race, no deadlock.
TEST_F(SessionMgrSession, AnotherThreadUsingTheTransportUnderItsLockMeetsEveryEnd) {
    std::atomic<bool> stop{false};
    std::atomic<int> seen{0};
    std::thread reader([&] {
        while (!stop) {
            TMutexLocker lock(fManager->fXportMutex);
            TSessionMgr_XportThread* thread = fManager->fXportThread;
            if (thread && thread->transport && thread->transport->thread() != nullptr) ++seen;
        }
    });
    ASSERT_TRUE(joined());
    ASSERT_TRUE(fHarness->waitForConnection());
    ASSERT_TRUE(fManager->Leave());
    ASSERT_TRUE(fHarness->waitForEnd());
    const QUrl web = fManager->fWebServerURL;
    fManager->fWebServerURL = QUrl();
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(fManager->Join());
        ASSERT_TRUE(TestSupport::spinUntil([&] { return fHarness->ends().size() == round + 2; }, 20000));
    }
    fManager->fWebServerURL = web;
    ASSERT_TRUE(fHarness->join());
    ASSERT_TRUE(fHarness->waitForConnection());
    stop = true;
    reader.join();
    EXPECT_GT(seen, 0);
    EXPECT_EQ(fHarness->ends(), (QStringList{"leave", "lost", "lost", "lost"}));
}

#include "tests/meshtide/bvsession/session_mgr_fixture.h"

#include "meshtide/bvutils/HostLookup.h"
#include "meshtide/bvutils/ProxySettings.h"
#include "meshtide/bvutils/Settings.h"
#include "meshtide/bvutils/Timing.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QJsonArray>

void SessionMgrHostTest::SetUp() {
    DescriptionTest::SetUp();
    THostLookup::SetLocalHostName(QStringLiteral("meshtide-test-host"));
    THostLookup::SetResolver([](const QString& host) {
        QHostInfo info;
        if (host == QLatin1String("meshtide-test-host")) info.setAddresses({QHostAddress(QStringLiteral("127.0.0.1"))});
        return info;
    });
}

void SessionMgrHostTest::TearDown() {
    THostLookup::SetLocalHostName(QString());
    DescriptionTest::TearDown();
}

void SessionMgrSessionTest::SetUp() {
    SessionMgrHostTest::SetUp();
    TTiming::SetScale(0.1);
    TSettings settings;
    settings.BeginGroup(TSettings::ksNetwork);
    // A stream that ends is a loss, not a cue to reconnect.
    settings.SetValue(TSettings::ksHTTPCompatibilityMode, 0);
    fManager = TSessionMgr::TSessionFactory();
    fHarness = std::make_unique<Meshtide::Test::SessionHarness>(*fManager);
    ASSERT_TRUE(fHarness->startServer(scenario()));
}

void SessionMgrSessionTest::TearDown() {
    if (fManager) TSessionMgr::FreeSession(fManager);
    fHarness.reset();
    TProxySettings::fgSkipAuto = false;
    TTiming::SetScale(1);
    SessionMgrHostTest::TearDown();
}

bool SessionMgrSessionTest::joined(const Meshtide::Test::DescriptionBuilder& builder) {
    return fHarness->joinSession(builder, fFolder.path());
}

bool SessionMgrSessionTest::connected(const Meshtide::Test::DescriptionBuilder& builder,
                                      const std::function<void(TSessionConfig&)>& adjust) {
    if (!fHarness->connect(builder, fFolder.path(), adjust)) return false;
    // The announcement runs on the manager's thread once command 1 is queued
    // there; the role command is its first.
    return TestSupport::spinUntil([&] { return fManager->fSessionGUID.size() > 0; }, 20000);
}

QString SessionMgrSessionTest::queryValue(const QJsonObject& request, const QString& key) {
    for (const QJsonValue& item : request.value("query").toArray())
        if (item.toArray().at(0).toString() == key) return item.toArray().at(1).toString();
    return QString();
}

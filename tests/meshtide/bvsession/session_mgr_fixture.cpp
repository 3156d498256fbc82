#include "tests/meshtide/bvsession/session_mgr_fixture.h"

#include "meshtide/bvutils/ProxySettings.h"
#include "tests/meshtide/support/loopback_session.h"

#include <QJsonArray>

void SessionMgrHostTest::SetUp() {
    DescriptionTest::SetUp();
    Meshtide::Test::nameLocalHostForLoopback();
}

void SessionMgrHostTest::TearDown() {
    Meshtide::Test::forgetLocalHostName();
    DescriptionTest::TearDown();
}

void SessionMgrSessionTest::SetUp() {
    SessionMgrHostTest::SetUp();
    Meshtide::Test::useCaseTransport();
    fManager = TSessionMgr::TSessionFactory();
    fHarness = std::make_unique<Meshtide::Test::SessionHarness>(*fManager);
    ASSERT_TRUE(fHarness->startServer(scenario()));
}

void SessionMgrSessionTest::TearDown() {
    if (fManager) TSessionMgr::FreeSession(fManager);
    fHarness.reset();
    TProxySettings::fgSkipAuto = false;
    Meshtide::Test::restoreTransportTiming();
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

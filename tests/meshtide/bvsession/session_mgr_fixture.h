#pragma once

#include "meshtide/bvsession/SessionMgr.h"

#include "tests/meshtide/bvsession/description_fixture.h"
#include "tests/meshtide/support/session_harness.h"
#include "tests/support/event_loop_runner.h"

#include <QJsonObject>

#include <functional>
#include <memory>

// The transport names the local host in its join: the case resolves that
// name to 127.0.0.1 itself.
class SessionMgrHostTest : public DescriptionTest {
protected:
    void SetUp() override;
    void TearDown() override;

    TestSupport::CoreApplication fApp;
};

// A manager of the factory driven through description, discovery, login and
// join against the case's fake server (started with the scenario of
// scenario()), with the transport's timers at a tenth.
class SessionMgrSessionTest : public SessionMgrHostTest {
protected:
    void SetUp() override;
    void TearDown() override;
    virtual QJsonObject scenario() const { return QJsonObject{{"keep_alive_seconds", 60}}; }

    bool joined(const Meshtide::Test::DescriptionBuilder& builder = Meshtide::Test::SessionHarness::webServerOnly());
    // Joined with the description, changed by adjust before the join, until
    // the transport has had command 1 and the manager announced itself.
    bool connected(const Meshtide::Test::DescriptionBuilder& builder = Meshtide::Test::SessionHarness::webServerOnly(),
                   const std::function<void(TSessionConfig&)>& adjust = {});
    static QString queryValue(const QJsonObject& request, const QString& key);

    TSessionMgr* fManager = nullptr;
    std::unique_ptr<Meshtide::Test::SessionHarness> fHarness;
};

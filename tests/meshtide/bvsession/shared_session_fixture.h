#pragma once

#include "meshtide/bvsession/SessionConfig.h"
#include "meshtide/bvsession/SessionUser.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "tests/meshtide/bvsession/roster_signal_log.h"
#include "tests/meshtide/bvsession/session_mgr_fixture.h"

// Managers of one session of the fake server, its roster side on: the
// process-wide one as the first member, the fixture's factory manager as
// the second, further factory managers after them. Each manager's roster
// signals are logged, and each manager's sigServersFound and sigJoin
// recorded.
class SharedSessionTest : public SessionMgrSessionTest {
protected:
    struct Member {
        QString name;
        qint32 databaseId;
        TSessionConfig::ERoles role;
    };

    // The status actions need the widget application, made before the
    // fixture's own core application would be.
    static void SetUpTestSuite();

    void SetUp() override;
    void TearDown() override;
    QJsonObject scenario() const override;
    virtual std::vector<Member> members() const = 0;
    // The transport polls instead of streaming.
    virtual bool polling() const { return false; }
    // The description every member joins with.
    virtual Meshtide::Test::DescriptionBuilder description() const;

    // Each manager joins in turn as its member, each with a description
    // file of its own, until every roster holds every member.
    bool allConnected();
    Meshtide::Test::SessionHarness& harness(size_t i);
    static QList<TSessionUser> roster(TSessionMgr* manager);
    // The participant of manager i as manager j knows it.
    TSessionUser seenBy(size_t j, size_t i) const;
    long id(size_t i) const;
    QString tag(size_t i) const;
    // Until every manager's log has the line.
    bool everyLogHas(const QString& line);
    void clearLogs();
    // The participant ids of the lists (40) the server sent to client.
    QList<QList<int>> listsSentTo(long client) const;
    // The codes of the messages the server had from its clients, of these
    // commands, in order.
    QList<int> commandsIn(const QList<int>& codes) const;

    std::vector<TSessionMgr*> fManagers;
    std::vector<Meshtide::Test::RosterSignalLog> fLogs;
    // "found 1", "join 1 me" (the own participant known at the join) ...
    std::vector<QStringList> fEvents;

private:
    TSessionMgr* fPrevious = nullptr;
    std::vector<std::unique_ptr<Meshtide::Test::SessionHarness>> fHarnesses;
};

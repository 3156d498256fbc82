// Three managers in one session of the fake server, its roster side on: the
// process-wide one (a leader) and two of the factory. What one of them does
// to the roster reaches every roster, with the roster's signals in order.
#include "meshtide/actions/MetaAction.h"
#include "meshtide/bvsession/SessionGroup.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvsession/SessionUser.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>

#include "tests/meshtide/bvsession/roster_signal_log.h"
#include "tests/meshtide/bvsession/session_mgr_fixture.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"

namespace {

using Meshtide::Test::RosterSignalLog;
using Meshtide::Test::SessionHarness;

constexpr int kWaitMs = 20000;

struct Member {
    QString name;
    qint32 databaseId;
    TSessionConfig::ERoles role;
};

class SharedRoster : public SessionMgrSessionTest {
protected:
    // The status actions need the widget application, made before the
    // fixture's own core application would be.
    static void SetUpTestSuite() { TestSupport::EnsureGuiApplication(); }

    QJsonObject scenario() const override { return QJsonObject{{"keep_alive_seconds", 60}, {"roster", true}}; }

    void SetUp() override {
        SessionMgrSessionTest::SetUp();
        TMetaAction::SetGroupUnchecked(QStringLiteral("userStatus"));
        fPrevious = TSessionMgr::fgSession;
        TSessionMgr::fgSession = new TSessionMgr(nullptr);
        fManagers = {TSessionMgr::fgSession, fManager, TSessionMgr::TSessionFactory()};
        fHarnesses.push_back(std::make_unique<SessionHarness>(*fManagers[0], *fHarness));
        fHarnesses.push_back(nullptr);  // the fixture's own
        fHarnesses.push_back(std::make_unique<SessionHarness>(*fManagers[2], *fHarness));
        fLogs.resize(fManagers.size());
        for (size_t i = 0; i < fManagers.size(); ++i) fLogs[i].watch(fManagers[i]->fGroupMgr);
    }

    void TearDown() override {
        TSessionMgr::FreeSession(fManagers[2]);
        delete TSessionMgr::fgSession;
        TSessionMgr::fgSession = fPrevious;
        fHarnesses.clear();
        SessionMgrSessionTest::TearDown();
    }

    SessionHarness& harness(size_t i) { return i == 1 ? *fHarness : *fHarnesses[i]; }

    // Each manager joins in turn as its member, in a folder of its own.
    bool allConnected() {
        for (size_t i = 0; i < fManagers.size(); ++i) {
            const Member member = kMembers[i];
            const QString folder = QDir(fFolder.path()).filePath(member.name);
            QDir().mkpath(folder);
            const bool ok = harness(i).connect(SessionHarness::webServerOnly(), folder, [&](TSessionConfig& c) {
                c.fUserFullName = member.name;
                c.fUserID = member.databaseId;
                c.fRole = member.role;
            });
            if (!ok) return false;
        }
        return TestSupport::spinUntil(
            [&] {
                for (TSessionMgr* m : fManagers)
                    if (roster(m).size() != 3 || m->GetMe().IsEmpty()) return false;
                return true;
            },
            kWaitMs);
    }

    static QList<TSessionUser> roster(TSessionMgr* manager) {
        QList<TSessionUser> users;
        manager->fGroupMgr->At(-1).GetUsers(users, TSessionGroup::kUserTypeAll);
        return users;
    }
    // The participant of manager i as manager j knows it.
    TSessionUser seenBy(size_t j, size_t i) { return fManagers[j]->fGroupMgr->At(-1).GetUser(id(i)); }
    long id(size_t i) const { return fManagers[i]->GetMe().GetID(); }
    QString tag(size_t i) const { return QString::number(id(i)); }

    bool everyLogHas(const QString& line) {
        return TestSupport::spinUntil(
            [&] {
                for (const RosterSignalLog& log : fLogs)
                    if (!log.lines.contains(line)) return false;
                return true;
            },
            kWaitMs);
    }
    void clearLogs() {
        for (RosterSignalLog& log : fLogs) log.lines.clear();
    }
    // The participant ids of the lists (40) the server sent to client.
    QList<QList<int>> listsSentTo(long client) const {
        QList<QList<int>> lists;
        for (const QJsonObject& e : fHarness->server().events()) {
            if (e.value("event").toString() != "message" || e.value("dir").toString() != "out" ||
                e.value("code").toInt() != 40 || e.value("client").toInt() != client)
                continue;
            QList<int> ids;
            for (const QJsonValue& v : e.value("fields").toObject().value("users").toArray()) ids << v.toInt();
            lists << ids;
        }
        return lists;
    }

    const Member kMembers[3] = {{"Lee", 101, TSessionConfig::kRoleLeader},
                                {"Ann", 102, TSessionConfig::kRoleParticipant},
                                {"Bob", 103, TSessionConfig::kRoleParticipant}};
    TSessionMgr* fPrevious = nullptr;
    std::vector<TSessionMgr*> fManagers;
    std::vector<std::unique_ptr<SessionHarness>> fHarnesses;
    std::vector<RosterSignalLog> fLogs;
};

TEST_F(SharedRoster, StatusMovesFloorAndLeavesReachEveryRoster) {
    ASSERT_TRUE(allConnected());

    // One roster of three, each manager its own participant, the roles as
    // each client announced itself.
    const QList<long> ids{id(0), id(1), id(2)};
    EXPECT_EQ(QSet<long>(ids.begin(), ids.end()).size(), 3);
    for (size_t j = 0; j < fManagers.size(); ++j) {
        EXPECT_TRUE(fManagers[j]->GetMe().IsMe());
        for (size_t i = 0; i < fManagers.size(); ++i) {
            const TSessionUser user = seenBy(j, i);
            EXPECT_EQ(user.GetReceivedName(), kMembers[i].name) << j << " sees " << i;
            EXPECT_EQ(user.GetDatabaseID(), kMembers[i].databaseId);
            EXPECT_EQ(user.GetRole(), kMembers[i].role);
            EXPECT_EQ(user.GetGroupID(), 0);
        }
    }
    for (size_t j = 0; j < fManagers.size(); ++j) {
        fLogs[j].watch(seenBy(j, 1));
        fLogs[j].watch(seenBy(j, 2));
    }

    // Bob raises his hand: his own roster at once, the others by the server.
    clearLogs();
    ASSERT_TRUE(fManagers[2]->GetMe().SetStatus(kStatusRaisedHand));
    EXPECT_EQ(fLogs[2].lines, (QStringList{"status " + tag(2), tag(2) + ".status 1"}));
    ASSERT_TRUE(everyLogHas(tag(2) + ".status 1"));
    for (size_t j = 0; j < fManagers.size(); ++j) EXPECT_EQ(seenBy(j, 2).GetStatus(), kStatusRaisedHand);

    // The leader gives Bob the floor of the main group. The server's echo of
    // Bob's status came to him before this, and added nothing.
    TSessionUser bobAtLeader = seenBy(0, 2);
    EXPECT_FALSE(bobAtLeader.GiveFloor());
    ASSERT_TRUE(everyLogHas(tag(2) + ".floor 1"));
    for (size_t j = 0; j < fManagers.size(); ++j) {
        EXPECT_EQ(fLogs[j].lines, (QStringList{"status " + tag(2), tag(2) + ".status 1", "floor " + tag(2),
                                               tag(2) + ".floor 1"}))
            << j;
        EXPECT_TRUE(seenBy(j, 2).IsFloorHolder());
    }
    EXPECT_TRUE(fManagers[2]->IsFloorHolder());

    // Ann moves to group 2: everyone sees the move, her own roster also the
    // new group's state.
    clearLogs();
    EXPECT_FALSE(fManagers[1]->GetMe().ChangeGroup(2));
    const QString moved = QStringLiteral("moved %1 0>2").arg(id(1));
    ASSERT_TRUE(everyLogHas(tag(1) + ".moved"));
    EXPECT_EQ(fLogs[0].lines, (QStringList{moved, tag(1) + ".moved"}));
    EXPECT_EQ(fLogs[2].lines, (QStringList{moved, tag(1) + ".moved"}));
    EXPECT_EQ(fLogs[1].lines, (QStringList{moved, tag(1) + ".moved", "floor -", tag(1) + ".floor 0",
                                           "question - -1", "counts", "shared 0"}));
    EXPECT_EQ(fManagers[1]->fGroupMgr->At(-3).GetID(), 2);
    for (size_t j = 0; j < fManagers.size(); ++j) EXPECT_EQ(seenBy(j, 1).GetGroupID(), 2);

    // Bob leaves: the others lose him, with a list of the two left; his own
    // manager ends its session.
    clearLogs();
    const long bob = id(2);
    const int listsBefore = listsSentTo(id(0)).size();
    ASSERT_TRUE(fManagers[2]->Leave());
    ASSERT_TRUE(harness(2).waitForEnd());
    EXPECT_EQ(harness(2).ends(), QStringList{"leave"});
    ASSERT_TRUE(TestSupport::spinUntil(
        [&] { return fLogs[0].lines.size() >= 2 && fLogs[1].lines.size() >= 2; }, kWaitMs));
    for (size_t j = 0; j < 2; ++j) {
        EXPECT_EQ(fLogs[j].lines, (QStringList{"left " + QString::number(bob), QString::number(bob) + ".left present 1"}));
        EXPECT_EQ(roster(fManagers[j]).size(), 2);
    }
    ASSERT_TRUE(TestSupport::spinUntil([&] { return listsSentTo(id(1)).size() > 0 &&
                                                   listsSentTo(id(0)).size() > listsBefore; }, kWaitMs));
    const QList<int> shorter{int(id(0)), int(id(1))};
    EXPECT_EQ(listsSentTo(id(0)).last(), shorter);
    EXPECT_EQ(listsSentTo(id(1)).last(), shorter);
    EXPECT_TRUE(fManagers[2]->GetMe().IsEmpty());
}

}  // namespace

#include "tests/meshtide/bvsession/shared_session_fixture.h"

#include "meshtide/actions/MetaAction.h"
#include "meshtide/bvsession/SessionGroup.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvutils/Settings.h"

#include <QDir>
#include <QJsonArray>

#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"

using Meshtide::Test::SessionHarness;

namespace {
constexpr int kWaitMs = 20000;
}  // namespace

void SharedSessionTest::SetUpTestSuite() { TestSupport::EnsureGuiApplication(); }

// The server's keep-alives every second keep each connection under the
// transport's scaled silence limit, however long a loaded machine takes.
QJsonObject SharedSessionTest::scenario() const { return QJsonObject{{"keep_alive_seconds", 1}, {"roster", true}}; }

void SharedSessionTest::SetUp() {
    SessionMgrSessionTest::SetUp();
    if (polling()) {
        TSettings settings;
        settings.BeginGroup(TSettings::ksNetwork);
        settings.SetValue(TSettings::ksHTTPCompatibilityMode, 1);
    }
    TMetaAction::SetGroupUnchecked(QStringLiteral("userStatus"));
    fPrevious = TSessionMgr::fgSession;
    TSessionMgr::fgSession = new TSessionMgr(nullptr);
    fManagers = {TSessionMgr::fgSession, fManager};
    while (fManagers.size() < members().size()) fManagers.push_back(TSessionMgr::TSessionFactory());
    fLogs.resize(fManagers.size());
    fEvents.resize(fManagers.size());
    for (size_t i = 0; i < fManagers.size(); ++i) {
        TSessionMgr* manager = fManagers[i];
        fHarnesses.push_back(i == 1 ? nullptr : std::make_unique<SessionHarness>(*manager, *fHarness));
        fLogs[i].watch(manager->fGroupMgr);
        QStringList* events = &fEvents[i];
        QObject::connect(manager, &TSessionMgr::sigServersFound,
                         [events](bool found) { *events << QStringLiteral("found %1").arg(found); });
        QObject::connect(manager, &TSessionMgr::sigJoin, [events, manager](bool joined) {
            *events << QStringLiteral("join %1 %2").arg(joined).arg(manager->GetMe().IsEmpty() ? "-" : "me");
        });
    }
}

void SharedSessionTest::TearDown() {
    for (size_t i = 2; i < fManagers.size(); ++i) TSessionMgr::FreeSession(fManagers[i]);
    delete TSessionMgr::fgSession;
    TSessionMgr::fgSession = fPrevious;
    fHarnesses.clear();
    SessionMgrSessionTest::TearDown();
}

SessionHarness& SharedSessionTest::harness(size_t i) { return i == 1 ? *fHarness : *fHarnesses[i]; }

bool SharedSessionTest::allConnected() {
    const std::vector<Member> all = members();
    for (size_t i = 0; i < fManagers.size(); ++i) {
        const Member member = all[i];
        const QString folder = QDir(fFolder.path()).filePath(member.name);
        QDir().mkpath(folder);
        const bool ok = harness(i).start(description(), folder, [&](TSessionConfig& c) {
            c.fUserFullName = member.name;
            c.fUserID = member.databaseId;
            c.fRole = member.role;
        });
        // Connected once the manager's thread learnt its own id: the
        // transport's state is the transport thread's.
        TSessionMgr* manager = fManagers[i];
        if (!ok || !TestSupport::spinUntil([&] { return manager->fGroupMgr->fMyFCID != 0; }, kWaitMs)) return false;
    }
    const int count = int(fManagers.size());
    return TestSupport::spinUntil(
        [&] {
            for (TSessionMgr* m : fManagers)
                if (roster(m).size() != count || m->GetMe().IsEmpty()) return false;
            return true;
        },
        kWaitMs);
}

Meshtide::Test::DescriptionBuilder SharedSessionTest::description() const { return SessionHarness::webServerOnly(); }

QList<TSessionUser> SharedSessionTest::roster(TSessionMgr* manager) {
    QList<TSessionUser> users;
    manager->fGroupMgr->At(-1).GetUsers(users, TSessionGroup::kUserTypeAll);
    return users;
}

TSessionUser SharedSessionTest::seenBy(size_t j, size_t i) const {
    return fManagers[j]->fGroupMgr->At(-1).GetUser(id(i));
}

long SharedSessionTest::id(size_t i) const { return fManagers[i]->GetMe().GetID(); }

QString SharedSessionTest::tag(size_t i) const { return QString::number(id(i)); }

bool SharedSessionTest::everyLogHas(const QString& line) {
    return TestSupport::spinUntil(
        [&] {
            for (const Meshtide::Test::RosterSignalLog& log : fLogs)
                if (!log.lines.contains(line)) return false;
            return true;
        },
        kWaitMs);
}

void SharedSessionTest::clearLogs() {
    for (Meshtide::Test::RosterSignalLog& log : fLogs) log.lines.clear();
}

QList<QList<int>> SharedSessionTest::listsSentTo(long client) const {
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

QList<int> SharedSessionTest::commandsIn(const QList<int>& codes) const {
    QList<int> found;
    for (const QJsonObject& e : fHarness->server().events()) {
        const int code = e.value("code").toInt();
        if (e.value("event").toString() == "message" && e.value("dir").toString() == "in" && codes.contains(code))
            found << code;
    }
    return found;
}

// The manager's variable operations against the fake conference server: what
// reaches the server, what comes back as signals and sink calls on the
// manager's thread, the current group's shortcuts, and operations from a
// second thread while the connection ends and returns.
#include "meshtide/bvsession/SessionGroup.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonObject>
#include <QRegExp>
#include <QThread>

#include <atomic>
#include <thread>

#include "tests/meshtide/bvsession/session_mgr_fixture.h"
#include "tests/meshtide/support/logger_capture.h"

namespace {

using Meshtide::Test::LoggerCapture;

// Names every call with the thread it came on.
class ThreadSink : public VSessionMgrVariableNotificationSink {
public:
    // Both callbacks go through note, so a sink registered twice shows up as an extra entry in
    // fCalls, and an exact list comparison catches it.
    void OnRegisteredVariableSet(TSessionVariable const& var) override { note("set", var); }
    void OnRegisteredVariableRemoved(TSessionVariable const& var) override { note("removed", var); }
    QStringList fCalls;
    bool fAllOnMainThread = true;

private:
    void note(const char* what, TSessionVariable const& var) {
        fCalls << QStringLiteral("%1 %2=%3").arg(QLatin1String(what), var.GetName(), var.GetValue());
        // The flag is sticky: one call from another thread leaves it false for the rest of the
        // test, whatever arrives later.
        fAllOnMainThread = fAllOnMainThread && QThread::currentThread() == qApp->thread();
    }
};

class SessionMgrVariables : public SessionMgrSessionTest {
protected:
    // The server sends a participant list because of roster, and fJoined in rosterIn waits on it.
    QJsonObject scenario() const override { return QJsonObject{{"keep_alive_seconds", 60}, {"roster", true}}; }

    // How many of the manager's variable commands of that code the server had.
    int received(int code) const {
        // Each event adds the value of the whole condition, 0 or 1. Only messages travelling in to
        // the server count, so its own announcements with the same code do not.
        int count = 0;
        for (const QJsonObject& e : fHarness->server().events())
            count += e.value("event").toString() == "message" && e.value("dir").toString() == "in" &&
                     e.value("code").toInt() == code;
        return count;
    }
    QString valueOf(const QString& name, const TSessionScope& scope) const {
        return fManager->GetVariable(name, scope).GetValue();
    }
    // Connected, and the server's participant list is in: a later list
    // would remove the placeholders below.
    bool rosterIn() {
        // The short circuit matters: without a connection there is no point in spinning 20 seconds
        // for fJoined.
        return connected() && TestSupport::spinUntil([&] { return fManager->fJoined; }, 20000);
    }
    // Files a placeholder participant so the group exists in the roster.
    void createGroup(unsigned short group) {
        // The user ID is derived from the group so that two groups do not share a placeholder:
        // group 2 gets user 902, group 5000 gets user 5900.
        fManager->fGroupMgr->HandleAddUser(900 + group, "placeholder", QString(), 1, group, 0);
    }
};

// No call to connected() here, so each operation has to give its failure value by itself: false,
// an empty variable, or a list left alone.
TEST_F(SessionMgrVariables, WithoutATransportEveryOperationIsNeutral) {
    EXPECT_FALSE(fManager->SetVariable("x", "1", TSessionScope::Main, true));
    EXPECT_FALSE(fManager->AddVariable(TSessionVariable("x", "1", TSessionScope::Main), true));
    EXPECT_FALSE(fManager->RemoveVariable("x", TSessionScope::Main));
    EXPECT_FALSE(fManager->RemoveAllVariables(TSessionScope::Main));
    EXPECT_FALSE(fManager->RemoveAllVariables(QString("x")));
    const TSessionVariable empty = fManager->GetVariable("x", TSessionScope::Main);
    EXPECT_TRUE(empty.GetName().isEmpty());
    EXPECT_EQ(empty.GetScope(), TSessionScope::Global);
    // The list starts with one entry because an empty list could not tell "not touched" from
    // "cleared". With a transport the same calls replace the content, as
    // EveryListFormAsksTheTransportsStore shows.
    QList<TSessionVariable> untouched{TSessionVariable("kept", "1", TSessionScope::Main)};
    fManager->GetAllVariables(untouched, QString("x"));
    fManager->GetAllVariables(untouched, TSessionScope::Main);
    fManager->GetAllVariables(untouched, QRegExp("x"));
    fManager->GetAllVariables(untouched, QRegExp("x"), TSessionScope::Main);
    ASSERT_EQ(untouched.size(), 1);
    EXPECT_EQ(untouched.first().GetName(), "kept");
}

TEST_F(SessionMgrVariables, TheServersAnnouncementsComeBackAsSignalsAndThenSinks) {
    ASSERT_TRUE(connected());
    ThreadSink sink;
    // One sink, two registrations that do not overlap: SharingState in the Main scope matches by
    // name, "mine" matches by its Local scope. Each change therefore gives exactly one call.
    fManager->RegisterVariableNotification(QString("SharingState"), &sink);
    fManager->RegisterVariableNotification(TSessionScope::Local, &sink);
    QStringList order;
    bool signalOnMainThread = true;
    // There is no context object, so the lambda runs directly on whatever thread emits the signal,
    // which is what makes the thread check below meaningful.
    QObject::connect(fManager, &TSessionMgr::sigVariableSet, [&](TSessionVariable var) {
        // Storing the number of sink calls made so far records the order: "after 0" means that the
        // signal came before the sink heard of the variable.
        order << "signal " + var.GetName() + " after " + QString::number(sink.fCalls.size());
        signalOnMainThread = signalOnMainThread && QThread::currentThread() == qApp->thread();
    });

    ASSERT_TRUE(fManager->SetVariable("SharingState", "on", TSessionScope::Main, true));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !sink.fCalls.isEmpty(); }, 20000));
    // 144 is kCmd_SetVariable and 145, further down, kCmd_RemoveVariable.
    EXPECT_EQ(received(144), 1);
    EXPECT_EQ(order, QStringList{"signal SharingState after 0"});
    EXPECT_EQ(sink.fCalls, QStringList{"set SharingState=on"});
    EXPECT_EQ(valueOf("SharingState", TSessionScope::Main), "on");

    ASSERT_TRUE(fManager->RemoveVariable("SharingState", TSessionScope::Main));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return sink.fCalls.size() == 2; }, 20000));
    EXPECT_EQ(received(145), 1);
    // A removal reports the value the variable had last, not an empty one.
    EXPECT_EQ(sink.fCalls.last(), "removed SharingState=on");
    EXPECT_TRUE(valueOf("SharingState", TSessionScope::Main).isEmpty());

    // A local variable stays in this client and is heard all the same.
    EXPECT_FALSE(fManager->SetVariable("mine", "1", TSessionScope::Local, true));
    // The call returned false because nothing went to the server, yet the notification still has
    // to arrive. The count of 144 staying at 1 confirms that nothing was sent.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return sink.fCalls.size() == 3; }, 20000));
    EXPECT_EQ(sink.fCalls.last(), "set mine=1");
    EXPECT_EQ(received(144), 1);
    EXPECT_TRUE(sink.fAllOnMainThread);
    EXPECT_TRUE(signalOnMainThread);
    // The manager was given the address of a local object, so it has to let go before the sink
    // leaves scope.
    fManager->UnregisterVariableNotification(&sink);
}

TEST_F(SessionMgrVariables, EveryListFormAsksTheTransportsStore) {
    ASSERT_TRUE(connected());
    ASSERT_TRUE(fManager->SetVariable("alpha", "1", TSessionScope::Main, true));
    ASSERT_TRUE(fManager->SetVariable("alphabet", "2", TSessionScope::Main, true));
    ASSERT_TRUE(fManager->SetVariable("alpha", "3", TSessionScope::Global, true));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return valueOf("alpha", TSessionScope::Global) == "3"; }, 20000));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return valueOf("alphabet", TSessionScope::Main) == "2"; }, 20000));
    // Sorted, because the tests promise nothing about the order in which the store lists its
    // variables.
    const auto names = [](const QList<TSessionVariable>& list) {
        QStringList found;
        for (const TSessionVariable& v : list) found << v.GetName() + "=" + v.GetValue();
        found.sort();
        return found;
    };
    QList<TSessionVariable> list;
    // The same list is passed to all four forms without being cleared. The exact results hold only
    // because each call replaces what the previous one left.
    fManager->GetAllVariables(list, TSessionScope::Main);
    EXPECT_EQ(names(list), (QStringList{"alpha=1", "alphabet=2"}));
    // A plain name is matched whole and across scopes: both alphas come back, from Main and
    // Global, while alphabet does not.
    fManager->GetAllVariables(list, QString("alpha"));
    EXPECT_EQ(names(list), (QStringList{"alpha=1", "alpha=3"}));
    // ".+" needs at least one character after alpha, which leaves alphabet alone.
    fManager->GetAllVariables(list, QRegExp("alpha.+"));
    EXPECT_EQ(names(list), QStringList{"alphabet=2"});
    fManager->GetAllVariables(list, QRegExp("alpha.*"), TSessionScope::Global);
    EXPECT_EQ(names(list), QStringList{"alpha=3"});
}

TEST_F(SessionMgrVariables, TheShortcutsUseTheCurrentGroupAndSurviveAnUnencodableOne) {
    ASSERT_TRUE(rosterIn());
    createGroup(2);
    createGroup(5000);
    ASSERT_TRUE(fManager->SetVariable("x", "main", TSessionScope::Main, true));
    ASSERT_TRUE(fManager->SetVariable("x", "two", TSessionScope(fManager, TSessionScope::kUserScopeAll, 2), true));
    ASSERT_TRUE(TestSupport::spinUntil(
        [&] { return valueOf("x", TSessionScope(fManager, TSessionScope::kUserScopeAll, 2)) == "two"; }, 20000));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return valueOf("x", TSessionScope::Main) == "main"; }, 20000));

    EXPECT_EQ(fManager->GetVariable("x").GetValue(), "main");
    // Writing the field directly moves the shortcuts to group 2 without any exchange with the
    // server.
    fManager->fGroupMgr->fCurrentGroupID = 2;
    EXPECT_EQ(fManager->GetVariable("x").GetValue(), "two");

    LoggerCapture log;
    // Group 5000 exists in the roster but no scope can be built for it, so the shortcuts must log
    // and return their neutral values instead of falling back to another group's x.
    fManager->fGroupMgr->fCurrentGroupID = 5000;
    EXPECT_TRUE(fManager->GetVariable("x").GetName().isEmpty());
    EXPECT_FALSE(fManager->RemoveVariable("x"));
    EXPECT_TRUE(log.contains("TSessionMgr::GetVariable(x) no scope for group 5000"));
    EXPECT_TRUE(log.contains("TSessionMgr::RemoveVariable(x) no scope for group 5000"));

    fManager->fGroupMgr->fCurrentGroupID = 2;
    ASSERT_TRUE(fManager->RemoveVariable("x"));
    // The variable disappears once the removal has taken effect, not when RemoveVariable returns.
    // Main's x of the same name has to survive it.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return fManager->GetVariable("x").GetName().isEmpty(); }, 20000));
    EXPECT_EQ(valueOf("x", TSessionScope::Main), "main");
}

// Variable operations from another thread while the server drops the
// connection and the session is joined again: no race (ASan, TSan).
TEST_F(SessionMgrVariables, AnotherThreadMeetsEveryEndOfTheConnection) {
    ASSERT_TRUE(connected());
    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    std::thread worker([&] {
        QList<TSessionVariable> list;
        while (!stop) {
            // Results are ignored on purpose: while the connection is down these calls fail, and
            // that is expected.
            fManager->SetVariable("busy", QString::number(rounds), TSessionScope::Main, true);
            fManager->GetVariable("busy", TSessionScope::Main);
            fManager->GetAllVariables(list, TSessionScope::Main);
            fManager->RemoveVariable("busy", TSessionScope::Main);
            ++rounds;
        }
    });
    ASSERT_TRUE(fHarness->server().control(
        QJsonObject{{"cmd", "end_stream"}, {"client", fHarness->client()}, {"error", false}}));
    ASSERT_TRUE(fHarness->waitForEnd());
    ASSERT_TRUE(fHarness->join());
    ASSERT_TRUE(fHarness->waitForConnection());
    // Taken after the reconnection, so more than ten further rounds prove that the worker got
    // through the gap and is still running.
    const int before = rounds;
    // Kept in a variable and checked after the join, since a fatal assertion here would leave the
    // function with the worker still running.
    const bool reachedServer = TestSupport::spinUntil([&] { return rounds > before + 10 && received(144) > 0; }, 20000);
    stop = true;
    worker.join();
    EXPECT_TRUE(reachedServer);
}

}  // namespace

// The session variable store: local changes at once on the caller's thread,
// shared ones only through the server's announcements (the fake conference
// server stores and broadcasts them), both indexes agreeing throughout.
#include "tests/meshtide/bvsession/command_test_support.h"
#include "tests/meshtide/bvsession/transport_fixture.h"

#include <QJsonArray>
#include <QRegExp>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

namespace {

using Meshtide::Test::FakeConferenceServer;
using Meshtide::Test::MsgBuilder;
using Meshtide::Test::TransportTest;

TSessionScope shared(quint32 param) { return TSessionScope::FromScopeParam(param, nullptr); }

QStringList texts(const QList<TSessionVariable>& variables) { return Meshtide::Test::variableTexts(variables); }

using LocalVariables = Meshtide::Test::RecordedTransportTest;

TEST_F(LocalVariables, SetReplacesAndSignalsEachTimeAddKeepsTheFirst) {
    const TSessionScope local = TSessionScope::Local;
    EXPECT_TRUE(fTransport->GetVariable("Mode", local).GetName().isEmpty());
    EXPECT_FALSE(fTransport->SetVariable("Mode", "a", local, true));
    EXPECT_FALSE(fTransport->SetVariable(TSessionVariable("Mode", "b", local), true));
    EXPECT_EQ(fRecorder->take(), (QStringList{"sigVariableSet(Mode=a@c0000001L)", "sigVariableSet(Mode=b@c0000001L)"}));
    QList<TSessionVariable> all;
    fTransport->GetAllVariables(all, local);
    EXPECT_EQ(texts(all), QStringList{"Mode=b@c0000001"});

    EXPECT_FALSE(fTransport->AddVariable("Mode", "c", local, true));
    EXPECT_EQ(fTransport->GetVariable("Mode", local).GetValue(), "b");
    EXPECT_EQ(fRecorder->take(), QStringList());
    EXPECT_FALSE(fTransport->AddVariable(TSessionVariable("Other", "d", local), true));
    EXPECT_EQ(fRecorder->take(), QStringList{"sigVariableSet(Other=d@c0000001L)"});
    // Nothing went to the (unconnected) server's queues.
    EXPECT_FALSE(fTransport->IsOutgoingDataQueued());
    EXPECT_TRUE(fTransport->VariableIndexesAgree());
}

TEST_F(LocalVariables, RemovingAScopeSignalsEachInNameOrder) {
    const TSessionScope local = TSessionScope::Local;
    for (const char* name : {"b", "c", "a"}) fTransport->SetVariable(name, "v", local, true);
    fTransport->HandleIncomingMessage(MsgBuilder(144).u32(5).str("a").str("shared").msg());
    fRecorder->take();
    EXPECT_FALSE(fTransport->RemoveAllVariables(local));
    EXPECT_EQ(fRecorder->take(), (QStringList{"sigVariableRemoved(a=v@c0000001L)", "sigVariableRemoved(b=v@c0000001L)",
                                              "sigVariableRemoved(c=v@c0000001L)"}));
    QList<TSessionVariable> left;
    fTransport->GetAllVariables(left, QRegExp(".*"));
    EXPECT_EQ(texts(left), QStringList{"a=shared@5"});
    // A local variable that is not there: nothing.
    EXPECT_FALSE(fTransport->RemoveVariable("a", local));
    EXPECT_FALSE(fTransport->RemoveVariable(TSessionVariable("zz", "", local)));
    EXPECT_EQ(fRecorder->take(), QStringList());
    EXPECT_TRUE(fTransport->VariableIndexesAgree());
}

TEST_F(LocalVariables, ReadersClearTheListAndMatchWholeNames) {
    const TSessionScope local = TSessionScope::Local;
    fTransport->SetVariable("Sharing", "1", local, true);
    fTransport->SetVariable("SharingState", "2", local, true);
    fTransport->HandleIncomingMessage(MsgBuilder(144).u32(0xC000400Fu).str("Sharing").str("3").msg());
    fTransport->HandleIncomingMessage(MsgBuilder(144).u32(7).str("Sharing").str("4").msg());
    fTransport->HandleIncomingMessage(MsgBuilder(144).u32(7).str("Zoom").str("5").msg());

    QList<TSessionVariable> list{TSessionVariable("stale", "x", local)};
    fTransport->GetAllVariables(list, QRegExp("Sharing"), local);
    EXPECT_EQ(texts(list), QStringList{"Sharing=1@c0000001"});
    fTransport->GetAllVariables(list, QRegExp("Sharing"));
    // Local first, then the parameters as unsigned numbers.
    EXPECT_EQ(texts(list), (QStringList{"Sharing=1@c0000001", "Sharing=4@7", "Sharing=3@c000400f"}));
    fTransport->GetAllVariables(list, QRegExp("Sharing.*"));
    EXPECT_EQ(texts(list), (QStringList{"Sharing=1@c0000001", "Sharing=4@7", "Sharing=3@c000400f",
                                        "SharingState=2@c0000001"}));
    fTransport->GetAllVariables(list, QString("Sharing"));
    EXPECT_EQ(texts(list), (QStringList{"Sharing=1@c0000001", "Sharing=4@7", "Sharing=3@c000400f"}));
    fTransport->GetAllVariables(list, shared(7));
    EXPECT_EQ(texts(list), (QStringList{"Sharing=4@7", "Zoom=5@7"}));
    fTransport->GetAllVariables(list, shared(8));
    EXPECT_TRUE(list.isEmpty());
    fTransport->GetAllVariables(list, QString("Nothing"));
    EXPECT_TRUE(list.isEmpty());
    EXPECT_TRUE(fTransport->GetVariable("Zoom", shared(8)).GetName().isEmpty());
}

TEST_F(LocalVariables, RemovingANameTakesTheLocalOneAndAsksForTheRest) {
    const TSessionScope local = TSessionScope::Local;
    fTransport->SetVariable("Mode", "a", local, true);
    fTransport->HandleIncomingMessage(MsgBuilder(144).u32(7).str("Mode").str("b").msg());
    fRecorder->take();
    // Not connected: the request is refused, the local variable goes anyway.
    EXPECT_FALSE(fTransport->RemoveAllVariables(QString("Mode")));
    EXPECT_EQ(fRecorder->take(), QStringList{"sigVariableRemoved(Mode=a@c0000001L)"});
    EXPECT_EQ(fTransport->GetVariable("Mode", shared(7)).GetValue(), "b");
    // An empty name sends nothing and answers whether a local one went.
    fTransport->SetVariable("", "e", local, true);
    fRecorder->take();
    EXPECT_TRUE(fTransport->RemoveAllVariables(QString()));
    EXPECT_FALSE(fTransport->RemoveAllVariables(QString()));
    EXPECT_EQ(fRecorder->take(), QStringList{"sigVariableRemoved(=e@c0000001L)"});
    // Shared scopes without a connection: refused, nothing changes.
    EXPECT_FALSE(fTransport->SetVariable("Mode", "c", shared(7), true));
    EXPECT_FALSE(fTransport->RemoveVariable("Mode", shared(7)));
    EXPECT_FALSE(fTransport->RemoveAllVariables(shared(7)));
    EXPECT_EQ(fTransport->GetVariable("Mode", shared(7)).GetValue(), "b");
    EXPECT_EQ(fRecorder->take(), QStringList());
}

TEST_F(LocalVariables, AnnouncementsSetAgainAndRemoveOnlyTheirScope) {
    const TSessionMsg set = MsgBuilder(144).u32(9).str("Mode").str("a").msg();
    fTransport->HandleIncomingMessage(set);
    fTransport->HandleIncomingMessage(set);
    EXPECT_EQ(fRecorder->take(), (QStringList{"sigVariableSet(Mode=a@9)", "sigVariableSet(Mode=a@9)"}));
    // Never set under this scope: nothing, though the name exists.
    fTransport->HandleIncomingMessage(MsgBuilder(145).u32(10).str("Mode").msg());
    EXPECT_EQ(fRecorder->take(), QStringList());
    fTransport->HandleIncomingMessage(MsgBuilder(145).u32(9).str("Mode").msg());
    fTransport->HandleIncomingMessage(MsgBuilder(145).u32(9).str("Mode").msg());
    EXPECT_EQ(fRecorder->take(), QStringList{"sigVariableRemoved(Mode=a@9)"});
    QList<TSessionVariable> list;
    fTransport->GetAllVariables(list, QString("Mode"));
    EXPECT_TRUE(list.isEmpty());
    fTransport->GetAllVariables(list, shared(9));
    EXPECT_TRUE(list.isEmpty());
    EXPECT_TRUE(fTransport->VariableIndexesAgree());
}

// Receivers that read the store again inside the signal, for a local change
// on the caller's thread and for an announcement.
TEST_F(LocalVariables, AReceiverMayReadTheStoreInsideTheSignal) {
    QStringList seen;
    QObject::connect(fTransport.get(), &TSessionTransport::sigVariableSet, [&](const TSessionVariable& v) {
        seen << fTransport->GetVariable(v.GetName(), v.GetScope()).GetValue();
        QList<TSessionVariable> all;
        fTransport->GetAllVariables(all, QRegExp(".*"));
        seen << QString::number(all.size());
    });
    QObject::connect(fTransport.get(), &TSessionTransport::sigVariableRemoved, [&](const TSessionVariable& v) {
        seen << "gone " + fTransport->GetVariable(v.GetName(), v.GetScope()).GetName();
        fTransport->SetVariable("Echo", "e", TSessionScope::Local, true);
    });
    fTransport->SetVariable("Mode", "a", TSessionScope::Local, true);
    fTransport->HandleIncomingMessage(MsgBuilder(144).u32(9).str("Mode").str("b").msg());
    fTransport->HandleIncomingMessage(MsgBuilder(145).u32(9).str("Mode").msg());
    EXPECT_EQ(seen, (QStringList{"a", "1", "b", "2", "gone ", "e", "2"}));
}

// Local changes from a second thread while the transport thread takes the
// server's announcements: every step keeps the indexes together.
TEST_F(LocalVariables, TwoThreadsLeaveBothIndexesAgreeing) {
    fRecorder.reset();  // its spies record on one thread only
    std::atomic<bool> done{false};
    std::atomic<int> signalsOnWorker{0};
    QThread* const main = QThread::currentThread();
    QObject::connect(fTransport.get(), &TSessionTransport::sigVariableSet, fTransport.get(),
                     [&](const TSessionVariable& v) {
                         if (QThread::currentThread() != main) {
                             EXPECT_TRUE(v.GetScope().IsLocal());
                             ++signalsOnWorker;
                         }
                     },
                     Qt::DirectConnection);
    std::thread worker([&] {
        std::mt19937 random(7);
        for (int i = 0; i < 3000; ++i) {
            const QString name = QString("n%1").arg(random() % 12);
            switch (random() % 6) {
            case 0: fTransport->SetVariable(name, QString::number(i), TSessionScope::Local, true); break;
            case 1: fTransport->AddVariable(name, QString::number(i), TSessionScope::Local, true); break;
            case 2: fTransport->RemoveVariable(name, TSessionScope::Local); break;
            case 3: fTransport->RemoveAllVariables(name); break;
            case 4: fTransport->RemoveAllVariables(TSessionScope::Local); break;
            default: {
                QList<TSessionVariable> list;
                fTransport->GetAllVariables(list, QRegExp("n1.*"));
            }
            }
        }
        done = true;
    });
    std::mt19937 random(11);
    int rounds = 0;
    while (!done || rounds < 3000) {
        const QString name = QString("n%1").arg(random() % 12);
        const quint32 scope = random() % 3 ? 5 + random() % 3 : 0xC000400Fu;
        if (random() % 3) {
            fTransport->HandleIncomingMessage(MsgBuilder(144).u32(scope).str(name).str("s").msg());
        } else {
            fTransport->HandleIncomingMessage(MsgBuilder(145).u32(scope).str(name).msg());
        }
        if (++rounds % 100 == 0) {
            EXPECT_TRUE(fTransport->VariableIndexesAgree());
        }
    }
    worker.join();
    EXPECT_TRUE(fTransport->VariableIndexesAgree());
    EXPECT_GT(signalsOnWorker.load(), 0);
    // The by-name and by-scope readers see the same variables.
    QList<TSessionVariable> byName;
    fTransport->GetAllVariables(byName, QRegExp(".*"));
    QStringList fromScopes;
    for (const quint32 scope : {5u, 6u, 7u, 0xC000400Fu}) {
        QList<TSessionVariable> list;
        fTransport->GetAllVariables(list, shared(scope));
        fromScopes << texts(list);
    }
    QList<TSessionVariable> local;
    fTransport->GetAllVariables(local, TSessionScope::Local);
    fromScopes << texts(local);
    QStringList fromNames = texts(byName);
    fromNames.sort();
    fromScopes.sort();
    EXPECT_EQ(fromNames, fromScopes);
}

// --- Shared scopes through the fake conference server ------------------------------------

class SharedVariables : public TransportTest {
protected:
    void SetUp() override {
        Meshtide::Test::registerTransportTypes();
        joinServer();
        ASSERT_TRUE(waitForConnection());
    }

    // The requests of one command the server took from the client.
    std::vector<QJsonObject> received(const QString& command) const {
        std::vector<QJsonObject> found;
        const auto match = FakeConferenceServer::message("in", command);
        for (const QJsonObject& e : fServer.events()) {
            if (match(e)) found.push_back(e);
        }
        return found;
    }
};

TEST_F(SharedVariables, ASetWaitsForTheServersAnnouncement) {
    const TSessionScope everyone = shared(0xC000400Fu);
    QList<QThread*> threads;
    QStringList values;
    QObject::connect(fTransport.get(), &TSessionTransport::sigVariableSet, [&](const TSessionVariable& v) {
        threads << QThread::currentThread();
        values << v.GetValue();
    });
    // Asked from another thread, as the session manager's callers do.
    bool accepted = false;
    std::thread caller([&] { accepted = fTransport->SetVariable("Sharing", "on", everyone, true); });
    caller.join();
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(fTransport->GetVariable("Sharing", everyone).GetName().isEmpty());
    EXPECT_TRUE(values.isEmpty());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !values.isEmpty(); }, 15000));
    EXPECT_EQ(values, QStringList{"on"});
    EXPECT_EQ(threads, QList<QThread*>{fTransport->thread()});
    EXPECT_EQ(fTransport->GetVariable("Sharing", everyone).GetValue(), "on");
    const auto asked = received("kCmd_SetVariable");
    ASSERT_EQ(asked.size(), 1u);
    const QJsonObject fields = asked.front().value("fields").toObject();
    EXPECT_EQ(fields.value("scope").toVariant().toLongLong(), 0xC000400Fll);
    EXPECT_EQ(fields.value("name").toString(), "Sharing");
    EXPECT_EQ(fields.value("value").toString(), "on");

    // An empty name is refused before anything is sent.
    EXPECT_FALSE(fTransport->SetVariable("", "x", everyone, true));
    EXPECT_FALSE(fTransport->AddVariable("", "x", everyone, true));
    EXPECT_FALSE(fTransport->RemoveVariable("", everyone));
    // Adding what the server has is the server's to refuse.
    EXPECT_TRUE(fTransport->AddVariable("Sharing", "again", everyone, true));
    EXPECT_TRUE(fTransport->AddVariable("Zoom", "2", everyone, true));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return values.size() == 2; }, 15000));
    EXPECT_EQ(values.last(), "2");
    EXPECT_EQ(fTransport->GetVariable("Sharing", everyone).GetValue(), "on");
    EXPECT_EQ(received("kCmd_SetVariable").size(), 1u);
    EXPECT_EQ(received("kCmd_AddVariable").size(), 2u);
}

TEST_F(SharedVariables, RemovalsComeBackOnceForWhatTheServerHeld) {
    const TSessionScope everyone = shared(0xC000400Fu);
    const TSessionScope one = shared(34);
    QStringList removed;
    int set = 0;
    QObject::connect(fTransport.get(), &TSessionTransport::sigVariableSet, [&] { ++set; });
    QObject::connect(fTransport.get(), &TSessionTransport::sigVariableRemoved,
                     [&](const TSessionVariable& v) { removed << texts({v}); });
    ASSERT_TRUE(fTransport->SetVariable("Mode", "a", everyone, true));
    ASSERT_TRUE(fTransport->SetVariable("Mode", "b", one, true));
    ASSERT_TRUE(fTransport->SetVariable("Zoom", "c", one, true));
    fTransport->SetVariable("Mode", "local", TSessionScope::Local, true);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return set == 4; }, 15000));

    ASSERT_TRUE(fTransport->RemoveVariable("Mode", everyone));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return removed.size() == 1; }, 15000));
    EXPECT_EQ(removed, QStringList{"Mode=a@c000400f"});
    // Once more: the server holds nothing, so nothing comes back.
    ASSERT_TRUE(fTransport->RemoveVariable(TSessionVariable("Mode", "", everyone)));
    // The name in every scope: the local one at once, the rest announced.
    ASSERT_TRUE(fTransport->RemoveAllVariables(QString("Mode")));
    EXPECT_EQ(removed.last(), "Mode=local@c0000001");
    ASSERT_TRUE(TestSupport::spinUntil([&] { return removed.size() == 3; }, 15000));
    EXPECT_EQ(removed.last(), "Mode=b@22");
    ASSERT_TRUE(fTransport->RemoveAllVariables(one));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return removed.size() == 4; }, 15000));
    EXPECT_EQ(removed.last(), "Zoom=c@22");
    EXPECT_EQ(received("kCmd_RemoveVariableAllScopes").size(), 1u);
    EXPECT_EQ(received("kCmd_RemoveAllVariables").size(), 1u);
    TestSupport::spinFor(200);
    EXPECT_EQ(removed.size(), 4);
    QList<TSessionVariable> all;
    fTransport->GetAllVariables(all, QRegExp(".*"));
    EXPECT_TRUE(all.isEmpty());
    EXPECT_TRUE(fTransport->VariableIndexesAgree());
}

}  // namespace

// The agenda: the public requests, the serial worker as the server receives it,
// and the HTTP leg of additions (resource creation and upload) against the
// fake conference server, whose agenda side answers 128, 130 and 132.
#include "meshtide/bvsession/AgendaUpload.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvutils/HttpRequest.h"
#include "meshtide/bvutils/Login.h"
#include "meshtide/bvutils/System.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>

#include "tests/meshtide/support/logger_capture.h"
#include "tests/meshtide/support/quiet_session.h"
#include "tests/meshtide/support/server_inbox.h"
#include "tests/meshtide/support/wire_params.h"
#include "tests/meshtide/bvsession/session_mgr_fixture.h"
#include "tests/meshtide/support/external_tool.h"
#include "tests/meshtide/support/logger_capture.h"
#include "tests/support/qt_message_capture.h"

namespace {

namespace Wire = Meshtide::Test::Wire;
using Meshtide::Test::ServerInbox;

// The name is made from the enum's number, so kTypeTest, which is 10 on the wire, becomes
// "Kind10". The extension stays empty unless a caller gives one.
TContentType Type(TContentType::ETypes type, const QString& ext = QString()) {
    return TContentType(type, QStringLiteral("Kind%1").arg(int(type)), TButtonImageSet(), ext);
}

// The resource ID is -1 because the server hands one out only when the resource is created or
// uploaded. The extension "bsw" is what ends up behind the item name in upload file names, e.g.
// "a" becomes "a.bsw".
TAgendaItem Item(const QString& name, TContentType::ETypes type, const TAgendaItem::TAttributes& attributes = {},
                 const QString& description = QString()) {
    return TAgendaItem(-1, name, Type(type, QStringLiteral("bsw")), description, true, false, attributes);
}

// Builds an entry as it stands in the agenda list, with two different numbers: the agenda ID,
// which removals and moves are matched by, and the resource ID behind it. Known(7, 70) is agenda
// entry 7 showing resource 70.
TAgendaItem Known(qint32 agendaID, qint32 resourceID) {
    TAgendaItem item(resourceID, QStringLiteral("Item %1").arg(agendaID), Type(TContentType::kTypeTest),
                     QString(), true, false, {});
    // The constructor only takes the resource ID. The agenda ID has to be set afterwards, or the
    // manager would not find the item among its entries.
    item.SetInstanceID(agendaID);
    return item;
}

// Keeps the list order, so comparing the result checks the sequence of the agenda as well as its
// content.
QStringList InstanceIDs(const QList<TAgendaItem>& items) {
    QStringList ids;
    for (const TAgendaItem& item : items) ids << QString::number(item.GetInstanceID());
    return ids;
}

// The reply readers, as a table.
TEST(AgendaReplies, UploadAndCreationReplies) {
    // An upload reply needs a lower-case body tag and a link to upload_redirect.pl that carries
    // "e"; otherwise it reads as 500. A nonzero "e" becomes the status and both IDs stay 0. With
    // "e" at 0, or not a number, "r" must be positive or the status is 400. A creation reply is
    // either a bare number or lines led by "ID=", where a later "ID=" replaces an earlier one, so
    // 5 followed by 6 gives 6.
    const struct {
        const char* body;
        bool upload;
        int status;
        qint32 resource;
        qint64 pvr;
    } cases[] = {
        {"<html><body><a href=\"http://h/cgi-bin/upload_redirect.pl?e=0&r=15&pvr=3\">x</a>", true, 0, 15, 3},
        {"<body><a href=\"http://h/upload_redirect.pl?e=12&r=15\">", true, 12, 0, 0},
        {"<body><a href=\"http://h/upload_redirect.pl?e=0&pvr=3\">", true, 400, 0, 0},
        {"<body><a href=\"http://h/upload_redirect.pl?e=0&r=-4\">", true, 400, 0, 0},
        {"<body><a href=\"http://h/upload_redirect.pl?e=x&r=9\">", true, 0, 9, 0},
        {"<body><a href=\"http://h/other.pl?e=0&r=9\">", true, 500, 0, 0},
        {"<body><a href=\"http://h/upload_redirect.pl?r=9\">", true, 500, 0, 0},
        {"<BODY><a href=\"http://h/upload_redirect.pl?e=0&r=9\">", true, 500, 0, 0},
        {"<body><a href=\"unterminated", true, 500, 0, 0},
        {"ID=42\nPvrID=7\n", false, 0, 42, 7},
        {"PvrID=7\nID=42", false, 400, 0, 0},
        {"42", false, 0, 42, 0},
        {"ID=x", false, 400, 0, 0},
        {"ID=-3", false, 400, 0, 0},
        {"-3", false, 400, 0, 0},
        {"", false, 400, 0, 0},
        {"ID=5\nID=6\n=9\nX", false, 0, 6, 0},
    };
    for (const auto& c : cases) {
        // Names the reply body in a failure message, since the rows have no names of their own.
        SCOPED_TRACE(c.body);
        const TAgendaReply reply = c.upload ? TAgendaReply::ReadUpload(c.body) : TAgendaReply::ReadCreation(c.body);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.resourceID, c.resource);
        EXPECT_EQ(reply.pvrInstanceID, c.pvr);
    }
    // Up to the first zero byte only.
    EXPECT_EQ(TAgendaReply::ReadCreation(QByteArray("4\0" "2", 3)).resourceID, 4);
}

TEST(AgendaUploadBody, PartHeaderBoundaryAndEscapedName) {
    // Only the low 32 bits of the tick count go into the boundary, in decimal: 0x123456789 is cut
    // to 0x23456789, which is 591751049.
    EXPECT_EQ(TAgendaUploadBody::Boundary(0x123456789ull), QStringLiteral("QuIlLoNuPlOaDmImEsEp591751049"));
    EXPECT_EQ(TAgendaUploadBody::PartHeader("B", "plan.bsw", "application/x-BrevanSlatewell"),
              QByteArray("--B\r\nContent-Disposition: form-data; name=\"UploadFile\"; filename=\"plan.bsw\"\r\n"
                         "Content-Type: application/x-BrevanSlatewell\r\n\r\n"));
    // The quote and the line break are percent-encoded, because a raw quote would end the filename
    // and a raw CR LF would start another header line. The percent sign itself is left alone, so
    // "%6" comes out unchanged.
    EXPECT_EQ(TAgendaUploadBody::PartHeader("B", "a\"b\r\nX: y %6.bsw", "m"),
              QByteArray("--B\r\nContent-Disposition: form-data; name=\"UploadFile\"; "
                         "filename=\"a%22b%0D%0AX: y %6.bsw\"\r\nContent-Type: m\r\n\r\n"));
    // The leading CR LF belongs to the delimiter and not to the file's bytes, and the two closing
    // dashes mark the end of the whole body.
    EXPECT_EQ(TAgendaUploadBody::Trailer("B"), QByteArray("\r\n--B--"));
}

// A manager joined to the case's fake server (of a version that takes the
// PVR field of 128).
class AgendaSession : public SessionMgrSessionTest {
protected:

    void SetUp() override {
        SessionMgrSessionTest::SetUp();
        // An agenda section, empty, for the agenda writer.
        ASSERT_TRUE(connected(Meshtide::Test::SessionHarness::webServerOnly().append("Contents/Resources", "")));
        // AddAgenda refuses everything while this URL is empty, so the cases below would fail for
        // the wrong reason without it.
        ASSERT_FALSE(fManager->fContentServerURL.get().isEmpty());
    }
    void TearDown() override {
        // The tick source is static and outlives the case. Clearing it here, and not at the end of
        // the test that sets it, also covers a test that stops early at a failed ASSERT.
        TSystem::SetTickSource(nullptr);
        SessionMgrSessionTest::TearDown();
    }
    Meshtide::Test::FakeConferenceServer& server() { return fHarness->server(); }
    // From now on the server answers nothing the manager sends: what the
    // manager sends from here arrives in the inbox.
    ServerInbox& quiet(bool on = true) {
        EXPECT_TRUE(server().control(QJsonObject{{"cmd", "scenario"}, {"set", QJsonObject{{"quiet", on}}}}));
        // Each call replaces the inbox, so a reference returned by an earlier call must not be
        // used afterwards. The inbox is then cleared, so that what came before this point does not
        // count as received.
        fInbox = std::make_unique<ServerInbox>(*fManager, server());
        EXPECT_TRUE(fInbox->clear());
        return *fInbox;
    }
    // The manager's worker has queued a message (held, it stays there).
    bool queued() {
        // The wait has to run the event loop, because the worker starts from a signal and not
        // inside the public call that queued the command.
        return TestSupport::spinUntil([&] { return fManager->IsOutgoingDataQueued(); });
    }
    // Requests of one method so far.
    std::vector<QJsonObject> requests(const QString& method) const {
        std::vector<QJsonObject> found;
        // Matching the end of the path lets a caller leave out the user handle, which sits in the
        // middle: "/@F/Put" finds "/bv/bv.dll/<handle>/@F/Put". The result keeps the order in
        // which the server logged the requests.
        for (const QJsonObject& e : fHarness->server().events())
            if (e.value("event").toString() == "request" && e.value("path").toString().endsWith(method))
                found.push_back(e);
        return found;
    }
    // Turns the logged name and value pairs into "name=value" strings in the order sent, so a
    // comparison with a list also checks the order of the query items.
    static QStringList items(const QJsonObject& request) {
        QStringList found;
        for (const QJsonValue& item : request.value("query").toArray())
            found << item.toArray().at(0).toString() + "=" + item.toArray().at(1).toString();
        return found;
    }
    // The count covers all requests since the server started, not those since this call, and
    // starts at 1: a count of 2 returns the second one. After ten seconds without it the test is
    // marked as failed and an empty object comes back, so callers may ignore the result and still
    // have the check.
    QJsonObject waitForRequest(const QString& method, size_t count = 1) {
        EXPECT_TRUE(TestSupport::spinUntil([&] { return requests(method).size() >= count; }, 10000)) << qPrintable(method);
        const auto found = requests(method);
        return found.size() >= count ? found.at(count - 1) : QJsonObject();
    }
    // The parameters of the client's messages of one command, in hex.
    QStringList sentParams(int command) const {
        QStringList found;
        // The direction is seen from the server, so "in" is what the client sent.
        for (const QJsonObject& e : fHarness->server().events())
            if (e.value("event").toString() == "message" && e.value("dir").toString() == "in" &&
                e.value("code").toInt() == command)
                found << e.value("fields").toObject().value("params").toString();
        return found;
    }
    // The part of the session paths that identifies the user. Logging out forgets it, so a test
    // that needs it later has to copy it first.
    QString handle() const { return fManager->fLogin->SessionPrefix(); }
    // Goes around the checks and the preparation in AddAgenda, so the item must already carry its
    // "UploadFileName" attribute. The signal is needed too: appending alone would not start the
    // worker.
    void queueDirectly(const TAgendaItem& item) {
        fManager->fAgendaCmds.append(qMakePair(item, TSessionMgr::kAgendaAdd));
        emit fManager->sigAgendaTrigger();
    }
    // The file lands in the fixture's own folder. It is flushed and closed when the QFile goes out
    // of scope, so the bytes are on disk once the caller has the path.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = QDir(fFolder.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Null until quiet() is called for the first time.
    std::unique_ptr<ServerInbox> fInbox;
};

TEST_F(AgendaSession, PublicOperationsRefuseOrQueue) {
    ServerInbox& inbox = quiet();
    const QString file = writeFile("plan.dat", "data");
    fManager->Config().fAgendaItems = {Known(7, 70)};
    // "answer" is what the public call returns and "queued" whether a command is left for the
    // worker. They agree in these rows, but are kept apart because they can differ, as the calls
    // without a content server below show.
    const struct {
        const char* name;
        std::function<bool()> call;
        bool answer;
        bool queued;
    } cases[] = {
        {"upload type without a path", [&] { return fManager->AddAgenda(Item("P", TContentType::kTypeSlatewell), ""); }, false, false},
        {"upload type with a missing file",
         [&] { return fManager->AddAgenda(Item("P", TContentType::kTypeSlatewell), file + ".none"); }, false, false},
        {"upload type with a readable file",
         [&] { return fManager->AddAgenda(Item("P", TContentType::kTypeSlatewell), file); }, true, true},
        {"link type without URL", [&] { return fManager->AddAgenda(Item("L", TContentType::kTypeTest), file); }, false, false},
        {"link type with URL",
         [&] { return fManager->AddAgenda(Item("L", TContentType::kTypeTest, {{"URL", "http://x/"}}), ""); }, true, true},
        {"other type", [&] { return fManager->AddAgenda(Item("O", TContentType::kTypeSharing), ""); }, true, true},
        {"empty name", [&] { return fManager->AddAgenda(Item("", TContentType::kTypeSharing), ""); }, false, false},
        {"type 0", [&] { return fManager->AddAgenda(Item("O", TContentType::kTypeNone), ""); }, false, false},
        {"removal of an unknown agenda id", [&] { return fManager->RemoveAgenda(Known(8, 80)); }, false, false},
        {"removal of a known one", [&] { return fManager->RemoveAgenda(Known(7, 70)); }, true, true},
        {"move of a known one", [&] { return fManager->MoveAgendaLast(Known(7, 70)); }, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), c.answer);
        EXPECT_EQ(fManager->fAgendaCmds.size(), c.queued ? 1 : 0);
        if (QString(c.name) == "upload type with a readable file") {
            // AddAgenda passes the path on inside the item, as an attribute; the worker reads it
            // from there when it starts the upload.
            EXPECT_EQ(fManager->fAgendaCmds.first().first.attribute("UploadFileName"), file);
        }
        // Before the worker runs.
        fManager->fAgendaCmds.clear();
    }

    const QUrl contentServer = fManager->fContentServerURL;
    // Without a content server an addition is refused. A removal still answers true for a known
    // entry and false for an unknown one, yet nothing is queued, so true does not mean that a
    // command is on its way.
    fManager->fContentServerURL = QUrl();
    EXPECT_FALSE(fManager->AddAgenda(Item("O", TContentType::kTypeSharing), ""));
    EXPECT_TRUE(fManager->RemoveAgenda(Known(7, 70)));
    EXPECT_FALSE(fManager->RemoveAgenda(Known(8, 80)));
    EXPECT_TRUE(fManager->fAgendaCmds.isEmpty());
    fManager->fContentServerURL = contentServer;

    TSessionMgr* unjoined = TSessionMgr::TSessionFactory();
    // The URL is set on purpose: with it in place, the refused addition can only come from the
    // manager not being joined.
    unjoined->fContentServerURL = contentServer;
    unjoined->Config().fAgendaItems = {Known(7, 70)};
    EXPECT_FALSE(unjoined->AddAgenda(Item("O", TContentType::kTypeSharing), ""));
    EXPECT_TRUE(unjoined->MoveAgendaUp(Known(7, 70)));
    EXPECT_TRUE(unjoined->fAgendaCmds.isEmpty());
    TSessionMgr::FreeSession(unjoined);
    // The accepted calls above have already triggered the worker. This gives it time to run and
    // find its queue empty, which must send nothing.
    TestSupport::spinFor(50);
    EXPECT_TRUE(inbox.received().isEmpty());
}

TEST_F(AgendaSession, OneMoveAtATimeInTheServersOrder) {
    ServerInbox& inbox = quiet();
    // Holding keeps the outgoing message in the queue, so the test can look at it before the
    // server's side plays any part.
    ASSERT_TRUE(inbox.hold());
    fManager->Config().fAgendaItems = {Known(7, 70), Known(8, 80), Known(9, 90)};
    QSignalSpy orders(fManager, &TSessionMgr::sigAgendaOrder);
    QSignalSpy failed(fManager, &TSessionMgr::sigAgendaOrderFailed);
    ASSERT_TRUE(fManager->MoveAgendaUp(Known(8, 80)));
    ASSERT_TRUE(fManager->MoveAgendaDown(Known(7, 70)));
    ASSERT_TRUE(fManager->MoveAgendaFirst(Known(9, 90)));
    EXPECT_FALSE(fManager->IsOutgoingDataQueued());  // the worker runs later
    // Builds the expected 132 message: the agenda ID followed by the direction as text. The
    // resource ID is not part of it.
    const auto move = [](quint32 id, const char* direction) {
        return Wire::entry(132, Wire::u32(id) + Wire::text(direction));
    };
    ASSERT_TRUE(queued());
    TestSupport::spinFor(50);
    // Three moves were accepted but only the first is sent, even after the extra wait. The worker
    // holds the next one back until the first is answered.
    EXPECT_EQ(inbox.received(), QStringList{move(8, "up")});
    // The state is 6 while a sent move waits for its answer, and 0 again when nothing is under
    // way.
    EXPECT_EQ(fManager->fAgendaState, 6);

    // The order names only two of the three entries. Those come first in the given order and the
    // unnamed 9 stays behind them, so 7, 8, 9 becomes 8, 7, 9. It also ends the first move, which
    // lets the second go out.
    fManager->OnAgendaOrder({8, 7});
    EXPECT_EQ(InstanceIDs(fManager->GetConfig().fAgendaItems), (QStringList{"8", "7", "9"}));
    ASSERT_TRUE(inbox.waitFor(2));
    EXPECT_EQ(inbox.received().at(1), move(7, "down"));

    fManager->OnAgendaMoveFailed(99);  // not the pending move
    // A failure counts only if its agenda ID is that of the move under way. 99 is ignored, so the
    // one signal below comes from 7, and that failure releases the third move.
    fManager->OnAgendaMoveFailed(7);
    ASSERT_EQ(failed.size(), 1);
    // The second signal argument is the status. A refusal by the server is reported as 1, while a
    // command that could not be sent or lost its connection is reported as 500.
    EXPECT_EQ(failed.at(0).at(1).toInt(), 1);
    ASSERT_TRUE(inbox.waitFor(3));
    EXPECT_EQ(inbox.received().at(2), move(9, "first"));

    // An empty order keeps the agenda and still ends the move.
    fManager->OnAgendaOrder({});
    // One signal for the order 8, 7 and one for the empty order; the failed move in between adds
    // none.
    EXPECT_EQ(orders.size(), 2);
    EXPECT_EQ(InstanceIDs(fManager->GetConfig().fAgendaItems), (QStringList{"8", "7", "9"}));
    EXPECT_EQ(fManager->fAgendaState, 0);
    EXPECT_TRUE(fManager->fAgendaCmds.isEmpty());
    ASSERT_TRUE(inbox.hold());
    ASSERT_TRUE(fManager->MoveAgendaLast(Known(8, 80)));
    ASSERT_TRUE(queued());
    ASSERT_EQ(inbox.received().size(), 4);
    EXPECT_EQ(inbox.received().at(3), move(8, "last"));
    EXPECT_EQ(inbox.priorities().last(), 3);
}

TEST_F(AgendaSession, RemovalsAndOtherParticipantsAdditions) {
    ServerInbox& inbox = quiet();
    fManager->Config().fAgendaItems = {Known(7, 70), Known(8, 80)};
    QSignalSpy removed(fManager, &TSessionMgr::sigAgendaRemoved);
    QSignalSpy added(fManager, &TSessionMgr::sigAgendaAdded);
    QSignalSpy addFailed(fManager, &TSessionMgr::sigAgendaAddFailed);
    QSignalSpy removeFailed(fManager, &TSessionMgr::sigAgendaRemoveFailed);

    ASSERT_TRUE(fManager->RemoveAgenda(Known(7, 70)));
    ASSERT_TRUE(inbox.waitFor(1));
    // Unlike a move, a removal sends both numbers, the agenda ID 7 and then the resource ID 70.
    EXPECT_EQ(inbox.received().first(), Wire::entry(130, Wire::u32(7) + Wire::u32(70)));
    // Already gone from the list: nothing announced, the removal still ends.
    fManager->Config().fAgendaItems.removeFirst();
    fManager->OnAgendaRemoved(7);
    EXPECT_EQ(removed.size(), 0);
    EXPECT_EQ(fManager->fAgendaState, 0);
    EXPECT_TRUE(fManager->fAgendaCmds.isEmpty());

    ASSERT_TRUE(fManager->RemoveAgenda(Known(8, 80)));
    ASSERT_TRUE(inbox.waitFor(2));
    // The failed removal leaves entry 8 in the list, which the later parts of this test rely on.
    fManager->OnAgendaRemoveFailed(8);
    ASSERT_EQ(removeFailed.size(), 1);
    EXPECT_EQ(removeFailed.at(0).at(1).toInt(), 1);

    // This participant's addition waits for the server; another's arrives.
    TAgendaItem mine = Item("Mine", TContentType::kTypeTest);
    // A pending addition has no agenda ID yet, so the server's answer is matched to it by resource
    // ID. That is why 15 is set here, as the HTTP reply would have done.
    mine.SetID(15);
    fManager->fAgendaCmds.append(qMakePair(mine, TSessionMgr::kAgendaAdd));
    // Set by hand to skip the HTTP leg: 4 means that the 128 message is out and the server's
    // answer is awaited.
    fManager->fAgendaState = 4;
    // Names and values are paired by position. The second "a" overwrites the first, giving a=3 and
    // b=2, and the fourth value has no name and is dropped.
    fManager->OnAgendaAdded(600, 99, 0, 10, "Theirs", "d", {"a", "b", "a"}, {"1", "2", "3", "surplus"}, true, false);
    ASSERT_EQ(added.size(), 1);
    const TAgendaItem theirs = added.at(0).at(0).value<TAgendaItem>();
    EXPECT_EQ(theirs.GetInstanceID(), 600);
    EXPECT_EQ(theirs.GetID(), 99);
    TAgendaItem::TAttributes attributes;
    theirs.attributes(attributes);
    EXPECT_EQ(attributes, (TAgendaItem::TAttributes{{"a", "3"}, {"b", "2"}}));
    EXPECT_EQ(InstanceIDs(fManager->GetConfig().fAgendaItems), (QStringList{"8", "600"}));
    // The foreign entry joined the list, but its resource ID 99 is not the awaited 15, so this
    // participant's addition is still pending.
    EXPECT_EQ(fManager->fAgendaState, 4);
    // The same matching holds for failures: 16 leaves the addition waiting, 15 ends it with status
    // 1.
    fManager->OnAgendaAddFailed(16);
    EXPECT_EQ(fManager->fAgendaState, 4);
    fManager->OnAgendaAddFailed(15);
    ASSERT_EQ(addFailed.size(), 1);
    EXPECT_EQ(addFailed.at(0).at(1).toInt(), 1);
    EXPECT_EQ(fManager->fAgendaState, 0);

    // No removal of this participant is pending now. The entry still goes and is announced,
    // because it was in the list.
    fManager->OnAgendaRemoved(8);
    EXPECT_EQ(removed.size(), 1);
    EXPECT_EQ(InstanceIDs(fManager->GetConfig().fAgendaItems), QStringList{"600"});
}

TEST_F(AgendaSession, CommandTheSessionRefusesEndsWith500) {
    // Queues too full for any command: every send is refused.
    ServerInbox& inbox = quiet();
    ASSERT_TRUE(inbox.leaveRoomInQueues(0, 8));
    // Has to exist before the commands are queued, as the refusals are counted from the captured
    // lines.
    Meshtide::Test::LoggerCapture log;
    fManager->Config().fAgendaItems = {Known(7, 70)};
    QSignalSpy removeFailed(fManager, &TSessionMgr::sigAgendaRemoveFailed);
    QSignalSpy orderFailed(fManager, &TSessionMgr::sigAgendaOrderFailed);
    ASSERT_TRUE(fManager->RemoveAgenda(Known(7, 70)));
    ASSERT_TRUE(fManager->MoveAgendaDown(Known(7, 70)));
    // The worker takes commands in the order queued, so once the move has failed the removal must
    // have failed before it. One wait covers both.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return orderFailed.size() == 1; }));
    ASSERT_EQ(removeFailed.size(), 1);
    EXPECT_EQ(removeFailed.at(0).at(1).toInt(), 500);
    EXPECT_EQ(orderFailed.at(0).at(1).toInt(), 500);
    // Both commands were tried, each refused once.
    EXPECT_EQ(log.allTexts().filter(QStringLiteral("command 130 refused")).size(), 1);
    EXPECT_EQ(log.allTexts().filter(QStringLiteral("command 132 refused")).size(), 1);
    EXPECT_EQ(fManager->fAgendaState, 0);
    // A refused command must not touch the local agenda; entries change only on the server's word.
    EXPECT_EQ(InstanceIDs(fManager->GetConfig().fAgendaItems), QStringList{"7"});
}

TEST_F(AgendaSession, ConnectionEndFailsWhatWaitsAndANewJoinRunsAgain) {
    fManager->Config().fAgendaItems = {Known(7, 70)};
    QSignalSpy removeFailed(fManager, &TSessionMgr::sigAgendaRemoveFailed);
    {
        ServerInbox& inbox = quiet();
        ASSERT_TRUE(fManager->RemoveAgenda(Known(7, 70)));
        ASSERT_TRUE(fManager->MoveAgendaUp(Known(7, 70)));
        // At this point the removal is sent and awaits its answer, while the move is still queued
        // behind it. The loss of the connection has to end both.
        ASSERT_TRUE(inbox.waitFor(1));
        // Lets the server answer again, which the new join needs. It also replaces the inbox, so
        // the reference above is dead from here on, and the block ends with it.
        quiet(false);
    }
    QSignalSpy orderFailed(fManager, &TSessionMgr::sigAgendaOrderFailed);
    // The sent removal and the unsent move are treated alike: each fails once with 500, the queue
    // is emptied and the state goes back to 0.
    fManager->OnConnectionLost();
    ASSERT_EQ(removeFailed.size(), 1);
    EXPECT_EQ(removeFailed.at(0).at(1).toInt(), 500);
    ASSERT_EQ(orderFailed.size(), 1);
    EXPECT_EQ(orderFailed.at(0).at(1).toInt(), 500);
    EXPECT_TRUE(fManager->fAgendaCmds.isEmpty());
    EXPECT_EQ(fManager->fAgendaState, 0);

    ASSERT_TRUE(fHarness->join());
    ASSERT_TRUE(fHarness->waitForConnection());
    // Had the old removal left its state behind, the worker would hold this addition back. That
    // the creation request arrives shows that it runs again.
    ASSERT_TRUE(fManager->AddAgenda(Item("Link", TContentType::kTypeTest, {{"URL", "http://x/"}}), ""));
    waitForRequest("/@F/CreateResource");
}

TEST_F(AgendaSession, CreationThroughTheServer) {
    ASSERT_TRUE(server().control(QJsonObject{{"cmd", "scenario"}, {"set", QJsonObject{{"create_resource", QJsonObject{{"id", 42}, {"pvr", 7}}}}}}));
    QSignalSpy added(fManager, &TSessionMgr::sigAgendaAdded);
    // The attributes are given out of order. "URL" is taken out and sent as "f", and the rest are
    // joined sorted by name as "a=1|b=2".
    const TAgendaItem link = Item("Link", TContentType::kTypeTest, {{"b", "2"}, {"URL", "http://x/y"}, {"a", "1"}});
    ASSERT_TRUE(fManager->AddAgenda(link, ""));
    const QJsonObject request = waitForRequest("/@F/CreateResource");
    EXPECT_EQ(request.value("path").toString(), "/bv/bv.dll/" + handle() + "/@F/CreateResource");
    EXPECT_EQ(items(request), (QStringList{"t=10", "u=" + fManager->GetConfig().fUserName, "n=Link",
                                           "f=http://x/y", "p=a=1|b=2"}));
    // The signal comes only after the whole path: creation request, its reply, the 128 message and
    // the server's answer to that.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return added.size() == 1; }, 10000));
    const TAgendaItem item = added.at(0).at(0).value<TAgendaItem>();
    EXPECT_EQ(item.GetID(), 42);
    EXPECT_EQ(item.GetPvrInstanceID(), 7);
    EXPECT_EQ(item.GetName(), QStringLiteral("Link"));
    EXPECT_EQ(item.attribute("URL"), QStringLiteral("http://x/y"));
    EXPECT_EQ(fManager->fAgendaState, 0);
    ASSERT_EQ(sentParams(128).size(), 1);
    // The PVR instance ID 7 as eight bytes, lowest first. It follows the resource ID directly, and
    // only this beginning of the message is compared.
    const QByteArray pvr = QByteArray::fromHex("0700000000000000");
    EXPECT_TRUE(sentParams(128).first().startsWith(QString::fromLatin1((Wire::u32(42) + pvr).toHex())));
    ASSERT_EQ(fManager->GetConfig().fAgendaItems.size(), 1);
    const QString file = QDir(fFolder.path()).filePath("session.qxj");
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("Link"));
    // An exit code of 0 means that the saved agenda is well-formed XML and not merely a file with
    // the name somewhere in it.
    EXPECT_EQ(Meshtide::Test::RunTool("xmllint", {"--noout", file}).fExitCode, 0);

    // With a content server named, no handle; the other reply forms.
    fManager->Config().fContentServer = QStringLiteral("127.0.0.1:%1").arg(server().port());
    QSignalSpy failed(fManager, &TSessionMgr::sigAgendaAddFailed);
    ASSERT_TRUE(server().control(QJsonObject{{"cmd", "scenario"}, {"set", QJsonObject{{"create_resource", QJsonObject{{"reply", "ID=x"}}}}}}));
    // The description appears as "d" between the name and the URL. As "URL" is the only attribute,
    // there is no "p" item at all.
    ASSERT_TRUE(fManager->AddAgenda(Item("Other", TContentType::kTypeTest, {{"URL", "u"}}, "about"), ""));
    const QJsonObject second = waitForRequest("/@F/CreateResource", 2);
    EXPECT_EQ(second.value("path").toString(), QStringLiteral("/bv/bv.dll/@F/CreateResource"));
    EXPECT_EQ(items(second), (QStringList{"t=10", "u=" + fManager->GetConfig().fUserName, "n=Other", "d=about", "f=u"}));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return failed.size() == 1; }, 10000));
    // The reply "ID=x" has no usable number, so the addition ends with 400 and no 128 is needed
    // for it.
    EXPECT_EQ(failed.at(0).at(1).toInt(), 400);

    ASSERT_TRUE(server().control(QJsonObject{{"cmd", "scenario"}, {"set", QJsonObject{{"create_resource", QJsonObject{{"reply", "42"}}}}}}));
    ASSERT_TRUE(fManager->AddAgenda(Item("Third", TContentType::kTypeSharing), ""));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return added.size() == 2; }, 10000));
    // A bare "42" names a resource but no PVR instance, which leaves that ID at 0. The failed
    // addition in between announced nothing, so this is the second signal.
    EXPECT_EQ(added.at(1).at(0).value<TAgendaItem>().GetPvrInstanceID(), 0);
}

// Servers before 10.3.0.2239 take 128 without the PVR instance id. A server
// that names an older version is refused at the join; one whose join reply
// names none counts as older than every version. The creation's reply is
// read from the fake server, the 128 is what it received.
TEST_F(SessionMgrHostTest, AgendaAddWithoutThePvrFieldForOlderServers) {
    const struct {
        const char* name;
        QJsonValue version;  // null: no "ServerVersion" line
        QByteArray params;
    } cases[] = {
        {"no version named", QJsonValue(QJsonValue::Null), Wire::u32(42) + Wire::text("Link")},
        {"12.0.5.0", QStringLiteral("12.0.5.0"), Wire::u32(42) + QByteArray::fromHex("0700000000000000") + Wire::text("Link")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSessionMgr* manager = TSessionMgr::TSessionFactory();
        {
            // The session refers to the manager, so it gets its own block and is gone before
            // FreeSession runs.
            Meshtide::Test::QuietSession session(*manager);
            ASSERT_TRUE(session.connect(QJsonObject{{"create_resource", QJsonObject{{"id", 42}, {"pvr", 7}}},
                                                    {"join_reply", QJsonObject{{"ServerVersion", c.version}}}}));
            EXPECT_EQ(manager->CheckServerVersion(TFileVersion(10, 3, 0, 2239)), !c.version.isNull());
            // The test makes the creation request itself and waits for it to finish, so the
            // manager's reader gets a real completed request with ID 42 and PVR 7.
            auto* request = new THttpRequest(manager);
            ASSERT_TRUE(request->Initialize(TWebAddress()));
            bool done = false;
            QObject::connect(request, &THttpRequest::sigDone, [&] { done = true; });
            ASSERT_TRUE(request->SetUrl(QUrl(session.server().baseUrl() + "/bv/bv.dll/@F/CreateResource?t=10"),
                                        THttpRequest::eGet));
            ASSERT_TRUE(request->SubmitRequest(QString()));
            ASSERT_TRUE(TestSupport::spinUntil([&] { return done; }));
            manager->fAgendaRequest = request;
            manager->fAgendaCmds.append(
                qMakePair(Item("Link", TContentType::kTypeTest, {{"URL", "u"}}), TSessionMgr::kAgendaAdd));
            // Puts the manager where the worker would be during the HTTP leg. The request and the
            // queued item must be in place first, because the next call reads the reply from one
            // and builds the 128 from the other.
            manager->fAgendaState = 3;
            manager->OnAgendaRequestDone(false);
            EXPECT_EQ(manager->fAgendaState, 4);
            const QStringList sent = session.inbox().received();
            ASSERT_EQ(sent.size(), 1);
            EXPECT_TRUE(sent.first().startsWith(Wire::entry(128, c.params))) << qPrintable(sent.first());
        }
        TSessionMgr::FreeSession(manager);
    }
}

// The value lies above 32 bits. The boundary keeps only the low part, which leaves 4242.
quint64 FixedTicks() { return 0x100000000ull + 4242; }

TEST_F(AgendaSession, UploadAsOneMultipartPart) {
    TSystem::SetTickSource(&FixedTicks);
    ASSERT_TRUE(server().control(QJsonObject{{"cmd", "scenario"}, {"set", QJsonObject{{"upload", QJsonObject{{"e", 0}, {"r", 15}, {"pvr", 3}}}}}}));
    QByteArray bytes(200000, '\0');
    // Each full run of 256 bytes holds every byte value once, since 7 is odd, and so includes
    // zeros, CR and LF. The added i / 256 shifts each run by one against the previous, so a lost
    // or swapped piece shows up in the comparison.
    for (int i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 + i / 256);
    const QString file = writeFile("plan.dat", bytes);
    // The name is empty, so the upload name has to come from the file: "plan.dat" loses its suffix
    // and gets the type's, giving "plan.bsw". AddAgenda refuses an empty name, hence the direct
    // queueing.
    TAgendaItem item(-1, QString(), Type(TContentType::kTypeSlatewell, "bsw"), QString(), true, false,
                     {{"UploadFileName", file}});
    QSignalSpy added(fManager, &TSessionMgr::sigAgendaAdded);
    QSignalSpy progress(fManager, &TSessionMgr::sigAgendaUploadProgress);
    // A direct route has no content server address: no check before.
    ASSERT_TRUE(fManager->fContentServerAddress.IsEmpty());
    const size_t checks = requests("/EnumServices").size();
    queueDirectly(item);
    const QJsonObject put = waitForRequest("/@F/Put");
    EXPECT_EQ(requests("/EnumServices").size(), checks);
    EXPECT_EQ(put.value("path").toString(), "/bv/bv.dll/" + handle() + "/@F/Put");
    EXPECT_EQ(items(put), (QStringList{"t=w", "u=" + fManager->GetConfig().fUserName, "n=plan.bsw", "nohttpredir=1"}));
    const QString boundary = QStringLiteral("QuIlLoNuPlOaDmImEsEp4242");
    EXPECT_EQ(put.value("fields").toObject().value("Content-Type").toString(),
              "multipart/form-data; boundary=" + boundary);
    const QJsonArray parts = put.value("parts").toArray();
    ASSERT_EQ(parts.size(), 1);
    const QJsonObject part = parts.at(0).toObject();
    EXPECT_EQ(part.value("name").toString(), "UploadFile");
    EXPECT_EQ(part.value("filename").toString(), "plan.bsw");
    EXPECT_EQ(part.value("content_type").toString(), "application/x-BrevanSlatewell");
    EXPECT_EQ(part.value("size").toInt(), 200000);
    // Compared inside EXPECT_TRUE, as EXPECT_EQ would print two strings of 400,000 characters on a
    // mismatch.
    EXPECT_TRUE(part.value("hex").toString().toLatin1() == bytes.toHex());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return added.size() == 1; }, 10000));
    EXPECT_EQ(added.at(0).at(0).value<TAgendaItem>().GetID(), 15);
    EXPECT_EQ(added.at(0).at(0).value<TAgendaItem>().GetPvrInstanceID(), 3);
    EXPECT_GE(progress.size(), 1);
    ASSERT_EQ(sentParams(128).size(), 1);
    EXPECT_TRUE(sentParams(128).first().startsWith(
        QString::fromLatin1((Wire::u32(15) + QByteArray::fromHex("0300000000000000")).toHex())));
}

TEST_F(AgendaSession, UploadItemsAndFailures) {
    const QString file = writeFile("rec.dat", "recording");
    fManager->Config().fMaxRecordingSize = 1000000;
    // "upload" scripts the server's redirect page, and "canned", if set, replaces the whole reply
    // body. "limit" is a query item that must be present, and a "failure" of 0 means that the
    // addition succeeds.
    const struct {
        const char* name;
        TContentType::ETypes type;
        QJsonObject upload;
        const char* canned;
        const char* limit;
        bool ncr;
        int failure;
    } cases[] = {
        {"recording with a limit", TContentType::kTypeRecording, {{"e", 0}, {"r", 15}}, nullptr, "mfs=1000000", false, 0},
        {"PVR recording", TContentType::kTypePvrRecording, {{"e", 0}, {"r", 16}}, nullptr, "mfs=1000000", true, 0},
        {"refused upload", TContentType::kTypeSlatewell, {{"e", 12}, {"r", 15}}, nullptr, nullptr, false, 12},
        {"no resource id", TContentType::kTypeSlatewell, {{"e", 0}, {"r", QJsonValue()}}, nullptr, nullptr, false, 400},
        {"no redirect page", TContentType::kTypeSlatewell, {}, "no link here", nullptr, false, 500},
    };
    QSignalSpy added(fManager, &TSessionMgr::sigAgendaAdded);
    QSignalSpy failed(fManager, &TSessionMgr::sigAgendaAddFailed);
    // Counts uploads over all rows, because the server's event list keeps growing: the first row
    // waits for request 1, the fifth for request 5.
    size_t puts = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(server().control(QJsonObject{{"cmd", "scenario"}, {"set", QJsonObject{{"upload", c.upload}}}}));
        if (c.canned) {
            ASSERT_TRUE(server().control(QJsonObject{{"cmd", "answer"}, {"path", "Put"}, {"body", c.canned}}));
        }
        // Both spies collect over all rows, so each row compares with the counts before it.
        const int addedBefore = added.size();
        const int failedBefore = failed.size();
        ASSERT_TRUE(fManager->AddAgenda(Item(c.name, c.type), file));
        const QStringList query = items(waitForRequest("/@F/Put", ++puts));
        EXPECT_EQ(query.contains("ncr=1"), c.ncr);
        if (c.limit) {
            EXPECT_TRUE(query.contains(c.limit)) << qPrintable(query.join('&'));
        }
        // Waits for either outcome, so a row that ends the wrong way fails at once at the checks
        // below and not after the full ten seconds.
        ASSERT_TRUE(TestSupport::spinUntil([&] { return added.size() + failed.size() > addedBefore + failedBefore; },
                                           10000));
        if (c.failure != 0) {
            ASSERT_EQ(failed.size(), failedBefore + 1);
            EXPECT_EQ(failed.last().at(1).toInt(), c.failure);
        } else {
            EXPECT_EQ(added.size(), addedBefore + 1);
        }
        EXPECT_EQ(fManager->fAgendaState, 0);
    }
    // Slatewell without a limit has no "mfs".
    EXPECT_FALSE(items(requests("/@F/Put").back()).join('&').contains("mfs="));
}

TEST_F(AgendaSession, NameWithQuotesAndLineBreaksStaysOneFilename) {
    const QString file = writeFile("plan.dat", "data");
    ASSERT_TRUE(fManager->AddAgenda(Item("a\"b\r\nContent-Type: text/html", TContentType::kTypeSlatewell), file));
    const QJsonObject put = waitForRequest("/@F/Put");
    const QJsonArray parts = put.value("parts").toArray();
    ASSERT_EQ(parts.size(), 1);
    EXPECT_EQ(parts.at(0).toObject().value("filename").toString(),
              QStringLiteral("a%22b%0D%0AContent-Type: text/html.bsw"));
    // If the line break had got through, the name's own "Content-Type: text/html" would have
    // become a header of the part.
    EXPECT_EQ(parts.at(0).toObject().value("content_type").toString(), "application/x-BrevanSlatewell");
    // The encoding is for the part header only. In the query the name arrives with its quote and
    // line break intact.
    EXPECT_TRUE(items(put).contains("n=a\"b\r\nContent-Type: text/html.bsw"));
}

// The user handle reaches the server in every session path, and no debug
// line of the request layer.
TEST_F(AgendaSession, HandleStaysOutOfTheDebugLines) {
    TestSupport::QtMessageCapture capture;
    // The request layer's debug lines go to the library's log.
    Meshtide::Test::LoggerCapture log;
    // Collects both logs anew on each call, so it also covers lines written after it was defined.
    const auto lines = [&] { return log.allTexts() + capture.texts(QtDebugMsg); };
    // The log-out forgets it.
    const QString userHandle = handle();
    // An empty handle would be contained in every line, and the search at the end could tell
    // nothing.
    ASSERT_FALSE(userHandle.isEmpty());
    const QString file = writeFile("plan.dat", "data");
    QSignalSpy added(fManager, &TSessionMgr::sigAgendaAdded);
    ASSERT_TRUE(fManager->AddAgenda(Item("Link", TContentType::kTypeTest, {{"URL", "u"}}), ""));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return added.size() == 1; }, 10000));
    ASSERT_TRUE(fManager->AddAgenda(Item("Plan", TContentType::kTypeSlatewell), file));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return added.size() == 2; }, 10000));
    // Losing the connection and joining again makes a second join request, and the log-out a last
    // one, so each method checked below has been used with the handle.
    fManager->OnConnectionLost();
    const size_t joins = requests("/JoinSession").size();
    ASSERT_TRUE(fHarness->join());
    ASSERT_TRUE(fManager->Logout());
    waitForRequest("/Logout");

    for (const char* method : {"/JoinSession", "/Logout", "/@F/CreateResource", "/@F/Put"}) {
        SCOPED_TRACE(method);
        ASSERT_FALSE(requests(method).empty());
        EXPECT_TRUE(requests(method).back().value("path").toString().startsWith("/bv/bv.dll/" + userHandle + "/"));
        bool shown = false;
        for (const QString& line : lines())
            shown = shown || line.contains(QStringLiteral("/bv/bv.dll/*/") + QLatin1String(method).mid(1));
        // Shows that the request was logged at all; with no such lines the search for the handle
        // would succeed without proving anything.
        EXPECT_TRUE(shown);
    }
    EXPECT_GT(requests("/JoinSession").size(), joins);
    for (const QString& line : lines()) EXPECT_FALSE(line.contains(userHandle)) << qPrintable(line);
}

}  // namespace

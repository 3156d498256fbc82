// The user's communication history: records last across sessions, the
// oldest go beyond the limit, an unreadable file is set aside and logged,
// and the timeline shows the records as the history list's rows, newest
// first, with the missed calls counted until they are seen.
#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/actions/action.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/databases/comms.h"
#include "platform/corlen/history_service/history_store.h"
#include "platform/corlen/models/timeline.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/log_capture.h"

namespace {

using Corlen::Databases::Comms;
using Corlen::HistoryService::HistoryRecord;
using Corlen::HistoryService::HistoryStore;
using Corlen::Models::Timeline;
using Corlen::Models::TimelineEntry;
using Record = HistoryRecord;

Record call(const QString& address, Record::Direction direction, Record::Outcome outcome, int seconds = 0) {
    Record record;
    record.kind = Record::Kind::Call;
    record.direction = direction;
    record.outcome = outcome;
    record.address = address;
    record.name = address.section(':', 1).section('@', 0, 0);
    record.durationSeconds = seconds;
    return record;
}

class HistoryTest : public ::testing::Test {
protected:
    QString plainPath() const { return m_Home.filePath(QStringLiteral("comms.db")); }
    QString historyFile() const { return m_Home.filePath(QLatin1String(HistoryStore::kFileName)); }
    std::unique_ptr<Comms> open() { return std::make_unique<Comms>(m_Home.filePath("comms_encrypted.db"), plainPath()); }
    void writeFile(const QByteArray& bytes) {
        QFile file(historyFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // The timeline's rows as the history list reads them, by role name.
    static QVariant role(const QAbstractItemModel* model, int row, const QByteArray& name) {
        return model->index(row, 0).data(model->roleNames().key(name, -1));
    }
    static TimelineEntry* entryAt(const QAbstractItemModel* model, int row) {
        return qobject_cast<TimelineEntry*>(model->index(row, 0).data(Qt::UserRole + 1).value<QObject*>());
    }

    TestSupport::CoreApplication m_App;
    QTemporaryDir m_Home;
    Ovra::Test::LogCapture m_Log;
};

// Every field comes back in the next session, and the file is the owner's.
TEST_F(HistoryTest, RecordsAreBackInTheNextSession) {
    Record answered = call("sip:alice@example.org", Record::Direction::Outgoing, Record::Outcome::Answered, 42);
    answered.detail = QStringLiteral("Busy Here (486)");
    Record chat;
    chat.kind = Record::Kind::Chat;
    chat.direction = Record::Direction::Incoming;
    chat.address = QStringLiteral("xmpp:carol@example.org");
    chat.detail = QStringLiteral("see you");
    {
        auto history = open();
        history->record(answered);
        history->record(chat);
        ASSERT_EQ(history->records().size(), 2);
    }
    auto again = open();
    const QList<Record> records = again->records();
    ASSERT_EQ(records.size(), 2);
    EXPECT_FALSE(records[0].id.isEmpty());
    EXPECT_TRUE(records[0].start.isValid());
    Record expected = answered;
    expected.id = records[0].id;
    expected.start = records[0].start;
    EXPECT_EQ(records[0], expected);
    EXPECT_EQ(records[1].detail, QStringLiteral("see you"));
    EXPECT_EQ(records[1].kind, Record::Kind::Chat);
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(historyFile()) & others, QFileDevice::Permissions());
}

// Removing rows, clearing, and seeing the missed calls last too.
TEST_F(HistoryTest, RemovalsClearingAndSeenMarksLast) {
    {
        auto history = open();
        for (const char* who : {"sip:a@x", "sip:b@x", "sip:c@x"})
            history->record(call(QLatin1String(who), Record::Direction::Incoming, Record::Outcome::Missed));
        EXPECT_EQ(history->unseenMissedCalls(), 3);
        history->remove({history->records().at(1).id});
        history->markMissedCallsSeen();
        EXPECT_EQ(history->unseenMissedCalls(), 0);
    }
    {
        auto history = open();
        ASSERT_EQ(history->records().size(), 2);
        EXPECT_EQ(history->records().at(1).address, QStringLiteral("sip:c@x"));
        EXPECT_TRUE(history->records().at(0).seen);
        EXPECT_EQ(history->unseenMissedCalls(), 0);
        history->clear();
    }
    EXPECT_TRUE(open()->records().isEmpty());
}

// At most the limit: the oldest go first, and the timeline loses their rows;
// texts are cut to the store's length.
TEST_F(HistoryTest, TheOldestRecordsGoBeyondTheLimitAndLongTextsAreCut) {
    auto history = open();
    history->setMaxRecords(3);
    Timeline timeline(nullptr, history.get(), nullptr, nullptr, 0, false, nullptr);
    for (int i = 1; i <= 5; ++i)
        history->record(call(QStringLiteral("sip:u%1@x").arg(i), Record::Direction::Outgoing, Record::Outcome::Answered));
    QStringList kept;
    for (const Record& record : history->records()) kept << record.address;
    EXPECT_EQ(kept, QStringList({"sip:u3@x", "sip:u4@x", "sip:u5@x"}));
    EXPECT_EQ(timeline.getEntriesModel()->rowCount(), 3);
    EXPECT_EQ(open()->records().size(), 3);
    // A caller's name is kept at the store's length.
    Record talkative = call("sip:u6@x", Record::Direction::Incoming, Record::Outcome::Missed);
    talkative.name = QString(HistoryStore::kMaxTextLength * 4, QLatin1Char('n'));
    history->record(talkative);
    EXPECT_EQ(history->records().last().name.size(), HistoryStore::kMaxTextLength);
    EXPECT_EQ(open()->records().last().name.size(), HistoryStore::kMaxTextLength);
}

// What is not a history is renamed aside with a log line, and the history
// starts empty; what is written then is a new file.
TEST_F(HistoryTest, AnUnreadableHistoryIsSetAsideAndLogged) {
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"not JSON", "{\"format\":1,"},
        {"another format", R"({"format":2,"records":[]})"},
        {"no records", R"({"format":1})"},
        {"unknown kind", R"({"format":1,"records":[{"id":"1","kind":"fax","direction":"in","outcome":"missed","start":0}]})"},
        {"no start", R"({"format":1,"records":[{"id":"1","kind":"call","direction":"in","outcome":"missed"}]})"},
        {"negative duration", R"({"format":1,"records":[{"id":"1","kind":"call","direction":"in","outcome":"missed","start":0,"duration":-1}]})"},
        {"a repeated key", R"({"format":1,"records":[{"id":"1","kind":"call","direction":"in","outcome":"missed","start":0,"name":{"a":1},"name":"b"}]})"},
        {"two with one id", R"({"format":1,"records":[{"id":"1","kind":"call","direction":"in","outcome":"missed","start":0},{"id":"1","kind":"call","direction":"in","outcome":"missed","start":0}]})"},
        {"a name too long", "{\"format\":1,\"records\":[{\"id\":\"1\",\"kind\":\"call\",\"direction\":\"in\",\"outcome\":\"missed\",\"start\":0,\"name\":\"" +
                                QByteArray(HistoryStore::kMaxTextLength + 1, 'a') + "\"}]}"},
    };
    for (const auto& bad : cases) {
        QDir(m_Home.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_Home.path()));
        writeFile(bad.bytes);
        m_Log.clear();
        auto history = open();
        EXPECT_TRUE(history->records().isEmpty()) << bad.name;
        EXPECT_TRUE(m_Log.contains("cannot be read")) << bad.name;
        const QStringList aside = QDir(m_Home.path()).entryList({"history.json.unreadable-*"});
        ASSERT_EQ(aside.size(), 1) << bad.name;
        QFile kept(QDir(m_Home.path()).filePath(aside.first()));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), bad.bytes) << bad.name;
        history->record(call("sip:a@x", Record::Direction::Incoming, Record::Outcome::Missed));
        EXPECT_EQ(open()->records().size(), 1) << bad.name;
    }
}

// Each way a call ends makes its kind of row: the picture's direction, the
// missed mark, the sub-type and the texts the row shows.
TEST_F(HistoryTest, EachOutcomeMakesItsRow) {
    const struct {
        Record::Direction direction;
        Record::Outcome outcome;
        int subType;
        bool missed;
    } cases[] = {
        {Record::Direction::Outgoing, Record::Outcome::Answered, TimelineEntry::OutgoingCall, false},
        {Record::Direction::Outgoing, Record::Outcome::Unanswered, TimelineEntry::OutgoingCall, false},
        {Record::Direction::Incoming, Record::Outcome::Answered, TimelineEntry::IncomingCall, false},
        {Record::Direction::Incoming, Record::Outcome::Declined, TimelineEntry::IncomingCall, false},
        {Record::Direction::Incoming, Record::Outcome::Missed, TimelineEntry::MissedCall, true},
        {Record::Direction::Incoming, Record::Outcome::Forwarded, TimelineEntry::Forwarded, false},
        {Record::Direction::Outgoing, Record::Outcome::Transferred, TimelineEntry::Transferred, false},
    };
    auto history = open();
    Timeline timeline(nullptr, history.get(), nullptr, nullptr, 0, false, nullptr);
    const QAbstractItemModel* model = timeline.getEntriesModel();
    for (const auto& each : cases) {
        history->record(call("sip:alice@example.org", each.direction, each.outcome, 61));
        // The newest on top.
        TimelineEntry* entry = entryAt(model, 0);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->subType(), each.subType);
        EXPECT_EQ(entry->isMissed(), each.missed);
        EXPECT_EQ(entry->hasNewComms(), each.missed);
        EXPECT_EQ(entry->direction(), each.direction == Record::Direction::Incoming ? TimelineEntry::Incoming
                                                                                     : TimelineEntry::Outgoing);
        EXPECT_EQ(entry->duration(), QTime(0, 1, 1));
        EXPECT_EQ(role(model, 0, "timeline_itemtype").toInt(), TimelineEntry::CallEntry);
        EXPECT_EQ(role(model, 0, "timeline_itemsubtype").toInt(), each.subType);
        EXPECT_EQ(role(model, 0, "username").toString(), QStringLiteral("alice"));
        EXPECT_EQ(role(model, 0, "display").toString(), QStringLiteral("alice@example.org"));
        EXPECT_EQ(role(model, 0, "timestamp").toDateTime(), entry->date());
        EXPECT_FALSE(role(model, 0, "isMyRoom").toBool());
    }
    EXPECT_EQ(model->rowCount(), static_cast<int>(std::size(cases)));
}

// The missed calls count (the history button's and the tray's badge) until
// the user has looked at them; the count is the same after a restart.
TEST_F(HistoryTest, MissedCallsCountUntilSeen) {
    {
        auto history = open();
        Timeline timeline(nullptr, history.get(), nullptr, nullptr, 0, false, nullptr);
        QSignalSpy news(&timeline, &Timeline::newCommsCountChanged);
        history->record(call("sip:alice@x", Record::Direction::Incoming, Record::Outcome::Missed));
        history->record(call("sip:alice@x", Record::Direction::Incoming, Record::Outcome::Answered));
        history->record(call("sip:bob@x", Record::Direction::Incoming, Record::Outcome::Missed));
        EXPECT_EQ(timeline.missedCallsCount(), 2);
        EXPECT_EQ(timeline.newCommsCount(), 2);
        EXPECT_EQ(news.count(), 2);
    }
    auto history = open();
    Timeline timeline(nullptr, history.get(), nullptr, nullptr, 0, false, nullptr);
    EXPECT_EQ(timeline.newCommsCount(), 2);
    timeline.clearMissedCalls();
    EXPECT_EQ(timeline.missedCallsCount(), 0);
    EXPECT_EQ(timeline.newCommsCount(), 0);
    for (int row = 0; row < 3; ++row) EXPECT_FALSE(entryAt(timeline.getEntriesModel(), row)->hasNewComms());
    // Still missed calls, only no longer new.
    EXPECT_TRUE(entryAt(timeline.getEntriesModel(), 0)->isMissed());
}

// Deleting a row through the timeline drops its record, with its missed
// call, and clearing drops them all; both last after a restart. An id the
// history does not hold is a voice mail message, asked of the service.
TEST_F(HistoryTest, DeletedRowsAndAClearedHistoryStayGone) {
    {
        auto history = open();
        Timeline timeline(nullptr, history.get(), nullptr, nullptr, 0, false, nullptr);
        QSignalSpy askedOfTheService(&timeline, &Timeline::voiceMailDeleteRequested);
        history->record(call("sip:alice@x", Record::Direction::Incoming, Record::Outcome::Missed));
        history->record(call("sip:bob@x", Record::Direction::Outgoing, Record::Outcome::Answered, 7));
        ASSERT_EQ(timeline.getEntriesModel()->rowCount(), 2);
        EXPECT_EQ(timeline.missedCallsCount(), 1);
        // Newest first: the missed call is the second row.
        timeline.deleteEntry(entryAt(timeline.getEntriesModel(), 1)->getId());
        timeline.deleteEntry(QStringLiteral("voice-mail-1"));
        ASSERT_EQ(timeline.getEntriesModel()->rowCount(), 1);
        EXPECT_EQ(entryAt(timeline.getEntriesModel(), 0)->address(), QStringLiteral("sip:bob@x"));
        EXPECT_EQ(timeline.missedCallsCount(), 0);
        ASSERT_EQ(askedOfTheService.count(), 1);
        EXPECT_EQ(askedOfTheService.first().first().toString(), QStringLiteral("voice-mail-1"));
    }
    {
        auto history = open();
        Timeline timeline(nullptr, history.get(), nullptr, nullptr, 0, false, nullptr);
        ASSERT_EQ(timeline.getEntriesModel()->rowCount(), 1);
        EXPECT_EQ(entryAt(timeline.getEntriesModel(), 0)->address(), QStringLiteral("sip:bob@x"));
        history->record(call("sip:carol@x", Record::Direction::Incoming, Record::Outcome::Missed));
        timeline.clearHistory();
        EXPECT_EQ(timeline.getEntriesModel()->rowCount(), 0);
        EXPECT_EQ(timeline.newCommsCount(), 0);
    }
    auto history = open();
    Timeline timeline(nullptr, history.get(), nullptr, nullptr, 0, false, nullptr);
    EXPECT_EQ(timeline.getEntriesModel()->rowCount(), 0);
}

// A row is with the listed contact of its address, else with a temporary
// one named as the caller gave it, so that Call Back reaches the address.
TEST_F(HistoryTest, RowsAreWithTheContactOfTheirAddress) {
    Corlen::Contacts::Contacts contacts;
    Corlen::Contacts::IContact* listed = contacts.createContact(-1);
    listed->setDisplayName(QStringLiteral("Alice Liddell"));
    listed->setCallUri(QStringLiteral("sip:alice@x"));
    contacts.addContact(listed, true, false);
    auto history = open();
    Timeline timeline(&contacts, history.get(), nullptr, nullptr, 0, false, nullptr);
    history->record(call("sip:alice@x", Record::Direction::Incoming, Record::Outcome::Missed));
    Record stranger = call("sip:zed@x", Record::Direction::Incoming, Record::Outcome::Missed);
    stranger.name = QStringLiteral("<b>Zed</b>");
    history->record(stranger);
    const QAbstractItemModel* model = timeline.getEntriesModel();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(entryAt(model, 1)->getContact(), listed);
    Corlen::Contacts::IContact* temporary = entryAt(model, 0)->getContact();
    ASSERT_TRUE(temporary);
    EXPECT_TRUE(temporary->isTemporary());
    EXPECT_EQ(temporary->getDisplayName(), QStringLiteral("<b>Zed</b>"));
    EXPECT_EQ(temporary->getCallUri(), QStringLiteral("sip:zed@x"));
    // Call Back is the contact's call.
    QList<int> offered;
    for (const Corlen::Actions::ActionData& action : entryAt(model, 0)->getActions()) offered << action.getId();
    EXPECT_TRUE(offered.contains(Corlen::Actions::Action::Call));
    // A chat's row chats back.
    Record chat;
    chat.kind = Record::Kind::Chat;
    chat.direction = Record::Direction::Incoming;
    chat.address = QStringLiteral("xmpp:yan@x");
    history->record(chat);
    QList<int> chatOffers;
    for (const Corlen::Actions::ActionData& action : entryAt(model, 0)->getActions()) chatOffers << action.getId();
    EXPECT_EQ(chatOffers, QList<int>({Corlen::Actions::Action::Chat}));
    EXPECT_EQ(entryAt(model, 0)->getType(), TimelineEntry::ChatEntry);
}

}  // namespace

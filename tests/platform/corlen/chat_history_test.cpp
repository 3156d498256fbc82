// The stored one-to-one conversations: what a new reader finds, the file
// names, the bounds, and a file that cannot be read.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/corlen/xmpp_service/chat_history.h"
#include "tests/support/log_capture.h"

namespace {

using Corlen::XmppService::ChatHistory;
using Corlen::XmppService::ChatMessage;

const QString kBob = QStringLiteral("bob@localhost");

ChatMessage message(const QString& id, bool outgoing, const QString& text) {
    ChatMessage made;
    made.id = id;
    made.peer = kBob;
    made.outgoing = outgoing;
    made.text = text;
    made.time = QDateTime(QDate(2026, 12, 30), QTime(4, 0, 0, 250), Qt::UTC);
    return made;
}

QStringList texts(const QList<ChatMessage>& messages) {
    QStringList found;
    for (const ChatMessage& one : messages) found << one.text;
    return found;
}

TEST(ChatHistory, ANewReaderFindsTheMessagesWithTheirReceipts) {
    QTemporaryDir folder;
    {
        ChatHistory history(folder.path());
        EXPECT_TRUE(history.append(message("1", true, "Hello")));
        EXPECT_TRUE(history.append(message("2", false, "Hi <b>there</b>")));
        history.markDelivered(kBob, "1");
        // The same message handed again is kept once.
        EXPECT_FALSE(history.append(message("2", false, "Hi <b>there</b>")));
    }
    ChatHistory again(folder.path());
    const QList<ChatMessage> read = again.messages(QStringLiteral("Bob@Localhost"));
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(texts(read), (QStringList{"Hello", "Hi <b>there</b>"}));
    EXPECT_TRUE(read.at(0).outgoing && read.at(0).delivered);
    EXPECT_FALSE(read.at(1).outgoing || read.at(1).delivered);
    EXPECT_EQ(read.at(1).time, message("2", false, "x").time);
}

TEST(ChatHistory, FilesAreNamedByAHashAndOnlyTheOwnerReadsThem) {
    QTemporaryDir folder;
    ChatHistory history(folder.path() + QStringLiteral("/chats"));
    ChatMessage odd = message("1", false, "x");
    odd.peer = QStringLiteral("../../etc/passwd@localhost");
    history.append(odd);
    history.append(message("2", false, "y"));
    const QStringList files = QDir(folder.path() + QStringLiteral("/chats")).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 2);
    for (const QString& file : files) {
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}\\.json$")).match(file).hasMatch()) << file.toStdString();
        EXPECT_EQ(QFileInfo(folder.path() + QStringLiteral("/chats/") + file).permissions() &
                      (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                  QFileDevice::Permissions());
    }
}

TEST(ChatHistory, TheNewestMessagesAreKeptWithinTheBounds) {
    QTemporaryDir folder;
    // A full conversation stored, then five more.
    QList<ChatMessage> full;
    for (int n = 0; n < ChatHistory::kMaxKept; ++n) full << message(QString::number(n), true, QString::number(n));
    QFile file(ChatHistory(folder.path()).fileOf(kBob));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ChatHistory::encode(kBob, full));
    file.close();
    ChatHistory history(folder.path());
    for (int n = ChatHistory::kMaxKept; n < ChatHistory::kMaxKept + 5; ++n)
        EXPECT_TRUE(history.append(message(QString::number(n), true, QString::number(n))));
    const QList<ChatMessage> kept = ChatHistory(folder.path()).messages(kBob);
    ASSERT_EQ(kept.size(), ChatHistory::kMaxKept);
    EXPECT_EQ(kept.first().text, QStringLiteral("5"));
    EXPECT_EQ(kept.last().text, QString::number(ChatHistory::kMaxKept + 4));
}

// Ten thousand messages at once, as a contact's burst: each costs a line
// of the file, and the file stays within the bounds.
TEST(ChatHistory, ABurstIsKeptNewestLastWithinTheBounds) {
    QTemporaryDir folder;
    ChatHistory history(folder.path());
    constexpr int kBurst = 10000;
    for (int n = 0; n < kBurst; ++n) ASSERT_TRUE(history.append(message(QString::number(n), false, QString::number(n))));
    history.markDelivered(kBob, QStringLiteral("none"));
    const QList<ChatMessage> kept = ChatHistory(folder.path()).messages(kBob);
    ASSERT_EQ(kept.size(), ChatHistory::kMaxKept);
    EXPECT_EQ(kept.first().text, QString::number(kBurst - ChatHistory::kMaxKept));
    EXPECT_EQ(kept.last().text, QString::number(kBurst - 1));
    EXPECT_EQ(history.messages(kBob).size(), ChatHistory::kMaxKept);
}

// A crash while a line was added leaves it cut short: the reader passes
// over it, and the next change writes on from what was read.
TEST(ChatHistory, ALineCutShortByACrashIsPassedOver) {
    QTemporaryDir folder;
    {
        ChatHistory history(folder.path());
        ASSERT_TRUE(history.append(message("1", true, "Hello")));
        ASSERT_TRUE(history.append(message("2", true, "Are you there?")));
        history.markDelivered(kBob, "1");
    }
    QFile file(ChatHistory(folder.path()).fileOf(kBob));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(R"({"id":"3","outgoing":false,"text":"Ye)");
    file.close();
    ChatHistory history(folder.path());
    const QList<ChatMessage> read = history.messages(kBob);
    EXPECT_EQ(texts(read), (QStringList{"Hello", "Are you there?"}));
    ASSERT_EQ(read.size(), 2);
    EXPECT_TRUE(read.at(0).delivered);
    EXPECT_FALSE(read.at(1).delivered);
    EXPECT_TRUE(history.append(message("4", false, "Yes")));
    history.markDelivered(kBob, "2");
    const QList<ChatMessage> again = ChatHistory(folder.path()).messages(kBob);
    EXPECT_EQ(texts(again), (QStringList{"Hello", "Are you there?", "Yes"}));
    ASSERT_EQ(again.size(), 3);
    EXPECT_TRUE(again.at(1).delivered);
}

// A line added since whose object repeats a key is passed over like one
// cut short; the lines around it are read.
TEST(ChatHistory, ALineWithARepeatedKeyIsPassedOver) {
    QTemporaryDir folder;
    {
        ChatHistory history(folder.path());
        ASSERT_TRUE(history.append(message("1", true, "Hello")));
    }
    QFile file(ChatHistory(folder.path()).fileOf(kBob));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(R"({"id":"2","outgoing":false,"time":"2026-01-02T03:04:05.000Z","text":{"a":1},"text":"Twice"})" "\n");
    file.close();
    ChatHistory history(folder.path());
    ASSERT_TRUE(history.append(message("3", true, "Still there?")));
    EXPECT_EQ(texts(ChatHistory(folder.path()).messages(kBob)), (QStringList{"Hello", "Still there?"}));
}

struct Unreadable {
    const char* name;
    QByteArray content;
};

void PrintTo(const Unreadable& unreadable, std::ostream* out) { *out << unreadable.name; }

class ChatHistoryUnreadable : public ::testing::TestWithParam<Unreadable> {};

// The file is set aside, not lost, and a fresh conversation begins.
TEST_P(ChatHistoryUnreadable, IsSetAsideWithALogLineAndANewOneBegins) {
    Ovra::Test::LogCapture log;
    QTemporaryDir folder;
    ChatHistory writer(folder.path());
    QFile file(writer.fileOf(kBob));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().content);
    file.close();
    ChatHistory history(folder.path());
    EXPECT_TRUE(history.messages(kBob).isEmpty());
    EXPECT_TRUE(log.contains("cannot be read"));
    const QStringList aside = QDir(folder.path()).entryList({QStringLiteral("*.unreadable-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile kept(folder.path() + QLatin1Char('/') + aside.first());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), GetParam().content);
    history.append(message("1", true, "Fresh"));
    EXPECT_EQ(texts(ChatHistory(folder.path()).messages(kBob)), QStringList{"Fresh"});
}

INSTANTIATE_TEST_SUITE_P(
    Files, ChatHistoryUnreadable,
    ::testing::Values(Unreadable{"CutShort", QByteArray(R"({"peer":"bob@localhost","messages":[{"id":"1",)")},
                      Unreadable{"NotJson", QByteArray("\x00\x01garbage", 9)},
                      Unreadable{"AnotherPeers", QByteArray(R"({"peer":"carol@localhost","messages":[]})")},
                      Unreadable{"ARepeatedKey",
                                 QByteArray(R"({"peer":"bob@localhost","messages":[{"id":"1"}],"messages":[]})")}),
    [](const ::testing::TestParamInfo<Unreadable>& info) { return std::string(info.param.name); });

}  // namespace

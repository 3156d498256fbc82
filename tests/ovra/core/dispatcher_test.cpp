#include "ovra/core/logger/dispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ovra/core/logger/logger.h"
#include "ovra/core/logger/qt/console.h"
#include "tests/support/log_capture.h"

using namespace Ovra::Core::Logging;

namespace {

struct Received {
    unsigned int sequence;
    unsigned short level;
    std::string text;
};

// Records what it receives and its start/end calls into shared journals.
class RecordingSink : public Base {
public:
    RecordingSink(std::string name, std::vector<std::string>* journal)
        : m_name(std::move(name)), m_journal(journal) {}
    ~RecordingSink() override { m_journal->push_back("deleted " + m_name); }
    void Start() override { m_journal->push_back("start " + m_name); }
    void End() override { m_journal->push_back("end " + m_name); }
    void log(unsigned int sequence, unsigned short level, const char*, int, const char*,
             const char* text) override {
        received.push_back({sequence, level, text});
    }
    std::vector<Received> received;

private:
    std::string m_name;
    std::vector<std::string>* m_journal;
};

TEST(Sink, ChannelFlags) {
    std::vector<std::string> journal;
    RecordingSink sink("s", &journal);
    for (unsigned short c : {0, 5, 1023}) EXPECT_FALSE(sink.channelEnabled(c));

    sink.enableRange(10, 10);
    EXPECT_FALSE(sink.channelEnabled(10));
    sink.enableRange(5, 2000);
    EXPECT_FALSE(sink.channelEnabled(4));
    EXPECT_TRUE(sink.channelEnabled(5));
    EXPECT_TRUE(sink.channelEnabled(1022));
    EXPECT_FALSE(sink.channelEnabled(1023));
    EXPECT_FALSE(sink.channelEnabled(1024));
    sink.enableChannel(1023);
    EXPECT_TRUE(sink.channelEnabled(1023));
    sink.enableChannel(5000);  // ignored
    sink.disableRange(0, 1023);
    EXPECT_FALSE(sink.channelEnabled(700));
    sink.enableAll();
    EXPECT_FALSE(sink.channelEnabled(1024));
    EXPECT_TRUE(sink.channelEnabled(0));
    sink.disableAll();
    EXPECT_FALSE(sink.channelEnabled(1023));
}

TEST(Sink, LimitFilenameLength) {
    const char* path = "ovra/core/logger/dispatcher.cc";  // 30 characters
    EXPECT_STREQ(Base::LimitFilenameLength(path, 10), "patcher.cc");
    EXPECT_EQ(Base::LimitFilenameLength(path, 40), path);
}

TEST(Dispatcher, SequenceNumbersOnlyForTakenLines) {
    std::vector<std::string> journal;
    Dispatcher dispatcher;
    auto* first = new RecordingSink("first", &journal);
    auto* second = new RecordingSink("second", &journal);
    dispatcher.addLogger(first);
    dispatcher.addLogger(second);
    EXPECT_EQ(journal, (std::vector<std::string>{"start first", "start second"}));

    // Registration enables levels 0..31 only.
    first->enableChannel(40);
    dispatcher.log(40, "f", 1, "fn", "only first");
    dispatcher.log(50, "f", 1, "fn", "nobody");
    dispatcher.log(2, "f", 1, "fn", "both");
    ASSERT_EQ(first->received.size(), 2u);
    ASSERT_EQ(second->received.size(), 1u);
    EXPECT_EQ(first->received[0].sequence, 1u);
    EXPECT_EQ(first->received[1].sequence, 2u);
    EXPECT_EQ(second->received[0].sequence, 2u);
    EXPECT_EQ(second->received[0].text, "both");
    EXPECT_EQ(dispatcher.sequence(), 3u);
}

TEST(Dispatcher, RemoveEndsWithoutDeletingAndDestructionDeletesNewestFirst) {
    std::vector<std::string> journal;
    RecordingSink kept("kept", &journal);
    {
        Dispatcher dispatcher;
        dispatcher.addLogger(new RecordingSink("old", &journal));
        dispatcher.addLogger(&kept);
        dispatcher.addLogger(new RecordingSink("new", &journal));
        dispatcher.removeLogger(&kept);
        dispatcher.log(1, "f", 1, "fn", "after removal");
        EXPECT_TRUE(kept.received.empty());
        journal.clear();
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"end new", "deleted new", "end old", "deleted old"}));
}

TEST(Dispatcher, LoggerLinesReachTheGlobalDispatcher) {
    std::vector<std::string> journal;
    auto* dispatcher = new Dispatcher;
    setLoggingDispatcher(dispatcher);
    auto* sink = new RecordingSink("s", &journal);
    EXPECT_TRUE(addLogger(sink));
    { Logger("file", 3, "fn", 4, true) << "dispatched " << 5; }
    ASSERT_EQ(sink->received.size(), 1u);
    EXPECT_EQ(sink->received[0].text, "dispatched 5");
    EXPECT_EQ(sink->received[0].level, 4);
    EXPECT_TRUE(removeLogger(sink));
    delete sink;
    setLoggingDispatcher(nullptr);
    delete dispatcher;
}

TEST(Console, StartLogsReleaseAndLinesBecomeQtMessages) {
    Ovra::Test::LogCapture capture;
    static std::vector<std::string> messages;
    messages.clear();
    auto previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) {
            messages.push_back(text.toStdString());
        });
    auto* dispatcher = new Dispatcher;
    setLoggingDispatcher(dispatcher);
    Console* console = addConsoleLogger();
    ASSERT_NE(console, nullptr);
    ASSERT_EQ(capture.lines().size(), 1u);
    const std::string release = capture.lines()[0].message;
    EXPECT_NE(release.find("ovra/core/logger/qt/console("), std::string::npos);
    EXPECT_NE(release.find(" Start: Ovra Release "), std::string::npos);
    EXPECT_EQ(release.back(), ')');
    EXPECT_EQ(release.size() - release.rfind('(') - 2, 40u);  // the source revision

    dispatcher->log(3, "src.cpp", 12, "fn", "hello");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].substr(0, 18), "src.cpp ( 12 ): \t ");
    EXPECT_NE(messages[0].find("\"  [ 1 ][ 3 ][ fn ]  hello"), std::string::npos) << messages[0];
    setLoggingDispatcher(nullptr);
    delete dispatcher;
    qInstallMessageHandler(previous);
}

}  // namespace

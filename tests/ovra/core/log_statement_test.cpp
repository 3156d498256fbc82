// Log statements: whether their pieces are evaluated, and the lines they
// write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ovra/core/log.h"
#include "tests/support/log_capture.h"

OVRA_LOG_SOURCE_CHANNEL("ovra/test/statements", "StatementLogger")

using Ovra::Core::Logging::ApacheLogger;
using Ovra::Test::LogCapture;

namespace {

int gEvaluated = 0;

int piece() { return ++gEvaluated; }

void writeBoth() {
    OVRA_DEBUG << "debug " << piece();
    OVRA_TRACE << "trace " << piece();
}

TEST(LogStatement, NothingIsEvaluatedWithoutFileLogging) {
    gEvaluated = 0;
    writeBoth();
    EXPECT_EQ(gEvaluated, 0);
}

TEST(LogStatement, WrittenLinesKeepTheirText) {
    LogCapture capture;
    gEvaluated = 0;
    writeBoth();
    // The same statement through the line itself, for the expected text.
    ApacheLogger(ovraLogFile, 23, "writeBoth", Ovra::Core::Logging::LevelDebug, ovraLogChannel)
            .makeReference()
        << "debug " << 1;
    EXPECT_EQ(gEvaluated, 2);
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].message, "ovra/test/statements(23):  writeBoth: debug 1");
    EXPECT_EQ(lines[0].message, lines[2].message);
    EXPECT_EQ(lines[0].level, LogCapture::debug());
    EXPECT_EQ(lines[1].message, "ovra/test/statements(24):  writeBoth: trace 2");
    EXPECT_EQ(lines[1].level, LogCapture::trace());
    EXPECT_EQ(lines[1].logger, "StatementLogger");
}

TEST(LogStatement, LevelChangesAreSeenAtOnce) {
    LogCapture capture;
    gEvaluated = 0;
    ApacheLogger::setLevel("StatementLogger", "INFO");
    writeBoth();
    EXPECT_EQ(gEvaluated, 0);
    ApacheLogger::setLevel("StatementLogger", "DEBUG");
    writeBoth();
    EXPECT_EQ(gEvaluated, 1);
    EXPECT_EQ(capture.messages().size(), 1u);
    ApacheLogger::setLevel("StatementLogger", "TRACE");
}

TEST(LogStatement, FileLoggingOffAndOnAgain) {
    gEvaluated = 0;
    {
        LogCapture capture;
        writeBoth();
        EXPECT_EQ(capture.messages().size(), 2u);
    }
    writeBoth();  // stopped: nothing built
    EXPECT_EQ(gEvaluated, 2);
    LogCapture again;
    writeBoth();
    EXPECT_EQ(gEvaluated, 4);
    EXPECT_EQ(again.messages().size(), 2u);
}

// Info and above are tested before their pieces too: a line of a channel
// set to a higher level costs nothing, and one it takes keeps its text.
TEST(LogStatement, HigherLevelsAreTestedFirst) {
    struct Case {
        const char* channelLevel;
        int evaluated;  // of the info, warning, error and fatal statements
    };
    const Case cases[] = {{"OFF", 0}, {"FATAL", 1}, {"ERROR", 2}, {"WARN", 3}, {"INFO", 4}};
    LogCapture capture;
    for (const Case& c : cases) {
        ApacheLogger::setLevel("StatementLogger", c.channelLevel);
        capture.clear();
        gEvaluated = 0;
        OVRA_INFO << "info " << piece();
        OVRA_WARN << "warn " << piece();
        OVRA_ERROR << "error " << piece();
        OVRA_FATAL << "fatal " << piece();
        EXPECT_EQ(gEvaluated, c.evaluated) << c.channelLevel;
        EXPECT_EQ(capture.messages().size(), static_cast<size_t>(c.evaluated)) << c.channelLevel;
    }
    ASSERT_EQ(capture.lines().size(), 4u);
    EXPECT_EQ(capture.lines()[0].level, LogCapture::info());
    EXPECT_NE(capture.lines()[0].message.find("info 1"), std::string::npos);
    EXPECT_EQ(capture.lines()[3].level, LogCapture::fatal());
    ApacheLogger::setLevel("StatementLogger", "TRACE");
}

// A statement nests under an if without braces, its else included.
TEST(LogStatement, NestsLikeAStatement) {
    LogCapture capture;
    std::vector<int> taken;
    for (int i = 0; i < 2; ++i) {
        if (i == 0)
            OVRA_DEBUG << "first";
        else
            taken.push_back(i);
    }
    EXPECT_EQ(taken, std::vector<int>{1});
    ASSERT_EQ(capture.messages().size(), 1u);
    OVRA_DEBUG.append("raw ", 4).append("bytes\0!", 7);
    EXPECT_EQ(capture.messages().size(), 2u);
}

}  // namespace

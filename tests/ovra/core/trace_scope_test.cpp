#include "ovra/core/logger/trace_scope.h"

#include <gtest/gtest.h>

#include <string>

#include "ovra/core/log.h"
#include "ovra/core/logger/memory_dump.h"
#include "ovra/string/bytes.h"
#include "tests/support/log_capture.h"

OVRA_LOG_SOURCE("ovra/test/trace")

using Ovra::Bytes;
using Ovra::Core::Logging::CTraceClassScope;
using Ovra::Core::Logging::CTraceScope;
using Ovra::Core::Logging::ExecTime;
using Ovra::Core::Logging::MemoryDump;
using Ovra::Events::TimeStamp;
using Ovra::Test::LogCapture;

namespace {

// The text behind the line's prefix "file(line): " or "file(line):  function: ".
std::string body(const std::string& message) {
    const size_t colon = message.find("): ");
    std::string rest = message.substr(colon + 3);
    const size_t function = rest.find(": ");
    if (!rest.empty() && rest[0] == ' ' && function != std::string::npos)
        rest = rest.substr(function + 2);
    return rest;
}

// A stamp the given number of milliseconds old, on a millisecond boundary.
TimeStamp agedBy(long long ms) {
    const TimeStamp now;
    const long long total = now.seconds() * 1000 + now.microseconds() / 1000 - ms;
    return TimeStamp(total / 1000, static_cast<int32_t>((total % 1000) * 1000));
}

void inner() {
    CTraceScope scope("inner", "ovra/test/trace", 7, false, "AppLogger");
    OVRA_INFO << "inside";
}

TEST(TraceScope, NestedScopesIndentTheLinesInside) {
    LogCapture capture;
    {
        CTraceScope outer(Bytes("outer\0ignored", 13), "ovra/test/trace", 3, false, "SipLogger");
        inner();
    }
    OVRA_INFO << "after";
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 6u);
    const char* expected[] = {"Entering outer", " Entering inner", "  inside",
                              " Leaving inner", "Leaving outer",   "after"};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(body(lines[i].message), expected[i]) << i;
    EXPECT_EQ(lines[0].message, "ovra/test/trace(3): Entering outer");
    EXPECT_EQ(lines[0].logger, "SipLogger");
    EXPECT_EQ(lines[0].level, LogCapture::debug());
    EXPECT_EQ(lines[1].logger, "AppLogger");
    EXPECT_EQ(CTraceScope::getIndentation(), 0);
}

TEST(TraceScope, ATimedScopeReportsItsDuration) {
    LogCapture capture;
    { CTraceScope scope("timed", "ovra/test/trace", 1, true, "AppLogger"); }
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(body(lines[0].message), "Entering timed");
    const std::string leaving = body(lines[1].message);
    EXPECT_EQ(leaving.rfind("Leaving timed operation took ", 0), 0u) << leaving;
    EXPECT_EQ(leaving.substr(leaving.size() - 3), " ms");
}

TEST(TraceScope, ClassScopesDescribeTheObjectWithoutIndenting) {
    LogCapture capture;
    std::string address;
    {
        CTraceClassScope scope("Widget", 24, "ovra/test/trace", 9);
        Bytes text;
        text << static_cast<const void*>(&scope);
        address.assign(text.Ptr(), text.Length());
        EXPECT_EQ(CTraceScope::getIndentation(), 0);
    }
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].message,
              "ovra/test/trace(9): Widget object " + address + "(size 24 bytes) constructed");
    EXPECT_EQ(body(lines[1].message), "Widget object " + address + "(size 24 bytes) destructed");
    EXPECT_EQ(lines[0].level, LogCapture::debug());
}

TEST(ExecTime, ReportsOnlyNoticeableDurations) {
    struct Case {
        long long age;  // -1: a timer that starts now
        int lines;
        int level;
    } cases[] = {{-1, 0, 0},
                 {2, 1, LogCapture::trace()},
                 {1900, 1, LogCapture::trace()},
                 {2000, 1, LogCapture::warn()},
                 {5000, 1, LogCapture::warn()}};
    for (const Case& c : cases) {
        LogCapture capture;
        const TimeStamp before;
        {
            ExecTime timer("query", "ovra/test/trace", 5, "run", "AppLogger");
            if (c.age >= 0) timer.updateTimeStamp(agedBy(c.age), TimeStamp());
        }
        const auto lines = capture.lines();
        // The timer's age is the case's age plus the time the block took. On
        // a busy machine that time can carry a case across a threshold (0 to
        // 2 ms, 1900 to 2000 ms); such a run proves nothing about the case.
        const long long slack = before.AgeInMilliseconds();
        const long long start = c.age < 0 ? 0 : c.age;
        const auto band = [](long long ms) { return ms < 2 ? 0 : ms < 2000 ? 1 : 2; };
        if (band(start) != band(start + slack)) continue;
        ASSERT_EQ(static_cast<int>(lines.size()), c.lines) << c.age;
        if (!c.lines) continue;
        EXPECT_EQ(lines[0].level, c.level) << c.age;
        const std::string& m = lines[0].message;
        EXPECT_EQ(m.rfind("ovra/test/trace(5):  run: query took: ", 0), 0u) << m;
        EXPECT_EQ(m.substr(m.size() - 2), "ms");
    }
}

TEST(ExecTime, StartsAtTheOldestStamp) {
    LogCapture capture;
    {
        ExecTime timer("pick", "ovra/test/trace", 1, "f", "AppLogger");
        timer.updateTimeStamp(agedBy(2500), agedBy(10));
    }
    {
        ExecTime timer("pick", "ovra/test/trace", 1, "f", "AppLogger");
        timer.updateTimeStamp(agedBy(10), agedBy(2500));
    }
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, LogCapture::warn());
    EXPECT_EQ(lines[1].level, LogCapture::warn());
}

std::string dumpOf(const Bytes& bytes) {
    LogCapture capture;
    MemoryDump dump;
    OVRA_INFO << dump.setOptions() << bytes;
    const auto lines = capture.lines();
    return lines.empty() ? std::string() : body(lines[0].message);
}

std::string heading(const Bytes& bytes) {
    Bytes text;
    text << "Memory dump at " << static_cast<const void*>(bytes.Ptr()) << " of length "
         << bytes.Length() << ":\n\n";
    return std::string(text.Ptr(), text.Length());
}

TEST(MemoryDump, HasAHeadingAndOneRowPerSixteenBytes) {
    const Bytes empty("", -1);
    EXPECT_EQ(dumpOf(empty), heading(empty));

    const Bytes seventeen(
        "0123456789abcde\n"
        "Z");
    const std::string rows =
        " (0x0000): 30 31 32 33 34 35 36 37 38 39 61 62 63 64 65 0a  0123456789abcde.\n"
        " (0x0010): 5a " +
        std::string(15 * 3, ' ') + " Z" + std::string(15, ' ') + "\n";
    EXPECT_EQ(dumpOf(seventeen), heading(seventeen) + rows);
}

TEST(MemoryDump, OffsetsShowTheirLowFourDigits) {
    Bytes big;
    big.Detach(70000);
    for (int i = 0; i < 65552; ++i) big << static_cast<char>(0x7f);
    const std::string dump = dumpOf(big);
    EXPECT_NE(dump.find(" (0xfff0): 7f"), std::string::npos);
    EXPECT_EQ(dump.substr(dump.rfind(" (0x"), 13), " (0x0000): 7f");
    EXPECT_EQ(dump.substr(dump.size() - 18), " ................\n");
    EXPECT_EQ(Ovra::Core::Logging::Printable(' '), ' ');
    EXPECT_EQ(Ovra::Core::Logging::Printable('~'), '~');
    EXPECT_EQ(Ovra::Core::Logging::Printable(0x1f), '.');
    EXPECT_EQ(Ovra::Core::Logging::Printable(0x80), '.');
}

}  // namespace

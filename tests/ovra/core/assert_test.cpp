#include "ovra/core/assert.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/log_capture.h"

OVRA_LOG_SOURCE("ovra/test/assert")

using Ovra::Test::LogCapture;

namespace {

bool isPositive(int value) { return value > 0; }

int reached = 0;

void assertAndGoOn(int value) {
    OVRA_ASSERT(isPositive(value), "value must be positive");
    ++reached;
}

void guardReturn(int value) {
    OVRA_ASSERT_RETURN(value > 0);
    ++reached;
}

int guardValue(int value) {
    OVRA_ASSERT_RETURN_VALUE(value > 0, -1);
    return value;
}

const std::string& guardStatic(const std::string* text) {
    OVRA_ASSERT_RETURN_STATIC(text != nullptr, std::string);
    return *text;
}

int sumPositive(const int* values, int n, bool breakOnFailure) {
    int sum = 0;
    for (int i = 0; i < n; ++i) {
        if (breakOnFailure) {
            OVRA_ASSERT_BREAK(values[i] > 0)
        } else {
            OVRA_ASSERT_CONTINUE(values[i] > 0)
        }
        sum += values[i];
    }
    return sum;
}

TEST(Assert, FailureLogsConditionReasonAndBacktraceThenContinues) {
    LogCapture capture;
    reached = 0;
    assertAndGoOn(5);
    EXPECT_TRUE(capture.lines().empty());

    assertAndGoOn(-1);
    EXPECT_EQ(reached, 2);
    const auto lines = capture.lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0].level, LogCapture::error());
    EXPECT_NE(lines[0].message.find("ovra/test/assert("), std::string::npos);
    EXPECT_NE(lines[0].message.find(" assertAndGoOn: "), std::string::npos);
    EXPECT_NE(lines[0].message.find(
                  "Assertion 'isPositive(value)' failed: \"value must be positive\""),
              std::string::npos)
        << lines[0].message;

    EXPECT_EQ(lines[1].level, LogCapture::info());
    EXPECT_NE(lines[1].message.find("ovra/core/backtrace("), std::string::npos);
    EXPECT_NE(lines[1].message.find(" do_backtrace: Callstack showing last "), std::string::npos);
    // Frames, then one empty line; at most 19 frames.
    const size_t frames = lines.size() - 3;
    EXPECT_GE(frames, 1u);
    EXPECT_LE(frames, 19u);
    EXPECT_NE(lines[2].message.find("     0: "), std::string::npos);
    const std::string& last = lines.back().message;
    EXPECT_EQ(last.substr(last.size() - 2), ": ") << last;
    // Exported frames are demangled.
    bool demangled = false;
    for (const auto& line : lines)
        demangled |= line.message.find("testing::Test::Run()") != std::string::npos;
    EXPECT_TRUE(demangled);
}

TEST(Assert, GuardForms) {
    LogCapture capture;
    reached = 0;
    guardReturn(-1);
    EXPECT_EQ(reached, 0);
    EXPECT_EQ(guardValue(-3), -1);
    EXPECT_EQ(guardValue(3), 3);
    EXPECT_EQ(guardStatic(nullptr), "");

    const int values[] = {1, -2, 4};
    EXPECT_EQ(sumPositive(values, 3, false), 5);
    EXPECT_EQ(sumPositive(values, 3, true), 1);

    OVRA_CHECK(reached == 7);

    const auto messages = capture.messages();
    ASSERT_EQ(messages.size(), 6u);
    auto endsWith = [](const std::string& text, const std::string& tail) {
        return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    };
    EXPECT_TRUE(endsWith(messages[0], "value > 0 failed. Returning from failed assertion"));
    EXPECT_TRUE(endsWith(messages[1],
                         "value > 0 failed. Returning from failed assertion with return value"));
    EXPECT_TRUE(endsWith(
        messages[2],
        "text != nullptr failed. Returning from failed assertion with static return value"));
    EXPECT_TRUE(
        endsWith(messages[3], "values[i] > 0 failed. Continuing/breaking with failed assertion"));
    EXPECT_TRUE(
        endsWith(messages[4], "values[i] > 0 failed. Continuing/breaking with failed assertion"));
    EXPECT_TRUE(endsWith(messages[5], "reached == 7 failed"));
    for (const auto& line : capture.lines()) EXPECT_EQ(line.level, LogCapture::error());
    // No back-trace for the guards.
    EXPECT_FALSE(capture.contains("Callstack"));
}

}  // namespace

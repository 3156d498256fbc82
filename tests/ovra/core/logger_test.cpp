#include "ovra/core/logger/logger.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <string>

#include "ovra/core/log.h"
#include "ovra/core/logger/trace_scope.h"
#include "tests/support/log_capture.h"

OVRA_LOG_SOURCE("ovra/test/logger")

using Ovra::Core::Logging::Formatter;
using Ovra::Core::Logging::Logger;
using Ovra::Test::LogCapture;

namespace {

// A line that collects pieces without writing anywhere.
struct Line : Logger {
    Line() : Logger("file", 1, "fn", 2, false) {}
    std::string str() const { return std::string(text(), length()); }
};

TEST(Logger, PiecesAppendTheirText) {
    Line line;
    const char* nullText = nullptr;
    const void* nullPointer = nullptr;
    const QObject* nullObject = nullptr;
    line << "a" << nullText << '|' << 'A' << static_cast<unsigned char>(65)
         << static_cast<signed char>(-5) << '|' << -42 << ' ' << 7u << ' ' << -1LL << ' '
         << 18446744073709551615ULL << '|' << true << false << nullPointer << nullObject;
    EXPECT_EQ(line.str(), "a(NULL)|A65-5|-42 7 -1 18446744073709551615|truefalse(NULL)(NULL)");
}

TEST(Logger, PointersPrintInFullWidth) {
    Line line;
    line << reinterpret_cast<const void*>(0x1f);
    EXPECT_EQ(line.str(), "0x000000000000001f");
}

TEST(Logger, QtPieces) {
    Line line;
    QObject object;
    line << QString::fromUtf8("gr\xc3\xbc\xc3\x9f") << '|'
         << QStringList{QStringLiteral("one"), QStringLiteral("two")} << '|'
         << QByteArray("ab\0cd", 5) << '|'
         << QUrl(QStringLiteral("http://user:secret@example.org/path")) << '|' << &object;
    const std::string text = line.str();
    EXPECT_EQ(text.substr(0, text.rfind('|') + 1),
              "gr\xc3\xbc\xc3\x9f|one, two|ab|http://example.org/path|");
    EXPECT_EQ(text.substr(text.rfind('|') + 1, 10), "QObject(0x");
    EXPECT_EQ(text.find("secret"), std::string::npos);
}

TEST(Logger, GrowthMovesToHeapAndKeepsText) {
    Line line;
    std::string expected;
    for (int i = 0; i < 100; ++i) {
        line << "0123456789";
        expected += "0123456789";
        ASSERT_EQ(line.str(), expected);
    }
    EXPECT_TRUE(line.guaranteeSpace(5000));
    EXPECT_EQ(line.str(), expected);
}

TEST(Logger, FormatterRendersWithOptions) {
    Line line;
    Formatter hex;
    Formatter padded;
    line << "x=" << hex.setOptions(16, 4, '0') << 0xbeefULL;
    line << " y=" << padded.setOptions(10, 5, ' ') << -42;
    EXPECT_EQ(line.str(), "x=beef y=-  42");
}

TEST(Logger, DispatchLineWithoutDispatcherIsInert) {
    Logger line("f", 1, "fn", 2, true);
    line << "ignored" << 5;
    EXPECT_EQ(line.length(), 0u);
}

// The line prefix: source, line, function, then one blank per open scope.
struct DepthChanger : Ovra::Core::Logging::CTraceScope {
    static void add(int delta) {
        QMutexLocker lock(&m_Mutex);
        adjustDepth(delta);
    }
};

TEST(LoggerPrefix, Forms) {
    LogCapture capture;
    Ovra::Core::Logging::ApacheLogger("ovra/x", 42, "f", 2, "AppLogger").makeReference() << "a";
    Ovra::Core::Logging::ApacheLogger("", 0, "f", 2, "AppLogger").makeReference() << "b";
    Ovra::Core::Logging::ApacheLogger("src", 7, "", 2, "AppLogger").makeReference() << "c";
    Ovra::Core::Logging::ApacheLogger(nullptr, 0, nullptr, 2, nullptr).makeReference() << "d";
    EXPECT_EQ(capture.messages(),
              (std::vector<std::string>{"ovra/x(42):  f: a", " f: b", "src(7): c", "d"}));
}

TEST(LoggerPrefix, IndentsByThreadDepthModulo256) {
    LogCapture capture;
    DepthChanger::add(3);
    OVRA_INFO << "three";
    DepthChanger::add(253);
    OVRA_INFO << "wrapped";
    DepthChanger::add(-256);
    const std::vector<std::string> lines = capture.messages();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(":    three"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(": wrapped"), std::string::npos) << lines[1];
}

TEST(LoggerPrefix, NulInsideAPieceEndsTheWrittenLine) {
    LogCapture capture;
    OVRA_INFO << "before" << '\0' << "after";
    const std::vector<std::string> messages = capture.messages();
    ASSERT_EQ(messages.size(), 1u);
    const std::string& message = messages[0];
    EXPECT_EQ(message.substr(message.size() - 6), "before");
}

}  // namespace

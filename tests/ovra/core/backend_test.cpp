#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <log4cxx/logmanager.h>
#include <log4cxx/spi/loggerrepository.h>
#include <log4cxx/level.h>

#include "ovra/core/log.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_working_dir.h"

using Ovra::Core::Logging::ApacheLogger;
using Ovra::Test::LogCapture;
using Ovra::Test::TempWorkingDir;

namespace {

QByteArray fileConfiguration(const char* file, const char* rootLevel = "all") {
    return QByteArray(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<log4j:configuration xmlns:log4j=\"http://jakarta.apache.org/log4j/\">\n"
               "  <appender name=\"file\" class=\"org.apache.log4j.FileAppender\">\n"
               "    <param name=\"File\" value=\"") +
           file +
           "\"/>\n"
           "    <param name=\"Append\" value=\"true\"/>\n"
           "    <layout class=\"org.apache.log4j.PatternLayout\">\n"
           "      <param name=\"ConversionPattern\" value=\"%m%n\"/>\n"
           "    </layout>\n"
           "  </appender>\n"
           "  <root><priority value=\"" +
           rootLevel +
           "\"/><appender-ref ref=\"file\"/></root>\n"
           "</log4j:configuration>\n";
}

void writeProbe(const char* text) {
    ApacheLogger("ovra/x", 42, "f", 2, "AppLogger").makeReference() << text;
}

class Backend : public ::testing::Test {
protected:
    // Each case starts from a stopped back-end, whatever ran before it in this process.
    void SetUp() override { ApacheLogger::Stop(); }
    void TearDown() override { ApacheLogger::Stop(); }

    TempWorkingDir dir;
    QByteArray log() const { return dir.readFile(QStringLiteral("out.log")); }
};

TEST_F(Backend, WritesThePrescribedLineOnlyWhileConfigured) {
    ASSERT_TRUE(dir.writeFile(QStringLiteral("LogConfig.xml"), fileConfiguration("out.log")));
    writeProbe("before-restart");
    EXPECT_FALSE(ApacheLogger::Start());

    ApacheLogger::ReStart();
    ApacheLogger("ovra/x", 42, "f", 2, "AppLogger").makeReference()
        << "hi" << static_cast<unsigned char>(65) << static_cast<const char*>(nullptr);
    EXPECT_EQ(log(), QByteArray("ovra/x(42):  f: hi65(NULL)\n"));

    EXPECT_TRUE(ApacheLogger::Stop());
    writeProbe("after-stop");
    EXPECT_EQ(log(), QByteArray("ovra/x(42):  f: hi65(NULL)\n"));
}

TEST_F(Backend, SecondRestartDoesNotReadTheFileAgain) {
    ASSERT_TRUE(dir.writeFile(QStringLiteral("LogConfig.xml"), fileConfiguration("out.log")));
    ApacheLogger::ReStart();
    ASSERT_TRUE(dir.writeFile(QStringLiteral("LogConfig.xml"), fileConfiguration("other.log")));
    ApacheLogger::ReStart();
    writeProbe("one");
    EXPECT_EQ(log(), QByteArray("ovra/x(42):  f: one\n"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("other.log"))));

    // After a stop the next restart reads it again.
    ApacheLogger::Stop();
    ApacheLogger::ReStart();
    writeProbe("two");
    EXPECT_EQ(dir.readFile(QStringLiteral("other.log")), QByteArray("ovra/x(42):  f: two\n"));
}

TEST_F(Backend, WithoutTheFileNothingIsWrittenAndALaterFileStillWorks) {
    ApacheLogger::ReStart();
    EXPECT_FALSE(ApacheLogger::Start());
    EXPECT_TRUE(log4cxx::LogManager::getLoggerRepository()->getThreshold()->equals(
        log4cxx::Level::getOff()));
    writeProbe("nowhere");

    // log4cxx keeps the OFF threshold across configurations; the restart
    // once the file exists must open it again.
    ASSERT_TRUE(dir.writeFile(QStringLiteral("LogConfig.xml"), fileConfiguration("out.log")));
    ApacheLogger::ReStart();
    writeProbe("back");
    EXPECT_EQ(log(), QByteArray("ovra/x(42):  f: back\n"));
}

TEST_F(Backend, LevelsMapToLog4cxx) {
    LogCapture capture;
    const struct {
        unsigned short level;
        int want;
    } cases[] = {{0, LogCapture::trace()}, {1, LogCapture::debug()}, {2, LogCapture::info()},
                 {3, LogCapture::warn()},  {4, LogCapture::error()}, {5, LogCapture::fatal()},
                 {7, LogCapture::info()}};
    for (const auto& c : cases) ApacheLogger("", 0, "", c.level, "AppLogger").makeReference() << "x";
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 7u);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].level, cases[i].want) << "level " << cases[i].level;
        EXPECT_EQ(lines[i].logger, "AppLogger");
    }
}

TEST_F(Backend, OwnAndInheritedLevels) {
    LogCapture capture;
    EXPECT_EQ(ApacheLogger::getLevel("Inheriting"), 2147483647);
    ApacheLogger::setLevel("Named", "WARN");
    EXPECT_EQ(ApacheLogger::getLevel("Named"), LogCapture::warn());
    ApacheLogger::setLevel("Numbered", LogCapture::error());
    EXPECT_EQ(ApacheLogger::getLevel("Numbered"), LogCapture::error());

    // A logger's own level filters its lines before they are formatted.
    ApacheLogger("", 0, "", 2, "Named").makeReference() << "dropped";
    ApacheLogger("", 0, "", 3, "Named").makeReference() << "kept";
    EXPECT_EQ(capture.messages(), std::vector<std::string>{"kept"});
}

TEST_F(Backend, SetFileRedirectsAFileAppender) {
    ASSERT_TRUE(dir.writeFile(QStringLiteral("LogConfig.xml"), fileConfiguration("out.log")));
    ApacheLogger::ReStart();
    const QByteArray moved = dir.filePath(QStringLiteral("moved.log")).toUtf8();
    ApacheLogger::setFile(nullptr, "file", moved.constData(), false);
    ApacheLogger::setFile(nullptr, "missing", "ignored.log", false);
    writeProbe("here");
    EXPECT_EQ(dir.readFile(QStringLiteral("moved.log")), QByteArray("ovra/x(42):  f: here\n"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("ignored.log"))));
}

TEST_F(Backend, CopyLogConfigurationReplacesOnlyOlderTargets) {
    const QString source = dir.path() + QStringLiteral("/src/");
    const QString target = dir.path() + QStringLiteral("/dst/");
    ASSERT_TRUE(dir.writeFile(QStringLiteral("src/LogConfig.xml"), "new"));
    ASSERT_TRUE(dir.writeFile(QStringLiteral("dst/.keep"), ""));

    ApacheLogger::CopyLogConfiguration(source, target);  // missing target: created
    EXPECT_EQ(dir.readFile(QStringLiteral("dst/LogConfig.xml")), QByteArray("new"));

    auto setTime = [&](const QString& name, const QDateTime& when) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    };
    const QDateTime now = QDateTime::currentDateTime();
    ASSERT_TRUE(dir.writeFile(QStringLiteral("dst/LogConfig.xml"), "newer target"));
    setTime(QStringLiteral("dst/LogConfig.xml"), now.addSecs(100));
    ApacheLogger::CopyLogConfiguration(source, target);
    EXPECT_EQ(dir.readFile(QStringLiteral("dst/LogConfig.xml")), QByteArray("newer target"));

    setTime(QStringLiteral("dst/LogConfig.xml"), now.addSecs(-100));
    ApacheLogger::CopyLogConfiguration(source, target);
    EXPECT_EQ(dir.readFile(QStringLiteral("dst/LogConfig.xml")), QByteArray("new"));
}

}  // namespace

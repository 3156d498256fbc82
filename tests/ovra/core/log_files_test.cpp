#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

#include "ovra/core/logger/apache/apache_logger.h"
#include "tests/support/temp_working_dir.h"

using Ovra::Core::Logging::ApacheLogger;
using Ovra::Test::TempWorkingDir;

namespace {

constexpr char kConfiguration[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<log4j:configuration xmlns:log4j=\"http://jakarta.apache.org/log4j/\">\n"
    "  <appender name=\"A\" class=\"org.apache.log4j.FileAppender\">\n"
    "    <param name=\"append\" value=\"true\"/>\n"
    "    <param name=\"file\" value=\"logs/first.log\"/>\n"
    "    <param name=\"file\" value=\"logs/second.log\"/>\n"
    "  </appender>\n"
    "  <appender name=\"B\" class=\"org.apache.log4j.FileAppender\">\n"
    "    <param name=\"file\" value=\"logs/b\xc3\xa4.log\"/>\n"
    "  </appender>\n"
    "  <root><priority value=\"off\"/></root>\n"
    "</log4j:configuration>\n";

QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

class LogFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.writeFile("LogConfig.xml", kConfiguration));
        for (const char* name : {"logs/first.log", "logs/app.log", "logs/app.log.1", "logs/x.log.2026-12-17",
                                 "logs/sub/s.log.1", "logs/sub/s.log", "logs/sub/deeper/d.log.1",
                                 "logs/other.txt"})
            ASSERT_TRUE(dir.writeFile(name, "line\n"));
    }
    QString abs(const char* name) const { return QFileInfo(dir.filePath(name)).absoluteFilePath(); }

    TempWorkingDir dir;
};

TEST_F(LogFiles, ListsAppenderFilesThenTheFolderThenItsSubfolders) {
    const QStringList files = ApacheLogger::getLogFiles();
    ASSERT_EQ(files.size(), 5) << files.join('\n').toStdString();
    EXPECT_EQ(files[0], "logs/first.log");
    // The value's bytes are taken as Latin-1.
    EXPECT_EQ(files[1], QString::fromLatin1("logs/b\xc3\xa4.log"));
    EXPECT_EQ(sorted(files.mid(2, 2)), sorted({abs("logs/app.log.1"), abs("logs/x.log.2026-12-17")}));
    EXPECT_EQ(files[4], abs("logs/sub/s.log.1"));
    EXPECT_FALSE(files.contains(abs("logs/sub/deeper/d.log.1")));
}

TEST_F(LogFiles, ClearLogsRemovesThemAndRestartsOnlyWhenAsked) {
    ApacheLogger::ReStart();
    ASSERT_TRUE(ApacheLogger::Start());
    ApacheLogger::clearLogs(false);
    EXPECT_FALSE(ApacheLogger::Start());
    for (const char* gone : {"logs/first.log", "logs/app.log.1", "logs/x.log.2026-12-17", "logs/sub/s.log.1"})
        EXPECT_FALSE(QFile::exists(dir.filePath(gone))) << gone;
    for (const char* kept : {"logs/app.log", "logs/sub/s.log", "logs/sub/deeper/d.log.1", "logs/other.txt"})
        EXPECT_TRUE(QFile::exists(dir.filePath(kept))) << kept;

    ApacheLogger::clearLogs(true);
    EXPECT_TRUE(ApacheLogger::Start());
    ApacheLogger::Stop();
}

TEST(LogFilesWithout, ConfigurationOrFolderListNothing) {
    TempWorkingDir dir;
    EXPECT_TRUE(ApacheLogger::getLogFiles().isEmpty());
    ASSERT_TRUE(dir.writeFile("LogConfig.xml", "<broken"));
    EXPECT_TRUE(ApacheLogger::getLogFiles().isEmpty());
    ApacheLogger::clearLogs(false);
    EXPECT_FALSE(ApacheLogger::Start());
}

}  // namespace

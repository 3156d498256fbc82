#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "ovra/core/logger/apache/apache_logger.h"
#include "platform/corlen/settings.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_working_dir.h"
#include "tests/ui/pc/support/program_environment.h"
#include "ui/pc/application.h"

namespace {

using Ovra::Core::Logging::ApacheLogger;
using Ovra::Test::LogCapture;
using PondrelTest::ApplicationHolder;
using PondrelTest::ProgramEnvironment;

// Where the program (and this test) finds the shipped configuration.
QString shippedPath() { return QStringLiteral(PONDREL_TEST_RESOURCES "/LogConfig.xml"); }

QByteArray shippedConfiguration() {
    QFile file(shippedPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void setSwitch(const char* key, bool value) {
    Corlen::Settings(Corlen::Settings::Application).setValue(QLatin1String(key), value);
}

QtMessageHandler currentHandler() {
    QtMessageHandler handler = qInstallMessageHandler(nullptr);
    qInstallMessageHandler(handler);
    return handler;
}

class Logging : public ::testing::Test {
protected:
    ProgramEnvironment m_Environment;
    LogCapture m_Log;
    ApplicationHolder m_App;
};

TEST_F(Logging, StartUpPreparesTheLogFolderAndItsConfiguration) {
    const QString data = m_Environment.dataFolder();
    EXPECT_TRUE(QDir(data + QStringLiteral("/logs")).exists());
    EXPECT_EQ(QDir::currentPath(), data);
    QFile copy(data + QStringLiteral("/LogConfig.xml"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_FALSE(shippedConfiguration().isEmpty());
    EXPECT_EQ(copy.readAll(), shippedConfiguration());
    EXPECT_EQ(currentHandler(), &Application::log4cxxDebugMsgOutput);
}

// Every file the shipped configuration writes lies in the one log folder.
TEST(ShippedLogConfiguration, EveryFileLiesInTheLogFolder) {
    QXmlStreamReader xml(shippedConfiguration());
    QStringList files;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("param") &&
            xml.attributes().value(QLatin1String("name")) == QLatin1String("File"))
            files << xml.attributes().value(QLatin1String("value")).toString();
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_TRUE(files.contains(QStringLiteral("logs/Pondrel.log")));
    EXPECT_TRUE(files.contains(QStringLiteral("logs/Sip.log")));
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_TRUE(file.startsWith(QStringLiteral("logs/")));
        EXPECT_FALSE(file.mid(5).contains(QLatin1Char('/')));
    }
}

TEST_F(Logging, QtMessagesReachTheLogWithTheirLevels) {
    m_Log.clear();
    qDebug("a debug line");
    qInfo("an info line");
    qWarning("a warning line");
    qCritical("a critical line");
    QMessageLogContext context("qml/Main.qml", 12, "onClicked", "qml");
    Application::log4cxxDebugMsgOutput(static_cast<QtMsgType>(9), context,
                                       QStringLiteral("an odd line"));

    const struct {
        const char* text;
        int level;
    } expected[] = {{"a debug line", LogCapture::debug()},
                    {"an info line", LogCapture::info()},
                    {"a warning line", LogCapture::warn()},
                    {"a critical line", LogCapture::error()},
                    {"qml/Main.qml(12):  onClicked: an odd line", LogCapture::trace()}};
    const auto lines = m_Log.lines();
    ASSERT_EQ(lines.size(), std::size(expected));
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(lines[i].logger, "QtLogger");
        EXPECT_EQ(lines[i].level, expected[i].level);
        EXPECT_NE(lines[i].message.find(expected[i].text), std::string::npos) << lines[i].message;
    }
}

TEST(LoggingDeathTest, AFatalQtMessageIsLoggedAndEndsTheProcess) {
    constexpr char kConsole[] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<log4j:configuration xmlns:log4j=\"http://jakarta.apache.org/log4j/\">\n"
        "  <appender name=\"err\" class=\"org.apache.log4j.ConsoleAppender\">\n"
        "    <param name=\"Target\" value=\"System.err\"/>\n"
        "    <layout class=\"org.apache.log4j.PatternLayout\">\n"
        "      <param name=\"ConversionPattern\" value=\"%c %p %m%n\"/>\n"
        "    </layout>\n"
        "  </appender>\n"
        "  <root><priority value=\"all\"/><appender-ref ref=\"err\"/></root>\n"
        "</log4j:configuration>\n";
    const auto fatal = [&kConsole]() {
        Ovra::Test::TempWorkingDir dir;
        dir.writeFile(QStringLiteral("LogConfig.xml"), kConsole);
        ApacheLogger::ReStart();
        QMessageLogContext context("main.cpp", 3, "main", "default");
        Application::log4cxxDebugMsgOutput(QtFatalMsg, context, QStringLiteral("the end"));
    };
    EXPECT_DEATH(fatal(), "QtLogger FATAL main.cpp\\(3\\):  main: the end");

    QMessageLogContext context;
    EXPECT_DEATH(Application::noDebugMsgOutput(QtFatalMsg, context, QStringLiteral("x")), "");
}

TEST_F(Logging, EnablingBasicLoggingAgainstTheStoredSwitchStopsTheLog) {
    setSwitch("settings/loggingenabled", false);
    QSignalSpy spy(&*m_App, &Application::basicLoggingEnabled);
    m_App->enableBasicLogging(true);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_TRUE(spy.at(0).at(0).toBool());
    EXPECT_FALSE(ApacheLogger::Start());
    EXPECT_EQ(currentHandler(), &Application::noDebugMsgOutput);

    setSwitch("settings/loggingenabled", true);
    m_App->enableBasicLogging(true);
    EXPECT_TRUE(ApacheLogger::Start());
    EXPECT_EQ(currentHandler(), &Application::log4cxxDebugMsgOutput);
    m_App->enableBasicLogging(false);
    EXPECT_FALSE(ApacheLogger::Start());
    EXPECT_EQ(spy.count(), 3);
}

TEST_F(Logging, AdvancedLoggingOnlyPassesTheSwitchOn) {
    QSignalSpy spy(&*m_App, &Application::advancedLoggingEnabled);
    m_App->enableAdvancedLogging(true);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_TRUE(spy.at(0).at(0).toBool());
}

TEST_F(Logging, DeletingLogFilesRestartsTheLogOnlyWhenASwitchIsOn) {
    QSignalSpy spy(&*m_App, &Application::clearLogs);
    const struct {
        bool logging;
        bool xmpp;
        bool running;
    } cases[] = {{false, false, false}, {false, true, true}, {true, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.logging) + std::to_string(c.xmpp));
        setSwitch("settings/loggingenabled", c.logging);
        setSwitch("settings/xmpploggingenabled", c.xmpp);
        m_App->deleteLogFiles();
        EXPECT_EQ(ApacheLogger::Start(), c.running);
        EXPECT_EQ(QDir::currentPath(), m_Environment.dataFolder());
    }
    EXPECT_EQ(spy.count(), 3);
}

TEST_F(Logging, DeletingLogFilesWithoutTheDataFolderStillAnnouncesIt) {
    QSignalSpy spy(&*m_App, &Application::clearLogs);
    ASSERT_TRUE(QDir(m_Environment.dataFolder()).removeRecursively());
    m_App->deleteLogFiles();
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(m_Log.contains(
        ("Failed to locate directory " + m_Environment.dataFolder()).toStdString()));
}

TEST_F(Logging, TheSupportedCiphersAreListedOnePerLine) {
    m_Log.clear();
    Application::log_SSL_TLS_SupportedCiphers();
    ASSERT_EQ(m_Log.count("Current system supports the following ciphers: \n"), 1u);
    EXPECT_TRUE(m_Log.contains("\nTLS_AES_128_GCM_SHA256\n"));
}

// The configuration in the data folder against the shipped one, by age.
class ConfigurationCopy : public ::testing::TestWithParam<bool> {};

TEST_P(ConfigurationCopy, AnOlderCopyIsReplacedANewerOneKept) {
    const bool newer = GetParam();
    ProgramEnvironment environment;
    const QString data = environment.dataFolder();
    QDir().mkpath(data);
    const QString copy = data + QStringLiteral("/LogConfig.xml");
    {
        QFile file(copy);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<!-- the user's own -->");
        file.flush();
        const QDateTime shipped =
QFileInfo(shippedPath()).lastModified();
        ASSERT_TRUE(file.setFileTime(newer ? shipped.addSecs(3600) : shipped.addSecs(-3600),
                                     QFileDevice::FileModificationTime));
    }
    ApplicationHolder app;
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    if (newer)
        EXPECT_EQ(file.readAll(), QByteArray("<!-- the user's own -->"));
    else
        EXPECT_EQ(file.readAll(), shippedConfiguration());
}

INSTANTIATE_TEST_SUITE_P(ByAge, ConfigurationCopy, ::testing::Bool());

}  // namespace

/*
 * Checks whether a default application is found for a URL scheme, using registrations the tests
 * make themselves. The fixture first points the home and XDG folders into a temporary directory,
 * and restores the environment afterwards. A test then writes a Launch Services file, creates a
 * Mail.app folder or registers a desktop entry, and asks isDefaultAppSetForProtocol. Captured log
 * lines are often checked beside the answer, since they show which of these sources produced it.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/support/log_capture.h"
#include "ui/pc/Utils/default_apps.h"

namespace {

// xdg-utils looks at variables like these to pick a desktop's own tools, so one left over from the
// real session could override the generic choice.
const char* const kDesktopVariables[] = {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                                         "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                                         "MATE_DESKTOP_SESSION_ID"};
const char* const kFolderVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS",
                                        "XDG_DATA_HOME", "XDG_DATA_DIRS"};

// A home, desktop configuration and applications folder of the test's own,
// with the desktop environment forced to the generic one, so that nothing of
// the machine's own registrations answers.
class DefaultAppsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_Dir.isValid());
        // Both lists are saved before anything is changed; a later save would record the test's
        // own values as the originals.
        for (const char* name : kFolderVariables) m_Saved.append({name, qgetenv(name)});
        for (const char* name : kDesktopVariables) m_Saved.append({name, qgetenv(name)});
        // Clearing comes before setting, since XDG_CURRENT_DESKTOP is in this list too and would
        // otherwise lose its new value.
        for (const char* name : kDesktopVariables) qunsetenv(name);
        qputenv("XDG_CURRENT_DESKTOP", "X-Generic");
        qputenv("HOME", folder("home").toUtf8());
        qputenv("XDG_CONFIG_HOME", folder("config").toUtf8());
        qputenv("XDG_CONFIG_DIRS", folder("config-system").toUtf8());
        qputenv("XDG_DATA_HOME", folder("data").toUtf8());
        qputenv("XDG_DATA_DIRS", folder("data-system").toUtf8());
    }

    void TearDown() override {
        for (const auto& saved : m_Saved) {
            // qgetenv gives a null array for a variable that was not set, while one set to nothing
            // is empty but not null. Testing for null therefore removes the first and puts the
            // second back as empty.
            if (saved.second.isNull())
                qunsetenv(saved.first);
            else
                qputenv(saved.first, saved.second);
        }
    }

    // Creates the folder with its missing parents and accepts one that exists, so nested names
    // such as "data/applications" can be asked for repeatedly.
    QString folder(const QString& name) {
        const QString path = m_Dir.filePath(name);
        QDir().mkpath(path);
        return path;
    }

    // The Launch Services file with one entry per scheme and handler.
    void writeLaunchServices(const QList<QPair<QString, QString>>& handlers) {
        // Scheme and handler go into the XML as they are, so callers must pass text without
        // characters such as & or <.
        QString entries;
        for (const auto& handler : handlers)
            entries += QStringLiteral("<dict><key>LSHandlerURLScheme</key><string>%1</string>"
                                      "<key>LSHandlerRoleAll</key><string>%2</string></dict>\n")
                           .arg(handler.first, handler.second);
        // WriteOnly truncates, so a second call in the same test replaces the earlier handlers
        // instead of adding to them.
        QFile file(folder("home/Library/Preferences") + "/com.apple.LaunchServices.plist");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                    "<plist version=\"1.0\"><dict><key>LSHandlers</key><array>\n" +
                    entries + "</array></dict></plist>\n")
                       .toUtf8());
    }

    // The system's mail application in the applications location.
    QString installMailApp() { return folder("data/applications/Mail.app"); }

    // A desktop entry for the scheme, registered as its default with
    // xdg-mime as a user of the desktop would.
    void registerDesktopHandler(const QString& scheme) {
        // This is the applications folder below XDG_DATA_HOME, where desktop entries of the user
        // are looked up.
        QFile entry(folder("data/applications") + "/pondrel-test-mail.desktop");
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=Test Mail\nExec=true %u\n");
        // Closing flushes the entry to disk before xdg-mime, a separate process, needs it.
        entry.close();
        QProcess xdgMime;
        // Error output is merged in so that the message of the exit code check below can show it.
        xdgMime.setProcessChannelMode(QProcess::MergedChannels);
        // The child inherits the environment changed in SetUp, so the default is recorded in the
        // temporary configuration and not in the user's own.
        xdgMime.start("xdg-mime", {"default", "pondrel-test-mail.desktop",
                                   "x-scheme-handler/" + scheme});
        ASSERT_TRUE(xdgMime.waitForStarted(10000)) << "xdg-mime is missing (package xdg-utils)";
        ASSERT_TRUE(xdgMime.waitForFinished(10000));
        ASSERT_EQ(xdgMime.exitCode(), 0) << xdgMime.readAll().toStdString();
    }

    QTemporaryDir m_Dir;
    // The names point into the static arrays above and stay valid; a null value marks a variable
    // that was not set.
    QList<QPair<const char*, QByteArray>> m_Saved;
    Ovra::Test::LogCapture m_Log;
};

TEST_F(DefaultAppsTest, RegisteredMailHandlerAnswersWithoutLookingForMailApp) {
    writeLaunchServices({{"http", "com.example.browser"}, {"mailto", "com.example.mail"}});
    // Mail.app is present as well, so the missing log lines below prove that the registered
    // handler was enough.
    installMailApp();
    EXPECT_TRUE(Utils::DefaultApps::isDefaultAppSetForProtocol("mailto"));
    EXPECT_TRUE(m_Log.contains("Found app: com.example.mail for ext/protocol: mailto"));
    EXPECT_FALSE(m_Log.contains("Did not find preset app"));
    EXPECT_FALSE(m_Log.contains("Mail.app"));
}

TEST_F(DefaultAppsTest, UnregisteredMailFallsBackToTheMailApplication) {
    writeLaunchServices({{"http", "com.example.browser"}});
    EXPECT_FALSE(Utils::DefaultApps::isDefaultAppSetForProtocol("mailto"));
    EXPECT_TRUE(m_Log.contains("Did not find preset app for ext/protocol: mailto"));

    const QString mailApp = installMailApp();
    // Without clearing, lines of the first query would remain and could satisfy the check of the
    // second.
    m_Log.clear();
    EXPECT_TRUE(Utils::DefaultApps::isDefaultAppSetForProtocol("mailto"));
    EXPECT_TRUE(m_Log.contains(
        ("Found '" + mailApp + "' for search value 'Mail.app' of default app.").toStdString()));
}

// The registered handler is matched without case, the mail fallback only
// for the scheme written exactly.
TEST_F(DefaultAppsTest, CapitalSchemeFindsItsHandlerButNotTheFallback) {
    installMailApp();
    writeLaunchServices({{"http", "com.example.browser"}});
    EXPECT_FALSE(Utils::DefaultApps::isDefaultAppSetForProtocol("MAILTO"));
    // Mail.app is installed, yet this line is absent: the capital spelling never entered the
    // fallback, so the false answer is not a failed search for the application.
    EXPECT_FALSE(m_Log.contains("Did not find preset app"));

    writeLaunchServices({{"mailto", "com.example.mail"}});
    EXPECT_TRUE(Utils::DefaultApps::isDefaultAppSetForProtocol("MAILTO"));
    // The second file no longer lists http, so this is false although case is ignored.
    EXPECT_FALSE(Utils::DefaultApps::isDefaultAppSetForProtocol("HTTP"));
}

TEST_F(DefaultAppsTest, EmptySchemeIsRefusedWithOneWarning) {
    // The entry has the same text as the query, so plain matching would find it; a false answer
    // shows that the query is refused first.
    writeLaunchServices({{"", "com.example.nothing"}});
    EXPECT_FALSE(Utils::DefaultApps::isDefaultAppSetForProtocol(""));
    size_t warnings = 0;
    for (const Ovra::Test::CapturedLine& line : m_Log.lines())
        if (line.message.find("No valid search data given.") != std::string::npos) {
            ++warnings;
            EXPECT_EQ(line.level, Ovra::Test::LogCapture::warn());
        }
    // The exact count catches a repeated warning as well as a missing one.
    EXPECT_EQ(warnings, 1u);
}

// Without the Launch Services file the desktop's scheme handlers answer.
TEST_F(DefaultAppsTest, WithoutLaunchServicesTheDesktopsHandlerAnswers) {
    // Asked before registering, this shows that nothing outside the temporary folders answers, so
    // the later true comes from the test's own entry.
    EXPECT_FALSE(Utils::DefaultApps::isDefaultAppSetForProtocol("mailto"));
    registerDesktopHandler("mailto");
    EXPECT_TRUE(Utils::DefaultApps::isDefaultAppSetForProtocol("mailto"));
    EXPECT_TRUE(
        m_Log.contains("Found app: pondrel-test-mail.desktop for ext/protocol: mailto"));
    // Case matters on this route, unlike with the handlers of the Launch Services file.
    EXPECT_FALSE(Utils::DefaultApps::isDefaultAppSetForProtocol("MAILTO"));
    EXPECT_FALSE(Utils::DefaultApps::isDefaultAppSetForProtocol("sip"));
}

// Texts that are no scheme never reach the desktop's tools.
TEST_F(DefaultAppsTest, WithoutLaunchServicesTextsThatAreNoSchemeHaveNoHandler) {
    // With mailto registered, a text wrongly trimmed or cut down to "mailto" would be answered
    // with true and fail the loop.
    registerDesktopHandler("mailto");
    for (const char* text : {"mailto extra", "mailto;", "*", "x-scheme-handler/mailto", "1mailto"}) {
        // Adds the current text to a failure message, which would otherwise not tell which of the
        // five failed.
        SCOPED_TRACE(text);
        EXPECT_FALSE(Utils::DefaultApps::isDefaultAppSetForProtocol(text));
    }
}

}  // namespace

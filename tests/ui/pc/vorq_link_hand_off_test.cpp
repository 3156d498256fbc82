// "vorq:" links handed to the program: as a first start's argument, as a
// second start's hand-off message, and by the desktop's scheme handler. This
// process is the running instance; the built program is started again.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/corlen/client.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "tests/support/event_loop_runner.h"
#include "tests/ui/pc/support/link_joins.h"
#include "tests/ui/pc/support/second_start.h"
#include "tests/ui/pc/support/started_program.h"
#include "ui/pc/application.h"

namespace {

const QString kPayload = QStringLiteral(
    "Y2FsbD0ic2lwOisxNTU1MTIzNEBicmlkZ2UuZXhhbXBsZS5jb207MTIzNCM1Njc4IyI7Y2hhdD0icm9vbTFAY29u"
    "Zi5leGFtcGxlLmNvbSI=");
const QString kLink = QStringLiteral("vorq:") + kPayload;
const QString kCall = QStringLiteral("sip:+15551234@bridge.example.com;1234#5678#");
const QString kChat = QStringLiteral("room1@conf.example.com");
const std::string kMaskedLine = R"(vorq:call="***";chat="***")";

using PondrelTest::runWhileServing;

class VorqLinkHandOff : public PondrelTest::StartedProgram {
protected:
    // What the links lead to, from the next sign-in on.
    void watchJoins() { m_Links = std::make_unique<PondrelTest::LinkJoins>(app().getClient(), m_Log); }

    int handlerStarts() const { return m_Links ? m_Links->handlerStarts() : 0; }
    bool waitForHandlerStart() {
        return TestSupport::spinUntil([this] { return handlerStarts() > 0; }, 10000);
    }
    QList<PondrelTest::LinkJoins::Join> joins() const {
        return m_Links ? m_Links->joins() : QList<PondrelTest::LinkJoins::Join>();
    }

    // The one line about the link is the masked one; nothing else holds the
    // link, its payload or a value of its tags.
    void expectOnlyTheMaskedLine() {
        std::vector<std::string> about;
        for (const std::string& line : m_Log.messages()) {
            for (const QString& secret : {kPayload.left(16), kCall, kChat, QStringLiteral("1234#5678")})
                EXPECT_EQ(line.find(secret.toStdString()), std::string::npos) << line;
            const size_t at = line.find("vorq:");
            if (at != std::string::npos) about.push_back(line.substr(at));
        }
        EXPECT_EQ(about, std::vector<std::string>{kMaskedLine});
    }

    // The join asks for the room the whole link names.
    void expectJoinedWithTheLinksValues() {
        ASSERT_TRUE(TestSupport::spinUntil([this] { return !joins().isEmpty(); }));
        ASSERT_EQ(joins().size(), 1);
        EXPECT_EQ(joins().first().call, kCall);
        EXPECT_EQ(joins().first().chat, kChat);
    }

    std::unique_ptr<PondrelTest::LinkJoins> m_Links;
};

TEST_F(VorqLinkHandOff, ASecondStartsLinkJoinsInTheRunningInstance) {
    ASSERT_TRUE(start());
    watchJoins();
    ASSERT_NE(signInAndWait(), nullptr);
    m_Log.clear();
    QProcess second;
    EXPECT_EQ(runWhileServing(second, QStringLiteral(PONDREL_PROGRAM), {kLink}), 0);
    ASSERT_TRUE(waitForHandlerStart());
    EXPECT_EQ(handlerStarts(), 1);
    expectJoinedWithTheLinksValues();
    expectOnlyTheMaskedLine();
}

TEST_F(VorqLinkHandOff, AFirstStartsLinkIsHandledAfterStartUpAndJoinsWithTheSession) {
    ASSERT_TRUE(start(true, {kLink.toUtf8()}));
    watchJoins();
    EXPECT_EQ(handlerStarts(), 1);
    ASSERT_NE(signInAndWait(), nullptr);
    expectJoinedWithTheLinksValues();
    expectOnlyTheMaskedLine();
}

TEST_F(VorqLinkHandOff, ASecondStartWithoutArgumentsOnlyActivates) {
    ASSERT_TRUE(start());
    watchJoins();
    QProcess second;
    EXPECT_EQ(runWhileServing(second, QStringLiteral(PONDREL_PROGRAM), {}), 0);
    TestSupport::spinFor(300);
    EXPECT_EQ(handlerStarts(), 0);
    EXPECT_FALSE(m_Log.contains("vorq:"));
    // Nothing waits to be joined at the sign-in either.
    ASSERT_NE(signInAndWait(), nullptr);
    TestSupport::spinFor(300);
    EXPECT_EQ(handlerStarts(), 0);
    EXPECT_TRUE(joins().isEmpty());
}

// Desktop folders of the test's own and no desktop environment, so that only
// the program's entry answers for the scheme.
class DesktopSchemeHandler : public VorqLinkHandOff {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_Desktop.isValid());
        m_Env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                 "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID",
                                 "WAYLAND_DISPLAY", "BROWSER", "DISPLAY"})
            m_Env.remove(QString::fromLatin1(name));
        // xdg-open answers with the exit code of the start it makes, which
        // only hands its link over and ends; a library it loaded can leave a
        // block behind at exit from a module already unloaded, which no
        // suppression can name. Such a report still shows, but does not
        // turn a delivered link into a failed open.
        m_Env.insert(QStringLiteral("LSAN_OPTIONS"),
                     m_Env.value(QStringLiteral("LSAN_OPTIONS")) + QStringLiteral(":exitcode=0"));
        const QList<QPair<QString, QString>> folders = {{"XDG_DATA_HOME", "data"},
                                                        {"XDG_CONFIG_HOME", "config"},
                                                        {"XDG_DATA_DIRS", "data-system"},
                                                        {"XDG_CONFIG_DIRS", "config-system"}};
        for (const auto& folder : folders) {
            const QString path = m_Desktop.filePath(folder.second);
            ASSERT_TRUE(QDir().mkpath(path));
            m_Env.insert(folder.first, path);
        }
        ASSERT_TRUE(QDir().mkpath(applications()));
    }

    QString applications() const { return m_Desktop.filePath("data/applications"); }

    int run(const QString& program, const QStringList& arguments, QString* output = nullptr) {
        QProcess process;
        process.setProcessEnvironment(m_Env);
        if (!output) return runWhileServing(process, program, arguments);
        process.start(program, arguments);
        if (!process.waitForFinished(30000)) return -1;
        *output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        return process.exitCode();
    }

    QTemporaryDir m_Desktop;
    QProcessEnvironment m_Env;
};

TEST_F(DesktopSchemeHandler, TheRegisteredEntryHandsAClickedLinkToTheRunningInstance) {
    // The shipped entry, naming the program built here instead of the
    // installed one.
    QFile shipped(QStringLiteral(PONDREL_DESKTOP_ENTRY));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    QString entry = QString::fromUtf8(shipped.readAll());
    ASSERT_TRUE(entry.contains("@PONDREL_INSTALLED_PROGRAM@ %u\n"));
    entry.replace("@PONDREL_INSTALLED_PROGRAM@", QStringLiteral(PONDREL_PROGRAM));
    QFile copy(applications() + "/pondrel.desktop");
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(entry.toUtf8());
    copy.close();

    QString output;
    ASSERT_EQ(run("xdg-mime", {"default", "pondrel.desktop", "x-scheme-handler/vorq"}, &output), 0)
        << "xdg-mime (Debian package xdg-utils): " << output.toStdString();
    ASSERT_EQ(run("xdg-mime", {"query", "default", "x-scheme-handler/vorq"}, &output), 0);
    EXPECT_EQ(output, QStringLiteral("pondrel.desktop"));

    ASSERT_TRUE(start());
    watchJoins();
    QStringList received;
    QObject::connect(&app(), &QtSingleApplication::messageReceived,
                     [&received](const QString& message) { received << message; });

    // Without a display xdg-open leaves the entry alone.
    EXPECT_NE(run("xdg-open", {kLink}), 0);
    TestSupport::spinFor(300);
    EXPECT_TRUE(received.isEmpty());

    // xdg-open answers with the started program's exit code; what counts is
    // what reaches the running instance.
    m_Env.insert("DISPLAY", ":0");
    run("xdg-open", {kLink});
    ASSERT_TRUE(TestSupport::spinUntil([&received] { return !received.isEmpty(); }, 10000));
    EXPECT_EQ(received, QStringList{kLink});
    ASSERT_TRUE(waitForHandlerStart());
    EXPECT_EQ(handlerStarts(), 1);
    // Signed in, the user is taken to the link's room.
    ASSERT_NE(signInAndWait(), nullptr);
    expectJoinedWithTheLinksValues();
}

// The install writes the entry for its prefix; a prefix with a blank, as a
// desktop that reads the entry's quotes (GLib's launcher) starts it.
TEST_F(DesktopSchemeHandler, AnInstallPrefixWithABlankStillStartsTheProgram) {
    const QString folder = m_Desktop.filePath(QStringLiteral("Program Files/bin"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString program = folder + QStringLiteral("/Pondrel");
    ASSERT_TRUE(QFile::link(QStringLiteral(PONDREL_PROGRAM), program));
    QString output;
    ASSERT_EQ(run(QStringLiteral(PONDREL_CMAKE),
                  {QStringLiteral("-DTEMPLATE=" PONDREL_DESKTOP_ENTRY),
                   QStringLiteral("-DOUTPUT=") + applications() + QStringLiteral("/pondrel.desktop"),
                   QStringLiteral("-DPROGRAM=") + program, QStringLiteral("-P"),
                   QStringLiteral(PONDREL_DESKTOP_ENTRY_WRITER)},
                  &output),
              0)
        << output.toStdString();
    ASSERT_EQ(run("xdg-mime", {"default", "pondrel.desktop", "x-scheme-handler/vorq"}, &output), 0)
        << "xdg-mime (Debian package xdg-utils): " << output.toStdString();

    ASSERT_TRUE(start());
    QStringList received;
    QObject::connect(&app(), &QtSingleApplication::messageReceived,
                     [&received](const QString& message) { received << message; });
    ASSERT_EQ(run("gio", {"open", kLink}, &output), 0) << "gio (Debian package libglib2.0-bin): "
                                                        << output.toStdString();
    ASSERT_TRUE(TestSupport::spinUntil([&received] { return !received.isEmpty(); }, 10000));
    EXPECT_EQ(received, QStringList{kLink});
}

}  // namespace

// The run command's display: without one of the user's, an Xvfb of its own
// with a window manager, both gone when the program ends or the script is
// told to stop; with the user's display nothing of it starts.
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <signal.h>

#include <cerrno>
#include <memory>

#include "tests/support/event_loop_runner.h"
#include "tests/support/private_x_server.h"

namespace {

const char kScript[] = PONDREL_SCRIPTS_DIR "/own-display";

bool processGone(qint64 pid) { return pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

// Whether a window manager runs on the display: one that follows the
// desktop conventions names its check window on the root window.
bool managed(const QString& display) {
    xcb_connection_t* connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    const char name[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr);
    bool found = false;
    if (atom && atom->atom != XCB_ATOM_NONE) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_get_property_reply_t* property = xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
        found = property && xcb_get_property_value_length(property) == 4;
        free(property);
    }
    free(atom);
    xcb_disconnect(connection);
    return found;
}

// The script running a shell that reports its display and then waits for a
// line on its input.
class OwnDisplayTest : public ::testing::Test {
protected:
    void start(const QProcessEnvironment& environment) {
        m_Script.setProcessEnvironment(environment);
        m_Script.setProcessChannelMode(QProcess::MergedChannels);
        m_Script.start(QString::fromLatin1(kScript),
                       {QStringLiteral("sh"), QStringLiteral("-c"),
                        QStringLiteral("echo \"shown on $DISPLAY\"; read line")});
        ASSERT_TRUE(m_Script.waitForStarted());
        ASSERT_TRUE(TestSupport::spinUntil(
            [this] {
                m_Output += QString::fromLocal8Bit(m_Script.readAll());
                return m_Output.contains(QStringLiteral("shown on")) &&
                       m_Output.indexOf(QLatin1Char('\n'), m_Output.indexOf(QStringLiteral("shown on"))) > 0;
            },
            20000))
            << m_Output.toStdString();
    }
    QString shownOn() const {
        return QRegularExpression(QStringLiteral("shown on (\\S*)")).match(m_Output).captured(1);
    }
    qint64 pidOf(const char* what) const {
        return QRegularExpression(QString::fromLatin1(what) + QStringLiteral(" \\(?pid (\\d+)"))
            .match(m_Output)
            .captured(1)
            .toLongLong();
    }
    static QProcessEnvironment withoutDisplay() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        return environment;
    }
    void TearDown() override {
        if (m_Script.state() != QProcess::NotRunning) {
            m_Script.terminate();
            m_Script.waitForFinished(10000);
        }
    }

    TestSupport::CoreApplication m_App;
    QProcess m_Script;
    QString m_Output;
};

TEST_F(OwnDisplayTest, WithoutADisplayTheCommandGetsAManagedOneThatEndsWithIt) {
    start(withoutDisplay());
    const QString display = shownOn();
    const qint64 server = pidOf("Xvfb");
    const qint64 manager = pidOf("openbox");
    ASSERT_FALSE(display.isEmpty()) << m_Output.toStdString();
    ASSERT_GT(server, 0) << m_Output.toStdString();
    ASSERT_GT(manager, 0) << "openbox did not start (Debian package openbox): "
                          << m_Output.toStdString();
    EXPECT_TRUE(TestSupport::spinUntil([&] { return managed(display); }, 10000));

    m_Script.write("done\n");
    ASSERT_TRUE(m_Script.waitForFinished(10000));
    EXPECT_EQ(m_Script.exitCode(), 0);
    EXPECT_TRUE(processGone(manager));
    EXPECT_TRUE(processGone(server));
}

TEST_F(OwnDisplayTest, StoppingTheScriptStopsTheCommandAndTheDisplay) {
    for (int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        m_Output.clear();
        start(withoutDisplay());
        const qint64 server = pidOf("Xvfb");
        const qint64 manager = pidOf("openbox");
        ASSERT_GT(manager, 0) << m_Output.toStdString();
        kill(static_cast<pid_t>(m_Script.processId()), signal);
        ASSERT_TRUE(m_Script.waitForFinished(10000));
        EXPECT_NE(m_Script.exitCode(), 0);
        EXPECT_TRUE(processGone(manager));
        EXPECT_TRUE(processGone(server));
    }
}

TEST_F(OwnDisplayTest, TheUsersDisplayIsUsedAsItIs) {
    TestSupport::PrivateXServer users;
    ASSERT_TRUE(users.isRunning());
    QProcessEnvironment environment = withoutDisplay();
    environment.insert(QStringLiteral("DISPLAY"), users.display());
    start(environment);
    EXPECT_EQ(shownOn(), users.display());
    EXPECT_EQ(pidOf("openbox"), 0) << m_Output.toStdString();
    EXPECT_FALSE(managed(users.display()));
    m_Script.write("done\n");
    ASSERT_TRUE(m_Script.waitForFinished(10000));
    EXPECT_EQ(m_Script.exitCode(), 0);
}

}  // namespace

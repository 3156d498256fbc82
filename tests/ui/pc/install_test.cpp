#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "tests/support/event_loop_runner.h"

// The program as a user gets it: the test build installed into a prefix of the
// test's own and started from there, with nothing of the build tree in reach.

namespace {

const QString kAgreementTitle = QStringLiteral("End User License Agreement");

// Runs a command to its end; its exit code, with both channels in output.
int run(const QString& program, const QStringList& arguments, QString* output,
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(180000)) {
        process.kill();
        process.waitForFinished(1000);
        *output = program + QStringLiteral(" did not finish: ") + process.errorString();
        return -1;
    }
    *output = QString::fromLocal8Bit(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// The environment of a user who has nothing of this build in the library path.
QProcessEnvironment withoutBuildTree() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("LD_LIBRARY_PATH"));
    return environment;
}

// The X server's names of its viewable windows (either naming property, at
// any depth), or nothing when it cannot be reached.
class XWindowNames {
public:
    explicit XWindowNames(const QByteArray& display)
        : m_Connection(xcb_connect(display.constData(), nullptr)) {}
    ~XWindowNames() { xcb_disconnect(m_Connection); }
    XWindowNames(const XWindowNames&) = delete;
    XWindowNames& operator=(const XWindowNames&) = delete;

    bool connected() const { return !xcb_connection_has_error(m_Connection); }

    QStringList viewable() {
        QStringList names;
        if (!connected()) return names;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_Connection)).data;
        collect(screen->root, names);
        return names;
    }

private:
    void collect(xcb_window_t window, QStringList& names) {
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> tree(
            xcb_query_tree_reply(m_Connection, xcb_query_tree(m_Connection, window), nullptr),
            &free);
        if (!tree) return;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            if (isViewable(children[i])) {
                const QString name = nameOf(children[i]);
                if (!name.isEmpty()) names << name;
            }
            collect(children[i], names);
        }
    }

    bool isViewable(xcb_window_t window) {
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&free)> attributes(
            xcb_get_window_attributes_reply(
                m_Connection, xcb_get_window_attributes(m_Connection, window), nullptr),
            &free);
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    QString nameOf(xcb_window_t window) {
        const QString netName = property(window, atom("_NET_WM_NAME"), atom("UTF8_STRING"));
        return netName.isEmpty() ? property(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING) : netName;
    }

    xcb_atom_t atom(const char* name) {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
            xcb_intern_atom_reply(m_Connection,
                                  xcb_intern_atom(m_Connection, 0, uint16_t(strlen(name)), name),
                                  nullptr),
            &free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    QString property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
            xcb_get_property_reply(
                m_Connection, xcb_get_property(m_Connection, 0, window, name, type, 0, 1024),
                nullptr),
            &free);
        if (!reply) return QString();
        const auto* text = static_cast<const char*>(xcb_get_property_value(reply.get()));
        return QString::fromUtf8(text, xcb_get_property_value_length(reply.get()));
    }

    xcb_connection_t* m_Connection;
};

// The prefix the suite's fixture installed the build into.
class InstalledProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFile::exists(program()))
            << "no installed program at " << program().toStdString()
            << ": the fixture test pondrel_install_tests.install installs it";
    }

    QString program() const { return m_Prefix.filePath(QStringLiteral("bin/Pondrel")); }

    TestSupport::CoreApplication m_App;
    const QDir m_Prefix{QStringLiteral(PONDREL_INSTALLED_PREFIX)};
};

TEST_F(InstalledProgram, EveryLibraryOfTheProgramAndItsLibrariesResolves) {
    QStringList binaries{program()};
    QDirIterator libraries(m_Prefix.filePath(QStringLiteral("lib")), {QStringLiteral("*.so*")},
                           QDir::Files);
    while (libraries.hasNext()) binaries << libraries.next();

    // Nothing missing, and nothing taken from the build tree the install came from.
    QStringList unresolved;
    for (const QString& binary : binaries) {
        QString output;
        ASSERT_EQ(run(QStringLiteral("ldd"), {binary}, &output, withoutBuildTree()), 0)
            << binary.toStdString() << ":\n"
            << output.toStdString();
        for (const QString& line : output.split(QLatin1Char('\n'))) {
            // The prefix lies in the build tree; a path there is the install's own.
            const QString resolved = QString(line).remove(m_Prefix.path());
            if (line.contains(QStringLiteral("not found")) ||
                resolved.contains(QStringLiteral(PONDREL_BUILD_DIR)))
                unresolved << binary + QStringLiteral(": ") + line.trimmed();
        }
    }
    EXPECT_TRUE(unresolved.isEmpty()) << unresolved.join(QLatin1Char('\n')).toStdString();
}

// The desktop hands "vorq:" links to the installed program by this entry.
TEST_F(InstalledProgram, ItsDesktopEntryNamesTheInstalledProgramForVorqLinks) {
    QFile entry(m_Prefix.filePath(QStringLiteral("share/applications/pondrel.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'));
    EXPECT_EQ(lines.value(0), QStringLiteral("[Desktop Entry]"));
    for (const char* line : {"Type=Application", "Name=Pondrel", "MimeType=x-scheme-handler/vorq;",
                             "NoDisplay=true"})
        EXPECT_TRUE(lines.contains(QLatin1String(line))) << line;
    EXPECT_TRUE(lines.contains(QStringLiteral("Exec=") + program() + QStringLiteral(" %u")))
        << lines.join(QLatin1Char('\n')).toStdString();
}

TEST_F(InstalledProgram, StartsWithTheAgreementWindowOnTheSuiteDisplay) {
    const QByteArray display = qgetenv("PONDREL_XVFB_DISPLAY");
    ASSERT_FALSE(display.isEmpty())
        << "PONDREL_XVFB_DISPLAY is not set: run the suite through scripts/test, "
           "which starts Xvfb (Debian package xvfb)";
    XWindowNames windows(display);
    ASSERT_TRUE(windows.connected()) << "no X server on " << display.constData();

    // A new user: an empty home, the display and nothing else of the suite's.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("runtime")));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = withoutBuildTree();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLocal8Bit(display));

    QProcess pondrel;
    pondrel.setProcessEnvironment(environment);
    pondrel.setWorkingDirectory(home.path());
    pondrel.setProcessChannelMode(QProcess::MergedChannels);
    pondrel.start(program(), QStringList());
    ASSERT_TRUE(pondrel.waitForStarted(10000)) << pondrel.errorString().toStdString();

    // The shared display is asked a few times a second, not after every event.
    QStringList seen;
    QElapsedTimer sinceAsked;
    TestSupport::spinUntil(
        [&] {
            if (sinceAsked.isValid() && sinceAsked.elapsed() < 200) return false;
            sinceAsked.start();
            seen = windows.viewable();
            return seen.contains(kAgreementTitle) || pondrel.state() == QProcess::NotRunning;
        },
        90000);
    const bool ended = pondrel.state() == QProcess::NotRunning;
    if (!ended) {
        pondrel.terminate();
        if (!pondrel.waitForFinished(5000)) {
            pondrel.kill();
            pondrel.waitForFinished(5000);
        }
    }
    EXPECT_TRUE(seen.contains(kAgreementTitle))
        << "no window \"" << kAgreementTitle.toStdString()
        << "\" appeared; windows: " << seen.join(QStringLiteral(", ")).toStdString();
    EXPECT_FALSE(ended) << "the installed program ended by itself (exit code "
                        << pondrel.exitCode() << ")";
    if (::testing::Test::HasFailure())
        std::cerr << "--- output of the installed program ---\n"
                  << pondrel.readAll().toStdString() << "--- end ---\n";
}

}  // namespace

// Start to first window: the installed program and a minimal QML window,
// each started on an Xvfb of the benchmark's own, timed from the start of
// the process to the first top-level window the X server maps. A first
// start has a fresh home folder, later starts reuse it. The programs
// alternate, three starts each; the median is reported with the ratio
// ours/minimal (goal: at most 1.5, and under 0.3 s).
//
//   bench_startup [installed Pondrel] (default: the install prefix's)
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 3;
constexpr int kLimitMs = 60000;

// An Xvfb of our own; the display number is the one it picks.
class PrivateDisplay {
public:
    bool start() {
        int pipe[2];
        if (::pipe(pipe) != 0) return false;
        m_Server.setProgram(QStringLiteral("Xvfb"));
        m_Server.setArguments({QStringLiteral("-displayfd"), QString::number(pipe[1]),
                               QStringLiteral("-screen"), QStringLiteral("0"),
                               QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"),
                               QStringLiteral("tcp")});
        m_Server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_Server.start();
        ::close(pipe[1]);
        char number[16] = {};
        const ssize_t got = ::read(pipe[0], number, sizeof number - 1);
        ::close(pipe[0]);
        if (got <= 0) return false;
        m_Name = QStringLiteral(":") + QString::fromLatin1(number).trimmed();
        m_Connection = XOpenDisplay(m_Name.toLatin1().constData());
        if (!m_Connection) return false;
        XSelectInput(m_Connection, DefaultRootWindow(m_Connection), SubstructureNotifyMask);
        XSync(m_Connection, True);
        return true;
    }
    ~PrivateDisplay() {
        if (m_Connection) XCloseDisplay(m_Connection);
        m_Server.terminate();
        m_Server.waitForFinished(5000);
    }
    QString name() const { return m_Name; }

    // Milliseconds until the next top-level window is mapped; -1 when the
    // process ended or the limit passed first.
    qint64 awaitFirstMap(const QElapsedTimer& clock, QProcess& process) {
        while (clock.elapsed() < kLimitMs && process.state() != QProcess::NotRunning) {
            while (XPending(m_Connection)) {
                XEvent event;
                XNextEvent(m_Connection, &event);
                if (event.type == MapNotify && !event.xmap.override_redirect) return clock.elapsed();
            }
            pollfd wait{ConnectionNumber(m_Connection), POLLIN, 0};
            ::poll(&wait, 1, 20);
        }
        return -1;
    }
    void drain() {
        XSync(m_Connection, True);
    }

private:
    QProcess m_Server;
    QString m_Name;
    ::Display* m_Connection = nullptr;
};

qint64 timeToFirstWindow(PrivateDisplay& display, const QString& program, const QString& home) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display.name());
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    display.drain();
    QElapsedTimer clock;
    clock.start();
    process.start(program, QStringList());
    if (!process.waitForStarted(kLimitMs)) return -1;
    const qint64 mapped = display.awaitFirstMap(clock, process);
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    return mapped;
}

double median(std::vector<qint64> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : double(values[values.size() / 2]);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QString ours = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : QStringLiteral(PONDREL_INSTALLED_PROGRAM);
    const QString minimal = QStringLiteral(PONDREL_MINIMAL_QML_WINDOW);
    PrivateDisplay display;
    if (!display.start()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    std::vector<qint64> oursFirst, oursLater, minimalFirst, minimalLater;
    for (int run = 0; run < kRuns; ++run) {
        QTemporaryDir oursHome, minimalHome;
        oursFirst.push_back(timeToFirstWindow(display, ours, oursHome.path()));
        minimalFirst.push_back(timeToFirstWindow(display, minimal, minimalHome.path()));
        oursLater.push_back(timeToFirstWindow(display, ours, oursHome.path()));
        minimalLater.push_back(timeToFirstWindow(display, minimal, minimalHome.path()));
    }
    for (const auto* list : {&oursFirst, &oursLater, &minimalFirst, &minimalLater})
        if (std::find(list->begin(), list->end(), -1) != list->end()) {
            std::fprintf(stderr, "a program mapped no window within %d ms\n", kLimitMs);
            return 1;
        }
    std::printf("%-14s %12s %12s %12s\n", "start", "ours ms", "minimal ms", "ours/minimal");
    const struct {
        const char* name;
        const std::vector<qint64>& ours;
        const std::vector<qint64>& minimal;
    } rows[] = {{"first", oursFirst, minimalFirst}, {"later", oursLater, minimalLater}};
    for (const auto& row : rows)
        std::printf("%-14s %12.0f %12.0f %12.2f\n", row.name, median(row.ours),
                    median(row.minimal), median(row.ours) / median(row.minimal));
    return 0;
}

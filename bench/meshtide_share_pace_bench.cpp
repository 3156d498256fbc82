// What a viewer of a desktop share sees, beside a VNC pair on the same
// display and the same scripted changes. Ours: Alice's core shares an Xvfb
// of the benchmark's own in a room of the tests' conference server, Bob's
// core views it, each in a process of its own as the program runs them.
// VNC: Debian's x11vnc serves the same display to a libvncclient viewer.
// Scenes (bench/share_pace/scene_painter.h): a clock ticking, a window moving
// 20 times a second, text scrolling. Per scene and side: frames per second
// the viewer saw, the median and 95th-percentile delay from a change on the
// display to the viewer's frame showing it, bytes per second the viewer
// read, and the sharer's processor time; then one ratio line per scene.
//   bench_meshtide_share_pace [seconds per scene, 10 by default]
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

#include "bench/share_pace/marker.h"
#include "bench/share_pace/room_roles.h"
#include "bench/share_pace/scene_painter.h"
#include "bench/share_pace/vnc_viewer.h"
#include "tests/meshtide/support/fake_conference_server.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/private_x_server.h"

namespace {

using SharePace::monotonicMs;
using TestSupport::spinUntil;

constexpr int kStartMs = 30000;
// After a scene's last change: time for its last frames to arrive.
constexpr int kDrainMs = 1500;
const char* const kScenes[] = {"clock", "window", "scroll"};
// Each scene's change numbers start here, above the previous scene's.
constexpr int kSceneNumbers = 20000;

QString loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(' ', 0, 2) : QString();
}

// Processor seconds (user and system) the process has used.
double cpuSeconds(qint64 pid) {
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = file.readAll().split(')').last().trimmed().split(' ');
    // After the name: state is field 3, utime 14 and stime 15.
    if (fields.size() < 13) return 0;
    return (fields[11].toDouble() + fields[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// Bytes the process has read (its sockets' and files').
double bytesRead(qint64 pid) {
    QFile file(QStringLiteral("/proc/%1/io").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith("rchar:")) return line.mid(6).trimmed().toDouble();
    return 0;
}

int freePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// A child process whose output lines are kept as they arrive.
class Child {
public:
    Child(const QString& name, const QString& program, const QStringList& arguments,
          const QProcessEnvironment& environment)
        : m_Name(name) {
        m_Process.setProcessEnvironment(environment);
        m_Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&m_Process, &QProcess::readyReadStandardOutput, [this] {
            while (m_Process.canReadLine()) m_Lines << QString::fromUtf8(m_Process.readLine()).trimmed();
        });
        m_Process.start(program, arguments);
    }
    ~Child() {
        if (m_Process.state() == QProcess::NotRunning) return;
        m_Process.closeWriteChannel();
        if (!m_Process.waitForFinished(3000)) {
            m_Process.terminate();
            if (!m_Process.waitForFinished(3000)) m_Process.kill();
            m_Process.waitForFinished(3000);
        }
    }

    bool waitFor(const QString& line) {
        const bool seen = spinUntil([&] { return m_Lines.contains(line) || m_Process.state() == QProcess::NotRunning; },
                                    kStartMs) &&
                          m_Lines.contains(line);
        if (!seen) std::fprintf(stderr, "%s never said \"%s\"\n", qPrintable(m_Name), qPrintable(line));
        return seen;
    }
    void tell(const QByteArray& line) { m_Process.write(line + '\n'); }
    qint64 pid() const { return m_Process.processId(); }
    // The lines "WORD MS N" said so far, as (MS, N).
    std::vector<std::pair<double, int>> timed(const QString& word) const {
        std::vector<std::pair<double, int>> found;
        for (const QString& line : m_Lines) {
            const QStringList parts = line.split(' ');
            if (parts.size() == 3 && parts[0] == word) found.emplace_back(parts[1].toDouble(), parts[2].toInt());
        }
        return found;
    }
    QProcess& process() { return m_Process; }

private:
    QString m_Name;
    QProcess m_Process;
    QStringList m_Lines;
};

struct Figures {
    double framesPerSecond = 0;
    double medianDelayMs = 0;
    double p95DelayMs = 0;
    double bytesPerSecond = 0;
    double cpuPercent = 0;
    int changes = 0;
    int unseen = 0;
};

double percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(share * double(values.size() - 1) + 0.5))];
}

// The figures of a scene from the painter's changes and the viewer's frames
// (bytes and processor time are measured over the whole scene).
Figures figuresOf(const std::vector<std::pair<double, int>>& changes,
                  const std::vector<std::pair<double, int>>& frames, int first) {
    Figures figures;
    // Frames per second while the scene changed: from its first change to
    // its last.
    double from = 0, to = 0;
    for (const auto& [at, number] : changes) {
        if (number < first) continue;
        if (from == 0) from = at;
        to = at;
    }
    int seenFrames = 0;
    for (const auto& [at, number] : frames)
        if (number >= first && at >= from && at <= to) ++seenFrames;
    figures.framesPerSecond = to > from ? seenFrames * 1000.0 / (to - from) : 0;
    std::vector<double> delays;
    for (const auto& change : changes) {
        const double changedAt = change.first;
        const int number = change.second;
        if (number < first) continue;
        ++figures.changes;
        const auto shown = std::find_if(frames.begin(), frames.end(),
                                        [number](const auto& frame) { return frame.second >= number; });
        if (shown == frames.end()) {
            ++figures.unseen;
            continue;
        }
        delays.push_back(shown->first - changedAt);
    }
    figures.medianDelayMs = percentile(delays, 0.5);
    figures.p95DelayMs = percentile(delays, 0.95);
    return figures;
}

// A sharer and its viewer, running.
struct Pair {
    qint64 sharer;
    Child* viewer;
};

class Bench {
public:
    Bench(const QString& display, int seconds) : m_Seconds(seconds) {
        m_Environment = QProcessEnvironment::systemEnvironment();
        for (const char* proxy : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            m_Environment.remove(QString::fromLatin1(proxy));
        m_Environment.insert(QStringLiteral("no_proxy"), QStringLiteral("127.0.0.1,localhost"));
        m_Environment.insert(QStringLiteral("DISPLAY"), display);
        m_Environment.insert(QStringLiteral("HOME"), m_Home.path());
        m_Environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_Home.path() + QStringLiteral("/.config"));
        m_Environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // The sharer's per-frame debug lines would cost it more than its frames.
        m_Environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=false"));
        m_Environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_Home.path());
        m_Display = display;
    }

    std::unique_ptr<Child> child(const QString& name, const QStringList& arguments, bool onDisplay = true) {
        QProcessEnvironment environment = m_Environment;
        if (!onDisplay) environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return std::make_unique<Child>(name, QCoreApplication::applicationFilePath(), arguments, environment);
    }

    // Each scene painted on the display while the pair runs.
    std::vector<Figures> scenes(const Pair& pair) {
        std::vector<Figures> all;
        int first = 1;
        for (const char* scene : kScenes) {
            const double cpuBefore = cpuSeconds(pair.sharer);
            const double readBefore = bytesRead(pair.viewer->pid());
            auto painter = child(QStringLiteral("painter"), {QStringLiteral("--paint"), QString::fromLatin1(scene),
                                                             QString::number(first)});
            const double from = monotonicMs();
            TestSupport::spinFor(m_Seconds * 1000);
            const double to = monotonicMs();
            const double cpu = cpuSeconds(pair.sharer) - cpuBefore;
            const double read = bytesRead(pair.viewer->pid()) - readBefore;
            const auto changes = painter->timed(QStringLiteral("change"));
            painter.reset();
            TestSupport::spinFor(kDrainMs);
            Figures figures = figuresOf(changes, pair.viewer->timed(QStringLiteral("frame")), first);
            figures.bytesPerSecond = read * 1000.0 / (to - from);
            figures.cpuPercent = cpu * 100000.0 / (to - from);
            all.push_back(figures);
            first += kSceneNumbers;
        }
        return all;
    }

    bool ours(std::vector<Figures>& figures) {
        Meshtide::Test::FakeConferenceServer server;
        if (!server.start(Meshtide::Test::FakeConferenceServer::roomScenario(
                QJsonObject{{"alice", "alice-secret"}, {"bob", "bob-secret"}}))) {
            std::fprintf(stderr, "the conference server did not start\n");
            return false;
        }
        server.setMaxSeconds(3600);
        const QString url = server.baseUrl();
        auto sharer = child(QStringLiteral("sharer"), {QStringLiteral("--share"), url});
        if (!sharer->waitFor(QStringLiteral("joined"))) return false;
        auto viewer = child(QStringLiteral("viewer"), {QStringLiteral("--view"), url}, false);
        if (!viewer->waitFor(QStringLiteral("joined"))) return false;
        sharer->tell("share");
        if (!sharer->waitFor(QStringLiteral("sharing")) || !viewer->waitFor(QStringLiteral("viewing"))) return false;
        figures = scenes({sharer->pid(), viewer.get()});
        return true;
    }

    bool vnc(std::vector<Figures>& figures) {
        const int port = freePort();
        Child server(QStringLiteral("x11vnc"), QStringLiteral("x11vnc"),
                     {QStringLiteral("-display"), m_Display, QStringLiteral("-rfbport"), QString::number(port),
                      QStringLiteral("-localhost"), QStringLiteral("-nopw"), QStringLiteral("-forever"),
                      QStringLiteral("-shared"), QStringLiteral("-quiet")},
                     m_Environment);
        const bool answers = spinUntil(
            [&] {
                QTcpSocket probe;
                probe.connectToHost(QHostAddress::LocalHost, quint16(port));
                return probe.waitForConnected(200);
            },
            kStartMs);
        if (!answers) {
            std::fprintf(stderr, "x11vnc did not answer on port %d\n", port);
            return false;
        }
        auto viewer = child(QStringLiteral("vnc viewer"), {QStringLiteral("--vnc-view"), QString::number(port)}, false);
        if (!viewer->waitFor(QStringLiteral("joined"))) return false;
        figures = scenes({server.pid(), viewer.get()});
        return true;
    }

private:
    int m_Seconds;
    QString m_Display;
    QTemporaryDir m_Home;
    QProcessEnvironment m_Environment;
};

void print(const char* scene, const char* side, const Figures& f) {
    std::printf("scene %-6s %-4s: frames %6.2f/s, delay median %7.1f ms p95 %7.1f ms (%d changes, %d never seen), "
                "%9.0f bytes/s, sharer cpu %5.1f %%\n",
                scene, side, f.framesPerSecond, f.medianDelayMs, f.p95DelayMs, f.changes, f.unseen, f.bytesPerSecond,
                f.cpuPercent);
}

double ratio(double ours, double theirs) { return theirs > 0 ? ours / theirs : 0; }

int orchestrate(int seconds) {
    TestSupport::PrivateXServer display(TestSupport::PrivateXServer::FlatDesktop());
    if (!display.isRunning()) {
        std::fprintf(stderr, "the Xvfb did not start\n");
        return 1;
    }
    std::printf("load before: %s; %d s per scene on %s\n", qPrintable(loadAverage()), seconds,
                qPrintable(display.display()));
    std::fflush(stdout);
    Bench bench(display.display(), seconds);
    std::vector<Figures> ours, vnc;
    if (!bench.ours(ours) || !bench.vnc(vnc)) return 1;
    for (size_t i = 0; i < std::size(kScenes); ++i) {
        print(kScenes[i], "ours", ours[i]);
        print(kScenes[i], "vnc", vnc[i]);
    }
    std::printf("load after: %s\n", qPrintable(loadAverage()));
    for (size_t i = 0; i < std::size(kScenes); ++i)
        std::printf("scene %s: frames ours/vnc %.2f, delay ours/vnc %.2f, bytes ours/vnc %.2f, cpu ours/vnc %.2f\n",
                    kScenes[i], ratio(ours[i].framesPerSecond, vnc[i].framesPerSecond),
                    ratio(ours[i].medianDelayMs, vnc[i].medianDelayMs),
                    ratio(ours[i].bytesPerSecond, vnc[i].bytesPerSecond),
                    ratio(ours[i].cpuPercent, vnc[i].cpuPercent));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const QString role = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (role == QLatin1String("--vnc-view") && argc > 2) return SharePace::runVncViewer(atoi(argv[2]));
    if (role == QLatin1String("--paint") && argc > 3) {
        QApplication app(argc, argv);
        return SharePace::ScenePainter(QString::fromLocal8Bit(argv[2]), atoi(argv[3])).run();
    }
    if ((role == QLatin1String("--share") || role == QLatin1String("--view")) && argc > 2) {
        QApplication app(argc, argv);
        const QString server = QString::fromLocal8Bit(argv[2]);
        return role == QLatin1String("--share") ? SharePace::runRoomSharer(server) : SharePace::runRoomViewer(server);
    }
    QCoreApplication app(argc, argv);
    return orchestrate(argc > 1 ? std::max(2, atoi(argv[1])) : 10);
}

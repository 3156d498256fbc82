// VScreen::capture of a 1920 x 1080 screen beside a bare xcb_shm_get_image of
// the same rectangle on a connection of its own, on an Xvfb the benchmark
// starts itself; rates in frames per second of wall time (the server does
// half the work) and their ratio.
#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include "bench/support/ratio_reporter.h"
#include "meshtide/bvStudio/ScreenCapture.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// Xvfb of the benchmark's own, on the display it picks itself.
class OwnXvfb {
public:
    OwnXvfb() {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        m_Pid = fork();
        if (m_Pid == 0) {
            close(fds[0]);
            const int devNull = open("/dev/null", O_WRONLY);
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten",
                   "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        for (char c = 0;;) {
            pollfd ready{fds[0], POLLIN, 0};
            if (poll(&ready, 1, 10000) <= 0 || read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (!number.empty()) m_Display = ":" + number;
    }
    ~OwnXvfb() {
        if (m_Pid <= 0) return;
        kill(m_Pid, SIGTERM);
        waitpid(m_Pid, nullptr, 0);
    }
    const std::string& display() const { return m_Display; }

private:
    pid_t m_Pid = -1;
    std::string m_Display;
};

void Capture1080p_Ours(benchmark::State& state) {
    VScreen capture(nullptr);
    TLowCapture::sCaptureMode = 102;
    const QRect screen(0, 0, kWidth, kHeight);
    for (auto _ : state) benchmark::DoNotOptimize(capture.capture(screen, false));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Capture1080p_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();

void Capture1080p_XcbShm(benchmark::State& state) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const size_t size = size_t(kWidth) * kHeight * 4;
    const int shmId = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    void* memory = shmat(shmId, nullptr, 0);
    const xcb_shm_seg_t segment = xcb_generate_id(connection);
    free(xcb_request_check(connection, xcb_shm_attach_checked(connection, segment, shmId, 0)));
    shmctl(shmId, IPC_RMID, nullptr);
    for (auto _ : state) {
        xcb_generic_error_t* error = nullptr;
        void* reply = xcb_shm_get_image_reply(
            connection,
            xcb_shm_get_image(connection, root, 0, 0, kWidth, kHeight, ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment, 0),
            &error);
        free(error);
        if (!reply) {
            state.SkipWithError("the server refused the shared-memory image");
            break;
        }
        free(reply);
        benchmark::DoNotOptimize(memory);
    }
    state.SetItemsProcessed(state.iterations());
    xcb_shm_detach(connection, segment);
    shmdt(memory);
    xcb_disconnect(connection);
}
BENCHMARK(Capture1080p_XcbShm)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    OwnXvfb server;
    if (server.display().empty()) {
        std::fprintf(stderr, "Xvfb did not start (Debian package xvfb)\n");
        return 1;
    }
    setenv("DISPLAY", server.display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QGuiApplication application(argc, argv);
    VScreen::Initialize();
    std::printf("frames per second (items/s); ours/them is VScreen::capture over the bare call\n");
    return BenchSupport::RunInterleaved(argc, argv);
}

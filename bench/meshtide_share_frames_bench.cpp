// Sharing a busy screen: a sequence of 1920 x 1080 frames (a text window
// scrolling, a 320 x 240 photo moving, a 64 x 64 square moving) through an
// own share (changes found by comparison, strips and their parts coded)
// beside libvncserver serving the same frames and changed rectangles to a
// libvncclient client in the same process, over loopback, with Tight and
// with ZRLE. It prints frames per second (the ratio reporter's table) and
// bytes per frame for each side, with ours over theirs.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <rfb/rfb.h>
#include <rfb/rfbclient.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/support/ratio_reporter.h"
#include "meshtide/bvStudio/SharingMgr.h"
#include "meshtide/bvStudio/SharingMgr_Share.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFrames = 24;

struct TFrame {
    QImage image;
    QList<QRect> changed;
};

QImage Photo() {
    QImage photo(320, 240, QImage::Format_RGB32);
    std::mt19937 random(3);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            photo.setPixel(x, y, qRgb((x + int(random() % 24)) % 256, (y * 2 + int(random() % 24)) % 256, (x + y) % 256));
    return photo;
}

// The frames and, for each, the areas that changed since the one before.
const std::vector<TFrame>& Frames() {
    static const std::vector<TFrame> frames = [] {
        std::vector<TFrame> result;
        const QImage photo = Photo();
        const QRect window(200, 100, 900, 800);
        QRect lastPhoto, lastSquare;
        for (int i = 0; i < kFrames; ++i) {
            QImage frame(kWidth, kHeight, QImage::Format_RGB32);
            frame.fill(qRgb(58, 110, 165));
            QPainter painter(&frame);
            painter.fillRect(window, Qt::white);
            // Lines of word-like bars, scrolled up by 6 pixels a frame.
            for (int line = 0; line < 60; ++line) {
                const int y = window.top() + 10 + line * 16 - (i * 6) % 16;
                if (y < window.top() || y + 10 > window.bottom()) continue;
                int x = window.left() + 12;
                std::mt19937 words(unsigned(line + i * 6 / 16));
                while (x < window.right() - 80) {
                    const int length = 20 + int(words() % 60);
                    painter.fillRect(QRect(x, y, length, 9), QColor(30, 30, 30));
                    x += length + 8;
                }
            }
            const QRect photoAt(1150 + (i * 13) % 400, 150 + (i * 7) % 300, 320, 240);
            painter.drawImage(photoAt.topLeft(), photo);
            const QRect square(1200 + (i * 29) % 600, 700 + (i * 11) % 300, 64, 64);
            painter.fillRect(square, QColor(220, 40, 40));
            painter.end();
            QList<QRect> changed = {window};
            if (i > 0) {
                changed << (lastPhoto | photoAt) << (lastSquare | square);
            }
            lastPhoto = photoAt;
            lastSquare = square;
            result.push_back({frame, changed});
        }
        return result;
    }();
    return frames;
}

std::map<std::string, double> gBytesPerFrame;

void Frames_Ours(benchmark::State& state) {
    const std::vector<TFrame>& frames = Frames();
    TSharingMgr registry;
    int64_t count = 0;
    int64_t bytes = 0;
    for (auto _ : state) {
        TSharingMgr::TShare share(&registry, "a.b.c", 0, 0, "c", QRect(0, 0, kWidth, kHeight), QSize(200, 200),
                                  QRegion(0, 0, kWidth, kHeight), QRegion(), 60, 60, TSessionConfig::kColorDepthFull,
                                  registry.greyTable, TSessionScope(), true);
        for (TSharingMgr::TShareImage base : share.update(frames[0].image, {}, false)) base.msgsDataSize();
        for (size_t i = 1; i < frames.size(); ++i) {
            for (TSharingMgr::TShareImage strip : share.update(frames[i].image, {}, true)) bytes += strip.msgsDataSize();
            ++count;
        }
    }
    state.SetItemsProcessed(count);
    gBytesPerFrame["Ours"] = count ? double(bytes) / double(count) : 0;
}

int FreeLoopbackPort() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe);
    return ntohs(address.sin_port);
}

std::atomic<rfbClientPtr> gServerSide{nullptr};
std::atomic<bool> gUpdateDone{false};

rfbNewClientAction OnNewClient(rfbClientPtr client) {
    gServerSide = client;
    return RFB_CLIENT_ACCEPT;
}

void OnUpdateFinished(rfbClient*) { gUpdateDone = true; }

void Quiet(const char*, ...) {}

// Waits for the update asked for to arrive whole.
bool Receive(rfbClient* client) {
    gUpdateDone = false;
    while (!gUpdateDone) {
        const int ready = WaitForMessage(client, 5000000);
        if (ready <= 0 || !HandleRFBServerMessage(client)) return false;
    }
    return true;
}

void Frames_Vnc(benchmark::State& state, const char* encoding, const std::string& side) {
    const std::vector<TFrame>& frames = Frames();
    int argc = 0;
    rfbScreenInfoPtr server = rfbGetScreen(&argc, nullptr, kWidth, kHeight, 8, 3, 4);
    std::vector<char> buffer(size_t(kWidth) * kHeight * 4);
    server->frameBuffer = buffer.data();
    server->port = FreeLoopbackPort();
    server->ipv6port = 0;
    server->listenInterface = htonl(INADDR_LOOPBACK);
    server->newClientHook = OnNewClient;
    rfbLogEnable(0);
    rfbClientLog = Quiet;
    rfbClientErr = Quiet;
    rfbInitServer(server);
    rfbRunEventLoop(server, -1, TRUE);

    rfbClient* client = rfbGetClient(8, 3, 4);
    client->serverHost = strdup("127.0.0.1");
    client->serverPort = server->port;
    client->appData.encodingsString = encoding;
    client->FinishedFrameBufferUpdate = OnUpdateFinished;
    if (!rfbInitClient(client, nullptr, nullptr)) {
        state.SkipWithError("the VNC client did not connect");
        rfbShutdownServer(server, TRUE);
        rfbScreenCleanup(server);
        return;
    }
    const auto show = [&](const TFrame& frame, bool incremental) {
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(buffer.data() + size_t(y) * kWidth * 4, frame.image.constScanLine(y), size_t(kWidth) * 4);
        for (const QRect& rect : frame.changed)
            rfbMarkRectAsModified(server, rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1);
        SendFramebufferUpdateRequest(client, 0, 0, kWidth, kHeight, incremental);
        return Receive(client);
    };
    int64_t count = 0;
    int64_t bytes = 0;
    for (auto _ : state) {
        if (!show(frames[0], false)) {
            state.SkipWithError("the first update did not arrive");
            break;
        }
        const int before = gServerSide ? rfbStatGetSentBytes(gServerSide) : 0;
        for (size_t i = 1; i < frames.size(); ++i) {
            if (!show(frames[i], true)) break;
            ++count;
        }
        bytes += (gServerSide ? rfbStatGetSentBytes(gServerSide) : 0) - before;
    }
    state.SetItemsProcessed(count);
    gBytesPerFrame[side] = count ? double(bytes) / double(count) : 0;
    rfbClientCleanup(client);
    rfbShutdownServer(server, TRUE);
    rfbScreenCleanup(server);
    gServerSide = nullptr;
}

void Frames_Tight(benchmark::State& state) { Frames_Vnc(state, "tight", "Tight"); }
void Frames_Zrle(benchmark::State& state) { Frames_Vnc(state, "zrle", "Zrle"); }

BENCHMARK(Frames_Ours)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(Frames_Tight)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(Frames_Zrle)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    BenchSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    std::printf("\n%-8s %16s %12s\n", "side", "bytes/frame", "ours/them");
    const double ours = gBytesPerFrame["Ours"];
    for (const auto& [side, bytes] : gBytesPerFrame)
        std::printf("%-8s %16.0f %12.2f\n", side.c_str(), bytes, bytes > 0 ? ours / bytes : 0.0);
    benchmark::Shutdown();
    return 0;
}

#include "bench/share_pace/vnc_viewer.h"

#include <rfb/rfbclient.h>

#include <cstdio>
#include <poll.h>
#include <unistd.h>

#include "bench/share_pace/marker.h"

namespace SharePace {

namespace {

int gShown = 0;

void finishedUpdate(rfbClient* client) {
    const uint32_t* pixels = reinterpret_cast<const uint32_t*>(client->frameBuffer);
    const int width = client->width;
    if (width < kMarkerArea.width() || client->height < kMarkerArea.height()) return;
    // The client's default format: 32 bits, red in the low byte.
    const int number = readMarker([&](int x, int y) {
        const uint32_t p = pixels[y * width + x];
        return qRgb(int(p & 0xff), int((p >> 8) & 0xff), int((p >> 16) & 0xff));
    });
    if (number <= gShown) return;
    gShown = number;
    std::printf("frame %.3f %d\n", monotonicMs(), number);
    std::fflush(stdout);
}

// Its connection log would only interleave with the figures.
void quiet(const char*, ...) {}

bool inputClosed() {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (poll(&in, 1, 0) <= 0) return false;
    char chunk[64];
    return read(STDIN_FILENO, chunk, sizeof chunk) <= 0;
}

}  // namespace

int runVncViewer(int port) {
    rfbClientLog = quiet;
    rfbClient* client = rfbGetClient(8, 3, 4);
    client->serverHost = strdup("127.0.0.1");
    client->serverPort = port;
    client->FinishedFrameBufferUpdate = finishedUpdate;
    int argc = 0;
    if (!rfbInitClient(client, &argc, nullptr)) {
        std::fprintf(stderr, "vnc viewer: no connection\n");
        return 1;
    }
    std::printf("joined\n");
    std::fflush(stdout);
    while (!inputClosed()) {
        const int ready = WaitForMessage(client, 100000);
        if (ready < 0) break;
        if (ready > 0 && !HandleRFBServerMessage(client)) break;
    }
    rfbClientCleanup(client);
    return 0;
}

}  // namespace SharePace

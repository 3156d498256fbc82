// Change detection on 1920 x 1080 RGB32 frames: the scraper client's block
// diff and the image record's calcDeltas, each beside one memcmp of the two
// frames in the same run, for no change, one pixel, a moving 64 x 64 square
// and a full change. Rates in frames per second of wall time, with the
// ratios.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/support/ratio_reporter.h"
#include "meshtide/bvStudio/SharingMgr_ShareImage.h"
#include "meshtide/bvStudio/bvappshare.h"
#include "meshtide/bvStudio/capturethread.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
const QSize kBlock(200, 200);

QImage baseFrame() {
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < kHeight; ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) row[x] = 0xFF000000u | quint32((x * 3) & 0xFF) << 16 | quint32(y & 0xFF) << 8;
    }
    return image;
}

// Scene 0 no change, 1 one pixel, 2 a 64 x 64 square moved by 20 pixels,
// 3 everything.
QImage changedFrame(const QImage& base, int scene) {
    QImage image = base.copy();
    QPainter painter(&image);
    switch (scene) {
        case 1:
            image.setPixel(977, 531, 0xFF123456u);
            break;
        case 2:
            painter.fillRect(QRect(600, 400, 64, 64), QColor(0, 0, 0));
            painter.fillRect(QRect(620, 400, 64, 64), QColor(250, 10, 10));
            break;
        case 3:
            image.invertPixels();
            break;
        default:
            break;
    }
    return image;
}

struct Frames {
    QImage before = baseFrame();
    QImage after[4] = {changedFrame(before, 0), changedFrame(before, 1), changedFrame(before, 2),
                       changedFrame(before, 3)};
};

Frames& frames() {
    static Frames made;
    return made;
}

void compareWithMemcmp(benchmark::State& state) {
    const QImage& a = frames().before;
    const QImage& b = frames().after[state.range(0)];
    for (auto _ : state) benchmark::DoNotOptimize(memcmp(a.constBits(), b.constBits(), size_t(a.sizeInBytes())));
    state.SetItemsProcessed(state.iterations());
}

void BlockDiff_Ours(benchmark::State& state) {
    TAppShare share(QStringLiteral("bench"), kAppShareOutgoing, nullptr);
    TScraperClient client(&share);
    client.fBuffers[0] = frames().after[state.range(0)];
    client.fBuffers[1] = frames().before;
    client.fBufferUsed[0] = client.fBufferUsed[1] = true;
    for (auto _ : state) benchmark::DoNotOptimize(client.diff());
    state.SetItemsProcessed(state.iterations());
}
void BlockDiff_Memcmp(benchmark::State& state) { compareWithMemcmp(state); }
// Wall time: the diff may search on several threads.
BENCHMARK(BlockDiff_Ours)->DenseRange(0, 3)->UseRealTime();
BENCHMARK(BlockDiff_Memcmp)->DenseRange(0, 3)->UseRealTime();

void CalcDeltas_Ours(benchmark::State& state) {
    TSharingMgr::TShareImage base(QStringLiteral("bench"), 1, frames().before, 60, 4194304,
                                  TSessionConfig::kColorDepthFull, {});
    const QImage& next = frames().after[state.range(0)];
    for (auto _ : state) benchmark::DoNotOptimize(base.calcDeltas(next, kBlock));
    state.SetItemsProcessed(state.iterations());
}
void CalcDeltas_Memcmp(benchmark::State& state) { compareWithMemcmp(state); }
BENCHMARK(CalcDeltas_Ours)->DenseRange(0, 3)->UseRealTime();
BENCHMARK(CalcDeltas_Memcmp)->DenseRange(0, 3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    std::printf("frames per second (items/s); scenes 0 no change, 1 one pixel, 2 moving square, 3 all\n");
    return BenchSupport::RunInterleaved(argc, argv);
}

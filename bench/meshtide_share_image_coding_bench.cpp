// Coding a 1920 x 1080 screen-like picture (rows of glyph-like marks on
// flat windows, a photo region) with sharing's image coder beside the
// libraries underneath it, each pair in one run: the lossless "ZIP!" block
// beside zlib's compress2 at level 9 on the same body, the PNG writer beside
// libpng at zlib's default level, and the JPEG writer beside TurboJPEG at
// quality 60. It prints frames per second (the ratio reporter's table) and
// bytes per frame for each side.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDataStream>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <png.h>
#include <turbojpeg.h>
#include <zlib.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/support/ratio_reporter.h"
#include "meshtide/bvStudio/ShareMessages.h"
#include "meshtide/bvStudio/shareimage.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kJpegQuality = 60;

std::map<std::string, double> gBytesPerFrame;

const QImage& Screen() {
    static const QImage screen = [] {
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        image.fill(qRgb(0, 90, 140));
        QPainter painter(&image);
        painter.fillRect(QRect(100, 80, 1100, 900), Qt::white);
        painter.fillRect(QRect(100, 80, 1100, 30), qRgb(60, 60, 70));
        std::mt19937 random(219);
        // Lines of text: marks of glyph size with word gaps.
        for (int y = 130; y < 960; y += 18)
            for (int x = 120; x < 1160;) {
                const int glyph = 5 + int(random() % 5);
                if (random() % 6) painter.fillRect(QRect(x, y + int(random() % 4), glyph - 2, 8 + int(random() % 4)), Qt::black);
                x += glyph + (random() % 7 == 0 ? 6 : 0);
            }
        painter.end();
        for (int y = 300; y < 780; ++y)
            for (int x = 1300; x < 1900; ++x)
                image.setPixel(x, y, qRgb((x / 3 + int(random() % 32)) % 256, (y / 2 + int(random() % 32)) % 256,
                                          (x + y) / 8 % 256));
        return image;
    }();
    return screen;
}

void Finish(benchmark::State& state, const std::string& side, size_t bytes) {
    state.SetItemsProcessed(state.iterations());
    gBytesPerFrame[side] = double(bytes);
}

size_t OursAs(TShareImage::EShareImageCompression method, quint16 quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TShareImage::compressImage(buffer, Screen(), method, quality);
    return size_t(bytes.size());
}

void Zip_Ours(benchmark::State& state) {
    size_t bytes = 0;
    for (auto _ : state) bytes = OursAs(TShareImage::eZip, 0);
    Finish(state, "Zip Ours", bytes);
}

void Zip_Zlib(benchmark::State& state) {
    const QImage& screen = Screen();
    QByteArray body;
    {
        QDataStream stream(&body, QIODevice::WriteOnly);
        stream.setVersion(kShareStreamVersion);
        stream << QByteArray(reinterpret_cast<const char*>(screen.constBits()), int(screen.sizeInBytes()));
    }
    std::vector<Bytef> out(compressBound(uLong(body.size())));
    uLongf length = 0;
    for (auto _ : state) {
        length = uLongf(out.size());
        compress2(out.data(), &length, reinterpret_cast<const Bytef*>(body.constData()), uLong(body.size()), 9);
    }
    Finish(state, "Zip Zlib", length);
}

void Png_Ours(benchmark::State& state) {
    size_t bytes = 0;
    for (auto _ : state) bytes = OursAs(TShareImage::ePng, 0);
    Finish(state, "Png Ours", bytes);
}

void AppendPng(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void Png_Libpng(benchmark::State& state) {
    const QImage& screen = Screen();
    std::vector<png_bytep> rows(kHeight);
    for (int y = 0; y < kHeight; ++y) rows[size_t(y)] = const_cast<png_bytep>(screen.constScanLine(y));
    size_t bytes = 0;
    for (auto _ : state) {
        std::vector<unsigned char> out;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_write_fn(png, &out, AppendPng, nullptr);
        png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // Qt's RGB32 rows are B, G, R, X in memory.
        png_set_bgr(png);
        png_set_filler(png, 0, PNG_FILLER_AFTER);
        png_write_image(png, rows.data());
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        bytes = out.size();
    }
    Finish(state, "Png Libpng", bytes);
}

void Jpeg_Ours(benchmark::State& state) {
    size_t bytes = 0;
    for (auto _ : state) bytes = OursAs(TShareImage::eJpeg, kJpegQuality);
    Finish(state, "Jpeg Ours", bytes);
}

void Jpeg_TurboJpeg(benchmark::State& state) {
    const QImage& screen = Screen();
    tjhandle handle = tjInitCompress();
    unsigned long bytes = 0;
    for (auto _ : state) {
        unsigned char* out = nullptr;
        tjCompress2(handle, screen.constBits(), kWidth, int(screen.bytesPerLine()), kHeight, TJPF_BGRX, &out, &bytes,
                    TJSAMP_420, kJpegQuality, 0);
        tjFree(out);
    }
    tjDestroy(handle);
    Finish(state, "Jpeg TurboJpeg", bytes);
}

BENCHMARK(Zip_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Zip_Zlib)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Png_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Png_Libpng)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Jpeg_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Jpeg_TurboJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    BenchSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    std::printf("\n%-16s %14s\n", "side", "bytes/frame");
    for (const auto& [side, bytes] : gBytesPerFrame) std::printf("%-16s %14.0f\n", side.c_str(), bytes);
    benchmark::Shutdown();
    return 0;
}

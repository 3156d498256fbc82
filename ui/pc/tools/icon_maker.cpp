// Renders the program's drawing into an ICO file with one PNG entry per size,
// largest first: a reader that takes a single image takes the sharpest one.
//   icon_maker <drawing.svg> <output.ico>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QSvgRenderer>
#include <QtEndian>

#include <cstdio>

#include "ui/pc/tools/drawing_render.h"

namespace {

constexpr int kSizes[] = {256, 128, 64, 48, 32, 24, 16};

QByteArray renderPng(QSvgRenderer& renderer, int size) {
    const QImage image = renderDrawing(renderer, size);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    return image.save(&buffer, "PNG") ? png : QByteArray();
}

void append16(QByteArray& out, quint16 value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void append32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: icon_maker <drawing.svg> <output.ico>\n");
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "icon_maker: cannot read the drawing %s\n", argv[1]);
        return 1;
    }

    constexpr int count = static_cast<int>(sizeof(kSizes) / sizeof(kSizes[0]));
    QByteArray images[count];
    for (int i = 0; i < count; ++i) {
        images[i] = renderPng(renderer, kSizes[i]);
        if (images[i].isEmpty()) {
            std::fprintf(stderr, "icon_maker: cannot render %d pixels\n", kSizes[i]);
            return 1;
        }
    }

    // Header, one directory entry per image (a width or height of 0 means
    // 256), then the images.
    QByteArray ico;
    append16(ico, 0);
    append16(ico, 1);
    append16(ico, count);
    quint32 offset = 6 + 16 * count;
    for (int i = 0; i < count; ++i) {
        const char side = static_cast<char>(kSizes[i] >= 256 ? 0 : kSizes[i]);
        ico.append(side).append(side).append('\0').append('\0');
        append16(ico, 1);   // colour planes
        append16(ico, 32);  // bits per pixel
        append32(ico, static_cast<quint32>(images[i].size()));
        append32(ico, offset);
        offset += static_cast<quint32>(images[i].size());
    }
    for (const QByteArray& image : images) ico.append(image);

    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly) || out.write(ico) != ico.size() || !out.flush()) {
        std::fprintf(stderr, "icon_maker: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

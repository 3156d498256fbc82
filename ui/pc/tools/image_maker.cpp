// Renders one of the program's drawings into a PNG of the given size, its
// black (#000000) painted in the given colour, so one drawing serves every
// state and colour a window shows it in.
//   image_maker <drawing.svg> <size> <colour> <output.png>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>

#include "ui/pc/tools/drawing_render.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: image_maker <drawing.svg> <size> <colour> <output.png>\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "image_maker: cannot read the drawing %s\n", argv[1]);
        return 1;
    }
    const int size = std::atoi(argv[2]);
    if (size <= 0 || size > 1024) {
        std::fprintf(stderr, "image_maker: no size %s\n", argv[2]);
        return 2;
    }
    QByteArray drawing = file.readAll();
    drawing.replace("#000000", argv[3]);
    QSvgRenderer renderer(drawing);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "image_maker: %s is no drawing\n", argv[1]);
        return 1;
    }
    if (!renderDrawing(renderer, size).save(QString::fromLocal8Bit(argv[4]), "PNG")) {
        std::fprintf(stderr, "image_maker: cannot write %s\n", argv[4]);
        return 1;
    }
    return 0;
}

// Renders a preferences page's drawing in the three colours the page
// selector shows it in: on the dark bar, and as the active and the other
// rows of the page list.
//   page_icon_maker <drawing.svg> <output base>
// writes <output base>_normal.png, _list_active.png and _list_normal.png.
// The drawing is in black; each image recolours it.

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {

constexpr int kSize = 20;

struct Variant {
    const char* suffix;
    const char* colour;
};
// The bar's text, the list's active text and its plain text.
constexpr Variant kVariants[] = {
    {"_normal.png", "#FFFFFF"}, {"_list_active.png", "#D9A640"}, {"_list_normal.png", "#454545"}};

bool render(const QByteArray& drawing, const QString& path) {
    QSvgRenderer renderer(drawing);
    if (!renderer.isValid()) return false;
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    return image.save(path, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: page_icon_maker <drawing.svg> <output base>\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "page_icon_maker: cannot read the drawing %s\n", argv[1]);
        return 1;
    }
    const QByteArray drawing = file.readAll();
    for (const Variant& variant : kVariants) {
        QByteArray coloured = drawing;
        coloured.replace("#000000", variant.colour);
        const QString path = QString::fromLocal8Bit(argv[2]) + QLatin1String(variant.suffix);
        if (!render(coloured, path)) {
            std::fprintf(stderr, "page_icon_maker: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}

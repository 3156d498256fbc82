#pragma once

#include <QColor>
#include <QImage>

#include <cstdlib>

namespace PondrelTest {

// An image of one colour, for pictures whose pixels a test checks.
inline QImage filledImage(QSize size, Qt::GlobalColor colour) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Whether every pixel has the first one's colour (a blank grab).
inline bool isOneColour(const QImage& image) {
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first) return false;
    return true;
}

// The mean colour of the image's (nearly) opaque pixels: what an icon shows.
inline QColor meanOpaqueColour(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    long long red = 0, green = 0, blue = 0, count = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb pixel = argb.pixel(x, y);
            if (qAlpha(pixel) < 200) continue;
            red += qRed(pixel);
            green += qGreen(pixel);
            blue += qBlue(pixel);
            ++count;
        }
    if (count == 0) return QColor();
    return QColor(int(red / count), int(green / count), int(blue / count));
}

// Whether some pixel of the drawn image has nearly that colour.
inline bool showsColour(const QImage& drawn, const QColor& colour, int tolerance = 40) {
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb pixel = drawn.pixel(x, y);
            if (std::abs(qRed(pixel) - colour.red()) + std::abs(qGreen(pixel) - colour.green()) +
                    std::abs(qBlue(pixel) - colour.blue()) <= tolerance)
                return true;
        }
    return false;
}

}  // namespace PondrelTest

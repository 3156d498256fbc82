#pragma once

#include <QImage>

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

}  // namespace PondrelTest

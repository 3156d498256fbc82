#pragma once

#include <QColor>
#include <QImage>

#include <cstdlib>

namespace TestSupport {

// The mean colour of the picture's middle half, where borders and scaling
// seams do not reach.
inline QColor middleColour(const QImage& picture) {
    if (picture.isNull()) return QColor();
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    long long red = 0, green = 0, blue = 0, count = 0;
    for (int y = rgb.height() / 4; y < rgb.height() * 3 / 4; ++y)
        for (int x = rgb.width() / 4; x < rgb.width() * 3 / 4; ++x) {
            const QRgb pixel = rgb.pixel(x, y);
            red += qRed(pixel);
            green += qGreen(pixel);
            blue += qBlue(pixel);
            ++count;
        }
    if (count == 0) return QColor();
    return QColor(int(red / count), int(green / count), int(blue / count));
}

// Whether the picture's middle shows wanted, within what coding and
// colour-space conversion change.
inline bool showsColour(const QImage& picture, const QColor& wanted, int tolerance = 48) {
    const QColor seen = middleColour(picture);
    return seen.isValid() && std::abs(seen.red() - wanted.red()) <= tolerance &&
           std::abs(seen.green() - wanted.green()) <= tolerance && std::abs(seen.blue() - wanted.blue()) <= tolerance;
}

}  // namespace TestSupport

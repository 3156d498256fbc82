#pragma once

#include <QImage>

namespace PondrelTest {

// An image of one colour, for pictures whose pixels a test checks.
inline QImage filledImage(QSize size, Qt::GlobalColor colour) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

}  // namespace PondrelTest

#pragma once

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

// A drawing rendered into a square image of that size, on transparency.
inline QImage renderDrawing(QSvgRenderer& renderer, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    return image;
}

#pragma once

#include <QColor>
#include <QImage>

class QPainter;

namespace QML {

// What both share views paint: the fill over the item's whole integer
// rectangle and the frame fitted into it, centred; a small frame is enlarged
// to at most four times its size.
void paintShareFrame(QPainter* painter, int width, int height, const QColor& fill, const QImage& frame);

}  // namespace QML

#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>

class QPainter;

namespace QML {

// What both share views paint: the fill over the item's whole integer
// rectangle and the frame fitted into it, centred; a small frame is enlarged
// to at most four times its size.
void paintShareFrame(QPainter* painter, int width, int height, const QColor& fill, const QImage& frame);
// Where in such an item a frame of that size is painted; empty for none.
QRect shareFrameArea(int width, int height, const QSize& frame);

}  // namespace QML

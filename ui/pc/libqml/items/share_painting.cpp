/*
 * Fits a frame into an item's rectangle and paints it over a fill, with the geometry kept separate
 * so that pointer positions can be mapped back through the same rectangle.
 */
#include "ui/pc/libqml/items/share_painting.h"

#include <QPainter>

namespace QML {

QRect shareFrameArea(int width, int height, const QSize& frame) {
    const QRect area(0, 0, width, height);
    if (frame.isEmpty()) return QRect();
    QSize target = frame.scaled(area.size(), Qt::KeepAspectRatio);
    // A 100x50 frame in a 1000x1000 item would scale to 1000x500 and is held to 400x200.
    if (frame.width() <= area.width() && frame.height() <= area.height()) target = target.boundedTo(frame * 4);
    // QRect's right() is left + width - 1, hence the - 1 on the target too.
    const int left = (area.left() + area.right()) / 2 - (target.width() - 1) / 2;
    const int top = (area.top() + area.bottom()) / 2 - (target.height() - 1) / 2;
    return QRect(QPoint(left, top), target);
}

void paintShareFrame(QPainter* painter, int width, int height, const QColor& fill, const QImage& frame) {
    painter->fillRect(QRect(0, 0, width, height), fill);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (frame.isNull()) return;
    painter->drawImage(shareFrameArea(width, height, frame.size()), frame, QRect(0, 0, frame.width(), frame.height()));
}

}  // namespace QML

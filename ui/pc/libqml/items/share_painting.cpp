#include "ui/pc/libqml/items/share_painting.h"

#include <QPainter>

namespace QML {

void paintShareFrame(QPainter* painter, int width, int height, const QColor& fill, const QImage& frame) {
    const QRect area(0, 0, width, height);
    painter->fillRect(area, fill);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (frame.isNull()) return;
    QSize target = frame.size().scaled(area.size(), Qt::KeepAspectRatio);
    if (frame.width() <= area.width() && frame.height() <= area.height())
        target = target.boundedTo(frame.size() * 4);
    const int left = (area.left() + area.right()) / 2 - (target.width() - 1) / 2;
    const int top = (area.top() + area.bottom()) / 2 - (target.height() - 1) / 2;
    painter->drawImage(QRect(QPoint(left, top), target), frame, QRect(0, 0, frame.width(), frame.height()));
}

}  // namespace QML

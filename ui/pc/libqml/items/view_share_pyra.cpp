/*
 * Keeps the last frame received from the collaboration object and paints it fitted over the
 * background colour. setMeshtide connects the object's frameChanged to shareImageReady, which
 * stores the frame and schedules a repaint. The aspect ratio follows the sizes handed in by
 * resizeViewShare or setAspectRatio and not the frames.
 */
#include "ui/pc/libqml/items/view_share_pyra.h"

#include <QPainter>

#include "ovra/core/log.h"
#include "platform/corlen/collaboration/meshtide_base.h"
#include "ui/pc/libqml/items/share_painting.h"

OVRA_LOG_SOURCE("ui/pc/libqml/items/view_share_pyra")

namespace QML {

ViewSharePyra::ViewSharePyra(QQuickItem* parent) : QQuickPaintedItem(parent) { OVRA_INFO; }

ViewSharePyra::~ViewSharePyra() { OVRA_INFO; }

void ViewSharePyra::setMeshtide(QObject* wc) {
    OVRA_INFO;
    // The cast yields null for an object of another type, and getMeshtide then returns null as
    // well.
    auto* meshtide = qobject_cast<Corlen::Meshtide::MeshtideBase*>(wc);
    m_Meshtide = meshtide;
    if (meshtide)
        connect(meshtide, &Corlen::Meshtide::MeshtideBase::frameChanged, this,
                &ViewSharePyra::shareImageReady);
}

void ViewSharePyra::setBackgroundColor(QColor color) { m_BackgroundColor = color; }

void ViewSharePyra::shareImageReady(QImage frame) {
    m_Frame = frame;
    // shareStarted is emitted for the first frame only, and m_Started is not reset later. The
    // frame is already stored when the signal goes out.
    if (!m_Started) {
        emit shareStarted();
        m_Started = true;
    }
    update();
}

void ViewSharePyra::resizeViewShare(int w, int h) {
    OVRA_INFO;
    // An area of 1600 by 800 gives 2.0; the casts keep the division from being done in integers.
    storeAspectRatio(double(w) / double(h));
    update();
}

void ViewSharePyra::setAspectRatio(const QSize& size) {
    storeAspectRatio(double(size.width()) / double(size.height()));
}

void ViewSharePyra::storeAspectRatio(double ratio) {
    // 0 / 0 equals nothing, so it is stored and announced every time.
    if (ratio == m_AspectRatio) return;
    m_AspectRatio = ratio;
    emit aspectRatioChanged();
}

void ViewSharePyra::paint(QPainter* painter) {
    paintShareFrame(painter, int(width()), int(height()), m_BackgroundColor, m_Frame);
}

}  // namespace QML

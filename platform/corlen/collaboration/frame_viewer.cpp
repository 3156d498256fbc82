/*
 * Fits a widget to a share's picture, holding the share weakly so that its deletion leaves just an
 * empty shape.
 */
#include "platform/corlen/collaboration/frame_viewer.h"

#include "meshtide/bvStudio/RemoteFrameBuffer.h"

namespace Corlen {
namespace Meshtide {

TFrameViewer::TFrameViewer(TAppShare* share, EShareZoom zoom, QWidget* parent)
    : QWidget(parent), m_Share(share), m_Zoom(zoom) {}

void TFrameViewer::activate(QSize size) {
    resize(size);
    m_Active = true;
}

QSize TFrameViewer::shareSize() const {
    if (m_Share) return m_Share->fFrameBuffer->buffer().size();
    return QSize();
}

void TFrameViewer::resizeViewer(QSize size) {
    const QSize shape = shareSize();
    // Without a shape the whole area is taken; a 1600x900 share given 800x800 becomes 800x450.
    resize(shape.isEmpty() ? size : shape.scaled(size, Qt::KeepAspectRatio));
}

void TFrameViewer::deactivate() {
    m_Active = false;
}

}  // namespace Meshtide
}  // namespace Corlen

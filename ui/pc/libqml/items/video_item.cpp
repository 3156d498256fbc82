/*
 * Turns the media engine's current frame into a scene graph texture. The renderer announces new
 * frames, which schedules an update, and the scene graph then calls updatePaintNode to fetch the
 * frame and upload it. The item owns both the renderer and the texture.
 */
#include "ui/pc/libqml/items/video_item.h"

#include <QQuickWindow>
#include <QSGSimpleTextureNode>
#include <QSGTexture>

#include "platform/corlen/media_engine/video_renderer.h"

namespace QML {

VideoItem::VideoItem(QQuickItem* parent)
    : QQuickItem(parent),
      m_Renderer(Corlen::MediaEngine::IVideoRenderer::CreateVideoRenderer(this)) {
    setFlag(ItemHasContents);
    connect(m_Renderer, &Corlen::MediaEngine::IVideoRenderer::videoAspectRatioChanged, this,
            &VideoItem::videoAspectRatioChanged);
    // Queued, so that update() runs in the item's own thread whichever thread the renderer emits
    // from.
    connect(m_Renderer, &Corlen::MediaEngine::IVideoRenderer::updatePainting, this,
            &QQuickItem::update, Qt::QueuedConnection);
}

VideoItem::~VideoItem() {
    delete m_Texture;
    delete m_Renderer;
}

float VideoItem::videoAspectRatio() const {
    return m_Renderer->frameWidth() / m_Renderer->frameHeight();
}

QObject* VideoItem::getRenderer() const {
    return m_Renderer;
}

QSGNode* VideoItem::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*) {
    const QImage frame = m_Renderer->currentFrame();
    if (frame.isNull()) {
        // Nothing to show before the first frame.
        delete oldNode;
        delete m_Texture;
        m_Texture = nullptr;
        return nullptr;
    }
    auto* node = static_cast<QSGSimpleTextureNode*>(oldNode);
    if (!node) node = new QSGSimpleTextureNode;
    node->setRect(0, 0, width(), height());
    // The texture node does not own its texture by default, so the previous one is deleted here;
    // the node must get the new one before it is drawn again.
    delete m_Texture;
    m_Texture = window()->createTextureFromImage(frame);
    node->setTexture(m_Texture);
    node->markDirty(QSGNode::DirtyMaterial);
    return node;
}

}  // namespace QML

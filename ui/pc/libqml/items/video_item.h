#pragma once

#include <QQuickItem>

class QSGTexture;

namespace Corlen {
namespace MediaEngine {
class IVideoRenderer;
}
}  // namespace Corlen

namespace QML {

// Shows the frames of one video renderer of the media engine, stretched to
// the item, whose shape QML keeps at videoAspectRatio.
class VideoItem : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(float videoAspectRatio READ videoAspectRatio NOTIFY videoAspectRatioChanged)
public:
    explicit VideoItem(QQuickItem* parent = nullptr);
    ~VideoItem() override;

    float videoAspectRatio() const;
    // The sink the call is given as its video output.
    QObject* getRenderer() const;

signals:
    void videoAspectRatioChanged(float aspectRatio);
    void updatePainting();

protected:
    // On the render thread: one new texture per update.
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;

private:
    Corlen::MediaEngine::IVideoRenderer* m_Renderer;
    QSGTexture* m_Texture = nullptr;
};

}  // namespace QML
